// The quote panel: construction, drawing entry and layout dispatch, the
// shared grid pieces and value cells, the formatters, the bid and ask
// ladders, the tick rows and the clickable prices. The market layouts are
// in QMBCNowAndTrace_Layouts.cpp.
#include "charts/QMBCNowAndTrace.h"

#include "charts/QMBCDrawBase.h"
#include "charts/QMBCFenshiAnalysis.h"
#include "core/QMBCDisStyleObj.h"
#include "core/QMBCMacFont.h"
#include "core/QMBCOrvCDC.h"
#include "core/QMBCOrvTime.h"
#include "core/QMBStringFunctions.h"
#include "market/QMBCDealInitStock.h"
#include "market/QMBCFenShiObj.h"
#include "market/QMBFinanceData.h"
#include "market/QuoteHost.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

namespace {

// Length of the click record array. The ladder uses records 1 to 10, so index 10 has to exist.
constexpr int kRecords = 11;
constexpr float kSeparatorAlpha = 0.2f;
constexpr std::uint32_t kPureWhite = 0xFFFFFF;
constexpr std::int32_t kChangeMask = 0x1F1;  // no "+", an empty value is zero with the decimals
constexpr std::int32_t kZeroMask = 0x1F0;
constexpr char kEmptyText[] = " \u2014";
constexpr int kPanoramaPage = 2;
constexpr int kPlainPage = 10;
constexpr int kLadderRows = 10;
constexpr int kLadderColumns = 3;
// Upper bound for tick indexes in DrawTrace, applied whatever count the window reports.
constexpr int kTicksMaxHeld = 100;
constexpr double kHundredMillion = 100000000.0;
constexpr double kTenThousand = 10000.0;

// Listed from the top row down, asks 5 to 1 and then bids 1 to 5. kLadderSlots and the price and
// count arrays given to drawLadder use the same order and have to change together.
const char* const kLadderCaptions[kLadderRows] = {"卖⑤ ", "卖④ ", "卖③ ", "卖② ", "卖① ",
                                                  "买① ", "买② ", "买③ ", "买④ ", "买⑤ "};
const char* const kTickCaptions[4] = {"时间", "最新 ", "涨跌 ", "现手 "};

// The lower limit is one above the smallest 32-bit value, so that a result can still be negated
// without overflow: -3,000,000,000 becomes -2,147,483,647.
std::int32_t clamp32(std::int64_t v) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, std::numeric_limits<std::int32_t>::min() + 1,
                                                              std::numeric_limits<std::int32_t>::max()));
}

// Infinity and NaN become 0, because converting them to an integer is undefined. The fraction is
// cut off toward zero, so callers that want rounding do it beforehand.
std::int32_t clamp32(double v) {
    if (!std::isfinite(v)) return 0;
    return static_cast<std::int32_t>(std::clamp<double>(v, std::numeric_limits<std::int32_t>::min() + 1.0,
                                                        std::numeric_limits<std::int32_t>::max()));
}

// Replaces the old content instead of appending to it. A null buffer is ignored, which lets the
// formatters be called without one.
void store(QMBCHqDataBuffer* buffer, const std::string& text) {
    if (!buffer) return;
    buffer->Empty();
    buffer->CopyData(text.data(), static_cast<std::int32_t>(text.size()));
}

std::string textOf(const QMBCHqDataBuffer& buffer) { return std::string(QMBBufferText(buffer)); }

// The text of a scaled value by the window's number rule.
std::string longText(std::int32_t value, std::int32_t close, std::int32_t unit, std::int16_t decimals,
                     std::int32_t mask = 0) {
    // The returned text may lie in this local buffer, so it is copied into the result string
    // before the buffer goes; a null becomes an empty string.
    QMBCHqDataBuffer buffer;
    const char* text = QMBCMsgWnd::LongToString(value, close, unit, decimals, &buffer, mask);
    return text ? text : "";
}

// A price level away from the best bid (down) or ask (up) by the price tick
// of the market at that price; 0 without a best price.
std::int32_t levelPrice(std::int32_t best, bool buy, int level, std::int32_t unit, std::uint16_t market) {
    // Level 1 is the best price itself. With a best of 10000 and a step of 10, level 3 is 9980 for
    // a bid and 10020 for an ask. The step is looked up once, at the best price, and used for all
    // levels.
    if (best <= 0) return 0;
    const std::int64_t step = QMBCDealInitStock::GetBSPriceStep(best, unit, market);
    return clamp32(std::int64_t{best} + (buy ? -1 : 1) * std::int64_t{level - 1} * step);
}

}  // namespace

// ---- Construction ----

QMBCNowAndTrace::QMBCNowAndTrace(const QMBCOrvRect& rect, QMBCMsgWnd* pMsgWnd) : QMBCBase(rect, pMsgWnd, nullptr) {
    m_pSmallFenObj = nullptr;
    m_rcUp = m_rcDown = QMBCOrvRect{};
    m_cPos = 0;
    m_cCount = 32;
    // Integer division: 32 cells in 3 columns fill 10 rows and the rest needs one more, so 11. A
    // count that divides evenly would get a spare row.
    m_cRow = static_cast<std::int8_t>(m_cCount / 3 + 1);
    m_cPage = kPanoramaPage;
    m_uFBCount = 0;
    // Has to equal the length of m_MaiMaiPrice, since the record loops and the index check rely on
    // it alone.
    m_nMaiMaiRang = kRecords;
    if (!m_MaiMaiPrice) m_MaiMaiPrice = std::make_unique<ClickMaiMaiPrice[]>(kRecords);
    m_bIsPanauision = true;
    m_bDrawNewReport = 0;
}

QMBCNowAndTrace::~QMBCNowAndTrace() {
    m_nMaiMaiRang = 0;
    m_MaiMaiPrice.reset();
}

// Selects the font for the lifetime of the object. Without a device context or font nothing is
// selected and the destructor has nothing to restore. The context must outlive the scope.
QMBCNowAndTrace::FontScope::FontScope(QMBCOrvCDC* pDC, std::shared_ptr<QMBCMacFont> font) : m_pDC(pDC) {
    if (m_pDC && font) m_previous = m_pDC->SelectObjectFont(font);
}

QMBCNowAndTrace::FontScope::~FontScope() {
    if (m_pDC && m_previous) m_pDC->SelectObjectFont(m_previous);
}

// ---- Taps and paging ----

int QMBCNowAndTrace::OnLButtonDblClk(std::uint32_t nFlags, QMBCOrvPoint point) {
    if (!m_pMsgWnd || !m_pMsgWnd->ShowNow()) return 0;
    // The result is at most kRecords, so it fits the byte.
    return static_cast<std::uint8_t>(IsClickPrice(nFlags, point));
}

// Returns the record index plus 1, because 0 means no hit: a tap on record 1 returns 2. The first
// matching record wins, and those with flag 0, not used by the latest drawing, are passed over.
int QMBCNowAndTrace::IsClickPrice(std::uint32_t, QMBCOrvPoint point) {
    if (!m_MaiMaiPrice || m_nMaiMaiRang <= 0) return 0;
    for (int i = 0; i < m_nMaiMaiRang; ++i) {
        ClickMaiMaiPrice& record = m_MaiMaiPrice[i];
        if (record.m_cFlag == 0 || !QMBPtInRect(record.m_rcPrice, point)) continue;
        // The message carries the address of the record itself. The next drawing overwrites it, so
        // a receiver that needs the price later has to copy it.
        if (m_pMsgWnd)
            m_pMsgWnd->OnBackMsg(MSG_CLICK_PRICE, platform::MsgParam(&record), platform::MsgParam(0));
        return i + 1;
    }
    return 0;
}

// Paging above the top goes to the last row instead of stopping: with 11 rows and a page of 2,
// position 8 goes to 6, while 0 and 1 both go to 10.
void QMBCNowAndTrace::TurnUp() {
    const int pos = m_cPos - m_cPage;
    m_cPos = static_cast<std::int8_t>(pos < 0 ? m_cRow - 1 : pos);
}

// The counterpart of TurnUp: with 11 rows and a page of 2, position 8 goes to 10, and from 10 the
// sum 12 is past the end and returns to 0.
void QMBCNowAndTrace::TurnDown() {
    const int pos = m_cPos + m_cPage;
    m_cPos = static_cast<std::int8_t>(pos >= m_cRow ? 0 : pos);
}

// ---- Drawing entry ----

void QMBCNowAndTrace::SetSize(const QMBCOrvRect& rect) {
    if (!QMBIsRectEmpty(&rect)) m_DrawRect = rect;
    // The page step is taken from the panorama flag here, so a change of the flag takes effect
    // with the next SetSize.
    m_cPage = static_cast<std::int8_t>(m_bIsPanauision ? kPanoramaPage : kPlainPage);
}

void QMBCNowAndTrace::Draw(QMBCOrvCDC* pDC) {
    if (!pDC || !m_pMsgWnd || !IsShow() || m_pMsgWnd->ShowHistoryTrend() || QMBIsRectEmpty(&m_DrawRect)) return;
    // The technical page is tested first, so there the value is 1 whatever the stock type; the
    // type decides only between 0 and 2.
    const int nType = m_pMsgWnd->IsTechPage() ? 1 : m_pMsgWnd->IsStockType(0) ? 0 : 2;
    const std::int32_t grid = StyleColour(&QMBCDisStyleObj::m_GridColor);
    // The split view shows the ladder alone, on the full rectangle; the quote grid below is inset
    // by 2 pixels at the left and 4 at the top.
    if (m_pMsgWnd->ShowSplit()) {
        DrawGridMaimaiData(pDC, m_DrawRect, grid, nType);
        return;
    }
    DrawGridNowData(pDC, m_DrawRect.left + 2, m_DrawRect.top + 4, m_DrawRect.right, m_DrawRect.bottom, grid, nType);
}

void QMBCNowAndTrace::DrawGridNowData(QMBCOrvCDC* pDC, int left, int top, int right, int bottom,
                                      std::int32_t LineCol, int nType) {
    // Cleared before any layout runs, so that prices of the previous stock or layout no longer
    // answer taps.
    if (m_pMsgWnd && m_pMsgWnd->GetCurrentStock()) resetRecords();
    // No market is tested here: all six layouts of the chosen set get the same call, and which one
    // draws is up to them.
    if (!m_bDrawNewReport) {
        DrawGridNowDataIndex(pDC, left, top, right, bottom, LineCol, nType);
        DrawGridNowDataStock(pDC, left, top, right, bottom, LineCol, nType);
        DrawGridNowDataFutures(pDC, left, top, right, bottom, LineCol, nType);
        DrawGridNowDataWP(pDC, left, top, right, bottom, LineCol, nType);
        DrawGridNowDataForeign(pDC, left, top, right, bottom, LineCol, nType);
        DrawGridNowDataHK(pDC, left, top, right, bottom, LineCol, nType);
        return;
    }
    DrawGridReportDataIndex(pDC, left, top, right, bottom, LineCol, nType);
    DrawGridReportDataStock(pDC, left, top, right, bottom, LineCol, nType);
    DrawGridReportDataFutures(pDC, left, top, right, bottom, LineCol, nType);
    DrawGridReportDataWP(pDC, left, top, right, bottom, LineCol, nType);
    DrawGridReportDataForeign(pDC, left, top, right, bottom, LineCol, nType);
    DrawGridReportDataHK(pDC, left, top, right, bottom, LineCol, nType);
}

// ---- Inputs of a drawing ----

bool QMBCNowAndTrace::quote(Quote* q) const {
    // Fills the inputs the cells work with: a copy of the stock, its market, the previous close P,
    // the price unit U and the decimals D. Without a window or stock it returns false and leaves
    // *q untouched, so callers must check the result.
    const StockUserInfo* stock = m_pMsgWnd ? m_pMsgWnd->GetCurrentStock() : nullptr;
    if (!stock) return false;
    q->stock = *stock;
    q->market = stock->m_ciStockCode.m_cCodeType;
    q->P = stock->m_lPrevClose;
    q->U = QMBCMsgWnd::GetStockPriceUnit(q->market);
    q->D = QMBCMsgWnd::GetStockPriceDecimal(&stock->m_ciStockCode, q->P);
    return true;
}

int QMBCNowAndTrace::displayMode() const { return m_pMsgWnd ? m_pMsgWnd->m_ShowNowAndTrace : 0; }

// Gives 0 when window, page or chart is absent, and turns a negative count into 0, so traceRows
// can subtract from it directly.
int QMBCNowAndTrace::traceCount() const {
    QMBCFenShiObj* page = m_pMsgWnd ? m_pMsgWnd->GetFenShiObj() : nullptr;
    QMBCBase* chart = page ? page->GetFenshiObj() : nullptr;
    return chart ? std::max(0, chart->GetTraceCount()) : 0;
}

// The page's chart can be of another type, hence the checked cast; in that case the time is empty.
std::string QMBCNowAndTrace::newTime() const {
    QMBCFenShiObj* page = m_pMsgWnd ? m_pMsgWnd->GetFenShiObj() : nullptr;
    const auto* chart = page ? dynamic_cast<const QMBCFenshiAnalysis*>(page->GetFenshiObj()) : nullptr;
    return chart ? chart->GetNewTime() : std::string();
}

// Empties every record and gives it the current stock, so that a tap reports the stock whose
// prices were drawn. Without a stock the records stay as they were.
void QMBCNowAndTrace::resetRecords() {
    const StockUserInfo* stock = m_pMsgWnd ? m_pMsgWnd->GetCurrentStock() : nullptr;
    if (!m_MaiMaiPrice || !stock) return;
    for (int i = 0; i < m_nMaiMaiRang; ++i) {
        ClickMaiMaiPrice& record = m_MaiMaiPrice[i];
        record.m_rcPrice = QMBCOrvRect{};
        record.m_nCell = 0;
        record.m_dPrice = 0;
        record.m_cFlag = 0;
        record.m_stock = *stock;
    }
}

// Marks a record as clickable and returns it for the price cell to pass on. An index out of range
// gives null. Rectangle and price are not set here and remain as resetRecords left them until the
// price is drawn.
ClickMaiMaiPrice* QMBCNowAndTrace::record(int nIndex, int nCell, std::uint8_t cFlag) {
    if (!m_MaiMaiPrice || nIndex < 0 || nIndex >= m_nMaiMaiRang) return nullptr;
    ClickMaiMaiPrice& record = m_MaiMaiPrice[nIndex];
    record.m_nCell = nCell;
    record.m_cFlag = cFlag;
    return &record;
}

// Rows do not get lower than the text height less one: 200 pixels for 20 rows give 10, which
// becomes 13 with text 14 high. Such rows can run past the bottom, so the drawing loops check for
// it. A row count below 1 is treated as 1.
float QMBCNowAndTrace::rowHeight(int top, int bottom, int rows) {
    const float h = static_cast<float>(bottom - top) / static_cast<float>(std::max(rows, 1));
    const int text = QMBCDisStyleObj::m_szFont.cy;
    return h <= static_cast<float>(text) ? static_cast<float>(text - 1) : h;
}

// Centres the text in the row: a height of 24 and text of 14 give 5. It measures the font selected
// at the moment, so the font has to be chosen first.
int QMBCNowAndTrace::textOffset(float h, QMBCOrvCDC* pDC) {
    return std::max(0, static_cast<int>((h - static_cast<float>(pDC->GetFontSize().cy)) / 2));
}

// ---- Grid pieces ----

void QMBCNowAndTrace::engravedSeparators(QMBCOrvCDC* pDC, const Grid& g, int fromRow, int toRow, int x0) const {
    const std::int32_t back = StyleColour(&QMBCDisStyleObj::m_BackColor);
    const std::int32_t white = StyleColour(&QMBCDisStyleObj::m_clWhite);
    pDC->SetDCAlpha(kSeparatorAlpha);
    for (int row = fromRow; row <= toRow; ++row) {
        const int y = g.y(row);
        // Rows run downward, so the first one below the grid ends the loop.
        if (y > g.bottom) break;
        EngraveHorizontal(pDC, y, x0, g.right - 1, back, white);
    }
    // Has to be restored, or everything drawn later would be as faint as the separators.
    pDC->SetDCAlpha(kOpaqueAlpha);
}

// Draws the same rows as engravedSeparators, but as plain lines in the grid colour without
// touching the transparency.
void QMBCNowAndTrace::lineSeparators(QMBCOrvCDC* pDC, const Grid& g, int fromRow, int toRow, int x0) const {
    const auto grid = static_cast<std::uint32_t>(StyleColour(&QMBCDisStyleObj::m_GridColor));
    for (int row = fromRow; row <= toRow; ++row) {
        const int y = g.y(row);
        if (y > g.bottom) break;
        pDC->Line(x0, y, g.right, y, grid);
    }
}

// Returns what TextOut gives, or 0 for a missing text, so that the caller can add it to x in
// either case.
int QMBCNowAndTrace::caption(QMBCOrvCDC* pDC, int x, int y, const char* text) const {
    if (!text || !*text) return 0;
    return pDC->TextOut(x, y, text, static_cast<std::uint32_t>(StyleColour(&QMBCDisStyleObj::m_FixTextColor)), 0);
}

void QMBCNowAndTrace::traceHeader(QMBCOrvCDC* pDC, const Grid& g, int t) const {
    const auto title = static_cast<std::uint32_t>(StyleColour(&QMBCDisStyleObj::m_TitleColor));
    const int width = g.right - g.left;
    for (int i = 0; i < t; ++i) {
        // Multiplying before dividing keeps rounding errors from adding up: a width of 322 in 4
        // columns starts them at 0, 80, 161 and 241. The extra 4 pixels match the indent of the
        // time in DrawTrace. With 8 columns the four captions appear twice.
        const int x = g.left + i * width / t + (i == 0 ? 4 : 0);
        pDC->TextOut(x, g.top + g.offset / 2, kTickCaptions[i % 4], title, 0);
    }
}

void QMBCNowAndTrace::traceRows(QMBCOrvCDC* pDC, const Grid& g, const Quote& q, std::int32_t lot, int firstRow,
                                int rows, int cellLimit, int x0, bool engraved) {
    const int mode = displayMode();
    const int fitting = g.h > 0 ? static_cast<int>(static_cast<float>(g.bottom - g.top) / g.h) : 0;
    // Skips older ticks so that the newest end up in the last rows. With 300 pixels, rows of 15
    // and 50 ticks, 20 rows fit and s is 30. Below a header row there is room for 19, which
    // DrawTrace fills with ticks 31 to 49, since it draws the one after the position it is given.
    int s = std::max(0, cellLimit - fitting);
    if (mode == 15) s /= 3;
    for (int k = 0; k < rows; ++k) {
        const int rowTop = g.y(firstRow + k);
        // A row that would be cut off is left out; one pixel of tolerance allows for rounding.
        if (g.h > 0 && rowTop + g.h > static_cast<float>(g.bottom) + 1) break;
        // A negative x0 turns the separators off, and row 0 has none above it.
        if (x0 >= 0 && firstRow + k > 0) {
            if (engraved) engravedSeparators(pDC, g, firstRow + k, firstRow + k, x0);
            else lineSeparators(pDC, g, firstRow + k, firstRow + k, x0);
        }
        const int y = rowTop + g.offset;
        // In mode 15 the row is split into two halves. The left one gets the full width with 8
        // columns and the right one half the width with 4, so column widths agree: 320 / 8 and 160
        // / 4 are both 40.
        DrawTrace(pDC, g.left, g.right, y, s + k, q.market, q.P, q.U, q.D, lot, mode == 15 ? 8 : 4);
        // The right half continues rows - 3 ticks after the left one: with 20 rows, it starts 17
        // positions further on.
        if (mode == 15)
            DrawTrace(pDC, g.left + static_cast<int>(g.w / 2), g.right, y, s + k + rows - 3, q.market, q.P, q.U, q.D,
                      lot, 4);
    }
}

// Takes the grid by value, because row height and text offset are changed for this drawing only.
void QMBCNowAndTrace::traceOnly(QMBCOrvCDC* pDC, Grid g, const Quote& q, std::int32_t lot, int rows) {
    const int mode = displayMode();
    const float height = g.h > 0 ? g.h : rowHeight(g.top, g.bottom, rows);
    g.h = height;
    const int fontHeight = mode == 3 ? static_cast<int>(std::lround(g.h)) : QMBCDisStyleObj::m_szFont.cy;
    QMBCOrvSize fit{};
    // Selected before textOffset is called, which measures the current font; the scope keeps it
    // for both header and rows.
    FontScope font(pDC, pDC->GetChineseObjeceFont(fontHeight, static_cast<int>(g.w / 14), &fit));
    g.offset = textOffset(g.h, pDC) + 1;
    traceHeader(pDC, g, mode == 15 ? 8 : 4);
    // The header occupies row 0, so the ticks begin at row 1.
    traceRows(pDC, g, q, lot, 1, rows, traceCount(), g.left);
}

// ---- Cells ----

void QMBCNowAndTrace::bigPrice(QMBCOrvCDC* pDC, const Grid& g, const Quote& q, std::int32_t N, int minChars,
                               ClickMaiMaiPrice* rec) {
    // Formatted here only to count characters; price() draws the value itself.
    const std::string text = longText(N, q.P, q.U, q.D);
    // Counts one character less than the text has, but at least minChars: "12.34" counts as 4. As
    // the width is divided by n, minChars has to be positive in case the text is empty or a single
    // character.
    const int n = std::max(minChars, static_cast<int>(text.size() > 1 ? text.size() - 1 : 0));
    // The price spans two rows less a small margin: rows of 20 give a font height of 36.
    const int height = 2 * static_cast<int>(std::lround(g.h)) - 4;
    const int width = static_cast<int>((g.w + 0.5f) / static_cast<float>(n));
    int fitted = 0;
    FontScope font(pDC, pDC->GetTextObjeceFont(height, width, &fitted));
    // Centres the text by the fitted character width: a width of 120 with 6 characters of 16
    // leaves 12 on each side. If no width was reported, the requested one is used.
    const int x = g.left + static_cast<int>((g.w - static_cast<float>(n * (fitted > 0 ? fitted : width))) / 2);
    price(pDC, q, N, std::max(g.left, x), g.y(0) + 2, rec);
}

// Like the other cells it uses m_pMsgWnd without a test. Callers therefore begin with a successful
// quote(), which fails when there is no window.
int QMBCNowAndTrace::price(QMBCOrvCDC* pDC, const Quote& q, std::int32_t value, int x, int y, ClickMaiMaiPrice* rec) {
    return m_pMsgWnd->DrawText(pDC, value, q.P, q.U, q.D, x, y, -1, {}, 0, rec);
}

int QMBCNowAndTrace::change(QMBCOrvCDC* pDC, const Quote& q, std::int32_t N, int x, int y, bool arrow) {
    // Without a last price the difference would be the whole previous close as a loss, so a dash
    // is shown instead.
    if (N < 1) return emptyValue(pDC, x, y, StyleColour(&QMBCDisStyleObj::m_clWhite));
    return m_pMsgWnd->DrawText(pDC, clamp32(std::int64_t{N} - q.P), 0, q.U, q.D, x, y, -1, {.bArrow = arrow ? 1 : 0, .bDispAddSub = 1},
                               kChangeMask);
}

int QMBCNowAndTrace::percent(QMBCOrvCDC* pDC, const Quote& q, std::int32_t N, int x, int y) {
    // Without a last price or a previous close there is no percentage.
    if (N < 1 || q.P <= 0) return m_pMsgWnd->DrawTextString(pDC, kEmptyText, x, y, kPureWhite, 0, 1, 1, 0, 0);
    // Passing the previous close as the unit does the division: a last price of 1050 over 1000
    // gives 5000 / 1000, shown as 5.00%. The product is formed in 64 bits and clamped afterwards.
    const std::string text = longText(clamp32((std::int64_t{N} - q.P) * 100), 0, q.P, 2, kChangeMask) + "%";
    const std::int32_t cl = N > q.P   ? StyleColour(&QMBCDisStyleObj::m_UpColor)
                            : N < q.P ? StyleColour(&QMBCDisStyleObj::m_DownColor)
                                      : static_cast<std::int32_t>(kPureWhite);
    return m_pMsgWnd->DrawTextString(pDC, text.c_str(), x, y, cl, 0, 1, 1, 0, 0);
}

// The lot serves as the unit, so 12300 with a lot of 100 shows as 123. A lot below 1 counts as 1,
// which avoids a division by zero.
int QMBCNowAndTrace::volume(QMBCOrvCDC* pDC, std::int64_t quantity, std::int32_t lot, int x, int y,
                            std::int32_t cl) {
    return m_pMsgWnd->DrawText(pDC, clamp32(quantity), 0, std::max(lot, 1), 0, x, y, cl, {});
}

int QMBCNowAndTrace::text(QMBCOrvCDC* pDC, const QMBCHqDataBuffer& buffer, int x, int y, std::int32_t cl,
                          bool withSign) {
    const std::string shown = textOf(buffer);
    return m_pMsgWnd->DrawTextString(pDC, shown.c_str(), x, y, cl, 0, 1, withSign ? 1 : 0, 0, 0);
}

int QMBCNowAndTrace::emptyValue(QMBCOrvCDC* pDC, int x, int y, std::int32_t cl) {
    return m_pMsgWnd->DrawTextString(pDC, kEmptyText, x, y, cl, 0, 1, 0, 0, 0);
}

// The reference value is 0, so the sign of the value itself decides how it compares.
int QMBCNowAndTrace::signedValue(QMBCOrvCDC* pDC, std::int64_t value, std::int32_t unit, std::int16_t decimals,
                                 int x, int y) {
    return m_pMsgWnd->DrawText(pDC, clamp32(value), 0, unit, decimals, x, y, -1, {});
}

// Returns a price scaled by the unit, or 0 before anything is traded. With a total of 2000, a lot
// of 100, an amount of 25000 and a unit of 1000, the average is 12500. An amount that is not
// finite ends up as 0 through clamp32.
std::int32_t QMBCNowAndTrace::averagePrice(const Quote& q, double amount, std::uint32_t total,
                                           std::int32_t lot) const {
    if (total == 0) return 0;
    const double shares = static_cast<double>(total) * 100.0 / std::max(lot, 1);
    // To the nearest unit, as the time-share chart's average of the same day.
    std::int64_t average = clamp32(std::floor(q.U * amount / shares + 0.5));
    // Markets whose low digit is 3 need a further factor, 10 for group 0x0100 and 100 for the
    // rest. The product is held in 64 bits and clamped once more on return.
    if ((q.market & 0x000F) == 3) average *= (q.market & 0x0F00) == 0x0100 ? 10 : 100;
    return clamp32(average);
}

int QMBCNowAndTrace::volumeRatio(QMBCOrvCDC* pDC, const Quote& q, std::uint32_t total, std::int32_t lot, int x,
                                 int y) {
    const std::uint32_t fiveDay = q.stock.m_l5DayVol;
    // A five-day volume of 0 would be a divisor below, so a dash is shown.
    if (fiveDay == 0) return emptyValue(pDC, x, y, StyleColour(&QMBCDisStyleObj::m_clWhite));
    // The market's whole day, as the time-share chart's ratio pane counts it.
    const int dayMinutes = QMBCFenshiAnalysis::GetMarketDataLen(q.market) - 1;
    // The first minute has time 0 and counts as one, which also keeps the divisor below from being
    // 0.
    const int minutes = m_pMsgWnd->m_othData.m_nTime + 1;
    // Compares volume so far with the share expected by this minute, still scaled by lot * lot. A
    // total of 600,000 with a lot of 100, a five-day value of 12,000 and minute 120 of 240 gives
    // 10,000, and over the unit of 10,000 that is 1.00.
    const float ratio = static_cast<float>(total) * static_cast<float>(lot) * static_cast<float>(dayMinutes) /
                        (static_cast<float>(fiveDay) * static_cast<float>(minutes));
    // Takes out the scale left in ratio. The lot has to be positive here, as a lot of 0 would make
    // the unit 0.
    const std::int64_t unit = std::int64_t{lot} * lot;
    return signedValue(pDC, clamp32(static_cast<double>(ratio)), clamp32(unit), 2, x, y);
}

// Shows (buy - sell) / (buy + sell) as a percentage: 300 against 100 gives 5000 hundredths, that
// is 50.00%. An empty or balanced book shows a dash.
int QMBCNowAndTrace::imbalance(QMBCOrvCDC* pDC, std::int64_t buy, std::int64_t sell, int x, int y) {
    if (buy + sell == 0 || buy == sell) return emptyValue(pDC, x, y, StyleColour(&QMBCDisStyleObj::m_clWhite));
    const double d = static_cast<double>(buy - sell) * 10000.0 / static_cast<double>(buy + sell);
    // The colour follows the unrounded value, so a tiny surplus that rounds to 0.00% is still
    // coloured by its side.
    const std::int32_t cl = d > 0 ? StyleColour(&QMBCDisStyleObj::m_UpColor) : StyleColour(&QMBCDisStyleObj::m_DownColor);
    const std::string shown = longText(clamp32(std::round(d)), 0, 100, 2, kZeroMask) + "%";
    return m_pMsgWnd->DrawTextString(pDC, shown.c_str(), x, y, cl, 0, 1, 0, 0, 0);
}

// The day's range relative to the previous close: high 1050, low 990 and close 1000 give 6000 /
// 1000, shown as 6.00%. A missing high or close gives a dash.
int QMBCNowAndTrace::amplitude(QMBCOrvCDC* pDC, const Quote& q, std::int32_t high, std::int32_t low, int x, int y) {
    if (high < 1 || q.P <= 0) return emptyValue(pDC, x, y, StyleColour(&QMBCDisStyleObj::m_clWhite));
    const std::string shown = longText(clamp32((std::int64_t{high} - low) * 100), 0, q.P, 2) + "%";
    // The colour is read from the sign in the finished text. The appended "%" ensures that there
    // is a first character.
    const std::int32_t cl = shown[0] == '-'   ? StyleColour(&QMBCDisStyleObj::m_DownColor)
                            : shown[0] == '+' ? StyleColour(&QMBCDisStyleObj::m_UpColor)
                                              : static_cast<std::int32_t>(kPureWhite);
    return m_pMsgWnd->DrawTextString(pDC, shown.c_str(), x, y, cl, 0, 1, 0, 0, 0);
}

// ---- Formatters ----

void QMBCNowAndTrace::GetTotalHandString(std::int64_t lHand, QMBCHqDataBuffer* str) {
    if (!str) return;
    // Zero gets a blank in place of a sign, which keeps the digits aligned with signed numbers.
    const char sign = lHand > 0 ? '+' : lHand < 0 ? '-' : ' ';
    const auto value = static_cast<double>(lHand);
    std::string text(1, sign);
    // The limits are exclusive: 10000 is written out as +10000, while 12345 becomes +1.23万 and
    // 250000000 becomes +2.50亿.
    if (value > kHundredMillion)
        text += QMBFormatText("%.2f亿", value / kHundredMillion);
    else if (value > kTenThousand)
        text += QMBFormatText("%.2f万", value / kTenThousand);
    else
        text += std::to_string(lHand < 0 ? -lHand : lHand);
    store(str, text);
}

void QMBCNowAndTrace::GetAvgPriceString(double dValue, int hand, int preClose, QMBCHqDataBuffer* str) {
    if (!str) return;
    if (!std::isfinite(dValue)) dValue = 0;  // a garbled float from the wire
    const int m = hand < 1 ? 1 : hand;
    const double amount = dValue * m;
    // The sign tells how the amount compares with preClose, not whether it is positive.
    const char sign = amount > preClose ? '+' : amount < preClose ? '-' : ' ';
    // The limits are divided by the hand because dValue has not been multiplied by it. With a hand
    // of 100 the limit is 1,000,000, and 2,500,000 is shown as 2.50亿.
    if (dValue > static_cast<double>(100000000 / m)) {
        store(str, sign + QMBFormatText("%.2f亿", dValue / 1000000.0));
    } else if (dValue > static_cast<double>(10000 / m)) {
        // With a hand of 100 this begins above 100: 12345 gives 123万, the fraction being cut off
        // first so that the format cannot round up.
        store(str, sign + QMBFormatText("%.0f万", std::trunc(dValue / 100.0)));
    } else {
        QMBCMsgWnd::LongToString(clamp32(std::trunc(amount)), preClose, 1, 0, str);
    }
}

// Writes the order imbalance and returns its colour, also when str is null. 100 bought against 300
// sold gives -5000, written as -50.00%.
std::int32_t QMBCNowAndTrace::GetWeiBiString(std::int64_t buyCount, std::int64_t sellCount, QMBCHqDataBuffer* str) {
    const std::int64_t sum = buyCount + sellCount;
    if (sum == 0) {
        store(str, kEmptyText);
        return StyleColour(&QMBCDisStyleObj::m_clWhite);
    }
    // The cast truncates, so a difference below a hundredth of a percent counts as 0 and gets the
    // neutral colour, unlike in imbalance(). Only exactly equal counts get the dash.
    const auto r = static_cast<std::int32_t>(static_cast<double>(buyCount - sellCount) * 10000.0 / static_cast<double>(sum));
    const std::int32_t cl = r >= 1   ? StyleColour(&QMBCDisStyleObj::m_UpColor)
                            : r == 0 ? StyleColour(&QMBCDisStyleObj::m_clWhite)
                                     : StyleColour(&QMBCDisStyleObj::m_DownColor);
    if (buyCount == sellCount) {
        store(str, kEmptyText);
    } else if (str) {
        store(str, longText(r, 0, 100, 2, kZeroMask) + "%");
    }
    return cl;
}

// Chooses the scale by magnitude and puts the sign in front, so negative amounts are shortened
// too: -123456789 becomes -1.23亿. Values in 万 are truncated, so 56789 becomes +5万. An amount that
// is not finite is shown as 0.
void QMBCNowAndTrace::amountString(double amount, QMBCHqDataBuffer* str) {
    if (!std::isfinite(amount)) amount = 0;
    const char sign = amount > 0 ? '+' : amount < 0 ? '-' : ' ';
    const double magnitude = std::fabs(amount);
    // Nothing traded is an amount of 0, not a missing one.
    if (magnitude > kHundredMillion)
        store(str, sign + QMBFormatText("%.2f亿", magnitude / kHundredMillion));
    else if (magnitude > kTenThousand)
        store(str, sign + QMBFormatText("%.0f万", std::trunc(magnitude / kTenThousand)));
    else
        store(str, sign + QMBFormatText("%.0f", std::trunc(magnitude)));
}

// ---- Ladders ----

void QMBCNowAndTrace::DrawGridMaimaiData(QMBCOrvCDC* pDC, const QMBCOrvRect& rect, std::int32_t LineCol, int nType) {
    const StockUserInfo* stock = m_pMsgWnd ? m_pMsgWnd->GetCurrentStock() : nullptr;
    if (!pDC || !stock) return;
    // The split view reaches this method without DrawGridNowData, so the click records have to be
    // cleared here as well.
    resetRecords();
    // Two market families have a ladder; every other one gets the message that there is no order
    // book.
    switch (MarketFamily(stock->m_ciStockCode.m_cCodeType)) {
    case 0x2000:
        DrawGridMaimaiHK(pDC, rect, LineCol, nType);
        return;
    case 0x1000:
        DrawGridMaimaiStock(pDC, rect, LineCol, nType);
        return;
    default:
        pDC->TextOut(rect.left, rect.top, "无买卖盘数据", static_cast<std::uint32_t>(StyleColour(&QMBCDisStyleObj::m_clWhite)), 0);
        return;
    }
}

namespace {

// Record and cell of the ladder row (asks 5…1, then bids 1…5).
struct LadderSlot {
    int record;
    int cell;
    std::uint8_t flag;
};
// The cell is the middle one of three in its row, 3 * row + 1: row 0 gives 1 and row 9 gives 28.
// Records count outward from the best price, 1 to 5 for bids and 6 to 10 for asks. A flag other
// than 0 is what lets IsClickPrice match the record.
constexpr LadderSlot kLadderSlots[kLadderRows] = {{10, 1, 1}, {9, 4, 1},  {8, 7, 1},  {7, 10, 1}, {6, 13, 1},
                                                   {1, 16, 2}, {2, 19, 2}, {3, 22, 2}, {4, 25, 2}, {5, 28, 2}};

}  // namespace

void QMBCNowAndTrace::DrawGridMaimaiStock(QMBCOrvCDC* pDC, const QMBCOrvRect& rect, std::int32_t, int) {
    Quote q;
    const auto white = static_cast<std::uint32_t>(StyleColour(&QMBCDisStyleObj::m_clWhite));
    // The family is tested again, and index markets are turned away too, before any order book
    // field is read.
    if (!quote(&q) || MarketFamily(q.market) != 0x1000 || QMBIsIndexMarket(q.market)) {
        pDC->TextOut(rect.left, rect.top, "无买卖盘数据", white, 0);
        return;
    }
    const HSStockRealTime& now = m_pMsgWnd->m_nowData.m_nowData;
    std::int32_t lot = QMBCMsgWnd::GetStockHand(q.market, now.m_nHand);
    // The lot later divides the counts; if the market yields none, 100 is assumed.
    if (lot < 1) lot = 100;
    // Row order from the top, as in kLadderCaptions; the counts below have to follow it so that
    // each price stands beside its own quantity.
    const std::int32_t prices[kLadderRows] = {now.m_lSellPrice5, now.m_lSellPrice4, now.m_lSellPrice3,
                                              now.m_lSellPrice2, now.m_lSellPrice1, now.m_lBuyPrice1,
                                              now.m_lBuyPrice2,  now.m_lBuyPrice3,  now.m_lBuyPrice4,
                                              now.m_lBuyPrice5};
    const std::int64_t counts[kLadderRows] = {now.m_lSellCount5, now.m_lSellCount4, now.m_lSellCount3,
                                               now.m_lSellCount2, now.m_lSellCount1, now.m_lBuyCount1,
                                               now.m_lBuyCount2,  now.m_lBuyCount3,  now.m_lBuyCount4,
                                               now.m_lBuyCount5};
    drawLadder(pDC, rect, q, prices, counts, lot);
}

void QMBCNowAndTrace::DrawGridMaimaiHK(QMBCOrvCDC* pDC, const QMBCOrvRect& rect, std::int32_t, int) {
    Quote q;
    if (!quote(&q) || MarketFamily(q.market) != 0x2000) {
        pDC->TextOut(rect.left, rect.top, "无买卖盘数据", static_cast<std::uint32_t>(StyleColour(&QMBCDisStyleObj::m_clWhite)), 0);
        return;
    }
    const HSHKStockRealTime& hk = m_pMsgWnd->m_nowData.m_hkData;
    // The hand of a Hong Kong stock is asked from the window by its code; the fallback of 100
    // applies if nothing usable comes back.
    std::int32_t lot = QMBCMsgWnd::GetStockHand(q.market, m_pMsgWnd->GetStockHKHand(&q.stock.m_ciStockCode));
    if (lot < 1) lot = 100;
    const std::int64_t counts[kLadderRows] = {hk.m_lSellCount5, hk.m_lSellCount4, hk.m_lSellCount3, hk.m_lSellCount2,
                                              hk.m_lSellCount1, hk.m_lBuyCount1,  hk.m_lBuyCount2,  hk.m_lBuyCount3,
                                              hk.m_lBuyCount4,  hk.m_lBuyCount5};
    // Each level priced from the best bid or ask by the market's price tick,
    // as the Hong Kong grid shows them.
    std::int32_t prices[kLadderRows];
    for (int row = 0; row < kLadderRows; ++row) {
        const bool buy = row >= 5;
        // Turns the row into a level: rows 0 to 4 are ask levels 5 to 1, rows 5 to 9 bid levels 1
        // to 5, so row 7 is bid level 3.
        prices[row] = levelPrice(buy ? hk.m_lBuyPrice : hk.m_lSellPrice, buy, buy ? row - 4 : 5 - row, q.U, q.market);
    }
    drawLadder(pDC, rect, q, prices, counts, lot);
}

// Draws caption, price and volume for ten levels. Both arrays need kLadderRows entries, top row
// first. The paging state is set to this single page of 10 rows and 30 cells.
void QMBCNowAndTrace::drawLadder(QMBCOrvCDC* pDC, const QMBCOrvRect& rect, const Quote& q,
                                 const std::int32_t* prices, const std::int64_t* counts, std::int32_t lot) {
    m_cRow = kLadderRows;
    m_cCount = kLadderRows * kLadderColumns;
    m_cPos = 0;
    Grid g{rect.left, rect.top, rect.right, rect.bottom};
    g.h = static_cast<float>(rect.bottom - rect.top) / kLadderRows;
    g.w = static_cast<float>(rect.right - rect.left) / kLadderColumns;
    // Has to be in force before the offset is computed from the current font and until the last
    // row is drawn.
    FontScope font(pDC, pDC->GetTextObjeceFont(static_cast<int>(std::lround(g.h)) - 4, static_cast<int>(g.w / 5), nullptr));
    g.offset = textOffset(g.h, pDC);
    const std::int32_t xianShou = StyleColour(&QMBCDisStyleObj::m_clXianShou);
    for (int row = 0; row < kLadderRows; ++row) {
        const int y = g.y(row);
        if (static_cast<float>(y) + g.h > static_cast<float>(rect.bottom) + 1) break;
        // Separates the lowest ask in row 4 from the best bid in row 5.
        if (row == 5) pDC->Line(rect.left, y, rect.right, y, static_cast<std::uint32_t>(StyleColour(&QMBCDisStyleObj::m_GridColor)));
        caption(pDC, rect.left + 4, y + g.offset, kLadderCaptions[row]);
        const LadderSlot& slot = kLadderSlots[row];
        // The record is claimed before the price is drawn, so that the drawing call receives it
        // and the row can be tapped.
        price(pDC, q, prices[row], rect.left + 4 + static_cast<int>(g.w), y + g.offset,
              record(slot.record, slot.cell, slot.flag));
        volume(pDC, counts[row], lot, rect.left + 4 + static_cast<int>(2 * g.w), y + g.offset, xianShou);
    }
}

// Draws one level as its price followed by the quantity in lots and the number of orders. The
// price comes from the best bid or ask, while quantity and orders are read from the book.
void QMBCNowAndTrace::hongKongLevel(QMBCOrvCDC* pDC, const Quote& q, const HSHKStockRealTime& hk, std::int32_t lot,
                                    bool buy, int level, int x, int y, int nRecord, int nCell) {
    const std::int32_t value = levelPrice(buy ? hk.m_lBuyPrice : hk.m_lSellPrice, buy, level, q.U, q.market);
    const HongKongBookLevel book = HongKongLevelOf(hk, buy, level);
    const int width = price(pDC, q, value, x, y, record(nRecord, nCell, buy ? 1 : 2));
    // Whole lots only, the remainder being dropped: 12000 with a lot of 400 and 5 orders gives 30/
    // 5. The text starts where the price ends, so its position depends on the price's width.
    const std::string counts = QMBFormatText(" %4d/%2d", book.count / std::max(lot, 1), static_cast<int>(book.orders));
    m_pMsgWnd->DrawTextString(pDC, counts.c_str(), x + width, y, StyleColour(&QMBCDisStyleObj::m_TitleColor), 0, 1, 1, 0, 0);
}

// ---- Tick rows ----

void QMBCNowAndTrace::DrawTrace(QMBCOrvCDC* pDC, int left, int right, int top, int nPos, std::uint16_t cCodeType,
                                std::int32_t lPreClose, std::int32_t iUnit, std::int16_t sDecimal,
                                std::int32_t nHand, std::int8_t cTraceLine) {
    if (!pDC || !m_pMsgWnd || nPos < 0) return;
    // A row needs the tick before it for volume and direction, so position 0 draws tick 1, and
    // tick 0 serves only as a reference.
    const int i = nPos + 1;
    if (i >= m_pMsgWnd->m_nCurTraceDataCount || i >= kTicksMaxHeld) return;
    const StockTick& tick = m_pMsgWnd->m_ptraData[i];
    const StockTick& before = m_pMsgWnd->m_ptraData[nPos];
    // A tick without a running total holds no trade, so its row stays blank.
    if (tick.m_lCurrent == 0) return;
    const QMBCOrvSize font = QMBCDisStyleObj::m_szFont;
    // In the two-part view a row starting beyond x 200 gets its piece of the dividing line, 5
    // pixels to its left and extended by 5 above and below the text.
    if (displayMode() == 15 && left > 200)
        pDC->Line(left - 5, top - 5, left - 5, top + font.cy + 5,
                  static_cast<std::uint32_t>(StyleColour(&QMBCDisStyleObj::m_GridColor)));
    const std::uint32_t seconds = QMBCMsgWnd::GetTimer(cCodeType, tick.m_nTime, false);
    // Without a valid time the row is left out entirely.
    if (seconds == 0) return;
    QMBCOrvTime time(seconds);
    const std::string clock = QMBFormatText("%02d:%02d", time.GetHour(), time.GetMinute());
    const int tw = pDC->TextOut(left + 4, top, clock.c_str(),
                                static_cast<std::uint32_t>(StyleColour(&QMBCDisStyleObj::m_clFenshiBottomHor)), 0);
    // Nominal column width; a column count of 0 or less is taken as 4.
    const float c = static_cast<float>(right - left) / static_cast<float>(cTraceLine > 0 ? cTraceLine : 4);
    const std::int32_t unit = iUnit > 0 ? iUnit : 1;

    // Each column starts at its nominal place or after the previous text, whichever is further
    // right. With left 0, a column of 60, a time 50 wide and characters of 7, the price starts at
    // 4 + 50 + 7 = 61 instead of 60.
    const int x1 = std::max(left + 4 + tw + font.cx, static_cast<int>(static_cast<float>(left) + c));
    const int pw = m_pMsgWnd->DrawText(pDC, tick.m_lNewPrice, lPreClose, unit, sDecimal, x1, top, -1, {});

    const int x2 = std::max(x1 + pw + font.cx / 2, static_cast<int>(static_cast<float>(left) + 2 * c));
    // A tick without a price shows a dash, since the difference would otherwise be the whole
    // previous close.
    const int cw = tick.m_lNewPrice < 1
                       ? emptyValue(pDC, x2, top, StyleColour(&QMBCDisStyleObj::m_clWhite))
                       : m_pMsgWnd->DrawText(pDC, clamp32(std::int64_t{tick.m_lNewPrice} - lPreClose), 0, unit,
                                             sDecimal, x2, top, -1, {.bDispAddSub = 1}, kChangeMask);

    const int x3 = std::max(x2 + cw + font.cx + 2, static_cast<int>(static_cast<float>(left) + 3 * c));
    // The marker alone: a value above, below or equal to its reference.
    const int side = tick.m_lNewPrice <= before.m_lBuyPrice ? -1 : tick.m_lNewPrice >= before.m_lSellPrice ? 1 : 0;
    // The direction comes from the quote of the tick before: with a bid of 1000 and an ask of
    // 1002, a trade at 1000 gives -1, at 1002 gives 1 and at 1001 gives 0. It is passed as a value
    // with its reference, -1 or 1 against 0, or 1 against 1 for neutral.
    m_pMsgWnd->DrawText(pDC, side == 0 ? 1 : side, side == 0 ? 1 : 0, 1, 0, x3, top, -1, {.bArrow = 1, .bShowText = 0}, 0x1);

    // Ticks carry running totals, so the trade is the difference: 15300 after 15000 is 300, or 3
    // with a lot of 100. Widening first keeps the subtraction from overflowing.
    const std::int64_t traded = std::int64_t{tick.m_lCurrent} - before.m_lCurrent;
    volume(pDC, traded, nHand, x3 + 4, top, StyleColour(&QMBCDisStyleObj::m_clXianShou));
}
