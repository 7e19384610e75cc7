#pragma once
// The stock-list grid of the quote list pages: a framed frozen-pane grid with
// a corner cell, a header row of column titles, a frozen column of names and
// codes and a data pane. The panes only draw cells and report touches; the
// grid view lays them out, loads pages into them, keeps the selected row in
// step between the frozen column and the data pane, and turns swipes and
// pulls at the ends of the list into page changes for its delegate.
#include "core/QMBColumnConfig.h"
#include "platform/RunLoop.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIView.h"
#include "shell/QMBUIBaseGridView.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QMBCReportBase;
class QMBUIEditStockView;

// One cell: its text, colour and whether it changed since the last page.
class QMBHQGridData {
public:
    std::string nsName;
    std::uint32_t clColor = 0xFFFFFF;
    std::uint8_t cChanged = 0;
    // Equal texts (an absent cell differs).
    static bool IsSameData(const QMBHQGridData* a, const QMBHQGridData* b);
};
using QMBHQGridRow = std::vector<QMBHQGridData>;

// Selections and page swipes between the grid's panes, the grid and its page.
class OnHQScrollViewSelectDelegate : public virtual platform::Trackable {
public:
    virtual void OnSelectLine(platform::UIView* view, int row, int clicked) = 0;
    virtual void OnPageChanged(platform::UIView* view, int pageEvent) {
        (void)view;
        (void)pageEvent;
    }
    virtual void OnTurnPageBack() {}
    virtual void OnTurnPageNext() {}
    // A press held on the header at the point; true when the delegate took it.
    virtual bool DealLongPress(CGPoint point) {
        (void)point;
        return false;
    }
};

// Key code of a finger moved from start to end: 37 left, 39 right, 40 up,
// 38 down (more than 25 points along the longer axis), else 0.
int GetMouseMoveType(CGPoint start, CGPoint end);

// The row under y among rowCount rows of cellHeight (none on a boundary).
int GridRowAt(double y, int cellHeight, int rowCount);

class QMBUIHQINCenterView;

class QMBUIHQINLeftTopView : public platform::UIView {
public:
    void drawRect(CGRect rect) override;
    void touchesEnded(const platform::UITouchSet& touches, platform::UIEvent* event) override;
    std::optional<QMBColumnConfig> nsName, nsCode;
    QMBCReportBase* m_pReportBase = nullptr;
    int nameWidth = 0, codeWidth = 0;
};

// The header row: a tap sorts by the column. A press held 0.5 s is offered
// to the list model, which takes none, so its release sorts like a tap.
class QMBUIHQINTopView : public platform::UIView {
public:
    static constexpr double kLongPressSeconds = 0.5;
    ~QMBUIHQINTopView() override;
    void drawRect(CGRect rect) override;
    void touchesBegan(const platform::UITouchSet& touches, platform::UIEvent* event) override;
    void touchesMoved(const platform::UITouchSet& touches, platform::UIEvent* event) override;
    void touchesEnded(const platform::UITouchSet& touches, platform::UIEvent* event) override;
    void touchesCancelled(const platform::UITouchSet& touches, platform::UIEvent* event) override;
    // The column under x (−1 right of the last title or without widths).
    int ColumnAt(double x) const;
    // A title's font (the corner's too): bold, at the column's own size.
    static platform::UIFont TitleFont(const QMBColumnConfig& title);
    void clickedAt(CGPoint point);
    // With force a running timer goes first; one is started unless pending.
    void BegTimer(bool force);
    void EndTimer(bool force);
    // The held press for the list model; true when it took it (it never does).
    bool DealLongPress(CGPoint point);
    bool IsLongPressRunning() const { return timerLongPress.isValid(); }
    int cellWidth = 0, colCount = 0;
    std::vector<QMBColumnConfig> ayHeaderString;
    QMBCReportBase* m_pReportBase = nullptr;
    CGPoint starPoint{};

private:
    void OnDealTimer();
    platform::Timer timerLongPress;
};

// The frozen column: selects rows and reports selections and swipes.
class QMBUIHQINLeftView : public platform::UIView {
public:
    void drawRect(CGRect rect) override;
    void touchesBegan(const platform::UITouchSet& touches, platform::UIEvent* event) override;
    void touchesMoved(const platform::UITouchSet& touches, platform::UIEvent* event) override;
    void touchesEnded(const platform::UITouchSet& touches, platform::UIEvent* event) override;
    // A finger that ended at point after tapCount taps (moved: a swipe).
    void HandleTouch(CGPoint point, int tapCount, bool moved);
    // The data pane selected rows (clicked 1 tap, 2 double tap).
    void tapOnviewSelectRow(const std::vector<int>& rows, int clicked);
    // A row chosen elsewhere: selected, redrawn and reported as is.
    void tapOnviewSelectRowIndex(int row, int clicked);
    // Rows laid out (below 1: 20); labels are added or dropped to match.
    void ChangeMaxRowCount(int n);
    void setCurIndexRow(int row);
    // The font of a row's name or code label: the labels made on the first
    // drawing use the style's report size and 16, rows added later bold 18
    // and 14.
    platform::UIFont LabelFont(int row, bool code) const;

    std::vector<QMBHQGridData> ayNameData, ayCodeData;
    std::vector<int> selectRow{0};
    int curIndexRow = -1, preIndexRow = -1, nSelectRowPos = 0;
    int cellHeight = 36, maxRowCount = 0, nameWidth = 0, codeWidth = 0;
    int indexStarPos = 1;
    bool haveIndex = false;
    platform::Weak<OnHQScrollViewSelectDelegate> delegate;
    QMBUIHQINCenterView* inScrollView = nullptr;

private:
    void report(int clicked);
    CGPoint m_start{};
    int iMouseMove = 0;
    // Per laid-out row: 1 when its labels were added after the first drawing.
    std::vector<std::uint8_t> m_labelAdded;
    bool m_nInitLable = false;
};

class QMBUIHQINCenterView : public platform::UIView {
public:
    void drawRect(CGRect rect) override;
    void touchesEnded(const platform::UITouchSet& touches, platform::UIEvent* event) override;
    void HandleTouch(CGPoint point, int tapCount);
    // The first row of rows becomes the selected one (none given: nothing).
    void DoselectRow(const std::vector<int>& rows);
    // Rows laid out (0 or less: 20).
    void ChangeMaxRowCount(int n) { rowCount = n <= 0 ? 20 : n; }
    void setCurIndexRow(int row);
    // Arrow of a "涨跌" cell text: 1 up, −1 down, 0 none.
    static int ArrowOf(const std::string& text);
    // A cell's text font: bold, plain while the value is marked changed.
    static platform::UIFont CellFont(const QMBHQGridData& cell);

    std::vector<QMBHQGridRow> ayGridData;
    std::vector<QMBColumnConfig> ayHeaderNameString;
    std::vector<int> storeTaps;
    // Drawn under the selected row instead of the style's selection colour.
    std::shared_ptr<platform::UIImage> selectedImage;
    int curIndexRow = -1, preIndexRow = -1, nSelectRowPos = 0;
    int cellWidth = 85, cellHeight = 36, colCount = 16, rowCount = 20;
    bool haveButton = false;
    QMBUIHQINLeftView* delegate = nullptr;
};

class QMBUIReportGridView : public QMBUIBaseGridView, public OnHQScrollViewSelectDelegate {
public:
    QMBUIReportGridView() = default;
    void initWithFrame(CGRect frame) override;
    void setFrame(CGRect frame) override;
    void InitSizeAndStyle();
    void InitFrame(CGRect frame);
    // The grid and its four panes.
    void setNeedsDisplay();
    void setNeedsDisplayAll() { setNeedsDisplay(); }
    // The frame, then the header's strip behind the panes.
    void drawRect(CGRect rect) override;
    // The grid's frame pieces for the style (negative: the current one); every
    // style has the same pictures. Nothing while the framed look is off.
    void LoadAllImage(int nStyle) override;
    // The header strip: the name cell's picture at the left, the strip
    // picture repeated to the right (only while the header is shown).
    void OnDrawTitle(CGRect rect);
    void SetShowTop(bool bHide);

    // A page: titles (name, data columns…, code) and rows (name, data…, code).
    void CreatePageData(const std::vector<QMBHQGridRow>& rows, const std::vector<QMBColumnConfig>& titles);
    void CleanContent();
    void setSelectTableIndex(int row);
    // No row selected or drawn selected; the next tap on any row selects it.
    void ClearSelection();
    int selectTableIndex() const { return m_selectTableIndex; }
    void setShowColNum(int n);
    // The frozen column only as wide as the name field.
    void SetNoStockCodeCol();
    void setM_nDefaultCellWidth(int width);
    void setM_pReportBase(QMBCReportBase* report);
    // Drawn under the selected row of the data pane.
    void SetSelectImage(std::shared_ptr<platform::UIImage> image);
    // Non-zero shows the user-stock editor over the grid with the stored
    // list; zero hides it and stores what was edited.
    void setEditStock(int edit);
    int editStock() const { return m_editStock; }
    QMBUIEditStockView* pEditView() const { return m_editView.get(); }

    // From the frozen column.
    void OnSelectLine(platform::UIView* view, int row, int clicked) override;
    void OnPageChanged(platform::UIView* view, int pageEvent) override;
    void OnPageBack() override;
    void OnPageNext() override;
    bool DealLongPress(CGPoint point) override;

    QMBUIHQINLeftTopView* m_pINLeftTopView() const { return m_corner.get(); }
    QMBUIHQINTopView* m_pINTopView() const { return m_header.get(); }
    QMBUIHQINLeftView* m_pINLeftView() const { return m_names.get(); }
    QMBUIHQINCenterView* m_pINCenterView() const { return m_cells.get(); }

    platform::Weak<OnHQScrollViewSelectDelegate> delegate;
    std::vector<QMBHQGridData> m_ayNameData, m_ayCodeData;
    std::vector<QMBHQGridRow> m_ayGriddata;
    std::vector<QMBColumnConfig> m_ayTitle;
    int m_nNameFieldWidth = 90, m_nCodeFieldWidth = 80, m_nMaxColCount = 16, m_nMaxRowCount = 20;
    int startpos = 0, showColNum = -1;
    std::uint8_t reportType = 0;
    QMBCReportBase* m_pReportBase = nullptr;

private:
    void resizeContent();
    int m_selectTableIndex = -1;
    int m_editStock = 0;
    std::shared_ptr<QMBUIEditStockView> m_editView;
    std::shared_ptr<QMBUIHQINLeftTopView> m_corner;
    std::shared_ptr<QMBUIHQINTopView> m_header;
    std::shared_ptr<QMBUIHQINLeftView> m_names;
    std::shared_ptr<QMBUIHQINCenterView> m_cells;
};
