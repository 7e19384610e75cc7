#include "charts/QMBCVolume.h"

#include "charts/QMBCPriceAVG.h"
#include "core/QMBCDisStyleObj.h"
#include "core/QMBCOrvCDC.h"
#include "market/QMBCMsgWnd.h"

#include <cstdio>

namespace {

constexpr int kRowPixels = 20;
constexpr int kGridColumns = 4;
constexpr std::uint16_t kDefaultMarket = 0x1000;
constexpr int kSharesPerLot = 100;
constexpr float kOuterAlpha = 0.2f;
constexpr float kInnerAlpha = 0.1f;
constexpr float kOpaque = 1.0f;

std::int32_t style(std::int32_t QMBCDisStyleObj::*field) { return g_pDefStyle ? g_pDefStyle.get()->*field : 0; }

}  // namespace

QMBCVolume::QMBCVolume(const QMBCOrvRect& rect, QMBCMsgWnd* pMsgWnd, QMBCPriceAVG* pPrice)
    : QMBCBase(rect, pMsgWnd, pPrice) {
    m_pVolume = std::make_unique<QMBCDrawBase>(pMsgWnd);
    m_pTotal = std::make_unique<QMBCDrawBase>(pMsgWnd);
}

QMBCVolume::~QMBCVolume() { QMBCVolume::Delete(); }

void QMBCVolume::Delete() {
    if (m_pVolume) m_pVolume->Delete();
    if (m_pTotal) m_pTotal->Delete();
    m_pVolume.reset();
    m_pTotal.reset();
}

QMBCPriceAVG* QMBCVolume::price() const { return static_cast<QMBCPriceAVG*>(m_pParent); }

void QMBCVolume::SetSize(const QMBCOrvRect& rect) {
    if (!QMBIsRectEmpty(&rect)) m_DrawRect = rect;
    if (!m_pVolume || !m_pTotal) return;
    QMBCOrvRect inner = m_DrawRect;
    inner.top += 1;
    m_pVolume->SetDrawRect(inner);
    m_pTotal->SetDrawRect(inner);
}

void QMBCVolume::SetUnitValue(const std::int32_t* pValues, const std::int32_t* pPriceValues, int nStart, int nEnd) {
    if (!pValues || !pPriceValues || !m_pVolume) return;
    const QMBCOrvRect rect = m_pVolume->GetDrawRect();
    if (QMBIsRectEmpty(&rect)) return;
    m_nValueNum = nEnd;
    if (nEnd == 0) {
        m_lMaxValue = 0;
        m_nValueNum = 0;
        m_pValues = m_pPriceValues = nullptr;
        return;
    }
    m_pValues = pValues;
    m_pPriceValues = pPriceValues;
    const std::int32_t before = m_lMaxValue;
    m_lMaxValue = m_pVolume->GetMaxMinValue(pValues, nStart, nEnd, nStart > 0 ? m_lMaxValue : 0, 0, 1);
    if (m_lMaxValue != before) m_pVolume->RecalUnitMaxValue(m_lMaxValue);
}

void QMBCVolume::SetTotalValue(const std::int32_t* pValues, const std::int32_t* pPriceValues, int nStart, int nEnd) {
    if (!pValues || !pPriceValues || !m_pTotal) return;
    const QMBCOrvRect rect = m_pTotal->GetDrawRect();
    if (QMBIsRectEmpty(&rect)) return;
    m_nTotalNum = nEnd;
    if (nEnd == 0) {
        m_lMaxTotalValue = 0;
        m_pTotalValues = nullptr;
        return;
    }
    m_pTotalValues = pValues;
    const std::int32_t before = m_lMaxTotalValue;
    m_lMaxTotalValue =
        m_pTotal->GetMaxMinValue(pValues, nStart, nEnd, nStart > 0 ? m_lMaxTotalValue : 0, pValues[0], 1);
    if (m_lMaxTotalValue != before) m_pTotal->RecalUnitMaxValue(m_lMaxTotalValue);
}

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
        int rows = height / kRowPixels;
        if (rows % 2 != 0) ++rows;
        DrawGridVolume(pDC, m_DrawRect.left, m_DrawRect.top + 1, m_DrawRect.right - 1, m_DrawRect.bottom, kGridColumns,
                       rows, style(&QMBCDisStyleObj::m_clWhite));
    }
    if (m_pValues && m_pPriceValues)
        m_pVolume->DrawVolumeBar(pDC, m_nPixelsPerPoint, m_pValues, m_pPriceValues, m_lMaxValue, 0, m_nValueNum);
    if (m_pTotalValues && m_pPriceValues)
        m_pTotal->DrawCurveStyle1(pDC, m_nTotalPixelsPerPoint, style(&QMBCDisStyleObj::m_clWhite), m_pTotalValues,
                                  m_pTotal->m_lMaxValue, m_pTotal->m_lMinValue, m_nTotalNum);
}

void QMBCVolume::DrawGridVolume(QMBCOrvCDC* pDC, int left, int top, int right, int bottom, int nXGridCount,
                                int nYGridCount, std::int32_t LineCol) {
    const int f = nYGridCount;
    if (!pDC || f <= 0) return;
    if (!(price() && price()->IsLiangBi()) && m_pVolume)
        m_pVolume->DrawHAxis(pDC, left, top, right, bottom, nXGridCount, nYGridCount, LineCol);

    const StockUserInfo* stock = m_pMsgWnd ? m_pMsgWnd->GetCurrentStock() : nullptr;
    std::uint16_t market = stock ? stock->m_ciStockCode.m_cCodeType : 0;
    if (market == 0) market = kDefaultMarket;
    std::int32_t step = m_lMaxValue / f;
    const int kind = market & 0x000F;
    if ((market & 0xF000) == 0x1000 && kind != 0 && kind != 3) step /= kSharesPerLot;

    const std::int32_t back = style(&QMBCDisStyleObj::m_BackColor);
    const std::int32_t white = style(&QMBCDisStyleObj::m_clWhite);
    const float rowHeight = static_cast<float>(bottom - top) / static_cast<float>(f);
    for (int m = 0; m <= f; ++m) {
        const int y = top + static_cast<int>(rowHeight * static_cast<float>(m));
        if (m == 0 || m == f) {
            pDC->SetDCAlpha(kOuterAlpha);
            EngraveHorizontal(pDC, y, left, right, back, white);
        }
        pDC->SetDCAlpha(kInnerAlpha);
        EngraveHorizontal(pDC, y, left, right, back, white);
        pDC->SetDCAlpha(kOpaque);
    }
    if (step < 1) return;
    const bool outside = g_pDefStyle && g_pDefStyle->m_nDrawVerScale;
    int labelled = 0;
    for (int m : {1, f / 2, f - 1}) {
        if (m <= labelled || m >= f) continue;
        labelled = m;
        char label[32];
        std::snprintf(label, sizeof label, "%i", step * (f - m));
        const int y = top + static_cast<int>(rowHeight * static_cast<float>(m));
        const int x = outside ? left - 1 - pDC->GetTextExtent(label).cx : left;
        pDC->TextOut(x, y, label, static_cast<std::uint32_t>(style(&QMBCDisStyleObj::m_clVolumeAxis)), 0);
    }
}
