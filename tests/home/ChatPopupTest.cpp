// The chat's system-message pop-up: an entry split into body and title, the
// page built with the texts escaped before the line breaks and blanks
// become markup, previous and next wrapping round the waiting messages,
// closing taking away only what was shown, and the left panel's badge
// opening it through the window.
#include "../chat/ChatUiTestSupport.h"
#include "home/QMBHomepageDialog.h"
#include "home/QMBIMPopMsgDialog.h"
#include "home/QMBUIHomePageLeftView.h"
#include "platform/Paths.h"
#include "platform/ui/UIAnimationService.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIWebView.h"
#include "support/TestSupport.h"

#include <QImage>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using platform::CGColor;
using platform::New;
using platform::UIAnimationService;
using platform::UIButton;
using platform::UITouchPhaseBegan;
using platform::UITouchPhaseEnded;
using platform::UIView;
using platform::UIWebView;
using platform::UIWindow;
using platform::grabScreen;

namespace {

// Limits both the wait for one script answer and the polling built around such answers in the web
// page test.
constexpr double kPopWebGuardSeconds = testsupport::kGuardSeconds;

// The engine's m_ayShowMsg is the state these helpers share: waiting() replaces it, opened() shows
// its first entry, the arrow buttons walk along it, and close() lets the pop-up take out what it
// showed.
class ChatPopupTest : public chattest::ChatUiTestBase {
protected:
    void SetUp() override {
        ChatUiTestBase::SetUp();
        // The style sheet must be in the bundle for the page's colours to be checked. The close
        // button's picture is there too, so when the web page test finds that picture not loaded,
        // a missing file is not the reason.
        shipToBundle({QMBIMPopMsgDialog::kStyleSheetName, "QMBButtonClose.png", "IMPopMsgPrevious.png",
                      "IMPopMsgNext.png", "IM对话图标.png", "IM对话图标Ex.png", "IM信息背景_横版.png"});
    }
    void TearDown() override {
        // The loop walks a copy of the stack, because dismissing a dialog takes it off the real
        // one and would upset the iteration.
        for (QMBHomepageDialog* shown : std::vector<QMBHomepageDialog*>(QMBHomepageDialog::dialogStack()))
            shown->dismissAnimated(false);
        UIAnimationService::shared().finishAll();
        ChatUiTestBase::TearDown();
    }
    // Replaces the whole list, each entry being written as body, bar, title. Tests that need a
    // message to arrive later push onto m_ayShowMsg themselves.
    void waiting(std::vector<std::string> entries) { engine->m_ayShowMsg = std::move(entries); }
    // A pop-up opened as the left panel and the web home page open it.
    std::shared_ptr<QMBIMPopMsgDialog> opened() {
        // At least one entry must be waiting, since the first is read without a check. Ending the
        // animations puts the pop-up in its final place before a tap is aimed at its buttons. The
        // returned pointer keeps the dialog alive after closing, so a test can still look at it.
        auto popup = New<QMBIMPopMsgDialog>();
        popup->setPData(engine);
        popup->ShowMessage(engine->m_ayShowMsg[0]);
        popup->show();
        UIAnimationService::shared().finishAll();
        return popup;
    }
    static QMBIMPopMsgDialog* topPopup() {
        const auto& stack = QMBHomepageDialog::dialogStack();
        // The result is null both when no dialog is up and when the top one is of another type, so
        // a test that compares it with a pop-up checks both at once.
        return stack.empty() ? nullptr : dynamic_cast<QMBIMPopMsgDialog*>(stack.back());
    }
    // Through the window the button is on: the dialogs' mask window while one shows.
    void tapButton(UIButton* button) {
        // Looked up at each tap rather than stored, because a button belongs to a window only
        // while its dialog or panel is in one. The assertion below leaves this helper only; the
        // calling test runs on with the failure recorded.
        UIWindow* target = button->window();
        ASSERT_NE(target, nullptr) << "the button is on no window";
        const CGPoint p = centreOf(button);
        // Both phases carry the same touch number and the same point, so they make one tap that
        // begins and ends inside the button. The loop then runs whatever the tap has queued.
        target->sendTouch(1, UITouchPhaseBegan, p);
        target->sendTouch(1, UITouchPhaseEnded, p);
        loop->runPending();
    }
    void close(QMBIMPopMsgDialog* popup) {
        // The tap only starts the closing. The animations are ended and the loop is run again so
        // that callers see the stack and the message list in their final state.
        tapButton(popup->btnClose());
        UIAnimationService::shared().finishAll();
        loop->runPending();
    }
    static bool shows(const QMBIMPopMsgDialog& popup, const std::string& body) {
        // The text is matched together with the indent before it and the closing tag after it, so
        // a body that merely contains the expected one does not pass. The body must be given as it
        // stands in the page, already escaped.
        return popup.shownPage().find("&nbsp;&nbsp;&nbsp;&nbsp;" + body + "</div>") != std::string::npos;
    }
};

std::string popupPageBody(const std::string& page) {
    // A page without the body block gives a marker text instead of an empty string, so a missing
    // block can't pass for an empty body. Ending at the first closing tag is right because a "<"
    // typed in a message is escaped and can't close the block early.
    const std::string open = "<div class=\"info_text\">&nbsp;&nbsp;&nbsp;&nbsp;";
    const std::size_t from = page.find(open);
    if (from == std::string::npos) return "(no body)";
    const std::size_t to = page.find("</div>", from);
    return page.substr(from + open.size(), to - from - open.size());
}

std::string popupPageTitle(const std::string& page) {
    // Works as popupPageBody does, with its own marker for a missing block, but the title has no
    // indent to skip.
    const std::string open = "<div class=\"info_ti\">";
    const std::size_t from = page.find(open);
    if (from == std::string::npos) return "(no title)";
    const std::size_t to = page.find("</div>", from);
    return page.substr(from + open.size(), to - from - open.size());
}

}  // namespace

TEST_F(ChatPopupTest, AnEntryIsSplitIntoBodyAndTitleAtItsBars) {
    struct Case {
        const char* entry;
        const char* body;
        const char* title;
    };
    // The first bar ends the body and the second ends the title; the rest is dropped. So "a||c"
    // gives the body "a" and an empty title, the empty piece between the bars, not "c". Without a
    // bar the whole entry is the body.
    const Case cases[] = {
        {"正文|标题", "正文", "标题"},
        {"正文|标题|多余|更多", "正文", "标题"},
        {"只有正文", "只有正文", ""},
        {"|", "", ""},
        {"正文|", "正文", ""},
        {"|标题", "", "标题"},
        {"", "", ""},
        {"a||c", "a", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        const auto [body, title] = QMBIMPopMsgDialog::SplitMessage(c.entry);
        EXPECT_EQ(body, c.body);
        EXPECT_EQ(title, c.title);
        // The same through the dialog into its page.
        auto popup = New<QMBIMPopMsgDialog>();
        // No engine is set and the dialog is never shown: ShowMessage alone is enough to build the
        // page.
        popup->ShowMessage(std::string(c.entry));
        EXPECT_EQ(popupPageBody(popup->shownPage()), c.body);
        EXPECT_EQ(popupPageTitle(popup->shownPage()), c.title);
    }
}

TEST_F(ChatPopupTest, ThePageEscapesTheTextsBeforeBreaksAndBlanksBecomeMarkup) {
    struct Case {
        const char* name;
        std::string body, title;
        std::string shownBody, shownTitle;
    };
    // Were the breaks turned into markup first, their own "<BR>" would be escaped and shown as
    // text. Only a CR directly followed by LF counts as a break, so "a\r\r\nb" keeps its first CR.
    // Blanks are replaced in the body but stay as they are in the title. Each slot name is tried
    // in the other text, because filling the slots one after the other could replace a name that
    // came in with the first text.
    const Case cases[] = {
        {"two blanks and a line break", "a  b\r\nc", "T", "a&nbsp;&nbsp;b<BR>c", "T"},
        {"markup in the body", "<b>x</b> & <script>alert(1)</script>", "T",
         "&lt;b&gt;x&lt;/b&gt;&nbsp;&amp;&nbsp;&lt;script&gt;alert(1)&lt;/script&gt;", "T"},
        {"an entity typed as text", "&nbsp;<BR>", "", "&amp;nbsp;&lt;BR&gt;", ""},
        {"markup in the title", "b", "<img src=x onerror=alert(1)>\"'", "b",
         "&lt;img src=x onerror=alert(1)&gt;&quot;&#39;"},
        {"a slot name in the title is not filled", "body", "[-info-body-]", "body", "[-info-body-]"},
        {"a slot name in the body is not filled", "[-info_title-]", "T", "[-info_title-]", "T"},
        {"a lone LF is no break", "a\nb", "", "a\nb", ""},
        {"a CR LF pair only", "a\r\r\nb", "", "a\r<BR>b", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string page = QMBIMPopMsgDialog::MessagePageHTML(c.body, c.title);
        EXPECT_EQ(popupPageBody(page), c.shownBody);
        EXPECT_EQ(popupPageTitle(page), c.shownTitle);
        EXPECT_NE(page.find("<title>无标题文档</title>"), std::string::npos);
        EXPECT_NE(page.find("<link href=\"style_message.css\""), std::string::npos);
        EXPECT_NE(page.find("<div id=\"info_box\">"), std::string::npos);
        // This looks at the whole page, so it also holds the page's own frame to having no script.
        EXPECT_EQ(page.find("<script"), std::string::npos);
    }
}

TEST_F(ChatPopupTest, PreviousAndNextWrapRoundTheWaitingMessages) {
    waiting({"一|t1", "二|t2", "三|t3"});
    auto popup = opened();
    ASSERT_EQ(topPopup(), popup.get());
    EXPECT_TRUE(shows(*popup, "一"));
    struct Step {
        bool next;
        int index;
        const char* body;
    };
    // The pop-up starts at index 0, so the first step back must wrap to 2. The steps run on one
    // dialog, each starting where the one before ended, and they end at index 1.
    const Step steps[] = {
        {false, 2, "三"},  // previous on the first shows the last
        {false, 1, "二"}, {true, 2, "三"},
        {true, 0, "一"},  // next on the last shows the first
        {true, 1, "二"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(std::string(s.next ? "next to " : "previous to ") + s.body);
        tapButton(s.next ? popup->btnRight() : popup->btnLeft());
        EXPECT_EQ(popup->aryIndex, s.index);
        EXPECT_TRUE(shows(*popup, s.body)) << popup->shownPage();
    }
    // A message that comes while it is open is reached.
    engine->m_ayShowMsg.push_back("四|t4");
    // From index 1 two taps go to 2 and then to 3, the new entry, and a third wraps to 0. The end
    // of the list is therefore taken from its present length, not from the length at opening.
    tapButton(popup->btnRight());
    tapButton(popup->btnRight());
    EXPECT_EQ(popup->aryIndex, 3);
    EXPECT_TRUE(shows(*popup, "四"));
    tapButton(popup->btnRight());
    EXPECT_EQ(popup->aryIndex, 0);

    // With none waiting the buttons do nothing.
    const std::string before = popup->shownPage();
    // With an empty list there is no index to wrap to, so both the index and the page already
    // shown have to stay.
    engine->m_ayShowMsg.clear();
    tapButton(popup->btnRight());
    tapButton(popup->btnLeft());
    EXPECT_EQ(popup->aryIndex, 0);
    EXPECT_EQ(popup->shownPage(), before);
}

TEST_F(ChatPopupTest, ClosingTakesAwayOnlyTheMessagesItShowed) {
    struct Case {
        const char* name;
        std::vector<std::string> first;
        std::vector<bool> steps;  // true next, false previous
        std::vector<std::string> arriving;
        std::vector<std::string> left;
    };
    // Two steps back from the first of three go to index 2 and then 1, so all three have been
    // seen. In the arrival case one step forward reaches "b|2" and leaves "n|9" unseen at index 2.
    // Equal texts count one by one: showing one of two "x|1" entries removes a single copy.
    const Case cases[] = {
        {"one shown", {"a|1"}, {}, {}, {}},
        {"the first of three shown", {"a|1", "b|2", "c|3"}, {}, {}, {"b|2", "c|3"}},
        {"two of three shown", {"a|1", "b|2", "c|3"}, {true}, {}, {"c|3"}},
        {"all shown round the end", {"a|1", "b|2", "c|3"}, {false, false}, {}, {}},
        {"one came while open, unseen", {"a|1", "b|2"}, {true}, {"n|9"}, {"n|9"}},
        {"the same text twice, one shown", {"x|1", "x|1"}, {}, {}, {"x|1"}},
        {"the same text twice, both shown", {"x|1", "x|1"}, {true}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        waiting(c.first);
        auto popup = opened();
        // Late entries join before the steps are tapped, so the steps already run over the longer
        // list.
        for (const std::string& late : c.arriving) engine->m_ayShowMsg.push_back(late);
        for (const bool next : c.steps) tapButton(next ? popup->btnRight() : popup->btnLeft());
        close(popup.get());
        EXPECT_EQ(engine->m_ayShowMsg, c.left);
        EXPECT_TRUE(QMBHomepageDialog::dialogStack().empty()) << "closed";
        EXPECT_EQ(popup->superview(), nullptr);
    }
}

TEST_F(ChatPopupTest, AnEngineThatWentFirstIsLeftAlone) {
    // A separate engine is used because the test destroys it while the pop-up is open, which the
    // fixture's shared one could not take.
    auto own = New<QMBIMLoginAndUserInfoData>();
    own->m_ayShowMsg = {"a|1", "b|2"};
    auto popup = New<QMBIMPopMsgDialog>();
    popup->setPData(own.get());
    popup->ShowMessage(own->m_ayShowMsg[0]);
    popup->show();
    UIAnimationService::shared().finishAll();
    own.reset();
    // The pop-up does not keep the engine alive and reads null once it is gone. The arrow taps and
    // the closing below must both manage without a message list.
    EXPECT_EQ(popup->pData(), nullptr);
    const std::string before = popup->shownPage();
    tapButton(popup->btnRight());
    EXPECT_EQ(popup->shownPage(), before);
    close(popup.get());
    EXPECT_TRUE(QMBHomepageDialog::dialogStack().empty());
}

TEST_F(ChatPopupTest, ShowPutsTheCloseButtonOnTopAndThePageBehind) {
    waiting({"a|1"});
    auto popup = opened();
    ASSERT_FALSE(popup->subviews().empty());
    // The last subview is drawn above its siblings and is offered touches before them. In the
    // content view the web page comes first for the opposite reason: the arrow buttons have to lie
    // above it.
    EXPECT_EQ(popup->subviews().back().get(), popup->btnClose()) << "on the dialog itself, above all";
    UIView* content = popup->contentView();
    ASSERT_FALSE(content->subviews().empty());
    EXPECT_EQ(content->subviews().front().get(), popup->webInfoView());
    EXPECT_EQ(popup->btnLeft()->superview(), content);
    EXPECT_EQ(popup->btnRight()->superview(), content);
    ASSERT_TRUE(popup->webInfoView()->backgroundColor());
    const CGColor page = popup->webInfoView()->backgroundColor()->cgColor();
    // This is the same shade that the style sheet gives the page body, rgb(22, 22, 22). The
    // tolerance is half a colour step, enough for rounding in the conversion.
    EXPECT_NEAR(page.red * 255, 22, 0.5);
    EXPECT_NEAR(page.green * 255, 22, 0.5);
    EXPECT_NEAR(page.blue * 255, 22, 0.5);
    ASSERT_TRUE(popup->backgroundColor());
    EXPECT_EQ(popup->backgroundColor()->cgColor().alpha, 0);
    // Scripts are switched off for the page in addition to the escaping of its texts. The web page
    // test can still question the page through evaluateJavaScript.
    EXPECT_FALSE(popup->webInfoView()->isJavaScriptEnabled());
    EXPECT_EQ(popup->sizeThatFits(CGSizeZero).width, QMBIMPopMsgDialog::kContentWidth);
}

TEST_F(ChatPopupTest, TheBadgeOfTheLeftPanelOpensThePopupWithTheFirstMessage) {
    struct Case {
        const char* name;
        std::int32_t orientation;
        CGRect frame;
        CGRect badge;  // within the panel
    };
    // The orientation number decides where the panel puts the badge: 3 is the landscape layout and
    // 1 the portrait one. Each frame has the shape that goes with its layout.
    const Case cases[] = {
        {"landscape column", 3, CGRectMake(0, 100, 199, 655), CGRectMake(0, 420, 199, 38)},
        {"portrait strip", 1, CGRectMake(0, 496, 768, 272), CGRectMake(268, 150, 100, 41)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto panel = New<QMBUIHomePageLeftView>(CGRectZero);
        window->addSubview(panel);
        panel->setFrame(c.frame, c.orientation);
        ASSERT_TRUE(panel->myIMMsgView);
        EXPECT_EQ(panel->myIMMsgView->pIMData(), engine) << "the panel's badge reads the one engine";
        EXPECT_TRUE(panel->myIMMsgView->showFlash());
        EXPECT_EQ(panel->myIMMsgView->deviceLandscape(), c.orientation == 3);
        EXPECT_EQ(testsupport::rectText(panel->myIMMsgView->frame()), testsupport::rectText(c.badge));
        // The button has the same rectangle as the badge, so a tap on the button's centre is a tap
        // on the badge.
        EXPECT_EQ(testsupport::rectText(panel->showIMMsg->frame()), testsupport::rectText(c.badge));

        // Nothing waits: a tap opens nothing.
        waiting({});
        tapButton(panel->showIMMsg.get());
        EXPECT_TRUE(QMBHomepageDialog::dialogStack().empty());

        waiting({"第一条\r\n内容|公告", "第二条|通知"});
        // The list is changed directly, without telling the badge, so the clock has to move on
        // before the new count can be read.
        loop->advance(0.5);
        EXPECT_EQ(panel->myIMMsgView->msgCount(), "2");
        tapButton(panel->showIMMsg.get());
        UIAnimationService::shared().finishAll();
        // The test holds only a plain pointer here, not a share in the dialog, so the pop-up is
        // not touched again after close().
        QMBIMPopMsgDialog* popup = topPopup();
        ASSERT_NE(popup, nullptr) << "the badge's tap opens the pop-up";
        EXPECT_EQ(popup->pData(), engine);
        EXPECT_EQ(popupPageBody(popup->shownPage()), "第一条<BR>内容");
        EXPECT_EQ(popupPageTitle(popup->shownPage()), "公告");
        EXPECT_TRUE(popup->visible());

        close(popup);
        EXPECT_EQ(engine->m_ayShowMsg, std::vector<std::string>{"第二条|通知"}) << "the unseen one stays";
        loop->advance(0.5);
        EXPECT_EQ(panel->myIMMsgView->msgCount(), "1");
        // The next case puts a fresh panel into the same window, so this one has to leave first.
        panel->removeFromSuperview();
    }
}

TEST_F(ChatPopupTest, ThePageGetsOnlyItsStyleSheetAndRunsNoScript) {
    ASSERT_TRUE(UIWebView::engineProblem().empty()) << UIWebView::engineProblem();
    waiting({"第一行  缩进\r\n<img src=\"QMBButtonClose.png\" onerror=\"document.title='ran'\">"
             "<script>document.title='ran'</script>|系统公告"});
    auto popup = opened();
    UIWebView* web = popup->webInfoView();
    // The engine answers through a callback, so the event loop is run until the answer is in.
    // Answers are strings, which is why the scripts wrap counts and truth values in String().
    auto evaluate = [&](const std::string& script) {
        std::string answer;
        bool done = false;
        web->evaluateJavaScript(script, [&](const std::string& result) {
            answer = result;
            done = true;
        });
        EXPECT_TRUE(testsupport::processEventsUntil([&] { return done; }, kPopWebGuardSeconds)) << script;
        return answer;
    };
    // Loading goes on in the background, so the question is repeated until the expected answer
    // comes. The last answer is kept for the failure message.
    auto waitFor = [&](const std::string& script, const std::string& expected) {
        std::string last;
        const bool ok = testsupport::processEventsUntil([&] {
            last = evaluate(script);
            return last == expected;
        }, kPopWebGuardSeconds);
        EXPECT_TRUE(ok) << script << " answered " << last;
        return ok;
    };
    // The address is checked first, because an earlier blank document could also report
    // "complete".
    ASSERT_TRUE(waitFor("location.href", QMBIMPopMsgDialog::MessageBaseURL()));
    ASSERT_TRUE(waitFor("document.readyState", "complete"));
    EXPECT_EQ(evaluate("document.title"), "无标题文档") << "no script of the message ran";
    EXPECT_EQ(evaluate("document.querySelector('.info_ti').textContent"), "系统公告");
    EXPECT_EQ(evaluate("String(document.images.length + document.scripts.length)"), "0") << "the markup is text";
    EXPECT_NE(evaluate("document.querySelector('.info_text').textContent").find("<script>"), std::string::npos);
    // The bundle's style sheet applies: the page is dark, the title bold.
    EXPECT_TRUE(waitFor("String(document.styleSheets.length)", "1"));
    EXPECT_TRUE(waitFor("getComputedStyle(document.body).backgroundColor", "rgb(22, 22, 22)"));
    EXPECT_EQ(evaluate("getComputedStyle(document.querySelector('.info_ti')).fontWeight"), "700");

    // Under its base nothing but the style sheet is served.
    web->loadHTMLString("<html><body><img id=a src=\"QMBButtonClose.png\"><img id=b src=\"file://" +
                            platform::Paths::bundle() + "/QMBButtonClose.png\"></body></html>",
                        QMBIMPopMsgDialog::MessageBaseURL());
    // The new page has the same address as the old one, so only an element that the old page
    // lacked shows that it has arrived.
    ASSERT_TRUE(waitFor("String(!!document.getElementById('b'))", "true"));
    ASSERT_TRUE(waitFor("document.readyState", "complete"));
    // A complete document has finished with its pictures, so a natural width of 0 means the
    // picture was not loaded, not that it is still on its way.
    EXPECT_EQ(evaluate("String(document.getElementById('a').naturalWidth)"), "0");
    EXPECT_EQ(evaluate("String(document.getElementById('b').naturalWidth)"), "0");
    testsupport::saveScreenshot(grabScreen(), "chat_popup.png");
}
