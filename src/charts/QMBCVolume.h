#pragma once
// The middle pane of the time-share chart: one volume bar per minute,
// coloured by the price move, its grid with volume labels, the chart's time
// axis while there is no lower pane, and for futures the open-interest
// curve on a scale of its own. Its parent is the price pane, which holds the
// lower-pane mode. The series belong to the chart.
#include "charts/QMBCDrawBase.h"
#include "market/QMBCBase.h"

#include <cstdint>
#include <memory>

class QMBCPriceAVG;

class QMBCVolume : public QMBCBase {
public:
    // CVolume_:pMsgWnd_:pPrice_: every field 0, two drawing bases.
    QMBCVolume(const QMBCOrvRect& rect, QMBCMsgWnd* pMsgWnd, QMBCPriceAVG* pPrice);
    ~QMBCVolume() override;

    void Delete() override;
    // A non-empty rectangle becomes the pane's; both bases get it one pixel lower at the top.
    void SetSize(const QMBCOrvRect& rect) override;
    // Volumes and prices of points nStart..nEnd; end 0 forgets them. An
    // update from a later start never lowers the maximum.
    void SetUnitValue(const std::int32_t* pValues, const std::int32_t* pPriceValues, int nStart, int nEnd);
    // Open interest on its own scale (futures).
    void SetTotalValue(const std::int32_t* pValues, const std::int32_t* pPriceValues, int nStart, int nEnd);
    // Drops the series without reading them (the chart's storage moved).
    void ReleaseSeries();
    void Draw(QMBCOrvCDC* pDC) override;
    void DrawGridVolume(QMBCOrvCDC* pDC, int left, int top, int right, int bottom, int nXGridCount, int nYGridCount,
                        std::int32_t LineCol);
    void SetCurrentPoint(int) {}

    std::unique_ptr<QMBCDrawBase> m_pVolume;
    std::int32_t m_lMaxValue = 0;
    int m_nValueNum = 0;
    const std::int32_t* m_pValues = nullptr;
    const std::int32_t* m_pPriceValues = nullptr;
    int m_nPixelsPerPoint = 0;
    std::uint8_t m_cShowHold = 0;
    const std::int32_t* m_pHoldValues = nullptr;
    int m_nTotalNum = 0;
    const std::int32_t* m_pTotalValues = nullptr;
    std::int32_t m_lMaxTotalValue = 0;
    int m_nTotalPixelsPerPoint = 0;
    std::unique_ptr<QMBCDrawBase> m_pTotal;

private:
    QMBCPriceAVG* price() const;
};
