// Quote answers as the stock list engine takes them: real-time answers of a
// user list, ranking answers, combined-ranking answers, pushes and reload
// notices. Nothing may be read outside the answer. Input: byte 0 chooses the
// list (low two bits: view list, ranking, combined ranking) and whether the
// list's key and packet index are written into the answer's head (bit 2);
// the rest is the answer.
#include "market/QMBCFenShiObj.h"
#include "market/QMBCMsgWnd.h"
#include "market/QMBCReportBase.h"
#include "market/QMBReportInfo.h"
#include "market/QuoteHost.h"
#include "market/QuoteRecords.h"
#include "platform/RequesterKeys.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

class Host : public QMBHQHostView, public QMBReportListHost {
public:
    void setNeedsDisplay() override {}
    void LoadData() override {}
    int GetStockUserInfoList(StockUserInfoList* ayList) override {
        for (int i = 0; i < 25; ++i) {
            auto s = std::make_unique<StockUserInfo>();
            s->m_ciStockCode.m_cCodeType = 0x1101;
            std::memcpy(s->m_ciStockCode.m_cCode, "60000", 5);
            s->m_ciStockCode.m_cCode[5] = static_cast<char>('0' + i % 10);
            s->m_lPrevClose = 10000;
            ayList->push_back(std::move(s));
        }
        return 25;
    }
    void HandleReportData(const char* pBlock, std::int32_t nLen, int) override {
        // Touch every byte handed over.
        volatile char sum = 0;
        for (std::int32_t i = 0; i < nLen; ++i) sum = static_cast<char>(sum + pBlock[i]);
    }
};

struct List {
    List(std::int16_t pageType, std::uint16_t reportType, std::int16_t curType) {
        window.SetView(&host);
        window.Create(QMBCOrvRectMake(0, 0, 1000, 700), MENU_HQ_REPORT, nullptr, nullptr, 0, 1);
        report = dynamic_cast<QMBCReportBase*>(window.GetFenShiObj()->m_pReport);
        QMBReportInfo info;
        const QMBCHqDataBuffer name("fuzz");
        info.SetData(&name, reportType, 10057, pageType, curType);
        report->LoadReportInfo(&info, 0);
    }
    Host host;
    QMBCMsgWnd window;
    QMBCReportBase* report = nullptr;
};

// View list, ranking, combined ranking.
struct ListKind {
    std::int16_t pageType;
    std::uint16_t reportType;
    std::int16_t curType;
};
constexpr ListKind kListKinds[] = {{4, 0, 100}, {1, 0x1101, 0}, {2, 0x1101, 5}};

// The state every input starts from: fresh globals (the packet index among
// them) and the first requester keys, so that its list's key and packet
// index, and with them what it reaches, do not depend on the inputs run
// before it.
void startAfresh() {
    ResetMarketGlobals();
    platform::RequesterKeys::setNextCandidate(1);
}

void takeAnswer(const std::uint8_t* data, std::size_t size) {
    const ListKind& kind = kListKinds[(data[0] & 3) % 3];
    List list(kind.pageType, kind.reportType, kind.curType);
    std::vector<char> answer(data + 1, data + size);
    if ((data[0] & 4) && answer.size() >= 8) {
        const std::int32_t key = list.report->GetKey();
        answer[2] = static_cast<char>(list.report->m_nPacketIndex);
        std::memcpy(answer.data() + 4, &key, sizeof key);
    }
    list.report->OnUpdateData(answer.empty() ? nullptr : answer.data(), static_cast<std::int32_t>(answer.size()));
    list.report->GetGridData();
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
