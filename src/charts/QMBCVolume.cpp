/*
 * Draws the volume pane from series it only points to: the setters store the caller's arrays, so
 * these must stay alive until they are replaced or released. The bars and the open-interest curve
 * share one rectangle but have a scale each, so neither squeezes the other. SetSize has to come
 * first, because a setter refuses a series while its scale has no rectangle. Draw then works from
 * the stored pointers, counts and maxima: grid and labels first, bars over them, the curve last.
 */
#include "charts/QMBCVolume.h"

#include "charts/QMBCPriceAVG.h"
#include "charts/QMBCDrawBase.h"
#include "core/QMBCDisStyleObj.h"
#include "core/QMBCOrvCDC.h"
#include "market/QMBCMsgWnd.h"

#include <cstdio>

namespace {

constexpr int kVolumeRowPixels = 20;
constexpr int kVolumeGridColumns = 4;
// Stands in when there is no stock or its code type is 0. Its low four bits are 0, so the label
// values are then not divided into lots.
constexpr std::uint16_t kVolumeDefaultMarket = 0x1000;
constexpr int kSharesPerLot = 100;

}  // namespace

QMBCVolume::QMBCVolume(const QMBCOrvRect& rect, QMBCMsgWnd* pMsgWnd, QMBCPriceAVG* pPrice)
    : QMBCBase(rect, pMsgWnd, pPrice) {
    m_pVolume = std::make_unique<QMBCDrawBase>(pMsgWnd);
    m_pTotal = std::make_unique<QMBCDrawBase>(pMsgWnd);
}

QMBCVolume::~QMBCVolume() { QMBCVolume::Delete(); }

// Leaves both pointers null, which the setters, SetSize and Draw test for. The destructor can
// therefore run it again after an explicit call.
void QMBCVolume::Delete() {
    if (m_pVolume) m_pVolume->Delete();
    if (m_pTotal) m_pTotal->Delete();
    m_pVolume.reset();
    m_pTotal.reset();
}

// The cast is unchecked, so the parent must be the price pane given to the constructor, or null.
QMBCPriceAVG* QMBCVolume::price() const { return static_cast<QMBCPriceAVG*>(m_pParent); }

void QMBCVolume::SetSize(const QMBCOrvRect& rect) {
    // An empty rectangle keeps the old one, which is then handed to both scales again.
    if (!QMBIsRectEmpty(&rect)) m_DrawRect = rect;
    if (!m_pVolume || !m_pTotal) return;
    QMBCOrvRect inner = m_DrawRect;
    // Matches the grid, which Draw also starts at top + 1.
    inner.top += 1;
    m_pVolume->SetDrawRect(inner);
    m_pTotal->SetDrawRect(inner);
}

namespace {

// Whether a scale can take a series: it exists and has its rectangle.
bool placed(const std::unique_ptr<QMBCDrawBase>& base) {
    if (!base) return false;
    const QMBCOrvRect rect = base->GetDrawRect();
    return !QMBIsRectEmpty(&rect);
}

// The largest value of points nStart..nEnd on a scale (an update from a
// later start keeps the old maximum); the scale's unit follows a new one.
std::int32_t rescale(QMBCDrawBase& base, const std::int32_t* pValues, int nStart, int nEnd, std::int32_t lOldMax,
                     std::int32_t lMin) {
    // A start of 0 drops the old maximum, so a full reload can lower the scale while an appended
    // minute cannot.
    const std::int32_t max = base.GetMaxMinValue(pValues, nStart, nEnd, nStart > 0 ? lOldMax : 0, lMin, 1);
    if (max != lOldMax) base.RecalUnitMaxValue(max);
    return max;
}

}  // namespace

void QMBCVolume::SetUnitValue(const std::int32_t* pValues, const std::int32_t* pPriceValues, int nStart, int nEnd) {
    // A refused call changes nothing, and this includes nEnd 0: clearing also needs two non-null
    // pointers and a placed scale.
    if (!pValues || !pPriceValues || !placed(m_pVolume)) return;
    m_nValueNum = nEnd;
    if (nEnd == 0) {
        m_lMaxValue = 0;
        // Forgetting the prices also stops the open-interest curve, since Draw asks for them there
        // too.
        m_pValues = m_pPriceValues = nullptr;
        return;
    }
    m_pValues = pValues;
    m_pPriceValues = pPriceValues;
    m_lMaxValue = rescale(*m_pVolume, pValues, nStart, nEnd, m_lMaxValue, 0);
}

void QMBCVolume::SetTotalValue(const std::int32_t* pValues, const std::int32_t* pPriceValues, int nStart, int nEnd) {
    // The prices are only tested here, not stored. The curve appears once SetUnitValue has
    // supplied them.
    if (!pValues || !pPriceValues || !placed(m_pTotal)) return;
    m_nTotalNum = nEnd;
    if (nEnd == 0) {
        m_lMaxTotalValue = 0;
        m_pTotalValues = nullptr;
        return;
    }
    // The array must begin at point 0 even for a later nStart, because its first element is read
    // below.
    m_pTotalValues = pValues;
    // The first value starts the minimum: the curve spans the series' own range.
    m_lMaxTotalValue = rescale(*m_pTotal, pValues, nStart, nEnd, m_lMaxTotalValue, pValues[0]);
}

// The maxima go back to 0 with the pointers, so the next update grows from 0 even if it begins at
// a later point.
void QMBCVolume::ReleaseSeries() {
    m_lMaxValue = m_lMaxTotalValue = 0;
    m_nValueNum = m_nTotalNum = 0;
    m_pValues = m_pPriceValues = m_pTotalValues = m_pHoldValues = nullptr;
}

void QMBCVolume::Draw(QMBCOrvCDC* pDC) {
    if (!pDC || !IsShow() || !m_pVolume || !m_pTotal) return;
    // Both scales span the market's day: the bars would otherwise sit on a
    // 241-point axis whenever the time axis is drawn by the lower pane or
    // switched off.
    m_pVolume->AutoSetRecalAxisScalePos();
    m_pTotal->AutoSetRecalAxisScalePos();
    if (!m_pMsgWnd || !m_pMsgWnd->ShowSplit()) {
        const int height = m_DrawRect.bottom - m_DrawRect.top;
        // Rounded up to an even number so that a grid line falls on the middle: 110 pixels give 5,
        // then 6 rows. Below 20 pixels there are 0 rows and DrawGridVolume draws nothing, the time
        // axis included.
        int rows = height / kVolumeRowPixels;
        if (rows % 2 != 0) ++rows;
        DrawGridVolume(pDC, m_DrawRect.left, m_DrawRect.top + 1, m_DrawRect.right - 1, m_DrawRect.bottom, kVolumeGridColumns,
                       rows, StyleColour(&QMBCDisStyleObj::m_clWhite));
    }
    if (m_pValues && m_pPriceValues)
        m_pVolume->DrawVolumeBar(pDC, m_nPixelsPerPoint, m_pValues, m_pPriceValues, m_lMaxValue, 0, m_nValueNum);
    if (m_pTotalValues && m_pPriceValues)
        m_pTotal->DrawCurveStyle1(pDC, m_nTotalPixelsPerPoint, StyleColour(&QMBCDisStyleObj::m_clWhite), m_pTotalValues,
                                  m_pTotal->m_lMaxValue, m_pTotal->m_lMinValue, m_nTotalNum);
}

void QMBCVolume::DrawGridVolume(QMBCOrvCDC* pDC, int left, int top, int right, int bottom, int nXGridCount,
                                int nYGridCount, std::int32_t LineCol) {
    const int f = nYGridCount;
    if (!pDC || f <= 0) return;
    // Without a price pane the axis is drawn as well; only a parent whose IsLiangBi holds
    // suppresses it.
    if (!(price() && price()->IsLiangBi()) && m_pVolume)
        m_pVolume->DrawHAxis(pDC, left, top, right, bottom, nXGridCount, nYGridCount, LineCol);

    const StockUserInfo* stock = m_pMsgWnd ? m_pMsgWnd->GetCurrentStock() : nullptr;
    std::uint16_t market = stock ? stock->m_ciStockCode.m_cCodeType : 0;
    if (market == 0) market = kVolumeDefaultMarket;
    // Value of one row, in whole numbers. A maximum of 120000 over 6 rows gives 20000; where the
    // division by 100 below applies it becomes 200, and the labels read 1000, 600 and 200 from the
    // top.
    std::int32_t step = m_lMaxValue / f;
    const int kind = market & 0x000F;
    if ((market & 0xF000) == 0x1000 && kind != 0 && kind != 3) step /= kSharesPerLot;

    const std::int32_t back = StyleColour(&QMBCDisStyleObj::m_BackColor);
    const std::int32_t white = StyleColour(&QMBCDisStyleObj::m_clWhite);
    // Kept as a float so that rounding does not add up: 100 pixels in 6 rows put the lines at 16,
    // 33, 50 and 66 instead of at multiples of 16.
    const float rowHeight = static_cast<float>(bottom - top) / static_cast<float>(f);
    for (int m = 0; m <= f; ++m) {
        const int y = top + static_cast<int>(rowHeight * static_cast<float>(m));
        // The top and bottom lines are engraved twice, here and again with the inner alpha below.
        if (m == 0 || m == f) {
            pDC->SetDCAlpha(kGridFrameAlpha);
            EngraveHorizontal(pDC, y, left, right, back, white);
        }
        pDC->SetDCAlpha(kGridInnerAlpha);
        EngraveHorizontal(pDC, y, left, right, back, white);
        // Put back so that the labels, and the bars Draw adds afterwards, are not blended.
        pDC->SetDCAlpha(kOpaqueAlpha);
    }
    // A small maximum leaves only the lines, as every label would be 0: 500 over 6 rows is 83, and
    // 0 after the division into lots.
    if (step < 1) return;
    const bool outside = g_pDefStyle && g_pDefStyle->m_nDrawVerScale;
    int labelled = 0;
    // First, middle and last inner line. With few rows these coincide, and the check keeps each to
    // one label: 2 rows give 1, 1, 1 and a single text.
    for (int m : {1, f / 2, f - 1}) {
        if (m <= labelled || m >= f) continue;
        labelled = m;
        char label[32];
        std::snprintf(label, sizeof label, "%i", step * (f - m));
        const int y = top + static_cast<int>(rowHeight * static_cast<float>(m));
        // Outside the pane the text ends one pixel before the left edge, so its width has to be
        // measured first.
        const int x = outside ? left - 1 - pDC->GetTextExtent(label).cx : left;
        pDC->TextOut(x, y, label, static_cast<std::uint32_t>(StyleColour(&QMBCDisStyleObj::m_clVolumeAxis)), 0);
    }
}
