// libFuzzer target: any bytes an information server might send as a list
// reply become items through the one conversion every news list uses, in
// each of its variants, with the request builder taking the total.
#include "comm/CommNotifyInfo.h"
#include "comm/QMBCInfoBase.h"
#include "comm/QMBCJyDataParse.h"
#include "news/QMBImforItem.h"

#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) return 0;
    std::vector<char> payload(data, data + size);
    CommNotifyInfo info;
    info.m_nMsgType = COMM_MSG_DATA;
    info.m_nEvent = COMM_EVENT_RECEIVE;
    info.m_nStage = COMM_STAGE_COMPLETE;
    info.m_nTotal = static_cast<std::int32_t>(size);
    info.m_nSoFar = info.m_nTotal;
    info.m_pData = payload.empty() ? nullptr : payload.data();
    QMBCJyDataParse parser;
    parser.Execute(&info);

    volatile std::size_t sink = 0;
    for (const QMBImforListVariant& variant : {QMBImforListVariant{}, QMBImforListVariant::EditionNewsCentre(),
                                               QMBImforListVariant{false, false, false, false}}) {
        QMBCInfoBase builder;
        QMBImforItemArray items;
        QMBImforItem::GetDataArray(items, parser, &builder, variant);
        for (const auto& item : items) {
            sink = sink + item->m_newscontent.size() + item->m_newsSubCount.size() + item->GetInfoUID().size();
            sink = sink + item->IsOpenURL() + item->IsShowStock() + item->NeedDownloadFile() +
                   item->IsInfoUID(item->m_newscontent.c_str());
        }
        std::vector<const QMBImforItem*> titles;
        for (const auto& item : items) titles.push_back(item.get());
        builder.SetInfoTitleList(&titles);
        while (builder.NextContent()) sink = sink + static_cast<std::size_t>(builder.m_sMenuID.GetLength());
        sink = sink + static_cast<std::size_t>(builder.m_nHaveMax);
    }
    return 0;
}
