// libFuzzer target: any reply document of the portfolio list. Parsed or
// not, the reader's result goes through the list reader; every portfolio
// listed is a stock portfolio of the "portfolio" form or a whole record of
// the Base64 form, and its count matches its components. However the
// records point into the data, the list stays within its caps: portfolios,
// components of each, and the texts read from ranges.
#include "comm/VQDealInfoXML.h"
#include "platform/ConsoleLog.h"
#include "portfolio/VQDealUnionStockInfo.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 1 << 16) return 0;
    static const bool quiet = [] {
        platform::SetConsoleSink([](std::string_view) {});
        return true;
    }();
    (void)quiet;
    VQDealInfoXML reader;
    reader.DealParserXMLData(std::string_view(reinterpret_cast<const char*>(data), size), 0);
    VQUnionStockList list;
    VQDealUnionStockInfo::ReadVQUnionHQByXML(&list, &reader);
    const bool base64 = reader.GetObjectByName("idx") && reader.GetObjectByName("data");
    if (list.size() > VQDealUnionStockInfo::kMaxPortfolios) std::abort();
    // GBK decodes to at most half as many bytes again.
    const std::size_t longestText = VQDealUnionStockInfo::kMaxPortfolioTextBytes * 3 / 2;
    for (const auto& p : list) {
        if (!p || p->stockCount != static_cast<int>(p->stockList.size())) std::abort();
        if (p->stockList.size() > VQDealUnionStockInfo::kMaxPortfolioStocks) std::abort();
        if (base64 && (p->zh_Risk.size() > longestText || p->zh_Ploy.size() > longestText ||
                       p->zh_Latest.size() > longestText))
            std::abort();
        if (!base64 && (p->dataType != 1 || !p->CanShowInCunstom())) std::abort();
        StockUserInfoList records;
        if (p->GetStockUserInfoList(&records) != p->stockCount || records.size() != p->stockList.size()) std::abort();
    }
    return 0;
}
