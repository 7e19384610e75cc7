/*
 * Shows a scrolling window of bars or indicator values in one pane. Positions belong to visible
 * cells here, not to data points: cell 0 shows point m_nFirstPoint. New data sets the point count,
 * which rebuilds the cells; ScrollTo then chooses the first visible point and takes the range from
 * the technique object. Draw relies on that range and hands the pane to the technique object,
 * which does the drawing. Bars and flow records are held by pointer and not copied, so their owner
 * must keep them alive while the pane uses them.
 */
#include "charts/QMBCDrawPKLine.h"

#include "charts/QMBCTechMasterObj.h"
#include "core/QMBCDisStyleObj.h"
#include "core/QMBCHqDataBufferArray_Kpe.h"
#include "core/QMBCOrvCDC.h"
#include "market/QMBCMsgWnd.h"

#include <algorithm>
#include <limits>
#include <cstring>
#include <strings.h>

// Shared by all panes of this class. A pane takes a changed index over when SetDrawRect runs,
// which clamps it to the width table.
std::int16_t QMBCDrawPKLine::m_nZoomIndex = 2;

namespace {

std::uint32_t style(std::int32_t QMBCDisStyleObj::*field) { return static_cast<std::uint32_t>(StyleColour(field)); }

}  // namespace

// There are no points until data arrives. The two rows are fixed, so the rebuild works out the
// cell height from them.
QMBCDrawPKLine::QMBCDrawPKLine(QMBCMsgWnd* pMsgWnd) : QMBCDrawBase(pMsgWnd) {
    m_nHoriPoints = 0;
    m_nVertCellNum = 2;
    m_bVertCellNumFixed = 1;
}

QMBCDrawPKLine::~QMBCDrawPKLine() { m_pTechObj.reset(); }

// DestroyObj has to run while the object still exists, hence before the reset. Afterwards Draw
// returns at once, until a technique object is set again.
void QMBCDrawPKLine::Delete() {
    QMBCDrawBase::Delete();
    if (m_pTechObj) m_pTechObj->DestroyObj();
    m_pTechObj.reset();
}

// Only creates the first technique object; while one is held, the type passed is ignored.
// SetTechAnaObj is the way to exchange it.
void QMBCDrawPKLine::SetTechType(int nType) {
    if (!m_pTechObj) m_pTechObj = std::make_unique<QMBCTechMasterObj>(m_pMsgWnd, nType);
}

// Returns 1 when the object was installed and 0 when it was refused: none given, no bars yet, or a
// name that begins with the current one's. Ownership passes in either case, so a refused object is
// destroyed on return.
int QMBCDrawPKLine::SetTechAnaObj(std::unique_ptr<QMBCTechObj> pTechObj, int nPriceUnit, int nDecimal) {
    if (!pTechObj || !m_pData) return 0;
    if (m_pTechObj) {
        const std::size_t n = strlen(m_pTechObj->GetName());
        if (strncasecmp(m_pTechObj->GetName(), pTechObj->GetName(), n) == 0) return 0;
    }
    m_pTechObj = std::move(pTechObj);
    // The row count must be known before the positions are rebuilt below, and the value count
    // before the values are calculated.
    m_nVertCellNum = m_pTechObj->GetVertCellNum();
    SetDivide(nPriceUnit, nDecimal);
    m_pTechObj->SetValueNumber(m_nHoriPoints);
    m_pTechObj->SetStockCompDayDataEx(m_pData);
    m_pTechObj->CalculateValue(m_pData, 0, m_nHoriPoints);
    m_pTechObj->CalcMaxMinValue(this, m_nFirstPoint, m_nHoriPoints, 0);
    m_lMinValue = m_pTechObj->GetMinValue();
    m_lMaxValue = m_pTechObj->GetMaxValue();
    // The rebuild ends in ScrollTo, which replaces the range taken above with that of the visible
    // points.
    RecalAxisScalePos();
    // The sum gives the same maximum back; the call is made for its side effect, the value of one
    // row in m_fUnitValue.
    m_lMaxValue = RecalUnitMaxValue(m_lMaxValue - m_lMinValue) + m_lMinValue;
    return 1;
}

// The value strip covers the pane itself in split display and otherwise lies directly above it.
void QMBCDrawPKLine::SetDrawRect(const QMBCOrvRect& rect) {
    m_rectValue = rect;
    m_DrawRect = rect;
    m_rectDraw = rect;
    if (!m_pMsgWnd || !m_pMsgWnd->ShowSplit()) {
        const int h = QMBCDisStyleObj::m_szFont.cy;
        m_rectValue.bottom = rect.top;
        // Centres a text line in a strip of 25 pixels. With a font height of 15 the top is 5 - 25
        // = 20 pixels above the pane; a font taller than 25 raises it by its own height.
        m_rectValue.top = rect.top + (25 - h) / 2 - std::max(25, h);
    }
    // This call also rebuilds the positions, so it has to come after the rectangles are stored.
    SetHoriCellWidth(KLineWidth[std::clamp<int>(m_nZoomIndex, 0, KLineWidth_len - 1)]);
}

// Returns how many points are missing to fill the cells and feed the longest parameter: 60 + 100
// cells - 120 points = 40. A negative result means there are more than enough. A width below 1
// changes nothing and returns 0.
int QMBCDrawPKLine::SetHoriCellWidth(int nWidth) {
    if (nWidth < 1) return 0;
    m_nHoriCellWidth = nWidth;
    // The body takes the table entry before the first one that reaches the cell width, which
    // leaves a gap between bars. Cells no wider than the first entry use that entry, and cells
    // wider than all of them use the last.
    int body = KLineWidth[KLineWidth_len - 1];
    for (int i = 0; i < KLineWidth_len; ++i) {
        if (KLineWidth[i] >= nWidth) {
            body = KLineWidth[std::max(i - 1, 0)];
            break;
        }
    }
    m_nKLineWidth = body;
    RecalAxisScalePos();
    return (m_pTechObj ? m_pTechObj->GetMaxParam() : 0) + m_nHoriCellNum - m_nHoriPoints;
}

// Clearing first means that a pane too narrow for one cell ends up without positions, so
// GetDataPos and GetHoriPos report -1 instead of using an old layout.
void QMBCDrawPKLine::RecalAxisScalePos() {
    m_pPointPos.clear();
    m_pHoriScalePos.clear();
    m_pVertScalePos.clear();
    // A pane 602 pixels wide with cells of 6 holds 600 / 6 = 100 cells.
    m_nHoriCellNum = m_nHoriCellWidth > 0 ? (m_rectDraw.right - m_rectDraw.left - 2) / m_nHoriCellWidth : 0;
    if (m_nHoriCellNum <= 0) return;
    m_pPointPos.resize(static_cast<std::size_t>(m_nHoriCellNum) + 1);
    // Positions are the centres of the bars, so half the body width is added to the left margin.
    m_pPointPos[0] = m_rectDraw.left + m_nKLineWidth / 2 + 2;
    for (int i = 1; i < m_nHoriCellNum; ++i)
        m_pPointPos[static_cast<std::size_t>(i)] = m_pPointPos[static_cast<std::size_t>(i) - 1] + m_nHoriCellWidth;
    // The additional last entry marks the right edge and is not a cell; GetDataPos stops before
    // it.
    m_pPointPos[static_cast<std::size_t>(m_nHoriCellNum)] = m_rectDraw.right;
    const int height = m_rectDraw.bottom - m_rectDraw.top;
    if (m_bVertCellNumFixed && m_nVertCellNum > 0) m_nVertCellHeight = height / m_nVertCellNum;
    else if (m_nVertCellHeight > 0) m_nVertCellNum = height / m_nVertCellHeight;
    if (m_nVertCellNum > 0) {
        m_pVertScalePos.assign(static_cast<std::size_t>(m_nVertCellNum) + 1, 0);
        // The exact step places the lines, so they fill the pane even where the whole-number cell
        // height leaves a remainder.
        const float step = static_cast<float>(height) / static_cast<float>(m_nVertCellNum);
        float y = static_cast<float>(m_rectDraw.bottom);
        for (int i = 0; i < m_nVertCellNum; ++i, y -= step) m_pVertScalePos[static_cast<std::size_t>(i)] = static_cast<int>(y + 0.5f);
        m_pVertScalePos[static_cast<std::size_t>(m_nVertCellNum)] = m_rectDraw.top;
    }
    // Picks a first point that suits the new cell count and keeps the current point from falling
    // off the right side. With 300 points, 100 cells, first point 250 and current point 280, the
    // window would run past the end, so it moves back to 200.
    int first = m_nFirstPoint;
    if (m_nCurPoint < m_nFirstPoint + m_nHoriCellNum) {
        if (m_nHoriPoints - first < m_nHoriCellNum) first = m_nHoriPoints - m_nHoriCellNum;
    } else {
        // The current point becomes the last cell: zooming in to 40 cells with first point 200 and
        // current point 260 gives 260 + 1 - 40 = 221.
        first = m_nCurPoint + 1 - m_nHoriCellNum;
    }
    ScrollTo(first);
}

// The index is held within the series, so callers may pass a negative result when there are fewer
// points than cells. The range is then taken from the visible points, which makes the vertical
// scale change with scrolling.
void QMBCDrawPKLine::ScrollTo(int nIndex) {
    m_nFirstPoint = m_nHoriPoints > 0 ? std::clamp(nIndex, 0, m_nHoriPoints - 1) : 0;
    if (m_pTechObj) {
        m_pTechObj->CalcMaxMinValue(this, m_nFirstPoint, GetLastPoint(), 1);
        m_lMaxValue = m_pTechObj->GetMaxValue();
        m_lMinValue = m_pTechObj->GetMinValue();
    }
    // RecalUnitMaxValue returns its argument, so the maximum stays as it was and only m_fUnitValue
    // is renewed. The sum runs in 64 bits and is capped to fit the field.
    if (m_lMaxValue > m_lMinValue)
        m_lMaxValue = static_cast<std::int32_t>(std::min<std::int64_t>(
            static_cast<std::int64_t>(RecalUnitMaxValue(m_lMaxValue - m_lMinValue)) + m_lMinValue,
            std::numeric_limits<std::int32_t>::max()));
}

// One past the last visible point, for half-open loops: first point 250 with 100 cells and 300
// points gives 300.
int QMBCDrawPKLine::GetLastPoint() const { return std::min(m_nFirstPoint + m_nHoriCellNum, m_nHoriPoints); }

void QMBCDrawPKLine::SetHoriPoints(int nCount) {
    m_nHoriPoints = nCount;
    if (nCount == 0) m_nCurPoint = 0;
    // The technique object has to know the new count before the rebuild, which ends by asking it
    // for a range.
    if (m_pTechObj) {
        m_pTechObj->SetValueNumber(nCount);
        if (nCount == 0) m_pTechObj->CalcMaxMinValue(this, 0, 0, 1);
    }
    RecalAxisScalePos();
}

// An update of size 0 is ignored and keeps the earlier bars. The array must hold nSize bars, even
// when nStart is not 0.
void QMBCDrawPKLine::OnUpdate(const StockCompDayDataEx* pData, int nStart, int nSize) {
    if (nSize == 0) return;
    // Stored before the count changes, because SetHoriPoints leads to a range calculation that is
    // given this pane and must not meet the old array with the new count.
    m_pData = pData;
    if (nSize != m_nHoriPoints) SetHoriPoints(nSize);
    if (m_pTechObj) {
        m_pTechObj->SetStockCompDayDataEx(pData);
        m_pTechObj->CalculateValue(pData, nStart, nSize);
    }
    // A load from the beginning shows the newest bars: 300 points in 100 cells start at 200. It
    // comes after the calculation so that the range reflects the new values.
    if (nStart == 0) ScrollTo(m_nHoriPoints - m_nHoriCellNum);
}

// Scrolls only as far as needed. With first point 200 and 100 cells, 150 becomes the first cell
// and 305 the last, with a first point of 206. Without a context the point still moves, but no
// text is drawn.
void QMBCDrawPKLine::SetCurrentPoint(int nIndex, QMBCOrvCDC* pDC, int /*bMove*/) {
    m_nCurPoint = nIndex;
    if (nIndex < m_nFirstPoint) ScrollTo(nIndex);
    else if (nIndex >= m_nFirstPoint + m_nHoriCellNum) ScrollTo(nIndex + 1 - m_nHoriCellNum);
    if (nIndex >= 0 && m_pTechObj && pDC)
        m_pTechObj->DrawExplainText(pDC, m_rectValue, nIndex, m_nDivide, m_nDecimal, this);
}

// Unlike ValueToY, the result is held inside the pane. With top 0, bottom 200 and a range of 1000
// to 1200, the value 1050 gives y = 150, while 1200 would give 0 and is moved in by the axis line
// width.
int QMBCDrawPKLine::LongToVertPos(std::int32_t lValue) const {
    const int top = m_rectDraw.top, bottom = m_rectDraw.bottom;
    if (m_lMaxValue == m_lMinValue) return bottom - m_nAxisLineWidth;
    const float scale = static_cast<float>(bottom - top) * static_cast<float>(static_cast<double>(lValue) - m_lMinValue) /
                        static_cast<float>(static_cast<double>(m_lMaxValue) - m_lMinValue);
    // The height is limited before the conversion, since a value far outside the visible range
    // could exceed what an int holds.
    int y = bottom - static_cast<int>(std::clamp(scale + 0.5f, -1e7f, 1e7f));
    if (y <= top) y = top + m_nAxisLineWidth;
    if (y >= bottom) y = bottom - m_nAxisLineWidth;
    return y;
}

// Turns a data index into the x of its cell: with first point 200, index 205 is cell 5. The result
// is -1 for points scrolled out of view, which the bar drawings use to skip them.
int QMBCDrawPKLine::GetDataPos(int nIndex) const {
    const int offset = nIndex - m_nFirstPoint;
    if (offset < 0 || offset >= m_nHoriCellNum || offset >= static_cast<int>(m_pPointPos.size())) return -1;
    return m_pPointPos[static_cast<std::size_t>(offset)];
}

int QMBCDrawPKLine::GetNeedDataNumber() const {
    return std::abs((m_pTechObj ? m_pTechObj->GetMaxParam() : 0) + m_nHoriCellNum - m_nHoriPoints);
}

// Order decides what lies on top: the grid first, then the name, the curves, the value labels and
// last the title texts.
void QMBCDrawPKLine::Draw(QMBCOrvCDC* pDC) {
    if (!pDC || !m_pTechObj || !IsShow() || !IsDraw() || QMBIsRectEmpty(&m_rectDraw)) return;
    const QMBCOrvRect& r = m_rectDraw;
    pDC->SetDCAlpha(kGridFrameAlpha);
    const std::uint32_t back = style(&QMBCDisStyleObj::m_BackColor), white = style(&QMBCDisStyleObj::m_clWhite);
    // The bottom line is drawn one pixel up, so that it falls inside the pane.
    for (const int y : {r.top, (r.top + r.bottom) / 2, r.bottom - 1}) {
        pDC->FillRect(QMBCOrvRect{r.left, y - 1, r.right, y}, back);
        pDC->FillRect(QMBCOrvRect{r.left, y, r.right, y + 1}, white);
    }
    pDC->FillRect(QMBCOrvRect{r.left, r.top, r.left + 1, r.bottom}, back);
    pDC->FillRect(QMBCOrvRect{r.left + 1, r.top, r.left + 3, r.bottom}, white);
    pDC->FillRect(QMBCOrvRect{r.right - 3, r.top, r.right - 1, r.bottom}, back);
    pDC->FillRect(QMBCOrvRect{r.right - 1, r.top, r.right, r.bottom}, white);
    pDC->SetDCAlpha(kOpaqueAlpha);
    int w = 0;
    // A null font name has to be replaced by an empty text, because a std::string must not be
    // built from a null pointer.
    const std::string font = m_pMsgWnd && m_pMsgWnd->m_ChartFont.data() ? m_pMsgWnd->m_ChartFont.data() : "";
    const QMBCHqDataBufferArray_Kpe* param = g_pDefStyle ? g_pDefStyle->m_pParam.get() : nullptr;
    const auto size = static_cast<float>(param ? param->GetCommFontSize() : 0);
    if (m_bIsDrawName && m_pTechObj->IsDrawName()) {
        pDC->TextChinese(m_rectValue.left, m_rectValue.top + 1, m_pTechObj->GetName(), style(&QMBCDisStyleObj::m_TechText),
                         size, 0, font.c_str());
        w = pDC->GetChineseTextExtent(m_pTechObj->GetName(), font.c_str(), size).cx;
    }
    const bool axis = m_pTechObj->GetAxisStyle() != 2;
    // The unit may still be 0 when no range was available at the last scroll, and with a unit of 0
    // no labels would appear.
    if (axis && m_fUnitValue == 0 && m_lMaxValue > m_lMinValue)
        m_lMaxValue = RecalUnitMaxValue(m_pTechObj->GetMaxValue() - m_lMinValue) + m_lMinValue;
    const std::int32_t from = m_pTechObj->GetAxisStyle() != 0 ? m_lMinValue : m_lMaxValue;
    if (axis && m_lMaxValue > m_lMinValue)
        DrawHAxisStyle1(pDC, from, static_cast<float>(m_fUnitValue), m_nDivide, m_nDecimal, static_cast<std::int32_t>(white),
                        static_cast<std::int32_t>(style(&QMBCDisStyleObj::m_CoordinateColor)), 1, -1);
    // Near the end of the series fewer bars than cells remain: first point 250 of 300 gives 50
    // bars even with 100 cells.
    m_pTechObj->Draw(pDC, this, m_nFirstPoint, std::min(m_nHoriPoints - m_nFirstPoint, m_nHoriCellNum));
    // DrawHAxisStyle1 draws nothing in mode 1, so the labels come from this second call and lie
    // over the curves.
    if (axis && m_lMaxValue > m_lMinValue)
        DrawHAxisStyle1(pDC, from, static_cast<float>(m_fUnitValue), m_nDivide, m_nDecimal, static_cast<std::int32_t>(white),
                        static_cast<std::int32_t>(style(&QMBCDisStyleObj::m_CoordinateColor)), 2, -1);
    if (m_nCurPoint >= 0 && m_bIsDrawTitle)
        m_pTechObj->DrawExplainText(pDC, QMBCOrvRect{w + 10, m_rectValue.top, m_rectValue.right, m_rectValue.bottom},
                                    m_nCurPoint, m_nDivide, m_nDecimal, this);
    // The names are matched by their first letters without regard to case. "OutFundHB" has to be
    // tested before "OutFund", whose shorter comparison it would also satisfy.
    const char* name = m_pTechObj->GetName();
    if (strncasecmp(name, "ZJLC", 4) == 0) DrawVolume_ZJLCTitle(pDC);
    else if (strncasecmp(name, "OutFundHB", 8) == 0) DrawVolume_OUTFundHBTitle(pDC);
    else if (strncasecmp(name, "OutFund", 6) == 0) DrawVolume_OUTFundTitle(pDC);
}

// The result is a data index that is not limited to the series: with fewer points than cells it
// can lie past the last one, so callers must check it before reading data.
int QMBCDrawPKLine::GetHoriPos(QMBCOrvPoint point) const {
    if (m_pPointPos.empty() || m_nKLineWidth == 0 || m_nHoriCellWidth <= 0 || m_nHoriCellNum <= 0) return -1;
    const int x = point.x;
    // Positions outside the pane go to the nearest edge cell, so a drag that leaves the pane stays
    // on its first or last cell.
    if (x < m_rectDraw.left) return m_nFirstPoint;
    if (x > m_rectDraw.right) return m_nFirstPoint + m_nHoriCellNum - 1;
    // The first cell whose body's right edge is not left of x: a touch on a
    // body, or in the gap before it, is that bar.
    const int half = m_nKLineWidth / 2;
    // With centres at 10, 16 and 22 and a body of 4, x = 12 still belongs to the first bar and x =
    // 13 to the second.
    for (int j = 0; j < m_nHoriCellNum; ++j)
        if (!(m_pPointPos[static_cast<std::size_t>(j)] + half < x)) return m_nFirstPoint + j;
    return m_nFirstPoint + m_nHoriCellNum - 1;
}

const char* QMBCDrawPKLine::GetTechName() const { return m_pTechObj ? m_pTechObj->GetName() : " "; }

void QMBCDrawPKLine::RefreshValueRect() {
    if (m_pMsgWnd) m_pMsgWnd->RefreshCtrl(m_rectValue);
}

// The pointer and size are stored before the test, so an empty update also replaces the earlier
// records. As with OnUpdate, the records are not copied.
void QMBCDrawPKLine::UpdateZJLCEx(const ZJLC* pRecords, int nSize, int nStart, int nEnd) {
    m_lpZJLCData = pRecords;
    m_nZJLCSize = nSize;
    if (nSize <= 0 || !pRecords) return;
    SetHoriPoints(nSize);
    if (m_pTechObj) m_pTechObj->CalculateValue(pRecords, nStart, nSize);
    // A full load scrolls to the newest records, and that scroll already renews the range.
    if (nStart == 0) {
        ScrollTo(nSize - m_nHoriCellNum);
        return;
    }
    // After a partial update the range is renewed here only when all records fit into the cells.
    if (m_nHoriCellNum >= nSize && m_pTechObj) {
        const std::int32_t oldMax = m_lMaxValue, oldMin = m_lMinValue;
        m_pTechObj->CalcMaxMinValue(this, nStart, nEnd, 0);
        m_lMinValue = m_pTechObj->GetMinValue();
        m_lMaxValue = m_pTechObj->GetMaxValue();
        if (m_lMaxValue != oldMax || m_lMinValue != oldMin)
            m_lMaxValue = RecalUnitMaxValue(m_lMaxValue - m_lMinValue) + m_lMinValue;
    }
}

// ---- Title texts of money flow and funds ----

int QMBCDrawPKLine::drawTitleTexts(QMBCOrvCDC* pDC, int nIndex, int x, bool bFund, bool bHB) {
    // Callers have checked that nIndex lies within the array that bFund selects and that this
    // array exists. The return value is the x after the last text, where a second title can
    // continue.
    const QMBCOrvRect& strip = m_rectValue;
    const std::int32_t date = bFund ? static_cast<std::int32_t>(m_pData[nIndex].m_lDate)
                                    : m_lpZJLCData[nIndex].m_lLabel;
    const std::string dateText = std::to_string(date);
    pDC->DrawText(dateText.c_str(), QMBCOrvRect{x, strip.top - 1, strip.right, strip.bottom}, 32,
                  static_cast<std::uint32_t>(QMBCDisStyleObj::OrvRGB(255, 100, 100)));
    x += pDC->GetTextExtent(dateText.c_str()).cx + 2;
    for (int c = 0; c < m_pTechObj->m_nCurves; ++c) {
        const std::string& name = m_pTechObj->m_strCurvesName[static_cast<std::size_t>(c)];
        const std::int32_t* values = m_pTechObj->CurveValues(c);
        // Curves without a usable name, without values or with too few of them are passed over and
        // take up no room.
        if (name.empty() || name == " " || !values || nIndex >= m_pTechObj->m_nValueNum) continue;
        // x only grows, so once it is past the strip no later curve can fit.
        if (x > strip.right) break;
        const std::int32_t v = values[nIndex];
        QMBCHqDataBuffer buffer;
        // A divisor of 0 is replaced by 1, which shows the value undivided.
        const int unit = m_nDivide != 0 ? m_nDivide : 1;
        const char* number = !bFund ? QMBCMsgWnd::LongToString(v, 0, unit, static_cast<std::int16_t>(m_nDecimal), &buffer)
                             : bHB && c == 1 ? QMBCMsgWnd::LongToString(v, 0, unit, 2, &buffer, 5)
                                             : QMBCMsgWnd::LongToString(v, 0, unit, static_cast<std::int16_t>(m_nDecimal), &buffer, 1);
        const std::string text = name + (number ? number : "");
        const int width = pDC->GetTextExtent(text.c_str()).cx;
        // A point without a value draws no text, yet its width is still added below.
        if (v != kNoValue)
            pDC->TextOut(x, strip.top, text.c_str(), static_cast<std::uint32_t>(m_pTechObj->m_pColorValue[static_cast<std::size_t>(c)]), 0);
        x += width + 2;
    }
    return x;
}

void QMBCDrawPKLine::DrawVolume_ZJLCTitle(QMBCOrvCDC* pDC) {
    if (!pDC || !m_pTechObj || !m_lpZJLCData || QMBIsRectEmpty(&m_rectValue)) return;
    // The index is tested against the records as well as the points, because the point count can
    // also come from bar data through OnUpdate.
    if (m_nCurPoint < 0 || m_nCurPoint >= m_nHoriPoints || m_nCurPoint >= m_nZJLCSize) return;
    drawTitleTexts(pDC, m_nCurPoint, m_rectValue.left, false, false);
}

void QMBCDrawPKLine::DrawVolume_OUTFundTitle(QMBCOrvCDC* pDC) {
    if (!pDC || !m_pTechObj || !m_pData || QMBIsRectEmpty(&m_rectValue) || (m_pMsgWnd && m_pMsgWnd->ShowSplit())) return;
    if (m_nCurPoint < 0 || m_nCurPoint >= m_nHoriPoints) return;
    const int x = drawTitleTexts(pDC, m_nCurPoint, 0, true, false);
    // The second selected point follows on the same line, 4 pixels after the first. It is
    // optional, and an index outside the series leaves it out.
    if (m_nSecondPoint >= 0 && m_nSecondPoint < m_nHoriPoints) drawTitleTexts(pDC, m_nSecondPoint, x + 4, true, false);
}

// Differs from the other fund title only in the last argument, which gives the second curve its
// own number format.
void QMBCDrawPKLine::DrawVolume_OUTFundHBTitle(QMBCOrvCDC* pDC) {
    if (!pDC || !m_pTechObj || !m_pData || QMBIsRectEmpty(&m_rectValue) || (m_pMsgWnd && m_pMsgWnd->ShowSplit())) return;
    if (m_nCurPoint < 0 || m_nCurPoint >= m_nHoriPoints) return;
    const int x = drawTitleTexts(pDC, m_nCurPoint, 0, true, true);
    if (m_nSecondPoint >= 0 && m_nSecondPoint < m_nHoriPoints) drawTitleTexts(pDC, m_nSecondPoint, x + 4, true, true);
}

// ---- Bar drawings ----

bool QMBCDrawPKLine::CanDrawBars(int nStart, int nValueNum) const {
    // A span that reaches past the series is refused as a whole, not shortened: with 300 points,
    // start 250 and count 50 pass, while count 51 does not. Different limits are required because
    // the bars are scaled by their difference.
    return !QMBIsRectEmpty(&m_rectDraw) && m_pData && m_nHoriPoints > 0 && m_lMaxValue != m_lMinValue &&
           nValueNum >= 1 && nStart >= 0 && nStart + nValueNum <= m_nHoriPoints;
}

// When open and close are equal, the previous close decides: 10 after 10 counts as rising, 10
// after 11 as falling. The first bar has no predecessor and then counts as falling.
bool QMBCDrawPKLine::IsRising(int i) const {
    const StockCompDayDataEx& b = m_pData[i];
    if (b.m_lClosePrice != b.m_lOpenPrice) return b.m_lClosePrice > b.m_lOpenPrice;
    if (i == 0) return false;
    return !(b.m_lOpenPrice < m_pData[i - 1].m_lClosePrice);
}

// The volume stays unsigned and may exceed the signed range, so callers cap it before converting.
// A divisor of 0 or less leaves it undivided.
std::uint32_t QMBCDrawPKLine::VolumeOf(int i) const {
    const std::int32_t div = m_pTechObj ? m_pTechObj->m_iDiv : 0;
    return div > 0 ? m_pData[i].m_lTotal / static_cast<std::uint32_t>(div) : m_pData[i].m_lTotal;
}

// The wick is drawn first and the body over it, so only the parts above and below the body stay
// visible. A rising bar is filled with the inside colour and outlined, which makes it look hollow.
void QMBCDrawPKLine::DrawKLine(QMBCOrvCDC* pDC, int nStart, int nValueNum) {
    if (!pDC || !CanDrawBars(nStart, nValueNum)) return;
    const std::uint32_t up = style(&QMBCDisStyleObj::m_UpColor), solid = style(&QMBCDisStyleObj::m_solidPKline),
                        inside = style(&QMBCDisStyleObj::m_InSideBack);
    for (int i = nStart; i < nStart + nValueNum; ++i) {
        const int x = GetDataPos(i);
        if (x < 0) continue;
        const StockCompDayDataEx& b = m_pData[i];
        const bool rising = IsRising(i);
        const int yOpen = LongToVertPos(b.m_lOpenPrice), yClose = LongToVertPos(b.m_lClosePrice);
        const int bodyTop = std::min(yOpen, yClose), bodyBottom = std::max(yOpen, yClose);
        const int left = x - m_nKLineWidth / 2;
        const std::uint32_t colour = rising ? up : solid;
        // A bar whose open equals its close and whose high equals its low needs no wick; its body
        // alone shows as a flat stroke. The first bar of the series is excepted.
        const bool flat = b.m_lClosePrice == b.m_lOpenPrice && i > 0;
        if (!(flat && b.m_lMaxPrice == b.m_lMinPrice))
            pDC->Line(x, LongToVertPos(b.m_lMaxPrice), x, LongToVertPos(b.m_lMinPrice), colour);
        // Equal open and close would give a body without height, so it is made at least one pixel
        // high.
        const QMBCOrvRect body{left, bodyTop, left + m_nKLineWidth, std::max(bodyBottom, bodyTop + 1)};
        pDC->FillRect(body, rising ? inside : solid);
        pDC->Rectangle(body, colour);
    }
}

void QMBCDrawPKLine::DrawAmericaKLine(QMBCOrvCDC* pDC, int nStart, int nValueNum) {
    if (!pDC || !CanDrawBars(nStart, nValueNum)) return;
    for (int i = nStart; i < nStart + nValueNum; ++i) {
        const int x = GetDataPos(i);
        if (x < 0) continue;
        const StockCompDayDataEx& b = m_pData[i];
        // Only the bar's own prices count here: an equal open and close takes the up colour, with
        // no look at the previous close as in IsRising.
        const std::uint32_t colour = b.m_lClosePrice < b.m_lOpenPrice ? style(&QMBCDisStyleObj::m_DownColor)
                                                                      : style(&QMBCDisStyleObj::m_UpColor);
        pDC->Line(x, LongToVertPos(b.m_lMaxPrice), x, LongToVertPos(b.m_lMinPrice + 1), colour);
        const int yOpen = LongToVertPos(b.m_lOpenPrice), yClose = LongToVertPos(b.m_lClosePrice) + 1;
        const int left = x - m_nKLineWidth / 2;
        pDC->Line(left, std::min(yOpen, yClose), x, std::min(yOpen, yClose), colour);
        pDC->Line(x, std::max(yOpen, yClose), left + m_nKLineWidth, std::max(yOpen, yClose), colour);
    }
}

void QMBCDrawPKLine::DrawVolume(QMBCOrvCDC* pDC, int nStart, int nValueNum) {
    if (!pDC || !CanDrawBars(nStart, nValueNum)) return;
    const std::uint32_t up = style(&QMBCDisStyleObj::m_UpColor), solid = style(&QMBCDisStyleObj::m_solidPKline),
                        inside = style(&QMBCDisStyleObj::m_InSideBack);
    // All bars stand on the position of the minimum plus one, which LongToVertPos keeps inside the
    // pane.
    const int bottom = LongToVertPos(m_lMinValue + 1);
    for (int i = nStart; i < nStart + nValueNum; ++i) {
        const int x = GetDataPos(i);
        if (x < 0) continue;
        const std::uint32_t v = VolumeOf(i);
        // The cap ends one below the no-value mark and keeps large unsigned volumes from turning
        // negative.
        const int top = LongToVertPos(static_cast<std::int32_t>(std::min<std::uint32_t>(v, 0x7FFFFFFE)));
        const int left = x - m_nKLineWidth / 2;
        // At least one pixel high, so a bar whose top falls on the base line can still be seen.
        const QMBCOrvRect bar{left, top, left + m_nKLineWidth, std::max(bottom, top + 1)};
        if (IsRising(i)) {
            pDC->FillRect(bar, inside);
            pDC->Rectangle(bar, up);
        } else {
            pDC->FillRect(bar, solid);
            pDC->Line(x, top, x, bottom, solid);
        }
    }
}

void QMBCDrawPKLine::DrawVolume_ZJLC(QMBCOrvCDC*, int, int) {}

// Draws one line across the pane for each value. A value outside the range is not dropped but
// drawn just inside the nearer edge.
void QMBCDrawPKLine::DrawDefineLine(QMBCOrvCDC* pDC, const std::int32_t* pValue, int nValueNum, std::int32_t cl) {
    if (!pDC || !pValue || m_lMaxValue == m_lMinValue) return;
    for (int i = 0; i < nValueNum; ++i) {
        const int y = LongToVertPos(pValue[i]);
        pDC->Line(m_rectDraw.left, y, m_rectDraw.right, y, static_cast<std::uint32_t>(cl));
    }
}

// ---- Ranges ----

namespace {

// Widens the pair with what each of bars start..end-1 (below the count)
// gives, stores it in the pane and returns the maximum.
template <class F>
std::int32_t widen(QMBCDrawBase& pane, int nStart, int nEnd, int nCount, std::int32_t hi, std::int32_t lo, F each) {
    // The end is limited by the count and the start by 0. If nothing is left, the starting pair is
    // stored unchanged, so the pane's earlier range is replaced in that case too.
    for (int i = std::max(nStart, 0); i < nEnd && i < nCount; ++i) each(i, hi, lo);
    pane.m_lMaxValue = hi;
    pane.m_lMinValue = lo;
    return hi;
}

void take(std::int32_t v, std::int32_t& hi, std::int32_t& lo) {
    hi = std::max(hi, v);
    lo = std::min(lo, v);
}

// The money-market fund's sign-and-magnitude words.
std::int32_t decodeFundWord(std::uint32_t word) {
    // The low 28 bits are the magnitude, and a bit set above them makes the value negative:
    // 0x10000005 gives -5 and 5 stays 5.
    const auto magnitude = static_cast<std::int32_t>(word & 0x0FFFFFFF);
    return word >= 0x10000000 ? -magnitude : magnitude;
}

}  // namespace

std::int32_t QMBCDrawPKLine::GetMaxMinPrice(int nStart, int nEnd, std::int32_t lOldMaxValue, std::int32_t lMinValue) {
    // Without bars the count is 0, so the starting pair is stored and returned.
    const int count = m_pData ? m_nHoriPoints : 0;
    return widen(*this, nStart, nEnd, count, lOldMaxValue, lMinValue, [this](int i, std::int32_t& hi, std::int32_t& lo) {
        hi = std::max(hi, m_pData[i].m_lMaxPrice);
        lo = std::min(lo, m_pData[i].m_lMinPrice);
    });
}

std::int32_t QMBCDrawPKLine::GetMaxMinVolume(int nStart, int nEnd, std::int32_t lOldMaxValue, std::int32_t lMinValue) {
    const int count = m_pData ? m_nHoriPoints : 0;
    return widen(*this, nStart, nEnd, count, lOldMaxValue, lMinValue, [this](int i, std::int32_t& hi, std::int32_t& lo) {
        // Capped like the bar tops in DrawVolume, so that the scale and the bars agree for very
        // large volumes.
        take(static_cast<std::int32_t>(std::min<std::uint32_t>(VolumeOf(i), 0x7FFFFFFE)), hi, lo);
    });
}

// Each value raises the maximum or, when it does not, may lower the minimum.
std::int32_t QMBCDrawPKLine::GetMaxMinVolume_ZJLC(int nStart, int nEnd, std::int32_t lOldMaxValue,
                                                  std::int32_t lMinValue) {
    // Without records the old maximum is returned and the stored range stays, whereas the other
    // range methods store the starting pair.
    if (!m_lpZJLCData || m_nZJLCSize <= 0) return lOldMaxValue;
    return widen(*this, nStart, nEnd, m_nZJLCSize, lOldMaxValue, lMinValue,
                 [this](int i, std::int32_t& hi, std::int32_t& lo) {
                     for (const std::int32_t v : {m_lpZJLCData[i].m_lValue1, m_lpZJLCData[i].m_lValue2}) {
                         // One test is enough as long as the starting minimum is not above the
                         // maximum: a value above the maximum cannot then be below the minimum.
                         // From 0 and 0, the values 8 and -3 give 8 and -3.
                         if (v > hi) hi = v;
                         else if (v < lo) lo = v;
                     }
                 });
}

std::int32_t QMBCDrawPKLine::GetMaxMinVolumeOutFund(int nStart, int nEnd, std::int32_t lOldMaxValue,
                                                    std::int32_t lMinValue) {
    // A divisor of 0, or no technique object, counts as 1. The division cuts toward zero, so 1999
    // with divisor 1000 gives 1.
    const std::int32_t div = m_pTechObj && m_pTechObj->m_iDiv != 0 ? m_pTechObj->m_iDiv : 1;
    const int count = m_pData ? m_nHoriPoints : 0;
    return widen(*this, nStart, nEnd, count, lOldMaxValue, lMinValue,
                 [this, div](int i, std::int32_t& hi, std::int32_t& lo) { take(m_pData[i].m_lClosePrice / div, hi, lo); });
}

std::int32_t QMBCDrawPKLine::GetMaxMinVolumeOutFundHB(int nStart, int nEnd, std::int32_t lOldMaxValue,
                                                      std::int32_t lMinValue) {
    const std::int32_t div = m_pTechObj && m_pTechObj->m_iDiv != 0 ? m_pTechObj->m_iDiv : 1;
    const int count = m_pData ? m_nHoriPoints : 0;
    return widen(*this, nStart, nEnd, count, lOldMaxValue, lMinValue, [this, div](int i, std::int32_t& hi, std::int32_t& lo) {
        // Each bar contributes two values, from its close and its total field. They must be
        // decoded before dividing, since the sign sits in the high bits: 0x10000064 is -100, and
        // with divisor 10 it counts as -10.
        take(decodeFundWord(static_cast<std::uint32_t>(m_pData[i].m_lClosePrice)) / div, hi, lo);
        take(decodeFundWord(m_pData[i].m_lTotal) / div, hi, lo);
    });
}
