// The viewer dialog against the loopback test server over a real
// information connection: the monthly statement (Action 25001) of the four
// months the month dialog offers, two with a PDF and two refused, a refusal
// and an empty answer on demand, another account; a month chosen by clicks
// in the month dialog, where a refused one leaves no viewer and its message
// on top; and a news file (Action 80, then 20106) shown once, as a PDF or as
// text.
#include "HomeTestSupport.h"
#include "../shell/DownloadMishaps.h"
#include "comm/ManagerTestSupport.h"
#include "comm/QMBCCommDataManager.h"
#include "comm/QMBExchangeDealRequest.h"
#include "comm/QMBLoginData.h"
#include "comm/TradeRequestRecords.h"
#include "home/QMBHomePageDZDPromptDlg.h"
#include "home/QMBHomepageInfoContentDialog.h"
#include "platform/ui/QtViews.h"
#include "platform/ui/UIAlertView.h"
#include "platform/ui/UIAnimationService.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIPickerView.h"
#include "platform/ui/UIWindow.h"
#include "platform/ui/WindowAlertPresenter.h"
#include "support/TestSupport.h"
#include "testserver/AccountScript.h"
#include "testserver/InfoScript.h"
#include "testserver/StatementScript.h"
#include "testserver/TestServer.h"

#include <QTest>

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using testserver::Channel;
using testsupport::processEventsAndClockUntil;
using testsupport::processEventsUntil;
using Shown = QMBHomepageInfoContentDialog::Shown;

namespace {

// Both scripts run on one server. The client side connects to it through the information
// dispatcher, so requests are built, sent and answered as whole messages, and the tests check them
// from server.tradeRequests().
class StatementLoopbackTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The animation service is shared by the whole process, so anything left running by an
        // earlier test is dropped first.
        platform::UIAnimationService::shared().reset();
        info = testserver::installInfoScript(server);
        controls = testserver::installStatementScript(server);
        // Fixes the server's year and month at January 2027, so which months it refuses does not
        // depend on the day the test runs.
        controls->today = [] { return std::pair<int, int>(2027, 1); };
        // Port 0 lets the system pick a free port. The server must be listening before the
        // dispatcher connects, as the port number is not known until then.
        ASSERT_TRUE(server.listen(Channel::Info, 0));
        QMBExchangeDealRequest::ResetWriterState(0);
        QMBCCommDataManager::InitAllComm();
        ASSERT_TRUE(mgrtest::connectInfoDispatcher(server.port(Channel::Info)));
        window = platform::New<platform::UIWindow>(CGRectMake(0, 0, 1024, 768));
        window->makeKeyAndVisible();
        ResetLoginData();
        // The account and branch are the ones the server's script knows. A test that wants another
        // account overwrites the field afterwards.
        SetRecordField(loginData.loginAccount, testserver::account::kAccount);
        SetRecordField(loginData.branchCode, testserver::account::kBranch);
    }
    // Dialogs go first, while their window still exists, then the window, and then the shared
    // services are put back for the next test.
    void TearDown() override {
        // A copy of the stack, since dismissing a dialog changes the stack itself.
        for (QMBHomepageDialog* shown : std::vector<QMBHomepageDialog*>(QMBHomepageDialog::dialogStack()))
            shown->dismissAnimated(false);
        window.reset();
        platform::UIAnimationService::shared().reset();
        platform::UIApplication::sharedApplication().resetForTesting();
    }
    // A left click as the window system delivers it: to the topmost widget
    // under the point (given in the view's own coordinates).
    void clickOnScreen(const platform::UIView* view, CGPoint inView) {
        QWidget* screen = &platform::ScreenWidget::shared();
        // The click goes to the native window and not to a chosen widget, so the handle must
        // exist. That is what lets the tests prove which view lies on top.
        ASSERT_TRUE(screen->windowHandle());
        ASSERT_NE(view->window(), nullptr);
        // Two steps: from the view to its own window, then from that window's widget to the screen
        // widget, rounded to whole pixels.
        const CGPoint p = view->convertPointToView(inView, nullptr);
        const QPoint at = platform::widgetOf(view->window())->mapTo(screen, QPoint(qRound(p.x), qRound(p.y)));
        QTest::mouseClick(screen->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
        loop->runPending();
    }
    void clickOnScreen(const platform::UIView* view) {
        const CGSize size = view->bounds().size;
        clickOnScreen(view, CGPointMake(size.width / 2, size.height / 2));
    }
    // The server keeps its requests for the whole test, so the cases compare this count before and
    // after and expect it to grow by exactly one.
    std::size_t requestsOf(int action) const {
        std::size_t n = 0;
        for (const auto& request : server.tradeRequests()) n += request.action == action ? 1 : 0;
        return n;
    }

    // Members are destroyed in reverse order: comm goes before the server it talks to, and the
    // virtual loop outlives both.
    testsupport::ScopedVirtualRunLoop loop;
    testserver::TestServer server{mgrtest::kKey};
    mgrtest::ScopedComm comm;
    std::shared_ptr<testserver::StatementControls> controls;
    std::shared_ptr<testserver::InfoControls> info;
    std::shared_ptr<platform::UIWindow> window;
};

}  // namespace

TEST_F(StatementLoopbackTest, TwoOfTheFourMonthsHaveAStatement) {
    struct Case {
        const char* name;
        std::string month;
        std::string account;
        // Arms one special answer from the server before the load. The month and account of such a
        // case would otherwise get a statement.
        int mishap;  // 0 none, 1 a refusal, 2 an empty answer
        bool statement;
        bool refused;
    };
    // With the server in January 2027, 202611 and 202612 have a statement, while 202610 and 202701
    // are refused. The longer account form must bring the same PDF as kAccount, as the check on
    // the file below shows.
    const Case cases[] = {
        {"two months back", "202611", testserver::account::kAccount, 0, true, false},
        {"last month", "202612", testserver::account::kAccount, 0, true, false},
        {"this month is not closed", "202701", testserver::account::kAccount, 0, false, true},
        {"three months back has none", "202610", testserver::account::kAccount, 0, false, true},
        {"a refusal on demand", "202612", testserver::account::kAccount, 1, false, true},
        {"an empty answer shows nothing", "202612", testserver::account::kAccount, 2, false, false},
        {"the account's full fund-account form", "202611", "010110880001", 0, true, false},
        {"another account", "202612", "99990000", 0, false, true},
    };
    // One path serves every case, so a file left by one case could be taken for the next one's
    // statement.
    const std::string path = QMBHomepageInfoContentDialog::TempFilePath();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The recorded messages would otherwise pile up over the cases, and a refusal must give
        // exactly one.
        comm.alerts.clear();
        SetRecordField(loginData.loginAccount, c.account);
        if (c.mishap == 1) controls->failNext(-9, "系统忙");
        if (c.mishap == 2) controls->emptyNext();
        // Taken just before the load, so requests from earlier cases do not count.
        const std::size_t before = requestsOf(testserver::statement::kStatement);
        auto dialog = platform::New<QMBHomepageInfoContentDialog>();
        dialog->loadDZZD(c.month, true);
        // The flag drops when the load is over, whether it ended in a statement, a refusal or an
        // empty answer, so one wait fits all the cases.
        ASSERT_TRUE(processEventsAndClockUntil([&] { return !dialog->isLoadDZZD(); }));
        ASSERT_EQ(requestsOf(testserver::statement::kStatement), before + 1);
        const auto& sent = server.tradeRequests().back();
        EXPECT_EQ(sent.field("BeginDate"), c.month);
        EXPECT_EQ(sent.field("CellIndex"), testserver::account::kBranch);
        EXPECT_EQ(dialog->shownKind(), c.statement ? Shown::Pdf : Shown::Nothing);
        // A refusal shows the dialog's fixed message and not the server's words, such as 系统忙. An
        // empty answer gives no message at all.
        EXPECT_EQ(comm.alertMessages(), c.refused ? std::vector<std::string>{QMBHomepageInfoContentDialog::kNoStatementMessage}
                                                  : std::vector<std::string>{});
        // The waiting view must be gone however the load ended.
        EXPECT_EQ(dialog->m_pTimerView, nullptr);
        if (c.statement) {
            // The file must match the server's PDF byte for byte, which also shows that nothing
            // was lost or added on the way.
            EXPECT_EQ(testsupport::readFile(path),
                      testserver::statement::statementPdf(testserver::account::kAccount, c.month));
        }
        dialog->cancel();
        platform::UIAnimationService::shared().finishAll();
        // Closing the viewer removes the statement from the disk, also where there was nothing to
        // show.
        EXPECT_FALSE(std::filesystem::exists(path));
        // The alerts on view are closed by hand, since clearing the recorded messages is a
        // separate matter.
        for (auto& alert : platform::UIAlertView::visibleAlerts()) alert->dismissWithClickedButtonIndex(0, false);
    }
}

// A statement shows under a strip that names the month's statement, the
// close button in that strip clear of the web view, and the PDF without the
// viewer's own bar (which named the cache file and held a menu under the
// close button).
TEST_F(StatementLoopbackTest, AStatementShowsUnderItsMonthsNameWithTheCloseButtonClearOfIt) {
    auto dialog = platform::New<QMBHomepageInfoContentDialog>();
    dialog->loadDZZD("202611", true);
    ASSERT_TRUE(processEventsAndClockUntil([&] { return dialog->shownKind() == Shown::Pdf; }));
    // The frames compared below are meant to be the final ones, not those of an animation half
    // way.
    platform::UIAnimationService::shared().finishAll();
    ASSERT_TRUE(dialog->titleStrip());
    EXPECT_EQ(dialog->titleStrip()->text(), "2026年11月电子账单");
    const CGRect web = dialog->webInfoView()->frame();
    const CGRect close = dialog->btnClose()->frame();
    const CGRect name = dialog->titleStrip()->frame();
    EXPECT_FALSE(CGRectIntersectsRect(web, close)) << "the close button lies over the statement";
    EXPECT_FALSE(CGRectIntersectsRect(name, close));
    EXPECT_FALSE(CGRectIntersectsRect(name, web));
    // The web view reaches down to the bottom of the content, so the room for the strip is taken
    // from its top.
    EXPECT_EQ(CGRectGetMaxY(web), QMBHomepageInfoContentDialog::kContentHeight);
    // Compares the tail of the address alone, because the part before it holds the path of the
    // temporary file.
    const std::string url = dialog->webInfoView()->request().URL;
    EXPECT_EQ(url.substr(url.size() - std::string(QMBHomepageInfoContentDialog::kPdfViewerOptions).size()),
              QMBHomepageInfoContentDialog::kPdfViewerOptions)
        << url;
    // The name is drawn in the strip: white on the dialog's dark grey.
    const QImage shot = platform::grabScreen();
    testsupport::saveScreenshot(shot, "statement_viewer.png");
    // Window coordinates serve directly as pixel positions in the screenshot, as the window starts
    // at (0, 0).
    const CGRect strip = dialog->titleStrip()->convertRectToView(dialog->titleStrip()->bounds(), nullptr);
    int white = 0;
    for (int y = static_cast<int>(strip.origin.y); y < static_cast<int>(CGRectGetMaxY(strip)); ++y)
        for (int x = static_cast<int>(strip.origin.x); x < static_cast<int>(CGRectGetMaxX(strip)); ++x)
            if (QColor(shot.pixel(x, y)).lightness() > 200) ++white;
    EXPECT_GT(white, 20) << "the statement's name is drawn";
    dialog->cancel();
    platform::UIAnimationService::shared().finishAll();
}

// The month loses its leading zero, so 202701 reads 1月. Text that is too short, empty or not all
// digits gives the bare name without a date.
TEST(StatementTitleTest, TheMonthsStatementIsNamedByItsYearAndMonth) {
    const std::pair<const char*, const char*> cases[] = {
        {"202610", "2026年10月电子账单"}, {"202701", "2027年1月电子账单"}, {"2026", "电子账单"},
        {"20261x", "电子账单"},           {"", "电子账单"},
    };
    for (const auto& [month, name] : cases) EXPECT_EQ(QMBHomepageInfoContentDialog::StatementTitle(month), name) << month;
}

TEST_F(StatementLoopbackTest, ARefusedMonthOfTheMonthDialogLeavesOnlyItsMessage) {
    struct Case {
        const char* name;
        int yearRowsDown;   // the year wheel turned by a click this many rows below its selection
        int monthRowsDown;  // the same for the month wheel
        std::string month;
        bool statement;
    };
    // The device and the server are both in January 2027: 202610 .. 202701 are offered.
    const Case cases[] = {
        {"the oldest month has none", 0, 0, "202610", false},
        {"this month is not closed", 1, 0, "202701", false},
        {"two months back has a statement", 0, 1, "202611", true},
    };
    std::tm january{};
    january.tm_year = 2027 - 1900;
    january.tm_mon = 0;
    january.tm_mday = 15;
    january.tm_hour = 12;
    // Leaves summer time to mktime. Noon on the 15th is in January in whatever zone the test runs.
    january.tm_isdst = -1;
    loop->setWallClock(static_cast<double>(std::mktime(&january)));
    // Alerts drawn in the application's window, as the program has them.
    struct DrawnAlerts {
        explicit DrawnAlerts(platform::UIWindow* window, platform::AlertPresenter& after)
            : presenter(window), restore(after) {
            platform::setAlertPresenter(&presenter);
        }
        // Open alerts are closed while the drawing presenter is still in use. The old presenter is
        // set before the member presenter is destroyed, so the global setting does not point to a
        // dead object.
        ~DrawnAlerts() {
            for (auto& alert : platform::UIAlertView::visibleAlerts()) alert->dismissWithClickedButtonIndex(0, false);
            platform::setAlertPresenter(&restore);
        }
        platform::WindowAlertPresenter presenter;
        platform::AlertPresenter& restore;
    } drawn(window.get(), comm.alerts);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto dlg = platform::New<QMBHomePageDZDPromptDlg>();
        dlg->show();
        platform::UIAnimationService::shared().finishAll();
        platform::UIPickerView* picker = dlg->picker.get();
        // The year comes first, because turning it changes which months the second wheel holds.
        for (const auto& [component, rows] : {std::pair{0, c.yearRowsDown}, std::pair{1, c.monthRowsDown}}) {
            if (rows == 0) continue;
            const CGRect wheel = picker->rectForComponent(component);
            // Rows are 44 points high, so one row down is a click 44 points under the wheel's
            // middle.
            clickOnScreen(picker, CGPointMake(CGRectGetMidX(wheel), CGRectGetMidY(wheel) + 44.0 * rows));
            // Lets the wheel settle on the virtual clock before the next click or the reading of
            // the month.
            loop->advance(2);
        }
        // Stops here if the clicks missed, since the checks below would otherwise be about another
        // month.
        ASSERT_EQ(dlg->getTime(), c.month);
        const std::size_t before = requestsOf(testserver::statement::kStatement);
        clickOnScreen(dlg->m_OK.get());
        ASSERT_NE(dlg->tmpDlg, nullptr);
        // A plain pointer is enough, as dlg holds the viewer and lives to the end of the pass.
        QMBHomepageInfoContentDialog* viewer = dlg->tmpDlg.get();
        // The answer comes over a real socket, so events are processed along with the virtual
        // clock until the load is over.
        ASSERT_TRUE(processEventsAndClockUntil([&] { return !viewer->isLoadDZZD(); }));
        ASSERT_EQ(requestsOf(testserver::statement::kStatement), before + 1);
        EXPECT_EQ(server.tradeRequests().back().field("BeginDate"), c.month);
        EXPECT_FALSE(dlg->visible()) << "the month dialog does not come back";
        platform::UIAnimationService::shared().finishAll();
        const auto alerts = platform::UIAlertView::visibleAlerts();
        if (c.statement) {
            EXPECT_TRUE(alerts.empty());
            EXPECT_TRUE(viewer->visible());
            // The viewer is the one dialog left: the month dialog must not be waiting underneath
            // it.
            EXPECT_EQ(QMBHomepageDialog::dialogStack(), std::vector<QMBHomepageDialog*>{viewer});
            EXPECT_EQ(viewer->shownKind(), Shown::Pdf);
            viewer->cancel();
            // The closing animation is finished so the next case starts with an empty stack.
            platform::UIAnimationService::shared().finishAll();
            continue;
        }
        EXPECT_FALSE(viewer->showing());
        EXPECT_TRUE(QMBHomepageDialog::dialogStack().empty()) << "no viewer for a month without a statement";
        // With the stack empty the mask window must go too, or it would still lie over the
        // application's window.
        EXPECT_EQ(QMBHomepageDialog::maskWindow(), nullptr);
        EXPECT_EQ(viewer->shownKind(), Shown::Nothing);
        // An assertion and not an expectation, because the lines below read alerts[0].
        ASSERT_EQ(alerts.size(), 1u);
        EXPECT_EQ(alerts[0]->title(), QMBHomepageInfoContentDialog::kWarningTitle);
        EXPECT_EQ(alerts[0]->message(), QMBHomepageInfoContentDialog::kNoStatementMessage);
        ASSERT_EQ(alerts[0]->numberOfButtons(), 1);
        EXPECT_EQ(alerts[0]->buttonTitleAtIndex(0), QMBHomepageInfoContentDialog::kWarningButton);
        ASSERT_NE(alerts[0]->alertPanel(), nullptr);
        // The button is found in the drawn panel by its tag, so the click below goes through the
        // screen and not straight to the alert.
        platform::UIView* ok = alerts[0]->alertPanel()->viewWithTag(100);
        ASSERT_NE(ok, nullptr);
        // Two cases are refused. This condition picks 202610, so the picture is written once.
        if (c.yearRowsDown == 0) testsupport::saveScreenshot(platform::grabScreen(), "statement_refused_month.png");
        // Only an alert on top takes the click.
        clickOnScreen(ok);
        EXPECT_TRUE(platform::UIAlertView::visibleAlerts().empty()) << "the message is on top";
    }
}

TEST_F(StatementLoopbackTest, ANewsFileIsFetchedAndShownOnce) {
    struct Case {
        const char* name;
        const char* type;
        const char* file;
        Shown shown;
    };
    // The type sent in the list row decides how the file is shown: p as a PDF, h as text.
    const Case cases[] = {
        {"the report", "p", testserver::info::kReportFile, Shown::Pdf},
        {"an article file as text", "h", testserver::info::kArticleFile, Shown::Text},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The column's list comes first, then the server's own file.
        testserver::ReplyText list;
        list.field("Action", "80").field("ErrorNo", "0").field("MaxCount", "1");
        // The dialog is made before the list is complete, because the answer has to carry this
        // dialog's own requester key.
        auto dialog = platform::New<QMBHomepageInfoContentDialog>();
        list.field("IphoneKey", std::to_string(dialog->GetRequesterKey()));
        list.grid({{"31002", testserver::account::gbk("宏观数据点评"), "2026-12-14", "18:00", "0", "", c.type, c.file,
                    "ZX31002"}});
        // Queued before loadPDFInfo, so the answer is ready when the list request arrives. The
        // file request that follows is answered by the installed script.
        server.queueTradeReply(testserver::compressedAnswer(list).front());
        QMBCHqDataBuffer menu;
        menu.CopyStr("31");
        dialog->loadPDFInfo(&menu);
        // Waits for the second answer: the list alone shows no file.
        ASSERT_TRUE(processEventsAndClockUntil([&] { return dialog->filesShown() > 0; }));
        // The last request names the file from the list row, which ties the two requests together.
        EXPECT_EQ(server.tradeRequests().back().field("filename"), c.file);
        EXPECT_EQ(dialog->shownKind(), c.shown);
        // shownPage holds the page's own text for an article, but the path of the stored file for
        // a PDF, hence the two ways to check it.
        if (c.shown == Shown::Text)
            EXPECT_NE(dialog->shownPage().find(testserver::info::kArticleTitle), std::string::npos);
        else
            EXPECT_EQ(testsupport::readFile(dialog->shownPage()), testserver::info::fileContent(c.file));
        // The download ends with a delay. Moving the clock past it shows that the waiting view
        // goes and that the late end does not show the file a second time.
        loop->advance(QMBNSBaseDownLoadFile::kEndDelay);
        EXPECT_EQ(dialog->m_pTimerView, nullptr);
        EXPECT_EQ(dialog->filesShown(), 1) << "one reply, one showing";
        dialog->cancel();
        platform::UIAnimationService::shared().finishAll();
    }
}

// A news file that does not come: the viewer, which has nothing to show,
// goes, and the reason is said once on top of the window (the list request
// before it would meet a refused connection first, so that one is not here).
TEST_F(StatementLoopbackTest, ANewsFileThatDoesNotComeIsSaidOnceWithTheEmptyViewerGone) {
    for (const shelltest::DownloadMishapCase& c : shelltest::kDownloadMishaps) {
        if (c.mishap == shelltest::DownloadMishap::Refused) continue;
        SCOPED_TRACE(c.name);
        // Each mishap must produce one message, so those of the case before are cleared.
        comm.alerts.clear();
        auto dialog = platform::New<QMBHomepageInfoContentDialog>();
        testserver::ReplyText list;
        list.field("Action", "80").field("ErrorNo", "0").field("MaxCount", "1");
        list.field("IphoneKey", std::to_string(dialog->GetRequesterKey()));
        list.grid({{"31002", testserver::account::gbk("宏观数据点评"), "2026-12-14", "18:00", "0", "", "p",
                    testserver::info::kReportFile, "ZX31002"}});
        // The list itself arrives in good order, so what goes wrong is the fetching of the file it
        // names.
        server.queueTradeReply(testserver::compressedAnswer(list).front());
        QMBCHqDataBuffer menu;
        menu.CopyStr("31");
        {
            // The inner block limits the mishap to this one load; the server is back to normal
            // before the next case.
            shelltest::DownloadMishapScope scope(c.mishap, server, *info);
            dialog->loadPDFInfo(&menu);
            platform::UIAnimationService::shared().finishAll();
            // The viewer must be seen to open first. Otherwise a dialog that was never shown would
            // satisfy the wait below.
            ASSERT_TRUE(dialog->visible());
            ASSERT_TRUE(scope.Run([&] { return !dialog->showing(); }));
            // One request for the file, so a failure does not lead to another try.
            EXPECT_EQ(scope.Asked(), 1u);
        }
        platform::UIAnimationService::shared().finishAll();
        // The expected words depend on the mishap, and the whole list is compared, so a second
        // message would fail the test as well.
        EXPECT_EQ(comm.alertMessages(), std::vector<std::string>{shelltest::DownloadMishapWord(
                                            c.mishap, QMBHomepageInfoContentDialog::kNoInfoMessage)});
        EXPECT_TRUE(QMBHomepageDialog::dialogStack().empty());
        // Nothing was counted as shown, and the waiting view is gone although no file came.
        EXPECT_EQ(dialog->filesShown(), 0);
        EXPECT_EQ(dialog->m_pTimerView, nullptr);
        // Closes the message so that it is not still on view when the next case opens its dialog.
        for (auto& alert : platform::UIAlertView::visibleAlerts()) alert->dismissWithClickedButtonIndex(0, false);
    }
}
