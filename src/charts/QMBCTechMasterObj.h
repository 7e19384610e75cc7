#pragma once
// The one concrete indicator: its type code picks the description from the
// catalogue and the family of every operation (computing, value range,
// drawing, legend, parameter need). Types: 21 K-line with moving averages,
// 22 volume with moving averages, 23 money flow, 24-30 empty kinds, 31 fund
// net value, 32 money-fund yield, 1677 MACD to 1696 EXPMA. Any other code
// gives an indicator without curves whose operations do nothing.
//
// Curve values are saturated into the signed 32-bit range below the
// no-value mark, so a huge value is never read as "no value".
#include "charts/QMBCTechObj.h"

class QMBCTechMasterObj : public QMBCTechObj {
public:
    // CTechMasterObj_:nType_:
    QMBCTechMasterObj(QMBCMsgWnd* pMsgWnd, int nType);

    // The indicator after (nDirection > 0) or before the type in the
    // pane's stepping order 22, 1677 … 1692, 22; 22 for a type outside it.
    static int NextType(int nType, int nDirection);

    int GetMaxParam() const override;
    void CalculateValue(const StockCompDayDataEx* pData, int nBegin, int nEnd) override;
    void CalculateValue(const ZJLC* pRecords, int nBegin, int nEnd) override;
    void CalcMaxMinValue(QMBCDrawPKLine* pPK, int nStart, int nEnd, int bRefresh) override;
    void Draw(QMBCOrvCDC* pDC, QMBCDrawPKLine* pPK, int nStart, int nValueNum) override;
    void DrawExplainText(QMBCOrvCDC* pDC, const QMBCOrvRect& rect, int nPos, int nDiv, int nDecimal,
                         QMBCDrawPKLine* pPK) override;

    int m_nType = 0;

private:
    void SetUp();
    bool ParamsValid() const;

    // Formulas (bars first..end-1).
    void CalculateValuePKLine(const StockCompDayDataEx* p, int nStart, int nEnd);
    void CalculateValueVolume(const StockCompDayDataEx* p, int nStart, int nEnd);
    void CalculateValueVolume_OutFund(const StockCompDayDataEx* p, int nStart, int nEnd);
    void CalculateValueVolume_OutFund_HB(const StockCompDayDataEx* p, int nStart, int nEnd);
    void CalculateValueMACD(const StockCompDayDataEx* p, int nStart, int nEnd);
    void CalculateValueDMA(const StockCompDayDataEx* p, int nStart, int nEnd);
    void CalculateValueTRIX(const StockCompDayDataEx* p, int nStart, int nEnd);
    void CalculateValueBOLL(const StockCompDayDataEx* p, int nStart, int nEnd);
    void CalculateValueMIKE(const StockCompDayDataEx* p, int nStart, int nEnd);
    void CalculateValueSAR(const StockCompDayDataEx* p, int nStart, int nEnd);
    void CalculateValueCR(const StockCompDayDataEx* p, int nStart, int nEnd);
    void CalculateValueEXPMA(const StockCompDayDataEx* p, int nStart, int nEnd);
    void CalculateValueDMI(const StockCompDayDataEx* p, int nStart, int nEnd);
    void CalculateValueBRAR(const StockCompDayDataEx* p, int nStart, int nEnd);
    void CalculateValueVR(const StockCompDayDataEx* p, int nStart, int nEnd);
    void CalculateValueOBV(const StockCompDayDataEx* p, int nStart, int nEnd);
    void CalculateValueASI(const StockCompDayDataEx* p, int nStart, int nEnd);
    void CalculateValueEMV(const StockCompDayDataEx* p, int nStart, int nEnd);
    void CalculateValueWVAD(const StockCompDayDataEx* p, int nStart, int nEnd);
    void CalculateValueRSI(const StockCompDayDataEx* p, int nStart, int nEnd);
    void CalculateValueWR(const StockCompDayDataEx* p, int nStart, int nEnd);
    void CalculateValueKDJ(const StockCompDayDataEx* p, int nStart, int nEnd);
    void CalculateValueCCI(const StockCompDayDataEx* p, int nStart, int nEnd);
    void CalculateValueROC(const StockCompDayDataEx* p, int nStart, int nEnd);

    // Legends.
    void DrawExplainTextWR(QMBCOrvCDC* pDC, const QMBCOrvRect& rect, int nPos, int nDiv, int nDecimal);
    void DrawExplainTextMIKE(QMBCOrvCDC* pDC, const QMBCOrvRect& rect, int nPos, int nDiv, int nDecimal,
                             QMBCDrawPKLine* pPK);

    // The volume divisor the formulas use (1 when not positive).
    std::uint32_t VolumeDivisor() const { return m_iDiv > 0 ? static_cast<std::uint32_t>(m_iDiv) : 1u; }
};
