// The password change screen: the kinds and their flags, the request each
// writes (action, "PASSWORDTYPE=", header), the input checks, the replies
// (the logout after a trade password change), page 3446's communication
// password, and end to end against the loopback server's demo account with
// real taps and keys. A picture of the screen is saved to QMB_SCREENSHOT_DIR
// when set.
#include "../ui/UITestSupport.h"
#include "comm/JYServiceLoginData.h"
#include "comm/ManagerTestSupport.h"
#include "comm/QMBCCommDataManager.h"
#include "comm/QMBCExchangeComm.h"
#include "comm/QMBCJyDataParse.h"
#include "comm/QMBExchangeDealRequest.h"
#include "comm/TradeRequestRecords.h"
#include "core/FreshDocuments.h"
#include "core/QMBCSystermConfig.h"
#include "core/QMBServerListDeal.h"
#include "platform/ui/QtViews.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIToolbar.h"
#include "platform/ui/UIBarButtonItem.h"
#include "shell/QMBUIBaseMessage.h"
#include "shell/ShellGlobals.h"
#include "testserver/AccountScript.h"
#include "testserver/MoneyScript.h"
#include "testserver/TestServer.h"
#include "trade/QMBUIBaseJYClientList.h"
#include "trade/QMBUIStockTradeChangePWView.h"
#include "trade/TradeTestSupport.h"

#include <QImage>
#include <QLineEdit>
#include <QTest>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

using testserver::Channel;
using testserver::TestServer;
using testsupport::processEventsUntil;
namespace account = testserver::account;

namespace {

// The two tokens differ so that a written request shows which session it was taken from: the flags
// test expects the margin token on the communication row and the stock token on the others.
constexpr char kStockToken[] = "STOCKTOKEN1";
constexpr char kMarginToken[] = "MARGINTOKEN2";

// Logs the demo account in to stock trading on the shared trade connection.
class PWLoginProbe : public QMBUIBaseTradeView {
public:
    // Writes a login under this view's own requester key and marks it as being sent; the caller
    // then runs the event loop until done is true. The assertion inside leaves only this method,
    // so if nothing was written the caller sees it as a done that stays false.
    void LogIn(const std::string& password) {
        JYLoginData d{};
        d.m_nKey = GetRequesterKey();
        SetRecordField(d.m_accountType, "ZJACCOUNT");
        SetRecordField(d.m_account, account::kAccount);
        SetRecordField(d.m_cellIndex, account::kBranch);
        SetRecordField(d.m_strPwd, password);
        SetRecordField(d.m_strCommPwd, "1234");
        d.m_nLoginType = JY_LOGIN_STOCK;
        d.m_nPassType = 16;
        // Cleared before the request is written, so a wait on done cannot be met by the reply to
        // an earlier login. error still holds the old value until then and means something only
        // once done is true again.
        done = false;
        m_strSending.Empty();
        ASSERT_GT(QMBExchangeDealRequest::JYLogin(&d, &m_strSending), 0);
        OnSendDataState();
    }
    // The trade connection is shared with the password screen, so replies to other requesters pass
    // by here too; they are told apart by the requester key and left alone. error is stored before
    // done, the flag the tests wait on.
    std::uint32_t OnCommNotify(platform::MsgParam wParam, CommNotifyInfo*) override {
        const QMBCJyDataParse* reply = wParam.as<QMBCJyDataParse>();
        if (!reply || !reply->IsIphoneKey(GetRequesterKey())) return 0;
        OnRecvDataState();
        error = reply->GetErrorNo();
        done = true;
        return 0;
    }
    bool done = false;
    int error = 0;
};

// What a form field shows as its placeholder.
std::string placeholderOf(QMBUIBaseTextField* field) {
    return field && field->m_lblPlaceHolder ? field->m_lblPlaceHolder->text() : std::string("<none>");
}

std::string pwField(const std::string& text, const std::string& key) {
    return tradetest::requestField(text, key).value_or("<none>");
}

class ChangePWViewTest : public uitest::UIKitTest {
protected:
    // The configuration is global and made only when there is none, so a value set by one test
    // outlives it. The kind setting is therefore written again for each test; 1 offers both the
    // trade and the fund password.
    void SetUp() override {
        UIKitTest::SetUp();
        tradetest::resetTradeState();
        if (!g_pSystermConfig) g_pSystermConfig = std::make_unique<QMBCSystermConfig>();
        g_pSystermConfig->m_nWTPWModifyList = 1;
        SetRecordField(g_pJYLoginData->m_token, kStockToken);
        SetRecordField(g_pJYLoginData->m_xyToken, kMarginToken);
        SetRecordField(g_pJYLoginData->m_checkKey, "CK77");
        // Notes each message number in order. For a logout it also takes the quiet bit from the
        // last parameter, so quietLogouts has one entry for each logout in posted, not one for
        // each message.
        QMBUIBaseMessage::SetMessageObserver([this](int nMsg, const platform::MsgParam&, const platform::MsgParam& l) {
            posted.push_back(nMsg);
            if (nMsg == MSG_TRADE_LOGOUT) quietLogouts.push_back((l.number() & kMsgQuiet) != 0);
        });
    }
    void TearDown() override {
        // The observer captures this fixture, so it has to go before the fixture does. The
        // remembered login password is global as well and is emptied below for the tests that
        // follow.
        QMBUIBaseMessage::SetMessageObserver(nullptr);
        if (view) view->removeFromSuperview();
        view.reset();
        g_nsJyCurAccountPW.clear();
        UIKitTest::TearDown();
    }
    // The screen as the workspace's factory makes it for the page.
    void makeView(std::int32_t page = QMBUIStockTradeChangePWView::kPageType) {
        // Tests call this once for each table row. The window holds the old screen too, so
        // dropping the pointer alone would leave that screen in place under the new one.
        if (view) view->removeFromSuperview();
        RegisterPasswordChangeScreens();
        // The toolbar test counts on the height of 500 given here. A page whose factory makes
        // another class ends as a null view in the cast below and fails there.
        auto screen = QMBUIBaseJYClientList::GetBaseSearchView(static_cast<std::uint32_t>(page), CGRectMake(140, 60, 600, 500));
        view = std::dynamic_pointer_cast<QMBUIStockTradeChangePWView>(screen);
        ASSERT_NE(view, nullptr);
        window->addSubview(view);
        view->viewDidAppear(true);
    }
    // Half the width and height is the centre in the view's own coordinates; converting to a null
    // view gives the window's, which is what tap takes.
    CGPoint centreOf(const platform::UIView* v) {
        return v->convertPointToView(CGPointMake(v->bounds().size.width / 2, v->bounds().size.height / 2), nullptr);
    }
    // Keys typed into a field that the finger put the caret in, over what it held.
    void type(QMBUINumTextField* field, const std::string& keys) {
        // Real keys are used rather than a text set directly, so the field's own limits on length
        // and digits apply; the input check test relies on that.
        tap(centreOf(field));
        QLineEdit* editor = platform::lineEditOf(field);
        while (!field->text().empty()) QTest::keyClick(editor, Qt::Key_Backspace);
        QTest::keyClicks(editor, QString::fromStdString(keys));
    }
    // Each field is emptied before it is typed into, so a screen can be filled again without being
    // made anew, and an empty string leaves its field empty.
    void fill(const std::string& oldPW, const std::string& newPW, const std::string& again) {
        type(view->tfOldPW.get(), oldPW);
        type(view->tfNewPW.get(), newPW);
        type(view->tfAgain.get(), again);
    }
    void pressOk() { tap(centreOf(view->btnOk.get())); }
    // The request as written but not yet sent. Read it straight after the press: once the loop has
    // sent it, the text is empty.
    std::string sending() const { return tradetest::requestText(view->m_strSending); }
    std::vector<std::string> texts() const {
        return {view->tfOldPW->text(), view->tfNewPW->text(), view->tfAgain->text()};
    }
    // Hands the screen a reply without any server. It carries the view's own requester key, by
    // which the reply is matched to its request, and the message in GBK. An empty message leaves
    // the ErrorMessage line out altogether.
    void offer(const std::string& error, const std::string& message) {
        std::string text = "Action=112\r\nIphoneKey=" + std::to_string(view->GetRequesterKey()) + "\r\nErrorNo=" + error +
                           "\r\n";
        if (!message.empty()) text += "ErrorMessage=" + account::gbk(message.c_str()) + "\r\n";
        tradetest::offerTradeReply(text);
    }

    FreshDocuments docs{FreshDocuments::Bundle::Shipped};
    mgrtest::ScopedComm comm;
    std::shared_ptr<QMBUIStockTradeChangePWView> view;
    std::vector<int> posted;
    std::vector<bool> quietLogouts;  // each logout posted: without its own alert
};

// The flags join a kind bit and a market part. Kind 1 gives 2 and kind 2 gives 1, the same number
// as PASSWORDTYPE; market 0x1000 adds 0x100 and 0x4000 adds 0x200, so kind 1 at 0x4000 is 0x202
// and action 173. Market 0x2000 adds nothing, which leaves 2 and no action line. Kinds 0 and 3
// have flags of their own and write no PASSWORDTYPE.
TEST_F(ChangePWViewTest, KindAndMarketChooseFlagsActionPasswordTypeAndHeader) {
    struct Row {
        const char* name;
        std::int32_t kind;
        std::uint16_t market;
        std::int32_t flags;
        const char* action;        // "<none>": no action line
        const char* passwordType;  // "<none>": no such line
        const char* oldKey;
        bool margin;
    };
    const Row rows[] = {
        {"trade", 1, 0x1000, 0x102, "112", "2", "password", false},
        {"fund", 2, 0x1000, 0x101, "112", "1", "password", false},
        {"trade, other family", 1, 0x4000, 0x202, "173", "2", "password", false},
        {"fund, other family", 2, 0x4000, 0x201, "173", "1", "password", false},
        {"trade, another market: the kind bit only", 1, 0x2000, 2, "<none>", "2", "password", false},
        {"communication", 0, 0x1000, 0xFF00, "205", "<none>", "ComPassword", true},
        {"service", 3, 0x1000, 4, "186", "<none>", "password", false},
    };
    // Without this login state the gate would stop each press before a request was written.
    QMBServerListDeal::SetTradeLogState(1, JY_LOGIN_STOCK);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(QMBUIStockTradeChangePWView::ChangeFlags(r.kind, r.market), r.flags);
        makeView();
        // Set after makeView, which chooses a kind itself, and before the press, which reads both.
        // They are written directly because the screen's list offers only the trade and fund kinds
        // on this page.
        view->m_nPWType = r.kind;
        view->m_nMarket = r.market;
        fill("135790", "246800", "246800");
        pressOk();
        const std::string text = sending();
        ASSERT_FALSE(text.empty());
        EXPECT_EQ(view->m_cBeSending, 1);
        const std::optional<std::string> action = tradetest::requestField(text, "Action");
        EXPECT_EQ(action.value_or("<none>"), r.action);
        if (action) {
            EXPECT_EQ(text.rfind("Action=", 0), 0u) << "the action comes first";
        }
        EXPECT_EQ(pwField(text, "PASSWORDTYPE"), r.passwordType);
        EXPECT_EQ(pwField(text, r.oldKey), "135790");
        EXPECT_EQ(pwField(text, "NewPassword"), "246800");
        EXPECT_EQ(pwField(text, "IphoneKey"), std::to_string(view->GetRequesterKey()));
        EXPECT_EQ(pwField(text, "Token"), r.margin ? kMarginToken : kStockToken);
        // The request number shows the session as well: from 20000000 up for the margin one, below
        // that for stock.
        EXPECT_EQ(std::atoll(pwField(text, "Reqno").c_str()) >= 20000000, r.margin);
        if (r.flags == 0xFF00) {
            EXPECT_EQ(pwField(text, "CheckKEY"), "135790") << "205 carries the old communication password";
        } else if (r.flags == 4) {
            EXPECT_EQ(pwField(text, "CheckKEY"), "<none>");
        } else {
            EXPECT_EQ(pwField(text, "CheckKEY"), "CK77") << "the session's check key, once";
            // The second search starts one character past the first hit, so finding nothing proves
            // the line is there just once.
            EXPECT_EQ(text.find("CheckKEY=", text.find("CheckKEY=") + 1), std::string::npos);
        }
        EXPECT_EQ(text.find("ActiveCode="), std::string::npos);
        view->OnDealCancel();
    }
}

TEST_F(ChangePWViewTest, InputChecksStopTheRequestWithTheirMessage) {
    struct Row {
        const char* name;
        const char* oldPW;
        const char* newPW;
        const char* again;
        const char* alert;  // none: sent
    };
    // Some rows break more than one rule and so fix the order of the checks: with "24680" in both
    // fields the new password's length is reported, not the confirmation's, and a confirmation
    // that is empty or short is reported as such before it is compared. The old password has no
    // length of six to keep to: twenty digits are sent.
    const Row rows[] = {
        {"no old password", "", "246800", "246800", QMBUIStockTradeChangePWView::kNoOldPW},
        {"no new password", "135790", "", "246800", QMBUIStockTradeChangePWView::kNoNewPW},
        {"a new password of five", "135790", "24680", "24680", QMBUIStockTradeChangePWView::kNewPWLength},
        {"no confirmation", "135790", "246800", "", QMBUIStockTradeChangePWView::kNoAgainPW},
        {"a confirmation of five", "135790", "246800", "24680", QMBUIStockTradeChangePWView::kAgainPWLength},
        {"a different confirmation", "135790", "246800", "246801", QMBUIStockTradeChangePWView::kAgainPWDiffers},
        {"a long old password", "12345678901234567890", "246800", "246800", nullptr},
    };
    QMBServerListDeal::SetTradeLogState(1, JY_LOGIN_STOCK);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        makeView();
        comm.alerts.clear();
        fill(r.oldPW, r.newPW, r.again);
        pressOk();
        EXPECT_EQ(comm.alertMessages(), r.alert ? std::vector<std::string>{r.alert} : std::vector<std::string>{});
        EXPECT_EQ(view->m_cBeSending, r.alert ? 0 : 1);
        EXPECT_EQ(sending().empty(), r.alert != nullptr);
        view->OnDealCancel();
    }
    // The fields keep to their lengths and digits as typed.
    makeView();
    // Of 36 digits the old field keeps 32, of seven the new one keeps six, and the letter in
    // "12a34" is dropped, leaving "1234".
    fill("123456789012345678901234567890123456", "1234567", "12a34");
    EXPECT_EQ(texts(), (std::vector<std::string>{"12345678901234567890123456789012", "123456", "1234"}));
}

TEST_F(ChangePWViewTest, ToolbarConfirmsLikeTheButton) {
    QMBServerListDeal::SetTradeLogState(1, JY_LOGIN_STOCK);
    makeView();
    EXPECT_FALSE(view->m_pToolBar) << "none until asked for";
    // Asked for twice, because a second call must not add another bar button; the count of one
    // below checks it.
    view->CreateToolBar();
    view->CreateToolBar();
    ASSERT_TRUE(view->m_pToolBar);
    // The bar stands at the bottom of the 500 high view, at 456, and keeps a width of 320 although
    // the view is made 600 wide.
    EXPECT_EQ(view->m_pToolBar->frame(), CGRectMake(0, 500 - 44, 320, 44));
    ASSERT_EQ(view->m_pToolBar->items().size(), 1u);
    EXPECT_EQ(view->m_pToolBar->items()[0]->customView()->tag(), 2);
    fill("135790", "246800", "246800");
    tap(centreOf(view->m_pToolBar->items()[0]->customView().get()));
    EXPECT_EQ(pwField(sending(), "Action"), "112");
}

TEST_F(ChangePWViewTest, WithoutTradeLoginTheGateOpensTheLoginAndNothingIsSent) {
    // No login state is set here, and the input is valid, so the gate alone can be what stops the
    // request.
    makeView();
    fill("135790", "246800", "246800");
    pressOk();
    EXPECT_TRUE(sending().empty());
    EXPECT_EQ(view->m_cBeSending, 0);
}

TEST_F(ChangePWViewTest, KindListFollowsTheSettingAndNamesThePlaceholders) {
    g_pSystermConfig->m_nWTPWModifyList = 0;
    makeView();
    EXPECT_EQ(view->pickerDataPWType, std::vector<std::string>{"交易密码"});
    EXPECT_EQ(view->m_nPWType, 1);
    EXPECT_TRUE(view->btnSelectPWType->isHidden());
    EXPECT_EQ(placeholderOf(view->tfOldPW.get()), "旧的交易密码");

    // The screen builds its kind list when it is made, so a changed setting needs a new screen to
    // show.
    g_pSystermConfig->m_nWTPWModifyList = 1;
    makeView();
    EXPECT_EQ(view->pickerDataPWType, (std::vector<std::string>{"交易密码", "资金密码"}));
    EXPECT_FALSE(view->btnSelectPWType->isHidden());
    // The list opens under a tap and its choice renames the fields.
    tap(centreOf(view->btnSelectPWType.get()));
    ASSERT_NE(view->m_pPicker, nullptr);
    // Selecting a row from code does not notify the picker's delegate, as in UIKit, so the next
    // line reports the choice by hand before OnOK takes it.
    view->m_pPicker->pickerView()->selectRow(1, 0, false);
    view->m_pPicker->didSelectRow(view->m_pPicker->pickerView(), 1, 0);
    view->m_pPicker->OnOK();
    loop->advance(0.2);
    // The kind is not the list position: position 1 is kind 2 here, and on the communication page
    // position 0 is kind 0.
    EXPECT_EQ(view->m_nPWType, 2);
    EXPECT_EQ(view->m_nPWTypeIndex, 1);
    EXPECT_EQ(placeholderOf(view->tfPWType.get()), "资金密码");
    EXPECT_EQ(placeholderOf(view->tfOldPW.get()), "旧的资金密码");
    EXPECT_EQ(placeholderOf(view->tfNewPW.get()), "新的资金密码");
    EXPECT_EQ(placeholderOf(view->tfAgain.get()), "确认资金密码");
}

TEST_F(ChangePWViewTest, CommunicationPageSendsWithoutTradeLogin) {
    makeView(tradepage::kCommPassword);
    // The communication page takes its own size, not the 600 by 500 that makeView passes.
    EXPECT_EQ(view->frame().size.width, QMBUIStockTradeChangePWView::kComWidth);
    EXPECT_EQ(view->frame().size.height, QMBUIStockTradeChangePWView::kComHeight);
    EXPECT_EQ(view->pickerDataPWType, std::vector<std::string>{"通讯密码"});
    EXPECT_EQ(view->m_nPWType, 0);
    EXPECT_TRUE(view->btnSelectPWType->isHidden());
    // The list entry and the placeholders word this password differently, so the two texts have to
    // be changed separately.
    EXPECT_EQ(placeholderOf(view->tfNewPW.get()), "新的通信密码");
    fill("802468", "333444", "333444");
    pressOk();
    const std::string text = sending();
    // Searching backwards from position 0 can match only at the start, so this fixes the order of
    // the first four lines. The old password is written twice, as CheckKEY and as ComPassword.
    EXPECT_EQ(text.rfind("Action=205\r\nCheckKEY=802468\r\nComPassword=802468\r\nNewPassword=333444\r\n", 0), 0u) << text;
}

TEST_F(ChangePWViewTest, RepliesShowTheTextAndATradePasswordChangeLogsOut) {
    struct Row {
        const char* name;
        std::int32_t kind;
        const char* error;
        const char* message;
        std::vector<int> posted;
        std::vector<bool> quietLogouts;  // the server's message is the one alert before the login
        bool fieldsEmptied;
        bool loginPasswordKept;
    };
    // The logout is quiet only when a successful change came with a server message; without one it
    // is left to show its own alert. The ended session also logs out, but not quietly, and like a
    // refusal it keeps the typed fields and the remembered login password. A changed fund password
    // empties the fields and leaves the login alone.
    const Row rows[] = {
        {"trade password changed", 1, "0", "密码修改成功", {3802, 3801}, {true}, true, false},
        {"trade password changed, no message", 1, "0", "", {3802, 3801}, {false}, true, false},
        {"fund password changed", 2, "0", "密码修改成功", {}, {}, true, true},
        {"refused", 1, "-181", "原密码错误", {}, {}, false, true},
        {"session ended", 1, "-204009", "请重新登录", {3802, 3801}, {false}, false, true},
    };
    QMBServerListDeal::SetTradeLogState(1, JY_LOGIN_STOCK);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // Set again for each row, since a changed trade password empties it.
        g_nsJyCurAccountPW = "135790";
        makeView();
        view->m_nPWType = r.kind;
        fill("135790", "246800", "246800");
        pressOk();
        // Cleared after the press, so that what is recorded from here on comes from the reply
        // alone.
        comm.alerts.clear();
        posted.clear();
        quietLogouts.clear();
        offer(r.error, r.message);
        const std::string message = r.message;
        EXPECT_EQ(comm.alertMessages(), message.empty() ? std::vector<std::string>{} : std::vector<std::string>{message});
        EXPECT_EQ(posted, r.posted);
        EXPECT_EQ(quietLogouts, r.quietLogouts);
        const std::vector<std::string> emptied = {"", "", ""};
        const std::vector<std::string> kept = {"135790", "246800", "246800"};
        EXPECT_EQ(texts(), r.fieldsEmptied ? emptied : kept);
        EXPECT_EQ(g_nsJyCurAccountPW, r.loginPasswordKept ? "135790" : "");
    }
}

TEST_F(ChangePWViewTest, TradePasswordChangedEndToEndThenTheLoginWantsTheNewOne) {
    TestServer server{mgrtest::kKey};
    auto controls = testserver::installAccountScript(server);
    // Port 0 lets the system pick a free port; the real one is read back for the address below,
    // which must be set before the first login connects.
    ASSERT_TRUE(server.listen(Channel::Trade, 0));
    QMBCCommDataManager::SetJYAddress("127.0.0.1", server.port(Channel::Trade), true);
    auto login = platform::New<PWLoginProbe>(CGRectMake(0, 0, 10, 10));
    login->viewDidAppear(true);
    login->LogIn(account::kPassword);
    ASSERT_TRUE(processEventsUntil([&] { return login->done; }));
    ASSERT_EQ(login->error, 0);
    // The probe only notes the reply, so the test itself sets the state the gate looks at and the
    // remembered password that the change has to empty.
    QMBServerListDeal::SetTradeLogState(1, JY_LOGIN_STOCK);
    g_nsJyCurAccountPW = account::kPassword;

    makeView();
    // Taken before anything is typed, so the picture shows the fields with their placeholders.
    const QImage picture = platform::grabScreen();
    testsupport::saveScreenshot(picture, "change_password.png");

    struct Step {
        const char* name;
        const char* oldPW;
        const char* alert;
        std::vector<int> posted;
    };
    // The order matters: the refusal must leave the login usable for the second step, and after
    // the second step the server no longer takes the old password.
    const Step steps[] = {
        {"a wrong old password", "135791", account::kOldPasswordMessage, {}},
        {"the right one", account::kPassword, account::kPasswordChangedMessage, {3802, 3801}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        comm.alerts.clear();
        posted.clear();
        const std::size_t before = server.tradeRequests().size();
        fill(s.oldPW, "246800", "246800");
        pressOk();
        // The press only writes the request; the loop has to run on for it to go out.
        loop->advance(0.1);
        ASSERT_TRUE(processEventsUntil([&] { return !comm.alertMessages().empty(); }));
        EXPECT_EQ(comm.alertMessages(), std::vector<std::string>{s.alert});
        EXPECT_EQ(posted, s.posted);
        EXPECT_TRUE(view->m_strSending.IsEmpty()) << "the sent text is gone";
        // Exactly one more request than before the press, which also makes the last one in the
        // list the one to look at.
        ASSERT_EQ(server.tradeRequests().size(), before + 1);
        const testserver::TradeRequest& sent = server.tradeRequests().back();
        EXPECT_EQ(sent.action, 112);
        EXPECT_EQ(sent.field("PASSWORDTYPE"), "2");
        EXPECT_EQ(sent.field("password"), s.oldPW);
        EXPECT_EQ(sent.field("NewPassword"), "246800");
    }
    EXPECT_EQ(texts(), (std::vector<std::string>{"", "", ""}));
    EXPECT_EQ(g_nsJyCurAccountPW, "");
    // The next login wants the new password.
    login->LogIn(account::kPassword);
    loop->advance(0.1);
    ASSERT_TRUE(processEventsUntil([&] { return login->done; }));
    // The old password is refused and the new one accepted below, which together prove that the
    // server really changed it and not just that the screen said so.
    EXPECT_EQ(login->error, account::kBadLoginError);
    login->LogIn("246800");
    loop->advance(0.1);
    ASSERT_TRUE(processEventsUntil([&] { return login->done; }));
    EXPECT_EQ(login->error, 0);
}

}  // namespace
