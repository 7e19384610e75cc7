// The quote message window's input: touches, swipes (arrow keys), pinches
// and menu commands, turned into actions of the page object, requests and
// messages to the shown page.
#include "market/QMBCDealInitStock.h"
#include "market/QMBCFenShiObj.h"
#include "market/QMBCMsgWnd.h"
#include "market/QMBCReportBase.h"

namespace {

// OnMenuMsg builds its records for the page object from these: page keys are sent as key-up,
// arrows as key-down.
constexpr std::uint32_t kKeyDown = 0x100, kKeyUp = 0x101, kKeyFlags = 17;
constexpr std::uint32_t kPageUpKey = 33, kPageDownKey = 34;
constexpr std::uint32_t kLeft = 37, kUp = 38, kRight = 39, kDown = 40;
constexpr std::uint32_t kMenuPageUp = 1604, kMenuPageDown = 1605, kMenuCycleMode = 1607;
constexpr std::uint32_t kMenuLeft = 1650, kMenuRight = 1651, kMenuLeft2 = 1652, kMenuRight2 = 1653;
constexpr std::uint32_t kMenuZoomIn = 1654, kMenuZoomOut = 1655;
constexpr std::uint32_t kMenuPrevious = 3439, kMenuNext = 3440;
constexpr int kTraceUp = 1, kTraceDown = 2;
constexpr int kHistoryTrendMode = 5;

// RequestTrace tests the same two modes itself, so the lists must change together.
bool tickModes(int mode) { return mode == 3 || mode == 15; }

}  // namespace

int QMBCMsgWnd::OnLButtonDown(std::uint32_t nFlags, QMBCOrvPoint point) {
    // Without a page object a press still returns 1, while the move handlers return 0.
    return m_pPrice ? m_pPrice->MouseDown(nFlags, point) : 1;
}

int QMBCMsgWnd::OnMouseMove(std::uint32_t nFlags, QMBCOrvPoint point) {
    return m_pPrice ? m_pPrice->MouseMove(nFlags, point) : 0;
}

int QMBCMsgWnd::OnTwoPointMove(QMBCOrvPoint first, QMBCOrvPoint second) {
    return m_pPrice ? m_pPrice->OnTwoPointMove(first, second) : 0;
}

int QMBCMsgWnd::OnLButtonDblClk(std::uint32_t nFlags, QMBCOrvPoint point) {
    // The first area hit takes the double tap, so the order decides where rectangles overlap. The
    // bottom trace is passed over in history trend mode.
    if (m_pTraceBottom && m_ShowNowAndTrace != kHistoryTrendMode && QMBPtInRect(m_pTraceBottom->GetRect(), point))
        return m_pTraceBottom->OnLButtonDblClk(nFlags, point);
    if (m_pNowAndTrace && ShowNow() && QMBPtInRect(m_pNowAndTrace->GetRect(), point))
        return m_pNowAndTrace->OnLButtonDblClk(nFlags, point);
    if (m_pPrice && QMBPtInRect(m_pPrice->GetRect(), point)) return m_pPrice->OnDblClk(nFlags, point);
    return 0;
}

int QMBCMsgWnd::OnLButtonUp(std::uint32_t nKey, QMBCOrvPoint) {
    if (!m_pPrice) return 1;
    // nKey carries the swipe as an arrow code, and the point is not used. A sideways swipe becomes
    // a message to the page, a vertical one acts in this window.
    if (nKey == kLeft || nKey == kRight) {
        const QMBCReportBase* list = IsReportPage() ? reportObject() : nullptr;
        // On a list page the swipe concerns the list's selected stock, elsewhere the window's
        // current one. The pointer may be null, and the message is sent all the same.
        const StockUserInfo* stock = list ? list->GetCurCode() : GetCurrentStock();
        OnBackMsg(nKey == kLeft ? MSG_SCROLL_LEFT : MSG_SCROLL_RIGHT, platform::MsgParam(stock), platform::MsgParam(0));
    } else if (nKey == kDown || nKey == kUp) {
        // The tick modes come first, so on a K-line page in mode 3 or 15 a vertical swipe asks for
        // ticks instead of zooming.
        if (tickModes(m_ShowNowAndTrace))
            RequestTrace(nKey == kDown ? kTraceDown : kTraceUp);
        else if (IsTechPage())
            OnMenuMsg(nKey == kDown ? kMenuZoomIn : kMenuZoomOut);
    }
    return 1;
}

int QMBCMsgWnd::OnViewScale(int bFlag) {
    if (!IsTechPage()) return 0;
    // A nonzero flag zooms out, which reaches the page object as the down arrow. The result 0
    // tells the caller that this page does not scale.
    OnMenuMsg(bFlag ? kMenuZoomOut : kMenuZoomIn);
    return 1;
}

void QMBCMsgWnd::OnMenuMsg(std::uint32_t nID) {
    const auto key = [this](std::uint32_t message, std::uint32_t code) {
        if (m_pPrice) m_pPrice->OnKey(OrvMSG{message, code, kKeyFlags});
    };
    switch (nID) {
    case kMenuPageUp: key(kKeyUp, kPageUpKey); return;
    case kMenuPageDown: key(kKeyUp, kPageDownKey); return;
    case kMenuLeft: case kMenuLeft2: key(kKeyDown, kLeft); return;
    case kMenuRight: case kMenuRight2: key(kKeyDown, kRight); return;
    case kMenuZoomIn: key(kKeyDown, kUp); return;
    case kMenuZoomOut: key(kKeyDown, kDown); return;
    case kMenuCycleMode:
        if (IsReportPage()) return;
        // Steps 0, 1, 2, 3 and back to 0. Any other mode, such as 5 or 15, also returns to 0.
        m_ShowNowAndTrace = m_ShowNowAndTrace >= 0 && m_ShowNowAndTrace < 3 ? m_ShowNowAndTrace + 1 : 0;
        if (m_pPrice) {
            // The size is unchanged, but setting it again lets the page object lay itself out for
            // the new mode before the redraw.
            m_pPrice->SetSize(m_rect);
            RefreshCtrl(QMBCOrvRect{});
        }
        return;
    case kMenuPrevious: case kMenuNext: break;
    default: return;
    }
    const bool next = nID == kMenuNext;
    if (IsReportPage()) {
        // On a list page these commands turn pages instead of changing the stock: 0 for next, 1
        // for previous.
        if (QMBCReportBase* list = reportObject()) list->PageUpAndDown(next ? 0 : 1);
        return;
    }
    const StockUserInfo* current = GetCurrentStock();
    if (!current) return;
    // Copied, so the later lookups and requests do not depend on a pointer to the current stock.
    const StockUserInfo stock = *current;
    std::unique_ptr<StockUserInfo> found;
    if (g_pDealInitStock)
        found = next ? g_pDealInitStock->GetNextStock(&stock.m_ciStockCode)
                     : g_pDealInitStock->GetPrevStock(&stock.m_ciStockCode);
    // The local table is tried first and needs no request. The record is freed when this function
    // returns, so the page must copy it during the message.
    if (found) {
        OnBackMsg(MSG_LOCAL_NEXT_STOCK, platform::MsgParam(found.get()), platform::MsgParam(0));
        return;
    }
    // With no local neighbour the request goes out, and its answer comes later through route as
    // MSG_NEXT_STOCK.
    if (next) RequestNextStock(&stock);
    else RequestPrevStock(&stock);
}

void QMBCMsgWnd::OnMenuMsg(std::uint32_t nID, const StockUserInfo* pStock) {
    if (m_pPrice) m_pPrice->OnMenuMsg(nID, pStock);
}

void QMBCMsgWnd::OnFenShi() {
    if (!m_pPrice) return;
    const StockUserInfo* current = GetCurrentStock();
    // The stock is copied before the page type changes, since the pointer may not survive the
    // switch.
    const std::optional<StockUserInfo> stock = current ? std::optional<StockUserInfo>(*current) : std::nullopt;
    // Works as a toggle: a K-line page gets type 1, any other page type 2. The stock is set
    // afterwards, so that it goes to the new page type.
    m_pPrice->SetPageType(IsTechPage() ? 1 : 2, 1);
    if (stock) m_pPrice->SetStock(&*stock, 0);
}

// Both commands share the toggle, so the result depends on the page shown and not on which one was
// called.
void QMBCMsgWnd::OnTech() { OnFenShi(); }
