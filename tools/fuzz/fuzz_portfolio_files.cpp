// libFuzzer target: any bytes as the index records and data blob of the
// portfolio files (the first two bytes choose where the index ends). Every
// portfolio comes from a whole record, every component from 11 bytes of
// its range, and every range read stays inside the blob.
#include "platform/ConsoleLog.h"
#include "portfolio/VQDealUnionStockInfo.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2 || size > 1 << 16) return 0;
    static const bool quiet = [] {
        platform::SetConsoleSink([](std::string_view) {});
        return true;
    }();
    (void)quiet;
    const std::size_t split = std::min<std::size_t>(size - 2, static_cast<std::size_t>(data[0] | data[1] << 8));
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 2, size - 2);
    const std::string_view idx = bytes.substr(0, split), blob = bytes.substr(split);
    VQUnionStockList list;
    const int result = VQDealUnionStockInfo::ReadVQUnionHQByData(&list, idx, blob);
    if (result != (idx.empty() ? 0 : 1)) std::abort();
    if (list.size() != idx.size() / sizeof(Vq_Portfolios)) std::abort();
    for (const auto& p : list) {
        if (!p || p->stockCount != static_cast<int>(p->stockList.size())) std::abort();
        const Vq_Portfolios& r = p->unionStock;
        const bool inside = r.zh_id > 0 && r.len > 10 && VQDealUnionStockInfo::RangeInside(r.pos, r.len, blob.size());
        if (p->stockCount != (inside ? static_cast<int>(r.len / 11) : 0)) std::abort();
    }
    return 0;
}
