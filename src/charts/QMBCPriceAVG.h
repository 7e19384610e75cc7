#pragma once
// The upper pane of the time-share chart: the grid, the price axis laid
// symmetrically around the reference price (the previous close), the
// minute price curve, the average-price curve (for a composite index the
// trend bars and the second index line), price labels on the left and
// percentages on the right. It also holds the chart's lower-pane mode and
// the kind of security shown, which the other panes read from it.
//
// The series belong to the chart; the pane only points at them.
#include "charts/QMBCDrawBase.h"
#include "market/QMBCBase.h"

#include <cstdint>
#include <memory>

class QMBCPriceAVG : public QMBCBase {
public:
    // CPriceAVG_:pMsgWnd_: the drawing base with axis style 2, every field
    // 0 but the curve width 1.
    QMBCPriceAVG(const QMBCOrvRect& rect, QMBCMsgWnd* pMsgWnd);
    ~QMBCPriceAVG() override;

    // Deletes the drawing base.
    void Delete() override;
    // Forgets the data (range, reference, series); the lower-pane mode, the
    // kind of security and the axis form stay.
    void Clear() override;
    // A non-empty rectangle becomes the pane's; the drawing base gets it one
    // pixel lower at the top.
    void SetSize(const QMBCOrvRect& rect) override;
    // Scales the axis for the series (the start is not used: always from point 0).
    void SetUnitValue(const std::int32_t* pPriceValues, const std::int32_t* pPriceAVE, int nStart, int nSize,
                      std::int32_t lMaxPrice, std::int32_t lMinPrice, std::int32_t lReference);
    void SetTrendValue(const std::int32_t* pTrendValues) { m_pTrendValues = pTrendValues; }
    void Draw(QMBCOrvCDC* pDC) override;
    // Four columns and four rows of engraved lines, the reference line and the labels.
    void DrawGridPrice(QMBCOrvCDC* pDC, int left, int top, int right, int bottom, int nXGridCount, int nYGridCount,
                       std::int32_t LineCol);
    // The cursor is drawn by the chart.
    void SetCurrentPoint(int) {}

    QMBCDrawBase* GetObj() const { return m_pPrice.get(); }
    bool IsLiangBi() const { return m_nLiangBi >= 1 && m_nLiangBi <= 5; }
    void SetLiangBi(std::int16_t nMode) override { m_nLiangBi = nMode; }
    void setM_nLiangBi(std::int16_t nMode) override { m_nLiangBi = nMode; }
    std::int16_t GetSubType() const { return m_nLiangBi; }
    bool IsSubType(std::int16_t nMode) const { return m_nLiangBi == nMode; }
    void SetStockType(int nType) override { m_StockType = nType; }
    int GetStockType() const { return m_StockType; }
    bool IsStockType(int nType) override { return m_StockType == nType; }
    void setM_lReference(std::int32_t lReference) { m_lReference = lReference; }
    void setM_lMaxDiff(std::int32_t lMaxDiff) { m_lMaxDiff = lMaxDiff; }

    std::unique_ptr<QMBCDrawBase> m_pPrice;
    std::int32_t m_lMaxDiff = 0;
    std::int32_t m_lReference = 0;
    int m_nValueNum = 0;
    const std::int32_t* m_pPriceValues = nullptr;
    const std::int32_t* m_pAvePriceValues = nullptr;
    const std::int32_t* m_pTrendValues = nullptr;
    double m_fUnitValue = 0;
    int m_nCurveWidth = 1;
    int m_bShowRate = 0;
    int m_nRefPos = 0;
    int m_StockType = 0;
    std::int16_t m_nLiangBi = 0;
    std::uint8_t m_bShowRateLeft = 0;

private:
    // The market type of the window's current stock; 0x1000 without one.
    std::uint16_t marketType() const;
};
