/*
 * Builds the one-key tables, a composition list and the buy and sell order lists, out of labels
 * and text fields, and keeps what the user types as formatted strings with running totals. A
 * createGridView call drops the old rows, then makes a title cell and one cell per data row; each
 * cell asks its grid through dataSource for sizes and titles, so that pointer is set before
 * createCellView. In the order grids a keystroke goes to shouldChangeCharactersInRange, through
 * OneKeyGridEditedText, and on to the stored arrays and the summary labels. Edits stay in those
 * arrays; the row objects passed in are not written back.
 */
#include "portfolio/OneKeyUnionGridView.h"

#include "core/StockRecords.h"
#include "platform/graphics/UIFont.h"
#include "portfolio/VQDealUnionStockInfo.h"
#include "portfolio/VQUnionStockInfo.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <numeric>
#include <utility>

using platform::NSRange;
using platform::UILabel;
using platform::UITextField;
using platform::UIView;

namespace {

// Splits a 0xRRGGBB number into its three bytes and scales each to 0..1, fully opaque: 0x4093B3
// gives 64/255, 147/255 and 179/255.
platform::UIColor gridRgb(std::uint32_t rgb) {
    return platform::UIColor::colorWithRed(((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0,
                                           (rgb & 0xFF) / 255.0, 1);
}

constexpr std::uint32_t kGridWhite = 0xFFFFFF;
constexpr std::uint32_t kGridCode = 0x4093B3;   // 64, 147, 179
constexpr std::uint32_t kGridText = 0xAFB1B3;   // 175, 177, 179
// A cell's text shrinks to fit its column down to this size: a six-character
// name needs about 84 points at 14 in its 80-point column.
constexpr double kGridLeastFont = 10;

// Half-typed text still has a value: "" and "." count as 0, and "12." as 12.
double gridValue(const std::string& text) { return text.empty() ? 0.0 : std::atof(text.c_str()); }

}  // namespace

// Works out the text a field would hold after an edit, or returns nullopt to refuse it. Quantities
// take digits only; prices also take one dot with at most two digits after it. The range counts
// bytes, which equal characters here because accepted text is plain digits and dots.
std::optional<std::string> OneKeyGridEditedText(const std::string& text, NSRange range, const std::string& replacement,
                                                bool price) {
    // Negative values are ruled out before the casts to unsigned, and a location past the end
    // would make the replace below throw.
    if (range.location < 0 || range.length < 0 || static_cast<std::size_t>(range.location) > text.size() ||
        static_cast<std::size_t>(range.location + range.length) > text.size())
        return std::nullopt;
    const std::string allowed = price ? "0123456789." : "0123456789";
    if (price) {
        const std::size_t dot = text.find('.');
        const auto at = static_cast<std::size_t>(range.location);
        // Once a price has a dot, an edit must start at the dot or at most two places after it. In
        // "12.34" the dot is at 2, so starts 2 to 4 go on to the later checks while 0, 1 and 5 are
        // refused.
        if (dot != std::string::npos && (at < dot || at > dot + 2)) return std::nullopt;
    }
    // A deletion has an empty replacement, which passes here.
    if (replacement.find_first_not_of(allowed) != std::string::npos) return std::nullopt;
    std::string out = text;
    out.replace(static_cast<std::size_t>(range.location), static_cast<std::size_t>(range.length), replacement);
    // The whole result is checked, not only what was typed.
    if (out.find_first_not_of(allowed) != std::string::npos) return std::nullopt;
    const std::size_t newDot = out.find('.');
    if (newDot != std::string::npos) {
        if (out.find('.', newDot + 1) != std::string::npos) return std::nullopt;
        // For "12.345" this is 6 - 2 - 1 = 3 decimals, so the edit is refused.
        if (out.size() - newDot - 1 > 2) return std::nullopt;
    }
    // Leading zeros before a digit go.
    std::size_t lead = 0;
    while (lead + 1 < out.size() && out[lead] == '0' && out[lead + 1] != '.') ++lead;
    // "007" becomes "7" and "00.5" becomes "0.5"; a lone "0" stays, as does the zero in front of a
    // dot. Callers must therefore expect a result that differs from a plain insertion.
    out.erase(0, lead);
    const std::size_t whole = out.find('.') == std::string::npos ? out.size() : out.find('.');
    // At most nine digits before the dot, counted after the zeros are gone, so an accepted
    // quantity of up to 999999999 fits a 32-bit integer.
    if (whole > 9) return std::nullopt;
    return out;
}

// Zero comes out as "0.00", the exact text textFieldDidBeginEditing looks for when it empties a
// price field.
std::string OneKeyFormatPrice(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%0.2f", value);
    return text;
}

// Zero comes out as "0", which the sell grid compares with in the same way for quantities.
std::string OneKeyFormatInt(long long value) {
    char text[32];
    std::snprintf(text, sizeof text, "%lld", value);
    return text;
}

// ---- Cells ----

template <class Make>
void OneKeyUnionGridCellView::layColumns(int count, Make make) {
    // The columns are rebuilt from nothing on each call, so a cell can be filled again without
    // leaving old views behind.
    for (auto& view : dataArray) view->removeFromSuperview();
    dataArray.clear();
    const double height = dataSource ? dataSource->heightOfViewInGrid(this) : 36;
    double x = 0;
    // Columns are placed left to right, each starting where the one before ended. With widths 40,
    // 80, 80 they start at 0, 40 and 120.
    for (int col = 0; col < count; ++col) {
        const double width = dataSource ? dataSource->widthOfColInGrid(this, col) : 80;
        std::shared_ptr<UIView> view = make(col);
        // A column for which make has nothing still gets an empty label, so dataArray holds one
        // view per column and its index is the column number.
        if (!view) view = label("", kGridText, 14);
        view->setFrame(CGRectMake(x, 0, width, height));
        addSubview(view);
        dataArray.push_back(view);
        x += width;
    }
}

// The frame is left empty here; layColumns sets it once the column's place is known.
std::shared_ptr<UILabel> OneKeyUnionGridCellView::label(const std::string& text, std::uint32_t rgb, double size) {
    auto lbl = platform::New<UILabel>(CGRectZero);
    lbl->setText(text);
    lbl->setTextColor(gridRgb(rgb));
    lbl->setFont(platform::UIFont::systemFontOfSize(size));
    lbl->setBackgroundColor(platform::UIColor::clearColor());
    lbl->setTextAlignment(platform::UITextAlignment::Center);
    lbl->setAdjustsFontSizeToFitWidth(true);
    lbl->setMinimumFontSize(kGridLeastFont);
    return lbl;
}

// The delegate is the grid building the cell, so the edits of all its rows arrive at one object
// and the grid has to look up which row a field belongs to.
std::shared_ptr<UITextField> OneKeyUnionGridCellView::field(const std::string& text,
                                                            platform::UITextFieldDelegate* delegate) {
    auto fld = platform::New<UITextField>(CGRectZero);
    fld->setBorderStyle(platform::UITextBorderStyleRoundedRect);
    fld->setFont(platform::UIFont::boldSystemFontOfSize(14));
    fld->setTextColor(platform::UIColor::redColor());
    fld->setKeyboardType(platform::UIKeyboardTypeNumberPad);
    fld->setText(text);
    fld->setDelegate(delegate);
    return fld;
}

void OneKeyUnionInfoGridCellView::createCellView(const VQUnionStockInfo* info, int rowIndex) {
    // The cast is unchecked: a dataSource set on a cell must be a OneKeyUnionGridBase.
    const int cols = dataSource ? static_cast<OneKeyUnionGridBase*>(dataSource)->columnCount() : 5;
    layColumns(cols, [&](int col) -> std::shared_ptr<UIView> {
        if (isTitle) return col < 4 ? label(dataSource ? dataSource->titleOfColInGrid(this, col) : "", kGridWhite, 16)
                                    : nullptr;
        // A missing list or a row outside it gives a row of blank columns rather than a read past
        // the end.
        if (!info || rowIndex < 0 || static_cast<std::size_t>(rowIndex) >= info->stockList.size()) return nullptr;
        const VQStock* stock = info->stockList[static_cast<std::size_t>(rowIndex)].get();
        switch (col) {
        case 0: return label(OneKeyFormatInt(rowIndex + 1), kGridWhite, 14);
        case 1: return label(std::string(stock->code, 6), kGridCode, 14);
        case 2: {
            const QMBCHqDataBuffer name = GetStockInfoName(VQDealUnionStockInfo::ConvertVQStock2StockUserInfo(stock));
            // A name that cannot be found leaves the column empty.
            return label(name.IsValid() ? std::string(name.data()) : std::string(), kGridText, 14);
        }
        case 3: return label(OneKeyFormatPrice(stock->weight), kGridText, 14);
        default: return nullptr;
        }
    });
}

// Fills a buy row, with the price as the one editable column. The title cell passes null data,
// since its texts come from the grid.
void OneKeyUnionBuyGridCellView::createCellView(const OneKeyUnionBuyCellData* data,
                                                platform::UITextFieldDelegate* delegate) {
    // The grid tells the kind of row by which of these is set after the call, so neither may keep
    // a view from an earlier fill.
    priceField.reset();
    lblTradePrice.reset();
    const int cols = dataSource ? static_cast<OneKeyUnionGridBase*>(dataSource)->columnCount() : 12;
    // The summary row is the one whose nID equals the row count: with cellViewCount 4 it is the
    // row numbered 4. This needs nID to count from 1. A cellViewCount of 0 means no row is a
    // summary.
    const bool summary = data && cellViewCount > 0 && data->nID == cellViewCount;
    layColumns(cols, [&](int col) -> std::shared_ptr<UIView> {
        if (isTitle) return col < 7 ? label(dataSource ? dataSource->titleOfColInGrid(this, col) : "", kGridWhite, 16)
                                    : nullptr;
        if (!data) return nullptr;
        switch (col) {
        case 0: return label(summary ? "汇总" : OneKeyFormatInt(data->nID), kGridWhite, 14);
        case 1: return label(data->strSecuCode, kGridCode, 14);
        case 2: return label(data->strSecuName, kGridText, 14);
        case 3: return label(OneKeyFormatInt(data->nTradeAmount), kGridText, 14);
        case 4:
            if (summary) {
                // The summed price is a label because it is computed; the grid keeps a pointer to
                // it and rewrites it after each accepted edit.
                lblTradePrice = label(OneKeyFormatPrice(data->fTradePrice), kGridText, 14);
                lblTradePrice->setTag(data->nID);
                return lblTradePrice;
            }
            priceField = field(OneKeyFormatPrice(data->fTradePrice), delegate);
            // The tag is the row index from 0, but the grid finds the row through its own map of
            // fields, not through the tag.
            priceField->setTag(data->nID - 1);
            return priceField;
        case 5: return label(OneKeyFormatPrice(data->fTradeMoney), kGridText, 14);
        case 6: return label(data->strRemark, kGridText, 14);
        default: return nullptr;
        }
    });
}

// Fills a sell row, where both quantity and price can be edited and the money label follows them.
// In the summary row all three are labels.
void OneKeyUnionSellGridCellView::createCellView(const OneKeyUnionSellCellData* data,
                                                 platform::UITextFieldDelegate* delegate) {
    countField.reset();
    priceField.reset();
    lblTradeMoney.reset();
    lblTradeNumTotal.reset();
    lblTradePriceTotal.reset();
    lblTradeMoneyTotal.reset();
    const int cols = dataSource ? static_cast<OneKeyUnionGridBase*>(dataSource)->columnCount() : 12;
    // Same test as in the buy cell: nID must count from 1 and reach cellViewCount on the last row.
    const bool summary = data && cellViewCount > 0 && data->nID == cellViewCount;
    layColumns(cols, [&](int col) -> std::shared_ptr<UIView> {
        if (isTitle) return col < 8 ? label(dataSource ? dataSource->titleOfColInGrid(this, col) : "", kGridWhite, 16)
                                    : nullptr;
        if (!data) return nullptr;
        switch (col) {
        case 0: return label(summary ? "汇总" : OneKeyFormatInt(data->nID), kGridWhite, 14);
        case 1: return label(data->strSecuCode, kGridCode, 14);
        case 2: return label(data->strSecuName, kGridText, 14);
        case 3: return label(OneKeyFormatInt(data->nMaxAmount), kGridText, 14);
        case 4:
            if (summary) {
                // The total of quantities is a whole number of shares.
                lblTradeNumTotal = label(OneKeyFormatInt(data->nTradeAmount), kGridText, 14);
                // With four rows, stockCount is 3 and the summary's nID is 4, so the three total
                // labels get the tags 31, 41 and 51.
                lblTradeNumTotal->setTag(data->nID - stockCount + 30);
                return lblTradeNumTotal;
            }
            countField = field(OneKeyFormatInt(data->nTradeAmount), delegate);
            // In a data row the tags start at 0 for quantity, 10 for price and 20 for money: the
            // row with nID 1 gets 0, 10 and 20.
            countField->setTag(data->nID - 1);
            return countField;
        case 5:
            if (summary) {
                lblTradePriceTotal = label(OneKeyFormatPrice(data->fTradePrice), kGridText, 14);
                lblTradePriceTotal->setTag(data->nID - stockCount + 40);
                return lblTradePriceTotal;
            }
            priceField = field(OneKeyFormatPrice(data->fTradePrice), delegate);
            priceField->setTag(data->nID + 9);
            return priceField;
        case 6:
            if (summary) {
                lblTradeMoneyTotal = label(OneKeyFormatPrice(data->fTradeMoney), kGridText, 14);
                lblTradeMoneyTotal->setTag(data->nID - stockCount + 50);
                return lblTradeMoneyTotal;
            }
            // Kept as a member so that the grid can rewrite the amount when the quantity or the
            // price of this row changes.
            lblTradeMoney = label(OneKeyFormatPrice(data->fTradeMoney), kGridText, 14);
            lblTradeMoney->setTag(data->nID + 19);
            return lblTradeMoney;
        case 7: return label(data->strRemark, kGridText, 14);
        default: return nullptr;
        }
    });
}

// ---- Grids ----

OneKeyUnionGridBase::OneKeyUnionGridBase(double rowHeight, std::vector<double> widths, int columns, double gap,
                                         std::vector<std::string> titles)
    : m_rowHeight(rowHeight), m_gap(gap), m_widths(std::move(widths)), m_columns(columns), m_titles(std::move(titles)) {}

// Sums all columns, including those without a listed width. The sell grid lists 570 points for
// eight columns and adds four at 80, which makes 890.
double OneKeyUnionGridBase::widthOfViewInGrid(UIView* cell) {
    double width = 0;
    for (int col = 0; col < m_columns; ++col) width += widthOfColInGrid(cell, col);
    return width;
}

// Columns past the end of the width list are 80 points wide, so a grid may list fewer widths than
// it has columns.
double OneKeyUnionGridBase::widthOfColInGrid(UIView*, int colIndex) {
    if (colIndex >= 0 && static_cast<std::size_t>(colIndex) < m_widths.size())
        return m_widths[static_cast<std::size_t>(colIndex)];
    return 80;
}

std::string OneKeyUnionGridBase::titleOfColInGrid(UIView*, int colIndex) {
    if (colIndex >= 0 && static_cast<std::size_t>(colIndex) < m_titles.size())
        return m_titles[static_cast<std::size_t>(colIndex)];
    return {};
}

// Releases the grid's hold on its cells. Derived grids keep raw pointers to cells and their
// fields, so they must clear those together with this call.
void OneKeyUnionGridBase::RemoveAllViews() {
    for (auto& row : rowArray) row->removeFromSuperview();
    rowArray.clear();
    setContentSize(CGSizeMake(0, 0));
}

void OneKeyUnionGridBase::addRow(const std::shared_ptr<OneKeyUnionGridCellView>& cell) {
    const double width = widthOfViewInGrid(cell.get());
    // The row count before the insertion gives the place. With height 36 and gap 3 the title is at
    // 0, the first data row at 39 and the second at 78.
    const double y = static_cast<double>(rowArray.size()) * (m_rowHeight + m_gap);
    cell->setFrame(CGRectMake(0, y, width, m_rowHeight));
    cell->setBackgroundColor(platform::UIColor::clearColor());
    addSubview(cell);
    rowArray.push_back(cell);
    // The content ends at the bottom of the newest row, with no gap after it.
    setContentSize(CGSizeMake(width, y + m_rowHeight));
}

// The return key ends editing; the value has already been stored keystroke by keystroke.
bool OneKeyUnionGridBase::textFieldShouldReturn(UITextField* textField) {
    if (textField) textField->resignFirstResponder();
    return true;
}

// Only three widths are listed for five columns: the weight and the untitled fifth column use the
// 80-point default.
OneKeyUnionInfoGridView::OneKeyUnionInfoGridView()
    : OneKeyUnionGridBase(36, {40, 80, 80}, 5, 0, {"序号", "股票代码", "股票名称", "股票权重"}) {}

void OneKeyUnionInfoGridView::createGridView(const VQUnionStockInfo* info) {
    // A null list leaves the present rows on screen; an empty one clears them down to the title.
    if (!info) return;
    RemoveAllViews();
    auto title = platform::New<OneKeyUnionInfoGridCellView>(CGRectZero);
    // Set before createCellView, which reads the column count, widths and titles through it.
    title->dataSource = this;
    title->isTitle = 1;
    title->createCellView(nullptr, 0);
    addRow(title);
    for (std::size_t i = 0; i < info->stockList.size(); ++i) {
        auto cell = platform::New<OneKeyUnionInfoGridCellView>(CGRectZero);
        cell->dataSource = this;
        cell->createCellView(info, static_cast<int>(i));
        addRow(cell);
    }
}

OneKeyUnionBuyGridView::OneKeyUnionBuyGridView()
    : OneKeyUnionGridBase(36, {40, 80, 80, 80, 80, 100, 70}, 12, 3,
                          {"序号", "证券代码", "证券名称", "委托数量", "委托价格", "委托金额", "备注"}) {}

// Counts the rows that are orders. With showSummary at 2 the last row holds the sums, so four rows
// give 3; an empty list stays at 0.
int OneKeyUnionBuyGridView::dataRowCount() const { return showSummary == 2 && rowCount > 0 ? rowCount - 1 : rowCount; }

void OneKeyUnionBuyGridView::createGridView(const Rows* rows) {
    if (!rows) return;
    RemoveAllViews();
    // These point at fields and a label inside the cells just released, so they are cleared before
    // anything can look them up.
    m_fieldRows.clear();
    m_summaryPrice = nullptr;
    rowCount = static_cast<int>(rows->size());
    stockWeiTuoArray.clear();
    stockWeiTuoPriceArray.clear();
    // Both arrays start with the same prices, but storePrice changes only stockWeiTuoPriceArray.
    // The summary row gets an entry too, which keeps the array index equal to the row index.
    for (const auto& row : *rows) {
        stockWeiTuoArray.push_back(OneKeyFormatPrice(row->fTradePrice));
        stockWeiTuoPriceArray.push_back(OneKeyFormatPrice(row->fTradePrice));
    }
    auto title = platform::New<OneKeyUnionBuyGridCellView>(CGRectZero);
    title->dataSource = this;
    title->isTitle = 1;
    title->createCellView(nullptr, this);
    addRow(title);
    for (std::size_t i = 0; i < rows->size(); ++i) {
        auto cell = platform::New<OneKeyUnionBuyGridCellView>(CGRectZero);
        cell->dataSource = this;
        cell->cellViewCount = showSummary == 2 ? rowCount : 0;
        cell->createCellView((*rows)[i].get(), this);
        // The summary row has no price field and so never enters the map.
        if (cell->priceField) m_fieldRows[cell->priceField.get()] = static_cast<int>(i);
        if (cell->lblTradePrice) m_summaryPrice = cell->lblTradePrice.get();
        addRow(cell);
    }
}

// Gives -1 for a field that is not one of this grid's price fields.
int OneKeyUnionBuyGridView::rowOfField(const UITextField* field) const {
    const auto it = m_fieldRows.find(field);
    return it == m_fieldRows.end() ? -1 : it->second;
}

// The map is keyed by field, so finding one by row is a linear search. The summary row and rows
// out of range give null.
UITextField* OneKeyUnionBuyGridView::priceFieldOfRow(int row) const {
    for (const auto& [field, r] : m_fieldRows)
        if (r == row) return const_cast<UITextField*>(field);
    return nullptr;
}

void OneKeyUnionBuyGridView::textFieldDidBeginEditing(UITextField* textField) {
    // An untouched "0.00" is emptied because the dot rule would refuse a digit typed at its front
    // or its end.
    if (rowOfField(textField) >= 0 && textField->text() == "0.00") textField->setText("");
}

void OneKeyUnionBuyGridView::storePrice(int row, const std::string& text) {
    if (row < 0 || static_cast<std::size_t>(row) >= stockWeiTuoPriceArray.size()) return;
    valueTemp = text;
    // The stored price is in full form even while the field shows half-typed text: "12." is stored
    // as "12.00" and an empty field as "0.00".
    stockWeiTuoPriceArray[static_cast<std::size_t>(row)] = OneKeyFormatPrice(gridValue(text));
    // The total is added up afresh from the stored strings, leaving the summary's own entry out:
    // 10.50 and 2.25 show 12.75. It is a sum of unit prices, not weighted by quantity.
    double sum = 0;
    for (int i = 0; i < dataRowCount() && static_cast<std::size_t>(i) < stockWeiTuoPriceArray.size(); ++i)
        sum += gridValue(stockWeiTuoPriceArray[static_cast<std::size_t>(i)]);
    if (m_summaryPrice) m_summaryPrice->setText(OneKeyFormatPrice(sum));
}

// Returning true lets the field make the edit itself; false means it was refused or that the text
// has been set here. The new price is stored before the field changes, so it comes from the edited
// text and not from the field.
bool OneKeyUnionBuyGridView::shouldChangeCharactersInRange(UITextField* textField, NSRange range,
                                                           const std::string& replacement) {
    const int row = rowOfField(textField);
    if (row < 0) return true;
    const std::string before = textField->text();
    const std::optional<std::string> edited = OneKeyGridEditedText(before, range, replacement, true);
    if (!edited) return false;
    storePrice(row, *edited);
    std::string plain = before;
    // The range has passed the checks in OneKeyGridEditedText, so this replace stays within the
    // text.
    plain.replace(static_cast<std::size_t>(range.location), static_cast<std::size_t>(range.length), replacement);
    if (plain == *edited) return true;
    // Typing 5 after "0" gives "05" plainly but "5" once cleaned. The clean text is set here, and
    // the false below keeps the field from adding the digit again.
    textField->setText(*edited);
    return false;
}

OneKeyUnionSellGridView::OneKeyUnionSellGridView()
    : OneKeyUnionGridBase(35, {40, 80, 80, 80, 70, 70, 80, 70}, 12, 3,
                          {"序号", "证券代码", "证券名称", "可卖数量", "委托数量", "委托价格", "委托金额", "备注"}) {}

// Same rule as in the buy grid; store uses it to keep the old totals out of the new ones.
int OneKeyUnionSellGridView::dataRowCount() const {
    return showSummary == 2 && rowCount > 0 ? rowCount - 1 : rowCount;
}

void OneKeyUnionSellGridView::createGridView(const Rows* rows) {
    if (!rows) return;
    RemoveAllViews();
    // The maps and pointers below refer to views in the cells just released, so they are emptied
    // before the new rows are built.
    m_fields.clear();
    m_dataCells.clear();
    m_sumNum = m_sumPrice = m_sumMoney = nullptr;
    rowCount = static_cast<int>(rows->size());
    stockWeiTuoCountArray.clear();
    stockWeiTuoPriceArray.clear();
    totalMoneyArray.clear();
    for (const auto& row : *rows) {
        stockWeiTuoCountArray.push_back(OneKeyFormatInt(row->nTradeAmount));
        stockWeiTuoPriceArray.push_back(OneKeyFormatPrice(row->fTradePrice));
        totalMoneyArray.push_back("0");
    }
    auto title = platform::New<OneKeyUnionSellGridCellView>(CGRectZero);
    title->dataSource = this;
    title->isTitle = 1;
    title->createCellView(nullptr, this);
    addRow(title);
    for (std::size_t i = 0; i < rows->size(); ++i) {
        auto cell = platform::New<OneKeyUnionSellGridCellView>(CGRectZero);
        cell->dataSource = this;
        cell->cellViewCount = showSummary == 2 ? rowCount : 0;
        // Used only for the tags of the summary labels.
        cell->stockCount = rowCount - 1;
        cell->createCellView((*rows)[i].get(), this);
        const int r = static_cast<int>(i);
        if (cell->countField) m_fields[cell->countField.get()] = Binding{r, false};
        if (cell->priceField) m_fields[cell->priceField.get()] = Binding{r, true};
        // This label exists only in a summary row, where the price and money totals are made in
        // the same pass, so one test covers all three.
        if (cell->lblTradeNumTotal) {
            m_sumNum = cell->lblTradeNumTotal.get();
            m_sumPrice = cell->lblTradePriceTotal.get();
            m_sumMoney = cell->lblTradeMoneyTotal.get();
        } else {
            // Only order rows are listed, so with the summary last the index here equals the row
            // index. The pointers stay valid as long as rowArray holds the cells.
            m_dataCells.push_back(cell.get());
        }
        addRow(cell);
    }
}

// Null for the summary row as well as for rows out of range, as in the two lookups below.
UITextField* OneKeyUnionSellGridView::countFieldOfRow(int row) const {
    return row >= 0 && static_cast<std::size_t>(row) < m_dataCells.size() ? m_dataCells[static_cast<std::size_t>(row)]->countField.get()
                                                                          : nullptr;
}
UITextField* OneKeyUnionSellGridView::priceFieldOfRow(int row) const {
    return row >= 0 && static_cast<std::size_t>(row) < m_dataCells.size() ? m_dataCells[static_cast<std::size_t>(row)]->priceField.get()
                                                                          : nullptr;
}
UILabel* OneKeyUnionSellGridView::moneyLabelOfRow(int row) const {
    return row >= 0 && static_cast<std::size_t>(row) < m_dataCells.size()
               ? m_dataCells[static_cast<std::size_t>(row)]->lblTradeMoney.get()
               : nullptr;
}

void OneKeyUnionSellGridView::textFieldDidBeginEditing(UITextField* textField) {
    const auto it = m_fields.find(textField);
    if (it == m_fields.end()) return;
    // The zero to clear depends on the column: "0.00" for a price, "0" for a quantity.
    if (it->second.price ? textField->text() == "0.00" : textField->text() == "0") textField->setText("");
    // The observer is told after the clearing, so it sees the emptied field, and it hears only of
    // fields that belong to this grid.
    if (platform::UITextFieldDelegate* observer = editingObserver.get()) observer->textFieldDidBeginEditing(textField);
}

void OneKeyUnionSellGridView::store(const Binding& binding, const std::string& text) {
    const auto r = static_cast<std::size_t>(binding.row);
    // A negative row turns into a huge unsigned number in the cast above and is rejected here too.
    if (r >= stockWeiTuoCountArray.size() || r >= stockWeiTuoPriceArray.size() || r >= totalMoneyArray.size()) return;
    valueTemp = text;
    if (binding.price)
        stockWeiTuoPriceArray[r] = OneKeyFormatPrice(gridValue(text));
    else
        stockWeiTuoCountArray[r] = OneKeyFormatInt(std::atoll(text.c_str()));
    // Both factors come from the arrays, so an edit of one uses the stored value of the other: 200
    // shares at "10.50" give "2100.00".
    const double money = gridValue(stockWeiTuoCountArray[r]) * gridValue(stockWeiTuoPriceArray[r]);
    totalMoneyArray[r] = OneKeyFormatPrice(money);
    if (UILabel* label = moneyLabelOfRow(binding.row)) label->setText(totalMoneyArray[r]);
    // Kept in 64 bits because three rows of 999999999 already add up to more than a 32-bit integer
    // holds.
    long long quantities = 0;
    double prices = 0, moneys = 0;
    for (int i = 0; i < dataRowCount() && static_cast<std::size_t>(i) < totalMoneyArray.size(); ++i) {
        const auto k = static_cast<std::size_t>(i);
        quantities += std::atoll(stockWeiTuoCountArray[k].c_str());
        prices += gridValue(stockWeiTuoPriceArray[k]);
        moneys += gridValue(totalMoneyArray[k]);
    }
    if (m_sumNum) m_sumNum->setText(OneKeyFormatInt(quantities));
    if (m_sumPrice) m_sumPrice->setText(OneKeyFormatPrice(prices));
    if (m_sumMoney) m_sumMoney->setText(OneKeyFormatPrice(moneys));
}

// Works like the buy grid's version, with the binding deciding whether a dot is allowed and which
// array is changed. A field not in the map is left to edit itself freely.
bool OneKeyUnionSellGridView::shouldChangeCharactersInRange(UITextField* textField, NSRange range,
                                                            const std::string& replacement) {
    const auto it = m_fields.find(textField);
    if (it == m_fields.end()) return true;
    const std::string before = textField->text();
    const std::optional<std::string> edited = OneKeyGridEditedText(before, range, replacement, it->second.price);
    if (!edited) return false;
    store(it->second, *edited);
    std::string plain = before;
    plain.replace(static_cast<std::size_t>(range.location), static_cast<std::size_t>(range.length), replacement);
    if (plain == *edited) return true;
    // Deleting the 1 of "100" leaves "00" plainly but "0" once cleaned, so the field is set here
    // and its own edit is declined.
    textField->setText(*edited);
    return false;
}
