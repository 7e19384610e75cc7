// The compact search-bar stock search: Shenzhen codes by prefix, at most
// four, once the code tables are loaded; names of eight bytes cut at a
// whole character; the bar's typing, search and cancel; the row cell.
#include "../market/MarketTestSupport.h"
#include "../ui/UITestSupport.h"
#include "quotes/QMBSearchBarController.h"

#include <gtest/gtest.h>

#include <filesystem>

using markettest::MarketHome;
using markettest::deliver;
using markettest::initAnswer;
using testserver::MarketStock;

using Codes = std::vector<std::string>;

namespace {

// The name is turned into GBK, where a Chinese character takes two bytes, so name lengths in the
// checks below count bytes and not characters.
MarketStock marketStock(std::uint16_t type, const char* code, const char* name) {
    return MarketStock {type, code, testserver::gbk(name), "", 1000, 50};
}

std::string searchBlockOf(std::uint16_t type, const std::vector<MarketStock>& stocks) {
    testserver::MarketBlockData b;
    b.name = "测试";
    b.type = type;
    b.stocks = stocks;
    return b.bytes();
}

// The order matters: 300001 stands between 000002 and 000004, so a search for "0" has to step over
// it and go on, and 000006 would be a fifth match, which shows the limit of four. The index comes
// first because one test drops it with begin() + 1.
const std::vector<MarketStock> kShenzhen = {
    marketStock(0x1200, "2A01", "深证成指"),      marketStock(0x1201, "000001", "深圳银行"), marketStock(0x1201, "000002", "万安地产"),
    marketStock(0x1201, "300001", "特锐电气"),    marketStock(0x1201, "000004", "A中华新材"), marketStock(0x1201, "000005", "世纪星源"),
    marketStock(0x1201, "000006", "深振业"),
};
const std::vector<MarketStock> kShanghai = {marketStock(0x1100, "1A0001", "上证指数"), marketStock(0x1101, "600000", "华信银行")};

// The tests load the code tables through the fixture before they search, then compare the codes
// found. The framework builds a new fixture for each test, so each starts with its own home.
class SearchBarTest : public uitest::UIKitTest {
protected:
    void load(const std::vector<std::string>& blocks) { deliver(home.loader(), initAnswer(blocks)); }
    // A result without a code shows up as "?", so it fails the comparison visibly instead of
    // throwing.
    static Codes codes(const QMBStockDataManager& data) {
        Codes out;
        for (const QMBStockDataContain& c : data.searchResultsArray()) out.push_back(c.StockCode().value_or("?"));
        return out;
    }
    MarketHome home;
};

}  // namespace

TEST_F(SearchBarTest, ShenzhenCodesByPrefixAtMostFourInTableOrder) {
    load({searchBlockOf(0x1100, kShanghai), searchBlockOf(0x1200, kShenzhen)});
    struct Case {
        std::string text;
        Codes codes;
    } cases[] = {
        {"0", {"000001", "000002", "000004", "000005"}},
        {"00000", {"000001", "000002", "000004", "000005"}},
        {"3", {"300001"}},
        {"6", {}},  // Shanghai is not searched
        {"2A", {"2A01"}},
        {"9", {}},
        {"", {}},
    };
    // One manager serves the whole table of cases, so each search must also replace what the last
    // one found: "9" has to drop the 2A01 left by "2A".
    QMBStockDataManager data;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        data.setSearchString(c.text);
        EXPECT_EQ(codes(data), c.codes);
        // An empty text is kept as no string at all, not as an empty string, which is why it reads
        // back as "(none)".
        EXPECT_EQ(data.m_currentSearchString.value_or("(none)"), c.text.empty() ? "(none)" : c.text);
    }
}

TEST_F(SearchBarTest, AResultHoldsCodeNameAndMarketType) {
    load({searchBlockOf(0x1100, kShanghai), searchBlockOf(0x1200, kShenzhen)});
    QMBStockDataManager data;
    data.setSearchString("000004");
    ASSERT_EQ(data.searchResultsArray().size(), 1u);
    const QMBStockDataContain& c = data.searchResultsArray()[0];
    EXPECT_EQ(c.StockCode(), "000004");
    // In GBK the full name is 1 + 4 × 2 = 9 bytes. Eight bytes hold A, three whole characters and
    // one half, so seven bytes remain after the cut.
    EXPECT_EQ(c.StockName(), "A中华新") << "eight bytes end in half of 材: cut back to a whole character";
    EXPECT_EQ(c.StockPY(), "A中华新");
    // The market type is given as decimal text: 0x1201 is 4096 + 512 + 1 = 4609.
    EXPECT_EQ(c.StockPlace(), "4609");
    // The address is compared, so the lookup must return the element of the result array itself,
    // not a copy. The reference c is not used again after the next search, which refills that
    // array.
    EXPECT_EQ(data.StockInfoFromIndexPath(0), &c);
    EXPECT_EQ(data.StockInfoFromIndexPath(1), nullptr);
    EXPECT_EQ(data.StockInfoFromIndexPath(-1), nullptr);
    data.setSearchString("000002");
    // Four characters make exactly eight bytes, so this name fits whole.
    EXPECT_EQ(data.searchResultsArray()[0].StockName(), "万安地产");
    EXPECT_FALSE(QMBStockDataContain().StockName()) << "an empty result has no entries";
}

TEST_F(SearchBarTest, NothingBeforeTheTablesAreLoaded) {
    struct Case {
        const char* name;
        std::vector<std::string> blocks;
        Codes codes;
    };
    // Leaving out the first entry removes the index but keeps the ordinary stocks, so an empty
    // result in the cases below cannot come from a lack of matching codes.
    const std::vector<MarketStock> shenzhenWithoutIndex(kShenzhen.begin() + 1, kShenzhen.end());
    const std::vector<MarketStock> shanghaiWithoutIndex(kShanghai.begin() + 1, kShanghai.end());
    const Case cases[] = {
        {"no tables", {}, {}},
        {"neither table starts with its index", {searchBlockOf(0x1100, shanghaiWithoutIndex), searchBlockOf(0x1200, shenzhenWithoutIndex)}, {}},
        {"the Shanghai index alone is enough", {searchBlockOf(0x1100, kShanghai), searchBlockOf(0x1200, shenzhenWithoutIndex)},
         {"000001", "000002", "000004", "000005"}},
        {"no Shenzhen table", {searchBlockOf(0x1100, kShanghai)}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh table object; otherwise the tables of an earlier case would still
        // be there and the later empty results would prove nothing.
        g_pDealInitStock = std::make_unique<QMBCDealInitStock>();
        if (!c.blocks.empty()) load(c.blocks);
        QMBStockDataManager data;
        data.setSearchString("0");
        EXPECT_EQ(codes(data), c.codes);
    }
    g_pDealInitStock.reset();
    QMBStockDataManager data;
    data.setSearchString("0");
    EXPECT_TRUE(data.searchResultsArray().empty()) << "no code-table object";
}

TEST_F(SearchBarTest, TheSearchListFileIsReadOnce) {
    QMBStockDataManager missing;
    missing.initFromDisk();
    // The flag is true although nothing was read, so it cannot tell a caller whether m_storeInfo
    // holds a list; that has to be checked by itself.
    EXPECT_TRUE(missing.isDataAvailable);
    EXPECT_FALSE(missing.m_storeInfo) << "the fresh home's bundle is empty";
    // The variable is changed after the first manager has read, so the two managers look in
    // different bundles. The last argument makes setenv replace a value that is already set.
    setenv("QMB_BUNDLE", std::filesystem::weakly_canonical(testsupport::fixturePath("../../bundle")).c_str(), 1);
    QMBStockDataManager shipped;
    shipped.initFromDisk();
    ASSERT_TRUE(shipped.m_storeInfo);
    EXPECT_FALSE(shipped.m_storeInfo->empty());
    EXPECT_FALSE(QMBStockDataManager::dataCachePath());
}

TEST_F(SearchBarTest, TheBarTypesSearchesAndCancels) {
    load({searchBlockOf(0x1100, kShanghai), searchBlockOf(0x1200, kShenzhen)});
    auto controller = std::make_shared<QMBSearchBarController>();
    window->setRootViewController(controller);
    finishAnimations();
    EXPECT_EQ(controller->title(), "股票查询");
    platform::UISearchBar* bar = controller->searchBar();
    ASSERT_TRUE(bar);
    EXPECT_EQ(controller->tableView()->tableHeaderView(), bar);
    EXPECT_EQ(bar->placeholder(), "搜索股票...");
    EXPECT_TRUE(bar->showsCancelButton());
    // The field needs the keyboard first, or the later checks that it was given up would pass
    // without showing anything.
    ASSERT_TRUE(bar->searchField()->becomeFirstResponder());

    // Text goes in through the field, not through the manager, so this covers the whole way from a
    // keystroke to the rows of the table.
    bar->searchField()->insertText("00");
    EXPECT_EQ(controller->tableView()->numberOfRowsInSection(0), 4);
    // Row 2 is the third match, 000004, since 300001 does not fit the prefix "00".
    auto* cell = dynamic_cast<QMBStockDataViewCell*>(controller->tableView()->cellForRowAtIndexPath(platform::NSIndexPath {0, 2}));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->label(QMBStockDataViewCell::kNameTag)->text(), "A中华新");
    EXPECT_EQ(cell->label(QMBStockDataViewCell::kCodeTag)->text(), "000004");
    EXPECT_EQ(cell->label(QMBStockDataViewCell::kPlaceTag)->text(), "4609");
    cell->setSelected(true, false);
    EXPECT_TRUE(cell->label(QMBStockDataViewCell::kNameTag)->isHighlighted());
    cell->setSelected(false, false);
    EXPECT_FALSE(cell->label(QMBStockDataViewCell::kCodeTag)->isHighlighted());

    // One character is removed at a time: "00" becomes "0", then nothing, and the last step is the
    // one that empties the list.
    bar->searchField()->deleteBackward();
    EXPECT_EQ(controller->tableView()->numberOfRowsInSection(0), 4) << "\"0\" still matches four";
    bar->searchField()->deleteBackward();
    EXPECT_EQ(controller->tableView()->numberOfRowsInSection(0), 0) << "clearing empties the list";
    EXPECT_FALSE(bar->searchField()->isFirstResponder()) << "and takes the keyboard away";

    ASSERT_TRUE(bar->searchField()->becomeFirstResponder());
    bar->searchField()->insertText("3");
    EXPECT_EQ(controller->tableView()->numberOfRowsInSection(0), 1);
    controller->searchBarSearchButtonClicked(bar);
    EXPECT_FALSE(bar->searchField()->isFirstResponder());
    EXPECT_EQ(controller->tableView()->numberOfRowsInSection(0), 1) << "the search key keeps the list";
    // The text is still "3" with one row, so cancelling has something to clear in both the bar and
    // the table.
    controller->searchBarCancelButtonClicked(bar);
    EXPECT_EQ(bar->text(), "");
    EXPECT_EQ(controller->tableView()->numberOfRowsInSection(0), 0);
    // The window lets go of the controller before the test's own pointer to it ends.
    window->setRootViewController(nullptr);
}
