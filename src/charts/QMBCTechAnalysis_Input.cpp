// The K-line page's answers to the user: the cursor line and its data box,
// touches on panes, labels, boxes and the period strip, two-finger ranges
// with their statistics, keys, the lower indicator and the history dates.
#include "charts/QMBCTechAnalysis.h"

#include "charts/QMBCTechMasterObj.h"
#include "charts/QMBCTraceBox.h"
#include "core/QMBCDisStyleObj.h"
#include "core/QMBCHqDataBufferArray_Kpe.h"
#include "market/QMBCFenShiObj.h"
#include "market/QMBCMsgWnd.h"
#include "market/QuoteHost.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace {

// Message and key codes match the Windows WM_KEYDOWN, WM_KEYUP and VK_ values; the Ctrl code
// travels in lParam, where OnKey looks for it.
constexpr std::uint32_t kKeyDown = 256, kKeyUp = 257, kCtrl = 17;
constexpr std::uint32_t kEsc = 27, kEnd = 35, kHome = 36, kLeft = 37, kUp = 38, kRight = 39, kDown = 40;
constexpr std::uint32_t kPageUp = 33, kPageDown = 34, kF3 = 114, kF4 = 115, kF5 = 116, kF6 = 117, kF8 = 119;
constexpr int kZoomOutButton = 1654, kZoomInButton = 1655;
// OnTwoPointMove passes this flag when one of the two fingers is missing; MouseDown then leaves a
// cursor line that is already on where it is instead of switching it off.
constexpr std::uint32_t kFallbackTouch = 100;
constexpr int kFsSlop = 20;
constexpr int kMoreHistoryBars = 100;
// Keeps the low eight digits of a date number, the part that holds either yyyymmdd or mmddhhmm.
constexpr std::int32_t kDateModulus = 100000000;

}  // namespace

// ---- Cursor ----

void QMBCTechAnalysis::SetCurrentPoint(int nIndex, QMBCOrvCDC* pDC, int bMove) {
    // Drops the pane's second point first, so a plain cursor move leaves no old range end behind
    // in the K-line pane. Kind 2 hides the indicator pane, so it is left alone there.
    if (m_pKLineObj) {
        m_pKLineObj->m_nSecondPoint = -1;
        m_pKLineObj->SetCurrentPoint(nIndex, pDC, bMove);
    }
    if (m_nKLineType != 2 && m_pTechAnaObj) m_pTechAnaObj->SetCurrentPoint(nIndex, pDC, bMove);
}

void QMBCTechAnalysis::RefreshValueRect() {
    if (m_pKLineObj) m_pKLineObj->RefreshValueRect();
    if (m_nKLineType != 2 && m_pTechAnaObj) m_pTechAnaObj->RefreshValueRect();
}

// With bKey the caller has normally set m_nCursorPos already, and a point with non-zero y carries
// a bar index in x, not a pixel. Without bKey the point is a touch, and the K-line pane turns it
// into a bar.
void QMBCTechAnalysis::DrawCursorLine(QMBCOrvPoint point, int bKey, int bRefresh) {
    if (!m_pMsgWnd || !m_pKLineObj) return;
    if (bKey) {
        if (point.y != 0) m_nCursorPos = point.x;
    } else {
        m_nCursorPos = m_pKLineObj->GetHoriPos(point);
    }
    m_nCurLine = m_nCursorPos;
    // With no bars the upper clamp gives -1. A key lifts that to 0 and goes on to the redraw,
    // while a touch stays at -1, blanks the box and returns below.
    if (m_nCursorPos >= m_nValueNum) m_nCursorPos = m_nValueNum - 1;
    if (bKey && m_nCursorPos < 0) m_nCursorPos = 0;
    if (m_nCursorPos < 0 || m_nValueNum <= 0) {
        if (QMBCTraceBox* box = TraceBox()) {
            box->m_lTime.CopyStr("--");
            box->m_pValues.fill(0);
        }
        if (m_nCursorPos < 0) return;
    }
    // Starts from the line's present position, so a pass that finds no bar to place leaves the
    // line where it was.
    int x = m_prevx;
    if (m_nKLineType == 2 && m_nZJLCTech > 0) {
        SetCurrentPoint(m_nCursorPos, nullptr, 0);
        x = m_pKLineObj->GetDataPos(m_nCursorPos);
        if (bRefresh) RefreshValueRect();
    }
    QMBCTraceBox* box = TraceBox();
    if (box && m_nValueNum > 0 && !m_pData.empty()) {
        // While the cursor line is off the box shows the newest bar. With 120 bars and the cursor
        // at 40, d is 40 when the line is on and 119 when it is off; m_nCursorPos itself stays 40.
        const int d = std::clamp(m_bDrawCurLine ? m_nCursorPos : m_nValueNum - 1, 0, m_nValueNum - 1);
        SetCurrentPoint(d, nullptr, 0);
        const StockCompDayDataEx& bar = m_pData[static_cast<std::size_t>(d)];
        m_pMsgWnd->SetHisActiveDate(static_cast<std::int32_t>(bar.m_lDate));
        // GetPreHisActiveDate and GetNextHisActiveDate step from this bar, so each cursor update
        // restarts their walk here.
        m_nCursorPosTemp = d;
        char text[16];
        // The padding keeps the leading zero of a minute bar's month: 1020930 becomes "01020930".
        std::snprintf(text, sizeof text, "%08d", static_cast<int>(bar.m_lDate % kDateModulus));
        box->m_lTime.CopyStr(text);
        // Volume is capped before the signed cast, so a huge one cannot turn negative. The last
        // slot is the previous bar's close, or 0 for the oldest bar, which has none before it.
        box->m_pValues = {bar.m_lOpenPrice,
                          bar.m_lMaxPrice,
                          bar.m_lMinPrice,
                          bar.m_lClosePrice,
                          static_cast<std::int32_t>(std::min<std::uint32_t>(bar.m_lTotal, INT32_MAX)),
                          bar.m_lMoney,
                          d > 0 ? m_pData[static_cast<std::size_t>(d) - 1].m_lClosePrice : 0};
        x = m_pKLineObj->GetDataPos(d);
        if (bRefresh) RefreshValueRect();
    } else if (!box && m_nKLineType != 2 && m_nValueNum > 0) {
        SetCurrentPoint(m_nCursorPos, nullptr, 0);
        x = m_pKLineObj->GetDataPos(m_nCursorPos);
    }
    m_prevx = x;
    m_prevy = point.y;
    if (bRefresh) m_pMsgWnd->RefreshCtrl(QMBCOrvRect{});
}

// Steps the history bar back without moving the cursor, and returns 0 at the oldest one. The clamp
// to the bar count comes before the step: from 50 with only 30 bars held, the result is bar 29.
std::int32_t QMBCTechAnalysis::GetPreHisActiveDate() {
    if (m_pData.empty() || m_nCursorPosTemp <= 0) return 0;
    m_nCursorPosTemp = std::min(m_nCursorPosTemp, m_nValueNum) - 1;
    return static_cast<std::int32_t>(m_pData[static_cast<std::size_t>(m_nCursorPosTemp)].m_lDate);
}

// The step forward returns 0 at the newest bar. Raising the index to -1 at least means the next
// bar is never below 0.
std::int32_t QMBCTechAnalysis::GetNextHisActiveDate() {
    if (m_pData.empty() || m_nCursorPosTemp >= m_nValueNum - 1) return 0;
    m_nCursorPosTemp = std::max(m_nCursorPosTemp, -1) + 1;
    return static_cast<std::int32_t>(m_pData[static_cast<std::size_t>(m_nCursorPosTemp)].m_lDate);
}

// ---- Touches ----

int QMBCTechAnalysis::MouseDown(std::uint32_t nFlags, QMBCOrvPoint point) {
    if (!m_pMsgWnd) return 1;
    // Flag 1 records where the press began and does nothing else; other flags run through the hit
    // tests below, and the first area that matches takes the touch.
    if (nFlags == 1) {
        m_pStartPoint = point;
        return 1;
    }
    if (isSplit()) return 1;
    // The strip's two zoom buttons are handled here, followed by a cursor update because bar
    // positions change with the width. Its remaining positive ids go to the window as menu
    // commands.
    if (m_pPriodBtn && isHorizontal()) {
        const int id = m_pPriodBtn->GetClickID(point.x, point.y);
        if (id == kZoomInButton) {
            ZoomInOut(1);
            DrawCursorLine();
            return 1;
        }
        if (id == kZoomOutButton) {
            ZoomInOut(-1);
            DrawCursorLine();
            return 1;
        }
        if (id > 0) {
            m_pMsgWnd->OnMenuMsg(static_cast<std::uint32_t>(id), nullptr);
            return 1;
        }
    }
    // The label exists only beside a visible cursor line on a valid bar. SetSize empties
    // m_rcDrawFs outside the plain layout, and DrawFsName later fits it to the text it draws.
    if (m_bDrawCurLine && m_nKLineType == 1 && ShowDayPeriodType() && m_nValueNum > 0 && m_nCursorPos >= 0 &&
        m_nCursorPos < m_nValueNum && !QMBIsRectEmpty(&m_rcDrawFs)) {
        if (!m_pKLineObj) return 0;
        // Widens the small label for a finger: one spanning 100 to 140 accepts touches from 80 to
        // 160.
        const QMBCOrvRect around{m_rcDrawFs.left - kFsSlop, m_rcDrawFs.top - kFsSlop, m_rcDrawFs.right + kFsSlop,
                                 m_rcDrawFs.bottom + kFsSlop};
        if (QMBPtInRect(around, point)) {
            const auto date = static_cast<std::int32_t>(m_pData[static_cast<std::size_t>(m_nCursorPos)].m_lDate % kDateModulus);
            m_pMsgWnd->OnBackMsg(MSG_HIS_TREND, platform::MsgParam(&m_stockInfo), platform::MsgParam(date));
            return 1;
        }
    }
    const bool klineShown = m_pKLineObj && m_pKLineObj->IsShow();
    if ((shownTechPane() && QMBPtInRect(m_rcDrawZb, point)) || (klineShown && QMBPtInRect(m_rcDrawZq, point))) {
        // A host view that does not adopt the interface gets no call, but the touch on the label
        // still counts as handled.
        if (auto* host = dynamic_cast<QMBKLineHostView*>(m_pMsgWnd->m_pView))
            host->DealLongPress(static_cast<float>(point.x), static_cast<float>(point.y));
        return 1;
    }
    if (klineShown) {
        // The two corner boxes are only one row high, so their touch areas reach two font heights
        // further up into the pane.
        const int raise = 2 * QMBCDisStyleObj::m_szFont.cy;
        QMBCOrvRect left = m_rcDrawLeft, right = m_rcDrawRight;
        left.top -= raise;
        right.top -= raise;
        if (QMBPtInRect(left, point)) {
            // Sent through OnKey as Ctrl+Left, so paging and the request for older bars at bar 0
            // stay in one place.
            OnKey(OrvMSG{kKeyDown, kLeft, kCtrl});
            return 1;
        }
        if (QMBPtInRect(right, point)) {
            OnKey(OrvMSG{kKeyDown, kRight, kCtrl});
            return 1;
        }
    }
    // A touch on the bars toggles the line. The flag must change before DrawCursorLine, which
    // reads it to choose between the touched bar and the newest one.
    if (!m_bDrawCurLine) m_bDrawCurLine = true;
    else if (nFlags != kFallbackTouch) m_bDrawCurLine = false;
    DrawCursorLine(point, 0, 1);
    return 0;
}

// Returns 1 only while a cursor line is being dragged; in a split window, or with the line off,
// the move is left unhandled.
int QMBCTechAnalysis::MouseMove(std::uint32_t, QMBCOrvPoint point) {
    if (isSplit() || !m_bDrawCurLine) return 0;
    DrawCursorLine(point, 0, 1);
    return 1;
}

// A negative x marks a missing finger. Both missing ends the range and the line, one missing falls
// back to a single touch by the other, and two present fingers mark a range.
int QMBCTechAnalysis::OnTwoPointMove(QMBCOrvPoint p1, QMBCOrvPoint p2) {
    if (!isHorizontal() || !m_pPriodBtn || !m_pMsgWnd) return 0;
    if (p1.x < 0 && p2.x < 0) {
        m_bDrawCurLine = false;
        m_nAreaCalc = 0;
        m_prevx = -1;
        m_nSecondLine = -1;
        m_pMsgWnd->RefreshCtrl(QMBCOrvRect{});
    } else if (p1.x < 0 || p2.x < 0) {
        m_nAreaCalc = 0;
        MouseDown(kFallbackTouch, p1.x < 0 ? p2 : p1);
    } else {
        m_nAreaCalc = 1;
        m_bDrawCurLine = true;
        if (!m_pKLineObj || m_nValueNum <= 0) return 1;
        // A finger beside the bars counts as the nearest end, so the range holds valid indices
        // whichever finger is on the left.
        const int a = std::clamp(m_pKLineObj->GetHoriPos(p1), 0, m_nValueNum - 1);
        const int b = std::clamp(m_pKLineObj->GetHoriPos(p2), 0, m_nValueNum - 1);
        const int first = std::min(a, b), last = std::max(a, b);
        if (first == m_nLastAreaBegin && last == m_nLastAreaEnd) return 1;
        m_nLastAreaBegin = first;
        m_nLastAreaEnd = last;
        // These are pixel positions, not bar indices. Draw puts its two lines there, and
        // GetPriodTime converts them back to bars for the title.
        m_prevx = m_pKLineObj->GetDataPos(first);
        m_nSecondLine = m_pKLineObj->GetDataPos(last);
        AreaStatistics(m_pData.data(), first, last, 0);
        m_pMsgWnd->RefreshCtrl(QMBCOrvRect{});
    }
    if (auto* host = dynamic_cast<QMBKLineHostView*>(m_pMsgWnd->m_pView)) host->SetVCData();
    return 1;
}

// Fills the box with the range's open, high, low, close, base price and turnover. The slots are
// zeroed first, so missing bars or an index outside them show zeros.
void QMBCTechAnalysis::AreaStatistics(const StockCompDayDataEx* pData, int nBegin, int nEnd, int) {
    QMBCTraceBox* box = TraceBox();
    if (!box) return;
    box->m_pValues.fill(0);
    const int count = m_nValueNum;
    if (!pData || count < 1 || nBegin < 0 || nEnd < 0 || nBegin >= count || nEnd >= count) return;
    const int first = std::min(nBegin, nEnd), last = std::max(nBegin, nEnd);
    std::int32_t high = 0, low = std::numeric_limits<std::int32_t>::max();
    // Summed as a double because the volumes of many bars together can exceed 32 bits.
    double volume = 0;
    for (int i = first; i <= last; ++i) {
        high = std::max(high, pData[i].m_lMaxPrice);
        low = std::min(low, pData[i].m_lMinPrice);
        volume += static_cast<double>(pData[i].m_lTotal);
    }
    const float shares = m_pMsgWnd ? m_pMsgWnd->m_fCaiWuLiuTong : 0.0f;
    std::int32_t turnover = 0;
    if (shares > 1) {
        // Ten-thousandths of the shares, rounded to nearest: volume 50000 over 2000000 shares
        // gives 250. The cap comes before the cast, since converting a double beyond the int32
        // range is undefined.
        const double t = volume * 10000.0 / static_cast<double>(shares) + 0.5;
        turnover = static_cast<std::int32_t>(std::min(t, static_cast<double>(std::numeric_limits<std::int32_t>::max())));
    }
    const std::int32_t open = pData[first].m_lOpenPrice;
    // The fifth slot repeats the open but holds 1 when the open is 0, so it is not zero for a
    // computed range.
    box->m_pValues = {open, high, low, pData[last].m_lClosePrice, open == 0 ? 1 : open, turnover, 0};
}

// Gives nothing outside the horizontal layout and a single space while no range is marked. Two day
// bars give "20240105    20240112"; a range within one bar gets a fixed text in place of the
// second date.
std::optional<QMBTechPriodTitle> QMBCTechAnalysis::GetPriodTime() const {
    if (!isHorizontal()) return std::nullopt;
    QMBTechPriodTitle title{" ", const_cast<QMBCTechAnalysis*>(this)};
    if (!m_nAreaCalc || !m_pKLineObj) return title;
    const int from = std::min(m_prevx, m_nSecondLine), to = std::max(m_prevx, m_nSecondLine);
    if (from < 0 || to < 0) return title;
    const int a = m_pKLineObj->GetHoriPos(QMBCOrvPoint{from, 0});
    const int b = m_pKLineObj->GetHoriPos(QMBCOrvPoint{to, 0});
    auto textOf = [this](int i) {
        // A bar without a position in the pane yields no text.
        if (i < 0 || m_pKLineObj->GetDataPos(i) < 0) return std::string();
        const QMBCHqDataBuffer t = GetTime(i);
        return std::string(t.data() ? t.data() : "");
    };
    const std::string first = textOf(a);
    title.text = first.empty() ? " " : first;
    if (a == b) {
        title.text += "    未更改";
    } else {
        const std::string last = textOf(b);
        title.text += "    ";
        if (!last.empty()) title.text += last;
    }
    return title;
}

// ---- Keys ----

void QMBCTechAnalysis::OnKey(OrvMSG msg) {
    const bool ctrl = msg.lParam == kCtrl;
    if (msg.message == kKeyDown) {
        // Kind 2 gets no box here, so its arrow keys do not open one.
        QMBCTraceBox* box = m_nKLineType != 2 ? TraceBox() : nullptr;
        const int cells = m_pKLineObj ? m_pKLineObj->GetHoriCellNum() : 0;
        switch (msg.wParam) {
        case kEsc: OnESC(); return;
        case kEnd: OnHomeEnd(0); return;
        case kHome: OnHomeEnd(1); return;
        case kLeft:
            if (box && !box->IsShow()) box->Show(1);
            if (ctrl) {
                // Ctrl pages by one screen of cells. On reaching bar 0 it asks for older bars, and
                // m_nWantBars has to be set before the request that uses it.
                m_nCursorPos = std::max(m_nCursorPos - cells, 0);
                if (m_nCursorPos == 0) {
                    m_nWantBars = kMoreHistoryBars;
                    RequestDayLineData(nullptr);
                }
            }
            DrawCursorLine();
            return;
        case kUp:
            ZoomInOut(1);
            DrawCursorLine();
            return;
        case kRight: {
            // The first press only opens a hidden box; Ctrl also moves. With 60 cells, the cursor
            // at 100 and 130 bars, Ctrl+Right stops at 129.
            bool move = true;
            if (box && !box->IsShow()) {
                box->Show(1);
                move = ctrl;
            }
            if (move) m_nCursorPos = std::min(m_nCursorPos + (ctrl ? cells : 1), m_nValueNum - 1);
            DrawCursorLine();
            return;
        }
        case kDown:
            ZoomInOut(-1);
            DrawCursorLine();
            return;
        default: return;
        }
    }
    // The remaining keys act on release and need the window, which supplies the stock and the
    // time-share page.
    if (msg.message != kKeyUp || !m_pMsgWnd) return;
    QMBCFenShiObj* page = m_pMsgWnd->GetFenShiObj();
    switch (msg.wParam) {
    case kPageUp:
    case kPageDown:
        if (const StockUserInfo* stock = m_pMsgWnd->GetPositionStock()) SetStock(stock);
        return;
    case kF3:
    case kF4: {
        if (!page) return;
        const auto index = QMBCMsgWnd::GetStockUserInfo(msg.wParam == kF3 ? "1A0001" : "2A01");
        // The page is switched and its stock type set before the request goes out. If no record is
        // found for the index, the page still changes but nothing is requested.
        page->SetPageType(1, 1);
        if (QMBCBase* price = page->GetFenshiPrice()) price->SetStockType(2);
        if (index) page->RequestData(index.get());
        return;
    }
    case kF5: {
        if (!page) return;
        // The time-share page of this stock: a time-share object made just
        // now holds no stock of its own yet.
        const StockUserInfo stock = m_stockInfo;
        // The request uses the copy taken above, so whatever the switch does to this page's own
        // record cannot alter it.
        page->SetPageType(1, 1);
        page->RequestData(&stock);
        return;
    }
    case kF6:
        if (page) page->SetPageType(3, 1);
        return;
    case kF8: OnF8(-1); return;
    default: return;
    }
}

// ---- Lower indicator ----

int QMBCTechAnalysis::SetTechAnaObj(int nType) {
    // Returns 0 and leaves the current choice untouched for another kind or type. An accepted type
    // is remembered even when there is no pane to show it.
    if (m_nKLineType != 1 || !((nType >= 1677 && nType <= 1692) || nType == 22)) return 0;
    m_nTechIndex = nType;
    auto tech = GetTechAnalysisObj(nType);
    tech->m_iDiv = GetZsIndexDiv();
    if (m_pTechAnaObj) {
        // The name is read now because the indicator is moved into the pane below, while the
        // setting that stores the name is written last.
        const std::string name = tech->GetName();
        const std::uint16_t market = m_stockInfo.m_ciStockCode.m_cCodeType;
        if (m_pData.empty()) {
            // Without bars the pane takes the new indicator's type now and
            // computes it when the bars arrive.
            m_pTechAnaObj->Delete();
            m_pTechAnaObj->SetTechType(nType);
            m_pTechAnaObj->m_nVertCellNum = m_pTechAnaObj->GetTechObj() ? m_pTechAnaObj->GetTechObj()->GetVertCellNum() : 2;
            m_pTechAnaObj->SetDrawRect(m_pTechAnaObj->GetDrawRect());
            // Must follow SetDrawRect, the same order SetSize keeps, so that the legend limit is
            // applied to the pane's new geometry.
            endLegendsBeforeLabels();
        } else {
            m_pTechAnaObj->SetTechAnaObj(std::move(tech), QMBCMsgWnd::GetStockPriceUnit(market),
                                         QMBCMsgWnd::GetStockPriceDecimal2(market, m_stockInfo.m_lPrevClose));
        }
        if (g_pDefStyle && g_pDefStyle->m_pParam) g_pDefStyle->m_pParam->SetGifZbkind(name.c_str());
    }
    return 1;
}

int QMBCTechAnalysis::SetTechAnaObjTurn(int bForward) {
    const int type = QMBCTechMasterObj::NextType(m_nTechIndex, bForward ? 1 : -1);
    // The choice advances even when another kind is shown and the call returns 0, so the next turn
    // continues from the new type.
    m_nTechIndex = type;
    if (m_nKLineType != 1) return 0;
    return SetTechAnaObj(type);
}
