// The home menu table: its 78 rows in order, the title lookup, the web rows'
// addresses from the settings, and a rebuild that restores every row.
#include "core/FreshDocuments.h"
#include "core/QMBCSystermConfig.h"
#include "home/QMBUIHomePageViewController.h"
#include "news/QMBJumpToZXMenuSite.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

namespace {

// Builds the table from settings written to a fresh documents directory. Cases that never call
// configure build it with no site settings loaded.
class HomeFixedZXMapTest : public ::testing::Test {
protected:
    // The settings object is a global that outlives the fixture. Dropping it keeps one case's site
    // addresses out of the next; the rebuild case counts on finding none.
    void TearDown() override { g_pSystermConfig.reset(); }
    // Settings with the three site addresses, or none.
    void configure(const std::string& lines) {
        // The section header is written here, so callers pass only the key lines, each ended by
        // CRLF.
        const std::string ini = docs.root() + "/sites.ini";
        testsupport::writeFile(ini, "[SystemSetting]\r\n" + lines);
        const QMBCHqDataBuffer path(ini.c_str());
        // The loaded flag belongs to the class, not to the object, so making a new config object
        // does not clear it; it is cleared before the load.
        QMBCSystermConfig::ResetLoadedFlag();
        g_pSystermConfig = std::make_unique<QMBCSystermConfig>();
        g_pSystermConfig->InitPath(&path);
    }
    FreshDocuments docs;
};

}  // namespace

TEST_F(HomeFixedZXMapTest, TheTableHoldsItsRowsInOrder) {
    EXPECT_FALSE(QMBUIHomePageViewController::GetFixedZXMapObj("投资晨报")) << "no table before it is built";
    configure("StockSearchSite=https://so.example.com\r\nInvestSchoolSite=https://xy.example.com\r\n"
              "AssetManageSite=https://zg.example.com\r\n");
    // The rebuild joins the site addresses to the web rows' paths, so the settings must be in
    // place before this call.
    ASSERT_TRUE(QMBUIHomePageViewController::ResetFixedZXMap());
    ASSERT_TRUE(g_dicFixedZXMap);
    const auto& rows = g_dicFixedZXMap->Rows();
    ASSERT_EQ(rows.size(), 78u);
    // A set drops repeated titles, so an equal size proves them unique. "公司公告" and "公司公告 " differ
    // by one trailing space and count as two.
    std::set<std::string> titles;
    for (const auto& row : rows) titles.insert(row.first);
    EXPECT_EQ(titles.size(), 78u) << "every title its own key";

    struct Row {
        std::size_t position;  // 1-based, as the menus add them
        const char* title;
        int kind;
        const char* parent;
        const char* child;
        const char* vqid;
    };
    const Row expected[] = {
        {1, "自选股资讯", 0, "zixuan1000", "", ""},
        {2, "公司公告 ", 0, "zixuan1000", "zixuan10001", "1003"},
        {5, "行业研究 ", 0, "zixuan1000", "zixuan10005", "2004"},
        {7, "公司公告", 0, "chicang1000", "chicang10001", "1001"},
        {11, "汀盈1号", 0, "D", "D0", "3122"},
        {13, "投资晨报", 0, "8", "80", "1005"},
        {14, "收盘综述", 0, "8", "81", "1006"},
        {25, "岚舟人生理财月刊", 0, "9", "90", "1014"},
        {28, "金融谍报在线", 0, "1", "12", "2015"},
        {45, "个股透视", 0, "A", "A0", "2005"},
        {46, "个股全搜索", 1, "A1", "https://so.example.com/StockInfo/SOSite/index.html", "1022"},
        {47, "大行研报搜索", 1, "A2", "https://so.example.com/StockInfo/report.htm", "3007"},
        {48, "最近营业部", 6, "A2", "", "3007"},
        {49, "查看电子账单", 3, "A3", "A30", "3002"},
        {50, "设置账单参数", 2, "A3", "/do/main/mysetting?rType=jsp&", ""},
        {51, "岚舟投资学苑", 1, "CO", "https://xy.example.com/customize/nwc_755_newvlms_default/login/login.aspx", "3010"},
        {52, "资产管理主页", 1, "资产管理主页", "https://zg.example.com/vqzqs/index.htm", ""},
        {57, "短信服务兑换", 2, "岚舟币兑换", "/do/main/messageproduct?", ""},
        {61, "服务介绍", 4, "0x0100", "0x0100", ""},
        {62, "汀舸服务定制", 4, "0x0300", "0x0301", ""},
        {75, "我预约的服务", 4, "0x0700", "0x0700", ""},
        {77, "重新测试", 2, "重新测试", "/do/main/survey?rType=jsp&", ""},
        {78, "兑换礼品", 2, "兑换礼品", "/do/main/messageproduct?", ""},
    };
    for (const Row& r : expected) {
        SCOPED_TRACE(r.title);
        // Position 1 is index 0. A position past the end throws from at() instead of reading
        // outside the table.
        const auto& [title, row] = rows.at(r.position - 1);
        EXPECT_EQ(title, r.title);
        // Stops the case here, because the checks below dereference the row.
        ASSERT_TRUE(row);
        EXPECT_EQ(row->menuType, r.kind);
        EXPECT_EQ(row->parentSite, r.parent);
        EXPECT_EQ(row->childSite, r.child);
        EXPECT_EQ(row->vqID, r.vqid);
        // Compares pointers: the lookup hands out the table's own row, not an equal copy.
        EXPECT_EQ(QMBUIHomePageViewController::GetFixedZXMapObj(r.title), row);
    }
}

TEST_F(HomeFixedZXMapTest, LookupIsByTheExactTitle) {
    ASSERT_TRUE(QMBUIHomePageViewController::ResetFixedZXMap());
    // The two titles differ only in the trailing space, yet lead to different rows: position 7
    // without it, position 2 with it. Trimming titles anywhere would merge them.
    const auto heldStock = QMBUIHomePageViewController::GetFixedZXMapObj("公司公告");
    const auto ownStock = QMBUIHomePageViewController::GetFixedZXMapObj("公司公告 ");
    ASSERT_TRUE(heldStock);
    ASSERT_TRUE(ownStock);
    EXPECT_EQ(heldStock->childSite, "chicang10001");
    EXPECT_EQ(ownStock->childSite, "zixuan10001");
    EXPECT_FALSE(QMBUIHomePageViewController::GetFixedZXMapObj(""));
    // Two trailing spaces match neither key.
    EXPECT_FALSE(QMBUIHomePageViewController::GetFixedZXMapObj("公司公告  "));
    EXPECT_FALSE(QMBUIHomePageViewController::GetFixedZXMapObj("资讯中心")) << "a top-bar title is no row";
}

TEST_F(HomeFixedZXMapTest, ARebuildRestoresEveryRow) {
    ASSERT_TRUE(QMBUIHomePageViewController::ResetFixedZXMap());
    auto row = QMBUIHomePageViewController::GetFixedZXMapObj("公司公告");
    // Writes through the looked-up pointer into the table itself, giving row 7 the sites of row 2.
    row->parentSite = "zixuan1000";
    row->childSite = "zixuan10001";
    // The second build must replace the rows: the count stays at 78 and the edited child site is
    // back to "chicang10001".
    ASSERT_TRUE(QMBUIHomePageViewController::ResetFixedZXMap());
    EXPECT_EQ(g_dicFixedZXMap->Count(), 78u);
    EXPECT_EQ(QMBUIHomePageViewController::GetFixedZXMapObj("公司公告")->childSite, "chicang10001");
    // Without the site settings a web row holds its path alone.
    EXPECT_EQ(QMBUIHomePageViewController::GetFixedZXMapObj("个股全搜索")->childSite, "/StockInfo/SOSite/index.html");
}
