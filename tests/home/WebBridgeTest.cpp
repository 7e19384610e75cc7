// The web page bridge: the message grammar, answers written into pages,
// the page XML, information-list rows; and, with a real page in the web
// engine, the set-up, the queue fetch, the pump per function on the virtual
// clock, the reply matching, requests given up on or answered with another
// action, and the navigation policy.
#include "../comm/InfoWindowTestSupport.h"
#include "HomeTestSupport.h"
#include "comm/JYServiceLoginData.h"
#include "comm/QMBCJyDataParse.h"
#include "home/webbridge/VQUIWebInnerView.h"
#include "home/webbridge/VQWebViewCommData.h"
#include "platform/ui/UIApplication.h"
#include "shell/CMyTimerView.h"
#include "support/QtMessageCapture.h"
#include "support/TestSupport.h"
#include "support/WebScript.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using jsocbridge::MakeRequest;
using jsocbridge::NormaliseMessage;

// The text and the record both end with this function, while the callers go on reading the
// returned parser, so whatever it serves later must have been taken in during NewExecute.
std::unique_ptr<QMBCJyDataParse> parsed(std::string text) {
    auto reply = std::make_unique<QMBCJyDataParse>();
    CommNotifyInfo record = mgrtest::completeRecord(text);
    reply->NewExecute(&record);
    return reply;
}

}  // namespace

// Follows each piece through both steps: NormaliseMessage decides whether it is a message at all,
// MakeRequest then takes it apart. A piece can be a message and still give a request that is not
// valid, as the row without a bar shows.
TEST(WebBridgeGrammarTest, MessagesTable) {
    struct Case {
        const char* name;
        std::string piece;
        bool message;
        std::string function, callBack, requestURL;
        std::vector<std::string> params;
        bool valid;
    };
    // In the row with three arguments the prefix and function key go first, then the head F|cb(%@)
    // gives function F and callback cb(%@). The last argument, c, becomes the request text and
    // only those before it, a and b, become parameters; a single argument therefore leaves the
    // parameters empty.
    const Case cases[] = {
        {"head without arguments: the head is the request text",
         "[JSOCMsgPrefix][JSOCFuncKey]TP_FUNCXML|cb(%@);", true, "TP_FUNCXML", "cb(%@);", "TP_FUNCXML|cb(%@);", {}, true},
        {"one argument", "[JSOCMsgPrefix][JSOCFuncKey]F|cb(%@)[JSOCArguKey]<x/>", true, "F", "cb(%@)", "<x/>", {}, true},
        {"three arguments: two parameters, the last the text",
         "[JSOCMsgPrefix][JSOCFuncKey]F|cb(%@)[JSOCArguKey]a[JSOCArguSep]b[JSOCArguKey]c", true, "F", "cb(%@)", "c",
         {"a", "b"}, true},
        {"further pieces in the head: first and last count",
         "[JSOCMsgPrefix][JSOCFuncKey]F|mid|cb[JSOCArguKey]x", true, "F", "cb", "x", {}, true},
        {"no bar: no callback, not valid", "[JSOCMsgPrefix][JSOCFuncKey]F[JSOCArguKey]x", true, "F", "", "x", {}, false},
        {"no prefix", "[JSOCFuncKey]F|cb", false, "", "", "", {}, false},
        {"no function key", "[JSOCMsgPrefix]F|cb", false, "", "", "", {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto normalised = NormaliseMessage(c.piece);
        ASSERT_EQ(normalised.has_value(), c.message);
        if (!normalised) continue;
        const auto request = MakeRequest(*normalised);
        // The "?" makes a missing function differ from an empty one. The callback below falls back
        // to "" instead, so the row without a bar accepts a callback that is either absent or
        // empty.
        EXPECT_EQ(request->function.value_or("?"), c.function);
        EXPECT_EQ(request->callBack.value_or(""), c.callBack);
        EXPECT_EQ(request->requestURL.value_or("?"), c.requestURL);
        EXPECT_EQ(request->ayParam.value_or(std::vector<std::string>{}), c.params);
        EXPECT_EQ(request->IsValud(), c.valid);
        // The number is given at sending, and replies are matched by it, so a request fresh from
        // the parser must not carry a usable one.
        EXPECT_EQ(request->requestIndex, VQWebViewCommData::kNotSent);
    }
    // Each piece is a pair: the raw text and, if it is a message, its form without prefix and
    // function key. Junk between two messages keeps its place and its raw text, and does not stop
    // the message after it from being read.
    const auto pieces = jsocbridge::SplitQueue("[JSOCMsgPrefix][JSOCFuncKey]A|c[JSOCMsgSep]junk[JSOCMsgSep]"
                                               "[JSOCMsgPrefix][JSOCFuncKey]B|c");
    // An ASSERT, because the lines below index the pieces up to 2.
    ASSERT_EQ(pieces.size(), 3u);
    EXPECT_EQ(pieces[0].second.value_or(""), "A|c");
    EXPECT_FALSE(pieces[1].second);
    EXPECT_EQ(pieces[1].first, "junk");
    EXPECT_EQ(pieces[2].second.value_or(""), "B|c");
}

TEST(WebBridgeGrammarTest, AnswersQuoteEveryValue) {
    struct Case {
        const char* name;
        std::vector<std::string> params;
        std::string data;
        std::string script;
    };
    // In the row of quotes, the data a\'b has its backslash doubled and its quote escaped, giving
    // a\\\'b inside the literal. The bytes E2 80 A8 and E2 80 A9 are U+2028 and U+2029, which
    // older JavaScript treats as line ends within a string. The C++ literal is split before the c
    // because a hex escape would otherwise take that c as one more digit.
    const Case cases[] = {
        {"no parameters", {}, "d", "f('d');"},
        {"one parameter: only the data", {"p"}, "d", "f('d');"},
        {"two parameters: the first echoed", {"p", "q"}, "d", "f('p', 'd');"},
        {"quotes and backslashes", {"it's", "x"}, "a\\'b", "f('it\\'s', 'a\\\\\\'b');"},
        {"line breaks and separators", {}, "a\r\nb\xE2\x80\xA8" "c\xE2\x80\xA9", "f('a\\r\\nb\\u2028c\\u2029');"},
        {"a closing script tag stays text", {}, "');alert(1);//", "f('\\');alert(1);//');"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VQWebViewCommData request;
        // The %@ in the callback is the place where the whole quoted argument list goes; the text
        // around it is kept as the page wrote it.
        request.callBack = "f(%@);";
        request.ayParam = c.params;
        EXPECT_EQ(jsocbridge::AnswerScript(request, c.data), c.script);
    }
}

// The result is built from what the parser read rather than copied from the input, and anything
// other than a flat extinfo with a filled func_id gives no value at all.
TEST(WebBridgeGrammarTest, PageXmlIsWrittenAnew) {
    struct Case {
        const char* name;
        std::string xml;
        std::optional<std::string> out;
    };
    const std::string head = "<?xml version=\"1.0\" encoding=\"utf-8\"?>";
    // The text goes into a request whose lines end in CR LF, so a raw break inside a value could
    // begin a line of its own. XML parsing turns the CR LF into one line feed, which is written as
    // the reference &#10; and so stays within its value.
    const Case cases[] = {
        {"plain", "<extinfo><func_id>80001</func_id><a>x&amp;y</a></extinfo>",
         head + "<extinfo><func_id>80001</func_id><a>x&amp;y</a></extinfo>"},
        {"line breaks cannot add request lines", "<extinfo><func_id>1</func_id><a>x\r\nAction=1</a></extinfo>",
         head + "<extinfo><func_id>1</func_id><a>x&#10;Action=1</a></extinfo>"},
        {"no func_id", "<extinfo><a>1</a></extinfo>", std::nullopt},
        {"empty func_id", "<extinfo><func_id></func_id></extinfo>", std::nullopt},
        {"another root", "<info><func_id>1</func_id></info>", std::nullopt},
        {"a DTD", "<!DOCTYPE extinfo [<!ENTITY e \"x\">]><extinfo><func_id>&e;</func_id></extinfo>", std::nullopt},
        {"nested elements", "<extinfo><func_id>1</func_id><a><b>1</b></a></extinfo>", std::nullopt},
        {"not XML", "<extinfo><func_id>1</extinfo>", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto out = jsocbridge::CleanPageXml(c.xml);
        EXPECT_EQ(out, c.out);
        if (out) {
            // The output carries a declaration and perhaps &#10; references which the input
            // lacked; reading it once more must neither refuse nor change them.
            EXPECT_EQ(jsocbridge::CleanPageXml(*out), out) << "written anew, it reads the same";
        }
    }
}

TEST(WebBridgeGrammarTest, InformationListRows) {
    // Five grid rows give four list rows: the one with an empty id is dropped, while the title row
    // is converted like the others. Bracketed parts leave the title, so 0915)(早盘)(09:15 comes out
    // as 早盘. The fourth field is 19110101 in each result although no input cell holds it.
    const auto reply = parsed(hometest::replyText(
        "Action=79\r\nErrorNo=0\r\n",
        {{"id", "title"},
         {"1001", "公告(3)", "", "", "1", "(3)"},
         {"1002", "0915)(早盘)(09:15", "", "", "0", "", "u", "f.htm"},
         {"", "no id"},
         {"1003", "正文"}}));
    EXPECT_EQ(jsocbridge::InfoListRows(*reply),
              (std::vector<std::string>{"id|title||19110101|0|", "1001|公告|(3)|19110101|0|",
                                        "1002|早盘|" "|19110101|0|", "1003|正文||19110101|0|"}));
    // An error reply must give an empty list, not rows made from its message.
    const auto failed = parsed("Action=79\r\nErrorNo=-1\r\nErrorMessage=x\r\n");
    EXPECT_TRUE(jsocbridge::InfoListRows(*failed).empty());
}

namespace {

// A page of the page folder with a bridge script that records what the
// application does in it.
constexpr const char* kTestPage = R"(<!DOCTYPE html><html><head><meta charset="utf-8"><script>
var log = []; var answers = []; var q = []; var ready = false;
function GetJSOCInitFlag() { log.push('flag'); return ready ? 'true' : 'false'; }
function SetJSOCCommProtocol() { ready = true; log.push('set:' + Array.prototype.join.call(arguments, ',')); }
function JSOCFetchQueueMsg() { var t = q.join('[JSOCMsgSep]'); q = []; return t; }
function send(m) { q.push(m); window.location.href = 'jsocprotocol://jsochasmessage'; }
function cb() { answers.push(Array.prototype.slice.call(arguments)); }
</script></head><body><iframe id="f" src="about:blank"></iframe></body></html>)";

// Replaces the two hooks of the bridge set-up with counters, which tell the tests how the probing
// of a page ended: firstLoads rises once the page is set up, cryptLoads when it did not answer the
// probe.
class CountingBridgeView : public VQUIWebInnerView {
public:
    // Nothing is loaded here, so a page without the bridge is still without it at the second
    // probe.
    void OnLoadCryptJSFile() override { ++cryptLoads; }
    void OnFirstLoadPage() override { ++firstLoads; }
    int cryptLoads = 0;
    int firstLoads = 0;
};

// Runs the view in a window with a real page. Two kinds of time meet here: the web engine needs
// real events, awaited with processEventsUntil, while the pump and the overlay run on the virtual
// loop and move only when a test advances it.
class WebBridgeViewTest : public reqtest::InfoWindowTest {
protected:
    void SetUp() override {
        InfoWindowTest::SetUp();
        // The page folder is one level below the temporary directory, so that outside.html can lie
        // next to it: a real, readable file that the navigation policy must still refuse.
        folder = dir.file("LocalHtml");
        std::filesystem::create_directories(folder);
        testsupport::writeFile(folder + "/home.html", kTestPage);
        testsupport::writeFile(folder + "/other.html", "<html><body>x</body></html>");
        testsupport::writeFile(dir.file("outside.html"), "<html><body>out</body></html>");
        view = platform::New<CountingBridgeView>(CGRectMake(0, 0, 800, 600));
        window->addSubview(view);
        // Only names the page; loading starts with OnHomePage, which leaves a test free to rewrite
        // home.html first.
        view->setLocalHomePage(folder + "/home.html");
    }
    // The view goes before the base class takes down the surroundings it lives in. The loop and
    // the comm objects are members and outlast this function.
    void TearDown() override {
        view->removeFromSuperview();
        view.reset();
        InfoWindowTest::TearDown();
    }
    // Loads the home page and waits for the bridge set-up.
    void loadHome() {
        // firstLoads is not set back, so this wait is meaningful only for the first load of a
        // test.
        view->OnHomePage();
        ASSERT_TRUE(testsupport::processEventsUntil([&] { return view->firstLoads > 0; }, 20.0))
            << view->innerWebView->unavailableMessage();
    }
    // Waits for the script's result, so a bare js("1") also serves as a round trip that lets
    // scripts sent to the page earlier finish.
    std::string js(const std::string& script) { return testsupport::runScript(*view->innerWebView, script, 10.0); }
    // The page sends a message; the view fetches and queues it.
    void pageSends(const std::string& message, std::size_t queuedAfter) {
        js("send(" + jsocbridge::ScriptQuoted(message) + "); 1");
        EXPECT_TRUE(testsupport::processEventsUntil(
            [&] { return (view->requestList() ? view->requestList()->size() : 0u) == queuedAfter; }, 10.0))
            << message;
    }
    std::string answers() { return js("JSON.stringify(answers)"); }
    // Advances exactly one pump interval, so a test can look at the queue between one request and
    // the next.
    void pump() { loop->advance(VQUIWebInnerView::kPumpSeconds); }
    // The whole expected text of a bridge request; comparing it in full also shows that no further
    // line slipped in.
    std::string sentFuncXml(const std::string& xml, std::int32_t key, int reqno) {
        return "Action=25002\r\n<GRID0>" + xml + "</GRID0>\r\nReqno=" + std::to_string(reqno) + "\r\n" +
               reqtest::infoHeader(key);
    }
    std::string reply(std::int32_t key, int reqno, const std::string& action, const std::string& errorNo,
                      const std::string& rest) {
        return "Action=" + action + "\r\nIphoneKey=" + std::to_string(key) + "\r\nReqno=" + std::to_string(reqno) +
               "\r\nErrorNo=" + errorNo + "\r\n" + rest;
    }

    testsupport::ScopedVirtualRunLoop loop;
    mgrtest::ScopedComm comm;
    testsupport::TempDir dir;
    std::string folder;
    std::shared_ptr<CountingBridgeView> view;
};

// Two parameters stand before the XML, so the answer echoes the first: the page's cb gets p1 and
// the data, and p2 does not come back.
const char* const kXmlMessage =
    "[JSOCMsgPrefix][JSOCFuncKey]TP_FUNCXML|cb(%@);[JSOCArguKey]p1[JSOCArguSep]p2[JSOCArguSep]"
    "<extinfo><func_id>80001</func_id></extinfo>";
// What CleanPageXml makes of the XML above: the same elements with the declaration in front.
const char* const kCleanXml = "<?xml version=\"1.0\" encoding=\"utf-8\"?><extinfo><func_id>80001</func_id></extinfo>";
// An alert queued behind a request: it shows once the queue moves on.
const char* const kAfterMessage = "[JSOCMsgPrefix][JSOCFuncKey]TP_AlertMsgFunction|x[JSOCArguKey]after";

}  // namespace

TEST_F(WebBridgeViewTest, OwnPagesAreSetUpOnceWithTheSevenMarkers) {
    loadHome();
    // The page was probed twice before the set-up, which passes all seven markers in one call: the
    // scheme, the host of the signal, then the five separators of the message grammar.
    EXPECT_EQ(js("JSON.stringify(log)"),
              "[\"flag\",\"flag\",\"set:jsocprotocol,jsochasmessage,[JSOCMsgSep],[JSOCMsgPrefix],[JSOCFuncKey],"
              "[JSOCArguKey],[JSOCArguSep]\"]");
    EXPECT_EQ(view->cryptLoads, 0);
    EXPECT_EQ(view->firstLoads, 1);
    // A page that answers "true" is not set up again.
    js("ready = true; log = []; 1");
    // Calls the handler directly instead of reloading, since a reload would run the page script
    // again and put ready back to false.
    view->webViewDidFinishLoad(view->innerWebView.get());
    // The probes run asynchronously; this round trip lets their answers arrive before the log is
    // read.
    js("1");
    EXPECT_EQ(js("JSON.stringify(log)"), "[\"flag\",\"flag\"]");
    EXPECT_EQ(view->firstLoads, 1);
}

TEST_F(WebBridgeViewTest, APageWithoutTheBridgeAsksForTheScriptsQuietly) {
    testsupport::ScopedQtMessages terminal;
    // Overwrites the page before its first load. loadHome cannot be used here, as its wait for
    // firstLoads would run out.
    testsupport::writeFile(folder + "/home.html", "<html><body>no bridge</body></html>");
    view->OnHomePage();
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return view->cryptLoads > 0; }, 20.0));
    // Two round trips leave room for the second probe and its answer, so that a repeated request
    // for the scripts would show in the count.
    js("1");
    js("1");
    EXPECT_EQ(view->cryptLoads, 1);
    EXPECT_EQ(view->firstLoads, 0) << "the second answer is empty too";
    // Calling a function the page lacks would put a ReferenceError with its name on the console,
    // which Qt passes on as a message.
    EXPECT_EQ(terminal.mentioning("GetJSOCInitFlag"), "") << "the probes raise nothing in the page";
}

TEST_F(WebBridgeViewTest, PageXmlGoesOutAndTheAnswerComesBack) {
    loadHome();
    connected();
    pageSends(kXmlMessage, 1);
    EXPECT_TRUE(info->sent.empty()) << "the pump waits half a second";
    pump();
    // The bridge has its own keys just above the view's requester key; the first request takes the
    // next one up.
    const std::int32_t key = view->GetRequesterKey() + 1;
    ASSERT_EQ(info->sent.size(), 0u) << "waits for the connection";
    connected();
    ASSERT_EQ(info->sent.size(), 1u);
    const auto& head = view->requestList()->front();
    EXPECT_TRUE(head->isRequesting);
    EXPECT_EQ(info->sent[0], sentFuncXml(kCleanXml, key, static_cast<int>(head->requestIndex)));
    // Taken out now because head refers into the list, and the reply below removes that entry.
    const int reqno = static_cast<int>(head->requestIndex);
    // The line breaks inside the grid are gone from the answer expected below, while the
    // apostrophe must survive the quoting in the callback script.
    offer(reply(key, reqno, "25002", "0", "<GRID0><extinfo>\r\n<notice>it's</notice>\r\n</extinfo></GRID0>\r\n"));
    EXPECT_TRUE(view->requestList()->empty());
    EXPECT_TRUE(view->pumpScheduled()) << "the reply restarts the pump";
    EXPECT_EQ(answers(), "[[\"p1\",\"<extinfo><notice>it's</notice></extinfo>\"]]");
}

TEST_F(WebBridgeViewTest, RepliesAreMatchedByKeyAndNumber) {
    struct Case {
        const char* name;
        // Here 1 stands for the key the request really got, whichever of the bridge keys that is;
        // other values are added to the view's own key. See replyKey below.
        int keyOffset;     // from the view's key
        int reqnoOffset;   // from the request's number
        std::string action, errorNo, rest;
        bool cancelFirst;
        // A claimed reply is taken by the view even when no request is left for it. It shows in
        // the pump, which rests while a request is out and is started again by the reply.
        bool claimed;
        std::size_t queuedAfter;
        std::string answers;
        std::vector<std::string> alerts;
    };
    const Case cases[] = {
        {"own key and number", 1, 0, "25002", "0", "<GRID0><a/></GRID0>\r\n", false, true, 0, "[[\"p1\",\"<a/>\"]]", {}},
        {"a foreign key", 40, 0, "25002", "0", "<GRID0><a/></GRID0>\r\n", false, false, 1, "[]", {}},
        {"the view's own key is no bridge key", 0, 0, "25002", "0", "<GRID0><a/></GRID0>\r\n", false, false, 1, "[]", {}},
        {"another number: claimed, answers nobody", 1, 10, "25002", "0", "<GRID0><a/></GRID0>\r\n", false, true, 1, "[]", {}},
        {"cancelled queue: claimed, answers nobody", 1, 0, "25002", "0", "<GRID0><a/></GRID0>\r\n", true, true, 0, "[]", {}},
        {"an empty answer", 1, 0, "25002", "0", "", false, true, 0, "[]", {"获取Web数据失败!"}},
        {"an error", 1, 0, "25002", "-1", "ErrorMessage=busy\r\n", false, true, 0, "[]", {"busy"}},
        {"information-list errors are silent", 1, 0, "80", "-1", "ErrorMessage=busy\r\n", false, true, 0, "[]", {}},
        {"an information list", 1, 0, "79", "0", "<GRID0>1|t|\r\n</GRID0>\r\n", false, true, 0,
         "[[\"p1\",\"1|t||19110101|0|<br>\"]]", {}},
        {"another action: the request stays to go again", 1, 0, "25010", "0", "", false, true, 1, "[]", {}},
    };
    loadHome();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        comm.alerts.clear();
        js("answers = []; 1");
        info->sent.clear();
        pageSends(kXmlMessage, 1);
        pump();
        connected();
        ASSERT_EQ(info->sent.size(), 1u);
        // A copy, not a reference: the cancelling row empties the list before the request's number
        // is read for the reply.
        const auto head = view->requestList()->front();
        const std::int32_t key = head->requestKey;
        // Strictly above the view's own key and below the end of its range, so bridge replies
        // cannot be mistaken for those of the view itself.
        ASSERT_TRUE(key > view->GetRequesterKey() && key < view->GetRequesterKey() + VQUIWebInnerView::kRequesterKeyCount);
        if (c.cancelFirst) pageSends("[JSOCMsgPrefix][JSOCFuncKey]CancelAllRequest|x", 0);
        const std::int32_t replyKey = c.keyOffset == 1 ? key : view->GetRequesterKey() + c.keyOffset;
        offer(reply(replyKey, static_cast<int>(head->requestIndex) + c.reqnoOffset, c.action, c.errorNo, c.rest));
        const std::size_t queued = view->requestList() ? view->requestList()->size() : 0;
        EXPECT_EQ(queued, c.queuedAfter);
        EXPECT_EQ(view->pumpScheduled(), c.claimed);
        EXPECT_EQ(answers(), c.answers);
        EXPECT_EQ(comm.alertMessages(), c.alerts);
        // Picks the row with another action, where the request was answered and is free to go
        // again. In the row with another number the request is still out, so no second send is
        // expected.
        if (c.queuedAfter && c.claimed && c.reqnoOffset == 0) {
            info->sent.clear();
            pump();
            connected();
            EXPECT_EQ(info->sent.size(), 1u) << "sent again";
        }
        // Empties the queue for the next row. Cancelling acts on arrival and takes no place in the
        // queue, hence the size 0; the pump after it uses up one that may still be scheduled.
        pageSends("[JSOCMsgPrefix][JSOCFuncKey]CancelAllRequest|x", 0);
        pump();
    }
}

// Both ways of giving up must end alike: overlay gone, the request dropped, the pump scheduled,
// and the alert queued behind it shown.
TEST_F(WebBridgeViewTest, ARequestGivenUpOnLeavesTheQueueGoing) {
    struct Case {
        const char* name;
        bool tapCancel;  // else no reply comes and the overlay cancels itself
    };
    const Case cases[] = {{"the overlay is cancelled", true}, {"the reply never arrives", false}};
    loadHome();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        comm.alerts.clear();
        js("answers = []; 1");
        info->sent.clear();
        pageSends(kXmlMessage, 1);
        pageSends(kAfterMessage, 2);
        pump();
        connected();
        ASSERT_EQ(info->sent.size(), 1u);
        const auto head = view->requestList()->front();
        ASSERT_TRUE(head->isRequesting);
        ASSERT_TRUE(view->m_pTimerView) << "the overlay waits for the reply";
        if (c.tapCancel) {
            platform::UIButton* cancel = view->m_pTimerView->m_pBotton.get();
            ASSERT_TRUE(cancel);
            // Touches are sent in window coordinates, so the button's bounds are converted first;
            // its middle is hit wherever the overlay was laid out.
            const CGRect r = cancel->convertRectToView(cancel->bounds(), nullptr);
            const CGPoint p = CGPointMake(CGRectGetMidX(r), CGRectGetMidY(r));
            window->sendTouch(1, platform::UITouchPhaseBegan, p, 1);
            window->sendTouch(1, platform::UITouchPhaseEnded, p, 1);
            // The cancel takes effect only after a delay; the extra 0.01 seconds carry the clock
            // past its end.
            loop->advance(CMyTimerView::kCancelDelaySeconds + 0.01);
        } else {
            // Without a tap the time-out comes first and is followed by the same cancel delay, so
            // the clock must pass the sum of both.
            loop->advance(CMyTimerView::kOutTimeSeconds + CMyTimerView::kCancelDelaySeconds + 0.01);
        }
        EXPECT_FALSE(view->m_pTimerView);
        ASSERT_EQ(view->requestList()->size(), 1u) << "the request given up on is gone";
        EXPECT_TRUE(view->pumpScheduled());
        pump();
        EXPECT_EQ(comm.alertMessages(), std::vector<std::string>{"after"});
        EXPECT_TRUE(view->requestList()->empty());
        // Its late reply is claimed and answers nobody.
        offer(reply(head->requestKey, static_cast<int>(head->requestIndex), "25002", "0", "<GRID0><a/></GRID0>\r\n"));
        EXPECT_EQ(answers(), "[]");
        // The late reply started the pump once more; using it up here lets the next case begin
        // with a resting pump.
        pump();
    }
}

TEST_F(WebBridgeViewTest, ARequestAnsweredWithAnotherActionGoesAgainOnlyAFewTimes) {
    loadHome();
    pageSends(kXmlMessage, 1);
    pageSends(kAfterMessage, 2);
    int sends = 0;
    // A queue of 2 means that the request is still ahead of the alert. The loop allows kMaxResends
    // + 2 turns, one more than the expected number of sends, so resending without end shows as a
    // wrong count instead of a hang.
    for (int i = 0; i <= VQUIWebInnerView::kMaxResends + 1 && view->requestList()->size() == 2; ++i) {
        info->sent.clear();
        pump();
        connected();
        ASSERT_EQ(info->sent.size(), 1u) << "send " << i;
        ++sends;
        // Fetched anew on each turn, so that the reply carries the key and number of the latest
        // send.
        const auto head = view->requestList()->front();
        offer(reply(head->requestKey, static_cast<int>(head->requestIndex), "25010", "0", ""));
    }
    EXPECT_EQ(sends, 1 + VQUIWebInnerView::kMaxResends);
    // The user hears of the failure once, when the request is dropped, and not at each resend.
    EXPECT_EQ(comm.alertMessages(), std::vector<std::string>{"获取Web数据失败!"});
    ASSERT_EQ(view->requestList()->size(), 1u);
    pump();
    EXPECT_EQ(comm.alertMessages(), (std::vector<std::string>{"获取Web数据失败!", "after"}));
    EXPECT_EQ(answers(), "[]");
}

TEST_F(WebBridgeViewTest, ABridgeRequestGoesOnlyUnderAWholeHeader) {
    struct Case {
        const char* name;
        const char* mobilecode;  // the session's, written into the
        const char* checkKey;    // information header
        bool sent;
    };
    // The whole session has to stay last: its request is sent and not answered, so it remains in
    // the queue, while each row expects to start with an empty one. A lone line feed counts as a
    // line end just as CR LF does.
    const Case cases[] = {
        {"a line end in the check key", "13800138000", "CK9\r\nAction=1", false},
        {"a line end in the service account", "138\nAction=1", "CK9", false},
        {"a whole session", "13800138000", "CK9", true},
    };
    loadHome();
    connected();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::strcpy(g_pJYLoginData->m_mobilecode, c.mobilecode);
        std::strcpy(g_pJYLoginData->m_checkKey, c.checkKey);
        comm.alerts.clear();
        info->sent.clear();
        pageSends(kXmlMessage, 1);
        pump();
        // A request merely held back for the connection would go out now, so the empty list
        // checked below means it was refused.
        connected();
        EXPECT_EQ(view->m_pTimerView != nullptr, c.sent) << "the page waits only for a request that went";
        if (c.sent) {
            ASSERT_EQ(info->sent.size(), 1u);
            const auto& head = view->requestList()->front();
            EXPECT_EQ(info->sent[0], sentFuncXml(kCleanXml, head->requestKey, static_cast<int>(head->requestIndex)));
            EXPECT_TRUE(comm.alertMessages().empty());
            continue;
        }
        EXPECT_TRUE(info->sent.empty()) << "no request without its header";
        EXPECT_EQ(comm.alertMessages(), std::vector<std::string>{"获取Web数据失败!"});
        EXPECT_TRUE(view->requestList()->empty());
        EXPECT_TRUE(view->pumpScheduled()) << "the queue moves on";
        // Uses up the pump on the empty queue, so the next row starts at rest.
        pump();
    }
}

TEST_F(WebBridgeViewTest, ThePumpPerFunction) {
    struct Case {
        const char* name;
        std::string message;
        std::vector<std::string> alerts;
        // Whether the pump is scheduled again right after the function. Refused, unknown and idle
        // calls move the queue on at once; a shown alert, a page change and page function 2001
        // leave it at rest.
        bool pumpAgain;
    };
    // A lone argument is the request text and no parameter, which is why TP_ChangeToPage with only
    // a is refused. Its name also works in lower case, whereas CancelAllRequest must match
    // exactly. The alert for an unknown function lists the parameters first and the text last.
    const Case cases[] = {
        {"an alert message", "[JSOCMsgPrefix][JSOCFuncKey]TP_AlertMsgFunction|x[JSOCArguKey]你好", {"你好"}, false},
        {"change page without parameters", "[JSOCMsgPrefix][JSOCFuncKey]TP_ChangeToPage|x[JSOCArguKey]a", {"无效参数"}, true},
        {"change page with two", "[JSOCMsgPrefix][JSOCFuncKey]tp_changetopage|x[JSOCArguKey]a[JSOCArguSep]b[JSOCArguSep]c", {}, false},
        {"page function 1000 with two pieces does nothing",
         "[JSOCMsgPrefix][JSOCFuncKey]TP_CallPageFunction|x[JSOCArguKey]1000[JSOCArguSep]t[JSOCArguSep]1|600000", {}, true},
        {"page function 2001 stops", "[JSOCMsgPrefix][JSOCFuncKey]TP_CallPageFunction|x[JSOCArguKey]2001[JSOCArguSep]t[JSOCArguSep]", {}, false},
        {"page function without parameters", "[JSOCMsgPrefix][JSOCFuncKey]TP_CallPageFunction|x[JSOCArguKey]1", {"无效参数"}, true},
        {"an unknown function", "[JSOCMsgPrefix][JSOCFuncKey]TP_Other|x[JSOCArguKey]a[JSOCArguSep]b",
         {"未知接口函数：TP_Other=='a', 'b'"}, true},
        {"cancel in lower case is unknown", "[JSOCMsgPrefix][JSOCFuncKey]cancelallrequest|x[JSOCArguKey]a",
         {"未知接口函数：cancelallrequest=='a'"}, true},
        {"page XML that is no extinfo", "[JSOCMsgPrefix][JSOCFuncKey]TP_FUNCXML|x[JSOCArguKey]<a/>", {"无效参数"}, true},
    };
    loadHome();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        comm.alerts.clear();
        pageSends(c.message, 1);
        EXPECT_TRUE(view->pumpScheduled());
        pump();
        // The request leaves the queue whatever became of it; otherwise a refused one would block
        // those behind it.
        EXPECT_TRUE(view->requestList()->empty());
        EXPECT_EQ(comm.alertMessages(), c.alerts);
        EXPECT_EQ(view->pumpScheduled(), c.pumpAgain);
        // Uses up the pump that some rows leave scheduled, so that the check on arrival in the
        // next row sees only its own.
        pump();
    }
}

TEST_F(WebBridgeViewTest, MessagesWithoutACallbackAreRefusedOnArrival) {
    loadHome();
    // Without a bar there is no callback, so the request is not valid and does not enter the
    // queue. It raises no alert either, as the single alert below shows.
    pageSends("[JSOCMsgPrefix][JSOCFuncKey]TP_AlertMsgFunction[JSOCArguKey]x", 0);
    pageSends("[JSOCMsgPrefix][JSOCFuncKey]TP_AlertMsgFunction|x[JSOCArguKey]after", 1);
    pump();
    EXPECT_EQ(comm.alertMessages(), std::vector<std::string>{"after"}) << "the queue did not stall";
    comm.alerts.clear();
    // Junk bypasses pageSends because it leaves the queue size unchanged and gives nothing to wait
    // for there. Unlike a message without a callback it is shown to the user, as its raw text.
    js("q.push('junk'); window.location.href = 'jsocprotocol://jsochasmessage'; 1");
    EXPECT_TRUE(testsupport::processEventsUntil([&] { return !comm.alertMessages().empty(); }, 10.0));
    EXPECT_EQ(comm.alertMessages(), std::vector<std::string>{"junk"});
}

TEST_F(WebBridgeViewTest, NavigationPolicy) {
    loadHome();
    auto& application = platform::UIApplication::sharedApplication();
    // A reference to the application's live list, so it follows each clearOpenedURLs below.
    const auto& opened = application.openedURLs();
    struct Case {
        const char* name;
        std::string url;
        platform::UIWebViewNavigationType type;
        // The two results are separate: a mail or phone link that is clicked does not load but is
        // handed to the system, while a foreign host gets neither.
        bool loads;
        bool handedOut;
    };
    const std::string own = "file://" + folder + "/other.html";
    // The climbing address begins with the folder's own path, so comparing the text alone would
    // let it through; once the dots are resolved it names outside.html.
    const Case cases[] = {
        {"a mail link", "mailto:a@b.c", platform::UIWebViewNavigationTypeLinkClicked, false, true},
        {"a phone link", "tel:10086", platform::UIWebViewNavigationTypeLinkClicked, false, true},
        {"a mail address not clicked", "mailto:a@b.c", platform::UIWebViewNavigationTypeOther, false, false},
        {"another host", "http://example.com/", platform::UIWebViewNavigationTypeLinkClicked, false, false},
        {"a page outside the folder", "file://" + dir.file("outside.html"), platform::UIWebViewNavigationTypeOther, false, false},
        {"a climb out of the folder", "file://" + folder + "/../outside.html", platform::UIWebViewNavigationTypeOther, false, false},
        {"a page of the folder", own, platform::UIWebViewNavigationTypeLinkClicked, true, false},
        {"the bridge never loads", "jsocprotocol://jsochasmessage", platform::UIWebViewNavigationTypeOther, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        application.clearOpenedURLs();
        // Asks the policy directly, so no page is loaded and the home page stays in place for all
        // rows.
        EXPECT_EQ(view->shouldStartLoadWithRequest(view->innerWebView.get(), platform::NSURLRequest{c.url}, c.type), c.loads);
        EXPECT_EQ(!opened.empty(), c.handedOut);
    }
    // A frame inside the page reaches nothing.
    comm.alerts.clear();
    // The message lies in the main page's queue, but the signal comes from the iframe and must not
    // make the view fetch it.
    js("q.push('[JSOCMsgPrefix][JSOCFuncKey]TP_AlertMsgFunction|x[JSOCArguKey]frame');"
       "document.getElementById('f').src = 'jsocprotocol://jsochasmessage'; 1");
    // There is no event to wait for when nothing should happen, so a few round trips give a
    // mistaken fetch time to show.
    for (int i = 0; i < 5; ++i) js("1");
    EXPECT_FALSE(view->requestList() && !view->requestList()->empty());
    // A page outside the folder: its bridge signals are refused silently.
    view->LoadURLString(dir.file("outside.html"));
    // Both conditions are needed: the old page must be gone and the new one fully loaded before
    // the policy is asked on its behalf.
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return !view->ShowsOwnPage() && !view->innerWebView->isLoading(); }, 20.0));
    EXPECT_FALSE(view->shouldStartLoadWithRequest(view->innerWebView.get(),
                                                  platform::NSURLRequest{"jsocprotocol://jsochasmessage"},
                                                  platform::UIWebViewNavigationTypeOther));
    // The same click was handed out in the first row; here the page showing lies outside the
    // folder, and that alone changes the result.
    EXPECT_FALSE(view->shouldStartLoadWithRequest(view->innerWebView.get(), platform::NSURLRequest{"mailto:a@b.c"},
                                                  platform::UIWebViewNavigationTypeLinkClicked));
    EXPECT_TRUE(opened.empty());
    EXPECT_TRUE(comm.alertMessages().empty());
}

TEST_F(WebBridgeViewTest, TheContactPageGoesOnlyForAContactOfOneLine) {
    struct Case {
        const char* name;
        std::string contact;
        const char* checkKey;  // the session's, written into its header
        bool sent;
    };
    // The explicit length 5 keeps the NUL and the x in the string. Built from the literal alone it
    // would end at C01, a contact that is accepted.
    const Case cases[] = {
        {"a contact", "C01", "CK9", true},
        {"a line end in the contact", "C01\r\nAction=1", "CK9", false},
        {"a NUL byte, which would cut the contact short", std::string("C01\0x", 5), "CK9", false},
        {"a line end in the session's check key", "C01", "CK9\nAction=1", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::strcpy(g_pJYLoginData->m_checkKey, c.checkKey);
        info->sent.clear();
        // Takes down the overlay left by a request that went, so that m_pTimerView below speaks
        // for this row only.
        view->OnRecvDataState();  // the answer to the case before
        view->OnRequestURL(c.contact);
        EXPECT_EQ(view->m_pTimerView != nullptr, c.sent) << "the page waits only for a request that went";
        connected();
        if (!c.sent) {
            EXPECT_TRUE(info->sent.empty());
            continue;
        }
        ASSERT_EQ(info->sent.size(), 1u);
        // The contact must fill its line exactly, with the Price line directly after it.
        const std::string lines = "action=1555\r\nContactID=" + c.contact + "\r\nPrice=1\r\n";
        EXPECT_EQ(info->sent[0].substr(0, lines.size()), lines);
        // This request goes under the view's own key, not under one of the bridge keys above it.
        EXPECT_NE(info->sent[0].find("\r\nIphoneKey=" + std::to_string(view->GetRequesterKey()) + "\r\n"),
                  std::string::npos);
    }
}
