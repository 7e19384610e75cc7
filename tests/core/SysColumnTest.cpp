/*
 * Follows column settings from their source to the finished column list. The source is a cached
 * entry in the user defaults or, without a usable one, an INI file in the bundle. QMBSysColumn
 * loads in its constructor, so a test has to write the file or the cached entry before it creates
 * the object. GetColAy then picks a set by name, falls back to the default set, and appends the
 * columns that are to be shown. SetNsValue, tested separately, turns one entry's value into a
 * column.
 */
#include "FreshDocuments.h"

#include "core/QMBColumnConfig.h"
#include "core/QMBSysColumn.h"
#include "platform/UserDefaults.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using testsupport::writeFile;

namespace {

// Gives each test its own folders and its own defaults store, so a cached entry from one test
// cannot reach the next.
class SysColumnTest : public testing::Test {
protected:
    SysColumnTest() : defaults(home.root() + "/defaults.plist") {
        platform::setUserDefaults(&defaults);
    }
    // The destructor body runs before the members are destroyed, so the global pointer is cleared
    // while the store still exists.
    ~SysColumnTest() override { platform::setUserDefaults(nullptr); }

    void WriteColumns(const std::string& text) {
        writeFile(home.bundle() + "QmbSysColParam.ini", text);
    }
    // Keeps the order of the columns, so comparing codes checks the order as well as the choice.
    static std::vector<std::int16_t> Codes(const std::vector<QMBColumnConfig>& columns) {
        std::vector<std::int16_t> codes;
        for (const QMBColumnConfig& c : columns) codes.push_back(c.m_nColCode);
        return codes;
    }

    // Must stay above defaults: members are initialised in declaration order, and the constructor
    // builds the store's path from home.root().
    FreshDocuments home;
    platform::UserDefaults defaults;
};

// Column sets as the firm ships them: a fallback, a market family, a market.
const char* const kColumnFile =
    "; columns\r\n"
    "[default]\r\n"
    "10047=名称;name;100;255,255,0;18;1;0\r\n"
    "10058=代码;code;90;244,244,244;18;1;0\r\n"
    "10057=涨幅;percent;90;255,255,255;18;1;1\r\n"
    "[4096]\r\n"
    "10047=名称;name;100;255,255,0;18;1;0\r\n"
    "10049=最新;price;90;255,0;20;1;1;extra;\r\n"
    "10050=涨跌;change;90;300,0,0;18;0;1\r\n"
    "10051=总手;volume;100;1,2,3;18;1\r\n"
    "10067=金额;amount;110;1,2,3;18;1;1;\r\n"
    "[4352]\r\n"
    "10058=代码;code;90;244,244,244;18;1;0\r\n";

}  // namespace

// These values also show through in the tests below, where a refused entry has to leave a column
// exactly like this.
TEST(ColumnConfigTest, NewColumnHasTheDefaults) {
    QMBColumnConfig column;
    EXPECT_EQ(column.m_nColCode, 0);
    EXPECT_FALSE(column.m_nsName);
    EXPECT_FALSE(column.m_nsDisName);
    EXPECT_EQ(column.m_nWidth, 80);
    EXPECT_EQ(column.m_ulColor, 0xFFFFFFu);
    EXPECT_EQ(column.m_nFontSize, 18);
    EXPECT_TRUE(column.m_bCanSort);
    EXPECT_TRUE(column.m_cShow);
}

TEST(ColumnConfigTest, EntryValuesFillAColumn) {
    struct Case {
        const char* value;
        int result;
        const char* disName;
        std::int32_t width;
        std::uint32_t color;
        std::int32_t fontSize;
        bool show;
        bool sort;
    };
    // The fields are display name, name, width, colour, font size, show and sort; at least seven
    // are needed and more are ignored. An empty rest after the last semicolon does not count, so
    // seven semicolons pass and six fail. Each colour part is cut to eight bits: 300 is 0x12C,
    // which leaves 0x2C. A missing part is 0, so "255,0" gives 0xFF0000. A show value of 2 counts
    // as true.
    const Case cases[] = {
        {"名称;name;100;255,255,0;18;1;0", 1, "名称", 100, 0xFFFF00, 18, true, false},
        {"a;b;70;255,0;16;2;1;", 1, "a", 70, 0xFF0000, 16, true, true},
        {"a;b;70;300,0,0;16;0;1;more;fields", 1, "a", 70, 0x2C0000, 16, false, true},
        {";;;;;;;", 1, "", 0, 0, 0, false, false},
        {";;;;;;", 0, nullptr, 80, 0xFFFFFF, 18, true, true},
        {"a;b;70;1,2,3;16;1", 0, nullptr, 80, 0xFFFFFF, 18, true, true},
        {"", 0, nullptr, 80, 0xFFFFFF, 18, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        QMBColumnConfig column;
        // A refused value must change nothing, so the number of fields has to be checked before
        // any of them is stored.
        EXPECT_EQ(column.SetNsValue(c.value), c.result);
        if (c.disName) {
            ASSERT_TRUE(column.m_nsDisName);
            EXPECT_EQ(*column.m_nsDisName, c.disName);
        } else {
            EXPECT_FALSE(column.m_nsDisName);
        }
        EXPECT_EQ(column.m_nWidth, c.width);
        EXPECT_EQ(column.m_ulColor, c.color);
        EXPECT_EQ(column.m_nFontSize, c.fontSize);
        EXPECT_EQ(column.m_cShow, c.show);
        EXPECT_EQ(column.m_bCanSort, c.sort);
        // The code is not part of the value: it is the key in front of the equals sign, and
        // SetNsValue leaves it at 0.
        EXPECT_EQ(column.m_nColCode, 0);
    }
}

TEST_F(SysColumnTest, SetsFallBackToDefault) {
    WriteColumns(kColumnFile);
    QMBSysColumn columns;
    // A set profile shows that the file was the source; with a usable cached entry it stays empty.
    ASSERT_TRUE(columns.m_pProfile);
    EXPECT_EQ(columns.m_aySection, (platform::PlistValue::Array{"default", "4096", "4352"}));
    struct Case {
        const char* set;
        std::vector<std::int16_t> codes;
    };
    // A name without a section, such as 8192, and the empty name both get the default set. A set
    // that exists is used alone: 4352 gives its single column and nothing is merged in from the
    // default.
    const Case cases[] = {
        {"default", {10047, 10058, 10057}},
        // The hidden column and the one with six fields are left out.
        {"4096", {10047, 10049, 10067}},
        {"4352", {10058}},
        {"8192", {10047, 10058, 10057}},
        {"", {10047, 10058, 10057}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.set);
        std::vector<QMBColumnConfig> got;
        EXPECT_EQ(columns.GetColAy(c.set, &got), int(c.codes.size()));
        EXPECT_EQ(Codes(got), c.codes);
    }
    // isHaveKey does not fall back: it answers 0 for a missing section even though GetColAy would
    // still deliver the default columns.
    EXPECT_EQ(columns.isHaveKey("4096"), 1);
    EXPECT_EQ(columns.isHaveKey("4353"), 0);
    EXPECT_EQ(columns.GetColAy("4096", nullptr), 0);
}

TEST_F(SysColumnTest, ColumnsCarryTheirFieldsAndAppendToWhatIsThere) {
    WriteColumns(kColumnFile);
    QMBSysColumn columns;
    std::vector<QMBColumnConfig> got(1);  // one column already there
    // The result is the size of the list, one column already there plus three from the set, so the
    // first new column is at index 1 and the price at index 2.
    EXPECT_EQ(columns.GetColAy("4096", &got), 4);
    const QMBColumnConfig& price = got[2];
    EXPECT_EQ(price.m_nColCode, 10049);
    EXPECT_EQ(*price.m_nsDisName, "最新");
    EXPECT_EQ(*price.m_nsName, "price");
    EXPECT_EQ(price.m_ulColor, 0xFF0000u);
    EXPECT_EQ(price.m_nFontSize, 20);
    EXPECT_TRUE(price.m_bCanSort);
}

TEST_F(SysColumnTest, CodesAreCutTo16Bits) {
    // 75536 is 65536 + 10000, so its low 16 bits are 10000. The code is signed, so -1 stays -1.
    WriteColumns("[default]\r\n75536=x;x;1;1,1,1;1;1;1\r\n-1=y;y;1;1,1,1;1;1;1\r\n");
    std::vector<QMBColumnConfig> got;
    EXPECT_EQ(QMBSysColumn().GetColAy("default", &got), 2);
    EXPECT_EQ(Codes(got), (std::vector<std::int16_t>{10000, -1}));
}

TEST_F(SysColumnTest, AMissingOrUnusableFileGivesNoColumns) {
    std::vector<QMBColumnConfig> got;
    EXPECT_EQ(QMBSysColumn().GetColAy("default", &got), 0);
    WriteColumns("[4096]\r\n10047=a;b;1;1,1,1;1;1;1\r\n");
    // Without a default section there is nothing to fall back to, and an unknown set gives no
    // columns.
    EXPECT_EQ(QMBSysColumn().GetColAy("8192", &got), 0);
    EXPECT_EQ(QMBSysColumn().GetColAy("4096", &got), 1);
}

TEST_F(SysColumnTest, CachedSetsInTheUserDefaultsAreUsedInsteadOfTheFile) {
    WriteColumns(kColumnFile);
    // The cached entry is an array of two: the section names, and a dictionary from set name to
    // {name, key list, values by key}. The separate key list carries the order of the columns.
    platform::PlistValue::Dictionary values{{"10170", "现价;price;90;1,2,3;18;1;1"}};
    platform::PlistValue::Dictionary sets{
        {"default", platform::PlistValue::Array{"default", platform::PlistValue::Array{"10170"},
                                                values}}};
    defaults.setObject("qmbcolumn", platform::PlistValue::Array{
                                        platform::PlistValue::Array{"default"}, sets});
    QMBSysColumn columns;
    EXPECT_FALSE(columns.m_pProfile);
    std::vector<QMBColumnConfig> got;
    // The file has a 4096 section, but the cache does not, so the cached default answers with its
    // one column.
    EXPECT_EQ(columns.GetColAy("4096", &got), 1);
    EXPECT_EQ(got[0].m_nColCode, 10170);
    EXPECT_EQ(columns.m_aySection, platform::PlistValue::Array{"default"});
}

TEST_F(SysColumnTest, ACachedEntryOfTheWrongShapeIsIgnored) {
    WriteColumns(kColumnFile);
    // One element is missing, both elements have the wrong type, or the entry is no array at all.
    // Each time the file has to be read instead, giving the three shown columns of 4096.
    const platform::PlistValue shapes[] = {
        platform::PlistValue::Array{platform::PlistValue::Array{"default"}},
        platform::PlistValue::Array{"not an array", "not a map"},
        platform::PlistValue("text"),
    };
    for (const platform::PlistValue& shape : shapes) {
        defaults.setObject("qmbcolumn", shape);
        QMBSysColumn columns;
        EXPECT_TRUE(columns.m_pProfile);
        std::vector<QMBColumnConfig> got;
        EXPECT_EQ(columns.GetColAy("4096", &got), 3);
    }
}

TEST_F(SysColumnTest, LoadingWithTheFlagSetDoesNothing) {
    WriteColumns(kColumnFile);
    QMBSysColumn columns;
    platform::PlistValue::Dictionary sets{{"x", 1}};
    // Stored only after the object was created, so the constructor has already read three sets
    // from the file. The call with 1 keeps those three; the call with 0 replaces them with the
    // single cached set.
    defaults.setObject("qmbcolumn", platform::PlistValue::Array{platform::PlistValue::Array{}, sets});
    EXPECT_EQ(columns.LoadAndSaveSysColumn(1), 1);
    EXPECT_EQ(columns.m_nsSysCol.size(), 3u);
    EXPECT_EQ(columns.LoadAndSaveSysColumn(0), 1);
    EXPECT_EQ(columns.m_nsSysCol.size(), 1u);
}

TEST(SysColumnShippedTest, EveryShippedColumnIsReadAndShown) {
    FreshDocuments home(FreshDocuments::Bundle::Shipped);
    platform::UserDefaults defaults(home.root() + "/defaults.plist");
    platform::setUserDefaults(&defaults);
    QMBSysColumn columns;
    ASSERT_FALSE(columns.m_aySection.empty());
    for (const auto& [name, set] : columns.m_nsSysCol) {
        SCOPED_TRACE(name);
        // Element 1 of a set is its key list. If GetColAy returns as many columns as there are
        // keys, none was hidden or had too few fields.
        const auto& keys = *(*set.asArray())[1].asArray();
        std::vector<QMBColumnConfig> got;
        EXPECT_EQ(columns.GetColAy(name, &got), int(keys.size()));
        ASSERT_GE(got.size(), 2u);
        EXPECT_EQ(got[0].m_nColCode, 10047);  // name first, then code
        EXPECT_EQ(got[1].m_nColCode, 10058);
        for (const QMBColumnConfig& c : got) {
            EXPECT_FALSE(c.m_nsDisName->empty());
            EXPECT_GT(c.m_nWidth, 0);
        }
    }
    EXPECT_EQ(columns.isHaveKey("default"), 1);
    platform::setUserDefaults(nullptr);
}
