// The one-key grids: the checked edit of price and quantity fields through
// the fields' own edit path, the stored texts and the summary labels, a
// sell list of twelve rows whose fields stay apart, the information grid
// of a portfolio with and without components, and the sample trade grid.
#include "../ui/UITestSupport.h"
#include "portfolio/OneKeyUnionGridView.h"
#include "portfolio/VQUIOneKeyTradeGridView.h"
#include "portfolio/VQUnionStockInfo.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

using platform::NSRange;
using platform::UITextField;

namespace {

// Builds rows numbered from 1, 100 shares each. The optional summary row takes the next number and
// carries the sum of the prices, so a total that wrongly counted it would come out doubled.
std::vector<std::shared_ptr<OneKeyUnionBuyCellData>> buyRows(const std::vector<float>& prices, bool summary) {
    std::vector<std::shared_ptr<OneKeyUnionBuyCellData>> rows;
    float total = 0;
    for (std::size_t i = 0; i < prices.size(); ++i) {
        auto row = std::make_shared<OneKeyUnionBuyCellData>();
        row->nID = static_cast<int>(i) + 1;
        row->strSecuCode = "60000" + std::to_string(i % 10);
        row->nTradeAmount = 100;
        row->fTradePrice = prices[i];
        row->fTradeMoney = prices[i] * 100;
        total += prices[i];
        rows.push_back(row);
    }
    if (summary) {
        auto sum = std::make_shared<OneKeyUnionBuyCellData>();
        sum->nID = static_cast<int>(prices.size()) + 1;
        sum->strSecuCode = sum->strSecuName = kOneKeySummaryText;
        sum->fTradePrice = total;
        rows.push_back(sum);
    }
    return rows;
}

// Unlike buyRows, this appends the summary row in every case, so the result holds n + 1 entries.
// Codes repeat after ten rows: rows 0 and 10 share one, as do rows 1 and 11, so a row cannot be
// identified by its code. No trade quantity is set here, and the tests expect it to start at 0.
std::vector<std::shared_ptr<OneKeyUnionSellCellData>> sellRows(int n) {
    std::vector<std::shared_ptr<OneKeyUnionSellCellData>> rows;
    for (int i = 0; i < n; ++i) {
        auto row = std::make_shared<OneKeyUnionSellCellData>();
        row->nID = i + 1;
        row->strSecuCode = "00000" + std::to_string(i % 10);
        row->nMaxAmount = 1000;
        row->fTradePrice = 10;
        rows.push_back(row);
    }
    auto sum = std::make_shared<OneKeyUnionSellCellData>();
    sum->nID = n + 1;
    sum->strSecuCode = sum->strSecuName = kOneKeySummaryText;
    rows.push_back(sum);
    return rows;
}

class OneKeyGridTest : public uitest::UIKitTest {
protected:
    // The user's edit: the caret or selection, then typing, deleting or pasting.
    void edit(UITextField* field, const std::string& start, NSRange selection, const std::string& action,
              const std::string& text = {}) {
        // Editing begins before the start text is set, because beginning an edit empties a price
        // field that shows 0.00. The selection comes last, since it refers to positions in the new
        // text.
        field->becomeFirstResponder();
        field->setText(start);
        field->setSelectedRange(selection);
        // Any action other than "type" and "delete" pastes, so a misspelt action in a case would
        // paste its text without complaint.
        if (action == "type")
            field->insertText(text);
        else if (action == "delete")
            field->deleteBackward();
        else
            field->paste(text);
    }
};

}  // namespace

TEST_F(OneKeyGridTest, BuyPriceEditsAreCheckedWholeAndStoredAsShown) {
    auto grid = platform::New<OneKeyUnionBuyGridView>(CGRectMake(0, 0, 930, 300));
    window->addSubview(grid);
    grid->showSummary = 2;
    const auto rows = buyRows({10.5f, 8.0f}, true);
    grid->createGridView(&rows);
    ASSERT_EQ(grid->rowArray.size(), 4u) << "title, two rows, summary";
    // Field rows are counted from the first stock, while rowArray starts with the title, so field
    // row 0 sits in rowArray[1].
    UITextField* field = grid->priceFieldOfRow(0);
    ASSERT_NE(field, nullptr);
    struct Case {
        const char* name;
        const char* start;
        NSRange selection;
        const char* action;
        const char* text;
        const char* shown;
        const char* stored;  // none: the row's price keeps its former text
    };
    // Selections are {start, length}. Once a price has its point, the digits before it stay fixed,
    // except that a digit may be added right at the point: 10.5 with the caret at 2 and a typed 3
    // gives 103.5. A selection may start at the point, so {2, 3} cuts 12.34 to 12, but {1, 3} also
    // covers the 2 and is refused. The whole part holds at most nine digits, which is why removing
    // the point from 12345678.91 is refused: ten would remain.
    const Case cases[] = {
        {"10.5 and a digit", "10.5", {4, 0}, "type", "5", "10.55", "10.55"},
        {"a third decimal", "10.55", {5, 0}, "type", "1", "10.55", nullptr},
        {"a digit at the start", "10.5", {0, 0}, "type", "1", "10.5", nullptr},
        {"a digit inside the whole part", "10.5", {1, 0}, "type", "3", "10.5", nullptr},
        {"a digit right at the point", "10.5", {2, 0}, "type", "3", "103.5", "103.50"},
        {"a digit right after the point", "10.5", {3, 0}, "type", "2", "10.25", "10.25"},
        {"a digit after the point with two decimals", "10.55", {3, 0}, "type", "2", "10.55", nullptr},
        {"retyping the whole price", "10.50", {0, 5}, "type", "8", "10.50", nullptr},
        {"pasting over the whole price", "10.50", {0, 5}, "paste", "12.80", "10.50", nullptr},
        {"deleting before the point", "12.34", {2, 0}, "delete", "", "12.34", nullptr},
        {"deleting the point", "12.34", {3, 0}, "delete", "", "1234", "1234.00"},
        {"deleting the point leaves ten whole digits", "12345678.91", {9, 0}, "delete", "", "12345678.91", nullptr},
        {"deleting a selection across the point", "12.34", {1, 3}, "delete", "", "12.34", nullptr},
        {"deleting the decimals from the point", "12.34", {2, 3}, "delete", "", "12", "12.00"},
        {"replacing a selection with a point", "1234", {2, 0}, "type", ".", "12.34", "12.34"},
        {"deleting from 12.34", "12.34", {5, 0}, "delete", "", "12.3", "12.30"},
        {"0 then 3", "0", {1, 0}, "type", "3", "3", "3.00"},
        {"an edit in the middle", "1234", {2, 0}, "type", "5", "12534", "12534.00"},
        {"a paste", "", {0, 0}, "paste", "7.5", "7.5", "7.50"},
        {"a paste with a letter", "", {0, 0}, "paste", "7a", "", nullptr},
        {"a second point", "7.5", {3, 0}, "type", ".", "7.5", nullptr},
        {"ten whole digits", "123456789", {9, 0}, "type", "1", "123456789", nullptr},
        {"a field already holding a letter", "1x", {2, 0}, "type", "2", "1x", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The marker separates a refused edit from one that stores the same text again: after a
        // refused third decimal the field shows 10.55 either way, but the marker survives only if
        // nothing was stored. It also shows that the setText inside edit() does not store by
        // itself.
        grid->stockWeiTuoPriceArray[0] = "untouched";
        edit(field, c.start, c.selection, c.action, c.text);
        // The field keeps what was typed while the array takes two decimals, so 12.3 on screen is
        // stored as 12.30.
        EXPECT_EQ(field->text(), c.shown);
        EXPECT_EQ(grid->stockWeiTuoPriceArray[0], c.stored ? c.stored : "untouched");
    }
    // The summary label adds the data rows' prices (the summary row not counted).
    edit(field, "10.5", {4, 0}, "type", "5");
    // 10.55 + 8.00 = 18.55. The summary row was built with 18.50 as its own price, so including it
    // would give 37.05.
    EXPECT_EQ(grid->summaryPriceLabel()->text(), "18.55");
    // Two stocks and the summary row have an entry here; the title row has none.
    EXPECT_EQ(grid->stockWeiTuoPriceArray.size(), 3u);
    // A price field showing 0.00 is emptied when editing begins.
    UITextField* second = grid->priceFieldOfRow(1);
    second->setText("0.00");
    second->becomeFirstResponder();
    EXPECT_EQ(second->text(), "");
}

TEST_F(OneKeyGridTest, SellQuantityAndPriceKeepRowMoneyAndTotals) {
    auto grid = platform::New<OneKeyUnionSellGridView>(CGRectMake(0, 0, 890, 300));
    window->addSubview(grid);
    grid->showSummary = 2;
    const auto rows = sellRows(3);
    grid->createGridView(&rows);
    // One entry per stock plus one for the summary. They start as a plain "0" and take two
    // decimals once a row's money is computed.
    EXPECT_EQ(grid->totalMoneyArray, (std::vector<std::string>{"0", "0", "0", "0"}));
    ASSERT_NE(grid->summaryNumLabel(), nullptr);
    EXPECT_EQ(grid->summaryNumLabel()->tag(), 31);
    EXPECT_EQ(grid->summaryPriceLabel()->tag(), 41);
    EXPECT_EQ(grid->summaryMoneyLabel()->tag(), 51);

    // "0" then "3" in a quantity field stores 3, not 03.
    edit(grid->countFieldOfRow(0), "0", {1, 0}, "type", "3");
    EXPECT_EQ(grid->countFieldOfRow(0)->text(), "3");
    EXPECT_EQ(grid->stockWeiTuoCountArray[0], "3");
    // 3 shares at the 10.00 that sellRows gives each stock.
    EXPECT_EQ(grid->moneyLabelOfRow(0)->text(), "30.00");

    // Row 2 to 500 at 10.00: five thousand, whole-number quantity total.
    edit(grid->countFieldOfRow(2), "", {0, 0}, "paste", "500");
    EXPECT_EQ(grid->moneyLabelOfRow(2)->text(), "5000.00");
    EXPECT_EQ(grid->totalMoneyArray[2], "5000.00");
    // 3 + 0 + 500: row 1 still has no quantity. The money total follows the same rows, 30 + 0 +
    // 5000 = 5030.
    EXPECT_EQ(grid->summaryNumLabel()->text(), "503");
    EXPECT_EQ(grid->summaryMoneyLabel()->text(), "5030.00");

    // A price change recomputes that row and the price and money totals.
    edit(grid->priceFieldOfRow(2), "10.00", {5, 0}, "delete");
    edit(grid->priceFieldOfRow(2), "10.0", {2, 2}, "paste", ".5");
    EXPECT_EQ(grid->priceFieldOfRow(2)->text(), "10.5");
    EXPECT_EQ(grid->stockWeiTuoPriceArray[2], "10.50");
    // 500 × 10.50 = 5250, and with the 30.00 of row 0 the money total is 5280. The price total is
    // 10 + 10 + 10.50 = 30.50, whatever the quantities are.
    EXPECT_EQ(grid->moneyLabelOfRow(2)->text(), "5250.00");
    EXPECT_EQ(grid->summaryPriceLabel()->text(), "30.50");
    EXPECT_EQ(grid->summaryMoneyLabel()->text(), "5280.00");
    // Once a price has its point, its whole part takes no change before it.
    edit(grid->priceFieldOfRow(1), "10.00", {0, 0}, "type", "2");
    EXPECT_EQ(grid->priceFieldOfRow(1)->text(), "10.00");
    // The refused digit must leave the total alone as well; had 210.00 been accepted, it would
    // read 230.50.
    EXPECT_EQ(grid->summaryPriceLabel()->text(), "30.50");

    // Letters and points never enter a quantity.
    edit(grid->countFieldOfRow(1), "5", {1, 0}, "type", ".");
    EXPECT_EQ(grid->countFieldOfRow(1)->text(), "5");
    edit(grid->countFieldOfRow(1), "5", {1, 0}, "type", "x");
    EXPECT_EQ(grid->countFieldOfRow(1)->text(), "5");
}

TEST_F(OneKeyGridTest, TwelveSellRowsKeepTheirFieldsApart) {
    auto grid = platform::New<OneKeyUnionSellGridView>(CGRectMake(0, 0, 890, 300));
    window->addSubview(grid);
    grid->showSummary = 2;
    const auto rows = sellRows(12);
    grid->createGridView(&rows);
    // Twelve stocks, the title and the summary. At 35 points a row they need 490, more than the
    // 300 of the frame, so the lower rows are reached by scrolling.
    ASSERT_EQ(grid->rowArray.size(), 14u);
    EXPECT_GE(grid->contentSize().height, 14 * 35.0) << "every row can be scrolled to";
    // Rows 10 and 11 are the first with two-digit indexes, where a field looked up by a number
    // made from row and column could be confused with one of row 0 or 1.
    edit(grid->countFieldOfRow(11), "", {0, 0}, "type", "2");
    edit(grid->priceFieldOfRow(10), "10.00", {5, 0}, "delete");
    EXPECT_EQ(grid->stockWeiTuoCountArray[11], "2");
    EXPECT_EQ(grid->stockWeiTuoCountArray[1], "0") << "row 1 shares no field with row 11";
    EXPECT_EQ(grid->stockWeiTuoPriceArray[10], "10.00");
    EXPECT_EQ(grid->stockWeiTuoPriceArray[0], "10.00");
    // 2 × 10.00, on row 11 alone. Row 1 keeps 0.00, and the quantity total of 2 shows that no
    // other row took the digit.
    EXPECT_EQ(grid->moneyLabelOfRow(11)->text(), "20.00");
    EXPECT_EQ(grid->moneyLabelOfRow(1)->text(), "0.00");
    EXPECT_EQ(grid->summaryNumLabel()->text(), "2");
}

TEST_F(OneKeyGridTest, InfoGridListsComponentsWithWeights) {
    auto grid = platform::New<OneKeyUnionInfoGridView>(CGRectMake(0, 0, 360, 300));
    grid->createGridView(nullptr);
    EXPECT_TRUE(grid->rowArray.empty()) << "none does nothing";
    VQUnionStockInfo empty;
    grid->createGridView(&empty);
    EXPECT_EQ(grid->rowArray.size(), 1u) << "the title row only";
    EXPECT_EQ(grid->widthOfViewInGrid(nullptr), 360);

    VQUnionStockInfo info;
    for (const char* code : {"600000", "000001"}) {
        auto stock = std::make_unique<VQStock>();
        stock->market = code[0] == '6' ? '1' : '0';
        // Copies the six digits without a terminator, so the codes in the list above must be at
        // least six characters long.
        std::memcpy(stock->code, code, 6);
        stock->weight = 37.5f;
        info.stockList.push_back(std::move(stock));
    }
    // Building again replaces the earlier rows: three are expected, the title and two stocks,
    // where appending to the empty portfolio's title row would give four.
    grid->createGridView(&info);
    ASSERT_EQ(grid->rowArray.size(), 3u);
    // Reads a cell as a label. The cast result is not checked, so this suits label cells only, and
    // the row count has to be asserted first.
    auto text = [&](std::size_t row, std::size_t col) {
        return dynamic_cast<platform::UILabel*>(grid->rowArray[row]->dataArray[col].get())->text();
    };
    EXPECT_EQ(text(0, 1), "股票代码");
    EXPECT_EQ(text(1, 0), "1");
    EXPECT_EQ(text(2, 1), "000001");
    EXPECT_EQ(text(2, 3), "37.50");
    // Row 2 starts below the title and the first stock: 2 × 36 = 72.
    EXPECT_EQ(grid->rowArray[2]->frame().origin.y, 72) << "rows of 36 without gaps";
}

TEST_F(OneKeyGridTest, SampleGridBuildsTitleAndSampleRows) {
    auto grid = platform::New<VQUIOneKeyTradeGridView>(CGRectMake(0, 0, 930, 300));
    EXPECT_EQ(grid->widthOfViewInTradeGrid(nullptr), 930);
    // The count includes the title, so 3 gives the title and two sample rows, and the 1 further
    // down leaves the title alone.
    grid->createGridView(3);
    ASSERT_EQ(grid->rowArray.size(), 3u);
    // In a sample row column 2 is an editable text field, while the title cells are labels, hence
    // the two different casts.
    auto* price = dynamic_cast<UITextField*>(grid->rowArray[1]->dataArray[2].get());
    ASSERT_NE(price, nullptr);
    EXPECT_EQ(price->text(), "10.99");
    EXPECT_EQ(dynamic_cast<platform::UILabel*>(grid->rowArray[0]->dataArray[4].get())->text(), "交易金额");
    grid->createGridView(0);
    EXPECT_EQ(grid->rowArray.size(), 3u) << "0 leaves the grid as it was";
    grid->createGridView(1);
    EXPECT_EQ(grid->rowArray.size(), 1u) << "the title row only";
}
