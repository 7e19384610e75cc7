// The marquee: its request texts for news and index comments, when they go
// out, the kind switching on replies without text and on errors, the
// replies it ignores, the scroll positions tick by tick on the virtual
// clock, its timers, and the headlines of the loopback test server arriving
// and scrolling.
#include "comm/ManagerTestSupport.h"
#include "comm/RequestTextSupport.h"
#include "core/FreshDocuments.h"
#include "core/QMBServerListDeal.h"
#include "news/QMBUIScrollerNews.h"
#include "platform/graphics/UIFont.h"
#include "shell/QMBUIBaseView.h"
#include "support/TestSupport.h"
#include "testserver/AccountScript.h"
#include "testserver/InfoScript.h"
#include "testserver/TestServer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using testsupport::processEventsUntil;

namespace {

// Drives a marquee through its whole cycle without a page around it: asking, receiving, switching
// kind, scrolling and stopping. Replies and connection events are handed to the information
// dispatcher, which passes them on to what is on its list, so viewDidAppear has to come before a
// reply can be heard. Time moves on a virtual clock that the tests advance, which makes tick
// counts exact. The switch count and the fitting count are shared between marquees, so the order
// of replies and of creation matters. The last fixture swaps the hand-made replies for a loopback
// server.
const std::string kNewsRequest = "Action=Getspecialinfo\r\nHsString=PMD\r\n\r\n";
// Both texts end in an empty line; the information header with the requester's key follows it, so
// tests that do not build that header compare just the prefix.
const std::string kIndexRequest = "Action=Getspecialinfo\r\nHsString=ZSPMD\r\n\r\n";

// A width of 600 leaves 500 points for text and lets a new pass start at x = 550; the scroll
// positions checked below depend on it.
std::shared_ptr<QMBUIScrollerNews> makeMarquee(double width = 600) {
    return platform::New<QMBUIScrollerNews>(CGRectMake(0, 0, width, 26));
}

void marqueeConnected(QMBCExchangeComm* dispatcher) {
    CommNotifyInfo info{};
    info.m_nEvent = COMM_EVENT_CONNECTED;
    dispatcher->OnCommNotify(platform::MsgParam(0), &info);
}

// A reply as the information server writes it; texts are UTF-8 here and
// go out in GBK, one a row.
std::string marqueeReply(std::int32_t key, const std::vector<std::string>& texts, const std::string& errorNo = "0",
                         const std::string& message = "", const std::string& action = "80") {
    std::string text = "Action=" + action + "\r\nIphoneKey=" + std::to_string(key) + "\r\nErrorNo=" + errorNo + "\r\n";
    if (!message.empty()) text += "ErrorMessage=" + testserver::account::gbk(message.c_str()) + "\r\n";
    if (texts.empty()) return text;
    text += "<GRID0>";
    // The headline is the first cell of its row; the time in the second cell must not show up in
    // the scrolled text.
    for (const std::string& t : texts) text += testserver::account::gbk(t.c_str()) + "|09:30|\r\n";
    return text + "</GRID0>\r\n";
}

void offerMarquee(const std::string& text) {
    std::string payload = text;
    CommNotifyInfo record = mgrtest::completeRecord(payload);
    g_pExchangeCommZX->OnCommNotify(platform::MsgParam(0), &record);
}

std::string sendingOf(const QMBUIScrollerNews& marquee) { return reqtest::textOf(marquee.m_strSending); }

// The request texts, with the information header of a known session.
class ScrollerNewsRequestTest : public reqtest::RequestTextTest {
protected:
    testsupport::ScopedVirtualRunLoop loop;
};

// A quote strip that counts the refreshes asked of it.
class CountingStrip : public QMBUIBaseView {
public:
    void RequestData(const StockUserInfo*) override { ++asked; }
    int asked = 0;
};

}  // namespace

TEST_F(ScrollerNewsRequestTest, EachKindIsAskedWithTheInformationHeaderAndSentWhenTheConnectionIsUp) {
    reqtest::RecordingDispatcher* info = recordInfo();
    auto marquee = makeMarquee();
    const std::int32_t key = marquee->GetRequesterKey();
    const std::string news = kNewsRequest + reqtest::infoHeader(key);
    const std::string index = kIndexRequest + reqtest::infoHeader(key);
    EXPECT_FALSE(info->m_pObjList.contains(marquee.get())) << "it listens only while shown";
    marquee->viewDidAppear(false);
    EXPECT_TRUE(info->m_pObjList.contains(marquee.get()));

    // The first argument starts (1) or stops (0) the marquee, the second forces a restart of
    // timers that already run; starting also asks for the current kind at once.
    marquee->StarScroll(1, 0);
    EXPECT_EQ(sendingOf(*marquee), news);
    EXPECT_EQ(marquee->m_cBeSending, 1);
    EXPECT_EQ(marquee->m_cWaitRecvData, 0) << "no loading overlay";
    EXPECT_EQ(marquee->m_pTimerView, nullptr);
    marqueeConnected(info);
    EXPECT_EQ(info->sent, std::vector<std::string>{news});
    EXPECT_EQ(marquee->m_cBeSending, 0);
    EXPECT_EQ(sendingOf(*marquee), news) << "the text stays until the next request";
    // The second connection event finds m_cBeSending at 0 and sends nothing, although the text is
    // still in the buffer.
    marqueeConnected(info);
    EXPECT_EQ(info->sent.size(), 1u);

    marquee->RequestPMD(1);
    EXPECT_EQ(sendingOf(*marquee), index);
    marqueeConnected(info);
    EXPECT_EQ(info->sent, (std::vector<std::string>{news, index}));

    // Not shown: nothing is heard, so nothing goes out.
    marquee->viewDidDisappear(false);
    EXPECT_FALSE(info->m_pObjList.contains(marquee.get()));
    // The request is still made and flagged; it stays unsent because the dispatcher no longer has
    // the marquee on its list.
    marquee->RequestPMD(0);
    marqueeConnected(info);
    EXPECT_EQ(info->sent.size(), 2u);
    EXPECT_EQ(marquee->m_cBeSending, 1);
}

class ScrollerNewsTest : public ::testing::Test {
protected:
    void SetUp() override {
        QMBServerListDeal::InitAllState(0);
        QMBCCommDataManager::InitAllComm();
        marquee = makeMarquee();
        // Puts the marquee on the dispatcher's list; without it offerMarquee would not reach it.
        marquee->viewDidAppear(false);
    }
    // Released here rather than with the members: a derived fixture's members, such as the test
    // server, are destroyed before those of this class, and the marquee must not outlive them.
    void TearDown() override { marquee.reset(); }

    // The texts joined as the marquee scrolls them.
    static std::string scrolled(const std::vector<std::string>& texts) {
        std::string out;
        // The gap follows the last text too, so a single text of 3 characters scrolls as 10 with
        // the 7 blanks.
        for (const std::string& t : texts) out += t + QMBUIScrollerNews::kGap;
        return out;
    }

    testsupport::ScopedVirtualRunLoop loop;
    FreshDocuments docs;
    mgrtest::ScopedComm comm;
    std::shared_ptr<QMBUIScrollerNews> marquee;
};

TEST_F(ScrollerNewsTest, StartsEmptyOnItsBackgroundAndListensOnTheInformationConnectionOnlyWhileShown) {
    auto fresh = makeMarquee();
    EXPECT_EQ(fresh->backgroundColor(), platform::UIColor::colorWithRed(0x40 / 255.0, 0x22 / 255.0, 0x0F / 255.0, 1));
    EXPECT_EQ(fresh->clNewsColor(), platform::UIColor::whiteColor());
    EXPECT_EQ(fresh->clUpColor(), platform::UIColor::redColor());
    EXPECT_EQ(fresh->clDownColor(), platform::UIColor::greenColor());
    EXPECT_EQ(fresh->m_nRequestType, 0);
    EXPECT_EQ(fresh->nsShowMsg(), "");
    EXPECT_EQ(fresh->nsNewMsg(), "");
    EXPECT_EQ(fresh->m_nDrawPoint, 0);
    EXPECT_EQ(fresh->m_nCurrentPos, 0);
    EXPECT_EQ(fresh->m_bTimerRequest, 0);
    EXPECT_EQ(fresh->m_bTimerScroller, 0);
    EXPECT_EQ(fresh->m_pHQScrol(), nullptr);
    EXPECT_EQ(fresh->requestZX(), 1);
    EXPECT_FALSE(g_pExchangeCommZX->m_pObjList.contains(fresh.get()));
    fresh->viewDidAppear(false);
    EXPECT_TRUE(g_pExchangeCommZX->m_pObjList.contains(fresh.get()));
    EXPECT_FALSE(g_pExchangeComm->m_pObjList.contains(fresh.get()));
    fresh->viewDidDisappear(false);
    EXPECT_FALSE(g_pExchangeCommZX->m_pObjList.contains(fresh.get()));
    fresh->viewDidAppear(false);
    // Just the address is kept, to look it up once the object is gone: a marquee destroyed while
    // shown has to leave the list, or the dispatcher would later call into freed memory.
    QMBUIScrollerNews* gone = fresh.get();
    fresh.reset();
    EXPECT_FALSE(g_pExchangeCommZX->m_pObjList.contains(gone));
}

TEST_F(ScrollerNewsTest, RepliesWithTextScrollEveryRowAndTheKindFollowsTheRepliesWithout) {
    const std::int32_t key = marquee->GetRequesterKey();
    const std::vector<std::string> news = {"甲新闻", "乙新闻", "丙新闻"};
    const std::vector<std::string> index = {"指数点评"};
    struct Step {
        const char* name;
        std::string reply;
        int kindAfter;
        int counterAfter;
        std::string textAfter;
    };
    // Each step starts from the state the one before it left, so the order counts. While news is
    // asked, a reply without text adds 1 to the count and the second one (1 + 1 = 2) switches to
    // index comments and resets it; replies with text leave it alone. While index comments are
    // asked, a reply with text adds 1 and the second switches back, but one without text switches
    // back at once. An error counts as a reply without text and replaces the scrolled text by its
    // message, even an empty one.
    const Step steps[] = {
        {"news with rows A, B, C", marqueeReply(key, news), 0, 0, scrolled(news)},
        {"news without rows", marqueeReply(key, {}), 0, 1, scrolled(news)},
        {"news again leaves the count", marqueeReply(key, news), 0, 1, scrolled(news)},
        {"a news error is the second without text", marqueeReply(key, {}, "-9", "资讯服务暂停"), 1, 0, "资讯服务暂停"},
        {"index comments", marqueeReply(key, index), 1, 1, scrolled(index)},
        {"two index replies: back to news", marqueeReply(key, index), 0, 0, scrolled(index)},
        {"news without rows", marqueeReply(key, {}), 0, 1, scrolled(index)},
        {"an error without a message", marqueeReply(key, {}, "-1"), 1, 0, ""},
        {"one index reply without text is enough", marqueeReply(key, {}), 0, 0, ""},
        {"news once more", marqueeReply(key, news), 0, 0, scrolled(news)},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        offerMarquee(s.reply);
        EXPECT_EQ(marquee->m_nRequestType, s.kindAfter);
        EXPECT_EQ(QMBUIScrollerNews::SharedSwitchCount(), s.counterAfter);
        EXPECT_EQ(marquee->nsShowMsg(), s.textAfter);
    }
    EXPECT_TRUE(comm.alertMessages().empty()) << "errors are scrolled, never shown in an alert";
    // The new kind is asked from the next request on.
    offerMarquee(marqueeReply(key, {}));
    offerMarquee(marqueeReply(key, {}));
    ASSERT_EQ(marquee->m_nRequestType, 1);
    marquee->StarScroll(1, 0);
    EXPECT_EQ(sendingOf(*marquee).substr(0, kIndexRequest.size()), kIndexRequest);
}

TEST_F(ScrollerNewsTest, AHeadlineWithABadByteScrollsWithTheRest) {
    // A single undecodable byte sits between two GBK parts; it becomes one U+FFFD and the
    // characters on both sides survive.
    const std::string bad = testserver::account::gbk("甲新闻") + "\x80" + testserver::account::gbk("快讯");
    offerMarquee("Action=80\r\nIphoneKey=" + std::to_string(marquee->GetRequesterKey()) + "\r\nErrorNo=0\r\n<GRID0>" +
                 bad + "|09:30|\r\n" + testserver::account::gbk("乙新闻") + "|09:31|\r\n</GRID0>\r\n");
    EXPECT_EQ(marquee->nsShowMsg(), scrolled({"甲新闻\uFFFD快讯", "乙新闻"}));
}

TEST_F(ScrollerNewsTest, RepliesOfAnotherActionOrViewAreIgnored) {
    // This marquee has a key of its own but is not shown, so a reply for it reaches just the one
    // under test.
    auto other = makeMarquee();
    const std::int32_t key = marquee->GetRequesterKey();
    offerMarquee(marqueeReply(key, {"原有"}));
    const std::string before = marquee->nsShowMsg();
    const std::pair<const char*, std::string> replies[] = {
        {"another action", marqueeReply(key, {}, "0", "", "81")},
        {"another action with text", marqueeReply(key, {"别的"}, "0", "", "Getspecialinfo")},
        {"another view's key", marqueeReply(other->GetRequesterKey(), {})},
        {"another view's error", marqueeReply(other->GetRequesterKey(), {}, "-9", "失败")},
    };
    for (const auto& [name, reply] : replies) {
        SCOPED_TRACE(name);
        offerMarquee(reply);
        // Offered twice because two replies without text would switch the kind if they were
        // wrongly accepted.
        offerMarquee(reply);
        EXPECT_EQ(marquee->m_nRequestType, 0);
        EXPECT_EQ(QMBUIScrollerNews::SharedSwitchCount(), 0);
        EXPECT_EQ(marquee->nsShowMsg(), before);
    }
}

TEST_F(ScrollerNewsTest, TheTextEntersAtTheRightAndIsEatenCharacterByCharacterAtFifty) {
    offerMarquee(marqueeReply(marquee->GetRequesterKey(), {"沪A深"}));
    const std::string text = scrolled({"沪A深"});  // 3 characters and 7 blanks
    ASSERT_EQ(marquee->nsShowMsg(), text);
    marquee->StarScroll(1, 0);
    struct Tick {
        int ticks;  // since the start
        int drawPoint;
        int currentPos;
        std::string drawn;
    };
    // Below x = 69 a tick sets x to 50 and eats one character; otherwise it moves the text 18
    // points left. After the tenth character x becomes 600 - 50 = 550 and the position 0, and 26
    // moves later x is 550 - 468 = 82. That is not below 69, so tick 37 still moves to 64, and
    // tick 38 eats again.
    const Tick ticks[] = {
        {1, 50, 1, "A深       "},  // starts at x = 0: the first tick eats at once
        {2, 50, 2, "深       "},
        {3, 50, 3, "       "},
        {9, 50, 9, " "},
        {10, 550, 0, text},  // after the last character: the right end of a 600-point strip
        {11, 532, 0, text},
        {36, 82, 0, text},
        {37, 64, 0, text},  // now below 69
        {38, 50, 1, "A深       "},
    };
    int done = 0;
    for (const Tick& t : ticks) {
        SCOPED_TRACE(t.ticks);
        for (; done < t.ticks; ++done) loop->advance(QMBUIScrollerNews::kScrollSeconds);
        EXPECT_EQ(marquee->m_nDrawPoint, t.drawPoint);
        EXPECT_EQ(marquee->m_nCurrentPos, t.currentPos);
        EXPECT_EQ(marquee->nsNewMsg(), t.drawn);
    }
    // A new text restarts the scroll timer and keeps the position until it is checked.
    offerMarquee(marqueeReply(marquee->GetRequesterKey(), {"新"}));
    // The timer began again with the reply, so after 0.3 s no tick has come yet; the next one
    // takes the position from 1 to 2, which leaves 6 of the 8 characters of the new text.
    loop->advance(0.3);
    EXPECT_EQ(marquee->m_nCurrentPos, 1);
    loop->advance(0.1);
    EXPECT_EQ(marquee->m_nCurrentPos, 2);
    EXPECT_EQ(marquee->nsNewMsg(), "      ") << "the new text from its third character";

    // A character beyond the basic plane is eaten whole.
    offerMarquee(marqueeReply(marquee->GetRequesterKey(), {"𠀀国"}));
    ASSERT_EQ(marquee->nsShowMsg(), scrolled({"𠀀国"}));
    // The forced restart lines the next tick up with a full interval; with position and x at 0
    // that tick eats the first character. It takes two UTF-16 units or four UTF-8 bytes, and no
    // part of it may be left behind.
    marquee->StarScroll(1, 1);
    marquee->m_nCurrentPos = 0;
    marquee->m_nDrawPoint = 0;
    loop->advance(QMBUIScrollerNews::kScrollSeconds);
    EXPECT_EQ(marquee->nsNewMsg(), scrolled({"国"}));
    loop->advance(QMBUIScrollerNews::kScrollSeconds);
    EXPECT_EQ(marquee->nsNewMsg(), "       ");
}

TEST_F(ScrollerNewsTest, StartStopAndForcedRestartOfBothTimers) {
    marquee->StarScroll(1, 0);
    EXPECT_TRUE(marquee->IsTimerRunning(QMBUIScrollerNews::kTimerRequest));
    EXPECT_TRUE(marquee->IsTimerRunning(QMBUIScrollerNews::kTimerScroller));
    EXPECT_EQ(marquee->m_bTimerRequest, 1);
    EXPECT_EQ(marquee->m_bTimerScroller, 1);
    EXPECT_EQ(sendingOf(*marquee).substr(0, kNewsRequest.size()), kNewsRequest) << "asked at once";

    // Running: a plain start changes nothing.
    marquee->m_strSending.Empty();
    marquee->StarScroll(1, 0);
    EXPECT_EQ(sendingOf(*marquee), "");
    // The 20 s put the forced restart in the middle of the first 30 s period, so that a timer that
    // kept its old schedule would show itself 10 s later.
    loop->advance(20);
    EXPECT_EQ(sendingOf(*marquee), "");

    // Forced: both timers begin again and the kind is asked at once.
    marquee->StarScroll(1, 1);
    EXPECT_NE(sendingOf(*marquee), "");
    marquee->m_strSending.Empty();
    loop->advance(10);  // 30 s after the first start
    EXPECT_EQ(sendingOf(*marquee), "");
    loop->advance(20);  // 30 s after the restart
    EXPECT_EQ(sendingOf(*marquee).substr(0, kNewsRequest.size()), kNewsRequest);
    marquee->m_strSending.Empty();
    loop->advance(30);
    EXPECT_NE(sendingOf(*marquee), "") << "the request timer repeats";

    // A new frame while running restarts with force.
    marquee->m_strSending.Empty();
    marquee->setFrame(CGRectMake(0, 700, 1024, 26));
    // The new frame asks at once, as a forced start does; a plain start would have left the buffer
    // empty, as shown above.
    EXPECT_NE(sendingOf(*marquee), "");

    // Stopped: no timers, no requests, no scrolling; the text and the kind stay.
    offerMarquee(marqueeReply(marquee->GetRequesterKey(), {"保留"}));
    marquee->StarScroll(0, 1);
    EXPECT_FALSE(marquee->IsTimerRunning(QMBUIScrollerNews::kTimerRequest));
    EXPECT_FALSE(marquee->IsTimerRunning(QMBUIScrollerNews::kTimerScroller));
    EXPECT_EQ(marquee->m_bTimerRequest, 0);
    EXPECT_EQ(marquee->m_bTimerScroller, 0);
    marquee->m_strSending.Empty();
    const int drawPoint = marquee->m_nDrawPoint;
    const int pos = marquee->m_nCurrentPos;
    loop->advance(90);
    EXPECT_EQ(sendingOf(*marquee), "");
    EXPECT_EQ(marquee->m_nDrawPoint, drawPoint);
    EXPECT_EQ(marquee->m_nCurrentPos, pos);
    EXPECT_EQ(marquee->nsShowMsg(), scrolled({"保留"}));
    // A new frame while stopped starts nothing.
    marquee->setFrame(CGRectMake(0, 0, 600, 26));
    EXPECT_FALSE(marquee->IsTimerRunning(QMBUIScrollerNews::kTimerScroller));
}

TEST_F(ScrollerNewsTest, TimerOneHundredTwoRefreshesAnAttachedQuoteStripOnceAfterThreeSeconds) {
    auto strip = platform::New<CountingStrip>(CGRectZero);
    marquee->BegTimer(QMBUIScrollerNews::kTimerScrolHQ);
    loop->advance(3.0);
    EXPECT_FALSE(marquee->IsTimerRunning(QMBUIScrollerNews::kTimerScrolHQ)) << "nothing attached, nothing asked";

    marquee->setM_pHQScrol(strip.get());
    marquee->BegTimer(QMBUIScrollerNews::kTimerScrolHQ);
    loop->advance(2.9);
    EXPECT_EQ(strip->asked, 0);
    loop->advance(0.1);
    EXPECT_EQ(strip->asked, 1);
    EXPECT_FALSE(marquee->IsTimerRunning(QMBUIScrollerNews::kTimerScrolHQ));
    loop->advance(10);
    EXPECT_EQ(strip->asked, 1);

    // Stopping ends it too; another id starts nothing.
    marquee->BegTimer(QMBUIScrollerNews::kTimerScrolHQ);
    marquee->StarScroll(0, 1);
    loop->advance(5);
    EXPECT_EQ(strip->asked, 1);
    marquee->BegTimer(103);
    // No pending work at all shows that id 103 scheduled nothing and that the timers stopped above
    // left nothing behind.
    EXPECT_EQ(loop->pendingCount(), 0u);
    // The strip dies while still attached; the marquee does not keep it alive and its reference
    // reads as null afterwards.
    strip.reset();
    marquee->BegTimer(QMBUIScrollerNews::kTimerScrolHQ);
    loop->advance(3);  // the strip is gone: nothing is asked of it
    EXPECT_EQ(marquee->m_pHQScrol(), nullptr);
}

TEST_F(ScrollerNewsTest, TheFittingCountIsSharedAndMeasuredAgainForANewFrame) {
    const double glyph = platform::UIFont::boldSystemFontOfSize(18).sizeWithText("国").width;
    ASSERT_GT(glyph, 0);
    // 600 points less a 50-point margin on both sides leave 500; the count is truncated, so a
    // glyph 18 points wide would give 27 (500 / 18 = 27.7).
    EXPECT_EQ(marquee->m_nMaxCount, static_cast<int>(std::trunc(500 / glyph)));
    EXPECT_EQ(marquee->GetScrolNewWidth(), 500);
    // Creating the wider marquee measures again and overwrites the shared count, so the narrow one
    // now reports the wide one's number until GetValidCount(1) measures its own frame.
    auto wide = makeMarquee(1024);
    EXPECT_EQ(wide->m_nMaxCount, static_cast<int>(std::trunc(924 / glyph)));
    EXPECT_EQ(QMBUIScrollerNews::SharedValidCount(), wide->m_nMaxCount);
    EXPECT_EQ(marquee->GetValidCount(0), wide->m_nMaxCount) << "one count for every ticker";
    EXPECT_EQ(marquee->GetValidCount(1), static_cast<int>(std::trunc(500 / glyph)));
}

// Over the loopback information server.
class ScrollerNewsLoopbackTest : public ScrollerNewsTest {
protected:
    void SetUp() override {
        // The base brings up the managers first; the server then listens on port 0, which lets the
        // system choose a free port, so the address can be set only after listening. A failed
        // ASSERT here keeps the test body from running.
        ScrollerNewsTest::SetUp();
        controls = testserver::installInfoScript(server);
        ASSERT_TRUE(server.listen(testserver::Channel::Info, 0));
        QMBCCommDataManager::SetZXAddress("127.0.0.1", server.port(testserver::Channel::Info), true);
    }

    testserver::TestServer server{mgrtest::kKey};
    std::shared_ptr<testserver::InfoControls> controls;
};

TEST_F(ScrollerNewsLoopbackTest, HeadlinesArriveScrollAndTheKindSwitchesOnEmptyAndFailingAnswers) {
    const std::string news = scrolled(testserver::info::specialInfoTexts("PMD"));
    const std::string index = scrolled(testserver::info::specialInfoTexts("ZSPMD"));
    marquee->StarScroll(1, 0);
    ASSERT_TRUE(processEventsUntil([&] { return marquee->nsShowMsg() == news; }));
    ASSERT_EQ(server.tradeRequests().size(), 1u);
    EXPECT_EQ(server.tradeRequests()[0].field("IphoneKey"), std::to_string(marquee->GetRequesterKey()));
    EXPECT_EQ(server.tradeRequests()[0].field("HsString"), "PMD");
    EXPECT_EQ(server.tradeRequests()[0].channel, testserver::Channel::Info);

    // They scroll: the first tick eats the first character at x = 50.
    loop->advance(QMBUIScrollerNews::kScrollSeconds);
    EXPECT_EQ(marquee->m_nDrawPoint, 50);
    // The character takes three bytes in UTF-8, so the rest starts at byte 3.
    EXPECT_EQ(marquee->nsNewMsg(), news.substr(3)) << "\"沪\" gone";

    struct Step {
        const char* name;
        std::function<void()> prepare;
        std::string asked;
        int kindAfter;
        int counterAfter;
        std::string textAfter;
    };
    const auto none = [] {};
    // The walk begins with kind 0 and count 0 after the first headlines. prepare arms the server's
    // next answer for one kind, and the request that meets it goes out when the clock is advanced;
    // steps with none get the normal texts.
    const Step steps[] = {
        {"first empty news", [&] { controls->emptyNext("PMD"); }, "PMD", 0, 1, news},
        {"second empty news: index comments next", [&] { controls->emptyNext("PMD"); }, "PMD", 1, 0, news},
        {"index comments", none, "ZSPMD", 1, 1, index},
        {"a second index reply: news next", none, "ZSPMD", 0, 0, index},
        {"empty news", [&] { controls->emptyNext("PMD"); }, "PMD", 0, 1, index},
        {"empty news again", [&] { controls->emptyNext("PMD"); }, "PMD", 1, 0, index},
        {"a failing index reply: news at once", [&] { controls->failNext("ZSPMD", -9, "资讯服务暂停"); }, "ZSPMD",
         0, 0, "资讯服务暂停"},
        {"news", none, "PMD", 0, 0, news},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        s.prepare();
        const std::size_t before = server.tradeRequests().size();
        loop->advance(QMBUIScrollerNews::kRequestSeconds);
        // The conditions are awaited together because a reply without text leaves the scrolled
        // text unchanged; the text alone would be satisfied before the reply has arrived.
        ASSERT_TRUE(testsupport::processEventsAndClockUntil([&] {
            return server.tradeRequests().size() == before + 1 && marquee->nsShowMsg() == s.textAfter &&
                   marquee->m_nRequestType == s.kindAfter &&
                   QMBUIScrollerNews::SharedSwitchCount() == s.counterAfter;
        }));
        EXPECT_EQ(server.tradeRequests().back().field("HsString"), s.asked);
    }
    EXPECT_TRUE(comm.alertMessages().empty());
    EXPECT_EQ(server.problems(), std::vector<std::string>{});
}
