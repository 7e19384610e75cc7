// libFuzzer target: any bytes as one combined-ranking block. The reader
// never goes past the block, never returns more entries than the block
// claims or holds, and the value texts of every entry carry no sign.
#include "quotes/VQHQGridTableSpe.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 1 << 14) return 0;
    // An exact-size copy, so a read past the end is caught.
    const std::vector<char> bytes(data, data + size);
    const auto block = VQHQGridTableSpe::ReadBlock(bytes.data(), static_cast<std::int32_t>(bytes.size()));
    if (!block) {
        if (size >= VQHQGridTableSpe::kBlockHead) std::abort();
        return 0;
    }
    const std::size_t held = (size - VQHQGridTableSpe::kBlockHead) / VQHQGridTableSpe::kEntryBytes;
    if (block->entries.size() > held || static_cast<int>(block->entries.size()) > std::max<int>(block->m_nSize, 0))
        std::abort();
    for (const GeneralSortData& entry : block->entries) {
        const std::string text = VQHQGridTableSpe::FormatValue(block->m_nSortType, entry.m_lValue);
        if (text.find_first_of("+- ") != std::string::npos) std::abort();
    }
    (void)VQHQGridTableSpe::TitleOfKind(block->m_nSortType, block->m_nMinuteCount);
    return 0;
}
