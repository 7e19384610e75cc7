/*
 * Draws a single line of labelled figures, in one of two sets chosen by m_nMode. Draw first runs
 * the layout on a measuring context to find a font in which the line fits, then once more on the
 * real device. m_x and m_nPrevWidth form a cursor shared by the helpers: label steps past the
 * previous figure and writes the caption, the figure is drawn at m_x, and its width is then
 * stored, so the calls must keep that order. takeReference comes before them, since prices and
 * percentages depend on the reference, unit and decimals it sets.
 */
#include "charts/QMBCTraceBox.h"

#include "charts/QMBCDrawBase.h"
#include "core/QMBCDisStyleObj.h"
#include "core/QMBCMacFont.h"
#include "core/QMBCOrvCDC.h"
#include "market/QMBCFenShiObj.h"
#include "market/QMBCMsgWnd.h"

#include <algorithm>
#include <limits>

namespace {

// Added once after a label and once after a figure.
constexpr int kItemGap = 2;
constexpr std::int32_t kMaskNoPlusZero = 17;  // no "+", an empty value is " 0"
constexpr std::int32_t kMaskZero = 16;        // an empty value is " 0"
constexpr std::int32_t kMaskPercent = 4;
constexpr std::uint32_t kPlainWhite = 0xFFFFFF;
// The line steps down to no smaller a font than this to end inside its box.
constexpr int kSmallestLineFont = 10;

// Takes products computed in 64 bits back to 32 without wrapping. The lower limit is one above the
// smallest value, so the result can still be negated.
std::int32_t clamped(std::int64_t v) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, std::numeric_limits<std::int32_t>::min() + 1,
                                                              std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

QMBCTraceBox::QMBCTraceBox(const QMBCOrvRect& rect, QMBCMsgWnd* pMsgWnd) : QMBCBase(rect, pMsgWnd, nullptr) {
    m_bShow = 1;
}

// Mode, reference, unit and decimals are left as they are.
void QMBCTraceBox::Empty() {
    m_lTime.Empty();
    m_pValues.fill(0);
}

void QMBCTraceBox::Draw(QMBCOrvCDC* pDC) {
    if (!pDC || !IsShow() || QMBIsRectEmpty(&m_DrawRect) || !m_pMsgWnd) return;
    QMBCFenShiObj* page = m_pMsgWnd->GetFenShiObj();
    if (!page) return;
    if (!page->IsTechPage() && !page->IsFenShiPage()) return;
    // The sixth item exists only on the time-share page of a stock pane, where slot 3 goes to the
    // average and the hand figure needs a place of its own.
    int items = 5;
    if (page->IsFenShiPage()) {
        QMBCBase* price = page->GetFenshiPrice();
        if (price && price->IsStockType(0)) items = 6;
    }
    const std::int32_t grid = StyleColour(&QMBCDisStyleObj::m_GridColor);
    // Returns where the line ends, without the gap stored after the last figure. A figure 48 wide
    // at 200 leaves m_nPrevWidth at 50, so the end is 200 + 50 - 2 = 248.
    const auto line = [&](QMBCOrvCDC* dc) {
        if (m_nMode != 0)
            DrawGridBoxEx(dc, m_DrawRect.left, m_DrawRect.top, m_DrawRect.right, m_DrawRect.bottom, 1, items, grid);
        else
            DrawGridBox(dc, m_DrawRect.left, m_DrawRect.top, m_DrawRect.right, m_DrawRect.bottom, 1, items, grid);
        return m_x + m_nPrevWidth - kItemGap;
    };
    // A line that would run past the box's right edge (a date and four
    // five-digit prices in a narrow K-line panel) is drawn in the largest
    // smaller font in which it ends inside.
    const std::shared_ptr<QMBCMacFont> previous = pDC->m_pFont;
    if (previous && previous->m_hFont) {
        // Has no drawing handle and only carries the font in which widths are taken.
        QMBCOrvCDC measure;
        measure.m_hDC = nullptr;
        measure.m_pFont = previous;
        // The line is measured in the current font first, so one that fits is left unchanged.
        // Otherwise a font of width 14 goes to 13, 12, 11 and 10, and 10 is kept even if the line
        // is still too long.
        for (int size = previous->GetFontWidth() - 1; line(&measure) > m_DrawRect.right && size >= kSmallestLineFont;
             --size) {
            std::shared_ptr<QMBCMacFont> smaller = previous->CreateCopyFont(nullptr, size);
            // The last usable font stays in the measuring context and is the one selected below.
            if (!smaller || !smaller->m_hFont) break;
            measure.m_pFont = std::move(smaller);
        }
        pDC->SelectObjectFont(measure.m_pFont);
    }
    // The passes do not disturb each other, because the layout sets the cursor back to the left
    // edge each time.
    line(pDC);
    if (previous) pDC->SelectObjectFont(previous);
}

// Without a current stock the earlier reference, unit and decimals stay in force together.
void QMBCTraceBox::takeReference(std::int32_t lReference) {
    const StockUserInfo* stock = m_pMsgWnd ? m_pMsgWnd->GetCurrentStock() : nullptr;
    if (!stock) return;
    const std::uint16_t market = stock->m_ciStockCode.m_cCodeType;
    m_lUnit = QMBCMsgWnd::GetStockPriceUnit(market);
    m_nDecimal = QMBCMsgWnd::GetStockPriceDecimal2(market, lReference);
    m_lReference = lReference;
}

// Must run before the next figure's width replaces m_nPrevWidth. With m_x at 100, a previous width
// of 42 and a label 14 wide, the label goes to 142 and the figure to 142 + 14 + 2 = 158. An empty
// text only moves the cursor.
void QMBCTraceBox::label(QMBCOrvCDC* pDC, const char* text) {
    const int labelX = m_x + m_nPrevWidth;
    const int width = text && *text ? pDC->TextOut(labelX, m_y, text, static_cast<std::uint32_t>(StyleColour(&QMBCDisStyleObj::m_FixTextColor)), 0) : 0;
    m_x = labelX + width + kItemGap;
}

// Expects a difference already multiplied by 100 and uses the reference as unit: a change of 50 on
// 2000 comes as 5000 and stands for 2.50 percent. Callers must rule out a zero reference.
std::string QMBCTraceBox::percentText(std::int64_t lValue) const {
    QMBCHqDataBuffer buffer;
    const char* text = QMBCMsgWnd::LongToString(clamped(lValue), 0, m_lReference, 2, &buffer, kMaskZero);
    return std::string(text ? text : "") + "%";
}

// Without a price (no trade yet) the change and its percentage have no
// value either, as on the quote panel.
int QMBCTraceBox::noValue(QMBCOrvCDC* pDC) {
    QMBCHqDataBuffer buffer;
    const char* text = QMBCMsgWnd::LongToString(0, 0, 0, 0, &buffer);
    // Draws the text LongToString gives for an empty value, less its first character.
    return value(pDC, text ? std::string(text).substr(1) : std::string(), StyleColour(&QMBCDisStyleObj::m_clWhite));
}

// Returns the width drawn, or 0 when there is nothing to draw, so the cursor then advances by the
// gap alone.
int QMBCTraceBox::value(QMBCOrvCDC* pDC, const std::string& text, std::int32_t colour) {
    if (!m_pMsgWnd || text.empty()) return 0;
    return m_pMsgWnd->DrawTextString(pDC, text.c_str(), m_x, m_y, colour, 0, 1, 1, 0, 0);
}

// The slots change meaning with the page. On the technical page 0 to 3 are open, high, low and
// close; otherwise 0 is the price, 1 the change, 3 the average or the hand figure, and 4 the hand
// figure of a stock pane.
void QMBCTraceBox::DrawGridBox(QMBCOrvCDC* pDC, int left, int top, int, int bottom, int, int nYGrid, std::int32_t) {
    if (!pDC || !m_pMsgWnd) return;
    QMBCFenShiObj* page = m_pMsgWnd->GetFenShiObj();
    const bool tech = page && page->IsTechPage();
    QMBCBase* price = page ? page->GetFenshiPrice() : nullptr;
    const bool stockPane = !tech && price && price->IsStockType(0);
    const StockUserInfo* stock = m_pMsgWnd->GetCurrentStock();
    takeReference(stock ? stock->m_lPrevClose : m_lReference);
    m_x = left;
    // Centred by the style's text height, not the current font's, so the top of the line stays put
    // when Draw picks a smaller font.
    m_y = top + ((bottom - top) - QMBCDisStyleObj::m_szFont.cy) / 2;
    m_nPrevWidth = 0;
    auto drawn = [&](int width) { m_nPrevWidth = width + kItemGap; };
    for (int item = 0; item < nYGrid; ++item) {
        switch (item) {
        case 0:
            label(pDC, "");
            drawn(m_lTime.IsEmpty() ? 0
                                    : pDC->TextOut(m_x, m_y, m_lTime.data(),
                                                   static_cast<std::uint32_t>(StyleColour(&QMBCDisStyleObj::m_clFenshiBottomHor)), 0));
            break;
        case 1:
            label(pDC, tech ? "开" : stockPane ? "价" : "指");
            drawn(m_pMsgWnd->DrawText(pDC, m_pValues[0], m_lReference, m_lUnit, m_nDecimal, m_x, m_y, -1, {}));
            break;
        case 2:
            label(pDC, tech ? "高" : "涨");
            if (tech)
                drawn(m_pMsgWnd->DrawText(pDC, m_pValues[1], m_lReference, m_lUnit, m_nDecimal, m_x, m_y, -1, {},
                                          kMaskNoPlusZero));
            else if (m_pValues[0] < 1)
                drawn(noValue(pDC));
            else
                drawn(m_pMsgWnd->DrawText(pDC, m_pValues[1], 0, m_lUnit, m_nDecimal, m_x, m_y, -1, {.bDispAddSub = 1},
                                          kMaskNoPlusZero));
            break;
        case 3:
            label(pDC, tech ? "低" : "幅");
            if (tech) {
                drawn(m_pMsgWnd->DrawText(pDC, m_pValues[2], m_lReference, m_lUnit, m_nDecimal, m_x, m_y, -1, {}));
            } else if (m_pValues[0] > 0 && m_lReference != 0) {
                // Widened to 64 bits before the multiplication, which could overflow 32.
                const std::string text = percentText(static_cast<std::int64_t>(m_pValues[1]) * 100);
                // The first character decides the colour. A minus stays in the text, whereas a
                // plus or any other leading character is cut off. The percent sign guarantees that
                // there is a character to read.
                if (text[0] == '-')
                    drawn(value(pDC, text, StyleColour(&QMBCDisStyleObj::m_DownColor)));
                else
                    drawn(value(pDC, text.substr(1),
                                text[0] == '+' ? StyleColour(&QMBCDisStyleObj::m_UpColor) : static_cast<std::int32_t>(kPlainWhite)));
            } else if (m_pValues[0] < 1) {
                drawn(noValue(pDC));
            } else {
                // Reached when there is a price but the reference is 0, so no percentage can be
                // formed.
                drawn(m_pMsgWnd->DrawText(pDC, 0, m_lReference, m_lUnit, m_nDecimal, m_x, m_y, -1, {},
                                          kMaskZero));
            }
            break;
        case 4:
            label(pDC, tech ? "收" : stockPane ? "均" : "手");
            if (tech || stockPane)
                drawn(m_pMsgWnd->DrawText(pDC, m_pValues[3], m_lReference, m_lUnit, m_nDecimal, m_x, m_y, -1, {}));
            else
                drawn(m_pMsgWnd->DrawText(pDC, m_pValues[3], 0, 1, 0, m_x, m_y, StyleColour(&QMBCDisStyleObj::m_clXianShou), {}));
            break;
        case 5:
            // Leaving before the label keeps the cursor on the previous item, so the line end
            // computed in Draw stays right.
            if (tech || !stock || (stock->m_ciStockCode.m_cCodeType & 0xF000) == 0x8000) break;
            label(pDC, "手");
            drawn(m_pMsgWnd->DrawText(pDC, m_pValues[4], 0, 1, 0, m_x, m_y, StyleColour(&QMBCDisStyleObj::m_clXianShou), {}));
            break;
        default:
            break;
        }
    }
}

// In this mode slot 1 is the high, 2 the low, 3 the closing price, 4 the reference and 5 the
// turnover.
void QMBCTraceBox::DrawGridBoxEx(QMBCOrvCDC* pDC, int left, int top, int, int bottom, int, int nYGrid,
                                 std::int32_t) {
    if (!pDC || !m_pMsgWnd) return;
    // The reference comes with the values here instead of from the stock's previous close.
    takeReference(m_pValues[4]);
    m_x = left;
    m_y = top + ((bottom - top) - QMBCDisStyleObj::m_szFont.cy) / 2;
    m_nPrevWidth = 0;
    auto drawn = [&](int width) { m_nPrevWidth = width + kItemGap; };
    const std::int32_t lastClose = m_pValues[3];
    const std::int32_t byClose = lastClose > m_lReference   ? StyleColour(&QMBCDisStyleObj::m_UpColor)
                                 : lastClose < m_lReference ? StyleColour(&QMBCDisStyleObj::m_DownColor)
                                                            : StyleColour(&QMBCDisStyleObj::m_clWhite);
    // Guards both percentages below, which use the reference as divisor.
    const bool haveRange = m_pValues[0] > 0 && m_lReference != 0;
    for (int item = 0; item < nYGrid; ++item) {
        switch (item) {
        case 0:
            label(pDC, "最高");
            drawn(m_pMsgWnd->DrawText(pDC, m_pValues[1], m_lReference, m_lUnit, m_nDecimal, m_x, m_y, -1, {}));
            break;
        case 1:
            label(pDC, "最低");
            drawn(m_pMsgWnd->DrawText(pDC, m_pValues[2], m_lReference, m_lUnit, m_nDecimal, m_x, m_y, -1, {}));
            break;
        case 2:
            label(pDC, "涨幅");
            if (haveRange) {
                // A close of 1050 on 1000 passes 5000, that is 5.00 percent. The leading character
                // is cut unless the close has fallen, when it is the minus.
                const std::string text = percentText((static_cast<std::int64_t>(lastClose) - m_lReference) * 100);
                drawn(value(pDC, lastClose < m_lReference ? text : text.substr(1), byClose));
            } else {
                drawn(m_pMsgWnd->DrawText(pDC, 0, m_lReference, m_lUnit, m_nDecimal, m_x, m_y, -1, {},
                                          kMaskZero));
            }
            break;
        case 3:
            label(pDC, "振幅");
            if (haveRange) {
                // High less low against the reference: 1080 and 1020 on 1000 pass 6000, that is
                // 6.00 percent. The colour follows the change, not the range itself.
                const std::string text =
                    percentText((static_cast<std::int64_t>(m_pValues[1]) - m_pValues[2]) * 100);
                drawn(value(pDC, text.substr(1), byClose));
            } else {
                drawn(m_pMsgWnd->DrawText(pDC, 0, m_lReference, m_lUnit, m_nDecimal, m_x, m_y, -1, {},
                                          kMaskZero));
            }
            break;
        case 4:
            label(pDC, "换手");
            // The value is held in hundredths, so 235 with unit 100 stands for 2.35.
            drawn(m_pMsgWnd->DrawText(pDC, m_pValues[5], 0, 100, 2, m_x, m_y, StyleColour(&QMBCDisStyleObj::m_clTotalHand), {}, kMaskPercent));
            break;
        default:
            break;
        }
    }
}
