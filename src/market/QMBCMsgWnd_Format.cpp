// The number rules of the quote screens: price units and decimals, lot
// sizes, the text of a scaled value with its sign, drawing a value in the
// quote colours, and trading minutes as clock times. Every chart, panel and
// list formats quote numbers through these.
#include "market/QMBCMsgWnd.h"

#include "platform/ui/OrvMsgBox.h"
#include "core/QMBCOrvCDC.h"
#include "core/QMBStringFunctions.h"
#include "market/QMBCDealInitStock.h"
#include "market/QMBFinanceData.h"
#include "market/QMBStockTypeEx.h"

#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace {

// Prices are whole numbers counted in these units: 12340 in thousandths is 12.34, and the same
// price in ten-thousandths is 123400.
constexpr std::uint16_t kUnitThousandths = 1000;
constexpr std::uint16_t kUnitTenThousandths = 10000;
// The low four bits of the mask change the text: a blank in place of plus or minus, a percent sign
// at the end, and two blanks for an empty value.
constexpr std::int32_t kMsgWndFormatMaskNoPlus = 0x1;
constexpr std::int32_t kMaskNoMinus = 0x2;
constexpr std::int32_t kMaskPercent = 0x4;
constexpr std::int32_t kMaskEmptyBlanks = 0x8;
// Five bits, one for each count of decimals from 0 to 4, choose how an empty value is written as
// zero. kMaskZeroFirst shifted left by d is the bit for d decimals; all five together mean the
// caller's own nDecimal.
constexpr std::int32_t kMaskZeroBits = 0x1F0;
constexpr std::int32_t kMaskZeroFirst = 0x10;
constexpr int kZeroDecimalsMax = 4;
constexpr char kEmptyText[] = " \u2014";  // a blank and an em dash
constexpr char kTwoBlanks[] = "  ";
// This one type has a lot of 1 in GetStockHand2 and GetStockHand3, whatever lot the caller or the
// live data gives.
constexpr std::uint16_t kDebtMarket = 0x110A;
// The number of entries minuteOfDay walks and GetTypeTime reports, so it must not exceed the
// length of m_nNewTimes.
constexpr int kSessions = 11;
constexpr int kLastMinutesSnap = 10;

// A market type is read by nibbles: 0x1203 has family 0x1000, exchange 0x0200 and kind 3. These
// helpers leave out the third nibble, so rules built on them hold for each of its values.
unsigned family(std::uint16_t type) { return type & 0xF000u; }
unsigned exchange(std::uint16_t type) { return type & 0x0F00u; }
unsigned typeKind(std::uint16_t type) { return type & 0x000Fu; }

// The length stops at six characters, so a code that fills its field without a terminator is not
// read past its end. The view points into the code and must not outlive it.
std::string_view codeView(const CodeInfo& code) { return std::string_view(code.m_cCode, strnlen(code.m_cCode, 6)); }

// The decimals of the market table's record of the type, 0 when it gives none.
std::int16_t tableDecimals(std::uint16_t type) {
    if (!g_pStockTypeEx) return 0;
    const StockType* record = g_pStockTypeEx->Get(type);
    // The decimals are read from the member called m_nCloseTime. The callers take 0 as no answer
    // and go on to their own rules, so a table record cannot ask for zero decimals.
    return record ? record->m_union.m_nPriceDecimal.m_nCloseTime : 0;
}

// Zero written with d decimals.
std::string zeroWith(int d) { return d == 0 ? "0" : "0." + std::string(static_cast<std::size_t>(d), '0'); }

// The text of an empty value (0, or no unit) under the mask.
std::string emptyText(std::int32_t lMask, std::int16_t nDecimal) {
    // The blanks bit wins over the zero bits. With neither set, the dash is used.
    if (lMask & kMaskEmptyBlanks) return kTwoBlanks;
    const std::int32_t zeroBits = lMask & kMaskZeroBits;
    if (zeroBits == 0) return kEmptyText;
    if (zeroBits == kMaskZeroBits) {
        // Outside 0 to 4 decimals no zero is written. This also keeps a negative count away from
        // zeroWith, where it would become a huge string length.
        if (nDecimal < 0 || nDecimal > kZeroDecimalsMax) return kTwoBlanks;
        return " " + zeroWith(nDecimal);
    }
    // The lowest set bit wins: with 0x60 the test for d = 1 matches first and gives " 0.0",
    // although the bit for two decimals is set too.
    for (int d = 0; d <= kZeroDecimalsMax; ++d)
        if (zeroBits & (kMaskZeroFirst << d)) return " " + zeroWith(d);
    return kEmptyText;
}

// A magnitude already divided by the unit: whole part zero-padded (d < 0),
// with d decimals (d > 0), or the whole part (d = 0).
std::string numberText(double quotient, std::int64_t whole, std::int16_t nDecimal) {
    // A negative count is a width: -2 with a whole part of 5 gives "05". A positive count rounds,
    // so 12346 in thousandths with two decimals gives "12.35", while 0 cuts, so 12999 gives "12".
    if (nDecimal < 0) return QMBFormatText("%0*" PRId64, -nDecimal, whole);
    if (nDecimal > 0) return QMBFormatText("%.*f", nDecimal, quotient);
    return QMBFormatText("%" PRId64, whole);
}

// The returned pointer leads into the buffer and is good only until the buffer changes or goes
// away. A null buffer gives null; any other gives at least an empty string.
const char* store(QMBCHqDataBuffer* buffer, const std::string& text) {
    if (!buffer) return nullptr;
    buffer->Empty();
    buffer->CopyData(text.data(), static_cast<std::int32_t>(text.size()));
    return buffer->data() ? buffer->data() : "";
}

enum class Marker { Up, Down, Square };

// Colour and marker of a ready text drawn in colour -1: by its sign character.
void colourBySign(const char* text, std::int32_t& colour, Marker& marker) {
    // Relies on the sign standing in the first character, as the LongToString functions write it.
    // A blank there means unchanged and gives white with a square.
    if (text[0] == '-') {
        colour = StyleColour(&QMBCDisStyleObj::m_DownColor);
        marker = Marker::Down;
    } else if (text[0] == '+') {
        colour = StyleColour(&QMBCDisStyleObj::m_UpColor);
        marker = Marker::Up;
    } else {
        colour = StyleColour(&QMBCDisStyleObj::m_clWhite);
        marker = Marker::Square;
    }
}

// Draws a ready text with its marker. With a chart font the text is
// measured and drawn in it, ends one point left of x when right-aligned and
// carries the marker centred on its line; without one the context's font
// serves, the text ends at x and the marker sits lower.
int drawReadyText(QMBCOrvCDC* pDC, const char* text, int x, int y, std::int32_t colour, Marker marker,
                  DrawTextStyle flags, const char* chartFont, QMBCOrvRect* pTextRect) {
    // Unless the sign is wanted, the first character is skipped whatever it is, so "+1.20" is
    // shown as "1.20". Texts passed in therefore need a sign or blank in front. An empty text is
    // not advanced past its end.
    const char* shown = flags.bDispAddSub || !*text ? text : text + 1;
    const QMBCOrvSize extent = chartFont ? pDC->GetChineseTextExtent(shown, chartFont, 0) : pDC->GetTextExtent(shown);
    // With bPre, x is the right edge. A text 30 wide at x = 100 starts at 69 in the chart font and
    // at 70 in the context's font. The marker is placed from the shifted x and so stays left of
    // the text.
    if (flags.bPre) x -= extent.cx + (chartFont ? 1 : 0);
    const auto rgb = static_cast<std::uint32_t>(colour);
    if (flags.bArrow) {
        const QMBCOrvSize font = pDC->GetFontSize();
        const int f = font.cx;
        // The small square leaves a margin of a fifth of the font width: for width 10 at x = 50, y
        // = 20 it covers 42 to 48 across and 22 to 28 down. Multiplying before dividing keeps the
        // integer rounding small.
        if (marker == Marker::Square && chartFont)
            pDC->FillRect(QMBCOrvRect{x - 4 * f / 5, y + f / 5, x - f / 5, y + 4 * f / 5}, rgb);
        else if (marker == Marker::Square)
            pDC->FillRect(QMBCOrvRect{x - f, y, x, y + f}, rgb);
        else
            pDC->DrawTriangle(x - f / 2, y + (chartFont ? font.cy / 2 : font.cy), f / 2, rgb, marker == Marker::Up);
    }
    const QMBCOrvRect textRect{x, y, x + extent.cx, y + extent.cy};
    if (flags.bShowText) {
        // The background has to be filled before the text is drawn, or it would cover the digits.
        if (flags.nFlag == 1)
            pDC->FillRect(textRect, static_cast<std::uint32_t>(StyleColour(&QMBCDisStyleObj::m_nReportRealBack)));
        if (chartFont) pDC->TextChinese(x, y, shown, rgb, 0, 0, chartFont);
        else pDC->TextOut(x, y, shown, rgb, 0);
    }
    // The rectangle and the returned width are given even when bShowText is 0, so a caller can
    // measure without drawing text. Neither includes the marker.
    if (pTextRect) *pTextRect = textRect;
    return extent.cx;
}

// The market block of a market type with its low nibble cleared, if the
// loader holds one.
std::optional<MarketBlockView> marketBlock(std::uint16_t nMarket) {
    if (!g_pDealInitStock) return std::nullopt;
    // The kinds of one market share a block: 0x1203 and 0x1201 both look up 0x1200.
    return g_pDealInitStock->GetBourseInfo(static_cast<std::uint16_t>(nMarket & 0xFFF0));
}

// The minute of day of a trading minute of the kind; -1 when it lies in no session.
int minuteOfDay(const StockType& type, int nCurTimePos, bool bLast) {
    // With bLast, a position among the last minutes moves to the close: of 240 minutes, 231
    // becomes 240 and 230 stays.
    if (bLast && nCurTimePos > type.m_nTotalTime - kLastMinutesSnap) nCurTimePos = type.m_nTotalTime;
    // Counts the trading minutes of the sessions already passed. With sessions 570 to 690 and 780
    // to 900, position 120 gives 690, since a shared boundary belongs to the earlier session, and
    // position 121 gives 781.
    int before = 0;
    for (int i = 0; i < kSessions; ++i) {
        const HSTypeTime& session = type.m_nNewTimes[i];
        const int length = session.m_nCloseTime - session.m_nOpenTime;
        if (before <= nCurTimePos && nCurTimePos <= before + length) return session.m_nOpenTime + (nCurTimePos - before);
        before += length;
    }
    return -1;
}

}  // namespace

// ---- Units, decimals and lots ----

std::uint16_t QMBCMsgWnd::GetStockPriceUnit(std::uint16_t nMarket) {
    // The family alone decides the unit. Family 0x8000 falls under the default, which
    // GetStockPriceDecimal2 uses when it divides the previous close.
    switch (family(nMarket)) {
    case 0x1000: case 0x2000: case 0x4000: case 0x5000:
        return kUnitThousandths;
    default:
        return kUnitTenThousandths;
    }
}

std::int16_t QMBCMsgWnd::GetStockPriceDecimal(const CodeInfo* pCode, std::int32_t lPrevClose) {
    // The sources are asked from the most specific to the most general: market table, fixed types,
    // code prefix, then the rules by type. The first answer wins, so moving a step changes the
    // decimals of codes that match several of them.
    if (!pCode) return 2;
    const std::uint16_t type = pCode->m_cCodeType;
    if (const std::int16_t decimals = tableDecimals(type); decimals > 0) return decimals;
    if ((type & 0xFF0F) == 0x1203) return 3;
    // Code prefixes count only for these types. In other families a code beginning with the same
    // characters has no effect on the decimals.
    if (family(type) == 0x1000 || type == 0x4201) {
        if (const std::int16_t decimals = GetStockDecimal(pCode); decimals != -1) return decimals;
    }
    // Shifting off the kind makes this hold for 0x4650 through 0x465F.
    if ((type >> 4) == 0x465) return 3;
    return GetStockPriceDecimal2(type, lPrevClose);
}

std::int16_t QMBCMsgWnd::GetStockPriceDecimal2(std::uint16_t nMarket, std::int32_t lPrevClose) {
    // The table is asked here too, because this function can be called with a type alone, without
    // passing through GetStockPriceDecimal.
    if (const std::int16_t decimals = tableDecimals(nMarket); decimals > 0) return decimals;
    const unsigned k = typeKind(nMarket);
    switch (family(nMarket)) {
    case 0x1000:
        if (k == 2 || k == 4 || k == 8 || k == 9 || k == 10) return 3;
        if (exchange(nMarket) == 0x0200 && (k == 3 || k == 0xF)) return 3;
        return 2;
    case 0x2000:
        return 3;
    case 0x4000:
        // The mask leaves out the third nibble, so 0x4201 and 0x4211 both get two decimals. The
        // tests after it compare the full type or all but its kind.
        if ((nMarket & 0x0F0F) == 0x0201) return 2;
        if (nMarket == 0x4501) return 1;
        if ((nMarket >> 4) == 0x465) return 3;
        return 0;
    case 0x5000:
        if (nMarket == 0x5402 || nMarket == 0x5403) return 4;
        if (nMarket == 0x5401 || nMarket == 0x5900 || nMarket == 0x5902) return 3;
        return 2;
    case 0x8000: {
        // The more whole digits the previous close has, the fewer decimals are shown. A close of
        // 1234567 in ten-thousandths has the whole part 123 and gets two decimals; one of 56789
        // has 5 and gets four.
        const auto whole = static_cast<std::int16_t>(lPrevClose / GetStockPriceUnit(nMarket));
        if (whole > 9999) return 0;
        if (whole > 999) return 1;
        if (whole > 99) return 2;
        if (whole > 9) return 3;
        return 4;
    }
    default:
        return 2;
    }
}

std::int16_t QMBCMsgWnd::GetStockDecimal(const CodeInfo* pCode) {
    // A result of -1 means that the code settles nothing, and GetStockPriceDecimal then goes on to
    // the rules by type.
    if (!pCode) return -1;
    const std::string_view code = codeView(*pCode);
    // "500" is listed in full because "50" alone is not enough: a code starting with 501 does not
    // match.
    for (const char* prefix : {"03", "18", "20", "51", "58", "500"})
        if (code.starts_with(prefix)) return 3;
    if (code.starts_with("AU")) return 2;
    return -1;
}

std::int32_t QMBCMsgWnd::GetStockHand(std::uint16_t nMarket, std::int32_t nHand) {
    // A positive lot from the caller wins over all the rules below, which are only fallbacks by
    // type.
    if (nHand > 0) return nHand;
    switch (family(nMarket)) {
    case 0x4000: case 0x5000: case 0x8000:
        return 1;
    case 0x1000:
        // The order matters: kind 3 gives 1 on any exchange, then exchange 0 gives 100 before
        // kinds 0 and 0xE are looked at. So 0x1000 has a lot of 100 but 0x1100 has 1.
        if (typeKind(nMarket) == 3) return 1;
        if (exchange(nMarket) == 0) return 100;
        if (typeKind(nMarket) == 0 || typeKind(nMarket) == 0xE) return 1;
        return 100;
    default:
        return 100;
    }
}

std::int32_t QMBCMsgWnd::GetStockHand2(const CodeInfo* pCode, std::int32_t nHand) {
    // These cases give 1 even when the caller passes a positive lot, which GetStockHand would have
    // returned unchanged.
    if (!pCode || pCode->m_cCodeType == kDebtMarket || family(pCode->m_cCodeType) == 0x2000) return 1;
    return GetStockHand(pCode->m_cCodeType, nHand);
}

std::int32_t QMBCMsgWnd::GetStockHand3(const CodeInfo* pCode, const ShareRealTimeData* pData) {
    // Without live data the lot comes from the type alone.
    if (!pCode || !pData) return GetStockHand2(pCode, 0);
    const std::uint16_t type = pCode->m_cCodeType;
    std::int32_t lot = 0;
    switch (family(type)) {
    case 0x1000:
        if (type == kDebtMarket) return 1;
        // An index and a stock keep their lot in different records of the live data, so the type
        // must be tested before either is read.
        lot = QMBIsIndexMarket(type) ? pData->m_indData.m_nHand : pData->m_nowData.m_nHand;
        break;
    case 0x2000: case 0x8000:
        lot = 1;
        break;
    case 0x4000: case 0x5000:
        lot = pData->m_qhData.m_nHand;
        break;
    default:
        break;
    }
    // A lot of 0 or less, as left by the default case, makes GetStockHand fall back to the fixed
    // lot of the type.
    return GetStockHand(type, static_cast<std::int16_t>(lot));
}

std::int32_t QMBCMsgWnd::GetStockHKHand(const CodeInfo* pCode) const {
    if (!pCode || family(pCode->m_cCodeType) != 0x2000) return 1;
    // The lot comes from the live data this window holds, not from pCode, so the result fits only
    // when pCode is the stock that data belongs to.
    const std::int32_t lot = m_nowData.m_nowData.m_nHand;
    return lot > 0 ? lot : 1;
}

std::int32_t QMBCMsgWnd::GetOutFundData(std::int32_t lValue, int nMode) {
    if (nMode == 0) return lValue;
    // With a nonzero mode the value is sign and magnitude: the low 28 bits are the amount, and any
    // bit set in the top four makes it negative. 0x10000064 becomes -100. An ordinary negative
    // integer must not be passed in this mode.
    const auto bits = static_cast<std::uint32_t>(lValue);
    const auto low = static_cast<std::int32_t>(bits & 0x0FFFFFFFu);
    return (bits & 0xF0000000u) ? -low : low;
}

// ---- Texts ----

const char* QMBCMsgWnd::LongToString(std::int32_t lValue, std::int32_t lClose, std::int32_t lUnit,
                                     std::int16_t nDecimal, QMBCHqDataBuffer* buffer, std::int32_t lMask) {
    // Zero counts as no value, whatever lClose is, and a unit of 0 or less is caught before the
    // division.
    if (lValue == 0 || lUnit <= 0) return store(buffer, emptyText(lMask, nDecimal));
    std::string text;
    // The sign tells the value's relation to lClose, not its own sign: 12340 against 12000 in
    // thousandths with two decimals gives "+12.34". A masked sign becomes a blank, so the first
    // character is still a sign column that drawing can skip.
    if (lValue > lClose) text = (lMask & kMsgWndFormatMaskNoPlus) ? " " : "+";
    else if (lValue < lClose) text = (lMask & kMaskNoMinus) ? " " : "-";
    else text = " ";
    // Widened before the absolute value is taken, since the most negative 32-bit number has no
    // positive counterpart in 32 bits.
    const std::int64_t magnitude = std::llabs(static_cast<std::int64_t>(lValue));
    text += numberText(static_cast<double>(magnitude) / lUnit, magnitude / lUnit, nDecimal);
    if (lMask & kMaskPercent) text += "%";
    return store(buffer, text);
}

const char* QMBCMsgWnd::LongToString2(std::uint32_t lValue, std::uint32_t lClose, std::int32_t lUnit,
                                      std::int16_t nDecimal, QMBCHqDataBuffer* buffer) {
    // This unsigned form takes no mask, and an empty value is " 0.00" whatever nDecimal says.
    if (lValue == 0 || lUnit <= 0) return store(buffer, " 0.00");
    std::string text = lValue > lClose ? "+" : lValue < lClose ? "-" : " ";
    // The unit is known to be positive here, so the cast keeps its value and the division below
    // stays unsigned for values above 2147483647.
    const auto unit = static_cast<std::uint32_t>(lUnit);
    text += numberText(static_cast<double>(lValue) / unit, lValue / unit, nDecimal);
    return store(buffer, text);
}

const char* QMBCMsgWnd::LongToString3(double lValue, double lClose, std::int32_t lUnit, std::int16_t nDecimal,
                                      QMBCHqDataBuffer* buffer, std::int32_t lMask) {
    // Infinite and not-a-number values count as empty. Unlike in LongToString, a unit of 0 is
    // allowed and means that the value is not scaled.
    if (lValue == 0 || lUnit < 0 || !std::isfinite(lValue)) return store(buffer, emptyText(lMask, nDecimal));
    std::string text;
    if (lValue > lClose) text = (lMask & kMsgWndFormatMaskNoPlus) ? " " : "+";
    else if (lValue < lClose) text = (lMask & kMaskNoMinus) ? " " : "-";
    else text = " ";
    const double quotient = std::fabs(lValue) / (lUnit == 0 ? 1 : lUnit);
    // Cut off before formatting, because "%.0f" would round: 12.9 has to give 12, not 13. It stays
    // a double, since the value may exceed an integer's range.
    const double whole = std::trunc(quotient);
    if (nDecimal > 0) text += QMBFormatText("%.*f", nDecimal, quotient);
    else if (nDecimal < 0) text += QMBFormatText("%0*.0f", -nDecimal, whole);
    else text += QMBFormatText("%.0f", whole);
    if (lMask & kMaskPercent) text += "%";
    return store(buffer, text);
}

// ---- Drawing ----

int QMBCMsgWnd::DrawText(QMBCOrvCDC* pDC, std::int32_t lValue, std::int32_t lClose, std::int32_t lUnit,
                         std::int16_t nDecimal, int x, int y, std::int32_t cl, DrawTextStyle style,
                         std::int32_t lMask, ClickMaiMaiPrice* pRect) {
    // text points into this buffer, so the buffer must live until the text has been drawn and
    // parsed.
    QMBCHqDataBuffer buffer;
    const char* text = LongToString(lValue, lClose, lUnit, nDecimal, &buffer, lMask);
    if (!pDC || !text || !*text) return 0;
    std::int32_t colour = cl;
    Marker marker = Marker::Up;
    // When the mask may have blanked the sign, the text no longer tells up from down, so the
    // values are compared again. Without a sign mask the first character decides.
    if (cl == -1 && (lMask & (kMsgWndFormatMaskNoPlus | kMaskNoMinus))) {
        colour = lValue > lClose   ? StyleColour(&QMBCDisStyleObj::m_UpColor)
                 : lValue < lClose ? StyleColour(&QMBCDisStyleObj::m_DownColor)
                                   : StyleColour(&QMBCDisStyleObj::m_clWhite);
        marker = lValue > lClose ? Marker::Up : lValue < lClose ? Marker::Down : Marker::Square;
    } else if (cl == -1) {
        colourBySign(text, colour, marker);
    }
    // c_str() is never null, so even an empty font name takes the chart-font path in
    // drawReadyText.
    const std::string chartFont(QMBBufferText(m_ChartFont));
    QMBCOrvRect textRect;
    const int width = drawReadyText(pDC, text, x, y, colour, marker, style, chartFont.c_str(), &textRect);
    if (pRect) {
        pRect->m_rcPrice = textRect;
        // The price is parsed back from the text without its sign column, so it is the rounded
        // figure on screen: 12346 in thousandths with two decimals gives 12.35. The dash of an
        // empty value parses as 0.
        pRect->m_dPrice = text[1] ? std::strtod(text + 1, nullptr) : 0;
    }
    return width;
}

int QMBCMsgWnd::DrawTextString(QMBCOrvCDC* pDC, const char* szValue, int x, int y, std::int32_t cl, int bArrow,
                               int bShowText, int bDispAddSub, int bPre, int nFlag) {
    if (!pDC || !szValue || !*szValue) return 0;
    // Here colour -1 simply means white with a square; a plus or minus in the text does not change
    // it. DrawText3 does look at the sign.
    const bool white = cl == -1;
    const std::int32_t colour = white ? StyleColour(&QMBCDisStyleObj::m_clWhite) : cl;
    const std::string chartFont(QMBBufferText(m_ChartFont));
    return drawReadyText(pDC, szValue, x, y, colour, white ? Marker::Square : Marker::Up,
                         {bArrow, bShowText, bDispAddSub, bPre, nFlag}, chartFont.c_str(), nullptr);
}

int QMBCMsgWnd::DrawText3(QMBCOrvCDC* pDC, const char* szValue, int x, int y, std::int32_t cl, int bArrow,
                          int bShowText, int bDispAddSub, int bPre, int nFlag) {
    if (!pDC || !szValue || !*szValue) return 0;
    std::int32_t colour = cl;
    Marker marker = Marker::Up;
    if (cl == -1) colourBySign(szValue, colour, marker);
    // The null font selects the context's own font, with its different alignment and marker
    // position.
    return drawReadyText(pDC, szValue, x, y, colour, marker, {bArrow, bShowText, bDispAddSub, bPre, nFlag}, nullptr,
                         nullptr);
}

int QMBCMsgWnd::DrawText2(QMBCOrvCDC* pDC, const QMBCHqDataBuffer* strValue, int x, int y, std::int32_t cl,
                          int bArrow, int bShowText, int bDispAddSub, int bPre, int nFlag) {
    if (!strValue) return 0;
    // Copied into a string so that DrawText3 gets terminated text. A null buffer draws nothing and
    // gives width 0.
    const std::string text(QMBBufferText(*strValue));
    return DrawText3(pDC, text.c_str(), x, y, cl, bArrow, bShowText, bDispAddSub, bPre, nFlag);
}

// ---- Times ----

std::uint32_t QMBCMsgWnd::GetTimer(std::uint16_t nMarket, int nCurTimePos, bool bLast) {
    const std::optional<MarketBlockView> block = marketBlock(nMarket);
    // A result of 0 means no time: the market has no block, or the position lies in no session.
    if (!block) return 0;
    std::tm tm{};
    if (!CalcDataTime(&*block, &tm, nMarket, nCurTimePos, bLast)) return 0;
    return GetTime(tm.tm_year, tm.tm_mon, tm.tm_mday, tm.tm_hour, tm.tm_min, 0, -1).GetTime();
}

QMBCOrvTime QMBCMsgWnd::GetTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec, int nDST) {
    return QMBCOrvTime(nYear, nMonth, nDay, nHour, nMin, nSec, nDST);
}

const StockType* QMBCMsgWnd::GetStockType(const MarketBlockView* pInfo, std::uint16_t cCodeType) {
    if (!pInfo || pInfo->typeCount <= 0 || !pInfo->types) return nullptr;
    // The kind is an index into the block's types, and one beyond the list falls back to the first
    // entry: kind 3 in a block of three types uses entry 0.
    const int k = static_cast<int>(typeKind(cCodeType));
    return pInfo->types + (k < pInfo->typeCount ? k : 0);
}

const HSTypeTime* QMBCMsgWnd::GetTypeTime(const MarketBlockView* pInfo, std::uint16_t cCodeType, int& nSize) {
    const StockType* type = GetStockType(pInfo, cCodeType);
    // The size is set on both paths, so a caller looping over nSize does nothing when the result
    // is null.
    nSize = type ? kSessions : 0;
    return type ? type->m_nNewTimes : nullptr;
}

// tm gets year, month (1-12), day, hour and minute as plain numbers.
int QMBCMsgWnd::CalcDataTime(const MarketBlockView* pInfo, std::tm* tm, std::uint16_t cCodeType, int nCurTimePos,
                             bool bLast) {
    const StockType* type = GetStockType(pInfo, cCodeType);
    if (!type) return 0;
    const int minute = minuteOfDay(*type, nCurTimePos, bLast);
    if (minute < 0) return 0;
    // tm may be null when the caller only wants to know whether the position lies in a session. On
    // a failure above, tm is left untouched.
    if (tm) {
        const std::int32_t date = pInfo->head()->m_lDate;
        // The block's date is one decimal number with the year in front and two digits each for
        // month and day, so division and remainder take it apart.
        tm->tm_year = date / 10000;
        tm->tm_mon = date / 100 % 100;
        tm->tm_mday = date % 100;
        // The minute counts from midnight: 571 becomes 9:31.
        tm->tm_hour = minute / 60;
        tm->tm_min = minute % 60;
        tm->tm_sec = 0;
    }
    return 1;
}

// ---- Messages ----

void QMBCMsgWnd::ShowMsg(const char* szMsg) { OrvMsgBox(szMsg); }

void QMBCMsgWnd::ShowMsg(const char* szMsg, platform::UIAlertViewDelegate* delegate) { OrvMsgBox2(szMsg, delegate); }
