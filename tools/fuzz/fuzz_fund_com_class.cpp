// libFuzzer target: any bytes as the fund-company file. Every company has a
// name, every fund record's tail stays zero, and no more companies and
// funds come out than the file has lines.
#include "quotes/QMBFundQueryViewController.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 1 << 14) return 0;
    const std::vector<char> bytes(data, data + size);
    const auto companies =
        QMBFundQueryViewController::ReadFundComClass(bytes.data(), static_cast<std::int32_t>(bytes.size()));
    const std::size_t lines = static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\n')) + 1;
    std::size_t funds = 0;
    for (const QMBFundCompany& company : companies) {
        if (company.name.empty()) std::abort();
        for (const StockInitInfo& fund : company.funds) {
            if (fund.m_lPrevClose != 0 || fund.m_l5DayVol != 0) std::abort();
            ++funds;
        }
    }
    if (funds + companies.size() > lines) std::abort();
    return 0;
}
