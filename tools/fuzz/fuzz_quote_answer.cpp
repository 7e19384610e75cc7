// Quote answers as the quote message window receives them from its
// connection: routing by type and key (composite, compressed, next-stock and
// ignored types included), a chart that walks the real-time items of its own
// answers and of pushes, and the window's tick list filled from the same
// bytes. Nothing may be read outside the answer. Input: byte 0 chooses
// whether the chart's key is written into the answer's head (bit 0) and
// whether the answer comes through the quote connection, served first to the
// code-table loader and then to the window (bit 1); the rest is the answer.
#include "comm/CommNotifyInfo.h"
#include "comm/ManagerProbe.h"
#include "comm/QMBCCommDataManager.h"
#include "comm/QMBCSession.h"
#include "market/QMBCDealInitStock.h"
#include "market/QMBStockTypeEx.h"
#include "market/ChartObjectMakers.h"
#include "market/QMBCFenShiObj.h"
#include "market/QMBCMsgWnd.h"
#include "market/QuoteAnswers.h"
#include "market/RealTimeItems.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace {

class WalkingChart : public QMBCBase {
public:
    WalkingChart(const QMBCOrvRect& rect, QMBCMsgWnd* w) : QMBCBase(rect, w, nullptr) { setM_nCommState(1); }
    void OnUpdateData(const char* data, std::int32_t len) override {
        const std::span<const char> answer = QuoteAnswerBytes(data, len);
        const std::optional<QuoteAnswerHead> head = ReadQuoteAnswerHead(answer);
        if (!head) return;
        const std::optional<std::int32_t> count =
            head->type == HQ_AUTO_PUSH ? ReadQuotePushCount(answer) : ReadQuoteRealTimeCount(answer);
        if (!count) return;
        RealTimeItemReader reader(data, len, kRealTimeFirstItem, *count);
        RealTimeItem item{};
        while (reader.next(item)) {
            if (item.record < data || item.record + item.recordSize > data + len) __builtin_trap();
            std::int32_t price = 0;
            std::memcpy(&price, item.record + 12, sizeof price);
            sum += price;
        }
        if (m_pMsgWnd) m_pMsgWnd->SetStockTraceData(data, len);
    }
    std::int64_t sum = 0;
};

struct Harness {
    Harness() {
        // The loader writes the tables it takes: into a folder of this run.
        char pattern[] = "/tmp/qmbfuzz-XXXXXX";
        if (const char* dir = mkdtemp(pattern)) folder = dir;
        setenv("QMB_DOCUMENTS", (folder + "/Documents").c_str(), 1);
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(folder, ignored);
        });
        g_pStockTypeEx = std::make_unique<QMBStockTypeEx>();
        g_pDealInitStock = std::make_unique<QMBCDealInitStock>();
        g_pComm = std::make_unique<QMBCCommDataManager>();
        g_pComm->Add(g_pDealInitStock.get());
        g_pComm->Add(&window);
        SetChartObjectMaker(ChartObjectKind::FenshiAnalysis, [this](const QMBCOrvRect& rect, QMBCMsgWnd* w) {
            auto object = std::make_unique<WalkingChart>(rect, w);
            chart = object.get();
            return object;
        });
        window.m_pPrice = std::make_unique<QMBCFenShiObj>(QMBCOrvRectMake(0, 0, 800, 600), &window, 1, 0);
    }
    static inline std::string folder;
    WalkingChart* chart = nullptr;
    QMBCMsgWnd window;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Harness harness;
    if (size < 1) return 0;
    // Each answer in a block of its own size, so that a read past it is caught.
    std::vector<char> answer(data + 1, data + size);
    if ((data[0] & 1) && answer.size() >= 8) {
        const std::int32_t key = harness.chart->GetKey();
        std::memcpy(answer.data() + 4, &key, sizeof key);
    }
    CommNotifyInfo info =
        CommReceivedRecord(answer.empty() ? nullptr : answer.data(), static_cast<std::int32_t>(answer.size()));
    if (data[0] & 2) {
        info.m_pSocket = ManagerProbe::Session(g_pComm)->m_pSocket.get();
        g_pComm->OnCommNotify(platform::MsgParam(0), &info);
    } else {
        harness.window.OnCommNotify(platform::MsgParam(0), &info);
    }
    harness.window.SetStockTraceData(answer.empty() ? nullptr : answer.data(), info.m_nTotal);
    return 0;
}
