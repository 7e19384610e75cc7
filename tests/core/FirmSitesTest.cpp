// The firm's addresses from the settings and the builder of addresses with
// customer values: sites that are not plain scheme and host are refused,
// hostile paths build nothing, values are encoded in the caller's order and
// the token goes only to the firm's web site.
#include "core/FirmSites.h"
#include "core/FreshDocuments.h"
#include "core/QMBCSystermConfig.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Each test gets its own fixture object, so the files under docs are new every time. The settings
// object is a process-wide global instead, which is why it is dropped by hand between tests.
class FirmSitesTest : public ::testing::Test {
protected:
    // WithoutConfigurationEverySiteIsEmpty needs the global to be unset whatever ran before it.
    // TearDown runs before the fixture's members are destroyed, so the settings object goes while
    // its folder still exists.
    void TearDown() override { g_pSystermConfig.reset(); }
    // Only the section header is added here. The caller supplies complete "key=value" lines, each
    // closed with "\r\n". The file is written before its path is handed over, so the values are in
    // place whenever the settings object reads them.
    void configure(const std::string& lines) {
        const std::string ini = docs.root() + "/firm.ini";
        testsupport::writeFile(ini, "[SystemSetting]\r\n" + lines);
        const QMBCHqDataBuffer path(ini.c_str());
        // The flag belongs to the class, not to an object, so replacing the object on the next
        // line would not reset it by itself.
        QMBCSystermConfig::ResetLoadedFlag();
        g_pSystermConfig = std::make_unique<QMBCSystermConfig>();
        g_pSystermConfig->InitPath(&path);
    }
    // Destroyed after TearDown. Its destructor puts QMB_BUNDLE back and clears the kept folder
    // paths, so nothing set here reaches a later test.
    FreshDocuments docs;
};

// Three sites on different hosts and one left empty. The token test relies on the hosts being
// different, and the last path test relies on assetManageSite being empty.
FirmSites sampleSites() {
    FirmSites sites;
    sites.webSite = "https://www.firm.example";
    sites.stockSearchSite = "https://so.firm.example";
    sites.investSchoolSite = "http://127.0.0.1:7778";
    sites.assetManageSite = "";
    return sites;
}

// The third member marks the token as a value with restricted targets; the other entries leave it
// at its default. The token holds "+", "/", "=" and "&", which have a meaning in a query, so a
// missing encoding step would show up at once.
const std::vector<FirmQueryValue> kCustomer = {
    {"callid", "ZZ"}, {"acctype", "Z"}, {"custid", "10880001"}, {"operway", "d"}, {"orgid", "8001"},
    {"token", "k+y/=&1", true},
};

}  // namespace

// A refused entry empties its own field only: the two bad sites here sit between good ones that
// must still come through.
TEST_F(FirmSitesTest, SettingsAreReadAndCheckedOneByOne) {
    configure(
        "FirmWebSite=HTTPS://WWW.Firm.example\r\n"
        "StockSearchSite=https://so.firm.example/\r\n"          // closing "/": refused
        "InvestSchoolSite=https://user@xy.firm.example\r\n"     // user part: refused
        "AssetManageSite=http://127.0.0.1:7778\r\n"
        "BackOfficeHost=kess.firm.example\r\n"
        "HotlineText=全国 400-000-0000\r\n");
    const FirmSites sites = FirmSites::Current();
    // Scheme and host are stored in lower case, so the spelling in the settings does not matter to
    // later comparisons.
    EXPECT_EQ(sites.webSite, "https://www.firm.example");
    EXPECT_EQ(sites.stockSearchSite, "");
    EXPECT_EQ(sites.investSchoolSite, "");
    EXPECT_EQ(sites.assetManageSite, "http://127.0.0.1:7778");
    EXPECT_EQ(sites.backOfficeHost, "kess.firm.example");
    EXPECT_EQ(sites.hotline, "全国 400-000-0000");
    EXPECT_EQ(sites.BackOfficeEndpoint(), "http://kess.firm.example:4080/server/services/KessService");
}

// configure is not called here. Missing settings must give empty strings, and Build must refuse an
// empty site even though the path and the values are good.
TEST_F(FirmSitesTest, WithoutConfigurationEverySiteIsEmpty) {
    const FirmSites sites = FirmSites::Current();
    EXPECT_EQ(sites.webSite, "");
    EXPECT_EQ(sites.hotline, "");
    EXPECT_EQ(sites.BackOfficeEndpoint(), "");
    EXPECT_EQ(FirmAddress::Build(sites, FirmSite::Web, "/do/main/mycurrency?", kCustomer), "");
}

TEST(FirmSitesCheckTest, SitesAndHosts) {
    struct Case {
        const char* text;
        // An empty string stands for a refused site. An empty input gives the same result, so
        // callers cannot tell "not set" from "refused".
        const char* site;  // CheckedSite
    };
    // An accepted site is exactly scheme, host and optional port. Ports run from 1 to 65535, so 0,
    // 65536 and a colon with no number are refused. A closing "/" is refused as well, since the
    // paths that Build appends bring their own leading "/".
    const Case cases[] = {
        {"https://www.firm.example", "https://www.firm.example"},
        {"http://127.0.0.1:7778", "http://127.0.0.1:7778"},
        {"HTTP://Host.Example", "http://host.example"},
        {"", ""},
        {"www.firm.example", ""},
        {"ftp://www.firm.example", ""},
        {"javascript://x", ""},
        {"https://", ""},
        {"https://www.firm.example/", ""},
        {"https://www.firm.example/path", ""},
        {"https://a@www.firm.example", ""},
        {"https://www.firm.example:0", ""},
        {"https://www.firm.example:65536", ""},
        {"https://www.firm.example:", ""},
        {"https://www.firm.example?x=1", ""},
        {"https://www..example", ""},
        {"https://.example", ""},
        {"https://www.firm.example\\evil", ""},
        {"https://www.firm.example evil", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(FirmSites::CheckedSite(c.text), c.site) << "site " << c.text;

    // The back office's address and the port the test server listens on.
    struct HostCase {
        const char* host;
        const char* endpoint;
        int port;
    };
    // Endpoint and port must agree: a refused host gives "" together with 0. "evil.example/x?" has
    // to be refused because the fixed service path appended after it would end up inside the
    // query.
    const HostCase hosts[] = {
        {"127.0.0.1:14080", "http://127.0.0.1:14080/server/services/KessService", 14080},
        {"127.0.0.1", "http://127.0.0.1:4080/server/services/KessService", 4080},
        {"Kess.Firm.Example:1", "http://kess.firm.example:1/server/services/KessService", 1},
        {"evil.example/x?", "", 0},
        {"127.0.0.1:0", "", 0},
        {"", "", 0},
    };
    for (const HostCase& c : hosts) {
        FirmSites sites;
        // The field is set directly, without going through Current, so these expectations hold
        // only if the endpoint and port methods check the host themselves.
        sites.backOfficeHost = c.host;
        EXPECT_EQ(sites.BackOfficeEndpoint(), c.endpoint) << c.host;
        EXPECT_EQ(sites.BackOfficePort(), c.port) << c.host;
    }
}

TEST(FirmAddressTest, ValuesAreEncodedInTheCallersOrder) {
    const FirmSites sites = sampleSites();
    // The path already closes with "&", so the first value follows without another separator. In
    // the token, "+" becomes %2B, "/" %2F, "=" %3D and "&" %26.
    EXPECT_EQ(FirmAddress::Build(sites, FirmSite::Web, "/do/main/mysetting?rType=jsp&", kCustomer),
              "https://www.firm.example/do/main/mysetting?rType=jsp&callid=ZZ&acctype=Z&custid=10880001"
              "&operway=d&orgid=8001&token=k%2By%2F%3D%261");
    // An empty value stays present with nothing after "=".
    EXPECT_EQ(FirmAddress::Build(sites, FirmSite::Web, "/do/main/lz?", {{"acctype", ""}, {"custid", "1"}}),
              "https://www.firm.example/do/main/lz?acctype=&custid=1");
    // A path without a query gets "?", one with a query and no closing "&" gets "&".
    EXPECT_EQ(FirmAddress::Build(sites, FirmSite::Web, "/a", {{"x", "1"}}), "https://www.firm.example/a?x=1");
    EXPECT_EQ(FirmAddress::Build(sites, FirmSite::Web, "/a?id=7", {{"x", "1"}}), "https://www.firm.example/a?id=7&x=1");
    // With no values nothing is appended, and the closing "?" stays as it was.
    EXPECT_EQ(FirmAddress::Build(sites, FirmSite::Web, "/a?", {}), "https://www.firm.example/a?");
    // Non-ASCII and reserved characters are escaped as UTF-8 bytes.
    EXPECT_EQ(FirmAddress::Build(sites, FirmSite::StockSearch, "/StockInfo/pekt/stock/s?",
                                 {{"keywords", "平安 #1&x=2"}}),
              "https://so.firm.example/StockInfo/pekt/stock/s?keywords=%E5%B9%B3%E5%AE%89%20%231%26x%3D2");
}

// The decision depends on whether the target site equals webSite, not on which FirmSite was asked
// for. The same InvestSchool request therefore carries the token or loses it as the two fields
// change.
TEST(FirmAddressTest, TheTokenGoesOnlyToTheFirmsWebSite) {
    FirmSites sites = sampleSites();
    const std::string other = FirmAddress::Build(sites, FirmSite::StockSearch, "/x?", kCustomer);
    EXPECT_EQ(other, "https://so.firm.example/x?callid=ZZ&acctype=Z&custid=10880001&operway=d&orgid=8001");
    EXPECT_EQ(other.find("token"), std::string::npos);
    // A second site on the web site's own host is the same site.
    sites.investSchoolSite = sites.webSite;
    // Searching for the start of the encoded value shows that the token was sent and also that it
    // was escaped.
    EXPECT_NE(FirmAddress::Build(sites, FirmSite::InvestSchool, "/x?", kCustomer).find("&token=k%2B"),
              std::string::npos);
    // Without a web site no token is sent anywhere.
    sites.webSite.clear();
    // This is the host that received the token a moment ago. With webSite empty there is nothing
    // to match it against, so the token is left out while the address is still built.
    sites.investSchoolSite = "https://www.firm.example";
    EXPECT_EQ(FirmAddress::Build(sites, FirmSite::InvestSchool, "/x?", kCustomer).find("token"), std::string::npos);
}

TEST(FirmAddressTest, HostilePathsAndKeysBuildNothing) {
    const FirmSites sites = sampleSites();
    struct Case {
        const char* path;
        bool built;
    };
    const Case cases[] = {
        {"/do/main/mycurrency?", true},
        {"/do/main/static/lzindex?", true},
        {"/do/main/mysetting?rType=jsp&", true},
        {"/StockInfo/SOSite/index.html", true},
        {"/a%20b", true},
        {"", false},
        {"do/main", false},                 // no leading "/"
        {"@evil.example/", false},          // would become the user part
        {"/@evil.example", false},
        {"/a?b=@c", false},
        {"//evil.example/x", false},        // network-path reference
        {"/a//b", false},
        {"/a\\b", false},
        {"\\\\evil.example", false},
        {"/%2F%2Fevil.example", false},     // encoded slashes
        {"/a%2fb", false},
        {"/a%5Cb", false},
        {"/%2e%2e/admin", false},
        {"/../admin", false},
        {"/a/..", false},
        {"/a/..?x", false},
        {"/a#frag", false},
        {"/a b", false},
        {"/a\nb", false},
        {"/a\x01", false},
        {"/a%", false},                     // malformed escapes
        {"/a%4", false},
        {"/a%zz", false},
        {"/\xE5\xB9\xB3", false},
        {"/a..b/c", true},                  // dots inside a name are fine
    };
    for (const Case& c : cases) {
        // PrintToString quotes the path and escapes control characters, so cases such as "/a\nb"
        // stay readable in a failure message.
        SCOPED_TRACE(testing::PrintToString(std::string(c.path)));
        EXPECT_EQ(FirmAddress::CheckedPath(c.path), c.built);
        const std::string address = FirmAddress::Build(sites, FirmSite::Web, c.path, kCustomer);
        EXPECT_EQ(!address.empty(), c.built);
        if (c.built) {
            // Searching backwards from position 0 can match only at the start, which makes this a
            // prefix test: the host must still be the firm's own, closed by "/".
            EXPECT_EQ(address.rfind("https://www.firm.example/", 0), 0u);
        }
    }
    // Keys are refused, not encoded as values are, and one bad key makes the whole address empty.
    const char* badKeys[] = {"", "a b", "a=b", "a&b", "tok\nen"};
    for (const char* key : badKeys)
        EXPECT_EQ(FirmAddress::Build(sites, FirmSite::Web, "/x?", {{key, "1"}}), "") << "key " << key;
    // A site that is not set builds nothing.
    EXPECT_EQ(FirmAddress::Build(sites, FirmSite::AssetManage, "/vqzqs/index.htm", {}), "");
}

TEST(FirmAddressTest, ForLogKeepsNoCustomerValue) {
    const std::string address = FirmAddress::Build(sampleSites(), FirmSite::Web, "/do/main/mycurrency?", kCustomer);
    // Stops here on failure, since an empty address would make the check below meaningless.
    ASSERT_FALSE(address.empty());
    // Everything from the "?" on is cut, the "?" included, so neither keys nor values reach the
    // log.
    EXPECT_EQ(FirmAddress::ForLog(address), "https://www.firm.example/do/main/mycurrency");
}
