#pragma once
// The cursor data box of a quote view: one line of labelled values of the
// minute or bar under the chart cursor (time, price, change, ... on the
// time-share page; date, open, high, low, close on the K-line page) or, in
// the K-line page's range mode, the statistics of a marked range. The
// charts fill its values; the box formats and draws them.
//
// Values as the charts fill them:
//   time-share: [0] price, [1] price − previous close, [2] change in
//               percent (not shown), [3] average (stock) or volume (index),
//               [4] volume in lots; all 0 up to the first trade of the day
//   K-line:     [0] open, [1] high, [2] low, [3] close, [4] volume, [5] amount,
//               [6] previous bar's close
//   range:      [0] first open, [1] highest, [2] lowest, [3] last close,
//               [4] first open (1 when 0), [5] turnover in hundredths of a percent
#include "core/QMBCHqDataBuffer.h"
#include "market/QMBCBase.h"

#include <array>
#include <cstdint>
#include <string>

class QMBCTraceBox : public QMBCBase {
public:
    // CTraceBox_:pMsgWnd_: an empty time text, mode 0, values 0, shown.
    QMBCTraceBox(const QMBCOrvRect& rect, QMBCMsgWnd* pMsgWnd);

    void Delete() override {}
    // Empties the time text and the values.
    void Empty();
    void SetSize(const QMBCOrvRect& rect) override { m_DrawRect = rect; }
    void Draw(QMBCOrvCDC* pDC) override;
    // The cursor values, nYGrid items (the column count and colour are not used).
    void DrawGridBox(QMBCOrvCDC* pDC, int left, int top, int right, int bottom, int nXGrid, int nYGrid,
                     std::int32_t LineCol);
    // The range statistics.
    void DrawGridBoxEx(QMBCOrvCDC* pDC, int left, int top, int right, int bottom, int nXGrid, int nYGrid,
                       std::int32_t LineCol);
    static void DrawBox(QMBCOrvCDC*, int, int, int, int, std::int32_t) {}

    QMBCHqDataBuffer m_lTime;
    std::int32_t m_nMode = 0;
    std::array<std::int32_t, 7> m_pValues{};

private:
    // Reference, unit and decimals of the current stock; the last ones when
    // there is none.
    void takeReference(std::int32_t lReference);
    // Draws a label at x + the previous value's width and moves x past it.
    void label(QMBCOrvCDC* pDC, const char* text);
    // The text of value · 100 in hundredths of the reference, with "%".
    std::string percentText(std::int64_t lValue) const;
    // Draws a ready value text at x; its width.
    int value(QMBCOrvCDC* pDC, const std::string& text, std::int32_t colour);
    // Draws the empty mark at x; its width.
    int noValue(QMBCOrvCDC* pDC);

    std::int32_t m_lReference = 0;
    std::int32_t m_lUnit = 1000;
    std::int16_t m_nDecimal = 2;
    int m_x = 0;
    int m_y = 0;
    int m_nPrevWidth = 0;
};
