/*
 * Shows one auxiliary series in a pane below the price chart, in stages that share the drawing
 * base's scale. SetSize sets the pane and title rectangles. SetUnitValue reads the mode from the
 * parent, stores or borrows the series and works out its value range. Draw then lays out the axes,
 * the curve or bars and finally the title row from that state. Each stage asks for the mode again,
 * so after a mode change the series has to be set once more before drawing. Buy and sell arrays
 * are borrowed, and ReleaseSeries has to run before their storage goes away.
 */
#include "charts/QMBCLiangBi.h"

#include "charts/ChartValues.h"
#include "charts/QMBCDrawBase.h"
#include "charts/QMBCPriceAVG.h"
#include "core/QMBCDisStyleObj.h"
#include "core/QMBCOrvCDC.h"

#include <algorithm>
#include <cstdio>

namespace {

// Only the starting length of the value array; SetUnitValue enlarges it for a longer series and
// does not shrink it.
constexpr int kDayValues = 241;
// Used for the row count when the drawing base has no vertical cell count: a pane 100 pixels high
// gets 5 rows.
constexpr int kRowPixels = 20;
constexpr int kAxisColumns = 8;
constexpr int kTitleFormat = 36;  // vertically centred, left-aligned
constexpr int kTitleIndent = 6;   // in widths of "0"

// divisor and decimals shape the axis labels only; the title row scales its numbers by itself.
struct ModeText {
    int divisor;
    int decimals;
    const char* title;
};

// Draw asks for this in every mode, so an unknown mode still gets a divisor of 1 and an empty
// title instead of nothing.
ModeText modeText(int mode) {
    switch (mode) {
    case 1: return {100, 2, "量比"};
    case 2: case 5: return {100, 0, "买卖"};
    case 3: return {1, 0, "A D L"};
    case 4: return {1, 0, "多空"};
    default: return {1, 0, ""};
    }
}

// The two groups do not overlap. A mode in neither, such as 0, gets grid and axis but no series
// and no title text.
bool isCurveMode(int mode) { return mode == 1 || mode == 3 || mode == 4; }
bool isBuySellMode(int mode) { return mode == 2 || mode == 5; }

}  // namespace

QMBCLiangBi::QMBCLiangBi(const QMBCOrvRect& rect, QMBCMsgWnd* pMsgWnd, QMBCPriceAVG* pPrice)
    : QMBCBase(rect, pMsgWnd, pPrice), m_pValues(kDayValues, 0) {
    m_DrawBase = std::make_unique<QMBCDrawBase>(pMsgWnd);
}

QMBCLiangBi::~QMBCLiangBi() { QMBCLiangBi::Delete(); }

// Can run twice, as the destructor may follow an explicit call. Afterwards Draw stops at the null
// drawing base and DrawCurrentPoint at the empty value array.
void QMBCLiangBi::Delete() {
    m_pValues.clear();
    if (m_DrawBase) m_DrawBase->Delete();
    m_DrawBase.reset();
}

// The cast is unchecked and holds because the constructor accepts only a QMBCPriceAVG as parent.
QMBCPriceAVG* QMBCLiangBi::price() const { return static_cast<QMBCPriceAVG*>(m_pParent); }

int QMBCLiangBi::Mode() const { return price() ? price()->GetSubType() : 0; }

void QMBCLiangBi::SetSize(const QMBCOrvRect& rect) {
    if (!QMBIsRectEmpty(&rect)) m_DrawRect = rect;
    const int h = QMBCDisStyleObj::m_szFont.cy;
    m_DrawRect.top += h;
    // With a top of 200 and a text height of 14 the pane starts at 214 and the title row covers
    // 200 to 213.
    m_rectValue = QMBCOrvRectMake(m_DrawRect.left + 2, m_DrawRect.top - h, m_DrawRect.right, m_DrawRect.top - 1);
    if (m_DrawBase) m_DrawBase->SetDrawRect(m_DrawRect);
}

// nEnd is the number of points, one past the last. A null array leaves the previous series in
// place, and the curve modes also need pPriceValues to be non-null although they do not read it.
void QMBCLiangBi::SetUnitValue(const std::int32_t* pValues, const std::int32_t* pPriceValues, int nStart, int nEnd) {
    if (!pValues || !pPriceValues || !m_DrawBase) return;
    m_nValueNum = std::max(nEnd, 0);
    if (m_nValueNum == 0) {
        m_lMaxValue = 0;
        m_pBuyValues = m_pSellValues = nullptr;
        m_nCurPoint = 0;
        return;
    }
    if (static_cast<int>(m_pValues.size()) < m_nValueNum) m_pValues.resize(static_cast<std::size_t>(m_nValueNum), 0);
    const int start = std::clamp(nStart, 0, m_nValueNum);
    const int mode = Mode();
    QMBCDrawBase& base = *m_DrawBase;
    if (isCurveMode(mode)) {
        // Curve modes keep their own copy from point 0 on; nStart limits only the range used for
        // the scale.
        std::copy(pValues, pValues + m_nValueNum, m_pValues.begin());
        // The first real value seeds maximum and minimum, so neither a missing value nor an
        // arbitrary 0 stretches the scale. Without any real value the seed is 0.
        std::int32_t first = 0;
        for (int i = start; i < m_nValueNum; ++i)
            if (pValues[i] != kNoValue) {
                first = pValues[i];
                break;
            }
        base.GetMaxMinValue(pValues, start, m_nValueNum, first, first, 1);
        // Subtracted in 64 bits: 2,000,000,000 less -2,000,000,000 does not fit in 32 bits and has
        // to be clamped first.
        base.RecalUnitMaxValue(clampValue(std::int64_t{base.m_lMaxValue} - base.m_lMinValue));
        m_lMaxValue = base.m_lMaxValue;
    } else if (isBuySellMode(mode)) {
        std::fill(m_pValues.begin(), m_pValues.begin() + m_nValueNum, 0);
        // Borrowed, not copied: the caller's arrays must outlive every drawing until ReleaseSeries
        // or an empty series clears the pointers, or a new series replaces them.
        m_pBuyValues = pValues;
        m_pSellValues = pPriceValues;
        // Both limits start at 0, so m_lMin <= 0 <= m_lMax holds for ZeroLine. Buys 500, 300
        // against sells 200, 700 give differences 300, -400 and the limits 300 and -400.
        m_lMax = m_lMin = 0;
        for (int i = 0; i < m_nValueNum; ++i) {
            m_pValues[static_cast<std::size_t>(i)] = clampValue(std::int64_t{pValues[i]} - pPriceValues[i]);
            m_lMax = std::max(m_lMax, m_pValues[static_cast<std::size_t>(i)]);
            m_lMin = std::min(m_lMin, m_pValues[static_cast<std::size_t>(i)]);
        }
        base.GetMaxMinValue(pValues, start, m_nValueNum, pValues[start], pValues[start], 1);
        // Takes over the maximum and minimum of the buy values, so that both curves share one
        // scale.
        base.GetMaxMinValue(pPriceValues, start, m_nValueNum, base.m_lMaxValue, base.m_lMinValue, 1);
        base.RecalUnitMaxValue(clampValue(std::int64_t{base.m_lMaxValue} - base.m_lMinValue));
        m_lMaxValue = base.m_lMaxValue;
    }
}

// Values and cursor stay as they are; the count of 0 is enough to stop Draw and DrawCurrentPoint
// from reading them.
void QMBCLiangBi::ReleaseSeries() {
    m_nValueNum = 0;
    m_lMaxValue = 0;
    m_pBuyValues = m_pSellValues = nullptr;
}

// Puts the bars in the middle half of the pane. For a pane from y 100 to 300 with limits 300 and
// -100, the share below zero is 0.25, the offset 50 + 25 = 75 and the line lies at 225. Without
// negative differences it lies a quarter up, at 250.
int QMBCLiangBi::ZeroLine() const {
    const QMBCOrvRect rect = m_DrawBase ? m_DrawBase->GetDrawRect() : QMBCOrvRect{};
    const float h = static_cast<float>(rect.bottom - rect.top);
    const auto spread = static_cast<float>(std::int64_t{m_lMax} - m_lMin);
    const float share = spread != 0 ? static_cast<float>(-std::int64_t{m_lMin}) / spread : 0.0f;
    return rect.bottom - static_cast<int>(static_cast<double>(0.25f * h + 0.5f * h * share) + 0.5);
}

void QMBCLiangBi::Draw(QMBCOrvCDC* pDC) {
    if (!pDC || !IsShow() || QMBIsRectEmpty(&m_DrawRect) || !m_DrawBase) return;
    QMBCDrawBase& base = *m_DrawBase;
    // The market's day, also while the time axis is switched off.
    base.AutoSetRecalAxisScalePos();
    const QMBCOrvRect rect = base.GetDrawRect();
    const int rows = base.m_nVertCellNum > 0 ? base.m_nVertCellNum : (m_DrawRect.bottom - m_DrawRect.top) / kRowPixels;
    const std::int32_t grid = StyleColour(&QMBCDisStyleObj::m_GridColor);
    base.DrawHAxis(pDC, rect.left, rect.top, rect.right, rect.bottom, kAxisColumns, rows, grid);
    const int mode = Mode();
    const ModeText text = modeText(mode);
    base.DrawHAxisStyle1(pDC, base.m_lMinValue, static_cast<float>(base.m_fUnitValue), text.divisor, text.decimals,
                         grid, StyleColour(&QMBCDisStyleObj::m_LianBiAxis), 5, 1);
    const int count = std::min(m_nValueNum, static_cast<int>(m_pValues.size()));
    if (isCurveMode(mode) && count > 0) {
        base.DrawCurveStyle1(pDC, 1, StyleColour(&QMBCDisStyleObj::m_LianBi), m_pValues.data(), m_lMaxValue, base.m_lMinValue,
                             count);
    } else if (isBuySellMode(mode) && m_pBuyValues && m_pSellValues && count > 0) {
        if (m_lMax == m_lMin) return;
        // Twice the spread is passed as the scale so that the bars fit the half height ZeroLine
        // assumes. They go first, which leaves the curves on top.
        base.DrawBarStyle2(pDC, 1, StyleColour(&QMBCDisStyleObj::m_UpColor), StyleColour(&QMBCDisStyleObj::m_DownColor),
                           m_pValues.data(), clampValue(2 * (std::int64_t{m_lMax} - m_lMin)), ZeroLine(), count);
        base.DrawCurveStyle1(pDC, 1, StyleColour(&QMBCDisStyleObj::m_clBuy), m_pBuyValues, m_lMaxValue, base.m_lMinValue,
                             count);
        base.DrawCurveStyle1(pDC, 1, StyleColour(&QMBCDisStyleObj::m_clSell), m_pSellValues, m_lMaxValue, base.m_lMinValue,
                             count);
    }
    if (m_nCurPoint >= 0) DrawCurrentPoint(pDC);
}

void QMBCLiangBi::DrawCurrentPoint(QMBCOrvCDC* pDC) {
    if (!pDC) return;
    const int mode = Mode();
    // Only points that were given have values to show.
    const int i = m_nCurPoint;
    if (i < 0 || i >= m_nValueNum || i >= static_cast<int>(m_pValues.size())) return;
    const int w = pDC->GetTextExtent("0").cx;
    // Values start at the pane's edge when the scale is outside, else six "0" widths further in.
    // With left 60 and a width of 7, the title is at 18 and the values at 60, or the title at 60
    // and the values at 102.
    const bool outside = g_pDefStyle && g_pDefStyle->m_nDrawVerScale;
    const int x0 = outside ? m_rectValue.left : m_rectValue.left + kTitleIndent * w;
    int x = x0;
    auto put = [&](const char* s, std::int32_t c) {
        const QMBCOrvRect box = QMBCOrvRectMake(x, m_rectValue.top, m_rectValue.right, m_rectValue.bottom);
        x += pDC->DrawText(s, box, kTitleFormat, static_cast<std::uint32_t>(c)) + w;
    };
    // Moves the shared x, so the title is drawn last; a further put would continue after the
    // title.
    auto putAt = [&](int at, const char* s, std::int32_t c) {
        x = at;
        put(s, c);
    };
    char number[32];
    if (isCurveMode(mode)) {
        // Mode 1 holds hundredths, so 135 shows as +1.35; the other curve modes show the value
        // itself, 12 as +12.00.
        const double value = mode == 1 ? m_pValues[static_cast<std::size_t>(i)] / 100.0 : m_pValues[static_cast<std::size_t>(i)];
        std::snprintf(number, sizeof number, "%+.2f", value);
        put(number, StyleColour(&QMBCDisStyleObj::m_LianBi));
        putAt(x0 - kTitleIndent * w, modeText(mode).title, StyleColour(&QMBCDisStyleObj::m_LianBiAxis));
    } else if (isBuySellMode(mode) && m_pBuyValues && m_pSellValues) {
        const std::int32_t white = StyleColour(&QMBCDisStyleObj::m_clWhite);
        const std::int32_t title = StyleColour(&QMBCDisStyleObj::m_TitleColor);
        const std::int32_t diff = StyleColour(&QMBCDisStyleObj::m_LianBi);
        put("B", white);
        std::snprintf(number, sizeof number, "%+.2f", m_pBuyValues[i] / 100.0);
        put(number, white);
        put("S", title);
        std::snprintf(number, sizeof number, "%+.2f", m_pSellValues[i] / 100.0);
        put(number, title);
        put("D", diff);
        std::snprintf(number, sizeof number, "%+.2f", m_pValues[static_cast<std::size_t>(i)] / 100.0);
        put(number, diff);
        putAt(outside ? m_rectValue.left - kTitleIndent * w : m_rectValue.left, "买卖",
              StyleColour(&QMBCDisStyleObj::m_LianBiAxis));
    }
}
