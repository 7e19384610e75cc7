// The margin password change (page 4635), made by the workspace's page
// factory and touched through its window: the kind picked → flags, action,
// "PASSWORDTYPE=" and the margin header; the kind list by the setting; the
// four input checks; the margin login gate; the replies (fields emptied on
// success, kept on a refusal, the margin logout on an exit error).
#include "../ui/UITestSupport.h"
#include "comm/JYServiceLoginData.h"
#include "comm/ManagerTestSupport.h"
#include "comm/QMBExchangeDealRequest.h"
#include "comm/TradeRequestRecords.h"
#include "core/FreshDocuments.h"
#include "core/QMBCSystermConfig.h"
#include "core/QMBServerListDeal.h"
#include "platform/ui/QtViews.h"
#include "platform/ui/UIBarButtonItem.h"
#include "platform/ui/UIToolbar.h"
#include "shell/QMBUIBaseMessage.h"
#include "testserver/AccountScript.h"
#include "trade/QMBUIBaseJYClientList.h"
#include "trade/TradeTestSupport.h"
#include "margin/QMBUIStockTradeRZRQChangePWView.h"
#include "margin/MarginShellHooks.h"
#include "transfer/TransferShellHooks.h"

#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

// Works the margin password page as a user does, with taps and key presses, and checks the request
// it writes and what it does with the answer. makeView() gets the page from the factory, fill(),
// pickKind() and pressOk() operate it, sending() reads the request that waits in the view, and
// offer() plays the server's reply under the view's own key. The tests share two globals, the
// setting that decides which password kinds are listed and the margin login state; both are set
// before the step that depends on them. Messages posted to the shell are collected in posted.
std::string marginPWField(const std::string& text, const std::string& key) {
    return tradetest::requestField(text, key).value_or("<none>");
}

std::string marginPlaceholder(QMBUIBaseTextField* field) {
    return field && field->m_lblPlaceHolder ? field->m_lblPlaceHolder->text() : std::string("<none>");
}

class MarginPasswordScreenTest : public uitest::UIKitTest {
protected:
    void SetUp() override {
        UIKitTest::SetUp();
        tradetest::resetTradeState();
        // The configuration is a global that TearDown leaves in place, so it is made once and the
        // list setting is written again for each test. That undoes the 0 which some tests put
        // there.
        if (!g_pSystermConfig) g_pSystermConfig = std::make_unique<QMBCSystermConfig>();
        g_pSystermConfig->m_nWTPWModifyList = 1;
        QMBServerListDeal::SetTradeLogState(1, JY_LOGIN_MARGIN);
        InstallTransferShellHooks();
        InstallMarginShellHooks();
        // The two tokens differ so that finding MARGINTOKEN in a request proves the margin header
        // was used. The check key CK77 is expected back in the CheckKEY line of action 432.
        SetRecordField(g_pJYLoginData->m_token, "STOCKTOKEN");
        SetRecordField(g_pJYLoginData->m_xyToken, "MARGINTOKEN");
        SetRecordField(g_pJYLoginData->m_checkKey, "CK77");
        QMBUIBaseMessage::SetMessageObserver(
            [this](int nMsg, const platform::MsgParam&, const platform::MsgParam&) { posted.push_back(nMsg); });
    }
    void TearDown() override {
        // The observer holds this fixture's this pointer, so it is taken away first. Messages
        // posted while the view goes down are then not recorded, and none can reach a fixture that
        // no longer exists.
        QMBUIBaseMessage::SetMessageObserver(nullptr);
        if (view) view->removeFromSuperview();
        view.reset();
        g_nPageType = 0;
        UIKitTest::TearDown();
    }
    // Can be called repeatedly within a test: the earlier view leaves the window before the new
    // one is asked for. A page of another class makes the cast null and stops here, before it is
    // added to the window.
    void makeView() {
        if (view) view->removeFromSuperview();
        auto screen = QMBUIBaseJYClientList::GetBaseSearchView(QMBUIStockTradeRZRQChangePWView::kRZRQPageType,
                                                               CGRectMake(140, 60, 600, 500));
        view = std::dynamic_pointer_cast<QMBUIStockTradeRZRQChangePWView>(screen);
        ASSERT_NE(view, nullptr);
        window->addSubview(view);
        view->viewDidAppear(true);
    }
    // Takes the middle of the view's own bounds; a null target view means window coordinates,
    // which is what tap() is given.
    CGPoint centreOf(const platform::UIView* v) {
        return v->convertPointToView(CGPointMake(v->bounds().size.width / 2, v->bounds().size.height / 2), nullptr);
    }
    // A left click as the window system delivers it to the screen: Qt hands
    // it to the widget under the point.
    void clickOnScreen(CGPoint p) {
        QWidget* screen = &platform::ScreenWidget::shared();
        // A widget has no window handle until its native window exists, and the click below is
        // sent to that handle.
        ASSERT_TRUE(screen->windowHandle());
        // The point is relative to the app's window, so it is moved into the screen widget's
        // coordinates; QPoint holds whole numbers, hence the rounding.
        const QPoint at = platform::widgetOf(window.get())->mapTo(screen, QPoint(qRound(p.x), qRound(p.y)));
        QTest::mouseClick(screen->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
    }
    // Goes through key events and not setText, so the field's own limits on length and characters
    // apply. The old text is removed one Backspace at a time, which relies on the cursor standing
    // behind it. An empty keys string just clears the field.
    void type(QMBUINumTextField* field, const std::string& keys) {
        tap(centreOf(field));
        QLineEdit* editor = platform::lineEditOf(field);
        while (!field->text().empty()) QTest::keyClick(editor, Qt::Key_Backspace);
        QTest::keyClicks(editor, QString::fromStdString(keys));
    }
    void fill(const std::string& oldPW, const std::string& newPW, const std::string& again) {
        type(view->tfOldPW.get(), oldPW);
        type(view->tfNewPW.get(), newPW);
        type(view->tfAgain.get(), again);
    }
    // The OK button is the custom view of the first toolbar item.
    void pressOk() {
        ASSERT_TRUE(view->m_pToolBar);
        tap(centreOf(view->m_pToolBar->items().at(0)->customView().get()));
    }
    // The field can be covered by either of two buttons, so the one that is not hidden is tapped.
    // The row is chosen without animation and confirmed on the list's own toolbar; the loop is
    // then moved on 0.2 seconds for whatever that tap started.
    void pickKind(int row) {
        tap(centreOf(view->btnSelectPWType->isHidden() ? view->btnPWTypeCover.get() : view->btnSelectPWType.get()));
        ASSERT_NE(view->m_pPicker, nullptr);
        view->m_pPicker->pickerView()->selectRow(row, 0, false);
        tap(centreOf(view->m_pPicker->toolBar()->buttonSelect()));
        loop->advance(0.2);
    }
    std::string sending() const { return tradetest::requestText(view->m_strSending); }
    std::vector<std::string> texts() const {
        return {view->tfOldPW->text(), view->tfNewPW->text(), view->tfAgain->text()};
    }
    // The reply carries the view's requester key, which is how it finds its way to this page. The
    // message is turned into GBK, as the server would write it.
    void offer(const std::string& error, const std::string& message) {
        std::string text = "Action=432\r\nIphoneKey=" + std::to_string(view->GetRequesterKey()) + "\r\nErrorNo=" + error +
                           "\r\nErrorMessage=" + testserver::account::gbk(message.c_str()) + "\r\n";
        tradetest::offerTradeReply(text);
    }

    FreshDocuments docs{FreshDocuments::Bundle::Shipped};
    mgrtest::ScopedComm comm;
    std::shared_ptr<QMBUIStockTradeRZRQChangePWView> view;
    std::vector<int> posted;
};

TEST_F(MarginPasswordScreenTest, TheKindChoosesFlagsActionPasswordTypeAndTheMarginHeader) {
    struct KindRow {
        int row;  // in the kind list
        std::int32_t kind;
        std::int32_t flags;
        const char* passwordType;
        const char* oldPlaceholder;
    };
    // The list row counts from 0 and the kind from 1, while PASSWORDTYPE runs the other way: row 1
    // is kind 2 with type "1", and row 0 is kind 1 with type "2". The fund password comes first
    // because the page starts on kind 1, so that row shows a real change.
    const KindRow rows[] = {{1, 2, 0x800, "1", "旧的资金密码"}, {0, 1, 0x400, "2", "旧的交易密码"}};
    for (const KindRow& r : rows) {
        SCOPED_TRACE(r.flags);
        makeView();
        EXPECT_EQ(view->m_nPWType, 1) << "starts on the trade password";
        EXPECT_EQ(view->m_pToolBar->items().at(0)->customView()->tag(), 2);
        pickKind(r.row);
        EXPECT_EQ(view->m_nPWType, r.kind);
        EXPECT_EQ(marginPlaceholder(view->tfOldPW.get()), r.oldPlaceholder);
        EXPECT_EQ(QMBUIStockTradeRZRQChangePWView::RZRQFlags(r.kind), r.flags);
        fill("135790", "246800", "246800");
        pressOk();
        const std::string text = sending();
        EXPECT_EQ(view->m_cBeSending, 1);
        // rfind with position 0 can match only at the very start, so this tests a prefix; the
        // header that follows is checked field by field.
        EXPECT_EQ(text.rfind(std::string("Action=432\r\nCheckKEY=CK77\r\nPASSWORDTYPE=") + r.passwordType +
                                 "\r\npassword=135790\r\nNewPassword=246800\r\n",
                             0),
                  0u)
            << text;
        EXPECT_EQ(marginPWField(text, "Token"), "MARGINTOKEN");
        EXPECT_GE(std::atoll(marginPWField(text, "Reqno").c_str()), 20000000) << "the margin header";
        view->OnDealCancel();
    }
    // The communication password's flags: 205 under the margin header.
    ChangePWData d{};
    // The kind list offers just the trade and fund passwords, so this record is filled by hand and
    // given straight to the request writer. Here the old password 802468 is expected both as
    // CheckKEY and as ComPassword, in place of the login's CK77.
    d.m_nKey = 7;
    SetRecordField(d.m_oldPassword, "802468");
    SetRecordField(d.m_newPassword, "333444");
    d.m_nFlags = QMBUIStockTradeRZRQChangePWView::RZRQFlags(QMBUIStockTradeChangePWView::kComPW);
    EXPECT_EQ(d.m_nFlags, 0xFF00);
    QMBCHqDataBuffer out;
    ASSERT_GT(QMBExchangeDealRequest::GetChangePWData(&d, &out), 0);
    const std::string com = tradetest::requestText(out);
    EXPECT_EQ(com.rfind("Action=205\r\nCheckKEY=802468\r\nComPassword=802468\r\nNewPassword=333444\r\n", 0), 0u) << com;
    EXPECT_EQ(marginPWField(com, "Token"), "MARGINTOKEN");
}

TEST_F(MarginPasswordScreenTest, WithTheListOffOnlyTheTradePasswordIsOffered) {
    // Set before the view is made, so that the page is built with the setting off.
    g_pSystermConfig->m_nWTPWModifyList = 0;
    makeView();
    EXPECT_EQ(view->pickerDataPWType, std::vector<std::string>{"交易密码"});
    pickKind(0);
    EXPECT_EQ(view->m_nPWType, 1);
    EXPECT_EQ(marginPlaceholder(view->tfNewPW.get()), "新的交易密码");
}

// A finger or a mouse click anywhere on the kind field opens the kind list,
// whether the list offers one kind or two.
TEST_F(MarginPasswordScreenTest, ATapOnTheKindFieldOpensTheList) {
    struct KindTapRow {
        const char* name;
        int listSetting;
        bool mouse;  // else a finger
        std::vector<std::string> kinds;
    };
    const KindTapRow rows[] = {
        {"list on, finger", 1, false, {"交易密码", "资金密码"}},
        {"list on, mouse", 1, true, {"交易密码", "资金密码"}},
        {"list off, finger", 0, false, {"交易密码"}},
        {"list off, mouse", 0, true, {"交易密码"}},
    };
    for (const KindTapRow& r : rows) {
        SCOPED_TRACE(r.name);
        g_pSystermConfig->m_nWTPWModifyList = r.listSetting;
        makeView();
        // Aims at the text field and not at a button, so whatever lies over its middle has to
        // react to both the finger and the mouse.
        const CGPoint middle = centreOf(view->tfPWType.get());
        if (r.mouse)
            clickOnScreen(middle);
        else
            tap(middle);
        // A row without a list is recorded and skipped, so the remaining rows still run; an ASSERT
        // would end the whole test.
        if (!view->m_pPicker) {
            ADD_FAILURE() << "no list";
            continue;
        }
        EXPECT_TRUE(view->m_pPicker->superview());
        ASSERT_TRUE(view->m_pPicker->titleView());
        EXPECT_EQ(view->m_pPicker->titleView()->titleLable()->text(), "修改密码类型");
        EXPECT_EQ(view->m_pPicker->pickerData(), r.kinds);
        // No kind is chosen in this test, so the list is not closed by its own button and has to
        // be taken down by hand before the next row.
        view->m_pPicker->removeFromSuperview();
        view->m_pPicker.reset();
    }
}

TEST_F(MarginPasswordScreenTest, TheFourChecksAndTheLoginGate) {
    struct CheckRow {
        const char* name;
        const char* oldPW;
        const char* newPW;
        const char* again;
        const char* alert;  // nullptr: sent
    };
    // Each refused row breaks a single rule, so its alert can come from one check alone. The
    // different confirmation, 246801 against 246800, is filled in and equally long, so only the
    // comparison can refuse it.
    const CheckRow rows[] = {
        {"no old password", "", "246800", "246800", QMBUIStockTradeChangePWView::kNoOldPW},
        {"no new password", "135790", "", "246800", QMBUIStockTradeChangePWView::kNoNewPW},
        {"no confirmation", "135790", "246800", "", QMBUIStockTradeChangePWView::kNoAgainPW},
        {"a different confirmation", "135790", "246800", "246801", QMBUIStockTradeChangePWView::kAgainPWDiffers},
        {"all given", "abc123", "246800", "246800", nullptr},
    };
    for (const CheckRow& r : rows) {
        SCOPED_TRACE(r.name);
        makeView();
        comm.alerts.clear();
        fill(r.oldPW, r.newPW, r.again);
        pressOk();
        EXPECT_EQ(comm.alertMessages(), r.alert ? std::vector<std::string>{r.alert} : std::vector<std::string>{});
        // An alert and a request exclude each other: a refused row leaves nothing to send, and the
        // accepted row raises no alert.
        EXPECT_EQ(sending().empty(), r.alert != nullptr);
        view->OnDealCancel();
    }
    // A seventh digit does not go in.
    makeView();
    // "1234567" stops after six digits as "123456", and "12a34" loses its letter and becomes
    // "1234".
    fill("135790", "1234567", "12a34");
    EXPECT_EQ(texts(), (std::vector<std::string>{"135790", "123456", "1234"}));

    // Without the margin login: its page is asked for, nothing is sent.
    QMBServerListDeal::SetTradeLogState(0, JY_LOGIN_MARGIN);
    makeView();
    fill("135790", "246800", "246800");
    // Emptied after the typing, so whatever is found below comes from the OK tap.
    posted.clear();
    comm.alerts.clear();
    pressOk();
    EXPECT_TRUE(sending().empty());
    EXPECT_FALSE(posted.empty());
    EXPECT_TRUE(comm.alertMessages().empty());
}

TEST_F(MarginPasswordScreenTest, RepliesEmptyTheFieldsOnlyOnSuccess) {
    struct ReplyRow {
        const char* name;
        const char* error;
        const char* message;
        bool emptied;
        bool logout;
    };
    const ReplyRow rows[] = {
        {"changed", "0", "密码修改成功", true, false},
        {"refused", "-181", "原密码错误", false, false},
        {"session ended", "-204009", "请重新登录", false, true},
    };
    for (const ReplyRow& r : rows) {
        SCOPED_TRACE(r.name);
        // Set for each row, so a row does not depend on the login state the one before it left
        // behind.
        QMBServerListDeal::SetTradeLogState(1, JY_LOGIN_MARGIN);
        makeView();
        fill("135790", "246800", "246800");
        pressOk();
        ASSERT_FALSE(sending().empty());
        // Stands for the request having gone out, so the reply arrives at a page with nothing left
        // to send.
        view->m_strSending.Empty();
        comm.alerts.clear();
        posted.clear();
        offer(r.error, r.message);
        EXPECT_EQ(comm.alertMessages(), std::vector<std::string>{r.message});
        // A refusal and an ended session both leave the typed passwords in place.
        const std::vector<std::string> expected =
            r.emptied ? std::vector<std::string>{"", "", ""} : std::vector<std::string>{"135790", "246800", "246800"};
        EXPECT_EQ(texts(), expected);
        if (r.emptied) {
            EXPECT_TRUE(view->tfOldPW->preString.empty()) << "no copy of the old password stays";
        }
        // Messages to the shell are expected for the session error alone; an ordinary refusal must
        // not log the user out.
        EXPECT_EQ(!posted.empty(), r.logout);
    }
}

}  // namespace
