// The time-share chart's requests: minute, past-day, tick and futures packets
// byte for byte, the combined request, and the composite packet it sends.
#include "ChartTestSupport.h"
#include "charts/QMBCPriceAVG.h"
#include "comm/CommGlobals.h"
#include "core/QuoteHeader.h"

#include <gtest/gtest.h>

#include <functional>

using charttest::ChartHome;
using Window = charttest::ChartWindow;

namespace {

// Low byte first, so 0x1101 becomes 01 11. The braces build the string from two chars, which keeps
// a zero byte that a C-string constructor would stop at.
std::string le16(std::uint16_t v) { return {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)}; }
std::string fenshiLe32(std::uint32_t v) { return le16(static_cast<std::uint16_t>(v)) + le16(static_cast<std::uint16_t>(v >> 16)); }
// Eight bytes: the market in two, then the code in exactly six. A shorter code such as "00700"
// keeps a zero byte at its end, and a longer one is cut to six.
std::string codeBytes(std::uint16_t type, const char* six) {
    std::string code(6, '\0');
    std::memcpy(code.data(), six, std::min<std::size_t>(std::strlen(six), 6));
    return le16(type) + code;
}
// The header as the server expects it, written apart from the builder.
std::string head(std::uint16_t type, std::uint8_t index, std::int32_t key, const std::string& code, int units) {
    // Adds up to 28 bytes: type at 0, index at 2, a zero at 3, key at 4, code at 8, units at 16, a
    // zero word at 18 and the code again at 20. The tests below rely on these offsets when they
    // cut packets at 20 or 28.
    return le16(type) + std::string(1, static_cast<char>(index)) + std::string(1, '\0') +
           fenshiLe32(static_cast<std::uint32_t>(key)) + code + le16(static_cast<std::uint16_t>(units)) + le16(0) + code;
}
// A null packet becomes an empty string, so a comparison fails with a readable message instead of
// reading through null.
std::string bytesOf(const std::unique_ptr<char[]>& p, int n) { return p ? std::string(p.get(), static_cast<std::size_t>(n)) : ""; }

// The packets of a composite request.
std::vector<std::string> splitComposite(const std::string& block) {
    // Layout being undone: an 18-byte head with the packet count at 16, a table of 16-bit lengths
    // from 18, then the packets back to back. With three packets the table takes 6 bytes and the
    // first packet starts at 24.
    std::vector<std::string> out;
    if (block.size() < 18) return out;
    // The bytes go through unsigned char because a plain char of 0x80 or more could be
    // sign-extended and spoil the high byte.
    auto rd16 = [&](std::size_t at) {
        return static_cast<std::int16_t>(static_cast<unsigned char>(block[at]) |
                                         (static_cast<unsigned char>(block[at + 1]) << 8));
    };
    EXPECT_EQ(static_cast<std::uint16_t>(rd16(0)), HQ_COMPOSITE);
    const int count = rd16(16);
    std::size_t at = 18 + 2 * static_cast<std::size_t>(count);
    for (int i = 0; i < count; ++i) {
        const auto len = static_cast<std::size_t>(rd16(18 + 2 * static_cast<std::size_t>(i)));
        out.push_back(block.substr(at, len));
        at += len;
    }
    // The lengths in the table must use up the block exactly; a leftover or missing byte shows
    // here even when each packet type looks right.
    EXPECT_EQ(at, block.size());
    return out;
}
std::uint16_t typeOf(const std::string& packet) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(packet[0]) | (static_cast<unsigned char>(packet[1]) << 8));
}

}  // namespace

TEST(FenshiRequestsTest, MinuteRequestTypeFollowsKindAndLowerPaneMode) {
    ChartHome home;
    struct Case {
        std::uint16_t market;
        const char* code;
        int kind;
        std::int16_t mode;
        std::uint16_t type;
        int kindAfter;
    };
    // For kind 1 the mode picks the index variant, and other modes such as 0 give the plain index
    // type. The codes "2a01" and "1A0001" override both: the last row asks for kind 1 and mode 3,
    // which gives HQ_INDEX_TREND_V3 for "000001", yet it ends as the main type.
    const Case cases[] = {
        {0x1101, "600000", 0, 2, HQ_TREND_EX, 0},       {0x1101, "600000", 0, 1, HQ_TREND, 0},
        {0x1100, "000001", 1, 3, HQ_INDEX_TREND_V3, 1}, {0x1100, "000001", 1, 4, HQ_INDEX_TREND_V4, 1},
        {0x1100, "000001", 1, 5, HQ_INDEX_TREND_V5, 1}, {0x1100, "000001", 1, 0, HQ_INDEX_TREND, 1},
        {0x1100, "000001", 2, 0, HQ_INDEX_TREND_MAIN, 2}, {0x1100, "2a01", 0, 0, HQ_INDEX_TREND_MAIN, 2},
        {0x1100, "1A0001", 1, 3, HQ_INDEX_TREND_MAIN, 2},
    };
    for (const Case& c : cases) {
        Window w(mkttest::stock(c.market, c.code, 7230));
        w.chart->m_pPrice->SetStockType(c.kind);
        w.chart->m_pPrice->setM_nLiangBi(c.mode);
        std::int16_t len = 0;
        auto p = w.chart->GetRequestData(&w.stock, 9, len);
        ASSERT_EQ(len, 28) << c.code;
        EXPECT_EQ(bytesOf(p, len), head(c.type, 9, w.chart->GetKey(), codeBytes(c.market, c.code), 1))
            << c.code << " kind " << c.kind << " mode " << c.mode;
        // Building the request can change the price pane's kind: the two overriding codes leave 2
        // there, whatever was set before the call.
        EXPECT_EQ(w.chart->m_pPrice->GetStockType(), c.kindAfter) << c.code;
    }
    Window w(mkttest::stock(0x1101, "600000", 7230));
    w.chart->m_pPrice->SetStockType(7);
    std::int16_t len = 0;
    EXPECT_EQ(w.chart->GetRequestData(nullptr, 1, len), nullptr) << "an unknown kind builds nothing";
}

TEST(FenshiRequestsTest, PastDayRequestCarriesTheDateAndTheIndexType) {
    ChartHome home;
    struct Case {
        std::uint16_t market;
        const char* code;
        std::uint16_t type;
    };
    // The market decides, not the code: "000001" is asked for as an index under 0x1100 but as an
    // ordinary security under 0x1000.
    const Case cases[] = {{0x1100, "000001", HQ_HIS_TREND_INDEX}, {0x120E, "399001", HQ_HIS_TREND_INDEX},
                          {0x1101, "600000", HQ_HIS_TREND}, {0x1000, "000001", HQ_HIS_TREND},
                          {0x2000, "00700", HQ_HIS_TREND}};
    for (const Case& c : cases) {
        Window w(mkttest::stock(c.market, c.code, 7230));
        w.window.m_nHisActiveDate = 20261211;
        std::int16_t len = 0;
        auto p = w.chart->RequestHisTrend(&w.stock, 3, len);
        ASSERT_EQ(len, 36);
        // Units is 2 here because an 8-byte body follows the header: the date as a plain decimal
        // number, 20261211, and a zero, which makes 28 + 8 = 36 bytes.
        EXPECT_EQ(bytesOf(p, len), head(c.type, 3, w.chart->GetKey(), codeBytes(c.market, c.code), 2) +
                                       fenshiLe32(20261211) + fenshiLe32(0))
            << c.code;
    }
}

TEST(FenshiRequestsTest, TickOffsetByDirection) {
    struct Case {
        std::uint16_t held;
        int count, direction;
        std::uint16_t offset;
    };
    // Direction 1 adds the count (100 + 15 = 115) and 2 subtracts it, stopping at 0 (40 - 15 = 25,
    // but 10 gives 0). Direction 8 always gives 0xFFFF, 16 keeps the held value and 4 gives 0. The
    // 0x1000 bit changes nothing: 0x1001 turns 30 into 45. A sum that lands on 0xFFFF becomes 0,
    // as 0xFFF0 + 15 does, while 0xFFEF + 15 = 0xFFFE stays.
    const Case cases[] = {
        {0xFFF0, 15, 1, 0},      {100, 15, 1, 115},   {10, 15, 2, 0},         {40, 15, 2, 25},
        {123, 15, 8, 0xFFFF},    {0, 15, 8, 0xFFFF},  {77, 15, 16, 77},       {77, 15, 4, 0},
        {77, 15, 0x1004, 0},     {30, 15, 0x1001, 45}, {0xFFEF, 15, 1, 0xFFFE},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QMBCFenshiAnalysis::TraceOffset(c.held, c.count, c.direction), c.offset)
            << "held " << c.held << " direction " << c.direction;
}

TEST(FenshiRequestsTest, TickRequestBytesAndFamilies) {
    ChartHome home;
    Window w(mkttest::stock(0x1101, "600000", 7230));
    // The held offset the request starts from; direction 2 with a count of 15 must turn it into
    // the 25 expected in the body.
    w.chart->SetReqOffset(40);
    std::int16_t len = 0;
    auto p = w.chart->RequestTrace(&w.stock, 2, 15, 0, 5, len);
    ASSERT_EQ(len, 36);
    EXPECT_EQ(bytesOf(p, len), head(HQ_TICKS, 5, w.chart->GetKey(), codeBytes(0x1101, "600000"), 2) + le16(15) +
                                   le16(25) + fenshiLe32(0));
    EXPECT_EQ(w.chart->m_nDirction, 2);
    // Markets with no tick request get a null packet.
    for (std::uint16_t market : {0x8100, 0x5100, 0x3000}) {
        const StockUserInfo other = mkttest::stock(market, "EURUSD", 7230);
        EXPECT_EQ(w.chart->RequestTrace(&other, 4, 15, 0, 5, len), nullptr) << std::hex << market;
    }
    // The market has to be checked before the security is stored, otherwise a refused request
    // would switch the chart to it.
    EXPECT_EQ(mkttest::codeText(&w.chart->m_stockInfo), "600000") << "a refused stock is not taken";
}

TEST(FenshiRequestsTest, SentTickRequestGoesOutAtOnce) {
    ChartHome home;
    // Declared before the window, so it is destroyed after it and the pointer the window holds
    // stays valid.
    mkttest::RecordingSender sender;
    Window w(mkttest::stock(0x1101, "600000", 7230));
    w.window.SetCommDataManager(&sender);
    w.chart->RequestTrace(&w.stock);
    ASSERT_EQ(sender.sent.size(), 1u);
    EXPECT_EQ(typeOf(sender.sent[0]), HQ_TICKS);
    // Skips the 28-byte header and reads the count and the offset, here 11 and 0.
    EXPECT_EQ(sender.sent[0].substr(28, 4), le16(11) + le16(0)) << "newest page of 11";
    const StockUserInfo fx = mkttest::stock(0x8100, "EURUSD", 7230);
    w.chart->RequestTrace(&fx);
    EXPECT_EQ(sender.sent.size(), 1u) << "foreign exchange has no ticks";
    w.window.SetCommDataManager(nullptr);
}

TEST(FenshiRequestsTest, FuturesRequestNeedsAStock) {
    ChartHome home;
    Window w(mkttest::stock(0x4301, "CU2601", 7230));
    std::int16_t len = 0;
    auto p = w.chart->GetFuturesData(&w.stock, 4, len);
    EXPECT_EQ(bytesOf(p, len), head(HQ_FUTURES_DATA, 4, w.chart->GetKey(), codeBytes(0x4301, "CU2601"), 1));
    // The window already holds CU2601, yet a null argument is not replaced by it. The length was
    // 28 after the first call, so the -1 shows that the failing call writes it.
    EXPECT_EQ(w.chart->GetFuturesData(nullptr, 4, len), nullptr);
    EXPECT_EQ(len, -1);
}

TEST(FenshiRequestsTest, CombinedRequestByDisplay) {
    ChartHome home;
    struct Case {
        const char* what;
        std::int16_t display;
        int kind;
        std::int16_t mode;
        std::vector<std::uint16_t> types;
        int ticks;  // count carried by the tick packet, 0 for none
    };
    // Mode 2 puts the HQ_TREND_EX packet ahead of the usual one. Displays 1 and 15 append a tick
    // packet with different counts, and display 5 replaces the minute packet with the past-day
    // one.
    const Case cases[] = {
        {"mode 2 asks prices too", 0, 0, 2, {HQ_TREND_EX, HQ_TREND}, 0},
        {"plain", 0, 0, 0, {HQ_TREND}, 0},
        {"ticks in one list", 1, 0, 0, {HQ_TREND, HQ_TICKS}, 15},
        {"ticks in two lists", 15, 0, 0, {HQ_TREND, HQ_TICKS}, 42},
        {"past day", 5, 0, 0, {HQ_HIS_TREND}, 0},
        {"unknown kind", 0, 9, 0, {}, 0},
    };
    for (const Case& c : cases) {
        Window w(mkttest::stock(0x1101, "600000", 7230), QMBCOrvRectMake(0, 0, 800, 600), c.display);
        w.chart->m_pPrice->SetStockType(c.kind);
        w.chart->m_pPrice->setM_nLiangBi(c.mode);
        QuotePacketList packets;
        QuoteLengthList lengths;
        StockPointerList stocks;
        // No security is passed, so the packets are built for the one the window was opened with.
        w.chart->GetRequestData(nullptr, 6, &packets, &lengths, &stocks);
        ASSERT_EQ(packets.size(), c.types.size()) << c.what;
        for (std::size_t i = 0; i < packets.size(); ++i)
            EXPECT_EQ(typeOf(std::string(packets[i].get(), 2)), c.types[i]) << c.what;
        // The security is listed once however many packets are made for it, and not at all when
        // none is made.
        EXPECT_EQ(stocks.size(), c.types.empty() ? 0u : 1u) << c.what;
        if (c.ticks) {
            // The tick packet comes last. The length is given explicitly because the packet
            // contains zero bytes.
            const std::string tick(packets.back().get(), 36);
            EXPECT_EQ(tick.substr(28, 4), le16(static_cast<std::uint16_t>(c.ticks)) + le16(0)) << c.what;
            // Direction 0x1004 counts as 4, which is why the offset above is 0 whatever was held
            // before.
            EXPECT_EQ(w.chart->m_nDirction, 0x1004);
            EXPECT_EQ(w.window.m_nCurTraceDataCount, c.ticks);
            EXPECT_EQ(w.chart->m_uTraceCount, c.ticks);
        }
    }
}

TEST(FenshiRequestsTest, OwnRequestIsOneCompositeOfFinanceFuturesMinutesAndPush) {
    ChartHome home("DebugInfo=0\r\nAutoPush=1\r\n");
    struct Case {
        const char* what;
        std::uint16_t market;
        const char* code;
        bool gateway;
        std::vector<std::uint16_t> types;
    };
    // The 0x4301 row gains a futures packet just before the minutes, while 0x4651 does not. With
    // the gateway flag set, both finance packets drop out.
    const Case cases[] = {
        {"stock", 0x1101, "600000", false, {HQ_FINANCE, HQ_FINANCE, HQ_TREND, HQ_AUTO_PUSH}},
        {"futures", 0x4301, "CU2601", false, {HQ_FINANCE, HQ_FINANCE, HQ_FUTURES_DATA, HQ_TREND, HQ_AUTO_PUSH}},
        {"futures without extras", 0x4651, "IF2601", false, {HQ_FINANCE, HQ_FINANCE, HQ_TREND, HQ_AUTO_PUSH}},
        {"Hong Kong through the mobile gateway", 0x2000, "00700", true, {HQ_TREND, HQ_AUTO_PUSH}},
    };
    for (const Case& c : cases) {
        mkttest::RecordingSender sender;
        g_bUseCMWap = c.gateway;
        Window w(mkttest::stock(c.market, c.code, 7230));
        w.window.supportAutoPush = 1;
        w.window.SetCommDataManager(&sender);
        // A nonzero start value, so the later check for 0 proves that asking for finance data
        // clears the old figure.
        w.window.m_fCaiWuLiuTong = 5;
        w.chart->RequestData(&w.stock);
        // Reset before the first ASSERT, which returns from the test on failure and would
        // otherwise leave the global flag set for later tests.
        g_bUseCMWap = false;
        ASSERT_EQ(sender.sent.size(), 1u) << c.what;
        const auto packets = splitComposite(sender.sent[0]);
        ASSERT_EQ(packets.size(), c.types.size()) << c.what;
        for (std::size_t i = 0; i < packets.size(); ++i) EXPECT_EQ(typeOf(packets[i]), c.types[i]) << c.what << " " << i;
        EXPECT_EQ(w.chart->m_nCommState, 0) << c.what;
        if (!c.gateway) {
            EXPECT_EQ(w.window.m_fCaiWuLiuTong, 0.0f) << c.what;
        }
        const std::string push = packets.back();
        // Bytes 20 to 27 hold the second copy of the code in the header.
        EXPECT_EQ(push.substr(20, 8), codeBytes(c.market, c.code)) << "push for the chart's security";
        w.window.SetCommDataManager(nullptr);
    }
}

TEST(FenshiRequestsTest, WithoutASecurityNothingIsAskedForOrRegistered) {
    ChartHome home("DebugInfo=0\r\nAutoPush=1\r\n");
    struct Case {
        const char* what;
        // Calls that hand packets back report how many, since those never reach the sender; calls
        // that send by themselves return 0 and are judged by the sender's list.
        std::function<std::size_t(Window&)> ask;  // the packets it made itself
    };
    const Case cases[] = {
        {"own request", [](Window& w) { w.chart->RequestData(nullptr); return std::size_t{0}; }},
        {"window's request on the page object's timer",
         [&home](Window& w) {
             w.window.RequestData(nullptr);
             // The window's request is only sent once its timer fires, so the loop must move on
             // before an empty list means anything.
             home.loop().advance(0.1);
             return std::size_t{0};
         }},
        {"combined request",
         [](Window& w) {
             QuotePacketList packets;
             QuoteLengthList lengths;
             StockPointerList stocks;
             w.chart->GetRequestData(nullptr, 6, &packets, &lengths, &stocks);
             return packets.size() + stocks.size();
         }},
        {"minute request",
         [](Window& w) {
             std::int16_t len = 0;
             return w.chart->GetRequestData(nullptr, 6, len) ? std::size_t{1} : std::size_t{0};
         }},
        {"tick request",
         [](Window& w) {
             std::int16_t len = 0;
             return w.chart->RequestTrace(nullptr, 4, 11, 0, 6, len) ? std::size_t{1} : std::size_t{0};
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        mkttest::RecordingSender sender;
        // An empty security leaves both the chart and the window without a current one, as the two
        // null checks below confirm.
        Window w(StockUserInfo{});
        w.window.supportAutoPush = 1;
        w.window.SetCommDataManager(&sender);
        EXPECT_EQ(w.chart->GetCurrentStock(), nullptr);
        EXPECT_EQ(w.window.GetCurrentStock(), nullptr);
        EXPECT_EQ(c.ask(w), 0u);
        EXPECT_TRUE(sender.sent.empty());
        w.window.SetCommDataManager(nullptr);
    }
    // A security given makes it the current one, and the window's request goes out.
    mkttest::RecordingSender sender;
    Window w(StockUserInfo{});
    w.window.SetCommDataManager(&sender);
    const StockUserInfo stock = mkttest::stock(0x1101, "600000", 7230);
    // Set on the chart only; the window's request, still given null, then finds it and sends one
    // block after the timer has run.
    w.chart->SetCurrentStock(&stock);
    EXPECT_EQ(mkttest::codeText(w.chart->GetCurrentStock()), "600000");
    w.window.RequestData(nullptr);
    home.loop().advance(0.1);
    EXPECT_EQ(sender.sent.size(), 1u);
    w.window.SetCommDataManager(nullptr);
}
