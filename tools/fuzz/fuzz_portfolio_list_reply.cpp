// libFuzzer target: any reply of the information server read as both
// portfolio quote pages read the portfolio list reply (Action 25002): its
// message shown, the list document taken from its table and read into
// portfolios in either form. A reply read as a list has the list's action
// and an "ErrorNo" of 1 or more, and every portfolio's count matches its
// components.
#include "FuzzReplySupport.h"
#include "FuzzScreenSupport.h"
#include "comm/VQDealInfoXML.h"
#include "portfolio/UnionListReply.h"
#include "portfolio/VQDealUnionStockInfo.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzscreen::Harness& h = fuzzscreen::harness();
    if (size > 1 << 16) return 0;
    QMBCJyDataParse reply;
    if (!fuzzreply::parseAsReply(data, size, reply)) return 0;
    if (unionlist::ShowMessageAndIsList(reply)) {
        if (reply.GetErrorNo() < 1 || !reply.IsAction(unionlist::kListAction)) std::abort();
        if (const std::shared_ptr<VQDealInfoXML> document = unionlist::ReadList(reply)) {
            VQUnionStockList list;
            VQDealUnionStockInfo::ReadVQUnionHQByXML(&list, document.get());
            for (const auto& portfolio : list)
                if (!portfolio || portfolio->stockCount != static_cast<int>(portfolio->stockList.size())) std::abort();
        }
    }
    h.settle();
    return 0;
}
