// The news centre's information tree on the information listener: Action 80
// by "HsString=" (first level, a menu's children, an article list, an
// article's text), Action 79 for held and own stocks, the per-stock reports
// of 20106 and the failures a test asks for. Requests are written by the
// client's own request builder and the replies read by its own parser and
// list conversion.
#include "InfoScriptTestSupport.h"
#include "comm/QMBExchangeDealRequest.h"
#include "comm/QMBCInfoBase.h"
#include "comm/QMBCJyDataParse.h"
#include "news/QMBImforItem.h"
#include "news/QMBJumpToZXZhongXin.h"
#include "platform/TextCodec.h"
#include "testserver/AccountScript.h"
#include "testserver/CustomerInfoScript.h"
#include "testserver/InfoScript.h"
#include "testserver/TestServer.h"
#include "testserver/WebPages.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using testserver::Channel;
using testserver::TestServer;

namespace {

// Handed to the builder for each request that send() writes. items() then checks that the parsed
// reply answers to the same key, so a reply meant for another request is noticed.
constexpr std::int32_t kTreeKey = 4321;

// Copies by the buffer's own length rather than up to a terminator, so article bytes containing a
// zero byte arrive whole. A buffer that is not valid reads as an empty string and cannot be told
// from an empty one here.
std::string treeBufferText(const QMBCHqDataBuffer& b) {
    return b.IsValid() ? std::string(b.data(), static_cast<std::size_t>(b.GetLength())) : std::string();
}

// One item as "id|title|child count|node flag|type|file|uid".
std::string treeItem(const QMBImforItem& item) {
    // The tests cut this text at the bars again, so the order of the seven cells is fixed. A menu
    // row such as "90|财经讲堂|(5)|1|||" has node flag 1 and a child count. An article has flag 0 and
    // a uid, and an error row has flag -1 with the message as its title.
    return treeBufferText(item.m_nIndex) + "|" + item.m_newscontent + "|" + item.m_newsSubCount + "|" +
           std::to_string(item.m_nIsIndex) + "|" + treeBufferText(item.m_nsFileType) + "|" +
           treeBufferText(item.m_nsFileName) + "|" + treeBufferText(item.m_nsInfoUID);
}

// The Action 80 builder of the news centre: StartPos 1 asks an article's text.
QMBCInfoBase treeBuilder(const std::string& hsString, int startPos) {
    QMBCInfoBase builder;
    builder.m_sMenuID.CopyStr(hsString.c_str());
    // With 0 the same id asks for the rows below a menu, so "10" lists articles. With 1 the id is
    // taken as an article's, as articleText() does.
    builder.m_nStartPos = startPos;
    return builder;
}

// The held-/own-stock builder: kind 10001 to 10005, Direction=3 for industry.
QMBCInfoBase heldStockBuilder(const std::string& kind, const std::string& codes, bool industry) {
    QMBCInfoBase builder;
    builder.m_bIsChiCangInfo = 1;
    // The same kind 10001 to 10005 is sent either way. For 10005 and 600000 the value 2 brings the
    // title "所属行业研究" and the value 1 brings "行业研究报告", which is how the held-stock test tells the
    // two apart.
    builder.m_bUsetMenuSite = industry ? 2 : 1;
    builder.m_sMenuID.CopyStr(kind.c_str());
    builder.m_sStockCode.CopyStr(codes.c_str());
    return builder;
}

// Adds whole exchanges to the base fixture: send() does one request and parse, items() turns a
// list reply into comparable strings, articleText() reads a text reply and download() fetches a
// file. A test compares plain strings and need not touch the parser.
class InfoTreeScriptTest : public infotest::InfoScriptTest {
protected:
    void SetUp() override {
        InfoScriptTest::SetUp();
        // The base SetUp has to run first, because the port is asked of the server that the base
        // fixture provides.
        webBase = "http://127.0.0.1:" + std::to_string(server.port(Channel::Info));
    }

    // Sends the builder's request and parses the reply into parser.
    void send(QMBCInfoBase& builder, QMBCJyDataParse& parser) {
        QMBCHqDataBuffer request;
        builder.GetMenu(nullptr, &request, kTreeKey, true);  // no dispatcher: the text stays in the buffer
        askAndParse(treeBufferText(request), parser);
    }

    // The items of the reply as the news centre converts them.
    std::vector<std::string> items(QMBCInfoBase builder) {
        // The builder is taken by value because the conversion gets a pointer to it and writes
        // into it, for example m_nHaveMax. The caller's builder stays as it was, so a const table
        // row can be sent several times.
        QMBCJyDataParse parser;
        send(builder, parser);
        EXPECT_TRUE(parser.IsIphoneKey(kTreeKey));
        // The last request number is shared by all requests of the class, so it must be compared
        // before another request is written.
        EXPECT_EQ(parser.GetReqno(), QMBExchangeDealRequest::LastReqno());
        QMBImforItemArray converted;
        // An error reply is converted too: it comes out as a single item with flag -1 and the
        // message as title. A reply without rows gives no items, so the two cases stay distinct
        // for the callers.
        QMBImforItem::GetDataArray(converted, parser, &builder, QMBImforListVariant::EditionNewsCentre());
        std::vector<std::string> described;
        for (const auto& item : converted) described.push_back(treeItem(*item));
        return described;
    }

    // An article's text as the page reads it: the table's raw bytes, GBK
    // decoded; "<error>" and the message for an error reply.
    std::string articleText(const std::string& id) {
        QMBCJyDataParse parser;
        QMBCInfoBase builder = treeBuilder(id, 1);
        send(builder, parser);
        // A negative error number marks a failed request. The message pointer can be null and is
        // replaced by "" before decoding. Bytes that do not decode become "<not GBK>", so a wrong
        // encoding fails the comparison instead of looking like an empty message.
        if (parser.GetErrorNo() < 0)
            return "<error>" + platform::gb18030ToUtf8(parser.GetErrorMessage() ? parser.GetErrorMessage() : "")
                                   .value_or("<not GBK>");
        return platform::gb18030ToUtf8(treeBufferText(parser.m_strGridData)).value_or("<not GBK>");
    }

    std::string download(const std::string& name) {
        const std::string reply = ask("Action=20106\r\nfilename=" + name + "\r\nIphoneKey=8\r\n");
        // The first opening tag and the last closing tag are taken, so file bytes that happen to
        // contain "</GRID0>" do not cut the content short.
        const std::size_t open = reply.find("<GRID0>");
        const std::size_t close = reply.rfind("</GRID0>");
        if (open == std::string::npos || close == std::string::npos) return "<no file>";
        // 7 is the length of "<GRID0>". An empty file gives "", which differs from the "<no file>"
        // returned when the reply has no grid at all.
        return reply.substr(open + 7, close - open - 7);
    }

    // Has no trailing slash. The expected addresses append "/webinfo/...", and the leaf test
    // strips this prefix to get the path for its GET.
    std::string webBase;
};

// Dated articles carry their title as "1215)(title)(15:05", that is month and day, title and time
// joined by ")(". Undated ones such as "市场快讯" carry the bare title. Unknown ids, here "99" and
// "1000", answer with one error row rather than an empty list.
TEST_F(InfoTreeScriptTest, EachLevelConvertsIntoTheNewsCentresItems) {
    const std::string market = webBase + "/webinfo/market.html";
    const std::string company = webBase + "/webinfo/company.html";
    struct {
        const char* hsString;
        std::vector<std::string> items;
    } const levels[] = {
        {"",
         {"1|实时资讯|(3)|1|||", "8|朔禾视点|(3)|1|||", "3|高层内参|(2)|1|||", "5|港澳资讯|(1)|1|||",
          "0|投资学堂|(2)|1|||", "9|视频|(2)|1|||"}},
        {"9", {"90|财经讲堂|(5)|1|||", "91|市场解读|(1)|1|||"}},
        {"90",
         {"90001|开盘前瞻||0|v|sp_opening|ZX202690001", "90002|测试图卡||0|v|sp_testpattern.mp4|ZX202690002",
          "90003|年度策略报告||0|p|demo_report.pdf|ZX202690003", "90004|损坏的视频||0|v|sp_broken.mp4|ZX202690004",
          "90005|已下线的视频||0|v|sp_missing.mp4|ZX202690005"}},
        {"1", {"10|财讯精选|(7)|1|||", "11|热点聚焦|(3)|1|||", "12|金融谍报在线|(2)|1|||"}},
        {"0", {"00|新手入门|(2)|1|||", "01|证券特情|(1)|1|||"}},
        {"10",
         {"10001|1215)(沪指震荡收涨 成交温和放大)(15:05||0|||ZX202610001",
          "10002|1215)(央行开展逆回购操作)(10:00||0|||ZX202610002",
          "10003|1214)(本周市场回顾)(16:00||0|h|demo_article.htm|ZX202610003",
          "10004|1214)(年度投资策略报告)(17:30||0|p|demo_report.pdf|ZX202610004",
          "10005|市场快讯||0|u|" + market + "|ZX202610005", "10006|个股研报||0|t|gstj_|ZX202610006",
          "10007|个股透视||0|||ZX202610007"}},
        {"11",
         {"11001|1215)(新能源板块午后走强)(13:45||0|||ZX202611001",
          "11002|1215)(券商公告速览)(08:30||0|||ZX202611002",
          "11003|1215)(标记<b>测试</b> & \"引号\")(09:15||0|||ZX202611003"}},
        {"12", {"12001|金融谍报||0|u|" + company + "|ZX202612001", "12002|1215)(早盘资金流向)(09:40||0|||ZX202612002"}},
        {"99", {"|栏目不存在||-1|||"}},
        {"1000", {"|栏目不存在||-1|||"}},
    };
    for (const auto& level : levels) {
        SCOPED_TRACE(level.hsString);
        QMBCInfoBase builder = treeBuilder(level.hsString, 0);
        const std::vector<std::string> got = items(builder);
        // Compares whole vectors, so the order of the rows counts as well as their content. Adding
        // an article to the served tree means extending the table here.
        EXPECT_EQ(got, level.items);
    }
    // This request goes through send() directly because items() works on a copy of the builder,
    // and the m_nHaveMax that the conversion sets would be lost with it.
    QMBCInfoBase first = treeBuilder("", 0);
    QMBCJyDataParse parser;
    send(first, parser);
    QMBImforItemArray converted;
    QMBImforItem::GetDataArray(converted, parser, &first, QMBImforListVariant::EditionNewsCentre());
    EXPECT_EQ(first.m_nHaveMax, 6) << "the reply's MaxCount is the row count";
}

TEST_F(InfoTreeScriptTest, TheRightsOfTheDemoAccountLeaveMenusToShowAndMenusToRemove) {
    // Loads the rights into a global map that the lookups below read. It is an ASSERT because
    // without the map the two lists would say nothing about the rights.
    ASSERT_TRUE(QMBJumpToZXZhongXin::ResetZXMap(testserver::customer::kRightsText));
    std::vector<std::string> shown;
    std::vector<std::string> removed;
    for (const std::string& first : items(treeBuilder("", 0))) {
        const std::string site = first.substr(0, first.find('|'));
        // A first-level menu is shown when at least one of its sub-sites may be read. Site "0" is
        // exempt and shown whatever the rights say, and a site without known sub-sites counts as
        // unreadable.
        bool readable = site == "0";
        for (const std::string& child : QMBJumpToZXZhongXin::GetZXSubSiteArrayBySite(site).value_or(
                 std::vector<std::string>{}))
            readable = readable || QMBJumpToZXZhongXin::IsCanReadZXBySite(child);
        (readable ? shown : removed).push_back(site);
        for (const std::string& second : items(treeBuilder(site, 0))) {
            const std::string secondSite = second.substr(0, second.find('|'));
            // A submenu is judged on its own, so a shown menu can still lose one: "1" stays while
            // "11" goes. A removed menu is pushed before its submenus, which gives the order "5",
            // "50", "9", "90", "91".
            if (site != "0" && !QMBJumpToZXZhongXin::IsCanReadZXBySite(secondSite)) removed.push_back(secondSite);
        }
    }
    // The map is global, so it is cleared before the comparisons and does not reach the tests that
    // follow.
    ResetZXMapGlobals();
    EXPECT_EQ(shown, (std::vector<std::string>{"1", "8", "3", "0"}));
    EXPECT_EQ(removed, (std::vector<std::string>{"11", "81", "30", "5", "50", "9", "90", "91"}))
        << "the videos are not the news centre's";
}

// Markup, quotes and ampersands in 11003 are expected back unescaped, so whoever displays the text
// has to deal with them. A held-stock article is asked by the plain tree builder too: its id is
// the kind followed by the code, 10001 and 600000 giving 10001600000.
TEST_F(InfoTreeScriptTest, ArticleTextsComeAsTheRawTable) {
    struct {
        const char* id;
        std::string text;
    } const articles[] = {
        {"10001",
         "(2026-12-15 15:05)标题:沪指震荡收涨 成交温和放大\r\n上证指数收涨0.42%，深证成指涨0.67%。\r\n"
         "两市成交额较上一交易日温和放大。"},
        {"10002", "(2026-12-15 10:00)央行今日开展1200亿元逆回购操作，\r\n期限7天，中标利率持平。"},
        {"11002", "券商公告速览：多家券商发布月度经营数据。\r\n详情请见各公司公告。"},
        {"11003",
         "(2026-12-15 09:15)<script>alert(1)</script></p><p>\"双引号\" '单引号' & 符号 <b>粗体</b>\r\n"
         "<img src=x onerror=alert(2)>第二行"},
        {"10600000", "<error>栏目不存在"},
        {"10001600000",
         "(2026-12-15 09:00)标题:600000 示例银行 董事会决议公告\r\n本文为600000的示例资讯正文。"},
    };
    for (const auto& article : articles) {
        SCOPED_TRACE(article.id);
        EXPECT_EQ(articleText(article.id), article.text);
    }
    // The page looks for the seven bytes "标题:" after the first ")" of the
    // decoded text.
    const std::string titled = articleText("10001");
    // In UTF-8 the two characters take three bytes each and the ASCII colon one, which makes
    // seven. A full-width colon would change the length and break this match.
    EXPECT_EQ(titled.substr(titled.find(')') + 1, 7), "标题:");
}

TEST_F(InfoTreeScriptTest, EveryLeafOfTheTreeOpens) {
    // Must come before the walk, since articles of type "u" are fetched from this server by HTTP.
    testserver::installWebPages(server);
    int texts = 0, files = 0, pages = 0, stocks = 0;
    for (const std::string& first : items(treeBuilder("", 0))) {
        for (const std::string& second : items(treeBuilder(first.substr(0, first.find('|')), 0))) {
            const std::string list = second.substr(0, second.find('|'));
            for (const std::string& article : items(treeBuilder(list, 0))) {
                SCOPED_TRACE(article);
                std::vector<std::string> cells;
                // Splits at the bars and keeps empty cells. The last cell runs to the end of the
                // string, so six bars always give seven cells even when the text ends with a bar.
                for (std::size_t from = 0;;) {
                    const std::size_t bar = article.find('|', from);
                    cells.push_back(article.substr(from, bar == std::string::npos ? bar : bar - from));
                    if (bar == std::string::npos) break;
                    from = bar + 1;
                }
                ASSERT_EQ(cells.size(), 7u);
                // Flag 0 proves that the third level holds articles and neither a further menu nor
                // an error row with -1.
                ASSERT_EQ(cells[3], "0");
                ASSERT_FALSE(cells[6].empty()) << "every article has a uid";
                const std::string& type = cells[4];
                const std::string& file = cells[5];
                if (type == "u") {
                    ASSERT_EQ(file.rfind(webBase + "/webinfo/", 0), 0u);
                    handwire::Client browser(server.port(Channel::Info));
                    ASSERT_TRUE(browser.connected());
                    // The article holds a full address. Cutting webBase off leaves the path that a
                    // GET line needs.
                    browser.write("GET " + file.substr(webBase.size()) + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
                    ASSERT_TRUE(browser.readUntilContains("</html>"));
                    EXPECT_EQ(browser.take().rfind("HTTP/1.1 200", 0), 0u);
                    ++pages;
                } else if (type == "t") {
                    // For type "t" the file cell is only a prefix. "gstj_" is completed with a
                    // code and the extension to "gstj_600000.pdf".
                    EXPECT_EQ(download(file + "600000.pdf").rfind("%PDF-", 0), 0u);
                    ++stocks;
                } else if (file == testserver::info::kMissingVideoFile) {
                    EXPECT_EQ(download(file), "<no file>") << "a video taken off the server";
                } else if (!file.empty()) {
                    EXPECT_TRUE(download(file) == testserver::info::fileContent(file));
                    EXPECT_FALSE(testserver::info::fileContent(file).empty());
                    ++files;
                } else if (cells[1] != "个股透视") {
                    EXPECT_EQ(articleText(cells[0]).rfind("<error>", 0), std::string::npos);
                    ++texts;
                }
            }
        }
    }
    // The counts guard the loops themselves: if a list came back short, the checks inside would
    // pass over the lost articles without a word. Texts have a lower bound, while files, pages and
    // stocks are exact.
    EXPECT_GE(texts, 10);
    EXPECT_EQ(files, 10) << "five news files, the clip under three names, bytes that are no film, a report";
    EXPECT_EQ(pages, 3);
    EXPECT_EQ(stocks, 1);
}

// Ids and uids end in the kind and the code, 10002 and 600099 giving 10002600099. Codes come as a
// comma-terminated list, and those that are not six digits are dropped: "600000,60000,abcdef,"
// leaves one row. When none is left the reply is the "无持仓股资讯" row, and kind 10003 gets a message
// of its own.
TEST_F(InfoTreeScriptTest, HeldAndOwnStockNewsNameTheCodesGiven) {
    struct {
        const char* kind;
        const char* codes;
        bool industry;
        std::vector<std::string> items;
    } const lists[] = {
        {"10001", "600000,000001,", false,
         {"10001600000|1215)(600000 示例银行 董事会决议公告)(09:00||0|||ZX202610001600000",
          "10001000001|1215)(000001 深圳银行 董事会决议公告)(09:05||0|||ZX202610001000001"}},
        {"10002", "600099,", false, {"10002600099|1215)(600099 经营动态)(09:00||0|||ZX202610002600099"}},
        {"10004", "000002,", false,
         {"10004000002|1215)(000002 中国地产 公司研究报告)(09:00||0|||ZX202610004000002"}},
        {"10005", "600000,", true,
         {"10005600000|1215)(600000 示例银行 所属行业研究)(09:00||0|||ZX202610005600000"}},
        {"10005", "600000,60000,abcdef,", false,
         {"10005600000|1215)(600000 示例银行 行业研究报告)(09:00||0|||ZX202610005600000"}},
        {"10001", "", false, {"|无持仓股资讯||-1|||"}},
        {"10002", "60000,", false, {"|无持仓股资讯||-1|||"}},
        {"10003", "600000,", false, {"|不支持的信息类别||-1|||"}},
    };
    for (const auto& list : lists) {
        SCOPED_TRACE(std::string(list.kind) + " " + list.codes);
        EXPECT_EQ(items(heldStockBuilder(list.kind, list.codes, list.industry)), list.items);
    }
}

// A fault is armed under "80:" plus the menu or article id, or under "79" for stock news. Asking
// another level first shows that it does not use up the fault. The wanted level then fails once
// and has its usual number of rows on the next request.
TEST_F(InfoTreeScriptTest, EachLevelFailsOnDemandOnceAndOnlyItsOwn) {
    const std::string failed = "|资讯服务暂停||-1|||";
    struct {
        const char* kind;
        QMBCInfoBase request;
        QMBCInfoBase neighbour;  // another level, not touched
        std::size_t rows;
    } const cases[] = {
        {"80:", treeBuilder("", 0), treeBuilder("1", 0), 6},
        {"80:1", treeBuilder("1", 0), treeBuilder("", 0), 3},
        {"80:10", treeBuilder("10", 0), treeBuilder("11", 0), 7},
        {"79", heldStockBuilder("10001", "600000,", false), treeBuilder("10", 0), 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        controls->failNext(c.kind, -9, "资讯服务暂停");
        const std::vector<std::string> neighbour = items(c.neighbour);
        EXPECT_FALSE(neighbour.empty());
        EXPECT_NE(neighbour, std::vector<std::string>{failed});
        EXPECT_EQ(items(c.request), std::vector<std::string>{failed});
        EXPECT_EQ(items(c.request).size(), c.rows);
        // An emptied reply is no error: the list converts to no items, not to a row with flag -1.
        controls->emptyNext(c.kind);
        EXPECT_EQ(items(c.request), std::vector<std::string>{});
        EXPECT_EQ(items(c.request).size(), c.rows);
    }

    // Article texts are armed by the article's own id, so 10002 still opens while the fault waits
    // for 10001.
    controls->failNext("80:10001", -9, "资讯服务暂停");
    EXPECT_EQ(articleText("10002").rfind("<error>", 0), std::string::npos);
    EXPECT_EQ(articleText("10001"), "<error>资讯服务暂停");
    controls->emptyNext("80:10001");
    EXPECT_EQ(articleText("10001"), "");
    EXPECT_EQ(articleText("10001").rfind("(2026-12-15 15:05)标题:", 0), 0u);
}

TEST_F(InfoTreeScriptTest, PerStockReportsArePdfsNamingTheCode) {
    for (const char* code : {"600000", "000001", "300750"}) {
        SCOPED_TRACE(code);
        const std::string pdf = download(std::string("gstj_") + code + ".pdf");
        EXPECT_EQ(pdf, testserver::info::stockReport(code));
        EXPECT_EQ(pdf.rfind("%PDF-1.4\n", 0), 0u);
        EXPECT_NE(pdf.find(std::string("(Stock report ") + code + ")"), std::string::npos);
        // Each cross-reference entry points at its object.
        const std::size_t xref = pdf.find("\nxref\n0 6\n");
        ASSERT_NE(xref, std::string::npos);
        EXPECT_NE(pdf.find("startxref\n" + std::to_string(xref + 1) + "\n%%EOF"), std::string::npos);
        for (int object = 1; object <= 5; ++object) {
            // The searched text is 10 bytes long and each entry takes 20. Entry 0 is the free one,
            // so object 1 is found at xref + 30 and object 2 at xref + 50.
            const std::size_t entry = xref + 10 + 20 * static_cast<std::size_t>(object);
            // The first ten characters of an entry are the zero-padded byte offset of the object.
            const std::size_t offset = std::stoul(pdf.substr(entry, 10));
            EXPECT_EQ(pdf.substr(offset, 8), std::to_string(object) + " 0 obj\n") << object;
        }
    }
    // Each name breaks one part of the pattern: five digits, seven digits, a letter among the
    // digits, another extension and another prefix.
    for (const char* name : {"gstj_60000.pdf", "gstj_6000001.pdf", "gstj_60000a.pdf", "gstj_600000.htm", "x_600000.pdf"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(download(name), "<no file>");
    }
}

}  // namespace
