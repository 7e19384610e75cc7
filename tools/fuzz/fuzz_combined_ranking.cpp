// A combined ranking's group block as the list page takes it: the head,
// the entries and the rows made of them. Nothing may be read outside the
// block. The lookup knows every code of market 0x1101 ending in an even digit.
#include "quotes/CombinedRankingRows.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto* bytes = reinterpret_cast<const char*>(data);
    const auto block = ParseCombinedRankingBlock(bytes, static_cast<std::int32_t>(size));
    if (!block) return 0;
    StockInitInfo record{};
    std::memcpy(record.m_cStockName, "\xD6\xD0\xBB\xAA\xD2\xF8\xD0\xD0", 8);
    record.m_lPrevClose = 10000;
    const StockInitLookup lookup = [&record](const CodeInfo& code) -> const StockInitInfo* {
        if (code.m_cCodeType != 0x1101 || (code.m_cCode[5] & 1)) return nullptr;
        record.m_ciStockCode = code;
        return &record;
    };
    const auto first = MakeCombinedRankingRows(*block, lookup, {});
    MakeCombinedRankingRows(*block, lookup, first);
    CombinedRankingTitle(block->kind, block->minutes);
    for (const GeneralSortEntry& entry : block->entries) CombinedRankingValueText(block->kind, entry.value);
    return 0;
}
