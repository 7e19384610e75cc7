// Quote answers as the K-line page takes them: day, week, month and minute
// bars (merged with what it holds), no-data and finance answers. Nothing may
// be read outside the answer. Input: byte 0 chooses the period (low three
// bits), whether held bars are kept (bit 3) and the display mode (bit 4:
// horizontal); the answer follows, its key and code written into its head
// so that the page takes it.
#include "charts/QMBCTechAnalysis.h"
#include "market/QMBCMsgWnd.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

struct Harness {
    Harness() {
        stock.m_ciStockCode.m_cCodeType = 0x1101;
        std::memcpy(stock.m_ciStockCode.m_cCode, "600000", 6);
        stock.m_lPrevClose = 7230;
        page.SetSize(QMBCOrvRectMake(0, 0, 800, 600));
        page.SetCurrentStock(&stock);
    }
    StockUserInfo stock{};
    QMBCMsgWnd window;
    QMBCTechAnalysis page{QMBCOrvRectMake(0, 0, 800, 600), &window};
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Harness h;
    if (size < 1) return 0;
    std::vector<char> answer(data + 1, data + size);
    h.window.m_ShowNowAndTrace = (data[0] & 0x10) ? 10 : 0;
    if (h.page.m_nPKLineType != (data[0] & 7)) h.page.OnF8(data[0] & 7);
    if (!(data[0] & 8)) h.page.ReleaseMem(1);
    const std::int32_t key = h.page.GetKey();
    if (answer.size() >= 8) std::memcpy(answer.data() + 4, &key, sizeof key);
    if (answer.size() >= 16) std::memcpy(answer.data() + 8, &h.stock.m_ciStockCode, 8);
    h.page.OnUpdateData(answer.empty() ? nullptr : answer.data(), static_cast<std::int32_t>(answer.size()));
    h.page.DrawCursorLine();
    return 0;
}
