// The stock list engine's grid: the formatted cells of the active page and
// the number each row is sorted by, per market family.
#include "core/QMBCDisStyleObj.h"
#include "core/QMBStringFunctions.h"
#include "market/QMBCDealInitStock.h"
#include "market/QMBCMsgWnd.h"
#include "market/QMBCReportBase.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

namespace {

// Turns quote records into grid cells and sort values. PreDrawContent walks the active page and
// calls SetGridData, which writes name and code columns directly and sends the others through
// CellText. CellText picks a market family from the code type, lets that family's cell function
// build a Cell with the row's Formatter, and hands back text, colour and sort number. SetGridData
// then runs signStep, which settles a colour still at -1 from the sign of the text. GetSortColData
// takes the same CellText route, so the ranking follows the numbers behind the displayed cells.
constexpr std::int32_t kReportBaseGridMaskChange = 0x1F1;
// An amount of nothing (a share that has not traded) is the integer 0.
constexpr std::int32_t kMaskZeroAsZero = 0x10;
// Decimals passed for the percentage texts of percent() and amplitude(); ratio() and the finance
// columns pass their own 2.
constexpr std::int16_t kPercentDecimals = 2;
constexpr std::int32_t kReportBaseGridTenThousand = 10000, kHundredMillion = 100000000;
// Field ids passed to GetCurrentFinance, the first for column 10122 and the second for column
// 10124.
constexpr std::int32_t kTurnoverField = 11157, kPriceRatioField = 11195;
// Code type whose order book counts are divided by 100 whatever lot size the quote gives; see lot2
// in stockCell.
constexpr std::uint16_t kGridDebtMarket = 0x110A;

// Selects the cell function in CellText and thereby which member of ShareRealTimeData is read.
// Futures and International share futuresCell and differ in their reference price.
enum class Family { None, Index, Stock, Futures, International, Foreign, HongKong };

// The top hex digit picks the market. Within 0x1000 a row is an index when the second digit is
// non-zero and the last is 0 or 0xE: 0x1100 is Index, while 0x110A and 0x1000 are Stock. An
// unlisted market gives None, for which CellText leaves the cell empty.
Family familyOf(std::uint16_t type) {
    switch (type & 0xF000) {
    case 0x1000: {
        const int kind = type & 0x000F;
        return (type & 0x0F00) != 0 && (kind == 0 || kind == 0xE) ? Family::Index : Family::Stock;
    }
    case 0x4000: return Family::Futures;
    case 0x5000: return Family::International;
    case 0x8000: return Family::Foreign;
    case 0x2000: return Family::HongKong;
    default: return Family::None;
    }
}

// Reads one colour through a member pointer, so a missing default style gives colour 0 instead of
// a null dereference.
std::int32_t style(std::int32_t QMBCDisStyleObj::*field) { return g_pDefStyle ? (*g_pDefStyle).*field : 0; }

// Truncates toward zero and saturates: -1.9 becomes -1 and 3e9 becomes 2147483647. NaN and
// infinity become 0. Clamping has to come before the cast, because casting an out-of-range double
// to an integer is undefined.
std::int32_t clamp32(double v) {
    if (!std::isfinite(v)) return 0;
    return static_cast<std::int32_t>(std::clamp<double>(std::trunc(v), std::numeric_limits<std::int32_t>::min(),
                                                        std::numeric_limits<std::int32_t>::max()));
}

// A null result becomes an empty string. The copy also frees the Cell from the local buffer that
// the caller passed to the number formatter.
std::string text(const char* s) { return s ? std::string(s) : std::string(); }

// One cell: its text, its colour (-1: the sign decides) and the number it
// shows, which is also the row's sort value for that column.
struct Cell {
    std::string text;
    // An explicit colour survives signStep; -1 is replaced there unless the text is empty.
    std::int32_t colour = -1;
    double number = 0;
    // When false, CellText leaves the sort value at 0, even if number holds something else.
    bool known = true;  // the sort calculator knows the column
};

// The number rules of one row.
class Formatter {
public:
    // Keeps a reference to the row, so the row must outlive the Formatter. The code is copied
    // first because the unit and decimals are looked up from it. The reference price starts as the
    // previous close, and futuresCell may replace it.
    explicit Formatter(const QMBUserNewReportData& row) : m_row(row) {
        m_code = row.Stock.m_ciStockCode;
        m_unit = QMBCMsgWnd::GetStockPriceUnit(m_code.m_cCodeType);
        m_decimals = QMBCMsgWnd::GetStockPriceDecimal(&m_code, 0);
        m_ref = row.Stock.m_lPrevClose;
    }

    // Has to be called before change, percent, amplitude or the one-argument price, since they
    // read m_ref at the time of the call.
    void setReference(std::int32_t ref) { m_ref = ref; }
    std::int32_t reference() const { return m_ref; }
    std::int32_t unit() const { return m_unit; }

    // The integer price is scaled by the unit for sorting: 1234 with unit 100 sorts as 12.34. The
    // colour stays -1, so the sign in the formatted text decides it later.
    Cell price(std::int32_t v, std::int32_t ref) const {
        QMBCHqDataBuffer b;
        return {text(QMBCMsgWnd::LongToString(v, ref, m_unit, m_decimals, &b)), -1, v / double(m_unit)};
    }
    Cell price(std::int32_t v) const { return price(v, m_ref); }
    // Formats against reference 0 and fixes the up colour, so the cell's colour does not depend on
    // the previous close.
    Cell priceUp(std::int32_t v) const {
        Cell c = price(v, 0);
        c.colour = style(&QMBCDisStyleObj::m_UpColor);
        return c;
    }
    Cell neutral(Cell c) const {
        c.colour = style(&QMBCDisStyleObj::m_clWhite);
        return c;
    }
    std::int32_t compareColour(std::int32_t v, std::int32_t ref) const {
        return v > ref ? style(&QMBCDisStyleObj::m_UpColor) : v < ref ? style(&QMBCDisStyleObj::m_DownColor)
                                                                       : style(&QMBCDisStyleObj::m_clWhite);
    }
    // A price below 1 counts as no price and gives the zero price cell, not a large fall from the
    // reference. The difference is taken in double and clamped, so it can't overflow. With price
    // 1050, reference 1000 and unit 100 the number is 50 / 100 = 0.5.
    Cell change(std::int32_t newPrice) const {
        if (newPrice < 1) return price(0);
        const std::int32_t diff = clamp32(double(newPrice) - m_ref);
        QMBCHqDataBuffer b;
        return {text(QMBCMsgWnd::LongToString(diff, 0, m_unit, m_decimals, &b, kReportBaseGridMaskChange)),
                compareColour(newPrice, m_ref), diff / double(m_unit)};
    }
    Cell percent(std::int32_t newPrice) const {
        QMBCHqDataBuffer b;
        // Without a price the text is a zero with no percent sign, in white, and the row sorts as
        // 0.
        if (newPrice < 1)
            return {text(QMBCMsgWnd::LongToString(0, 0, m_ref, kPercentDecimals, &b, 0)),
                    style(&QMBCDisStyleObj::m_clWhite), 0};
        // The factor 100 is applied before dividing by the reference: 1050 against 1000 gives
        // 5000, and 5000 / 1000 = 5 percent. A reference below 1 gives the sort number 0 instead
        // of a division by zero.
        const std::int32_t diff = clamp32((double(newPrice) - m_ref) * 100);
        Cell c{text(QMBCMsgWnd::LongToString(diff, 0, m_ref, kPercentDecimals, &b, kReportBaseGridMaskChange)) + "%",
               compareColour(newPrice, m_ref), m_ref >= 1 ? diff / double(m_ref) : 0};
        return c;
    }
    // High minus low as a percentage of the reference, not of the low: 1100 and 1000 against 1000
    // give 10000 / 1000 = 10. A high below 1 gives the zero price cell.
    Cell amplitude(std::int32_t high, std::int32_t low) const {
        if (high < 1) return price(0);
        const std::int32_t spread = clamp32((double(high) - low) * 100);
        QMBCHqDataBuffer b;
        Cell c{text(QMBCMsgWnd::LongToString(spread, 0, m_ref, kPercentDecimals, &b)) + "%", 0,
               m_ref >= 1 ? spread / double(m_ref) : 0};
        // Replaces the placeholder colour 0 while the sign is still in the text. As the result is
        // an explicit colour, signStep will not choose another.
        c.colour = c.text.starts_with("+")   ? style(&QMBCDisStyleObj::m_UpColor)
                   : c.text.starts_with("-") ? style(&QMBCDisStyleObj::m_DownColor)
                                             : style(&QMBCDisStyleObj::m_clWhite);
        return c;
    }
    // Converts a share count to whole lots. A divisor below 1 is raised to 1, and the sort number
    // drops the remainder as well: 1250 with a lot of 100 sorts as 12.
    static Cell count(double v, std::int32_t d, std::int32_t colour) {
        if (d < 1) d = 1;
        QMBCHqDataBuffer b;
        const std::int32_t value = clamp32(v);
        return {text(QMBCMsgWnd::LongToString(value, 0, d, 0, &b)), colour, std::trunc(double(value) / d)};
    }
    // Volumes in ten-thousands (万) and hundred-millions (亿).
    static Cell big(double v, std::int32_t colour) {
        QMBCHqDataBuffer b;
        if (v <= kReportBaseGridTenThousand) return count(v, 1, colour);
        if (v <= kHundredMillion)
            return {text(QMBCMsgWnd::LongToString(clamp32(v), 0, kReportBaseGridTenThousand, 2, &b)) + "万", colour, v};
        return {text(QMBCMsgWnd::LongToString3(v, 0, kHundredMillion, 2, &b, 0)) + "亿", colour, v};
    }
    // Uses the same limits as big() but shows 万 without decimals. The sort number is v in all
    // three branches, so rows with different suffixes remain comparable.
    static Cell amount(double v, std::int32_t colour) {
        QMBCHqDataBuffer b;
        if (v > kHundredMillion) return {text(QMBCMsgWnd::LongToString3(v, 0, kHundredMillion, 2, &b, 0)) + "亿", colour, v};
        if (v > kReportBaseGridTenThousand) return {text(QMBCMsgWnd::LongToString3(v, 0, kReportBaseGridTenThousand, 0, &b, 0)) + "万", colour, v};
        return {text(QMBCMsgWnd::LongToString3(v, 0, 1, 0, &b, kMaskZeroAsZero)), colour, v};
    }
    Cell empty() const { return price(0); }
    // Order imbalance, (buy - sell) / (buy + sell), held in hundredths of a percent: 300 against
    // 100 gives 5000, which sorts as 50. roundHalf matters for 5 against 1, where 6666.67 becomes
    // 6667 with it and 6666 without. Equal sides, including two empty ones, return early and avoid
    // dividing by zero.
    static Cell ratio(double buy, double sell, bool roundHalf) {
        QMBCHqDataBuffer b;
        if (buy + sell == 0 || buy == sell) return {text(QMBCMsgWnd::LongToString(0, 0, 0, 0, &b)), -1, 0};
        const double raw = (buy - sell) * 10000 / (buy + sell);
        const std::int32_t r = roundHalf ? clamp32(std::round(raw)) : clamp32(raw);
        return {text(QMBCMsgWnd::LongToString(r, 0, 100, 2, &b)) + "%", -1, r / 100.0};
    }
    // The subtraction is done in shares and only then reduced to whole lots: 5000 against 3800
    // with a lot of 100 gives 12. A lot below 1 is treated as 1.
    static Cell difference(double buy, double sell, std::int32_t lot) {
        QMBCHqDataBuffer b;
        const std::int32_t d = clamp32(buy - sell);
        return {text(QMBCMsgWnd::LongToString(d, 0, std::max(lot, 1), 0, &b)), -1, std::trunc(d / double(std::max(lot, 1)))};
    }
    // Compares today's volume, scaled by the elapsed time, with the five-day figure. The quotient
    // carries an extra lot * lot, which keeps fractions through the truncation and is divided out
    // again as unit. With lot 100, total 1000000, five-day 10000 and m_nTime 119, the value is
    // 20000 and the number 20000 / 10000 = 2.
    Cell volumeRatio(double total, std::int32_t lot) const {
        QMBCHqDataBuffer b;
        // Reinterpreted as unsigned, so a stored value above the signed 32-bit range still divides
        // as a positive number. Zero returns early because it is a divisor below.
        const std::uint32_t fiveDay = static_cast<std::uint32_t>(m_row.Stock.m_l5DayVol);
        if (fiveDay == 0) return {text(QMBCMsgWnd::LongToString(0, 0, 1, 2, &b)), -1, 0};
        const float c = static_cast<float>(lot) * static_cast<float>(total) * 240.0f /
                        (static_cast<float>(fiveDay) * static_cast<float>(m_row.m_othData.m_nTime + 1));
        const std::int32_t value = clamp32(c);
        const std::int32_t unit = clamp32(double(lot) * lot);
        return {text(QMBCMsgWnd::LongToString(value, 0, unit, 2, &b)), -1, unit > 0 ? value / double(unit) : 0};
    }
    // Divides the amount by a share count normalised to a lot of 100, so total 500 with lot 10
    // means 5000 shares. An amount of 61725 over 5000 shares with unit 100 gives 1234.5, which the
    // added half rounds to 1235. The zero checks before and after the truncation both guard the
    // division.
    Cell averagePrice(double amount, double total, std::int32_t lot) const {
        if (total == 0 || lot < 1) return price(0);
        const double shares = std::trunc(total * 100 / lot);
        if (shares == 0) return price(0);
        // To the nearest unit, as the quote panel and the time-share chart.
        std::int32_t c = clamp32(std::floor(m_unit * amount / shares + 0.5));
        // Types whose last hex digit is 3 need a further factor: 10 when the second digit is 1,
        // otherwise 100. It is applied in double and clamped again.
        if ((m_code.m_cCodeType & 0x000F) == 3) c = clamp32(double(c) * ((m_code.m_cCodeType & 0x0F00) == 0x0100 ? 10 : 100));
        return price(c);
    }

private:
    // Held by reference for the five-day volume and the time, which volumeRatio reads when it is
    // called.
    const QMBUserNewReportData& m_row;
    CodeInfo m_code{};
    std::int32_t m_unit = 1;
    std::int16_t m_decimals = 2;
    // Previous close by default, or the previous settlement price once futuresCell has handled a
    // futures row.
    std::int32_t m_ref = 0;
};

bool in(std::int32_t id, std::initializer_list<std::int32_t> ids) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }

// Maps a column id to a cell for shares and the other non-index 0x1000 types. Several ids can name
// the same value, which is why many tests take a list. An id without a match falls through to an
// empty cell that is not sorted.
Cell stockCell(const QMBUserNewReportData& row, const ShareRealTimeData& data, std::int32_t id, Formatter& f) {
    const HSStockRealTime& s = data.m_nowData;
    const CodeInfo code = row.Stock.m_ciStockCode;
    std::int32_t lot = QMBCMsgWnd::GetStockHand2(&code, s.m_nHand);
    // Lot for the order book columns, taken before lot itself is corrected. If the lookup gives
    // less than 1, the book is divided by 100 while the volume columns divide by 1, so the order
    // of these two lines matters.
    const std::int32_t lot2 = code.m_cCodeType == kGridDebtMarket ? 100 : lot < 1 ? 100 : lot;
    if (lot < 1) lot = 1;
    // The first operand is cast to double, so the five-level sum can't wrap around in 32 bits.
    const double buy = double(s.m_lBuyCount1) + s.m_lBuyCount2 + s.m_lBuyCount3 + s.m_lBuyCount4 + s.m_lBuyCount5;
    const double sell = double(s.m_lSellCount1) + s.m_lSellCount2 + s.m_lSellCount3 + s.m_lSellCount4 + s.m_lSellCount5;
    const std::int32_t buyPrices[5] = {s.m_lBuyPrice1, s.m_lBuyPrice2, s.m_lBuyPrice3, s.m_lBuyPrice4, s.m_lBuyPrice5};
    const std::int32_t sellPrices[5] = {s.m_lSellPrice1, s.m_lSellPrice2, s.m_lSellPrice3, s.m_lSellPrice4, s.m_lSellPrice5};
    const std::uint32_t buyCounts[5] = {s.m_lBuyCount1, s.m_lBuyCount2, s.m_lBuyCount3, s.m_lBuyCount4, s.m_lBuyCount5};
    const std::uint32_t sellCounts[5] = {s.m_lSellCount1, s.m_lSellCount2, s.m_lSellCount3, s.m_lSellCount4,
                                         s.m_lSellCount5};
    const std::int32_t xianShou = style(&QMBCDisStyleObj::m_clXianShou);
    if (in(id, {10048, 10154})) return f.price(s.m_lOpen);
    if (in(id, {10049, 10170})) return f.price(s.m_lNewPrice);
    if (in(id, {10050, 10177})) return f.change(s.m_lNewPrice);
    if (in(id, {10051, 10171})) return Formatter::big(std::trunc(double(s.m_lTotal) / lot), style(&QMBCDisStyleObj::m_clTotalHand));
    if (in(id, {10052, 10175})) return Formatter::count(row.m_othData.m_lCurrent, lot, xianShou);
    if (in(id, {10053, 10156})) return f.price(s.m_lMaxPrice);
    if (in(id, {10054, 10157})) return f.price(s.m_lMinPrice);
    if (in(id, {10055, 10061, 10102, 10158})) return f.price(buyPrices[0]);
    if (in(id, {10056, 10063, 10112, 10159})) return f.price(sellPrices[0]);
    // Levels two to five sit two ids apart: k = 1 gives 10104 for buy and 10114 for sell, and k =
    // 4 gives 10110 and 10120. Level one has several ids and is matched above.
    for (int k = 1; k < 5; ++k) {
        if (id == 10102 + 2 * k) return f.price(buyPrices[k]);
        if (id == 10112 + 2 * k) return f.price(sellPrices[k]);
    }
    if (in(id, {10103, 10160})) return Formatter::count(buyCounts[0], lot2, xianShou);
    if (in(id, {10113, 10161})) return Formatter::count(sellCounts[0], lot2, xianShou);
    // The counts use the odd ids next to the prices, so k = 1 gives 10105 for buy and 10115 for
    // sell.
    for (int k = 1; k < 5; ++k) {
        if (id == 10103 + 2 * k) return Formatter::count(buyCounts[k], lot2, xianShou);
        if (id == 10113 + 2 * k) return Formatter::count(sellCounts[k], lot2, xianShou);
    }
    if (in(id, {10057, 10178})) return f.percent(s.m_lNewPrice);
    // Passing the close as its own reference, then fixing white, keeps this column from showing a
    // rise or fall.
    if (in(id, {10059, 10155})) return f.neutral(f.price(row.Stock.m_lPrevClose, row.Stock.m_lPrevClose));
    if (id == 10060) return f.volumeRatio(s.m_lTotal, lot);
    if (id == 10062) return Formatter::count(buy, lot2, style(&QMBCDisStyleObj::m_FixTextColor));
    if (id == 10064) return Formatter::count(sell, lot2, style(&QMBCDisStyleObj::m_FixTextColor));
    if (id == 10065 || id == 10066) {
        // A zero volume shows the neutral empty cell; otherwise inside volume takes the down
        // colour and outside volume the up colour.
        const double volume = id == 10065 ? row.m_othData.m_lInside : row.m_othData.m_lOutside;
        if (volume == 0) return f.neutral(f.empty());
        return Formatter::big(std::trunc(volume / lot), style(id == 10065 ? &QMBCDisStyleObj::m_DownColor : &QMBCDisStyleObj::m_UpColor));
    }
    // Despite its name, m_fAvgPrice is used as a money amount: it is formatted as one here and
    // divided by the share count for column 10069.
    if (id == 10067) return Formatter::amount(s.m_fAvgPrice, style(&QMBCDisStyleObj::m_clJinE));
    if (id == 10069) return f.averagePrice(s.m_fAvgPrice, s.m_lTotal, lot);
    if (id == 10070) return f.amplitude(s.m_lMaxPrice, s.m_lMinPrice);
    if (id == 10071) return Formatter::ratio(buy, sell, true);
    if (id == 10072) return Formatter::difference(buy, sell, lot2);
    if (id == 10122) {
        float value = 0;
        QMBCHqDataBuffer b;
        // Needs the finance table and a value above 1, which also keeps the divisor positive.
        // Adding 0.5 before the truncation rounds to hundredths of a percent: 123400 * 100 / 10000
        // gives 1234, shown with two decimals and sorted as 12.34. Otherwise an empty cell in the
        // same colour is returned, sorting as 0.
        if (g_pDealInitStock && g_pDealInitStock->GetCurrentFinance(&code, kTurnoverField, value) && value > 1) {
            const std::int32_t t = clamp32(double(s.m_lTotal) * 100 / value + 0.5);
            return {text(QMBCMsgWnd::LongToString(t, 0, 100, 2, &b)) + "%", style(&QMBCDisStyleObj::m_clTotalHand), t / 100.0};
        }
        Cell c = f.empty();
        c.colour = style(&QMBCDisStyleObj::m_clTotalHand);
        return c;
    }
    if (id == 10124) {
        float value = 0;
        QMBCHqDataBuffer b;
        // The bounds keep a zero, negative or extreme value out of the division, and the later
        // test on t admits only positive results that fit 32 bits. Price 1000 with value 50 and
        // unit 100 gives 2000, which sorts as 20.
        if (g_pDealInitStock && g_pDealInitStock->GetCurrentFinance(&code, kPriceRatioField, value) &&
            value > 0.00000001f && value < 2.1e13f) {
            const float t = static_cast<float>(s.m_lNewPrice) * 100.0f / value;
            if (t > 0 && t < 2147483648.0f) {
                const std::int32_t v = clamp32(t);
                return {text(QMBCMsgWnd::LongToString(v, 0, f.unit(), 2, &b)), style(&QMBCDisStyleObj::m_clTotalHand),
                        v / double(f.unit())};
            }
        }
        Cell c = f.empty();
        c.colour = style(&QMBCDisStyleObj::m_clTotalHand);
        return c;
    }
    Cell c = f.empty();
    // Marks the column as unsupported for this family, so CellText reports 0 for sorting.
    c.known = false;
    return c;
}

// Index records hold a single buy and sell total, so there are no price level columns here.
Cell indexCell(const QMBUserNewReportData& row, const ShareRealTimeData& data, std::int32_t id, Formatter& f) {
    const HSIndexRealTime& x = data.m_indData;
    std::int32_t lot = QMBCMsgWnd::GetStockHand(row.Stock.m_ciStockCode.m_cCodeType, x.m_nHand);
    // The lot is a divisor for the total volume below, so zero is replaced by 1.
    if (lot == 0) lot = 1;
    const double buy = x.m_lBuyCount, sell = x.m_lSellCount;
    if (in(id, {10048, 10154})) return f.price(x.m_lOpen);
    if (in(id, {10049, 10170})) return f.price(x.m_lNewPrice);
    if (in(id, {10053, 10156})) return f.price(x.m_lMaxPrice);
    if (in(id, {10054, 10157})) return f.price(x.m_lMinPrice);
    if (in(id, {10059, 10155})) return f.neutral(f.price(row.Stock.m_lPrevClose, row.Stock.m_lPrevClose));
    if (in(id, {10050, 10177})) return f.change(x.m_lNewPrice);
    if (in(id, {10057, 10178})) return f.percent(x.m_lNewPrice);
    if (in(id, {10051, 10171})) {
        const double v = std::trunc(double(x.m_lTotal) / lot);
        const std::int32_t colour = style(&QMBCDisStyleObj::m_clTotalHand);
        QMBCHqDataBuffer b;
        if (v <= kReportBaseGridTenThousand) return Formatter::count(v, 1, colour);
        // Unlike big(), this shows 万 without decimals, so the two can't simply be merged.
        if (v <= kHundredMillion) return {text(QMBCMsgWnd::LongToString3(v, 0, kReportBaseGridTenThousand, 0, &b, 0)) + "万", colour, v};
        return {text(QMBCMsgWnd::LongToString3(v, 0, kHundredMillion, 2, &b, 0)) + "亿", colour, v};
    }
    if (id == 10062) return Formatter::count(buy, lot, style(&QMBCDisStyleObj::m_FixTextColor));
    if (id == 10064) return Formatter::count(sell, lot, style(&QMBCDisStyleObj::m_FixTextColor));
    if (id == 10067) {
        const double v = x.m_fAvgPrice;
        const std::int32_t colour = style(&QMBCDisStyleObj::m_clJinE);
        QMBCHqDataBuffer b;
        if (v > 1000000) return {text(QMBCMsgWnd::LongToString3(v, 0, 1000000, 2, &b, 0)) + "亿", colour, v};
        if (v > 100) return {text(QMBCMsgWnd::LongToString3(v, 0, 100, 0, &b, 0)) + "万", colour, v};
        return {text(QMBCMsgWnd::LongToString3(v * 100, 0, 1, 0, &b, kMaskZeroAsZero)), colour, v};
    }
    if (id == 10070) return f.amplitude(x.m_lMaxPrice, x.m_lMinPrice);
    // Truncates the imbalance, where stocks and Hong Kong shares round it.
    if (id == 10071) return Formatter::ratio(buy, sell, false);
    if (id == 10072) return Formatter::difference(buy, sell, lot);
    Cell c = f.empty();
    c.known = false;
    return c;
}

// Futures (reference: previous settlement) and international markets.
Cell futuresCell(const QMBUserNewReportData& row, const ShareRealTimeData& data, std::int32_t id, Formatter& f,
                 bool bFutures) {
    const HSQHRealTime& q = data.m_qhData;
    const std::int32_t lot = std::max(QMBCMsgWnd::GetStockHand(row.Stock.m_ciStockCode.m_cCodeType, q.m_nHand), 1);
    // Must stay ahead of the column tests, because the price, change and percent cells below
    // compare with this reference. International rows keep the previous close set by the
    // constructor.
    if (bFutures) f.setReference(q.m_lPreJieSuanPrice);
    const std::int32_t xianShou = style(&QMBCDisStyleObj::m_clXianShou);
    const std::int32_t totalHand = style(&QMBCDisStyleObj::m_clTotalHand);
    if (in(id, {10048, 10154})) return f.price(q.m_lOpen);
    if (in(id, {10049, 10170})) return f.price(q.m_lNewPrice);
    if (in(id, {10053, 10156})) return f.price(q.m_lMaxPrice);
    if (in(id, {10054, 10157})) return f.price(q.m_lMinPrice);
    if (in(id, {10055, 10061, 10102, 10158})) return f.price(q.m_lBuyPrice1);
    if (in(id, {10056, 10063, 10112, 10159})) return f.price(q.m_lSellPrice1);
    if (in(id, {10059, 10155})) {
        if (bFutures) return f.neutral(f.price(q.m_lPreJieSuanPrice, q.m_lPreJieSuanPrice));
        return f.price(q.m_lPreJieSuanPrice);
    }
    // Shows the price the row is measured against: previous settlement for futures, previous close
    // for international markets.
    if (id == 10179) {
        const std::int32_t ref = bFutures ? q.m_lPreJieSuanPrice : row.Stock.m_lPrevClose;
        return f.neutral(f.price(ref, ref));
    }
    if (in(id, {10050, 10177})) return f.change(q.m_lNewPrice);
    if (in(id, {10057, 10178})) return f.percent(q.m_lNewPrice);
    if (in(id, {10051, 10171})) return Formatter::count(q.m_lTotal, lot, totalHand);
    if (id == 10172) return Formatter::count(q.m_lChiCangLiang, lot, totalHand);
    if (in(id, {10052, 10175})) return Formatter::count(row.m_othData.m_lCurrent, lot, xianShou);
    if (in(id, {10103, 10160})) return Formatter::count(q.m_lBuyCount1, lot, xianShou);
    if (in(id, {10113, 10161})) return Formatter::count(q.m_lSellCount1, lot, xianShou);
    if (id == 10065) {
        if (row.m_othData.m_lInside == 0) return f.neutral(f.empty());
        return Formatter::count(row.m_othData.m_lInside, lot, style(&QMBCDisStyleObj::m_DownColor));
    }
    if (id == 10066) {
        if (row.m_othData.m_lOutside == 0) return f.empty();
        // Colour -1 leaves the choice to signStep, whereas the inside volume above has a fixed
        // down colour.
        return Formatter::count(row.m_othData.m_lOutside, lot, -1);
    }
    if (bFutures) {
        if (id == 10173) return f.price(q.m_lJieSuanPrice);
        if (id == 10183) return f.price(q.m_lLongPositionOpen);
        if (id == 10184) return f.price(q.m_lNominalFlat);
        if (id == 10188) return f.price(q.m_lUPPER_LIM);
        if (id == 10189) return f.price(q.m_lLOWER_LIM);
        // These columns are recognised but blank. signStep leaves an empty text alone, so the
        // colour reaches the grid as -1.
        if (id == 10186 || id == 10187) return {std::string(), -1, 0};
    }
    Cell c = f.empty();
    // The cell shows nothing, yet the ranking sorts by the amplitude.
    if (id == 10070) {
        // Only the number is taken from the amplitude cell; known stays true so that CellText
        // passes it on.
        c.number = f.amplitude(q.m_lMaxPrice, q.m_lMinPrice).number;
        return c;
    }
    c.known = false;
    return c;
}

// Foreign exchange rows have price columns only; volume, order count and amount ids end in the
// unsorted empty cell. High and low use priceUp, so they take the up colour whatever the previous
// close.
Cell foreignCell(const QMBUserNewReportData& row, const ShareRealTimeData& data, std::int32_t id, Formatter& f) {
    const HSWHRealTime& w = data.m_whData;
    if (in(id, {10048, 10154})) return f.price(w.m_lOpen);
    if (in(id, {10049, 10170})) return f.price(w.m_lNewPrice);
    if (in(id, {10055, 10061, 10102, 10158})) return f.price(w.m_lBuyPrice);
    if (in(id, {10056, 10063, 10112, 10159})) return f.price(w.m_lSellPrice);
    if (in(id, {10053, 10156})) return f.priceUp(w.m_lMaxPrice);
    if (in(id, {10054, 10157})) return f.priceUp(w.m_lMinPrice);
    if (in(id, {10059, 10155})) return f.neutral(f.price(row.Stock.m_lPrevClose, row.Stock.m_lPrevClose));
    if (in(id, {10050, 10177})) return f.change(w.m_lNewPrice);
    if (in(id, {10057, 10178})) return f.percent(w.m_lNewPrice);
    if (id == 10070) return f.amplitude(w.m_lMaxPrice, w.m_lMinPrice);
    Cell c = f.empty();
    c.known = false;
    return c;
}

Cell hongKongCell(const QMBUserNewReportData& row, const ShareRealTimeData& data, std::int32_t id, Formatter& f,
                  const QMBCMsgWnd* wnd) {
    const HSHKStockRealTime& h = data.m_hkData;
    const CodeInfo code = row.Stock.m_ciStockCode;
    // Without a window, or with a lot below 1 from the lookup, the lot becomes 1 and can be used
    // as a divisor.
    const std::int32_t lot = std::max(wnd ? wnd->GetStockHKHand(&code) : 1, 1);
    const std::int32_t unit = f.unit();
    const auto step = [&](std::int32_t p) { return QMBCDealInitStock::GetBSPriceStep(p, unit, code.m_cCodeType); };
    double buy = 0, sell = 0;
    // Levels are numbered from 1 here, and their counts are summed in double for the imbalance
    // columns.
    for (int level = 1; level <= 5; ++level) {
        buy += HongKongLevelOf(h, true, level).count;
        sell += HongKongLevelOf(h, false, level).count;
    }
    // Shows lots and number of orders as one text, such as 12/3. Two figures give no single sort
    // value, so known is false. The padding spaces are removed by signStep before the cell is
    // stored.
    const auto orders = [&](bool buySide, int level) {
        const HongKongBookLevel book = HongKongLevelOf(h, buySide, level);
        Cell c{QMBFormatText(" %4d/%2d", book.count / lot, static_cast<int>(book.orders)),
               style(&QMBCDisStyleObj::m_TitleColor), 0};
        c.known = false;
        return c;
    };
    if (in(id, {10048, 10154})) return f.price(h.m_lOpen);
    if (in(id, {10049, 10170})) return f.price(h.m_lNewPrice);
    if (in(id, {10053, 10156})) return f.price(h.m_lMaxPrice);
    if (in(id, {10054, 10157})) return f.price(h.m_lMinPrice);
    if (in(id, {10059, 10155})) return f.neutral(f.price(row.Stock.m_lPrevClose, row.Stock.m_lPrevClose));
    if (in(id, {10050, 10177})) return f.change(h.m_lNewPrice);
    if (in(id, {10057, 10178})) return f.percent(h.m_lNewPrice);
    if (in(id, {10051, 10171})) return Formatter::count(h.m_lTotal, lot, style(&QMBCDisStyleObj::m_FixTextColor));
    if (in(id, {10052, 10175})) return Formatter::count(row.m_othData.m_lCurrent, lot, style(&QMBCDisStyleObj::m_clXianShou));
    // Bid and ask are compared with m_lIEP instead of the previous close, and the deeper levels
    // below do the same.
    if (in(id, {10055, 10061, 10102, 10158})) return f.price(h.m_lBuyPrice, h.m_lIEP);
    if (in(id, {10056, 10063, 10112, 10159})) return f.price(h.m_lSellPrice, h.m_lIEP);
    // Deeper prices are computed, not read: level k + 1 lies k steps from the best price, down for
    // buy and up for sell. A best buy of 5000 with step 10 gives 4980 for k = 2. The step is
    // looked up once per call at the best price, not again at the derived one.
    for (int k = 1; k <= 4; ++k) {
        if (id == 10102 + 2 * k) return f.price(clamp32(h.m_lBuyPrice - double(k) * step(h.m_lBuyPrice)), h.m_lIEP);
        if (id == 10112 + 2 * k) return f.price(clamp32(h.m_lSellPrice + double(k) * step(h.m_lSellPrice)), h.m_lIEP);
    }
    if (in(id, {10103, 10160})) return orders(true, 1);
    if (in(id, {10113, 10161})) return orders(false, 1);
    for (int k = 1; k < 5; ++k) {
        // k + 1 converts the column offset to the 1-based level, so 10105 reads level 2.
        if (id == 10103 + 2 * k) return orders(true, k + 1);
        if (id == 10113 + 2 * k) return orders(false, k + 1);
    }
    if (id == 10060) return f.volumeRatio(h.m_lTotal, lot);
    if (id == 10062) return Formatter::count(buy, lot, style(&QMBCDisStyleObj::m_FixTextColor));
    if (id == 10064) return Formatter::count(sell, lot, style(&QMBCDisStyleObj::m_FixTextColor));
    if (id == 10067) return Formatter::amount(h.m_fAvgPrice, style(&QMBCDisStyleObj::m_clJinE));
    if (id == 10069) return f.averagePrice(h.m_fAvgPrice, h.m_lTotal, lot);
    if (id == 10070) return f.amplitude(h.m_lMaxPrice, h.m_lMinPrice);
    if (id == 10071) return Formatter::ratio(buy, sell, true);
    if (id == 10072) return Formatter::difference(buy, sell, lot);
    if (id == 12) return f.priceUp(h.m_lIEP);
    if (id == 13) return f.priceUp(h.m_lIEV);
    if (id == 14) return Formatter::count(h.m_lMatchType, 1, -1);
    Cell c = f.empty();
    c.known = false;
    return c;
}

// Signs become colours: prices show without sign, changes keep their minus.
void signStep(std::string& s, std::int32_t& colour) {
    if (s.starts_with("+")) {
        std::erase(s, '+');
        if (colour == -1) colour = style(&QMBCDisStyleObj::m_UpColor);
    } else if (s.starts_with("-")) {
        // Must run before the colour is assigned on the next line; otherwise an undecided cell
        // would already match the down colour and keep its minus.
        if (colour != style(&QMBCDisStyleObj::m_DownColor)) std::erase(s, '-');
        if (colour == -1) colour = style(&QMBCDisStyleObj::m_DownColor);
    } else if (!s.empty()) {
        // Unsigned texts lose all their spaces, not just leading ones, and are white unless a
        // colour was set.
        std::erase(s, ' ');
        if (colour == -1) colour = style(&QMBCDisStyleObj::m_clWhite);
    }
}

}  // namespace

// Output text and sort value are reset first, so an early return leaves them empty and 0. An
// unknown family returns -1 and a row without share data returns 0. The returned colour may still
// be -1, and the text still carries its sign; SetGridData resolves both through signStep.
std::int32_t QMBCReportBase::CellText(const QMBUserNewReportData& row, std::int32_t nColID, std::string& out,
                                      double* pSort) const {
    out.clear();
    if (pSort) *pSort = 0;
    const Family family = familyOf(row.Stock.m_ciStockCode.m_cCodeType);
    if (family == Family::None || !row.pShare) return family == Family::None ? -1 : 0;
    Formatter f(row);
    Cell cell;
    switch (family) {
    case Family::Index: cell = indexCell(row, *row.pShare, nColID, f); break;
    case Family::Stock: cell = stockCell(row, *row.pShare, nColID, f); break;
    case Family::Futures: cell = futuresCell(row, *row.pShare, nColID, f, true); break;
    case Family::International: cell = futuresCell(row, *row.pShare, nColID, f, false); break;
    case Family::Foreign: cell = foreignCell(row, *row.pShare, nColID, f); break;
    case Family::HongKong: cell = hongKongCell(row, *row.pShare, nColID, f, m_pMsgWnd); break;
    case Family::None: break;
    }
    out = cell.text;
    // A division by a zero unit can yield infinity or NaN. These become 0, since a NaN would break
    // the ordering that a sort relies on.
    if (pSort && cell.known) *pSort = std::isfinite(cell.number) ? cell.number : 0;
    return cell.colour;
}

// m_nPageItem serves as the column id of the ranking. The text and colour are discarded.
double QMBCReportBase::GetSortColData(const QMBUserNewReportData& row) const {
    std::string ignored;
    double value = 0;
    CellText(row, m_nPageItem, ignored, &value);
    // Through the one rule of sort values: an empty cell sorts as 0.
    return GetSortColData(value, 0, 1, 0);
}

// Returns nothing when there is no active page or its range is empty. The cells are refreshed
// before the grid is described. The result holds pointers into this report, so it must not outlive
// the report, and later changes to the rows or columns show through it.
std::optional<QMBReportGrid> QMBCReportBase::GetGridData() {
    const PAGEINFO* page = ActivePage();
    if (!page || page->m_nEnd < page->m_nStart) return std::nullopt;
    PreDrawContent(nullptr);
    QMBReportGrid grid;
    // Both ends of the page are included: 20 to 39 makes 20 rows.
    grid.nRows = page->m_nEnd - page->m_nStart + 1;
    grid.pRows = &m_pData;
    grid.pGrid = m_pGridData.get();
    grid.pReport = this;
    // Such a report gets only the row count and the pointers set above; the column and paging
    // fields keep their defaults, and bComplete tells the caller so.
    if (IsSpacial()) {
        grid.bComplete = false;
        return grid;
    }
    grid.pColumns = &m_strHeadName;
    grid.nColumns = static_cast<std::int32_t>(m_strHeadName.size());
    grid.nCommState = m_nCommState;
    grid.nFirstRow = page->m_nStart;
    grid.nActivePage = m_nActivePage;
    grid.nPageCount = m_nPageNumT;
    grid.bAscending = m_bAscending;
    return grid;
}

// Fills the cells of the active page; the drawing context is not used. If the page range, row
// count or columns do not agree, it returns without touching the cells, so they keep their earlier
// content.
void QMBCReportBase::PreDrawContent(QMBCOrvCDC*) {
    const PAGEINFO* page = ActivePage();
    if (m_nRowCount <= 0 || m_pData.empty() || !m_pGridData || !page) return;
    if (page->m_nEnd >= m_nRowCount || page->m_nStart < 0 || page->m_nStart > page->m_nEnd) return;
    if (static_cast<std::int32_t>(m_strHeadName.size()) > m_nColCount) return;
    // Limited by the rows actually held. Rows are read from index 0, not from m_nStart, so m_pData
    // has to hold the active page and not the whole list.
    const int rows = std::min<int>(page->m_nEnd - page->m_nStart + 1, static_cast<int>(m_pData.size()));
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < static_cast<int>(m_strHeadName.size()); ++j) SetGridData(i, j);
}

// Returns 1 when a cell was written and 0 when it was skipped. The negative checks come first
// because the indexes are then cast to an unsigned type.
int QMBCReportBase::SetGridData(int nRow, int nCol) {
    if (nRow < 0 || static_cast<std::size_t>(nRow) >= m_pData.size() || nCol < 0 ||
        static_cast<std::size_t>(nCol) >= m_strHeadName.size() || !m_pGridData)
        return 0;
    const QMBUserNewReportData& row = *m_pData[static_cast<std::size_t>(nRow)];
    const std::int32_t id = m_strHeadName[static_cast<std::size_t>(nCol)].m_nColCode;
    // Name and code come before the IsStock test, so a row that fails it still shows these two
    // columns.
    if (id == 10047 || id == 10153) {
        const std::string name(QMBBufferText(row.GetStockName()));
        m_pGridData->SetDataAt(name.c_str(), style(&QMBCDisStyleObj::m_nReportName), nRow, nCol);
        return 1;
    }
    if (id == 10058 || id == 10152) {
        const std::string code = " " + std::string(QMBCodeText(row.Stock.m_ciStockCode));
        m_pGridData->SetDataAt(code.c_str(), style(&QMBCDisStyleObj::m_nReportCode), nRow, nCol);
        return 1;
    }
    if (!row.IsStock()) return 0;
    std::string cell;
    std::int32_t colour = CellText(row, id, cell, nullptr);
    signStep(cell, colour);
    // In state 2 the cell goes through SetAndChangeDataAt instead of SetDataAt, with the same text
    // and colour.
    if (m_nCommState == 2) m_pGridData->SetAndChangeDataAt(cell.c_str(), colour, nRow, nCol);
    else m_pGridData->SetDataAt(cell.c_str(), colour, nRow, nCol);
    return 1;
}
