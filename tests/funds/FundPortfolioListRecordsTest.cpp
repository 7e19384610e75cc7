// The portfolio and component records: an item's market, code and weight
// with the market types, the component list keeping the valid items in
// order, the portfolio's validity, type words, emptying and debug-log line.
#include "funds/VQZuHeInfo.h"
#include "platform/ConsoleLog.h"
#include "support/DebugLogCapture.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

// The quotes keep a field that is present but empty ('') apart from one that is absent.
std::string fieldOrAbsent(const std::optional<std::string>& field) { return field ? "'" + *field + "'" : "absent"; }

// An item reads market&code&weight, and commas separate items. SetCodeInfo takes the first item
// alone: "1&510051&40,0&160001&60" gives market 1, code 510051 and weight 40.
TEST(FundPortfolioRecords, ComponentTakesTheFirstItemAndItsMarketType) {
    // The fields are checked apart from the result, because a refused item can still leave its
    // parts behind: "1&51005&40" returns false yet keeps '51005'. With fewer than three parts all
    // the fields stay absent.
    struct Row {
        const char* text;
        bool valid;
        const char* market;  // "absent" or the quoted field
        const char* code;
        const char* weight;
        // Zero stands for no known type. It comes with an invalid item, but also with a valid one
        // whose market has no type, such as 2.
        std::uint16_t marketType;
    };
    // A valid item needs a market, a weight and a code of exactly six characters, so five and
    // seven both fail; a fourth part is ignored. The market is matched as text: "01" is valid but
    // does not get the type of "1".
    const Row rows[] = {
        {"0&160001&60", true, "'0'", "'160001'", "'60'", 0x1201},
        {"1&510051&40", true, "'1'", "'510051'", "'40'", 0x1101},
        {"3&510053&33.34", true, "'3'", "'510053'", "'33.34'", 0x1104},
        {"2&510051&10", true, "'2'", "'510051'", "'10'", 0},
        {"01&510051&10", true, "'01'", "'510051'", "'10'", 0},
        {"1&510051&40&spare", true, "'1'", "'510051'", "'40'", 0x1101},
        {"1&510051&40,0&160001&60", true, "'1'", "'510051'", "'40'", 0x1101},
        {"1&51005&40", false, "'1'", "'51005'", "'40'", 0},
        {"1&5100511&40", false, "'1'", "'5100511'", "'40'", 0},
        {"&510051&40", false, "''", "'510051'", "'40'", 0},
        {"1&510051&", false, "'1'", "'510051'", "''", 0},
        {"1&510051", false, "absent", "absent", "absent", 0},
        {",1&510051&40", false, "absent", "absent", "absent", 0},
        {"", false, "absent", "absent", "absent", 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        VQZuHeCodeInfo info;
        // What an earlier item left is gone first.
        ASSERT_TRUE(info.SetCodeInfo("1&999999&5"));
        EXPECT_EQ(info.SetCodeInfo(r.text), r.valid);
        EXPECT_EQ(info.IsValid(), r.valid);
        EXPECT_EQ(fieldOrAbsent(info.market), r.market);
        EXPECT_EQ(fieldOrAbsent(info.code), r.code);
        EXPECT_EQ(fieldOrAbsent(info.weight), r.weight);
        EXPECT_EQ(info.GetCodeMarket(), r.marketType);
    }
}

TEST(FundPortfolioRecords, EmptyComponentHasNoMarketType) {
    VQZuHeCodeInfo info;
    EXPECT_FALSE(info.IsValid());
    EXPECT_EQ(info.GetCodeMarket(), 0);
    ASSERT_TRUE(info.SetCodeInfo("0&160001&60"));
    info.Empty();
    // An optional holding "" would still count as true here, so this asks for absent fields, not
    // merely empty ones.
    EXPECT_FALSE(info.market || info.code || info.weight);
    EXPECT_EQ(info.GetCodeMarket(), 0);
}

TEST(FundPortfolioRecords, ListCodeKeepsTheValidItemsInOrder) {
    struct Row {
        const char* text;
        std::vector<std::string> codes;
    };
    // A bad item is dropped without stopping the ones after it: "1&51005&40,0&160001&60" still
    // yields 160001. An empty item between two commas is passed over in the same way.
    const Row rows[] = {
        {"1&510051&40,0&160001&60", {"510051", "160001"}},
        {"1&510051&33.33,1&510052&33.33,3&510053&33.34", {"510051", "510052", "510053"}},
        {"1&51005&40,0&160001&60", {"160001"}},
        {"1&510051,0&160001&60", {"160001"}},
        {"1&510051&40,,0&160001&60", {"510051", "160001"}},
        {"1&510051&100", {"510051"}},
        {"", {}},
        {"garbage", {}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        VQZuHeInfo info;
        // A list from before is replaced, not added to.
        ASSERT_EQ(info.SetListCode("1&999999&100"), 1u);
        // The result counts the items kept, not the items in the text: two items with one bad code
        // return 1.
        EXPECT_EQ(info.SetListCode(r.text), r.codes.size());
        EXPECT_EQ(info.GetCodeCount(), r.codes.size());
        ASSERT_TRUE(info.listCodeInfo.has_value()) << "a list, even when empty";
        std::vector<std::string> codes;
        for (const auto& component : *info.listCodeInfo) {
            EXPECT_TRUE(component->IsValid());
            codes.push_back(component->code.value_or("?"));
        }
        EXPECT_EQ(codes, r.codes);
    }
    // A record that was never given a list also counts 0 components; only has_value tells it from
    // one whose list came out empty.
    VQZuHeInfo none;
    EXPECT_EQ(none.GetCodeCount(), 0u);
    EXPECT_FALSE(none.listCodeInfo.has_value());
}

// Each of the middle rows leaves out a single field, so every one of the four is shown to be
// needed by itself.
TEST(FundPortfolioRecords, ValidityWantsCodeNameTypeAndLeastAmount) {
    struct Row {
        const char* name;
        bool code, nameField, type, minAmount;
        bool valid;
    };
    const Row rows[] = {
        {"all four", true, true, true, true, true},
        {"no code", false, true, true, true, false},
        {"no name", true, false, true, true, false},
        {"no type", true, true, false, true, false},
        {"no least amount", true, true, true, false, false},
        {"none", false, false, false, false, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        VQZuHeInfo info;
        // Present counts, even empty.
        if (r.code) info.code = "";
        if (r.nameField) info.name = "";
        if (r.type) info.type = "";
        if (r.minAmount) info.minAmount = "";
        // Filled in every row, to show that a field outside the four cannot make up for a missing
        // one.
        info.latestInfo = "x";
        EXPECT_EQ(info.IsValid(), r.valid);
    }
}

TEST(FundPortfolioRecords, TypeInWords) {
    struct Row {
        std::optional<std::string> type;
        const char* words;
    };
    // The whole text has to match: "12" has no words although it begins with "1". An absent type
    // is allowed and gives the same empty text as an unknown one.
    const Row rows[] = {
        {"1", "股票"}, {"2", "开放式基金"}, {"3", "定投基金组合"}, {"4", ""},
        {"0", ""},     {"", ""},          {std::nullopt, ""},  {"12", ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.type.value_or("absent"));
        VQZuHeInfo info;
        info.type = r.type;
        EXPECT_EQ(info.GetTypeInfo(), r.words);
    }
}

TEST(FundPortfolioRecords, EmptyClearsEveryField) {
    VQZuHeInfo info;
    // The same pointers fill the fields and check them afterwards. A field added to the record is
    // covered only once it is listed here; the component list has another type and is checked
    // separately.
    std::vector<std::optional<std::string>*> fields = {
        &info.ID,        &info.name,     &info.code,       &info.type,     &info.leve1Info, &info.leve2Info,
        &info.period,    &info.riskLevel, &info.initDate,  &info.updateDate, &info.riskInfo, &info.PloyInfo,
        &info.notify,    &info.remind,   &info.initValue,  &info.minAmount, &info.latestInfo};
    for (auto* field : fields) *field = "x";
    info.SetListCode("1&510051&100");
    // Proves the record was filled, so that the checks after Empty mean something.
    ASSERT_TRUE(info.IsValid());
    info.Empty();
    for (std::size_t i = 0; i < fields.size(); ++i) EXPECT_FALSE(fields[i]->has_value()) << i;
    EXPECT_FALSE(info.listCodeInfo.has_value());
    EXPECT_EQ(info.GetCodeCount(), 0u);
}

TEST(FundPortfolioRecords, PrintGoesToTheDebugLogNotTheTerminal) {
    testsupport::ScopedDebugLog debugLog;
    std::vector<std::string> console;
    // The sink writes into the local vector by reference, so it has to be taken off again before
    // the test ends.
    platform::SetConsoleSink([&](std::string_view line) { console.emplace_back(line); });
    VQZuHeInfo info;
    info.name = "中华三分组合";
    info.code = "ZH0003";
    info.type = "2";
    info.minAmount = "1500.00";
    info.latestInfo = "均分配置";
    // Name, code, type, least amount and latest news, in that order, joined by "==" inside square
    // brackets.
    const std::string line = "[中华三分组合==ZH0003==2==1500.00==均分配置]";
    for (const int debugInfo : {1, 0}) {
        SCOPED_TRACE(debugInfo ? "debug log on" : "debug log off");
        // Cleared in each round, or the line printed with the log on would still be found in the
        // round with it off.
        debugLog.clear();
        g_pDefStyle->m_nDebugInfo = debugInfo;
        console.clear();
        // Googletest allows one stderr capture at a time, so each round must collect its text
        // before the next begins.
        testing::internal::CaptureStderr();
        info.print();
        const std::string terminal = testing::internal::GetCapturedStderr();
        EXPECT_EQ(terminal, "");
        // The message after << is evaluated only when the check fails, so front() is not called on
        // an empty vector.
        EXPECT_TRUE(console.empty()) << console.front();
        if (debugInfo) {
            EXPECT_TRUE(debugLog.has(line)) << testsupport::ScopedDebugLog::text();
        } else {
            EXPECT_EQ(testsupport::ScopedDebugLog::text(), "");
        }
    }
    platform::SetConsoleSink(nullptr);
}

}  // namespace
