#pragma once
// The lower pane of the time-share chart: one auxiliary series chosen by
// the chart's lower-pane mode (held by the price pane, its parent): 1
// volume ratio, 2 buy/sell of a stock, 3 ADL, 4 long/short, 5 buy/sell of
// an index. It draws the chart's time axis, a value axis, the series as a
// curve or (buy/sell) as two curves over difference bars, and a title row
// above the pane with the mode's name and the values at the cursor.
//
// Its own value array grows with the series it is given, so markets with
// longer days fit; the title row shows only points that were given.
#include "charts/QMBCDrawBase.h"
#include "market/QMBCBase.h"

#include <cstdint>
#include <memory>
#include <vector>

class QMBCPriceAVG;

class QMBCLiangBi : public QMBCBase {
public:
    // CLiangBi_:pMsgWnd_:pPrice_: a drawing base, the values of one day, the rest 0.
    QMBCLiangBi(const QMBCOrvRect& rect, QMBCMsgWnd* pMsgWnd, QMBCPriceAVG* pPrice);
    ~QMBCLiangBi() override;

    void Delete() override;
    // The pane's top moves down by a text row, which becomes the title row.
    void SetSize(const QMBCOrvRect& rect) override;
    // The series of points nStart..nEnd, read by the current mode.
    void SetUnitValue(const std::int32_t* pValues, const std::int32_t* pPriceValues, int nStart, int nEnd);
    // Drops the series without reading them (the chart's storage moved).
    void ReleaseSeries();
    void SetCurrentPoint(int nPoint) { m_nCurPoint = nPoint; }
    void Draw(QMBCOrvCDC* pDC) override;
    // The title row.
    void DrawCurrentPoint(QMBCOrvCDC* pDC);

    // The lower-pane mode of the chart; 0 without a price pane.
    int Mode() const;
    // y of the zero line of the buy/sell difference bars.
    int ZeroLine() const;

    std::unique_ptr<QMBCDrawBase> m_DrawBase;
    std::int32_t m_lMaxValue = 0;
    int m_nValueNum = 0;
    std::vector<std::int32_t> m_pValues;
    const std::int32_t* m_pBuyValues = nullptr;
    const std::int32_t* m_pSellValues = nullptr;
    int m_nCurPoint = 0;
    QMBCOrvRect m_rectValue;
    std::int32_t m_lMax = 0;
    std::int32_t m_lMin = 0;

private:
    QMBCPriceAVG* price() const;
};
