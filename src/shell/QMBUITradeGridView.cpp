/*
 * Draws a table in four panes, a corner, the column titles, a first column and the cells, placed
 * in the containers of a base grid view. The grid makes the panes once, passes texts and row
 * counts on to them, and gives the title and cell panes the same width table so that their columns
 * line up. A tap in the first column or the cells marks the row in both, and the first column
 * reports a new row through the grid to its delegate. Texts given before the panes exist are
 * dropped, while a row count is kept for them.
 */
#include "shell/QMBUITradeGridView.h"

#include "core/QMBColorFunctions.h"
#include "platform/graphics/CGContext.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIImage.h"
#include "shell/ShellGlobals.h"

#include <algorithm>
#include <cmath>

using platform::CGContext;
using platform::New;
using platform::UIColor;
using platform::UIEvent;
using platform::UIFont;
using platform::UIGraphicsGetCurrentContext;
using platform::UIImage;
using platform::UILabel;
using platform::UILineBreakMode;
using platform::UITextAlignment;
using platform::UITouch;
using platform::UITouchSet;
using platform::UIView;

namespace {

constexpr int kH = QMBUITradeGridView::kRowHeight;
constexpr int kLabelTagBase = 100;
constexpr double kMeasureWidth = 3000;
// The first column's texts keep this far from its edges.
constexpr double kFirstColInset = 4;

std::uint32_t firstColText() { return IsDarkStyle() ? 0xFED000 : 0x383838; }
std::uint32_t evenText() { return IsDarkStyle() ? 0xCCCCCC : 0x383838; }
std::uint32_t oddText() { return IsDarkStyle() ? 0xFA4040 : 0x850C04; }
std::uint32_t selectionFill() { return IsDarkStyle() ? 0x555555 : 0xC2C2C2; }
constexpr std::uint32_t kRule = 0x2C2C2C;
// Rows by the sign of their profit or loss.
std::uint32_t profitText() { return IsDarkStyle() ? 0xFA4040 : 0xC00000; }
std::uint32_t lossText() { return IsDarkStyle() ? 0x00D000 : 0x007A00; }

std::uint32_t columnText(std::size_t col) { return col % 2 == 0 ? evenText() : oddText(); }

UIFont gridFont() { return UIFont::boldSystemFontOfSize(QMBUITradeGridView::kFontSize); }

void fill(CGContext* c, CGRect r, std::uint32_t colour) {
    c->setFillColor(QMBCGColorCreateColorRef(colour));
    c->fillRect(r);
}

// The text centred across the cell, its wrapped block centred down it.
// Callers make the font once for all their cells: making one loads it.
void cellText(CGContext* c, const UIFont& font, const std::string& text, CGRect cell, std::uint32_t colour) {
    const CGSize size = font.sizeWithText(text, cell.size.width, UILineBreakMode::CharacterWrap);
    // Rounds to a whole offset: a block 19 high in a cell 34 high gives 7.5 + 0.5 = 8. A block
    // taller than the cell gives a negative offset and begins above it.
    const double v = std::trunc((cell.size.height - size.height) / 2 + 0.5);
    c->setFillColor(QMBCGColorCreateColorRef(colour));
    c->drawTextInRect(text, CGRectMake(cell.origin.x, cell.origin.y + v, cell.size.width, cell.size.height - v), font,
                      UILineBreakMode::CharacterWrap, UITextAlignment::Center);
}

// Drawing and width sums both come through here, so a column outside the table, or a missing
// table, gets the same default width in both.
int widthOf(const QMBTradeColWidths* widths, std::size_t col) {
    return widths && col < widths->size() ? (*widths)[col] : QMBUITradeGridView::kCellWidth;
}

// The row under y among count rows (none on a border).
int rowAt(double y, int count) {
    for (int i = 0; i < count; ++i)
        if (kH * i < y && y < kH * i + kH) return i;
    return -1;
}

bool touchY(const UITouchSet& touches, const UIView* view, double* y) {
    const UITouch* touch = touches.anyObject();
    if (!touch) return false;
    *y = touch->locationInView(view).y;
    return true;
}

}  // namespace

// ---- Corner ----

void QMBINTopLeftView::initWithFrame(CGRect frame) {
    UIView::initWithFrame(frame);
    setBackgroundColor(UIColor::clearColor());
    lblTitle = New<UILabel>(CGRectMake(0, 0, frame.size.width, frame.size.height));
    lblTitle->setBackgroundColor(UIColor::clearColor());
    lblTitle->setTextAlignment(UITextAlignment::Center);
    lblTitle->setFont(gridFont());
    lblTitle->setTextColor(UIColorRandom::colorByCOLORREF(firstColText()));
    addSubview(lblTitle);
}

void QMBINTopLeftView::setNsTitle(const std::string& text) {
    nsTitle = text;
    if (lblTitle) lblTitle->setText(text);
}

// ---- Column titles ----

void QMBINHeaderView::drawRect(CGRect) {
    CGContext* c = UIGraphicsGetCurrentContext();
    if (!c) return;
    const double h = bounds().size.height;
    const QMBTradeColWidths* widths = ayColWidth.get();
    const UIFont font = gridFont();
    double x = 0;
    for (std::size_t i = 0; i < ayHeaderString.size(); ++i) {
        const int w = widthOf(widths, i);
        cellText(c, font, ayHeaderString[i], CGRectMake(x, 0, w, h), columnText(i));
        x += w;
    }
    const int n = static_cast<int>(ayHeaderString.size());
    // A short list of titles still gets rules for the minimum number of columns, so the empty ones
    // show as columns too.
    colCount = std::min(n > QMBUITradeGridView::kMinCols ? n : QMBUITradeGridView::kMinCols,
                        QMBUITradeGridView::kMaxCols);
    const auto separator = UIImage::imageNamed("委托交易标题竖线.png");
    x = 0;
    // The drawn rules need this extra one at the left edge, since the loop puts its rules at right
    // edges only.
    if (!separator) fill(c, CGRectMake(0, 0, 0.5, h), kRule);
    for (int i = 0; i < colCount; ++i) {
        // Moved on before drawing, so the rule falls on the right edge of column i; a picture is
        // centred on that edge.
        x += widthOf(widths, static_cast<std::size_t>(i));
        if (separator)
            separator->drawInRect(CGRectMake(x - separator->size().width / 2, 0, separator->size().width, h));
        else
            fill(c, CGRectMake(x - 0.5, 0, 0.5, h), kRule);
    }
}

// ---- First column ----

void QMBINTitleView::makeLabels() {
    // Labels are only added, never removed. When the row count shrinks, the surplus ones are
    // emptied and hidden below and serve again when it grows.
    while (static_cast<int>(m_labels.size()) < maxShowRows) {
        const int row = static_cast<int>(m_labels.size());
        // Inset from the column's edges, so a long text shrinks inside them.
        auto label = New<UILabel>(CGRectMake(kFirstColInset, row * kH,
                                             QMBUITradeGridView::kFirstColWidth - 2 * kFirstColInset, kH));
        label->setTag(kLabelTagBase + row);
        label->setBackgroundColor(UIColor::clearColor());
        label->setTextAlignment(UITextAlignment::Center);
        label->setFont(gridFont());
        label->setAdjustsFontSizeToFitWidth(true);
        // The colour is set once, when the label is made, while the cells ask for the style at
        // each drawing.
        label->setTextColor(UIColorRandom::colorByCOLORREF(firstColText()));
        label->setHidden(true);
        addSubview(label);
        m_labels.push_back(label);
    }
    m_nInitLable = 1;
    // A negative row count must become 0 before the cast, or it would turn into a huge unsigned
    // number.
    const std::size_t shown = std::min(ayTitleString.size(), static_cast<std::size_t>(std::max(maxShowRows, 0)));
    for (std::size_t i = 0; i < m_labels.size(); ++i) {
        if (i < shown) {
            m_labels[i]->setText(ayTitleString[i]);
            m_labels[i]->setHidden(false);
        } else {
            m_labels[i]->setText("");
            m_labels[i]->setHidden(true);
        }
    }
}

UILabel* QMBINTitleView::RowLabel(int row) const {
    // The label stays owned by m_labels; a row without a label gives null.
    return row >= 0 && row < static_cast<int>(m_labels.size()) ? m_labels[static_cast<std::size_t>(row)].get()
                                                                : nullptr;
}

void QMBINTitleView::setMaxShowRows(int rows) {
    maxShowRows = rows;
    // Also refills the texts, which is why setAyTitleString calls this with an unchanged count
    // after replacing them.
    makeLabels();
    setNeedsDisplay();
}

void QMBINTitleView::drawRect(CGRect) {
    CGContext* c = UIGraphicsGetCurrentContext();
    if (!c) return;
    const auto background = UIImage::imageNamed(IsDarkStyle() ? "QMBTradeGridFirstCol.png" : "QMBTradeGridFirstColWhite.png");
    if (background)
        for (int row = 0; row < maxShowRows; ++row)
            background->drawInRect(CGRectMake(0, row * kH, QMBUITradeGridView::kFirstColWidth, kH));
    // Without titles there is no row to mark, so the selection bar is left out.
    if (ayTitleString.empty()) return;
    const int row = SelectedRow();
    if (const auto image = UIImage::imageNamed("行情选中背景_左.png"))
        image->drawInRect(CGRectMake(0, row * kH, image->size().width * 2, kH));
    else
        fill(c, CGRectMake(2, row * kH, 89, 33), selectionFill());
}

void QMBINTitleView::touchesEnded(const UITouchSet& touches, UIEvent*) {
    double y = 0;
    if (touchY(touches, this, &y)) HandleTouch(y);
}

void QMBINTitleView::HandleTouch(double y) {
    const int row = rowAt(y, static_cast<int>(ayTitleString.size()));
    // Touches on a border, below the last title or on the current row change nothing and are not
    // reported.
    if (row < 0 || row == curIndexRow) return;
    preIndexRow = curIndexRow;
    curIndexRow = row;
    selectRow = {row};
    // The cells are told directly. DoselectRow doesn't call its delegate, so the change doesn't
    // come back here.
    if (inScrollView) inScrollView->DoselectRow(selectRow);
    setNeedsDisplay();
    if (delegate) delegate->OnSelectLine(this, row);
}

void QMBINTitleView::tapOnviewSelectRow(const std::vector<int>& rows) {
    // Called by the cells after a tap. An empty list or a negative row counts as row 0. The cells
    // have marked the row themselves already, so they are not told again.
    const int row = rows.empty() || rows.front() < 0 ? 0 : rows.front();
    selectRow = {row};
    // A tap on the current row ends here and doesn't reach the grid's delegate.
    if (row == curIndexRow) return;
    preIndexRow = curIndexRow;
    curIndexRow = row;
    setNeedsDisplay();
    if (delegate) delegate->OnSelectLine(this, row);
}

// ---- Cells ----

int QMBINGridView::ColumnSlots(std::size_t titles) const {
    // The first row's cell count stands for all rows, held between the minimum and the maximum.
    // The number of titles is applied after that, so it can raise the result above the maximum.
    // With no rows and few titles the minimum remains.
    int n = stringArray.empty() ? QMBUITradeGridView::kMinCols : static_cast<int>(stringArray.front().size());
    n = std::clamp(n, QMBUITradeGridView::kMinCols, QMBUITradeGridView::kMaxCols);
    return std::max(n, static_cast<int>(titles));
}

std::uint32_t QMBINGridView::CellColor(const std::vector<std::string>& row, std::size_t col) const {
    // Colours the whole row by one column's text: "-12.5" gives the loss colour, while "0.00" and
    // an empty text give the profit colour, because only a leading minus is looked for. An index
    // of 0 or less turns this off, and a row too short to have the column falls back to the
    // alternating colours.
    if (m_nYinKuiIndex > 0 && static_cast<std::size_t>(m_nYinKuiIndex) < row.size())
        return row[static_cast<std::size_t>(m_nYinKuiIndex)].rfind('-', 0) == 0 ? lossText() : profitText();
    return columnText(col);
}

void QMBINGridView::setMaxShowRows(int rows) {
    maxShowRows = rows;
    setNeedsDisplay();
}

void QMBINGridView::DoselectRow(const std::vector<int>& rows) {
    preIndexRow = indexRow;
    storeTaps = rows;
    // No rows at all means row 0, the same choice drawRect makes for an empty storeTaps.
    indexRow = rows.empty() ? 0 : rows.front();
    setNeedsDisplay();
}

void QMBINGridView::drawRect(CGRect) {
    CGContext* c = UIGraphicsGetCurrentContext();
    if (!c) return;
    const QMBTradeColWidths* widths = ayColWidth.get();
    // Worked out anew at each drawing, so titles or rows set since the last one are counted.
    colCount = ColumnSlots(titleCount);
    const double used = QMBUITradeGridView::SlotsWidth(widths, colCount);
    const double shownHeight = static_cast<double>(maxShowRows) * kH;
    if (const auto background = UIImage::imageNamed("委托交易背景.png"))
        background->drawInRect(CGRectMake(0, 0, used, shownHeight));
    if (!stringArray.empty()) {
        // A grid with data has a marked row from the first drawing on, even before any tap.
        if (storeTaps.empty()) storeTaps.push_back(0);
        const auto right = UIImage::imageNamed("行情选中背景_右.png");
        const auto middle = UIImage::imageNamed("行情选中背景_中.png");
        for (int row : storeTaps) {
            if (row < 0) continue;
            const double y = static_cast<double>(row) * kH;
            if (right && middle) {
                // The right picture keeps its own width at the end of the columns and the middle
                // one is stretched up to it. If the columns are narrower than the right picture,
                // the middle shrinks to nothing.
                const double rw = right->size().width;
                middle->drawInRect(CGRectMake(0, y, std::max(0.0, used - rw), kH));
                right->drawInRect(CGRectMake(used - rw, y, rw, kH));
            } else {
                fill(c, CGRectMake(0, y, used, kH), selectionFill());
            }
        }
    }
    const auto rule = UIImage::imageNamed("QMBTradeGridContenLineWhite.png");
    // One line more than there are rows, to close the last row at its bottom. The lines come after
    // the selection and before the texts, so the marked row doesn't hide them.
    for (int i = 0; i <= maxShowRows; ++i) {
        const CGRect line = CGRectMake(0, static_cast<double>(i) * kH, used, 1);
        if (rule)
            rule->drawInRect(line);
        else
            fill(c, line, kRule);
    }
    const std::size_t rows = std::min(stringArray.size(), static_cast<std::size_t>(std::max(maxShowRows, 0)));
    const UIFont font = gridFont();
    for (std::size_t r = 0; r < rows; ++r) {
        const std::vector<std::string>& row = stringArray[r];
        double x = 0;
        for (std::size_t col = 0; col < row.size(); ++col) {
            const int w = widthOf(widths, col);
            cellText(c, font, row[col], CGRectMake(x, static_cast<double>(r) * kH, w, kH), CellColor(row, col));
            x += w;
        }
    }
}

void QMBINGridView::touchesEnded(const UITouchSet& touches, UIEvent*) {
    double y = 0;
    if (touchY(touches, this, &y)) HandleTouch(y);
}

void QMBINGridView::HandleTouch(double y) {
    // Only rows that are drawn can be hit: 20 rows of data with a limit of 8 leave rows 0 to 7.
    const int shown = static_cast<int>(std::min(stringArray.size(), static_cast<std::size_t>(std::max(maxShowRows, 0))));
    const int row = rowAt(y, shown);
    const int before = indexRow;
    if (row >= 0) {
        preIndexRow = indexRow;
        indexRow = row;
        storeTaps = {row};
    }
    // Sent even when no row was hit. storeTaps then still holds the earlier choice, and the first
    // column drops it when that row is its current one.
    if (delegate) delegate->tapOnviewSelectRow(storeTaps);
    if (row >= 0 && row != before) setNeedsDisplay();
}

// ---- Grid ----

void QMBUITradeGridView::initWithFrame(CGRect frame) {
    QMBUIBaseGridView::initWithFrame(frame);
    InitSizeAndStyle();
    // Set once more after the sizes and userImgFrame are in place, because InitFrame builds the
    // panes only then.
    setFrame(frame);
}

void QMBUITradeGridView::InitSizeAndStyle() {
    m_nTopViewHeight = kRowHeight;
    m_nLeftViewWidth = kFirstColWidth;
    m_nDefaultCellWidth = kCellWidth;
    m_nDefaultCellHeight = kRowHeight;
    // The panes are created with this block size, the minimum columns by ten rows, and follow
    // SetCenterViewSize afterwards.
    m_szCenterViewSize = CGSizeMake(kMinCols * kCellWidth, 10 * kRowHeight);
    userImgFrame = 1;
    frameFill = 1;
    centerFill = 1;
    topMargin = 0;
    LoadAllImage(-1);
    SetShowFlush(true);
}

void QMBUITradeGridView::setFrame(CGRect frame) {
    QMBUIBaseGridView::setFrame(frame);
    InitFrame(frame);
}

void QMBUITradeGridView::InitFrame(CGRect) {
    // The base lays out its containers first (from setFrame); the panes
    // come once the grid's own sizes are in.
    if (userImgFrame == 0 || !m_pCenterView() || !m_pTopLeftView()) return;
    // setFrame comes through here on each call; an existing corner shows that the panes are built,
    // so a second set isn't added.
    if (m_corner) return;
    const CGSize block = m_szCenterViewSize;
    m_corner = New<QMBINTopLeftView>(CGRectMake(0, 0, kFirstColWidth, kRowHeight));
    m_pTopLeftView()->addSubview(m_corner);

    m_header = New<QMBINHeaderView>(CGRectMake(0, 0, block.width, kRowHeight));
    m_header->setBackgroundColor(UIColor::clearColor());
    m_header->delegate = this;
    // The title and cell panes hold the same table that calcWidths writes into, so new widths
    // reach both with a redraw and need no further call.
    m_header->ayColWidth = m_widths;
    m_pTopView()->addSubview(m_header);

    m_titles = New<QMBINTitleView>(CGRectMake(0, 0, kFirstColWidth, block.height));
    m_titles->setBackgroundColor(UIColor::clearColor());
    m_titles->delegate = this;
    m_pLeftView()->addSubview(m_titles);

    m_cells = New<QMBINGridView>(CGRectMake(0, 0, block.width, block.height));
    m_cells->setBackgroundColor(UIColor::clearColor());
    m_cells->ayColWidth = m_widths;
    m_pCenterView()->addSubview(m_cells);

    // The link runs both ways without a loop: the first column calls DoselectRow, which reports to
    // nobody, and the cells call tapOnviewSelectRow, which doesn't call them back.
    m_titles->inScrollView = m_cells.get();
    m_cells->delegate = m_titles.get();
    // The row count may have been set before the panes existed, so it is passed on here.
    m_titles->setMaxShowRows(m_maxShowRows);
    m_cells->setMaxShowRows(m_maxShowRows);
}

bool QMBUITradeGridView::SetCenterViewSize(CGSize size) {
    // If the base turns the size down, the panes keep their frames and stay in step with it.
    if (!QMBUIBaseGridView::SetCenterViewSize(size)) return false;
    if (m_corner) m_corner->setFrame(CGRectMake(0, 0, kFirstColWidth, kRowHeight));
    if (m_header) m_header->setFrame(CGRectMake(0, 0, size.width, kRowHeight));
    if (m_titles) m_titles->setFrame(CGRectMake(0, 0, kFirstColWidth, size.height));
    if (m_cells) m_cells->setFrame(CGRectMake(0, 0, size.width, size.height));
    return true;
}

void QMBUITradeGridView::setMaxShowRows(int rows) {
    m_maxShowRows = std::max(rows, 0);
    if (m_titles) m_titles->setMaxShowRows(m_maxShowRows);
    if (m_cells) m_cells->setMaxShowRows(m_maxShowRows);
    // The height follows the row count while the width stays as it was.
    SetCenterViewSize(CGSizeMake(m_szCenterViewSize.width, static_cast<double>(m_maxShowRows) * kRowHeight));
}

void QMBUITradeGridView::setTopLeftString(const std::string& text) {
    if (m_corner) m_corner->setNsTitle(text);
}

void QMBUITradeGridView::setAyTitleString(const std::vector<std::string>& texts) {
    if (!m_titles) return;
    m_titles->ayTitleString = texts;
    m_titles->setMaxShowRows(m_maxShowRows);
}

void QMBUITradeGridView::setAyGridString(const std::vector<std::vector<std::string>>& rows) {
    if (!m_cells) return;
    m_cells->stringArray = rows;
    // Pointers spare a copy of the rows; calcWidths uses them only during the call.
    std::vector<const std::vector<std::string>*> measured;
    for (const auto& row : rows) measured.push_back(&row);
    calcWidths(measured);
    setNeedsDisplayAll();
}

void QMBUITradeGridView::setAyHeaderString(const std::vector<std::string>& titles) {
    if (!m_header) return;
    m_header->ayHeaderString = titles;
    // The cells need the number of titles in ColumnSlots, so that their background and rules reach
    // under the last title.
    if (m_cells) m_cells->titleCount = titles.size();
    calcWidths({&titles});
    setNeedsDisplayAll();
}

void QMBUITradeGridView::calcWidths(const std::vector<const std::vector<std::string>*>& rows) {
    // Calls work in pairs: the first starts the widths afresh and the second only widens them, so
    // titles and rows set one after the other share the larger width. Titles measuring 120
    // followed by cells of 150 give 150; the next call, measuring 100, starts again at 100. An
    // extra call between the two shifts the pairing.
    bool replace = calcWidthTimes == 0;
    calcWidthTimes = replace ? 1 : 0;
    QMBTradeColWidths& widths = *m_widths;
    const UIFont font = gridFont();
    std::size_t lastCells = 0;
    for (const std::vector<std::string>* row : rows) {
        const std::size_t n = std::min(row->size(), static_cast<std::size_t>(kMaxCols));
        for (std::size_t col = 0; col < n; ++col) {
            // No measured column gets narrower than the default cell width.
            const int measure = std::max(measureText((*row)[col], font), kCellWidth);
            widths[col] = replace ? measure : std::max(widths[col], measure);
        }
        // Only the first row replaces old widths; the rows after it in the same call may only
        // widen them.
        replace = false;
        // Overwritten by each row, so the total width below goes by the last row measured.
        lastCells = row->size();
    }
    // Columns past the sized ones are drawn 84 wide and must be reachable.
    const int n = std::max(kMinCols, static_cast<int>(lastCells));
    maxCalcWidth = SlotsWidth(m_widths.get(), n);
}

int QMBUITradeGridView::MeasureText(const std::string& text) const { return measureText(text, gridFont()); }

int QMBUITradeGridView::measureText(const std::string& text, const UIFont& font) const {
    const double width = m_measurer ? m_measurer(text)
                                    : font.sizeWithText(text, kMeasureWidth, UILineBreakMode::CharacterWrap).width;
    if (!(width > 0)) return 0;  // also a measure that is not a number
    // Rounded up, since a text 90.2 wide would wrap in 90. The limit is applied before the cast,
    // so an endless width still fits an int.
    return static_cast<int>(std::ceil(std::min(width, kMeasureWidth)));
}

int QMBUITradeGridView::SlotsWidth(const QMBTradeColWidths* widths, int n) {
    // Counts all n columns, taking the default width for those outside the table, just as the
    // panes draw them.
    int sum = 0;
    for (int i = 0; i < n; ++i) sum += widthOf(widths, static_cast<std::size_t>(i));
    return sum;
}

int QMBUITradeGridView::GetColWidth(const QMBTradeColWidths* widths, int n, int defWidth) {
    if (!widths || n <= 0) return 0;
    // Unlike SlotsWidth, this stops at the end of the table and adds nothing for columns beyond
    // it. Widths of 0 or less inside the table count as defWidth: 100, 0 and 90 with a defWidth of
    // 84 give 274.
    const int count = std::min(n, static_cast<int>(widths->size()));
    int sum = 0;
    for (int i = 0; i < count; ++i) {
        const int w = (*widths)[static_cast<std::size_t>(i)];
        sum += w > 0 ? w : defWidth;
    }
    return sum;
}

void QMBUITradeGridView::setYinKuiIndex(int index) {
    if (m_cells) {
        m_cells->m_nYinKuiIndex = index;
        m_cells->setNeedsDisplay();
    }
}

void QMBUITradeGridView::ClearSubViewArray() {
    if (m_titles) {
        // The fields are set directly, not through HandleTouch, so going back to row 0 isn't
        // reported to the delegate. The texts stay as they are.
        m_titles->selectRow = {0};
        m_titles->curIndexRow = 0;
        m_titles->setNeedsDisplay();
    }
    if (m_cells) m_cells->DoselectRow({0});
    m_nSelectRow = 0;
}

void QMBUITradeGridView::setNeedsDisplayAll() {
    // The panes are views with their own drawing, so they are marked one by one as well.
    setNeedsDisplay();
    for (UIView* pane : {static_cast<UIView*>(m_header.get()), static_cast<UIView*>(m_titles.get()),
                         static_cast<UIView*>(m_cells.get())})
        if (pane) pane->setNeedsDisplay();
}

void QMBUITradeGridView::OnSelectLine(UIView* view, int row) {
    // Stored before the delegate is called, so the grid already holds the new row while the
    // delegate runs.
    m_nSelectRow = row;
    if (OnScrollViewSelectDelegate* d = delegate.get()) d->OnSelectLine(view, row);
}

void QMBUITradeGridView::OnSelectLine(UIView* view, int row, int clicked) {
    m_nSelectRow = row;
    if (OnScrollViewSelectDelegate* d = delegate.get()) d->OnSelectLine(view, row, clicked);
}

void QMBUITradeGridView::OnPageBack() {
    if (OnScrollViewSelectDelegate* d = delegate.get()) d->OnTurnPageBack();
}

void QMBUITradeGridView::OnPageNext() {
    if (OnScrollViewSelectDelegate* d = delegate.get()) d->OnTurnPageNext();
}

int QMBUITradeGridView::GetTitleArrayCount() const {
    return m_header ? static_cast<int>(m_header->ayHeaderString.size()) : 0;
}

void QMBUITradeGridView::drawRect(CGRect rect) {
    OnDrawRect(rect);
    const auto left = UIImage::imageNamed("委托交易标题_左背景.png");
    const auto middle = UIImage::imageNamed("委托交易标题_中背景.png");
    const auto right = UIImage::imageNamed("委托交易标题_右背景.png");
    const CGRect content = GetContentRect();
    const double h = GetTopHeight();
    double x = content.origin.x;
    const double end = content.origin.x + content.size.width;
    // The left and middle pictures are drawn once at their own widths, and x moves past them; a
    // missing one takes no room.
    for (const auto& image : {left, middle}) {
        if (!image) continue;
        image->drawInRect(CGRectMake(x, content.origin.y, image->size().width, h));
        x += image->size().width;
    }
    // Besides a missing picture this stops a width of 0, with which the loop below would never
    // end.
    if (!right || right->size().width <= 0) return;
    CGContext* c = UIGraphicsGetCurrentContext();
    if (c) c->saveGState();
    // Tiles are drawn whole and the clip cuts the last one. From 100 to 250, tiles 40 wide start
    // at 100, 140, 180 and 220, and the last would otherwise reach 260.
    if (c) c->clipToRect(CGRectMake(x, content.origin.y, std::max(0.0, end - x), h));
    for (; x < end; x += right->size().width) right->drawInRect(CGRectMake(x, content.origin.y, right->size().width, h));
    // Takes the clip off again, so that later drawing in this context isn't cut to the title
    // strip.
    if (c) c->restoreGState();
}
