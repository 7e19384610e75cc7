// The K-line page's geometry per window layout, its drawing around the panes
// (labels, time marks, cursor and range lines, fund information box), the
// time texts of bars and the zoom.
#include "charts/QMBCTechAnalysis.h"

#include "charts/QMBCTraceBox.h"
#include "core/QMBCDisStyleObj.h"
#include "core/QMBCHqDataBufferArray_Kpe.h"
#include "core/QMBCOrvCDC.h"
#include "core/QMBDrawImageData.h"
#include "market/QMBCMsgWnd.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

namespace {

// Height of the label and time rows. The offsets 26 and 27 in SetSize come from it: a row from 1
// to 26, then the content one unit below.
constexpr int kRow = 25;
constexpr float kLabelSize = 13;
constexpr float kFsLabelSize = 14;
constexpr int kLabelFormat = 0x20000000;
constexpr int kRangeAlpha = 30;
constexpr int kLeftAligned = 36, kRightAligned = 38;
// From this value upwards a fund's percentage is drawn in the down colour; the 28 bits below it
// hold the size.
constexpr std::uint32_t kFundSignBit = 0x10000000;
constexpr std::int32_t kLayoutDateModulus = 100000000;
constexpr int kStripGap = 5, kFundStripGap = 20, kStripMargin = 2;
constexpr int kFundBoxHeight = 50;
// Between a legend's last value and the label beside it.
constexpr int kLegendGap = 4;

// Null when there is no style or no settings; callers then treat each option as switched on.
const QMBCHqDataBufferArray_Kpe* techLayoutSettings() { return g_pDefStyle ? g_pDefStyle->m_pParam.get() : nullptr; }
std::uint32_t techLayoutColour(std::int32_t QMBCDisStyleObj::*field) { return static_cast<std::uint32_t>(StyleColour(field)); }
std::uint32_t labelColour() { return static_cast<std::uint32_t>(QMBCDisStyleObj::OrvRGB(39, 74, 144)); }
std::uint32_t rangeColour() { return static_cast<std::uint32_t>(QMBCDisStyleObj::OrvRGB(255, 193, 49)); }

// An image object can exist without a loaded bitmap, so the handle is tested too.
bool hasImage(const std::shared_ptr<QMBCMacImage>& image) { return image && image->m_hImage; }

// A label's background: the image when it loaded, else a rounded rectangle.
void labelBack(QMBCOrvCDC* pDC, const QMBCOrvRect& rect, const std::shared_ptr<QMBCMacImage>& image) {
    if (hasImage(image)) QMBDrawImage(pDC->m_hDC, rect, image.get(), 0, 0);
    else pDC->FillRoundRect(rect, labelColour());
}

}  // namespace

// ---- Layout ----

void QMBCTechAnalysis::SetSize(const QMBCOrvRect& rect) {
    // An empty rectangle keeps the previous one, which lets a caller lay the page out again in
    // place after a change of kind or settings.
    if (!QMBIsRectEmpty(&rect)) m_DrawRect = rect;
    const QMBCOrvRect& D = m_DrawRect;
    const int cx = QMBCDisStyleObj::m_szFont.cx;
    // The extra 4 applies only when the style draws a vertical scale and the K-line pane is not
    // forced to keep it inside; nLeftMargin combines it with the font width.
    const int g = g_pDefStyle && g_pDefStyle->m_nDrawVerScale && m_pKLineObj && m_pKLineObj->m_nForceInner == 0 ? 4 : 0;
    const int h = nLeftMargin(cx, g);
    // Cleared up front because only the plain layout sets it again; MouseDown takes an empty
    // rectangle to mean there is no label to hit.
    m_rcDrawFs = QMBCOrvRect{};
    // The bottom corners serve as paging buttons, and their top also fixes the row in which Draw
    // places the time marks.
    m_rcDrawLeft = QMBCOrvRect{D.left, D.bottom - kRow, D.left + 4 * cx, D.bottom};
    m_rcDrawRight = QMBCOrvRect{D.right - 4 * cx, D.bottom - kRow, D.right, D.bottom};
    const QMBCOrvRect zqPlain{D.right - 4 * cx, D.top + 1, D.right, D.top + 26};
    QMBCTraceBox* box = TraceBox();
    // The strip lies exactly over the data box, so without a box there is nowhere to put it and it
    // is hidden.
    auto placeStrip = [&](int gap) {
        if (!m_pPriodBtn) return;
        if (!box) {
            m_pPriodBtn->SetShow(0);
            return;
        }
        m_pPriodBtn->SetSpace(gap);
        // Button ids follow the period index: period 5 selects id 1662.
        m_pPriodBtn->SetPriodIndex(1657 + m_nPKLineType);
        m_pPriodBtn->SetShow(1);
        m_pPriodBtn->SetSize(box->GetRect(), kStripMargin);
    };
    auto place = [](QMBCDrawPKLine* pane, const QMBCOrvRect& r, int show) {
        if (!pane) return;
        pane->SetDrawRect(r);
        pane->Show(show);
    };
    // In a split window the K-line pane takes all the height above the bottom row, and the period
    // name moves into that row between the two paging corners.
    if (m_nKLineType == 1 && isSplit()) {
        m_rcDrawZq = QMBCOrvRect{m_rcDrawLeft.right, D.bottom - kRow, m_rcDrawRight.left, D.bottom};
        place(m_pKLineObj, QMBCOrvRect{D.left + h, D.top, D.right, D.bottom - kRow}, 1);
        m_rcDrawContent = QMBCOrvRect{D.left + h, D.top + 2, D.right, D.bottom - kRow};
        return;
    }
    if (m_nKLineType == 1 && isHorizontal()) {
        if (m_pPriodBtn) m_pPriodBtn->InitByMenuData(nullptr);
        placeStrip(kStripGap);
        m_rcDrawContent = QMBCOrvRect{D.left + h, D.top, D.right, D.bottom - kRow};
        const QMBCOrvRect& c = m_rcDrawContent;
        // The indicator takes the lowest fifth: with a height of 500 it gets 100 and the K-line
        // pane 399, leaving a gap of one.
        const int fifth = (c.bottom - c.top) / 5;
        if (m_pTechAnaObj) {
            place(m_pTechAnaObj, QMBCOrvRect{c.left, c.bottom - fifth, c.right, c.bottom}, 1);
            m_pTechAnaObj->m_bIsDrawTitle = 0;
            m_pTechAnaObj->m_bIsDrawName = 0;
        }
        place(m_pKLineObj, QMBCOrvRect{c.left, c.top, c.right, c.bottom - fifth - 1}, 1);
        if (m_pKLineObj) m_pKLineObj->m_bIsDrawTitle = 0;
        return;
    }
    if (m_nKLineType == 1) {
        m_rcDrawZq = zqPlain;
        m_rcDrawContent = QMBCOrvRect{D.left + h, D.top + 27, D.right, D.bottom - kRow};
        const QMBCOrvRect& c = m_rcDrawContent;
        // The K-line pane takes three fifths. With content 500 high it ends at 300, the indicator
        // label fills 300 to 325 and the indicator pane runs from 327 to 502.
        const int K = 3 * (c.bottom - c.top) / 5;
        place(m_pKLineObj, QMBCOrvRect{c.left, c.top, c.right, c.top + K}, 1);
        m_rcDrawZb = QMBCOrvRect{c.right - 4 * cx, c.top + K, c.right, c.top + K + kRow};
        if (m_pTechAnaObj) {
            place(m_pTechAnaObj, QMBCOrvRect{c.left, c.top + K + 27, c.right, c.bottom + 2}, 1);
            // Only a starting row at the top of the indicator pane; DrawFsName narrows it around
            // the cursor line when it draws the label.
            m_rcDrawFs = m_pTechAnaObj->GetDrawRect();
            m_rcDrawFs.bottom = m_rcDrawFs.top + kRow;
        }
        const QMBCHqDataBufferArray_Kpe* param = techLayoutSettings();
        const bool wantTech = !param || param->GetGifWantana() != 0;
        const bool wantVolume = !param || param->GetGifVolume() != 0;
        // Turning the indicator off hides its pane, but the K-line pane grows into the space only
        // when volume is off as well.
        if (!wantTech) {
            if (m_pTechAnaObj) m_pTechAnaObj->Show(0);
            if (!wantVolume) place(m_pKLineObj, c, 1);
        }
        // Comes last because it shortens the legends of panes placed above and needs both label
        // rectangles to be set.
        endLegendsBeforeLabels();
        return;
    }
    if (m_nKLineType == 2) {
        m_rcDrawZq = zqPlain;
        m_rcDrawContent = QMBCOrvRect{D.left + h, D.top + 27, D.right, D.bottom - kRow};
        place(m_pKLineObj, m_rcDrawContent, 1);
        // Kind 2 has no indicator; the empty rectangle also leaves nothing of an earlier layout
        // behind.
        place(m_pTechAnaObj, QMBCOrvRect{}, 0);
        return;
    }
    if (m_nKLineType == 4 || m_nKLineType == 5) {
        if (m_pPriodBtn) m_pPriodBtn->InitOutFund();
        placeStrip(kFundStripGap);
        m_rcDrawZq = zqPlain;
        m_rcDrawContent = isSplit() ? QMBCOrvRect{D.left + h, D.top, D.right, D.bottom - kRow}
                                    : QMBCOrvRect{D.left + h, D.top + 27, D.right, D.bottom - kRow - kFundBoxHeight};
        place(m_pKLineObj, m_rcDrawContent, 1);
        const QMBCOrvRect& c = m_rcDrawContent;
        // The pane is hidden, yet its rectangle is still needed: Draw hands it to DrawOutFundInfo
        // as the place of the fund box.
        place(m_pTechAnaObj, QMBCOrvRect{0, c.bottom, c.right, c.bottom + kFundBoxHeight}, 0);
    }
}

// Only ever moves a legend's right end leftwards, so calling it twice changes nothing more. A
// label starting at 300 ends the legend at 296 or earlier.
void QMBCTechAnalysis::endLegendsBeforeLabels() {
    if (m_nKLineType != 1 || isSplit() || isHorizontal()) return;
    const auto endBefore = [](QMBCDrawPKLine* pane, const QMBCOrvRect& label) {
        if (pane) pane->m_rectValue.right = std::min(pane->m_rectValue.right, label.left - kLegendGap);
    };
    endBefore(m_pKLineObj, m_rcDrawZq);
    endBefore(m_pTechAnaObj, m_rcDrawZb);
}

// Null when the pane is missing or hidden, which lets drawing and hit tests skip it with one
// check.
QMBCDrawPKLine* QMBCTechAnalysis::shownTechPane() const {
    return m_pTechAnaObj && m_pTechAnaObj->IsShow() ? m_pTechAnaObj : nullptr;
}

// ---- Drawing ----

void QMBCTechAnalysis::Draw(QMBCOrvCDC* pDC) {
    // Nothing is drawn without an area, a K-line pane or a window, since everything below reads
    // them unchecked.
    if (!pDC || QMBIsRectEmpty(&m_DrawRect) || !IsDraw() || !m_pKLineObj || !m_pMsgWnd) return;
    m_pKLineObj->Draw(pDC);
    const bool horizontal = isHorizontal();
    if (QMBCTraceBox* box = TraceBox()) {
        // Kind 1 brings the box back on each draw, and so does a range in the horizontal layout.
        // The mode tells it whether its slots hold a single bar or range statistics.
        if (m_nKLineType == 1 || (horizontal && m_nAreaCalc)) box->Show(1);
        box->m_nMode = horizontal ? m_nAreaCalc : 0;
    }
    // Strip and box share one rectangle, so the strip appears only while neither a cursor line nor
    // a range needs the box. This has to be set before DrawButton below.
    if (m_pPriodBtn) m_pPriodBtn->SetShow(!m_bDrawCurLine && !m_nAreaCalc ? 1 : 0);
    if (m_nKLineType != 2) {
        if (QMBCDrawPKLine* tech = shownTechPane()) tech->Draw(pDC);
        // The rectangle is taken even from a hidden pane, as the fund kinds keep their box there.
        // For other kinds the call returns at once.
        DrawOutFundInfo(m_pTechAnaObj ? m_pTechAnaObj->GetDrawRect() : QMBCOrvRect{}, pDC);
        if (!horizontal && !isSplit() && m_nKLineType == 1 && shownTechPane()) DrawZbName(pDC, m_rcDrawZb);
        if (horizontal && m_pPriodBtn) m_pPriodBtn->DrawButton(pDC);
    }
    if (!horizontal && m_nKLineType == 1) DrawKLineName(pDC, m_rcDrawZq);
    // Centres the text in the bottom row: a font 15 high starts 5 below the row's top.
    DrawTimeMark(pDC, m_rcDrawLeft.top + (kRow - QMBCDisStyleObj::m_szFont.cy) / 2);

    const std::uint32_t line = m_nAreaCalc ? rangeColour() : techLayoutColour(&QMBCDisStyleObj::m_clWhite);
    // Kind 2 counts its own money-flow records, since its drawing does not come from the bars.
    const bool held = m_nKLineType == 2 ? m_nZJLCTech > 0 : m_nValueNum > 0;
    const QMBCOrvRect k = m_pKLineObj->GetDrawRect();
    QMBCDrawPKLine* tech = shownTechPane();
    // Drawn in two pieces, so the line does not cross the label row between the panes.
    auto vertical = [&](int x) {
        pDC->Line(x, k.top, x, k.bottom, line);
        if (tech) pDC->Line(x, tech->GetDrawRect().top, x, tech->GetDrawRect().bottom, line);
    };
    bool fill = false;
    // The range's second edge comes first and permits the fill, but the area is painted only when
    // the first edge is valid too, after both lines.
    if (m_nAreaCalc && m_nSecondLine >= 0 && held && m_bDrawCurLine && !isSplit()) {
        vertical(m_nSecondLine);
        fill = true;
    }
    if (m_prevx >= 0 && held && m_bDrawCurLine && !isSplit()) {
        vertical(m_prevx);
        // Besides drawing the label, this moves m_rcDrawFs to the cursor line, where MouseDown
        // looks for the touch.
        if (m_nKLineType == 1) DrawFsName(pDC);
        if (fill) {
            const int bottom = tech ? tech->GetDrawRect().bottom : k.bottom;
            const QMBCOrvRect area{std::min(m_nSecondLine, m_prevx), k.top, std::max(m_nSecondLine, m_prevx), bottom};
            pDC->FillRectangle(area, line, kRangeAlpha);
        }
    }
}

void QMBCTechAnalysis::DrawZbName(QMBCOrvCDC* pDC, const QMBCOrvRect& rect) {
    if (!pDC || QMBIsRectEmpty(&rect)) return;
    const char* text = "指 标";
    const QMBCOrvSize ext = pDC->GetChineseTextExtent(text, nullptr, kLabelSize);
    labelBack(pDC, rect, m_pImgTech);
    // Centred both ways: in a box from 100 to 156 a text 30 wide starts at 113.
    pDC->TextChinese(rect.left + (rect.right - rect.left) / 2 - ext.cx / 2, rect.top + (kRow - ext.cy) / 2, text,
                     techLayoutColour(&QMBCDisStyleObj::m_clWhite), kLabelSize, kLabelFormat, nullptr);
}

void QMBCTechAnalysis::DrawKLineName(QMBCOrvCDC* pDC, const QMBCOrvRect& rect) {
    if (!pDC || QMBIsRectEmpty(&rect)) return;
    const char* text = m_strPKLineName.c_str();
    const QMBCOrvSize ext = pDC->GetChineseTextExtent(text, nullptr, kLabelSize);
    // In a split window the name stands as bare text in the bottom row.
    if (!isSplit()) labelBack(pDC, rect, m_pImgTech);
    pDC->TextChinese(rect.left + (rect.right - rect.left) / 2 - ext.cx / 2, rect.top + (kRow - ext.cy) / 2, text,
                     techLayoutColour(&QMBCDisStyleObj::m_clWhite), kLabelSize, kLabelFormat, nullptr);
}

void QMBCTechAnalysis::DrawFsName(QMBCOrvCDC* pDC) {
    // Not every period offers the label, and the horizontal layout has no row for it.
    if (!pDC || !ShowDayPeriodType() || isHorizontal() || QMBIsRectEmpty(&m_rcDrawFs)) return;
    const char* text = "分时";
    const QMBCOrvSize ext = pDC->GetChineseTextExtent(text, nullptr, kFsLabelSize);
    // The label is 1.2 text widths wide and centred on the line. Text 30 wide with the line at 200
    // gives 182 to 218, with the text starting at 185.
    const int half = static_cast<int>(0.6 * ext.cx);
    const QMBCOrvRect& D = m_DrawRect;
    m_rcDrawFs.left = m_prevx - half;
    m_rcDrawFs.right = m_prevx + half;
    // Near an edge the label keeps its full width and slides inside the page. With the right edge
    // at 210, the same label lies between 174 and 210.
    if (m_prevx + half > D.right) {
        m_rcDrawFs.right = D.right;
        m_rcDrawFs.left = D.right - static_cast<int>(1.2 * ext.cx);
    } else if (m_prevx - half < D.left) {
        m_rcDrawFs.left = D.left;
        m_rcDrawFs.right = D.left + static_cast<int>(1.2 * ext.cx);
    }
    // Only the height is fitted here; the top stays as SetSize placed it, so repeated draws do not
    // drift.
    m_rcDrawFs.bottom = m_rcDrawFs.top + ext.cy;
    pDC->FillRoundRect(m_rcDrawFs, labelColour());
    pDC->TextChinese(m_rcDrawFs.left + static_cast<int>(0.1 * ext.cx), m_rcDrawFs.top, text,
                     techLayoutColour(&QMBCDisStyleObj::m_clWhite), kFsLabelSize, kLabelFormat, nullptr);
}

void QMBCTechAnalysis::DrawTimeMark(QMBCOrvCDC* pDC, int y) {
    // Without records of the kind shown there are no times to mark.
    const bool held = m_nKLineType == 2 ? m_nZJLCTech > 0 : m_nValueNum > 0;
    if (!pDC || !held || !m_pKLineObj || !m_pMsgWnd) return;
    if (techLayoutSettings() && techLayoutSettings()->GetGifClock() == 0) return;
    const std::uint32_t textColour = techLayoutColour(&QMBCDisStyleObj::m_clFenshiBottomHor);
    // A negative position means the first visible bar is not placed, and then neither mark is
    // drawn.
    const int x0 = m_pKLineObj->GetDataPos(m_pKLineObj->GetFirstPoint());
    if (x0 < 0) return;
    const QMBCHqDataBuffer first = GetTime(m_pKLineObj->GetFirstPoint());
    m_strMark.assign(first.data() ? first.data() : "");
    if (m_strMark.size() > 255) m_strMark.resize(255);
    const QMBCOrvSize ext = pDC->GetTextExtent(m_strMark.c_str());
    const QMBCOrvRect& c = m_rcDrawContent;
    if (ext.cx <= m_DrawRect.right) {
        labelBack(pDC, QMBCOrvRect{c.left, y, c.left + ext.cx, y + ext.cy}, m_pImgDate);
        pDC->TextOut(c.left, y, m_strMark.c_str(), textColour, 0);
    }
    // GetLastPoint is taken as one past the last visible bar, hence the step back.
    const int last = m_pKLineObj->GetLastPoint() - 1;
    if (m_pKLineObj->GetDataPos(last) < 0) return;
    const QMBCHqDataBuffer lastText = GetTime(last);
    const char* text = lastText.data() ? lastText.data() : "";
    const QMBCOrvSize ext2 = pDC->GetTextExtent(text);
    const int x2 = c.right - ext2.cx;
    // The right mark is dropped when it would run into the left one: with x0 at 10 and a first
    // text 60 wide, it must start at 70 or later.
    if (x2 < x0 + ext.cx) return;
    labelBack(pDC, QMBCOrvRect{x2, y, c.right, y + ext2.cy}, m_pImgDate);
    pDC->TextOut(x2, y, text, textColour, 0);
}

void QMBCTechAnalysis::DrawOutFundInfo(const QMBCOrvRect& rect, QMBCOrvCDC* pDC) {
    if ((m_nKLineType != 4 && m_nKLineType != 5) || !pDC || QMBIsRectEmpty(&rect) || m_pData.empty()) return;
    QMBCOrvRect r = rect;
    // The fund box spans from the window's left edge rather than from the content's left margin.
    r.left = 0;
    pDC->Rectangle(r, techLayoutColour(&QMBCDisStyleObj::m_CoordinateColor));
    const int mid = r.top + (r.bottom - r.top) / 2;
    pDC->Line(r.left, mid, r.right, mid, techLayoutColour(&QMBCDisStyleObj::m_CoordinateColor));
    const StockCompDayDataEx& L = m_pData.back();
    // A single bar has no predecessor, so its close stays white instead of taking the up or down
    // colour.
    const StockCompDayDataEx* P = m_pData.size() >= 2 ? &m_pData[m_pData.size() - 2] : nullptr;
    // The right column is eight font widths wide; the left one takes the rest, less a gap of 12.
    const int g = (r.right - r.left) - 8 * QMBCDisStyleObj::m_szFont.cx;
    const std::uint32_t white = techLayoutColour(&QMBCDisStyleObj::m_clWhite);
    const std::uint32_t up = techLayoutColour(&QMBCDisStyleObj::m_UpColor), down = techLayoutColour(&QMBCDisStyleObj::m_DownColor);
    const QMBCHqDataBuffer nameBuffer = GetStockInfoName(m_stockInfo);
    const char* name = nameBuffer.data() ? nameBuffer.data() : "";
    auto cell = [&](const QMBCOrvRect& cellRect, const char* label, const std::string& value, std::uint32_t valueColour) {
        pDC->DrawText(label, cellRect, kLeftAligned, white);
        pDC->DrawText(value.c_str(), cellRect, kRightAligned, valueColour);
    };
    // The raw word is split into direction and size. 12500 reads "1.25%" in the up colour, and the
    // same size with the sign bit set reads "1.25%" in the down colour, without a minus sign. Zero
    // counts as up.
    auto fundText = [&](std::int32_t raw, std::uint32_t& valueColour) {
        const auto word = static_cast<std::uint32_t>(raw);
        valueColour = word < kFundSignBit ? up : down;
        char text[32];
        std::snprintf(text, sizeof text, "%.2f%%", static_cast<double>(word & 0x0FFFFFFF) / 10000.0);
        return std::string(text);
    };
    std::uint32_t closeColour = white;
    if (P && L.m_lClosePrice > P->m_lClosePrice) closeColour = up;
    else if (P && L.m_lClosePrice < P->m_lClosePrice) closeColour = down;
    char close[32];
    // Prices are held in ten-thousandths, so 12345 is shown as "1.2345".
    std::snprintf(close, sizeof close, "%.4f", L.m_lClosePrice / 10000.0);
    const QMBCOrvRect leftTop{0, r.top, g - 12, mid}, leftBottom{0, mid, g - 12, r.bottom};
    const QMBCOrvRect rightTop{g, r.top, r.right - 4, mid}, rightBottom{g, mid, r.right - 4, r.bottom};
    std::uint32_t c1 = white, c2 = white;
    if (m_nKLineType == 4) {
        pDC->DrawText("基金名称", leftTop, kLeftAligned, white);
        pDC->DrawText(name, leftTop, kRightAligned, techLayoutColour(&QMBCDisStyleObj::m_TitleColor));
        cell(leftBottom, "最新净值", close, closeColour);
        // Made in its own statement because fundText also sets the colour. Inside the call to
        // cell, the colour might be read before it was set, as argument order is not fixed.
        const std::string week = fundText(static_cast<std::int32_t>(L.m_lTotal), c1);
        const std::string month = fundText(L.m_lMoney, c2);
        cell(rightTop, "周涨幅", week, c1);
        cell(rightBottom, "月涨幅", month, c2);
    } else {
        // This kind has only three entries, so the name spans both rows on the left.
        const QMBCOrvRect leftAll{0, r.top, g - 12, r.bottom};
        pDC->DrawText("基金名称", leftAll, kLeftAligned, white);
        pDC->DrawText(name, leftAll, kRightAligned, techLayoutColour(&QMBCDisStyleObj::m_TitleColor));
        cell(rightTop, "万份收益", close, closeColour);
        const std::string yield = fundText(static_cast<std::int32_t>(L.m_lTotal), c1);
        cell(rightBottom, "七日年化", yield, c1);
    }
}

// ---- Time texts ----

QMBCHqDataBuffer QMBCTechAnalysis::GetTime(int nIndex) const {
    QMBCHqDataBuffer out;
    // Callers test the buffer's data for null, so an index outside the bars simply yields no text.
    if (nIndex < 0 || nIndex >= m_nValueNum) return out;
    char text[64] = {};
    if (m_nKLineType == 2) {
        const ZJLC* records = zjlcRecords();
        // Money-flow records have their own count, so the index is checked again before it is used
        // on them.
        if (!records || nIndex >= m_nZJLCTech) return out;
        std::snprintf(text, sizeof text, "%02d", records[nIndex].m_lLabel);
        out.CopyStr(text);
        return out;
    }
    if (nIndex >= static_cast<int>(m_pData.size())) return out;
    const auto value = static_cast<std::int32_t>(m_pData[static_cast<std::size_t>(nIndex)].m_lDate % kLayoutDateModulus);
    QMBCOrvTime t = LongToDate(value);
    // Hour and minute come straight from the digits; only the date parts go through LongToDate.
    const int hhmm = value % 10000;
    const int month = t.GetMonth(), day = t.GetDay(), hour = hhmm / 100, minute = hhmm % 100;
    const bool split = isSplit();
    // Periods from index 5 on hold a full date. For shorter ones 1020930 gives "01/02 09:30"; in a
    // split window it shrinks to "01/02 09" for period 4 and "02 09:30" for the rest.
    if (m_nPKLineType >= 5) std::snprintf(text, sizeof text, "%04d%02d%02d", t.GetYear(), month, day);
    else if (!split || !m_pMsgWnd) std::snprintf(text, sizeof text, "%02d/%02d %02d:%02d", month, day, hour, minute);
    else if (m_nPKLineType == 4) std::snprintf(text, sizeof text, "%02d/%02d %02d", month, day, hour);
    else std::snprintf(text, sizeof text, "%02d %02d:%02d", day, hour, minute);
    out.CopyStr(text);
    return out;
}

QMBCOrvTime QMBCTechAnalysis::LongToDate(std::int32_t lDate) {
    const std::int32_t v = lDate % kLayoutDateModulus;
    int year, month, day, hour = 0, minute = 0;
    // The largest mmddhhmm number, 12312359, lies below this bound, so anything above it must be a
    // date from 1970 on. 1020930 therefore reads as 2 January, 09:30.
    if (v > 19699999) {
        year = v / 10000;
        month = (v % 10000) / 100;
        day = v % 100;
    } else {
        year = QMBCOrvTime::GetCurrentTime().GetYear();
        month = v / 1000000;
        day = (v / 10000) % 100;
        hour = (v % 10000) / 100;
        minute = v % 100;
    }
    // Day 31 passes for each month, and mktime carries the excess over: 20230230 becomes 2 March
    // 2023.
    if (month < 1 || month > 12) month = 1;
    if (day < 1 || day > 31) day = 1;
    // Built here rather than by the time's own constructor, which takes no
    // year past 2038: the seconds hold dates up to 2106.
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    // Zero makes mktime read the local time as standard time instead of guessing whether summer
    // time applies.
    tm.tm_isdst = 0;
    const std::time_t seconds = std::mktime(&tm);
    // mktime returns -1 on failure, and a value beyond 32 bits would be cut off by the cast. Both
    // cases build the time from its parts instead.
    if (seconds < 0 || seconds > static_cast<std::time_t>(UINT32_MAX)) return QMBCOrvTime(year, month, day, hour, minute, 0, 0);
    return QMBCOrvTime(static_cast<std::uint32_t>(seconds));
}

// ---- Zoom ----

int QMBCTechAnalysis::ZoomInOut(int nStep) {
    // The zoom index is static in QMBCDrawPKLine, so a step here is shared by all its panes, not
    // kept per page.
    const auto next = static_cast<std::int16_t>(QMBCDrawPKLine::m_nZoomIndex + nStep);
    const std::int16_t index = next < KLineWidth_len - 1 ? std::max<std::int16_t>(next, 0)
                                                         : static_cast<std::int16_t>(KLineWidth_len - 1);
    // At either end of the width table nothing changes, so there is no redraw and no request.
    if (index == QMBCDrawPKLine::m_nZoomIndex) return 0;
    QMBCDrawPKLine::m_nZoomIndex = index;
    // Width index 0 is reserved for kind 2; the other kinds are put back to 1.
    if (m_nKLineType != 2 && QMBCDrawPKLine::m_nZoomIndex == 0) QMBCDrawPKLine::m_nZoomIndex = 1;
    const int result = SetHoriCellWidth(KLineWidth[QMBCDrawPKLine::m_nZoomIndex]);
    if (m_pMsgWnd) m_pMsgWnd->RefreshCtrl(QMBCOrvRect{});
    // Narrower bars can leave the screen short of data, and then older bars are requested. With 20
    // bars or fewer held, no request is made.
    if (m_pKLineObj && m_pKLineObj->GetScreenNeedDataNumber() >= 1 && m_nValueNum > 20) RequestDayLineData(nullptr);
    return result;
}

// Both panes must get the same width, or the cursor line would point at different bars in them.
// The larger of their two results is returned; kind 2 asks the K-line pane alone.
int QMBCTechAnalysis::SetHoriCellWidth(int nWidth) {
    if (!m_pKLineObj) return 0;
    int need = m_pKLineObj->SetHoriCellWidth(nWidth);
    if (m_nKLineType != 2) {
        const int tech = m_pTechAnaObj ? m_pTechAnaObj->SetHoriCellWidth(nWidth) : 0;
        need = std::max(need, tech);
        if (!m_pTechAnaObj) need = std::max(need, 0);
    }
    return static_cast<std::int16_t>(need);
}
