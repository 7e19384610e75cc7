#pragma once
// The scaling and drawing object of one chart pane: data index → x pixel
// (one position per point of the time axis), the grid rows and columns,
// value → y, and the drawing of curves, dots, volume bars, bars around a
// reference line, value labels and the time axis. The pane that owns it
// computes the value range and passes value arrays in; it keeps nothing but
// positions and the last range it found.
//
// Values are signed 32-bit; 0x7FFFFFFF marks a point without a value (and a
// polyline or reference bar also skips 0). Every drawing operation draws
// nothing for an empty drawing rectangle, a missing array or a count below
// 1, and never reads a position past the point count. The width arguments
// are not used: lines take the context's current width.
//
// Rounding everywhere: add 0.5 and truncate toward zero.
#include "core/QMBCOrvGeometry.h"
#include "market/QMBCBase.h"

#include <cstdint>
#include <string>
#include <vector>

class QMBCDisStyleObj;
class QMBCOrvCDC;
struct StockType;

// The no-value mark of every chart value array.
inline constexpr std::int32_t kNoValue = 0x7FFFFFFF;

// Context alphas of the panes' engraved grid: frame lines, inner lines, and
// opaque again for curves and texts.
inline constexpr float kGridFrameAlpha = 0.2f;
inline constexpr float kGridInnerAlpha = 0.1f;
inline constexpr float kOpaqueAlpha = 1.0f;

// Engraved grid lines of the chart panes: three one-pixel fills at the
// context's current alpha, the background on the pixel before the line, the
// line colour on it, the background on it and the pixel after it.
void EngraveVertical(QMBCOrvCDC* pDC, int x, int top, int bottom, std::int32_t back, std::int32_t line);
// The same across, from left to right (exclusive).
void EngraveHorizontal(QMBCOrvCDC* pDC, int y, int left, int right, std::int32_t back, std::int32_t line);

class QMBCDrawBase : public QMBCBase {
public:
    // CDrawBase_: an empty rectangle, no parent, then Default.
    explicit QMBCDrawBase(QMBCMsgWnd* pMsgWnd);
    ~QMBCDrawBase() override;

    // Every field back to its default.
    void Default();
    // Frees the three position arrays.
    void Delete() override;

    QMBCOrvRect GetDrawRect() const { return m_rectDraw; }
    // How owners place the object: stores the rectangle and rebuilds the positions.
    void SetDrawRect(const QMBCOrvRect& rect);
    // Empties the object and drawing rectangles, whatever it is given.
    void SetSize(const QMBCOrvRect& rect) override;

    // The point count of the window's current stock's market (trading
    // minutes + 1; 241 for market type 0); positions rebuilt when it changed.
    void AutoSetRecalAxisScalePos();
    // Rebuilds point, column and row positions from the drawing rectangle.
    void RecalAxisScalePos();

    // A polyline between lMinValue (bottom) and lMaxValue (top).
    void DrawCurveStyle1(QMBCOrvCDC* pDC, int nLineWidth, std::int32_t crLineColor, const std::int32_t* pValues,
                         std::int32_t lMaxValue, std::int32_t lMinValue, int nValueNum);
    // A dot (ellipse) per value; zeros are drawn.
    void DrawCurveStyle2(QMBCOrvCDC* pDC, int nLineWidth, std::int32_t crLineColor, const std::int32_t* pValues,
                         std::int32_t lMaxValue, std::int32_t lMinValue, int nValueNum);
    // One-pixel volume bars, rising colour unless the price fell from the previous point.
    void DrawVolumeBar(QMBCOrvCDC* pDC, int nLineWidth, const std::int32_t* pValues, const std::int32_t* pPriceValues,
                       std::int32_t lMaxValue, std::int32_t lMinValue, int nValueNum);

    // max(lOldMaxDiff, |v − lReference|) over [nStart, nEnd), zeros skipped.
    std::int32_t GetMaxDiff(const std::int32_t* pValues, int nStart, int nEnd, std::int32_t lReference,
                            std::int32_t lOldMaxDiff) const;
    // m_fUnitValue = value / rows when there is a row; returns the value.
    std::int32_t RecalUnitMaxValue(std::int32_t lValue);
    // Max and min over [nStart, nEnd) (the no-value mark skipped, zeros
    // counted) from the starting pair; both stored; the max when bMax.
    std::int32_t GetMaxMinValue(const std::int32_t* pValues, int nStart, int nEnd, std::int32_t lOldMaxValue,
                                std::int32_t lMinValue, int bMax);

    // x of a point; -1 outside the points or without positions.
    int GetMinutePos(int nIndex) const;
    // The point under an x coordinate; -1 left of point 0 or without positions.
    int GetHoriPos(QMBCOrvPoint point) const;
    // The market clock time of a point ("hh:mm"); empty for an index outside
    // the points, without positions, without a stock or a trading time.
    std::string GetPosTime(int nIndex) const;

    // Value labels of the horizontal grid lines (mode 1 draws nothing).
    void DrawHAxisStyle1(QMBCOrvCDC* pDC, std::int32_t lMinValue, float fUnitValue, int nDiv, int nDecimal,
                         std::int32_t lineColor, std::int32_t strColor, std::uint8_t nMode, std::int16_t nType);
    // Grid and labels of a scale symmetric around a reference.
    void DrawAxisStyle2(QMBCOrvCDC* pDC, std::int32_t lReference, double fUnitValue, int nDiv, int nDecimal,
                        std::int32_t crRiseColor, std::int32_t crRefColor, std::int32_t crDownColor, int bShowSign,
                        int bDrawRate);
    // Vertical bars up (rise colour) or down (fall colour) from the line at
    // nRefPos; lMaxDiff is the value of a full pane height.
    void DrawBarStyle2(QMBCOrvCDC* pDC, int nLineWidth, std::int32_t crLineRiseColor, std::int32_t crLineDownColor,
                       const std::int32_t* pValues, std::int32_t lMaxDiff, int nRefPos, int nValueNum);
    // Vertical grid lines and the time marks under them.
    void DrawHAxis(QMBCOrvCDC* pDC, int left, int top, int right, int bottom, int nXGridCount, int nYGridCount,
                   std::int32_t lineColor);

    void SetDivide(int nDivide, int nDecimal) {
        m_nDivide = nDivide;
        m_nDecimal = nDecimal;
    }
    void SetUnit(int nUint, int nHand) {
        m_nUint = nUint;
        m_nHand = nHand;
    }

    // y of a value in the drawing rectangle for the range (max > min); not
    // clamped to the rectangle, only held within 2^30 pixels of its bottom.
    int ValueToY(std::int32_t lValue, std::int32_t lMaxValue, std::int32_t lMinValue) const;
    // The trading-time record of the window's current stock (0x1000 without one).
    const StockType* CurrentStockType() const;
    // The market type of the window's current stock; 0x1000 without one.
    std::uint16_t CurrentMarketType() const;

    double m_fUnitValue = 0;
    std::int32_t m_lMaxValue = 0;
    std::int32_t m_lMinValue = 0;
    int m_nVertCellHeight = 18;
    int m_nVertCellNum = 0;
    std::int8_t m_bVertCellNumFixed = 0;
    int m_nHoriPoints = 241;
    int m_nHoriCellNum = 0;
    std::vector<int> m_pVertScalePos;  // bottom line first
    std::vector<int> m_pHoriScalePos;  // left edge first
    std::vector<int> m_pPointPos;
    int m_nAxisLineWidth = 1;
    int m_nAxisStyle = 1;  // 2: the row count is made even
    int m_nDivide = 1000;
    int m_nDecimal = 2;
    QMBCOrvRect m_rectDraw;
    int m_nUint = 1000;
    int m_nHand = 100;
    double m_dHorStep = 0;
    double m_dVerStep = 0;

private:
    // The drawable point count of a value array: nValueNum capped at the positions held.
    int drawableCount(int nValueNum) const;
};
