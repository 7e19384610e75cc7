/*
 * Keeps an indicator's curves, colours and parameters in step and turns them into a value range,
 * lines and a legend. Create must come first because it sizes the per-curve arrays, then
 * SetValueNumber gives each curve its bars. Once the curves are filled, CalcMaxMinValue scans the
 * visible bars into m_lMaxValue and m_lMinValue, and Draw scales to that pair, so it has to run
 * afterwards. The base class computes no values itself; both CalculateValue overloads are empty
 * hooks.
 */
#include "charts/QMBCTechObj.h"

#include "charts/QMBCDrawPKLine.h"
#include "core/CoreGlobals.h"
#include "core/QMBCDisStyleObj.h"
#include "core/QMBCHqDataBufferArray_Kpe.h"
#include "core/QMBCOrvCDC.h"
#include "market/QMBCMsgWnd.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <strings.h>

QMBCTechObj::QMBCTechObj(QMBCMsgWnd* pMsgWnd) : m_pMsgWnd(pMsgWnd) {}

QMBCTechObj::~QMBCTechObj() { DestroyObj(); }

// Leaves m_strName, m_pData, the axis style and the grid rows as they were, so a later Create with
// a null name keeps the old name.
void QMBCTechObj::DestroyObj() {
    m_pParamValue.clear();
    m_pColorValue.clear();
    m_plDefValue.clear();
    m_ppCurveValue.clear();
    m_strCurvesName.clear();
    m_nParams = m_nCurves = m_nDefLines = m_nValueNum = 0;
    m_iDiv = 1;
    m_lMaxValue = m_lMinValue = 0;
}

void QMBCTechObj::Create(const char* szName, int nParamNum, int nCurves, int nDefLines) {
    DestroyObj();
    if (szName) {
        std::strncpy(m_strName, szName, sizeof m_strName - 1);
        // strncpy writes no terminator when the source fills the count, so a name of 255 bytes or
        // more depends on this line.
        m_strName[sizeof m_strName - 1] = '\0';
    }
    if (nParamNum > 0) {
        m_nParams = nParamNum;
        m_pParamValue.assign(static_cast<std::size_t>(nParamNum), 0);
    }
    if (nCurves > 0) {
        m_nCurves = nCurves;
        m_strCurvesName.assign(static_cast<std::size_t>(nCurves), std::string());
        m_ppCurveValue.assign(static_cast<std::size_t>(nCurves), {});
        static constexpr std::int32_t QMBCDisStyleObj::*kAverage[] = {
            &QMBCDisStyleObj::m_clAvg1, &QMBCDisStyleObj::m_clAvg2, &QMBCDisStyleObj::m_clAvg3,
            &QMBCDisStyleObj::m_clAvg4, &QMBCDisStyleObj::m_clAvg5};
        // There are five average colours; curve 5 and those after it reuse the fifth. One colour
        // is pushed per curve, which is what lets the drawing code index m_pColorValue by curve
        // number.
        for (int i = 0; i < nCurves; ++i)
            m_pColorValue.push_back(StyleColour(kAverage[std::min(i, 4)]));
    }
    if (nDefLines > 0) {
        m_nDefLines = nDefLines;
        m_plDefValue.assign(static_cast<std::size_t>(nDefLines), 0);
    }
}

int QMBCTechObj::GetMaxParam() const {
    if (m_pParamValue.empty()) return 0;
    return *std::max_element(m_pParamValue.begin(), m_pParamValue.end());
}

void QMBCTechObj::SetValueNumber(int n) {
    if (n <= 0) {
        for (auto& curve : m_ppCurveValue) curve = {};
        m_nValueNum = 0;
        return;
    }
    if (n == m_nValueNum) return;
    for (auto& curve : m_ppCurveValue) curve.resize(static_cast<std::size_t>(n), 0);
    m_nValueNum = n;
}

// The pointer goes stale when SetValueNumber resizes the curves, so fetch it again afterwards. A
// curve without values gives null, just like an index out of range.
std::int32_t* QMBCTechObj::CurveValues(int i) {
    if (i < 0 || i >= static_cast<int>(m_ppCurveValue.size())) return nullptr;
    auto& curve = m_ppCurveValue[static_cast<std::size_t>(i)];
    return curve.empty() ? nullptr : curve.data();
}

const std::int32_t* QMBCTechObj::CurveValues(int i) const {
    return const_cast<QMBCTechObj*>(this)->CurveValues(i);
}

void QMBCTechObj::AddCurvesToRange(QMBCDrawPKLine* pPK, int nStart, int nEnd, int nCurves) {
    for (int i = 0; i < nCurves && i < m_nCurves; ++i) {
        const std::int32_t* values = CurveValues(i);
        if (!values) continue;
        // The running pair goes in and the widened maximum comes back, while the minimum is left
        // in pPK. It must be read before the next call, or the next curve would start from an
        // outdated minimum.
        m_lMaxValue = pPK->GetMaxMinValue(values, nStart, nEnd, m_lMaxValue, m_lMinValue, 1);
        m_lMinValue = pPK->m_lMinValue;
    }
}

void QMBCTechObj::CalcMaxMinValue(QMBCDrawPKLine* pPK, int nStart, int nEnd, int /*bRefresh*/) {
    // With no values the pair is left inverted, maximum below minimum, which CanDraw refuses.
    if (m_nValueNum == 0) {
        m_lMaxValue = std::numeric_limits<std::int32_t>::min();
        m_lMinValue = std::numeric_limits<std::int32_t>::max();
        return;
    }
    // A bad bar range returns before the reset, so the previous range stays in force.
    if (!pPK || !InValues(nStart, nEnd)) return;
    m_lMaxValue = std::numeric_limits<std::int32_t>::min();
    m_lMinValue = std::numeric_limits<std::int32_t>::max();
    AddCurvesToRange(pPK, nStart, nEnd, m_nCurves);
}

// A range whose maximum lies below its minimum holds no value at all:
// nothing can be scaled to it.
bool QMBCTechObj::CanDraw(int nStart, int nValueNum) const {
    // With 100 values, start 60 and count 40 pass, but count 41 does not. Equal maximum and
    // minimum are refused too.
    return nValueNum > 0 && nStart >= 0 && nStart + nValueNum <= m_nValueNum && m_lMaxValue > m_lMinValue;
}

void QMBCTechObj::DrawCurve(QMBCOrvCDC* pDC, QMBCDrawPKLine* pPK, int nCurve, int nStart, int nValueNum) {
    const std::int32_t* values = CurveValues(nCurve);
    if (!values) return;
    // Nothing here checks nStart or nValueNum against the curve; callers must have passed CanDraw
    // first.
    pPK->DrawCurveStyle1(pDC, 1, m_pColorValue[static_cast<std::size_t>(nCurve)], values + nStart, m_lMaxValue,
                         m_lMinValue, nValueNum);
}

void QMBCTechObj::Draw(QMBCOrvCDC* pDC, QMBCDrawPKLine* pPK, int nStart, int nValueNum) {
    if (!pDC || !pPK || !CanDraw(nStart, nValueNum)) return;
    for (int i = 0; i < m_nCurves; ++i) DrawCurve(pDC, pPK, i, nStart, nValueNum);
}

std::string QMBCTechObj::ChartFont() const {
    if (!m_pMsgWnd || !m_pMsgWnd->m_ChartFont.data()) return {};
    return m_pMsgWnd->m_ChartFont.data();
}

float QMBCTechObj::CommonFontSize() {
    const QMBCHqDataBufferArray_Kpe* param = g_pDefStyle ? g_pDefStyle->m_pParam.get() : nullptr;
    return static_cast<float>(param ? param->GetCommFontSize() : 0);
}

void QMBCTechObj::DrawExplainText(QMBCOrvCDC* pDC, const QMBCOrvRect& rect, int nPos, int nDiv, int nDecimal,
                                  QMBCDrawPKLine* /*pPK*/) {
    if (!pDC || !m_pData || nPos < 0 || nPos >= m_nValueNum || rect.right <= rect.left || rect.bottom <= rect.top ||
        m_nCurves <= 0)
        return;
    const std::string font = ChartFont();
    const float size = CommonFontSize();
    const std::int32_t unit = nDiv == 0 ? 1 : nDiv;
    int x = rect.left;
    QMBCHqDataBuffer buffer;
    for (int i = 0; i < m_nCurves; ++i) {
        const std::string& name = m_strCurvesName[static_cast<std::size_t>(i)];
        if (name.empty()) continue;
        const std::int32_t value = m_ppCurveValue[static_cast<std::size_t>(i)].empty()
                                       ? kNoValue
                                       : m_ppCurveValue[static_cast<std::size_t>(i)][static_cast<std::size_t>(nPos)];
        const char* valueText = QMBCMsgWnd::LongToString(value, 0, unit, static_cast<std::int16_t>(nDecimal), &buffer);
        const std::string line = name + (valueText ? valueText : "");
        const int w = pDC->GetChineseTextExtent(line.c_str(), font.c_str(), size).cx;
        // Stops at the first entry that does not fit, even if a later one is shorter. In a
        // rectangle from 0 to 100 with entries 40 wide, x runs 0, 42, 84; the third would need
        // 125, so two are shown.
        if (rect.right < x + w + 1) break;
        // A missing value is not drawn, yet x still advances by its width, leaving a gap.
        if (value != kNoValue)
            pDC->TextChinese(x + 1, rect.top + 1, line.c_str(), static_cast<std::uint32_t>(m_pColorValue[static_cast<std::size_t>(i)]),
                             size, 0, font.c_str());
        x += w + 2;
    }
}

void QMBCTechObj::CalculateValue(const StockCompDayDataEx* /*pData*/, int /*nBegin*/, int /*nEnd*/) {}
void QMBCTechObj::CalculateValue(const ZJLC* /*pRecords*/, int /*nBegin*/, int /*nEnd*/) {}

int QMBCTechObj::trimdouble(double x) {
    // NaN fails both limit tests below and would reach the cast, whose result is then undefined.
    if (std::isnan(x)) return 0;
    // The cast drops the fraction, so 2.5 becomes 3.0 and gives 3, while -2.5 becomes -3.0 and
    // gives -3.
    const double r = x > 0 ? x + 0.5 : x - 0.5;
    if (r >= 2147483647.0) return std::numeric_limits<std::int32_t>::max();
    if (r <= -2147483648.0) return std::numeric_limits<std::int32_t>::min();
    return static_cast<int>(r);
}

int QMBCTechObj::IsDrawName() const {
    // Compares prefixes without regard to case, so a name such as "kline2" also returns 0.
    if (strncasecmp(m_strName, "KLINE", 5) == 0 || strncasecmp(m_strName, "ZJLC", 4) == 0 ||
        strncasecmp(m_strName, "OutFund", 6) == 0 || strncasecmp(m_strName, "OutFundHB", 8) == 0)
        return 0;
    return 1;
}
