// The single-stock area of the main quote tab: its layout for stocks and
// index-like securities, the time-share/K-line switch, the company-data
// address and the navigation rule of its web page, the bottom panel behind
// the system-login check, and adding the stock to the own-stock list.
#include "../market/MarketTestSupport.h"
#include "../market/MsgWndTestSupport.h"
#include "../market/QuoteDataTestSupport.h"
#include "../ui/UITestSupport.h"
#include "QuoteScreensTestSupport.h"
#include "comm/QMBCInfoBase.h"
#include "core/QMBServerListDeal.h"
#include "core/QMBStringFunctions.h"
#include "core/QMBUIMessage.h"
#include "core/QMBUserDefineBlock.h"
#include "market/QMBCMsgWnd.h"
#include "market/QMBUserStockLists.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "quotes/QMBUIChartHostViews.h"
#include "quotes/QMBUIStockDisplayView.h"
#include "quotes/QMBUIStockTechView.h"
#include "shell/QMBUIBaseInfoView.h"
#include "shell/QMBUIBaseInformationViewController.h"
#include "shell/QMBUIBaseIPadViewController.h"
#include "shell/ShellGlobals.h"
#include "shell/ShellHooks.h"
#include "support/ScopedShellHooks.h"

#include <gtest/gtest.h>

using quotedata::named;

namespace {

// Stands in for the owner of the view. The methods named Answers return true, which tells the view
// that the owner takes the matching call; the calls themselves are recorded instead of acted on.
// An opened page is stored as one string, address and title joined by " | ", so that a test can
// compare both at once.
class StockDisplayViewOwner : public QMBUIStockDisplayViewDelegate {
public:
    bool AnswersOpenWebViewF10() const override { return true; }
    void OpenWebViewF10(const std::string& url, const std::string& title) override {
        opened.push_back(url + " | " + title);
    }
    bool AnswersOnDoubleClickedMainView() const override { return true; }
    void OnDoubleClickedMainView() override { ++doubleClicks; }
    bool AnswersOnStockChangeForce() const override { return true; }
    void OnStockChangeForce() override { ++forced; }
    std::vector<std::string> opened;
    int doubleClicks = 0;
    int forced = 0;
};

using quotetest::LoginPage;
// EXPECT_PRED2 wants a callable that takes the two rectangles. Through this short name a layout
// check fits on one line and still covers origin and size together.
constexpr auto same = CGRectEqualToRect;

// Makes a rectangle readable in a failure message. The casts cut fractions off, so 37.5 prints as
// 37: two rectangles that look alike in the message may still differ by less than one point.
std::string text(CGRect r) {
    return "(" + std::to_string(static_cast<int>(r.origin.x)) + ", " + std::to_string(static_cast<int>(r.origin.y)) +
           ", " + std::to_string(static_cast<int>(r.size.width)) + ", " + std::to_string(static_cast<int>(r.size.height)) +
           ")";
}

// The expected frames below follow from this size. The chart column takes 560 of the 800 points
// and the right column the remaining 240; heights that depend on the view are written relative to
// kH, so kH - 261 is 639.
constexpr double kW = 800, kH = 900;  // R = 560

class StockDisplayViewTest : public uitest::UIKitTest {
protected:
    // The base class goes first, because the window used here comes from it. The shown controller
    // is registered as the current one before a test makes its view, and the own-list flag starts
    // at 0 so that a later 1 must come from the test itself.
    void SetUp() override {
        UIKitTest::SetUp();
        // Replaces the system login page by a recording one and keeps it in logins, where tests
        // count the requests and read the message passed along. The lambda holds this, so the hook
        // must not outlive the fixture.
        GetShellHooks().makePage["QMBSystermLoginViewControl"] = [this] {
            auto p = std::make_shared<LoginPage>();
            logins.push_back(p);
            return p;
        };
        shown = std::make_shared<QMBUIBaseIPadViewController>();
        window->setRootViewController(shown);
        g_pCurrentShowVC = shown.get();
        home.config();
        g_bIsUserStockChanged = 0;
    }
    // Goes from the inside out: the view is released while its owner and the window still exist,
    // and the global pointer is cleared before the controller it refers to. Pending work is run
    // before the hooks are put back, so that it still meets the test's hooks.
    void TearDown() override {
        view.reset();
        g_pCurrentShowVC.reset();
        window->setRootViewController(nullptr);
        shown.reset();
        // The login state is static and would carry over into the next test. The mask 0x70000
        // includes the bit 0x10000 that the tests set.
        QMBServerListDeal::SetTradeLogState(0, 0x70000);
        loop->runPending();
        saved.restore();
        UIKitTest::TearDown();
    }
    // Builds the view in the order the tests rely on: delegate, window, layout, and the stock
    // last. The first layout therefore runs without a stock, which is why the bid and ask panel
    // exists even in a view made for an index. A view from an earlier call is not taken out of the
    // window here; a test that needs this does it itself.
    void make(const StockUserInfo& s) {
        view = platform::New<QMBUIStockDisplayView>(CGRectMake(0, 0, kW, kH));
        view->m_pDelegate = &owner;
        window->addSubview(view);
        view->setFrame(CGRectMake(0, 0, kW, kH));
        view->SetStock(&s);
    }
    // Call this before make or SetStock, since the view decides by the own list whether its add
    // button is shown. The records are copied, so the caller keeps its own. A failed ASSERT leaves
    // this helper but not the test that called it.
    void writeList(const std::vector<StockUserInfo>& stocks) {
        StockUserInfoList list;
        for (const StockUserInfo& s : stocks) list.push_back(std::make_unique<StockUserInfo>(s));
        ASSERT_GT(QMBUserDefineBlock::SaveStockUserInfo("UserStock", &list), 0);
        QMBCMsgWnd::GetUserStock(0, 1);
    }
    // Keeps the order of the list, because the tests check the position of an added stock as well
    // as its presence. The first GetUserStock call comes before the copy into stored, so that the
    // codes reflect what was saved last.
    std::vector<std::string> listCodes() {
        QMBCMsgWnd::GetUserStock(0, 1);
        std::vector<std::string> out;
        StockUserInfoList stored;
        QMBCMsgWnd::GetUserStock(0, &stored);
        for (auto& s : stored) out.push_back(mkttest::codeText(s.get()));
        return out;
    }
    // Answers the newest alert with the button.
    void answer(int button) { ASSERT_TRUE(home.alerts.pressLast(button)); }
    // The run loop of the views' timers.

    markettest::MarketHome home;
    quotedata::ScopedLists lists;
    mkttest::ScopedMakers makers;
    testsupport::ScopedShellHooks saved;
    std::shared_ptr<QMBUIBaseIPadViewController> shown;
    std::vector<std::shared_ptr<LoginPage>> logins;
    // Declared before the view, which holds its address as delegate. Members are destroyed in
    // reverse order, so the owner outlives the fixture's reference to the view.
    StockDisplayViewOwner owner;
    std::shared_ptr<QMBUIStockDisplayView> view;
    // Two ordinary stocks from different exchanges and one index. The type is what separates them
    // for the layout: 0x1101 and 0x1201 get the bid and ask panel, 0x1100 does not.
    const StockUserInfo bank = named(0x1101, "600010", "华信银行");
    const StockUserInfo steel = named(0x1201, "000021", "东岳钢铁");
    const StockUserInfo index = named(0x1100, "1A0001", "上证指数");
};

// Under 0x11 and 0x12 the low byte decides: 0x1201 is a stock, while 0x1200 and 0x120E count as
// indexes. Types starting with another digit, such as 0x2101, are index-like even with the low
// byte 01 of a stock. 0x1000 is the exception that a test for a zero low byte alone would get
// wrong.
TEST_F(StockDisplayViewTest, WhichMarketsAreIndexLike) {
    struct Case {
        std::uint16_t type;
        int index;
    };
    const Case cases[] = {
        {0x1101, 0}, {0x1201, 0}, {0x1102, 0}, {0x1104, 0}, {0x1100, 1}, {0x1200, 1}, {0x120E, 1},
        {0x1000, 0},  // no exchange nibble: not an index
        {0x2101, 1}, {0x2100, 1}, {0x4101, 1}, {0x5101, 1}, {0x8101, 1}, {0x0000, 1},
    };
    // The type is printed in hexadecimal on failure, so that a failing row can be found in the
    // table.
    for (const Case& c : cases) EXPECT_EQ(QMBUIStockDisplayView::IsIndexMarket(c.type), c.index) << std::hex << c.type;
}

// In the right column the price panel ends at 55. For a stock the bid and ask panel fills 55 to
// 475 and the report 475 to 645; for an index the report starts at 55 and grows from 170 to 590.
// Either way it ends at 645, so the panel below stays where it is.
TEST_F(StockDisplayViewTest, TheLayoutOfAStockAndOfAnIndex) {
    struct Case {
        const StockUserInfo* stock;
        bool maiMai;
        CGRect report;
        bool f10;
    };
    const Case cases[] = {
        {&bank, true, CGRectMake(560, 475, 240, 170), true},
        {&index, false, CGRectMake(560, 55, 240, 590), false},
    };
    // The buttons are as wide as their background image.
    const double b = 50;
    // Gives the buttons a known width without a real image. With b = 50 the switch button starts
    // at 560 - 50 = 510, and the company-data button, one width and a gap of 10 further left, at
    // 510 - 60 = 450.
    platform::UIImage::setFakeImage("QMBNavButtonBG.png", CGSizeMake(b, 30));
    for (const Case& c : cases) {
        make(*c.stock);
        SCOPED_TRACE(mkttest::codeText(c.stock));
        EXPECT_EQ(view->indexMarket(), c.maiMai ? 0 : 1);
        EXPECT_PRED2(same, view->pViewTitle()->frame(), CGRectMake(0, 0, 560, 30)) << text(view->pViewTitle()->frame());
        EXPECT_PRED2(same, view->pLblStockName()->frame(), CGRectMake(0, 0, 240, 30));
        EXPECT_PRED2(same, view->pUnderView()->frame(), CGRectMake(0, 37, 560, kH - 261));
        EXPECT_PRED2(same, view->hqViewMain()->frame(), CGRectMake(0, 0, 560, kH - 254));
        // The area the chart draws in is checked apart from its frame because the heights differ:
        // the frame is 900 - 254 = 646 high, the drawing area 900 - 261 = 639, the same as the
        // view that holds it.
        const QMBCOrvRect drawn = view->hqViewMain()->GetMsgWnd()->GetRect();
        EXPECT_EQ(drawn.right - drawn.left, 560);
        EXPECT_EQ(drawn.bottom - drawn.top, kH - 261);
        EXPECT_EQ(view->hqViewMain()->pageType(), 11);
        EXPECT_EQ(view->hqViewMain()->delegate(), view.get());
        EXPECT_EQ(view->hqViewMain()->superview(), view->pUnderView());
        EXPECT_PRED2(same, view->hqViewNewPrice()->frame(), CGRectMake(560, 0, 240, 55));
        EXPECT_EQ(view->hqViewNewPrice()->pageType(), 13);
        if (c.maiMai) {
            ASSERT_TRUE(view->hqViewMaiMai());
            EXPECT_PRED2(same, view->hqViewMaiMai()->frame(), CGRectMake(560, 55, 240, 420));
            EXPECT_EQ(view->hqViewMaiMai()->pageType(), 12);
            EXPECT_FALSE(view->hqViewMaiMai()->isHidden());
        } else {
            // Made by the first layout, before the stock was known; hidden since.
            ASSERT_TRUE(view->hqViewMaiMai());
            EXPECT_TRUE(view->hqViewMaiMai()->isHidden());
        }
        EXPECT_PRED2(same, view->hqViewReport()->frame(), c.report) << text(view->hqViewReport()->frame());
        // The message window keeps edges instead of a size, so the height is bottom minus top. It
        // has to follow the frame when the report grows or shrinks, or the content would be drawn
        // for the wrong height.
        const QMBCOrvRect report = view->hqViewReport()->GetMsgWnd()->GetRect();
        EXPECT_EQ(report.bottom - report.top, c.report.size.height);
        EXPECT_EQ(view->hqViewReport()->pageType(), 14);
        EXPECT_PRED2(same, view->hqViewRight()->frame(), CGRectMake(560, 645, 240, 200));
        EXPECT_EQ(view->hqViewRight()->pageType(), 7);
        EXPECT_EQ(view->hqViewRight()->GetMsgWnd()->supportAutoPush, 1);
        EXPECT_EQ(view->hqViewReport()->GetMsgWnd()->supportAutoPush, 0);
        EXPECT_PRED2(same, view->pBtnTrendTechSwitch()->frame(), CGRectMake(560 - b, 0, b, 30));
        EXPECT_EQ(view->pBtnTrendTechSwitch()->currentTitle(), "K线");
        EXPECT_EQ(view->pBtnWebViewF10()->isHidden(), !c.f10);
        if (c.f10) {
            EXPECT_PRED2(same, view->pBtnWebViewF10()->frame(), CGRectMake(560 - b - (b + 10), 0, b, 30));
        }
        EXPECT_EQ(view->pAddDelStock()->frame().origin.x, 200);
        EXPECT_EQ(view->pAddDelStock()->frame().size.width, b) << "without its own background: as wide as the others";
        for (QMBUIBaseHQView* p : {view->hqViewMain(), view->hqViewNewPrice(), view->hqViewReport(), view->hqViewRight()})
            EXPECT_EQ(mkttest::codeText(p->GetStock()), mkttest::codeText(c.stock));
        // The window would otherwise hold this view beside the one made for the next case.
        view->removeFromSuperview();
    }
}

// Reuses one view across both kinds of security, which the layout test does not do. When the panel
// of height 420 returns, the top of the report must move from 55 to 475 and its height drop from
// 590 to 170; the way back must undo both.
TEST_F(StockDisplayViewTest, FromAnIndexBackToAStockTheBidAndAskPanelComesAndTheReportShrinks) {
    make(index);
    ASSERT_TRUE(view->hqViewMaiMai());
    EXPECT_TRUE(view->hqViewMaiMai()->isHidden());
    EXPECT_EQ(view->pLblStockName()->text(), "上证指数  1A0001");
    view->SetStock(&bank);
    ASSERT_TRUE(view->hqViewMaiMai());
    EXPECT_FALSE(view->hqViewMaiMai()->isHidden());
    EXPECT_EQ(mkttest::codeText(view->hqViewMaiMai()->GetStock()), "600010");
    EXPECT_PRED2(same, view->hqViewReport()->frame(), CGRectMake(560, 475, 240, 170));
    EXPECT_FALSE(view->pBtnWebViewF10()->isHidden());
    EXPECT_EQ(view->pLblStockName()->text(), "华信银行  600010");
    // And to an index again: the panel is hidden, not removed.
    QMBUIBaseHQView* maiMai = view->hqViewMaiMai();
    view->SetStock(&index);
    EXPECT_EQ(view->hqViewMaiMai(), maiMai);
    EXPECT_TRUE(maiMai->isHidden());
    EXPECT_EQ(mkttest::codeText(maiMai->GetStock()), "1A0001") << "every existing panel takes the stock";
    EXPECT_PRED2(same, view->hqViewReport()->frame(), CGRectMake(560, 55, 240, 590));
    EXPECT_TRUE(view->pBtnWebViewF10()->isHidden());
    // A null record changes nothing but the title refresh.
    view->SetStock(nullptr);
    EXPECT_EQ(mkttest::codeText(view->GetStock()), "1A0001");
    EXPECT_EQ(view->pLblStockName()->text(), "上证指数  1A0001");
}

// The button describes the chart it leads to, not the one on show. Its tag is the page type to
// open next: while the time-share chart, type 11, is shown, the title names the K-line and the tag
// is 10. A press has to swap chart, title and tag together.
TEST_F(StockDisplayViewTest, TheSwitchButtonTogglesTheMainChart) {
    make(bank);
    platform::UIButton* button = view->pBtnTrendTechSwitch();
    struct Step {
        int chart;
        const char* title;
        int tag;
    };
    // Three presses go there, back and there again, so a chart is also replaced after a
    // replacement. The loop ends on type 10, which the stray senders below depend on.
    for (const Step& s : {Step{10, "分时", 11}, Step{11, "K线", 10}, Step{10, "分时", 11}}) {
        button->sendActionsForControlEvents(platform::UIControlEventTouchUpInside);
        QMBUIBaseHQView* chart = view->hqViewMain();
        EXPECT_EQ(chart->pageType(), s.chart);
        // Ties the number to the class: type 10 must be the K-line view, and type 11 must not be.
        EXPECT_EQ(s.chart == 10, dynamic_cast<QMBUIStockTechView*>(chart) != nullptr);
        EXPECT_EQ(button->currentTitle(), s.title);
        EXPECT_EQ(button->tag(), s.tag);
        EXPECT_EQ(view->pUnderView()->subviews().size(), 1u) << "the chart area holds one chart";
        EXPECT_EQ(chart->delegate(), view.get());
        EXPECT_EQ(mkttest::codeText(chart->GetStock()), "600010");
        // A chart put in by the switch is 639 high, the full height of its container, unlike the
        // 646 of the first layout.
        EXPECT_PRED2(same, chart->frame(), CGRectMake(0, 0, 560, kH - 261));
        // Lets work queued by this switch finish before the next press.
        testsupport::virtualClock().runPending();
    }
    // A sender whose tag is the chart's own page type, or -1: nothing.
    QMBUIBaseHQView* before = view->hqViewMain();
    auto stray = platform::UIButton::buttonWithType(platform::UIButtonTypeCustom);
    stray->setTag(10);
    view->OnSwitchMainHQView(stray.get());
    stray->setTag(-1);
    view->OnSwitchMainHQView(stray.get());
    view->OnSwitchMainHQView(nullptr);
    EXPECT_EQ(view->hqViewMain(), before);
    // A page type the factory does not make leaves the old chart.
    view->OnChangeMainHQView(99);
    EXPECT_EQ(view->hqViewMain(), before);
}

// An address is built from a stock of the two exchanges, a code of six ASCII letters or digits,
// and a plain http or https base, which may have a port and a path. One slash at the end of the
// base is absorbed. If one of these conditions fails, the result is the empty string, which
// callers take as no page.
TEST_F(StockDisplayViewTest, TheCompanyDataAddressTable) {
    const std::string base = "https://f10.example.com";
    // Copies exactly six bytes and no terminator, so zero bytes inside a code survive, as in the
    // short code. The literal must therefore supply six bytes: "6000" alone would be read past its
    // end, hence the written-out zeros.
    auto withCode = [](std::uint16_t type, const char* six) {
        StockUserInfo s{};
        s.m_ciStockCode.m_cCodeType = type;
        std::memcpy(s.m_ciStockCode.m_cCode, six, 6);
        return s;
    };
    struct Case {
        const char* what;
        std::string base;
        StockUserInfo stock;
        const char* url;  // "" for none
    };
    const Case cases[] = {
        {"Shanghai", base, withCode(0x1101, "600010"), "https://f10.example.com/home/stock/html/600010.SH.shtml"},
        {"Shenzhen", base, withCode(0x1201, "000021"), "https://f10.example.com/home/stock/html/000021.SZ.shtml"},
        {"Shanghai fund", base, withCode(0x1104, "510050"), "https://f10.example.com/home/stock/html/510050.SH.shtml"},
        {"base with a slash", base + "/", withCode(0x1101, "600010"),
         "https://f10.example.com/home/stock/html/600010.SH.shtml"},
        {"base with a path", "http://f10.example.com:8080/qmb", withCode(0x1201, "300001"),
         "http://f10.example.com:8080/qmb/home/stock/html/300001.SZ.shtml"},
        {"letters", base, withCode(0x1101, "A0B1c2"), "https://f10.example.com/home/stock/html/A0B1c2.SH.shtml"},
        {"index", base, withCode(0x1100, "1A0001"), ""},
        {"Hong Kong", base, withCode(0x2101, "00700\0"), ""},
        {"futures", base, withCode(0x4101, "IF1201"), ""},
        {"dot dot slash", base, withCode(0x1101, "../../"), ""},
        {"query", base, withCode(0x1101, "6?a=1#"), ""},
        {"percent", base, withCode(0x1101, "60%2F1"), ""},
        {"blank", base, withCode(0x1101, "600 10"), ""},
        {"short code", base, withCode(0x1101, "6000\0\0"), ""},
        {"GBK bytes", base, withCode(0x1101, "\xC9\xCF\xD6\xA4\x31\x32"), ""},
        {"no base", "", withCode(0x1101, "600010"), ""},
        {"file base", "file:///etc", withCode(0x1101, "600010"), ""},
        {"script base", "javascript:alert(1)//", withCode(0x1101, "600010"), ""},
        {"credentials", "https://user:pw@f10.example.com", withCode(0x1101, "600010"), ""},
        {"ftp base", "ftp://f10.example.com", withCode(0x1101, "600010"), ""},
        {"base with a query", "https://f10.example.com/?x=", withCode(0x1101, "600010"), ""},
    };
    for (const Case& c : cases) EXPECT_EQ(QMBUIStockDisplayView::BuildF10URL(c.base, &c.stock), c.url) << c.what;
    EXPECT_EQ(QMBUIStockDisplayView::BuildF10URL(base, nullptr), "");
}

// The host decides, compared without regard to case. The path of the base does not count: /home is
// allowed although the base ends in /qmb. Another port is refused. In the row with the @, the part
// before it is user information and the real host is evil.net, so a comparison of the address's
// beginning would not do.
TEST_F(StockDisplayViewTest, TheCompanyDataPageStaysOnTheConfiguredHost) {
    const std::string base = "https://f10.example.com/qmb";
    struct Case {
        const char* url;
        bool allowed;
    };
    const Case cases[] = {
        {"https://f10.example.com/home/stock/html/600010.SH.shtml", true},
        {"https://F10.Example.COM/other", true},
        {"http://f10.example.com/x", true},  // the same host over plain http
        {"https://f10.example.com:8443/x", false},
        {"https://evil.example.com/x", false},
        {"https://f10.example.com.evil.net/x", false},
        {"https://f10.example.com@evil.net/x", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"qmbclient://trade", false},
        {"data:text/html,hi", false},
        {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(QMBUIStockDisplayView::IsF10NavigationAllowed(base, c.url), c.allowed) << c.url;
    // Without a configured base there is no host to match, so even a well-formed address is
    // refused.
    EXPECT_FALSE(QMBUIStockDisplayView::IsF10NavigationAllowed("", "https://f10.example.com/"));
}

TEST_F(StockDisplayViewTest, TheF10ButtonOpensTheOwnersPageAfterTheLoginCheck) {
    const std::string ini = home.home.data() + "f10.ini";
    testsupport::writeFile(ini, "[SystemSetting]\r\nF10WebSite=https://f10.example.com\r\n");
    const QMBCHqDataBuffer path(ini.c_str());
    // The flag is reset before InitPath so that the settings come from the file just written, not
    // from an earlier load. The reset at the end keeps this address from reaching later tests.
    QMBCSystermConfig::ResetLoadedFlag();
    home.config().InitPath(&path);
    make(bank);
    EXPECT_EQ(QMBUIStockDisplayView::GetStockF10URL(&bank), "https://f10.example.com/home/stock/html/600010.SH.shtml");
    // The form with one argument takes its base from the loaded F10WebSite setting, so it depends
    // on the setup above.
    EXPECT_TRUE(QMBUIStockDisplayView::IsF10NavigationAllowed("https://f10.example.com/home/x"));
    EXPECT_FALSE(QMBUIStockDisplayView::IsF10NavigationAllowed("https://elsewhere.example.com/"));

    // Without the system login the login page comes instead.
    view->pBtnWebViewF10()->sendActionsForControlEvents(platform::UIControlEventTouchUpInside);
    EXPECT_TRUE(owner.opened.empty());
    ASSERT_EQ(logins.size(), 1u);
    // The field is unsigned, so the expected -1 has to be cast before the comparison.
    EXPECT_EQ(logins[0]->msg->m_nMsgType, static_cast<std::uint32_t>(-1));

    // The login does not replay the first press. The button is pressed again, and the list then
    // holds exactly one page, with the same title as the stock label.
    QMBServerListDeal::SetTradeLogState(1, 0x10000);
    view->pBtnWebViewF10()->sendActionsForControlEvents(platform::UIControlEventTouchUpInside);
    EXPECT_EQ(owner.opened,
              std::vector<std::string>{"https://f10.example.com/home/stock/html/600010.SH.shtml | 华信银行  600010"});
    // An index has no address: nothing opens.
    view->SetStock(&index);
    view->OpenWebViewF10();
    EXPECT_EQ(owner.opened.size(), 1u);
    QMBCSystermConfig::ResetLoadedFlag();
}

// Reads the settings file from the bundle itself, so a changed or missing F10WebSite entry there
// shows up here. It covers one stock from both exchanges and the index, which gets no address even
// with a valid base.
TEST_F(StockDisplayViewTest, TheShippedSettingsGiveTheCompanyDataAddress) {
    const std::string path = testsupport::fixturePath("../../bundle/QMBSystermSetting.ini");
    const QMBCHqDataBuffer shipped(path.c_str());
    QMBCSystermConfig::ResetLoadedFlag();
    home.config().InitPath(&shipped);
    EXPECT_EQ(QMBUIStockDisplayView::GetStockF10URL(&bank), "https://f10.qmbsec.example/home/stock/html/600010.SH.shtml");
    EXPECT_EQ(QMBUIStockDisplayView::GetStockF10URL(&steel), "https://f10.qmbsec.example/home/stock/html/000021.SZ.shtml");
    EXPECT_EQ(QMBUIStockDisplayView::GetStockF10URL(&index), "");
    QMBCSystermConfig::ResetLoadedFlag();
}

// Setting the loaded flag starts a wait of 0.2 s, after which the login check picks either the
// information panel or the login hint in its place. The virtual clock moves the wait along, so no
// real time passes.
TEST_F(StockDisplayViewTest, TheBottomPanelComesAfterTheLayoutReportAndOnlyAfterTheLoginCheck) {
    make(bank);
    view->setViewDidLoad(1);
    EXPECT_FALSE(view->pInfoView());
    testsupport::virtualClock().advance(0.25);
    EXPECT_FALSE(view->pInfoView()) << "no system login: no information";
    // In its place an offer of the system login.
    ASSERT_TRUE(view->loginHint());
    EXPECT_FALSE(view->loginHint()->isHidden());
    // The hint takes the bottom 224 points, from 676 to 900, across the chart column.
    EXPECT_PRED2(same, view->loginHint()->frame(), CGRectMake(0, kH - 224, 560, 224));
    view->loginHint()->sendActionsForControlEvents(platform::UIControlEventTouchUpInside);
    ASSERT_EQ(logins.size(), 1u);
    EXPECT_EQ(logins[0]->msg->m_nMsgType, static_cast<std::uint32_t>(-1));
    EXPECT_EQ(logins[0]->msg->m_lParam.number(), 4);
    EXPECT_FLOAT_EQ(logins[0]->delay, 0.2f);

    // Logged in on that page: shown again, the panel comes.
    QMBServerListDeal::SetTradeLogState(1, 0x10000);
    // Appearing again repeats the check at once; the clock is not advanced here. The hint must go
    // when the panel comes, or both would cover the same place.
    view->viewDidAppear(false);
    ASSERT_TRUE(view->pInfoView());
    EXPECT_FALSE(view->loginHint());
    make(bank);
    view->setViewDidLoad(1);
    testsupport::virtualClock().advance(0.1);
    EXPECT_FALSE(view->pInfoView()) << "not before 0.2 s";
    // Together with the 0.1 s before, this makes 0.25 s and passes the limit.
    testsupport::virtualClock().advance(0.15);
    ASSERT_TRUE(view->pInfoView());
    EXPECT_FALSE(view->loginHint());
    EXPECT_EQ(view->pInfoView()->pageType(), 4);
    EXPECT_EQ(view->pInfoView()->infoType(), 0);
    // The panel first comes 194 high, from 706 down. The next setFrame, even with an unchanged
    // size, lays it out at 224 from 676, the same place as the hint.
    EXPECT_PRED2(same, view->pInfoView()->frame(), CGRectMake(0, kH - 194, 560, 194));
    EXPECT_EQ(mkttest::codeText(view->pInfoView()->GetStock()), "600010");
    // Made after the stock came, its list asks for the stock's columns at once.
    QMBUIBaseInformationViewController* list = view->pInfoView()->pInfoVC();
    ASSERT_TRUE(list);
    EXPECT_TRUE(list->m_cBeSending);
    auto* listPage = dynamic_cast<QMBInformationListPage*>(list);
    ASSERT_TRUE(listPage);
    EXPECT_EQ(QMBBufferText(listPage->m_pInfoBase()->m_sStockCode), "600010");
    view->setFrame(CGRectMake(0, 0, kW, kH));
    EXPECT_PRED2(same, view->pInfoView()->frame(), CGRectMake(0, kH - 224, 560, 224));

    struct Case {
        const StockUserInfo* stock;
        int pageType, infoType;
    };
    // The panel was made for a stock, so the sequence crosses from stock to index, back, and over
    // again. Both page type and information type must follow the stock: 4 and 0 for a stock, 6 and
    // 1 for an index.
    for (const Case& c : {Case{&index, 6, 1}, Case{&steel, 4, 0}, Case{&index, 6, 1}}) {
        view->SetStock(c.stock);
        EXPECT_EQ(view->pInfoView()->pageType(), c.pageType) << mkttest::codeText(c.stock);
        EXPECT_EQ(view->pInfoView()->infoType(), c.infoType) << mkttest::codeText(c.stock);
        EXPECT_EQ(mkttest::codeText(view->pInfoView()->GetStock()), mkttest::codeText(c.stock));
    }
    // The firm may waive the login.
    QMBServerListDeal::SetTradeLogState(0, 0x70000);
    // The login state was cleared just before, so the panel can come only through this setting.
    home.config().m_bDonotNeedRegist = 1;
    make(steel);
    view->setViewDidLoad(1);
    testsupport::virtualClock().advance(0.25);
    EXPECT_TRUE(view->pInfoView());
}

// The list starts with one stock, so that the add button can be seen both hidden and shown, and so
// that the place of the new entry can be checked.
TEST_F(StockDisplayViewTest, AddingTheStockToTheOwnList) {
    writeList({steel});
    make(steel);
    EXPECT_TRUE(view->pAddDelStock()->isHidden()) << "already listed";
    // Calls the handler directly, as the hidden button cannot be tapped. For a listed stock it
    // gives a notice instead of the question.
    view->OnAddDelStock();
    EXPECT_EQ(home.alertMessages().back(), "该股票已经添加到我的自选中。");

    view->SetStock(&bank);
    EXPECT_FALSE(view->pAddDelStock()->isHidden());
    // Cancel: nothing changes.
    view->pAddDelStock()->sendActionsForControlEvents(platform::UIControlEventTouchUpInside);
    EXPECT_EQ(home.alertMessages().back(), "您确定添加自选股：华信银行吗？");
    answer(1);
    EXPECT_EQ(listCodes(), std::vector<std::string>{"000021"});
    EXPECT_EQ(owner.forced, 0);
    // Confirm: the stock goes first, the button hides, the owner hears it.
    view->pAddDelStock()->sendActionsForControlEvents(platform::UIControlEventTouchUpInside);
    answer(0);
    EXPECT_EQ(listCodes(), (std::vector<std::string>{"600010", "000021"}));
    EXPECT_EQ(g_bIsUserStockChanged, 1);
    EXPECT_TRUE(view->pAddDelStock()->isHidden());
    EXPECT_EQ(owner.forced, 1);
}

// Both questions were asked while the stock was not yet listed. The second confirmation meets a
// list that already has it and must leave that list alone; treating it as a toggle would give back
// only 000021.
TEST_F(StockDisplayViewTest, ConfirmingTwiceDoesNotTakeTheStockOutAgain) {
    writeList({steel});
    make(bank);
    view->OnAddDelStock();
    view->OnAddDelStock();  // a second question before the first is answered
    answer(0);
    answer(0);
    EXPECT_EQ(listCodes(), (std::vector<std::string>{"600010", "000021"}));
}

TEST_F(StockDisplayViewTest, ThePushCodeAndTheDoubleTapOfTheMainChart) {
    std::vector<CodeInfo> codes;
    // This view gets neither stock, delegate nor window, so the code list is asked for in its
    // barest state.
    auto empty = platform::New<QMBUIStockDisplayView>(CGRectMake(0, 0, kW, kH));
    empty->GetStockList(&codes);
    EXPECT_TRUE(codes.empty()) << "no stock, no code";
    make(bank);
    view->GetStockList(&codes);
    ASSERT_EQ(codes.size(), 1u);
    // The length is given explicitly because the code is a field of six characters that need not
    // end in a zero byte.
    EXPECT_EQ(std::string(codes[0].m_cCode, 6), "600010");
    // There is nothing to compare here: the call passes if it returns with no list to fill.
    view->GetStockList(nullptr);
    // Calls the chart's callback directly instead of simulating a tap; the flag true marks the
    // double tap, which the view hands on to its owner.
    view->QMBUIBaseHQViewClick(view->hqViewMain(), true);
    EXPECT_EQ(owner.doubleClicks, 1);
}

}  // namespace
