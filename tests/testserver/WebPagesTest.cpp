// The web pages of the test server: the pages the bundled "WebInfoList"
// names, the advertisement page and the firm's mobile site, answered to
// GETs on the information port beside the tunnel's POSTs; other paths are not found.
#include "HandWire.h"
#include "core/QMBCProfileManager.h"
#include "core/QMBStringFunctions.h"
#include "support/TestSupport.h"
#include "testserver/TestServer.h"
#include "testserver/WebPages.h"

#include <gtest/gtest.h>

#include <QUrl>

#include <string>
#include <vector>

using handwire::Client;
using testserver::Channel;
using testserver::TestServer;

namespace {

// The fields stay empty when the exchange breaks off, so a failed connection shows up in the tests
// as a status that does not match.
struct WebReply {
    std::string status;
    std::string head;
    std::string body;
};

// One GET on a new connection, its answer read whole.
WebReply get(std::uint16_t port, const std::string& target) {
    Client client(port);
    WebReply r;
    if (!client.connected()) return r;
    client.write("GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nAccept: text/html\r\n\r\n");
    // The body's length stands in the head, so the head must be complete before anything can be
    // said about how much more to wait for.
    if (!client.readUntilContains("\r\n\r\n")) return r;
    // This is where the blank line's four characters begin: the head ends before them, and the
    // body starts at headEnd + 4.
    const std::size_t headEnd = client.received().find("\r\n\r\n");
    r.head = client.received().substr(0, headEnd);
    r.status = r.head.substr(0, r.head.find("\r\n"));
    const std::size_t at = r.head.find("Content-Length: ");
    // The 16 skips "Content-Length: " itself, and stoul stops at the line's end. The name is
    // matched with exactly this spelling; a reply without it counts as having an empty body.
    const std::size_t length = at == std::string::npos ? 0 : std::stoul(r.head.substr(at + 16));
    if (!client.readAtLeast(headEnd + 4 + length)) return r;
    // Cutting at the stated length keeps bytes sent beyond it out of the body.
    r.body = client.take().substr(headEnd + 4, length);
    return r;
}

// A key that is not in the file reads as the empty default, which the callers then see as a failed
// comparison or an empty port.
std::string settingsValue(QMBCProfileManager& profile, const char* section, const char* key) {
    return std::string(QMBBufferText(profile.GetString(section, key, "")));
}

TEST(WebPagesTest, TheServerAnswersThePagesAndNotFoundForOthers) {
    TestServer server(handwire::kKey);
    testserver::installWebPages(server);
    // Port 0 lets the system choose a free port, so the real one has to be asked for once the
    // server is listening.
    ASSERT_TRUE(server.listen(Channel::Trade, 0));
    const std::uint16_t port = server.port(Channel::Trade);
    struct Row {
        std::string target;
        std::string status;
        std::string contains;
    };
    // The target with "?from=ipad" shows that a query does not hinder finding the page. The two
    // company pages must link to each other, as must the two site pages.
    const Row rows[] = {
        {"/webinfo/company.html", "HTTP/1.1 200 OK", "href=\"company-2.html\""},
        {"/webinfo/company.html?from=ipad", "HTTP/1.1 200 OK", "<title>公司新闻</title>"},
        {"/webinfo/company-2.html", "HTTP/1.1 200 OK", "href=\"company.html\""},
        {"/webinfo/market.html", "HTTP/1.1 200 OK", "<title>市场快讯</title>"},
        {"/webinfo/school.html", "HTTP/1.1 200 OK", "<title>投资者教育</title>"},
        {"/webinfo/ad.html", "HTTP/1.1 200 OK", "<title>广告</title>"},
        {"/site/index.html", "HTTP/1.1 200 OK", "href=\"branches.html\""},
        {"/site/branches.html", "HTTP/1.1 200 OK", "href=\"index.html\""},
        {"/webinfo/none.html", "HTTP/1.1 404 Not Found", "404"},
        {"/", "HTTP/1.1 404 Not Found", "404"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.target);
        const WebReply r = get(port, row.target);
        EXPECT_EQ(r.status, row.status);
        // This runs for the 404 rows as well, so the not-found answer has to be an HTML page in
        // UTF-8 too.
        EXPECT_NE(r.head.find("Content-Type: text/html; charset=utf-8"), std::string::npos) << r.head;
        EXPECT_NE(r.body.find(row.contains), std::string::npos) << r.body;
    }
    // Refused targets are recorded like served ones: ten rows leave ten requests, the two 404s
    // included. The count has to be taken before the extra GET below.
    ASSERT_EQ(server.webRequests().size(), std::size(rows));
    EXPECT_EQ(server.webRequests().front().target, "/webinfo/company.html");
    // Every link of a page leads to a page served, a new window's and a phone's aside.
    const WebReply company = get(port, "/webinfo/company.html");
    EXPECT_NE(company.body.find("target=\"_blank\""), std::string::npos);
    EXPECT_NE(company.body.find("href=\"tel:"), std::string::npos);
    // Asking for an unknown page is an ordinary event to the server and leaves no entry among its
    // problems.
    EXPECT_TRUE(server.problems().empty());
}

// With no pages installed the method itself is refused, so the answer is 405 and not 404, and the
// request is not recorded.
TEST(WebPagesTest, WithoutThePagesAGetIsStillRefused) {
    TestServer server(handwire::kKey);
    ASSERT_TRUE(server.listen(Channel::Trade, 0));
    EXPECT_EQ(get(server.port(Channel::Trade), "/webinfo/company.html").status, "HTTP/1.1 405 Method Not Allowed");
    EXPECT_TRUE(server.webRequests().empty());
}

// The bundled settings name pages on the information port of the loopback
// server, the firm's mobile web site among them, and the server has each.
TEST(WebPagesTest, TheBundledWebPagesAreTheServers) {
    QMBCProfileManager profile;
    const std::string path = testsupport::fixturePath("../../bundle/QMBSystermSetting.ini");
    profile.SetFileName(path.c_str());
    profile.ReadIniFile();
    const std::string infoPort = settingsValue(profile, "SystemSetting", "ZXServerPort");
    // The port is the measure for every address below, so the test stops here, naming the path,
    // when the settings could not be read.
    ASSERT_FALSE(infoPort.empty()) << path;
    std::vector<QMBCHqDataBuffer> names;
    const QMBCHqDataBuffer list = profile.GetString("WebInfoList", "InfoList", "");
    ASSERT_GE(QMBAnalyzeStr2(&list, "|", names, true), 2) << "a menu of pages";
    std::vector<std::string> addresses;
    // The list holds names only; each name is in turn a key of the same section, whose value is
    // the page's address.
    for (const QMBCHqDataBuffer& name : names) addresses.push_back(settingsValue(profile, "WebInfoList", name.data()));
    EXPECT_EQ(settingsValue(profile, "WebInfoList", "SupportAD"), "1");
    addresses.push_back(settingsValue(profile, "WebInfoList", "ADURL"));
    addresses.push_back(settingsValue(profile, "SystemSetting", "MobileWebSite"));

    TestServer server(handwire::kKey);
    testserver::installWebPages(server);
    // The server takes a free port, not the bundled one. The bundled port is therefore only
    // compared as text, while the GETs go to the port this server really has.
    ASSERT_TRUE(server.listen(Channel::Trade, 0));
    for (const std::string& address : addresses) {
        SCOPED_TRACE(address);
        const QUrl url(QString::fromStdString(address));
        ASSERT_TRUE(url.isValid());
        EXPECT_EQ(url.scheme(), "http");
        EXPECT_EQ(url.host(), "127.0.0.1");
        EXPECT_EQ(std::to_string(url.port()), infoPort);
        // Only the path is requested; a query in a bundled address would be dropped here.
        EXPECT_EQ(get(server.port(Channel::Trade), url.path().toStdString()).status, "HTTP/1.1 200 OK");
    }
}

}  // namespace

namespace {

using testserver::web::stockWebItems;

// These two pages answer in plain text between the marks {$ and $}, not in HTML, and are asked for
// on the Info channel.
TEST(StockWebPagesTest, TheListAndTheItemTextsAnswerInTheirMarks) {
    TestServer server(handwire::kKey);
    testserver::installWebPages(server);
    ASSERT_TRUE(server.listen(Channel::Info, 0));
    const std::uint16_t port = server.port(Channel::Info);
    struct Row {
        std::string target;
        std::string status;
        std::string body;
    };
    const std::string listed = testserver::web::titlesBody();
    // The catid is found wherever it stands in the query, as the second row shows. Item texts go
    // out unescaped: 2049 keeps its script tag, its &amp; and its line break just as they are, so
    // displaying them harmlessly is left to the client. Item 2047 has a text although its title is
    // empty.
    const Row rows[] = {
        {"/titles.php?catid=14", "HTTP/1.1 200 OK", listed},
        {"/titles.php?from=pad&catid=14", "HTTP/1.1 200 OK", listed},
        {"/infos.php?itemid=2051", "HTTP/1.1 200 OK",
         "{$朔禾早报\r\n一、隔夜外盘小幅收涨。\r\n二、今日关注通胀数据公布。\r\n三、两只新股可申购。$}"},
        {"/infos.php?itemid=2049", "HTTP/1.1 200 OK",
         "{$<script>alert('x')</script> & <b>粗体</b> &amp; \"引号\"\r\n<img src=x onerror=alert(2)>第二行$}"},
        {"/infos.php?itemid=2047", "HTTP/1.1 200 OK", "{$这条资讯没有标题。$}"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.target);
        const WebReply r = get(port, row.target);
        EXPECT_EQ(r.status, row.status);
        EXPECT_NE(r.head.find("Content-Type: text/plain; charset=utf-8"), std::string::npos) << r.head;
        EXPECT_EQ(r.body, row.body);
    }
    EXPECT_TRUE(server.problems().empty());
}

// Repeats a client's reading of the list: split at the bars, strip the marks, and sort the pieces
// into usable and refused ones.
TEST(StockWebPagesTest, TheListHoldsTheGoodItemsAndThePiecesAClientMustLeaveOut) {
    const std::string body = testserver::web::titlesBody();
    std::vector<std::string> pieces;
    std::size_t from = 0;
    // The loop takes the pieces that have a bar after them; the last one has none and is added
    // below. An empty body would give a single empty piece, which the check of the opening mark
    // then rejects.
    for (std::size_t bar; (bar = body.find('|', from)) != std::string::npos; from = bar + 1)
        pieces.push_back(body.substr(from, bar - from));
    pieces.push_back(body.substr(from));
    std::vector<std::string> digitIds;
    std::vector<std::string> refused;
    for (const std::string& piece : pieces) {
        SCOPED_TRACE(piece);
        // Searching backwards from position 0 can only match at the very start, so this is a
        // prefix test. It also guarantees two characters for the substr on the next line.
        ASSERT_EQ(piece.rfind("{$", 0), 0u);
        ASSERT_EQ(piece.substr(piece.size() - 2), "$}");
        const std::size_t date = piece.find("^!@");
        // The title mark is looked for after the date mark only, and counts as missing when there
        // is no date mark.
        const std::size_t title = date == std::string::npos ? date : piece.find("&#", date);
        // The id lies between the opening mark and the date mark: in {$2047^!@2026-12-11&#$} the
        // date mark is at 6, so four characters from position 2 give 2047. With no date mark the
        // rest of the piece is taken, closing mark included, and fails the digit test.
        const std::string id = piece.substr(2, date - 2);
        const bool digits = !id.empty() && id.find_first_not_of("0123456789") == std::string::npos;
        (title != std::string::npos && digits ? digitIds : refused).push_back(id);
    }
    std::vector<std::string> expected;
    for (const auto& item : stockWebItems()) expected.push_back(item.id);
    // The order is compared as well, so the list must run in the order of stockWebItems.
    EXPECT_EQ(digitIds, expected);
    // The first id fails for its characters. The second is all digits, so it lands here because
    // its piece has no title mark.
    EXPECT_EQ(refused, (std::vector<std::string>{"../2048?x=1", "2046"}));
    // An empty title is not a missing one: the title mark is there, so 2047 stays among the good
    // items.
    EXPECT_NE(body.find("{$2047^!@2026-12-11&#$}"), std::string::npos) << "an item with an empty title";
    // Each id a client can pick from the list must lead to a text.
    for (const auto& item : stockWebItems()) EXPECT_TRUE(testserver::web::infosBody(item.id)) << item.id;
}

TEST(StockWebPagesTest, WrongQueriesAreRefusedOrNotFound) {
    TestServer server(handwire::kKey);
    testserver::installWebPages(server);
    ASSERT_TRUE(server.listen(Channel::Info, 0));
    struct Row {
        const char* target;
        const char* status;
    };
    // An id that is not purely digits gets 400, and so does a missing or empty one; 9999 is well
    // formed but unknown and gets 404. The trailing %20 is not trimmed away. A catid is compared
    // whole, so 140 does not pass for 14, and an extra path segment makes another page of it.
    const Row rows[] = {
        {"/titles.php", "HTTP/1.1 404 Not Found"},
        {"/titles.php?catid=13", "HTTP/1.1 404 Not Found"},
        {"/titles.php?catid=140", "HTTP/1.1 404 Not Found"},
        {"/infos.php?itemid=9999", "HTTP/1.1 404 Not Found"},
        {"/infos.php", "HTTP/1.1 400 Bad Request"},
        {"/infos.php?itemid=", "HTTP/1.1 400 Bad Request"},
        {"/infos.php?itemid=20a1", "HTTP/1.1 400 Bad Request"},
        {"/infos.php?itemid=-2051", "HTTP/1.1 400 Bad Request"},
        {"/infos.php?itemid=..%2F2051", "HTTP/1.1 400 Bad Request"},
        {"/infos.php?itemid=2051%20", "HTTP/1.1 400 Bad Request"},
        {"/infos.php?itemid=2051;x", "HTTP/1.1 400 Bad Request"},
        {"/infos.php?id=2051", "HTTP/1.1 400 Bad Request"},
        {"/infos.php/2051", "HTTP/1.1 404 Not Found"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.target);
        const WebReply r = get(server.port(Channel::Info), row.target);
        EXPECT_EQ(r.status, row.status);
        // A refusal must not carry the opening mark, or a client could take it for a list or an
        // item's text.
        EXPECT_EQ(r.body.find("{$"), std::string::npos);
    }
}

TEST(StockWebPagesTest, EachPageFailsOrStallsOnDemandOnce) {
    TestServer server(handwire::kKey);
    // The handle returned by the installation is what arms the failures and stalls further down.
    const auto controls = testserver::installWebPages(server);
    ASSERT_TRUE(server.listen(Channel::Info, 0));
    const std::uint16_t port = server.port(Channel::Info);
    struct Row {
        const char* kind;
        const char* target;
        const char* neighbour;  // the other page, not touched
    };
    const Row rows[] = {
        {testserver::web::kTitlesKind, "/titles.php?catid=14", "/infos.php?itemid=2051"},
        {testserver::web::kInfosKind, "/infos.php?itemid=2051", "/titles.php?catid=14"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.kind);
        // The failure is armed before the other page is asked, which proves that it waits for its
        // own kind. It is used up by one request, so the third GET succeeds.
        controls->failNext(row.kind, 500);
        EXPECT_EQ(get(port, row.neighbour).status, "HTTP/1.1 200 OK");
        const WebReply failed = get(port, row.target);
        EXPECT_EQ(failed.status, "HTTP/1.1 500 Scripted");
        EXPECT_EQ(failed.body, "");
        EXPECT_EQ(get(port, row.target).status, "HTTP/1.1 200 OK");

        // A stalled GET is never answered: the next GET on the same
        // connection gets the first answer.
        controls->stallNext(row.kind);
        // The count is taken before the request goes out, so the wait below can tell when exactly
        // one more has arrived.
        const std::size_t before = server.webRequests().size();
        Client client(port);
        ASSERT_TRUE(client.connected());
        client.write(std::string("GET ") + row.target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
        // The first request must have reached the server, and used up the stall, before the second
        // is written on the same connection.
        ASSERT_TRUE(testsupport::processEventsUntil([&] { return server.webRequests().size() == before + 1; }));
        // A target known to give 404 is chosen on purpose: the stalled page would have answered
        // 200, so the status tells which of the two requests was answered.
        client.write("GET /titles.php?catid=13 HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
        ASSERT_TRUE(client.readUntilContains("\r\n\r\n"));
        // The reply has to be the very first thing received, with nothing from the stalled request
        // ahead of it.
        EXPECT_EQ(client.received().rfind("HTTP/1.1 404 Not Found\r\n", 0), 0u) << client.received();
        EXPECT_EQ(client.received().find("200 OK"), std::string::npos);
        // The stall is spent as well, so a new connection is served again.
        EXPECT_EQ(get(port, row.target).status, "HTTP/1.1 200 OK");
    }
}

// The bundled address of the stock page's web lists is the information port
// of the loopback server, which answers both pages there.
TEST(StockWebPagesTest, TheBundledServerAddressIsTheInformationPort) {
    QMBCProfileManager profile;
    profile.SetFileName(testsupport::fixturePath("../../bundle/QMBSystermSetting.ini").c_str());
    profile.ReadIniFile();
    const QUrl base(QString::fromStdString(settingsValue(profile, "StockWebInfo", "ServerURL")));
    ASSERT_TRUE(base.isValid());
    EXPECT_EQ(base.scheme(), "http");
    EXPECT_EQ(base.host(), "127.0.0.1");
    EXPECT_EQ(std::to_string(base.port()), settingsValue(profile, "SystemSetting", "ZXServerPort"));
    // The page names are resolved against this address, so its path has to be the root for them to
    // land at /titles.php and /infos.php.
    EXPECT_EQ(base.path(), "/");

    TestServer server(handwire::kKey);
    testserver::installWebPages(server);
    ASSERT_TRUE(server.listen(Channel::Info, 0));
    for (const char* page : {"titles.php?catid=14", "infos.php?itemid=2051"}) {
        SCOPED_TRACE(page);
        const QUrl url = base.resolved(QUrl(page));
        // Taking off scheme and host leaves the path with its query, such as /titles.php?catid=14,
        // as a request line needs it. The GET goes to this server's own free port.
        EXPECT_EQ(get(server.port(Channel::Info), url.toString(QUrl::RemoveScheme | QUrl::RemoveAuthority).toStdString())
                      .status,
                  "HTTP/1.1 200 OK");
    }
}

}  // namespace

// The first case sends the token k%2By%2F1, which decodes to k+y/1; neither form may appear in the
// page, only the remark that it was received. The other query values are shown, even an empty one.
TEST(WebPagesTest, TheFirmsPagesShowTheQueryKeysThatArrivedAndTheTokenOnlyAsPresent) {
    TestServer server(handwire::kKey);
    testserver::installWebPages(server);
    ASSERT_TRUE(server.listen(Channel::Trade, 0));
    // All texts of inBody must occur in the page and none of notInBody may.
    struct Case {
        const char* target;
        const char* status;
        std::vector<std::string> inBody;
        std::vector<std::string> notInBody;
    };
    // Markup in a query must come back escaped, so %3Cb%3E shows as &lt;b&gt;. Enabling a product
    // succeeds for a known product with a token and a key named after its id, as in
    // productid=3122&3122=1. The failing rows leave out that key, send an empty token, or name
    // product 77.
    const Case cases[] = {
        {"/do/main/mysetting?rType=jsp&callid=ZZ&acctype=&custid=10880001&token=k%2By%2F1", "200",
         {"/do/main/mysetting", "<td class=\"key\">acctype</td><td class=\"value\"></td>",
          "<td class=\"key\">custid</td><td class=\"value\">10880001</td>", "(已收到)"},
         {"k+y/1", "k%2By"}},
        {"/StockInfo/pekt/stock/s?keywords=%3Cb%3E", "200", {"&lt;b&gt;"}, {"<b>"}},
        {"/vqzqs/index.htm", "200", {"/vqzqs/index.htm"}, {}},
        {"/do/other/x", "404", {}, {}},
        // The product pages of the home page's no-rights dialog.
        {"/do/main/static/productdesc?id=3122", "200", {"汀盈1号", "产品编号：3122"}, {"未找到"}},
        {"/do/main/static/productdesc?id=9999", "200", {"未找到该产品"}, {"汀盈1号"}},
        {"/do/main/static/productdesc", "200", {"未找到该产品"}, {}},
        {"/do/main/product_status_action?rType=jsp&handle=ok&productid=3122&3122=1&custid=10880001&orgid=8001"
         "&token=k%2By%2F1&operway=d&acctype=Z",
         "200", {"“汀盈1号”已启用"}, {"启用失败", "k+y/1"}},
        {"/do/main/product_status_action?rType=jsp&handle=ok&productid=3122&custid=10880001&token=t", "200",
         {"启用失败"}, {"已启用"}},
        {"/do/main/product_status_action?rType=jsp&handle=ok&productid=3122&3122=1&custid=10880001&token=", "200",
         {"启用失败"}, {"已启用"}},
        {"/do/main/product_status_action?rType=jsp&handle=ok&productid=77&77=1&custid=1&token=t", "200",
         {"启用失败"}, {"已启用"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        const WebReply r = get(server.port(Channel::Trade), c.target);
        // The code is looked for inside the whole status line. For the product pages it says
        // little, since their refusals answer 200 as well and only the body tells them apart.
        EXPECT_NE(r.status.find(c.status), std::string::npos) << r.status;
        for (const std::string& text : c.inBody) EXPECT_NE(r.body.find(text), std::string::npos) << text;
        for (const std::string& text : c.notInBody) EXPECT_EQ(r.body.find(text), std::string::npos) << text;
    }
}
