#pragma once
// Reads the real-time items of a quote answer (HQ_REALTIME, HQ_RANKING,
// HQ_AUTO_PUSH) through the bounds-checked reader: each item is a CodeInfo,
// its StockOtherData and the record of its market, whose size the code's
// market type decides. An item that does not fit the answer, or of a market
// without a record (which no walk can pass), ends the walk as failed.
#include "core/ByteReader.h"
#include "market/QuoteAnswers.h"
#include "market/QuoteRecords.h"

#include <cstddef>
#include <cstdint>

struct RealTimeItem {
    CodeInfo code;
    StockOtherData other;
    const char* record;  // the market's record, inside the answer
    int recordSize;
};

class RealTimeItemReader {
public:
    // count items from offset first of the answer's nLen bytes.
    RealTimeItemReader(const char* pData, std::int32_t nLen, std::size_t first, std::int32_t count);
    // The next item; false at the end and when the walk failed.
    bool next(RealTimeItem& item);
    // An item did not fit or had no record; the items before it were good.
    bool failed() const { return m_failed; }
    std::int32_t itemsRead() const { return m_read; }

private:
    ByteReader m_reader;
    std::int32_t m_count;
    std::int32_t m_read = 0;
    bool m_failed = false;
};

// The first item's place, after the head and the count, whichever count the
// answer's type has (ReadQuoteRealTimeCount, ReadQuotePushCount).
inline constexpr std::size_t kRealTimeFirstItem = kQuoteItemsAt;
