#pragma once
// One pane of the K-line page: the bars laid out in cells of the zoom width
// from left to right, the first visible bar, value → y, and the bar drawings
// and bar ranges its indicator calls (candles, OHLC bars, volume bars,
// reference lines, price, volume and fund ranges). It owns its indicator.
#include "charts/QMBCDrawBase.h"
#include "charts/QMBCTechObj.h"

#include <cstdint>
#include <memory>

// The zoom table: cell widths of the K-line panes.
inline constexpr int KLineWidth[] = {1, 3, 5, 7, 11, 20, 40};
inline constexpr int KLineWidth_len = 7;

class QMBCDrawPKLine : public QMBCDrawBase {
public:
    // CDrawPKLine_: no bars, no indicator, two fixed grid rows.
    explicit QMBCDrawPKLine(QMBCMsgWnd* pMsgWnd);
    ~QMBCDrawPKLine() override;

    // The base Delete, then the indicator goes.
    void Delete() override;
    // Creates an indicator of the type when the pane has none.
    void SetTechType(int nType);
    using QMBCBase::SetTechAnaObj;
    // Replaces the indicator (owned from then on) unless its name continues
    // the present one's; 1 when replaced.
    int SetTechAnaObj(std::unique_ptr<QMBCTechObj> pTechObj, int nPriceUnit, int nDecimal);
    QMBCTechObj* GetTechObj() const { return m_pTechObj.get(); }

    // The pane and value strip rectangles, then the cell width of the zoom index.
    void SetDrawRect(const QMBCOrvRect& rect);
    // The cell width and body width; returns how many bars the pane still needs.
    int SetHoriCellWidth(int nWidth);
    void RecalAxisScalePos();
    void ScrollTo(int nIndex);
    void SetHoriPoints(int nCount);
    void OnUpdate(const StockCompDayDataEx* pData, int nStart, int nSize);
    void SetCurrentPoint(int nIndex, QMBCOrvCDC* pDC, int bMove);
    void Draw(QMBCOrvCDC* pDC);

    int LongToVertPos(std::int32_t lValue) const;
    int GetDataPos(int nIndex) const;
    int GetNeedDataNumber() const;
    int GetFirstPoint() const { return m_nFirstPoint; }
    int GetLastPoint() const;
    int GetHoriCellWidth() const { return m_nHoriCellWidth; }
    int GetHoriCellNum() const { return m_nHoriCellNum; }
    int GetKLineWidth() const { return m_nKLineWidth; }
    // Cells beyond the bars held: how many more bars would fill the pane.
    int GetScreenNeedDataNumber() const { return m_nHoriCellNum - m_nHoriPoints; }
    // The bar under an x: the first visible bar left of the pane, the last
    // visible cell right of it; -1 without positions.
    int GetHoriPos(QMBCOrvPoint point) const;
    // The indicator's name, " " without one.
    const char* GetTechName() const;
    void SetDrawTitle(std::int8_t bDraw) { m_bIsDrawTitle = bDraw; }
    void SetDrawName(std::int8_t bDraw) { m_bIsDrawName = bDraw; }
    // Asks the window to redraw the value strip.
    void RefreshValueRect();
    // Money-flow records instead of bars (not owned).
    void UpdateZJLCEx(const ZJLC* pRecords, int nSize, int nStart, int nEnd);
    // Title texts of the money-flow and fund indicators at the cursor bar.
    void DrawVolume_ZJLCTitle(QMBCOrvCDC* pDC);
    void DrawVolume_OUTFundTitle(QMBCOrvCDC* pDC);
    void DrawVolume_OUTFundHBTitle(QMBCOrvCDC* pDC);

    // Services of the indicators.
    void DrawKLine(QMBCOrvCDC* pDC, int nStart, int nValueNum);
    void DrawAmericaKLine(QMBCOrvCDC* pDC, int nStart, int nValueNum);
    void DrawVolume(QMBCOrvCDC* pDC, int nStart, int nValueNum);
    void DrawVolume_ZJLC(QMBCOrvCDC* pDC, int nStart, int nValueNum);
    void DrawDefineLine(QMBCOrvCDC* pDC, const std::int32_t* pValue, int nValueNum, std::int32_t cl);
    // Each widens the old pair over bars start..end-1, stores it and returns the maximum.
    std::int32_t GetMaxMinPrice(int nStart, int nEnd, std::int32_t lOldMaxValue, std::int32_t lMinValue);
    std::int32_t GetMaxMinVolume(int nStart, int nEnd, std::int32_t lOldMaxValue, std::int32_t lMinValue);
    std::int32_t GetMaxMinVolume_ZJLC(int nStart, int nEnd, std::int32_t lOldMaxValue, std::int32_t lMinValue);
    std::int32_t GetMaxMinVolumeOutFund(int nStart, int nEnd, std::int32_t lOldMaxValue, std::int32_t lMinValue);
    std::int32_t GetMaxMinVolumeOutFundHB(int nStart, int nEnd, std::int32_t lOldMaxValue, std::int32_t lMinValue);

    const StockCompDayDataEx* m_pData = nullptr;
    std::unique_ptr<QMBCTechObj> m_pTechObj;
    int m_nCurPoint = 0;
    int m_nFirstPoint = 0;
    int m_nHoriCellWidth = 0;
    int m_nKLineWidth = 0;
    QMBCOrvRect m_rectValue{};
    std::int8_t m_bIsDrawTitle = 1;
    std::int8_t m_bIsDrawName = 1;
    const ZJLC* m_lpZJLCData = nullptr;
    std::int32_t m_nZJLCSize = 0;
    int m_nSecondPoint = -1;

    // The process-wide zoom index into KLineWidth.
    static std::int16_t m_nZoomIndex;

private:
    // Whether bars start..start+count-1 may be drawn.
    bool CanDrawBars(int nStart, int nValueNum) const;
    // Whether the bar is drawn rising (hollow).
    bool IsRising(int nIndex) const;
    std::uint32_t VolumeOf(int nIndex) const;
    // The date and the named curves' values of a bar from x on; the x after the last text.
    int drawTitleTexts(QMBCOrvCDC* pDC, int nIndex, int x, bool bFund, bool bHB);
};
