// The quote message window's input: swipes as arrow keys, pinches, double
// taps, menu commands as keys to the page object, display mode cycling, and
// previous / next stock on the chart pages and on the stock list page.
#include "MarketTestSupport.h"
#include "MsgWndTestSupport.h"
#include "ReportTestSupport.h"
#include "market/QMBCDealInitStock.h"
#include "market/QMBCFenShiObj.h"

#include <gtest/gtest.h>

using mkttest::RecordingObject;

namespace {

// The window under test is wired to a recording sender, view and shown page, and its chart object
// comes from the recording makers. A test calls one input method and then reads what came out:
// call strings of the page object through keys(), packets in sender.sent, messages in
// page.messages or the redraw count of the view.
class MsgWndInputTest : public ::testing::Test {
protected:
    // A window on page 1 or 2 (time-share or K-line) in the display mode.
    void make(std::uint32_t menu, std::int16_t mode) {
        // Tests call make() once per case in a loop, so each case starts on a new window with no
        // mode or stock left over from the case before.
        window = std::make_unique<QMBCMsgWnd>();
        window->SetCommDataManager(&sender);
        // The mode goes in before Create, so the page is built with it. Create may change it, and
        // a test that depends on the exact value afterwards has to set it again.
        window->m_ShowNowAndTrace = mode;
        const StockUserInfo s = mkttest::stock(0x1101, "600010");
        window->Create(QMBCOrvRectMake(0, 0, 800, 600), menu, &s, nullptr, 0, 1);
        window->SetView(&view);
    }
    // Chooses the maker kind by the page the window reports, so the same keys() serves the K-line
    // and the time-share cases. It is only valid after make().
    RecordingObject* pageObject() const {
        return makers.last(window->IsTechPage() ? ChartObjectKind::TechAnalysis : ChartObjectKind::FenshiAnalysis);
    }
    // Keeps only the calls that input can cause. Whatever else the object records during creation
    // is left out, which lets tests compare the whole vector; an empty one means that no key
    // reached the page object.
    std::vector<std::string> keys() const {
        std::vector<std::string> out;
        for (const std::string& c : pageObject()->calls)
            if (c.starts_with("OnKey") || c.starts_with("RequestTrace")) out.push_back(c);
        return out;
    }

    testsupport::ScopedVirtualRunLoop loop;
    mkttest::ScopedStyle style;
    mkttest::ScopedMakers makers;
    mkttest::RecordingSender sender;
    mkttest::RecordingView view;
    mkttest::RecordingPage page;
    mkttest::ScopedShownPage shown{&page};
    // Declared last, so it is destroyed first, while the sender, view and page it was given still
    // exist.
    std::unique_ptr<QMBCMsgWnd> window;
};

TEST_F(MsgWndInputTest, VerticalSwipesZoomTheKLineOrPageTheTicks) {
    struct Case {
        std::uint32_t menu;
        std::int16_t mode;
        std::uint32_t key;
        std::string call;
    };
    // On the K-line page the vertical keys are swapped: 38 goes on as 40 and 40 as 38. On the
    // time-share page in modes 3 and 15 they become tick requests instead, 38 with 1 and 40 with
    // 2. In mode 0 there are no ticks to page, so nothing is called.
    const Case cases[] = {
        {MENU_HQ_TECH, 0, 38, "OnKey 256/40/17"},
        {MENU_HQ_TECH, 0, 40, "OnKey 256/38/17"},
        {MENU_HQ_TREND, 3, 38, "RequestTrace 600010 1 15"},
        {MENU_HQ_TREND, 15, 40, "RequestTrace 600010 2 15"},
        {MENU_HQ_TREND, 0, 38, ""},
    };
    for (const Case& c : cases) {
        make(c.menu, c.mode);
        // The answer is 1 in the last case too: the window takes a vertical swipe even when it
        // leads to no call.
        EXPECT_EQ(window->OnLButtonUp(c.key, QMBCOrvPoint{10, 10}), 1);
        const std::vector<std::string> expected = c.call.empty() ? std::vector<std::string>{}
                                                                 : std::vector<std::string>{c.call};
        EXPECT_EQ(keys(), expected) << c.menu << " mode " << c.mode << " key " << c.key;
    }
}

TEST_F(MsgWndInputTest, HorizontalSwipesPostTheScrollMessagesWithTheCurrentStock) {
    make(MENU_HQ_TREND, 0);
    window->OnLButtonUp(37, QMBCOrvPoint{});
    window->OnLButtonUp(39, QMBCOrvPoint{});
    // 13 is not one of the swipe keys and must post nothing, which is why exactly two messages are
    // expected below.
    window->OnLButtonUp(13, QMBCOrvPoint{});
    ASSERT_EQ(page.messages.size(), 2u);
    EXPECT_EQ(page.messages[0].msg, MSG_SCROLL_LEFT);
    EXPECT_EQ(page.messages[1].msg, MSG_SCROLL_RIGHT);
    // No stock was set after creation, so the one given to Create counts as current. The local in
    // make() no longer exists here, so the message cannot be pointing at that one.
    EXPECT_EQ(mkttest::codeText(page.messages[0].wParam.as<const StockUserInfo>()), "600010");
}

TEST_F(MsgWndInputTest, MenuCommandsBecomeKeysOfThePageObject) {
    struct Case {
        std::uint32_t id;
        std::string call;
    };
    // Several commands share a key: 1650 and 1652 both give 37, 1651 and 1653 both give 39. 1606
    // sits between two handled commands, 1605 and the mode command 1607, and must give no key at
    // all.
    const Case cases[] = {{1604, "OnKey 257/33/17"}, {1605, "OnKey 257/34/17"}, {1650, "OnKey 256/37/17"},
                          {1652, "OnKey 256/37/17"}, {1651, "OnKey 256/39/17"}, {1653, "OnKey 256/39/17"},
                          {1654, "OnKey 256/38/17"}, {1655, "OnKey 256/40/17"}, {1606, ""}};
    for (const Case& c : cases) {
        make(MENU_HQ_TECH, 0);
        window->OnMenuMsg(c.id);
        const std::vector<std::string> expected = c.call.empty() ? std::vector<std::string>{}
                                                                 : std::vector<std::string>{c.call};
        EXPECT_EQ(keys(), expected) << c.id;
    }
}

TEST_F(MsgWndInputTest, PinchZoomsOnlyOnTheKLinePage) {
    make(MENU_HQ_TECH, 0);
    // Scale 1 sends the same call as swipe key 38 on this page, and scale 0 the same as swipe key
    // 40.
    EXPECT_EQ(window->OnViewScale(1), 1);
    EXPECT_EQ(window->OnViewScale(0), 1);
    EXPECT_EQ(keys(), (std::vector<std::string>{"OnKey 256/40/17", "OnKey 256/38/17"}));
    make(MENU_HQ_TREND, 0);
    // On the time-share page the answer is 0, which tells the caller that the pinch was not taken.
    EXPECT_EQ(window->OnViewScale(1), 0);
}

TEST_F(MsgWndInputTest, DisplayModeCyclesOnChartPages) {
    struct Case {
        std::int16_t from, to;
    };
    // The cycle is 0, 1, 2, 3 and back to 0. Modes outside it, such as 5 and 13, do not count on
    // to 6 or 14 but return to 0.
    const Case cases[] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {5, 0}, {13, 0}};
    for (const Case& c : cases) {
        make(MENU_HQ_TREND, c.from);
        window->m_ShowNowAndTrace = c.from;  // creation may change the mode
        // Taken after make(), so redraws caused by building the window do not count; the command
        // itself must add exactly one.
        const int redraws = view.redraws;
        window->OnMenuMsg(1607);
        EXPECT_EQ(window->m_ShowNowAndTrace, c.to) << c.from;
        EXPECT_EQ(view.redraws, redraws + 1) << c.from;
    }
}

TEST_F(MsgWndInputTest, NextStockWithoutLocalTablesAsksTheServer) {
    make(MENU_HQ_TREND, 0);
    // Drops what creation may have sent, so the count below covers the menu command alone.
    sender.sent.clear();
    window->OnMenuMsg(3440);
    ASSERT_EQ(sender.sent.size(), 1u);
    EXPECT_EQ(mkttest::u16At(sender.sent[0], 0), HQ_NEXT_STOCK);
    // The direction follows the 2-byte type, 2 bytes of index and zero, the 4-byte key, 8 fixed
    // bytes and another 2-byte field: 2 + 2 + 4 + 8 + 2 = 18.
    EXPECT_EQ(mkttest::u16At(sender.sent[0], 18), 1) << "direction: next";
    window->OnMenuMsg(3439);
    ASSERT_EQ(sender.sent.size(), 2u);
    EXPECT_EQ(mkttest::u16At(sender.sent[1], 18), 2) << "direction: previous";
}

// The stock list page with the real list object.
class ListPageInputTest : public reporttest::ReportFixture {};

TEST_F(ListPageInputTest, OnTheListPageMenusAndSwipesWorkOnTheList) {
    // There must be more rows than fit on one page, otherwise the next-stock command below could
    // not move the active page from 0 to 1.
    loadViewList(45);
    // On a chart page command 1607 would turn mode 3 into 0, so an unchanged 3 shows that the list
    // page ignores it.
    window.m_ShowNowAndTrace = 3;
    window.OnMenuMsg(1607);
    EXPECT_EQ(window.m_ShowNowAndTrace, 3) << "no display modes on the list page";

    window.OnMenuMsg(3440);
    EXPECT_EQ(list->m_nActivePage, 1) << "next stock turns the page";
    window.OnMenuMsg(3439);
    EXPECT_EQ(list->m_nActivePage, 0);

    // Turning pages may have posted messages of its own; only the swipe's message is to be
    // counted.
    page.messages.clear();
    window.OnLButtonUp(37, QMBCOrvPoint{});
    ASSERT_EQ(page.messages.size(), 1u);
    EXPECT_EQ(page.messages[0].msg, MSG_SCROLL_LEFT);
    EXPECT_EQ(mkttest::codeText(page.messages[0].wParam.as<const StockUserInfo>()), "600000") << "the list's current row";
}

TEST_F(ListPageInputTest, DoubleTapInsideTheListIsTakenByIt) {
    loadViewList(3);
    EXPECT_EQ(window.OnLButtonDblClk(0, QMBCOrvPoint{400, 300}), 1);
    EXPECT_EQ(window.OnLButtonDblClk(0, QMBCOrvPoint{400, 5000}), 0) << "outside every object";
}

TEST_F(ListPageInputTest, OpeningTheCurrentRowPostsItsTimeSharePage) {
    loadViewList(3);
    // The selection counts from zero and the loaded codes start at 600000, so 2 stands for the
    // third row, 600002.
    list->m_nCurSelT = 2;
    list->OnClickOpenFenshi();
    ASSERT_EQ(page.messages.size(), 1u);
    EXPECT_EQ(page.messages[0].msg, MSG_TREND_PAGE);
    EXPECT_EQ(mkttest::codeText(page.messages[0].wParam.as<const StockUserInfo>()), "600002");
}

// Previous and next stock from the loader's own code tables.
class LocalNextStockTest : public ::testing::Test {
protected:
    markettest::MarketHome home;
    testserver::QuoteMarket market = testserver::QuoteMarket::Small();
    mkttest::ScopedMakers makers;
    mkttest::RecordingPage page;
    mkttest::ScopedShownPage shown{&page};
    mkttest::RecordingSender sender;
};

TEST_F(LocalNextStockTest, KnownCodePostsTheLocalNextStockAndSendsNothing) {
    // Gives the loader the tables of the first two market blocks. With the stock's code found
    // there, the window can answer the command itself instead of asking the server as in the
    // fixture without tables.
    markettest::deliver(home.loader(), markettest::initAnswer({market.blocks[0].bytes(), market.blocks[1].bytes()}));
    const testserver::MarketStock& first = market.blocks[0].stocks.at(0);
    StockUserInfo s{};
    s.m_ciStockCode = markettest::code(first.type, first.code.c_str());
    QMBCMsgWnd window;
    window.SetCommDataManager(&sender);
    window.Create(QMBCOrvRectMake(0, 0, 800, 600), MENU_HQ_TREND, &s, nullptr, 0, 1);
    window.SetCurrentStock(&s);
    sender.sent.clear();
    // The stock travels by pointer for the length of the call only.
    std::string received;
    // The code is turned into a string while the call is still running; the pointer kept in
    // page.messages must not be followed later.
    page.onMessage = [&](const mkttest::PostedMessage& m) {
        if (m.msg == MSG_LOCAL_NEXT_STOCK) received = mkttest::codeText(m.wParam.as<StockUserInfo>());
    };
    window.OnMenuMsg(3440);
    EXPECT_TRUE(sender.sent.empty());
    ASSERT_EQ(page.messages.size(), 1u);
    EXPECT_EQ(page.messages[0].msg, MSG_LOCAL_NEXT_STOCK);
    // The expected stock comes from the same loader, so the test holds for whatever codes the
    // small market contains. The assertion guards the get() below, which would be null if the
    // loader found no next stock.
    const auto expected = home.loader().GetNextStock(&s.m_ciStockCode);
    ASSERT_TRUE(expected);
    EXPECT_EQ(received, mkttest::codeText(expected.get()));
}

}  // namespace
