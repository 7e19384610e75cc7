/*
 * Implements a chart indicator whose kind is picked by a numeric type given at construction. One
 * table row per type supplies its name, parameters, curve names and reference lines, and the rest
 * of the code branches on that same number. Data flows in three steps: CalculateValue fills the
 * per-day curve values, CalcMaxMinValue derives the vertical range from them or from the price
 * chart object, and Draw and DrawExplainText paint the result. Drawing reads the stored range and
 * curves, so values and range have to be brought up to date first. Some types are not computed or
 * drawn here at all and their branches simply return.
 */
#include "charts/QMBCTechMasterObj.h"

#include "charts/QMBCDrawPKLine.h"
#include "core/QMBCDisStyleObj.h"
#include "core/QMBCOrvCDC.h"
#include "market/QMBCMsgWnd.h"

#include <algorithm>
#include <initializer_list>
#include <limits>

namespace {

// The two extremes serve as an inverted empty range: with the maximum at kMin32 and the minimum at
// kMax32, the first real value compared against them replaces both.
constexpr std::int32_t kMin32 = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax32 = std::numeric_limits<std::int32_t>::max();

// One row of defaults for an indicator type. The lengths of the three lists also set how many
// parameters, curves and reference lines the object is created with, so adding an entry to a list
// is enough to enlarge the object.
struct CatalogueRow {
    int type;
    const char* name;
    std::initializer_list<std::int32_t> params;
    std::initializer_list<const char*> curves;  // nullptr: an unnamed curve
    // Given in the same scaled integers as the curve values. For RSI, 2000, 5000 and 8000 stand
    // for 20.00, 50.00 and 80.00, because that type is shown with a divisor of 100.
    std::initializer_list<std::int32_t> defLines;
    int cellRows;        // -1: the common default
    int axisStyle;       // -1: the common default
    bool oscillatorRange;  // initial range 0 to 10000
};

// Rows are found by type and not by position, so their order is free. A new type also needs its
// case in CalculateValue and a branch in CalcMaxMinValue, or it gets neither curve values nor a
// range.
const CatalogueRow kCatalogue[] = {
    {21, "KLINE", {5, 10, 30}, {"5 ", "10 ", "30 "}, {}, -1, -1, false},
    {22, "VOL", {5, 10, 20}, {"5 ", "10 ", "20 "}, {}, -1, -1, false},
    {23, "ZJLC", {1, 1}, {"份额", "累计"}, {}, 4, -1, false},
    {24, " ", {}, {}, {}, 3, -1, false},
    {25, " ", {}, {}, {}, 3, -1, false},
    {26, "散户", {}, {}, {}, -1, -1, false},
    {27, "中户", {}, {}, {}, -1, -1, false},
    {28, "大户", {}, {}, {}, -1, -1, false},
    {29, "主力", {}, {}, {}, -1, -1, false},
    {30, "", {}, {}, {}, -1, -1, false},
    {31, "OutFund", {1}, {"净值"}, {}, 4, -1, false},
    {32, "OutFundHB", {1, 1}, {"万份", "七日"}, {}, 4, -1, false},
    {1677, "MACD", {12, 26, 9}, {"DIF", "DEA", "MACD"}, {0}, -1, -1, false},
    {1678, "DMI", {7}, {"+DI", "-DI", "ADX", "ADXR"}, {2000, 5000}, -1, -1, false},
    {1679, "DMA", {10, 50}, {"DMA", "AMA"}, {}, -1, -1, false},
    {1680, "TRIX", {12, 20}, {"TRIX", "TMA"}, {}, -1, -1, false},
    {1681, "BRAR", {26}, {"BR", "AR"}, {}, -1, -1, false},
    {1682, "VR", {24}, {"VR"}, {}, -1, -1, false},
    {1683, "OBV", {}, {"OBV"}, {}, -1, -1, false},
    {1684, "ASI", {}, {"ASI"}, {}, -1, -1, false},
    {1685, "EMV", {14, 9}, {"EMV", "EMVA"}, {}, -1, -1, false},
    {1686, "WVAD", {6}, {"WVAD"}, {0}, -1, -1, false},
    {1687, "RSI", {6, 12}, {"6RSI", "12RSI"}, {2000, 5000, 8000}, -1, -1, true},
    {1688, "W%R", {10, 0, 0}, {"10WR", " ", " "}, {2000, 5000, 8000}, -1, 0, true},
    {1689, "KDJ", {9}, {"K", "D", "J"}, {2000, 5000, 8000}, -1, -1, true},
    {1690, "CCI", {14}, {"CCI"}, {10000, -10000}, -1, -1, false},
    {1691, "ROC", {12}, {"ROC"}, {0}, -1, -1, false},
    {1692, "BOLL", {20, 2}, {"MB", "UP", "DOWN"}, {}, -1, -1, false},
    {1693, "MIKE", {25}, {"MIKE", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}, {}, 0, 2, false},
    {1694, "SAR", {4}, {"SAR", nullptr, nullptr, nullptr}, {}, -1, -1, false},
    {1695, "CR", {26, 10, 20, 40, 62}, {"CR", "A", "B", "C", "D"}, {}, -1, -1, false},
    {1696, "EXPMA", {12, 50}, {"12EXPMA", "50EXPMA"}, {}, -1, -1, false},
};

// Tells which types store their values multiplied by 100. CalcMaxMinValue uses it to set divisor
// 100 and two decimals on the price chart object, so a stored 2000 is labelled 20.00. A type whose
// calculation changes scale must be added or removed here as well.
bool isHundredths(int type) {
    return type == 1678 || (type >= 1681 && type <= 1685) || (type >= 1687 && type <= 1691) || type == 1695;
}

}  // namespace

// The common defaults are set before SetUp runs, because SetUp overwrites them only where the row
// has something other than -1. W%R, for example, ends with axis style 0 and keeps 2 cell rows.
QMBCTechMasterObj::QMBCTechMasterObj(QMBCMsgWnd* pMsgWnd, int nType) : QMBCTechObj(pMsgWnd), m_nType(nType) {
    m_nAxisStyle = 1;
    m_nVertCellNum = 2;
    m_lMinValue = 0;
    SetUp();
}

// Loads the table row for m_nType into the object. A type without a row returns before Create,
// leaving just the constructor's defaults in place.
void QMBCTechMasterObj::SetUp() {
    const CatalogueRow* row = nullptr;
    // The scan does not stop at a match, so if two rows had the same type the later one would win.
    for (const CatalogueRow& r : kCatalogue)
        if (r.type == m_nType) row = &r;
    if (!row) return;
    // Create has to come before the copies: they write through begin() and by index without
    // growing the arrays, which therefore must already have the sizes passed here.
    Create(row->name, static_cast<int>(row->params.size()), static_cast<int>(row->curves.size()),
           static_cast<int>(row->defLines.size()));
    std::copy(row->params.begin(), row->params.end(), m_pParamValue.begin());
    std::copy(row->defLines.begin(), row->defLines.end(), m_plDefValue.begin());
    int i = 0;
    // An unnamed curve gets an empty string, since building a std::string from a null pointer is
    // undefined.
    for (const char* name : row->curves) m_strCurvesName[static_cast<std::size_t>(i++)] = name ? name : "";
    if (row->cellRows >= 0) m_nVertCellNum = row->cellRows;
    if (row->axisStyle >= 0) m_nAxisStyle = static_cast<std::uint8_t>(row->axisStyle);
    if (row->oscillatorRange) {
        m_lMinValue = 0;
        m_lMaxValue = 10000;
    }
    // Curves 2 and 3 take the same up and down colours that Draw uses for the two sets of dots of
    // this type, so the two places must stay in step.
    if (m_nType == 1694) {
        m_pColorValue[2] = StyleColour(&QMBCDisStyleObj::m_UpColor);
        m_pColorValue[3] = StyleColour(&QMBCDisStyleObj::m_DownColor);
    }
}

// Steps through a fixed ring of 17 types. A positive direction goes forward, zero or negative goes
// back, and a type outside the ring, such as 1693 to 1696, restarts at 22.
int QMBCTechMasterObj::NextType(int nType, int nDirection) {
    static constexpr int kOrder[] = {22,   1677, 1678, 1679, 1680, 1681, 1682, 1683, 1684,
                                     1685, 1686, 1687, 1688, 1689, 1690, 1691, 1692};
    constexpr int n = static_cast<int>(std::size(kOrder));
    int at = -1;
    for (int i = 0; i < n; ++i)
        if (kOrder[i] == nType) at = i;
    if (at < 0) return 22;
    // Adding n - 1 is a step back that keeps the left side of % non-negative. From 22 (index 0)
    // backwards gives (0 + 16) % 17 = 16, which is 1692; forward from 1692 gives 17 % 17 = 0,
    // which is 22.
    return kOrder[(at + (nDirection > 0 ? 1 : n - 1)) % n];
}

// For these three types the first two parameters are added together instead of using the base
// class rule. With the default parameters MACD gives 12 + 26 = 38, DMA 10 + 50 = 60 and EMV 14 + 9
// = 23.
int QMBCTechMasterObj::GetMaxParam() const {
    if ((m_nType == 1677 || m_nType == 1679 || m_nType == 1685) && m_pParamValue.size() >= 2)
        return m_pParamValue[0] + m_pParamValue[1];
    return QMBCTechObj::GetMaxParam();
}

// Zero and negative parameters are rejected. An indicator without parameters, such as OBV, passes
// because all_of is true for an empty list.
bool QMBCTechMasterObj::ParamsValid() const {
    return std::all_of(m_pParamValue.begin(), m_pParamValue.end(), [](std::int32_t p) { return p >= 1; });
}

// Sends the day data to the calculation for this type. Types 23 to 29 have no case and leave the
// curves untouched; type 23 is filled by the overload that takes ZJLC records.
void QMBCTechMasterObj::CalculateValue(const StockCompDayDataEx* p, int nStart, int nEnd) {
    if (!p) return;
    switch (m_nType) {
    case 21: CalculateValuePKLine(p, nStart, nEnd); break;
    case 22:
    case 30: CalculateValueVolume(p, nStart, nEnd); break;
    case 31: CalculateValueVolume_OutFund(p, nStart, nEnd); break;
    case 32: CalculateValueVolume_OutFund_HB(p, nStart, nEnd); break;
    case 1677: CalculateValueMACD(p, nStart, nEnd); break;
    case 1678: CalculateValueDMI(p, nStart, nEnd); break;
    case 1679: CalculateValueDMA(p, nStart, nEnd); break;
    case 1680: CalculateValueTRIX(p, nStart, nEnd); break;
    case 1681: CalculateValueBRAR(p, nStart, nEnd); break;
    case 1682: CalculateValueVR(p, nStart, nEnd); break;
    case 1683: CalculateValueOBV(p, nStart, nEnd); break;
    case 1684: CalculateValueASI(p, nStart, nEnd); break;
    case 1685: CalculateValueEMV(p, nStart, nEnd); break;
    case 1686: CalculateValueWVAD(p, nStart, nEnd); break;
    case 1687: CalculateValueRSI(p, nStart, nEnd); break;
    case 1688: CalculateValueWR(p, nStart, nEnd); break;
    case 1689: CalculateValueKDJ(p, nStart, nEnd); break;
    case 1690: CalculateValueCCI(p, nStart, nEnd); break;
    case 1691: CalculateValueROC(p, nStart, nEnd); break;
    case 1692: CalculateValueBOLL(p, nStart, nEnd); break;
    case 1693: CalculateValueMIKE(p, nStart, nEnd); break;
    case 1694: CalculateValueSAR(p, nStart, nEnd); break;
    case 1695: CalculateValueCR(p, nStart, nEnd); break;
    case 1696: CalculateValueEXPMA(p, nStart, nEnd); break;
    default: break;
    }
}

// Copies ready-made figures into the two curves of type 23. The range is half open and pRecords[0]
// belongs to day nStart, not day 0: with nStart 5 and nEnd 8, records 0 to 2 land in positions 5
// to 7. The caller must supply at least nEnd - nStart records.
void QMBCTechMasterObj::CalculateValue(const ZJLC* pRecords, int nStart, int nEnd) {
    if (m_nType != 23 || !pRecords || m_nCurves < 2 || !InValues(nStart, nEnd)) return;
    for (int k = 0; k < nEnd - nStart; ++k) {
        m_ppCurveValue[0][static_cast<std::size_t>(nStart + k)] = pRecords[k].m_lValue1;
        m_ppCurveValue[1][static_cast<std::size_t>(nStart + k)] = pRecords[k].m_lValue2;
    }
}

// Sets m_lMaxValue and m_lMinValue for the visible days, by a different route for each group of
// types. Type 1693 needs no range, because it is shown as a text table.
void QMBCTechMasterObj::CalcMaxMinValue(QMBCDrawPKLine* pPK, int nStart, int nEnd, int bRefresh) {
    const int type = m_nType;
    if (type == 1693) return;
    if (type == 1677 || type == 1679 || type == 1680 || type == 1686 || isHundredths(type)) {
        QMBCTechObj::CalcMaxMinValue(pPK, nStart, nEnd, bRefresh);
        if (pPK && isHundredths(type)) pPK->SetDivide(100, 2);
        return;
    }
    auto reset = [this](std::int32_t lMin) {
        m_lMaxValue = kMin32;
        m_lMinValue = lMin;
    };
    // The pPK call must come before the two reads below it, since the result is taken from pPK's
    // own members and not from the call's return value.
    if (type == 23 || type == 31 || type == 32) {
        if (m_nValueNum == 0 || bRefresh) reset(0x70000000);
        if (m_nValueNum == 0 || !pPK || !InValues(nStart, nEnd)) return;
        if (type == 23) pPK->GetMaxMinVolume_ZJLC(nStart, nEnd, m_lMaxValue, m_lMinValue);
        else if (type == 31) pPK->GetMaxMinVolumeOutFund(nStart, nEnd, m_lMaxValue, m_lMinValue);
        else pPK->GetMaxMinVolumeOutFundHB(nStart, nEnd, m_lMaxValue, m_lMinValue);
        m_lMaxValue = pPK->m_lMaxValue;
        m_lMinValue = pPK->m_lMinValue;
        return;
    }
    if (type == 24 || type == 25) {
        if (m_nValueNum == 0 || bRefresh) reset(kMax32);
        if (m_nValueNum == 0 || !pPK || !InValues(nStart, nEnd)) return;
        m_lMinValue = pPK->m_lMinValue;
        return;
    }
    if (type >= 26 && type <= 29) {
        if (m_nValueNum == 0) {
            reset(0);
            return;
        }
        if (!pPK || !InValues(nStart, nEnd)) return;
        if (bRefresh) {
            m_lMaxValue = 0;
            m_lMinValue = kMin32;
        }
        m_lMaxValue = pPK->m_lMaxValue;
        m_lMinValue = pPK->m_lMinValue;
        return;
    }
    // These types share their scale with candles or volume bars, so the range starts from pPK's
    // figures and is then widened by the curves. The starting minimum is kMax32 for prices, so
    // that a real price can replace it, but 0 for volume.
    const bool price = type == 21 || type == 1692 || type == 1694 || type == 1696;
    const bool volume = type == 22 || type == 30;
    if (!price && !volume) return;
    if (m_nValueNum == 0) {
        reset(price ? kMax32 : 0);
        return;
    }
    if (!pPK || !InValues(nStart, nEnd)) return;
    if (bRefresh) reset(price ? kMax32 : 0);
    if (price)
        m_lMaxValue = pPK->GetMaxMinPrice(nStart, nEnd, m_lMaxValue, m_lMinValue);
    else
        m_lMaxValue = pPK->GetMaxMinVolume(nStart, nEnd, m_lMaxValue, m_lMinValue);
    m_lMinValue = pPK->m_lMinValue;
    // Number of leading curves that may widen the range: none for 1696, just the first for 1694
    // and all of them otherwise. Curves left out can therefore reach beyond the range taken from
    // the prices.
    const int curves = type == 1696 ? 0 : type == 1694 ? 1 : m_nCurves;
    AddCurvesToRange(pPK, nStart, nEnd, curves);
}

// Paints bars or candles first and the curves after them, so the lines stay visible on top. Cases
// that break go on to the loop drawing every curve; cases that return have already drawn all they
// need.
void QMBCTechMasterObj::Draw(QMBCOrvCDC* pDC, QMBCDrawPKLine* pPK, int nStart, int nValueNum) {
    const int type = m_nType;
    if (!pDC || !pPK || (type >= 24 && type <= 29) || type == 1693) return;
    // The curve pointers below are moved on by nStart without another check, so this test has to
    // stay ahead of them.
    if (!CanDraw(nStart, nValueNum)) return;
    switch (type) {
    case 1677: {
        const std::int32_t* histogram = CurveValues(2);
        if (histogram) {
            // The difference is taken in 64 bits because it may not fit in 32: a maximum of
            // 2000000000 and a minimum of -2000000000 give 4000000000, which is then capped at
            // kMax32 for the call.
            const std::int64_t span = static_cast<std::int64_t>(m_lMaxValue) - m_lMinValue;
            pPK->DrawBarStyle2(pDC, 1, StyleColour(&QMBCDisStyleObj::m_UpColor), StyleColour(&QMBCDisStyleObj::m_DownColor),
                               histogram + nStart, static_cast<std::int32_t>(std::min<std::int64_t>(span, kMax32)),
                               pPK->LongToVertPos(0), nValueNum);
        }
        DrawCurve(pDC, pPK, 0, nStart, nValueNum);
        DrawCurve(pDC, pPK, 1, nStart, nValueNum);
        return;
    }
    case 1679:
    case 1680:
        DrawCurve(pDC, pPK, 0, nStart, nValueNum);
        DrawCurve(pDC, pPK, 1, nStart, nValueNum);
        return;
    case 21:
    case 1696: pPK->DrawKLine(pDC, nStart, nValueNum); break;
    case 1692: pPK->DrawAmericaKLine(pDC, nStart, nValueNum); break;
    case 1694: {
        pPK->DrawAmericaKLine(pDC, nStart, nValueNum);
        const int width = pPK->GetKLineWidth();
        const std::int32_t colours[] = {StyleColour(&QMBCDisStyleObj::m_UpColor), StyleColour(&QMBCDisStyleObj::m_DownColor)};
        for (int i = 0; i < 2; ++i)
            if (const std::int32_t* dots = CurveValues(2 + i))
                pPK->DrawCurveStyle2(pDC, width, colours[i], dots + nStart, m_lMaxValue, m_lMinValue, nValueNum);
        // Returning here keeps the final loop from also joining the dots of curves 2 and 3 into
        // lines.
        return;
    }
    case 22:
    case 30: pPK->DrawVolume(pDC, nStart, nValueNum); break;
    case 23: pPK->DrawVolume_ZJLC(pDC, nStart, nValueNum); break;
    default: break;
    }
    for (int i = 0; i < m_nCurves; ++i) DrawCurve(pDC, pPK, i, nStart, nValueNum);
}

void QMBCTechMasterObj::DrawExplainText(QMBCOrvCDC* pDC, const QMBCOrvRect& rect, int nPos, int nDiv, int nDecimal,
                                        QMBCDrawPKLine* pPK) {
    switch (m_nType) {
    case 23:
    case 25:
    case 31:
    case 32: return;
    case 1688: DrawExplainTextWR(pDC, rect, nPos, nDiv, nDecimal); return;
    case 1693: DrawExplainTextMIKE(pDC, rect, nPos, nDiv, nDecimal, pPK); return;
    default: QMBCTechObj::DrawExplainText(pDC, rect, nPos, nDiv, nDecimal, pPK); return;
    }
}

// The value keeps its fraction: 4567 with divisor 100 and 2 decimals is 45.67.
void QMBCTechMasterObj::DrawExplainTextWR(QMBCOrvCDC* pDC, const QMBCOrvRect& rect, int nPos, int nDiv,
                                          int nDecimal) {
    if (!pDC || nPos < 0 || nPos >= m_nValueNum || rect.right <= rect.left || rect.bottom <= rect.top) return;
    pDC->FillRect(QMBCOrvRect{rect.left + 2, rect.top + 2, rect.right - 2, rect.bottom - 2},
                  static_cast<std::uint32_t>(StyleColour(&QMBCDisStyleObj::m_ParamBarBack)));
    const std::string font = ChartFont();
    const float size = CommonFontSize();
    int x = rect.left;
    QMBCHqDataBuffer buffer;
    for (int i = 0; i < m_nCurves; ++i) {
        const std::string& name = m_strCurvesName[static_cast<std::size_t>(i)];
        // Only a truly empty name is skipped. The single-space names in the W%R row still print
        // their value and take up width.
        if (name.empty()) continue;
        const std::int32_t* values = CurveValues(i);
        const std::int32_t value = values ? values[nPos] : kNoValue;
        const char* valueText =
            QMBCMsgWnd::LongToString(value, 0, nDiv == 0 ? 1 : nDiv, static_cast<std::int16_t>(nDecimal), &buffer);
        // The text is copied into line before the next pass hands the same buffer to LongToString
        // again.
        const std::string line = name + (valueText ? valueText : "");
        const int w = pDC->GetChineseTextExtent(line.c_str(), font.c_str(), size).cx;
        if (rect.right < x + w) break;
        if (value != kNoValue)
            pDC->TextChinese(x, rect.top, line.c_str(), static_cast<std::uint32_t>(m_pColorValue[static_cast<std::size_t>(i)]),
                             size, 0, font.c_str());
        // The position advances even when the value is missing and nothing was printed, so a gap
        // is left instead of the later curves sliding left.
        x += w + 2;
    }
}

// Draws a table of three rows and four columns over the price chart area, with headings in the
// first row and column and the first six curve values in the rest. If nPos is out of range the
// grid and headings still appear, with empty value cells.
void QMBCTechMasterObj::DrawExplainTextMIKE(QMBCOrvCDC* pDC, const QMBCOrvRect& rect, int nPos, int nDiv,
                                            int nDecimal, QMBCDrawPKLine* pPK) {
    if (!pPK || !pDC) return;
    std::string texts[6];
    if (nPos >= 0 && nPos < m_nValueNum && rect.right > rect.left && rect.bottom > rect.top && m_nCurves >= 6) {
        const std::int32_t prevClose = m_pMsgWnd ? m_pMsgWnd->m_pStock.m_lPrevClose : 0;
        QMBCHqDataBuffer buffer;
        for (int k = 0; k < 6; ++k) {
            const char* t = QMBCMsgWnd::LongToString(m_ppCurveValue[static_cast<std::size_t>(k)][static_cast<std::size_t>(nPos)],
                                                     prevClose, nDiv == 0 ? 1 : nDiv,
                                                     static_cast<std::int16_t>(nDecimal), &buffer);
            texts[k] = t ? t : "";
        }
    }
    QMBCOrvRect table = pPK->GetRect();
    // Leaves the height of the explanation strip free above the table. With a chart from 0 to 200
    // and a strip 20 high, the table runs from 25 to 195 and each row is 170 / 3 = 56 high.
    table.top += rect.bottom - rect.top;
    table.left += 10;
    table.top += 5;
    table.right -= 10;
    table.bottom -= 5;
    const int rowHeight = (table.bottom - table.top) / 3;
    const int unit = (table.right - table.left) / 7;
    static const char* const kHeads[3][4] = {{"项目", "初 级", "中 级", "强 力"}, {"压力", nullptr, nullptr, nullptr},
                                             {"支撑", nullptr, nullptr, nullptr}};
    const std::string font = ChartFont();
    // Column edges in sevenths of the width: the heading column takes one unit and each value
    // column two. A width of 280 gives units of 40 and edges at 0, 40, 120, 200 and 280.
    const int columnLeft[5] = {0, 1, 3, 5, 7};
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 4; ++col) {
            const QMBCOrvRect cell{table.left + columnLeft[col] * unit, table.top + row * rowHeight,
                                   table.left + columnLeft[col + 1] * unit, table.top + (row + 1) * rowHeight};
            pDC->Rectangle(cell, static_cast<std::uint32_t>(StyleColour(&QMBCDisStyleObj::m_InSideGrid)));
            // A null heading occurs only where row and column are both at least 1, so the index
            // stays within 0 to 5. Row 1 shows curves 0 to 2 and row 2 shows curves 3 to 5.
            const std::string text = kHeads[row][col] ? kHeads[row][col] : texts[(row - 1) * 3 + (col - 1)];
            if (text.empty()) continue;
            const QMBCOrvSize size = pDC->GetChineseTextExtent(text.c_str(), font.c_str(), 10);
            std::int32_t colour = StyleColour(&QMBCDisStyleObj::m_FixTextColor);
            // The colour follows the first character of the formatted text, not the stored number,
            // so a change in how LongToString writes its sign would change the colours too.
            if (row > 0 && col > 0)
                colour = text[0] == '-' ? StyleColour(&QMBCDisStyleObj::m_DownColor) : StyleColour(&QMBCDisStyleObj::m_UpColor);
            pDC->TextChinese(cell.left + (cell.right - cell.left - size.cx) / 2,
                             cell.top + (cell.bottom - cell.top - size.cy) / 2 - 4, text.c_str(),
                             static_cast<std::uint32_t>(colour), 10, 0, font.c_str());
        }
    }
}
