#pragma once
// The base of the technical indicators of a K-line pane: the description of
// one indicator (name, parameters, curve names and colours, reference
// values, axis style, grid rows), its curves (one signed 32-bit value per
// bar, 0x7FFFFFFF where the indicator has no value), the value range over
// the visible bars, the default drawing of every curve as a line and the
// legend of the cursor bar. The formulas live in QMBCTechMasterObj.
//
// An indicator has no view: the K-line pane that holds it hands it the bars,
// asks it to compute, for its range and to draw through the pane's scaling.
#include "core/QMBCOrvGeometry.h"
#include "market/QuoteRecords.h"

#include <cstdint>
#include <string>
#include <vector>

class QMBCDrawPKLine;
class QMBCMsgWnd;
class QMBCOrvCDC;

#pragma pack(push, 1)
// A money-flow record: a label number shown as the record's time and two values.
struct ZJLC {
    std::int32_t m_lLabel;
    std::int32_t m_lValue1;
    std::int32_t m_lValue2;
};
#pragma pack(pop)
static_assert(sizeof(ZJLC) == 12);

class QMBCTechObj {
public:
    // CTechObj_: an empty indicator of the window (not owned).
    explicit QMBCTechObj(QMBCMsgWnd* pMsgWnd);
    virtual ~QMBCTechObj();
    QMBCTechObj(const QMBCTechObj&) = delete;
    QMBCTechObj& operator=(const QMBCTechObj&) = delete;

    // Frees every array and name; counts, range and divisor back to their defaults.
    void DestroyObj();
    // A fresh description: the name (at most 255 bytes), parameter,
    // curve and reference-line storage; curves get the display style's
    // average colours by index and empty names.
    void Create(const char* szName, int nParamNum, int nCurves, int nDefLines);
    // The largest parameter, 0 without parameters.
    virtual int GetMaxParam() const;
    // Resizes every curve to n values, keeping what fits; new values are 0.
    void SetValueNumber(int n);
    // The range over bars nStart..nEnd-1 of every curve (refresh flag unused here).
    virtual void CalcMaxMinValue(QMBCDrawPKLine* pPK, int nStart, int nEnd, int bRefresh);
    // Every curve as a line from the first bar on.
    virtual void Draw(QMBCOrvCDC* pDC, QMBCDrawPKLine* pPK, int nStart, int nValueNum);
    // The legend line of a bar: each named curve's name and value.
    virtual void DrawExplainText(QMBCOrvCDC* pDC, const QMBCOrvRect& rect, int nPos, int nDiv, int nDecimal,
                                 QMBCDrawPKLine* pPK);
    virtual void CalculateValue(const StockCompDayDataEx* pData, int nBegin, int nEnd);
    // Money-flow records instead of bars; only the money-flow indicator reads them.
    virtual void CalculateValue(const ZJLC* pRecords, int nBegin, int nEnd);

    // Half away from zero; values beyond the 32-bit range become its limits.
    static int trimdouble(double x);

    const char* GetName() const { return m_strName; }
    // 0 for the names whose pane draws its own title (K-line, money flow, funds).
    int IsDrawName() const;
    int IsDrawBoxEx() const { return 1; }
    std::int32_t GetMaxValue() const { return m_lMaxValue; }
    std::int32_t GetMinValue() const { return m_lMinValue; }
    std::uint8_t GetAxisStyle() const { return m_nAxisStyle; }
    int GetVertCellNum() const { return m_nVertCellNum; }
    void SetStockCompDayDataEx(const StockCompDayDataEx* pData) { m_pData = pData; }

    // The values of curve i (none outside the curves).
    std::int32_t* CurveValues(int i);
    const std::int32_t* CurveValues(int i) const;

    QMBCMsgWnd* m_pMsgWnd = nullptr;
    std::uint8_t m_nAxisStyle = 0;
    int m_nVertCellNum = 0;
    char m_strName[256] = {};
    std::vector<std::string> m_strCurvesName;
    int m_nParams = 0;
    std::vector<std::int32_t> m_pParamValue;
    int m_nValueNum = 0;
    int m_nCurves = 0;
    std::vector<std::vector<std::int32_t>> m_ppCurveValue;
    std::vector<std::int32_t> m_pColorValue;
    int m_nDefLines = 0;
    std::vector<std::int32_t> m_plDefValue;
    std::int32_t m_lMaxValue = 0;
    std::int32_t m_lMinValue = 0;
    std::int32_t m_iDiv = 1;
    const StockCompDayDataEx* m_pData = nullptr;

protected:
    // Whether bars first..end-1 lie inside the values (first < end).
    bool InValues(int nStart, int nEnd) const { return nStart >= 0 && nStart < nEnd && nEnd <= m_nValueNum; }
    // The base range rule over the curves from the given pair, or from the reset pair.
    void AddCurvesToRange(QMBCDrawPKLine* pPK, int nStart, int nEnd, int nCurves);
    // Whether a drawing of count bars from the first may go ahead: a
    // non-empty range inside the values.
    bool CanDraw(int nStart, int nValueNum) const;
    // One curve as a line in its colour (or the colour given).
    void DrawCurve(QMBCOrvCDC* pDC, QMBCDrawPKLine* pPK, int nCurve, int nStart, int nValueNum);
    // The chart font name and the common font size of the display settings.
    std::string ChartFont() const;
    static float CommonFontSize();
};
