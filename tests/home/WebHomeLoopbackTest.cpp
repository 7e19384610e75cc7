// The web home page against the loopback test server over real sockets,
// with timers on the virtual clock and the page in the offscreen web engine:
// after a trade login the page asks for the rights (25000) and, with stock
// trading, the held stocks (117), then loads the local home page, which gets
// the customer data and the held stocks; failed replies are retried once
// and the page loads in every end state; refused customer information is
// said, never shown as an empty card.
#include "../login/LoginTestSupport.h"
#include "HomeTestSupport.h"
#include "comm/JYServiceLoginData.h"
#include "comm/QMBCCommDataManager.h"
#include "comm/QMBLoginData.h"
#include "comm/TradeCipher.h"
#include "comm/TradeRequestRecords.h"
#include "home/CustomerInfoWords.h"
#include "home/QMBHomepageInfoContentDialog.h"
#include "home/QMBHomepageNoPrivilegeDialog.h"
#include "home/VQWebHomeViewController.h"
#include "news/QMBJumpToZXZhongXin.h"
#include "platform/ui/QtViews.h"
#include "platform/ui/UIAnimationService.h"
#include "testserver/CustomerInfoScript.h"
#include "testserver/InfoScript.h"
#include "testserver/TestServer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using testserver::Channel;
using testsupport::processEventsAndClockUntil;
namespace account = testserver::account;

namespace {

// The web home page first, then quotes.
constexpr const char* kWebHomeTabs =
    "\n[FirstPageOrder]\nPageIDList=WebHall|Quote\nWebHall=400006|||营业厅|0|\nQuote=1|||行情|1|\n";

// The bundle the build made, with the local page archive.
const std::string kBuiltBundle = std::getenv("QMB_BUNDLE") ? std::getenv("QMB_BUNDLE") : "";

class WebHomeLoopbackTest : public hometest::ServerLaunchTest {
protected:
    void SetUp() override {
        LaunchTest::SetUp();
        writeSettings(kWebHomeTabs);
        ASSERT_FALSE(kBuiltBundle.empty());
        std::filesystem::copy_file(kBuiltBundle + "/LocalHtml.zip.vqcrypt", docs.bundle() + "LocalHtml.zip.vqcrypt",
                                   std::filesystem::copy_options::overwrite_existing);
        // A restart keeps the server.
        if (!controls) {
            controls = testserver::installAccountScript(server);
            testserver::installInfoScript(server);
            ASSERT_TRUE(server.listen(Channel::Trade, 0));
            ASSERT_TRUE(server.listen(Channel::Info, 0));
        }
        launchAtServer();
    }
    // The demo account's login through the launch screen.
    void logIn(bool margin = false) {
        ASSERT_NO_FATAL_FAILURE(logInDemo());
        if (margin) {
            QMBServerListDeal::SetTradeLogState(0, JY_LOGIN_STOCK);
            QMBServerListDeal::SetTradeLogState(1, JY_LOGIN_MARGIN);
        }
    }
    VQWebHomeViewController* page() const { return dynamic_cast<VQWebHomeViewController*>(tabPage(0)); }
    void showPage() {
        delegate->VQPL_ChangeToTabBarByIndex(0);
        loop->runPending();
        ASSERT_NE(page(), nullptr);
        ASSERT_NE(page()->webHomeView, nullptr);
    }
    // Another tab, then the page's again: it loads afresh.
    void showAgain() {
        delegate->ShowViewController(tab(1));
        loop->runPending();
        delegate->ShowViewController(tab(0));
        loop->runPending();
    }
    std::string js(const std::string& script) {
        std::string result;
        bool done = false;
        page()->webHomeView->innerWebView->evaluateJavaScript(script, [&](const std::string& r) {
            result = r;
            done = true;
        });
        EXPECT_TRUE(testsupport::processEventsUntil([&] { return done; }, 20.0)) << script;
        return result;
    }
    // Waits until the page shows the element's text.
    bool pageShows(const std::string& id, const std::string& text) {
        std::string shown;
        const bool ok = processEventsAndClockUntil(
            [&] {
                shown = page()->webHomeView->ShowsOwnPage() ? js("(function(){var e=document.getElementById('" + id +
                                                                  "');return e?e.textContent:'';})()")
                                                             : std::string();
                return shown == text;
            },
            0.5, 200);
        EXPECT_TRUE(ok) << id << ": " << shown;
        return ok;
    }
    // The held-stock codes as the page shows them: two spaces apart.
    static std::string shownHeldStocks() { return demoHeldStocks("  ", false); }
    void expectCustomerShownAfterLogin(const std::string& typed);

    std::shared_ptr<testserver::AccountControls> controls;
};

}  // namespace

// The page after a login with the account as the launch form sent it: the
// customer information is asked for under that account and shown.
void WebHomeLoopbackTest::expectCustomerShownAfterLogin(const std::string& typed) {
    logInDemo(typed);
    showPage();
    ASSERT_TRUE(processEventsAndClockUntil([&] { return count(account::kPositionQuery) == 1; }));
    for (const auto& request : server.tradeRequests()) {
        if (request.action != testserver::customer::kCustomerInfo) continue;
        EXPECT_EQ(request.field("Account"), typed);
        EXPECT_EQ(request.field("AccountType"), "ZJACCOUNT");
        EXPECT_EQ(request.field("CellIndex"), account::kBranch);
    }
    ASSERT_TRUE(pageShows("level", testserver::customer::kCustomerLevel));
    EXPECT_TRUE(pageShows("mname", testserver::customer::kManager));
    EXPECT_TRUE(pageShows("risk", "稳健型"));
    EXPECT_TRUE(pageShows("custid", account::kAccount));
    EXPECT_TRUE(pageShows("stocks", shownHeldStocks()));
    EXPECT_EQ(js("getComputedStyle(document.getElementById('customer')).display"), "block");
    EXPECT_EQ(count(testserver::customer::kCustomerInfo), 1);
    EXPECT_TRUE(QMBJumpToZXZhongXin::IsCanReadZXBySite("80"));
    EXPECT_FALSE(QMBJumpToZXZhongXin::IsCanReadZXBySite("81"));
    EXPECT_TRUE(alertMessages().empty());
}

TEST_F(WebHomeLoopbackTest, AfterAStockTradeLoginThePageGetsTheCustomerAndHeldStocks) {
    expectCustomerShownAfterLogin(account::kAccount);
}

// With 上海营业部 chosen the launch form completes the account to the fund
// account of branch 0101, and the page asks under that form.
TEST_F(WebHomeLoopbackTest, WithABranchChosenTheFundAccountFormGetsTheCustomerToo) {
    expectCustomerShownAfterLogin(std::string("0101") + account::kAccount);
}

// A customer information request refused again after its retry: the
// server's message is said once, the page shows no customer card (no empty
// one), and the held stocks still come. A later good answer brings the card.
TEST_F(WebHomeLoopbackTest, RefusedCustomerInformationIsSaidOnceAndShowsNoEmptyCard) {
    struct Row {
        const char* name;
        const char* message;  // the server's
        const char* said;
    };
    const Row rows[] = {
        {"the server's message", testserver::customer::kUnknownCustomerMessage,
         testserver::customer::kUnknownCustomerMessage},
        {"no message", "", kCustomerInfoFailed},
    };
    logIn();
    showPage();
    ASSERT_TRUE(pageShows("level", testserver::customer::kCustomerLevel));
    const auto cardShown = [&] { return js("getComputedStyle(document.getElementById('customer')).display"); };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        alerts.clear();
        controls->failNext(testserver::customer::kCustomerInfo, testserver::customer::kUnknownCustomerError, r.message,
                           2);
        js("document.getElementById('state').textContent = 'old'; document.getElementById('stocks').textContent = ''; 1");
        const int rightsBefore = count(testserver::customer::kCustomerInfo);
        const int heldBefore = count(account::kPositionQuery);
        showAgain();
        ASSERT_TRUE(processEventsAndClockUntil([&] {
            return count(testserver::customer::kCustomerInfo) - rightsBefore == 2 &&
                   count(account::kPositionQuery) - heldBefore == 1 && !page()->webRequestHandle->m_cWaitRecvData;
        }));
        ASSERT_TRUE(pageShows("state", "已连接")) << "the page loads";
        EXPECT_TRUE(pageShows("stocks", shownHeldStocks()));
        EXPECT_EQ(cardShown(), "none");
        EXPECT_EQ(alertMessages(), std::vector<std::string>{r.said});
        EXPECT_EQ(count(testserver::customer::kCustomerInfo) - rightsBefore, 2);
    }
    alerts.clear();
    showAgain();
    ASSERT_TRUE(pageShows("level", testserver::customer::kCustomerLevel));
    EXPECT_EQ(cardShown(), "block");
    EXPECT_TRUE(alertMessages().empty());
}

TEST_F(WebHomeLoopbackTest, FailuresAreRetriedOnceAndThePageLoadsInEveryEndState) {
    struct Row {
        const char* name;
        int failRights;     // error replies to 25000 in a row
        int failHeld;       // error replies to 117 in a row
        bool servicesOnly;
        bool marginOnly;
        int rightsAsked, heldAsked;
    };
    // One session; each row shows the page again.
    const Row rows[] = {
        {"one rights failure is asked again", 1, 0, false, false, 2, 1},
        {"a held-stock failure loads the page", 0, 1, false, false, 1, 1},
        {"a good reply after failures", 0, 0, false, false, 1, 1},
        {"services only: no held stocks asked", 0, 0, true, false, 1, 0},
        {"margin only: no held stocks asked", 0, 0, false, true, 1, 0},
    };
    logIn();
    showPage();
    ASSERT_TRUE(pageShows("level", testserver::customer::kCustomerLevel));
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        g_bIsLoginNotTrade = r.servicesOnly;
        if (r.marginOnly) {
            QMBServerListDeal::SetTradeLogState(0, JY_LOGIN_STOCK);
            QMBServerListDeal::SetTradeLogState(1, JY_LOGIN_MARGIN);
        }
        for (int i = 0; i < r.failRights; ++i) controls->failNext(testserver::customer::kCustomerInfo, -9, "系统繁忙");
        for (int i = 0; i < r.failHeld; ++i) controls->failNext(account::kPositionQuery, -9, "系统繁忙");
        js("document.getElementById('state').textContent = 'old'; 1");
        const int rightsBefore = count(testserver::customer::kCustomerInfo);
        const int heldBefore = count(account::kPositionQuery);
        showAgain();
        ASSERT_TRUE(processEventsAndClockUntil([&] {
            return count(testserver::customer::kCustomerInfo) - rightsBefore == r.rightsAsked &&
                   count(account::kPositionQuery) - heldBefore == r.heldAsked && !page()->webRequestHandle->m_cWaitRecvData;
        }));
        ASSERT_TRUE(pageShows("state", "已连接")) << "the page loads again";
        EXPECT_EQ(count(testserver::customer::kCustomerInfo) - rightsBefore, r.rightsAsked);
        EXPECT_EQ(count(account::kPositionQuery) - heldBefore, r.heldAsked);
        EXPECT_TRUE(pageShows("level", testserver::customer::kCustomerLevel));
        // A held-stock failure counts one and loads the page; a good reply resets the count.
        EXPECT_EQ(page()->loadTimes, r.failHeld);
    }
    g_bIsLoginNotTrade = false;
}

// The customer's texts of the login (GBK) with a byte that does not decode:
// the page shows each with U+FFFD in the odd byte's place and the rest kept,
// and the no-rights dialog its page opens greets the customer the same way.
TEST_F(WebHomeLoopbackTest, CustomerTextsKeepTheirReadablePartAroundUndecodableBytes) {
    using account::gbk;
    const std::string fffd = "\xEF\xBF\xBD";
    struct Row {
        const char* name;
        void (*set)(std::string_view raw);
        std::string raw;
        // What the page shows of the four, and the dialog of the name.
        std::string shownName, custid, branch, fund;
    };
    const std::string userName = account::kUserName;
    const Row rows[] = {
        {"a lone FF in the name", [](std::string_view raw) { SetRecordField(loginData.userName, raw); },
         gbk("张") + "\xFF" + gbk("明"), "张" + fffd + "明", account::kAccount, account::kBranch,
         account::kFundAccount},
        {"an 80 ending the customer code", [](std::string_view raw) { SetRecordField(loginData.userCode, raw); },
         std::string(account::kAccount) + "\x80", userName, account::kAccount + fffd, account::kBranch,
         account::kFundAccount},
        {"a lead byte ending the branch", [](std::string_view raw) { SetRecordField(loginData.khBranch, raw); },
         std::string(account::kBranch) + "\x81", userName, account::kAccount, account::kBranch + fffd,
         account::kFundAccount},
        {"a lone FF amid the fund account", [](std::string_view raw) { SetRecordField(loginData.fundAccount, raw); },
         "1088\xFF" "0001", userName, account::kAccount, account::kBranch, "1088" + fffd + "0001"},
    };
    logIn();
    showPage();
    ASSERT_TRUE(pageShows("level", testserver::customer::kCustomerLevel));
    const QMBLoginDataRecord loggedIn = loginData;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        loginData = loggedIn;
        r.set(r.raw);
        const int rightsBefore = count(testserver::customer::kCustomerInfo);
        const int heldBefore = count(account::kPositionQuery);
        showAgain();
        ASSERT_TRUE(processEventsAndClockUntil([&] {
            return count(testserver::customer::kCustomerInfo) > rightsBefore &&
                   count(account::kPositionQuery) > heldBefore && !page()->webRequestHandle->m_cWaitRecvData;
        }));
        EXPECT_TRUE(pageShows("name", r.shownName));
        EXPECT_TRUE(pageShows("custid", r.custid));
        EXPECT_TRUE(pageShows("branch", r.branch));
        EXPECT_TRUE(pageShows("fund", r.fund));

        VQUIWebHomeView& home = *page()->webHomeView;
        home.privilegeDlg.reset();
        js("document.getElementById('m-norights').click(); 1");
        ASSERT_TRUE(processEventsAndClockUntil([&] { return home.privilegeDlg && home.privilegeDlg->visible(); }));
        platform::UIAnimationService::shared().finishAll();
        EXPECT_EQ(home.privilegeDlg->username->text(), r.shownName);
        EXPECT_EQ(home.privilegeDlg->hello->text(), QMBHomepageNoPrivilegeDialog::kHello);
        if (&r == &rows[0]) testsupport::saveScreenshot(platform::grabScreen(), "web_home_undecodable_name.png");
        home.privilegeDlg->dismissAnimated(false);
        home.privilegeDlg.reset();
    }
    loginData = loggedIn;
}

// The page's information button opens the viewer on an article the
// information server has, and the viewer shows its text.
TEST_F(WebHomeLoopbackTest, ThePagesInformationButtonShowsAnArticleOfTheServer) {
    logIn();
    showPage();
    ASSERT_TRUE(pageShows("custid", account::kAccount));
    const int before = count(testserver::info::kInfoTree);
    js("document.getElementById('p-info').click(); 1");
    const auto viewer = [] {
        const auto& stack = QMBHomepageDialog::dialogStack();
        return stack.empty() ? nullptr : dynamic_cast<QMBHomepageInfoContentDialog*>(stack.back());
    };
    ASSERT_TRUE(processEventsAndClockUntil([&] { return viewer() && count(testserver::info::kInfoTree) > before; }));
    // A refused item leaves the viewer without a page.
    ASSERT_TRUE(processEventsAndClockUntil(
        [&] { return viewer()->shownKind() == QMBHomepageInfoContentDialog::Shown::Page; }, 0.5, 20))
        << "the viewer stays blank";
    std::string asked;
    for (const auto& request : server.tradeRequests())
        if (request.action == testserver::info::kInfoTree) asked = request.field("HsString");
    const std::optional<std::string> article = testserver::info::articleText(asked);
    ASSERT_TRUE(article.has_value()) << "the server has no article " << asked;
    // The body's last line, its spaces as the page writes them.
    const std::string last = article->substr(article->rfind("\r\n") + 2);
    EXPECT_NE(viewer()->shownPage().find(last), std::string::npos) << viewer()->shownPage();
    viewer()->dismissAnimated(false);
}
