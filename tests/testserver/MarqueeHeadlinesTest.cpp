// The information side's marquee answer: "Action=Getspecialinfo" with the
// kind in "HsString", answered as action 80 with one text a row, and the
// empty and failing answers a test asks for. Requests go over a plain socket
// to the information listener; replies are unwrapped by hand.
#include "InfoScriptTestSupport.h"
#include "testserver/AccountScript.h"
#include "testserver/InfoScript.h"
#include "testserver/TestServer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using testserver::Channel;
using testserver::TestServer;

namespace {

// The empty line after the kind belongs to the request form under test, and the IphoneKey of 77
// comes back in each expected reply, so the heads written out below depend on it.
std::string specialInfoRequest(const std::string& kind) {
    return "Action=Getspecialinfo\r\nHsString=" + kind + "\r\n\r\nDeviceType=0\r\nIphoneKey=77\r\nZLib=3\r\n";
}

// The rows of the table as the server writes them: each text in GBK, its
// time, both ended by "|".
std::string specialInfoGrid(const std::vector<std::string>& texts) {
    std::string grid = "<GRID0>";
    // Times run 09:30, 09:35 and so on, five minutes a row. Minutes carry no hour and no padding,
    // so this holds for up to six texts; a seventh would be written as 09:60.
    int minute = 30;
    for (const std::string& text : texts) {
        grid += testserver::account::gbk(text.c_str()) + "|09:" + std::to_string(minute) + "|\r\n";
        minute += 5;
    }
    return grid + "</GRID0>\r\n";
}

class MarqueeHeadlinesTest : public infotest::InfoScriptTest {};

TEST_F(MarqueeHeadlinesTest, EachKindAnswersAsActionEightyWithItsTexts) {
    const std::string head = "Action=80\r\nIphoneKey=77\r\nErrorNo=0\r\n";
    // The texts stand here in full, so a change to the server's table shows up in this test; the
    // next test reads them from the server and would follow the change.
    EXPECT_EQ(ask(specialInfoRequest("PMD")),
              head + specialInfoGrid({"沪深两市早盘震荡走高 创业板指涨逾1%", "证监会：进一步优化再融资审核流程",
                                      "央行今日开展1200亿元逆回购操作", "北向资金半日净买入23.5亿元"}));
    EXPECT_EQ(ask(specialInfoRequest("ZSPMD")),
              head + specialInfoGrid({"上证指数：量能温和放大，短线有望延续反弹", "深证成指：10000点附近支撑较强",
                                      "创业板指：科技板块领涨，关注持续性"}));
    // This has to be checked before the request with two gaps, which adds an entry to the same
    // list.
    EXPECT_EQ(server.problems(), std::vector<std::string>{}) << "the empty line after the kind is the request's own";

    // A second one is not.
    const std::string twoGaps = "Action=Getspecialinfo\r\nHsString=PMD\r\n\r\n\r\nIphoneKey=77\r\n";
    // The request must still get a reply with a header; the extra gap is only recorded as a
    // problem.
    EXPECT_NE(ask(twoGaps), "<no header>");
    EXPECT_EQ(server.problems(), std::vector<std::string>{"information connection 1: a request with an empty line"});
}

TEST_F(MarqueeHeadlinesTest, EmptyAndFailingAnswersOnDemandPerKindAndInTurn) {
    const std::string ok = "Action=80\r\nIphoneKey=77\r\nErrorNo=0\r\n";
    const std::string news = ok + specialInfoGrid(testserver::info::specialInfoTexts("PMD"));
    const std::string index = ok + specialInfoGrid(testserver::info::specialInfoTexts("ZSPMD"));
    // Answers are queued per kind and used up in the order they were queued: PMD gives first the
    // empty one, then the failure, and ZSPMD has its own queue.
    controls->emptyNext("PMD");
    controls->failNext("PMD", -9, "资讯服务暂停");
    controls->failNext("ZSPMD", -204009, "请重新登录");
    const std::string failedNews =
        "Action=80\r\nIphoneKey=77\r\nErrorNo=-9\r\nErrorMessage=" + testserver::account::gbk("资讯服务暂停") + "\r\n";
    const std::string failedIndex = "Action=80\r\nIphoneKey=77\r\nErrorNo=-204009\r\nErrorMessage=" +
                                    testserver::account::gbk("请重新登录") + "\r\n";
    // The order of the steps matters, since each request may use up a queued answer. Once a kind's
    // queue is spent its normal table returns, and "pmd" in small letters counts as no known kind.
    struct {
        const char* kind;
        std::string reply;
    } const steps[] = {
        {"PMD", ok},  // the empty one: no table at all
        {"ZSPMD", failedIndex},
        {"ZSPMD", index},
        {"PMD", failedNews},
        {"PMD", news},
        {"pmd", "Action=80\r\nIphoneKey=77\r\nErrorNo=-3\r\nErrorMessage=" +
                    testserver::account::gbk(testserver::info::kNoKindMessage) + "\r\n"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.kind);
        EXPECT_EQ(ask(specialInfoRequest(step.kind)), step.reply);
    }
}

TEST(MarqueeHeadlinesChainTest, OtherActionsThatAreNoNumbersReachTheHandlerInstalledBefore) {
    TestServer server{handwire::kKey};
    testserver::installAccountScript(server);
    // Handlers for actions that are not numbers sit under -1. This one is taken before the info
    // script installs its own there, so that both can be asked the same request.
    const testserver::TestServer::TradeHandler cancel = server.tradeHandler(-1);
    ASSERT_TRUE(cancel);
    testserver::installInfoScript(server);
    testserver::TradeRequest request;
    request.action = -1;
    request.fields = {{"Action", "BATCHWITHDRAW"}, {"IphoneKey", "5"}};
    const auto before = cancel(request);
    const auto after = server.tradeHandler(-1)(request);
    ASSERT_EQ(after.size(), 1u);
    ASSERT_EQ(before.size(), 1u);
    EXPECT_EQ(after[0].text, before[0].text);
    // Neither script knows this action, so the chain must end in no reply at all.
    request.fields = {{"Action", "Unknown"}, {"IphoneKey", "5"}};
    EXPECT_TRUE(server.tradeHandler(-1)(request).empty());

    // Here no handler was installed before, so the info script has nothing to pass the request on
    // to and must still return an empty list.
    TestServer alone{handwire::kKey};
    testserver::installInfoScript(alone);
    EXPECT_TRUE(alone.tradeHandler(-1)(request).empty());
}

}  // namespace
