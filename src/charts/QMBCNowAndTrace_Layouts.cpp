// The market layouts of the quote panel: Shanghai/Shenzhen stocks,
// indexes, the 0x465x types, futures, international markets, foreign
// exchange and Hong Kong, each in its "now" and "report" form. Each entry
// returns at once unless the current code belongs to it.
#include "charts/QMBCFenshiAnalysis.h"
#include "charts/QMBCNowAndTrace.h"

#include "charts/QMBCDrawBase.h"
#include "core/QMBCDisStyleObj.h"
#include "core/QMBCMacFont.h"
#include "core/QMBCOrvCDC.h"
#include "core/QMBStringFunctions.h"
#include "market/QMBFinanceData.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

namespace {

constexpr std::uint32_t kLayoutPureWhite = 0xFFFFFF;
// For this market code both stock layouts set the lot to 100, whatever GetStockHand2 returns.
constexpr std::uint16_t kDebtMarket = 0x110A;
constexpr std::int32_t kSharesPerStockLot = 100;

// Caption tables, one text per cell, row by row.
const char* const kStockNow[42] = {
    "    ", "卖⑤ ", " ", "    ", "卖④ ", " ", "    ", "卖③ ", " ", "时间 ", "卖② ", " ", "开盘 ", "卖① ", " ",
    "昨收 ", "买① ", " ", "最高 ", "买② ", " ", "最低 ", "买③ ", " ", "均价 ", "买④ ", " ", "量比 ", "买⑤ ", " ",
    "现手 ", "委比 ", " ", "总手 ", "委差 ", " ", "换手 ", "外盘 ", " ", "金额 ", "内盘 ", " "};
// Two cells to a row, cell = row * 2 + column. The captions are padded with blanks so that the
// width measured on the first entry can place the values of both columns; a longer caption here
// would run into its value.
const char* const kStockReport[16] = {"开盘    ", "最高    ", "昨收    ", "最低    ", "均价    ", "量比    ",
                                      "现手    ", "总手    ", "换手    ", "金额    ", "委比    ", "委差    ",
                                      "外盘    ", "内盘    ", "市盈率  ", "       "};
// Two cells to a row. The last three rows hold a long caption on the left and a blank on the
// right, because their counts are drawn in the second column.
const char* const kIndexNow[20] = {"    ", "最高 ", "    ", "最低 ", "    ", "开盘 ", "总手 ", "昨收 ", "金额 ", "振幅 ",
                                   "委比 ", "委差 ", "委买 ", "委卖 ", "上涨家数", " ", "平盘家数", " ", "下跌家数", " "};
// The first ten entries are one figure each. From entry 10 on, a blank follows each count caption
// to fill the second column of the two-column form; the one-column form skips these blanks.
const char* const kIndexReport[16] = {"开盘 ", "最高 ", "昨收 ", "最低 ", "总手 ", "金额 ", "委比 ", "委差 ",
                                      "委买 ", "委卖 ", "上涨家数", " ", "平盘家数", " ", "下跌家数", " "};
const char* const kUnionNow[12] = {"\t   ", "    ", "    ", "    ", "    ", "总手 ",
                                   "时间 ", "金额 ", "开盘 ", "昨收 ", "最高 ", "最低 "};
const char* const kUnionReport[6] = {"总手 ", "金额 ", "开盘 ", "昨收 ", "最高 ", "最低 "};
const char* const kFutures[27] = {"\t   ", "卖①   ", " ", "    ", "买①   ", " ", "    ", "现手   ", " ",
                                  "时间 ", "现结算 ", " ", "开盘 ", "昨结算 ", " ", "最高 ", "最低   ", " ",
                                  "总手 ", "涨停板 ", " ", "持仓 ", "跌停板 ", " ", "内盘 ", "外盘   ", " "};
const char* const kForeign[20] = {"    ", "最高 ", "    ", "最低 ", "    ", "开盘 ", "振幅 ", "昨收 ", "    ", "    ",
                                  "卖① ", "    ", "买① ", "    ", "    ", "    ", "    ", "    ", "    ", "    "};
// Cells 0 to 14 are laid three to a row, and the rest in buy/sell pairs, two to a row. The
// position in this table is the cell number that hongKongGrid uses for captions, values and price
// levels, so an insertion shifts all three.
const char* const kHongKong[27] = {"最新 ", "开盘 ", "均价 ", "涨幅 ", "涨跌 ", "昨收 ", "总手 ", "金额 ", "量比 ",
                                   "现手 ", "最高 ", "最低 ", "IEP ", "IEV ", "手数 ", "委比 ", "委差 ", "买① ",
                                   "卖① ", "买② ", "卖② ", "买③ ", "卖③ ", "买④ ", "卖④ ", "买⑤ ", "卖⑤ "};

std::int32_t layoutColour(std::int32_t QMBCDisStyleObj::*field) { return StyleColour(field); }

// The font of the layouts whose cells take longer figures (futures,
// international, foreign exchange, 0x465x): the row's height in the
// panel display, else the chart text height; eight glyphs to a column.
constexpr int kFreeFontGlyphs = 8;

// The two modes that replace the grid with tick rows in the "now" layouts. They differ in how many
// rows they use: mode 3 takes the full trace count, mode 15 half of it. The "report" layouts don't
// call this test, and treat mode 15 as an ordinary grid.
bool tickOnly(int mode) { return mode == 3 || mode == 15; }

std::uint32_t family(std::uint16_t market) { return static_cast<std::uint32_t>(MarketFamily(market)); }

// The shift drops the last hex digit, so 0x4650 to 0x465F all match. These codes also belong to
// the 0x4000 family, which is why the futures entries must test for them before drawing their own
// grid.
bool isUnion(std::uint16_t market) { return (market >> 4) == 0x465; }

// Adds in 64 bits, so five order counts near the 32-bit limit don't wrap, and the later buy minus
// sell can go negative.
std::int64_t sum(std::initializer_list<std::int64_t> values) {
    std::int64_t total = 0;
    for (std::int64_t v : values) total += v;
    return total;
}

// The grid's row height and column width must be set before this call, since both feed the font
// size. In mode 2 a row 30 high gives a font 26 high; a column 240 wide gives glyphs 30 wide.
std::shared_ptr<QMBCMacFont> freeFont(QMBCOrvCDC* pDC, const auto& g, int mode) {
    const int height = mode == 2 ? static_cast<int>(std::lround(g.h)) - 4 : QMBCDisStyleObj::m_szFont.cy;
    return pDC->GetChineseObjeceFont(height, static_cast<int>(g.w / kFreeFontGlyphs), static_cast<int*>(nullptr));
}

}  // namespace

// ---- Shanghai/Shenzhen stocks ----

void QMBCNowAndTrace::DrawGridNowDataStock(QMBCOrvCDC* pDC, int left, int top, int right, int bottom, std::int32_t,
                                           int nType) {
    Quote q;
    // A failed quote doesn't end the method: the empty grid with its captions is still drawn, and
    // the market test is skipped because there is no code to test. The index, futures, foreign
    // exchange and Hong Kong entries return instead.
    const bool has = quote(&q);
    if (!pDC || !m_pMsgWnd || nType > 1) return;
    if (has && (family(q.market) != 0x1000 || QMBIsIndexMarket(q.market))) return;
    // Type 0 with a quote draws figures. Type 1 leaves the grid with its captions alone, and
    // higher types have already returned.
    const bool values = has && nType == 0;
    const int mode = displayMode();
    const int tc = traceCount();
    m_cPos = 0;
    m_cRow = 14;
    m_cCount = 42;
    const HSStockRealTime& now = m_pMsgWnd->m_nowData.m_nowData;
    std::int32_t L = QMBCMsgWnd::GetStockHand2(&q.stock.m_ciStockCode, now.m_nHand);
    // L is the divisor that turns shares into lots from here on, so it must be at least 1; a zero
    // or negative lot falls back to 100.
    if (q.market == kDebtMarket || L < 1) L = 100;

    Grid g{left, top, right, bottom};
    if (tickOnly(mode)) {
        m_cRow = m_cCount = 0;
        // With a trace count of 20, mode 3 gives 20 tick rows and mode 15 gives 10.
        const int rows = mode == 3 ? tc : tc / 2;
        g.h = rowHeight(top, bottom, rows);
        g.w = static_cast<float>(right - left);
        if (has) traceOnly(pDC, g, q, L, rows);
        return;
    }
    // Mode 1 puts tick rows below the grid, and both share the height. A trace count of 10 gives
    // 14 + 9 = 23 rows, which must agree with the tc - 1 rows passed to traceRows at the end.
    const int rows = mode == 1 ? 14 + tc - 1 : 14;
    g.h = rowHeight(top, bottom, rows);
    // Three columns share the width as two fifths, two fifths and the remaining fifth. In a panel
    // 500 wide g.w is 200, so the columns start at 0, 200 and 400 and the last is 100 wide.
    g.w = static_cast<float>(right - left) / 5 * 2;
    const int fontHeight = mode == 2 ? static_cast<int>(std::lround(g.h)) - 4 : QMBCDisStyleObj::m_szFont.cy;
    // A named object, so that it lives until the method returns and covers the captions, the
    // figures and the tick rows. The glyph width lets six glyphs fill a column.
    FontScope font(pDC, pDC->GetChineseObjeceFont(fontHeight, static_cast<int>(g.w / 6), static_cast<int*>(nullptr)));
    g.offset = 2;
    engravedSeparators(pDC, g, 1, 13, left + static_cast<int>(g.w));
    for (int row = 0; row < 14; ++row)
        for (int column = 0; column < 3; ++column)
            caption(pDC, g.x(column) + 4, g.y(row) + g.offset, kStockNow[m_cPos + row * 3 + column]);
    if (!values) return;

    // Figures start halfway into the first and second columns, past the captions, and at the very
    // start of the third. With g.w at 200 and left at 0 that is 100, 300 and 400.
    const int x0 = left + static_cast<int>(g.w / 2), x1 = left + static_cast<int>(1.5f * g.w),
              x2 = left + static_cast<int>(2 * g.w);
    const auto y = [&](int row) { return g.y(row) + g.offset; };
    const std::int32_t N = now.m_lNewPrice;
    const std::uint32_t V = now.m_lTotal;
    const std::int32_t xianShou = layoutColour(&QMBCDisStyleObj::m_clXianShou);
    const std::int32_t totalHand = layoutColour(&QMBCDisStyleObj::m_clTotalHand);

    // Record 0 belongs to the latest price, records 1 to 5 to the bids and 6 to 10 to the asks.
    bigPrice(pDC, g, q, N, 4, record(0, 0, 1));
    // Asks run from level five down to level one and bids from one up to five, so the two best
    // prices meet in the middle, in rows 4 and 5. The count arrays must keep the same order as the
    // price arrays.
    const std::int32_t asks[5] = {now.m_lSellPrice5, now.m_lSellPrice4, now.m_lSellPrice3, now.m_lSellPrice2,
                                  now.m_lSellPrice1};
    const std::uint32_t askCounts[5] = {now.m_lSellCount5, now.m_lSellCount4, now.m_lSellCount3, now.m_lSellCount2,
                                        now.m_lSellCount1};
    const std::int32_t bids[5] = {now.m_lBuyPrice1, now.m_lBuyPrice2, now.m_lBuyPrice3, now.m_lBuyPrice4,
                                  now.m_lBuyPrice5};
    const std::uint32_t bidCounts[5] = {now.m_lBuyCount1, now.m_lBuyCount2, now.m_lBuyCount3, now.m_lBuyCount4,
                                        now.m_lBuyCount5};
    for (int k = 0; k < 5; ++k) {
        // For k = 0 this is ask five in row 0, record 10, cell 1; for k = 4 it is ask one in row
        // 4, record 6, cell 13. The bids below start at record 1 and cell 16 and count upwards.
        price(pDC, q, asks[k], x1, y(k), record(10 - k, 1 + 3 * k, 1));
        volume(pDC, askCounts[k], L, x2, y(k), xianShou);
        price(pDC, q, bids[k], x1, y(5 + k), record(1 + k, 16 + 3 * k, 2));
        volume(pDC, bidCounts[k], L, x2, y(5 + k), xianShou);
    }
    change(pDC, q, N, left + 4 + QMBCDisStyleObj::m_szFont.cx, y(2));
    percent(pDC, q, N, x0, y(2));
    const std::string clock = newTime();
    m_pMsgWnd->DrawTextString(pDC, clock.c_str(), x0, y(3), kLayoutPureWhite, 0, 1, 1, 0, 0);
    price(pDC, q, now.m_lOpen, x0, y(4));
    price(pDC, q, q.P, x0, y(5));
    price(pDC, q, now.m_lMaxPrice, x0, y(6));
    price(pDC, q, now.m_lMinPrice, x0, y(7));
    // m_fAvgPrice carries the traded amount, not a price: the last row prints it as the amount,
    // and here averagePrice works out the price from it together with the volume and the lot.
    price(pDC, q, averagePrice(q, now.m_fAvgPrice, V, L), x0, y(8));
    volumeRatio(pDC, q, V, L, x0, y(9));
    volume(pDC, m_pMsgWnd->m_othData.m_lCurrent, L, x0, y(10), xianShou);

    const std::int64_t buy = sum({now.m_lBuyCount1, now.m_lBuyCount2, now.m_lBuyCount3, now.m_lBuyCount4,
                                  now.m_lBuyCount5});
    const std::int64_t sell = sum({now.m_lSellCount1, now.m_lSellCount2, now.m_lSellCount3, now.m_lSellCount4,
                                   now.m_lSellCount5});
    // Takes the raw share totals, whereas the difference in the next row is first divided into
    // lots.
    imbalance(pDC, buy, sell, x2, y(10));
    QMBCHqDataBuffer buffer;
    // Whole lots, with the remainder dropped: 1250 shares at a lot of 100 give 12. The cast keeps
    // the division unsigned, as V is.
    GetTotalHandString(V / static_cast<std::uint32_t>(L), &buffer);
    text(pDC, buffer, x0, y(11), totalHand);
    // The 64-bit totals are subtracted before the division, which truncates towards zero: a
    // difference of -250 shares at a lot of 100 shows as -2.
    signedValue(pDC, (buy - sell) / L, 1, 0, x2, y(11));
    turnover(pDC, V, x0, y(12));
    outsideInside(pDC, L, x2, y(12), y(13));
    amountString(now.m_fAvgPrice, &buffer);
    text(pDC, buffer, x0, y(13), layoutColour(&QMBCDisStyleObj::m_clJinE));
    // The tick rows start at row 14, directly under the grid, and use the same row height, lot and
    // offset.
    if (mode == 1) traceRows(pDC, g, q, L, 14, tc - 1, m_cRow + tc - 1, left + static_cast<int>(g.w));
}

void QMBCNowAndTrace::DrawGridReportDataStock(QMBCOrvCDC* pDC, int left, int top, int right, int bottom,
                                              std::int32_t, int nType) {
    Quote q;
    const bool has = quote(&q);
    if (!pDC || !m_pMsgWnd) return;
    if (has && (family(q.market) != 0x1000 || QMBIsIndexMarket(q.market))) return;
    // Unlike the "now" form, this one doesn't return for types above 1: a nonzero type draws the
    // grid and captions without figures.
    const bool values = has && nType == 0;
    const int mode = displayMode();
    const int tc = traceCount();
    m_cPos = 0;
    m_cRow = 8;
    m_cCount = 16;
    const HSStockRealTime& now = m_pMsgWnd->m_nowData.m_nowData;
    std::int32_t L = QMBCMsgWnd::GetStockHand2(&q.stock.m_ciStockCode, now.m_nHand);
    if (q.market == kDebtMarket || L < 1) L = 100;

    Grid g{left, top, right, bottom};
    // Mode 15 is not a tick display here and falls through to the normal grid.
    if (mode == 3) {
        g.h = rowHeight(top, bottom, tc);
        g.w = static_cast<float>(right - left);
        if (has) traceOnly(pDC, g, q, L, tc);
        return;
    }
    const int rows = mode == 1 ? 8 + tc - 1 : 8;
    g.h = rowHeight(top, bottom, rows);
    g.w = static_cast<float>(right - left) / 2;
    const int fontHeight = mode == 2 ? static_cast<int>(std::lround(g.h)) - 4 : QMBCDisStyleObj::m_szFont.cy;
    FontScope font(pDC, pDC->GetChineseObjeceFont(fontHeight, static_cast<int>(g.w / 6), static_cast<int*>(nullptr)));
    // Comes after the font selection because it works from the device context as well as the row
    // height. The "now" form uses a fixed 2 instead.
    g.offset = textOffset(g.h, pDC);
    engravedSeparators(pDC, g, 1, 7, left);
    for (int row = 0; row < 8; ++row)
        for (int column = 0; column < 2; ++column)
            caption(pDC, g.x(column) + 4, g.y(row) + g.offset, kStockReport[m_cPos + row * 2 + column]);
    if (!values) return;

    const int captionWidth = pDC->GetTextExtent(kStockReport[0]).cx;
    // Both columns use the one caption width. With left 0, a caption 60 wide and g.w at 200, the
    // figures start at 60 and 260.
    const auto x = [&](int column) { return left + captionWidth + static_cast<int>(column * g.w); };
    const auto y = [&](int row) { return g.y(row) + g.offset; };
    const std::int32_t N = now.m_lNewPrice;
    const std::uint32_t V = now.m_lTotal;
    price(pDC, q, now.m_lOpen, x(0), y(0));
    price(pDC, q, now.m_lMaxPrice, x(1), y(0));
    price(pDC, q, q.P, x(0), y(1));
    price(pDC, q, now.m_lMinPrice, x(1), y(1));
    price(pDC, q, averagePrice(q, now.m_fAvgPrice, V, L), x(0), y(2));
    volumeRatio(pDC, q, V, L, x(1), y(2));
    volume(pDC, m_pMsgWnd->m_othData.m_lCurrent, L, x(0), y(3), layoutColour(&QMBCDisStyleObj::m_clXianShou));
    QMBCHqDataBuffer buffer;
    GetTotalHandString(V / static_cast<std::uint32_t>(L), &buffer);
    text(pDC, buffer, x(1), y(3), layoutColour(&QMBCDisStyleObj::m_clTotalHand));
    turnover(pDC, V, x(0), y(4));
    GetAvgPriceString(now.m_fAvgPrice / 100.0, 100, q.P, &buffer);
    text(pDC, buffer, x(1), y(4), layoutColour(&QMBCDisStyleObj::m_clJinE));
    const std::int64_t buy = sum({now.m_lBuyCount1, now.m_lBuyCount2, now.m_lBuyCount3, now.m_lBuyCount4,
                                  now.m_lBuyCount5});
    const std::int64_t sell = sum({now.m_lSellCount1, now.m_lSellCount2, now.m_lSellCount3, now.m_lSellCount4,
                                   now.m_lSellCount5});
    // Fills the buffer and returns the colour for it, so it has to run before the text call. The
    // one buffer serves several cells, and each text must be drawn before the next fill.
    const std::int32_t weiBi = GetWeiBiString(buy, sell, &buffer);
    text(pDC, buffer, x(0), y(5), weiBi);
    signedValue(pDC, (buy - sell) / L, 1, 0, x(1), y(5));
    // Both figures share row 6, so the inside volume gets its own x; the "now" form stacks them in
    // one column instead.
    outsideInside(pDC, L, x(0), y(6), y(6), x(1));
    // Price-earnings ratio from the window's earnings per share.
    const double E = m_pMsgWnd->m_fCaiWuPerIncome;
    const std::int32_t up = layoutColour(&QMBCDisStyleObj::m_UpColor);
    // N is a price in units of 1/q.U, so N / (q.U * E) is price over earnings, and the outer q.U
    // scales it back for drawing. N = 1250, q.U = 100 and E = 0.5 give 25, passed as 2500. Zero or
    // negative earnings show the empty value, which also avoids dividing by zero. The clamp comes
    // before the cast because converting an out-of-range double to an integer is undefined.
    if (N > 0 && q.U * E > 0)
        m_pMsgWnd->DrawText(pDC, static_cast<std::int32_t>(std::clamp(q.U * (N / (q.U * E)), 0.0, 2147483647.0)), 0,
                            q.U, 2, x(0) + 10, y(7), up, {});
    else
        emptyValue(pDC, x(0) + 10, y(7), up);
    if (mode == 1) traceRows(pDC, g, q, L, 8, tc - 1, m_cRow + tc - 1, left);
}

// Divides the total volume by m_fCaiWuLiuTong and rounds to a whole number, drawn at unit 100 with
// two decimals: 250000 over 2000 gives 125, shown as 1.25.
void QMBCNowAndTrace::turnover(QMBCOrvCDC* pDC, std::uint32_t total, int x, int y) {
    const float C = m_pMsgWnd->m_fCaiWuLiuTong;
    const std::int32_t cl = layoutColour(&QMBCDisStyleObj::m_clTotalHand);
    // Written as a negation so that a NaN also takes the empty branch; any comparison with NaN is
    // false.
    if (!(C > 1)) {
        emptyValue(pDC, x, y, cl);
        return;
    }
    const double rate = std::floor(static_cast<double>(total) / C + 0.5);
    // The volume is unsigned and C may be just above 1, so the quotient can pass the signed 32-bit
    // limit. It is capped before the cast; no lower bound is needed, as it can't be negative.
    m_pMsgWnd->DrawText(pDC, static_cast<std::int32_t>(std::min(rate, 2147483647.0)), 0, 100, 2, x, y, cl, {}, 0x4);
}

// Draws the outside volume in the up colour and the inside volume in the down colour. A negative
// xInside means the same x as the outside figure, for layouts that stack the two.
void QMBCNowAndTrace::outsideInside(QMBCOrvCDC* pDC, std::int32_t lot, int x, int yOutside, int yInside,
                                    int xInside) {
    const StockOtherData& other = m_pMsgWnd->m_othData;
    const struct {
        std::uint32_t quantity;
        int x, y;
        std::int32_t cl;
    } cells[2] = {{other.m_lOutside, x, yOutside, layoutColour(&QMBCDisStyleObj::m_UpColor)},
                  {other.m_lInside, xInside >= 0 ? xInside : x, yInside, layoutColour(&QMBCDisStyleObj::m_DownColor)}};
    for (const auto& cell : cells) {
        // Tests the raw quantity, not the lots: 50 shares at a lot of 100 are still handed on as 0
        // lots, while a true zero gets the empty value.
        if (cell.quantity == 0) {
            emptyValue(pDC, cell.x, cell.y, cell.cl);
            continue;
        }
        QMBCHqDataBuffer buffer;
        GetTotalHandString(cell.quantity / static_cast<std::uint32_t>(std::max(lot, 1)), &buffer);
        text(pDC, buffer, cell.x, cell.y, cell.cl);
    }
}

// ---- Indexes ----

void QMBCNowAndTrace::DrawGridNowDataIndex(QMBCOrvCDC* pDC, int left, int top, int right, int bottom, std::int32_t,
                                           int nType) {
    Quote q;
    if (!pDC || !m_pMsgWnd || !quote(&q) || !QMBIsIndexMarket(q.market)) return;
    const int mode = displayMode();
    const int tc = traceCount();
    m_cPos = 0;
    m_cRow = 10;
    m_cCount = 20;
    const HSIndexRealTime& index = m_pMsgWnd->m_ABprice.m_indData;
    std::int32_t L = QMBCMsgWnd::GetStockHand(q.market, index.m_nHand);
    // Replaces a zero lot only. indexFigures raises the lot to at least 1 itself before it
    // divides.
    if (L == 0) L = 1;

    Grid g{left, top, right, bottom};
    if (tickOnly(mode)) {
        const int rows = mode == 3 ? tc : tc / 2;
        g.h = rowHeight(top, bottom, rows);
        g.w = static_cast<float>(right - left);
        traceOnly(pDC, g, q, L, rows);
        return;
    }
    const int rows = mode == 1 ? 10 + tc - 1 : 10;
    g.h = rowHeight(top, bottom, rows);
    g.w = static_cast<float>(right - left) / 2;
    const int cy = QMBCDisStyleObj::m_szFont.cy;
    // Eight pixels are kept free of the row height, and the font doesn't fall below the chart text
    // height however low the rows become.
    const int fontHeight = mode == 2 ? std::max(cy, static_cast<int>(g.h) - 8) : cy;
    FontScope font(pDC, pDC->GetChineseObjeceFont(fontHeight, static_cast<int>(g.w / 6), static_cast<int*>(nullptr)));
    g.offset = 4;
    // Rows 1 to 6 are separated from the second column on, leaving the first column clear beside
    // the large price; rows 7 to 9 start at the left edge because their captions are long.
    engravedSeparators(pDC, g, 1, 6, left + static_cast<int>(g.w));
    engravedSeparators(pDC, g, 7, 9, left);
    int widest = 0;
    for (int row = 0; row < 10; ++row)
        for (int column = 0; column < 2; ++column) {
            const int width = caption(pDC, g.x(column) + 4, g.y(row) + g.offset, kIndexNow[m_cPos + row * 2 + column]);
            // The count captions in rows 7 to 9 are left out of the measure. They are much longer
            // than the others, and including them would push the figures of both columns to the
            // right.
            if (row <= 6) widest = std::max(widest, width);
        }
    // Index figures appear for type 2, not type 0 as in the other "now" layouts. A different type
    // leaves the captions in place.
    if (nType != 2) return;

    const int blank = pDC->GetTextExtent("    ").cx;
    const auto x = [&](int column) { return left + widest + blank + static_cast<int>(column * g.w); };
    const auto y = [&](int row) { return g.y(row) + g.offset; };
    bigPrice(pDC, g, q, index.m_lNewPrice, 6, nullptr);
    price(pDC, q, index.m_lMaxPrice, x(1), y(0));
    price(pDC, q, index.m_lMinPrice, x(1), y(1));
    change(pDC, q, index.m_lNewPrice, left + QMBCDisStyleObj::m_szFont.cx + 4, y(2));
    percent(pDC, q, index.m_lNewPrice, left + static_cast<int>(g.w / 2), y(2));
    price(pDC, q, index.m_lOpen, x(1), y(2));
    // The points follow the parameter order of indexFigures, which is also the order of kIndexNow
    // from cell 6 on. The three counts take the second column, opposite their captions.
    indexFigures(pDC, q, index, L, {x(0), y(3)}, {x(1), y(3)}, {x(0), y(4)}, {x(1), y(4)}, {x(0), y(5)},
                 {x(1), y(5)}, {x(0), y(6)}, {x(1), y(6)}, {x(1), y(7)}, {x(1), y(8)}, {x(1), y(9)}, false);
    if (mode == 1) traceRows(pDC, g, q, L, 10, tc - 1, m_cRow + tc - 1, left);
}

// Draws the figures that both index layouts share, at points chosen by the caller. A negative x
// for the previous close or the amplitude leaves that figure out. With rightAligned set, the
// callers pass the right edge of the text as x instead of its start.
void QMBCNowAndTrace::indexFigures(QMBCOrvCDC* pDC, const Quote& q, const HSIndexRealTime& index, std::int32_t L,
                                   QMBCOrvPoint total, QMBCOrvPoint preClose, QMBCOrvPoint amount,
                                   QMBCOrvPoint amplitudeAt, QMBCOrvPoint weiBi, QMBCOrvPoint weiCha,
                                   QMBCOrvPoint buyAt, QMBCOrvPoint sellAt, QMBCOrvPoint rise, QMBCOrvPoint flat,
                                   QMBCOrvPoint fall, bool rightAligned) {
    const int pre = rightAligned ? 1 : 0;
    QMBCHqDataBuffer buffer;
    GetTotalHandString(index.m_lTotal / static_cast<std::uint32_t>(std::max(L, 1)), &buffer);
    // Copies the text out of the buffer, which is filled again for the amount and once more for
    // the order ratio.
    const std::string totalText(QMBBufferText(buffer));
    m_pMsgWnd->DrawTextString(pDC, totalText.c_str(), total.x, total.y, layoutColour(&QMBCDisStyleObj::m_clTotalHand), 0, 1,
                              0, pre, 0);
    if (preClose.x >= 0) m_pMsgWnd->DrawText(pDC, q.P, q.P, q.U, q.D, preClose.x, preClose.y, -1, {.bPre = pre});
    GetAvgPriceString(index.m_fAvgPrice, 100, q.P, &buffer);
    const std::string amountText(QMBBufferText(buffer));
    m_pMsgWnd->DrawTextString(pDC, amountText.c_str(), amount.x, amount.y, layoutColour(&QMBCDisStyleObj::m_clJinE), 0, 1,
                              0, pre, 0);
    if (amplitudeAt.x >= 0) amplitude(pDC, q, index.m_lMaxPrice, index.m_lMinPrice, amplitudeAt.x, amplitudeAt.y);
    const std::int32_t weiBiColour = GetWeiBiString(index.m_lBuyCount, index.m_lSellCount, &buffer);
    const std::string weiBiText(QMBBufferText(buffer));
    m_pMsgWnd->DrawTextString(pDC, weiBiText.c_str(), weiBi.x, weiBi.y, weiBiColour, 0, 1, 0, pre, 0);
    const auto bySign = [&](std::int64_t value, std::int32_t unit, QMBCOrvPoint at) {
        // Clamped to the signed 32-bit range before narrowing, so a larger count shows as the
        // limit instead of wrapping to a negative number.
        m_pMsgWnd->DrawText(pDC, static_cast<std::int32_t>(std::clamp<std::int64_t>(value, -2147483647, 2147483647)),
                            0, unit, 0, at.x, at.y, -1, {.bPre = pre});
    };
    // The first operand is widened before the subtraction, so that more sell than buy orders gives
    // a negative figure and not a wrapped one. The next two lines pass the lot as the unit instead
    // of dividing beforehand.
    bySign((std::int64_t{index.m_lBuyCount} - index.m_lSellCount) / std::max(L, 1), 1, weiCha);
    bySign(index.m_lBuyCount, std::max(L, 1), buyAt);
    bySign(index.m_lSellCount, std::max(L, 1), sellAt);
    bySign(index.m_nRiseCount, 1, rise);
    // m_nTotalStock2 wins unless it is zero. Otherwise the low 16 bits of m_nTotalStock1 are read
    // as a signed number: 0x00010005 yields 5, and 0x8000 or above in the low half yields a
    // negative total, which the floor in the next statement absorbs.
    const int stocks = index.m_nTotalStock2 != 0 ? index.m_nTotalStock2
                                                 : static_cast<std::int16_t>(index.m_nTotalStock1 & 0xFFFF);
    // Unchanged stocks are what remains of the total: 900 stocks with 300 down and 500 up leave
    // 100. Floored at zero in case the counts exceed the total.
    bySign(std::max(0, stocks - index.m_nFallCount - index.m_nRiseCount), 1, flat);
    // Bypasses bySign to pass the down colour explicitly, since a count of falling stocks is
    // itself a positive number.
    m_pMsgWnd->DrawText(pDC, index.m_nFallCount, 0, 1, 0, fall.x, fall.y, layoutColour(&QMBCDisStyleObj::m_DownColor), {.bPre = pre});
}

void QMBCNowAndTrace::DrawGridReportDataIndex(QMBCOrvCDC* pDC, int left, int top, int right, int bottom,
                                              std::int32_t, int) {
    Quote q;
    if (!pDC || !m_pMsgWnd || !quote(&q) || !QMBIsIndexMarket(q.market)) return;
    const int mode = displayMode();
    // There are no tick rows for an index in this form, so mode 3 shows a notice at the top left
    // corner and leaves the member counts untouched.
    if (mode == 3) {
        pDC->TextOut(left, top, "无分笔数据", static_cast<std::uint32_t>(layoutColour(&QMBCDisStyleObj::m_clWhite)), 0);
        return;
    }
    const HSIndexRealTime& index = m_pMsgWnd->m_ABprice.m_indData;
    std::int32_t L = QMBCMsgWnd::GetStockHand(q.market, index.m_nHand);
    if (L == 0) L = 1;
    const int width = right - left, height = bottom - top;
    // A panel more than one and a half times as high as wide gets a single column: 200 by 400
    // does, since 300 < 400, while 300 by 400 keeps two columns.
    const bool oneColumn = 1.5 * width < height;
    const int columns = oneColumn ? 1 : 2;
    // One column needs 13 rows, ten figures and three counts, as the blank cells are dropped. Two
    // columns need 8 rows for the 16 cells.
    const int rows = oneColumn ? 13 : 8;
    m_cPos = 0;
    m_cRow = static_cast<std::int8_t>(rows);
    m_cCount = 16;

    Grid g{left, top, right, bottom};
    g.h = rowHeight(top, bottom, rows);
    g.w = static_cast<float>(width) / static_cast<float>(columns);
    const int cy = QMBCDisStyleObj::m_szFont.cy;
    const int fontHeight = mode == 2 ? std::max(cy, static_cast<int>(g.h) - 8) : cy;
    FontScope font(pDC, pDC->GetChineseObjeceFont(fontHeight, static_cast<int>(g.w / 6), static_cast<int*>(nullptr)));
    g.offset = textOffset(g.h, pDC);
    engravedSeparators(pDC, g, 1, rows - 1, left);
    const auto y = [&](int row) { return g.y(row) + g.offset; };
    // Cell i of the caption order at its row and column.
    const auto at = [&](int cell, int valueX) -> QMBCOrvPoint {
        // Cell 5 is row 5 in one column, with x five pixels inside the right edge, or row 2 in the
        // second column. The one-column x goes with the right-aligned drawing chosen by pre.
        return oneColumn ? QMBCOrvPoint{right - 5, y(cell)} : QMBCOrvPoint{valueX + static_cast<int>((cell % 2) * g.w), y(cell / 2)};
    };
    if (oneColumn) {
        // Rows 10, 11 and 12 take entries 10, 12 and 14, stepping over the blanks between the
        // count captions.
        for (int row = 0; row < rows; ++row)
            caption(pDC, left + 4, y(row), row < 10 ? kIndexReport[row] : kIndexReport[10 + 2 * (row - 10)]);
    } else {
        for (int cell = 0; cell < 16; ++cell)
            caption(pDC, g.x(cell % 2) + 4, y(cell / 2), kIndexReport[cell]);
    }
    const int valueX = left + pDC->GetTextExtent(kIndexReport[0]).cx + 6;
    const int pre = oneColumn ? 1 : 0;
    // In the order of the first four captions: open, high, previous close, low.
    const std::int32_t cells[4] = {index.m_lOpen, index.m_lMaxPrice, q.P, index.m_lMinPrice};
    for (int cell = 0; cell < 4; ++cell) {
        const QMBCOrvPoint p = at(cell, valueX);
        m_pMsgWnd->DrawText(pDC, cells[cell], q.P, q.U, q.D, p.x, p.y, -1, {.bPre = pre});
    }
    // Counts sit in the second column of their caption's row, or in their own row.
    const auto countAt = [&](int row) -> QMBCOrvPoint {
        return oneColumn ? QMBCOrvPoint{right - 5, y(row)} : QMBCOrvPoint{valueX + static_cast<int>(g.w), y(row)};
    };
    // The two {-1, 0} points switch off the previous close, already drawn in the loop above, and
    // the amplitude, which has no caption in this form. The counts are in rows 10 to 12 of one
    // column or rows 5 to 7 of two.
    indexFigures(pDC, q, index, L, at(4, valueX), {-1, 0}, at(5, valueX), {-1, 0}, at(6, valueX), at(7, valueX),
                 at(8, valueX), at(9, valueX), oneColumn ? countAt(10) : countAt(5), oneColumn ? countAt(11) : countAt(6),
                 oneColumn ? countAt(12) : countAt(7), oneColumn);
}

// ---- 0x465x, futures and international markets ----

void QMBCNowAndTrace::DrawGridNowDataVQUinon(QMBCOrvCDC* pDC, int left, int top, int right, int bottom,
                                             std::int32_t, int nType) {
    if (nType == 0) vqUnion(pDC, left, top, right, bottom, false);
}

void QMBCNowAndTrace::DrawGridReportDataVQUinon(QMBCOrvCDC* pDC, int left, int top, int right, int bottom,
                                                std::int32_t, int nType) {
    if (nType == 0) vqUnion(pDC, left, top, right, bottom, true);
}

// Serves both forms. The "report" form ignores the tick modes and draws its grid in them too. L is
// used for the tick rows only; the total volume is printed undivided.
void QMBCNowAndTrace::vqUnion(QMBCOrvCDC* pDC, int left, int top, int right, int bottom, bool report) {
    Quote q;
    if (!pDC || !m_pMsgWnd || !quote(&q) || !isUnion(q.market)) return;
    const int mode = displayMode();
    const int tc = traceCount();
    const HSQHRealTime& qh = m_pMsgWnd->m_nowData.m_qhData;
    const std::int32_t L = std::max(1, QMBCMsgWnd::GetStockHand(q.market, qh.m_nHand));
    m_cPos = 0;
    Grid g{left, top, right, bottom};
    if (!report && tickOnly(mode)) {
        m_cRow = 6;
        m_cCount = 12;
        const int rows = mode == 3 ? tc : tc / 2;
        g.h = rowHeight(top, bottom, rows);
        g.w = static_cast<float>(right - left);
        traceOnly(pDC, g, q, L, rows);
        return;
    }
    QMBCHqDataBuffer total, amount;
    GetTotalHandString(qh.m_lTotal, &total);
    // In these markets m_lChiCangLiang supplies the traded amount, whereas the futures grid prints
    // the same field as open interest.
    amountString(qh.m_lChiCangLiang, &amount);
    // Indexed like kUnionReport. The first two slots are placeholders: figure draws items 0 and 1
    // from the prepared texts and doesn't read them.
    const std::int32_t values[6] = {0, 0, qh.m_lOpen, q.P, qh.m_lMaxPrice, qh.m_lMinPrice};
    const auto figure = [&](int item, int x, int y) {
        if (item == 0) text(pDC, total, x, y, layoutColour(&QMBCDisStyleObj::m_clTotalHand));
        else if (item == 1) text(pDC, amount, x, y, layoutColour(&QMBCDisStyleObj::m_clJinE));
        else price(pDC, q, values[item], x, y);
    };
    if (report) {
        m_cCount = 9;
        // The test is on height here: 1.5 times the height above the width gives one column. A
        // panel 300 by 220 has one, since 330 > 300; at 300 by 180 it has two.
        const int columns = 1.5 * (bottom - top) > (right - left) ? 1 : 2;
        // Rounds up, so nine cells make 9 rows in one column or 5 rows in two. Six items are
        // drawn, filling the first 6 or 3 of them.
        const int rows = (m_cCount + columns - 1) / columns;
        m_cRow = static_cast<std::int8_t>(rows);
        g.h = rowHeight(top, bottom, rows);
        g.w = static_cast<float>(right - left) / static_cast<float>(columns);
        FontScope font(pDC, freeFont(pDC, g, mode));
        g.offset = textOffset(g.h, pDC);
        engravedSeparators(pDC, g, 1, rows - 1, left);
        const int captionWidth = pDC->GetTextExtent(kUnionReport[0]).cx;
        for (int item = 0; item < 6; ++item) {
            const int x = g.x(item % columns), y = g.y(item / columns) + g.offset;
            caption(pDC, x + 4, y, kUnionReport[item]);
            figure(item, x + 8 + captionWidth, y);
        }
        return;
    }
    m_cRow = 6;
    m_cCount = 12;
    const int rows = mode == 1 ? 6 + tc - 1 : 6;
    g.h = rowHeight(top, bottom, rows);
    g.w = static_cast<float>(right - left) / 2;
    FontScope font(pDC, freeFont(pDC, g, mode));
    g.offset = 2;
    engravedSeparators(pDC, g, 1, 5, left + static_cast<int>(g.w));
    for (int row = 0; row < 6; ++row)
        for (int column = 0; column < 2; ++column)
            caption(pDC, g.x(column) + 4, g.y(row) + g.offset, kUnionNow[m_cPos + row * 2 + column]);
    const auto x = [&](int column) { return left + static_cast<int>(g.w / 2 + column * g.w); };
    const auto y = [&](int row) { return g.y(row) + g.offset; };
    bigPrice(pDC, g, q, qh.m_lNewPrice, 4, nullptr);
    change(pDC, q, qh.m_lNewPrice, left + 4 + QMBCDisStyleObj::m_szFont.cx, y(2));
    percent(pDC, q, qh.m_lNewPrice, x(0) + 4, y(2));
    figure(0, x(1), y(2));
    const std::string clock = newTime();
    m_pMsgWnd->DrawTextString(pDC, clock.c_str(), x(0), y(3), kLayoutPureWhite, 0, 1, 1, 0, 0);
    figure(1, x(1), y(3));
    figure(2, x(0), y(4));
    figure(3, x(1), y(4));
    figure(4, x(0), y(5));
    figure(5, x(1), y(5));
    if (mode == 1) traceRows(pDC, g, q, L, 6, tc - 1, m_cRow + tc - 1, left);
}

void QMBCNowAndTrace::DrawGridNowDataFutures(QMBCOrvCDC* pDC, int left, int top, int right, int bottom,
                                             std::int32_t LineCol, int nType) {
    Quote q;
    if (!m_pMsgWnd || !quote(&q) || family(q.market) != 0x4000 || nType != 0) return;
    // The 0x465x codes pass the family test above, so they are sent on here. futuresGrid has no
    // such test and would draw them with the 27-cell futures captions.
    if (isUnion(q.market)) {
        DrawGridNowDataVQUinon(pDC, left, top, right, bottom, LineCol, nType);
        return;
    }
    futuresGrid(pDC, left, top, right, bottom, false);
}

void QMBCNowAndTrace::DrawGridReportDataFutures(QMBCOrvCDC* pDC, int left, int top, int right, int bottom,
                                                std::int32_t LineCol, int nType) {
    Quote q;
    if (!m_pMsgWnd || !quote(&q) || family(q.market) != 0x4000 || nType != 0) return;
    if (isUnion(q.market)) {
        DrawGridReportDataVQUinon(pDC, left, top, right, bottom, LineCol, nType);
        return;
    }
    futuresGrid(pDC, left, top, right, bottom, true);
}

void QMBCNowAndTrace::DrawGridNowDataWP(QMBCOrvCDC* pDC, int left, int top, int right, int bottom, std::int32_t,
                                        int nType) {
    Quote q;
    // The tick modes 3 and 15 draw nothing for these markets in this form, although futuresGrid
    // could handle them.
    if (!m_pMsgWnd || !quote(&q) || family(q.market) != 0x5000 || nType != 0 || tickOnly(displayMode())) return;
    futuresGrid(pDC, left, top, right, bottom, false);
}

void QMBCNowAndTrace::DrawGridReportDataWP(QMBCOrvCDC* pDC, int left, int top, int right, int bottom, std::int32_t,
                                           int nType) {
    Quote q;
    // No mode test here: mode 3 reaches futuresGrid, which then draws tick rows alone.
    if (!m_pMsgWnd || !quote(&q) || family(q.market) != 0x5000 || nType != 0) return;
    futuresGrid(pDC, left, top, right, bottom, true);
}

// Shared by futures and international markets. It reads m_pMsgWnd without testing it, so callers
// must have done so, along with the market and type tests; the device context is checked here.
void QMBCNowAndTrace::futuresGrid(QMBCOrvCDC* pDC, int left, int top, int right, int bottom, bool report) {
    Quote q;
    if (!pDC || !quote(&q)) return;
    const int mode = displayMode();
    const int tc = traceCount();
    const HSQHRealTime& qh = m_pMsgWnd->m_nowData.m_qhData;
    const std::int32_t L = std::max(1, QMBCMsgWnd::GetStockHand(q.market, qh.m_nHand));
    m_cPos = 0;
    m_cCount = 27;
    m_cRow = 9;
    Grid g{left, top, right, bottom};
    // Mode 15 counts as a tick display only in the "now" form; a report in that mode goes on to
    // the grid.
    if (mode == 3 || (!report && mode == 15)) {
        const int rows = mode == 3 ? tc : tc / 2;
        g.h = rowHeight(top, bottom, rows);
        g.w = static_cast<float>(right - left);
        traceOnly(pDC, g, q, L, rows);
        return;
    }
    const int rows = mode == 1 ? 9 + tc - 1 : 9;
    g.h = rowHeight(top, bottom, rows);
    g.w = static_cast<float>(right - left) * 2 / 5;
    FontScope font(pDC, freeFont(pDC, g, mode));
    g.offset = 4;
    lineSeparators(pDC, g, 1, 8, left + static_cast<int>(g.w));
    for (int row = 0; row < 9; ++row)
        for (int column = 0; column < 3; ++column)
            caption(pDC, g.x(column) + 4, g.y(row) + g.offset, kFutures[m_cPos + row * 3 + column]);
    // The first two columns place figures halfway in, past the caption, while the narrow third
    // holds none but the order volumes and starts 4 pixels in. A panel 500 wide gives 100, 300 and
    // 404.
    const auto x = [&](int column) {
        return column == 2 ? left + static_cast<int>(2 * g.w) + 4 : left + static_cast<int>(g.w / 2 + column * g.w);
    };
    const auto y = [&](int row) { return g.y(row) + g.offset; };
    const std::int32_t xianShou = layoutColour(&QMBCDisStyleObj::m_clXianShou);
    const std::int32_t totalHand = layoutColour(&QMBCDisStyleObj::m_clTotalHand);
    const StockOtherData& other = m_pMsgWnd->m_othData;
    bigPrice(pDC, g, q, qh.m_lNewPrice, 4, nullptr);
    price(pDC, q, qh.m_lSellPrice1, x(1), y(0));
    volume(pDC, qh.m_lSellCount1, L, x(2), y(0), xianShou);
    price(pDC, q, qh.m_lBuyPrice1, x(1), y(1));
    volume(pDC, qh.m_lBuyCount1, L, x(2), y(1), xianShou);
    change(pDC, q, qh.m_lNewPrice, left + 4 + QMBCDisStyleObj::m_szFont.cx, y(2));
    percent(pDC, q, qh.m_lNewPrice, x(0) + 4, y(2));
    volume(pDC, other.m_lCurrent, L, x(1), y(2), xianShou);
    const std::string clock = newTime();
    m_pMsgWnd->DrawTextString(pDC, clock.c_str(), x(0), y(3), kLayoutPureWhite, 0, 1, 1, 0, 0);
    price(pDC, q, qh.m_lJieSuanPrice, x(1), y(3));
    price(pDC, q, qh.m_lOpen, x(0), y(4));
    price(pDC, q, q.P, x(1), y(4));
    price(pDC, q, qh.m_lMaxPrice, x(0), y(5));
    price(pDC, q, qh.m_lMinPrice, x(1), y(5));
    volume(pDC, qh.m_lTotal, L, x(0), y(6), totalHand);
    price(pDC, q, qh.m_lUPPER_LIM, x(1), y(6));
    volume(pDC, qh.m_lChiCangLiang, L, x(0), y(7), totalHand);
    price(pDC, q, qh.m_lLOWER_LIM, x(1), y(7));
    if (other.m_lInside == 0)
        emptyValue(pDC, x(0), y(8), layoutColour(&QMBCDisStyleObj::m_DownColor));
    else
        volume(pDC, other.m_lInside, L, x(0), y(8), layoutColour(&QMBCDisStyleObj::m_DownColor));
    // Passes the raw volume with the lot as its unit, unlike the stock layout, which divides first
    // and passes a unit of 1.
    signedValue(pDC, other.m_lOutside, L, 0, x(1), y(8));
    if (mode == 1) traceRows(pDC, g, q, L, 9, tc - 1, m_cRow + tc - 1, left, false);
}

// ---- Foreign exchange ----

void QMBCNowAndTrace::DrawGridNowDataForeign(QMBCOrvCDC* pDC, int left, int top, int right, int bottom,
                                             std::int32_t, int nType) {
    Quote q;
    // Both tick modes draw nothing in this form, while the "report" form below leaves out mode 3
    // alone. foreignGrid has no tick rows, so mode 1 shows the plain grid as well.
    if (!m_pMsgWnd || !quote(&q) || family(q.market) != 0x8000 || nType != 0 || tickOnly(displayMode())) return;
    foreignGrid(pDC, left, top, right, bottom, false);
}

void QMBCNowAndTrace::DrawGridReportDataForeign(QMBCOrvCDC* pDC, int left, int top, int right, int bottom,
                                                std::int32_t, int nType) {
    Quote q;
    if (!m_pMsgWnd || !quote(&q) || family(q.market) != 0x8000 || nType != 0 || displayMode() == 3) return;
    foreignGrid(pDC, left, top, right, bottom, true);
}

// The form flag is unnamed because both forms draw the same ten rows. The callers must have
// checked the window pointer.
void QMBCNowAndTrace::foreignGrid(QMBCOrvCDC* pDC, int left, int top, int right, int bottom, bool) {
    Quote q;
    if (!pDC || !quote(&q)) return;
    const int mode = displayMode();
    const HSWHRealTime& wh = m_pMsgWnd->m_nowData.m_whData;
    m_cPos = 0;
    m_cCount = 20;
    m_cRow = 10;
    Grid g{left, top, right, bottom};
    g.h = rowHeight(top, bottom, 10);
    g.w = static_cast<float>(right - left) / 2;
    FontScope font(pDC, freeFont(pDC, g, mode));
    g.offset = 4;
    // The first three separators start at the second column, clear of the large price; from the
    // fourth on they cross the whole width.
    lineSeparators(pDC, g, 1, 3, left + static_cast<int>(g.w));
    lineSeparators(pDC, g, 4, 9, left);
    for (int row = 0; row < 10; ++row)
        for (int column = 0; column < 2; ++column)
            caption(pDC, g.x(column) + 4, g.y(row) + g.offset, kForeign[m_cPos + row * 2 + column]);
    const auto x = [&](int column) { return left + static_cast<int>(g.w / 2 + column * g.w); };
    const auto y = [&](int row) { return g.y(row) + g.offset; };
    bigPrice(pDC, g, q, wh.m_lNewPrice, 4, nullptr);
    price(pDC, q, wh.m_lMaxPrice, x(1), y(0));
    price(pDC, q, wh.m_lMinPrice, x(1), y(1));
    change(pDC, q, wh.m_lNewPrice, left + 4 + QMBCDisStyleObj::m_szFont.cx, y(2));
    percent(pDC, q, wh.m_lNewPrice, x(0), y(2));
    price(pDC, q, wh.m_lOpen, x(1), y(2));
    amplitude(pDC, q, wh.m_lMaxPrice, wh.m_lMinPrice, x(0), y(3));
    price(pDC, q, q.P, x(1), y(3));
    // Ask and bid take the second column of rows 5 and 6; their captions are cells 10 and 12, in
    // the first column of those rows.
    price(pDC, q, wh.m_lSellPrice, x(1), y(5));
    price(pDC, q, wh.m_lBuyPrice, x(1), y(6));
}

// ---- Hong Kong ----

void QMBCNowAndTrace::DrawGridNowDataHK(QMBCOrvCDC* pDC, int left, int top, int right, int bottom, std::int32_t,
                                        int nType) {
    Quote q;
    if (!m_pMsgWnd || !quote(&q) || family(q.market) != 0x2000 || nType != 0) return;
    hongKongGrid(pDC, left, top, right, bottom, false);
}

void QMBCNowAndTrace::DrawGridReportDataHK(QMBCOrvCDC* pDC, int left, int top, int right, int bottom, std::int32_t,
                                           int nType) {
    Quote q;
    if (!m_pMsgWnd || !quote(&q) || family(q.market) != 0x2000 || nType != 0) return;
    hongKongGrid(pDC, left, top, right, bottom, true);
}

// Shared by both forms; callers have tested the window pointer, the family and the type. Caption,
// value and row positions all derive from the cell number through the lambdas below, so a cell
// moves as a whole.
void QMBCNowAndTrace::hongKongGrid(QMBCOrvCDC* pDC, int left, int top, int right, int bottom, bool report) {
    Quote q;
    if (!pDC || !quote(&q)) return;
    const int mode = displayMode();
    const int tc = traceCount();
    const HSHKStockRealTime& hk = m_pMsgWnd->m_nowData.m_hkData;
    // The lot is looked up for the stock itself, not taken from the market, and kept at 1 or more
    // because it divides the order difference further down.
    const std::int32_t L = std::max(1, m_pMsgWnd->GetStockHKHand(&q.stock.m_ciStockCode));
    m_cPos = 0;
    // The report stops after cell 17, which it draws blank; the "now" form adds the ten price
    // levels in cells 17 to 26.
    m_cCount = static_cast<std::int8_t>(report ? 18 : 27);
    m_cRow = 9;
    const int cells = m_cCount;
    // Cells 0-14 three a row, then two a row.
    const auto rowOf = [](int cell) { return cell < 15 ? cell / 3 : 5 + (cell - 15) / 2; };
    // The last cell decides the number of rows: 27 cells end at cell 26, row 5 + 11 / 2 = 10, so
    // 11 rows; 18 cells end in row 6, so 7 rows.
    const int gridRows = rowOf(cells - 1) + 1;

    Grid g{left, top, right, bottom};
    const int height = bottom - top;
    if (m_bIsPanauision) {
        g.h = static_cast<float>(height) / 14;
    } else {
        // Divides by the number of cells, not rows, then applies a minimum. With a text height of
        // 16, a panel 270 high and 27 cells give 10, which is not above 20, so the row becomes 19.
        // The tick rows of mode 1 take no part in this height.
        g.h = static_cast<float>(height) / static_cast<float>(cells);
        if (g.h <= static_cast<float>(QMBCDisStyleObj::m_szFont.cy + 4)) g.h = static_cast<float>(QMBCDisStyleObj::m_szFont.cy + 3);
    }
    g.w = static_cast<float>(right - left) / 3;
    FontScope font(pDC, pDC->GetChineseObjeceFont(std::max(QMBCDisStyleObj::m_szFont.cy, static_cast<int>(g.h) - 6),
                                                  static_cast<int>(g.w / 7), static_cast<int*>(nullptr)));
    g.offset = textOffset(g.h, pDC);
    lineSeparators(pDC, g, 1, gridRows - 1, left);
    // Mode 3 alone switches to ticks here; mode 15 keeps the captioned grid, and so does a report
    // in either mode.
    const bool ticks = !report && mode == 3;
    if (ticks) traceHeader(pDC, g, 4);

    int widest = 0;
    // Measures the captions even when they won't be drawn, so the figures have the same x in the
    // tick display as in the grid.
    for (int cell = 0; cell < cells; ++cell) widest = std::max(widest, pDC->GetTextExtent(kHongKong[std::min(cell, 26)]).cx);
    const auto cellX = [&](int cell) {
        if (cell < 15) return g.x(cell % 3);
        // The second cell of a pair starts one caption width beyond the second column, which
        // leaves room for the first cell's figure.
        return (cell - 15) % 2 == 0 ? left : left + static_cast<int>(g.w) + widest;
    };
    const auto valueX = [&](int cell) { return cellX(cell) + static_cast<int>(1.5f * static_cast<float>(widest)); };
    // In the tick display the values keep their place without captions, one row lower.
    const int shift = ticks ? 1 : 0;
    const auto y = [&](int cell) { return g.y(rowOf(cell) + shift) + g.offset; };
    if (!ticks)
        for (int cell = 0; cell < cells; ++cell)
            caption(pDC, cellX(cell) + 4, y(cell), report && cell == 17 ? " " : kHongKong[cell]);

    const std::int32_t N = hk.m_lNewPrice;
    const std::uint32_t V = hk.m_lTotal;
    price(pDC, q, N, valueX(0), y(0));
    price(pDC, q, hk.m_lOpen, valueX(1), y(1));
    // Amount over shares: the stock rule counts its volume in hundreds of
    // shares to a lot, which a Hong Kong lot is not.
    price(pDC, q, averagePrice(q, hk.m_fAvgPrice, V, kSharesPerStockLot), valueX(2), y(2));
    percent(pDC, q, N, valueX(3), y(3));
    change(pDC, q, N, valueX(4) + QMBCDisStyleObj::m_szFont.cx, y(4));
    price(pDC, q, q.P, valueX(5), y(5));
    volume(pDC, V, L, valueX(6), y(6), layoutColour(&QMBCDisStyleObj::m_FixTextColor));
    QMBCHqDataBuffer buffer;
    amountString(hk.m_fAvgPrice, &buffer);
    text(pDC, buffer, valueX(7), y(7), layoutColour(&QMBCDisStyleObj::m_clJinE));
    volumeRatio(pDC, q, V, L, valueX(8), y(8));
    volume(pDC, m_pMsgWnd->m_othData.m_lCurrent, L, valueX(9), y(9), layoutColour(&QMBCDisStyleObj::m_clXianShou));
    price(pDC, q, hk.m_lMaxPrice, valueX(10), y(10));
    price(pDC, q, hk.m_lMinPrice, valueX(11), y(11));
    m_pMsgWnd->DrawText(pDC, hk.m_lIEP, 0, q.U, q.D, valueX(12), y(12), -1, {});
    m_pMsgWnd->DrawText(pDC, hk.m_lIEV, 0, q.U, q.D, valueX(13), y(13), -1, {});
    m_pMsgWnd->DrawText(pDC, hk.m_lMatchType, 0, 1, 0, valueX(14), y(14), layoutColour(&QMBCDisStyleObj::m_clXianShou), {});
    const std::int64_t buy = sum({hk.m_lBuyCount1, hk.m_lBuyCount2, hk.m_lBuyCount3, hk.m_lBuyCount4, hk.m_lBuyCount5});
    const std::int64_t sell =
        sum({hk.m_lSellCount1, hk.m_lSellCount2, hk.m_lSellCount3, hk.m_lSellCount4, hk.m_lSellCount5});
    imbalance(pDC, buy, sell, valueX(15), y(15));
    signedValue(pDC, (buy - sell) / L, 1, 0, valueX(16), y(16));
    if (report) return;

    // Levels: cell, side, level, record.
    const struct {
        // Used twice: it places the level on the grid and is handed on to hongKongLevel.
        int cell;
        bool buy;
        int level;
        // Written out per level because the numbers follow no single step: bids one to five use 0,
        // 1, 4, 5, 8 and asks 2, 3, 6, 7, 9, so that each of the ten records serves one level.
        int record;
    } levels[10] = {{17, true, 1, 0},  {18, false, 1, 2}, {19, true, 2, 1},  {20, false, 2, 3}, {21, true, 3, 4},
                    {22, false, 3, 6}, {23, true, 4, 5},  {24, false, 4, 7}, {25, true, 5, 8},  {26, false, 5, 9}};
    for (const auto& level : levels)
        hongKongLevel(pDC, q, hk, L, level.buy, level.level, valueX(level.cell), y(level.cell), level.record,
                      level.cell);

    if (ticks) {
        // Eleven grid rows plus the shift put the first tick in row 12, just below the last pair
        // of price levels.
        const int firstRow = gridRows + shift;
        for (int k = 0; k < tc; ++k) {
            const int rowTop = g.y(firstRow + k);
            // Stops at the first row that would end more than one pixel below the panel, so a low
            // panel shows fewer ticks than the trace count.
            if (static_cast<float>(rowTop) + g.h > static_cast<float>(bottom) + 1) break;
            const int cell = cells + k;
            // With 27 cells the fifth argument is 2 for the first tick and grows by one with each
            // row.
            DrawTrace(pDC, left, right, rowTop + g.offset, cell - 25, q.market, q.P, q.U, q.D, L, 4);
        }
    } else if (mode == 1) {
        traceRows(pDC, g, q, L, gridRows, tc - 1, gridRows + tc - 1, left, false);
    }
}
