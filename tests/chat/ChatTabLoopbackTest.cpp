// The chat tab end to end against the loopback test server over real
// sockets, with the timers on the virtual clock and the user's taps and
// keys through the window: after the demo account's trade login and the
// home page, the chat tab lists the server's advisors, a message typed to
// one is echoed at once, and the advisor's answer shows after the next poll.
// A trade login without the home page lists them too, on the chat page and
// on the split page, whose tab also waits for the login.
#include "../home/HomeTestSupport.h"
#include "../login/LoginTestSupport.h"
#include "ChatUiTestSupport.h"
#include "chat/ChatShellHooks.h"
#include "chat/QMBUIIMSplitterViewController.h"
#include "chat/VQUIIMViewController.h"
#include "comm/JYServiceLoginData.h"
#include "comm/TradeCipher.h"
#include "core/QMBServerListDeal.h"
#include "platform/ui/UIAnimationService.h"
#include "shell/QMBUITabBar.h"
#include "shell/QMBUIBaseTabBarViewController.h"
#include "testserver/AccountScript.h"
#include "testserver/ChatScript.h"
#include "testserver/TestServer.h"
#include "support/ScopedShellHooks.h"

#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <QTest>

#include <functional>
#include <string>
#include <vector>

using platform::NSIndexPath;
using platform::UITableView;
using testserver::Channel;
using testsupport::processEventsAndClockUntil;
using testsupport::processEventsUntil;
namespace account = testserver::account;
namespace chat = testserver::chat;

namespace platform {
// Runs the real application against a test server in the same process and drives it with touches
// and Qt key events. Login, contacts and messages travel over sockets while timers follow the
// virtual clock, so a wait may need both socket events and clock steps. The base fixture launches
// with a home tab first, where the chat engine exists before the chat tab is opened. The derived
// fixture delays its launch until start(), so a test can choose the chat page and have that page
// make the engine.
QPlainTextEdit* plainTextEditOf(UITextView* view);
}

namespace {

// The order in PageIDList gives the tab indexes the tests use: Home is 0 and Chat is 1. Each
// listed name has its own line below.
constexpr const char* kHomeAndChatTabs =
    "\n[FirstPageOrder]\nPageIDList=Home|Chat\nHome=14|||岚舟人生|0|\nChat=400001|||在线客服|0|\n";

// A tab that wants no login before the chat tab.
constexpr const char* kPlainAndChatTabs =
    "\n[FirstPageOrder]\nPageIDList=Plain|Chat\nPlain=2000|||行情|0|\nChat=400001|||在线客服|0|\n";

class ChatTabLoopbackTest : public hometest::ServerLaunchTest {
protected:
    void SetUp() override { setUpWithTabs(kHomeAndChatTabs); }
    // The settings and both server scripts are in place before the channels listen, and both
    // channels listen before the application launches and connects. A failed listen returns before
    // the launch.
    void setUpWithTabs(const char* tabs) {
        LaunchTest::SetUp();
        writeSettings(tabs);
        testserver::installAccountScript(server);
        controls = testserver::installChatScript(server);
        ASSERT_TRUE(server.listen(Channel::Trade, 0));
        ASSERT_TRUE(server.listen(Channel::Info, 0));
        launchAtServer();
    }
    // The point is in window coordinates. Finishing the animations lets the caller check the end
    // state without advancing the clock.
    void tap(CGPoint p) {
        delegate->window->sendTouch(1, platform::UITouchPhaseBegan, p);
        delegate->window->sendTouch(1, platform::UITouchPhaseEnded, p);
        platform::UIAnimationService::shared().finishAll();
    }
    // Taps the centre: bounds of 80 by 40 give (20 + 20, 20) in the view, which the null target
    // converts to window coordinates.
    void tap(const platform::UIView* view) {
        const CGRect b = view->bounds();
        tap(view->convertPointToView(CGPointMake(b.size.width / 2, b.size.height / 2), nullptr));
    }
    // A tap on the drawn tab bar's item.
    void tapTab(int index) {
        // Items are found by their drawn rectangle in the bar's own coordinates, so the bar does
        // the conversion.
        QMBUITabBar* bar = delegate->rootTabBarController->customTabBar();
        ASSERT_NE(bar, nullptr);
        const auto* item = dynamic_cast<const QMBUITabBarItem*>(bar->itemList().at(static_cast<std::size_t>(index)).get());
        ASSERT_NE(item, nullptr);
        const CGRect r = item->drawRect;
        tap(bar->convertPointToView(CGPointMake(CGRectGetMidX(r), CGRectGetMidY(r)), nullptr));
        loop->runPending();
    }

    // The script's record of chat logins and received messages, which shows what reached the
    // server as opposed to what the page displays.
    std::shared_ptr<chat::ChatControls> controls;
};

class ChatTabWithoutHomeLoopbackTest : public ChatTabLoopbackTest {
protected:
    // Empty so that nothing launches before start() has chosen the tabs and the kind of chat page.
    void SetUp() override {}
    // The demo login from the launch screen's fields, then the first tab,
    // which is no home page.
    void start(bool split) {
        // Must precede setUpWithTabs(), because the launch there sets up the tab pages.
        if (split) InstallChatSplitTab();
        setUpWithTabs(kPlainAndChatTabs);
        delegate->VQPL_ChangeToTabBarByIndex(0);
        loop->runPending();
    }
    // The names of the chat list once it has two rows.
    std::vector<std::string> listedNames(UITableView* table, const std::function<int()>& rows) {
        // On a timeout the empty result fails the caller's comparison, and no cell is requested
        // for a row that does not exist.
        if (!processEventsAndClockUntil([&] { return rows() == 2; })) return {};
        std::vector<std::string> names;
        for (int i = 0; i < 2; ++i)
            names.push_back(table->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(i, 0))->textLabel()->text());
        return names;
    }
    // Constructed with the fixture, so before start() can install the split tab, and destroyed
    // after TearDown().
    testsupport::ScopedShellHooks hooks;
};

}  // namespace

TEST_F(ChatTabLoopbackTest, AdvisorsListedAMessageEchoedAndTheAnswerAfterThePoll) {
    // A fatal failure inside a helper returns only from that helper; this wrapper ends the test as
    // well.
    ASSERT_NO_FATAL_FAILURE(logInDemo());
    ASSERT_EQ(QMBServerListDeal::IsTradeLogin(JY_LOGIN_STOCK), 1);
    delegate->VQPL_ChangeToTabBarByIndex(0);
    loop->runPending();
    // The home page made the engine; it logs in to the chat service.
    ASSERT_TRUE(processEventsAndClockUntil([&] { return g_pIMCommHandle && g_pIMCommHandle->m_bLogin; }, 0.5, 40))
        << "engine " << (g_pIMCommHandle ? "made" : "missing") << ", chat logins " << controls->logins();

    tapTab(1);
    auto* page = dynamic_cast<VQUIIMViewController*>(tabPage(1));
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(page->isVisible()) << "the stock trade login lets the chat tab show";
    VQUIIMFriendGroupView* list = page->groupView().get();
    UITableView* table = list->friendGroupView.get();
    ASSERT_TRUE(processEventsAndClockUntil([&] { return list->numberOfRowsInSection(table, 0) == 2; }));
    std::vector<std::string> names;
    for (int i = 0; i < 2; ++i)
        names.push_back(table->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(i, 0))->textLabel()->text());
    EXPECT_EQ(names, (std::vector<std::string>{chat::kAdvisorName, chat::kSecondAdvisorName}));

    // The row's rectangle is in table coordinates, so its middle is converted to the window before
    // the tap.
    const CGRect row = table->rectForRowAtIndexPath(NSIndexPath::indexPathForRow(0, 0));
    tap(table->convertPointToView(CGPointMake(40, CGRectGetMidY(row)), nullptr));
    VQUIIMFriendTalkingView* talk = page->talkView().get();
    ASSERT_NE(talk->curTalkView, nullptr);
    EXPECT_EQ(talk->curTalkView->talkName, chat::kAdvisorName);

    QPlainTextEdit* editor = platform::plainTextEditOf(talk->m_pTextView.get());
    ASSERT_NE(editor, nullptr);
    editor->setFocus();
    QTest::keyClicks(editor, QString::fromUtf8("open today?"));
    tap(talk->m_pButtonOK.get());
    // A reference, not a copy: the later checks see text added to this conversation, provided the
    // same talk view stays alive.
    const std::string& transcript = talk->curTalkView->talkView->strContent;
    EXPECT_EQ(transcript.rfind(std::string(chat::kOwnName) + " ", 0), 0u) << transcript;
    EXPECT_NE(transcript.find("\nopen today?\n"), std::string::npos) << "echoed at once";
    EXPECT_EQ(talk->m_pTextView->text(), "");
    // The echo is local, but delivery crosses the socket, so the server's record has to be waited
    // for before element 0 is read.
    ASSERT_TRUE(processEventsAndClockUntil([&] { return controls->sent().size() == 1; }));
    EXPECT_EQ(controls->sent()[0].to, chat::kAdvisorUin);
    EXPECT_EQ(controls->sent()[0].text, "open today?");
    EXPECT_EQ(transcript.find(chat::kAnswerPrefix), std::string::npos) << "no answer before the next poll";

    // One full interval makes the poll due; its request and reply then need real socket events,
    // which the next wait processes.
    loop->advance(QMBIMLoginAndUserInfoData::kPollSeconds);
    ASSERT_TRUE(processEventsUntil([&] { return transcript.find(chat::kAnswerPrefix) != std::string::npos; }));
    EXPECT_NE(transcript.find(std::string(chat::kAnswerPrefix) + "open today?"), std::string::npos) << transcript;
    EXPECT_NE(transcript.find(chat::kAdvisorName), std::string::npos);
}

TEST_F(ChatTabWithoutHomeLoopbackTest, TheChatPageListsTheAdvisorsAfterALoginElsewhere) {
    start(false);
    ASSERT_NO_FATAL_FAILURE(logInDemo());
    // Proves the precondition: the engine that later fills the list can only come from opening the
    // chat tab.
    ASSERT_EQ(g_pIMCommHandle, nullptr) << "no home page was shown";
    tapTab(1);
    auto* page = dynamic_cast<VQUIIMViewController*>(tabPage(1));
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(page->isVisible());
    VQUIIMFriendGroupView* list = page->groupView().get();
    UITableView* table = list->friendGroupView.get();
    // The page logs in one second after appearing and the list fills 0.3 s after the reply, so the
    // rows need at least 1.3 s of virtual time.
    EXPECT_EQ(listedNames(table, [&] { return list->numberOfRowsInSection(table, 0); }),
              (std::vector<std::string>{chat::kAdvisorName, chat::kSecondAdvisorName}))
        << "chat logins " << controls->logins();
}

TEST_F(ChatTabWithoutHomeLoopbackTest, TheSplitTabWaitsForTheTradeLoginThenListsTheAdvisors) {
    start(true);
    auto* page = dynamic_cast<QMBUIIMSplitterViewController*>(tabPage(1));
    ASSERT_NE(page, nullptr);
    tapTab(1);
    // The refused tap leaves tab 0 selected and the split page off screen, so no engine has been
    // made yet.
    EXPECT_EQ(delegate->rootTabBarController->selectedIndex(), 0) << "the stock trade login is asked for first";
    EXPECT_FALSE(page->isVisible());
    EXPECT_EQ(g_pIMCommHandle, nullptr);

    ASSERT_NO_FATAL_FAILURE(logInDemo());
    // Tapped again after the login, so the test does not depend on the first tap being completed
    // later.
    tapTab(1);
    ASSERT_EQ(delegate->rootTabBarController->selectedIndex(), 1);
    ASSERT_TRUE(page->isVisible());
    // The split page keeps its list in a separate controller, so the row count reaches
    // listedNames() through a callback.
    QMBUIIMFriendGroupViewController* list = page->groupController();
    UITableView* table = list->friendGroupView.get();
    EXPECT_EQ(listedNames(table, [&] { return list->numberOfRowsInSection(table, 0); }),
              (std::vector<std::string>{chat::kAdvisorName, chat::kSecondAdvisorName}))
        << "chat logins " << controls->logins();
}
