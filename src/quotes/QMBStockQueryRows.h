#pragma once
// What the stock search page makes of a code-table record: the name text
// of a row and the stock record a pick hands on. A record's name field is
// fixed-width, so a long name may end in half a character; names are cut
// back to the last whole character rather than dropped or garbled.
#include "core/StockRecords.h"

#include <cstddef>
#include <optional>
#include <string>

struct QMBStockNameText {
    std::size_t nBytes = 0;  // the name bytes the text was decoded from
    std::string text;        // UTF-8
};

// The name held in the first nMax bytes (up to the first zero byte): GBK,
// else UTF-8; when neither decodes whole, the longest prefix that ends on a
// whole character, GBK before UTF-8. An empty field gives an empty text;
// none when no prefix of at most three bytes less decodes.
std::optional<QMBStockNameText> QMBDecodeStockName(const char* pBytes, std::size_t nMax);

// The stock a picked record stands for: its code, its 12 name bytes cut at
// the last whole character (the initials never join the name), previous
// close and five-day volume.
StockUserInfo QMBPickedStock(const StockInitInfo& record);
