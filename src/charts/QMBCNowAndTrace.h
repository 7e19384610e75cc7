#pragma once
// The real-time quote panel of a quote view: the current quote of the
// window's code as a grid of captioned figures (one layout per market
// family, in a "now" and a "report" form), the latest trade ticks, or only
// the bid and ask ladder, as the window's display mode asks. It owns no
// quote data: every figure comes from the window's snapshot (m_nowData,
// m_othData, m_ABprice, m_ptraData) and the current StockUserInfo.
//
// Prices in the ladder and in the big last-price cell leave a clickable
// record (ClickMaiMaiPrice) of where they were drawn; every drawing resets
// the records first, so only what was drawn last can be hit. A double tap on
// such a price posts MSG_CLICK_PRICE to the shown page with the record.
//
// Values missing their source (no last price, no previous close, no volume,
// no five-day volume, no circulating shares, …) show the empty text "—".
//
// Main thread only.
#include "core/QMBCHqDataBuffer.h"
#include "market/QMBCBase.h"
#include "market/QMBCMsgWnd.h"

#include <cstdint>
#include <memory>

class QMBCFenshiAnalysis;
class QMBCMacFont;

class QMBCNowAndTrace : public QMBCBase {
public:
    // CNowAndTrace_:pMsgWnd_: no parent, both rectangles empty, m_cPos 0,
    // m_cCount 32, m_cRow 11, m_cPage 2, 11 zeroed price records, panorama
    // mode on, report form off.
    QMBCNowAndTrace(const QMBCOrvRect& rect, QMBCMsgWnd* pMsgWnd);
    ~QMBCNowAndTrace() override;

    // The record number + 1 of the price hit (posting MSG_CLICK_PRICE), or 0;
    // only while the window's display mode accepts taps on the panel.
    int OnLButtonDblClk(std::uint32_t nFlags, QMBCOrvPoint point) override;
    // The first flagged record whose rectangle holds the point (edges
    // included): posts MSG_CLICK_PRICE with it and answers its number + 1.
    int IsClickPrice(std::uint32_t nFlags, QMBCOrvPoint point);
    // Tick paging by m_cPage; wraps within m_cRow.
    void TurnUp();
    void TurnDown();
    void Delete() override {}
    // Nothing when hidden, in the history time-share display or without a
    // rectangle; the ladder in the split displays, else the market's layout.
    void Draw(QMBCOrvCDC* pDC) override;
    // A non-empty rectangle is kept; m_cPage becomes 2 in panorama mode, else 10.
    void SetSize(const QMBCOrvRect& rect) override;
    using QMBCBase::DrawTrace;
    // Draws tick nPos + 1 compared with tick nPos on the row at y = top.
    void DrawTrace(QMBCOrvCDC* pDC, int left, int right, int top, int nPos, std::uint16_t cCodeType,
                   std::int32_t lPreClose, std::int32_t iUnit, std::int16_t sDecimal, std::int32_t nHand,
                   std::int8_t cTraceLine);
    // Resets the price records, then sends every market layout in turn; the
    // one the current code belongs to draws.
    void DrawGridNowData(QMBCOrvCDC* pDC, int left, int top, int right, int bottom, std::int32_t LineCol, int nType);

    // ---- Ladders (split display modes) ----
    void DrawGridMaimaiData(QMBCOrvCDC* pDC, const QMBCOrvRect& rect, std::int32_t LineCol, int nType);
    void DrawGridMaimaiStock(QMBCOrvCDC* pDC, const QMBCOrvRect& rect, std::int32_t LineCol, int nType);
    void DrawGridMaimaiHK(QMBCOrvCDC* pDC, const QMBCOrvRect& rect, std::int32_t LineCol, int nType);

    // ---- Market layouts (QMBCNowAndTrace_Layouts.cpp); each returns at once
    // unless the current code belongs to it ----
    void DrawGridNowDataIndex(QMBCOrvCDC* pDC, int left, int top, int right, int bottom, std::int32_t LineCol, int nType);
    void DrawGridReportDataIndex(QMBCOrvCDC* pDC, int left, int top, int right, int bottom, std::int32_t LineCol,
                                 int nType);
    void DrawGridNowDataStock(QMBCOrvCDC* pDC, int left, int top, int right, int bottom, std::int32_t LineCol, int nType);
    void DrawGridReportDataStock(QMBCOrvCDC* pDC, int left, int top, int right, int bottom, std::int32_t LineCol,
                                 int nType);
    void DrawGridNowDataVQUinon(QMBCOrvCDC* pDC, int left, int top, int right, int bottom, std::int32_t LineCol,
                                int nType);
    void DrawGridReportDataVQUinon(QMBCOrvCDC* pDC, int left, int top, int right, int bottom, std::int32_t LineCol,
                                   int nType);
    void DrawGridNowDataFutures(QMBCOrvCDC* pDC, int left, int top, int right, int bottom, std::int32_t LineCol,
                                int nType);
    void DrawGridReportDataFutures(QMBCOrvCDC* pDC, int left, int top, int right, int bottom, std::int32_t LineCol,
                                   int nType);
    void DrawGridNowDataWP(QMBCOrvCDC* pDC, int left, int top, int right, int bottom, std::int32_t LineCol, int nType);
    void DrawGridReportDataWP(QMBCOrvCDC* pDC, int left, int top, int right, int bottom, std::int32_t LineCol,
                              int nType);
    void DrawGridNowDataForeign(QMBCOrvCDC* pDC, int left, int top, int right, int bottom, std::int32_t LineCol,
                                int nType);
    void DrawGridReportDataForeign(QMBCOrvCDC* pDC, int left, int top, int right, int bottom, std::int32_t LineCol,
                                   int nType);
    void DrawGridNowDataHK(QMBCOrvCDC* pDC, int left, int top, int right, int bottom, std::int32_t LineCol, int nType);
    void DrawGridReportDataHK(QMBCOrvCDC* pDC, int left, int top, int right, int bottom, std::int32_t LineCol,
                              int nType);

    QMBCOrvRect GetRect() const override { return m_DrawRect; }
    void SplitterUp(void*) override {}

    // ---- Formatters; each text begins with its sign character ----
    // Above 100,000,000: ÷ 1e8, two decimals, "亿"; above 10,000: ÷ 1e4, two
    // decimals, "万"; else the integer.
    static void GetTotalHandString(std::int64_t lHand, QMBCHqDataBuffer* str);
    // The amount v × m (m below 1 counts as 1), in 亿 or 万 or whole.
    static void GetAvgPriceString(double dValue, int hand, int preClose, QMBCHqDataBuffer* str);
    // Order imbalance of bid and ask quantities (truncated); the colour of it.
    static std::int32_t GetWeiBiString(std::int64_t buyCount, std::int64_t sellCount, QMBCHqDataBuffer* str);

    // ---- Accessors ----
    QMBCFenshiAnalysis* GetSmallObj() const { return m_pSmallFenObj; }
    void setM_pSmallFenObj(QMBCFenshiAnalysis* pObj) { m_pSmallFenObj = pObj; }
    void setM_rcUp(const QMBCOrvRect& rect) { m_rcUp = rect; }
    void setM_rcDown(const QMBCOrvRect& rect) { m_rcDown = rect; }
    void setM_cPos(std::int8_t cPos) { m_cPos = cPos; }
    void setM_cRow(std::int8_t cRow) { m_cRow = cRow; }
    void setM_cCount(std::int8_t cCount) { m_cCount = cCount; }
    void setM_cPage(std::int8_t cPage) { m_cPage = cPage; }
    void SetFBCount(std::uint32_t uCount) { m_uFBCount = uCount; }
    bool IsPanauision() const { return m_bIsPanauision; }
    void SetPanauision(bool bFlag) { m_bIsPanauision = bFlag; }
    void setM_bDrawNewReport(std::uint8_t bFlag) override { m_bDrawNewReport = static_cast<char>(bFlag); }
    const ClickMaiMaiPrice* GetMaiMaiPrice(int nIndex) const {
        return m_MaiMaiPrice && nIndex >= 0 && nIndex < m_nMaiMaiRang ? &m_MaiMaiPrice[nIndex] : nullptr;
    }

    QMBCFenshiAnalysis* m_pSmallFenObj = nullptr;
    QMBCOrvRect m_rcUp{};
    QMBCOrvRect m_rcDown{};
    std::int8_t m_cPos = 0;
    std::int8_t m_cRow = 11;
    std::int8_t m_cCount = 32;
    std::int8_t m_cPage = 2;
    std::uint32_t m_uFBCount = 0;
    bool m_bIsPanauision = true;
    std::unique_ptr<ClickMaiMaiPrice[]> m_MaiMaiPrice;
    int m_nMaiMaiRang = 11;
    char m_bDrawNewReport = 0;

private:
    // What every layout reads of the current code.
    struct Quote {
        StockUserInfo stock{};
        std::uint16_t market = 0;
        std::int32_t P = 0;         // previous close
        std::int32_t U = 1000;      // price unit
        std::int16_t D = 2;         // price decimals
    };
    // The grid of one drawing: edges, row height, column width, text offset.
    struct Grid {
        int left = 0, top = 0, right = 0, bottom = 0;
        float h = 0, w = 0;
        int offset = 0;
        int y(int row) const { return static_cast<int>(top + row * h); }
        int x(int column) const { return static_cast<int>(left + column * w); }
    };
    // Selects a font for the scope and gives the previous one back after it.
    class FontScope {
    public:
        FontScope(QMBCOrvCDC* pDC, std::shared_ptr<QMBCMacFont> font);
        ~FontScope();
        FontScope(const FontScope&) = delete;
        FontScope& operator=(const FontScope&) = delete;

    private:
        QMBCOrvCDC* m_pDC;
        std::shared_ptr<QMBCMacFont> m_previous;
    };

    bool quote(Quote* q) const;
    int displayMode() const;
    int traceCount() const;
    std::string newTime() const;
    void resetRecords();
    ClickMaiMaiPrice* record(int nIndex, int nCell, std::uint8_t cFlag);
    // Row height for the number of rows: the text height − 1 when it would
    // not be above the text height.
    static float rowHeight(int top, int bottom, int rows);
    static int textOffset(float h, QMBCOrvCDC* pDC);

    // Grid pieces.
    void engravedSeparators(QMBCOrvCDC* pDC, const Grid& g, int fromRow, int toRow, int x0) const;
    void lineSeparators(QMBCOrvCDC* pDC, const Grid& g, int fromRow, int toRow, int x0) const;
    int caption(QMBCOrvCDC* pDC, int x, int y, const char* text) const;
    // The tick header of the tick-only displays (4 or 8 captions).
    void traceHeader(QMBCOrvCDC* pDC, const Grid& g, int t) const;
    // Tick rows from row `first` on, at most `rows` of them.
    // Tick rows from row firstRow on, at most `rows` of them, the first tick
    // by the layout's cell limit; separators from x0 (none below 0), engraved
    // or plain grid lines.
    void traceRows(QMBCOrvCDC* pDC, const Grid& g, const Quote& q, std::int32_t lot, int firstRow, int rows,
                   int cellLimit, int x0, bool engraved = true);
    // The tick-only displays (3 and 15): header and rows over the whole grid.
    void traceOnly(QMBCOrvCDC* pDC, Grid g, const Quote& q, std::int32_t lot, int rows);

    // Cells.
    void bigPrice(QMBCOrvCDC* pDC, const Grid& g, const Quote& q, std::int32_t N, int minChars, ClickMaiMaiPrice* rec);
    int price(QMBCOrvCDC* pDC, const Quote& q, std::int32_t value, int x, int y, ClickMaiMaiPrice* rec = nullptr);
    int change(QMBCOrvCDC* pDC, const Quote& q, std::int32_t N, int x, int y, bool arrow = true);
    int percent(QMBCOrvCDC* pDC, const Quote& q, std::int32_t N, int x, int y);
    int volume(QMBCOrvCDC* pDC, std::int64_t quantity, std::int32_t lot, int x, int y, std::int32_t colour);
    int text(QMBCOrvCDC* pDC, const QMBCHqDataBuffer& buffer, int x, int y, std::int32_t colour, bool withSign = false);
    int emptyValue(QMBCOrvCDC* pDC, int x, int y, std::int32_t colour);
    int signedValue(QMBCOrvCDC* pDC, std::int64_t value, std::int32_t unit, std::int16_t decimals, int x, int y);
    // The stock rules shared by the stock and Hong Kong layouts.
    std::int32_t averagePrice(const Quote& q, double amount, std::uint32_t total, std::int32_t lot) const;
    int volumeRatio(QMBCOrvCDC* pDC, const Quote& q, std::uint32_t total, std::int32_t lot, int x, int y);
    int imbalance(QMBCOrvCDC* pDC, std::int64_t buy, std::int64_t sell, int x, int y);
    int amplitude(QMBCOrvCDC* pDC, const Quote& q, std::int32_t high, std::int32_t low, int x, int y);
    // The amount rule of the "now" layouts: 亿 with two decimals, 万 without, or whole.
    static void amountString(double amount, QMBCHqDataBuffer* str);
    // Turnover rate from the window's circulating shares.
    void turnover(QMBCOrvCDC* pDC, std::uint32_t total, int x, int y);
    // Outside volume (up colour) and inside volume (down colour); the inside
    // one at xInside when given.
    void outsideInside(QMBCOrvCDC* pDC, std::int32_t lot, int x, int yOutside, int yInside, int xInside = -1);
    // The index figures shared by both index forms, each at its point (a
    // point with x below 0 is left out); right-aligned at the points when asked.
    void indexFigures(QMBCOrvCDC* pDC, const Quote& q, const HSIndexRealTime& index, std::int32_t L,
                      QMBCOrvPoint total, QMBCOrvPoint preClose, QMBCOrvPoint amount, QMBCOrvPoint amplitudeAt,
                      QMBCOrvPoint weiBi, QMBCOrvPoint weiCha, QMBCOrvPoint buyAt, QMBCOrvPoint sellAt,
                      QMBCOrvPoint rise, QMBCOrvPoint flat, QMBCOrvPoint fall, bool rightAligned);

    // The 0x465x forms, reached through the futures layouts.
    void vqUnion(QMBCOrvCDC* pDC, int left, int top, int right, int bottom, bool report);
    void futuresGrid(QMBCOrvCDC* pDC, int left, int top, int right, int bottom, bool report);
    void foreignGrid(QMBCOrvCDC* pDC, int left, int top, int right, int bottom, bool report);
    void hongKongGrid(QMBCOrvCDC* pDC, int left, int top, int right, int bottom, bool report);
    // The ladder grid: asks 5…1 above bids 1…5, each price clickable.
    void drawLadder(QMBCOrvCDC* pDC, const QMBCOrvRect& rect, const Quote& q, const std::int32_t* prices,
                    const std::int64_t* counts, std::int32_t lot);
    // The five Hong Kong levels of one side from the best price and the tick.
    void hongKongLevel(QMBCOrvCDC* pDC, const Quote& q, const HSHKStockRealTime& hk, std::int32_t lot, bool buy,
                       int level, int x, int y, int nRecord, int nCell);
};
