#pragma once
// The scrolling grids of the one-key screens: the components and weights of
// one portfolio (info), the buy orders with an editable price per row, and
// the sell orders with editable quantity and price per row and live totals.
// Each row is a cell view; the grid is the data source of its cells and the
// delegate of their fields. A field is bound to its row when the row is
// made, so no two rows share a field whatever their number. An edit is the
// replacement applied at its range to the field's text; the result is
// checked whole and stored exactly as the field then shows it.
#include "platform/ui/UILabel.h"
#include "platform/ui/UITextField.h"
#include "platform/ui/Weak.h"
#include "portfolio/OneKeyUnionDataDefine.h"
#include "shell/QMBUIBaseGridView.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class VQUnionStockInfo;

// The cells ask their grid for sizes and titles.
class OneKeyUnionGridCellDataSource {
public:
    virtual ~OneKeyUnionGridCellDataSource() = default;
    virtual double widthOfViewInGrid(platform::UIView* cell) = 0;
    virtual double heightOfViewInGrid(platform::UIView* cell) = 0;
    virtual double widthOfColInGrid(platform::UIView* cell, int colIndex) = 0;
    virtual std::string titleOfColInGrid(platform::UIView* cell, int colIndex) = 0;
};
using OneKeyUnionInfoGridCellDataSource = OneKeyUnionGridCellDataSource;
using OneKeyUnionBuyGridCellDataSource = OneKeyUnionGridCellDataSource;
using OneKeyUnionSellGridCellDataSource = OneKeyUnionGridCellDataSource;

// The checked edit of a grid field: the text after replacing range by
// replacement, leading zeros before a digit dropped ("03" is "3"); none when
// the change is refused. Price fields take digits and one point with at most
// two decimals; once a price holds its point, a change must start at the
// point or at most two places after it. Quantity fields take digits only,
// at most nine.
std::optional<std::string> OneKeyGridEditedText(const std::string& text, platform::NSRange range,
                                                const std::string& replacement, bool price);
// "%0.2f" and "%d" as the grids write them.
std::string OneKeyFormatPrice(double value);
std::string OneKeyFormatInt(long long value);

// A row of one of the grids: its column views left to right.
class OneKeyUnionGridCellView : public platform::UIView {
public:
    OneKeyUnionGridCellDataSource* dataSource = nullptr;
    std::vector<std::shared_ptr<platform::UIView>> dataArray;
    char isTitle = 0;
    void setColData(const std::string&, int) {}
    platform::UIView* getColDataByIndex(int) { return nullptr; }

protected:
    // Removes the old column views and lays out count columns with the data
    // source's widths and row height; make gives column col's view (none: an
    // empty label).
    template <class Make>
    void layColumns(int count, Make make);
    static std::shared_ptr<platform::UILabel> label(const std::string& text, std::uint32_t rgb, double size);
    static std::shared_ptr<platform::UITextField> field(const std::string& text, platform::UITextFieldDelegate* delegate);
};

class OneKeyUnionInfoGridCellView : public OneKeyUnionGridCellView {
public:
    // No portfolio: the title row.
    void createCellView(const VQUnionStockInfo* info, int rowIndex);
};
class OneKeyUnionBuyGridCellView : public OneKeyUnionGridCellView {
public:
    void createCellView(const OneKeyUnionBuyCellData* data, platform::UITextFieldDelegate* delegate);
    int cellViewCount = 0;
    std::shared_ptr<platform::UITextField> priceField;
    std::shared_ptr<platform::UILabel> lblTradePrice;
};
class OneKeyUnionSellGridCellView : public OneKeyUnionGridCellView {
public:
    void createCellView(const OneKeyUnionSellCellData* data, platform::UITextFieldDelegate* delegate);
    int cellViewCount = 0;
    int stockCount = 0;
    std::shared_ptr<platform::UITextField> countField, priceField;
    std::shared_ptr<platform::UILabel> lblTradeMoney, lblTradeNumTotal, lblTradePriceTotal, lblTradeMoneyTotal;
};

// What the three grids share: the rows, the stacked layout and the content size.
class OneKeyUnionGridBase : public QMBUIScrollView,
                            public OneKeyUnionGridCellDataSource,
                            public platform::UITextFieldDelegate {
public:
    OneKeyUnionGridBase(double rowHeight, std::vector<double> widths, int columns, double gap,
                        std::vector<std::string> titles);
    double widthOfViewInGrid(platform::UIView* cell) override;
    double heightOfViewInGrid(platform::UIView*) override { return m_rowHeight; }
    double widthOfColInGrid(platform::UIView* cell, int colIndex) override;
    std::string titleOfColInGrid(platform::UIView* cell, int colIndex) override;
    int columnCount() const { return m_columns; }
    void RemoveAllViews();
    bool textFieldShouldReturn(platform::UITextField* textField) override;

    std::vector<std::shared_ptr<OneKeyUnionGridCellView>> rowArray;

protected:
    void addRow(const std::shared_ptr<OneKeyUnionGridCellView>& cell);

private:
    double m_rowHeight, m_gap;
    std::vector<double> m_widths;
    int m_columns;
    std::vector<std::string> m_titles;
};

class OneKeyUnionInfoGridView : public OneKeyUnionGridBase {
public:
    OneKeyUnionInfoGridView();
    // None does nothing; else the title row and one row per component.
    void createGridView(const VQUnionStockInfo* info);
};

class OneKeyUnionBuyGridView : public OneKeyUnionGridBase {
public:
    OneKeyUnionBuyGridView();
    using Rows = std::vector<std::shared_ptr<OneKeyUnionBuyCellData>>;
    void createGridView(const Rows* rows);
    void textFieldDidBeginEditing(platform::UITextField* textField) override;
    void textFieldDidEndEditing(platform::UITextField*) override { valueTemp.clear(); }
    bool shouldChangeCharactersInRange(platform::UITextField* textField, platform::NSRange range,
                                       const std::string& replacement) override;
    // The row a field belongs to; -1 for none.
    int rowOfField(const platform::UITextField* field) const;
    platform::UITextField* priceFieldOfRow(int row) const;
    platform::UILabel* summaryPriceLabel() const { return m_summaryPrice; }
    // The number of data rows (the summary row not counted).
    int dataRowCount() const;

    int rowCount = 0;
    int showSummary = 0;
    std::string valueTemp;
    std::int64_t numTotal = 0;
    float priceTotal = 0, moneyTotal = 0;
    std::vector<std::string> stockWeiTuoPriceArray, stockWeiTuoArray;

private:
    void storePrice(int row, const std::string& text);
    std::map<const platform::UITextField*, int> m_fieldRows;
    platform::UILabel* m_summaryPrice = nullptr;
};

class OneKeyUnionSellGridView : public OneKeyUnionGridBase {
public:
    OneKeyUnionSellGridView();
    using Rows = std::vector<std::shared_ptr<OneKeyUnionSellCellData>>;
    void createGridView(const Rows* rows);
    void textFieldDidBeginEditing(platform::UITextField* textField) override;
    void textFieldDidEndEditing(platform::UITextField*) override { valueTemp.clear(); }
    bool shouldChangeCharactersInRange(platform::UITextField* textField, platform::NSRange range,
                                       const std::string& replacement) override;
    int dataRowCount() const;
    platform::UITextField* countFieldOfRow(int row) const;
    platform::UITextField* priceFieldOfRow(int row) const;
    platform::UILabel* moneyLabelOfRow(int row) const;
    platform::UILabel* summaryNumLabel() const { return m_sumNum; }
    platform::UILabel* summaryPriceLabel() const { return m_sumPrice; }
    platform::UILabel* summaryMoneyLabel() const { return m_sumMoney; }

    int rowCount = 0;
    int showSummary = 0;
    std::string valueTemp;
    // Told, after the grid, when one of its fields starts editing (the
    // sell view, which then follows the keyboard).
    platform::Weak<platform::UITextFieldDelegate> editingObserver;
    std::int64_t numTotal = 0, sellTotal = 0;
    float priceTotal = 0, moneyTotal = 0;
    std::vector<std::string> stockWeiTuoCountArray, stockWeiTuoPriceArray, totalMoneyArray;

private:
    struct Binding {
        int row;
        bool price;
    };
    void store(const Binding& binding, const std::string& text);
    std::map<const platform::UITextField*, Binding> m_fields;
    std::vector<OneKeyUnionSellGridCellView*> m_dataCells;
    platform::UILabel *m_sumNum = nullptr, *m_sumPrice = nullptr, *m_sumMoney = nullptr;
};
