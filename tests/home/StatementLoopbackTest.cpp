// The viewer dialog against the loopback test server over a real
// information connection: the monthly statement (Action 25001) of the four
// months the month dialog offers, two with a PDF and two refused, a refusal
// and an empty answer on demand, another account; and a news file (Action
// 80, then 20106) shown once, as a PDF or as text.
#include "HomeTestSupport.h"
#include "comm/ManagerTestSupport.h"
#include "comm/QMBCCommDataManager.h"
#include "comm/QMBExchangeDealRequest.h"
#include "comm/QMBLoginData.h"
#include "comm/TradeRequestRecords.h"
#include "home/QMBHomepageInfoContentDialog.h"
#include "platform/ui/UIAnimationService.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIWindow.h"
#include "support/TestSupport.h"
#include "testserver/AccountScript.h"
#include "testserver/InfoScript.h"
#include "testserver/StatementScript.h"
#include "testserver/TestServer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using testserver::Channel;
using testsupport::processEventsAndClockUntil;
using testsupport::processEventsUntil;
using Shown = QMBHomepageInfoContentDialog::Shown;

namespace {

class StatementLoopbackTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::UIAnimationService::shared().reset();
        testserver::installInfoScript(server);
        controls = testserver::installStatementScript(server);
        controls->today = [] { return std::pair<int, int>(2027, 1); };
        ASSERT_TRUE(server.listen(Channel::Info, 0));
        QMBExchangeDealRequest::ResetWriterState(0);
        QMBCCommDataManager::InitAllComm();
        ASSERT_TRUE(mgrtest::connectInfoDispatcher(server.port(Channel::Info)));
        window = platform::New<platform::UIWindow>(CGRectMake(0, 0, 1024, 768));
        window->makeKeyAndVisible();
        ResetLoginData();
        SetRecordField(loginData.loginAccount, testserver::account::kAccount);
        SetRecordField(loginData.branchCode, testserver::account::kBranch);
    }
    void TearDown() override {
        for (QMBHomepageDialog* shown : std::vector<QMBHomepageDialog*>(QMBHomepageDialog::dialogStack()))
            shown->dismissAnimated(false);
        window.reset();
        platform::UIAnimationService::shared().reset();
        platform::UIApplication::sharedApplication().resetForTesting();
    }
    std::size_t requestsOf(int action) const {
        std::size_t n = 0;
        for (const auto& request : server.tradeRequests()) n += request.action == action ? 1 : 0;
        return n;
    }

    testsupport::ScopedVirtualRunLoop loop;
    testserver::TestServer server{mgrtest::kKey};
    mgrtest::ScopedComm comm;
    std::shared_ptr<testserver::StatementControls> controls;
    std::shared_ptr<platform::UIWindow> window;
};

}  // namespace

TEST_F(StatementLoopbackTest, TwoOfTheFourMonthsHaveAStatement) {
    struct Case {
        const char* name;
        std::string month;
        std::string account;
        int mishap;  // 0 none, 1 a refusal, 2 an empty answer
        bool statement;
        bool refused;
    };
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
    const std::string path = QMBHomepageInfoContentDialog::TempFilePath();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        comm.alerts.clear();
        SetRecordField(loginData.loginAccount, c.account);
        if (c.mishap == 1) controls->failNext(-9, "系统忙");
        if (c.mishap == 2) controls->emptyNext();
        const std::size_t before = requestsOf(testserver::statement::kStatement);
        auto dialog = platform::New<QMBHomepageInfoContentDialog>();
        dialog->loadDZZD(c.month, true);
        ASSERT_TRUE(processEventsAndClockUntil([&] { return !dialog->isLoadDZZD(); }));
        ASSERT_EQ(requestsOf(testserver::statement::kStatement), before + 1);
        const auto& sent = server.tradeRequests().back();
        EXPECT_EQ(sent.field("BeginDate"), c.month);
        EXPECT_EQ(sent.field("CellIndex"), testserver::account::kBranch);
        EXPECT_EQ(dialog->shownKind(), c.statement ? Shown::Pdf : Shown::Nothing);
        EXPECT_EQ(comm.alertMessages(), c.refused ? std::vector<std::string>{QMBHomepageInfoContentDialog::kNoStatementMessage}
                                                  : std::vector<std::string>{});
        EXPECT_EQ(dialog->m_pTimerView, nullptr);
        if (c.statement) {
            EXPECT_EQ(testsupport::readFile(path),
                      testserver::statement::statementPdf(testserver::account::kAccount, c.month));
        }
        dialog->cancel();
        platform::UIAnimationService::shared().finishAll();
        EXPECT_FALSE(std::filesystem::exists(path));
        for (auto& alert : platform::UIAlertView::visibleAlerts()) alert->dismissWithClickedButtonIndex(0, false);
    }
}

TEST_F(StatementLoopbackTest, ANewsFileIsFetchedAndShownOnce) {
    struct Case {
        const char* name;
        const char* type;
        const char* file;
        Shown shown;
    };
    const Case cases[] = {
        {"the report", "p", testserver::info::kReportFile, Shown::Pdf},
        {"an article file as text", "h", testserver::info::kArticleFile, Shown::Text},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The column's list comes first, then the server's own file.
        testserver::ReplyText list;
        list.field("Action", "80").field("ErrorNo", "0").field("MaxCount", "1");
        auto dialog = platform::New<QMBHomepageInfoContentDialog>();
        list.field("IphoneKey", std::to_string(dialog->GetRequesterKey()));
        list.grid({{"31002", testserver::account::gbk("宏观数据点评"), "2026-12-14", "18:00", "0", "", c.type, c.file,
                    "ZX31002"}});
        server.queueTradeReply(testserver::compressedAnswer(list).front());
        QMBCHqDataBuffer menu;
        menu.CopyStr("31");
        dialog->loadPDFInfo(&menu);
        ASSERT_TRUE(processEventsAndClockUntil([&] { return dialog->filesShown() > 0; }));
        EXPECT_EQ(server.tradeRequests().back().field("filename"), c.file);
        EXPECT_EQ(dialog->shownKind(), c.shown);
        if (c.shown == Shown::Text)
            EXPECT_NE(dialog->shownPage().find(testserver::info::kArticleTitle), std::string::npos);
        else
            EXPECT_EQ(testsupport::readFile(dialog->shownPage()), testserver::info::fileContent(c.file));
        loop->advance(QMBNSBaseDownLoadFile::kEndDelay);
        EXPECT_EQ(dialog->m_pTimerView, nullptr);
        EXPECT_EQ(dialog->filesShown(), 1) << "one reply, one showing";
        dialog->cancel();
        platform::UIAnimationService::shared().finishAll();
    }
}
