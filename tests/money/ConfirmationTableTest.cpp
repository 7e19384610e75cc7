// Every screen whose confirmation sends, put through the same moments:
// - a look-up while the confirmed request waits for the connection: the
//   request goes out once, as confirmed, before anything asked after it;
// - a second confirmation while it waits: refused with a word, the first
//   goes once;
// - a logout, and a logout followed by a new login, while it waits: dropped
//   with a word, nothing goes when the connection returns;
// - a refusal by the session at the connected report: said, the waiting
//   ends, nothing goes later;
// - the page emptied, and the page gone, while the confirmation is open:
//   "确定" sends nothing and says why.
// A screen that sends at once at "确定" has nothing that waits: its look-up
// lands under the open confirmation instead, and a second confirmation does
// not apply. And every screen that confirms through the service has a row.
#include "money/ConfirmationTable.h"

#include "comm/ConnectionCutTestSupport.h"
#include "comm/QMBCCommDataManager.h"
#include "comm/JYServiceLoginData.h"
#include "comm/TradeCipher.h"
#include "testserver/AccountScript.h"
#include "core/QMBTMenuViewData.h"
#include "margin/MarginShellHooks.h"
#include "platform/ui/UIBarButtonItem.h"
#include "platform/ui/UIToolbar.h"
#include "shell/CMyTimerView.h"
#include "shell/PageIds.h"
#include "shell/QMBMyMenuView.h"
#include "shell/QMBUIBaseMessage.h"
#include "shell/ShellGlobals.h"
#include "trade/QMBUIBaseJYClientList.h"
#include "transfer/TransferShellHooks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

namespace confirmtable {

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

enum class Moment { LookUp, Second, Logout, LogoutAndLogin, Refused, Emptied, Gone };

struct Case {
    const Row* row;
    Moment moment;
};

const char* momentName(Moment m) {
    switch (m) {
    case Moment::LookUp: return "LookUpWhileItWaits";
    case Moment::Second: return "SecondConfirmationWhileItWaits";
    case Moment::Logout: return "LogoutWhileItWaits";
    case Moment::LogoutAndLogin: return "LogoutAndNewLoginWhileItWaits";
    case Moment::Refused: return "RefusedByTheSession";
    case Moment::Emptied: return "PageEmptiedWhileTheConfirmationIsOpen";
    case Moment::Gone: return "PageGoneWhileTheConfirmationIsOpen";
    }
    return "?";
}

std::vector<Case> casesOf(const std::vector<Row>& rows) {
    std::vector<Case> cases;
    for (const Row& row : rows)
        for (Moment m : {Moment::LookUp, Moment::Second, Moment::Logout, Moment::LogoutAndLogin, Moment::Refused,
                         Moment::Emptied, Moment::Gone})
            cases.push_back({&row, m});
    return cases;
}

void PrintTo(const Case& c, std::ostream* os) { *os << c.row->name << " / " << momentName(c.moment); }

std::string caseName(const testing::TestParamInfo<Case>& info) {
    std::string name;
    for (const char* p = info.param.row->name; *p; ++p)
        name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return name + "_" + momentName(info.param.moment);
}

// The notices a logout shows itself.
bool logoutNotice(const std::string& text) { return text == "帐号已经登出。" || text == "融资融券帐号已经登出。"; }

class ConfirmationTableTest : public TableFixture, public testing::WithParamInterface<Case> {
protected:
    const Row& row() const { return *GetParam().row; }

    static bool waiting(Screen& screen) {
        QMBConfirmedRequests* service = screen.Service();
        return service && service->Waiting();
    }
    static std::string waitingText(Screen& screen) {
        QMBConfirmedRequests* service = screen.Service();
        return service ? service->WaitingText() : std::string();
    }
    int confirmedCount(const Screen& screen) const {
        int n = 0;
        for (const auto& r : server.tradeRequests()) n += screen.IsConfirmed(r) ? 1 : 0;
        return n;
    }
    // The alerts shown after the first `before`, the logout's own left out.
    std::vector<std::string> saidSince(std::size_t before) const {
        std::vector<std::string> out;
        const std::vector<std::string> all = comm.alertMessages();
        for (std::size_t i = before; i < all.size(); ++i)
            if (!logoutNotice(all[i])) out.push_back(all[i]);
        return out;
    }
    // "确定" of the open confirmation, and the tenth before it is handed on.
    void answerYes() {
        const auto* confirmation = OpenConfirmation();
        ASSERT_NE(confirmation, nullptr) << "no confirmation open";
        // A notice may have come over it since (a logout's).
        ASSERT_TRUE(comm.alerts.press(confirmation->id, 0));
        loop->advance(0.1);
    }
    // Confirmed, and waiting for a connection that cannot be had.
    void confirmOutOfReach(Screen& screen) {
        const mgrtest::ConnectionCut cut = mgrtest::outOfReach(server);
        ASSERT_NO_FATAL_FAILURE(cut.cut());
        m_mend = cut.mend;
        ASSERT_TRUE(screen.Confirm()) << testing::PrintToString(comm.alertMessages());
        if (row().confirms) {
            ASSERT_NO_FATAL_FAILURE(answerYes());
        }
        ASSERT_TRUE(Until([&] { return waiting(screen); })) << testing::PrintToString(comm.alertMessages());
    }
    // The address mended and the connection asked for: what waits goes.
    // The address mended and a new connection made to it, as the server
    // settings make one (a connect to the old address may still be under way).
    void reconnect() {
        if (m_mend) m_mend();
        QMBCCommDataManager::InitExchangeComm(nullptr, 0, true);
    }
    // Nothing of the confirmed request reaches the server, however long.
    void expectNothingSent(Screen& screen) {
        reconnect();
        ASSERT_TRUE(testsupport::settle());
        loop->advance(0.2);
        ASSERT_TRUE(testsupport::settle());
        EXPECT_EQ(confirmedCount(screen), 0) << "nothing confirmed goes out";
    }

    std::function<void()> m_mend;
};

TEST_P(ConfirmationTableTest, Moment) {
    const Row& r = row();
    const Moment moment = GetParam().moment;
    if (!r.waits && moment == Moment::Second) GTEST_SKIP() << "sent at once at its 确定: nothing waits";
    if (!r.confirms && (moment == Moment::Emptied || moment == Moment::Gone))
        GTEST_SKIP() << "no confirmation: nothing is open";
    if (r.loginType & JY_LOGIN_MARGIN) QMBServerListDeal::SetTradeLogState(1, JY_LOGIN_MARGIN);
    std::unique_ptr<Screen> screen = r.open(*this);
    ASSERT_TRUE(screen);
    ASSERT_FALSE(HasFailure());
    const int logoutMessage = r.loginType & JY_LOGIN_MARGIN ? MSG_MARGIN_LOGOUT : MSG_TRADE_LOGOUT;

    switch (moment) {
    case Moment::LookUp: {
        if (!r.waits) {
            // The look-up's answer lands under the open confirmation.
            ASSERT_TRUE(screen->Confirm());
            screen->LookUp();
            ASSERT_TRUE(testsupport::settle());
            ASSERT_NO_FATAL_FAILURE(answerYes());
            ASSERT_TRUE(Until([&] { return confirmedCount(*screen) >= 1; }))
                << testing::PrintToString(comm.alertMessages());
            ASSERT_TRUE(testsupport::settle());
            EXPECT_EQ(confirmedCount(*screen), 1);
            break;
        }
        ASSERT_NO_FATAL_FAILURE(confirmOutOfReach(*screen));
        const std::string held = waitingText(*screen);
        GiveUpWaiting();
        screen->LookUp();
        EXPECT_EQ(waitingText(*screen), held) << "nothing takes its place";
        const std::size_t before = server.tradeRequests().size();
        reconnect();
        ASSERT_TRUE(Until([&] { return confirmedCount(*screen) >= 1 && !waiting(*screen); }))
            << testing::PrintToString(comm.alertMessages());
        ASSERT_TRUE(testsupport::settle());
        EXPECT_EQ(confirmedCount(*screen), 1) << "once";
        // Of what its owner asked, the confirmed request went first.
        const auto& sent = server.tradeRequests();
        std::size_t confirmedAt = before;
        while (confirmedAt < sent.size() && !screen->IsConfirmed(sent[confirmedAt])) ++confirmedAt;
        ASSERT_LT(confirmedAt, sent.size());
        for (std::size_t i = before; i < confirmedAt; ++i)
            EXPECT_NE(sent[i].field("IphoneKey"), sent[confirmedAt].field("IphoneKey"))
                << "asked after it, sent before it: " << sent[i].text;
        break;
    }
    case Moment::Second: {
        ASSERT_NO_FATAL_FAILURE(confirmOutOfReach(*screen));
        const std::string held = waitingText(*screen);
        GiveUpWaiting();
        const std::size_t before = comm.alertMessages().size();
        const bool opened = screen->Confirm();
        if (opened && r.confirms) {
            ASSERT_NO_FATAL_FAILURE(answerYes());
        }
        EXPECT_FALSE(saidSince(before).empty()) << "refused with a word";
        EXPECT_EQ(waitingText(*screen), held);
        reconnect();
        ASSERT_TRUE(Until([&] { return confirmedCount(*screen) >= 1 && !waiting(*screen); }));
        ASSERT_TRUE(testsupport::settle());
        EXPECT_EQ(confirmedCount(*screen), 1);
        break;
    }
    case Moment::Logout:
    case Moment::LogoutAndLogin: {
        if (!r.waits) {
            ASSERT_TRUE(screen->Confirm());
            QMBUIBaseMessage::OnMsg(logoutMessage, platform::MsgParam(0), platform::MsgParam(0));
            if (moment == Moment::LogoutAndLogin) QMBServerListDeal::SetTradeLogState(1, r.loginType);
            const std::size_t before = comm.alertMessages().size();
            ASSERT_NO_FATAL_FAILURE(answerYes());
            EXPECT_FALSE(saidSince(before).empty()) << "确定 says why nothing went";
            ASSERT_NO_FATAL_FAILURE(expectNothingSent(*screen));
            break;
        }
        ASSERT_NO_FATAL_FAILURE(confirmOutOfReach(*screen));
        const std::size_t before = comm.alertMessages().size();
        QMBUIBaseMessage::OnMsg(logoutMessage, platform::MsgParam(0), platform::MsgParam(0));
        if (moment == Moment::LogoutAndLogin) QMBServerListDeal::SetTradeLogState(1, r.loginType);
        EXPECT_FALSE(saidSince(before).empty()) << "dropped with a word" << testing::PrintToString(comm.alertMessages());
        QMBServerListDeal::SetTradeLogState(1, r.loginType);
        ASSERT_NO_FATAL_FAILURE(expectNothingSent(*screen));
        break;
    }
    case Moment::Refused: {
        SetTradeCipherKey("");
        const std::size_t before = comm.alertMessages().size();
        ASSERT_TRUE(screen->Confirm());
        if (r.confirms) {
            ASSERT_NO_FATAL_FAILURE(answerYes());
        }
        ASSERT_TRUE(Until([&] { return !saidSince(before).empty() && !waiting(*screen); }))
            << "said when the session refuses it";
        SetTradeCipherKey(mgrtest::kKey);
        ASSERT_NO_FATAL_FAILURE(expectNothingSent(*screen));
        break;
    }
    case Moment::Emptied:
    case Moment::Gone: {
        ASSERT_TRUE(screen->Confirm());
        if (moment == Moment::Emptied)
            screen->Empty();
        else
            screen->Close();
        const std::size_t before = comm.alertMessages().size();
        ASSERT_NO_FATAL_FAILURE(answerYes());
        EXPECT_FALSE(saidSince(before).empty()) << "确定 says why nothing went";
        ASSERT_NO_FATAL_FAILURE(expectNothingSent(*screen));
        break;
    }
    }
    EXPECT_TRUE(server.problems().empty()) << testing::PrintToString(server.problems());
}

INSTANTIATE_TEST_SUITE_P(Trade, ConfirmationTableTest, testing::ValuesIn(casesOf(TradeRows())), caseName);
INSTANTIATE_TEST_SUITE_P(Transfer, ConfirmationTableTest, testing::ValuesIn(casesOf(TransferRows())), caseName);
INSTANTIATE_TEST_SUITE_P(Funds, ConfirmationTableTest, testing::ValuesIn(casesOf(FundRows())), caseName);
INSTANTIATE_TEST_SUITE_P(Plans, ConfirmationTableTest, testing::ValuesIn(casesOf(PlanRows())), caseName);
INSTANTIATE_TEST_SUITE_P(Portfolio, ConfirmationTableTest, testing::ValuesIn(casesOf(PortfolioRows())), caseName);
INSTANTIATE_TEST_SUITE_P(OneKey, ConfirmationTableTest, testing::ValuesIn(casesOf(OneKeyRows())), caseName);

std::vector<const Row*> allRows() {
    std::vector<const Row*> rows;
    for (const std::vector<Row>* group : {&TradeRows(), &TransferRows(), &FundRows(), &PlanRows(), &PortfolioRows(), &OneKeyRows()})
        for (const Row& row : *group) rows.push_back(&row);
    return rows;
}

// The program lists every screen that opens a sending confirmation through
// the service; each has a row, and each row's screen is listed.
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
