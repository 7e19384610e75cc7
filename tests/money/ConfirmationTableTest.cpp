// Every page whose screen sends money, put through the same moments. The
// connection the request waits for is one whose connect hangs until the
// table lets it through (or has the system give up on it). In every moment
// the money requests the server received are checked whole against the one
// the confirmation named, and the words said from the confirmation on are
// checked exactly:
// - a look-up landing while the confirmation is open: "确定" sends what it
//   named;
// - a look-up while the confirmed request waits, and one written before it:
//   the request goes first at the connected report, once, as confirmed;
// - a second confirmation while it waits: refused with its word;
// - a logout, and a logout followed by a new login: dropped with a word,
//   nothing goes when the connection comes;
// - a refusal by the session: said, nothing goes later;
// - the page emptied, and the page gone, while the confirmation is open or
//   while the request waits: said, nothing goes;
// - the connect it waits on failing: said at once, nothing goes later;
// - another connection made while it waits (as the server settings make
//   one): said when that one comes up, and not sent on it;
// - the session still connecting at "确定": a request that waits goes when
//   the connect is made; one sent at once is said not to have gone;
// - the request taken by the server, which then closes the connection, or
//   keeps it open and never answers: the screen stops waiting and says that
//   the request went with its outcome unknown and where to look, at once or
//   at the answer's limit, and nothing of it goes again;
// - the connect it waits on hanging: given up at the connect's limit,
//   before the overlay's, with its word; a look-up after it goes alone;
// - a key typed while the drawn confirmation is open: it reaches no field,
//   and "确定" sends what was confirmed.
// And the page registry of the trading workspace: every page sends money
// through a row of the table, or is named here as a page that sends none.
#include "money/ConfirmationTable.h"

#include "comm/ConnectionCutTestSupport.h"
#include "support/ConfirmedProbe.h"
#include "comm/JYServiceLoginData.h"
#include "comm/MoneyActions.h"
#include "comm/QMBCCommDataManager.h"
#include "comm/QMBCSession.h"
#include "comm/TradeCipher.h"
#include "core/DeviceIdentifier.h"
#include "core/QMBTMenuViewData.h"
#include "core/QMBUIDeviceIPAddress.h"
#include "funds/FundsShellHooks.h"
#include "margin/MarginShellHooks.h"
#include "platform/DeviceInfo.h"
#include "platform/ui/QtViews.h"
#include "platform/ui/UITextField.h"
#include "platform/ui/WindowAlertPresenter.h"
#include "platform/ui/UIBarButtonItem.h"
#include "platform/ui/UIToolbar.h"
#include "shell/CMyTimerView.h"
#include "shell/ConnectionAlerts.h"
#include "shell/PageIds.h"
#include "shell/QMBMyMenuView.h"
#include "shell/QMBUIBaseMessage.h"
#include "shell/ShellGlobals.h"
#include "testserver/AccountScript.h"
#include "trade/QMBUIBaseJYClientList.h"
#include "trade/TradePages.h"
#include "trade/TradeShellHooks.h"
#include "transfer/QMBUIFundTransform.h"
#include "transfer/TransferShellHooks.h"

#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace confirmtable {

std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    return text;
}

std::string HeaderText(Header header) {
    const JYServiceLoginData& record = *g_pJYLoginData;
    const bool margin = header == Header::Margin;
    std::string mobile(JYServiceLoginData::FieldText(record.m_mobilecode));
    if (mobile.empty()) mobile = GetSysUDID();
    std::vector<std::string> lines = {
        "mobilecode=" + mobile,
        "CheckKEY=" + std::string(JYServiceLoginData::FieldText(record.m_checkKey)),
        "MobileType=" + std::to_string(record.m_nMobileType),
        // The stock session's token is renewed by every inquiry and order
        // answer; the margin session's stays.
        margin ? "Token=" + std::string(JYServiceLoginData::FieldText(record.m_xyToken)) : std::string("Token=*"),
        "IphoneKey=*",
        "ZLib=3",
        "Reqno=*",
        "from=qmb.vqpl.ipad",
    };
    if (!margin) {
        lines.push_back("IMEI=" + GetSysUDID());
        lines.push_back("phonekind=" + platform::DeviceInfo::model());
        lines.push_back("phonever=" + platform::DeviceInfo::systemVersion());
        lines.push_back("mobilekind=ipad");
        const std::optional<std::string> mac = QMBUIDeviceIPAddress::GetDeviceMACInfoEx();
        if (mac && !mac->empty()) lines.push_back("mac=" + *mac);
    }
    return Joined(lines);
}

std::string Masked(const std::string& text) {
    std::string out;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = text.find("\r\n", at);
        const std::size_t stop = end == std::string::npos ? text.size() : end;
        std::string line = text.substr(at, stop - at);
        for (const char* key : {"IphoneKey=", "Reqno="})
            if (line.rfind(key, 0) == 0) line = std::string(key) + "*";
        if (line.rfind("Token=", 0) == 0 && line != "Token=" + std::string(JYServiceLoginData::FieldText(g_pJYLoginData->m_xyToken)))
            line = "Token=*";
        out += line;
        if (end != std::string::npos) out += "\r\n";
        at = end == std::string::npos ? text.size() : end + 2;
    }
    return out;
}

namespace {

// The request's action as the server files it: a name goes with the cancels.
int serverAction(std::string_view action) {
    const bool number = !action.empty() && std::all_of(action.begin(), action.end(), [](char c) { return c >= '0' && c <= '9'; });
    return number ? std::stoi(std::string(action)) : testserver::account::kCancel;
}

bool isMoney(const testserver::TradeRequest& request) { return QMBMoneyActionOf(request.text).has_value(); }

// The words a logout shows itself.
bool logoutNotice(const std::string& text) { return text == "帐号已经登出。" || text == "融资融券帐号已经登出。"; }

// The pages of the registry that send no money, and why.
const std::map<std::uint32_t, const char*>& pagesWithoutMoney() {
    static const std::map<std::uint32_t, const char*> pages = {
        {tradepage::kStockPassword, "password change"},
        {tradepage::kCommPassword, "communication password change"},
        {kFundFlowPage, "the flow of the transfers between fund accounts, a query"},
        {tradepage::kTransferHistory, "query"},
        {tradepage::kBankBalance, "bank balance query"},
        {tradepage::kAllocationQuery, "query"},
        {tradepage::kFundTransferHistory, "query"},
        {tradepage::kFundAccountBankBalance, "bank balance query"},
        {tradepage::kMoneyQuery, "query"},
        {tradepage::kPositionQuery, "query"},
        {tradepage::kTodayTradeQuery, "query"},
        {tradepage::kShareholderQuery, "query"},
        {tradepage::kHistoryTradeQuery, "query"},
        {tradepage::kAllotmentQuery, "query"},
        {tradepage::kMoneyFlowQuery, "query"},
        {tradepage::kDeliveryQuery, "query"},
        {tradepage::kReserveMessage, "the reserved message"},
        {tradepage::kFundHistoryTrades, "query"},
        {tradepage::kFundShares, "query"},
        {tradepage::kFundAccounts, "query"},
        {tradepage::kFundOpenAccount, "a fund account opened, no money"},
        {tradepage::kFundAddAccount, "a fund account added, no money"},
        {tradepage::kFundHistoryOrders, "query"},
        {tradepage::kMarginCreditFunds, "query"},
        {tradepage::kMarginHoldings, "query"},
        {tradepage::kMarginTodayTradeQuery, "query"},
        {tradepage::kMarginRepayableFunds, "query"},
        {tradepage::kMarginFinancingDebt, "query"},
        {tradepage::kMarginHistoryTrades, "query"},
        {tradepage::kMarginTransferHistory, "query"},
        {tradepage::kMarginPassword, "password change"},
        {tradepage::kMarginHistoryOrders, "query"},
        {tradepage::kMarginHistoryDeliveries, "query"},
        {tradepage::kMarginFundFlow, "query"},
        {tradepage::kMarginClosedContracts, "query"},
        {tradepage::kMarginAllotments, "query"},
    };
    return pages;
}

}  // namespace

void TableFixture::SetUp() {
    FundWorkspaceLoopbackTest::SetUp();
    if (HasFatalFailure()) return;
    InstallMarginShellHooks();
    InstallTransferShellHooks();
    // The messages a page posts (a logout among them) act on the shown page.
    g_navigationController = nav.get();
    QMBServerListDeal::SetTradeLogState(1, JY_LOGIN_STOCK | JY_LOGIN_MARGIN);
    // The margin book answers the margin login's token.
    JYServiceLoginData::CopyField(g_pJYLoginData->m_xyToken, testserver::account::kMarginToken);
    // The portfolio lists come on the information connection.
    ASSERT_TRUE(server.listen(testserver::Channel::Info, 0));
    QMBCCommDataManager::SetZXAddress("127.0.0.1", server.port(testserver::Channel::Info), true);
}

void TableFixture::TearDown() {
    g_navigationController = nullptr;
    FundWorkspaceLoopbackTest::TearDown();
}

QMBUIBaseTradeView* TableFixture::ShowPage(std::uint32_t workspaceType, std::uint32_t pageId) {
    if (!page || page->m_nPageType != workspaceType) {
        closeWorkspace();
        showWorkspace(workspaceType);
    }
    // The messages a page posts (a logout among them) act on the shown page.
    g_navigationController = nav.get();
    QMBTMenuViewData item(0, pageId, std::to_string(pageId));
    page->OnMenu(static_cast<int>(page->m_pLeftView()->m_nMenuType()), &item);
    loop->advance(0.3);
    finishAnimations();
    QMBUIBaseTradeView* screen = page->m_pGridView();
    if (!screen) ADD_FAILURE() << "no screen for page " << pageId;
    return screen;
}

void TableFixture::Touch(const platform::UIView* view) {
    if (!view) {
        ADD_FAILURE() << "nothing to touch";
        return;
    }
    tap(centreOf(view));
}

std::string TableFixture::TapRowOtherThan(QMBUIBaseSearchView& screen, const std::string& code) {
    const auto& rows = *screen.m_ayGridData();
    const auto column = static_cast<std::size_t>(screen.m_nCodeIndex);
    for (std::size_t i = 0; screen.m_nCodeIndex >= 0 && i < rows.size(); ++i) {
        if (static_cast<int>(i) == screen.m_nSelectRow() || column >= rows[i].size() || rows[i][column] == code) continue;
        tapRow(screen, static_cast<int>(i));
        return rows[i][column];
    }
    ADD_FAILURE() << "no row of another code than " << code;
    return {};
}

void TableFixture::Type(QMBUINumTextField* field, const char* keys) {
    if (!field) {
        ADD_FAILURE() << "no field to type into";
        return;
    }
    type(field, keys);
}

void TableFixture::Press(platform::UIToolbar* bar, const std::string& title) {
    if (!bar) {
        ADD_FAILURE() << "no toolbar for " << title;
        return;
    }
    press(bar, title);
}

void TableFixture::GiveUpWaiting() {
    // One at a time, the last shown first: an overlay may lie over another's
    // "取消".
    for (int round = 0; round < 8; ++round) {
        std::vector<platform::UIView*> views{window.get()};
        platform::UIView* cancel = nullptr;
        for (std::size_t i = 0; i < views.size(); ++i) {
            if (auto* overlay = dynamic_cast<CMyTimerView*>(views[i]); overlay && !overlay->isHidden())
                if (platform::UIView* button = overlay->viewWithTag(CMyTimerView::kCancelButtonTag)) cancel = button;
            for (const auto& sub : views[i]->subviews()) views.push_back(sub.get());
        }
        if (!cancel) return;
        tap(centreOf(cancel));
        loop->advance(0.02);
    }
    ADD_FAILURE() << "an overlay that does not go";
}

void WorkspaceScreen::Empty() { m_f.Workspace()->TradeLoginChange(1); }

void WorkspaceScreen::Close() { m_f.CloseWorkspace(); }

void WorkspaceScreen::TouchItem(platform::UIToolbar* bar, std::size_t index) {
    if (!bar || bar->items().size() <= index) {
        ADD_FAILURE() << "no toolbar item " << index;
        return;
    }
    m_f.Touch(bar->items()[index]->customView().get());
}

bool TableFixture::Until(const std::function<bool()>& cond) { return testsupport::processEventsAndClockUntil(cond); }

const platform::RecordingAlertPresenter::Shown* TableFixture::OpenConfirmation() const {
    const auto open = comm.alerts.openAlerts();
    for (auto it = open.rbegin(); it != open.rend(); ++it)
        if ((*it)->content.buttons == std::vector<std::string>{"确定", "取消"}) return *it;
    return nullptr;
}

bool TableFixture::AnswerConfirmation(int button) {
    const platform::RecordingAlertPresenter::Shown* open = OpenConfirmation();
    return open && comm.alerts.press(open->id, button);
}

namespace {

enum class Moment {
    LookUpWhileOpen,
    LookUpWhileItWaits,
    LookUpBeforeIt,
    Second,
    Logout,
    LogoutAndLogin,
    RefusedBySession,
    EmptiedWhileOpen,
    GoneWhileOpen,
    EmptiedWhileItWaits,
    LeftWhileItWaits,
    ConnectFailsWhileItWaits,
    ReconnectedWhileItWaits,
    StillConnectingAtYes,
    SentThenClosed,
    SentNeverAnswered,
    ConnectHangsPastTheOverlay,
    KeyUnderTheOpenConfirmation,
    AnsweredStaysQuiet,
    LateAnswer,
    AnotherActionUnderItsKey,
    TwoWentThenClosed,
};

constexpr Moment kMoments[] = {
    Moment::LookUpWhileOpen,    Moment::LookUpWhileItWaits,  Moment::LookUpBeforeIt,
    Moment::Second,             Moment::Logout,              Moment::LogoutAndLogin,
    Moment::RefusedBySession,   Moment::EmptiedWhileOpen,    Moment::GoneWhileOpen,
    Moment::EmptiedWhileItWaits, Moment::LeftWhileItWaits,   Moment::ConnectFailsWhileItWaits,
    Moment::ReconnectedWhileItWaits, Moment::StillConnectingAtYes, Moment::SentThenClosed,
    Moment::SentNeverAnswered,       Moment::ConnectHangsPastTheOverlay, Moment::KeyUnderTheOpenConfirmation,
    Moment::AnsweredStaysQuiet,      Moment::LateAnswer,                 Moment::AnotherActionUnderItsKey,
    Moment::TwoWentThenClosed,
};

const char* momentName(Moment m) {
    switch (m) {
    case Moment::LookUpWhileOpen: return "LookUpWhileTheConfirmationIsOpen";
    case Moment::LookUpWhileItWaits: return "LookUpWhileItWaits";
    case Moment::LookUpBeforeIt: return "LookUpWrittenBeforeIt";
    case Moment::Second: return "SecondConfirmationWhileItWaits";
    case Moment::Logout: return "Logout";
    case Moment::LogoutAndLogin: return "LogoutAndNewLogin";
    case Moment::RefusedBySession: return "RefusedByTheSession";
    case Moment::EmptiedWhileOpen: return "PageEmptiedWhileTheConfirmationIsOpen";
    case Moment::GoneWhileOpen: return "PageGoneWhileTheConfirmationIsOpen";
    case Moment::EmptiedWhileItWaits: return "PageEmptiedWhileItWaits";
    case Moment::LeftWhileItWaits: return "PageLeftWhileItWaits";
    case Moment::ConnectFailsWhileItWaits: return "ConnectFailsWhileItWaits";
    case Moment::ReconnectedWhileItWaits: return "AnotherConnectionMadeWhileItWaits";
    case Moment::StillConnectingAtYes: return "StillConnectingAtYes";
    case Moment::SentThenClosed: return "SentThenTheConnectionCloses";
    case Moment::SentNeverAnswered: return "SentAndNeverAnswered";
    case Moment::ConnectHangsPastTheOverlay: return "ConnectHangsPastTheOverlay";
    case Moment::KeyUnderTheOpenConfirmation: return "KeyUnderTheOpenConfirmation";
    case Moment::AnsweredStaysQuiet: return "AnsweredThenQuietPastTheAnswerLimit";
    case Moment::LateAnswer: return "TheAnswerComesAfterItsWord";
    case Moment::AnotherActionUnderItsKey: return "AReplyOfAnotherActionUnderItsKey";
    case Moment::TwoWentThenClosed: return "TwoWentThenTheConnectionCloses";
    }
    return "?";
}

// Whether the moment applies to the row.
bool applies(const Row& row, Moment m) {
    switch (m) {
    case Moment::LookUpWhileOpen:
    case Moment::EmptiedWhileOpen:
    case Moment::GoneWhileOpen:
    case Moment::KeyUnderTheOpenConfirmation: return row.confirms;
    case Moment::LookUpWhileItWaits:
    case Moment::LookUpBeforeIt:
    case Moment::Second:
    case Moment::EmptiedWhileItWaits:
    case Moment::LeftWhileItWaits:
    case Moment::ConnectFailsWhileItWaits:
    case Moment::ReconnectedWhileItWaits:
    case Moment::ConnectHangsPastTheOverlay: return row.waits;
    case Moment::Logout:
    case Moment::LogoutAndLogin:
    case Moment::RefusedBySession:
    case Moment::StillConnectingAtYes:
    case Moment::SentThenClosed:
    case Moment::SentNeverAnswered:
    case Moment::AnsweredStaysQuiet:
    case Moment::LateAnswer:
    case Moment::AnotherActionUnderItsKey:
    case Moment::TwoWentThenClosed: return true;
    }
    return false;
}

struct Case {
    const Row* row;
    Moment moment;
};

// The cases of the rows, of those whose screen class is (or, with `other`,
// is not) `screenClass` when one is given: the long groups run as two
// suites, so that CTest spreads them over the cores.
std::vector<Case> casesOf(const std::vector<Row>& rows, const char* screenClass = nullptr, bool other = false) {
    std::vector<Case> cases;
    for (const Row& row : rows) {
        if (screenClass && (std::string_view(row.screenClass) == screenClass) == other) continue;
        for (Moment m : kMoments)
            if (applies(row, m)) cases.push_back({&row, m});
    }
    return cases;
}

void PrintTo(const Case& c, std::ostream* os) { *os << c.row->name << " / " << momentName(c.moment); }

std::string caseName(const testing::TestParamInfo<Case>& info) {
    std::string name;
    for (const char* p = info.param.row->name; *p; ++p)
        name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return name + "_" + momentName(info.param.moment);
}

class ConfirmationTableTest : public TableFixture, public testing::WithParamInterface<Case> {
protected:
    void SetUp() override {
        TableFixture::SetUp();
        if (HasFatalFailure()) return;
        // The words the program says of a plain send that carries money.
        setConnectionReports(&m_alerts);
        // The confirmed request is refused with the table's word; every other
        // request is answered as the script answers it.
        std::set<int> actions;
        for (const QMBMoneyAction& money : QMBMoneyActions()) actions.insert(serverAction(money.action));
        for (int action : actions) {
            testserver::TestServer::TradeHandler original = server.tradeHandler(action);
            if (!original) continue;
            server.setTradeHandler(action, [this, original](const testserver::TradeRequest& request) {
                // While the table withholds answers, every money request of
                // the screen is taken and never answered (until the test
                // answers it).
                if (m_screen && m_withhold) {
                    m_withheld.push_back(request);
                    return std::vector<testserver::TradeReply>{};
                }
                if (m_screen && Masked(request.text) == m_screen->Expected()) return Refusal(request, nullptr);
                return original(request);
            });
        }
    }
    void TearDown() override {
        m_screen = nullptr;
        setConnectionReports(&comm.recorded);
        TableFixture::TearDown();
    }

    const Row& row() const { return *GetParam().row; }

    static bool waiting(Screen& screen) {
        QMBConfirmedRequests* service = screen.Service();
        return service && service->Waiting();
    }
    static std::string waitingText(Screen& screen) {
        QMBConfirmedRequests* service = screen.Service();
        return service ? testsupport::waitingText(*service) : std::string();
    }
    // The money requests the server took since the first `from`, masked.
    std::vector<std::string> moneySince(std::size_t from) const {
        std::vector<std::string> out;
        const auto& all = server.tradeRequests();
        for (std::size_t i = from; i < all.size(); ++i)
            if (isMoney(all[i])) out.push_back(Masked(all[i].text));
        return out;
    }
    // The words said after the first `from`, a logout's own notice left out.
    std::vector<std::string> saidSince(std::size_t from) const {
        std::vector<std::string> out;
        const std::vector<std::string> all = comm.alertMessages();
        for (std::size_t i = from; i < all.size(); ++i)
            if (!logoutNotice(all[i])) out.push_back(all[i]);
        return out;
    }
    std::size_t said() const { return comm.alertMessages().size(); }
    static bool isLookUp(const Screen& screen, const testserver::TradeRequest& request) {
        return screen.IsLookUp(request);
    }
    // The requests of the screen's look-up the server took since `from`.
    std::size_t lookUpsSince(const Screen& screen, std::size_t from) const {
        const auto& all = server.tradeRequests();
        std::size_t count = 0;
        for (std::size_t i = from; i < all.size(); ++i)
            if (isLookUp(screen, all[i])) ++count;
        return count;
    }

    // Its confirmation (or, without one, its request written); the words
    // said from the confirmation on are counted from the returned mark.
    std::size_t confirm(Screen& screen) {
        const bool opened = screen.Confirm();
        EXPECT_TRUE(opened) << testing::PrintToString(comm.alertMessages());
        return said();
    }
    // "确定" of the open confirmation, and the tenth before it is handed on.
    void answerYes() {
        ASSERT_TRUE(AnswerConfirmation(0)) << "no confirmation open";
        loop->advance(0.1);
    }
    void confirmAndAnswer(Screen& screen, std::size_t& mark) {
        mark = confirm(screen);
        if (row().confirms) {
            ASSERT_NO_FATAL_FAILURE(answerYes());
        }
    }
    // The server out of reach: every connect from now on hangs.
    void cut() {
        const mgrtest::ConnectionCut cut = mgrtest::outOfReach(server);
        ASSERT_NO_FATAL_FAILURE(cut.cut());
        m_mend = cut.mend;
    }
    // The connect under way goes through.
    void mend() {
        if (m_mend) m_mend();
        m_mend = nullptr;
    }
    // The connection asked for as a look-up asks, events and clock run:
    // nothing of the confirmed request goes.
    void expectNothingGoes(std::size_t from) {
        mend();
        QMBCCommDataManager::InitExchangeComm(nullptr, 0, false);
        ASSERT_TRUE(Until([] { return mgrtest::tradeSessionStatus() == 2; }));
        loop->advance(0.2);
        ASSERT_TRUE(testsupport::settle());
        EXPECT_EQ(moneySince(from), std::vector<std::string>{}) << "nothing of it goes";
    }
    // The confirmed request reaches the server once, whole, and is the
    // first request there since `from`; the screen says its refusal.
    void expectItWentOnce(Screen& screen, std::size_t from, std::size_t mark, bool first) {
        const std::size_t count = screen.ExpectedAll().size();
        ASSERT_TRUE(Until([&] { return moneySince(from).size() >= count && !waiting(screen); }))
            << testing::PrintToString(saidSince(mark));
        ASSERT_TRUE(Until([&] { return saidSince(mark).size() >= screen.SaidOnRefusal().size(); }))
            << testing::PrintToString(saidSince(mark));
        ASSERT_TRUE(testsupport::settle());
        EXPECT_EQ(moneySince(from), screen.ExpectedAll());
        if (first) {
            const auto& all = server.tradeRequests();
            ASSERT_GT(all.size(), from);
            EXPECT_EQ(Masked(all[from].text), screen.Expected()) << "the first request on the connection";
        }
    }

    // A loading overlay shows somewhere in the window.
    bool AnyOverlay() const {
        std::vector<platform::UIView*> views{window.get()};
        for (std::size_t i = 0; i < views.size(); ++i) {
            if (auto* overlay = dynamic_cast<CMyTimerView*>(views[i]); overlay && !overlay->isHidden()) return true;
            for (const auto& sub : views[i]->subviews()) views.push_back(sub.get());
        }
        return false;
    }
    // The trade connection made again, as the next request would: nothing
    // more of the money goes than went since `from`.
    void expectNothingMoreGoes(std::size_t from, const std::vector<std::string>& went) {
        mend();
        QMBCCommDataManager::InitExchangeComm(nullptr, 0, false);
        ASSERT_TRUE(Until([] { return mgrtest::tradeSessionStatus() == 2; }));
        loop->advance(0.2);
        ASSERT_TRUE(testsupport::settle());
        EXPECT_EQ(moneySince(from), went) << "never sent again";
    }

    // The table's refusal of a confirmed request: its action (or another),
    // its key.
    static std::vector<testserver::TradeReply> Refusal(const testserver::TradeRequest& request, const char* action) {
        testserver::ReplyText reply;
        const std::string own = request.hasField("Action") ? request.field("Action") : std::to_string(request.action);
        reply.field("Action", action ? std::string(action) : own)
            .field("IphoneKey", request.field("IphoneKey"))
            .field("ErrorNo", std::to_string(kRefusalErrorNo))
            .field("ErrorMessage", testserver::account::gbk(kRefusal));
        return testserver::compressedAnswer(reply);
    }
    // The server answers a request it withheld, now, unasked.
    void AnswerNow(const testserver::TradeRequest& request, const char* action = nullptr) {
        const int connection = server.lastConnection(testserver::Channel::Trade);
        ASSERT_NE(connection, 0) << "no trade connection to answer on";
        for (const testserver::TradeReply& reply : Refusal(request, action)) server.sendTradeReply(connection, reply);
    }

    std::function<void()> m_mend;
    Screen* m_screen = nullptr;
    // The confirmed request is taken by the server and never answered.
    bool m_withhold = false;
    std::vector<testserver::TradeRequest> m_withheld;
    ConnectionAlerts m_alerts;
};

TEST_P(ConfirmationTableTest, Moment) {
    const Row& r = row();
    const Moment moment = GetParam().moment;
    if (r.loginType & JY_LOGIN_MARGIN) QMBServerListDeal::SetTradeLogState(1, JY_LOGIN_MARGIN);
    std::unique_ptr<Screen> screen = r.open(*this);
    ASSERT_TRUE(screen);
    ASSERT_FALSE(HasFailure());
    m_screen = screen.get();
    const int logoutMessage = r.loginType & JY_LOGIN_MARGIN ? MSG_MARGIN_LOGOUT : MSG_TRADE_LOGOUT;
    const QMBConfirmedTexts texts = screen->Texts();
    std::size_t mark = 0;

    switch (moment) {
    case Moment::LookUpWhileOpen: {
        const std::size_t from = server.tradeRequests().size();
        mark = confirm(*screen);
        const std::size_t asked = server.tradeRequests().size();
        screen->LookUp();
        if (screen->LookUpActions().empty()) GTEST_SKIP() << "its one look-up is asked as it opens";
        EXPECT_TRUE(Until([&] { return lookUpsSince(*screen, asked) > 0; })) << "the look-up reaches the server";
        ASSERT_TRUE(testsupport::settle());
        const std::size_t before = said();
        ASSERT_NO_FATAL_FAILURE(answerYes());
        ASSERT_NO_FATAL_FAILURE(expectItWentOnce(*screen, from, before, false));
        EXPECT_EQ(saidSince(mark), screen->SaidOnRefusal());
        break;
    }
    case Moment::LookUpWhileItWaits:
    case Moment::LookUpBeforeIt: {
        if (moment == Moment::LookUpBeforeIt && !screen->ConfirmsBehindAnUnansweredLookUp())
            GTEST_SKIP() << "its confirmation needs the look-up's answer";
        if (screen->LookUpActions().empty()) GTEST_SKIP() << "its one look-up is asked as it opens";
        ASSERT_NO_FATAL_FAILURE(cut());
        if (moment == Moment::LookUpBeforeIt) {
            screen->LookUp();
            GiveUpWaiting();
        }
        ASSERT_NO_FATAL_FAILURE(confirmAndAnswer(*screen, mark));
        ASSERT_TRUE(Until([&] { return waiting(*screen); })) << testing::PrintToString(saidSince(mark));
        const std::string held = waitingText(*screen);
        if (moment == Moment::LookUpWhileItWaits) {
            GiveUpWaiting();
            screen->LookUp();
            EXPECT_EQ(waitingText(*screen), held) << "nothing takes its place";
        }
        const std::size_t from = server.tradeRequests().size();
        mend();
        ASSERT_NO_FATAL_FAILURE(expectItWentOnce(*screen, from, mark, true));
        if (moment == Moment::LookUpWhileItWaits) {
            // Next on the connection, before any answer sets off another.
            const std::size_t next = from + screen->ExpectedAll().size();
            ASSERT_TRUE(Until([&] { return server.tradeRequests().size() > next; })) << "nothing after it";
            EXPECT_TRUE(isLookUp(*screen, server.tradeRequests()[next]))
                << "the look-up goes right after it, not " << server.tradeRequests()[next].text;
        }
        EXPECT_EQ(saidSince(mark), screen->SaidOnRefusal());
        break;
    }
    case Moment::Second: {
        ASSERT_NO_FATAL_FAILURE(cut());
        ASSERT_NO_FATAL_FAILURE(confirmAndAnswer(*screen, mark));
        ASSERT_TRUE(Until([&] { return waiting(*screen); }));
        const std::string held = waitingText(*screen);
        GiveUpWaiting();
        const std::size_t second = said();
        const bool opened = screen->Confirm();
        if (opened && r.confirms) {
            ASSERT_NO_FATAL_FAILURE(answerYes());
        }
        EXPECT_EQ(saidSince(second), std::vector<std::string>{texts.waiting}) << "refused with its word";
        EXPECT_EQ(waitingText(*screen), held);
        const std::size_t from = server.tradeRequests().size();
        mend();
        ASSERT_NO_FATAL_FAILURE(expectItWentOnce(*screen, from, second, true));
        std::vector<std::string> words{texts.waiting};
        for (const std::string& word : screen->SaidOnRefusal()) words.push_back(word);
        EXPECT_EQ(saidSince(second), words);
        break;
    }
    case Moment::Logout:
    case Moment::LogoutAndLogin: {
        const std::size_t from = server.tradeRequests().size();
        const auto logout = [&] {
            QMBUIBaseMessage::OnMsg(logoutMessage, platform::MsgParam(0), platform::MsgParam(0));
            if (moment == Moment::LogoutAndLogin) QMBServerListDeal::SetTradeLogState(1, r.loginType);
        };
        if (!r.waits) {
            mark = confirm(*screen);
            logout();
            ASSERT_NO_FATAL_FAILURE(answerYes());
            EXPECT_EQ(saidSince(mark), std::vector<std::string>{moment == Moment::Logout
                                                                     ? QMBConfirmedRequests::kLoggedOut
                                                                     : QMBConfirmedRequests::kLoginChanged})
                << "确定 says why nothing went";
        } else {
            ASSERT_NO_FATAL_FAILURE(cut());
            ASSERT_NO_FATAL_FAILURE(confirmAndAnswer(*screen, mark));
            ASSERT_TRUE(Until([&] { return waiting(*screen); }));
            logout();
            EXPECT_EQ(saidSince(mark), std::vector<std::string>{QMBConfirmedRequests::kLoginChanged})
                << "dropped with its word";
        }
        QMBServerListDeal::SetTradeLogState(1, r.loginType);
        ASSERT_NO_FATAL_FAILURE(expectNothingGoes(from));
        break;
    }
    case Moment::RefusedBySession: {
        const std::size_t from = server.tradeRequests().size();
        SetTradeCipherKey("");
        ASSERT_NO_FATAL_FAILURE(confirmAndAnswer(*screen, mark));
        ASSERT_TRUE(Until([&] { return !saidSince(mark).empty() && !waiting(*screen); }))
            << "said when the session refuses it";
        EXPECT_EQ(saidSince(mark), std::vector<std::string>{texts.notSent});
        SetTradeCipherKey(mgrtest::kKey);
        ASSERT_NO_FATAL_FAILURE(expectNothingGoes(from));
        EXPECT_EQ(saidSince(mark), std::vector<std::string>{texts.notSent});
        break;
    }
    case Moment::EmptiedWhileOpen:
    case Moment::GoneWhileOpen: {
        const std::size_t from = server.tradeRequests().size();
        mark = confirm(*screen);
        if (moment == Moment::EmptiedWhileOpen)
            screen->Empty();
        else
            screen->Close();
        EXPECT_EQ(saidSince(mark), std::vector<std::string>{}) << "nothing said before the answer";
        ASSERT_NO_FATAL_FAILURE(answerYes());
        EXPECT_EQ(saidSince(mark), std::vector<std::string>{texts.stale}) << "确定 says why nothing went";
        ASSERT_NO_FATAL_FAILURE(expectNothingGoes(from));
        break;
    }
    case Moment::ReconnectedWhileItWaits: {
        // The server settings make a new connection while the request waits
        // for the one its screen asked for: that one is reported given up at
        // once, and the request was not waiting for the new one.
        const std::size_t from = server.tradeRequests().size();
        ASSERT_NO_FATAL_FAILURE(cut());
        ASSERT_NO_FATAL_FAILURE(confirmAndAnswer(*screen, mark));
        ASSERT_TRUE(Until([&] { return waiting(*screen); }));
        mend();
        QMBCCommDataManager::InitExchangeComm(nullptr, 0, true);
        EXPECT_FALSE(waiting(*screen)) << "at once, not when the new one comes up";
        EXPECT_EQ(saidSince(mark), std::vector<std::string>{texts.notConnected}) << "dropped with its word";
        ASSERT_NO_FATAL_FAILURE(expectNothingGoes(from));
        EXPECT_EQ(saidSince(mark), std::vector<std::string>{texts.notConnected});
        break;
    }
    case Moment::EmptiedWhileItWaits:
    case Moment::LeftWhileItWaits:
    case Moment::ConnectFailsWhileItWaits: {
        const std::size_t from = server.tradeRequests().size();
        ASSERT_NO_FATAL_FAILURE(cut());
        ASSERT_NO_FATAL_FAILURE(confirmAndAnswer(*screen, mark));
        ASSERT_TRUE(Until([&] { return waiting(*screen); }));
        EXPECT_EQ(saidSince(mark), std::vector<std::string>{});
        const char* word = texts.stale;
        if (moment == Moment::EmptiedWhileItWaits) {
            screen->Empty();
        } else if (moment == Moment::LeftWhileItWaits) {
            screen->Close();
        } else {
            comm.connects.Fail();
            word = texts.notConnected;
        }
        EXPECT_EQ(saidSince(mark), std::vector<std::string>{word}) << "dropped with its word at once";
        // A page left has gone with its screen.
        if (moment != Moment::LeftWhileItWaits) {
            EXPECT_FALSE(waiting(*screen));
        }
        ASSERT_NO_FATAL_FAILURE(expectNothingGoes(from));
        EXPECT_EQ(saidSince(mark), std::vector<std::string>{word});
        break;
    }
    case Moment::StillConnectingAtYes: {
        ASSERT_NO_FATAL_FAILURE(cut());
        // A look-up's connect is under way when "确定" is pressed.
        QMBCCommDataManager::InitExchangeComm(nullptr, 0, false);
        ASSERT_EQ(comm.connects.HeldCount(), 1);
        const std::size_t from = server.tradeRequests().size();
        ASSERT_NO_FATAL_FAILURE(confirmAndAnswer(*screen, mark));
        if (r.waits) {
            ASSERT_TRUE(Until([&] { return waiting(*screen); })) << testing::PrintToString(saidSince(mark));
            EXPECT_EQ(saidSince(mark), std::vector<std::string>{});
            mend();
            ASSERT_NO_FATAL_FAILURE(expectItWentOnce(*screen, from, mark, true));
            EXPECT_EQ(saidSince(mark), screen->SaidOnRefusal());
        } else {
            EXPECT_EQ(saidSince(mark), std::vector<std::string>{texts.notConnected}) << "said at once";
            ASSERT_NO_FATAL_FAILURE(expectNothingGoes(from));
            EXPECT_EQ(saidSince(mark), std::vector<std::string>{texts.notConnected});
        }
        break;
    }
    case Moment::SentThenClosed:
    case Moment::SentNeverAnswered: {
        const bool closed = moment == Moment::SentThenClosed;
        m_withhold = true;
        const std::size_t from = server.tradeRequests().size();
        ASSERT_NO_FATAL_FAILURE(confirmAndAnswer(*screen, mark));
        ASSERT_TRUE(Until([&] { return !moneySince(from).empty(); })) << testing::PrintToString(saidSince(mark));
        ASSERT_TRUE(testsupport::settle());
        const std::vector<std::string> went{screen->Expected()};
        EXPECT_EQ(moneySince(from), went);
        EXPECT_EQ(saidSince(mark), std::vector<std::string>{}) << "nothing said while its answer may still come";
        if (closed) {
            server.dropConnection(server.lastConnection(testserver::Channel::Trade));
            ASSERT_TRUE(Until([&] { return mgrtest::tradeSessionStatus() == 0; }));
        } else {
            loop->advance(QMBConfirmedRequests::kAnswerLimitSeconds - 1);
            EXPECT_EQ(saidSince(mark), std::vector<std::string>{}) << "nothing said before the answer's limit";
            loop->advance(1);
        }
        EXPECT_EQ(saidSince(mark), screen->SaidWhenTheAnswerIsLost(!closed, went)) << "it went, its outcome unknown";
        EXPECT_FALSE(AnyOverlay()) << "the screen waits no more";
        if (QMBConfirmedRequests* service = screen->Service()) {
            EXPECT_EQ(service->AwaitingAnswers(), 0u);
        }
        m_withhold = false;
        ASSERT_NO_FATAL_FAILURE(expectNothingMoreGoes(from, went));
        EXPECT_EQ(saidSince(mark), screen->SaidWhenTheAnswerIsLost(!closed, went)) << "said once";
        break;
    }
    case Moment::ConnectHangsPastTheOverlay: {
        const std::size_t from = server.tradeRequests().size();
        ASSERT_NO_FATAL_FAILURE(cut());
        ASSERT_NO_FATAL_FAILURE(confirmAndAnswer(*screen, mark));
        ASSERT_TRUE(Until([&] { return waiting(*screen); })) << testing::PrintToString(saidSince(mark));
        loop->advance(QMBCSession::kConnectLimitSeconds - 1);
        EXPECT_EQ(saidSince(mark), std::vector<std::string>{}) << "nothing said while the connect may come";
        EXPECT_TRUE(waiting(*screen));
        loop->advance(1);
        EXPECT_EQ(saidSince(mark), std::vector<std::string>{texts.notConnected}) << "said when the connect is given up";
        EXPECT_FALSE(waiting(*screen));
        EXPECT_FALSE(AnyOverlay()) << "the screen waits no more";
        loop->advance(CMyTimerView::kOutTimeSeconds);
        EXPECT_EQ(saidSince(mark), std::vector<std::string>{texts.notConnected}) << "nothing when the overlay's time is past";
        // A look-up after it goes, alone.
        mend();
        const std::size_t before = server.tradeRequests().size();
        screen->LookUp();
        if (!screen->LookUpActions().empty()) {
            ASSERT_TRUE(Until([&] { return lookUpsSince(*screen, before) > 0; })) << "the look-up reaches the server";
        } else {
            ASSERT_NO_FATAL_FAILURE(expectNothingGoes(from));
        }
        ASSERT_TRUE(testsupport::settle());
        EXPECT_EQ(moneySince(from), std::vector<std::string>{}) << "the request never goes";
        break;
    }
    case Moment::KeyUnderTheOpenConfirmation: {
        platform::UITextField* field = screen->TypedField();
        if (!field) GTEST_SKIP() << "no field typed into before the confirmation";
        const std::size_t from = server.tradeRequests().size();
        // The confirmation drawn in the window, as the program shows it.
        platform::WindowAlertPresenter drawn(window.get());
        platform::setAlertPresenter(&drawn);
        struct Recorded {
            platform::RecordingAlertPresenter& alerts;
            ~Recorded() { platform::setAlertPresenter(&alerts); }
        } recorded{comm.alerts};
        screen->Confirm();
        const platform::AlertId open = drawn.topAlert();
        ASSERT_NE(open, 0u) << "no confirmation drawn";
        const std::string shown = field->text();
        // The trader's focus is on the field as the key travels: through the
        // screen's window to whatever has the keyboard.
        field->becomeFirstResponder();
        QWidget* screenWidget = &platform::ScreenWidget::shared();
        ASSERT_TRUE(screenWidget->windowHandle());
        QTest::sendKeyEvent(QTest::Press, screenWidget->windowHandle(), Qt::Key_9, QStringLiteral("9"), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, screenWidget->windowHandle(), Qt::Key_9, QStringLiteral("9"), Qt::NoModifier);
        EXPECT_EQ(field->text(), shown) << "a key under the confirmation reaches no field";
        platform::UIView* yes = drawn.panel(open) ? drawn.panel(open)->viewWithTag(100) : nullptr;
        ASSERT_NE(yes, nullptr);
        mark = said();
        Touch(yes);
        platform::setAlertPresenter(&comm.alerts);
        loop->advance(0.1);
        ASSERT_NO_FATAL_FAILURE(expectItWentOnce(*screen, from, mark, false));
        EXPECT_EQ(saidSince(mark), screen->SaidOnRefusal());
        break;
    }
    case Moment::AnsweredStaysQuiet: {
        // Its answer comes: nothing waits for it any more, and nothing is
        // said of it later, past the answer's limit.
        const std::size_t from = server.tradeRequests().size();
        ASSERT_NO_FATAL_FAILURE(confirmAndAnswer(*screen, mark));
        ASSERT_NO_FATAL_FAILURE(expectItWentOnce(*screen, from, mark, false));
        if (QMBConfirmedRequests* service = screen->Service()) {
            EXPECT_EQ(service->AwaitingAnswers(), 0u);
        }
        loop->advance(QMBConfirmedRequests::kAnswerLimitSeconds + 1);
        ASSERT_TRUE(testsupport::settle());
        EXPECT_EQ(saidSince(mark), screen->SaidOnRefusal()) << "nothing more is said of an answered request";
        EXPECT_EQ(QMBConfirmedRequests::LateAnswersAwaited(), 0u);
        EXPECT_EQ(moneySince(from), screen->ExpectedAll());
        break;
    }
    case Moment::LateAnswer: {
        if (screen->RunsItsOwnOrders()) GTEST_SKIP() << "a run waits for its orders' answers itself";
        // Its answer limit passes and its word is said; the trader opens the
        // next confirmation; then its answer comes. It is said as that
        // request's late outcome, by its name, and touches nothing else: the
        // open confirmation still sends what it named.
        m_withhold = true;
        const std::size_t from = server.tradeRequests().size();
        ASSERT_NO_FATAL_FAILURE(confirmAndAnswer(*screen, mark));
        ASSERT_TRUE(Until([&] { return !moneySince(from).empty(); })) << testing::PrintToString(saidSince(mark));
        ASSERT_TRUE(testsupport::settle());
        const std::vector<std::string> went = moneySince(from);
        ASSERT_EQ(m_withheld.size(), 1u);
        loop->advance(QMBConfirmedRequests::kAnswerLimitSeconds);
        EXPECT_EQ(saidSince(mark), screen->SaidWhenTheAnswerIsLost(true, went));
        m_withhold = false;
        std::size_t next = said();
        if (r.confirms) {
            next = confirm(*screen);
            ASSERT_NE(OpenConfirmation(), nullptr);
        }
        ASSERT_NO_FATAL_FAILURE(AnswerNow(m_withheld.front()));
        ASSERT_TRUE(Until([&] { return !saidSince(next).empty(); })) << "its late answer is said";
        ASSERT_TRUE(testsupport::settle());
        EXPECT_EQ(saidSince(next), std::vector<std::string>{QMBMoneyRequestName(went.front()) +
                                                             "\n此前结果未知，现收到应答：" + kRefusal});
        EXPECT_EQ(moneySince(from), went) << "nothing else went";
        if (r.confirms) {
            // "确定" of the confirmation opened meanwhile sends what it named:
            // one request, answered as the server answers it.
            ASSERT_NE(OpenConfirmation(), nullptr) << "the open confirmation is as it was";
            const std::size_t second = server.tradeRequests().size();
            const std::size_t before = said();
            ASSERT_NO_FATAL_FAILURE(answerYes());
            ASSERT_TRUE(Until([&] { return moneySince(second).size() == screen->ExpectedAll().size() && !waiting(*screen); }));
            ASSERT_TRUE(Until([&] { return !saidSince(before).empty(); })) << "its answer is said";
            ASSERT_TRUE(testsupport::settle());
            const std::vector<std::string> words = saidSince(before);
            EXPECT_EQ(std::count(words.begin(), words.end(), std::string(texts.stale)), 0) << testing::PrintToString(words);
            EXPECT_EQ(moneySince(second).size(), screen->ExpectedAll().size());
        }
        break;
    }
    case Moment::AnotherActionUnderItsKey: {
        if (screen->RunsItsOwnOrders()) GTEST_SKIP() << "a run waits for its orders' answers itself";
        // A reply under its key of another action answers nothing: no word,
        // the screen still waits; its own answer then ends the wait.
        m_withhold = true;
        const std::size_t from = server.tradeRequests().size();
        ASSERT_NO_FATAL_FAILURE(confirmAndAnswer(*screen, mark));
        ASSERT_TRUE(Until([&] { return !moneySince(from).empty(); })) << testing::PrintToString(saidSince(mark));
        ASSERT_TRUE(testsupport::settle());
        ASSERT_EQ(m_withheld.size(), 1u);
        m_withhold = false;
        const bool overlay = AnyOverlay();
        ASSERT_NO_FATAL_FAILURE(AnswerNow(m_withheld.front(), "116"));
        ASSERT_TRUE(testsupport::settle());
        for (int round = 0; round < 20; ++round) QCoreApplication::processEvents();
        EXPECT_EQ(saidSince(mark), std::vector<std::string>{}) << "no word of a reply that is no answer";
        EXPECT_EQ(AnyOverlay(), overlay) << "the screen still waits";
        if (QMBConfirmedRequests* service = screen->Service()) {
            EXPECT_EQ(service->AwaitingAnswers(), 1u);
        }
        ASSERT_NO_FATAL_FAILURE(AnswerNow(m_withheld.front()));
        ASSERT_TRUE(Until([&] { return saidSince(mark).size() >= screen->SaidOnRefusal().size(); }));
        ASSERT_TRUE(testsupport::settle());
        EXPECT_EQ(saidSince(mark), screen->SaidOnRefusal());
        if (QMBConfirmedRequests* service = screen->Service()) {
            EXPECT_EQ(service->AwaitingAnswers(), 0u);
        }
        loop->advance(QMBConfirmedRequests::kAnswerLimitSeconds);
        EXPECT_EQ(saidSince(mark), screen->SaidOnRefusal()) << "nothing more";
        break;
    }
    case Moment::TwoWentThenClosed: {
        if (screen->RunsItsOwnOrders()) GTEST_SKIP() << "a run waits for its orders' answers itself";
        // The first went; the trader gives up the overlay's wait and sends a
        // second; the connection closes: each is told, by its name.
        m_withhold = true;
        const std::size_t from = server.tradeRequests().size();
        ASSERT_NO_FATAL_FAILURE(confirmAndAnswer(*screen, mark));
        ASSERT_TRUE(Until([&] { return moneySince(from).size() == 1; })) << testing::PrintToString(saidSince(mark));
        ASSERT_TRUE(testsupport::settle());
        GiveUpWaiting();
        std::size_t second = 0;
        ASSERT_NO_FATAL_FAILURE(confirmAndAnswer(*screen, second));
        ASSERT_TRUE(Until([&] { return moneySince(from).size() == 2; })) << testing::PrintToString(saidSince(second));
        ASSERT_TRUE(testsupport::settle());
        const std::vector<std::string> went = moneySince(from);
        EXPECT_EQ(saidSince(second), std::vector<std::string>{}) << "nothing said while their answers may come";
        server.dropConnection(server.lastConnection(testserver::Channel::Trade));
        ASSERT_TRUE(Until([&] { return mgrtest::tradeSessionStatus() == 0; }));
        EXPECT_EQ(saidSince(second), screen->SaidWhenTheAnswerIsLost(false, went)) << "each of them, by its name";
        EXPECT_FALSE(AnyOverlay()) << "the screen waits no more";
        m_withhold = false;
        ASSERT_NO_FATAL_FAILURE(expectNothingMoreGoes(from, went));
        EXPECT_EQ(saidSince(second), screen->SaidWhenTheAnswerIsLost(false, went)) << "said once";
        break;
    }
    }
    EXPECT_TRUE(server.problems().empty()) << testing::PrintToString(server.problems());
}

INSTANTIATE_TEST_SUITE_P(Trade, ConfirmationTableTest, testing::ValuesIn(casesOf(TradeRows(), "QMBUIBaseBuySaleView")),
                         caseName);
INSTANTIATE_TEST_SUITE_P(TradeCancels, ConfirmationTableTest,
                         testing::ValuesIn(casesOf(TradeRows(), "QMBUIBaseBuySaleView", true)), caseName);
INSTANTIATE_TEST_SUITE_P(Margin, ConfirmationTableTest, testing::ValuesIn(casesOf(MarginRows())), caseName);
INSTANTIATE_TEST_SUITE_P(Transfer, ConfirmationTableTest,
                         testing::ValuesIn(casesOf(TransferRows(), "QMBUIStockBankCardTrans")), caseName);
INSTANTIATE_TEST_SUITE_P(TransferOthers, ConfirmationTableTest,
                         testing::ValuesIn(casesOf(TransferRows(), "QMBUIStockBankCardTrans", true)), caseName);
INSTANTIATE_TEST_SUITE_P(Funds, ConfirmationTableTest, testing::ValuesIn(casesOf(FundRows())), caseName);
INSTANTIATE_TEST_SUITE_P(Plans, ConfirmationTableTest, testing::ValuesIn(casesOf(PlanRows())), caseName);
INSTANTIATE_TEST_SUITE_P(Portfolio, ConfirmationTableTest, testing::ValuesIn(casesOf(PortfolioRows())), caseName);
INSTANTIATE_TEST_SUITE_P(OneKey, ConfirmationTableTest, testing::ValuesIn(casesOf(OneKeyRows())), caseName);

std::vector<const Row*> allRows() {
    std::vector<const Row*> rows;
    for (const std::vector<Row>* group :
         {&TradeRows(), &MarginRows(), &TransferRows(), &FundRows(), &PlanRows(), &PortfolioRows(), &OneKeyRows()})
        for (const Row& row : *group) rows.push_back(&row);
    return rows;
}

// Every page of the workspace's registry, as the program registers its
// screens, either sends its money through a row of the table or is named as
// a page that sends none; and every row's page is in the registry.
TEST(ConfirmationTableCoverage, EveryPageOfTheRegistryThatSendsMoneyHasARow) {
    InstallTradeShellHooks();
    InstallTransferShellHooks();
    InstallMarginShellHooks();
    InstallFundsShellHooks();
    std::set<std::uint32_t> registry;
    for (const tradepage::TradePage& page : tradepage::kTradePages) registry.insert(page.id);
    for (std::uint32_t page : QMBUIBaseJYClientList::RegisteredPages()) registry.insert(page);
    const std::vector<const Row*> rows = allRows();
    std::set<std::uint32_t> rowPages;
    for (const Row* r : rows)
        if (r->page != 0) rowPages.insert(r->page);
    for (std::uint32_t page : registry) {
        const bool money = rowPages.count(page) != 0;
        const bool none = pagesWithoutMoney().count(page) != 0;
        EXPECT_TRUE(money != none) << "page " << page << (money ? " has a row and is named as sending no money"
                                                                : " has no row and is not named as sending none");
    }
    for (std::uint32_t page : rowPages) EXPECT_TRUE(registry.count(page)) << "row page " << page << " is not registered";
    for (const auto& [page, why] : pagesWithoutMoney())
        EXPECT_TRUE(registry.count(page)) << "page " << page << " (" << why << ") is not registered";
}

// The program lists every screen class that opens a sending confirmation
// through the service; each has a row.
TEST(ConfirmationTableCoverage, EveryConfirmingScreenHasARow) {
    const std::vector<std::string> listed = QMBConfirmedRequests::ConfirmingScreens();
    EXPECT_FALSE(listed.empty());
    const std::vector<const Row*> rows = allRows();
    for (const std::string& name : listed) {
        const bool found = std::any_of(rows.begin(), rows.end(), [&](const Row* r) { return name == r->screenClass; });
        EXPECT_TRUE(found) << name << " confirms through the service and has no row";
    }
    for (const Row* r : rows) {
        if (!r->confirms) continue;
        EXPECT_TRUE(std::find(listed.begin(), listed.end(), r->screenClass) != listed.end())
            << r->name << ": " << r->screenClass << " does not confirm through the service";
    }
}

}  // namespace
}  // namespace confirmtable
