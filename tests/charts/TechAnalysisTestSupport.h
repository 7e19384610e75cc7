#pragma once
// Helpers of the K-line page tests: a quote message window on the K-line
// page with a manager that keeps what it sends, day-data answers built apart
// from the page, and bar series.
#include "ChartTestSupport.h"
#include "charts/QMBCTechAnalysis.h"
#include "charts/QMBCTraceBox.h"
#include "core/QuoteHeader.h"

#include <QDate>

#include <cmath>
#include <functional>

namespace klinetest {

using mkttest::le16;
using mkttest::le32;

inline StockCompDayDataEx bar(std::uint32_t date, std::int32_t open, std::int32_t high, std::int32_t low,
                              std::int32_t close, std::uint32_t volume = 1000, std::int32_t amount = 5000) {
    StockCompDayDataEx b{};
    b.m_lDate = date;
    b.m_lOpenPrice = open;
    b.m_lMaxPrice = high;
    b.m_lMinPrice = low;
    b.m_lClosePrice = close;
    b.m_lMoney = amount;
    b.m_lTotal = volume;
    return b;
}

// n day bars from 2026-01-01 on (calendar days), a wave around 10.000.
inline std::vector<StockCompDayDataEx> series(int n, std::uint32_t firstDate = 20260101) {
    std::vector<StockCompDayDataEx> out;
    std::int32_t close = 10000;
    QDate date(static_cast<int>(firstDate / 10000), static_cast<int>(firstDate / 100 % 100), static_cast<int>(firstDate % 100));
    for (int t = 0; t < n; ++t) {
        const std::int32_t open = close;
        close = open + static_cast<std::int32_t>(std::lround(160 * std::sin(t / 8.0) + 50 * std::cos(t / 2.1)));
        const auto d = static_cast<std::uint32_t>(date.year() * 10000 + date.month() * 100 + date.day());
        out.push_back(bar(d, open, std::max(open, close) + 30 + (t * 37) % 70, std::min(open, close) - 30 - (t * 53) % 60,
                          close, static_cast<std::uint32_t>(80000 + (t * 7919) % 50000), 100000 + t));
        date = date.addDays(1);
    }
    return out;
}

inline std::string barBytes(const std::vector<StockCompDayDataEx>& bars) {
    return std::string(reinterpret_cast<const char*>(bars.data()), bars.size() * sizeof(StockCompDayDataEx));
}

// A day-data answer: the head with the key and code, the count, the bars.
inline std::string dayAnswer(std::int32_t key, const CodeInfo& code, const std::vector<StockCompDayDataEx>& bars,
                             std::uint8_t op = 0, std::int64_t count = -1) {
    std::string head = le16(HQ_DAY_DATA) + std::string(1, '\x07') + std::string(1, static_cast<char>(op)) + le32(key) +
                       std::string(reinterpret_cast<const char*>(&code), 8);
    return head + le32(static_cast<std::int32_t>(count < 0 ? static_cast<std::int64_t>(bars.size()) : count)) +
           barBytes(bars);
}

// A K-line page in a window (600 × 500 plus the window's cursor box strip by
// default) with a sender that keeps the requests and a plain host view.
struct KLineWindow {
    explicit KLineWindow(StockUserInfo s = mkttest::stock(0x1101, "600000", 10000), std::int16_t mode = 0,
                         QMBCOrvRect rect = QMBCOrvRectMake(0, 0, 600, 500))
        : stock(s) {
        window.m_ShowNowAndTrace = mode;
        window.SetCommDataManager(&sender);
        window.Create(rect, MENU_HQ_TECH, &stock, nullptr, 0, 1);
        window.SetView(&view);
        page = dynamic_cast<QMBCTechAnalysis*>(window.GetFenShiObj()->GetTechObj());
    }
    ~KLineWindow() { window.SetCommDataManager(nullptr); }

    // Hands the bars to the page as the answer to its own request.
    void answer(const std::vector<StockCompDayDataEx>& bars, std::uint8_t op = 0) {
        const std::string a = dayAnswer(page->GetKey(), page->m_stockInfo.m_ciStockCode, bars, op);
        page->OnUpdateData(a.data(), static_cast<std::int32_t>(a.size()));
    }
    void request() { page->RequestData(&stock); }
    std::string lastSent() const { return sender.sent.empty() ? std::string() : sender.sent.back(); }
    QMBCTraceBox* box() const { return page->TraceBox(); }

    StockUserInfo stock;
    mkttest::RecordingSender sender;
    mkttest::PlainView view;
    QMBCMsgWnd window;
    QMBCTechAnalysis* page = nullptr;
};

}  // namespace klinetest
