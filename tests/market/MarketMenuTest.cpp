// Market menus built from the code tables.
#include "MarketTestSupport.h"

#include <gtest/gtest.h>

using markettest::MarketBlockData;
using markettest::MarketHome;
using markettest::deliver;
using markettest::initAnswer;
using markettest::text;
using testserver::MarketKind;
using testserver::MarketStock;

namespace {

// Lays out code-table blocks by hand, delivers them to the loader and checks the menus built from
// them. kind and menuBlockOf make a block from a few names and types; captions and markets turn a
// menu back into a plain list, so a comparison covers order as well as content. The top hex digit
// of a market type decides the family its menu belongs to, and several tests rest on that. Some
// tests skip the delivery and call the loader's menu functions directly.
MarketKind kind(const char* name, std::uint16_t type) {
    MarketKind k;
    k.name = name;
    k.type = type;
    return k;
}

// A block with the kinds, each holding one code.
std::string menuBlockOf(const char* name, std::uint16_t type, std::vector<MarketKind> kinds) {
    MarketBlockData b;
    b.name = name;
    b.type = type;
    b.kinds = std::move(kinds);
    // The counter runs across all kinds, so they get the codes 100000, 100001 and so on, with no
    // repeats. Each kind needs a code, since a kind without one is left out of the menus.
    int n = 0;
    for (const MarketKind& k : b.kinds)
        b.stocks.push_back(MarketStock {k.type, std::to_string(100000 + n++), "", "", 1, 1});
    return b.bytes();
}

std::vector<std::string> captions(const QMBCMenuData& menu) {
    std::vector<std::string> out;
    for (const auto& item : menu.m_ayMenuInfo) out.push_back(item->m_strName);
    return out;
}

std::vector<std::uint16_t> markets(const QMBMarketMenuList& list) {
    std::vector<std::uint16_t> out;
    for (const auto& entry : list) out.push_back(entry->m_nMarket);
    return out;
}

class MarketMenuTest : public ::testing::Test {
protected:
    std::string shanghai() const { return menuBlockOf("上海", 0x1100, {kind("上证A股", 0x1101), kind("上证B股", 0x1102)}); }
    std::string shenzhen() const { return menuBlockOf("深圳", 0x1200, {kind("深证A股", 0x1201)}); }
    MarketHome h;
};

using Types = std::vector<std::uint16_t>;
using Captions = std::vector<std::string>;

}  // namespace

TEST_F(MarketMenuTest, EntriesAreFiledByMarketTypeWithTheUnionFirst) {
    // Shenzhen is delivered before Shanghai, yet the menu comes out sorted by type. The union
    // entry 0x1140 is the exception: it stays first although it is greater than 0x1100.
    deliver(h.loader(), initAnswer({shenzhen(), shanghai(), menuBlockOf("香港", 0x2000, {kind("主板", 0x2001)})}));
    EXPECT_EQ(markets(h.loader().m_pHQMarketMenu), (Types{0x1140, 0x1100, 0x1200}));
    EXPECT_EQ(markets(h.loader().m_pHKMarketMenu), Types{0x2000});
    EXPECT_TRUE(h.loader().m_pQHMarketMenu.empty());
    EXPECT_EQ(h.loader().m_pHQMarketMenu[1]->m_pMenu->m_strName, "上海") << "the block's GBK name";

    // A single block filed into the built menus: a second 0x1100 replaces the first.
    const std::string replacement = menuBlockOf("上海新", 0x1100, {kind("上证A股", 0x1101)});
    // The block's bytes are in a named string, which stays alive as long as the view parsed from
    // them is used.
    auto view = MarketBlockView::ParseExact(const_cast<char*>(replacement.data()), replacement.size());
    ASSERT_TRUE(view);
    h.loader().InitStockType(*view);
    EXPECT_EQ(markets(h.loader().m_pHQMarketMenu), (Types{0x1140, 0x1100, 0x1200}));
    EXPECT_EQ(h.loader().m_pHQMarketMenu[1]->m_pMenu->m_strName, "上海新");
    // 0x1150 lies between 0x1100 and 0x1200, so it has to be inserted in the middle and not added
    // at the end.
    const std::string between = menuBlockOf("中间", 0x1150, {kind("甲", 0x1151)});
    view = MarketBlockView::ParseExact(const_cast<char*>(between.data()), between.size());
    h.loader().InitStockType(*view);
    EXPECT_EQ(markets(h.loader().m_pHQMarketMenu), (Types{0x1140, 0x1100, 0x1150, 0x1200}));
}

TEST_F(MarketMenuTest, FamilyMenuListsTheUnionThenEveryMarketsKinds) {
    deliver(h.loader(), initAnswer({shanghai(), shenzhen()}));
    QMBCHqDataBuffer name;
    auto menu = h.loader().LoadMenu(0x1000, 0, &name);
    ASSERT_TRUE(menu);
    // Five union entries come first, then the two Shanghai kinds and the one from Shenzhen, eight
    // in all. Index 5 is thus the first kind from a delivered block.
    EXPECT_EQ(captions(*menu), (Captions{"沪深A股", "沪深B股", "沪深基金", "沪深指数", "沪深债券", "上证A股", "上证B股", "深证A股"}));
    EXPECT_EQ(menu->GetDataAt(5)->m_nID, 0x1101u);
    EXPECT_EQ(menu->GetDataAt(0)->m_nID, 0x1301u);
    EXPECT_EQ(text(name), "沪深股市");

    QMBCHqDataBuffer untouched;
    untouched.CopyStr("keep");
    // No Hong Kong block was delivered, so there is no menu and the caller's name buffer keeps its
    // text. With no menu to name, a null buffer is accepted too.
    EXPECT_FALSE(h.loader().LoadMenu(0x2000, 0, &untouched));
    EXPECT_EQ(text(untouched), "keep");
    EXPECT_FALSE(h.loader().LoadMenu(0x9000, 0, nullptr));
    EXPECT_TRUE(h.loader().IsHaveValidMenu(0, 0));
}

TEST_F(MarketMenuTest, KindsLeftOutOfTheMenus) {
    // Hidden kinds are hex text separated by a bar. Of the cases below, 0x1104 and 0x1203 are left
    // out because of this setting, and the other false ones without being named in it.
    h.config().m_strHiddenMarket.CopyStr("1104|1203");
    struct Case {
        std::uint16_t type;
        bool listed;
    };
    const Case cases[] = {
        {0x1101, true},  {0x1104, false}, {0x1203, false}, {0x5270, false}, {0x527F, true},
        {0x5271, false}, {0x5F00, false}, {0x5F01, false}, {0x5E00, true},
    };
    for (const Case& c : cases) {
        QMBCMenuData menu;
        // Clearing the low byte gives the market of the kind: 0x527F belongs to 0x5200. With one
        // kind per block, the result is 1 if it is listed and 0 if not.
        const std::string b = menuBlockOf("市场", c.type & 0xFF00, {kind("种类", c.type)});
        auto view = MarketBlockView::ParseExact(const_cast<char*>(b.data()), b.size());
        ASSERT_TRUE(view);
        EXPECT_EQ(QMBCDealInitStock::GetCommBourseInfoMenu(*view, &menu), c.listed ? 1 : 0) << std::hex << c.type;
    }
    QMBCMenuData menu;
    MarketBlockData unnamed;
    unnamed.type = 0x1100;
    // The first kind has a code but no name, the second a name but no code. Either lack is enough
    // to leave a kind out, so the result is 0.
    unnamed.kinds = {kind("", 0x1101), kind("无代码", 0x1102)};
    unnamed.stocks = {MarketStock {0x1101, "600000", "", "", 1, 1}};
    const std::string b = unnamed.bytes();
    EXPECT_EQ(QMBCDealInitStock::GetCommBourseInfoMenu(*MarketBlockView::ParseExact(const_cast<char*>(b.data()), b.size()), &menu), 0)
        << "kinds without a name or without codes";
}

TEST_F(MarketMenuTest, MarketsHeldUnderKindTypesStillBuildTheMenus) {
    // The blocks carry kind types such as 0x1101 where a market type such as 0x1100 is usual. They
    // still count as Shanghai and Shenzhen, and the menu keeps the types as delivered.
    deliver(h.loader(), initAnswer({menuBlockOf("上海", 0x1101, {kind("上证A股", 0x1101)}),
                                    menuBlockOf("深圳", 0x1201, {kind("深证A股", 0x1201)})}));
    EXPECT_TRUE(h.loader().IsHaveShSz());
    EXPECT_EQ(markets(h.loader().m_pHQMarketMenu), (Types{0x1140, 0x1101, 0x1201}));
    EXPECT_TRUE(h.manager.ofType(0x0101).empty()) << "nothing is missing";
}

TEST_F(MarketMenuTest, MissingShenzhenAsksForTheInitialDataInsteadOfBuilding) {
    deliver(h.loader(), initAnswer({shanghai()}));
    EXPECT_FALSE(h.loader().IsHaveShSz());
    // The size may be 0 or 1, so the test does not settle whether the union entry is there by
    // itself.
    EXPECT_TRUE(h.loader().m_pHQMarketMenu.size() <= 1u) << "no rebuild";
    EXPECT_EQ(h.manager.ofType(0x0101).size(), 1u);
    // Shenzhen arrives alone and is merged with the Shanghai block already held. With both present
    // the menu is built.
    deliver(h.loader(), initAnswer({shenzhen()}));
    EXPECT_EQ(markets(h.loader().m_pHQMarketMenu), (Types{0x1140, 0x1100, 0x1200}));
}

TEST_F(MarketMenuTest, ConfiguredUnionMarketsReplaceTheBuiltInOnes) {
    // One configured entry takes the place of all five built-in ones; the two are not joined.
    h.config().m_ayUnionMarket = {std::make_shared<QMBTMenuViewData>(0, 0x1311, "自选组合")};
    QMBCMenuData menu;
    EXPECT_EQ(QMBCDealInitStock::GetUnionMenu(0, &menu), 1);
    EXPECT_EQ(menu.m_strName, "组合板块");
    EXPECT_EQ(captions(menu), Captions{"自选组合"});
    EXPECT_EQ(menu.GetDataAt(0)->m_nID, 0x1311u);
}

TEST_F(MarketMenuTest, FamilyNamesAndTheOutOfExchangeFundMenu) {
    struct Case {
        std::uint16_t type;
        const char* name;
    };
    // The name follows from the family, so a kind such as 0x1101 gives the same name as its market
    // would. Families without a name, here 0x9000 and 0x3000, give an empty string.
    const Case cases[] = {{0x1101, "沪深股市"}, {0x2000, "香港股市"}, {0x4501, "国内期货"},
                          {0x5110, "国际市场"}, {0x8101, "外汇市场"}, {0x9000, ""}, {0x3000, ""}};
    for (const Case& c : cases) EXPECT_EQ(QMBCDealInitStock::GetMainMarketName(c.type), c.name) << std::hex << c.type;
    auto funds = QMBCDealInitStock::LoadOutFundMenu();
    EXPECT_EQ(funds->m_strName, "场外基金");
    EXPECT_EQ(captions(*funds), (Captions{"股票型基金", "债券型基金", "混合型基金", "货币型基金", "开放式基金查询"}));
    // The ID is unsigned, so -3462 is held as 4294963834. The cast makes the comparison use the
    // same wrapped value.
    EXPECT_EQ(funds->GetDataAt(4)->m_nID, static_cast<std::uint32_t>(-3462));
}
