// The readers of the code tables' answers and cache files under arbitrary
// bytes. Input: byte 0 chooses the reader, the rest is what it reads. Every
// view a reader hands back must lie inside the bytes it was given, and the
// counts must agree with the lengths.
#include "market/CodeTableFormats.h"
#include "market/MarketCacheFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

void check(bool condition) {
    if (!condition) std::abort();
}

bool inside(const void* p, std::size_t n, const char* begin, std::size_t size) {
    const char* at = static_cast<const char*>(p);
    return at >= begin && n <= size && at + n <= begin + size;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    char* const begin = bytes.data();
    switch (data[0] % 7) {
    case 0: {
        const InitAnswerScan scan = ScanInitAnswer(begin, bytes.size());
        check(static_cast<int>(scan.blocks.size()) <= std::max(scan.count, 0));
        for (const MarketBlockView& block : scan.blocks) {
            check(inside(block.data, block.length, begin, bytes.size()));
            check(block.length == kMarketBlockMinBytes + 80u * static_cast<std::size_t>(block.typeCount) +
                                      32u * static_cast<std::size_t>(block.stockCount));
            check(inside(block.stocks, 32u * static_cast<std::size_t>(block.stockCount), begin, bytes.size()));
        }
        break;
    }
    case 1: {
        for (const StockInitInfo* record : ScanNetSearchAnswer(begin, bytes.size()))
            check(inside(record, sizeof *record, begin, bytes.size()));
        break;
    }
    case 2:
    case 3: {
        std::vector<QMBCHqDataBuffer> entries;
        const std::size_t offset = data[0] % 7 == 2 ? 0 : 16;
        const MarketCacheRead read = ParseMarketCache(bytes, entries, offset);
        // Whatever ended the walk, every entry taken is one whole block.
        for (QMBCHqDataBuffer& entry : entries)
            check(MarketBlockView::ParseExact(entry.data() + offset,
                                              static_cast<std::size_t>(entry.size()) - offset).has_value());
        if (read == MarketCacheRead::Empty) check(entries.empty());
        break;
    }
    case 4: {
        if (auto file = ParseStoredBlockFile(bytes, true)) check(4 + file->text.size() + 288 == bytes.size());
        if (auto file = ParseStoredServerFile(bytes)) check(400 + file->data.size() == bytes.size());
        break;
    }
    case 5: {
        for (const BlockDefGroup& group : ParseBlockDef(bytes)) check(group.name.size() <= bytes.size());
        break;
    }
    case 6: {
        if (auto table = ParseCurrentFinance(bytes)) {
            check(8 + 166 * table->slots.size() == bytes.size());
            for (const auto& [code, slot] : table->byCode)
                check(code.size() <= 6 && slot >= 0 && static_cast<std::size_t>(slot) < table->slots.size());
        }
        break;
    }
    }
    return 0;
}
