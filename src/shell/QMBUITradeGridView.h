#pragma once
// The result grid of the trade queries: a frozen-pane grid with a corner
// text, a row of column titles, a first column and a scrolling block of
// cells, 34 points a row. Every column is as wide as its widest text (at
// least 84 points), rows take the colour of the sign of the profit-and-loss
// column when there is one, and one selected row is kept in step between the
// first column and the cells. The grid pages only through its screen's
// toolbar: the base's pull-to-turn indicators are off.
//
// Each refresh hands over the cells first, then the titles: the two width
// passes alternate between replacing the widths and widening them.
#include "platform/ui/UILabel.h"
#include "platform/ui/Weak.h"
#include "shell/QMBUIBaseGridView.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// What the grid tells its screen; every operation is optional.
class OnScrollViewSelectDelegate : public virtual platform::Trackable {
public:
    virtual ~OnScrollViewSelectDelegate() = default;
    virtual void OnSelectLine(platform::UIView* view, int row) {
        (void)view;
        (void)row;
    }
    virtual void OnSelectLine(platform::UIView* view, int row, int clicked) {
        (void)view;
        (void)row;
        (void)clicked;
    }
    virtual void OnTurnPageBack() {}
    virtual void OnTurnPageNext() {}
};

using QMBTradeColWidths = std::vector<int>;
// The width in points of a text as the grid would draw it.
using QMBTradeTextMeasurer = std::function<double(const std::string& text)>;

class QMBINTopLeftView : public platform::UIView {
public:
    void initWithFrame(CGRect frame) override;
    void setNsTitle(const std::string& text);
    std::string nsTitle;
    std::shared_ptr<platform::UILabel> lblTitle;
};

class QMBUITradeGridView;

class QMBINHeaderView : public platform::UIView {
public:
    void drawRect(CGRect rect) override;
    int cellWidth = 84;
    int colCount = 0;
    std::vector<std::string> ayHeaderString;
    QMBUITradeGridView* delegate = nullptr;
    int m_nDrawFormat = 1;
    std::shared_ptr<QMBTradeColWidths> ayColWidth;
};

class QMBINGridView;

class QMBINTitleView : public platform::UIView {
public:
    void drawRect(CGRect rect) override;
    void touchesEnded(const platform::UITouchSet& touches, platform::UIEvent* event) override;
    // A touch that ended at y in this pane.
    void HandleTouch(double y);
    // The cell pane's selection after a touch there.
    void tapOnviewSelectRow(const std::vector<int>& rows);
    void setMaxShowRows(int rows);
    int SelectedRow() const { return selectRow.empty() || selectRow.front() < 0 ? 0 : selectRow.front(); }
    // The labels of the rows (tag 100 + row); none before the first drawing.
    platform::UILabel* RowLabel(int row) const;

    int curIndexRow = -1;
    int preIndexRow = -1;
    int cellHeight = 34;
    std::vector<std::string> ayTitleString;
    std::vector<int> selectRow{0};
    QMBINGridView* inScrollView = nullptr;
    QMBUITradeGridView* delegate = nullptr;
    int m_nDrawFormat = 1;
    int m_nInitLable = 0;
    int maxShowRows = 10;

private:
    void makeLabels();
    std::vector<std::shared_ptr<platform::UILabel>> m_labels;
};

class QMBINGridView : public platform::UIView {
public:
    void drawRect(CGRect rect) override;
    void touchesEnded(const platform::UITouchSet& touches, platform::UIEvent* event) override;
    void HandleTouch(double y);
    // The first-column pane's selection after a touch there.
    void DoselectRow(const std::vector<int>& rows);
    void setMaxShowRows(int rows);
    // The column slots drawn: cells of the first row (11 without rows), 11 to
    // 50, at least the number of titles.
    int ColumnSlots(std::size_t titles) const;
    // The colour of a cell's text.
    std::uint32_t CellColor(const std::vector<std::string>& row, std::size_t col) const;

    std::vector<std::vector<std::string>> stringArray;
    int cellWidth = 84;
    int cellHeight = 34;
    int colCount = 0;
    int indexRow = -1;
    int preIndexRow = -1;
    std::vector<int> storeTaps;
    QMBINTitleView* delegate = nullptr;
    int m_nDrawFormat = 1;
    int m_nYinKuiIndex = -1;
    int maxShowRows = 10;
    std::size_t titleCount = 0;
    std::shared_ptr<QMBTradeColWidths> ayColWidth;

    // n x 84.
    static int GetMaxWidth(int n) { return n * 84; }
};

class QMBUITradeGridView : public QMBUIBaseGridView, public OnScrollViewSelectDelegate {
public:
    static constexpr int kRowHeight = 34;
    static constexpr int kFirstColWidth = 90;
    static constexpr int kCellWidth = 84;
    static constexpr int kMaxCols = 50;
    static constexpr int kMinCols = 11;
    static constexpr double kFontSize = 16;

    QMBUITradeGridView() = default;
    void initWithFrame(CGRect frame) override;
    void setFrame(CGRect frame) override;
    void drawRect(CGRect rect) override;
    // The base's sizes and the framed look, before the first layout.
    void InitSizeAndStyle();
    // The base's layout, then the panes (made once).
    void InitFrame(CGRect frame);
    // The panes follow a new content size.
    bool SetCenterViewSize(CGSize size);
    void setMaxShowRows(int rows);
    int maxShowRows() const { return m_maxShowRows; }

    void setTopLeftString(const std::string& text);
    void setAyHeaderString(const std::vector<std::string>& titles);
    void setAyTitleString(const std::vector<std::string>& texts);
    void setAyGridString(const std::vector<std::vector<std::string>>& rows);
    void setYinKuiIndex(int index);
    // Both selections back to row 0.
    void ClearSubViewArray();
    // Redraws the grid and its title, first-column and cell panes.
    void setNeedsDisplayAll();

    // From the first-column pane.
    void OnSelectLine(platform::UIView* view, int row) override;
    void OnSelectLine(platform::UIView* view, int row, int clicked) override;
    void OnPageBack() override;
    void OnPageNext() override;
    int GetTitleArrayCount() const;
    // Sum of the first min(n, count) widths (a missing entry: the default);
    // 0 without widths or for n <= 0.
    static int GetColWidth(const QMBTradeColWidths* widths, int n, int defWidth);
    // Sum of the first n widths, 84 for columns past the sized ones: the
    // width the cells are drawn over.
    static int SlotsWidth(const QMBTradeColWidths* widths, int n);
    // The measure of a text for the widths: the bold 16-point font within
    // 3000 points, or the measurer set (tests measure with a fixed advance).
    int MeasureText(const std::string& text) const;
    void setTextMeasurer(QMBTradeTextMeasurer measurer) { m_measurer = std::move(measurer); }

    QMBINTopLeftView* m_pINTopLeftView() const { return m_corner.get(); }
    QMBINHeaderView* m_pINHeaderView() const { return m_header.get(); }
    QMBINTitleView* m_pINTitleView() const { return m_titles.get(); }
    QMBINGridView* m_pINGridView() const { return m_cells.get(); }
    const QMBTradeColWidths& ayColWidth() const { return *m_widths; }

    std::int32_t m_nDrawFormat = 1;
    std::int32_t m_nSelectRow = 0;
    std::int32_t maxShowCols = kMaxCols;
    std::int32_t calcWidthTimes = 0;
    std::int32_t maxCalcWidth = kMinCols * kCellWidth;
    platform::Weak<OnScrollViewSelectDelegate> delegate;

private:
    // A width pass over rows of texts; replace or widen by the toggle.
    void calcWidths(const std::vector<const std::vector<std::string>*>& rows);
    int measureText(const std::string& text, const platform::UIFont& font) const;

    int m_maxShowRows = 10;
    QMBTradeTextMeasurer m_measurer;
    std::shared_ptr<QMBTradeColWidths> m_widths = std::make_shared<QMBTradeColWidths>(kMaxCols, kCellWidth);
    std::shared_ptr<QMBINTopLeftView> m_corner;
    std::shared_ptr<QMBINHeaderView> m_header;
    std::shared_ptr<QMBINTitleView> m_titles;
    std::shared_ptr<QMBINGridView> m_cells;
};
