// The news panel's title list over the loopback information server, touched
// through the window: the columns, a nested column, an article with markup
// shown as text in a page that runs no scripts; and every way the server
// can fail it.
#include "comm/ManagerTestSupport.h"
#include "core/FreshDocuments.h"
#include "core/QMBServerListDeal.h"
#include "news/QMBUIInfoContentViewController.h"
#include "news/QMBUIInfoContentWebViewController.h"
#include "news/QMBUIInformationViewController.h"
#include "platform/ui/UIAnimationService.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIWindow.h"
#include "shell/QMBUIBaseInfoView.h"
#include "shell/QMBUIBaseNavController.h"
#include "support/TestSupport.h"
#include "testserver/InfoScript.h"
#include "testserver/InfoStockScript.h"
#include "testserver/TestServer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace {

using platform::NSIndexPath;

// The web engine starts slowly on a loaded machine.
constexpr double kInfoWebGuardSeconds = testsupport::kGuardSeconds;

// Runs the real panel, connection code and a scripted server in one process. A test calls listen()
// before showPanel(), then settled() after each tap or page turn, because the replies travel over
// a real socket.
class InfoListLoopbackTest : public ::testing::Test {
protected:
    void SetUp() override { start(); }
    void TearDown() override { stop(); }
    // A fresh client and server (for each case of a table too).
    void start() {
        // The animation service is shared by the whole process, so it is reset here and in stop()
        // to keep one case's animations out of the next.
        platform::UIAnimationService::shared().reset();
        comm = std::make_unique<mgrtest::ScopedComm>();
        QMBServerListDeal::InitAllState(0);
        QMBCCommDataManager::InitAllComm();
        server = std::make_unique<testserver::TestServer>(mgrtest::kKey);
        controls = testserver::installInfoScript(*server);
        window = platform::New<platform::UIWindow>(CGRectMake(0, 0, 1024, 768));
        window->makeKeyAndVisible();
    }
    // The panel and window go first, while the connections their pages ask through still exist;
    // the server goes last, after its clients.
    void stop() {
        panel.reset();
        window.reset();
        platform::UIAnimationService::shared().reset();
        platform::UIApplication::sharedApplication().resetForTesting();
        comm.reset();
        controls.reset();
        server.reset();
    }
    void listen() {
        // Port 0 lets the system pick a free port, so the client can be given its address only
        // after listen() has succeeded.
        ASSERT_TRUE(server->listen(testserver::Channel::Info, 0));
        QMBCCommDataManager::SetZXAddress("127.0.0.1", server->port(testserver::Channel::Info), true);
    }
    // The news panel ("资讯": general columns, HTML articles) or the F10 panel
    // (the stock's columns, plain-text articles), asked once.
    void showPanel(int type = 1) {
        // The braces zero the whole structure. That matters because the copy below takes just the
        // six characters of the code and no terminator.
        StockUserInfo stock{};
        stock.m_ciStockCode.m_cCodeType = 0x1101;
        std::memcpy(stock.m_ciStockCode.m_cCode, "600000", 6);
        panel = platform::New<QMBUIBaseInfoView>(CGRectMake(0, 300, 600, 400));
        panel->setInfoType(type);
        panel->NewDispObject(CGRectMake(0, 0, 600, 400), 0);
        window->addSubview(panel);
        panel->setFrame(panel->frame());
        panel->SetStock(&stock);
        panel->RequestData(&stock);
    }
    // Gives null when the top page is not an information page, which settled() treats as not ready
    // yet.
    QMBInfoRequestPage* top() const {
        return dynamic_cast<QMBInfoRequestPage*>(panel->pNavVC()->topViewController());
    }
    // Null while an article page is on top, so rowText() and tapRow() may be used only when a list
    // is showing.
    QMBUIInformationViewController* topList() const { return dynamic_cast<QMBUIInformationViewController*>(top()); }
    // Until the page on top has its answer.
    bool settled() {
        // Animations are finished on every turn, so a page being pushed gets on top without
        // waiting for its slide. When no request is under way the condition holds at once, so it
        // can also follow a step that should send nothing.
        return testsupport::processEventsAndClockUntil([&] {
            platform::UIAnimationService::shared().finishAll();
            return top() && !top()->m_cBeSending && !top()->IsLoadingData();
        });
    }
    // The "<no cell>" text tells a row the table does not have from a row that is merely blank.
    std::string rowText(int row) const {
        platform::UITableViewCell* cell = topList()->m_tableView()->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(row, 0));
        return cell ? cell->textLabel()->text() : "<no cell>";
    }
    // Sends a real touch to the middle of the row, converted to window coordinates, so that hit
    // testing and selection are covered too. It does not wait for the answer of the page it opens;
    // settled() does that.
    void tapRow(int row) {
        platform::UITableView* table = topList()->m_tableView();
        const CGRect r = table->rectForRowAtIndexPath(NSIndexPath::indexPathForRow(row, 0));
        const CGPoint p = table->convertPointToView(CGPointMake(100, r.origin.y + r.size.height / 2), nullptr);
        window->sendTouch(1, platform::UITouchPhaseBegan, p);
        window->sendTouch(1, platform::UITouchPhaseEnded, p);
        loop->runPending();
    }

    // Members are destroyed in reverse order, so the run loop, declared first, outlives the
    // others.
    testsupport::ScopedVirtualRunLoop loop;
    FreshDocuments docs;
    std::unique_ptr<mgrtest::ScopedComm> comm;
    std::unique_ptr<testserver::TestServer> server;
    std::shared_ptr<testserver::InfoControls> controls;
    std::shared_ptr<platform::UIWindow> window;
    std::shared_ptr<QMBUIBaseInfoView> panel;
};

}  // namespace

TEST_F(InfoListLoopbackTest, TheNewsPanelListsColumnsOpensANestedColumnAndShowsAnArticleAsText) {
    listen();
    showPanel();
    ASSERT_TRUE(settled());
    EXPECT_EQ(rowText(0), "实时资讯");
    EXPECT_EQ(rowText(4), "投资学堂");
    // Remembered so that the check after the tap can tell a newly pushed list from the same list
    // filled again.
    QMBUIInformationViewController* first = topList();

    tapRow(0);
    ASSERT_TRUE(settled());
    ASSERT_NE(topList(), first);
    EXPECT_EQ(rowText(1), "热点聚焦");
    tapRow(1);
    ASSERT_TRUE(settled());
    EXPECT_EQ(topList()->m_myarray().size(), 3u);
    tapRow(2);  // the article full of markup
    ASSERT_TRUE(settled());
    auto* web = dynamic_cast<QMBUIInfoContentWebViewController*>(top());
    ASSERT_NE(web, nullptr);
    // The article is asked for by the id of the tapped entry, here the third of the nested column.
    // Its StartPos is 1 although the row index is 2, so the position does not follow the row.
    EXPECT_EQ(server->tradeRequests().back().field("HsString"), "11003");
    EXPECT_EQ(server->tradeRequests().back().field("StartPos"), "1");
    // This checks the source handed to the web view, where markup must appear escaped; the check
    // further down reads what the engine made of it.
    EXPECT_NE(web->shownHTML().find("&lt;script&gt;alert(1)&lt;/script&gt;"), std::string::npos) << web->shownHTML();

    // The page shows the markup as text, and the scripts in it never ran.
    std::string shown;
    // The page loads in its own time, so the question is put again until the text turns up. Each
    // round waits for its callback before looking at the result, since the engine answers
    // asynchronously.
    const bool answered = testsupport::processEventsUntil(
        [&] {
            bool done = false;
            web->tvContent()->evaluateJavaScript("document.body ? document.body.innerText : ''",
                                                 [&](const std::string& text) {
                                                     shown = text;
                                                     done = true;
                                                 });
            testsupport::processEventsUntil([&] { return done; }, kInfoWebGuardSeconds);
            return shown.find("<script>alert(1)</script>") != std::string::npos;
        },
        kInfoWebGuardSeconds);
    ASSERT_TRUE(answered) << shown;
    // innerText gives the text after entities are resolved, so finding the raw tag here means it
    // was rendered as characters and not built as an image element.
    EXPECT_NE(shown.find("<img src=x onerror=alert(2)>"), std::string::npos) << shown;
    // Scripts of the page are off, yet the evaluateJavaScript call above was answered; the two are
    // separate, and the test relies on that.
    EXPECT_FALSE(web->tvContent()->isJavaScriptEnabled());
    const std::string address = web->tvContent()->request().URL;
    // A page without a base address is its own data: document, with no origin of its own.
    EXPECT_EQ(address.rfind("data:", 0), 0u) << address;
}

TEST_F(InfoListLoopbackTest, TheF10PanelListsTheStocksColumnsNestsThemAndPagesALongOne) {
    listen();
    showPanel(0);
    ASSERT_TRUE(settled());
    // Type 0 asks for the columns of the stock, where the default type 1 asks for the general
    // ones.
    EXPECT_EQ(server->tradeRequests().back().action, testserver::info::kStockColumns);
    EXPECT_EQ(rowText(0), "公司概况");
    EXPECT_EQ(rowText(4), "公司公告");

    tapRow(1);  // 财务分析, which holds a column of its own
    ASSERT_TRUE(settled());
    // Each level down sends the id of the tapped column, first the nesting column and then the one
    // inside it.
    EXPECT_EQ(server->tradeRequests().back().field("HsString"), testserver::info::kNestingColumn);
    EXPECT_EQ(rowText(2), "历年财务数据");
    tapRow(2);
    ASSERT_TRUE(settled());
    EXPECT_EQ(server->tradeRequests().back().field("HsString"), testserver::info::kNestedColumn);
    EXPECT_EQ(rowText(0), "2025年年度报告摘要");
    tapRow(0);
    ASSERT_TRUE(settled());
    auto* plain = dynamic_cast<QMBUIInfoContentViewController*>(top());
    ASSERT_NE(plain, nullptr);
    // The stock set on the panel has to be handed down through two nested lists to reach the
    // article's request.
    EXPECT_EQ(server->tradeRequests().back().field("StockCode"), "600000");
    EXPECT_NE(plain->tvContent()->text().find("2025"), std::string::npos) << plain->tvContent()->text();

    // Back to the top list, then the long column a page at a time.
    panel->RequestData(nullptr);
    ASSERT_TRUE(settled());
    tapRow(4);
    ASSERT_TRUE(settled());
    QMBUIInformationViewController* notices = topList();
    // The list holds one page of 19 rows, while m_nHaveMax holds the total the server reported,
    // which is what paging is limited by.
    EXPECT_EQ(notices->m_myarray().size(), 19u);
    EXPECT_EQ(notices->m_pInfoBase()->m_nHaveMax, testserver::info::kLongColumnRows);
    // Two turns move the start from 0 to 19 and then 38. Waiting for each answer makes sure the
    // request has arrived at the server before its last record is read.
    for (const char* start : {"19", "38"}) {
        notices->OnTurnPageNext();
        ASSERT_TRUE(settled());
        EXPECT_EQ(server->tradeRequests().back().field("StartPos"), start);
    }
    // The last page is short: starting at 38 with seven rows, it ends at row 45.
    EXPECT_EQ(notices->m_myarray().size(), 7u);
    // Counted before the extra turn because settled() returns at once when nothing is sent; only
    // an unchanged count shows that no request went out.
    const std::size_t asked = server->tradeRequests().size();
    notices->OnTurnPageNext();
    ASSERT_TRUE(settled());
    EXPECT_EQ(server->tradeRequests().size(), asked) << "no page past the last";
}

TEST_F(InfoListLoopbackTest, EachFailureOfTheServerReachesTheList) {
    // The first kind is an answer that reports an error; with the other three no answer ever
    // comes, and the list cannot show a message from the server.
    enum class Kind { ErrorReply, NoAnswer, ClosedInsteadOfAnswer, Refused };
    struct Case {
        const char* name;
        Kind kind;
        std::string shown;  // the text view's message; "" : the waiting entry stays
    };
    const Case cases[] = {
        {"error reply", Kind::ErrorReply, "栏目暂停"},
        {"no answer", Kind::NoAnswer, ""},
        {"closed instead of an answer", Kind::ClosedInsteadOfAnswer, ""},
        {"refused connection", Kind::Refused, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // SetUp has already started a client and server, so they are taken down first and every
        // case, the first included, begins with a fresh pair.
        stop();
        start();
        // A refused connection comes from never listening and pointing the client at port 1 of the
        // loopback address, where no server is expected.
        if (c.kind != Kind::Refused) listen();
        else QMBCCommDataManager::SetZXAddress("127.0.0.1", 1, true);
        // Each failure is set up before showPanel(), which makes the request; set later, it could
        // miss the one request the case is about. An empty column name picks the reply of the top
        // list.
        if (c.kind == Kind::ErrorReply) controls->failNext(testserver::info::treeKind(""), -9, "栏目暂停");
        // Stall keeps the connection open without an answer, while Drop below closes it. Both are
        // tied to 80, the action the news panel's list asks with.
        if (c.kind == Kind::NoAnswer) server->setTradeFault(80, testserver::AnswerFault::Stall);
        if (c.kind == Kind::ClosedInsteadOfAnswer) server->setTradeFault(80, testserver::AnswerFault::Drop);
        showPanel();
        QMBUIInformationViewController* list = topList();
        ASSERT_NE(list, nullptr);
        // The overlay must already be up here, otherwise waiting for it to end below would succeed
        // without testing anything.
        EXPECT_TRUE(list->IsLoadingData());
        if (c.kind == Kind::ErrorReply) {
            ASSERT_TRUE(settled());
            EXPECT_EQ(list->m_pTextView()->text(), c.shown);
            EXPECT_FALSE(list->m_pTextView()->isHidden());
            EXPECT_TRUE(list->m_tableView()->isHidden());
            continue;
        }
        // Nothing comes: the overlay gives up on its own, the list still waits.
        ASSERT_TRUE(testsupport::processEventsAndClockUntil([&] { return !list->IsLoadingData(); }, 1.0, 70));
        // The single row left is the placeholder put there when the request was made. The table
        // stays visible because only an error reply swaps it for the text view.
        ASSERT_EQ(list->m_myarray().size(), 1u);
        EXPECT_EQ(list->m_myarray()[0]->m_newscontent, QMBUIInformationViewController::kWaitingTitle);
        EXPECT_FALSE(list->m_tableView()->isHidden());
    }
}
