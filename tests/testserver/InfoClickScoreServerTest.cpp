// The information side's article click counts and scores (Action 25002,
// functions 20001, 20002 and 20003): counts of "|"-joined ids in the same
// order, a click and a score kept per article, refused scores, a missing
// article id, and failing answers on demand. Requests go over a plain socket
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

// A request as the client writes it: elements after func_id, one a line.
std::string clickScoreRequest(const std::string& function, const std::string& elements) {
    // The elements go in unchanged, so a caller escapes its own text, as in "B&amp;0002", and adds
    // the line ends it wants.
    return "Action=25002\r\n<GRID0><?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<extinfo>\r\n<func_id>" + function +
           "</func_id>\r\n" + elements + "</extinfo></GRID0>\r\nIphoneKey=77\r\nZLib=3\r\n";
}

// Compared byte for byte with the reply: the key 77 comes back, and the elements follow func_id on
// the same line, unlike in the request.
std::string clickScoreAnswer(const std::string& function, const std::string& elements) {
    return "Action=25002\r\nIphoneKey=77\r\nErrorNo=0\r\n<GRID0><?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
           "<extinfo>\r\n<func_id>" +
           function + "</func_id>" + elements + "\r\n</extinfo></GRID0>\r\n";
}

// Joins both numbers so that one comparison sees a difference in either.
std::string countsOf(const std::string& id) {
    const testserver::info::ArticleCounts counts = testserver::info::firstCounts(id);
    return std::to_string(counts.clicks) + "/" + std::to_string(counts.score);
}

// Each test gets a fresh server from the base fixture, so no click or score is left over from
// another test.
class ClickScoreServerTest : public infotest::InfoScriptTest {};

// Needs no server, and so has a suite name of its own: GoogleTest does not let TEST and TEST_F
// share one.
TEST(ClickScoreFirstCountsTest, CountsMadeFromTheIdArePlausibleAndDifferBetweenIds) {
    for (const char* id : {"A0001", "20261215093000", "x"}) {
        const testserver::info::ArticleCounts counts = testserver::info::firstCounts(id);
        EXPECT_GT(counts.clicks, 0) << id;
        EXPECT_GE(counts.score, 10) << id;
        EXPECT_LE(counts.score, 100) << id;
        EXPECT_EQ(counts.score % 10, 0) << id;
    }
    EXPECT_NE(countsOf("A0001"), countsOf("A0002"));
}

TEST_F(ClickScoreServerTest, CountsComeInTheOrderOfTheIdsAndFollowClicksAndScores) {
    // The expected numbers come from the plain id "B&0002" while the request carries "B&amp;0002",
    // so the server has to unescape an id before looking it up.
    const auto a = testserver::info::firstCounts("A0001");
    const auto b = testserver::info::firstCounts("B&0002");
    // Asks for B before A, so an answer in sorted order would fail. It runs before and after the
    // changes, with the same text both times.
    const auto askCounts = [&] {
        return ask(clickScoreRequest("20001", "<article_id>B&amp;0002|A0001</article_id>\r\n"));
    };
    EXPECT_EQ(askCounts(), clickScoreAnswer("20001", "<article_id>B&amp;0002|A0001</article_id><click>" +
                                                         std::to_string(b.clicks) + "|" + std::to_string(a.clicks) +
                                                         "</click><score>" + std::to_string(b.score) + "|" +
                                                         std::to_string(a.score) + "</score>"));

    // One click on A0001 alone; the empty account element must not matter.
    EXPECT_EQ(ask(clickScoreRequest("20002", "<accout_id></accout_id>\r\n<article_id>A0001</article_id>\r\n")),
              clickScoreAnswer("20002", "<article_id>A0001</article_id>"));
    // The new score takes the place of the old one and is not averaged with it.
    EXPECT_EQ(ask(clickScoreRequest(
                  "20003", "<accout_id></accout_id>\r\n<article_id>B&amp;0002</article_id>\r\n<score>70</score>\r\n")),
              clickScoreAnswer("20003", "<article_id>B&amp;0002</article_id><massage>评分成功</massage>"));
    // Exactly one more click for A also shows that asking for the counts is not itself a click,
    // and B's clicks stay as they were.
    EXPECT_EQ(askCounts(), clickScoreAnswer("20001", "<article_id>B&amp;0002|A0001</article_id><click>" +
                                                         std::to_string(b.clicks) + "|" +
                                                         std::to_string(a.clicks + 1) + "</click><score>70|" +
                                                         std::to_string(a.score) + "</score>"));
    EXPECT_EQ(server.problems(), std::vector<std::string>{});
}

TEST_F(ClickScoreServerTest, RefusedScoresMissingIdsAndFailuresOnDemand) {
    // A refused score is still an answer with ErrorNo=0; only this text inside the table tells it
    // from an accepted one.
    const std::string refused = "<massage>评分须为0到100的整数</massage>";
    // The plain message line is in GBK, while the texts inside the XML table are compared as
    // UTF-8.
    const std::string noArticle = "Action=25002\r\nIphoneKey=77\r\nErrorNo=-4\r\nErrorMessage=" +
                                  testserver::account::gbk(testserver::info::kNoArticleMessage) + "\r\n";
    // Both orders are armed before the first request and wait for their own function: the four
    // 20003 requests at the head of the table must not use them up.
    controls->failNext("20002", -9, "资讯服务暂停");
    controls->emptyNext("20001");
    struct {
        const char* what;
        std::string request;
        std::string reply;
    } const rows[] = {
        {"score above 100", clickScoreRequest("20003", "<article_id>A1234</article_id><score>101</score>"),
         clickScoreAnswer("20003", "<article_id>A1234</article_id>" + refused)},
        {"score not a number", clickScoreRequest("20003", "<article_id>A1234</article_id><score>-5</score>"),
         clickScoreAnswer("20003", "<article_id>A1234</article_id>" + refused)},
        {"no score", clickScoreRequest("20003", "<article_id>A1234</article_id>"),
         clickScoreAnswer("20003", "<article_id>A1234</article_id>" + refused)},
        {"no article id", clickScoreRequest("20003", "<article_id></article_id><score>50</score>"), noArticle},
        {"no article element", clickScoreRequest("20002", "<accout_id></accout_id>"),
         "Action=25002\r\nIphoneKey=77\r\nErrorNo=-9\r\nErrorMessage=" + testserver::account::gbk("资讯服务暂停") +
             "\r\n"},
        {"after the failure", clickScoreRequest("20002", "<accout_id></accout_id>"), noArticle},
        {"empty on demand", clickScoreRequest("20001", "<article_id>A1234</article_id>"),
         "Action=25002\r\nIphoneKey=77\r\nErrorNo=0\r\n"},
        {"another function", clickScoreRequest("20004", "<article_id>A1234</article_id>"),
         "Action=25002\r\nIphoneKey=77\r\nErrorNo=-2\r\nErrorMessage=" +
             testserver::account::gbk(testserver::info::kNoFunctionMessage) + "\r\n"},
    };
    // The order of the rows matters. The first 20002 request meets the armed failure, -9, before
    // its missing id is noticed; the same request again gets -4, so the failure served once.
    for (const auto& row : rows) EXPECT_EQ(ask(row.request), row.reply) << row.what;
    // No refused score was kept.
    const auto counts = testserver::info::firstCounts("A1234");
    // The three refused scores, and the 20001 request answered empty, must have left A1234 at its
    // first counts.
    EXPECT_EQ(ask(clickScoreRequest("20001", "<article_id>A1234</article_id>")),
              clickScoreAnswer("20001", "<article_id>A1234</article_id><click>" + std::to_string(counts.clicks) +
                                            "</click><score>" + std::to_string(counts.score) + "</score>"));
}

}  // namespace
