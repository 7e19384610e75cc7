// The star bar and the score strip: stars set by touches injected into the
// window, the strip's parts, its single pending request (count or score)
// going out when the information connection is up, and its reading of the
// 20001, 20003 and error replies.
#include "comm/CommNotifyInfo.h"
#include "comm/ManagerTestSupport.h"
#include "comm/QMBCCommDataManager.h"
#include "comm/QMBExchangeDealRequest.h"
#include "core/FreshDocuments.h"
#include "core/QMBServerListDeal.h"
#include "comm/RequestTextSupport.h"
#include "news/VQUIDrawStarView.h"
#include "news/VQUIInfoShowClickScore.h"
#include "platform/ui/UIAlertView.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIWindow.h"
#include "support/TestSupport.h"
#include "testserver/AccountScript.h"
#include "testserver/InfoScript.h"
#include "testserver/TestServer.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

using platform::UIAlertView;

namespace {

const std::string kStripXmlHead = "Action=25002\r\n<GRID0><?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<extinfo>\r\n";
const std::string kStripXmlTail = "</extinfo></GRID0>";
// The strip lies away from the window's corner, so touches in window points hit the right place
// only if they are converted to the strip's own coordinates.
constexpr double kStripX = 100, kStripY = 200;

std::vector<std::string> takeStripAlerts() {
    std::vector<std::string> messages;
    for (auto& alert : UIAlertView::visibleAlerts()) {
        messages.push_back(alert->message());
        alert->dismissWithClickedButtonIndex(0, false);
    }
    return messages;
}

// Reports a connection to the dispatcher without any socket. The dispatcher passes it on to its
// registered requesters, and that is the moment a pending request goes out.
void stripConnected(QMBCExchangeComm* dispatcher) {
    CommNotifyInfo info{};
    info.m_nEvent = COMM_EVENT_CONNECTED;
    dispatcher->OnCommNotify(platform::MsgParam(0), &info);
}

// The reply goes through the global information dispatcher, not straight to the strip, so the
// strip has to be registered there first. The local copy keeps the bytes alive until the
// dispatcher has returned.
void offerStripReply(const std::string& text) {
    std::string payload = text;
    CommNotifyInfo record = mgrtest::completeRecord(payload);
    g_pExchangeCommZX->OnCommNotify(platform::MsgParam(0), &record);
}

// The key names the requester the reply is meant for. With a key other than the strip's own, the
// strip has to ignore the reply.
std::string stripReply(std::int32_t key, const std::string& function, const std::string& elements) {
    return "Action=25002\r\nIphoneKey=" + std::to_string(key) +
           "\r\nErrorNo=0\r\n<GRID0><?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<extinfo><func_id>" + function +
           "</func_id>" + elements + "</extinfo></GRID0>\r\n";
}

// Puts a key window on a virtual run loop, so that touches take the normal way through the window
// to the view under them.
class ClickScoreStripTest : public reqtest::RequestTextTest {
protected:
    void SetUp() override {
        reqtest::RequestTextTest::SetUp();
        window = platform::New<platform::UIWindow>(CGRectMake(0, 0, 1024, 768));
        window->makeKeyAndVisible();
    }
    void TearDown() override {
        // Alerts go first, then the window with its views, then the application's state. Work
        // still queued on the loop runs after that, before the base class takes down its own
        // setup.
        takeStripAlerts();
        window.reset();
        platform::UIApplication::sharedApplication().resetForTesting();
        loop->runPending();
        reqtest::RequestTextTest::TearDown();
    }

    // A touch that begins, optionally moves, and ends, in window points.
    void touch(CGPoint at, std::optional<CGPoint> moveTo = std::nullopt) {
        // The touch ends where it last was: at the moved point if there is one, otherwise where it
        // began.
        window->sendTouch(1, platform::UITouchPhaseBegan, at);
        if (moveTo) window->sendTouch(1, platform::UITouchPhaseMoved, *moveTo);
        window->sendTouch(1, platform::UITouchPhaseEnded, moveTo.value_or(at));
    }

    std::shared_ptr<VQUIInfoShowClickScore> addStrip() {
        auto strip = platform::New<VQUIInfoShowClickScore>(CGRectMake(kStripX, kStripY, 800, 50));
        window->addSubview(strip);
        return strip;
    }

    testsupport::ScopedVirtualRunLoop loop;
    std::shared_ptr<platform::UIWindow> window;
};

}  // namespace

// The touched share of the bar's width is rounded to the nearest ten: 27 % gives 30, 96 % gives
// 100 and 4 % gives 0. Right of the bar there are 5 points of slack that still count as full.
TEST_F(ClickScoreStripTest, TouchesSetTheStarsInStepsOfTenUpToTheSlackRightOfTheText) {
    auto strip = addStrip();
    VQUIDrawStarView* stars = strip->starView();
    const double w = stars->StarTextWidth();
    // The rows depend on the real text width. The bar must be wide enough for their points to lie
    // apart, and a touch just right of it must not land on a label.
    ASSERT_GT(w, 100);
    ASSERT_LT(w + 10, strip->clickTimesLable()->frame().origin.x) << "the labels lie right of the stars";
    const double y = kStripY + 20;
    const auto at = [&](double x) { return CGPointMake(kStripX + x, y); };
    struct Row {
        const char* what;
        CGPoint begin;
        std::optional<CGPoint> move;
        int before;
        int after;
    };
    // The stars start each row at a value other than the expected one, except where nothing may
    // change. At 6 points past the bar the old 70 stays, at 3 points it becomes 100. The last row
    // begins inside the bar and only then moves left of the strip, so the bar keeps following a
    // finger that has left it.
    const Row rows[] = {
        {"the middle", at(w * 0.5), std::nullopt, 0, 50},
        {"96 %", at(w * 0.96), std::nullopt, 50, 100},
        {"4 %", at(w * 0.04), std::nullopt, 100, 0},
        {"a move follows the finger", at(w * 0.5), at(w * 0.27), 0, 30},
        {"more than 5 points right changes nothing", at(w + 6), std::nullopt, 70, 70},
        {"within the slack stays at the full bar", at(w + 3), std::nullopt, 70, 100},
        {"a finger moved left of the bar gives 0", at(w * 0.5), CGPointMake(kStripX - 0.3 * w, y), 100, 0},
    };
    for (const Row& row : rows) {
        stars->setShow_star(row.before);
        touch(row.begin, row.move);
        EXPECT_EQ(stars->show_star(), row.after) << row.what;
    }
}

// A bar made on its own only displays: the same touch that gives 50 after selection is switched on
// leaves it at 0 before.
TEST_F(ClickScoreStripTest, ABarWithoutSelectionIgnoresTouches) {
    auto stars = platform::New<VQUIDrawStarView>(CGRectMake(kStripX, kStripY, 300, 40));
    window->addSubview(stars);
    EXPECT_EQ(stars->font_size(), 13.0f);
    EXPECT_EQ(stars->max_star(), 100);
    EXPECT_FALSE(stars->isSelect());
    touch(CGPointMake(kStripX + stars->StarTextWidth() * 0.5, kStripY + 10));
    EXPECT_EQ(stars->show_star(), 0);
    stars->setIsSelect(true);
    touch(CGPointMake(kStripX + stars->StarTextWidth() * 0.5, kStripY + 10));
    EXPECT_EQ(stars->show_star(), 50);
}

TEST_F(ClickScoreStripTest, ARecordFillsLabelsAndStarsAndTheButtonReportsTheStarsOnce) {
    reqtest::RecordingDispatcher* info = recordInfo();
    auto strip = addStrip();
    EXPECT_EQ(strip->clickTimesLable()->text(), "0");
    EXPECT_EQ(strip->scoreNumLable()->text(), "0");
    EXPECT_EQ(strip->clickNameLable()->text(), "次");
    EXPECT_EQ(strip->scoreNameLable()->text(), "分");
    // The button takes the last 70 points of the strip's 800 and its full height, so it starts at
    // 730.
    EXPECT_EQ(strip->starButton()->frame(), CGRectMake(730, 0, 70, 50));

    // With false as the second argument the record only fills the labels and stars. Nothing
    // becomes pending and nothing is sent.
    strip->SetInfoMsg(std::make_shared<VQInfoExternMsg>("A0001", "12", "65"), false);
    EXPECT_EQ(strip->clickTimesLable()->text(), "12");
    EXPECT_EQ(strip->scoreNumLable()->text(), "65");
    EXPECT_EQ(strip->starView()->show_star(), 65);
    EXPECT_EQ(strip->m_cBeSending(), VQUIInfoShowClickScore::kNothing);
    EXPECT_TRUE(info->sent.empty());

    // Asked, then the button pressed twice before the connection is up: one
    // score report replaces the count request.
    strip->SetInfoMsg(strip->infoExternMsg(), true);
    EXPECT_EQ(strip->m_cBeSending(), VQUIInfoShowClickScore::kGetInfomation);
    const CGRect button = strip->starButton()->frame();
    // The button's frame is relative to the strip, so the strip's origin is added: 100 + 730 + 30
    // gives 860, inside the button.
    const CGPoint press = CGPointMake(kStripX + button.origin.x + 30, kStripY + 20);
    touch(press);
    touch(press);
    EXPECT_EQ(strip->m_cBeSending(), VQUIInfoShowClickScore::kSendScore);
    // Asking also registers the strip with the dispatcher, without which it would not hear of the
    // connection.
    EXPECT_TRUE(info->m_pObjList.contains(strip.get()));
    // The first report sends the pending request and clears it, so the second finds nothing to
    // send. The strip holds one request at a time, and the later score report has taken the place
    // of the count request.
    stripConnected(info);
    stripConnected(info);
    const std::string score = kStripXmlHead +
                              "<func_id>20003</func_id>\r\n<accout_id></accout_id>\r\n<article_id>A0001</article_id>\r\n"
                              "<score>65</score>\r\n" +
                              kStripXmlTail + reqtest::ordinaryHeader(strip->GetRequesterKey());
    EXPECT_EQ(info->sent, std::vector<std::string>{score});

    QMBExchangeDealRequest::ResetWriterState(0);
    // A null record sets the labels and stars back to 0 but does not stop the request: it goes out
    // with an empty article id.
    strip->SetInfoMsg(nullptr, true);
    EXPECT_EQ(strip->scoreNumLable()->text(), "0");
    EXPECT_EQ(strip->starView()->show_star(), 0);
    stripConnected(info);
    ASSERT_EQ(info->sent.size(), 2u);
    EXPECT_EQ(info->sent[1], kStripXmlHead + "<func_id>20001</func_id>\r\n<article_id></article_id>\r\n" +
                                 kStripXmlTail + reqtest::ordinaryHeader(strip->GetRequesterKey()));

    // Leaving the screen takes the strip off the dispatcher's list, so later events and replies no
    // longer reach it.
    strip->viewDidDisappear(false);
    EXPECT_FALSE(info->m_pObjList.contains(strip.get()));
}

TEST_F(ClickScoreStripTest, RepliesFillTheStripOrShowTheirMessage) {
    reqtest::RecordingDispatcher* info = recordInfo();
    auto strip = addStrip();
    // Appearing registers the strip with the dispatcher, so it receives replies although it has
    // not asked for anything.
    strip->viewDidAppear(false);
    const std::int32_t key = strip->GetRequesterKey();
    struct Row {
        const char* what;
        std::string reply;
        std::vector<std::string> alerts;
        std::string clicks;  // the click label afterwards
    };
    // The rows share one strip and build on each other. The first sets the click label to 7, and
    // none of the later ones may change it. A wrong key, another action and a click report's
    // answer pass in silence; the others show one message, or two when the XML cannot be read.
    const Row rows[] = {
        {"counts", stripReply(key, "20001", "<article_id>A1</article_id><click>7</click><score>80</score>"),
         {"获取信息 A1\r\n 7\r\n 80"}, "7"},
        {"another requester's", stripReply(key + 1, "20001", "<article_id>B</article_id><click>9</click><score>1</score>"),
         {}, "7"},
        {"score feedback", stripReply(key, "20003", "<article_id>A1</article_id><massage>评分成功</massage>"),
         {"评分反馈 A1 \r\n评分成功"}, "7"},
        {"a click report's answer", stripReply(key, "20002", "<article_id>A1</article_id>"), {}, "7"},
        {"another function", stripReply(key, "30001", ""), {"未知用户行为分析数据请求功能!"}, "7"},
        {"an error", "Action=25002\r\nIphoneKey=" + std::to_string(key) + "\r\nErrorNo=-9\r\nErrorMessage=" +
                         testserver::account::gbk("资讯服务暂停") + "\r\n",
         {"资讯服务暂停"}, "7"},
        {"another action", "Action=80\r\nIphoneKey=" + std::to_string(key) + "\r\nErrorNo=0\r\n", {}, "7"},
        {"no grid text", "Action=25002\r\nIphoneKey=" + std::to_string(key) + "\r\nErrorNo=0\r\n",
         {"获取用户行为分析数据失败!"}, "7"},
        {"not XML: the reader's notice, then the strip's", stripReply(key, "20001", "<article_id>A1</click>"),
         {"数据解析异常", "解析析数据失败!"}, "7"},
    };
    for (const Row& row : rows) {
        offerStripReply(row.reply);
        EXPECT_EQ(takeStripAlerts(), row.alerts) << row.what;
        EXPECT_EQ(strip->clickTimesLable()->text(), row.clicks) << row.what;
    }
    // The score and the stars still hold the 80 of the first row. The 1 sent under the other key
    // would show here if it had been taken.
    EXPECT_EQ(strip->scoreNumLable()->text(), "80");
    EXPECT_EQ(strip->starView()->show_star(), 80);
    EXPECT_TRUE(info->sent.empty());
}

// An error's message with bytes that do not decode shows the rest with
// U+FFFD in their place, never the GBK bytes themselves.
TEST_F(ClickScoreStripTest, AnErrorsMessageKeepsItsReadablePart) {
    recordInfo();
    auto strip = addStrip();
    strip->viewDidAppear(false);
    const std::int32_t key = strip->GetRequesterKey();
    const std::string fffd = "\xEF\xBF\xBD";
    struct Row {
        const char* what;
        std::string message;  // GBK
        std::string shown;
    };
    // One bad byte costs one mark. FF stands alone, so the text after it is whole. 81 opens a
    // two-byte character, but a blank cannot be its second byte, so only the 81 is replaced and
    // the blank stays in the message.
    const Row rows[] = {
        {"a lone FF", testserver::account::gbk("资讯") + "\xFF" + testserver::account::gbk("服务暂停"),
         "资讯" + fffd + "服务暂停"},
        {"a lead byte before a blank", testserver::account::gbk("资讯") + "\x81\x20" + testserver::account::gbk("服务暂停"),
         "资讯" + fffd + " 服务暂停"},
    };
    for (const Row& row : rows) {
        offerStripReply("Action=25002\r\nIphoneKey=" + std::to_string(key) + "\r\nErrorNo=-9\r\nErrorMessage=" +
                        row.message + "\r\n");
        EXPECT_EQ(takeStripAlerts(), std::vector<std::string>{row.shown}) << row.what;
    }
}

// Over the loopback information server, touched through the window.
class ClickScoreLoopbackTest : public ::testing::Test {
protected:
    // The order matters: the server state and the connections are set up before an address is
    // given to them, and the address can be set only once the server is listening. Port 0 lets the
    // system choose a free port, which is read back afterwards.
    void SetUp() override {
        QMBServerListDeal::InitAllState(0);
        QMBCCommDataManager::InitAllComm();
        testserver::installInfoScript(server);
        ASSERT_TRUE(server.listen(testserver::Channel::Info, 0));
        QMBCCommDataManager::SetZXAddress("127.0.0.1", server.port(testserver::Channel::Info), true);
        window = platform::New<platform::UIWindow>(CGRectMake(0, 0, 1024, 768));
        window->makeKeyAndVisible();
    }
    void TearDown() override {
        takeStripAlerts();
        window.reset();
        platform::UIApplication::sharedApplication().resetForTesting();
    }
    void tap(CGPoint at) {
        window->sendTouch(1, platform::UITouchPhaseBegan, at);
        window->sendTouch(1, platform::UITouchPhaseEnded, at);
    }
    // Two clocks are at work: the sockets need real events, while timers move only when the
    // virtual loop is advanced, so each turn does both. The alert is left on the screen, and
    // callers clear it before they wait for the next.
    bool alertShown(const std::string& message) {
        return testsupport::processEventsUntil([&] {
            loop->advance(0.1);  // a repeated connect reports on a timer
            for (auto& alert : UIAlertView::visibleAlerts())
                if (alert->message() == message) return true;
            return false;
        });
    }

    // Members are destroyed in reverse order: the window and the server go before the connections,
    // and the virtual loop, declared first, outlasts them.
    testsupport::ScopedVirtualRunLoop loop;
    FreshDocuments docs;
    mgrtest::ScopedComm comm;
    testserver::TestServer server{mgrtest::kKey};
    std::shared_ptr<platform::UIWindow> window;
};

TEST_F(ClickScoreLoopbackTest, CountsArriveAndATouchedScoreIsKeptByTheServer) {
    auto strip = platform::New<VQUIInfoShowClickScore>(CGRectMake(kStripX, kStripY, 800, 50));
    window->addSubview(strip);
    const testserver::info::ArticleCounts first = testserver::info::firstCounts("A0001");
    const std::string clicks = std::to_string(first.clicks);
    // Clicks and score start empty, so the values checked below can only have come from the
    // server's answer.
    strip->SetInfoMsg(std::make_shared<VQInfoExternMsg>("A0001", "", ""), true);
    ASSERT_TRUE(alertShown("获取信息 A0001\r\n " + clicks + "\r\n " + std::to_string(first.score)))
        << server.tradeRequests().size() << " " << server.problems().size() << " "
        << (UIAlertView::visibleAlerts().empty() ? "" : UIAlertView::visibleAlerts()[0]->message()) << " "
        << strip->clickTimesLable()->text();
    EXPECT_EQ(strip->clickTimesLable()->text(), clicks);
    EXPECT_EQ(strip->starView()->show_star(), first.score);
    // One question must lead to exactly one request, and it must carry the strip's own key, by
    // which the answer finds its way back.
    ASSERT_EQ(server.tradeRequests().size(), 1u);
    EXPECT_EQ(server.tradeRequests()[0].field("IphoneKey"), std::to_string(strip->GetRequesterKey()));
    takeStripAlerts();

    const double w = strip->starView()->StarTextWidth();
    // Picks a score that differs from the one the server starts with. Otherwise neither the tap
    // nor the later answer would show that anything had changed.
    const int touched = first.score == 70 ? 30 : 70;
    // The tap lands two percent past the wanted step, at 72 % or 32 %, which still rounds to 70 or
    // 30. This keeps it off the edge between two steps.
    tap(CGPointMake(kStripX + w * (touched + 2) / 100.0, kStripY + 20));
    ASSERT_EQ(strip->starView()->show_star(), touched);
    // Pressing the button sends the touched stars as a score report, which the server confirms
    // with its own text.
    tap(CGPointMake(kStripX + strip->starButton()->frame().origin.x + 30, kStripY + 20));
    ASSERT_TRUE(alertShown("评分反馈 A0001 \r\n" + std::string(testserver::info::kScoreTaken)))
        << server.tradeRequests().size() << " " << int(strip->m_cBeSending()) << " "
        << (UIAlertView::visibleAlerts().empty() ? "" : UIAlertView::visibleAlerts()[0]->message());
    takeStripAlerts();

    // Asks again for the same article. The answer has to bring the touched score with the old
    // click count, which shows that the server stored the score and did not count the report as a
    // click.
    strip->SetInfoMsg(strip->infoExternMsg(), true);
    ASSERT_TRUE(alertShown("获取信息 A0001\r\n " + clicks + "\r\n " + std::to_string(touched)));
    EXPECT_EQ(strip->scoreNumLable()->text(), std::to_string(touched));
}
