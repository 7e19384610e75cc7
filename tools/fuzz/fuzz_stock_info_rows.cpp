// libFuzzer target: any bytes an information server might send as an
// intraday list reply become rows by each heading count, and each row's
// text the columns it shows.
#include "comm/CommNotifyInfo.h"
#include "comm/QMBCInfoBase.h"
#include "comm/QMBCJyDataParse.h"
#include "news/StockInfoRows.h"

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
    for (int heads = 1; heads <= 7; ++heads) {
        QMBCInfoBase builder;
        QMBImforItemArray items;
        stockinfo::ReplyItems(items, parser, heads, &builder);
        for (const auto& item : items)
            for (const std::string& shown : stockinfo::ShownColumns(item->m_newscontent, heads))
                sink = sink + shown.size();
        sink = sink + static_cast<std::size_t>(builder.m_nHaveMax);
    }
    return 0;
}
