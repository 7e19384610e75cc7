// The chat split page and its controller twins under real taps: the two
// columns, the list controller opening tabs in the talk controller, the
// talk controller's frames below its toolbar, the "好友列表" button while
// the list is hidden (portrait), the login one second after the page
// appears and the list 0.3 s after the reply, and trade replies that change
// nothing unless they are the list's own contact login.
#include "ChatUiTestSupport.h"
#include "chat/QMBUIIMSplitterViewController.h"
#include "platform/ui/UIAnimationService.h"
#include "platform/ui/UIBarButtonItem.h"
#include "platform/ui/UIKeyboard.h"
#include "platform/ui/UIPopoverController.h"
#include "shell/SystemFunctions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using chattest::table;
using platform::KeyboardUserInfo;
using platform::MsgParam;
using platform::NSIndexPath;
using platform::UIAnimationService;
using platform::UIInterfaceOrientationLandscapeLeft;
using platform::UIInterfaceOrientationPortrait;
using platform::UIKeyboardWillHideNotification;
using platform::UIKeyboardWillShowNotification;
using platform::UINavigationController;
using platform::UITableView;
using platform::UIView;
using platform::UIViewController;
using platform::notificationCenter;
using testsupport::rectText;

namespace {

// Keeps one split page as the window's root view controller and reads its two sides through list()
// and talk(). A test that needs contacts from the start calls logIn() before show(). The tests of
// timing show the page first and let the loop's clock run. Layout is read after finishAll(), so
// frames are compared at rest and not halfway through an animation.
class SplitPageTest : public chattest::ChatUiTestBase {
protected:
    void SetUp() override {
        ChatUiTestBase::SetUp();
        // The list's table starts below the bar, as the running client has it.
        g_IPhoneOSVer = 8;
    }
    void TearDown() override {
        // The page leaves the window before the fixture drops its own reference, so it goes off
        // screen while it is still whole. The version is put back because it is a global that
        // later tests in the same process would otherwise inherit.
        window->setRootViewController(nullptr);
        page.reset();
        g_IPhoneOSVer = savedVersion;
        ChatUiTestBase::TearDown();
    }
    void show() {
        page = std::make_shared<QMBUIIMSplitterViewController>();
        window->setRootViewController(page);
        UIAnimationService::shared().finishAll();
    }
    // Both getters go through page, which is empty until show() or the test itself has set it.
    QMBUIIMFriendGroupViewController* list() const { return page->groupController(); }
    QMBUIIMFriendTalkingViewController* talk() const { return page->talkController(); }
    // Asks the controller as the table's data source and not the table, so the count is right even
    // where the table has not drawn.
    int listRows() const { return list()->numberOfRowsInSection(list()->friendGroupView.get(), 0); }
    // Taps 40 points in from the row's left edge, at half its height. The point is turned into
    // window coordinates from wherever the table then sits, so the same helper works in the column
    // and in the popover.
    void tapRow(int row) {
        UITableView* t = list()->friendGroupView.get();
        const CGRect r = t->rectForRowAtIndexPath(NSIndexPath::indexPathForRow(row, 0));
        tap(t->convertPointToView(CGPointMake(r.origin.x + 40, r.origin.y + r.size.height / 2), nullptr));
    }
    std::vector<std::string> toolbarTitles() const {
        std::vector<std::string> out;
        for (const auto& item : talk()->topToolbar->items()) out.push_back(item->title());
        return out;
    }
    // Set while gtest constructs the fixture, which is before SetUp() writes 8, so it holds the
    // value from before the test.
    std::int8_t savedVersion = g_IPhoneOSVer;
    std::shared_ptr<QMBUIIMSplitterViewController> page;
};

TEST_F(SplitPageTest, ListColumnBesideTheTalkAreaAndTapsOpenTabs) {
    logIn();
    show();
    EXPECT_EQ(rectText(page->masterColumn()->frame()), "0,0 320x768");
    // The list's 320 points and the one point gap put the talk area at 321, which leaves 1024 -
    // 321 = 703 of the landscape width.
    EXPECT_EQ(rectText(page->detailColumn()->frame()), "321,0 703x768") << "one point between the columns";
    ASSERT_EQ(listRows(), 2) << "the list rebuilds when it comes on screen";

    tapRow(1);
    ASSERT_EQ(talk()->talkViewList.size(), 1u);
    EXPECT_EQ(talk()->curTalkView->talkName, "Chen");
    // The list has two rows for the three contacts of the login, so row 1 goes with contact index
    // 2. The row number must not be used as the engine's target index.
    EXPECT_EQ(engine->m_nCurTalkTgtIdx, 2);
    tapRow(1);
    EXPECT_EQ(talk()->talkViewList.size(), 1u) << "an open conversation is selected, not added";
    tapRow(0);
    EXPECT_EQ(talk()->talkViewList.size(), 2u);
    EXPECT_EQ(talk()->curTalkView->talkName, "Wang");
}

TEST_F(SplitPageTest, TalkControllerFramesBelowItsToolbar) {
    struct Row {
        std::int8_t version;
        double backdropY;  // the layout rectangle moves down 44 from version 7 on
    };
    // The version is set before show(), so the page is built and laid out under it. Of the frames
    // checked here, the backdrop's y alone differs between the two versions.
    for (const Row row : {Row{6, 0}, Row{7, 44}}) {
        SCOPED_TRACE(row.version);
        g_IPhoneOSVer = row.version;
        logIn();
        show();
        talk()->OnAddTalkView("Wang", "900101");
        talk()->OnAddTalkView("Chen", "900102");
        EXPECT_EQ(rectText(talk()->view()->frame()), "0,0 703x686");
        EXPECT_EQ(rectText(talk()->topToolbar->frame()), "0,0 703x44");
        // The tabs form a column 85 wide at the right edge, 703 - 85 = 618, and stack from the
        // toolbar's lower edge: 44, then 44 + 85 = 129.
        EXPECT_EQ(rectText(talk()->talkViewList[0]->frame()), "618,44 85x85");
        EXPECT_EQ(rectText(talk()->talkViewList[1]->frame()), "618,129 85x85");
        // The transcript starts at 44 and ends at 599, two points above the entry. The entry
        // starts at 686 - 85 = 601 and so ends at the bottom of the view.
        EXPECT_EQ(rectText(talk()->talkViewList[1]->talkView->frame()), "0,44 618x555");
        EXPECT_EQ(rectText(talk()->m_pTextView->frame()), "0,601 618x85");
        EXPECT_EQ(rectText(talk()->m_pButtonOK->frame()), "618,601 85x85");
        EXPECT_EQ(talk()->m_pBackImgView->frame().origin.y, row.backdropY);
        ASSERT_NE(talk()->topToolbar->viewWithTag(QMBUIIMFriendTalkingViewController::kToolbarImageTag), nullptr);
        EXPECT_EQ(rectText(talk()->topToolbar->viewWithTag(4660)->frame()), "0,0 703x44");
        // Takes this round's page off screen before the next round changes the version and builds
        // another.
        window->setRootViewController(nullptr);
    }
}

TEST_F(SplitPageTest, ListControllerTableFrames) {
    struct Row {
        std::int8_t version;
        double height;  // of the list's view
        const char* table;
    };
    // From version 7 on the table starts 44 lower and loses that height, so it still ends at the
    // bottom of the view: 768 - 44 = 724 and 699 - 44 = 655.
    const Row rows[] = {
        {6, 768, "0,0 320x768"},
        {7, 768, "0,44 320x724"},
        {7, 699, "0,44 320x655"},
    };
    logIn();
    show();
    for (const Row& row : rows) {
        SCOPED_TRACE(rectText(CGRectMake(0, 0, 320, row.height)));
        g_IPhoneOSVer = row.version;
        list()->view()->setFrame(CGRectMake(0, 0, 320, row.height));
        // The layout is run by hand after the version and the frame are set, because it has to
        // read both. One page can then serve all three rows.
        list()->LoadLayoutMutilViews(0, 0);
        EXPECT_EQ(rectText(list()->friendGroupView->frame()), row.table);
    }
}

TEST_F(SplitPageTest, PortraitHidesTheListBehindTheFriendListButton) {
    logIn();
    show();
    EXPECT_TRUE(toolbarTitles().empty());
    ASSERT_TRUE(window->rotateToInterfaceOrientation(UIInterfaceOrientationPortrait));
    UIAnimationService::shared().finishAll();
    ASSERT_TRUE(page->isMasterHidden());
    EXPECT_EQ(toolbarTitles(), std::vector<std::string>{"好友列表"});
    ASSERT_NE(talk()->popoverController, nullptr);
    // The view is 1024 - 82 = 942 high, 82 points short of the window just as in landscape, where
    // 768 - 82 = 686.
    EXPECT_EQ(rectText(talk()->view()->frame()), "0,0 768x942");

    // The button shows the list in the popover; a tap there opens a tab.
    UIView* button = talk()->topToolbar->items().front()->barView(true).get();
    ASSERT_NE(button, nullptr);
    tap(button);
    UIAnimationService::shared().finishAll();
    ASSERT_TRUE(talk()->popoverController->isPopoverVisible());
    tapRow(0);
    EXPECT_EQ(talk()->talkViewList.size(), 1u);

    // Nothing here closes the popover before turning back, so the return to landscape has to cope
    // with whatever state the tap on the row left.
    ASSERT_TRUE(window->rotateToInterfaceOrientation(UIInterfaceOrientationLandscapeLeft));
    UIAnimationService::shared().finishAll();
    EXPECT_FALSE(page->isMasterHidden());
    EXPECT_TRUE(toolbarTitles().empty()) << "the list shows again: the button goes";
    EXPECT_EQ(talk()->popoverController, nullptr);
    // One list view serves both places. It must be moved out of the popover again, or the column
    // would stay empty in landscape.
    EXPECT_EQ(page->viewControllers().front()->view()->superview(), page->masterColumn()) << "back in its column";
}

TEST_F(SplitPageTest, LoginOneSecondAfterAppearingAndTheListAfterTheReply) {
    show();
    EXPECT_EQ(listRows(), 0);
    loop->advance(0.9);
    // The two advances add up to exactly one second, with a check on either side of the limit. A
    // login sent as soon as the page appears would fail here.
    EXPECT_EQ(sending().find("Action=20"), std::string::npos);
    loop->advance(0.1);
    // rfind with position 0 matches at the very start only, so the login must be the first thing
    // waiting to be sent.
    EXPECT_EQ(sending().rfind("Action=20\r\n", 0), 0u) << "the chat login one second after the page appeared";
    logIn();
    loop->advance(0.29);
    EXPECT_EQ(listRows(), 0) << "the list waits 0.3 s after the login reply";
    loop->advance(0.01);
    EXPECT_EQ(listRows(), 2);

    window->setRootViewController(nullptr);
    // These two contacts would give a single row if the list took them up. The 2 below therefore
    // shows that the old rows still stand.
    logIn({{"Me", "client", "880001"}, {"Wang", "advisor", "900101"}});
    loop->advance(0.3);
    EXPECT_EQ(listRows(), 2) << "a list off screen is not refreshed";
}

TEST_F(SplitPageTest, WithoutAnEngineThePageMakesOneAndLogsIn) {
    QMBIMLoginAndUserInfoData::ReleaseCommHandle();
    show();
    // The fixture's pointer belonged to the handle just released, so it must be taken again from
    // the global once the page has appeared.
    engine = g_pIMCommHandle.get();
    ASSERT_NE(engine, nullptr) << "the page made the engine";
    loop->advance(1.0);
    EXPECT_EQ(sending().rfind("Action=20\r\nAccount=" + std::string(chattest::kFund) + "\r\n", 0), 0u);
    logIn();
    loop->advance(0.3);
    EXPECT_EQ(listRows(), 2);
}

TEST_F(SplitPageTest, TradeRepliesChangeNothingButTheListsOwnContactLogin) {
    logIn();
    show();
    const std::int32_t own = list()->GetRequesterKey();
    // Clears what the login and the page have queued, so the last check of the test speaks of the
    // trade replies alone.
    forgetSending();
    struct Row {
        const char* name;
        std::string reply;
        std::size_t contacts;  // in g_ayIMGroudData after it
    };
    // The replies share g_ayIMGroudData, so the order matters: three that must leave the login's 3
    // contacts come before the one that replaces them. In that last reply the row with two fields
    // is left out, which makes 2 of its 3 rows.
    const Row rows[] = {
        {"a contact login of another key", "Action=20\r\nIphoneKey=" + std::to_string(own + 1) + "\r\nErrorNo=0\r\n" +
                                               table("GRID0", {{"X", "client", "1"}, {"Y", "advisor", "2"}}),
         3},
        {"another action with the list's key",
         "Action=21\r\nIphoneKey=" + std::to_string(own) + "\r\nErrorNo=0\r\n" + table("GRID0", {{"X", "a", "1"}}), 3},
        {"its own contact login without rows", "Action=20\r\nIphoneKey=" + std::to_string(own) + "\r\nErrorNo=0\r\n", 3},
        {"its own contact login", "Action=20\r\nIphoneKey=" + std::to_string(own) + "\r\nErrorNo=0\r\n" +
                                      table("GRID0", {{"X", "client", "1"}, {"short", "row"}, {"Y", "advisor", "2"}}),
         2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The rows are const, so the record is built from a local copy, which stays alive until
        // OnCommNotify has returned.
        std::string payload = row.reply;
        CommNotifyInfo record = mgrtest::completeRecord(payload);
        g_pExchangeComm->OnCommNotify(MsgParam(0), &record);
        EXPECT_EQ(g_ayIMGroudData->size(), row.contacts);
    }
    EXPECT_EQ(sending(), "") << "the list asks nothing itself";
}

TEST_F(SplitPageTest, KeyboardReadInTheControllersOrientation) {
    logIn();
    show();
    talk()->OnAddTalkView("Wang", "900101");
    // Landscape: the frame's width is the keyboard's height.
    notificationCenter().post(UIKeyboardWillShowNotification, std::any(),
                              KeyboardUserInfo(CGRectMake(0, 0, 300, 1024), 0.25));
    UIAnimationService::shared().finishAll();
    // The frame is 300 wide and 1024 high, and in landscape the 300 counts. Of it 62 points are
    // not taken off the view, so 300 - 62 = 238 and the entry moves from 601 to 363. Reading the
    // 1024 instead would push it far above the top.
    EXPECT_EQ(talk()->m_pTextView->frame().origin.y, 686 - 238 - 85);
    notificationCenter().post(UIKeyboardWillHideNotification, std::any(), KeyboardUserInfo(CGRectZero, 0.25));
    UIAnimationService::shared().finishAll();
    EXPECT_EQ(talk()->m_pTextView->frame().origin.y, 601);

    window->setRootViewController(nullptr);
    notificationCenter().post(UIKeyboardWillShowNotification, std::any(),
                              KeyboardUserInfo(CGRectMake(0, 0, 300, 1024), 0.25));
    UIAnimationService::shared().finishAll();
    EXPECT_EQ(talk()->m_pTextView->frame().origin.y, 601) << "off screen: no longer moved";
}

}  // namespace

namespace {

TEST_F(SplitPageTest, TheTabsBarIsHiddenWhileThePageShows) {
    logIn();
    // Built here and not by show(), because the page has to sit inside a navigation controller
    // before it appears.
    page = std::make_shared<QMBUIIMSplitterViewController>();
    auto nav = std::make_shared<UINavigationController>(page);
    auto other = std::make_shared<UIViewController>();
    window->setRootViewController(nav);
    UIAnimationService::shared().finishAll();
    EXPECT_TRUE(nav->isNavigationBarHidden()) << "it would cover the talk area's toolbar";
    EXPECT_EQ(page->navVC.get(), nav.get());
    // The local nav keeps the navigation controller alive after the window lets go of it, so its
    // bar can still be asked about.
    window->setRootViewController(other);
    UIAnimationService::shared().finishAll();
    EXPECT_FALSE(nav->isNavigationBarHidden()) << "shown again when the page goes";
}

}  // namespace
