// End to end over loopback: the quote list page asks the test server for the
// watchlist, shows it in its grid, and a real tap in the frozen column makes
// the tapped row's stock the page's stock. With QMB_SCREENSHOT_DIR set, the
// page is saved for a look by eye.
#include "../charts/ChartTestSupport.h"
#include "../comm/ManagerTestSupport.h"
#include "../ui/UITestSupport.h"
#include "market/QMBCMsgWnd.h"
#include "market/QMBUserStockLists.h"
#include "platform/VirtualRunLoop.h"
#include "platform/ui/QtViews.h"
#include "quotes/QMBUIReportViewController.h"
#include "testserver/QuoteFeed.h"
#include "testserver/TestServer.h"

#include <QImage>

#include <gtest/gtest.h>

using testserver::Channel;
using testsupport::processEventsUntil;

namespace {

// Runs the page against a real server object in the same process, so two sources of progress have
// to be served. Socket traffic moves while processEventsUntil pumps events, and the page's timers
// move when the virtual clock is advanced. SetUp returns once the login has been answered, so a
// test can show its page straight away.
class ReportPageLoopbackTest : public uitest::UIKitTest {
protected:
    void SetUp() override {
        UIKitTest::SetUp();
        ResetUserStockLists();
        // Port 0 lets the system pick a free port, which is read back below for the client's
        // address.
        ASSERT_TRUE(server.listen(Channel::Quote, 0));
        QMBCCommDataManager::InitAllComm();
        QMBCCommDataManager::SetHQAddress("127.0.0.1", server.port(Channel::Quote), true);
        // Added before InitComm, so that the answer to the login is recorded and the wait below
        // can see it.
        g_pComm->Add(&wire);
        QMBCCommDataManager::InitComm(nullptr, 0);
        ASSERT_TRUE(processEventsUntil([&] { return !wire.received().empty(); })) << "the login is answered";
    }
    // The page may be unset when an assertion ended the test early. The listener is a member of
    // the fixture, so g_pComm has to forget its address before the fixture goes.
    void TearDown() override {
        if (page) page->view()->removeFromSuperview();
        page.reset();
        g_pComm->Remove(&wire);
        ResetUserStockLists();
        UIKitTest::TearDown();
    }
    static platform::VirtualRunLoop& clock() { return static_cast<platform::VirtualRunLoop&>(platform::runLoop()); }

    charttest::ChartHome home;
    testserver::TestServer server{mgrtest::kKey};
    testserver::QuoteFeed market;
    // Holds on to server and market, which therefore have to be declared before it.
    testserver::QuoteFeedScript script{server, market};
    mgrtest::ScopedComm comm;
    mgrtest::RecordingListener wire;
    std::shared_ptr<QMBUIReportViewController> page;
};

}  // namespace

TEST_F(ReportPageLoopbackTest, TheWatchlistArrivesAndATapChoosesItsStock) {
    page = std::make_shared<QMBUIReportViewController>();
    page->SetMainReport(true, 1);
    page->view()->setFrame(CGRectMake(0, 0, 1024, 700));
    window->addSubview(page->viewShared());
    page->viewDidAppear(false);
    clock().advance(0.2);
    QMBUIReportGridView* grid = page->m_pGridView();
    ASSERT_TRUE(processEventsUntil([&] { return grid->m_ayGriddata.size() >= 2; })) << "the watchlist's rows arrive";
    ASSERT_EQ(page->m_pStockList().size(), grid->m_ayGriddata.size());
    EXPECT_EQ(grid->m_nMaxRowCount, 20) << "two rows lay out a page of 20";
    EXPECT_NE(grid->m_ayCodeData[0].nsName.find(QMBCodeText(page->m_pStockList()[0].m_ciStockCode)), std::string::npos);
    // Each pass also moves the virtual clock, since pumping the sockets alone runs none of its
    // timers. The rows may be empty between passes, so that is checked before the first cell is
    // read.
    EXPECT_TRUE(processEventsUntil([&] {
        clock().advance(0.05);
        return !grid->m_ayGriddata.empty() && grid->m_ayGriddata[0][0].nsName.find('.') != std::string::npos;
    })) << "the price is filled";
    ASSERT_TRUE(page->m_stock) << "the first row's stock is shown once";

    clock().advance(0.2);
    const int pushes = page->m_nPushes;
    EXPECT_GE(pushes, 1) << "the shown rows are registered for pushes";

    // A real tap on the second row of the frozen column.
    const CGRect left = grid->m_pINLeftView()->convertRectToView(grid->m_pINLeftView()->bounds(), nullptr);
    // 36 + 18 = 54 points down is the middle of the second row when rows are 36 high, hence index
    // 1 below.
    tap(CGPointMake(left.origin.x + 20, left.origin.y + 36 + 18));
    EXPECT_EQ(grid->selectTableIndex(), 1);
    ASSERT_TRUE(page->m_stock);
    EXPECT_TRUE(QMBSameCodeInfo(page->m_stock->m_ciStockCode, page->m_pStockList()[1].m_ciStockCode));
    EXPECT_EQ(grid->m_pINLeftView()->selectRow, std::vector<int>{1});
    EXPECT_EQ(grid->m_pINCenterView()->storeTaps, std::vector<int>{1});

    const QImage image = platform::grabView(page->view());
    // Without the variable getenv gives null and nothing is written; the page is drawn and checked
    // either way.
    if (const char* dir = std::getenv("QMB_SCREENSHOT_DIR")) image.save(QString(dir) + "/quote_list_page.png");
    EXPECT_FALSE(image.isNull());
}
