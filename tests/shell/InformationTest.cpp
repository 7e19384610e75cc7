// The information page base in its box, the information panels on a news
// list page of the page factory, the inner web view and the web view that
// locks each drag to one axis.
#include "../ui/UITestSupport.h"
#include "comm/QMBCInfoBase.h"
#include "core/QMBStringFunctions.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UINavigationBar.h"
#include "shell/QMBUIBaseInfoView.h"
#include "shell/QMBUIBaseInformationViewController.h"
#include "shell/QMBUIBaseInnerWebView.h"
#include "shell/QMBUIBaseNavController.h"
#include "shell/ShellHooks.h"
#include "shell/VQUIWebView.h"
#include "support/LoopbackHttpServer.h"
#include "support/ScopedShellHooks.h"

#include <QImage>

#include <cstdlib>

#include <gtest/gtest.h>

namespace {

using testsupport::rectText;

// Copies the buffer's text into a std::string, so that expectations compare characters and print
// them when they fail.
std::string text(const QMBCHqDataBuffer& b) { return std::string(QMBBufferText(b)); }

// The news title list page: records its type, stock and appearances.
class NewsListPage : public QMBUIBaseInformationViewController, public QMBInformationListPage {
public:
    void setM_nType(int nType) override { type = nType; }
    int m_nType() const override { return type; }
    // Hands out the address of this page's own builder, so what the panel fills in through the
    // base pointer can be read back by the tests as page->builder.
    QMBCInfoBase* m_pInfoBase() override { return &builder; }
    void setDelegate(QMBInfoMenuDelegate* d) override { delegate = d; }
    // The base class runs first and the call is counted afterwards. The count is how a test sees
    // that the panel made the list page request its data.
    void viewDidAppear(bool animated) override {
        QMBUIBaseInformationViewController::viewDidAppear(animated);
        ++appeared;
    }
    // Starts at -1, which is neither of the types 0 and 1 used here, so a page that was never
    // given a type stands out.
    int type = -1;
    QMBCInfoBase builder;
    // Not owned. A test that sends through it must keep the delegate alive.
    QMBInfoMenuDelegate* delegate = nullptr;
    int appeared = 0;
};

// Stands for the owner of a panel: it joins each message and menu ID with a slash, so "more" and
// "10005" are kept as "more/10005" and one vector comparison checks both content and order.
class MenuHost : public QMBInfoMenuDelegate {
public:
    void sendMenuMessage(const std::string& message, const std::string& menuID) override {
        heard.push_back(message + "/" + menuID);
    }
    std::vector<std::string> heard;
};

// Builds a stock for the panels. The loop copies exactly six characters without looking for a
// terminator, so the code passed in must have at least six, and no terminator is added after them.
// Readers of m_cCode therefore give the length themselves.
StockUserInfo named(const char* six, const char* name) {
    StockUserInfo s{};
    s.m_ciStockCode.m_cCodeType = 0x1101;
    for (int i = 0; i < 6; ++i) s.m_ciStockCode.m_cCode[i] = six[i];
    SetStockInfoName(std::string(name), &s);
    return s;
}

// Fixture whose page factory hook makes a NewsListPage and remembers its address. The number of
// entries in pages thus tells how many pages a panel has asked for.
class InformationTest : public uitest::UIKitTest {
protected:
    void SetUp() override {
        UIKitTest::SetUp();
        GetShellHooks().makePage["QMBUIInformationViewController"] = [this] {
            auto page = std::make_shared<NewsListPage>();
            // Keeps a raw pointer only; the returned shared_ptr is the owner. An entry is valid
            // just as long as the panel under test holds its page.
            pages.push_back(page.get());
            return page;
        };
    }
    void TearDown() override {
        // The hook captures this, so the hooks are put back before the fixture is torn down and
        // destroyed.
        savedHooks.restore();
        UIKitTest::TearDown();
    }
    std::vector<NewsListPage*> pages;
    // Constructed with the fixture, before SetUp runs, and so ahead of the change to makePage.
    testsupport::ScopedShellHooks savedHooks;
};

TEST_F(InformationTest, AnEmbeddedPageTakesItsBoxAndItsTitleBarSitsOnTop) {
    struct Case {
        bool noNav;
        std::string view, bar;
    };
    // With m_bShowInViewNoNav the view gives up the 44 points of the title bar: 300 - 44 = 256
    // high. Without it the view keeps the full 300. The bar also differs: it starts 7 points left
    // of the box at its width of 400, or 10 points left and 20 points wider, which is 90 to 510.
    for (const Case& c : {Case{true, "100,50 400x256", "93,50 400x44"}, Case{false, "100,50 400x300", "90,50 420x44"}}) {
        auto page = std::make_shared<QMBUIBaseInformationViewController>();
        page->m_bShowInViewNoNav = c.noNav;
        page->view();
        page->ResetViewBox(CGRectMake(100, 50, 400, 300));
        EXPECT_EQ(rectText(page->view()->frame()), c.view);
        // The offset of the box goes into the frame alone; the view's own coordinates still start
        // at 0.
        EXPECT_EQ(page->view()->bounds().origin.x, 0);
        const auto& bar = page->navigationItem()->titleView();
        ASSERT_TRUE(bar);
        EXPECT_EQ(rectText(bar->frame()), c.bar);
        // The child tagged 1 carries the same frame numbers as the bar, although its frame is
        // measured inside the bar.
        ASSERT_TRUE(bar->viewWithTag(1));
        EXPECT_EQ(rectText(bar->viewWithTag(1)->frame()), c.bar);

        page->SetTitleView("个股资讯", "", "");
        // The title label is found by its tag, and the cast fails the test if another kind of view
        // carries that tag.
        auto* title = dynamic_cast<platform::UILabel*>(bar->viewWithTag(65536));
        ASSERT_TRUE(title);
        EXPECT_EQ(title->text(), "个股资讯");
        // The title leaves 61 points free on both sides of the 400 point box: 61 + 278 + 61 = 400.
        // It is the same in both cases, though the second bar is 420 wide.
        EXPECT_EQ(rectText(title->frame()), "61,0 278x44");
    }
    // Full screen: the box changes nothing.
    auto full = std::make_shared<QMBUIBaseInformationViewController>();
    // Set before the view is built and before the box is given, so both steps see a full-screen
    // page.
    full->m_bFullScreen = true;
    full->view();
    const CGRect before = full->view()->frame();
    full->ResetViewBox(CGRectMake(100, 50, 400, 300));
    EXPECT_EQ(rectText(full->view()->frame()), rectText(before));
    // The box is not even remembered: the stored width stays 0, so a later layout has no box to
    // fall back on.
    EXPECT_EQ(full->m_rcFixedBox.size.width, 0);
}

TEST_F(InformationTest, TheReturnButtonPopsThePagesOwnStack) {
    auto root = std::make_shared<QMBUIBaseInformationViewController>();
    auto nav = std::make_shared<QMBUIBaseNavController>(root);
    window->setRootViewController(nav);
    auto second = std::make_shared<QMBUIBaseInformationViewController>();
    // This flag decides whether SetLeftButtonItem makes a button at all; the root page, which
    // lacks it, is checked further down.
    second->m_bHaveReturn = true;
    second->view();
    root->PopAndPushViewController(second, 0);
    // The push is animated, so the stack is looked at once the animations have run out. The same
    // holds after the pop.
    finishAnimations();
    EXPECT_EQ(nav->topViewController(), second.get());
    // The page is given its stack explicitly; OnReturnBack later pops the page from that stack.
    second->SetNavController(nav.get());
    second->SetLeftButtonItem(0, "", nullptr, {});
    auto* button = dynamic_cast<platform::UIButton*>(second->navigationItem()->titleView()->viewWithTag(256));
    ASSERT_TRUE(button);
    EXPECT_EQ(rectText(button->frame()), "-7,0 61x44");
    // A repeated call must replace the button. The loop counts the children tagged 256, because
    // viewWithTag would find one and hide a second.
    second->SetLeftButtonItem(0, "", nullptr, {});
    int buttons = 0;
    for (const auto& v : second->navigationItem()->titleView()->subviews()) buttons += v->tag() == 256;
    EXPECT_EQ(buttons, 1) << "the old button goes";
    // The box and title are set so that the screenshot shows the button together with a title.
    second->ResetViewBox(CGRectMake(100, 50, 400, 300));
    second->SetTitleView("个股资讯", "", "");
    testsupport::saveScreenshot(platform::grabScreen(), "info_title.png");
    second->OnReturnBack();
    finishAnimations();
    EXPECT_EQ(nav->topViewController(), root.get());

    // Without m_bHaveReturn: no button.
    root->SetLeftButtonItem(0, "", nullptr, {});
    EXPECT_EQ(root->navigationItem()->titleView()->viewWithTag(256), nullptr);

    // Every information page of a stack takes a new box at once.
    root->PopAndPushViewController(second, 0);
    finishAnimations();
    // The covered root page is resized along with the top one. Both end up 200 - 44 = 156 high,
    // the bar's height being taken off as in the first test.
    nav->RestViewControllerBox(CGRectMake(0, 0, 300, 200));
    EXPECT_EQ(rectText(root->view()->frame()), "0,0 300x156");
    EXPECT_EQ(rectText(second->view()->frame()), "0,0 300x156");
}

TEST_F(InformationTest, ThePanelShowsTheStocksInformationOrGeneralNews) {
    auto panel = platform::New<QMBUIBaseInfoView>(CGRectMake(0, 100, 400, 300));
    const StockUserInfo stock = named("600010", "包钢股份");
    panel->SetStock(&stock);
    // With no page yet there is nothing to ask, so the call must neither make a page nor fail on
    // the null stock.
    panel->RequestData(nullptr);
    EXPECT_TRUE(pages.empty()) << "nothing before the page is built";
    // This call creates the page through the factory hook and applies the stock set earlier, which
    // is why SetStock may come before it.
    panel->NewDispObject(panel->bounds(), 1);
    ASSERT_EQ(pages.size(), 1u);
    NewsListPage* page = pages[0];
    EXPECT_EQ(panel->pInfoVC(), page);
    EXPECT_EQ(page->title(), "F10");
    EXPECT_EQ(page->type, 0);
    // The length 6 is given because the code array carries no terminator from named().
    EXPECT_EQ(std::string(page->GetStock()->m_ciStockCode.m_cCode, 6), "600010");
    EXPECT_EQ(panel->frameStyle, 3);
    EXPECT_EQ(panel->userImgFrame, 1);
    ASSERT_TRUE(panel->pNavVC());
    EXPECT_EQ(panel->pNavVC()->rootVC(), page);
    // A second call must keep the existing page; a replacement would leave the pointer in page
    // dangling and add an entry to pages.
    panel->NewDispObject(panel->bounds(), 1);
    EXPECT_EQ(pages.size(), 1u) << "built once";

    // Now that the page exists, setting the stock also fills the page's builder with its code and
    // name.
    panel->SetStock(&stock);
    EXPECT_EQ(text(page->builder.m_sStockCode), "600010");
    // The name is passed on as a fixed field of 16 bytes, padding included. That is why the size
    // is checked and the bytes are compared with memcmp instead of as text.
    ASSERT_EQ(page->builder.m_sStockName.size(), 16);
    EXPECT_EQ(std::memcmp(page->builder.m_sStockName.data(), stock.m_cStockName, 16), 0)
        << "the name bytes as stored";

    panel->setInfoType(1);
    EXPECT_EQ(page->title(), "资讯");
    EXPECT_EQ(page->type, 1);
    // The page may have appeared during the earlier steps, so the count is taken here and only the
    // increase is checked.
    const int before = page->appeared;
    panel->RequestData(&stock);
    EXPECT_EQ(page->appeared, before + 1) << "the list page requests when told it appeared";
    // Type 1 is general news: although a stock is passed in, the code and name left from type 0
    // are emptied, so the request is not narrowed to one stock.
    EXPECT_TRUE(page->builder.m_sStockCode.IsEmpty());
    EXPECT_TRUE(page->builder.m_sStockName.IsEmpty());

    // On a resize the stack's view takes the content rectangle in the panel's coordinates, while
    // the page's box has the same width but starts at 0, being relative to that view.
    panel->setFrame(CGRectMake(0, 100, 500, 360));
    const CGRect content = panel->GetContentRect();
    EXPECT_EQ(rectText(panel->pNavVC()->view()->frame()), rectText(content));
    EXPECT_EQ(page->m_rcFixedBox.size.width, content.size.width);
    EXPECT_EQ(page->m_rcFixedBox.origin.x, 0);
}

TEST_F(InformationTest, TheLatestNewsPanelPicksItsColumnAndDrawsNoDataUnderThePage) {
    auto panel = platform::New<QMBUIBaseInfoViewEx>(CGRectMake(100, 100, 400, 300));
    MenuHost host;
    panel->setInfoDelegate(&host);
    panel->NewDispObject(panel->bounds(), 1);
    ASSERT_EQ(pages.size(), 1u);
    NewsListPage* page = pages[0];
    EXPECT_EQ(page->title(), "最新资讯");
    EXPECT_FALSE(page->m_bShowInViewNoNav);
    // The page reports to the panel and not to the host. The panel is the link between them, as
    // the menu message below shows.
    EXPECT_EQ(page->delegate, panel.get());
    EXPECT_EQ(panel->userImgFrame, 0) << "no frame";
    struct Case {
        int type;
        std::string menu, code;
    };
    const StockUserInfo stock = named("600010", "包钢股份");
    // Type 1 comes first and must leave the code empty although a stock is passed. Type 0 then
    // uses the other menu and fills the code in, which also shows that one panel can switch
    // without being rebuilt.
    for (const Case& c : {Case{1, "4", ""}, Case{0, "10005", "600010"}}) {
        panel->setInfoType(c.type);
        panel->RequestData(&stock);
        EXPECT_EQ(page->type, c.type);
        EXPECT_EQ(text(page->builder.m_sMenuID), c.menu);
        EXPECT_EQ(text(page->builder.m_sStockCode), c.code);
    }
    // Sent through the page's delegate, which is the panel, and expected at the host with message
    // and ID unchanged and just once.
    page->delegate->sendMenuMessage("more", "10005");
    EXPECT_EQ(host.heard, std::vector<std::string>{"more/10005"});

    panel->setFrame(CGRectMake(100, 100, 420, 320));
    // This panel has no frame, so the page covers it whole and starts at its corner.
    EXPECT_EQ(rectText(page->view()->frame()), "0,0 420x320");

    // Under the page: "暂無数据" in the middle of the panel.
    auto empty = platform::New<QMBUIBaseInfoViewEx>(CGRectMake(100, 100, 400, 300));
    window->addSubview(empty);
    const QImage picture = platform::grabScreen();
    testsupport::saveScreenshot(picture, "info_no_data.png");
    // Counts the pixels in a rectangle whose red part is above 150, which tells light text from
    // the dark background. The coordinates are those of the screen picture, hence the added 100
    // for the panel's corner.
    auto bright = [&](int x0, int y0, int w, int h) {
        int n = 0;
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x) n += picture.pixelColor(x, y).red() > 150;
        return n;
    };
    // The panel's centre is at 300,250 on the screen. The sample spans 250 to 350 across and 235
    // to 265 down, so it lies around that point.
    EXPECT_GT(bright(100 + 150, 100 + 135, 100, 30), 20) << "the text is centred";
    // Rows 100 to 219 and 270 to 399 must hold no light pixel over the panel's full width. The few
    // rows between these bands and the sample are left unchecked, as room for the height of the
    // glyphs.
    EXPECT_EQ(bright(100, 100, 400, 120), 0);
    EXPECT_EQ(bright(100, 100 + 170, 400, 130), 0);
}

// ---- Web views ----

TEST_F(InformationTest, ADragLocksToTheAxisOfItsFirstStep) {
    auto web = platform::New<VQUIWebView>(CGRectMake(0, 64, 400, 300));
    // The view is the delegate of its own scroll view, which is how it hears of drags and can
    // correct them.
    EXPECT_EQ(web->scrollView()->delegate(), web.get());
    struct Case {
        CGPoint first, later, expected;
        int state;
    };
    // Each case gives the first step, a later point, the point expected after locking, and the
    // state: 1 for sideways, 2 for down. In the last case the downward part is the larger one, yet
    // sideways wins.
    const Case cases[] = {
        {{12, 5}, {30, 40}, {30, 0}, 1},     // sideways first: sideways only
        {{5, 12}, {30, 40}, {0, 40}, 2},     // down first: down only
        {{5, 5}, {30, 40}, {30, 0}, 1},      // equal: sideways
        {{0.5, 0.9}, {30, 40}, {30, 0}, 1},  // below a point: sideways
    };
    for (const Case& c : cases) {
        // Each case starts from the origin with the state undecided at -1. The locked coordinate
        // falls back to this start: after a first step of 12,5 the later point 30,40 becomes 30,0.
        web->SetMoveBeg(CGPointMake(0, 0));
        EXPECT_EQ(web->scrollHor, -1);
        web->SetMoveStart(c.first, false);
        EXPECT_EQ(web->scrollHor, c.state);
        const CGPoint p = web->ChangeNewMovePoint(c.later);
        EXPECT_EQ(p.x, c.expected.x);
        EXPECT_EQ(p.y, c.expected.y);
    }
    web->SetScrollAndZero(7);
    EXPECT_EQ(web->ChangeNewMovePoint(CGPointMake(3, 4)).y, 4) << "another state leaves points as they are";
    web->SetMoveEnd();
    EXPECT_EQ(web->scrollHor, -1);

    // Through the scrolling of a content: the first step decides.
    auto content = platform::New<platform::UIScrollView>(CGRectMake(0, 0, 100, 100));
    // The content is ten times the view in both directions, so the offsets used below lie well
    // inside the scrolling range and are not altered by its limits.
    content->setContentSize(CGSizeMake(1000, 1000));
    content->setDelegate(web.get());
    // From here the lock is driven through the delegate calls alone. The first offset, 12,5, picks
    // sideways and is set back to 12,0; the second, 30,40, follows the lock already chosen and
    // becomes 30,0.
    web->scrollViewWillBeginDragging(content.get());
    content->setContentOffset(CGPointMake(12, 5));
    EXPECT_EQ(content->contentOffset().y, 0);
    EXPECT_EQ(content->contentOffset().x, 12);
    content->setContentOffset(CGPointMake(30, 40));
    EXPECT_EQ(content->contentOffset().y, 0);
    EXPECT_EQ(content->contentOffset().x, 30);
    // The end of the drag frees the axis for the next one and records where the content now stands
    // as the new starting point.
    web->scrollViewWillBeginDecelerating(content.get());
    EXPECT_EQ(web->scrollHor, -1);
    EXPECT_EQ(web->starPoint.x, 30);
}

TEST_F(InformationTest, TheInnerWebViewLoadsATappedLinkItselfAndShowsTheOverlayWhileLoading) {
    testsupport::LoopbackHttpServer server;
    ASSERT_TRUE(server.listen());
    // Captured by reference, so the handler sees the change made later in the test. While it is
    // true, "/first" is left unanswered and the load stays open for as long as the test needs.
    bool hold = true;
    server.setHandler([&](const testsupport::LoopbackHttpServer::Request& r) {
        testsupport::LoopbackHttpServer::Response a;
        if (r.target == "/first" && hold) {
            a.action = testsupport::LoopbackHttpServer::Response::Action::Hold;
            return a;
        }
        a.fields = {{"Content-Type", "text/html; charset=utf-8"}};
        a.body = "<html><head><title>page</title></head><body>" + r.target + "</body></html>";
        return a;
    });
    // Web engines ask for a favicon on their own, so those requests are left out and the sizes
    // below count page loads.
    auto targets = [&] {
        std::vector<std::string> out;
        for (const auto& r : server.requests())
            if (r.target != "/favicon.ico") out.push_back(r.target);
        return out;
    };
    auto panel = platform::New<QMBUIBaseInnerWebView>(CGRectMake(0, 64, 400, 300));
    window->addSubview(panel);
    ASSERT_TRUE(panel->innerWebView());
    EXPECT_EQ(rectText(panel->innerWebView()->frame()), "0,0 400x300");
    EXPECT_TRUE(panel->innerWebView()->scalesPageToFit());
    panel->loadRequest(platform::NSURLRequest::requestWithURL(server.url("/first")));
    // Once the server holds the request, the load is surely running. The overlay is waited for
    // separately, since it need not appear at the same moment.
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return server.heldCount() == 1; }, 30));
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return panel->m_pTimerView != nullptr; }, 30))
        << "the overlay shows while the page loads";
    // A new load stops the one running first.
    hold = false;
    panel->loadRequest(platform::NSURLRequest::requestWithURL(server.url("/other")));
    // Both conditions are needed: isLoading alone could be false before the new load has begun,
    // and the count alone could be met while the page is still arriving.
    ASSERT_TRUE(testsupport::processEventsUntil(
        [&] { return !panel->innerWebView()->isLoading() && targets().size() == 2; }, 30));
    EXPECT_FALSE(panel->m_pTimerView) << "the overlay goes when the load ends";

    // For a tapped link the answer is false, which stops the web view's own navigation, and the
    // panel starts the load itself. The panel's load comes back with type Other and has to be let
    // through, or no page would ever open.
    EXPECT_FALSE(panel->shouldStartLoadWithRequest(panel->innerWebView(),
                                                   platform::NSURLRequest::requestWithURL(server.url("/second")),
                                                   platform::UIWebViewNavigationTypeLinkClicked));
    // This merely asks for the decision. Nothing is fetched from the address, so the request count
    // below rises for "/second" alone.
    EXPECT_TRUE(panel->shouldStartLoadWithRequest(panel->innerWebView(), platform::NSURLRequest{"https://x.invalid/"},
                                                  platform::UIWebViewNavigationTypeOther));
    ASSERT_TRUE(testsupport::processEventsUntil(
        [&] { return targets().size() == 3 && !panel->innerWebView()->isLoading(); }, 30));
    EXPECT_EQ(targets().back(), "/second") << "the panel loaded the tapped link itself";
    EXPECT_EQ(panel->innerWebView()->request().URL, server.url("/second"));
    EXPECT_FALSE(panel->m_pTimerView);

    panel->setFrame(CGRectMake(0, 64, 500, 200));
    EXPECT_EQ(rectText(panel->innerWebView()->frame()), "0,0 500x200");
}

// Links the user taps on the panel's page: a web link opens in the panel;
// phone, text and mail links open nothing, not even a load of their own.
TEST_F(InformationTest, TheInnerWebViewLoadsOnlyTappedWebLinks) {
    // Notes each question the web view asks, as type number and address, before passing it to the
    // real decision. The order of the notes shows which loads followed a tap.
    struct Panel : QMBUIBaseInnerWebView {
        bool shouldStartLoadWithRequest(platform::UIWebView* webView, const platform::NSURLRequest& request,
                                        platform::UIWebViewNavigationType type) override {
            asked.push_back(std::to_string(type) + " " + request.URL);
            return QMBUIBaseInnerWebView::shouldStartLoadWithRequest(webView, request, type);
        }
        std::vector<std::string> asked;
    };
    testsupport::LoopbackHttpServer server;
    ASSERT_TRUE(server.listen());
    server.setHandler([&](const testsupport::LoopbackHttpServer::Request& r) {
        // The page's title is its own path, so a script can confirm which page is really in place.
        testsupport::LoopbackHttpServer::Response a;
        a.fields = {{"Content-Type", "text/html; charset=utf-8"}};
        a.body = "<html><head><title>" + r.target + R"HTML(</title></head><body>
<a id="tel" href="tel:95555">tel</a> <a id="sms" href="sms:95555">sms</a>
<a id="mail" href="mailto:service@example.invalid">mail</a> <a id="web" href="/next">web</a></body></html>)HTML";
        return a;
    });
    auto panel = platform::New<Panel>(CGRectMake(0, 64, 400, 300));
    window->addSubview(panel);
    platform::UIWebView* web = panel->innerWebView();
    ASSERT_TRUE(web);
    // Runs a script and turns its asynchronous answer into a return value by handling events until
    // the callback has set done.
    const auto evaluate = [&](const std::string& script) {
        std::string answer;
        bool done = false;
        web->evaluateJavaScript(script, [&](const std::string& r) {
            answer = r;
            done = true;
        });
        // EXPECT is used because ASSERT returns without a value, which a lambda returning a string
        // does not allow. After a timeout the answer is empty and the test goes on.
        EXPECT_TRUE(testsupport::processEventsUntil([&] { return done; }, 30)) << script;
        return answer;
    };
    panel->loadRequest(platform::NSURLRequest::requestWithURL(server.url("/links")));
    ASSERT_TRUE(testsupport::processEventsUntil(
        [&] { return !web->isLoading() && web->request().URL == server.url("/links"); }, 30));
    ASSERT_EQ(evaluate("document.title"), "/links");
    // The panel's first load has also asked, so its note is dropped and the list starts with the
    // clicks.
    panel->asked.clear();
    // The clicks run in page order. The closing 1 gives the script a plain result, since click()
    // itself returns undefined.
    for (const char* id : {"tel", "sms", "mail", "web"})
        evaluate(std::string("document.getElementById('") + id + "').click(); 1");
    // The web link, clicked last, is loaded by the panel: the clicks before it have been handled.
    // The page takes the new address before the panel's own load is asked for, so wait for that ask.
    ASSERT_TRUE(testsupport::processEventsUntil(
        [&] { return panel->asked.size() >= 5 && !web->isLoading() && web->request().URL == server.url("/next"); },
        30))
        << web->request().URL;
    // Type 0 is a tapped link and 5 is any other load. The three non-web links are asked about
    // once and go no further; the web link is asked about twice, first for the tap and then for
    // the panel's own load.
    EXPECT_EQ(panel->asked, (std::vector<std::string>{"0 tel:95555", "0 sms:95555", "0 mailto:service@example.invalid",
                                                     "0 " + server.url("/next"), "5 " + server.url("/next")}))
        << "only the web link is loaded again";
    EXPECT_FALSE(panel->m_pTimerView) << "no load is left waiting";
}

}  // namespace
