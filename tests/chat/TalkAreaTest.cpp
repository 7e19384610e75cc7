// The talk area under real taps and keys: opening, reopening, the ninth and
// closing of tabs; messages routed by uin and shown once; sending with its
// echo, the refused texts and the line breaks; the layout and the keyboard.
#include "ChatUiTestSupport.h"
#include "chat/VQUIIMFriendTalkingView.h"
#include "platform/ui/UIAnimationService.h"
#include "platform/ui/UIKeyboard.h"
#include "platform/ui/UIViewController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

using chattest::offerInfoReply;
using chattest::table;
using platform::KeyboardAnimationDuration;
using platform::KeyboardEndFrame;
using platform::KeyboardUserInfo;
using platform::New;
using platform::Notification;
using platform::NotificationUserInfo;
using platform::SetKeyboardHeight;
using platform::UIAnimationService;
using platform::UIInterfaceOrientationPortrait;
using platform::UIKeyboardAnimationDurationUserInfoKey;
using platform::UIKeyboardFrameEndUserInfoKey;
using platform::UIKeyboardWillHideNotification;
using platform::UIKeyboardWillShowNotification;
using platform::UIViewController;
using platform::notificationCenter;
using testsupport::rectText;

namespace {

// Runs the talk area alone in the window, without the page or a controller around it. SetUp() logs
// in with three contacts and clears the queued requests, show() adds the area, and tests then open
// tabs, feed in messages with poll() or type and tap with send(). Results are read from the tabs'
// transcripts, the alerts and the text waiting to be sent. The appear and disappear calls that a
// controller would make are made by hand.
class TalkAreaTest : public chattest::ChatUiTestBase {
protected:
    void SetUp() override {
        ChatUiTestBase::SetUp();
        // The partners' uins begin with a capital letter so that tests can use the lower case form
        // and show that case is ignored. Wang is contact 1 and Chen contact 2, after the account's
        // own entry at 0.
        logIn({{"Me", "client", "880001"}, {"Wang", "advisor", "A900101"}, {"Chen", "advisor", "B900102"}});
        forgetSending();
    }
    void TearDown() override {
        area.reset();
        ChatUiTestBase::TearDown();
    }
    void show(CGRect frame = CGRectMake(0, 0, 703, 600)) {
        area = New<VQUIIMFriendTalkingView>(frame);
        window->addSubview(area);
        // No controller owns the area here, so it has to be told that it is on screen. The
        // keyboard tests depend on this call, and viewDidDisappear is its counterpart.
        area->viewDidAppear(true);
    }
    // Uses at(), so a tab that is missing throws and fails the test instead of reading past the
    // end of the list.
    QMBUITalkHandleView* tabAt(std::size_t i) const { return area->talkViewList.at(i).get(); }
    std::string transcript(std::size_t i) const { return tabAt(i)->talkView->strContent; }
    // Each row is the sender's uin, the time and the text, in that order. The reply is handed over
    // as if the server had answered a request for messages.
    void poll(const std::vector<std::vector<std::string>>& rows) {
        offerInfoReply(head(21) + table("GRID1", rows) + "Price=0\r\n");
    }
    // Goes the way a user does, through the keys and the button, so the checks on the text and the
    // emptying of the entry run too.
    void send(const std::string& text) {
        type(area->m_pTextView.get(), text);
        tap(area->m_pButtonOK.get());
    }
    std::shared_ptr<VQUIIMFriendTalkingView> area;
};

TEST_F(TalkAreaTest, TabsOpenReopenNinthAndClose) {
    show();
    area->OnAddTalkView("Wang", "A900101");
    area->OnAddTalkView("Wang", "a900101");
    ASSERT_EQ(area->talkViewList.size(), 1u) << "an open conversation is selected, not added";
    EXPECT_EQ(area->curTalkView, tabAt(0));
    EXPECT_FALSE(area->m_pBackImgView->isHidden());

    // Seven more on top of Wang make eight, the most the area takes. The one after that must raise
    // the alert.
    for (int i = 1; i < 8; ++i) area->OnAddTalkView("A" + std::to_string(i), std::to_string(100 + i));
    ASSERT_EQ(area->talkViewList.size(), 8u);
    // Keeps the addresses of the tabs, since a count of 8 alone would not show that an old tab had
    // been swapped for the ninth.
    std::vector<QMBUITalkHandleView*> eight;
    for (const auto& tab : area->talkViewList) eight.push_back(tab.get());
    area->OnAddTalkView("Ninth", "999");
    EXPECT_EQ(alertMessages(), std::vector<std::string>{VQUIIMFriendTalkingView::kTooManyTalks});
    ASSERT_EQ(area->talkViewList.size(), 8u);
    for (std::size_t i = 0; i < 8; ++i) EXPECT_EQ(tabAt(i), eight[i]);

    // Rows: which tab's close button is tapped, the tabs left, the one selected after.
    struct Row {
        const char* name;
        std::size_t close;
        std::size_t left;
        const char* selected;  // name, or nullptr
    };
    // Selects the tab that the first row below closes. The rows build on one another: closing tab
    // 3 while it is selected leaves 7 and selects Wang, then closing tab 2 leaves 6 and Wang stays
    // selected.
    tap(tabAt(3));
    ASSERT_EQ(area->curTalkView, tabAt(3)) << "a tap on a tab selects it";
    const Row rows[] = {
        {"the selected: the first remaining is selected", 3, 7, "Wang"},
        {"another: the selection stays", 2, 6, "Wang"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        tap(tabAt(row.close)->closeButton());
        EXPECT_EQ(area->talkViewList.size(), row.left);
        ASSERT_NE(area->curTalkView, nullptr);
        EXPECT_EQ(area->curTalkView->talkName, row.selected);
    }
    while (!area->talkViewList.empty()) tap(tabAt(0)->closeButton());
    // The loop closes the selected tab each time, since Wang is at 0 and the first remaining tab
    // takes over the selection. With none left the pointer must be null and not point to a closed
    // tab.
    EXPECT_EQ(area->curTalkView, nullptr);
    EXPECT_TRUE(area->m_pBackImgView->isHidden()) << "the last closed hides the backdrop";
    // Both a name and a uin are needed. With either one empty no tab is opened.
    area->OnAddTalkView("", "1");
    area->OnAddTalkView("x", "");
    EXPECT_TRUE(area->talkViewList.empty());
}

TEST_F(TalkAreaTest, MessagesRoutedByUinIgnoringCaseAndShownOnce) {
    show();
    area->OnAddTalkView("Wang", "A900101");
    area->OnAddTalkView("Chen", "B900102");
    ASSERT_EQ(area->curTalkView, tabAt(1));
    EXPECT_EQ(engine->m_nCurTalkTgtIdx, 2) << "the selected tab's partner is the engine's target";

    // One reply carries messages for both partners, with their uins in lower case. Chen's goes
    // straight into the selected tab, while Wang's stays in m_QMBIMWakeupUser although his tab is
    // open.
    poll({{"b900102", "10:00", "for Chen"}, {"a900101", "10:01", "for Wang"}});
    EXPECT_EQ(transcript(1), "Chen 10:00\r\nfor Chen\n");
    EXPECT_EQ(transcript(0), "");
    ASSERT_EQ(engine->m_QMBIMWakeupUser.size(), 1u) << "Wang's message waits for its tab";

    // Selecting the tab is what fetches the waiting message and takes it out of the engine's list.
    tap(tabAt(0));
    EXPECT_EQ(transcript(0), "Wang 10:01\r\nfor Wang\n") << "labelled with its sender, not the selected tab";
    EXPECT_TRUE(engine->m_QMBIMWakeupUser.empty());
    // Going away and coming back runs the fetch a second time. It would repeat the text if the
    // message had not been removed.
    tap(tabAt(1));
    tap(tabAt(0));
    EXPECT_EQ(transcript(0), "Wang 10:01\r\nfor Wang\n") << "shown once";
}

TEST_F(TalkAreaTest, SendingWithoutATabAlertsAndSendsNothing) {
    show();
    send("hello");
    EXPECT_EQ(alertMessages(), std::vector<std::string>{VQUIIMFriendTalkingView::kNoTalkTarget});
    EXPECT_EQ(sending(), "");
    EXPECT_EQ(area->m_pTextView->text(), "hello");
}

// Every field of the date is at its highest value, so a month printed from 0 or a year without its
// 1900 would show in the echo. The expected text ends in 2026-12-31 23:59:59.
TEST_F(TalkAreaTest, EchoAtTheYearsLastSecond) {
    std::tm local{};
    local.tm_year = 2026 - 1900;
    local.tm_mon = 11;
    local.tm_mday = 31;
    local.tm_hour = 23;
    local.tm_min = 59;
    local.tm_sec = 59;
    // A negative value lets mktime work out whether daylight saving applies on that day, so the
    // wall time holds in any time zone.
    local.tm_isdst = -1;
    const double target = static_cast<double>(std::mktime(&local));
    // Advancing the loop runs what falls due on the way, and this jump can be long. The engine's
    // timer is therefore ended first.
    engine->EndTimer(0);
    // advance() takes a distance and not a date, so the present clock is subtracted. The clock
    // stands on the target second when the echo is made.
    loop->advance(target - loop->wallClockSeconds());
    show();
    area->OnAddTalkView("Wang", "A900101");
    send("hello");
    // The header of an own echo ends in a plain line feed, while that of a received message ends
    // in a carriage return and a line feed.
    EXPECT_EQ(transcript(0), "Me 2026-12-31 23:59:59\nhello\n");
    EXPECT_EQ(area->m_pTextView->text(), "");
    EXPECT_NE(sending().find("BankIndent=A900101\r\n"), std::string::npos);
    EXPECT_NE(sending().find("<GRID0>hello</GRID0>"), std::string::npos);
}

TEST_F(TalkAreaTest, AfterANewLoginTypedTextGoesToTheSelectedTabsPartner) {
    struct Row {
        const char* name;
        std::vector<std::vector<std::string>> contacts;
    };
    // Chen was contact 2 when the tab was opened. After the first row's login index 2 is Wang, and
    // after the second's it lies past the end, so a remembered index would reach the wrong person
    // or nobody. The uin of the selected tab has to decide.
    const Row rows[] = {
        {"reordered", {{"Me", "client", "880001"}, {"Chen", "advisor", "B900102"}, {"Wang", "advisor", "A900101"}}},
        {"shorter", {{"Me", "client", "880001"}, {"Chen", "advisor", "B900102"}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Puts the first order of contacts back, because the round before has left its own login
        // in the shared data.
        logIn({{"Me", "client", "880001"}, {"Wang", "advisor", "A900101"}, {"Chen", "advisor", "B900102"}});
        show();
        area->OnAddTalkView("Wang", "A900101");
        area->OnAddTalkView("Chen", "B900102");
        ASSERT_EQ(area->curTalkView, tabAt(1));
        logIn(row.contacts);
        forgetSending();
        send("hi Chen");
        EXPECT_NE(sending().find("BankIndent=B900102\r\n"), std::string::npos) << sending();
        EXPECT_NE(sending().find("<GRID0>hi Chen</GRID0>"), std::string::npos);
        // The area is taken out of the window as well as released, otherwise the next round would
        // put its area on top of the old one.
        area->removeFromSuperview();
        area.reset();
    }
}

TEST_F(TalkAreaTest, AMessageThatWasNotQueuedIsNotEchoedAndStaysInTheEntry) {
    struct Row {
        const char* name;
        const char* uin;
        bool engine;
        std::vector<std::string> said;
    };
    // The line break in the first uin would end its field and begin a new one, Action=1, so the
    // request is refused with an alert. Without an engine nothing is said, but the text must stay
    // in the entry too. That row comes last because the engine is not made again.
    const Row rows[] = {
        {"a uin the request cannot carry", "A9\r\nAction=1", true, {VQUIIMFriendTalkingView::kNotWritable}},
        {"no chat engine", "A900101", false, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        alerts.clear();
        show();
        area->OnAddTalkView("Wang", row.uin);
        ASSERT_NE(area->curTalkView, nullptr);
        if (!row.engine) {
            QMBIMLoginAndUserInfoData::ReleaseCommHandle();
            // The fixture must not keep a pointer to the engine that has just been released.
            engine = nullptr;
        }
        if (g_pIMCommHandle) g_pIMCommHandle->m_ayPendingSend.clear();
        send("hello");
        EXPECT_EQ(transcript(0), "") << "no echo";
        EXPECT_EQ(area->m_pTextView->text(), "hello") << "the text stays to be sent again";
        EXPECT_EQ(alertMessages(), row.said);
        // There is a queue to look at only while the engine exists, so the second row skips this
        // check.
        if (g_pIMCommHandle) {
            EXPECT_EQ(sending(), "");
        }
        area->removeFromSuperview();
        area.reset();
    }
}

TEST_F(TalkAreaTest, TypedTextCannotChangeTheRequest) {
    show();
    area->OnAddTalkView("Wang", "A900101");
    struct Row {
        const char* name;
        std::string typed;
        std::string block;  // in the request; empty: refused
    };
    // The break is sent as the single byte 0x03, so one, break, two stays one block. The escape in
    // the literal ends at the t, which is no hexadecimal digit; a following letter from a to f
    // would be read as part of it. The tags are refused because they could close the block early
    // or open another.
    const Row rows[] = {
        {"line breaks go as 0x03", "one\ntwo", "<GRID0>one\x03two</GRID0>"},
        {"a closing tag is refused", "a</GRID0>b", ""},
        {"an opening tag in any case is refused", "x<grid1>", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        forgetSending();
        alerts.clear();
        // A refused text stays in the entry, so it is emptied here to keep it from running into
        // the next row's text.
        area->m_pTextView->setText("");
        send(row.typed);
        if (row.block.empty()) {
            EXPECT_EQ(sending(), "");
            EXPECT_EQ(alertMessages(), std::vector<std::string>{VQUIIMFriendTalkingView::kBadMessage});
            EXPECT_EQ(area->m_pTextView->text(), row.typed) << "the text stays to be mended";
        } else {
            EXPECT_NE(sending().find(row.block), std::string::npos);
            EXPECT_TRUE(alertMessages().empty());
        }
    }
    // The refused closing tag contains GRID, so finding none shows that a text which was not sent
    // was not echoed either.
    EXPECT_EQ(transcript(0).find("GRID"), std::string::npos);
}

TEST_F(TalkAreaTest, WithoutAnOwnNameTheEchoReadsMeAndTheEntryEmpties) {
    // Replaces the contacts from SetUp() with ones whose own entry has an empty name. The echo
    // must then fall back to kOwnEchoName, or its header would begin with a blank.
    logIn({{"", "client", "880001"}, {"Wang", "advisor", "A900101"}});
    forgetSending();
    show();
    area->OnAddTalkView("Wang", "A900101");
    send("hi");
    EXPECT_NE(sending().find("<GRID0>hi</GRID0>"), std::string::npos);
    EXPECT_NE(transcript(0).find(std::string(VQUIIMFriendTalkingView::kOwnEchoName) + " "), std::string::npos);
    EXPECT_EQ(area->m_pTextView->text(), "");
}

TEST_F(TalkAreaTest, LayoutFrames) {
    // The area is placed away from the corner on purpose. The frames below still count from 0,0,
    // because they are in the area's own coordinates and must not take in the 10 and 20.
    show(CGRectMake(10, 20, 703, 600));
    area->OnAddTalkView("Wang", "A900101");
    area->OnAddTalkView("Chen", "B900102");
    EXPECT_EQ(rectText(tabAt(0)->frame()), "618,0 85x85");
    EXPECT_EQ(rectText(tabAt(1)->frame()), "618,85 85x85");
    // The height is 600 less the entry's 85 and a gap of 2, which is 513. The entry itself starts
    // at 600 - 85 = 515.
    EXPECT_EQ(rectText(tabAt(1)->talkView->frame()), "0,0 618x513");
    EXPECT_EQ(rectText(area->m_pTextView->frame()), "0,515 618x85");
    EXPECT_EQ(rectText(area->m_pButtonOK->frame()), "618,515 85x85");
    EXPECT_EQ(rectText(area->m_pBackImgView->frame()), "618,0 85x600");
    const CGRect close = tabAt(1)->closeButton()->frame();
    EXPECT_EQ(close.origin.x + close.size.width, 85) << "the close button sits in the top right corner";
    EXPECT_EQ(close.origin.y, 0);
}

TEST_F(TalkAreaTest, KeyboardMovesTheEntryAboveIt) {
    auto root = std::make_shared<UIViewController>();
    window->setRootViewController(root);
    // In portrait the height of the keyboard's frame is the one that counts, so the rows below
    // give their points as height.
    ASSERT_TRUE(window->rotateToInterfaceOrientation(UIInterfaceOrientationPortrait));
    show();
    for (int i = 0; i < 7; ++i) area->OnAddTalkView("T" + std::to_string(i), std::to_string(100 + i));
    // Taken before any keyboard appears, to be compared once tab 6 has no room left.
    const CGRect lastTranscript = tabAt(6)->talkView->frame();
    struct Row {
        const char* name;
        double keyboard;
        double entryY;
    };
    // The first 62 points of a keyboard cost the area nothing: 300 takes 238 and puts the entry at
    // 277, while 62 and 0 leave it at 515.
    const Row rows[] = {
        {"300 points: 238 less", 300, 600 - 238 - 85},
        {"62 points: nothing", 62, 515},
        {"none", 0, 515},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        notificationCenter().post(UIKeyboardWillShowNotification, std::any(),
                                  KeyboardUserInfo(CGRectMake(0, 1024 - row.keyboard, 768, row.keyboard), 0.25));
        UIAnimationService::shared().finishAll();
        EXPECT_EQ(area->m_pTextView->frame().origin.y, row.entryY);
        if (row.keyboard == 300) {
            // With 600 - 238 = 362 points left, tab 4 starts at 4 * 85 = 340 and is still placed,
            // so its transcript shrinks to 275. Tab 6 would start at 510, past the end, and is
            // left as it was.
            EXPECT_EQ(tabAt(4)->talkView->frame().size.height, 600 - 238 - 87) << "placed tabs follow";
            EXPECT_EQ(rectText(tabAt(6)->talkView->frame()), rectText(lastTranscript))
                << "tabs past the area's height keep their frames";
        }
        // Hiding the keyboard after each row brings the entry back to rest, so no row starts from
        // the position of the one before.
        notificationCenter().post(UIKeyboardWillHideNotification, std::any(), KeyboardUserInfo(CGRectZero, 0.25));
        UIAnimationService::shared().finishAll();
        EXPECT_EQ(area->m_pTextView->frame().origin.y, 515);
    }
    // The area stays in the window and is told only that it has disappeared. If it still listened,
    // the notice below would move the entry to 277.
    area->viewDidDisappear(true);
    notificationCenter().post(UIKeyboardWillShowNotification, std::any(),
                              KeyboardUserInfo(CGRectMake(0, 724, 768, 300), 0));
    UIAnimationService::shared().finishAll();
    EXPECT_EQ(area->m_pTextView->frame().origin.y, 515) << "no longer shown, no longer moved";
}

TEST_F(TalkAreaTest, FocusOnTheEntryBringsTheKeyboardOfTheSettingsHeight) {
    auto root = std::make_shared<UIViewController>();
    window->setRootViewController(root);
    ASSERT_TRUE(window->rotateToInterfaceOrientation(UIInterfaceOrientationPortrait));
    show();
    area->OnAddTalkView("Wang", "A900101");
    struct Row {
        const char* name;
        std::optional<double> setting;
        double entryY;  // while the entry has the focus
    };
    const Row rows[] = {
        {"a desktop keyboard takes no room", std::nullopt, 515},
        {"300 points: 238 less", 300, 600 - 238 - 85},
        {"62 points: nothing", 62, 515},
        {"a negative setting is none", -5, 515},
    };
    std::vector<std::string> notices;
    // The address of notices serves as the observer's identity, for adding both blocks and for
    // removing them. The -1 values make a frame that cannot be read show up in the recorded text.
    notificationCenter().addObserver(&notices, UIKeyboardWillShowNotification, [&](const Notification& n) {
        notices.push_back("show " + rectText(KeyboardEndFrame(n).value_or(CGRectMake(-1, -1, -1, -1))));
    });
    notificationCenter().addObserver(&notices, UIKeyboardWillHideNotification,
                                     [&](const Notification&) { notices.push_back("hide"); });
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SetKeyboardHeight(row.setting);
        notices.clear();
        // The focus alone has to bring the notice. Typing afterwards must not bring a second one,
        // which is why exactly one is expected.
        ASSERT_TRUE(area->m_pTextView->becomeFirstResponder());
        type(area->m_pTextView.get(), "x");
        UIAnimationService::shared().finishAll();
        // A missing or negative setting counts as 0. The notice still comes, with an empty frame
        // at the bottom edge: 0,1024 768x0, against 0,724 768x300 for 300 points.
        const double height = std::max(0.0, row.setting.value_or(0));
        EXPECT_EQ(notices, std::vector<std::string>{"show " + rectText(CGRectMake(0, 1024 - height, 768, height))});
        EXPECT_EQ(area->m_pTextView->frame().origin.y, row.entryY);
        ASSERT_TRUE(area->m_pTextView->resignFirstResponder());
        UIAnimationService::shared().finishAll();
        EXPECT_EQ(notices.back(), "hide");
        EXPECT_EQ(area->m_pTextView->frame().origin.y, 515);
    }
    // The blocks hold references to the local vector, so they must be gone before it is.
    notificationCenter().removeObserver(&notices);
    // The height is a setting outside the fixture, so it goes back to none for the tests that
    // follow.
    SetKeyboardHeight(std::nullopt);
}

TEST(KeyboardNotice, UserInfoRoundTripAndBadValues) {
    Notification n{UIKeyboardWillShowNotification, {}, KeyboardUserInfo(CGRectMake(0, 724, 768, 300), 0.25)};
    ASSERT_TRUE(KeyboardEndFrame(n));
    EXPECT_EQ(KeyboardEndFrame(n)->size.height, 300);
    EXPECT_EQ(KeyboardAnimationDuration(n), 0.25);
    // The values are stored as text and parsed on reading. A frame needs exactly four finite
    // numbers, so three, five and nan fail, and a duration must be a finite number that is not
    // negative. The first entry has neither key. In each case the reader gives back nothing
    // instead of a made-up value.
    const NotificationUserInfo bad[] = {
        {},
        {{UIKeyboardFrameEndUserInfoKey, "1 2 3"}, {UIKeyboardAnimationDurationUserInfoKey, "-1"}},
        {{UIKeyboardFrameEndUserInfoKey, "1 2 3 4 5"}, {UIKeyboardAnimationDurationUserInfoKey, "x"}},
        {{UIKeyboardFrameEndUserInfoKey, "nan 0 1 1"}, {UIKeyboardAnimationDurationUserInfoKey, "inf"}},
    };
    for (const auto& info : bad) {
        Notification b{UIKeyboardWillShowNotification, {}, info};
        EXPECT_FALSE(KeyboardEndFrame(b));
        EXPECT_FALSE(KeyboardAnimationDuration(b));
    }
}

}  // namespace
