/*
 * Draws the quote figures of the window's current stock into the box's rectangle. Draw paints the
 * background and, on the time-share page, calls DrawGridBox, which lays the texts out in five
 * columns and two rows or passes on to DrawStackedBox. Both fill m_pValues through SetDataHand
 * before a figure is made; its result, the lot size, also goes into the volume ratio, and 0 stops
 * the figures. Texts are closures that measure with show 0 and paint with show 1, so one piece of
 * code serves font search and drawing. m_MaiMaiPrice links the drawn latest price to the double
 * click.
 */
#include "charts/QMBCTraceBottomBox.h"

#include "charts/QMBCDrawBase.h"
#include "charts/QMBCFenshiAnalysis.h"
#include "core/QMBCDisStyleObj.h"
#include "core/QMBCMacFont.h"
#include "core/QMBCMacImage.h"
#include "core/QMBCOrvCDC.h"
#include "core/QMBDrawImageData.h"
#include "core/QMBStringFunctions.h"
#include "market/QMBCFenShiObj.h"
#include "market/QMBFinanceData.h"
#include "market/QuoteHost.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr char kBackgroundImage[] = "最新价背景.png";
constexpr std::uint32_t kBottomBoxPureWhite = 0xFFFFFF;
constexpr std::int32_t kTraceBottomBoxChangeMask = 0x1F1;
constexpr char kTraceBottomBoxEmptyText[] = " \u2014";
constexpr int kTextTop = 10;
// A value is moved back by this much from its column's start plus the reserved label width, but
// not so far that it touches the label.
constexpr int kValueBack = 15;
constexpr int kLabelIndent = 5;
// The first index is a row in the wide layout and a column in the stacked one. The blank at the
// end of each label counts in its measured width and so keeps the figure apart from it.
const char* const kLabels[2][3] = {{"最高 ", "开盘 ", "涨幅 "}, {"最低 ", "昨收 ", "量比 "}};
// Below this size the layout's own fonts no longer read at the window's
// size (a strip 240 points wide gives its labels characters of 5 to 7
// pixels): such a strip, when it is high enough, stacks its texts in three
// rows instead.
constexpr int kReadableStripFont = 12;
// The stacked rows' fonts: the figures' from the largest down to the
// smallest in which they fit, the latest price's up to a few sizes larger.
constexpr int kStackedFontLargest = 14;
// The font search in DrawStackedBox ends here whether or not the texts fit, and DrawGridBox uses
// this size to decide if three rows are high enough.
constexpr int kStackedFontSmallest = 11;
constexpr int kStackedPriceLargest = 18;
constexpr int kStackedRows = 3;
constexpr int kStackedMargin = 4;
constexpr int kStackedColumnGap = 6;
constexpr int kStackedCodeGap = 6;

// A text of the strip: where it begins, where it must end at the latest,
// and its drawing (with 0, only measured), which gives its width.
struct BoxText {
    int x;
    // Reaching this position exactly still counts as fitting.
    int limit;
    std::function<int(int show)> draw;
};

// The font the layout gives (the largest whose digits are lower than the
// height and narrower than the width), made current; when a text would run
// past its end in it, the largest narrower one in which all fit, down to
// digits one pixel wide.
std::shared_ptr<QMBCMacFont> FitBoxFont(QMBCOrvCDC* pDC, int height, int width, const std::vector<BoxText>& texts) {
    // The closures measure in the device's current font, so a candidate has to be selected before
    // this is asked again. With no texts it is true at once, and the first font stays.
    const auto fits = [&texts] {
        return std::all_of(texts.begin(), texts.end(), [](const BoxText& t) { return t.x + t.draw(0) <= t.limit; });
    };
    std::shared_ptr<QMBCMacFont> font = pDC->GetTextObjeceFont(height, width, nullptr);
    pDC->SelectObjectFont(font);
    // The test comes last, so nothing is measured once the widths are used up or there is no font.
    // A width of 12 that is too wide goes on to 11, 10 and so on down to 1, and the last font
    // tried stays current even if the texts still do not fit.
    for (int narrower = width - 1; font && narrower >= 1 && !fits(); --narrower) {
        std::shared_ptr<QMBCMacFont> next = pDC->GetTextObjeceFont(height, narrower, nullptr);
        // A size that yields no font ends the search with the previous one, which is still
        // selected.
        if (!next) break;
        font = std::move(next);
        pDC->SelectObjectFont(font);
    }
    return font;
}

// A text of the stacked layout: drawn at a place (show 0: only measured),
// giving its width.
using StackedText = std::function<int(int x, int y, int show)>;

// Gives null when there is no base font to copy, so the result has to be tested before its metrics
// are read.
std::shared_ptr<QMBCMacFont> stackedFont(const std::shared_ptr<QMBCMacFont>& base, int size) {
    return base ? base->CreateCopyFont(nullptr, size) : nullptr;
}

// Converting NaN, infinity or an out-of-range double to an integer is undefined, so the first two
// become 0 and the rest is limited. The lower limit is one above the smallest value, which keeps
// the negated result within 32 bits. Fractions are cut towards zero.
std::int32_t traceBottomBoxClamp32(double v) {
    if (!std::isfinite(v)) return 0;
    return static_cast<std::int32_t>(std::clamp<double>(v, std::numeric_limits<std::int32_t>::min() + 1.0,
                                                        std::numeric_limits<std::int32_t>::max()));
}

// The change in percent as the strip shows it, in the colour of its sign;
// none without a latest price or a previous close.
struct StripChange {
    std::string text;
    std::uint32_t colour;
};
// The difference times 100 is passed with the previous close as its unit. A latest price of 1100
// against 1000 gives 10000 over 1000, that is 10.00 percent. The arithmetic is done in double
// because the product can exceed 32 bits.
std::optional<StripChange> stripChange(std::int32_t latest, std::int32_t reference) {
    // The reference acts as the divisor, so zero and negative ones are turned away here.
    if (latest < 1 || reference <= 0) return std::nullopt;
    QMBCHqDataBuffer buffer;
    const char* number = QMBCMsgWnd::LongToString(
        traceBottomBoxClamp32((static_cast<double>(latest) - reference) * 100), 0, reference, 2, &buffer,
        kTraceBottomBoxChangeMask);
    const std::int32_t colour = latest > reference   ? StyleColour(&QMBCDisStyleObj::m_UpColor)
                                : latest < reference ? StyleColour(&QMBCDisStyleObj::m_DownColor)
                                                     : static_cast<std::int32_t>(kBottomBoxPureWhite);
    // Building a std::string from a null pointer is undefined, hence the empty text in its place.
    return StripChange{std::string(number ? number : "") + "%", static_cast<std::uint32_t>(colour)};
}

// The volume ratio as the window draws it (value, then unit, two decimals);
// none without a five-day volume.
struct StripRatio {
    // The ratio is value divided by unit; DrawText receives the two separately.
    std::int32_t value;
    std::int32_t unit;
};
// With lot 100, total 5000, a day of 240 minutes, five-day volume 100 and minute 119, the value is
// 100 * 5000 * 240 / (100 * 120) = 10000. The unit is 100 * 100 = 10000, so the ratio shown is
// 1.00.
std::optional<StripRatio> stripRatio(const QMBCMsgWnd& window, const StockUserInfo& stock, std::int32_t lot) {
    if (stock.m_l5DayVol == 0) return std::nullopt;
    // The market's whole day, as the time-share chart's ratio pane counts it.
    const int dayMinutes = QMBCFenshiAnalysis::GetMarketDataLen(stock.m_ciStockCode.m_cCodeType) - 1;
    // The factors are turned into float before they are multiplied, so the product cannot overflow
    // an integer. Adding 1 makes minute 0 count as one elapsed minute instead of giving a zero
    // divisor.
    const float ratio = static_cast<float>(lot) * static_cast<float>(window.m_nowData.m_nowData.m_lTotal) *
                        static_cast<float>(dayMinutes) /
                        (static_cast<float>(stock.m_l5DayVol) * static_cast<float>(window.m_othData.m_nTime + 1));
    // The lot is squared in double and then limited, since a lot of 50000 would already give
    // 2500000000, more than 32 bits hold.
    return StripRatio{traceBottomBoxClamp32(static_cast<double>(ratio)),
                      traceBottomBoxClamp32(static_cast<double>(lot) * lot)};
}

}  // namespace

QMBCTraceBottomBox::QMBCTraceBottomBox(const QMBCOrvRect& rect, QMBCMsgWnd* pMsgWnd)
    : QMBCBase(rect, pMsgWnd, nullptr), m_MaiMaiPrice(std::make_unique<ClickMaiMaiPrice>()) {
    m_nMode = 0;
    m_pValues.fill(0);
    m_bShow = 1;
}

// The qualified name spells out which Delete runs; within a destructor a virtual call would not
// reach a derived class either.
QMBCTraceBottomBox::~QMBCTraceBottomBox() { QMBCTraceBottomBox::Delete(); }

// The other methods test the pointer, so after this the strip can still be drawn, only without a
// clickable price.
void QMBCTraceBottomBox::Delete() { m_MaiMaiPrice.reset(); }

void QMBCTraceBottomBox::Draw(QMBCOrvCDC* pDC) {
    if (!pDC || !IsShow() || QMBIsRectEmpty(&m_DrawRect) || !m_pMsgWnd) return;
    QMBCFenShiObj* page = m_pMsgWnd->GetFenShiObj();
    if (!page) return;
    // The background comes before the page test, so it is painted on the window's other pages as
    // well, there without texts.
    if (const std::shared_ptr<QMBCMacImage> image = QMBCMacImage::CreateImageName(kBackgroundImage);
        image && image->m_hImage)
        QMBDrawImage(pDC->m_hDC, m_DrawRect, image.get(), 0, 0);
    if (!page->IsFenShiPage()) return;
    // SetDataHand only ever sets the flag and does not clear it. Without this reset, the flag and
    // rectangle of a stock drawn earlier would stay in force after a change to an index or another
    // market.
    if (m_MaiMaiPrice) {
        m_MaiMaiPrice->m_rcPrice = QMBCOrvRect{};
        m_MaiMaiPrice->m_nCell = 0;
        m_MaiMaiPrice->m_dPrice = 0;
        m_MaiMaiPrice->m_cFlag = 0;
    }
    DrawGridBox(pDC, m_DrawRect.left, m_DrawRect.top, m_DrawRect.right, m_DrawRect.bottom, 2, 3,
                StyleColour(&QMBCDisStyleObj::m_clWhite));
}

// A result of 0 means that nothing was filled, and m_pValues then keeps what it held. Slot 4 is
// written for indexes only, which is why the drawing takes the previous close from the stock and
// not from here.
std::int32_t QMBCTraceBottomBox::SetDataHand(const StockUserInfo* pStock) {
    if (!pStock || !m_pMsgWnd) return 0;
    const CodeInfo& code = pStock->m_ciStockCode;
    const std::uint16_t market = code.m_cCodeType;
    const ShareRealTimeData& now = m_pMsgWnd->m_nowData;
    std::int32_t lot = 0;
    const auto four = [this](std::int32_t latest, std::int32_t high, std::int32_t low, std::int32_t open) {
        m_pValues[0] = latest;
        m_pValues[1] = high;
        m_pValues[2] = low;
        m_pValues[3] = open;
    };
    switch (MarketFamily(market)) {
    case 0x1000:
        // Indexes and stocks of this family live in different parts of the window's data, so the
        // market has to be told apart before either is read.
        if (QMBIsIndexMarket(market)) {
            const HSIndexRealTime& index = m_pMsgWnd->m_ABprice.m_indData;
            four(index.m_lNewPrice, index.m_lMaxPrice, index.m_lMinPrice, index.m_lOpen);
            m_pValues[4] = static_cast<std::int32_t>(index.m_lPreClose);
            lot = QMBCMsgWnd::GetStockHand2(&code, index.m_nHand);
        } else {
            const HSStockRealTime& stock = now.m_nowData;
            four(stock.m_lNewPrice, stock.m_lMaxPrice, stock.m_lMinPrice, stock.m_lOpen);
            lot = QMBCMsgWnd::GetStockHand2(&code, stock.m_nHand);
            // No other branch sets the flag, so a click is accepted only on the price of a stock
            // in this family that is not an index.
            if (m_MaiMaiPrice) m_MaiMaiPrice->m_cFlag = 1;
        }
        break;
    // Both families read the same part of the snapshot.
    case 0x4000:
    case 0x5000:
        four(now.m_qhData.m_lNewPrice, now.m_qhData.m_lMaxPrice, now.m_qhData.m_lMinPrice, now.m_qhData.m_lOpen);
        lot = QMBCMsgWnd::GetStockHand2(&code, now.m_qhData.m_nHand);
        break;
    case 0x8000:
        four(now.m_whData.m_lNewPrice, now.m_whData.m_lMaxPrice, now.m_whData.m_lMinPrice, now.m_whData.m_lOpen);
        lot = QMBCMsgWnd::GetStockHand2(&code, 0);
        break;
    case 0x2000:
        four(now.m_hkData.m_lNewPrice, now.m_hkData.m_lMaxPrice, now.m_hkData.m_lMinPrice, now.m_hkData.m_lOpen);
        lot = m_pMsgWnd->GetStockHKHand(&code);
        break;
    default:
        return 0;
    }
    // Callers take 0 as an unknown market, so a known one without a lot size must answer something
    // else. 1 also keeps the volume ratio's unit, the squared lot, from being zero.
    return lot == 0 ? 1 : lot;
}

// Column 0 holds name and code, column 1 the latest price over the time, and columns 2 to 4 the
// labelled figures. A strip 500 wide and 60 high has columns of 100 and, with a text height of at
// most 30, rows of 30, so texts start 10 and 40 below the top.
void QMBCTraceBottomBox::DrawGridBox(QMBCOrvCDC* pDC, int, int, int right, int bottom, int, int, std::int32_t) {
    if (!pDC || !m_pMsgWnd) return;
    const int L = m_DrawRect.left, T = m_DrawRect.top;
    const StockUserInfo* current = m_pMsgWnd->GetCurrentStock();
    const StockUserInfo stock = current ? *current : StockUserInfo{};
    // The record posted on a click thus carries the stock for which the strip was drawn.
    if (current && m_MaiMaiPrice) m_MaiMaiPrice->m_stock = stock;

    const int textHeight = QMBCDisStyleObj::m_szFont.cy;
    float u = static_cast<float>(bottom - T) * 0.5f;
    // Rows lower than the style's text height are spread further apart. In a strip 30 high with a
    // text height of 20, half the height is 15, so 19 is used and the second row begins 19 below
    // the first.
    if (u < static_cast<float>(textHeight)) u = static_cast<float>(textHeight - 1);
    const float w = static_cast<float>(right - L) / 5;
    const int v = static_cast<int>(u + 0.5f);
    // The device belongs to the caller, so each way out below selects this font again.
    const std::shared_ptr<QMBCMacFont> previous = pDC->m_pFont;
    const std::shared_ptr<QMBCMacFont> labelFont = pDC->GetTextObjeceFont(v, static_cast<int>(w / 11), nullptr);
    const std::shared_ptr<QMBCMacFont> stackedSmallest = stackedFont(previous, kStackedFontSmallest);
    // Whole pixels are compared: a strip 50 high offers 16 per row, too few for a font 17 high. A
    // strip that fails this keeps the two-row layout however small its characters become.
    const bool rowsHoldText = stackedSmallest && stackedSmallest->m_hFont &&
                              (bottom - T) / kStackedRows >= stackedSmallest->GetFontHeight();
    if ((!labelFont || labelFont->GetFontWidth() < kReadableStripFont) && rowsHoldText) {
        // This has to happen before labelFont is selected, because the stacked layout derives its
        // fonts from the one current on the device.
        DrawStackedBox(pDC, right, bottom);
        pDC->SelectObjectFont(previous);
        return;
    }
    pDC->SelectObjectFont(labelFont);
    const auto fix = static_cast<std::uint32_t>(StyleColour(&QMBCDisStyleObj::m_FixTextColor));
    // The labels are painted here, before it is known whether there is data, and the widest one is
    // kept for placing the figures.
    int labels = 0;
    for (int i = 0; i < 2; ++i)
        for (int k = 0; k < 3; ++k)
            labels = std::max(labels, pDC->TextOut(static_cast<int>(L + w * static_cast<float>(k + 2) + kLabelIndent),
                                                   static_cast<int>(T + u * static_cast<float>(i) + kTextTop),
                                                   kLabels[i][k], fix, 0));
    // Values start at the column plus this width less kValueBack, or right after the widest label
    // if that is further. With columns of 100, labels 20 wide give 50 - 15 = 35 against 5 + 20 =
    // 25, so 35; labels 40 wide give 35 against 45, so 45.
    const int g = std::max(labels, static_cast<int>(w * 0.5f));
    // The figures below read m_pValues, so it has to be filled first.
    const std::int32_t lot = current ? SetDataHand(&stock) : 0;
    if (lot == 0) {
        pDC->SelectObjectFont(previous);
        return;
    }

    const std::int32_t reference = stock.m_lPrevClose;
    const std::uint16_t market = stock.m_ciStockCode.m_cCodeType;
    const std::int32_t unit = QMBCMsgWnd::GetStockPriceUnit(market);
    const std::int16_t decimals = QMBCMsgWnd::GetStockPriceDecimal(&stock.m_ciStockCode, 0);
    const int y0 = T + kTextTop, y1 = static_cast<int>(T + u + kTextTop);
    // Where column c begins. A text ends where the next column begins (its
    // label stands a label's indent further), one of the last column a
    // label's indent short of the right edge.
    const auto column = [&](int c) { return static_cast<int>(L + w * static_cast<float>(c)); };
    // The closure holds copies of the number and place, since it is called long after this lambda
    // has returned; the same goes for the text in plain.
    const auto figure = [&](std::int32_t number, int at, int y, int limit) {
        return BoxText{at, limit, [=, this](int show) {
                           return m_pMsgWnd->DrawText(pDC, number, reference, unit, decimals, at, y, -1, {0, show});
                       }};
    };
    const auto plain = [pDC](int at, int y, int limit, std::string text, std::uint32_t colour) {
        return BoxText{at, limit, [=](int show) {
                           return show ? pDC->TextOut(at, y, text.c_str(), colour, 0)
                                       : pDC->GetTextExtent(text.c_str()).cx;
                       }};
    };

    const QMBCHqDataBuffer name = GetStockInfoName(stock);
    QMBCFenShiObj* page = m_pMsgWnd->GetFenShiObj();
    // A page whose chart is of another type gives null here, hence an empty time, and the clock is
    // left out.
    const auto* chart = page ? dynamic_cast<const QMBCFenshiAnalysis*>(page->GetFenshiObj()) : nullptr;
    const std::string time = chart ? chart->GetNewTime() : std::string();
    std::vector<BoxText> titles;
    // The code is shown only together with a name; without one, column 0 stays blank.
    if (!name.IsEmpty()) {
        // The whole-number division rounds the indent down to an even figure, 17 to 16 for
        // example.
        const int x = L + 2 * (textHeight / 2);
        titles.push_back(plain(x, y0, column(1), std::string(QMBBufferText(name)),
                               static_cast<std::uint32_t>(StyleColour(&QMBCDisStyleObj::m_nReportName))));
        titles.push_back(plain(x, y1, column(1), std::string(QMBBufferText(GetCodeInfoCode(stock.m_ciStockCode))),
                               static_cast<std::uint32_t>(StyleColour(&QMBCDisStyleObj::m_clTotalHand))));
    }
    // Name and code are fitted as one group, so a long name also narrows the font of the code.
    FitBoxFont(pDC, v, static_cast<int>(w / 10), titles);
    for (const BoxText& title : titles) title.draw(1);

    // The record is passed only when painting, so the measuring calls of the font search leave it
    // alone.
    const BoxText latest{column(1), column(2), [&](int show) {
                             return m_pMsgWnd->DrawText(pDC, m_pValues[0], reference, unit, decimals, column(1), y0, -1,
                                                        {0, show}, 0, show ? m_MaiMaiPrice.get() : nullptr);
                         }};
    // The wider limit gives the price its larger font: in a strip 600 wide it is 120 / 6 = 20,
    // against 120 / 10 = 12 for the other texts.
    FitBoxFont(pDC, v, static_cast<int>(w / 6), {latest});
    latest.draw(1);
    if (!time.empty()) {
        const BoxText clock = plain(column(1), y1, column(2), time, kBottomBoxPureWhite);
        FitBoxFont(pDC, v, static_cast<int>(w / 10), {clock});
        clock.draw(1);
    }

    // In a narrow strip the column's half width no longer clears its label:
    // a value then starts where the widest label (with its blank) ends.
    const auto x = [&](int c) { return std::max(column(c) + g - kValueBack, column(c) + kLabelIndent + labels); };
    // There is no next column to stop the last one, so its texts end short of the right edge
    // instead.
    const int last = right - kLabelIndent, x4 = x(4);
    std::vector<BoxText> values = {figure(m_pValues[1], x(2), y0, column(3)), figure(m_pValues[2], x(2), y1, column(3)),
                                   figure(m_pValues[3], x(3), y0, column(4)), figure(reference, x(3), y1, column(4))};
    // No percentage without a latest price or a previous close.
    if (const std::optional<StripChange> change = stripChange(m_pValues[0], reference)) {
        values.push_back(plain(x4, y0, last, change->text, change->colour));
    } else {
        // The dash joins the list like a figure, so it is measured and drawn in the same font as
        // the rest.
        values.push_back({x4, last, [=, this](int show) {
                              return m_pMsgWnd->DrawTextString(pDC, kTraceBottomBoxEmptyText, x4, y0, -1, 0, show, 0, 0,
                                                               0);
                          }});
    }
    // The ratio stands 4 to the right of the change above it, and the shift is part of its start
    // so that the fit test allows for it. Without a ratio, a plain 0 is drawn at the unshifted
    // place.
    if (const std::optional<StripRatio> ratio = stripRatio(*m_pMsgWnd, stock, lot)) {
        values.push_back({x4 + 4, last, [=, this](int show) {
                              return m_pMsgWnd->DrawText(pDC, ratio->value, 0, ratio->unit, 2, x4 + 4, y1, -1, {0, show});
                          }});
    } else {
        values.push_back({x4, last, [=, this](int show) {
                              return m_pMsgWnd->DrawText(pDC, 0, 0, 1, 0, x4, y1, -1, {0, show});
                          }});
    }
    // One font serves all six figures, so the widest of them decides the size for the group.
    FitBoxFont(pDC, v, static_cast<int>(w / 10), values);
    for (const BoxText& value : values) value.draw(1);
    pDC->SelectObjectFont(previous);
}

// Fixes the figures' font first, then anchors the two labelled columns to the right edge and gives
// the space left over to name, price and code. The caller must have checked the device and the
// window, and must restore the font afterwards.
void QMBCTraceBottomBox::DrawStackedBox(QMBCOrvCDC* pDC, int right, int bottom) {
    const std::shared_ptr<QMBCMacFont> base = pDC->m_pFont;
    const int L = m_DrawRect.left, T = m_DrawRect.top;
    const StockUserInfo* current = m_pMsgWnd->GetCurrentStock();
    const StockUserInfo stock = current ? *current : StockUserInfo{};
    const std::int32_t lot = current ? SetDataHand(&stock) : 0;
    const auto fix = static_cast<std::uint32_t>(StyleColour(&QMBCDisStyleObj::m_FixTextColor));
    const auto label = [pDC, fix](const char* text) -> StackedText {
        return [=](int x, int y, int show) {
            return show ? pDC->TextOut(x, y, text, fix, 0) : pDC->GetTextExtent(text).cx;
        };
    };
    const auto plain = [pDC](std::string text, std::uint32_t colour) -> StackedText {
        return [=](int x, int y, int show) {
            return show ? pDC->TextOut(x, y, text.c_str(), colour, 0) : pDC->GetTextExtent(text.c_str()).cx;
        };
    };

    // The two columns of labelled figures: the layout's first row of labels
    // over the column at the left, its second row over the one at the right.
    std::array<std::array<StackedText, kStackedRows>, 2> values{};
    // These stay empty when there is no data or no text. Calling an empty std::function throws, so
    // each is tested first or reached only when it has been set.
    StackedText name, code, clock, latest;
    if (lot != 0) {
        const std::int32_t reference = stock.m_lPrevClose;
        const std::uint16_t market = stock.m_ciStockCode.m_cCodeType;
        const std::int32_t unit = QMBCMsgWnd::GetStockPriceUnit(market);
        const std::int16_t decimals = QMBCMsgWnd::GetStockPriceDecimal(&stock.m_ciStockCode, 0);
        const auto figure = [=, this](std::int32_t number) -> StackedText {
            return [=, this](int x, int y, int show) {
                return m_pMsgWnd->DrawText(pDC, number, reference, unit, decimals, x, y, -1, {0, show});
            };
        };
        // The first index is the column and the second the row, as in kLabels, so that label and
        // figure meet in the drawing loop.
        values[0][0] = figure(m_pValues[1]);
        values[1][0] = figure(m_pValues[2]);
        values[0][1] = figure(m_pValues[3]);
        values[1][1] = figure(reference);
        if (const std::optional<StripChange> change = stripChange(m_pValues[0], reference)) {
            values[0][2] = plain(change->text, change->colour);
        } else {
            values[0][2] = [=, this](int x, int y, int show) {
                return m_pMsgWnd->DrawTextString(pDC, kTraceBottomBoxEmptyText, x, y, -1, 0, show, 0, 0, 0);
            };
        }
        if (const std::optional<StripRatio> ratio = stripRatio(*m_pMsgWnd, stock, lot)) {
            values[1][2] = [=, this](int x, int y, int show) {
                return m_pMsgWnd->DrawText(pDC, ratio->value, 0, ratio->unit, 2, x, y, -1, {0, show});
            };
        } else {
            values[1][2] = [=, this](int x, int y, int show) {
                return m_pMsgWnd->DrawText(pDC, 0, 0, 1, 0, x, y, -1, {0, show});
            };
        }
        const QMBCHqDataBuffer stockName = GetStockInfoName(stock);
        if (!stockName.IsEmpty()) {
            name = plain(std::string(QMBBufferText(stockName)),
                         static_cast<std::uint32_t>(StyleColour(&QMBCDisStyleObj::m_nReportName)));
            code = plain(std::string(QMBBufferText(GetCodeInfoCode(stock.m_ciStockCode))),
                         static_cast<std::uint32_t>(StyleColour(&QMBCDisStyleObj::m_clTotalHand)));
        }
        QMBCFenShiObj* page = m_pMsgWnd->GetFenShiObj();
        const auto* chart = page ? dynamic_cast<const QMBCFenshiAnalysis*>(page->GetFenshiObj()) : nullptr;
        if (const std::string time = chart ? chart->GetNewTime() : std::string(); !time.empty())
            clock = plain(time, kBottomBoxPureWhite);
        latest = [=, this](int x, int y, int show) {
            return m_pMsgWnd->DrawText(pDC, m_pValues[0], reference, unit, decimals, x, y, -1, {0, show}, 0,
                                       show ? m_MaiMaiPrice.get() : nullptr);
        };
    }

    const auto width = [](const StackedText& text) { return text ? text(0, 0, 0) : 0; };
    struct Column {
        int label = 0, value = 0;
    };
    // Measured in the font made current.
    const auto columns = [&] {
        // Widest label and widest figure are taken separately for each column, because they may
        // come from different rows.
        std::array<Column, 2> out{};
        for (int c = 0; c < 2; ++c)
            for (int r = 0; r < kStackedRows; ++r) {
                out[c].label = std::max(out[c].label, pDC->GetTextExtent(kLabels[c][r]).cx);
                out[c].value = std::max(out[c].value, width(values[c][r]));
            }
        return out;
    };
    // Labels of 30 and 30 with figures of 40 and 35 make 30 + 40 + 6 + 30 + 35 = 141.
    const auto blockWidth = [](const std::array<Column, 2>& c) {
        return c[0].label + c[0].value + kStackedColumnGap + c[1].label + c[1].value;
    };
    const int left = L + kStackedMargin;
    // For a block of 141 in a strip from 0 to 240, this leaves 240 - 4 - 141 - 6 - 4 = 85 for the
    // texts at the left. It can be negative when the block alone is too wide.
    const auto roomLeft = [&](const std::array<Column, 2>& c) {
        return right - kStackedMargin - blockWidth(c) - kStackedColumnGap - left;
    };
    const auto bottomRowWidth = [&] {
        const int a = width(code), b = width(clock);
        return a + b + (a > 0 && b > 0 ? kStackedCodeGap : 0);
    };

    // The largest figures' font in which the block and the name column fit.
    int size = kStackedFontLargest;
    std::array<Column, 2> laid{};
    // Sizes run from 14 down to 11, and the smallest is accepted even if something does not fit.
    // The widths in laid therefore belong to the font that is current on leaving. The latest price
    // has no say here, as it is fitted on its own further down.
    for (;; --size) {
        pDC->SelectObjectFont(stackedFont(base, size));
        laid = columns();
        const int room = roomLeft(laid);
        if (size == kStackedFontSmallest || (room >= width(name) && room >= bottomRowWidth())) break;
    }
    // Kept because the price may try larger fonts and has to be able to return to this one.
    const std::shared_ptr<QMBCMacFont> figures = pDC->m_pFont;
    const int room = roomLeft(laid);
    const double rowHeight = static_cast<double>(bottom - T) / kStackedRows;
    // Centres a line of the current font in its row, so the font must be selected before the call.
    // In a strip 60 high with a font 14 high, row 1 starts at 20 + (20 - 14) / 2 = 23.
    const auto rowY = [&](int row) {
        const int line = pDC->m_pFont && pDC->m_pFont->m_hFont ? pDC->m_pFont->GetFontHeight() : 0;
        return static_cast<int>(T + rowHeight * row + (rowHeight - line) / 2);
    };

    const int blockLeft = right - kStackedMargin - blockWidth(laid);
    for (int c = 0; c < 2; ++c) {
        // The right column starts where the left one's label and figure widths end, plus the gap.
        const int x = c == 0 ? blockLeft : blockLeft + laid[0].label + laid[0].value + kStackedColumnGap;
        for (int r = 0; r < kStackedRows; ++r) {
            const int y = rowY(r);
            label(kLabels[c][r])(x, y, 1);
            // Figures end at their column's right edge.
            if (values[c][r]) values[c][r](x + laid[c].label + laid[c].value - width(values[c][r]), y, 1);
        }
    }
    // Without data the labels stand alone; latest was not set in that case and must not be called.
    if (lot == 0) return;

    if (name) name(left, rowY(0), 1);
    int x = left;
    // Drawing returns the width, which moves the clock past the code; without a code the clock
    // starts at the left margin.
    if (code) x += code(x, rowY(2), 1) + kStackedCodeGap;
    if (clock) clock(x, rowY(2), 1);
    // Only the width is tested. At the figures' own size the price is accepted without a test, so
    // the loop always leaves a font selected.
    for (int priceSize = kStackedPriceLargest; priceSize >= size; --priceSize) {
        pDC->SelectObjectFont(priceSize == size ? figures : stackedFont(base, priceSize));
        if (priceSize == size || width(latest) <= room) break;
    }
    // The row position is worked out after the price font is chosen, as it depends on that font's
    // height.
    latest(left, rowY(1), 1);
}

int QMBCTraceBottomBox::OnLButtonDblClk(std::uint32_t nFlags, QMBCOrvPoint point) {
    if (!m_pMsgWnd || m_pMsgWnd->ShowHistoryTrend()) return 0;
    return IsClickPrice(nFlags, point);
}

// The message carries a bare pointer to the record, which the strip still owns and clears on the
// next drawing. The result tells whether the price was hit, not whether a window was there to
// receive the message.
int QMBCTraceBottomBox::IsClickPrice(std::uint32_t, QMBCOrvPoint point) {
    if (!m_MaiMaiPrice || m_MaiMaiPrice->m_cFlag == 0 || !QMBPtInRect(m_MaiMaiPrice->m_rcPrice, point)) return 0;
    if (m_pMsgWnd)
        m_pMsgWnd->OnBackMsg(MSG_CLICK_PRICE, platform::MsgParam(m_MaiMaiPrice.get()), platform::MsgParam(0));
    return 1;
}
