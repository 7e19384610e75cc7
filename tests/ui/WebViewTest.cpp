// Web views on Qt WebEngine: an HTML text loads and reports its start and
// finish, the delegate decides about tapped links (and sees addresses meant
// for the system), the page cannot open script or file addresses, scripts
// answer later, and the page's scrolling shows as the scroll view's offset.
#include "UITestSupport.h"
#include "platform/graphics/UIFont.h"
#include "platform/ui/UIWebView.h"

#include <QCoreApplication>
#include <QOpenGLContext>
#include <QProcess>
#include <QTest>
#include <QWebEngineView>
#include <QWidget>

#include <cstdlib>
#include <sstream>
#include <string>

using platform::NSError;
using platform::NSURLRequest;
using platform::New;
using platform::UIScrollView;
using platform::UIScrollViewDelegate;
using platform::UIWebView;
using platform::UIWebViewDelegate;
using platform::UIWebViewNavigationType;
using platform::UIWebViewNavigationTypeLinkClicked;
using platform::WebEngineFacts;
using platform::grabView;
using platform::webEngineStartProblem;
using platform::widgetOf;
using uitest::Log;
using uitest::UIKitTest;

using Lines = std::vector<std::string>;

namespace {

using testsupport::kGuardSeconds;
// A link the navigator always refuses without a log line: once it is asked
// about it, every navigation the page started before has been asked about.
constexpr const char* kMarkAddress = "https://mark.example.invalid/";

// Answers the view's questions and writes what it hears to the log. The log is not owned and must
// be set before the first load, since the callbacks use it unchecked. The counters stand beside
// the log because tests empty the log between steps while the waits need totals that only grow.
struct Navigator : UIWebViewDelegate {
    Log* log = nullptr;
    bool allowLinks = false;
    int finished = 0;
    int failed = 0;
    int marks = 0;
    bool shouldStartLoadWithRequest(UIWebView*, const NSURLRequest& request, UIWebViewNavigationType type) override {
        // Checked before allowLinks and before logging, so a mark never opens and never shows up
        // in the lines a test compares.
        if (request.URL == kMarkAddress) {
            ++marks;
            return false;
        }
        log->add("ask " + std::to_string(type) + " " + request.URL);
        // Only tapped links can be refused here. Loads the program starts come with another type
        // and always go ahead, so a page can load while links are off.
        return type != UIWebViewNavigationTypeLinkClicked || allowLinks;
    }
    void webViewDidStartLoad(UIWebView*) override { log->add("start"); }
    void webViewDidFinishLoad(UIWebView*) override {
        ++finished;
        log->add("finish");
    }
    void didFailLoadWithError(UIWebView*, const NSError& error) override {
        ++failed;
        log->add("fail " + std::to_string(error.code));
    }
};

// The body is 3000 pixels high so that the page has something to scroll. Each link has an id for
// the tests to click by, and names under .invalid are reserved never to resolve.
constexpr const char* kPage = R"HTML(<html><head><title>资讯</title></head><body style="height:3000px">
<a id="web" href="https://news.example.invalid/item?id=1">新闻</a>
<a id="app" href="qmbclient://bridge/message">bridge</a>
<a id="script" href="javascript:document.title='ran'">script</a>
<a id="file" href="file:///etc/hostname">file</a>
<a id="phone" href="tel:95555">phone</a>
<a id="popup" href="https://popup.example.invalid/" target="_blank">popup</a>
<a id="mark" href="https://mark.example.invalid/">mark</a>
</body></html>)HTML";

class WebViewTest : public UIKitTest {
protected:
    // The base class goes first because it provides the window. The log is joined to the navigator
    // before the view can call it.
    void SetUp() override {
        UIKitTest::SetUp();
        navigator.log = &log;
        web = New<UIWebView>(CGRectMake(0, 64, 800, 600));
        web->setDelegate(&navigator);
        window->addSubview(web);
    }
    void TearDown() override {
        // Lets go of the view before the base class takes its setup down. A test that has already
        // reset the view does no harm, as resetting an empty pointer does nothing.
        web.reset();
        UIKitTest::TearDown();
    }
    // Runs a script and waits for its answer.
    std::string evaluate(const std::string& script) {
        std::string answer;
        bool done = false;
        // The answer comes in a later event, so the call returns before done is set, and the loop
        // below has to run until it is.
        web->evaluateJavaScript(script, [&](const std::string& result) {
            answer = result;
            done = true;
        });
        // An EXPECT, because gtest's ASSERT macros cannot be used in a function that returns a
        // value. After a time-out the failure is recorded and the empty string goes back to the
        // test.
        EXPECT_TRUE(testsupport::processEventsUntil([&] { return done; }, kGuardSeconds)) << script;
        return answer;
    }
    void loadPage() {
        web->loadHTMLString(kPage, "https://site.example.invalid/");
        // Waits for the first finish of the fixture's navigator, so this helper is meant for the
        // first load of a test.
        ASSERT_TRUE(testsupport::processEventsUntil([&] { return navigator.finished > 0; }, kGuardSeconds));
        // Drops the lines of the load itself, so that a test then sees only what its own clicks
        // cause.
        log.take();
    }
    // Clicks an element, then waits until the navigator is asked about a
    // later link: what the click started has reached the navigator by then.
    void click(const std::string& id) {
        // The trailing 1 gives the script a plain value to answer with.
        evaluate("document.getElementById('" + id + "').click(); 1");
        // Another round trip to the page before the mark link is clicked.
        evaluate("2");
        mark();
    }
    void mark() {
        // Noted before the click, because a test may mark several times and only a rise beyond
        // this count belongs to this one.
        const int marks = navigator.marks;
        evaluate("document.getElementById('mark').click(); 1");
        ASSERT_TRUE(testsupport::processEventsUntil([&] { return navigator.marks > marks; }, kGuardSeconds));
    }
    // Declared before the view, so the navigator and the log are destroyed after the fixture's
    // reference to it.
    Navigator navigator;
    Log log;
    std::shared_ptr<UIWebView> web;
};

}  // namespace

TEST_F(WebViewTest, AnHtmlTextLoadsAndTheDelegateHearsItStartAndFinish) {
    // Does not go through loadPage, which would throw away the very lines checked here.
    web->loadHTMLString(kPage, "https://site.example.invalid/");
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return navigator.finished > 0; }, kGuardSeconds));
    const Lines lines = log.take();
    // Guards the indexing below; with fewer lines lines[0] and lines[1] might not exist.
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], "ask 5 https://site.example.invalid/") << "a load the program asks for counts as other";
    EXPECT_EQ(lines[1], "start");
    EXPECT_EQ(lines.back(), "finish");
    EXPECT_EQ(evaluate("document.title"), "资讯");
    EXPECT_FALSE(web->isLoading());
}

// The version text of the service centre names no font: it is set in the
// client's font, as a text that names that font, not in the engine's serif.
TEST_F(WebViewTest, TextThatNamesNoFontIsSetInTheSystemFont) {
    // Narrow and wide letters side by side make the total width differ clearly from one font to
    // another.
    const std::string sample = "QMB Version 1.02.038 iiii WWW 版本";
    const std::string family = platform::UIFont::systemFontFamily();
    web->loadHTMLString("<html><body><span id='plain'>" + sample + "</span><br><span id='named' style=\"font-family:'" +
                            family + "'\">" + sample + "</span><br><span id='serif' style='font-family:serif'>" +
                            sample + "</span></body></html>",
                        "");
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return navigator.finished > 0; }, kGuardSeconds));
    // The three widths come back in one answer, joined by blanks, and are read apart below. A
    // number that cannot be read leaves named at 0, which the assertion then catches.
    const std::string widths = evaluate(
        "['plain','named','serif'].map(id => document.getElementById(id).getBoundingClientRect().width).join(' ')");
    std::istringstream in(widths);
    double plain = 0, named = 0, serif = 0;
    in >> plain >> named >> serif;
    ASSERT_GT(named, 0) << widths;
    // The same text in the same font measures exactly the same, so no tolerance is needed.
    EXPECT_EQ(plain, named) << widths;
    // Without this the test would prove nothing, as plain and named would also be equal if every
    // font gave the same width.
    EXPECT_NE(serif, named) << "the sample tells the two fonts apart: " << widths;
}

TEST_F(WebViewTest, TheDelegateDecidesAboutATappedLink) {
    loadPage();
    click("web");
    // Type 0 is a tapped link. Comparing the whole list also shows that the delegate was asked
    // once and that no load started after the refusal.
    EXPECT_EQ(log.take(), Lines{"ask 0 https://news.example.invalid/item?id=1"});
    EXPECT_EQ(evaluate("document.title"), "资讯") << "refused: the page stays";
    // The application's own scheme reaches the delegate the same way.
    click("app");
    EXPECT_EQ(log.take(), Lines{"ask 0 qmbclient://bridge/message"});
}

TEST_F(WebViewTest, ScriptAndFileAddressesFromThePageAreRefused) {
    loadPage();
    click("script");
    // Had the script address run, the title would now be 'ran'.
    EXPECT_EQ(evaluate("document.title"), "资讯") << "the script address did not run";
    click("file");
    // click has already waited for the mark link, so an empty log means the question was never
    // put, not that it is still on its way.
    EXPECT_TRUE(log.lines.empty()) << "nobody is even asked: " << (log.lines.empty() ? "" : log.lines[0]);
    // The page was loaded with an https base address, so any other protocol here would mean that
    // the view had left it.
    EXPECT_EQ(evaluate("location.protocol"), "https:");
    // Navigations by the page's scripts are held to the same rule.
    evaluate("location.href = 'file:///etc/hostname'; 1");
    // The script above changed the location itself, so only the mark is needed to know that this
    // navigation has been dealt with.
    mark();
    EXPECT_EQ(evaluate("location.protocol"), "https:");
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(WebViewTest, SystemAddressesAreShownToTheDelegateButNeverOpenedInTheView) {
    loadPage();
    // With links allowed the delegate says yes, so only the kind of address can keep the view from
    // opening it.
    navigator.allowLinks = true;
    click("phone");
    EXPECT_EQ(log.take(), Lines{"ask 0 tel:95555"});
    // The page is still there, although the delegate agreed to the link.
    EXPECT_EQ(evaluate("location.protocol"), "https:");
}

TEST_F(WebViewTest, AWindowThePageOpensIsOfferedAsALinkInThisView) {
    loadPage();
    // A real click (a script's click may not open windows).
    const std::string box = evaluate("var r = document.getElementById('popup').getBoundingClientRect(); "
                                     "Math.round(r.left + 5) + ',' + Math.round(r.top + 5)");
    // The answer is "x,y", a point 5 pixels inside the link's top left corner, and is split at the
    // comma for the mouse click.
    const auto comma = box.find(',');
    ASSERT_NE(comma, std::string::npos) << box;
    const QPoint at(std::stoi(box.substr(0, comma)), std::stoi(box.substr(comma + 1)));
    QWidget* page = nullptr;
    // Input goes to the web view's focus proxy, the inner widget that shows the page, so clicks
    // must be sent there and not to the outer widget.
    for (QWidget* child : widgetOf(web.get())->findChildren<QWidget*>())
        if (child->inherits("QWebEngineView")) page = child->focusProxy();
    ASSERT_NE(page, nullptr);
    // The engine may drop input until its first frame is up: click again until heard.
    for (int attempt = 0; attempt < 10 && log.lines.empty(); ++attempt) {
        QTest::mouseClick(page, Qt::LeftButton, Qt::NoModifier, at);
        // The result is ignored because silence only means trying again. A tenth of the guard time
        // for each of ten attempts keeps the whole loop within one guard time.
        testsupport::processEventsUntil([&] { return !log.lines.empty(); }, kGuardSeconds / 10);
    }
    const Lines lines = log.take();
    ASSERT_FALSE(lines.empty());
    // More than one click may have been heard, so the content of each line is checked and not
    // their number.
    for (const std::string& line : lines) EXPECT_EQ(line, "ask 0 https://popup.example.invalid/");
}

TEST_F(WebViewTest, ThePagesScrollingIsTheScrollViewsOffset) {
    loadPage();
    struct Scrolls : UIScrollViewDelegate {
        int count = 0;
        void scrollViewDidScroll(UIScrollView*) override { ++count; }
    } scrolls;
    web->scrollView()->setDelegate(&scrolls);
    evaluate("window.scrollTo(0, 300); 1");
    // The page reports its scrolling in a later event, so the offset has to be waited for.
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return web->scrollView()->contentOffset().y == 300; }, kGuardSeconds));
    EXPECT_GT(scrolls.count, 0);
    // The body alone is 3000 pixels high; the lower limit leaves room for differences in layout
    // and scale.
    EXPECT_GT(web->scrollView()->contentSize().height, 2000);
    // Now the other way round: the program sets the offset and the page has to follow.
    web->scrollView()->setContentOffset(CGPointMake(0, 120));
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return web->scrollView()->contentOffset().y == 120; }, kGuardSeconds));
    // String() makes the number a text, the form in which answers are compared here.
    EXPECT_EQ(evaluate("String(window.scrollY)"), "120");
}

TEST_F(WebViewTest, DataWithAMimeTypeLoadsAndHistoryGoesBack) {
    web->loadData("纯文本 plain", "text/plain", "utf-8", "");
    // The waits in this test ask for exact counts, 1, 2 and 3: each load finishes once, and going
    // back counts as a load of its own.
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return navigator.finished == 1; }, kGuardSeconds));
    EXPECT_NE(evaluate("document.body.innerText").find("纯文本"), std::string::npos);
    web->loadHTMLString("<p id='second'>two</p>", "https://two.example.invalid/");
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return navigator.finished == 2; }, kGuardSeconds));
    // Going back only makes sense once the second page has an entry before it, so the test stops
    // here if there is none.
    ASSERT_TRUE(web->canGoBack());
    web->goBack();
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return navigator.finished == 3; }, kGuardSeconds));
    EXPECT_NE(evaluate("document.body.innerText").find("纯文本"), std::string::npos);
    EXPECT_TRUE(web->canGoForward());
}

TEST_F(WebViewTest, WithScriptsOffThePagesScriptsDoNotRunButTheProgramsStillDo) {
    // Set before the load, so that it already holds when the page's inline script would run.
    web->setJavaScriptEnabled(false);
    EXPECT_FALSE(web->isJavaScriptEnabled());
    web->loadHTMLString("<html><head><title>静态</title><script>document.title = 'ran';</script></head>"
                        "<body onload=\"document.title = 'loaded'\"><p id='p'>text</p></body></html>",
                        "https://site.example.invalid/");
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return navigator.finished > 0; }, kGuardSeconds));
    // The two scripts would set different titles, so a failure tells which of them ran. That
    // evaluate answers at all shows that the program's scripts still work.
    EXPECT_EQ(evaluate("document.title"), "静态") << "neither the inline script nor the load handler ran";
    EXPECT_EQ(evaluate("document.getElementById('p').textContent"), "text");
}

// A script still out when the view goes never answers: the engine hands
// out its pending answers while the page is torn down, when nothing of the
// view may be reached any more.
TEST_F(WebViewTest, AScriptStillOutWhenTheViewGoesNeverAnswers) {
    loadPage();
    // The callback holds its own share of the counter, so a late answer would still be counted in
    // live memory whenever it came.
    auto answered = std::make_shared<int>(0);
    web->evaluateJavaScript("1", [answered](const std::string&) { ++*answered; });
    // The window keeps the view alive as well, so it has to leave the window before the reset can
    // drop the last reference.
    web->removeFromSuperview();
    web.reset();
    // No events are processed after the reset, so this checks answers given out during the
    // teardown itself.
    EXPECT_EQ(*answered, 0);
}

// A PDF file the program opens in a view with the PDF viewer on shows in the
// engine's viewer, with the page's scripts on or off, rather than being
// offered as a download that nothing takes.
TEST_F(WebViewTest, APdfFileShowsInTheViewer) {
    web->setPdfViewerEnabled(true);
    // A very small document: a catalogue and a page tree with no pages. It is enough for the
    // viewer to open.
    const std::string pdf =
        "%PDF-1.4\n1 0 obj <</Type/Catalog/Pages 2 0 R>> endobj\n"
        "2 0 obj <</Type/Pages/Kids[]/Count 0>> endobj\ntrailer <</Root 1 0 R>>\n%%EOF\n";
    testsupport::TempDir dir;
    const std::string path = dir.file("report.pdf");
    testsupport::writeFile(path, pdf);
    for (const bool scripts : {true, false}) {
        SCOPED_TRACE(scripts ? "scripts on" : "scripts off");
        web->setJavaScriptEnabled(scripts);
        // Both rounds use one view and one navigator, so each load is recognised by the count
        // rising above this value.
        const int finished = navigator.finished;
        web->loadRequest(NSURLRequest::requestWithURL("file://" + path));
        ASSERT_TRUE(testsupport::processEventsUntil([&] { return navigator.finished > finished; }, kGuardSeconds))
            << "the load ends";
        EXPECT_EQ(web->request().URL, "file://" + path);
        EXPECT_EQ(evaluate("document.contentType"), "application/pdf");
        // The viewer stands in the page as one embedded element; its presence shows that the file
        // is displayed and not merely loaded.
        EXPECT_EQ(evaluate("document.querySelectorAll('embed[type=\"application/pdf\"]').length"), "1");
        // Replaces the PDF with an ordinary page, so that the second round cannot pass on what the
        // first left on show.
        web->loadHTMLString("<html><body>next</body></html>", "https://site.example.invalid/");
        // The PDF's own finish made it finished + 1, so this page needs one more.
        ASSERT_TRUE(testsupport::processEventsUntil([&] { return navigator.finished > finished + 1; }, kGuardSeconds));
    }
}

// The addresses a delegate that loads tapped links itself may load: the
// web and the application, never the system's handlers or local files.
TEST(WebAddressTest, OnlyWebAndApplicationAddressesOpenInAView) {
    struct Case {
        const char* address;
        bool web;
    };
    // Schemes are matched without regard to case. Of the about: addresses the blank page passes,
    // with or without a fragment, but about:config does not. Text without a scheme, and no text at
    // all, are refused.
    const Case cases[] = {
        {"https://news.example.invalid/item?id=1", true},
        {"HTTP://news.example.invalid/", true},
        {"about:blank", true},
        {"about:blank#next", true},
        {"qmbclient://bridge/message", true},
        {"about:config", false},
        {"tel:95555", false},
        {"sms:95555", false},
        {"mailto:service@example.invalid", false},
        {"file:///etc/hostname", false},
        {"javascript:alert(1)", false},
        {"data:text/html,<b>x</b>", false},
        {"ftp://files.example.invalid/", false},
        {"", false},
        {"no scheme", false},
    };
    for (const Case& c : cases) EXPECT_EQ(UIWebView::isWebAddress(c.address), c.web) << c.address;
}

// Chromium ends a process that runs as root with its sandbox on; the switch
// is the variable, or --no-sandbox among the engine's flags or arguments.
TEST(WebEngineStartTest, RootNeedsTheSandboxSwitchAndTheHelperMustExist) {
    struct Case {
        const char* name;
        WebEngineFacts facts;
        bool starts;
    };
    // Builds one set of facts. The variable is optional because unset and set to nothing are
    // different cases: for root, an empty value already counts as the switch. The helper counts as
    // found unless a case says otherwise.
    auto facts = [](bool root, std::optional<std::string> disable, std::string flags, std::vector<std::string> args,
                    bool helper = true) {
        WebEngineFacts f;
        f.root = root;
        f.disableSandbox = std::move(disable);
        f.chromiumFlags = std::move(flags);
        f.arguments = std::move(args);
        f.helperFound = helper;
        return f;
    };
    // The switch has to be a whole word in the flags, so --no-sandboxes does not count. On the
    // command line it counts only after --webEngineArgs; as a plain program argument it leaves
    // root refused.
    const Case cases[] = {
        {"a user", facts(false, std::nullopt, "", {"qmbclient"}), true},
        {"root", facts(true, std::nullopt, "", {"qmbclient"}), false},
        {"root with the variable", facts(true, "1", "", {"qmbclient"}), true},
        {"root with the variable set empty", facts(true, "", "", {"qmbclient"}), true},
        {"root with the flag", facts(true, std::nullopt, "--disable-gpu --no-sandbox", {"qmbclient"}), true},
        {"root with a flag that only looks alike", facts(true, std::nullopt, "--no-sandboxes", {"qmbclient"}), false},
        {"root with the engine's argument", facts(true, std::nullopt, "", {"qmbclient", "--webEngineArgs", "--no-sandbox"}), true},
        {"root with the switch as a program argument", facts(true, std::nullopt, "", {"qmbclient", "--no-sandbox"}), false},
        {"no helper", facts(false, std::nullopt, "", {"qmbclient"}, false), false},
    };
    for (const Case& c : cases) {
        const std::string problem = webEngineStartProblem(c.facts);
        // An empty text means that the engine can start; otherwise the text is the reason.
        EXPECT_EQ(problem.empty(), c.starts) << c.name << ": " << problem;
    }
    EXPECT_NE(webEngineStartProblem(facts(true, std::nullopt, "", {})).find("QTWEBENGINE_DISABLE_SANDBOX=1"), std::string::npos)
        << "the message names the switch";
}

// The engine's OpenGL share context (on a software renderer some 50 MB of
// libraries) is made with the first web view, not with the application; the
// view still loads its page. Checked in a test program of its own, where no
// view came before.
constexpr char kGraphicsChildMarker[] = "QMB_WEB_GRAPHICS_TEST_CHILD";
// Bounds the wait for the child, so that a hanging engine fails the test instead of blocking the
// run.
constexpr int kGraphicsChildTimeoutMs = 60'000;

// Adds nothing to its base; in particular it makes no web view in its setup, which the test
// depends on.
class WebEngineGraphicsTest : public UIKitTest {};

TEST_F(WebEngineGraphicsTest, TheShareContextIsMadeWithTheFirstView) {
    // The same test plays two parts. Without the marker it starts this program again with a filter
    // for this one test and judges the outcome; with the marker it runs the checks below. The
    // marker also keeps the child from starting a child of its own.
    if (!std::getenv(kGraphicsChildMarker)) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(kGraphicsChildMarker, "1");
        QProcess child;
        child.setProcessEnvironment(env);
        // Puts the child's error output in with the rest, so a failure message here shows all it
        // said.
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(),
                    {"--gtest_filter=WebEngineGraphicsTest.TheShareContextIsMadeWithTheFirstView", "--gtest_color=no"});
        const bool finished = child.waitForFinished(kGraphicsChildTimeoutMs);
        // Stopped before the output is read, so that whatever it wrote by then is still reported.
        if (!finished) child.kill();
        const std::string output = child.readAll().toStdString();
        ASSERT_TRUE(finished) << output;
        EXPECT_EQ(child.exitCode(), 0) << output;
        // The exit code is not enough, since a run whose filter matches no test can also end with
        // 0. The OK line proves that the test ran.
        EXPECT_NE(output.find("[       OK ] WebEngineGraphicsTest.TheShareContextIsMadeWithTheFirstView"), std::string::npos)
            << output;
        return;
    }
    // Kept to compare by address: the first view must put another context in its place.
    QOpenGLContext* const atStart = QOpenGLContext::globalShareContext();
    ASSERT_NE(atStart, nullptr) << "widgets that share find a context from the start";
    EXPECT_FALSE(UIWebView::engineGraphicsStarted());

    Log log;
    Navigator navigator;
    navigator.log = &log;
    auto web = New<UIWebView>(CGRectMake(0, 64, 800, 600));
    web->setDelegate(&navigator);
    window->addSubview(web);
    // Making the view is enough; nothing has been loaded yet.
    EXPECT_TRUE(UIWebView::engineGraphicsStarted());
    EXPECT_NE(QOpenGLContext::globalShareContext(), atStart) << "made with the view";
    EXPECT_NE(QOpenGLContext::globalShareContext(), nullptr);

    web->loadHTMLString("<title>行情</title><p>x</p>", "https://site.example.invalid/");
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return navigator.finished > 0; }, kGuardSeconds));
    EXPECT_EQ(navigator.failed, 0);

    // A second view makes no other.
    QOpenGLContext* const made = QOpenGLContext::globalShareContext();
    auto second = New<UIWebView>(CGRectMake(0, 64, 400, 300));
    window->addSubview(second);
    // The same address as before, so the second view shares what the first one made.
    EXPECT_EQ(QOpenGLContext::globalShareContext(), made);
}

// A view whose engine cannot start says why in its bounds, never starts the
// engine, and fails every load on a later turn.
class WebEngineUnavailableTest : public UIKitTest {
protected:
    // Root without any sandbox switch is one of the cases webEngineStartProblem turns down. The
    // facts are put in place before a test makes its view.
    void SetUp() override {
        UIKitTest::SetUp();
        root.root = true;
        root.arguments = {"qmbclient"};
        UIWebView::setEngineFactsForTesting(root);
    }
    void TearDown() override {
        // The facts are set for the whole class, not for one view. Left in place, they would make
        // the engine look unavailable to later tests in the same program.
        UIWebView::setEngineFactsForTesting(std::nullopt);
        UIKitTest::TearDown();
    }
    WebEngineFacts root;
};

TEST_F(WebEngineUnavailableTest, TheViewSaysSoAndFailsItsLoadsOnALaterTurn) {
    Log log;
    Navigator navigator;
    navigator.log = &log;
    auto web = New<UIWebView>(CGRectMake(100, 100, 600, 400));
    web->setDelegate(&navigator);
    window->addSubview(web);

    // The view must give the same reason as the check for the same facts, not a wording of its
    // own.
    EXPECT_EQ(web->unavailableMessage(), webEngineStartProblem(root));
    EXPECT_TRUE(widgetOf(web.get())->findChildren<QWebEngineView*>().empty()) << "the engine never started";
    // The message is drawn where the page would be: dark text on the light sheet.
    const QImage shot = grabView(web.get());
    // Counts the pixels darker than middle grey. More than 100 of them can only come from
    // something drawn on the sheet, and the light pixel near the corner shows that the view is not
    // simply dark all over.
    int dark = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) dark += qGray(shot.pixel(x, y)) < 128;
    EXPECT_GT(dark, 100);
    EXPECT_GT(qGray(shot.pixel(5, 5)), 200);

    web->loadRequest(NSURLRequest::requestWithURL("https://site.example.invalid/"));
    web->loadHTMLString("<p>x</p>", "");
    // Both loads have been asked for by now, yet the delegate must not be called from inside those
    // calls.
    EXPECT_EQ(navigator.failed, 0) << "not while the caller still runs";
    loop->runPending();
    // One failure for each load, in a list compared whole: the delegate was neither asked about
    // them nor told of a start.
    EXPECT_EQ(log.take(), (Lines{"fail -1008", "fail -1008"}));
    EXPECT_FALSE(web->isLoading());

    // A view gone before the turn hears nothing.
    web->loadRequest(NSURLRequest::requestWithURL("https://site.example.invalid/"));
    // The failure of the load above is still waiting for its turn. Leaving the window and dropping
    // the last reference must cancel it, or it would reach a view that is gone.
    web->removeFromSuperview();
    web.reset();
    loop->runPending();
    EXPECT_TRUE(log.take().empty());
}

TEST_F(WebViewTest, TheApplicationSchemeServesOnlyTheFilesNamedToIt) {
    struct Row {
        std::string src;
        bool shown;
    };
    testsupport::TempDir files;
    // A 2 x 1 picture as the file of a named address, and one beside it that no address names.
    QImage picture(2, 1, QImage::Format_ARGB32);
    // The width of 2 is what the page reports for a picture that loaded; one that did not has a
    // natural width of 0.
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(QString::fromStdString(files.file("named.png"))));
    ASSERT_TRUE(picture.save(QString::fromStdString(files.file("unnamed.png"))));
    testsupport::writeFile(files.file("named.css"), "#box { width: 123px; }");
    UIWebView::serveApplicationFile("qmbclient://served/named.png", files.file("named.png"), "image/png");
    UIWebView::serveApplicationFile("qmbclient://served/style.css", files.file("named.css"), "text/css");
    // Named to the view, but no such file is ever written, so this covers an address whose file is
    // missing.
    UIWebView::serveApplicationFile("qmbclient://served/gone.png", files.file("gone.png"), "image/png");
    // A query and a fragment do not stop an address from matching. A file beside a named one,
    // another host and a direct file address must all stay out of reach.
    const std::vector<Row> rows = {
        {"named.png", true},
        {"named.png?v=2#top", true},
        {"unnamed.png", false},
        {"gone.png", false},
        {"qmbclient://other/named.png", false},
        {"file://" + files.file("named.png"), false},
    };
    std::string html = "<html><head><link rel=\"stylesheet\" href=\"style.css\"></head><body><div id=\"box\"></div>";
    for (std::size_t i = 0; i < rows.size(); ++i)
        html += "<img id=\"i" + std::to_string(i) + "\" src=\"" + rows[i].src + "\">";
    web->loadHTMLString(html + "</body></html>", "qmbclient://served/");
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return navigator.finished > 0; }, kGuardSeconds));
    // An image counts as complete when it has failed too, so the wait also ends for the rows that
    // are refused. Each check runs a script and so processes events itself.
    ASSERT_TRUE(testsupport::processEventsUntil([&] {
        return evaluate("String(Array.from(document.images).every(function (i) { return i.complete; }))") == "true";
    }, kGuardSeconds));
    // A div would otherwise be as wide as the body, so 123px can only come from the served style
    // sheet.
    EXPECT_EQ(evaluate("getComputedStyle(document.getElementById('box')).width"), "123px");
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(rows[i].src);
        EXPECT_EQ(evaluate("String(document.getElementById('i" + std::to_string(i) + "').naturalWidth)"),
                  rows[i].shown ? "2" : "0");
    }
}

TEST_F(WebViewTest, APdfShowsOnlyInAViewWithThePdfViewerOn) {
    testsupport::TempDir files;
    const std::string pdf = files.file("report.pdf");
    testsupport::writeFile(pdf, "%PDF-1.4\n1 0 obj <</Type/Catalog/Pages 2 0 R>> endobj\n"
                                "2 0 obj <</Type/Pages/Kids[]/Count 0>> endobj\ntrailer <</Root 1 0 R>>\n%%EOF\n");
    EXPECT_FALSE(web->isPdfViewerEnabled()) << "off at first";
    // Off comes first, so the PDF cannot already be on show from the other round when its absence
    // is checked.
    for (const bool viewer : {false, true}) {
        SCOPED_TRACE(viewer ? "viewer on" : "viewer off");
        web->setPdfViewerEnabled(viewer);
        const int finished = navigator.finished;
        const int failed = navigator.failed;
        web->loadRequest(NSURLRequest::requestWithURL("file://" + pdf));
        // With the viewer off the load ends as a failure and not as a finish, so either one ends
        // the wait. The next check then tells which it was.
        ASSERT_TRUE(testsupport::processEventsUntil(
            [&] { return navigator.finished > finished || navigator.failed > failed; }, kGuardSeconds));
        EXPECT_EQ(navigator.finished > finished, viewer);
        // Asks the page itself as well, since a load could report a finish without showing the
        // PDF.
        EXPECT_EQ(evaluate("document.contentType") == "application/pdf", viewer);
        log.take();
    }
}
