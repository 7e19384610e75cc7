// The web pages of the test server: the pages the bundled "WebInfoList"
// names and the advertisement page, answered to GETs on the information
// port beside the tunnel's POSTs; other paths are not found.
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
    if (!client.readUntilContains("\r\n\r\n")) return r;
    const std::size_t headEnd = client.received().find("\r\n\r\n");
    r.head = client.received().substr(0, headEnd);
    r.status = r.head.substr(0, r.head.find("\r\n"));
    const std::size_t at = r.head.find("Content-Length: ");
    const std::size_t length = at == std::string::npos ? 0 : std::stoul(r.head.substr(at + 16));
    if (!client.readAtLeast(headEnd + 4 + length)) return r;
    r.body = client.take().substr(headEnd + 4, length);
    return r;
}

std::string settingsValue(QMBCProfileManager& profile, const char* section, const char* key) {
    return std::string(QMBBufferText(profile.GetString(section, key, "")));
}

TEST(WebPagesTest, TheServerAnswersThePagesAndNotFoundForOthers) {
    TestServer server(handwire::kKey);
    testserver::installWebPages(server);
    ASSERT_TRUE(server.listen(Channel::Trade, 0));
    const std::uint16_t port = server.port(Channel::Trade);
    struct Row {
        std::string target;
        std::string status;
        std::string contains;
    };
    const Row rows[] = {
        {"/webinfo/company.html", "HTTP/1.1 200 OK", "href=\"company-2.html\""},
        {"/webinfo/company.html?from=ipad", "HTTP/1.1 200 OK", "<title>公司新闻</title>"},
        {"/webinfo/company-2.html", "HTTP/1.1 200 OK", "href=\"company.html\""},
        {"/webinfo/market.html", "HTTP/1.1 200 OK", "<title>市场快讯</title>"},
        {"/webinfo/school.html", "HTTP/1.1 200 OK", "<title>投资者教育</title>"},
        {"/webinfo/ad.html", "HTTP/1.1 200 OK", "<title>广告</title>"},
        {"/webinfo/none.html", "HTTP/1.1 404 Not Found", "404"},
        {"/", "HTTP/1.1 404 Not Found", "404"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.target);
        const WebReply r = get(port, row.target);
        EXPECT_EQ(r.status, row.status);
        EXPECT_NE(r.head.find("Content-Type: text/html; charset=utf-8"), std::string::npos) << r.head;
        EXPECT_NE(r.body.find(row.contains), std::string::npos) << r.body;
    }
    ASSERT_EQ(server.webRequests().size(), std::size(rows));
    EXPECT_EQ(server.webRequests().front().target, "/webinfo/company.html");
    // Every link of a page leads to a page served, a new window's and a phone's aside.
    const WebReply company = get(port, "/webinfo/company.html");
    EXPECT_NE(company.body.find("target=\"_blank\""), std::string::npos);
    EXPECT_NE(company.body.find("href=\"tel:"), std::string::npos);
    EXPECT_TRUE(server.problems().empty());
}

TEST(WebPagesTest, WithoutThePagesAGetIsStillRefused) {
    TestServer server(handwire::kKey);
    ASSERT_TRUE(server.listen(Channel::Trade, 0));
    EXPECT_EQ(get(server.port(Channel::Trade), "/webinfo/company.html").status, "HTTP/1.1 405 Method Not Allowed");
    EXPECT_TRUE(server.webRequests().empty());
}

// The bundled settings name pages on the information port of the loopback
// server, and the server has each of them.
TEST(WebPagesTest, TheBundledWebInfoListNamesPagesTheServerHas) {
    QMBCProfileManager profile;
    const std::string path = testsupport::fixturePath("../../bundle/QMBSystermSetting.ini");
    profile.SetFileName(path.c_str());
    profile.ReadIniFile();
    const std::string infoPort = settingsValue(profile, "SystemSetting", "ZXServerPort");
    ASSERT_FALSE(infoPort.empty()) << path;
    std::vector<QMBCHqDataBuffer> names;
    const QMBCHqDataBuffer list = profile.GetString("WebInfoList", "InfoList", "");
    ASSERT_GE(QMBAnalyzeStr2(&list, "|", names, true), 2) << "a menu of pages";
    std::vector<std::string> addresses;
    for (const QMBCHqDataBuffer& name : names) addresses.push_back(settingsValue(profile, "WebInfoList", name.data()));
    EXPECT_EQ(settingsValue(profile, "WebInfoList", "SupportAD"), "1");
    addresses.push_back(settingsValue(profile, "WebInfoList", "ADURL"));

    TestServer server(handwire::kKey);
    testserver::installWebPages(server);
    ASSERT_TRUE(server.listen(Channel::Trade, 0));
    for (const std::string& address : addresses) {
        SCOPED_TRACE(address);
        const QUrl url(QString::fromStdString(address));
        ASSERT_TRUE(url.isValid());
        EXPECT_EQ(url.scheme(), "http");
        EXPECT_EQ(url.host(), "127.0.0.1");
        EXPECT_EQ(std::to_string(url.port()), infoPort);
        EXPECT_EQ(get(server.port(Channel::Trade), url.path().toStdString()).status, "HTTP/1.1 200 OK");
    }
}

}  // namespace
