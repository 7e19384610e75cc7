// The information rights map: the rights text turned into records, the
// questions the information screens ask of it, the fallback to the home
// page's fixed menu table, and the rights records and menu rows themselves.
#include "news/QMBInfoPrivilegeData.h"
#include "news/QMBJumpToZXMenuSite.h"
#include "news/QMBJumpToZXZhongXin.h"
#include "platform/ConsoleLog.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using Rights = QMBJumpToZXZhongXin;

// Each row starts from cleared globals, feeds its texts to ResetZXMap in turn, then puts the same
// map to both questions, by site and by rights id. Only the result of the last call is kept and
// compared.
TEST(InfoPrivilegeMapTest, RightsTextsGiveTheRecordsAndAnswersOfTheirLastNonEmptyText) {
    struct Row {
        const char* name;
        std::vector<const char*> texts;  // given to ResetZXMap in turn
        // False does not mean that the map is empty: after "80&a&1005&2" an empty text returns
        // false, yet the one record stays and site 80 is still readable.
        bool lastResult;
        // Counts the records held, whether or not they grant reading: with level 2 for site 80 and
        // level 3 for 81 the count is 2, but only 80 can be read.
        std::size_t records;
        // The unreadable sites include those with a record of another level and those with no
        // record. "8" is refused although "80" is granted, so a shared beginning is not a match.
        std::vector<const char*> readable, unreadable;
        std::vector<int> readableIds, unreadableIds;
    };
    // A slash parts the records and an ampersand the fields: site, name, rights id, level.
    // "80&a&1005" has three fields and is dropped, while "81&b&1006&2&x&y" keeps its first four
    // and so has level 2. The level is compared as text, so "02", " 2" and "2 " make records that
    // grant nothing.
    const Row rows[] = {
        {"two records by slash", {"80&投资晨报&1005&2/81&收盘综述&1006&3"}, true, 2, {"80"}, {"81", "8", ""}, {1005},
         {1006, 0, -1}},
        {"three fields are skipped, five keep four", {"80&a&1005/81&b&1006&2&x&y"}, true, 1, {"81"}, {"80"}, {1006},
         {1005}},
        {"the level is exactly 2", {"80&a&1005&02/81&b&1006& 2/82&c&1007&2 /83&d&1008&2"}, true, 4, {"83"},
         {"80", "81", "82"}, {1008}, {1005, 1006, 1007}},
        {"no trimming of sites", {" 80&a&1005&2"}, true, 1, {" 80"}, {"80"}, {1005}, {}},
        {"an empty text keeps the map", {"80&a&1005&2", ""}, false, 1, {"80"}, {}, {1005}, {}},
        {"a new text replaces the map", {"80&a&1005&2", "81&b&1006&3"}, true, 1, {}, {"80", "81"}, {}, {1005, 1006}},
        {"a later record of a site replaces it", {"80&a&1005&2/80&a&1005&3"}, true, 1, {}, {"80"}, {}, {1005}},
        {"empty records are skipped", {"//80&a&1005&2//"}, true, 1, {"80"}, {}, {1005}, {}},
        {"a rights id of 0 is never asked for", {"80&a&0&2/81&b&abc&2"}, true, 2, {"80", "81"}, {}, {}, {0, -5}},
        {"rights ids read their leading digits", {"80&a&1005x&2"}, true, 1, {"80"}, {}, {1005}, {1006}},
        {"nothing usable", {"80&a&1005/"}, false, 0, {}, {"80"}, {}, {1005}},
    };
    std::vector<std::string> logged;
    // The sink writes into the local vector by reference, so the empty sink set after the loop
    // ends the capture while the vector still exists.
    platform::SetConsoleSink([&](std::string_view line) { logged.emplace_back(line); });
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // An empty text leaves an earlier map in place, so the globals are cleared for each row to
        // keep one row's records from answering for the next.
        ResetZXMapGlobals();
        bool result = false;
        for (const char* text : r.texts) result = Rights::ResetZXMap(text);
        EXPECT_EQ(result, r.lastResult);
        // The map must exist even for the row with nothing usable, where ResetZXMap returns false
        // but leaves a map of zero records. The size check below dereferences it.
        ASSERT_TRUE(g_dicZXMap);
        EXPECT_EQ(g_dicZXMap->size(), r.records);
        for (const char* site : r.readable) EXPECT_TRUE(Rights::IsCanReadZXBySite(site)) << "'" << site << "'";
        for (const char* site : r.unreadable) EXPECT_FALSE(Rights::IsCanReadZXBySite(site)) << "'" << site << "'";
        for (int id : r.readableIds) EXPECT_TRUE(Rights::IsCanReadZXByID(id)) << id;
        for (int id : r.unreadableIds) EXPECT_FALSE(Rights::IsCanReadZXByID(id)) << id;
    }
    platform::SetConsoleSink({});
    // The customer's rights stay off the console.
    EXPECT_TRUE(logged.empty()) << logged.front();
}

TEST(InfoPrivilegeMapTest, RecordsKeepTheFieldsInTheirPlaces) {
    ASSERT_TRUE(Rights::ResetZXMap("80&投资晨报&1005&2/81&收盘综述&1006&3"));
    // Site 81 has level 3, and its record is still returned in full. Finding a record therefore
    // says nothing about the right, which IsValid answers.
    const auto record = Rights::GetPrivilegeBySite("81");
    ASSERT_TRUE(record);
    EXPECT_EQ(record->menuSite, "81");
    EXPECT_EQ(record->menuName, "收盘综述");
    EXPECT_EQ(record->menuVQID, "1006");
    EXPECT_EQ(record->menuLevel, "3");
    EXPECT_FALSE(record->IsValid());
    EXPECT_TRUE(Rights::GetPrivilegeBySite("80")->IsValid());
}

TEST(InfoPrivilegeMapTest, BeforeAnyRightsTextEveryQuestionAnswersNo) {
    // The test needs the global map unset on entry, and a map still held from an earlier test
    // would stop it here.
    ASSERT_FALSE(g_dicZXMap);
    for (const char* site : {"80", "8", "zixuan10001", "chicang1000", ""}) {
        EXPECT_FALSE(Rights::IsCanReadZXBySite(site)) << site;
        // Without a map the answer is no list at all, which differs from the empty list given once
        // a map exists and the site has no children.
        EXPECT_FALSE(Rights::GetZXSubSiteArrayBySite(site)) << site;
        EXPECT_FALSE(Rights::GetZXSubArrayBySite(site)) << site;
    }
    EXPECT_FALSE(Rights::IsCanReadZXByID(1005));
    EXPECT_FALSE(Rights::ResetZXMap(""));
    EXPECT_FALSE(g_dicZXMap) << "an empty text makes no map";
}

TEST(InfoPrivilegeMapTest, SubSitesAreTheDirectChildrenOnly) {
    struct Row {
        const char* site;
        std::optional<std::vector<std::string>> sites;
        std::optional<std::vector<std::string>> names;
    };
    // Site 801 is there to show that grandchildren are left out: "8" lists 80 and 81, and 801
    // appears only under "80". Site 81 has level 3 and is listed all the same, so these lists do
    // not filter by right.
    ASSERT_TRUE(Rights::ResetZXMap("8&每日视点&1000&2/80&投资晨报&1005&2/81&收盘综述&1006&3/801&深度&1009&2/"
                                   "zixuan1000&自选股资讯&1400&2/zixuan10001&公司公告&1003&2/9&x&1&2"));
    const Row rows[] = {
        {"8", std::vector<std::string>{"80", "81"}, std::vector<std::string>{"投资晨报", "收盘综述"}},
        {"80", std::vector<std::string>{"801"}, std::vector<std::string>{"深度"}},
        {"zixuan1000", std::vector<std::string>{"zixuan10001"}, std::vector<std::string>{"公司公告"}},
        {"9", std::vector<std::string>{}, std::vector<std::string>{}},
        {"7", std::vector<std::string>{}, std::vector<std::string>{}},
        {"", std::nullopt, std::nullopt},
    };
    // Comparing the optionals checks presence as well as content: "9", which has a record, and
    // "7", which has none, both give an empty list, while the empty site gives no list.
    for (const Row& r : rows) {
        SCOPED_TRACE(r.site);
        EXPECT_EQ(Rights::GetZXSubSiteArrayBySite(r.site), r.sites);
        EXPECT_EQ(Rights::GetZXSubArrayBySite(r.site), r.names);
    }
}

TEST(InfoPrivilegeMapTest, SitesOnlyTheFixedMenuTableKnowsGiveANamedRecordWithoutARight) {
    // The fallback stands also when the map holds the site's siblings.
    ASSERT_TRUE(Rights::ResetZXMap("80&投资晨报&1005&2"));
    struct Row {
        const char* site;
        const char* name;  // nullptr: no record
        const char* vqid;
        // The parent cannot be worked out by shortening the child's text: "81" belongs to "8", but
        // "/do/main/messageproduct?" belongs to "岚舟币兑换".
        const char* parent;
    };
    // The names are compared exactly, including the blank at the end of the one for zixuan10001.
    // Rows without a rights id expect an empty text in the record, not a missing record.
    const Row rows[] = {
        {"81", "收盘综述", "1006", "8"},
        {"zixuan10001", "公司公告 ", "1003", "zixuan1000"},
        {"chicang10001", "公司公告", "1001", "chicang1000"},
        {"A30", "查看电子账单", "3002", "A3"},
        {"0x0301", "汀舸服务定制", "", "0x0300"},
        {"/do/main/messageproduct?", "短信服务兑换", "", "岚舟币兑换"},
        {"nosuchsite", nullptr, nullptr, nullptr},
        {"", nullptr, nullptr, nullptr},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.site);
        const auto record = Rights::GetPrivilegeBySite(r.site);
        const auto parent = Rights::GetFatherPrivilegeDataByChildSite(r.site);
        // An unknown or empty site must fail both lookups, and the row ends here because the
        // checks below dereference the record.
        if (!r.name) {
            EXPECT_FALSE(record);
            EXPECT_FALSE(parent);
            continue;
        }
        ASSERT_TRUE(record);
        EXPECT_EQ(record->menuSite, r.site);
        EXPECT_EQ(record->menuName, r.name);
        // A record from the fixed table has no level, so it can supply a name and a rights id but
        // can never count as valid.
        EXPECT_EQ(record->menuLevel, "");
        EXPECT_EQ(record->menuVQID, r.vqid);
        EXPECT_FALSE(record->IsValid());
        EXPECT_FALSE(Rights::IsCanReadZXBySite(r.site)) << "no fallback for the right itself";
        EXPECT_EQ(parent, std::optional<std::string>(r.parent));
    }
    // The map's own record comes first.
    EXPECT_EQ(Rights::GetPrivilegeBySite("80")->menuName, "投资晨报");
    EXPECT_TRUE(Rights::GetPrivilegeBySite("80")->IsValid());
}

TEST(InfoPrivilegeMapTest, LevelTitlesOfTheNoRightsDialog) {
    struct Row {
        const char* level;
        const char* title;
    };
    // Here "03" and " 4" count as 3 and 4, unlike the reading right, where only the exact text "2"
    // will do. Other levels, the empty text and "-3" among them, get the second title.
    const Row rows[] = {{"3", "启用"},    {"4", "启用"},     {"03", "启用"},    {" 4", "启用"},
                        {"2", "定制中心"}, {"5", "定制中心"}, {"", "定制中心"}, {"x", "定制中心"},
                        {"-3", "定制中心"}};
    for (const Row& r : rows) EXPECT_EQ(QMBInfoPrivilegeData::GetLevelTitle(r.level), r.title) << "'" << r.level << "'";
}

TEST(InfoPrivilegeMapTest, MenuRowsAndTheRecordsMadeFromThem) {
    const auto row = QMBJumpToZXMenuSite::GetJumpMenuSite(0, "8", "80", "1005");
    EXPECT_EQ(row->menuType, 0);
    EXPECT_EQ(row->parentSite, "8");
    EXPECT_EQ(row->childSite, "80");
    EXPECT_EQ(row->vqID, "1005");
    // The rights id may be left out of the call and is then empty.
    EXPECT_EQ(QMBJumpToZXMenuSite::GetJumpMenuSite(4, "0x0200", "0x0201")->vqID, "");

    // A menu row carries neither name nor level, so the record made from it has both empty and is
    // not valid, even though its site and rights id are filled in.
    const auto record = QMBJumpToZXMenuSite::GetPrivilegeData(row.get());
    ASSERT_TRUE(record);
    EXPECT_EQ(record->menuSite, "80");
    EXPECT_EQ(record->menuName, "");
    EXPECT_EQ(record->menuLevel, "");
    EXPECT_EQ(record->menuVQID, "1005");
    EXPECT_FALSE(record->IsValid());
    EXPECT_FALSE(QMBJumpToZXMenuSite::GetPrivilegeData(nullptr));

    // The order here is site, name, level, rights id, whereas the rights text puts the rights id
    // before the level. Swapping the two would make "1005" the level and the record invalid.
    const auto made = QMBInfoPrivilegeData::GetPrivilegeData("80", "投资晨报", "2", "1005");
    EXPECT_EQ(made->menuSite, "80");
    EXPECT_EQ(made->menuName, "投资晨报");
    EXPECT_EQ(made->menuLevel, "2");
    EXPECT_EQ(made->menuVQID, "1005");
    EXPECT_TRUE(made->IsValid());
}
