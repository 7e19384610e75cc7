// The back-office pages against the loopback back office, driven by taps on
// the left menu and the pages' buttons and keys typed into their fields:
// the login gate, login and logout, each query, the stale-operator case,
// the answer area's one element per line, and where each operator field and
// back-office setting goes in the requests.
#include "comm/QMBCCommDataManager.h"
#include "core/FreshDocuments.h"
#include "core/QMBCDisStyleObj.h"
#include "core/QMBCSystermConfig.h"
#include "home/backoffice/KessServiceDocuments.h"
#include "home/backoffice/VQUISelfOpenViewController.h"
#include "platform/AlertPresenter.h"
#include "platform/ConsoleLog.h"
#include "platform/ui/QtViews.h"
#include "shell/QMBMyMenuView.h"
#include "shell/QMBUIBaseNavController.h"
#include "shell/VQRmnLeftMenuProfile.h"
#include "testserver/KessBackOffice.h"
#include "../ui/UITestSupport.h"
#include "support/DebugLogCapture.h"
#include "support/TestSupport.h"

#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

using platform::NSIndexPath;
using platform::New;
using platform::RecordingAlertPresenter;
using platform::SetConsoleSink;
using platform::UIControlEventTouchUpInside;
using platform::UITableView;
using platform::UITextField;
using platform::UIView;
using platform::lineEditOf;
using platform::setAlertPresenter;
using testserver::KessAnswer;
using testserver::KessFault;
using testserver::KessBackOffice;
using testsupport::processEventsUntil;

namespace {

// The firm's back-office settings of these tests, none of them the shipped value.
constexpr const char* kFirmNamespace = "http://kess.firm.example/ns";
constexpr const char* kFirmAgentAddress = "10.8.7.6";
constexpr const char* kFirmCheckAddress = "上海";

// Puts one back-office controller on the window, with its settings pointing at a loopback server
// that records the calls it gets. A test picks a menu row with choose, fills fields with type and
// sends with sendAndWait, then compares the recorded call, the answer area and the alerts. Login
// state, style, menu profile and settings are globals, so SetUp and TearDown have to keep them
// from leaking between tests.
class SelfOpenPagesTest : public uitest::UIKitTest {
protected:
    void SetUp() override {
        UIKitTest::SetUp();
        // Read from the bundle before the fresh documents come.
        GetLeftMenuProfile(true);
        docs = std::make_unique<FreshDocuments>();
        g_pDefStyle = std::make_unique<QMBCDisStyleObj>();
        g_pDefStyle->InitStyle();
        setAlertPresenter(&alerts);
        // The sink captures this, and the alert presenter is a member too, so TearDown takes both
        // out before the fixture is destroyed.
        SetConsoleSink([this](std::string_view line) { console.emplace_back(line); });
        // A login left by an earlier test would open the gate that these tests expect to be
        // closed.
        ResetOperatorState();
        // Port 0 lets the system pick a free port. Listening has to come before the settings are
        // written, because the port goes into BackOfficeHost.
        ASSERT_TRUE(office.listen(0));
        // The firm's settings point the back office at the loopback one.
        const std::string ini = docs->root() + "/firm.ini";
        testsupport::writeFile(ini, "[SystemSetting]\r\nBackOfficeHost=127.0.0.1:" + std::to_string(office.port()) +
                                        "\r\nBackOfficeNamespace=" + kFirmNamespace +
                                        "\r\nBackOfficeAgentAddress=" + kFirmAgentAddress +
                                        "\r\nBackOfficeCheckAddress=" + kFirmCheckAddress + "\r\n");
        loadSettings(ini);
        // Made after the style, the alert presenter and the settings are in place.
        page = std::make_shared<VQUISelfOpenViewController>();
        nav = std::make_shared<QMBUIBaseNavController>(page);
        // As over the launch login, where the start option opens it.
        nav->setNavigationBarHidden(true);
        window->setRootViewController(nav);
        finishAnimations();
        loop->runPending();
    }
    void TearDown() override {
        // The window gives up the controller first, so that the resets below can release the pages
        // while the server, the settings and the documents still exist.
        window->setRootViewController(nullptr);
        nav.reset();
        page.reset();
        ResetOperatorState();
        g_pLeftMenuProfile.reset();
        SetConsoleSink(nullptr);
        setAlertPresenter(nullptr);
        // Dropped before docs, whose folder holds the file these settings were loaded from.
        g_pSystermConfig.reset();
        docs.reset();
        UIKitTest::TearDown();
    }
    // Clears the loaded flag and replaces the object before giving the path, so that each call
    // starts from a new configuration. SetUp loads the firm's file with it, and the last test
    // loads the shipped one over that.
    static void loadSettings(const std::string& ini) {
        const QMBCHqDataBuffer path(ini.c_str());
        QMBCSystermConfig::ResetLoadedFlag();
        g_pSystermConfig = std::make_unique<QMBCSystermConfig>();
        g_pSystermConfig->InitPath(&path);
    }
    // A tap on the menu row of the id; the menu reports it 0.2 s later.
    void choose(int id) {
        QMBMyMenuView* menu = page->m_pLeftView();
        ASSERT_TRUE(menu);
        // The panel may have slid out after the last choice.
        if (page->leftViewXPos != 0) page->OnMenu(page->m_pLeftBaseView(), nullptr, 0);
        finishAnimations();
        const auto& shown = menu->m_pMenuShow();
        // The row is found by id in the menu as it is shown, so tests do not depend on row
        // positions. Without a shown menu the loop does not run and the failure below names the
        // id.
        for (int i = 0; shown && i < shown->GetCount(); ++i) {
            if (static_cast<int>(shown->GetDataAt(i)->m_nID) != id) continue;
            UITableView* table = menu->m_tvMenu();
            table->layoutIfNeeded();
            const CGRect r = table->rectForRowAtIndexPath(NSIndexPath::indexPathForRow(i, 0));
            tap(table->convertPointToView(CGPointMake(CGRectGetMidX(r), CGRectGetMidY(r)), nullptr));
            // Lands just past the delay, so the choice has been reported by the time this returns.
            loop->advance(QMBMyMenuView::kSendDelay + 0.01);
            finishAnimations();
            return;
        }
        FAIL() << "no row " << id;
    }
    // Taps the middle of the control in window coordinates, so the touch goes through hit testing
    // as a user's would; a covered or hidden control would not get it.
    void press(UIView* control) {
        ASSERT_TRUE(control);
        const CGRect r = control->convertRectToView(control->bounds(), nullptr);
        tap(CGPointMake(CGRectGetMidX(r), CGRectGetMidY(r)));
    }
    // Taps the field and then sends the keys to the Qt line edit behind it. Nothing here clears
    // the field, so text already in it is not replaced on purpose.
    void type(UITextField* field, const std::string& text) {
        press(field);
        QTest::keyClicks(lineEditOf(field), QString::fromStdString(text));
    }
    template <class Page>
    Page* shown() {
        // Gives null when another kind of page is up, so tests use it both to reach a page and to
        // ask which one shows. The pointer is not an owning one: fetch it again after a choice
        // that may change subFuncView.
        return dynamic_cast<Page*>(page->subFuncView.get());
    }
    // Waits in two steps: first until the office has recorded a new call, then until the view's
    // request has left its sending and response states.
    void sendAndWait(VQUISelfOpenBaseView* view, UIView* button) {
        // Counted before the press, so that a call that arrives quickly is still seen as new.
        const std::size_t before = office.calls().size();
        press(button);
        ASSERT_TRUE(processEventsUntil([&] { return office.calls().size() > before; }));
        ASSERT_TRUE(processEventsUntil([&] {
            // A failed connection ends the wait as well, so this says nothing of success; the
            // caller checks the outcome.
            return view->soapRequest && view->soapRequest->connState() != VQUISOAPRequest::kSending &&
                   view->soapRequest->connState() != VQUISOAPRequest::kResponseHead;
        }));
    }
    // Goes through the login page with the keyboard and the button. The defaults are accepted by
    // the loopback office. The result is not checked here, so tests also use this for a login that
    // is meant to fail or to bring no operator record.
    void login(const std::string& account = "8001", const std::string& password = "123456") {
        // The menu's first row starts selected: a tap on it tells nothing.
        choose(page->preSelectMenuID == 0 ? 1004 : 1001);
        ASSERT_FALSE(page->preSelectMenuID == 0);
        auto* p = shown<VQUISelfOpenOperatorLogin>();
        ASSERT_TRUE(p);
        type(p->tfLoginAccount.get(), account);
        type(p->tfLoginPasssword.get(), password);
        sendAndWait(p, p->loginBtn.get());
    }
    // The alert texts in the order they came, so back() is the newest one.
    std::vector<std::string> messages() const {
        std::vector<std::string> out;
        for (const auto& a : alerts.alerts()) out.push_back(a.content.message);
        return out;
    }

    // Members are destroyed from the last one up, so nav and page are declared after the server,
    // the alerts and the documents.
    std::unique_ptr<FreshDocuments> docs;
    RecordingAlertPresenter alerts;
    std::vector<std::string> console;
    KessBackOffice office;
    std::shared_ptr<VQUISelfOpenViewController> page;
    std::shared_ptr<QMBUIBaseNavController> nav;
};

}  // namespace

// The first row's page, the operator login, shows from the start in the
// centre area beside the menu: its orange, its fields and its buttons.
TEST_F(SelfOpenPagesTest, TheMenuHoldsTheBackOfficesPagesAndTheLoginShowsAtFirst) {
    EXPECT_EQ(page->leftViewWidth, 155);
    std::vector<int> ids;
    for (int i = 0; i < page->m_pLeftMenu()->GetCount(); ++i)
        ids.push_back(static_cast<int>(page->m_pLeftMenu()->GetDataAt(i)->m_nID));
    // The order counts as well as the ids, since the vectors are compared element by element.
    EXPECT_EQ(ids, (std::vector<int>{1001, 1003, 1004, 1005, 1006, 1101}));
    auto* login = shown<VQUISelfOpenOperatorLogin>();
    ASSERT_TRUE(login);
    // 1002 goes with the login page and is not among the menu's rows above.
    EXPECT_EQ(page->preSelectMenuID, 1002);
    EXPECT_EQ(page->subFuncView->frame(), page->m_pCenterView()->frame());
    // Both rectangles are converted to window coordinates; in the coordinates of their own parents
    // the comparison below would mean nothing.
    const CGRect menu = page->m_pLeftBaseView()->convertRectToView(page->m_pLeftBaseView()->bounds(), nullptr);
    const CGRect centre = login->convertRectToView(login->bounds(), nullptr);
    EXPECT_LE(CGRectGetMaxX(menu), centre.origin.x) << "the page lies beside the menu";
    const QImage shot = platform::grabScreen();
    testsupport::saveScreenshot(shot, "back_office_first.png");
    // The page's orange below its fields, and a field's white.
    const CGPoint below = login->convertPointToView(CGPointMake(120, 400), nullptr);
    // rgb() leaves the alpha out, so only the colour itself is compared.
    EXPECT_EQ(shot.pixelColor(static_cast<int>(below.x), static_cast<int>(below.y)).rgb(), QColor(255, 128, 0).rgb());
    const UITextField* account = login->tfLoginAccount.get();
    ASSERT_TRUE(account);
    EXPECT_FALSE(account->isHidden());
    const CGPoint field = account->convertPointToView(CGPointMake(150, 15), nullptr);
    EXPECT_EQ(shot.pixelColor(static_cast<int>(field.x), static_cast<int>(field.y)).rgb(), QColor(Qt::white).rgb());
}

TEST_F(SelfOpenPagesTest, OrderPageBeforeLoginShowsTheLoginAndAfterItTheOrders) {
    // Set up before the login so that it covers the typing and sending of the password, which the
    // last line looks for.
    testsupport::ScopedDebugLog debugLog;
    choose(1003);
    // The order row was tapped, but without a login the controller shows the login page and
    // records that page's id instead of 1003.
    EXPECT_EQ(page->preSelectMenuID, 1002);
    ASSERT_TRUE(shown<VQUISelfOpenOperatorLogin>());
    EXPECT_EQ(page->subFuncView->frame(), page->m_pCenterView()->frame());
    login();
    EXPECT_EQ(g_nOperatorLogin, 1);
    ASSERT_TRUE(g_dicOperatorInfo);
    EXPECT_EQ(VQUISelfOpenBaseView::OperatorField("USER_NAME"), testserver::kess::kOperatorName);
    EXPECT_TRUE(messages().empty()) << "tips mode 2 keeps a success quiet";

    choose(1003);
    auto* orders = shown<VQUISelfOpenQueryOrderInfo>();
    ASSERT_TRUE(orders);
    EXPECT_EQ(page->preSelectMenuID, 1003);
    sendAndWait(orders, orders->loginBtn.get());
    // sendAndWait returned after the number of calls grew, so the last entry is the query just
    // sent.
    const auto& call = office.calls().back();
    EXPECT_EQ(call.operation, "queryOrderInfo");
    EXPECT_EQ(call.fields.at("OPERATOR"), "8001");
    EXPECT_EQ(call.fields.at("CUST_NAME"), testserver::kess::kOperatorName);
    // The test types nothing on this page, so this is the start date it sends by itself.
    EXPECT_EQ(call.fields.at("BGN_DATE"), "20130101");
    const std::string shownText = orders->funcAnsView->text();
    // The whole element is found in one piece: lines break between tags, not between a tag and its
    // text.
    EXPECT_NE(shownText.find("<ORDER_ID>20131105000012</ORDER_ID>"), std::string::npos);
    EXPECT_EQ(shownText.find("><"), std::string::npos) << "one element per line";
    // The password that login typed must turn up neither in the console lines nor in the debug
    // log.
    for (const auto& line : console) EXPECT_EQ(line.find("123456"), std::string::npos) << line;
    EXPECT_FALSE(debugLog.mentions("123456"));
}

TEST_F(SelfOpenPagesTest, EachQuerySendsItsOperationAsTheLoggedInOperator) {
    login();
    struct Case {
        int id;
        const char* operation;
        const char* field;
        const char* value;
    };
    // Each row names one field that is typical of its request; the full mapping of operator fields
    // is checked in a later test.
    const Case cases[] = {
        {1004, "queryOperatorMenuList", "PRJ_VERSION", "1"},
        {1005, "queryOperatorOrgList", "ORG_TYPE", "@"},
        {1006, "querySchedule", "BGN_DATE", "20130901"},
        {1101, "registSummaryInfo", "P_USER_NAME", "林晓岚[8001]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.operation);
        choose(c.id);
        // The base type is enough: the query pages share its loginBtn, which sends their query,
        // and its funcAnsView, so one loop can drive all four.
        auto* view = page->subFuncView.get();
        ASSERT_TRUE(view);
        sendAndWait(view, view->loginBtn.get());
        const auto& call = office.calls().back();
        EXPECT_EQ(call.problem, "");
        EXPECT_EQ(call.operation, c.operation);
        EXPECT_EQ(call.fields.at("OPERATOR"), "8001");
        EXPECT_EQ(call.fields.at(c.field), c.value);
        EXPECT_NE(view->funcAnsView->text().find("<flag>1</flag>"), std::string::npos);
    }
    EXPECT_TRUE(messages().empty());
}

TEST_F(SelfOpenPagesTest, LogoutWithAnEmptyPasswordDoesNothing) {
    login();
    choose(1001);
    auto* p = shown<VQUISelfOpenOperatorLogin>();
    ASSERT_TRUE(p);
    // Only the account is filled in, which leaves the password as the one reason for the logout to
    // stop.
    type(p->tfLoginAccount.get(), "8001");
    const std::size_t before = office.calls().size();
    press(p->logoutBtn.get());
    // Gives a call that was sent after all the time to arrive; without it the unchanged count
    // would prove little.
    ASSERT_TRUE(testsupport::settle());
    EXPECT_EQ(office.calls().size(), before);
    EXPECT_EQ(g_nOperatorLogin, 1);
    // The page did not even make a request object.
    EXPECT_FALSE(p->soapRequest);
}

TEST_F(SelfOpenPagesTest, LogoutClearsTheOperatorAndQueriesThenSaySo) {
    login();
    choose(1001);
    auto* p = shown<VQUISelfOpenOperatorLogin>();
    type(p->tfLoginAccount.get(), "8001");
    // Not the operator's password: the logout goes out and succeeds with it, so on this path the
    // field only has to be filled.
    type(p->tfLoginPasssword.get(), "x");
    sendAndWait(p, p->logoutBtn.get());
    EXPECT_EQ(office.calls().back().operation, "operatorLogout");
    EXPECT_EQ(g_nOperatorLogin, 0);
    EXPECT_FALSE(g_dicOperatorInfo);
    EXPECT_EQ(messages(), (std::vector<std::string>{"操作员已登出"})) << "tips mode 1 on a logout";
    // Logged out, every page is the login page; a page made by hand finds no operator.
    choose(1004);
    EXPECT_TRUE(shown<VQUISelfOpenOperatorLogin>());
    // Making the page directly goes round the menu's login gate and reaches the page's own check
    // for an operator.
    auto menus = New<VQUISelfOpenQueryOperatorMenuList>(CGRectMake(0, 0, 800, 700));
    // Some text has to be there, or the emptying could not be seen.
    menus->funcAnsView->setText("old");
    const std::size_t before = office.calls().size();
    // The page is not in the window, so a tap cannot reach it and the action is sent to the button
    // directly.
    menus->loginBtn->sendActionsForControlEvents(UIControlEventTouchUpInside);
    EXPECT_EQ(messages().back(), "获取用户信息错误");
    EXPECT_EQ(menus->funcAnsView->text(), "") << "the menu list empties its answer first";
    EXPECT_EQ(office.calls().size(), before);
}

TEST_F(SelfOpenPagesTest, ALoginWithoutRowLeavesNoStaleOperator) {
    login();
    ASSERT_TRUE(g_dicOperatorInfo);
    // Queued for the next call: the office accepts the login but its answer carries no operator
    // row.
    office.queueAnswer(KessAnswer::LoginNoRow);
    login("8001", "123456");
    // The flag and the record part here. The flag alone opens the gate, so the page for 1005 does
    // show below, and it is the absent record that stops its query.
    EXPECT_EQ(g_nOperatorLogin, 1);
    // The earlier operator's record is gone: no query runs as them.
    EXPECT_FALSE(g_dicOperatorInfo);
    choose(1005);
    auto* orgs = shown<VQUISelfOpenQueryOperatorOrgList>();
    ASSERT_TRUE(orgs);
    const std::size_t before = office.calls().size();
    // A plain press, because sendAndWait would wait for a call that must not come.
    press(orgs->loginBtn.get());
    EXPECT_EQ(messages().back(), "获取用户信息错误");
    EXPECT_EQ(office.calls().size(), before);
}

TEST_F(SelfOpenPagesTest, AFailedLoginShowsThePromptAndKeepsTheLoginPage) {
    login("8001", "wrong");
    EXPECT_EQ(g_nOperatorLogin, 0);
    EXPECT_EQ(messages(), (std::vector<std::string>{"操作员代码或密码错误"}));
    // The refused login left the gate closed, so this row leads to the login page again.
    choose(1006);
    EXPECT_TRUE(shown<VQUISelfOpenOperatorLogin>());
}

// While a call is under way the controller's loading overlay covers the
// page, and it goes with each way the call ends, each failure said once: an
// answer, a refusal in it, a reply without an answer, a closed connection,
// and no answer until the client's own time-out.
TEST_F(SelfOpenPagesTest, TheLoadingOverlayShowsWhileACallIsUnderWayAndGoesWithEachOutcome) {
    struct Case {
        const char* name;
        KessFault fault;
        int faults;  // the client sends again over a connection that closed unanswered
        std::optional<KessAnswer> answer;
        double waits;  // seconds on the clock with the overlay still up
        std::vector<std::string> said;
    };
    // The first two cases get a regular answer and differ in what it says. The next three get a
    // reply that cannot be used and share one message. The last two get no reply, and each has its
    // own message: one for a closed connection, one for the time-out.
    const Case cases[] = {
        {"an answer", KessFault::None, 0, std::nullopt, 0, {}},
        {"a refusal in the answer", KessFault::None, 0, KessAnswer::FailPrompt, 0, {"后台处理失败，请稍后再试"}},
        {"a server error", KessFault::ServerError, 1, std::nullopt, 0, {VQUISelfOpenBaseView::kUnreadableAnswer}},
        {"a SOAP fault", KessFault::SoapFault, 1, std::nullopt, 0, {VQUISelfOpenBaseView::kUnreadableAnswer}},
        {"a reply that is no XML", KessFault::GarbledBody, 1, std::nullopt, 0, {VQUISelfOpenBaseView::kUnreadableAnswer}},
        {"a closed connection", KessFault::Drop, 3, std::nullopt, 0, {VQUISOAPRequest::kUnreachableMessage}},
        {"no answer", KessFault::Stall, 1, std::nullopt, VQUISOAPRequest::kTimeoutSeconds - 0.5,
         {VQUISOAPRequest::kTimedOutMessage}},
    };
    choose(1004);
    auto* p = shown<VQUISelfOpenOperatorLogin>();
    ASSERT_TRUE(p);
    // Typed once for the whole loop: no row is chosen inside it, so the same page and its filled
    // fields serve each case.
    type(p->tfLoginAccount.get(), testserver::kess::kOperatorCode);
    type(p->tfLoginPasssword.get(), testserver::kess::kOperatorPassword);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Faults that the case before did not use up would otherwise hit this one.
        office.clearFaults();
        if (c.faults) office.queueFault(c.fault, c.faults);
        if (c.answer) office.queueAnswer(*c.answer);
        // Lets messages() hold only what this case says, which is how a failure told twice would
        // show up.
        alerts.clear();
        const std::size_t before = office.calls().size();
        press(p->loginBtn.get());
        // Checked straight after the press, before the events that could bring the answer are
        // processed.
        ASSERT_TRUE(page->IsLoadingData()) << "the overlay shows as the call goes";
        EXPECT_EQ(page->m_pTimerView->superview(), page->view());
        // The last subview is drawn on top, so being last means covering the page.
        EXPECT_EQ(page->view()->subviews().back().get(), page->m_pTimerView.get()) << "over the page";
        ASSERT_TRUE(processEventsUntil([&] { return office.calls().size() > before; }));
        if (c.waits > 0) {
            // Moves the loop's clock instead of waiting in real time. For the stalled call this
            // stops half a second before the client's time-out, where the overlay must still be
            // up.
            loop->advance(c.waits);
            EXPECT_TRUE(page->IsLoadingData()) << "still under way";
            if (c.fault == KessFault::Stall) testsupport::saveScreenshot(platform::grabScreen(), "back_office_waiting.png");
            // From 0.5 s before the time-out this goes to 0.5 s after it.
            loop->advance(1);
        }
        ASSERT_TRUE(processEventsUntil([&] { return !page->IsLoadingData(); }));
        EXPECT_EQ(messages(), c.said);
        // Only the calls that got no reply count as failed connections; a server error, a SOAP
        // fault and a garbled body did arrive, so their state differs although an alert was shown.
        EXPECT_EQ(p->soapRequest->connState() == VQUISOAPRequest::kConnectionFailed,
                  c.fault == KessFault::Drop || c.fault == KessFault::Stall);
    }
    office.clearFaults();
}

TEST_F(SelfOpenPagesTest, AnAnswerOfAReplacedRequestIsIgnored) {
    choose(1004);
    auto* p = shown<VQUISelfOpenOperatorLogin>();
    p->funcAnsView->setText("kept");
    // This request is not the one the view holds, so the answer handed over in its name must leave
    // the text alone.
    VQUISOAPRequest stale;
    p->didDealReceiveData(&stale, "<a><b>1</b></a>");
    EXPECT_EQ(p->funcAnsView->text(), "kept");
}

TEST(SelfOpenAnswerTest, AnswerAreaShowsOneElementPerLine) {
    struct Case {
        std::string in, out;
    };
    // A break goes in only where > is followed directly by <. The space in "</a> <b/>" keeps that
    // text on one line, and "><><" has two such places, so it gets two breaks.
    const Case cases[] = {
        {"<a><b>1</b></a>", "<a>\r\n<b>1</b>\r\n</a>"},
        {"", ""},
        {"plain", "plain"},
        {"<a>x</a> <b/>", "<a>x</a> <b/>"},
        {"><><", ">\r\n<>\r\n<"},
    };
    for (const Case& c : cases) EXPECT_EQ(VQUISelfOpenBaseView::AnswerLines(c.in), c.out) << c.in;
}

TEST_F(SelfOpenPagesTest, CallsGoToTheBackOfficeHostOfTheSettings) {
    // office.url() holds the port chosen in SetUp, so a match shows that the address came from the
    // firm's file. Request data made without arguments starts with the same address.
    EXPECT_EQ(kess::ServiceEndpoint(), office.url());
    EXPECT_EQ(VQUISOAPRequestData().requestDomain, office.url());
}

TEST_F(SelfOpenPagesTest, EveryOperatorFieldAndSettingGoesToItsOwnRequestField) {
    login();
    ASSERT_EQ(g_nOperatorLogin, 1);
    namespace k = testserver::kess;
    const std::string code = k::kOperatorCode;
    const std::string name = k::kOperatorName;
    // Four different values: two fields swapped show up as a wrong value.
    ASSERT_NE(code, k::kOperatorOrg);
    const std::map<std::string, std::string> loginFields = {{"OPERATOR", code}, {"USER_CODE", code}, {"AGENT_IP", kFirmAgentAddress}};
    // Serves both the order query and the schedule query, which carry the same operator fields.
    const std::map<std::string, std::string> order = {{"OPERATOR", code},   {"OP_USER", code},
                                                      {"F_USER_CODE", code}, {"INT_ORG", k::kOperatorOrg},
                                                      {"CUST_NAME", name},   {"ID_CODE", k::kOperatorIdCode}};
    // P_USER_NAME joins two values: name 林晓岚 and code 8001 give 林晓岚[8001]. CHECK_ADDRESS comes
    // from the settings, not from the login.
    const std::map<std::string, std::string> regist = {
        {"OPERATOR", code},     {"OP_CODE", code},    {"P_USER_CODE", code},      {"F_USER_CODE", code},
        {"INT_ORG", k::kOperatorOrg}, {"OP_NAME", name}, {"F_USER_NAME", name}, {"P_USER_NAME", name + "[" + code + "]"},
        {"CHECK_ADDRESS", kFirmCheckAddress}};
    struct Case {
        int id;
        const char* operation;
        std::map<std::string, std::string> fields;
    };
    const Case cases[] = {
        {1003, "queryOrderInfo", order},
        {1004, "queryOperatorMenuList", {{"OPERATOR", code}}},
        {1005, "queryOperatorOrgList", {{"OPERATOR", code}}},
        {1006, "querySchedule", order},
        {1101, "registSummaryInfo", regist},
    };
    // Compares the latest call with the expected fields; other fields in the request are not
    // looked at. A failed ASSERT inside leaves only the lambda, so the remaining cases still run.
    auto check = [&](const std::map<std::string, std::string>& expected) {
        const auto& call = office.calls().back();
        EXPECT_EQ(call.problem, "");
        for (const auto& [field, value] : expected) {
            // Looked up with find, so an absent field is reported by name instead of throwing as
            // at() would.
            const auto it = call.fields.find(field);
            ASSERT_NE(it, call.fields.end()) << field;
            EXPECT_EQ(it->second, value) << field;
        }
        // Searched for in the raw body, because the namespace is an attribute in the markup and
        // not one of the parsed fields.
        EXPECT_NE(call.request.body.find(std::string(" xmlns=\"") + kFirmNamespace + "\">"), std::string::npos)
            << "the namespace of the settings";
    };
    {
        SCOPED_TRACE("operatorLogin");
        // The login's call has to be checked before the loop, while it is still the latest one.
        EXPECT_EQ(office.calls().back().operation, "operatorLogin");
        check(loginFields);
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.operation);
        choose(c.id);
        auto* view = page->subFuncView.get();
        ASSERT_TRUE(view);
        sendAndWait(view, view->loginBtn.get());
        EXPECT_EQ(office.calls().back().operation, c.operation);
        check(c.fields);
    }
}

TEST_F(SelfOpenPagesTest, TheShippedSettingsHoldTheBackOfficeValues) {
    // Replaces the firm's settings that SetUp loaded, so the values below can only come from the
    // bundle's file.
    loadSettings(testsupport::fixturePath("../../bundle/QMBSystermSetting.ini"));
    EXPECT_EQ(kess::ServiceNamespace(), "http://kess.server.services");
    EXPECT_EQ(kess::AgentAddress(), "127.0.0.1");
    EXPECT_EQ(kess::CheckAddress(), "深圳");
    // The namespace of the settings also reaches the request data, as its operator URL.
    EXPECT_EQ(kess::MakeRequestData(kess::kOperatorLogout, "")->reqOperatorURL.value_or(""), "http://kess.server.services");
    ResetConnectionGlobals();
}
