// The portfolio data the build writes into the bundle and the test server
// sends: read back by the client's readers, and the description's rules.
#include "portfolio/VQDealUnionStockInfo.h"
#include "support/TestSupport.h"
#include "testserver/PortfolioData.h"

#include <gtest/gtest.h>

#include <string>

namespace pf = testserver::portfolio;

// Needs a Setting folder without a portfolio pair, because the readers look there first and would
// return that pair instead. The values below are those of the generated bundle data and must
// change with it.
TEST(PortfolioDataTest, TheBundlesGeneratedPairIsReadWhenTheSettingFolderHasNone) {
    VQUnionStockList list;
    // ReadVQUnionHQIndexFile returns the number of portfolios, so the 2 also guards the accesses
    // to list[0] and list[1] below.
    ASSERT_EQ(VQDealUnionStockInfo::ReadVQUnionHQIndexFile(&list), 2);
    EXPECT_EQ(list[0]->zh_name, "稳健蓝筹组合");
    EXPECT_EQ(list[0]->zh_period, "月");
    EXPECT_EQ(list[0]->zh_Ploy, "精选低估值蓝筹股，按月调整。");
    ASSERT_EQ(list[0]->stockCount, 3);
    EXPECT_EQ(std::string(list[0]->stockList[1]->code, 6), "000001");
    EXPECT_EQ(list[0]->stockList[1]->market, '0');
    EXPECT_FLOAT_EQ(list[0]->stockList[1]->weight, 35.0f);
    EXPECT_EQ(list[1]->stockCount, 2);
    EXPECT_EQ(list[1]->zh_Latest, "新增中华科技。");
}

TEST(PortfolioDataTest, TheServersPortfoliosReadBackInBothForms) {
    const auto portfolios = pf::demoPortfolios();
    const pf::PortfolioFiles files = pf::writeFiles(portfolios);
    VQUnionStockList list;
    ASSERT_EQ(VQDealUnionStockInfo::ReadVQUnionHQByData(&list, files.idx, files.dat), 1);
    // The loop indexes portfolios by the list's positions, so sizes that differ must stop the test
    // here.
    ASSERT_EQ(list.size(), portfolios.size());
    for (std::size_t i = 0; i < list.size(); ++i) {
        EXPECT_EQ(list[i]->zh_code, portfolios[i].code);
        EXPECT_EQ(list[i]->zh_Risk, portfolios[i].risk);
        EXPECT_EQ(list[i]->stockCount, static_cast<int>(portfolios[i].stocks.size()));
    }
}

TEST(PortfolioDataTest, DescriptionLinesAndTheirMistakes) {
    struct Case {
        const char* name;
        const char* text;
        int portfolios;  // -1: refused
    };
    // A blank line parts the two blocks and the # line is skipped. The good and the bad stock line
    // differ only in their first field: 1,600000,40 is accepted and 2,600000,40 refused.
    const Case cases[] = {
        {"two blocks", "id=1\nname=A\nstock=1,600000,40\n\n# note\nid=2\nstock=0,000001,2.5\n", 2},
        {"no '='", "id=1\nname\n", -1},
        {"an unknown key", "id=1\ncolour=red\n", -1},
        {"a bad stock line", "id=1\nstock=2,600000,40\n", -1},
        {"a number that is none", "id=x\n", -1},
        {"no positive id", "name=A\n", -1},
        {"nothing", "", 0},
    };
    for (const Case& c : cases) {
        std::string error;
        const auto got = pf::parseDescription(c.text, &error);
        // A refusal is an empty result together with an error text. Empty input is no refusal: it
        // gives a list of 0 portfolios.
        if (c.portfolios < 0) {
            EXPECT_FALSE(got) << c.name;
            EXPECT_FALSE(error.empty()) << c.name;
            continue;
        }
        ASSERT_TRUE(got) << c.name << ": " << error;
        EXPECT_EQ(static_cast<int>(got->size()), c.portfolios) << c.name;
    }
}
