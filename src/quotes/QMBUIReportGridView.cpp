/*
 * Draws a quote table as four panes, a corner, a header row, a frozen name and code column and the
 * data cells, and turns touches on them into selections, page turns and header clicks.
 * CreatePageData splits the rows and titles among the panes, which InitFrame must have built by
 * then, since panes not yet made are skipped. A tap on the cells goes to the frozen column, from
 * there to the grid's OnSelectLine, which writes the row back into both panes and then tells the
 * grid's own delegate. Header and corner taps go straight to the report object.
 */
#include "quotes/QMBUIReportGridView.h"

#include "core/QMBCDisStyleObj.h"
#include "core/QMBCMacFont.h"
#include "core/QMBCOrvCDC.h"
#include "market/QMBCReportBase.h"
#include "platform/graphics/CGContext.h"
#include "platform/graphics/UIFont.h"
#include "quotes/QMBUIEditUserStock.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>

namespace {

// Kept free at each side of a name or code drawn smaller to fit its field.
constexpr double kFittedInset = 2;

// Fallback fill behind a changed value, used when the background picture does not load.
constexpr std::uint32_t kChangedBack = 0x5A4A10;
constexpr std::uint32_t kHeaderBack = 0x202838;
constexpr std::uint32_t kHeaderText = 0xCCCCCC;
// Colours of the drawn triangles, which stand in for the up and down pictures when those do not
// load.
constexpr std::uint32_t kArrowUp = 0xFF3232, kArrowDown = 0x00E600;
// A drag must be longer than this along its main axis: 25 points is still a tap, 26 is a swipe.
constexpr int kSwipeMin = 25;
// Marker kept in iMouseMove from the first move until the finger lifts, so that the lift can tell
// a drag from a tap.
constexpr int kMoved = 4096;
const char kChangeTitle[] = "涨跌";
// Offsets from the cell's top left corner, for the arrow pictures; the drawn triangle is placed by
// half the cell height instead.
constexpr double kArrowTop = 15;
constexpr double kArrowInset = 4;

std::shared_ptr<platform::UIImage> picture(const char* name) { return platform::UIImage::imageNamed(name); }

// A display name that is set wins even when it is empty; the plain name serves when there is none,
// and an empty text when both are unset.
std::string titleText(const QMBColumnConfig& c) { return c.m_nsDisName.value_or(c.m_nsName.value_or("")); }

// Takes the field as a member pointer so that one null test of g_pDefStyle covers every style
// value read here.
std::int32_t style(std::int32_t QMBCDisStyleObj::*field, std::int32_t fallback) {
    return g_pDefStyle ? (*g_pDefStyle).*field : fallback;
}

// The edges are cut to whole numbers, not the width, so neighbouring boxes meet without a gap: x
// 10.5 and w 20.25 give 10 to 30, and the next box, from 30.75, starts at 30.
QMBCOrvRect box(double x, double y, double w, double h) {
    return QMBCOrvRectMake(static_cast<int>(x), static_cast<int>(y), static_cast<int>(x + w), static_cast<int>(y + h));
}

// Lives for one drawRect call: it binds to the graphics context current at that moment, so it has
// to be made inside a drawing pass and not kept.
struct Painter {
    QMBCOrvCDC dc;
    Painter() { dc.InitDC(platform::UIGraphicsGetCurrentContext()); }
    // Fonts are made once per size and weight and drawing pass.
    void font(int size, bool bold) {
        // Smaller requests are raised to 8, so text that is too wide even at 8 keeps that size.
        size = std::max(size, 8);
        // Bold sizes are stored negated, 16 bold as -16, so both weights share one map. The 0 in
        // current means no font selected yet and cannot equal a key, sizes being at least 8.
        const int key = bold ? -size : size;
        if (key == current) return;
        current = key;
        auto& made = fonts[key];
        if (!made)
            made = bold ? QMBCMacFont::CreateFontName(nullptr, size)
                        : QMBCMacFont::CreateFontString(platform::UIFont::systemFontFamily(), size);
        dc.SelectObjectFont(made);
    }
    void font(const platform::UIFont& f) { font(static_cast<int>(f.pointSize()), f.isBold()); }
    int current = 0;
    std::map<int, std::shared_ptr<QMBCMacFont>> fonts;
    void centred(const std::string& text, double x, double y, double w, double h, std::uint32_t colour) {
        dc.DrawText(text.c_str(), box(x, y, w, h), 0x5, colour);
    }
    // Centred in the box, the font made smaller until the text fits across
    // with a little room at each side: glyphs that reach the box's edges lie
    // under the column lines and look cut.
    void fitted(const std::string& text, double x, double y, double w, double h, std::uint32_t colour,
                const platform::UIFont& f) {
        font(f);
        // For a 90-wide name field the room is 86. A text 120 wide at size 18 goes to 18 * 86 /
        // 120 = 12.9, cut to 12, and is then measured again.
        const double room = w - 2 * kFittedInset;
        int size = static_cast<int>(f.pointSize());
        int wide = dc.GetTextExtent(text.c_str()).cx;
        // Each pass lowers size by at least one, so the loop ends even when the measured width
        // stops shrinking. The test for a positive width keeps the division below from meeting
        // zero.
        while (wide > room && wide > 0 && size > 1) {
            // Glyph widths do not scale exactly with the size: measure again.
            size = std::max(1, std::min(size - 1, static_cast<int>(size * room / wide)));
            font(size, f.isBold());
            wide = dc.GetTextExtent(text.c_str()).cx;
        }
        centred(text, x, y, w, h, colour);
    }
    // Centred across w; the text's top half the spare height below y, the
    // height measured with the current font unless given.
    void titled(const std::string& text, double x, double y, double w, double h, std::uint32_t colour,
                double textHeight = -1) {
        // Callers pass a height when the text must line up with something measured in another
        // font, as the data cells do.
        if (textHeight < 0) textHeight = dc.GetTextExtent(text.c_str()).cy;
        // Rounds halves up: a 19-high text in a 36-high cell has 17 to spare and starts 9 below y.
        const double top = std::floor((h - textHeight) * 0.5 + 0.5);
        dc.DrawText(text.c_str(), box(x, y + top, w, h), 0x1, colour);
    }
};

// A style size under 12 is raised to 12; without a style object the size is 16.
int fontSize() { return std::max(style(&QMBCDisStyleObj::m_nReportFontSize, 16), 12); }

// A cell's text is bold until its value changes.
bool cellBold(const QMBHQGridData& cell) { return !cell.cChanged; }

// Returns false and leaves point and taps untouched when the set holds no touch, which is why
// callers start taps at 0.
bool touchPoint(const platform::UITouchSet& touches, const platform::UIView* view, CGPoint* point, int* taps) {
    const platform::UITouch* touch = touches.anyObject();
    if (!touch) return false;
    *point = touch->locationInView(view);
    *taps = touch->tapCount();
    return true;
}

}  // namespace

// Compares the text alone, so cells that differ in colour or in the changed flag still count as
// the same. Two null pointers are the same, one null is not.
bool QMBHQGridData::IsSameData(const QMBHQGridData* a, const QMBHQGridData* b) {
    if (a == b) return true;
    if (!a || !b) return false;
    return a->nsName == b->nsName;
}

// Gives the direction code that OnPageChanged understands: 37 finger to the left, 39 to the right,
// 40 up, 38 down, 0 for too short a move. From (100, 50) to (60, 60) dx is -40 and dy 10, so the
// result is 37. When both distances are equal the move counts as vertical.
int GetMouseMoveType(CGPoint start, CGPoint end) {
    const int dx = static_cast<int>(end.x - start.x), dy = static_cast<int>(end.y - start.y);
    if (std::abs(dy) < std::abs(dx)) return std::abs(dx) > kSwipeMin ? (dx <= 0 ? 37 : 39) : 0;
    return std::abs(dy) > kSwipeMin ? (dy <= 0 ? 40 : 38) : 0;
}

// Both borders are excluded, so a point exactly on a row line belongs to no row: with 36-high rows
// y = 40 gives row 1, while y = 36 gives -1, as do points below the last row.
int GridRowAt(double y, int cellHeight, int rowCount) {
    if (cellHeight <= 0) return -1;
    for (int r = 0; r < rowCount; ++r)
        if (r * cellHeight < y && y < (r + 1) * cellHeight) return r;
    return -1;
}

// ---- Corner and header ----

void QMBUIHQINLeftTopView::drawRect(CGRect) {
    Painter p;
    const CGSize size = bounds().size;
    const CGRect all = CGRectMake(0, 0, size.width, size.height);
    if (auto back = picture("背景_线头_名称.png")) back->drawInRect(all);
    else p.dc.FillRect(box(0, 0, size.width, size.height), static_cast<std::uint32_t>(style(&QMBCDisStyleObj::m_BackColor, kHeaderBack)));
    // Until CreatePageData has supplied titles the corner shows its background alone.
    if (!nsName) return;
    if (auto title = picture("QMBReportTitle.png")) title->drawInRect(all);
    p.font(QMBUIHQINTopView::TitleFont(*nsName));
    p.titled(titleText(*nsName), 0, 0, size.width, size.height, nsName->m_ulColor);
}

void QMBUIHQINLeftTopView::touchesEnded(const platform::UITouchSet&, platform::UIEvent*) {
    // The corner displays the first title but reports the last one, since CreatePageData stores
    // the final title in nsCode. A tap anywhere in the corner counts.
    if (!nsCode || !m_pReportBase) return;
    m_pReportBase->OnClickHeadCol(*nsCode);
}

int QMBUIHQINTopView::ColumnAt(double x) const {
    // Negative positions are refused before the cast, which would otherwise cut -0.5 to 0 and name
    // the first column.
    if (cellWidth <= 0 || x < 0) return -1;
    // With 85-wide cells x = 200 gives column 2; positions past the last title give -1.
    const int i = static_cast<int>(x) / cellWidth;
    return i < static_cast<int>(ayHeaderString.size()) ? i : -1;
}

// Shared with the corner view, so its title follows the same size and weight rule as the header
// row.
platform::UIFont QMBUIHQINTopView::TitleFont(const QMBColumnConfig& title) {
    return platform::UIFont::boldSystemFontOfSize(title.m_nFontSize);
}

void QMBUIHQINTopView::drawRect(CGRect) {
    if (ayHeaderString.empty()) return;
    Painter p;
    const double h = bounds().size.height;
    bool arrows = false;
    // This starting value is never compared: the test in the loop needs arrows, and item is
    // replaced wherever arrows becomes true.
    std::uint16_t item = 10057;
    bool ascending = false;
    // The sort arrow appears for these two kinds of report; others, or no report at all, get plain
    // titles.
    if (m_pReportBase && (m_pReportBase->IsPaiming() || m_pReportBase->IsUserStock())) {
        arrows = true;
        item = static_cast<std::uint16_t>(m_pReportBase->GetnPageItem());
        ascending = m_pReportBase->GetAscending() != 0;
    }
    const auto cellBack = picture("QMBReportTitle.png");
    const auto arrow = picture(ascending ? "行情标题当前状态_箭头向上.png" : "行情标题当前状态_箭头向下.png");
    for (std::size_t i = 0; i < ayHeaderString.size(); ++i) {
        const QMBColumnConfig& title = ayHeaderString[i];
        const double x = static_cast<double>(i) * cellWidth;
        // The cell's background goes first so that it cannot hide the arrow.
        if (cellBack) cellBack->drawInRect(CGRectMake(x, 0, cellWidth, h));
        else p.dc.FillRect(box(x, 0, cellWidth, h), kHeaderBack);
        // Both sides are cut to 16 bits before comparing, so the column code and the page item
        // must be kept the same width here.
        if (arrows && static_cast<std::uint16_t>(title.m_nColCode) == item) {
            if (arrow) arrow->drawAtPoint(CGPointMake(x, (h - arrow->size().height) * 0.5));
            else p.dc.DrawTriangle(static_cast<int>(x) + 8, static_cast<int>(h / 2), 5, 0xFFFF00, ascending);
        }
        p.font(TitleFont(title));
        p.titled(titleText(title), x, 0, cellWidth, h, title.m_ulColor);
    }
}

// The timer's callback holds this view's bare pointer, so it must be stopped before the view goes
// away.
QMBUIHQINTopView::~QMBUIHQINTopView() { EndTimer(true); }

void QMBUIHQINTopView::touchesBegan(const platform::UITouchSet& touches, platform::UIEvent*) {
    int taps = 0;
    // The second touch of a double tap arrives with a count of 2 and does not start the press
    // timer.
    if (touchPoint(touches, this, &starPoint, &taps) && taps == 1) BegTimer(true);
}

void QMBUIHQINTopView::touchesMoved(const platform::UITouchSet&, platform::UIEvent*) { EndTimer(true); }

void QMBUIHQINTopView::touchesCancelled(const platform::UITouchSet&, platform::UIEvent*) { EndTimer(true); }

void QMBUIHQINTopView::touchesEnded(const platform::UITouchSet& touches, platform::UIEvent*) {
    CGPoint point;
    int taps = 0;
    // The column is chosen by where the finger lifts, not by where it went down.
    if (touchPoint(touches, this, &point, &taps)) clickedAt(point);
    EndTimer(true);
}

void QMBUIHQINTopView::clickedAt(CGPoint point) {
    if (!m_pReportBase) return;
    const int column = ColumnAt(point.x);
    // A lift outside the titles, for example right of the last one, is dropped before the index is
    // used.
    if (column < 0) return;
    m_pReportBase->OnClickHeadCol(ayHeaderString[static_cast<std::size_t>(column)]);
    // drawRect asks the report for the sort column and direction again, so a sort changed by the
    // click shows in the arrow.
    setNeedsDisplay();
}

// With force a running countdown starts over; without it a running countdown is left alone.
void QMBUIHQINTopView::BegTimer(bool force) {
    if (force) EndTimer(true);
    if (timerLongPress.isValid()) return;
    timerLongPress.start(kLongPressSeconds, false, [this] { OnDealTimer(); });
}

// The argument has no effect: the timer is stopped either way.
void QMBUIHQINTopView::EndTimer(bool) { timerLongPress.invalidate(); }

void QMBUIHQINTopView::OnDealTimer() {
    timerLongPress.invalidate();
    DealLongPress(starPoint);
}

bool QMBUIHQINTopView::DealLongPress(CGPoint point) {
    // The list model has no use for a held press.
    (void)point;
    return false;
}

// ---- Frozen column ----

void QMBUIHQINLeftView::drawRect(CGRect) {
    // The first drawing fixes which rows count as original. Rows that ChangeMaxRowCount adds later
    // are flagged 1 and get other label fonts.
    if (!m_nInitLable) {
        m_labelAdded.assign(static_cast<std::size_t>(std::max(maxRowCount, 0)), 0);
        m_nInitLable = true;
    }
    Painter p;
    const double w = bounds().size.width;
    const bool rows = !ayNameData.empty() && !ayCodeData.empty();
    if (rows) {
        // No stored selection means row 0, while a stored -1, as left by ClearSelection,
        // highlights nothing.
        const int row = selectRow.empty() ? 0 : selectRow.front();
        // The selected row itself: the data pane's last drawn row may be a pass behind.
        if (row >= 0)
            p.dc.FillRect(box(0, row * cellHeight, w, cellHeight),
                          static_cast<std::uint32_t>(style(&QMBCDisStyleObj::m_nReportSelected, 0x303050)));
    }
    // Names and codes are paired by index, so lists of different length draw no labels at all.
    const int n = ayNameData.size() == ayCodeData.size() ? static_cast<int>(ayNameData.size()) : 0;
    // The name takes the upper two thirds of the row and the code the rest: 24 and 12 for a
    // 36-high row.
    const int a = 2 * cellHeight / 3;
    // Also limited by the flag list and the row limit, so no label is drawn for a row beyond
    // either.
    const int labelled = std::min({n, maxRowCount, static_cast<int>(m_labelAdded.size())});
    for (int i = 0; i < labelled; ++i) {
        const QMBHQGridData& name = ayNameData[static_cast<std::size_t>(i)];
        const QMBHQGridData& code = ayCodeData[static_cast<std::size_t>(i)];
        std::string text = name.nsName;
        if (haveIndex) {
            char number[16];
            // Numbers run on from the page's start position: with indexStarPos 21 the first row
            // reads 21 and the second 22. Sixteen bytes hold the longest int, the space and the
            // end mark.
            std::snprintf(number, sizeof number, "%3d ", i + indexStarPos);
            text = number + text;
        }
        p.fitted(text, 0, i * cellHeight, nameWidth, a, name.clColor, LabelFont(i, false));
        p.fitted(code.nsName, 0, i * cellHeight + a, nameWidth, cellHeight / 3, code.clColor, LabelFont(i, true));
    }
}

platform::UIFont QMBUIHQINLeftView::LabelFont(int row, bool code) const {
    // Rows outside the flag list count as original. If the first drawing had 20 rows and the list
    // grew to 30, rows 20 to 29 use bold 18 for the name and 14 for the code, the others the
    // report size and 16.
    const bool added = row >= 0 && row < static_cast<int>(m_labelAdded.size()) && m_labelAdded[static_cast<std::size_t>(row)];
    if (added) return code ? platform::UIFont::systemFontOfSize(14) : platform::UIFont::boldSystemFontOfSize(18);
    return platform::UIFont::systemFontOfSize(code ? 16 : fontSize());
}

void QMBUIHQINLeftView::ChangeMaxRowCount(int n) {
    if (n < 1) n = 20;
    // Before the first drawing there is nothing to resize, as that drawing sizes the list from
    // maxRowCount. Afterwards surviving rows keep their flag and new ones get 1; a row dropped and
    // added again is flagged too.
    if (m_nInitLable) m_labelAdded.resize(static_cast<std::size_t>(n), 1);
    maxRowCount = n;
}

// Brings the current and previous row into step without reporting or redrawing. The grid calls it
// after a selection, so the next tap is compared with the row that is really selected; the caller
// has to redraw.
void QMBUIHQINLeftView::setCurIndexRow(int row) {
    nSelectRowPos = curIndexRow = preIndexRow = row;
    selectRow = {row};
}

void QMBUIHQINLeftView::touchesBegan(const platform::UITouchSet& touches, platform::UIEvent*) {
    int taps = 0;
    touchPoint(touches, this, &m_start, &taps);
    iMouseMove = 0;
}

void QMBUIHQINLeftView::touchesMoved(const platform::UITouchSet&, platform::UIEvent*) { iMouseMove = kMoved; }

void QMBUIHQINLeftView::touchesEnded(const platform::UITouchSet& touches, platform::UIEvent*) {
    CGPoint point;
    int taps = 0;
    // The marker is turned into a flag here and cleared after handling, so a drag cannot affect
    // the next touch.
    if (touchPoint(touches, this, &point, &taps)) HandleTouch(point, taps, iMouseMove == kMoved);
    iMouseMove = 0;
}

void QMBUIHQINLeftView::HandleTouch(CGPoint point, int tapCount, bool moved) {
    if (ayNameData.empty()) return;
    if (moved) {
        // A drag too short for a swipe gives 0 and falls through to be treated as a tap. A real
        // swipe goes to the delegate and leaves the selection as it is.
        const int code = GetMouseMoveType(m_start, point);
        if (code != 0) {
            if (OnHQScrollViewSelectDelegate* d = delegate.get()) d->OnPageChanged(this, code);
            return;
        }
    }
    // Must be saved before curIndexRow changes, because report compares the two to find out
    // whether the selection moved.
    preIndexRow = curIndexRow;
    const int r = GridRowAt(point.y, cellHeight, static_cast<int>(ayNameData.size()));
    if (r < 0) return;
    selectRow = {r};
    // A double tap normally comes as two lifts: the first, with count 1, selects the row, and the
    // second finds it current and reports 2, an activation. If the second lift lands on another
    // row, that row is merely selected.
    if (tapCount == 2) {
        if (r == curIndexRow) {
            if (curIndexRow == preIndexRow) report(2);
            return;
        }
        curIndexRow = r;
        report(1);
    } else if (tapCount == 1) {
        curIndexRow = r;
        if (r != preIndexRow) report(1);
    } else {
        curIndexRow = r;
        report(1);
    }
}

void QMBUIHQINLeftView::report(int clicked) {
    // Selecting the row that is already current stays silent; an activation, clicked 2, passes
    // although the row is unchanged.
    if (curIndexRow == preIndexRow && clicked == 1) return;
    // The data pane's highlight moves first, so both panes show the same row by the time the
    // delegate acts on it.
    if (inScrollView) inScrollView->DoselectRow(selectRow);
    if (OnHQScrollViewSelectDelegate* d = delegate.get()) d->OnSelectLine(this, curIndexRow, clicked);
    setNeedsDisplay();
}

// Does not change selectRow, which drawRect highlights; the highlight follows when the grid, as
// delegate, accepts the row and calls setCurIndexRow.
void QMBUIHQINLeftView::tapOnviewSelectRowIndex(int row, int clicked) {
    curIndexRow = row;
    setNeedsDisplay();
    if (OnHQScrollViewSelectDelegate* d = delegate.get()) d->OnSelectLine(this, row, clicked);
}

// Entry point for taps made in the data pane, whose delegate is this column. An empty list or a
// negative row is taken as row 0.
void QMBUIHQINLeftView::tapOnviewSelectRow(const std::vector<int>& rows, int clicked) {
    const int r = std::max(rows.empty() ? -1 : rows.front(), 0);
    selectRow = {r};
    preIndexRow = curIndexRow;
    // Two cases get through: a selection that changes the row, and an activation of the row
    // already current. The other combinations change no selection and tell nobody.
    if (clicked == 1 && r != curIndexRow) {
        curIndexRow = r;
        if (inScrollView) inScrollView->DoselectRow(selectRow);
        if (OnHQScrollViewSelectDelegate* d = delegate.get()) d->OnSelectLine(this, r, 1);
        setNeedsDisplay();
    } else if (clicked == 2 && r == curIndexRow) {
        if (OnHQScrollViewSelectDelegate* d = delegate.get()) d->OnSelectLine(this, r, 2);
    }
}

// ---- Data pane ----

int QMBUIHQINCenterView::ArrowOf(const std::string& text) {
    // A lone dash has no direction. The sign decides before the value does, so "-0.35" gives -1,
    // "1.20" gives 1, and "0.00" or text that is not a number gives 0.
    if (text.empty() || text == "-") return 0;
    if (text.front() == '-') return -1;
    return std::atof(text.c_str()) > 0 ? 1 : 0;
}

platform::UIFont QMBUIHQINCenterView::CellFont(const QMBHQGridData& cell) {
    return cellBold(cell) ? platform::UIFont::boldSystemFontOfSize(fontSize()) : platform::UIFont::systemFontOfSize(fontSize());
}

// The data pane's half of the grid's write-back; like its counterpart in the frozen column it
// neither reports nor redraws.
void QMBUIHQINCenterView::setCurIndexRow(int row) {
    curIndexRow = preIndexRow = row;
    storeTaps = {row};
}

// Called by the frozen column when the selection moves there. It does not report back, which keeps
// one tap from bouncing between the two panes.
void QMBUIHQINCenterView::DoselectRow(const std::vector<int>& rows) {
    if (rows.empty()) return;
    preIndexRow = curIndexRow;
    curIndexRow = rows.front();
    storeTaps = {curIndexRow};
    setNeedsDisplay();
}

void QMBUIHQINCenterView::drawRect(CGRect) {
    if (ayGridData.empty()) return;
    Painter p;
    // With nothing stored yet the first row is highlighted; a stored -1 is skipped in the loop
    // below.
    if (storeTaps.empty()) storeTaps.push_back(0);
    // The plain fill ends with the last column, whereas a selection picture is stretched over the
    // whole pane.
    const double used = static_cast<double>(colCount) * cellWidth;
    for (int row : storeTaps) {
        if (row < 0) continue;
        if (selectedImage) {
            selectedImage->drawInRect(CGRectMake(0, row * cellHeight, bounds().size.width, cellHeight));
        } else {
            p.dc.FillRect(box(0, row * cellHeight, used, cellHeight),
                          static_cast<std::uint32_t>(style(&QMBCDisStyleObj::m_nReportSelected, 0x303050)));
            nSelectRowPos = row;
        }
    }
    // The grid pads short pages to 20 rows, so the number of data rows has to limit the loop as
    // well.
    const int rows = std::min(rowCount, static_cast<int>(ayGridData.size()));
    const auto upImage = picture("VQPLReportUp.png"), downImage = picture("VQPLReportDown.png");
    const auto changedImage = picture("行情数据变化背景.png");
    for (int r = 0; r < rows; ++r) {
        const double top = static_cast<double>(r) * cellHeight;
        const QMBHQGridRow& cells = ayGridData[static_cast<std::size_t>(r)];
        // Cells beyond colCount are left out, which is how setShowColNum narrows the table; rows
        // may also be shorter than that.
        for (std::size_t j = 0; j < cells.size() && static_cast<int>(j) < colCount; ++j) {
            const QMBHQGridData& cell = cells[j];
            const double x = static_cast<double>(j) * cellWidth;
            // The arrow sits at the left of the change column, wherever it stands.
            if (j < ayHeaderNameString.size() && (ayHeaderNameString[j].m_nsName == kChangeTitle || ayHeaderNameString[j].m_nsDisName == kChangeTitle)) {
                if (const int arrow = ArrowOf(cell.nsName)) {
                    if (const auto& image = arrow > 0 ? upImage : downImage)
                        image->drawAtPoint(CGPointMake(x + kArrowInset, top + kArrowTop));
                    else
                        p.dc.DrawTriangle(static_cast<int>(x) + 8, static_cast<int>(top + cellHeight / 2), 4,
                                          arrow > 0 ? kArrowUp : kArrowDown, arrow > 0);
                }
            }
            // Placed by the size the text has two points larger in bold, so
            // that both weights sit at the same height.
            p.font(fontSize() + 2, true);
            const QMBCOrvSize size = p.dc.GetTextExtent(cell.nsName.c_str());
            // The same formula as in titled, which gets size.cy below, so the changed background
            // and the text share one top: a 21-high text in a 36-high cell starts 8 down.
            const double offset = std::floor((cellHeight - size.cy) * 0.5 + 0.5);
            if (cell.cChanged) {
                // Measured in the larger bold font, so the patch reaches a little beyond the text
                // drawn over it.
                const CGRect behind = CGRectMake(x + (cellWidth - size.cx) * 0.5, top + offset, size.cx, size.cy);
                if (changedImage) changedImage->drawInRect(behind);
                else p.dc.FillRect(box(behind.origin.x, behind.origin.y, size.cx, size.cy), kChangedBack);
            }
            p.font(fontSize(), cellBold(cell));  // CellFont's, without making a font per cell
            p.titled(cell.nsName, x, top, cellWidth, cellHeight, cell.clColor, size.cy);
        }
    }
}

void QMBUIHQINCenterView::touchesEnded(const platform::UITouchSet& touches, platform::UIEvent*) {
    CGPoint point;
    int taps = 0;
    if (touchPoint(touches, this, &point, &taps)) HandleTouch(point, taps);
}

void QMBUIHQINCenterView::HandleTouch(CGPoint point, int tapCount) {
    // Kept for the comparison below, where a single tap on the current row ends without a report.
    preIndexRow = curIndexRow;
    if (ayGridData.empty()) return;
    const int i = GridRowAt(point.y, cellHeight, static_cast<int>(ayGridData.size()));
    if (i < 0) return;
    // Either way the list ends up with the tapped row in front, the entry the frozen column reads.
    if (tapCount == 1) storeTaps.clear();
    if (storeTaps.empty()) storeTaps.push_back(i);
    else storeTaps.front() = i;
    int clicked = 1;
    // A double tap on the current row is passed on as 2; on any other row it selects, like a
    // single tap.
    if (tapCount == 2 && i == curIndexRow) {
        clicked = 2;
    } else {
        curIndexRow = i;
        if (curIndexRow == preIndexRow) return;
    }
    // The frozen column receives this and tells the grid, so both panes share one route for
    // selections.
    if (delegate) delegate->tapOnviewSelectRow(storeTaps, clicked);
    setNeedsDisplay();
}

// ---- Grid view ----

void QMBUIReportGridView::initWithFrame(CGRect frame) {
    QMBUIBaseGridView::initWithFrame(frame);
    // The sizes must be set before setFrame, because InitFrame lays the panes out from them.
    InitSizeAndStyle();
    setFrame(frame);
}

void QMBUIReportGridView::setFrame(CGRect frame) {
    // The base takes the new frame first; InitFrame then fits the panes, so every change of frame
    // renews the layout.
    QMBUIBaseGridView::setFrame(frame);
    InitFrame(frame);
}

// After the base's defaults (which also drop the panes, so not called again here).
void QMBUIReportGridView::InitSizeAndStyle() {
    m_nNameFieldWidth = 90;
    m_nCodeFieldWidth = 80;
    m_nMaxColCount = 16;
    m_nMaxRowCount = 20;
    m_nDefaultCellWidth = 85;
    m_nDefaultCellHeight = 36;
    m_nTopViewHeight = 36;
    m_nLeftViewWidth = 90;
    // The default column and row counts times the default cell size: 1360 by 720.
    m_szCenterViewSize = CGSizeMake(16 * 85, 20 * 36);
    userImgFrame = 1;
    frameFill = 1;
    centerFill = 1;
    topMargin = m_nTopViewHeight;
    LoadAllImage(-1);
}

void QMBUIReportGridView::LoadAllImage(int nStyle) {
    if (!userImgFrame) return;
    // A negative number keeps the current style, or picks 0 when that is negative too.
    if (nStyle < 0) nStyle = std::max(frameStyle, 0);
    frameStyle = nStyle;
    imgLeftTop = picture("行情边框_左上.png");
    imgLeftBottom = picture("行情边框_左下.png");
    imgRightTop = picture("行情边框_右上.png");
    imgRightBottom = picture("行情边框_右下.png");
    imgTop = picture("行情边框_上中.png");
    imgBottom = picture("行情边框_下中.png");
    imgLeft = picture("行情边框_左.png");
    imgRight = picture("行情边框_右.png");
    imgCenter = picture("行情大背景.png");
    ResetMargin();
}

void QMBUIReportGridView::drawRect(CGRect rect) {
    OnDrawRect(rect);
    OnDrawTitle(rect);
}

void QMBUIReportGridView::OnDrawTitle(CGRect) {
    // Despite its name a set bShowTop means the title row is hidden, so there is nothing to draw.
    if (bShowTop) return;
    const auto name = picture("背景_线头_名称.png");
    const auto strip = picture("行情标题背景.png");
    const double width = bounds().size.width;
    double x = 0;
    if (name) {
        name->drawInRect(CGRectMake(0, 0, name->size().width, topMargin));
        x = name->size().width;
    }
    // A strip without width would never move x forward and the loop below would not end.
    if (!strip || strip->size().width <= 0) return;
    do {
        strip->drawInRect(CGRectMake(x, 0, strip->size().width, topMargin));
        x += strip->size().width;
    } while (x < width);
}

void QMBUIReportGridView::SetShowTop(bool bHide) {
    QMBUIBaseGridView::SetShowTop(bHide);
    // Read again after the base has taken the flag, because OnDrawTitle stretches its pictures to
    // this height.
    topMargin = GetTopHeight();
}

void QMBUIReportGridView::InitFrame(CGRect) {
    // setFrame can run before the base's scroll panes exist; the layout then waits for a later
    // call.
    if (!m_pCenterView() || !m_pTopLeftView()) return;
    const CGSize content = m_szCenterViewSize;
    const double left = GetLeftWidth(), top = GetTopHeight();
    // The corner stands for all four panes: they are made together once and afterwards just
    // resized and given new values.
    if (!m_corner) {
        m_corner = platform::New<QMBUIHQINLeftTopView>(CGRectMake(0, 0, left, top));
        m_corner->setBackgroundColor(platform::UIColor::clearColor());
        m_pTopLeftView()->addSubview(m_corner);
        m_header = platform::New<QMBUIHQINTopView>(CGRectMake(0, 0, content.width, top));
        m_header->setBackgroundColor(platform::UIColor::clearColor());
        m_pTopView()->addSubview(m_header);
        m_names = platform::New<QMBUIHQINLeftView>(CGRectMake(0, 0, left, content.height));
        m_names->setBackgroundColor(platform::UIColor::clearColor());
        m_names->delegate = this;
        m_pLeftView()->addSubview(m_names);
        m_cells = platform::New<QMBUIHQINCenterView>(CGRectMake(0, 0, content.width, content.height));
        m_cells->setBackgroundColor(platform::UIColor::clearColor());
        // The frozen column must exist by now, as it receives the taps of the data pane.
        m_cells->delegate = m_names.get();
        m_pCenterView()->addSubview(m_cells);
    }
    m_corner->setFrame(CGRectMake(0, 0, left, top));
    m_corner->nameWidth = m_nNameFieldWidth;
    m_corner->codeWidth = m_nCodeFieldWidth;
    m_corner->m_pReportBase = m_pReportBase;
    m_header->setFrame(CGRectMake(0, 0, content.width, top));
    m_header->cellWidth = m_nDefaultCellWidth;
    m_header->colCount = m_nMaxColCount;
    m_header->m_pReportBase = m_pReportBase;
    m_names->setFrame(CGRectMake(0, 0, left, content.height));
    m_names->nameWidth = m_nNameFieldWidth;
    m_names->codeWidth = m_nCodeFieldWidth;
    m_names->cellHeight = m_nDefaultCellHeight;
    m_names->ChangeMaxRowCount(m_nMaxRowCount);
    m_cells->setFrame(CGRectMake(0, 0, content.width, content.height));
    m_cells->cellWidth = m_nDefaultCellWidth;
    m_cells->cellHeight = m_nDefaultCellHeight;
    m_cells->colCount = m_nMaxColCount;
    m_cells->ChangeMaxRowCount(m_nMaxRowCount);
    // The link back from the frozen column, through which a tap there moves the highlight in the
    // cells.
    m_names->inScrollView = m_cells.get();
    if (m_editView) m_editView->setFrame(CGRectMake(0, 0, frame().size.width, frame().size.height));
    // The base version is named on purpose: it marks the frame alone, while this class's own
    // setNeedsDisplay marks the four panes too.
    if (userImgFrame) UIView::setNeedsDisplay();
}

void QMBUIReportGridView::setNeedsDisplay() {
    UIView::setNeedsDisplay();
    for (platform::UIView* pane : std::initializer_list<platform::UIView*>{m_corner.get(), m_header.get(),
                                                                            m_names.get(), m_cells.get()})
        if (pane) pane->setNeedsDisplay();
}

void QMBUIReportGridView::resizeContent() {
    const CGSize size = CGSizeMake(static_cast<double>(m_nMaxColCount) * m_nDefaultCellWidth,
                                   static_cast<double>(m_nMaxRowCount) * m_nDefaultCellHeight);
    // The layout runs whatever SetCenterViewSize returns, since InitFrame also hands the cell size
    // and the row and column counts to the panes, and those can change while the total size stays
    // the same.
    if (SetCenterViewSize(size) || true) InitFrame(frame());
}

// In titles and rows alike the first entry is the name, the last the code and those between are
// the data cells: five titles leave three for the header.
void QMBUIReportGridView::CreatePageData(const std::vector<QMBHQGridRow>& rows,
                                         const std::vector<QMBColumnConfig>& titles) {
    if (!titles.empty()) {
        if (m_corner) {
            m_corner->nsName = titles.front();
            m_corner->nsCode = titles.back();
        }
    }
    m_ayNameData.clear();
    m_ayCodeData.clear();
    m_ayGriddata.clear();
    m_ayTitle.clear();
    // With two titles or fewer there is no data column, and for a single one the range would run
    // backwards; the header is then left empty.
    if (titles.size() > 2) m_ayTitle.assign(titles.begin() + 1, titles.end() - 1);
    for (const QMBHQGridRow& row : rows) {
        // A shorter row has no separate name and code. It is skipped, so later rows move up and a
        // row index counts the kept rows, not the entries of the argument.
        if (row.size() < 2) continue;
        m_ayNameData.push_back(row.front());
        m_ayCodeData.push_back(row.back());
        m_ayGriddata.emplace_back(row.begin() + 1, row.end() - 1);
        // The last kept row sets the column count; without rows the former count stays.
        m_nMaxColCount = static_cast<int>(row.size()) - 2;
    }
    const int count = static_cast<int>(m_ayGriddata.size());
    // With the title row hidden the grid is exactly as tall as its data, otherwise it has at least
    // 20 rows: 7 rows of data give 7 or 20.
    m_nMaxRowCount = bShowTop ? count : std::max(count, 20);
    if (m_header) m_header->ayHeaderString = m_ayTitle;
    if (m_names) {
        m_names->indexStarPos = startpos;
        m_names->ayNameData = m_ayNameData;
        m_names->ayCodeData = m_ayCodeData;
        m_names->ChangeMaxRowCount(m_nMaxRowCount);
    }
    if (m_cells) {
        m_cells->haveButton = reportType != 0;
        m_cells->ayGridData = m_ayGriddata;
        m_cells->ayHeaderNameString = m_ayTitle;
        m_cells->colCount = m_nMaxColCount;
        m_cells->ChangeMaxRowCount(m_nMaxRowCount);
    }
    // Has to follow the new counts, from which the content size is worked out.
    resizeContent();
    // A selection beyond the new data, or the -1 left by CleanContent, becomes row 0 without a
    // call to the delegate.
    if (m_selectTableIndex < 0 || m_selectTableIndex >= count) m_selectTableIndex = 0;
    setNeedsDisplayAll();
}

// Empties the rows but keeps the titles, so the header stays over 20 blank rows.
void QMBUIReportGridView::CleanContent() {
    m_ayNameData.clear();
    m_ayCodeData.clear();
    m_ayGriddata.clear();
    m_nMaxRowCount = 20;
    if (m_names) {
        m_names->ayNameData.clear();
        m_names->ayCodeData.clear();
        m_names->ChangeMaxRowCount(m_nMaxRowCount);
    }
    if (m_cells) {
        m_cells->ayGridData.clear();
        m_cells->ChangeMaxRowCount(m_nMaxRowCount);
    }
    resizeContent();
    if (m_pCenterView()) m_pCenterView()->setContentOffset(CGPointMake(0, 0));
    m_selectTableIndex = -1;
    setNeedsDisplayAll();
}

void QMBUIReportGridView::OnSelectLine(platform::UIView*, int row, int clicked) {
    // Taps on the blank padding rows and calls after a clean end here, so the delegate gets no row
    // without data.
    if (row < 0 || row >= static_cast<int>(m_ayGriddata.size())) return;
    m_selectTableIndex = row;
    // Both panes are brought into step before the delegate is called, so whatever it does next
    // starts from the new row.
    if (m_names) m_names->setCurIndexRow(row);
    if (m_cells) m_cells->setCurIndexRow(row);
    setNeedsDisplayAll();
    if (OnHQScrollViewSelectDelegate* d = delegate.get()) d->OnSelectLine(this, row, clicked);
}

void QMBUIReportGridView::setSelectTableIndex(int row) {
    if (row == m_selectTableIndex) return;
    // A clicked value of 0 lets the delegate tell a selection made by the program from a tap, 1,
    // or an activation, 2. A row out of range changes nothing.
    OnSelectLine(this, row, 0);
}

// Writes -1 directly because OnSelectLine refuses negative rows; the delegate is not told.
void QMBUIReportGridView::ClearSelection() {
    m_selectTableIndex = -1;
    if (m_names) m_names->setCurIndexRow(-1);
    if (m_cells) m_cells->setCurIndexRow(-1);
    setNeedsDisplay();
}

// A negative number restores 16 columns. The setting lasts until CreatePageData next takes the
// count from its rows.
void QMBUIReportGridView::setShowColNum(int n) {
    if (n < 0) n = 16;
    showColNum = n;
    m_nMaxColCount = n;
    if (m_cells) m_cells->colCount = n;
    resizeContent();
    setNeedsDisplayAll();
}

void QMBUIReportGridView::SetNoStockCodeCol() {
    // Narrows the frozen pane to the name field; setting the same frame again makes the panes take
    // the new width.
    m_nLeftViewWidth = m_nNameFieldWidth;
    setFrame(frame());
}

void QMBUIReportGridView::setM_nDefaultCellWidth(int width) {
    if (width <= 0) return;
    // Widths from 1 to 9 become 10, while zero and below are ignored. The panes get the value at
    // the next layout.
    m_nDefaultCellWidth = std::max(width, 10);
}

void QMBUIReportGridView::setEditStock(int edit) {
    // Made hidden at the first call and then kept; InitFrame resizes it with the grid, which it
    // covers completely.
    if (!m_editView) {
        m_editView = platform::New<QMBUIEditStockView>(CGRectMake(0, 0, frame().size.width, frame().size.height));
        m_editView->setBackgroundColor(platform::UIColor::colorWithRed(0x1D / 255.0, 0x1D / 255.0, 0x1D / 255.0, 1));
        m_editView->setHidden(true);
        addSubview(m_editView);
    }
    if (edit != 0) {
        m_editStock = 1;
        m_editView->setHidden(false);
        // Entering edit mode loads the user's stocks and leaving it saves them, so calls are meant
        // to come in pairs.
        m_editView->LoadUserStock();
    } else {
        m_editStock = 0;
        m_editView->setHidden(true);
        m_editView->SaveUserStock();
    }
}

void QMBUIReportGridView::setM_pReportBase(QMBCReportBase* report) {
    m_pReportBase = report;
    // These two panes keep their own copy of the pointer, so a new report must reach them at once;
    // panes not yet made get it from InitFrame. With null their taps do nothing.
    if (m_corner) m_corner->m_pReportBase = report;
    if (m_header) m_header->m_pReportBase = report;
}

void QMBUIReportGridView::SetSelectImage(std::shared_ptr<platform::UIImage> image) {
    // The picture is kept by the data pane alone, so a call before that pane exists has no effect.
    if (m_cells) {
        m_cells->selectedImage = std::move(image);
        m_cells->setNeedsDisplay();
    }
}

void QMBUIReportGridView::OnPageChanged(platform::UIView*, int pageEvent) {
    platform::UIScrollView* centre = m_pCenterView();
    if (!centre) return;
    const CGSize visible = centre->bounds().size, content = centre->contentSize();
    CGPoint offset = centre->contentOffset();
    const CGPoint old = offset;
    bool tell = false;
    switch (pageEvent) {
        // Stops at the right edge: with 1360 of content and 300 visible, 900 moves to 1060, not
        // 1200. Content narrower than the pane stays at 0.
        case 37: offset.x = std::min(offset.x + visible.width, std::max(content.width - visible.width, 0.0)); break;
        case 39: offset.x = std::max(offset.x - visible.width, 0.0); break;
        case 38:
            if (offset.y > 0) {
                offset.y = std::max(offset.y - visible.height, 0.0);
            } else {
                // Already at the top: the view goes to its end and the delegate is asked for the
                // page before, which is thus read on from the bottom.
                offset.y = std::max(content.height - visible.height, 0.0);
                tell = true;
            }
            break;
        case 40:
            // With 720 of content and 500 visible, the first swipe goes from 0 to 220, the last
            // full screen; the second finds the end reached, returns to 0 and tells the delegate.
            if (offset.y + visible.height < content.height) {
                offset.y = std::min(offset.y + visible.height, content.height - visible.height);
            } else {
                offset.y = 0;
                tell = true;
            }
            break;
        default: return;
    }
    if (std::fabs(offset.x - old.x) > 0.01 || std::fabs(offset.y - old.y) > 0.01) centre->setContentOffset(offset);
    // Told after the scroll position is set, so a reload started by the delegate finds the pane
    // already in place.
    if (tell)
        if (OnHQScrollViewSelectDelegate* d = delegate.get()) d->OnPageChanged(this, pageEvent);
}

void QMBUIReportGridView::OnPageBack() {
    OnHQScrollViewSelectDelegate* d = delegate.get();
    if (!d || !m_pCenterView()) return;
    platform::UIScrollView* centre = m_pCenterView();
    // The previous page is entered at its end, as when reading backwards. Without a delegate
    // nothing scrolls, because no page would follow.
    centre->setContentOffset(
        CGPointMake(0, std::max(centre->contentSize().height - centre->bounds().size.height, 0.0)));
    d->OnTurnPageBack();
}

bool QMBUIReportGridView::DealLongPress(CGPoint point) {
    OnHQScrollViewSelectDelegate* d = delegate.get();
    // Without a delegate the press counts as not handled.
    return d && d->DealLongPress(point);
}

void QMBUIReportGridView::OnPageNext() {
    OnHQScrollViewSelectDelegate* d = delegate.get();
    if (!d || !m_pCenterView()) return;
    // The next page starts at its first row and first column.
    m_pCenterView()->setContentOffset(CGPointMake(0, 0));
    d->OnTurnPageNext();
}
