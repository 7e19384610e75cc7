#pragma once
// Helpers of the stock list engine tests: a quote message window on the
// stock list page with a recording connection, hosting view and shown page,
// real-time items of each market built from the record layouts, and readers
// of the composite requests the list sends.
#include "MsgWndTestSupport.h"
#include "QuoteDataTestSupport.h"
#include "core/QMBCSystermConfig.h"
#include "market/QMBCFenShiObj.h"
#include "market/QMBCReportBase.h"
#include "market/QMBReportInfo.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace reporttest {

using mkttest::codeBytes;
using mkttest::i32At;
using mkttest::le16;
using mkttest::le32;
using mkttest::u16At;

inline constexpr std::int32_t kUp = 0xFF0000, kDown = 0x00FF00, kWhite = 0xFFFFFF, kName = 0xFFFF00;
inline constexpr std::int32_t kCode = 0xF4F4F4, kTotalHand = 0xFFFF01, kJinE = 0xFF0001, kXianShou = 0x00FFFF;
inline constexpr std::int32_t kFixText = 0x0000FF, kTitle = 0x808080;

// The hosting view of a list page: records what the engine asks of it and
// supplies the stocks of a view list.
class ListHost : public mkttest::RecordingView, public QMBReportListHost {
public:
    void LoadData() override { ++loads; }
    int GetStockUserInfoList(StockUserInfoList* ayList) override {
        ++asked;
        for (const StockUserInfo& s : supplied) ayList->push_back(std::make_unique<StockUserInfo>(s));
        return static_cast<int>(supplied.size());
    }
    void HandleReportData(const char* pBlock, std::int32_t nLen, int winIndex) override {
        blocks.emplace_back(std::string(pBlock, static_cast<std::size_t>(nLen)), winIndex);
    }
    std::vector<StockUserInfo> supplied;
    std::vector<std::pair<std::string, int>> blocks;
    int loads = 0;
    int asked = 0;
};

// n Shanghai A shares "600000", "600001", … with previous close 10.000.
inline std::vector<StockUserInfo> stocks(int n) {
    std::vector<StockUserInfo> out;
    for (int i = 0; i < n; ++i) {
        char code[16];
        std::snprintf(code, sizeof code, "6%05d", i % 100000);
        out.push_back(mkttest::stock(0x1101, code, 10000));
    }
    return out;
}

// A real-time item: the code, StockOtherData (minutes, current, outside,
// inside, previous close, sort word) and the market's record bytes.
inline std::string item(const CodeInfo& code, std::int32_t prevClose, const std::string& record,
                        std::uint32_t current = 0, std::uint32_t outside = 0, std::uint32_t inside = 0,
                        std::uint16_t minutes = 0) {
    std::string out(reinterpret_cast<const char*>(&code), sizeof code);
    return out + le16(minutes) + le16(0) + le32(static_cast<std::int32_t>(current)) +
           le32(static_cast<std::int32_t>(outside)) + le32(static_cast<std::int32_t>(inside)) + le32(prevClose) +
           le32(0) + record;
}

template <class Record>
std::string bytesOf(const Record& record) {
    return std::string(reinterpret_cast<const char*>(&record), sizeof record);
}

// A stock record with the price fields that matter to most cells.
inline HSStockRealTime stockRecord(std::int32_t newPrice, std::int32_t open = 0, std::int32_t high = 0,
                                   std::int32_t low = 0, std::uint32_t total = 0) {
    HSStockRealTime s{};
    s.m_lNewPrice = newPrice;
    s.m_lOpen = open;
    s.m_lMaxPrice = high;
    s.m_lMinPrice = low;
    s.m_lTotal = total;
    s.m_nHand = 100;
    return s;
}

inline std::string stockItem(const CodeInfo& code, std::int32_t prevClose, std::int32_t newPrice) {
    return item(code, prevClose, bytesOf(stockRecord(newPrice, prevClose, std::max(newPrice, prevClose),
                                                     std::min(newPrice, prevClose), 100000)));
}

// Answers: a head, the 16-bit count (and, for rankings, the total), items.
inline std::string realTimeAnswer(std::uint8_t index, std::int32_t key, const std::vector<std::string>& items) {
    std::string out = mkttest::answerHead(HQ_REALTIME, index, key) + le16(static_cast<std::uint16_t>(items.size())) + le16(0);
    for (const std::string& i : items) out += i;
    return out;
}
inline std::string rankingAnswer(std::uint8_t index, std::int32_t key, std::uint16_t total,
                                 const std::vector<std::string>& items) {
    std::string out =
        mkttest::answerHead(HQ_RANKING, index, key) + le16(static_cast<std::uint16_t>(items.size())) + le16(total);
    for (const std::string& i : items) out += i;
    return out;
}
inline std::string pushAnswer(const std::vector<std::string>& items) {
    std::string out = mkttest::answerHead(HQ_AUTO_PUSH, 0, 0) + le32(static_cast<std::int32_t>(items.size()));
    for (const std::string& i : items) out += i;
    return out;
}

// The packets of a composite request: count at 16, lengths from 18, packets after.
inline std::vector<std::string> compositeParts(const std::string& packet) {
    if (packet.size() < 18 || u16At(packet, 0) != HQ_COMPOSITE) return {};
    const int n = u16At(packet, 16);
    std::size_t at = 18 + 2 * static_cast<std::size_t>(n);
    std::vector<std::string> parts;
    for (int k = 0; k < n; ++k) {
        const std::size_t length = u16At(packet, 18 + 2 * static_cast<std::size_t>(k));
        if (at + length > packet.size()) return {};
        parts.push_back(packet.substr(at, length));
        at += length;
    }
    return parts;
}

inline std::string codeAt(const std::string& packet, std::size_t at) {
    std::string c = packet.substr(at + 2, 6);
    c.resize(strnlen(c.data(), c.size()));
    return c;
}

// A window on the stock list page with its list, a recording connection,
// hosting view and shown page, in a fresh home with known colours.
class ReportFixture : public ::testing::Test {
protected:
    ReportFixture() {
        g_pDefStyle->m_UpColor = kUp;
        g_pDefStyle->m_DownColor = kDown;
        g_pDefStyle->m_clWhite = kWhite;
        g_pDefStyle->m_nReportName = kName;
        g_pDefStyle->m_nReportCode = kCode;
        g_pDefStyle->m_clTotalHand = kTotalHand;
        g_pDefStyle->m_clJinE = kJinE;
        g_pDefStyle->m_clXianShou = kXianShou;
        g_pDefStyle->m_FixTextColor = kFixText;
        g_pDefStyle->m_TitleColor = kTitle;
        g_pDefStyle->m_nAutoPush = 1;
        g_pSystermConfig = std::make_unique<QMBCSystermConfig>();
        g_pSystermConfig->m_bReportShowBG = 1;
        window.SetCommDataManager(&sender);
        window.Create(QMBCOrvRectMake(0, 0, 1000, 700), MENU_HQ_REPORT, nullptr, nullptr, 0, 1);
        window.SetView(&host);
        list = dynamic_cast<QMBCReportBase*>(window.GetFenShiObj()->m_pReport);
    }
    ~ReportFixture() override { g_pSystermConfig.reset(); }

    void load(std::int16_t pageType, std::uint16_t reportType, std::int16_t pageItem, std::int16_t curType,
              const char* name = "列表") {
        QMBReportInfo info;
        const QMBCHqDataBuffer text(name);
        info.SetData(&text, reportType, pageItem, pageType, curType);
        list->LoadReportInfo(&info, 0);
    }
    // A list the view supplies (user block kind 100) of n stocks.
    void loadViewList(int n) {
        host.supplied = stocks(n);
        load(4, 0, 10057, 100);
    }
    void deliver(const std::string& answer) { list->OnUpdateData(answer.data(), static_cast<std::int32_t>(answer.size())); }
    // The page rows' codes in order.
    std::vector<std::string> rowCodes() const {
        std::vector<std::string> out;
        const PAGEINFO* activePage = list->ActivePage();
        if (!activePage) return out;
        for (int i = 0; i <= activePage->m_nEnd - activePage->m_nStart; ++i) out.push_back(mkttest::codeText(&list->m_pData[i]->Stock));
        return out;
    }
    std::vector<std::pair<int, int>> pages() const {
        std::vector<std::pair<int, int>> out;
        for (const PAGEINFO& p : list->m_PageInfoT) out.emplace_back(p.m_nStart, p.m_nEnd);
        return out;
    }
    std::vector<int> chartDataKinds() const {
        std::vector<int> out;
        for (const auto& m : page.messages)
            if (m.msg == MSG_CHART_DATA) out.push_back(static_cast<int>(m.wParam.number()));
        return out;
    }

    testsupport::ScopedVirtualRunLoop loop;
    mkttest::ScopedStyle style;
    quotedata::ScopedLists lists;
    mkttest::RecordingSender sender;
    ListHost host;
    mkttest::RecordingPage page;
    mkttest::ScopedShownPage shown{&page};
    QMBCMsgWnd window;
    QMBCReportBase* list = nullptr;
};

}  // namespace reporttest
