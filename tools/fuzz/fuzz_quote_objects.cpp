// Quote answers as the quote data objects take them: the company-data title
// list and text, the finance values, the index strip's real-time answers and
// pushes, and the code-table loader's host answers (quote list, detail,
// K-line bars). Nothing may be read outside the answer. Input: byte 0
// chooses the receiver (low three bits) and whether its key is written into
// the answer's head (bit 3); the rest is the answer.
#include "comm/CommNotifyInfo.h"
#include "market/QMBCDealInitStock.h"
#include "market/QMBCMsgWnd.h"
#include "market/QMBFinanceShow.h"
#include "market/QMBRealInfoF10.h"
#include "market/QMBScrolReport.h"
#include "market/QuoteRecords.h"
#include "platform/RequesterKeys.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

struct Harness {
    Harness() {
        strip.InitData();
        strip.setM_nCommState(1);
        StockUserInfo stock{};
        stock.m_ciStockCode.m_cCodeType = 0x1101;
        std::memcpy(stock.m_ciStockCode.m_cCode, "600000", 6);
        finance.SetStock(&stock);
        loader.NowStockInfo = stock;
    }
    QMBCMsgWnd window;
    QMBRealInfoF10 f10{QMBCOrvRectMake(0, 0, 800, 600), &window};
    QMBFinanceShow finance{QMBCOrvRectMake(0, 0, 800, 600), &window};
    QMBScrolReport strip{QMBCOrvRectMake(0, 0, 500, 30), &window};
    QMBCDealInitStock loader;
};

// The state every input starts from: fresh globals and the first requester
// keys, so that what an input reaches does not depend on the inputs run
// before it.
void startAfresh() {
    ResetMarketGlobals();
    platform::RequesterKeys::setNextCandidate(1);
}

void takeAnswer(const std::uint8_t* data, std::size_t size) {
    Harness h;
    // Each answer in a block of its own size, so that a read past it is caught.
    std::vector<char> answer(data + 1, data + size);
    const int receiver = data[0] & 7;
    std::int32_t key = 0;
    switch (receiver) {
    case 2: key = h.finance.GetKey(); break;
    case 3: key = h.strip.GetKey(); break;
    case 4: case 5: case 6: key = h.loader.GetRequesterKey(); break;
    default: break;
    }
    if ((data[0] & 8) && answer.size() >= 8) std::memcpy(answer.data() + 4, &key, sizeof key);
    const char* bytes = answer.empty() ? nullptr : answer.data();
    const auto length = static_cast<std::int32_t>(answer.size());
    CommNotifyInfo info = CommReceivedRecord(answer.empty() ? nullptr : answer.data(), length);
    switch (receiver) {
    case 0: h.f10.m_bRequestContent = 0; h.f10.OnUpdateData(bytes, length); break;
    case 1: h.f10.m_bRequestContent = 1; h.f10.OnUpdateData(bytes, length); break;
    case 2: h.finance.OnUpdateData(bytes, length); break;
    case 3: h.strip.OnUpdateData(bytes, length); h.strip.PreDrawContent(nullptr); break;
    case 4: h.loader.DealUserStock(bytes, &info); break;
    case 5: h.loader.DealStockInformation(bytes, &info); break;
    default: h.loader.DealStockTech(bytes, &info); break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    startAfresh();
    takeAnswer(data, size);
    // What the input left behind goes with it, not into the next one's start.
    startAfresh();
    return 0;
}
