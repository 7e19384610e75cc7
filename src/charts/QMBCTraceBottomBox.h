#pragma once
// The quote strip under the time-share chart: the stock's name and code,
// its latest price in a large font with the time of the latest minute
// below, and two rows of high, low, open, previous close, change in percent
// and volume ratio. It reads the window's snapshot directly and requests
// nothing. The latest price of a Shanghai/Shenzhen stock is kept as a
// clickable price record, cleared and set again on every drawing of the
// time-share page; a double tap on it posts MSG_CLICK_PRICE with the record.
//
// Main thread only.
#include "market/QMBCBase.h"
#include "market/QMBCMsgWnd.h"

#include <array>
#include <cstdint>
#include <memory>

class QMBCTraceBottomBox : public QMBCBase {
public:
    // CTraceBottomBox_:pMsgWnd_: no parent, mode 0, values 0, a zeroed
    // record, shown.
    QMBCTraceBottomBox(const QMBCOrvRect& rect, QMBCMsgWnd* pMsgWnd);
    ~QMBCTraceBottomBox() override;

    // Frees the record.
    void Delete() override;
    // The nine values back to 0.
    void Empty() { m_pValues.fill(0); }
    void SetSize(const QMBCOrvRect& rect) override { m_DrawRect = rect; }
    // The background image, then on the time-share page the content.
    void Draw(QMBCOrvCDC* pDC) override;
    // Fills the values of the stock's market from the window's snapshot;
    // the lot size (1 for 0), or 0 for a market the strip does not know.
    std::int32_t SetDataHand(const StockUserInfo* pStock);
    // Left and top come from the drawing rectangle; the grid counts and the
    // colour are not used. Every text keeps its place; a group (name and
    // code; the latest price; the time; the six figures) with a text that
    // would run into the next column is drawn in the largest narrower font
    // in which all of its texts fit.
    void DrawGridBox(QMBCOrvCDC* pDC, int left, int top, int right, int bottom, int nXGrid, int nYGrid,
                     std::int32_t LineCol);
    // A strip too narrow for the layout's columns at a readable size (the
    // quote tab's, 240 points wide), high enough for three rows of the
    // smallest stacked font, stacks its texts in three rows instead:
    // the name, the latest price and the code with the time at the left,
    // and at the right two columns of labelled figures, high, open and
    // change over low, previous close and volume ratio, each label with its
    // figure right-aligned; in the largest fonts in which all fit.
    void DrawStackedBox(QMBCOrvCDC* pDC, int right, int bottom);
    // Offered by the window only outside the history time-share display.
    int OnLButtonDblClk(std::uint32_t nFlags, QMBCOrvPoint point) override;
    // 1 after posting the flagged record whose rectangle holds the point (edges included).
    int IsClickPrice(std::uint32_t nFlags, QMBCOrvPoint point);

    std::int32_t m_nMode = 0;
    // [0] latest, [1] high, [2] low, [3] open, [4] previous close (indexes).
    std::array<std::int32_t, 9> m_pValues{};
    std::unique_ptr<ClickMaiMaiPrice> m_MaiMaiPrice;
};
