// libFuzzer target: any bytes an information server might send as an
// intraday list reply become rows by each heading count, and each row's
// text the columns it shows.
#include "FuzzReplySupport.h"
#include "comm/QMBCInfoBase.h"
#include "comm/QMBCJyDataParse.h"
#include "news/StockInfoRows.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    QMBCJyDataParse parser;
    if (!fuzzreply::parseAsReply(data, size, parser)) return 0;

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
