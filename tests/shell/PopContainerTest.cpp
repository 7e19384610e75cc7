// The pop-up page container: the hosted view by page id (order panel with
// its code, trade screens through the workspace's factory), its place and
// the popover size, the web view with tapped links kept inside it and the
// kit's navigation rule, "关闭", and the trade view's appearance calls.
#include "comm/CCommMsg.h"
#include "comm/QMBCCommDataManager.h"
#include "comm/QMBCExchangeComm.h"
#include "core/QMBStringFunctions.h"
#include "core/QMBUIMessage.h"
#include "platform/ui/UIBarButtonItem.h"
#include "platform/ui/UINavigationBar.h"
#include "shell/QMBUIBaseNavController.h"
#include "shell/QMBUINavgationbarView.h"
#include "shell/QMBUIBasePopEmpytViewController.h"
#include "shell/ShellHooks.h"
#include "shell/ShellPages.h"
#include "shell/SystemFunctions.h"
#include "PageFakes.h"
#include "support/LoopbackHttpServer.h"
#include "../ui/UITestSupport.h"
#include "support/ScopedShellHooks.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using platform::NSError;
using platform::NSURLRequest;
using platform::New;
using platform::UIControlEventTouchUpInside;
using platform::UIViewController;
using platform::UIWebView;
using platform::UIWebViewDelegate;
using platform::UIWebViewNavigationType;
using platform::UIWebViewNavigationTypeLinkClicked;
using platform::UIWebViewNavigationTypeOther;

namespace {

// Exercises the pop-up container with fake hosted views and with a real web view. The hosted-view
// tests either call CreateShowView directly or build a container and call view(), after which
// showView() and the popover size can be read. The web tests put the container in a navigation
// controller in the window and pump events until a page has loaded or failed. The fakes reach the
// container through the global shell hooks, which the fixture fills in SetUp and puts back in
// TearDown. The tests that set the dispatcher or current-page globals clear them again themselves.
class OrderPanel : public QMBUIBaseView, public QMBOrderPanel {
public:
    void setM_nBS(int nBS) override { side = nBS; }
    // Hands out the address of the member, so whatever the container writes there can be read back
    // by codeOf.
    QMBCHqDataBuffer* m_nsCurCode() override { return &code; }
    // Starts at -1 because 0 and 1 are both real answers; a panel that was never told its side
    // then fails either comparison.
    int side = -1;
    QMBCHqDataBuffer code;
};

// Also a CCommMsg, so that the same object can be hosted as a view and registered with the two
// exchange dispatchers.
class TradeScreen : public QMBUIBaseView, public QMBTradeScreenView, public CCommMsg {
public:
    // Appends instead of setting a flag, so a test sees the order of the calls and a repeated one
    // as well.
    void viewDidAppear(bool) override { said.push_back("appear"); }
    void viewDidDisappear(bool) override { said.push_back("disappear"); }
    std::vector<std::string> said;
};

class PopContainerTest : public uitest::UIKitTest {
protected:
    void SetUp() override {
        UIKitTest::SetUp();
        // The default for each test. A test that depends on another system version records it
        // again before it calls view().
        RecordSystemVersion("8.0");
        auto& hooks = GetShellHooks();
        hooks.makeOrderPanel = [](CGRect frame) { return New<OrderPanel>(frame); };
        hooks.makeTradeScreen = [this](std::uint32_t id, CGRect frame) -> std::shared_ptr<QMBUIBaseView> {
            // The id is noted before the null answer below, so a refused id still leaves a trace.
            // That lets a test tell "never asked" from "asked and got nothing".
            made.push_back(id);
            if (id == 3806) return nullptr;
            return New<TradeScreen>(frame);
        };
    }
    // The window lets go of its pages while the hooks are still in place. The hooks go back before
    // the fixture ends, because the trade-screen hook holds a pointer to it.
    void TearDown() override {
        window->setRootViewController(nullptr);
        saved.restore();
        UIKitTest::TearDown();
    }
    // Returns a container whose view is not yet asked for, so that id, show type and stock are all
    // set when the caller's first view() builds the hosted view. A null stock leaves the container
    // without one.
    std::shared_ptr<QMBUIBasePopEmpytViewController> container(std::uint32_t id, const StockUserInfo* stock,
                                                               int showType = 1) {
        auto page = std::make_shared<QMBUIBasePopEmpytViewController>();
        page->m_nPageID = id;
        page->showType = showType;
        if (stock) page->SetStock(stock);
        return page;
    }
    testsupport::ScopedShellHooks saved;
    std::vector<std::uint32_t> made;
};

std::string codeOf(QMBUIBaseView* view) {
    auto* panel = dynamic_cast<OrderPanel*>(view);
    // The marker differs from the empty string, so a view of the wrong class cannot pass for a
    // panel without a code.
    return panel ? std::string(QMBBufferText(panel->code)) : std::string("<no panel>");
}

}  // namespace

TEST_F(PopContainerTest, TheOrderPanelTakesTheCodeOfAShanghaiOrShenzhenSecurityThatIsNoIndex) {
    struct Case {
        std::uint32_t id;
        std::uint16_t type;
        int side;
        const char* code;
    };
    // Each row uses the same stock code, so the type alone decides whether it is taken: 0x1101 and
    // 0x1201 pass, 0x1100, 0x110E and 0x2001 leave the panel empty. The side follows the id: 1 for
    // 3803 and 4602, 0 for 3804 and 4603.
    const Case cases[] = {
        {3803, 0x1101, 1, "600000"}, {3803, 0x1100, 1, ""}, {3803, 0x110E, 1, ""}, {3803, 0x2001, 1, ""},
        {3804, 0x1201, 0, "600000"}, {4602, 0x1004, 1, "600000"}, {4603, 0x1000, 0, "600000"},
    };
    for (const Case& c : cases) {
        const StockUserInfo stock = pagefakes::stockOf("600000", c.type);
        auto view = QMBUIBasePopEmpytViewController::CreateShowView(c.id, &stock);
        // A type that yields no code still has to yield a panel; only the code stays empty.
        ASSERT_TRUE(view) << c.id;
        auto* panel = dynamic_cast<OrderPanel*>(view.get());
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->side, c.side) << c.id;
        EXPECT_EQ(view->pageType(), static_cast<std::int32_t>(c.id));
        // CreateShowView leaves the view at the origin. Moving it is the container's work, tested
        // further down.
        EXPECT_EQ(view->frame(), CGRectMake(0, 0, 439, 335));
        EXPECT_EQ(codeOf(view.get()), c.code) << std::hex << c.type;
    }
    // Without a stock the order panel is still made and simply has no code.
    auto noStock = QMBUIBasePopEmpytViewController::CreateShowView(3803, nullptr);
    EXPECT_EQ(codeOf(noStock.get()), "");
}

TEST_F(PopContainerTest, OtherTradeScreensComeFromTheWorkspacesFactory) {
    struct Case {
        std::uint32_t id;
        double width;
    };
    // Ids 3805 and 4611 give the wide screen of 439 points, the others the narrow one of 320, all
    // 335 high. No stock is needed for these.
    for (const Case c : {Case{3805, 439}, Case{4611, 439}, Case{3807, 320}, Case{3808, 320}, Case{3809, 320},
                         Case{3811, 320}}) {
        auto view = QMBUIBasePopEmpytViewController::CreateShowView(c.id, nullptr);
        ASSERT_TRUE(view) << c.id;
        EXPECT_EQ(view->frame(), CGRectMake(0, 0, c.width, 335)) << c.id;
        EXPECT_EQ(view->pageType(), static_cast<std::int32_t>(c.id));
    }
    // The loop above left its six ids in the record; they must go before the check that nothing is
    // asked for.
    made.clear();
    // 3806 and 3810 lie between ids that are accepted, so a plain range check from 3805 to 3811
    // would fail here. 0 and 3812 lie outside on either side.
    for (std::uint32_t id : {3806u, 3810u, 0u, 3812u}) EXPECT_FALSE(QMBUIBasePopEmpytViewController::CreateShowView(id, nullptr)) << id;
    EXPECT_TRUE(made.empty()) << "ids outside the table never reach the factory";
    // With the hook emptied, a valid id has to give null, so the hook must be tested before it is
    // called.
    GetShellHooks().makeTradeScreen = nullptr;
    EXPECT_FALSE(QMBUIBasePopEmpytViewController::CreateShowView(3805, nullptr)) << "a factory not built yet";
}

TEST_F(PopContainerTest, AtTheTopCentreTheHostedViewSetsThePopoverSize) {
    RecordSystemVersion("7.0");
    const StockUserInfo stock = pagefakes::stockOf("600000");
    auto buy = container(3803, &stock);
    // The call is made for its effect: the hosted view is created and placed when the container's
    // view is first loaded.
    buy->view();
    ASSERT_NE(buy->showView(), nullptr);
    EXPECT_EQ(buy->showView()->frame(), CGRectMake(0, 44, 439, 335)) << "moved 44 down on system seven";
    EXPECT_EQ(buy->showView()->superview(), buy->view());
    // The popover takes the size of the hosted view alone; the 44 points it was moved down are not
    // added.
    EXPECT_EQ(buy->contentSizeForViewInPopover().width, 439);
    EXPECT_EQ(buy->contentSizeForViewInPopover().height, 335);
    EXPECT_EQ(buy->FormSheetKind(), QMBFormSheetKind::PopBuySale);

    auto cancel = container(3805, nullptr);
    cancel->view();
    // The cancel list is centred in the 540 wide form: (540 - 439) / 2.0 is 50.5. The divisor has
    // to be a floating one, as whole-number division would give 50.
    EXPECT_EQ(cancel->showView()->frame(), CGRectMake((540 - 439) / 2.0, 44, 439, 335));
    EXPECT_EQ(cancel->FormSheetKind(), QMBFormSheetKind::Plain);

    RecordSystemVersion("6.1");
    auto password = container(3807, nullptr, 0);
    password->view();
    // With show type 0 neither the 44 points down nor the centring applies, which for this width
    // would have been (540 - 320) / 2 = 110.
    EXPECT_EQ(password->showView()->frame(), CGRectMake(0, 0, 320, 335)) << "other show types stay where made";

    // An id without a screen leaves the container usable but empty, and the popover falls back to
    // 540 by 566.
    auto empty = container(3810, nullptr);
    empty->view();
    EXPECT_EQ(empty->showView(), nullptr);
    EXPECT_EQ(empty->contentSizeForViewInPopover().width, 540);
    EXPECT_EQ(empty->contentSizeForViewInPopover().height, 566);
}

TEST_F(PopContainerTest, AHostedTradeViewAppearsWithTheContainerAndLeavesTheDispatchersWithIt) {
    auto page = container(3805, nullptr);
    auto nav = std::make_shared<QMBUIBaseNavController>(page);
    window->setRootViewController(nav);
    // The appearance call arrives while the container is being shown, so the record is read only
    // after that has settled.
    finishAnimations();
    auto* screen = dynamic_cast<TradeScreen*>(page->showView());
    ASSERT_NE(screen, nullptr);
    // The whole list is compared, so a second "appear" would fail as well.
    EXPECT_EQ(screen->said, std::vector<std::string>{"appear"});
    page->viewDidDisappear(false);
    EXPECT_EQ(screen->said.back(), "disappear");

    // The screen is registered in both dispatchers, and both are put in the globals before the
    // container goes, since the clean-up has to find them there.
    auto trade = std::make_unique<QMBCExchangeComm>();
    auto info = std::make_unique<QMBCExchangeComm>();
    trade->Add(screen);
    info->Add(screen);
    g_pExchangeComm = std::move(trade);
    g_pExchangeCommZX = std::move(info);
    // A weak pointer watches the screen without keeping it alive.
    std::weak_ptr<QMBUIBaseView> weakScreen = retain(static_cast<QMBUIBaseView*>(screen));
    // Window, navigation controller and local pointer each hold the container. All three have to
    // let go, or the screen lives on and the checks below fail.
    window->setRootViewController(nullptr);
    nav.reset();
    page.reset();
    EXPECT_TRUE(weakScreen.expired());
    // The screen is gone by now, so the pointer serves only as an address to look up and must not
    // be followed.
    EXPECT_FALSE(g_pExchangeComm->m_pObjList.contains(screen));
    EXPECT_FALSE(g_pExchangeCommZX->m_pObjList.contains(screen));
    g_pExchangeComm.reset();
    g_pExchangeCommZX.reset();
}

TEST_F(PopContainerTest, CloseOnTheRightAndGoingBack) {
    auto page = container(3805, nullptr);
    // Index 0 puts the close button on the right, and -1 takes it away again.
    page->SetRightButtonItem(0, "", nullptr, nullptr);
    auto close = page->navigationItem()->rightBarButtonItem();
    ASSERT_TRUE(close);
    auto* button = dynamic_cast<QMBUINavgationbarView*>(close->customView().get());
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->actionid(), 4);
    page->SetRightButtonItem(-1, "", nullptr, nullptr);
    EXPECT_FALSE(page->navigationItem()->rightBarButtonItem());

    auto presenter = std::make_shared<UIViewController>();
    // The presenter has to be in the window before it can present the sheet.
    window->setRootViewController(presenter);
    finishAnimations();
    auto sheet = std::make_shared<QMBUIBaseNavController>(page);
    presenter->presentViewController(sheet, false);
    finishAnimations();
    g_pCurrentShowVC = presenter.get();
    // The button is set afresh, because the call with -1 above removed it.
    page->SetRightButtonItem(0, "", nullptr, nullptr);
    auto* closeButton = dynamic_cast<QMBUINavgationbarView*>(page->navigationItem()->rightBarButtonItem()->customView().get());
    ASSERT_NE(closeButton, nullptr);
    // Sends the event a tap would send, so the button's own target is run rather than the closing
    // method being called directly.
    closeButton->sendActionsForControlEvents(UIControlEventTouchUpInside);
    finishAnimations();
    EXPECT_EQ(presenter->presentedViewController(), nullptr) << "a sheet is dismissed";
    // Cleared while the presenter still exists, so the global does not outlast it into the next
    // test.
    g_pCurrentShowVC = nullptr;
}

TEST_F(PopContainerTest, TheWebPageKeepsTappedLinksInsideAndFollowsTheNavigationRule) {
    auto page = std::make_shared<QMBUIBasePopEmpytViewController>();
    page->showWebView = true;
    // The title tells the test when the page is loaded and later whether it is still the same
    // page: the script link would turn it into "ran". Each link has an id so that click can find
    // it.
    page->showHTMLData = R"HTML(<html><head><title>公告</title></head><body>
<a id="web" href="about:blank#next">next</a>
<a id="file" href="file:///etc/hostname">file</a>
<a id="script" href="javascript:document.title='ran'">script</a>
<a id="phone" href="tel:95555">phone</a></body></html>)HTML";
    auto nav = std::make_shared<QMBUIBaseNavController>(page);
    window->setRootViewController(nav);
    finishAnimations();
    UIWebView* web = page->webViewShow();
    ASSERT_NE(web, nullptr);
    EXPECT_EQ(page->showView(), nullptr);
    EXPECT_EQ(web->frame(), CGRectMake(0, 44, 540, 566)) << "below the bar from system seven on";
    EXPECT_EQ(web->delegate(), page.get());
    // Turns the callback into a plain return value by pumping events until the answer is there,
    // for at most 30 seconds.
    auto evaluate = [&](const std::string& script) {
        std::string answer;
        bool done = false;
        web->evaluateJavaScript(script, [&](const std::string& r) {
            answer = r;
            done = true;
        });
        EXPECT_TRUE(testsupport::processEventsUntil([&] { return done; }, 30));
        return answer;
    };
    // The trailing 1 gives the script a plain value to answer with, as click() itself returns
    // nothing.
    auto click = [&](const std::string& id) { evaluate("document.getElementById('" + id + "').click(); 1"); };
    // The title is asked again each time an answer comes, until it is the page's.
    auto title = std::make_shared<std::pair<std::string, bool>>();  // last answer, asking
    // The flag allows one question at a time, and each answer clears it so that the next pass may
    // ask again. The lambda holds the shared pair by value, so an answer that comes after the wait
    // still has a place to go.
    ASSERT_TRUE(testsupport::processEventsUntil([&] {
        if (title->first == "公告") return true;
        if (!title->second) {
            title->second = true;
            web->evaluateJavaScript("document.title", [title](const std::string& r) { *title = {r, false}; });
        }
        return false;
    }, 30));
    EXPECT_EQ(page->m_pTimerView, nullptr) << "the overlay went when the page finished";
    // The container's answers are recorded on their way to the web view.
    struct Asks : UIWebViewDelegate {
        explicit Asks(UIWebViewDelegate* inner) : page(inner) {}
        bool shouldStartLoadWithRequest(UIWebView* view, const NSURLRequest& request,
                                        UIWebViewNavigationType type) override {
            // Notes the address and then passes on the container's own answer, so the recording
            // does not change what the web view does.
            asked.push_back(request.URL);
            return page->shouldStartLoadWithRequest(view, request, type);
        }
        void webViewDidStartLoad(UIWebView* view) override { page->webViewDidStartLoad(view); }
        void webViewDidFinishLoad(UIWebView* view) override { page->webViewDidFinishLoad(view); }
        void didFailLoadWithError(UIWebView* view, const NSError& error) override {
            page->didFailLoadWithError(view, error);
        }
        UIWebViewDelegate* page;
        std::vector<std::string> asked;
    } asks(page.get());
    // Installed only after the first page has loaded, so that load does not appear in the list.
    web->setDelegate(&asks);
    click("file");
    click("script");
    // A later link that the container is asked about and does not open: by
    // then a file or script address clicked before it would have opened.
    click("phone");
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return !asks.asked.empty(); }, 30));
    // The exact list shows that the container was not even asked about the file and script links,
    // which were clicked first.
    EXPECT_EQ(asks.asked, std::vector<std::string>{"tel:95555"});
    EXPECT_EQ(evaluate("document.title"), "公告") << "neither a file nor a script address opened";
    // The recorder is a local object, so the web view gets its real delegate back before the
    // recorder goes out of scope.
    web->setDelegate(page.get());
    click("web");
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return web->request().URL == "about:blank#next"; }, 30))
        << web->request().URL;
    EXPECT_EQ(web->superview(), page->view()) << "the same web view";
    // The container answers no and loads the link itself.
    EXPECT_FALSE(page->shouldStartLoadWithRequest(web, NSURLRequest{"about:blank#again"},
                                                  UIWebViewNavigationTypeLinkClicked));
    EXPECT_TRUE(testsupport::processEventsUntil([&] { return web->request().URL == "about:blank#again"; }, 30))
        << web->request().URL;

    // A tapped link of a kind the container does not open is also answered with no.
    EXPECT_FALSE(page->shouldStartLoadWithRequest(web, NSURLRequest{"tel:95555"}, UIWebViewNavigationTypeLinkClicked));
    // A load that is not a tapped link is answered with yes and left to the web view.
    EXPECT_TRUE(page->shouldStartLoadWithRequest(web, NSURLRequest{"https://x.example.invalid/"},
                                                 UIWebViewNavigationTypeOther));
}

TEST_F(PopContainerTest, ALoadingPageShowsTheOverlay) {
    auto page = std::make_shared<QMBUIBasePopEmpytViewController>();
    page->showWebView = true;
    auto nav = std::make_shared<QMBUIBaseNavController>(page);
    window->setRootViewController(nav);
    finishAnimations();
    // The delegate methods are called by hand, so the overlay is checked without depending on how
    // long a real load takes.
    page->webViewDidStartLoad(page->webViewShow());
    EXPECT_NE(page->m_pTimerView, nullptr);
    page->webViewDidFinishLoad(page->webViewShow());
    EXPECT_EQ(page->m_pTimerView, nullptr);
}

// A page that cannot load (the server closes without a word): the overlay
// goes and the page unlocks as soon as the load fails, not when the
// overlay gives up 50 s later.
TEST_F(PopContainerTest, AFailedLoadEndsTheOverlayAndTheLockAtOnce) {
    struct Container : QMBUIBasePopEmpytViewController {
        // Only records and does not call the base. The argument is true for unlock, so false in
        // the list means the page was locked.
        void LockInterface(bool bUnlock) override { locks.push_back(bUnlock); }
        // Counts first and then runs the real method, whose effect on overlay and lock is what the
        // test looks at.
        void didFailLoadWithError(UIWebView* webView, const NSError& error) override {
            ++failed;
            QMBUIBasePopEmpytViewController::didFailLoadWithError(webView, error);
        }
        std::vector<bool> locks;
        int failed = 0;
    };
    testsupport::LoopbackHttpServer server;
    ASSERT_TRUE(server.listen());
    // The handler is set before the page gets its address, so the very first request already meets
    // the closed connection.
    server.setHandler([](const testsupport::LoopbackHttpServer::Request&) {
        testsupport::LoopbackHttpServer::Response r;
        r.action = testsupport::LoopbackHttpServer::Response::Action::Close;
        return r;
    });
    auto page = std::make_shared<Container>();
    page->showWebView = true;
    page->showURLData = server.url("/notice");
    auto nav = std::make_shared<QMBUIBaseNavController>(page);
    window->setRootViewController(nav);
    finishAnimations();
    // The 30 second limit is shorter than the overlay's own 50, so the overlay cannot have gone by
    // itself when the checks below run.
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return page->failed > 0; }, 30)) << "the load fails";
    EXPECT_FALSE(page->IsLoadingData()) << "no overlay";
    // Has to stop the test when empty, because front() and back() need at least one entry.
    ASSERT_FALSE(page->locks.empty());
    EXPECT_FALSE(page->locks.front()) << "locked while loading";
    EXPECT_TRUE(page->locks.back()) << "unlocked after the failure";
    // Shows that the request did arrive, so the failure came from the closed connection and not
    // from a server that was never reached.
    EXPECT_FALSE(server.requests().empty());
}

TEST_F(PopContainerTest, FullScreenTheWebViewTakesTheCentre) {
    auto page = std::make_shared<QMBUIBasePopEmpytViewController>();
    page->showWebView = true;
    // Set before the container is shown, because the layout is chosen when its view loads.
    page->m_nFullScreen = 1;
    page->showURLData = "about:blank";
    auto nav = std::make_shared<QMBUIBaseNavController>(page);
    window->setRootViewController(nav);
    finishAnimations();
    ASSERT_NE(page->m_pCenterView(), nullptr);
    EXPECT_EQ(page->m_nPageInfo, 4u);
    // In full screen the web view follows the centre view's frame instead of the fixed 540 by 566
    // below the bar.
    EXPECT_EQ(page->webViewShow()->frame(), page->m_pCenterView()->frame());
    EXPECT_EQ(page->m_pCenterView()->frame().size.width, page->view()->frame().size.width);
}
