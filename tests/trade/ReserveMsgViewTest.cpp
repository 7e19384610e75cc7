// The reserved-message screen of the trading workspace: its layout from the
// last login, the Action 500 request with the text in GBK, the answers shown
// by their error number (with texts of our own when the server sends none),
// end to end against the loopback server's demo account, and the way to it
// through the workspace's left menu. A picture of the screen is saved to
// QMB_SCREENSHOT_DIR when set.
#include "../ui/UITestSupport.h"
#include "comm/ManagerTestSupport.h"
#include "comm/QMBCCommDataManager.h"
#include "comm/QMBCExchangeComm.h"
#include "comm/QMBCJyDataParse.h"
#include "comm/QMBExchangeDealRequest.h"
#include "core/FreshDocuments.h"
#include "core/QMBServerListDeal.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UITextField.h"
#include "shell/QMBUIBaseMessage.h"
#include "shell/QMBUIBaseNavController.h"
#include "shell/ShellGlobals.h"
#include "testserver/AccountScript.h"
#include "testserver/TestServer.h"
#include "trade/QMBUIBaseJYClientList.h"
#include "trade/QMBUIReserveMsgView.h"

#include <QImage>

#include <cstdlib>
#include <string>
#include <vector>

using testserver::Channel;
using testserver::TestServer;
using testsupport::processEventsUntil;
namespace account = testserver::account;

namespace {

// Logs the demo account in to stock trading on the shared trade connection.
class LoginProbe : public QMBUIBaseTradeView {
public:
    // The assertion returns from LogIn alone when JYLogin gives no positive result. Nothing is
    // sent then, and the calling test goes on to its wait for done, which fails there.
    void LogIn() {
        JYLoginData d{};
        d.m_nKey = GetRequesterKey();
        SetRecordField(d.m_accountType, "ZJACCOUNT");
        SetRecordField(d.m_account, account::kAccount);
        SetRecordField(d.m_cellIndex, account::kBranch);
        SetRecordField(d.m_strPwd, account::kPassword);
        SetRecordField(d.m_strCommPwd, "1234");
        d.m_nLoginType = JY_LOGIN_STOCK;
        d.m_nPassType = 16;
        // The end-to-end test logs in twice with one probe, so the text of the first login is
        // emptied before the second is written.
        m_strSending.Empty();
        ASSERT_GT(QMBExchangeDealRequest::JYLogin(&d, &m_strSending), 0);
        OnSendDataState();
    }
    // AcceptReply gives null for a notice that is not a reply for this view. Connection events and
    // other views' answers therefore leave done and reserve as they were.
    std::uint32_t OnCommNotify(platform::MsgParam wParam, CommNotifyInfo*) override {
        if (const QMBCJyDataParse* reply = AcceptReply(wParam)) {
            reserve = ReplyText(*reply, "YLXX");
            done = true;
        }
        return 0;
    }
    // Polled by the waiting test. It has to be set back to false before a second LogIn, or the
    // wait ends at once and reads the reserve text of the first login.
    bool done = false;
    std::string reserve;
};

// Holds one screen in the test window and records the message numbers it posts. Tests that offer
// answers by hand use offer(); the end-to-end test leaves that to the loopback server.
class ReserveMsgViewTest : public uitest::UIKitTest {
protected:
    void SetUp() override {
        UIKitTest::SetUp();
        g_nQMBBlackTitle = 1;
        QMBServerListDeal::InitAllState(0);
        QMBCCommDataManager::InitAllComm();
        // The observer captures this fixture, so TearDown has to clear it before the fixture is
        // destroyed.
        QMBUIBaseMessage::SetMessageObserver(
            [this](int nMsg, const platform::MsgParam&, const platform::MsgParam&) { posted.push_back(nMsg); });
    }
    // The observer goes first, so messages posted while the view is taken down are not recorded.
    // The base comes last because the view still hangs on its window until removeFromSuperview.
    void TearDown() override {
        QMBUIBaseMessage::SetMessageObserver(nullptr);
        if (view) view->removeFromSuperview();
        view.reset();
        UIKitTest::TearDown();
    }
    // Replaces the view of an earlier call, as the answer cases do once per round. viewDidAppear
    // is what puts the screen among the listeners of g_pExchangeComm; without it an offered answer
    // would not reach the screen.
    void makeView() {
        view = platform::New<QMBUIReserveMsgView>(CGRectMake(140, 60, 600, 400));
        view->setPageType(QMBUIReserveMsgView::kPageType);
        window->addSubview(view);
        view->viewDidAppear(true);
    }
    // Types the text and taps "确定".
    void send(const std::string& text) {
        view->m_tfInfo->setText(text);
        // The tap goes to the middle of the button, converted to window coordinates. With the
        // button at (65, 235) sized 120 by 40 the point is (125, 255) in the view, and (265, 315)
        // in the window, as the view sits at (140, 60).
        const CGRect b = view->m_pButton->frame();
        tap(view->convertPointToView(CGPointMake(b.origin.x + b.size.width / 2, b.origin.y + b.size.height / 2),
                                     window.get()));
    }
    // A parsed reply offered to the trade dispatcher's screens.
    void offer(const std::string& text) {
        std::string payload = text;
        CommNotifyInfo record = mgrtest::completeRecord(payload);
        // The dispatcher runs the screens before it returns, so a test can check alerts and
        // globals right after offer() without waiting.
        g_pExchangeComm->OnCommNotify(platform::MsgParam(0), &record);
    }

    FreshDocuments docs{FreshDocuments::Bundle::Shipped};
    mgrtest::ScopedComm comm;
    std::shared_ptr<QMBUIReserveMsgView> view;
    std::vector<int> posted;
};

TEST_F(ReserveMsgViewTest, ScreenShowsTheLastLogin) {
    // The three globals are set before makeView because the screen fills its labels and its field
    // from them while it is being built and shown.
    g_nsLastLoginTime = account::kLastLoginTime;
    g_nsLastNetAddr = "";
    g_nsReserveMsg = "欢迎使用";
    makeView();
    EXPECT_EQ(view->m_lblLastTimeTitle->text(), "上次登录时间:");
    EXPECT_EQ(view->m_lblLastTime->text(), account::kLastLoginTime);
    EXPECT_EQ(view->m_lblLastAddrTitle->text(), "上次登录位置:");
    EXPECT_EQ(view->m_lblLastAddr->text(), "") << "no previous address";
    EXPECT_EQ(view->m_lblInfoTitle->text(), "预留信息");
    EXPECT_EQ(view->m_tfInfo->text(), "欢迎使用");
    EXPECT_EQ(view->m_tfInfo->borderStyle(), platform::UITextBorderStyleRoundedRect);
    // Rows 50 points apart under the 45-point section header.
    EXPECT_EQ(view->m_lblLastTime->frame(), CGRectMake(140, 85, 160, 30));
    // Titles start at x 10 and values at x 140. The tops 85, 135 and 185 are the three rows, and
    // the button at 235 keeps the same step of 50.
    EXPECT_EQ(view->m_lblLastAddrTitle->frame(), CGRectMake(10, 135, 110, 30));
    EXPECT_EQ(view->m_tfInfo->frame(), CGRectMake(140, 185, 160, 30));
    // A missing button has to end the test here, as the lines below dereference it.
    ASSERT_TRUE(view->m_pButton);
    EXPECT_EQ(view->m_pButton->frame(), CGRectMake(65, 235, 120, 40));
    EXPECT_EQ(view->m_pButton->titleForState(platform::UIControlStateNormal), "确定");
    EXPECT_TRUE(g_pExchangeComm->m_pObjList.contains(view.get()));

    const QImage picture = platform::grabScreen();
    testsupport::saveScreenshot(picture, "reserve_message.png");
    // On the black page: the titles and the last login's time in white, no
    // address where none was given, the message dark in its white field, and
    // "确定" white on its red button.
    const auto onScreen = [](const platform::UIView* v) { return v->convertRectToView(v->bounds(), nullptr); };
    using testsupport::pixelsLike;
    // The address label is left out of this loop because it is empty here; the check after the
    // loop wants its area wholly black instead.
    for (const platform::UILabel* label : {view->m_lblLastTimeTitle.get(), view->m_lblLastTime.get(),
                                           view->m_lblLastAddrTitle.get(), view->m_lblInfoTitle.get()}) {
        SCOPED_TRACE(label->text());
        // Glyph edges blend into the background, so the check counts pixels near white and asks
        // for more than 40, not for a share of the label's area.
        EXPECT_GT(pixelsLike(picture, onScreen(label), Qt::white, 48), 40);
    }
    EXPECT_EQ(testsupport::pixelsUnlike(picture, onScreen(view->m_lblLastAddr.get()), Qt::black, 16), 0);
    // Three points are cut from each side to keep the border and rounded corners out of the count.
    // The field of 160 by 30 leaves 154 by 24, or 3696, so more than 1848 pixels have to be white.
    const CGRect field = CGRectInset(onScreen(view->m_tfInfo.get()), 3, 3);
    EXPECT_GT(pixelsLike(picture, field, Qt::white, 8), field.size.width * field.size.height / 2);
    EXPECT_GT(pixelsLike(picture, field, Qt::black, 96), 40) << "欢迎使用";
    // The same inset turns the button of 120 by 40 into 114 by 34, or 3876, so more than 1938
    // pixels have to be near the red.
    const CGRect button = CGRectInset(onScreen(view->m_pButton.get()), 3, 3);
    EXPECT_GT(pixelsLike(picture, button, QColor(0xC8, 0x30, 0x20), 60), button.size.width * button.size.height / 2)
        << "red at " << testsupport::rectText(button);
    EXPECT_GT(pixelsLike(picture, button, Qt::white, 48), 30) << "确定";
}

TEST_F(ReserveMsgViewTest, RequestCarriesTheTextInGbk) {
    makeView();
    send("新的预留信息");
    // Built from pointer and length, so the comparison covers the whole buffer and does not stop
    // at a zero byte.
    const std::string request(view->m_strSending.data(), static_cast<std::size_t>(view->m_strSending.size()));
    // rfind with position 0 can match only at the start, so a result of 0 means the request begins
    // with exactly these two lines.
    EXPECT_EQ(request.rfind("Action=500\r\nTitle=" + account::gbk("新的预留信息") + "\r\n", 0), 0u) << request;
    EXPECT_NE(request.find("IphoneKey=" + std::to_string(view->GetRequesterKey()) + "\r\n"), std::string::npos);
    // No server listens in this test, so the request stays pending and its text can still be read
    // from m_strSending.
    EXPECT_EQ(view->m_cBeSending, 1);

    // The overlay covers the screen until its cancel.
    view->OnDealCancel();
    // An empty message is a valid request: the Title line is written with nothing after the equals
    // sign, and no alert stops it.
    send("");
    const std::string empty(view->m_strSending.data(), static_cast<std::size_t>(view->m_strSending.size()));
    EXPECT_EQ(empty.rfind("Action=500\r\nTitle=\r\n", 0), 0u);
}

TEST_F(ReserveMsgViewTest, TextThatWouldAddLinesIsRefused) {
    makeView();
    // The third text needs its length of 3 given, since a plain literal would end at the zero and
    // arrive as just "c".
    for (const std::string& text : {std::string("a\r\nAction=100"), std::string("b\n"), std::string("c\0d", 3)}) {
        comm.alerts.clear();
        view->m_strSending.Empty();
        // One view serves all three texts, so the pending flag, the text and the alerts are
        // cleared each round; otherwise a leftover from one text could decide the check of the
        // next.
        view->m_cBeSending = 0;
        send(text);
        EXPECT_EQ(view->m_cBeSending, 0);
        EXPECT_TRUE(view->m_strSending.IsEmpty());
        EXPECT_EQ(comm.alertMessages(), std::vector<std::string>{QMBUIReserveMsgView::kUnsendable});
    }
}

TEST_F(ReserveMsgViewTest, AnswersAreShownByTheirErrorNumber) {
    struct Case {
        const char* name;
        bool ownKey;
        std::string error;
        std::string message;  // UTF-8, sent in GBK; empty: none
        std::vector<std::string> alerts;
        // Only an answer with error number 0 that carries the screen's own key changes this, and
        // it then takes the text that was sent, not the message of the answer.
        std::string reserve;  // g_nsReserveMsg afterwards
        // The ended session posts two messages and their order counts: 3802 first, then 3801, the
        // one that asks for the login page.
        std::vector<int> posted;
    };
    const Case cases[] = {
        {"success with the server's text", true, "0", "修改成功", {"修改成功"}, "新文本", {}},
        {"success without a text", true, "0", "", {"预留信息修改成功"}, "新文本", {}},
        {"failure with the server's text", true, "-130", "预留信息过长", {"预留信息过长"}, "旧文本", {}},
        {"failure without a text", true, "-5", "", {"预留信息修改失败"}, "旧文本", {}},
        {"ended session", true, "-204009", "请重新登录", {"请重新登录"}, "旧文本", {3802, 3801}},
        {"another screen's answer", false, "0", "修改成功", {}, "旧文本", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_nsReserveMsg = "旧文本";
        comm.alerts.clear();
        posted.clear();
        makeView();
        send("新文本");
        // Adding 7 gives a key that is not this view's, so the answer is well formed but addressed
        // elsewhere.
        const std::int32_t key = c.ownKey ? view->GetRequesterKey() : view->GetRequesterKey() + 7;
        std::string text = "Action=500\r\nIphoneKey=" + std::to_string(key) + "\r\nErrorNo=" + c.error + "\r\n";
        if (!c.message.empty()) text += "ErrorMessage=" + account::gbk(c.message.c_str()) + "\r\n";
        offer(text);
        EXPECT_EQ(comm.alertMessages(), c.alerts);
        EXPECT_EQ(g_nsReserveMsg, c.reserve);
        EXPECT_EQ(posted, c.posted);
        // An answer for another key must not end the waiting: the flag is cleared in the five
        // cases with the own key and stays set in the last.
        EXPECT_EQ(view->m_cWaitRecvData != 0, !c.ownKey);
        view->removeFromSuperview();
    }
}

TEST_F(ReserveMsgViewTest, ChangedEndToEndAndReturnedByTheNextLogin) {
    TestServer server{mgrtest::kKey};
    testserver::installAccountScript(server);
    // Port 0 lets the system pick a free port, which the address line below then reads back from
    // the server.
    ASSERT_TRUE(server.listen(Channel::Trade, 0));
    QMBCCommDataManager::SetJYAddress("127.0.0.1", server.port(Channel::Trade), true);
    auto login = platform::New<LoginProbe>(CGRectMake(0, 0, 10, 10));
    // The probe has to be registered before LogIn, as only registered views are handed their
    // replies.
    login->viewDidAppear(true);
    login->LogIn();
    ASSERT_TRUE(processEventsUntil([&] { return login->done; }));
    EXPECT_EQ(login->reserve, "欢迎使用");

    makeView();
    // 61 characters are enough for the account script to answer with its too-long message; the
    // client itself sends the text without complaint.
    const std::string tooLong(61, 'x');
    struct Step {
        std::string text;
        std::string alert;
        std::string reserve;
    };
    const Step steps[] = {
        {tooLong, account::kReserveMessageTooLong, "欢迎使用"},
        {"周末休市请留意", account::kReserveMessageChanged, "周末休市请留意"},
    };
    // Set by hand so that the first step, which the server turns down, can be seen to leave the
    // value alone.
    g_nsReserveMsg = "欢迎使用";
    for (const Step& s : steps) {
        SCOPED_TRACE(s.text);
        comm.alerts.clear();
        const std::size_t before = server.tradeRequests().size();
        send(s.text);
        loop->advance(0.1);  // the live connection reports itself up again
        ASSERT_TRUE(processEventsUntil([&] { return !comm.alertMessages().empty(); }));
        EXPECT_EQ(comm.alertMessages(), std::vector<std::string>{s.alert});
        EXPECT_EQ(g_nsReserveMsg, s.reserve);
        // Each tap has to cause exactly one request. The count is asserted before back() is read,
        // so the fields checked below belong to this step.
        ASSERT_EQ(server.tradeRequests().size(), before + 1);
        EXPECT_EQ(server.tradeRequests().back().action, 500);
        EXPECT_EQ(server.tradeRequests().back().field("Title"), account::gbk(s.text.c_str()));
    }
    // The next login returns the new text.
    login->done = false;
    login->LogIn();
    loop->advance(0.1);
    ASSERT_TRUE(processEventsUntil([&] { return login->done; }));
    EXPECT_EQ(login->reserve, "周末休市请留意");
}

TEST_F(ReserveMsgViewTest, ReachedThroughTheWorkspaceMenu) {
    // The registration has to come before the menu entry is opened, as it makes the screen known
    // to the workspace that creates it by page type.
    RegisterReserveMsgView();
    auto page = std::make_shared<QMBUIBaseJYClientList>();
    page->setM_nPageType(256);
    auto nav = std::make_shared<QMBUIBaseNavController>(page);
    window->setRootViewController(nav);
    finishAnimations();
    loop->advance(0.3);
    const std::string name = "预留信息";
    const int row = page->GetMenuIDIndexByName(&name);
    // A negative row means the name is not in the menu, and it must not be passed on to
    // LoadTableViewCellData.
    ASSERT_GE(row, 0) << "the stock trading menu lists the screen";

    // Without the stock login the login page is asked for and nothing shows.
    posted.clear();
    page->LoadTableViewCellData(row);
    loop->advance(0.3);
    EXPECT_EQ(posted, std::vector<int>{3801});
    // The cast also gives null when there is no grid view at all, so this says only that the
    // reserved-message screen is not showing.
    EXPECT_EQ(dynamic_cast<QMBUIReserveMsgView*>(page->m_pGridView()), nullptr);

    QMBServerListDeal::SetTradeLogState(1, JY_LOGIN_STOCK);
    page->LoadTableViewCellData(row);
    loop->advance(0.3);
    auto* screen = dynamic_cast<QMBUIReserveMsgView*>(page->m_pGridView());
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->pageType(), 3844);
    EXPECT_EQ(g_nPageType, 3844);
    EXPECT_EQ(screen->superview(), page->m_pCenterView());
    EXPECT_TRUE(g_pExchangeComm->m_pObjList.contains(screen));

    // The same entry again keeps the screen; leaving the page unregisters it.
    page->LoadTableViewCellData(row);
    loop->advance(0.3);
    // The same pointer shows that choosing the entry again did not build a second screen, which
    // would have lost a text being typed.
    EXPECT_EQ(page->m_pGridView(), screen);
    page->viewDidDisappear(false);
    EXPECT_FALSE(g_pExchangeComm->m_pObjList.contains(screen));
    // Another page of the menu is not this screen.
    EXPECT_EQ(dynamic_cast<QMBUIReserveMsgView*>(QMBUIBaseJYClientList::GetBaseSearchView(3830, CGRectZero).get()),
              nullptr);
}

}  // namespace
