// libFuzzer target: any bytes an information server might send as a list
// reply become items through the one conversion every news list uses, in
// each of its variants (the home page's news windows: rows without a node
// flag are articles), with the request builder taking the total.
#include "FuzzReplySupport.h"
#include "comm/QMBCInfoBase.h"
#include "comm/QMBCJyDataParse.h"
#include "news/QMBImforItem.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    QMBCJyDataParse parser;
    if (!fuzzreply::parseAsReply(data, size, parser)) return 0;

    volatile std::size_t sink = 0;
    for (const QMBImforListVariant& variant : {QMBImforListVariant{}, QMBImforListVariant::EditionNewsCentre(),
                                               QMBImforListVariant{false, false, false, false},
                                               QMBImforListVariant{false, true, false, true, true}}) {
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
