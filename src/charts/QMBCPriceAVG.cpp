/*
 * Scales and paints a price pane whose vertical axis is centred on a reference price. SetUnitValue
 * keeps pointers to the caller's series and derives m_lMaxDiff, the distance from the reference
 * that the upper and the lower half of the axis each cover. Draw lays the grid and labels from
 * that range, fixes the top and bottom values and then plots the curves, so SetUnitValue has to
 * come first. The grid step also records the pixel row of the reference line, which the trend bars
 * painted after it need.
 */
#include "charts/QMBCPriceAVG.h"

#include "charts/ChartValues.h"
#include "charts/QMBCDrawBase.h"
#include "core/QMBCDisStyleObj.h"
#include "core/QMBCOrvCDC.h"
#include "market/QMBCMsgWnd.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace {

constexpr std::uint16_t kPriceAVGDefaultMarket = 0x1000;
constexpr int kGridColumns = 4;
constexpr int kGridRows = 4;
constexpr std::int32_t kTrendFullScale = 200;

std::uint32_t avgColour(std::int32_t c) { return static_cast<std::uint32_t>(c); }

// Prices on the left are the default: a missing style or parameter object counts as yes. The
// right-hand rates below need both objects and a non-zero setting.
bool leftPrices() { return !g_pDefStyle || !g_pDefStyle->m_pParam || g_pDefStyle->m_pParam->GetGifLeftPrice() != 0; }
bool rightRates() { return g_pDefStyle && g_pDefStyle->m_pParam && g_pDefStyle->m_pParam->GetGifRightRate() != 0; }

// Families whose time-share shows an average line (not the futures 0x4650..0x465F).
bool hasAverageLine(std::uint16_t market) {
    // The top four bits pick the family and the mask 0xFFF0 then cuts out one block of it: 0x4651
    // has family 0x4000 but masks to 0x4650, so it gets no average line, while 0x4660 does.
    const int family = market & 0xF000;
    return (family == 0x1000 || family == 0x2000 || family == 0x4000) && (market & 0xFFF0) != 0x4650;
}

}  // namespace

QMBCPriceAVG::QMBCPriceAVG(const QMBCOrvRect& rect, QMBCMsgWnd* pMsgWnd) : QMBCBase(rect, pMsgWnd, nullptr) {
    m_pPrice = std::make_unique<QMBCDrawBase>(pMsgWnd);
    m_pPrice->m_nAxisStyle = 2;
}

QMBCPriceAVG::~QMBCPriceAVG() { QMBCPriceAVG::Delete(); }

// May run more than once, for instance by hand and again from the destructor. Afterwards m_pPrice
// is null, which the sizing, scaling and drawing methods test for.
void QMBCPriceAVG::Delete() {
    if (m_pPrice) m_pPrice->Delete();
    m_pPrice.reset();
}

// The series are only forgotten, not freed, because the pane does not own them. The scale held
// inside m_pPrice stays until it is next computed.
void QMBCPriceAVG::Clear() {
    m_lMaxDiff = 0;
    m_lReference = 0;
    m_nValueNum = 0;
    m_pPriceValues = m_pAvePriceValues = m_pTrendValues = nullptr;
    m_fUnitValue = 0;
    m_nRefPos = 0;
}

std::uint16_t QMBCPriceAVG::marketType() const {
    const StockUserInfo* stock = m_pMsgWnd ? m_pMsgWnd->GetCurrentStock() : nullptr;
    // A code type of zero is treated like having no stock at all.
    return stock && stock->m_ciStockCode.m_cCodeType ? stock->m_ciStockCode.m_cCodeType : kPriceAVGDefaultMarket;
}

void QMBCPriceAVG::SetSize(const QMBCOrvRect& rect) {
    // An empty rectangle keeps the present area and merely reapplies the scale; SetUnitValue calls
    // it that way.
    if (!QMBIsRectEmpty(&rect)) m_DrawRect = rect;
    if (!m_pPrice) return;
    QMBCOrvRect inner = m_DrawRect;
    inner.top += 1;
    m_pPrice->SetDrawRect(inner);
    // The axis runs from reference minus m_lMaxDiff to reference plus m_lMaxDiff, hence twice the
    // value. The doubling is done in 64 bits because a difference of 1,500,000,000 would already
    // overflow 32.
    if (m_pPrice->m_nVertCellNum > 0) m_pPrice->RecalUnitMaxValue(clampValue(2 * std::int64_t{m_lMaxDiff}));
}

void QMBCPriceAVG::SetUnitValue(const std::int32_t* pPriceValues, const std::int32_t* pPriceAVE, int, int nSize,
                                std::int32_t lMaxPrice, std::int32_t lMinPrice, std::int32_t lReference) {
    if (!m_pPrice || !pPriceValues || !pPriceAVE || !m_pMsgWnd || !m_pMsgWnd->GetCurrentStock()) return;
    const std::uint16_t market = m_pMsgWnd->GetCurrentStock()->m_ciStockCode.m_cCodeType;
    // Has to precede the minimum range below, which reads the divisor and the decimals set here.
    m_pPrice->SetDivide(QMBCMsgWnd::GetStockPriceUnit(market), QMBCMsgWnd::GetStockPriceDecimal2(market, 0));
    SetSize(QMBCOrvRect{});
    if (nSize <= 0) {
        m_lMaxDiff = m_lReference = 0;
        m_pPriceValues = m_pAvePriceValues = nullptr;
        // DrawGridPrice takes a zero unit as having no scale and then labels only the middle row.
        m_pPrice->m_fUnitValue = 0.0;
        return;
    }
    m_nValueNum = nSize;
    m_pPriceValues = pPriceValues;
    m_pAvePriceValues = pPriceAVE;
    m_lReference = lReference;

    // Every grid row spans at least one price step of the shown decimals.
    std::int32_t minimum = 0;
    const int decimals = m_pPrice->m_nDecimal;
    if (decimals > 0) {
        // With a divisor of 1000 and 2 decimals one step is 10. Four cells give two steps per
        // half, so a reference of 12340 yields 12360 and a minimum of 20.
        const double step = m_pPrice->m_nDivide / std::pow(10.0, decimals);
        minimum = clampValue(std::int64_t{truncValue(lReference + step * (m_pPrice->m_nVertCellNum / 2) + 0.5)} -
                             lReference);
    }
    if (lMaxPrice == lMinPrice) {
        m_lMaxDiff = m_pPrice->GetMaxDiff(pPriceValues, 0, nSize, lReference, 0);
    } else {
        // The larger distance wins so that both extremes fit: a high of 10500 and a low of 9800
        // around 10000 give 500, not 200. That result is then passed on with the average series.
        m_lMaxDiff = clampValue(std::max(std::int64_t{lMaxPrice} - lReference, std::int64_t{lReference} - lMinPrice));
        m_lMaxDiff = m_pPrice->GetMaxDiff(pPriceAVE, 0, nSize, lReference, m_lMaxDiff);
    }
    // Without this floor a price that never leaves the reference would give a zero range and the
    // same price on every row.
    if (m_lMaxDiff < minimum) m_lMaxDiff = minimum;
    m_pPrice->RecalUnitMaxValue(clampValue(2 * std::int64_t{m_lMaxDiff}));
}

void QMBCPriceAVG::Draw(QMBCOrvCDC* pDC) {
    if (!pDC || !m_pPrice || !m_pMsgWnd) return;
    QMBCDrawBase& base = *m_pPrice;
    // The reference needs a grid line of its own, which only an even number of cells provides, so
    // 5 becomes 4. The unit is recomputed next because it depends on this count.
    if (base.m_nVertCellNum % 2 != 0) --base.m_nVertCellNum;
    if (base.m_nVertCellNum > 0) base.RecalUnitMaxValue(clampValue(2 * std::int64_t{m_lMaxDiff}));
    // Comes before the curves so that they lie on top of the grid, and before the trend bars
    // because it sets m_nRefPos.
    DrawGridPrice(pDC, m_DrawRect.left, m_DrawRect.top + 1, m_DrawRect.right, m_DrawRect.bottom, kGridColumns,
                  kGridRows, StyleColour(&QMBCDisStyleObj::m_GridColor));

    base.AutoSetRecalAxisScalePos();
    const int half = base.m_nVertCellNum / 2;
    // With a reference of 10000, four cells and a unit of 250 the limits are 10500 and 9500. All
    // curves below share them, so they stay comparable.
    base.m_lMaxValue = truncValue(m_lReference + half * base.m_fUnitValue + 0.5);
    base.m_lMinValue = truncValue(m_lReference - half * base.m_fUnitValue + 0.5);
    const std::uint16_t market = marketType();
    // A market with any of its low four bits set takes this branch even when m_StockType is 2.
    if (m_StockType == 0 || (market & 0x000F) != 0) {
        if (m_pAvePriceValues && hasAverageLine(market))
            base.DrawCurveStyle1(pDC, 1, StyleColour(&QMBCDisStyleObj::m_clAvgPrice), m_pAvePriceValues, base.m_lMaxValue,
                                 base.m_lMinValue, m_nValueNum);
    } else if (m_StockType == 2 && m_pAvePriceValues) {
        if (m_pTrendValues)
            base.DrawBarStyle2(pDC, 1, StyleColour(&QMBCDisStyleObj::m_UpColor), StyleColour(&QMBCDisStyleObj::m_DownColor),
                               m_pTrendValues, kTrendFullScale, m_nRefPos, m_nValueNum);
        base.DrawCurveStyle1(pDC, 1, StyleColour(&QMBCDisStyleObj::m_clAvgPrice), m_pAvePriceValues, base.m_lMaxValue,
                             base.m_lMinValue, m_nValueNum);
    }
    base.DrawCurveStyle1(pDC, 1, StyleColour(&QMBCDisStyleObj::m_clWhite), m_pPriceValues, base.m_lMaxValue,
                         base.m_lMinValue, m_nValueNum);
}

void QMBCPriceAVG::DrawGridPrice(QMBCOrvCDC* pDC, int left, int top, int right, int bottom, int nXGridCount,
                                 int nYGridCount, std::int32_t) {
    const int c = nXGridCount, r = nYGridCount;
    if (!pDC || r <= 0 || c <= 0) return;
    const std::int32_t back = StyleColour(&QMBCDisStyleObj::m_BackColor);
    const std::int32_t white = StyleColour(&QMBCDisStyleObj::m_clWhite);

    // The width stays fractional and is cut only per line, so errors do not add up: 101 pixels in
    // four columns put the lines at 0, 25, 50, 75 and 101.
    const float columnWidth = static_cast<float>(right - left) / static_cast<float>(c);
    for (int i = 0; i <= c; ++i) {
        const int x = left + static_cast<int>(columnWidth * static_cast<float>(i));
        if (i == 0) {
            pDC->SetDCAlpha(kGridFrameAlpha);
            EngraveVertical(pDC, x, top, bottom, back, white);
            pDC->SetDCAlpha(kGridInnerAlpha);
            EngraveVertical(pDC, x, top, bottom, back, white);
        } else if (i == c) {
            pDC->SetDCAlpha(kGridFrameAlpha);
            EngraveVertical(pDC, x - 1, top, bottom, back, white);
        } else {
            pDC->SetDCAlpha(kGridInnerAlpha);
            EngraveVertical(pDC, x, top, bottom, back, white);
        }
    }
    const float rowHeight = static_cast<float>(bottom - top) / static_cast<float>(r);
    const int middle = r / 2;
    auto rowY = [&](int k) { return top + static_cast<int>(rowHeight * static_cast<float>(k)); };
    for (int k = 0; k <= r; ++k) {
        const int y = rowY(k);
        if (k == middle) {
            pDC->SetDCAlpha(kOpaqueAlpha);
            pDC->FillRect(QMBCOrvRectMake(left, y, right - 1, y + 1), avgColour(StyleColour(&QMBCDisStyleObj::m_GridColor)));
            // Kept for Draw, which hands it to the trend bars.
            m_nRefPos = y;
            continue;
        }
        pDC->SetDCAlpha(kGridInnerAlpha);
        EngraveHorizontal(pDC, y, left, right - 1, back, white);
        pDC->SetDCAlpha(kGridFrameAlpha);
        if (k == 0) EngraveHorizontal(pDC, y + 1, left, right, back, white);
        if (k == r) {
            EngraveHorizontal(pDC, y, left, right - 1, back, white);
            EngraveHorizontal(pDC, y, left, right, back, white);
        }
    }
    // Restores full opacity, otherwise the labels and the curves that follow would be painted with
    // the grid's alpha.
    pDC->SetDCAlpha(kOpaqueAlpha);

    // Labels: prices (or percentages) on the left, percentages on the right.
    const double step = middle > 0 ? static_cast<double>(m_lMaxDiff) / middle : 0;
    const int h = pDC->GetTextExtent("0").cy;
    const bool outside = g_pDefStyle && g_pDefStyle->m_nDrawVerScale;
    const bool haveUnit = m_pPrice && m_pPrice->m_fUnitValue != 0;
    const int unit = m_pPrice ? m_pPrice->m_nDivide : 1000;
    const auto decimals = static_cast<std::int16_t>(m_pPrice ? m_pPrice->m_nDecimal : 2);
    const bool left4 = leftPrices(), right4 = rightRates();
    int previousY = -100000;
    for (int k = 0; k <= r; ++k) {
        if (k != middle && !haveUnit) continue;
        const int y = rowY(k);
        const int steps = k < middle ? middle - k : k - middle;
        const double value = k < middle ? m_lReference + step * steps : m_lReference - step * steps;
        // Measured against the reference: a range of 500 around 10000 makes step 250, so the top
        // row shows 10500 and 5.00%. A zero reference gives 0 instead of a division by zero.
        const double rate = m_lReference != 0 ? std::fabs(step * steps / m_lReference) * 100 : 0;
        const std::int32_t c2 = k < middle    ? StyleColour(&QMBCDisStyleObj::m_UpColor)
                                : k > middle ? StyleColour(&QMBCDisStyleObj::m_DownColor)
                                             : StyleColour(&QMBCDisStyleObj::m_clFenshiMid);
        int textY;
        // The top label hangs below its line and the bottom one sits above it, so both stay inside
        // the pane; the others are centred. Between top and middle a label moves down if it would
        // touch the previous one: with height 12 and the top label at 0, a row at 15 is written at
        // 15, not 9.
        if (k == 0) {
            textY = y;
        } else if (k < middle) {
            textY = previousY + h >= y - h / 2 ? y : y - h / 2;
        } else if (k == r) {
            textY = y - h;
        } else {
            textY = y - h / 2;
        }
        previousY = textY;
        char rateText[32];
        std::snprintf(rateText, sizeof rateText, "%.2f%%", rate);
        // Top, bottom, middle and the quarter rows get a left label; with four rows that is all
        // five lines, with eight it is rows 0, 2, 4, 6 and 8.
        const bool labelled = k == 0 || k == r || k == middle || (r >= 4 && (k * 4 == r || k * 4 == 3 * r));
        if (left4 && labelled) {
            if (m_bShowRateLeft) {
                // The rate was made absolute above, so the direction has to be put back as a sign.
                std::string signedRate = (k < middle ? "+" : k > middle ? "-" : "") + std::string(rateText);
                QMBCMsgWnd::DrawText3(pDC, signedRate.c_str(), left, textY, c2, 0, 1, 1, outside ? 1 : 0, 0);
            } else if (m_pMsgWnd) {
                m_pMsgWnd->DrawText(pDC, roundValue(value), 0, unit, decimals, left, textY,
                                    c2, {.bPre = outside ? 1 : 0});
            }
        }
        if (right4) pDC->TextOut(right + 2, textY, k == middle ? "0.00%" : rateText, avgColour(c2), 0);
    }
}
