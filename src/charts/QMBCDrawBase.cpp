/*
 * Turns value arrays into pixels for one chart pane. Placing the object or changing its point
 * count ends in RecalAxisScalePos, which fills the point, column and row position arrays. The
 * drawing methods then look x up by point index and work y out from the range their caller passes
 * in, so the drawing rectangle and point count have to be set first. GetMaxDiff, GetMaxMinValue
 * and RecalUnitMaxValue supply that range and the value of one row. Colours, market sessions and
 * trading times come from global objects that may be absent, in which case a default is used or
 * nothing is drawn.
 */
#include "charts/QMBCDrawBase.h"

#include "core/QMBCDisStyleObj.h"
#include "core/QMBCHqDataBuffer.h"
#include "core/QMBCMacFilePath.h"
#include "core/QMBCOrvCDC.h"
#include "market/QMBCDealInitStock.h"
#include "market/QMBCMsgWnd.h"
#include "market/QMBStockTypeEx.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <optional>

namespace {

constexpr int kPointsPerColumn = 30;
// 240 minutes plus the opening point. Market type 0 uses this count directly, without a look-up in
// the stock type table.
constexpr int kDefaultPoints = 241;
constexpr std::uint16_t kDefaultMarket = 0x1000;
constexpr int kTimeMarkDigits = 5;  // "hh:mm" measured as five "0"
constexpr float kInnerLabelBackdropAlpha = 0.8f;

// Pixel positions of values far off the pane stay far off it, held well
// inside the int range so that the sums made with them cannot overflow.
int rounded(double v) {
    constexpr double kFarOff = 1 << 30;
    // Not a number has to be caught before the clamp: its comparisons are all false, so it would
    // pass through, and converting it to int is undefined.
    if (std::isnan(v)) return 0;
    // The cast cuts toward zero, so 2.5 gives 3 but -1.6 gives -1.
    return static_cast<int>(std::clamp(v + 0.5, -kFarOff, kFarOff));
}

// Style colours are stored signed while the context takes unsigned words; the conversion keeps the
// bits.
std::uint32_t colour(std::int32_t c) { return static_cast<std::uint32_t>(c); }

bool missing(std::int32_t v) { return v == kNoValue; }

}  // namespace

// The last fill covers the line pixel again, so at full alpha the line would disappear under the
// background. Callers set a partial alpha first, as DrawHAxis does.
void EngraveVertical(QMBCOrvCDC* pDC, int x, int top, int bottom, std::int32_t back, std::int32_t line) {
    pDC->FillRect(QMBCOrvRectMake(x - 1, top, x, bottom), colour(back));
    pDC->FillRect(QMBCOrvRectMake(x, top, x + 1, bottom), colour(line));
    pDC->FillRect(QMBCOrvRectMake(x, top, x + 2, bottom), colour(back));
}

// Rows y - 1, y and y + 1 are touched, so a line on the pane's top edge also marks the row above
// it.
void EngraveHorizontal(QMBCOrvCDC* pDC, int y, int left, int right, std::int32_t back, std::int32_t line) {
    pDC->FillRect(QMBCOrvRectMake(left, y - 1, right, y), colour(back));
    pDC->FillRect(QMBCOrvRectMake(left, y, right, y + 1), colour(line));
    pDC->FillRect(QMBCOrvRectMake(left, y, right, y + 2), colour(back));
}

QMBCDrawBase::QMBCDrawBase(QMBCMsgWnd* pMsgWnd) : QMBCBase(QMBCOrvRect{}, pMsgWnd, nullptr) { Default(); }

// A derived part is already gone here, so a subclass has to release its own resources in its own
// destructor.
QMBCDrawBase::~QMBCDrawBase() { QMBCDrawBase::Delete(); }

// The empty m_rectDraw keeps the curve, bar and label methods from drawing until SetDrawRect is
// called. The position arrays are not touched and fit the reset counts again only after a rebuild.
void QMBCDrawBase::Default() {
    m_fUnitValue = 0;
    m_lMaxValue = m_lMinValue = 0;
    m_nVertCellHeight = 18;
    m_nVertCellNum = 0;
    m_bVertCellNumFixed = 0;
    m_nHoriPoints = kDefaultPoints;
    m_nHoriCellNum = 0;
    m_nAxisLineWidth = 1;
    m_nAxisStyle = 1;
    m_nDivide = 1000;
    m_nDecimal = 2;
    m_rectDraw = QMBCOrvRect{};
    m_nUint = 1000;
    m_nHand = 100;
    m_dHorStep = m_dVerStep = 0;
}

// With m_pPointPos empty, drawableCount gives 0 and GetMinutePos and GetHoriPos give -1. The
// rectangle and the counts stay, so RecalAxisScalePos can fill the arrays again.
void QMBCDrawBase::Delete() {
    m_pVertScalePos.clear();
    m_pHoriScalePos.clear();
    m_pPointPos.clear();
}

// An empty rectangle is stored, but the old positions remain, because the rebuild returns early.
// That is why drawing methods test the rectangle and not only the arrays.
void QMBCDrawBase::SetDrawRect(const QMBCOrvRect& rect) {
    m_rectDraw = rect;
    RecalAxisScalePos();
}

// A drawing rectangle set before this call is lost, so SetDrawRect has to come after it.
void QMBCDrawBase::SetSize(const QMBCOrvRect&) {
    QMBCBase::SetSize(QMBCOrvRect{});
    m_rectDraw = QMBCOrvRect{};
}

std::uint16_t QMBCDrawBase::CurrentMarketType() const {
    const StockUserInfo* stock = m_pMsgWnd ? m_pMsgWnd->GetCurrentStock() : nullptr;
    return stock ? stock->m_ciStockCode.m_cCodeType : kDefaultMarket;
}

const StockType* QMBCDrawBase::CurrentStockType() const {
    return g_pStockTypeEx ? g_pStockTypeEx->Get(CurrentMarketType()) : nullptr;
}

// The opening and the closing minute are both points, hence trading minutes plus one: 240 minutes
// give 241 points. Without a trading-time record the present count and positions are kept.
void QMBCDrawBase::AutoSetRecalAxisScalePos() {
    const StockUserInfo* stock = m_pMsgWnd ? m_pMsgWnd->GetCurrentStock() : nullptr;
    int points = 0;
    if (stock && stock->m_ciStockCode.m_cCodeType == 0) {
        points = kDefaultPoints;
    } else {
        const StockType* type = CurrentStockType();
        if (!type) return;
        points = type->m_nTotalTime + 1;
    }
    // Callers can repeat this cheaply, since an unchanged count leaves the positions alone. A new
    // rectangle goes through SetDrawRect instead.
    if (points == m_nHoriPoints) return;
    m_nHoriPoints = points;
    RecalAxisScalePos();
}

// Rebuilds in a fixed order: points first, then columns, which copy their x from the points, then
// rows. With an empty rectangle or no points it changes nothing.
void QMBCDrawBase::RecalAxisScalePos() {
    if (QMBIsRectEmpty(&m_rectDraw) || m_nHoriPoints < 1) return;
    const int left = m_rectDraw.left, right = m_rectDraw.right;
    const int top = m_rectDraw.top, bottom = m_rectDraw.bottom;
    const int width = right - left, height = bottom - top;

    m_pHoriScalePos.clear();
    m_pPointPos.assign(static_cast<std::size_t>(m_nHoriPoints), 0);
    // The first point lies at left + 1 and the last at right - 1. A pane 482 pixels wide with 241
    // points gets a step of 480 / 240 = 2 and positions left + 1, left + 3 and so on.
    m_dHorStep = m_nHoriPoints > 1 ? (width - 2) / static_cast<double>(m_nHoriPoints - 1) : 0;
    double x = left + 1;
    // The unrounded x is carried on and only its copy is rounded, so fractions of a pixel do not
    // add up to a drift across the pane.
    for (int i = 0; i < m_nHoriPoints; ++i, x += m_dHorStep) {
        const int pos = rounded(x);
        // Catches accumulated floating-point error at the end, and a pane one pixel wide, where
        // left + 1 is already the right edge.
        m_pPointPos[static_cast<std::size_t>(i)] = pos >= right ? right - 1 : pos;
    }

    // 241 points give 8 columns and 9 positions. Points beyond the last full 30 fall into the last
    // column, which ends at the right edge.
    m_nHoriCellNum = m_nHoriPoints / kPointsPerColumn;
    m_pHoriScalePos.assign(static_cast<std::size_t>(m_nHoriCellNum) + 1, 0);
    // Below 30 points there is no column, and the single entry becomes the right edge further
    // down.
    if (m_nHoriCellNum > 0) m_pHoriScalePos[0] = left;
    for (int k = 1; k < m_nHoriCellNum; ++k)
        m_pHoriScalePos[static_cast<std::size_t>(k)] = m_pPointPos[static_cast<std::size_t>(kPointsPerColumn * k)];
    m_pHoriScalePos[static_cast<std::size_t>(m_nHoriCellNum)] = right;

    // Either the row count is fixed and the cell height follows from it, or the reverse: a height
    // of 200 with cells of 18 gives 11 rows.
    if (m_bVertCellNumFixed) {
        if (m_nVertCellNum > 0) m_nVertCellHeight = height / m_nVertCellNum;
    } else {
        m_nVertCellNum = m_nVertCellHeight > 0 ? height / m_nVertCellHeight : 0;
    }
    if (m_nAxisStyle == 2 && m_nVertCellNum % 2 != 0) {
        --m_nVertCellNum;
        if (m_bVertCellNumFixed && m_nVertCellNum >= 1) m_nVertCellHeight = height / m_nVertCellNum;
    }
    // Row positions of an earlier layout stay in the array here, so code that reads them has to
    // test m_nVertCellNum first, as both axis methods do.
    if (m_nVertCellNum < 1) return;
    m_pVertScalePos.assign(static_cast<std::size_t>(m_nVertCellNum) + 1, 0);
    // The exact quotient spreads the remainder over the rows. With 200 pixels and 11 rows each
    // step is about 18.18, where whole cells of 18 would leave 2 pixels over.
    m_dVerStep = height / static_cast<double>(m_nVertCellNum);
    double y = bottom;
    m_pVertScalePos[0] = bottom;
    for (int k = 1; k < m_nVertCellNum; ++k) {
        y -= m_dVerStep;
        m_pVertScalePos[static_cast<std::size_t>(k)] = rounded(y);
    }
    // The top line is set directly, so rounding cannot move it off the pane's edge.
    m_pVertScalePos[static_cast<std::size_t>(m_nVertCellNum)] = top;
}

// The limit is the number of positions held, not m_nHoriPoints, because the two can differ until
// the positions are rebuilt.
int QMBCDrawBase::drawableCount(int nValueNum) const {
    return std::min(nValueNum, static_cast<int>(m_pPointPos.size()));
}

// The two limits must differ, as their difference is the divisor. With top 100, bottom 300 and a
// range of 1000 to 1200, the value 1050 lies 50 pixels up, at y = 250. The differences are taken
// in double so that values far apart cannot overflow 32 bits.
int QMBCDrawBase::ValueToY(std::int32_t lValue, std::int32_t lMaxValue, std::int32_t lMinValue) const {
    const double scale = (m_rectDraw.bottom - m_rectDraw.top) / (static_cast<double>(lMaxValue) - lMinValue);
    return m_rectDraw.bottom - rounded((static_cast<double>(lValue) - lMinValue) * scale);
}

// ---- Curves, dots and bars ----

void QMBCDrawBase::DrawCurveStyle1(QMBCOrvCDC* pDC, int, std::int32_t crLineColor, const std::int32_t* pValues,
                                   std::int32_t lMaxValue, std::int32_t lMinValue, int nValueNum) {
    if (!pDC || !pValues || QMBIsRectEmpty(&m_rectDraw) || lMaxValue == lMinValue) return;
    const int count = drawableCount(nValueNum);
    const int top = m_rectDraw.top, bottom = m_rectDraw.bottom;
    const double scale = (bottom - top) / (static_cast<double>(lMaxValue) - lMinValue);
    // Every segment starts where the last one ended, so the curve goes out
    // as one stroked line: a whole day of segments one by one costs several
    // times the drawing of the page.
    std::vector<QMBCOrvPoint> line;
    line.reserve(static_cast<std::size_t>(count));
    // A prevY of -1 means that no value has been met yet.
    int prevX = 0, prevY = -1;
    for (int i = 0; i < count; ++i) {
        const int x = m_pPointPos[static_cast<std::size_t>(i)];
        const std::int32_t v = pValues[i];
        if (v == 0 || missing(v)) {
            // A gap carries the last level on; before the first value there is none.
            if (i > 0 && prevY != -1) {
                // Point 0 adds nothing to the line by itself, so the start of the stroke is put in
                // when a later point needs it. The values 10, 0 give a level piece from point 0 to
                // point 1.
                if (line.empty()) line.push_back(QMBCOrvPoint{prevX, prevY});
                line.push_back(QMBCOrvPoint{x, prevY});
            }
            prevX = x;
            continue;
        }
        // The offset is kept apart from y because its sign tells whether the value lies at or
        // below the minimum.
        const int offset = rounded((static_cast<double>(v) - lMinValue) * scale);
        int y = bottom - offset;
        // Values at or beyond a limit are drawn one axis line width inside the pane, so a curve
        // running along its maximum or minimum stays off the frame.
        if (y <= top)
            y = top + m_nAxisLineWidth;
        else if (offset <= 0)
            y = bottom - m_nAxisLineWidth;
        if (i > 0) {
            // After leading gaps the curve enters level from the point before: 0, 0, 15 draws a
            // flat piece from point 1 to point 2 at the height of 15.
            if (line.empty()) line.push_back(QMBCOrvPoint{prevX, prevY == -1 ? y : prevY});
            line.push_back(QMBCOrvPoint{x, y});
        }
        prevX = x;
        prevY = y;
    }
    pDC->Polyline(line.data(), static_cast<int>(line.size()), colour(crLineColor));
}

// Unlike the polyline, a dot is not held inside the pane, so a value outside the given range is
// drawn outside the rectangle.
void QMBCDrawBase::DrawCurveStyle2(QMBCOrvCDC* pDC, int nLineWidth, std::int32_t crLineColor,
                                   const std::int32_t* pValues, std::int32_t lMaxValue, std::int32_t lMinValue,
                                   int nValueNum) {
    if (!pValues) {
        QMBCMacFilePath::WriteLog("sar3.......\r");
        return;
    }
    // A pane that has not been placed yet returns without a log entry; only a placed one with an
    // empty range is logged.
    if (lMaxValue == lMinValue) {
        if (!QMBIsRectEmpty(&m_rectDraw)) QMBCMacFilePath::WriteLog("sar2.......\r");
        return;
    }
    if (!pDC || QMBIsRectEmpty(&m_rectDraw) || nValueNum < 1) return;
    const int count = drawableCount(nValueNum);
    // Here the width argument does count, as the size of the dot: a width of 4 gives a box from x
    // - 2 to x + 2.
    const int w = nLineWidth / 2;
    for (int i = 0; i < count; ++i) {
        if (missing(pValues[i])) continue;
        const int x = m_pPointPos[static_cast<std::size_t>(i)];
        const int y = ValueToY(pValues[i], lMaxValue, lMinValue);
        pDC->Ellipse(QMBCOrvRectMake(x - w, y - w, x + w, y + w), colour(crLineColor));
    }
}

// The price array runs parallel to the values and must hold at least as many entries as are drawn.
// It only decides the colour: point 0 and unchanged prices count as rising.
void QMBCDrawBase::DrawVolumeBar(QMBCOrvCDC* pDC, int, const std::int32_t* pValues, const std::int32_t* pPriceValues,
                                 std::int32_t lMaxValue, std::int32_t lMinValue, int nValueNum) {
    if (!pDC || !pValues || !pPriceValues || QMBIsRectEmpty(&m_rectDraw) || lMaxValue <= lMinValue) return;
    const int count = drawableCount(nValueNum);
    const int top = m_rectDraw.top, bottom = m_rectDraw.bottom;
    const std::int32_t up = g_pDefStyle ? g_pDefStyle->m_UpColor : 0;
    const std::int32_t down = g_pDefStyle ? g_pDefStyle->m_DownColor : 0;
    std::int32_t barColour = up;
    for (int i = 0; i < count; ++i) {
        if (i > 0) barColour = pPriceValues[i] < pPriceValues[i - 1] ? down : up;
        // A value equal to the minimum has no height and gets no bar.
        if (pValues[i] == lMinValue || missing(pValues[i])) continue;
        int y = ValueToY(pValues[i], lMaxValue, lMinValue);
        if (y <= top) y = top + m_nAxisLineWidth;
        y = std::min(y, bottom - m_nAxisLineWidth);
        const int x = m_pPointPos[static_cast<std::size_t>(i)];
        // The fill starts one pixel above y, so the lowest bar, with y held at the pane's bottom
        // less the axis line width, still shows one pixel.
        pDC->FillRect(QMBCOrvRectMake(x, y - 1, x + 1, bottom - m_nAxisLineWidth), colour(barColour));
    }
}

void QMBCDrawBase::DrawBarStyle2(QMBCOrvCDC* pDC, int, std::int32_t crLineRiseColor, std::int32_t crLineDownColor,
                                 const std::int32_t* pValues, std::int32_t lMaxDiff, int nRefPos, int nValueNum) {
    if (!pDC || !pValues || QMBIsRectEmpty(&m_rectDraw) || lMaxDiff == 0) return;
    const int count = drawableCount(nValueNum);
    const int top = m_rectDraw.top, bottom = m_rectDraw.bottom;
    // Pixels per unit of value: a pane height of 200 and an lMaxDiff of 400 put the value 100 at
    // 50 pixels above nRefPos. The guard above keeps the divisor from being 0.
    const float scale = static_cast<float>(bottom - top) / static_cast<float>(lMaxDiff);
    for (int i = 0; i < count; ++i) {
        const std::int32_t v = pValues[i];
        if (v == 0 || missing(v)) continue;
        int y = nRefPos - rounded(static_cast<double>(static_cast<float>(v) * scale));
        if (y <= top)
            y = top + m_nAxisLineWidth;
        else if (y >= bottom)
            y = bottom - m_nAxisLineWidth;
        const int x = m_pPointPos[static_cast<std::size_t>(i)];
        // The line goes one pixel beyond y, so a small value that rounds to no height still gives
        // a visible stroke on the correct side of the reference.
        if (v >= 1)
            pDC->Line(x, nRefPos, x, y - 1, colour(crLineRiseColor));
        else
            pDC->Line(x, nRefPos, x, y + 1, colour(crLineDownColor));
    }
}

// ---- Ranges ----

std::int32_t QMBCDrawBase::GetMaxDiff(const std::int32_t* pValues, int nStart, int nEnd, std::int32_t lReference,
                                      std::int32_t lOldMaxDiff) const {
    if (!pValues) return lOldMaxDiff;
    // The work is done in 64 bits because the distance between two 32-bit values of opposite sign
    // may not fit in 32. With reference 1000 and old difference 5, the values 990, 0, 1025 give
    // 10, a skip and 25, so 25 is returned.
    std::int64_t best = lOldMaxDiff;
    for (int i = std::max(nStart, 0); i < nEnd; ++i) {
        if (pValues[i] == 0 || missing(pValues[i])) continue;
        const std::int64_t d = static_cast<std::int64_t>(pValues[i]) - lReference;
        best = std::max(best, d < 0 ? -d : d);
    }
    return static_cast<std::int32_t>(std::min<std::int64_t>(best, kNoValue));
}

// The value comes back unchanged, which lets a caller set the unit while assigning the maximum. A
// span of 300 over 4 rows gives 75 per row; without rows the previous unit stays.
std::int32_t QMBCDrawBase::RecalUnitMaxValue(std::int32_t lValue) {
    if (m_nVertCellNum >= 1) m_fUnitValue = static_cast<double>(lValue) / m_nVertCellNum;
    return lValue;
}

// The starting pair takes part in the result: from 0 and 0, values between 5 and 9 leave the
// minimum at 0. The caller must keep nEnd within the array, as only nStart is limited here.
std::int32_t QMBCDrawBase::GetMaxMinValue(const std::int32_t* pValues, int nStart, int nEnd,
                                          std::int32_t lOldMaxValue, std::int32_t lMinValue, int bMax) {
    if (!pValues) return 0;
    std::int32_t maxValue = lOldMaxValue, minValue = lMinValue;
    for (int i = std::max(nStart, 0); i < nEnd; ++i) {
        if (missing(pValues[i])) continue;
        maxValue = std::max(maxValue, pValues[i]);
        minValue = std::min(minValue, pValues[i]);
    }
    // Both ends are stored, so a caller that asked for one can read the other from the object.
    m_lMaxValue = maxValue;
    m_lMinValue = minValue;
    return bMax ? maxValue : minValue;
}

// ---- Points and times ----

int QMBCDrawBase::GetMinutePos(int nIndex) const {
    // Both limits are tested because a changed point count and the positions may be out of step
    // until the next rebuild.
    if (nIndex < 0 || nIndex >= m_nHoriPoints || nIndex >= static_cast<int>(m_pPointPos.size())) return -1;
    return m_pPointPos[static_cast<std::size_t>(nIndex)];
}

int QMBCDrawBase::GetHoriPos(QMBCOrvPoint point) const {
    const int n = static_cast<int>(m_pPointPos.size());
    if (n == 0 || point.x < m_pPointPos[0]) return -1;
    if (n == 1) return 0;
    // Gives the point at the left of x, not the nearest one. With positions 1, 3, 5, x = 4 gives
    // point 1, while x = 3 gives point 0, because the first matching interval wins.
    for (int i = 0; i + 1 < n; ++i)
        if (point.x >= m_pPointPos[static_cast<std::size_t>(i)] && point.x <= m_pPointPos[static_cast<std::size_t>(i) + 1])
            return i;
    return n - 1;
}

std::string QMBCDrawBase::GetPosTime(int nIndex) const {
    if (nIndex < 0 || nIndex >= m_nHoriPoints || m_pPointPos.empty() || !m_pMsgWnd || !g_pDealInitStock) return {};
    const StockUserInfo* stock = m_pMsgWnd->GetCurrentStock();
    if (!stock) return {};
    // The hour and minute come straight from the market's own sessions: a
    // trip through seconds since 1970 would read them back in the machine's
    // zone, which is wrong wherever that zone is not the market's.
    const std::uint16_t market = stock->m_ciStockCode.m_cCodeType;
    // The sessions are looked up with the low four bits of the market type cleared, so 0x1203 asks
    // for 0x1200. CalcDataTime still gets the full type.
    const std::optional<MarketBlockView> block =
        g_pDealInitStock->GetBourseInfo(static_cast<std::uint16_t>(market & 0xFFF0));
    std::tm clock{};
    if (!block || !QMBCMsgWnd::CalcDataTime(&*block, &clock, market, nIndex, false)) return {};
    char text[8];
    // The remainders carry a session past midnight over to the next day, 25 becoming 01, and keep
    // the text at two digits each side so that it fits the buffer.
    std::snprintf(text, sizeof text, "%02d:%02d", clock.tm_hour % 24, clock.tm_min % 60);
    return text;
}

// ---- Axes ----

void QMBCDrawBase::DrawHAxisStyle1(QMBCOrvCDC* pDC, std::int32_t lMinValue, float fUnitValue, int nDiv, int nDecimal,
                                   std::int32_t, std::int32_t strColor, std::uint8_t nMode, std::int16_t) {
    if (!pDC || m_nVertCellNum < 1 || m_nHoriPoints < 1 || m_pVertScalePos.empty() || QMBIsRectEmpty(&m_rectDraw) ||
        fUnitValue == 0.0f || nMode == 1)
        return;
    const int h = pDC->GetTextExtent("0").cy;
    char format[16];
    // Builds the format at run time, such as "%.2lf" for two decimals. The clamp keeps the
    // precision to one digit.
    std::snprintf(format, sizeof format, "%%.%dlf", std::clamp(nDecimal, 0, 9));
    const bool outside = g_pDefStyle && g_pDefStyle->m_nDrawVerScale && !m_nForceInner;
    const int minGap = 3 * (2 * h / 5);
    int lastY = -1;
    bool drawn = false;
    float value = static_cast<float>(lMinValue);
    // The value advances in the loop header, so lines skipped below still count and later labels
    // keep their correct values.
    for (int i = 0; i <= m_nVertCellNum; ++i, value += fUnitValue) {
        if (m_nForceInner && i != 0 && i != m_nVertCellNum) continue;
        const int line = m_pVertScalePos[static_cast<std::size_t>(i)];
        if (drawn && lastY - line < minGap) continue;
        const double shown = nDiv != 0 ? static_cast<double>(value) / nDiv : static_cast<double>(value);
        char label[64];
        std::snprintf(label, sizeof label, format, shown);
        int y = line - h / 2;
        // The bottom label stands wholly above its line and the top one hangs below its line, so
        // neither leaves the pane; those between are centred.
        if (i == 0) y = line - h;
        if (i == m_nVertCellNum) y = line;
        const int x = outside ? m_rectDraw.left - pDC->GetTextExtent(label).cx : m_rectDraw.left;
        if (!outside) {
            // Inside the grid a label lies over the bars and lines drawn
            // before it: a backdrop in the background colour keeps it legible.
            const QMBCOrvSize size = pDC->GetTextExtent(label);
            pDC->SetDCAlpha(kInnerLabelBackdropAlpha);
            pDC->FillRect(QMBCOrvRectMake(x, y, x + size.cx, y + size.cy), colour(g_pDefStyle ? g_pDefStyle->m_BackColor : 0));
            pDC->SetDCAlpha(1.0f);
        }
        pDC->TextOut(x, y, label, colour(strColor), 0);
        lastY = line;
        drawn = true;
    }
}

// The reference falls on the middle line only with an even row count, which axis style 2 provides.
// With reference 1000, a unit of 50 and 4 rows, the lines stand for 900, 950, 1000, 1050 and 1100.
void QMBCDrawBase::DrawAxisStyle2(QMBCOrvCDC* pDC, std::int32_t lReference, double fUnitValue, int nDiv, int nDecimal,
                                  std::int32_t crRiseColor, std::int32_t crRefColor, std::int32_t crDownColor,
                                  int bShowSign, int bDrawRate) {
    if (!pDC || m_pVertScalePos.empty() || QMBIsRectEmpty(&m_rectDraw) || m_nVertCellNum < 1) return;
    const std::int32_t grid = g_pDefStyle ? g_pDefStyle->m_GridColor : 0;
    const int left = m_rectDraw.left, right = m_rectDraw.right;
    const int rows = m_nVertCellNum, middle = (rows + 1) / 2;
    for (int k = 0; k <= rows; ++k) {
        const int y = m_pVertScalePos[static_cast<std::size_t>(k)];
        if (k == middle) {
            pDC->Line(left, y - m_nAxisLineWidth, right, y - m_nAxisLineWidth, colour(grid));
            pDC->Line(left, y + m_nAxisLineWidth, right, y + m_nAxisLineWidth, colour(grid));
        } else {
            pDC->Line(left, y, right, y, colour(grid));
        }
    }
    for (int x : m_pHoriScalePos) pDC->Line(x, m_rectDraw.top, x, m_rectDraw.bottom + 1, colour(grid));

    const int h = pDC->GetTextExtent("0").cy;
    const int decimals = std::clamp(nDecimal, 0, 9);
    char fractionFormat[16];
    // Pads the fraction with leading zeros, so that 5 hundredths read ".05" and not ".5".
    std::snprintf(fractionFormat, sizeof fractionFormat, "%%0%dd", decimals);
    int scale = 1;
    for (int d = 0; d < decimals; ++d) scale *= 10;
    const int divisor = nDiv != 0 ? nDiv : 1;
    for (int k = 0; k <= rows; ++k) {
        const double value = lReference - rows * fUnitValue / 2 + k * fUnitValue;
        // Rows below zero keep their grid line but get no label, which also keeps the remainder
        // taken further down from being negative.
        if (value < 0) continue;
        const auto whole = static_cast<long>(value);
        const std::int32_t c = k < middle ? crDownColor : k == middle ? crRefColor : crRiseColor;
        char text[64];
        std::snprintf(text, sizeof text, bShowSign ? "%+ld" : "%ld", whole / divisor);
        std::string label = text;
        if (decimals > 0) {
            // Digits beyond the wanted ones are cut, not rounded: 12345 with divisor 1000 and two
            // decimals gives 345 * 100 / 1000 = 34, so "12.34".
            const long fraction = (whole % divisor) * scale / divisor;
            std::snprintf(text, sizeof text, fractionFormat, static_cast<int>(fraction));
            label += ".";
            label += text;
        }
        const int y = m_pVertScalePos[static_cast<std::size_t>(k)] - h / 2;
        pDC->TextOut(left - pDC->GetTextExtent(label.c_str()).cx, y, label.c_str(), colour(c), 0);
        if (bDrawRate && lReference != 0) {
            // The distance is shown without a sign; the colour tells the side. 1050 against 1000
            // reads "5.00%".
            const double rate = (value > lReference ? value - lReference : lReference - value) / lReference * 100;
            std::snprintf(text, sizeof text, k == middle ? "%.2f" : "%.2f%%", rate);
            pDC->TextOut(right + 2, y, text, colour(c), 0);
        }
    }
}

// The marks are laid out for a grid of eight columns: 240 minutes give 30 per column and marks at
// minutes 0, 60, 120, 180 and 240. Lines and marks follow the coordinates passed in, not
// m_rectDraw.
void QMBCDrawBase::DrawHAxis(QMBCOrvCDC* pDC, int left, int top, int right, int bottom, int nXGridCount, int,
                             std::int32_t lineColor) {
    if (!pDC || !g_pDefStyle || nXGridCount <= 0) return;
    if (g_pDefStyle->m_pParam && g_pDefStyle->m_pParam->GetGifClock() == 0) return;
    const StockType* type = CurrentStockType();
    if (!type) return;
    const int total = type->m_nTotalTime;
    const int perColumn = total / nXGridCount;
    // Keeps the data points on the same span of minutes as the marks drawn here.
    if (m_nHoriPoints != total + 1) {
        m_nHoriPoints = total + 1;
        RecalAxisScalePos();
    }
    const int m = kTimeMarkDigits * pDC->GetTextExtent("0").cx;
    const int half = m / 2;
    const std::int32_t back = g_pDefStyle->m_BackColor;
    const std::int32_t textColour = g_pDefStyle->m_clFenshiBottomHor;
    const float columnWidth = static_cast<float>(right - left) / static_cast<float>(nXGridCount);
    QMBCHqDataBuffer mark;
    auto label = [&](int minute, int x) {
        QMBStockTypeEx::GetTimeMark(type, minute, &mark);
        if (!mark.IsEmpty()) pDC->TextOut(x, bottom, mark.data(), colour(textColour), 0);
    };
    auto gridLine = [&](int x) { EngraveVertical(pDC, x, top, bottom, back, lineColor); };
    // The right end of the last mark placed; a mark that would start before it is left out. With
    // marks 30 wide, the first at 0 ends at 30, and one centred on 60 starts at 45 and fits.
    int last = 0;
    for (int k = 0; k < nXGridCount; ++k) {
        const int x = left + static_cast<int>(columnWidth * static_cast<float>(k));
        if (k == 0) {
            // The first line is engraved twice, at the frame alpha and then at the inner alpha, so
            // it comes out stronger than the others.
            pDC->SetDCAlpha(kGridFrameAlpha);
            gridLine(x);
        }
        pDC->SetDCAlpha(kGridInnerAlpha);
        gridLine(x);
        // Marks have to be opaque, and this also leaves the context opaque when the method ends.
        pDC->SetDCAlpha(kOpaqueAlpha);
        if (k == 0) {
            label(0, x);
            last = x + m;
        } else if (k == 2 || k == 4) {
            if (last <= x - half) {
                label(k * perColumn, x - half);
                last = x - half + m;
            }
        } else if (k == 6) {
            if (last <= x - m) {
                label(6 * perColumn, x - half);
                last = x - half + m;
            }
            // The closing time is set flush with the right edge, if there is room after the
            // previous mark. It depends on column 6, so a grid of fewer than seven columns has
            // none.
            if (last < right - m) label(total, right - m);
        }
    }
}
