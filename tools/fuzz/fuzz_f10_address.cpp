// libFuzzer target: any bytes as a configured base address, a stock code and
// an address a company-data page asks to open. A built address is always on
// the base's host, ends in the page name and carries only the code's six
// letters and digits; every address the navigation rule lets through is
// on the base's host.
#include "quotes/QMBF10Address.h"

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 8) return 0;
    StockUserInfo stock{};
    std::memcpy(&stock.m_ciStockCode.m_cCodeType, data, 2);
    std::memcpy(stock.m_ciStockCode.m_cCode, data + 2, 6);
    const std::string rest(reinterpret_cast<const char*>(data + 8), size - 8);
    const std::size_t cut = rest.find('\n');
    const std::string base = rest.substr(0, cut);
    const std::string url = cut == std::string::npos ? std::string() : rest.substr(cut + 1);

    const std::string address = QMBF10Address(base, &stock);
    if (!address.empty()) {
        if (!QMBF10NavigationAllowed(base, address)) std::abort();
        const std::string tail = address.substr(address.size() - 9);
        if (tail != ".SH.shtml" && tail != ".SZ.shtml") std::abort();
        const std::string code = address.substr(address.size() - 15, 6);
        for (unsigned char c : code)
            if (c >= 0x80 || !std::isalnum(c)) std::abort();
        if (QMBIsIndexLikeMarket(stock.m_ciStockCode.m_cCodeType)) std::abort();
    }
    if (QMBF10NavigationAllowed(base, url) && !QMBF10NavigationAllowed(url, base)) std::abort();
    return 0;
}
