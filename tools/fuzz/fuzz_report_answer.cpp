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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static List lists[3] = {{4, 0, 100}, {1, 0x1101, 0}, {2, 0x1101, 5}};
    if (size < 1) return 0;
    List& list = lists[(data[0] & 3) % 3];
    std::vector<char> answer(data + 1, data + size);
    if ((data[0] & 4) && answer.size() >= 8) {
        const std::int32_t key = list.report->GetKey();
        answer[2] = static_cast<char>(list.report->m_nPacketIndex);
        std::memcpy(answer.data() + 4, &key, sizeof key);
    }
    list.report->OnUpdateData(answer.empty() ? nullptr : answer.data(), static_cast<std::int32_t>(answer.size()));
    list.report->GetGridData();
    return 0;
}
