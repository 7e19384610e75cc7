// The ordering centre against the loopback test server over real sockets:
// package searches typed into the search pane (Action 25002, function
// 10001, on the information connection), their rows and order buttons, the
// package pages the web pane loads from the server's web side, error
// replies, replies of other pages, the product-id search the embedders
// start before the centre shows, and a search that makes the information
// dispatcher itself.
#include "HomeTestSupport.h"
#include "OrderCenterTestSupport.h"
#include "comm/ManagerTestSupport.h"
#include "comm/QMBCCommDataManager.h"
#include "comm/TradeCipher.h"
#include "platform/ui/QtViews.h"
#include "testserver/AccountScript.h"
#include "testserver/InfoScript.h"
#include "testserver/PackageSearchScript.h"
#include "testserver/TestServer.h"
#include "testserver/WebPages.h"

#include <QApplication>
#include <QImage>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using ordercentertest::OrderCenterTest;
using ordercentertest::Pane;
using ordercentertest::kCustomerQuery;
using ordercentertest::kQuoteTab;
using ordercentertest::testCustomer;
using testserver::Channel;
using testsupport::processEventsAndClockUntil;

namespace ordercenterloopbacktest {

// The guard limit for the two kinds of web wait here: webAsked, and the wait for the web view to
// stop loading.
constexpr double kWebSeconds = testsupport::kGuardSeconds;

// Fixture that runs the app against a server in the same process. SetUp starts the server and
// writes its address into the settings. The launch comes later, in the tests, so the app starts
// with settings that already point at the server.
class OrderCenterLoopbackTest : public OrderCenterTest {
protected:
    void SetUp() override {
        OrderCenterTest::SetUp();
        testserver::installAccountScript(server);
        testserver::installInfoScript(server);
        testserver::installWebPages(server);
        // Kept so that a test can make the next search fail through failNext.
        controls = testserver::installPackageSearchScript(server);
        // Port 0 lets the system pick a free port. It must come before site() and launchApp, which
        // both read the chosen port back from the server.
        ASSERT_TRUE(server.listen(Channel::Info, 0));
        // The firm's web site is the server's web side.
        std::string settings = testsupport::readFile(testsupport::fixturePath("../../bundle/QMBSystermSetting.ini"));
        settings = withoutSection(settings, "FirstPageOrder");
        const std::string shipped = "FirmWebSite=http://127.0.0.1:7778";
        const std::size_t at = settings.find(shipped);
        // With the text absent, replace would get npos as its position and throw. The assertion
        // stops the setup first with a clear failure.
        ASSERT_NE(at, std::string::npos);
        settings.replace(at, shipped.size(), "FirmWebSite=" + site());
        testsupport::writeFile(docs.bundle() + "QMBSystermSetting.ini", settings + kQuoteTab);
    }
    // Web pages and information requests share one port, so this reads the port of Channel::Info
    // as launchApp does.
    std::string site() const { return "http://127.0.0.1:" + std::to_string(server.port(Channel::Info)); }

    void launchApp() {
        OrderCenterTest::launchApp();
        // The same key the server member is built with, so both ends of the information connection
        // use one key.
        SetTradeCipherKey(mgrtest::kKey);
        QMBCCommDataManager::InitAllComm();
        // The port is known only at run time, so the address is given here and not taken from a
        // fixed setting.
        QMBCCommDataManager::SetZXAddress("127.0.0.1", server.port(Channel::Info), true);
    }
    void openCentre(int nMenuId) {
        launchApp();
        open(nMenuId);
    }
    // Typed into the search bar and sent with the return key.
    void search(const std::string& text) {
        platform::UISearchBar* bar = right()->searchSubview->theSearchBar.get();
        QLineEdit* edit = platform::lineEditOf(bar->searchField());
        QTest::mouseClick(edit, Qt::LeftButton);
        // Without this, text from an earlier search would stay in front. Two searches for "汀" in a
        // row would send "汀汀".
        edit->clear();
        // Chinese text comes as an input method commits it.
        QInputMethodEvent typed;
        typed.setCommitString(QString::fromStdString(text));
        // sendEvent delivers at once, so the text is in the field before the return key goes out.
        // An empty text commits nothing and sends the empty search.
        QApplication::sendEvent(edit, &typed);
        QTest::keyClick(edit, Qt::Key_Return);
        loop->runPending();
    }
    // Picks the package searches out of the server's trade requests by action and function id. The
    // result is a fresh vector, so a reference to an element must not be kept past the statement
    // that calls this.
    std::vector<testserver::TradeRequest> searches() const {
        std::vector<testserver::TradeRequest> out;
        for (const auto& request : server.tradeRequests())
            if (request.action == testserver::info::kExtInfo &&
                request.grid.find("<func_id>10001</func_id>") != std::string::npos)
                out.push_back(request);
        return out;
    }
    // The count covers the whole test, not the time since the last call, so a second search waits
    // for 2. The server holds a request before the page has handled the reply, so the end of
    // loading is awaited too.
    bool answered(std::size_t count) {
        return processEventsAndClockUntil([&] { return searches().size() >= count && !page()->IsLoadingData(); });
    }
    std::vector<std::string> rowIds() const {
        std::vector<std::string> out;
        // A row without an id becomes "-", which keeps it visible in a failed comparison and apart
        // from an empty id.
        for (const auto& row : *page()->pkgTableArray) out.push_back(row->strPackId.value_or("-"));
        return out;
    }
    // Waits until the server has been asked for exactly this target: path and query, without
    // scheme, host or port.
    bool webAsked(const std::string& target) {
        return testsupport::processEventsUntil(
            [&] {
                for (const auto& request : server.webRequests())
                    if (request.target == target) return true;
                return false;
            },
            kWebSeconds);
    }

    testserver::TestServer server{mgrtest::kKey};
    std::shared_ptr<testserver::PackageSearchControls> controls;
};

}  // namespace ordercenterloopbacktest

using ordercenterloopbacktest::OrderCenterLoopbackTest;
using ordercenterloopbacktest::kWebSeconds;

// Follows one search from the menu tap to the package page, checking the request, the row and the
// page address on the way.
TEST_F(OrderCenterLoopbackTest, ATypedSearchListsPackagesWhoseOrderButtonsOpenTheirPages) {
    openCentre(0x100);
    // "服务套餐搜索" in the menu shows the search pane.
    tapLeftRow(7);
    ASSERT_EQ(shownPane(), Pane::Search);
    search("汀");
    ASSERT_TRUE(answered(1));
    ASSERT_EQ(rowIds(), (std::vector<std::string>{"A", "B"}));
    // A copy, since the vector searches() returns is gone at the end of this statement.
    const testserver::TradeRequest request = searches().back();
    EXPECT_EQ(request.channel, Channel::Info);
    // The request carries the page's own key. A reply with another key is not taken by the page,
    // as a later test shows.
    EXPECT_EQ(request.field("IphoneKey"), std::to_string(page()->GetRequesterKey()));
    const std::string& grid = request.grid;
    const std::vector<std::string> order = {"<func_id>10001</func_id>", "<org_id>8001</org_id>",
                                            "<cust_id>10880001</cust_id>", "<search_type>2</search_type>",
                                            "<products>汀</products>"};
    // Moves up to the place of the last element found, so the elements must stand in the listed
    // order. One that is not found leaves it alone, and the rest are still checked.
    std::size_t from = 0;
    for (const std::string& element : order) {
        const std::size_t at = grid.find(element, from);
        EXPECT_NE(at, std::string::npos) << element;
        if (at != std::string::npos) from = at;
    }

    // The rows show name and description; the second row's order button opens type 3 with id B.
    ServiceSearchSubView* pane = right()->searchSubview.get();
    // Lays the table out first, so that the cell for the second row exists when it is asked for.
    pane->searchTableView->layoutIfNeeded();
    auto* cell = dynamic_cast<VQPLMyTableViewCell*>(
        pane->searchTableView->cellForRowAtIndexPath(platform::NSIndexPath::indexPathForRow(1, 0)));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->myLabel1->text(), "汀萌成长套餐");
    EXPECT_EQ(cell->myLabel2->text(), "投资培训课程与讲座。");
    // The tag is the base plus the row index, here + 1 for the second row. It ties the button to
    // its package.
    EXPECT_EQ(cell->myButton1->tag(), ServiceSearchSubView::kOrderButtonTag + 1);
    testsupport::saveScreenshot(platform::widgetOf(window())->grab().toImage(), "order_centre_search.png");
    tapView(cell->myButton1.get());
    EXPECT_EQ(shownPane(), Pane::Package);
    const std::string path = std::string("/do/main/pad/tingmengproductpkg?productid=B&") + kCustomerQuery;
    EXPECT_EQ(shownURL(), site() + path);
    // The address shown by the pane is only what was asked for. This checks that the request also
    // reached the server.
    EXPECT_TRUE(webAsked(path));
    EXPECT_TRUE(alertMessages().empty());
}

// Runs all cases in one opened centre, so rows, alerts and the request count carry over from case
// to case unless reset.
TEST_F(OrderCenterLoopbackTest, SearchRepliesAndTheirRows) {
    openCentre(0x800);
    struct Case {
        const char* name;
        std::string text;
        int errorNo;  // the server fails the search with it, 0: not
        std::vector<std::string> rows;
        std::vector<std::string> alerts;
        std::string products;  // as the request carries it
    };
    // Thirteen characters: 6 + 6 + 1. The last case types a fourteenth and expects the request to
    // carry these thirteen, with no stray part of the fourteenth.
    const std::string thirteen = "服务套餐搜索服务套餐搜索服";
    // The order matters at the start: the error case expects A and B, which are the rows left by
    // the case before it.
    const Case cases[] = {
        {"two rows", "汀", 0, {"A", "B"}, {}, "汀"},
        {"an error keeps the rows and shows its message", "汀", -7, {"A", "B"}, {"套餐查询失败"}, "汀"},
        {"an empty middle piece", "空", 0, {"C1", "C3"}, {}, "空"},
        {"unequal lengths", "长短", 0, {"L1", "L2"}, {}, "长短"},
        {"four empty elements empty the table without a message", "无", 0, {}, {}, "无"},
        {"the empty search lists the catalogue", "", 0, {"PKG1001", "PKG2001", "PKG5001", "PKG6001"}, {}, ""},
        {"no elements at all", "没有", 0, {}, {}, "没有"},
        {"markup is escaped", "a&b<c", 0, {}, {}, "a&amp;b&lt;c"},
        {"a cut inside a Chinese character", thirteen + "务", 0, {}, {}, thirteen},
    };
    std::size_t sent = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Must be set before the search goes out, since it applies to the next one.
        if (c.errorNo != 0) controls->failNext(c.errorNo, "套餐查询失败");
        alerts.clear();
        search(c.text);
        ASSERT_TRUE(answered(++sent));
        EXPECT_EQ(rowIds(), c.rows);
        EXPECT_EQ(alertMessages(), c.alerts);
        EXPECT_NE(searches().back().grid.find("<products>" + c.products + "</products>"), std::string::npos)
            << searches().back().grid;
        // The table has to follow the page's array, so its row count is checked apart from the
        // ids.
        EXPECT_EQ(right()->searchSubview->searchTableView->numberOfRowsInSection(0), static_cast<int>(c.rows.size()));
        // Closes the alert of a failed case, so that it is not still up when the next case clicks
        // the search bar.
        for (auto& alert : platform::UIAlertView::visibleAlerts()) alert->dismissWithClickedButtonIndex(0, false);
    }
}

TEST_F(OrderCenterLoopbackTest, ARepliesOfAnotherPageLeaveTheOverlayAndOnlyTheLastReplyCounts) {
    openCentre(0x800);
    // Makes the server hold its output until releaseOutput, so that two searches can be open at
    // the same time.
    server.setConnectionSetup(Channel::Info, {false, true});
    search("空");
    // answered() would not do here: it also waits for the overlay to go, and the reply is being
    // held.
    ASSERT_TRUE(processEventsAndClockUntil([&] { return searches().size() == 1; }));
    EXPECT_TRUE(page()->IsLoadingData());
    // Another page's reply (another key) changes nothing here.
    hometest::offerReply(true, "Action=25002\r\nIphoneKey=" + std::to_string(page()->GetRequesterKey() + 1) +
                                   "\r\nErrorNo=-1\r\nErrorMessage=x\r\n");
    EXPECT_TRUE(page()->IsLoadingData());
    EXPECT_TRUE(alertMessages().empty());
    // A second search before the first answer: both replies come, the last one's rows stay.
    search("长短");
    ASSERT_TRUE(processEventsAndClockUntil([&] { return searches().size() == 2; }));
    // A count above zero proves that replies were really held back until now.
    ASSERT_GT(server.releaseOutput(server.lastConnection(Channel::Info)), 0u);
    // The row count alone cannot tell the replies apart, since the first search also gives two
    // rows, C1 and C3. The first id has to be L1.
    ASSERT_TRUE(processEventsAndClockUntil([&] { return !page()->IsLoadingData() && rowIds().size() == 2 &&
                                                        rowIds()[0] == "L1"; }));
    EXPECT_EQ(rowIds(), (std::vector<std::string>{"L1", "L2"}));
}

// A refusal's message with bytes that do not decode shows the rest with
// U+FFFD in their place; the rows stay.
TEST_F(OrderCenterLoopbackTest, ARefusalKeepsTheReadablePartOfItsMessage) {
    using testserver::account::gbk;
    const std::string fffd = "\xEF\xBF\xBD";
    struct RefusalCase {
        const char* name;
        std::string message;  // GBK
        std::string shown;
    };
    // FF cannot begin a GBK character, and a blank cannot end one. So in the second case 81 alone
    // becomes U+FFFD and the blank is kept.
    const RefusalCase cases[] = {
        {"a lone FF", gbk("套餐") + "\xFF" + gbk("查询失败"), "套餐" + fffd + "查询失败"},
        {"a lead byte before a blank", gbk("套餐") + "\x81\x20" + gbk("查询失败"), "套餐" + fffd + " 查询失败"},
    };
    openCentre(0x800);
    // Fills the table first, so there are rows for the refusals to leave in place.
    search("汀");
    ASSERT_TRUE(answered(1));
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.name);
        alerts.clear();
        // Handed straight to the app with the page's own key, so the message bytes arrive exactly
        // as written here.
        hometest::offerReply(true, "Action=25002\r\nIphoneKey=" + std::to_string(page()->GetRequesterKey()) +
                                       "\r\nErrorNo=-7\r\nErrorMessage=" + c.message + "\r\n");
        EXPECT_EQ(alertMessages(), std::vector<std::string>{c.shown});
        EXPECT_EQ(rowIds(), (std::vector<std::string>{"A", "B"}));
        for (auto& alert : platform::UIAlertView::visibleAlerts()) alert->dismissWithClickedButtonIndex(0, false);
    }
}

TEST_F(OrderCenterLoopbackTest, AReplyThatBreaksAfterItsFourListsEmptiesTheRowsUnderTheAlert) {
    openCentre(0x800);
    search("汀");
    ASSERT_TRUE(answered(1));
    ASSERT_EQ(rowIds(), (std::vector<std::string>{"A", "B"}));
    // One complete package comes first, then a second pkg_desc that is never closed. ErrorNo=0
    // sends the reply on to be parsed, where it breaks.
    hometest::offerReply(true, "Action=25002\r\nIphoneKey=" + std::to_string(page()->GetRequesterKey()) +
                                   "\r\nErrorNo=0\r\n<GRID0><extinfo><dzlx>1</dzlx><pkg_id>C</pkg_id>"
                                   "<pkg_name>n</pkg_name><pkg_desc>d</pkg_desc><pkg_desc></extinfo></GRID0>\r\n");
    // Neither the old rows A and B nor the half-read C may stay.
    EXPECT_EQ(rowIds(), std::vector<std::string>{});
    EXPECT_EQ(right()->searchSubview->searchTableView->numberOfRowsInSection(0), 0);
    EXPECT_EQ(alertMessages(), std::vector<std::string>{"数据解析异常"});
}

TEST_F(OrderCenterLoopbackTest, AProductIdSearchStartedBeforeTheCentreShowsIsAnsweredOnceItShows) {
    launchApp();
    nav = g_navigationController.get();
    // Built by hand instead of through open(), so that the search can start before the page is
    // pushed.
    auto centre = std::make_shared<VQPLOrderCenterViewController>();
    embedder.page = centre;
    // Creates the panes that SwitchPage works on, so it has to come first.
    centre->initAllControls();
    VQPLUserInfo info = testCustomer();
    info.strProducts = "1005";
    // Menu id 0x100 alone shows the introduction. The true flag with a product id in strProducts
    // shows the search pane and starts the search.
    centre->SwitchPage(true, 0x100, info);
    EXPECT_EQ(shownPane(), Pane::Search);
    nav->pushViewController(centre, false);
    loop->runPending();
    ASSERT_TRUE(answered(1));
    EXPECT_EQ(rowIds(), std::vector<std::string>{"PKG2001"});
    // A search by product id goes out as type 1, where typed text goes out as type 2.
    EXPECT_NE(searches().back().grid.find("<search_type>1</search_type>"), std::string::npos);
    // Its order button opens type 2.
    ServiceSearchSubView* pane = right()->searchSubview.get();
    pane->searchTableView->layoutIfNeeded();
    auto* cell = dynamic_cast<VQPLMyTableViewCell*>(
        pane->searchTableView->cellForRowAtIndexPath(platform::NSIndexPath::indexPathForRow(0, 0)));
    ASSERT_TRUE(cell);
    tapView(cell->myButton1.get());
    EXPECT_EQ(shownURL(), site() + "/do/main/pad/tingluoproductpkg?productid=PKG2001&" + kCustomerQuery);
}

TEST_F(OrderCenterLoopbackTest, ASearchThatMakesTheInformationDispatcherIsSentAndAnswered) {
    launchApp();
    // No information dispatcher when the centre shows: the search makes it.
    g_pExchangeCommZX.reset();
    open(0x800);
    search("汀");
    ASSERT_TRUE(g_pExchangeCommZX);
    ASSERT_TRUE(answered(1));
    EXPECT_EQ(rowIds(), (std::vector<std::string>{"A", "B"}));
}

TEST_F(OrderCenterLoopbackTest, MenuPagesLoadFromTheFirmsWebSide) {
    openCentre(0x100);
    tapLeftRow(1);  // "汀盈定制"
    const std::string path = std::string("/do/main/pad/tingyingproductpkg?") + kCustomerQuery;
    EXPECT_EQ(shownURL(), site() + path);
    ASSERT_TRUE(webAsked(path));
    platform::UIWebView* web = right()->packageSubview->packWebView.get();
    // The overlay check and the picture below need the finished page, so loading must have ended.
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return !web->isLoading(); }, kWebSeconds));
    EXPECT_FALSE(right()->packageSubview->m_pTimerView) << "the overlay goes when the page is in";
    testsupport::saveScreenshot(platform::widgetOf(window())->grab().toImage(), "order_centre_web.png");
}
