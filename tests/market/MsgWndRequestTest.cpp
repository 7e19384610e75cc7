// The requests the quote message window builds and sends, byte for byte as
// the request tables lay them out, push registration and cancelling, and the
// messages it passes to the shown page.
#include "MsgWndTestSupport.h"
#include "comm/CommTestSupport.h"
#include "market/QMBCFenShiObj.h"

#include <gtest/gtest.h>

using commtest::bytes;
using mkttest::le32;
using mkttest::RecordingObject;
using mkttest::RecordingPage;
using mkttest::RecordingSender;
using mkttest::RecordingView;
using mkttest::ScopedMakers;
using mkttest::ScopedShownPage;
using mkttest::ScopedStyle;
using mkttest::stock;
using Kind = ChartObjectKind;

namespace {

// Writes the index as two digits for the byte patterns given to bytes(), high half first and with
// a leading zero: 47 becomes "2F" and 5 becomes "05".
std::string hexIndex(std::uint8_t index) {
    static const char digits[] = "0123456789ABCDEF";
    return {digits[index >> 4], digits[index & 15]};
}

// Gives each test a window whose manager only records, so a request can be compared as the exact
// bytes in sender.sent. Page, style and makers are added by the tests that need them, since
// several cases depend on their absence.
class MsgWndRequestTest : public ::testing::Test {
protected:
    void SetUp() override {
        window = std::make_unique<QMBCMsgWnd>();
        window->SetCommDataManager(&sender);
    }
    // The window goes before the sender, because its end removes it from the sender's listeners
    // and may send a cancel packet through it.
    void TearDown() override { window.reset(); }
    // The packet index the next request takes.
    static std::uint8_t nextIndex() { return static_cast<std::uint8_t>(QMBPacketIndex(0) + 1); }

    testsupport::ScopedVirtualRunLoop loop;
    RecordingSender sender;
    std::unique_ptr<QMBCMsgWnd> window;
};

}  // namespace

TEST_F(MsgWndRequestTest, WindowListensToItsManagerUntilItGoes) {
    // The registration comes from SetCommDataManager in SetUp; the test itself adds no listener.
    ASSERT_EQ(sender.listeners.size(), 1u);
    EXPECT_EQ(sender.listeners[0], window.get());
    window.reset();
    EXPECT_TRUE(sender.listeners.empty());
}

TEST_F(MsgWndRequestTest, NextAndPreviousStockRequestsCarryTheWindowsKey) {
    const StockUserInfo s = stock(0x1101, "600010");
    const std::string key = le32(window->GetKey());
    struct Case {
        // A member pointer lets one loop check both requests, whose packets differ only in index
        // and direction.
        void (QMBCMsgWnd::*request)(const StockUserInfo*);
        const char* direction;
    };
    const Case cases[] = {{&QMBCMsgWnd::RequestNextStock, "01 00"}, {&QMBCMsgWnd::RequestPrevStock, "02 00"}};
    for (const Case& c : cases) {
        sender.sent.clear();
        // Must be read before the request, which moves the counter on. The cast lets the index
        // wrap from 255 to 0 as a single byte does.
        const std::uint8_t index = nextIndex();
        (window.get()->*c.request)(&s);
        ASSERT_EQ(sender.sent.size(), 1u);
        // The packet is 28 bytes: a 4-byte head, the key, 8 fixed bytes, a 2-byte field, the
        // direction and the 8-byte code. Numbers go out low byte first, so market type 0x1101
        // appears as 01 11.
        const std::string expected = bytes("01 0E " + hexIndex(index) + " 00") + key +
                                     bytes("01 00 00 00 00 00 00 00  01 00") + bytes(c.direction) +
                                     bytes("01 11") + "600010";
        EXPECT_EQ(sender.sent[0], expected) << c.direction;
        // Asking with 0 reads the counter without moving it, so equality here means the request
        // took exactly one index.
        EXPECT_EQ(QMBPacketIndex(0), index) << "the request took the next packet index";
    }
    sender.sent.clear();
    // Without a stock there is no code to ask about, and no packet may leave.
    window->RequestNextStock(nullptr);
    EXPECT_TRUE(sender.sent.empty());
}

TEST_F(MsgWndRequestTest, CirculatingSharesAndFinanceFieldRequests) {
    const CodeInfo code = mkttest::code(0x1201, "000031");
    const std::uint8_t index = nextIndex();
    // The key's four bytes all differ, so a wrong byte order would show: 0x01020304 must go out as
    // 04 03 02 01. The code appears twice in the packet, before and after the 4-byte field.
    window->RequestCaiWuLiuTong(&code, 0x01020304);
    ASSERT_EQ(sender.sent.size(), 1u);
    EXPECT_EQ(sender.sent[0], bytes("0C 05 " + hexIndex(index) + " 00 04 03 02 01 01 12") + "000031" +
                                  bytes("01 00 00 00 01 12") + "000031");
    window->RequestCaiWuLiuTong(nullptr, 1);
    EXPECT_EQ(sender.sent.size(), 1u);

    struct Case {
        int column;
        const char* option;  // the bitwise complement of the field's position
    };
    // F7 FF is 0xFFF7, the complement of 8, so column 11157 is position 8. The columns form two
    // runs with a gap between them: 11151 is position 2, while 11172 is 11 and 11199 is 38.
    const Case cases[] = {{11157, "F7 FF"}, {11195, "DD FF"}, {11151, "FD FF"}, {11199, "D9 FF"}, {11172, "F4 FF"}};
    for (const Case& c : cases) {
        std::int16_t length = 0;
        // This builder is static and takes key and index from the caller: 99 appears as 63 00 00
        // 00 and 5 as 05 in the index byte.
        auto packet = QMBCMsgWnd::GetFinanceData(&code, c.column, 99, 5, length);
        ASSERT_TRUE(packet) << c.column;
        ASSERT_EQ(length, 28);
        // The length is passed explicitly because the packet contains zero bytes, at which a plain
        // C string would end.
        EXPECT_EQ(std::string(packet.get(), 28), bytes("0C 05 05 00 63 00 00 00 01 12") + "000031" +
                                                     bytes("01 00") + bytes(c.option) + bytes("01 12") + "000031")
            << c.column;
    }
    // 11150 and 11200 lie just outside the two runs, 11160 and 11171 in the gap between them, and
    // 10057 far away. A refused column gives no packet and a length of -1, so the caller can tell
    // by either.
    for (int column : {11160, 11171, 11150, 11200, 10057}) {
        std::int16_t length = 0;
        EXPECT_FALSE(QMBCMsgWnd::GetFinanceData(&code, column, 99, 5, length)) << column;
        EXPECT_EQ(length, -1) << column;
    }
    std::int16_t length = 0;
    EXPECT_FALSE(QMBCMsgWnd::GetFinanceData(nullptr, 11157, 99, 5, length));
    EXPECT_EQ(length, -1);
}

TEST_F(MsgWndRequestTest, FindCodeCarriesTheKeyOfTheShownChartPage) {
    ScopedStyle style;
    ScopedMakers makers;
    struct Case {
        std::uint32_t menu;
        const char* key;
    };
    // Read low byte first, the keys are 0x0301 for the time-share page and 0x040A for the K-line
    // page. The report menu shows no chart, and its key stays 0.
    const Case cases[] = {{MENU_HQ_TREND, "01 03 00 00"}, {MENU_HQ_TECH, "0A 04 00 00"}, {MENU_HQ_REPORT, "00 00 00 00"}};
    const CodeInfo code = mkttest::code(0x1100, "1A0001");
    for (const Case& c : cases) {
        sender.sent.clear();
        window->Create(QMBCOrvRectMake(0, 0, 400, 300), c.menu, nullptr, nullptr, 0, 1);
        // The page type is set by hand from the same menu, since FindCode takes its key from the
        // page and the recording object stands in for the real one.
        window->GetFenShiObj()->SetPageType(QMBCMsgWnd::PageTypeOfMenu(c.menu), 0);
        window->FindCode(&code, 4321);
        ASSERT_EQ(sender.sent.size(), 1u) << c.menu;
        // Unlike the stock requests, this packet has 0 in its index byte and takes no number from
        // the counter.
        EXPECT_EQ(sender.sent[0], bytes("02 0D 00 00") + bytes(c.key) + std::string(8, '\0') + bytes("01 00 00 00 00 11") +
                                      "1A0001")
            << c.menu;
        // The command is not part of the packet; the window keeps it in m_nCmd.
        EXPECT_EQ(window->m_nCmd, 4321u);
    }
}

TEST_F(MsgWndRequestTest, PushRegistrationSendsTheDistinctCodesWithASpareSlot) {
    ScopedStyle style;
    // "2A01" and "2a01" in market 0x1200 differ only in case and count as one code, so four
    // entries give a count of 3. The first spelling is the one sent.
    const CodeList codes = {mkttest::code(0x1101, "600010"), mkttest::code(0x1200, "2A01"),
                            mkttest::code(0x1200, "2a01"), mkttest::code(0x2101, "01001")};
    const std::uint8_t index = nextIndex();
    window->SendAuotPushData(&codes);
    ASSERT_EQ(sender.sent.size(), 1u);
    // Each code fills 8 bytes, 2 for the type and 6 for the text, so "2A01" is padded with two
    // zeros and "01001" with one. The final 8 zeros are the spare slot: 20 + 3 * 8 + 8 = 52.
    const std::string expected = bytes("01 0A " + hexIndex(index) + " 00 00 00 00 00") + std::string(8, '\0') +
                                 bytes("03 00 00 00 01 11") + "600010" + bytes("00 12") + "2A01" +
                                 std::string(2, '\0') + bytes("01 21") + "01001" + std::string(1, '\0') +
                                 std::string(8, '\0');
    EXPECT_EQ(sender.sent[0].size(), 52u);
    EXPECT_EQ(sender.sent[0], expected);
}

TEST_F(MsgWndRequestTest, EmptyRegistrationCancelsEveryPushWithALogLine) {
    ScopedStyle style("DebugInfo=1\r\n");
    // An empty list is a request to cancel, unlike a null list, which sends nothing. With no codes
    // only the spare slot follows the head: 20 + 8 = 28 bytes.
    const CodeList none;
    const std::uint8_t index = nextIndex();
    window->SendAuotPushData(&none);
    ASSERT_EQ(sender.sent.size(), 1u);
    EXPECT_EQ(sender.sent[0], bytes("01 0A " + hexIndex(index) + " 00") + std::string(24, '\0'));
    // The line is looked for with DebugInfo=1 in the style, which the other push tests leave out
    // or set to 0.
    EXPECT_NE(style.log().find("发送清空主推包"), std::string::npos);

    std::int16_t length = 0;
    // The builder can be used without a window and takes the index it is given, here 0x7F, instead
    // of one from the counter.
    auto packet = QMBCMsgWnd::GetEmptyAutoPush(0x7F, length);
    EXPECT_EQ(length, 28);
    EXPECT_EQ(std::string(packet.get(), 28), bytes("01 0A 7F 00") + std::string(24, '\0'));
}

TEST_F(MsgWndRequestTest, NothingIsRegisteredWhenPushesAreNotAllowed) {
    struct Case {
        const char* what;
        const char* settings;
        std::uint8_t support;
        bool withList;
    };
    // Each case takes away one condition and leaves the other two in place, so a missing check
    // cannot hide behind another one.
    const Case cases[] = {
        {"window without push", "DebugInfo=0\r\n", 0, true},
        {"push switched off in the style", "DebugInfo=0\r\nAutoPush=0\r\n", 1, true},
        {"no list at all", "DebugInfo=0\r\n", 1, false},
    };
    for (const Case& c : cases) {
        ScopedStyle style(c.settings);
        window->supportAutoPush = c.support;
        sender.sent.clear();
        const CodeList empty;
        const CodeList one = {mkttest::code(0x1101, "600010")};
        // The empty list is tried as well, because a window that may not push must not send the
        // cancel packet either.
        window->SendAuotPushData(c.withList ? &empty : nullptr);
        window->SendAuotPushData(c.withList ? &one : nullptr);
        EXPECT_TRUE(sender.sent.empty()) << c.what;
    }
    window->supportAutoPush = 1;
    // The style of the last case ended with the loop body, so the window may push by its own flag
    // but has no style to ask.
    EXPECT_FALSE(window->IsCanSendPush()) << "no style: no push";
}

// The window asks the display style; the connections' base builds whatever
// it is given.
TEST_F(MsgWndRequestTest, ThePushRequestIsNoneWhileTheStyleHasPushOff) {
    struct Case {
        const char* what;
        const char* settings;
        std::uint16_t length;
    };
    const Case cases[] = {
        {"push switched off in the style", "DebugInfo=0\r\nAutoPush=0\r\n", 0},
        {"push on", "DebugInfo=0\r\nAutoPush=1\r\n", 36},
    };
    const CodeInfo code = mkttest::code(0x1101, "600010");
    for (const Case& c : cases) {
        ScopedStyle style(c.settings);
        // Starts at a value that neither case expects, so a call that returns without setting the
        // length is noticed.
        std::uint16_t length = 99;
        // One code gives 20 bytes of head, 8 for the code and 8 for the spare slot, 36 in all.
        // With push off the pointer is null and the length 0.
        const auto packet = window->GetEveryReqData({&code}, 1, length, 1);
        EXPECT_EQ(packet != nullptr, c.length != 0) << c.what;
        EXPECT_EQ(length, c.length) << c.what;
    }
}

TEST_F(MsgWndRequestTest, SendingNeedsAManagerAndReportsItsAnswer) {
    // Never given a manager, so its send must answer 0 instead of reaching through a null pointer.
    QMBCMsgWnd alone;
    const char packet[28] = {};
    EXPECT_EQ(alone.SendData(packet, 28), 0);
    sender.accept = 0;
    EXPECT_EQ(window->SendData(packet, 28), 0) << "the manager kept it for later";
    sender.accept = 1;
    EXPECT_EQ(window->OnSendData(28, packet), 1);
    EXPECT_EQ(window->SendMessage(0, 28, packet), 1);
    // The refused packet is among the three, since the sender records it before its answer
    // matters; the one from the window without a manager is not.
    EXPECT_EQ(sender.sent.size(), 3u);
}

TEST_F(MsgWndRequestTest, TickPagesAreAskedOnlyInTheTickModes) {
    ScopedStyle style;
    // Only 3 and 15 are tick modes. 5 is a mode too, but shows no ticks and so must not ask.
    const std::pair<std::int16_t, bool> cases[] = {{3, true}, {15, true}, {0, false}, {1, false}, {5, false}};
    for (auto [mode, asks] : cases) {
        ScopedMakers makers;
        window = std::make_unique<QMBCMsgWnd>();
        window->m_ShowNowAndTrace = mode;
        const StockUserInfo s = stock(0x1101, "600010");
        window->Create(QMBCOrvRectMake(0, 0, 400, 300), MENU_HQ_TREND, &s, nullptr, 0, 1);
        window->SetCurrentStock(&s);
        window->RequestTrace(2);
        // The 2 is the argument of RequestTrace. The final 15 is expected in mode 3 as well, so it
        // is not the display mode.
        EXPECT_EQ(makers.last(Kind::FenshiAnalysis)->called("RequestTrace 600010 2 15"), asks) << mode;
    }
}

TEST_F(MsgWndRequestTest, ProgressIsShownOnlyByViewsThatHaveIt) {
    RecordingView view;
    window->SetView(&view);
    window->StarProcess();
    window->StopProcess();
    EXPECT_EQ(view.starts, std::vector<int>{1});
    EXPECT_EQ(view.stops, 1);
    // This view has no progress methods. Starting progress on it must do nothing, while a refresh
    // still reaches it, hence exactly one redraw.
    mkttest::PlainView plain;
    window->SetView(&plain);
    window->StarProcess();
    window->RefreshCtrl(QMBCOrvRect{});
    EXPECT_EQ(plain.redraws, 1);
}

TEST_F(MsgWndRequestTest, MessagesStopTheProgressAndReachTheShownPage) {
    RecordingView view;
    window->SetView(&view);
    // Sent before any page is shown: the progress display must stop even though nobody receives
    // the message.
    window->OnBackMsg(MSG_CHART_DATA, 11, 0);
    EXPECT_EQ(view.stops, 1) << "also when no page is shown";

    RecordingPage page;
    ScopedShownPage shown(&page);
    window->OnBackMsg(MSG_CHART_DATA, 13, 0);
    ASSERT_EQ(page.messages.size(), 1u);
    EXPECT_EQ(page.messages[0].msg, MSG_CHART_DATA);
    EXPECT_EQ(page.messages[0].wParam.number(), 13);
    // Only the historical trend message hands the view over; ordinary chart data must leave
    // popHisView unset.
    EXPECT_EQ(page.popHisView, nullptr);

    const StockUserInfo s = stock(0x1101, "600010");
    window->OnBackMsg(MSG_HIS_TREND, platform::MsgParam(&s), 20261211);
    EXPECT_EQ(page.popHisView, &view);
    // The view has to be set before the message arrives, so that the page already has it when it
    // handles the historical trend.
    EXPECT_EQ(page.order, (std::vector<std::string>{"OnBackMsg", "setPopHisView", "OnBackMsg"}));
    // Compares addresses, not contents: the page receives the caller's own stock, which must
    // therefore live until the call returns.
    EXPECT_EQ(page.messages[1].wParam.as<StockUserInfo>(), &s);
    EXPECT_EQ(page.messages[1].lParam.number(), 20261211);
    // One stop for each of the three messages in this test, including the one sent without a page.
    EXPECT_EQ(view.stops, 3);
}

TEST_F(MsgWndRequestTest, APageThatTakesNoMessagesGetsNone) {
    // A plain view controller without the page's message methods. The window has to notice this
    // and skip the delivery, but still stop the progress.
    class Silent : public platform::UIViewController {};
    Silent silent;
    ScopedShownPage shown(&silent);
    RecordingView view;
    window->SetView(&view);
    window->OnBackMsg(MSG_HIS_TREND, 0, 0);
    EXPECT_EQ(view.stops, 1);
}

TEST_F(MsgWndRequestTest, WindowThatGoesCancelsThePushesItRegisteredLast) {
    ScopedStyle style;
    const CodeList one = {mkttest::code(0x1101, "600010")};
    auto other = std::make_unique<QMBCMsgWnd>();
    other->SetCommDataManager(&sender);

    window->SendAuotPushData(&one);
    // The same code registered by a second window replaces the first as owner. Ownership goes by
    // who sent last, not by which codes were sent.
    other->SendAuotPushData(&one);
    sender.sent.clear();
    // A cancel packet clears the pushes of the whole connection, so sending it here would silence
    // the window that is still open.
    window.reset();
    EXPECT_TRUE(sender.sent.empty()) << "the registration now belongs to the other window";
    other.reset();
    ASSERT_EQ(sender.sent.size(), 1u);
    EXPECT_EQ(sender.sent[0].size(), 28u);
    EXPECT_EQ(mkttest::u16At(sender.sent[0], 0), 0x0A01);
    // Offset 16 holds the number of codes, after the 4-byte head, the 4-byte key and 8 zero bytes.
    // A count of 0 is what makes this a cancel.
    EXPECT_EQ(mkttest::u16At(sender.sent[0], 16), 0) << "the cancel-all packet";
    // The global must be cleared along with the owner, or it would go on pointing at a destroyed
    // window.
    EXPECT_EQ(g_pPushOwner, nullptr);

    sender.sent.clear();
    auto quiet = std::make_unique<QMBCMsgWnd>();
    quiet->SetCommDataManager(&sender);
    quiet.reset();
    EXPECT_TRUE(sender.sent.empty()) << "a window that registered nothing cancels nothing";
}
