/*
 * Hosts a QMBCMsgWnd, which draws the quote page, requests its data and takes its commands, while
 * the view supplies the rectangle, the current stock and the touches. The window comes from
 * CreateMsgWnd or setM_pMsgDraw; without one, most calls do nothing. It is registered with g_pComm
 * when the view appears and removed when the view disappears or releases it. Touches are offered
 * in turn to the pinch, the two-finger move, the long press, the double tap and the swipe, and
 * what is left goes to the window. Changes to the user's stock list are first asked in an alert,
 * whose answer comes back to alertView.
 */
#include "shell/QMBUIBaseHQView.h"

#include "comm/QMBCConnectionManager.h"
#include "platform/ui/OrvMsgBox.h"
#include "core/QMBCOrvGeometry.h"
#include "market/QMBCMsgWnd.h"
#include "market/QMBUserStockLists.h"
#include "platform/graphics/CGContext.h"
#include "platform/graphics/UIFont.h"
#include "platform/ui/UINavigationController.h"
#include "shell/QMBUIBaseHQViewController.h"
#include "shell/QMBUIBaseIPadViewController.h"
#include "shell/QMBUIBaseMessage.h"
#include "shell/QMBUIBaseNavController.h"
#include "shell/ShellGlobals.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// The stock that initWithCoder stores until SetStock or SetOnlyStock replaces it.
constexpr std::uint16_t kShanghaiIndexType = 0x1101;
constexpr const char* kShanghaiIndexCode = "1A0001";
constexpr const char* kShanghaiIndexName = "上证指数";
// GetMouseMoveType answers these as swipe directions. They must stay consecutive, with left lowest
// and up highest, because touchesEnded tests them as a range.
constexpr int kKeyLeft = 37, kKeyDown = 38, kKeyRight = 39, kKeyUp = 40;
// Keeps the last eight decimal digits of a value: 123456789 becomes 23456789.
constexpr std::int32_t kHisDateModulo = 100000000;
constexpr double kStockNameFontSize = 18;
constexpr int kStockNameGrey = 225;
constexpr int kCentred = 1;

double distance(CGPoint a, CGPoint b) { return std::hypot(a.x - b.x, a.y - b.y); }

// A stock without a name gives an empty string, since a std::string must not be built from a null
// pointer.
std::string nameOf(const StockUserInfo& stock) {
    const QMBCHqDataBuffer name = GetStockInfoName(stock);
    return name.data() ? std::string(name.data(), static_cast<std::size_t>(name.size())) : std::string();
}

bool hasCode(const StockUserInfo* stock) { return stock && stock->m_ciStockCode.m_cCode[0] != 0; }

}  // namespace

QMBUIBaseHQView::QMBUIBaseHQView() = default;

// The long-press callback holds a bare this, so the timer has to stop before the view goes.
QMBUIBaseHQView::~QMBUIBaseHQView() {
    EndTimer(true);
    releaseMsgWnd();
    nstouchArray.clear();
}

// g_pComm was given a raw pointer, so the window is removed there before it is released. The
// window is shared and may live on elsewhere, so it must also forget this view.
void QMBUIBaseHQView::releaseMsgWnd() {
    if (!m_pMsgDraw) return;
    if (g_pComm) g_pComm->Remove(m_pMsgDraw.get());
    m_pMsgDraw->SetView(nullptr);
    m_pMsgDraw.reset();
}

void QMBUIBaseHQView::initWithFrame(CGRect frame) {
    QMBBaseTimerView::initWithFrame(frame);
    // Without this the view would not receive a second finger, and neither the pinch nor the
    // two-finger move could start.
    setMultipleTouchEnabled(true);
}

void QMBUIBaseHQView::initWithCoder(CGRect frame) {
    initWithFrame(frame);
    m_pStock = StockUserInfo{};
    m_pStock.m_ciStockCode.m_cCodeType = kShanghaiIndexType;
    // Copies the six characters without a terminator; StockNameText likewise reads exactly six.
    for (int i = 0; i < 6; ++i) m_pStock.m_ciStockCode.m_cCode[i] = kShanghaiIndexCode[i];
    SetStockInfoName(std::string(kShanghaiIndexName), &m_pStock);
    startTouchPosition = CGPointMake(0, 0);
    iMouseMove = 0;
    bHaveDealMove = bHaveDealPress = m_bDrawBack = false;
    // One slot for each of two fingers. OnTwoPointMove fills existing slots and adds none, so a
    // third finger is not tracked.
    nstouchArray.assign(2, std::nullopt);
}

void QMBUIBaseHQView::setM_pMsgDraw(std::shared_ptr<QMBCMsgWnd> pMsgWnd) {
    // Setting the same window again must stop here, or releaseMsgWnd would unregister and detach
    // the window that is to be kept.
    if (pMsgWnd == m_pMsgDraw) return;
    releaseMsgWnd();
    m_pMsgDraw = std::move(pMsgWnd);
    // Registration with g_pComm is not done here; viewDidAppear takes care of it.
    if (m_pMsgDraw) m_pMsgDraw->SetView(this);
}

// ---- Creation and layout ----

void QMBUIBaseHQView::NewDispObject(CGRect rect, int bRefresh) {
    (void)rect;
    (void)bRefresh;
    userImgFrame = 1;
    frameFill = 1;
    int style = 1;
    // Only the frame images depend on the page type here; the window itself is made by
    // CreateMsgWnd.
    switch (pageType()) {
    case 2:
    case 14: style = 2; break;
    case 3:
    case 7: style = 3; break;
    default: break;
    }
    LoadAllImage(style);
}

void QMBUIBaseHQView::CreateMsgWnd(CGRect rect, int bRefresh, std::int16_t nDisplayMode, std::uint32_t nMenuID) {
    // An existing window is kept, whatever the arguments. To change it, use setM_pMsgDraw, which
    // releases the old one first.
    if (m_pMsgDraw) return;
    auto wnd = std::make_shared<QMBCMsgWnd>();
    if (g_pComm) wnd->SetCommDataManager(g_pComm.get());
    wnd->m_ShowNowAndTrace = nDisplayMode;
    // A menu id of 0 falls back to MENU_HQ_TREND. The rectangle given here lasts until the next
    // setFrame or SetPageArea, which replace it with WindowRect.
    wnd->Create(QMBCOrvRectFromCG(rect), nMenuID ? nMenuID : MENU_HQ_TREND, &m_pStock, nullptr, 0, 1);
    if (bRefresh) wnd->RequestData(&m_pStock);
    m_pMsgDraw = std::move(wnd);
    m_pMsgDraw->SetView(this);
}

void QMBUIBaseHQView::setFrame(CGRect frame) {
    QMBBaseTimerView::setFrame(frame);
    if (m_pMsgDraw) m_pMsgDraw->SetRect(QMBCOrvRectFromCG(WindowRect()));
}

// Stores the distances to the four edges, not the rectangle, so the area follows later size
// changes. In a 320 by 480 view the area (0, 40, 320, 400) leaves 40 at the top and 40 at the
// bottom; at height 568 the page becomes 488 high. An empty area means the whole view, and parts
// outside the bounds count as distance 0.
void QMBUIBaseHQView::SetPageArea(CGRect area) {
    const CGRect b = bounds();
    const bool whole = CGRectIsEmpty(area);
    m_areaTop = whole ? 0 : std::max(0.0, CGRectGetMinY(area) - CGRectGetMinY(b));
    m_areaLeft = whole ? 0 : std::max(0.0, CGRectGetMinX(area) - CGRectGetMinX(b));
    m_areaBottom = whole ? 0 : std::max(0.0, CGRectGetMaxY(b) - CGRectGetMaxY(area));
    m_areaRight = whole ? 0 : std::max(0.0, CGRectGetMaxX(b) - CGRectGetMaxX(area));
    if (m_pMsgDraw) m_pMsgDraw->SetRect(QMBCOrvRectFromCG(WindowRect()));
}

// The page area is cut with the content rectangle, so the window keeps to both. Sizes are held at
// 0 or more when the distances exceed a shrunken view.
CGRect QMBUIBaseHQView::WindowRect() const {
    const CGRect b = bounds();
    const CGRect page = CGRectMake(b.origin.x + m_areaLeft, b.origin.y + m_areaTop,
                                   std::max(0.0, b.size.width - m_areaLeft - m_areaRight),
                                   std::max(0.0, b.size.height - m_areaTop - m_areaBottom));
    return CGRectIntersection(GetContentRect(), page);
}

// ---- Drawing ----

void QMBUIBaseHQView::drawRect(CGRect rect) {
    OnDrawRect(rect);
    if (!m_pMsgDraw) return;
    // A one-time request from drawBack: this pass draws the back alone, without content or stock
    // name, and the cleared flag makes the next pass a normal one.
    if (m_bDrawBack) {
        m_pMsgDraw->DrawBack();
        m_bDrawBack = false;
        return;
    }
    drawContect();
    // Drawn after the content so that the name lies on top of it.
    drawStockName(rect);
}

void QMBUIBaseHQView::drawBack() {
    m_bDrawBack = true;
    setNeedsDisplay();
}

void QMBUIBaseHQView::drawContect() {
    if (m_pMsgDraw) m_pMsgDraw->DrawSelf();
}

std::string QMBUIBaseHQView::StockNameText() const {
    return nameOf(m_pStock) + "  " + std::string(m_pStock.m_ciStockCode.m_cCode, 6);
}

void QMBUIBaseHQView::drawStockName(CGRect rect) {
    (void)rect;
    // Page types 21 and 22 alone show the name, right-aligned in the window's rectangle.
    if (!m_pMsgDraw || (pageType() != 21 && pageType() != 22)) return;
    platform::CGContext* context = platform::UIGraphicsGetCurrentContext();
    if (!context) return;
    constexpr float grey = kStockNameGrey / 255.0f;
    context->setFillColor(platform::CGColorCreateDeviceRGB(grey, grey, grey, 1));
    context->drawTextInRect(StockNameText(), WindowRect(), platform::UIFont::boldSystemFontOfSize(kStockNameFontSize),
                            platform::UILineBreakMode::CharacterWrap, platform::UITextAlignment::Right);
}

// ---- Commands and requests ----

void QMBUIBaseHQView::OnMenuMsg(const std::string& name) {
    if (!m_pMsgDraw) return;
    // The window translates the name into a command id; 0 means it has none, and nothing is sent.
    const std::uint32_t id = m_pMsgDraw->GetTechCmd(name.c_str());
    if (id != 0) m_pMsgDraw->OnMenuMsg(id, nullptr);
}

void QMBUIBaseHQView::OnMenuMsgID(std::uint32_t nID) {
    if (m_pMsgDraw && nID != 0) m_pMsgDraw->OnMenuMsg(nID, nullptr);
}

// The codes 0 for in and 1 for out are the same ones OnTwoPointScale sends for a pinch.
void QMBUIBaseHQView::ZoomIn() {
    if (m_pMsgDraw) m_pMsgDraw->OnViewScale(0);
}

void QMBUIBaseHQView::ZoomOut() {
    if (m_pMsgDraw) m_pMsgDraw->OnViewScale(1);
}

// Leaves m_pStock as it is. A caller that wants the view to move to the stock calls SetStock
// first, as ForceRequestData does.
void QMBUIBaseHQView::RequestData(const StockUserInfo* pStock) {
    if (m_pMsgDraw) m_pMsgDraw->RequestData(pStock);
}

void QMBUIBaseHQView::RequestTraceData(int nDirection) {
    if (m_pMsgDraw) m_pMsgDraw->RequestTrace(nDirection);
}

void QMBUIBaseHQView::RequestHisTrendData(const StockUserInfo* pStock, std::int32_t lData) {
    QMBUIBaseMessage::OnMsg(MSG_HIS_TREND, pStock, static_cast<int>(lData % kHisDateModulo));
}

// Null keeps the present stock. Otherwise the view's copy and the window change together.
void QMBUIBaseHQView::SetStock(const StockUserInfo* pStock) {
    if (!pStock) return;
    m_pStock = *pStock;
    if (m_pMsgDraw) m_pMsgDraw->SetStock(pStock);
}

// Changes the view's copy alone; the window is not told and stays on its stock.
void QMBUIBaseHQView::SetOnlyStock(const StockUserInfo* pStock) {
    if (pStock) m_pStock = *pStock;
}

// Without a window nothing happens, not even the change of stock. The window gets the date
// directly, so the message carries 0 where RequestHisTrendData sends a date.
void QMBUIBaseHQView::SetHisActiveDate(std::int32_t nDate, const StockUserInfo* pStock) {
    if (!m_pMsgDraw) return;
    SetStock(pStock);
    m_pMsgDraw->SetHisActiveDate(nDate);
    QMBUIBaseMessage::OnMsg(MSG_HIS_TREND, pStock, 0);
}

// These three answer 0 without a window; touchesEnded likewise treats only dates above 0 as
// usable.
std::int32_t QMBUIBaseHQView::GetActiveDate() const { return m_pMsgDraw ? m_pMsgDraw->m_nHisActiveDate : 0; }
std::int32_t QMBUIBaseHQView::GetPreActiveDate() const { return m_pMsgDraw ? m_pMsgDraw->GetPreHisActiveDate() : 0; }
std::int32_t QMBUIBaseHQView::GetNextActiveDate() const { return m_pMsgDraw ? m_pMsgDraw->GetNextHisActiveDate() : 0; }

void QMBUIBaseHQView::SendAutoPushData() {
    if (!m_pMsgDraw) return;
    CodeList codes;
    // The window fills the list of codes and then gets the same list back to send.
    m_pMsgDraw->GetStockList(&codes);
    m_pMsgDraw->SendAuotPushData(&codes);
}

void QMBUIBaseHQView::SetFindStock(const StockUserInfo* pStock) { m_pFindStock = pStock ? *pStock : StockUserInfo{}; }

// ---- User-stock lists ----

void QMBUIBaseHQView::ask(const std::string& text, int nTag) { OrvMsgBox6(text, this, kCentred, nTag); }

void QMBUIBaseHQView::AddDelUserStock(int nMode, const StockUserInfo* pStock, int nIdx, int nPrompt) {
    // A nonzero mode acts at once. Mode 0 looks the stock up and asks first: -1 means it is not in
    // list nIdx, so the question is about adding; -2 ends without a question; other results ask
    // about deleting. nPrompt matters only for the direct call.
    if (nMode != 0) {
        QMBCMsgWnd::AddDelUserStock(nMode, pStock, nIdx, nPrompt);
        return;
    }
    const int found = QMBCMsgWnd::FindUserStock(0, pStock, nIdx);
    if (found == -2 || !hasCode(pStock)) return;
    // There is room for one open question: a later one overwrites the stock and list that the
    // answer will act on.
    m_question = Question{*pStock, nIdx, found == -1};
    ask(std::string(found == -1 ? "您确定添加自选股：" : "您确定删除自选股：") + nameOf(*pStock) + "吗？", kAskAddDelTag);
}

void QMBUIBaseHQView::FindAddUserStock(int, const StockUserInfo* pStock, int nIdx, int) {
    if (!m_pMsgDraw) return;
    const int found = QMBCMsgWnd::FindUserStock(0, pStock, nIdx);
    if (found == -2 || !hasCode(pStock)) return;
    // Unlike AddDelUserStock, this never offers to delete: a stock already in the list just gets a
    // notice.
    if (found != -1) {
        OrvMsgBox(("已存在股票：" + nameOf(*pStock)).c_str());
        return;
    }
    SetFindStock(pStock);
    m_question = Question{*pStock, nIdx, true};
    ask("您确定添加自选股：" + nameOf(*pStock) + "吗？", kAskAddFoundTag);
}

void QMBUIBaseHQView::ClearUserStockList() { ask("确定删除所有自选股？", kAskClearTag); }

void QMBUIBaseHQView::ClearRecentList() { QMBCMsgWnd::ClearRecentList(); }

void QMBUIBaseHQView::alertView(platform::UIAlertView* alertView, int clickedButtonIndex) {
    // Button 0 is the confirmation; any other button leaves the lists as they are.
    if (!alertView || clickedButtonIndex != 0) return;
    switch (alertView->tag()) {
    case kAskAddDelTag:
    case kAskAddFoundTag: {
        // The answer acts on what the question named, even when the view has
        // moved to another stock meanwhile.
        g_bIsUserStockChanged = 1;
        // Mode -1 adds and -2 deletes. Being nonzero, they take the direct path and ask no second
        // question.
        QMBCMsgWnd::AddDelUserStock(m_question.add ? -1 : -2, &m_question.stock, m_question.list, 1);
        if (alertView->tag() == kAskAddFoundTag) QMBUIBaseMessage::OnMsg(kAskAddFoundTag, 0, 1);
        RefreshShownQuotePage();
        break;
    }
    // Nothing is cleared here; the list is left to whoever handles this message.
    case kAskClearTag: QMBUIBaseMessage::OnMsg(MSG_CLEAR_USER_STOCK, 0, 1); break;
    default: break;
    }
}

// Normally the top controller is the page to refresh. When the navigation controller is not a
// QMBUIBaseNavController and its top is neither g_pCurrentShowVC nor a quote page,
// g_pCurrentShowVC is used instead. If the choice is no quote page either, nothing happens.
void QMBUIBaseHQView::RefreshShownQuotePage() {
    platform::UINavigationController* nav = g_navigationController.get();
    platform::UIViewController* top = nav ? nav->topViewController() : nullptr;
    if (!top) return;
    platform::UIViewController* chosen = top;
    if (!dynamic_cast<QMBUIBaseNavController*>(nav) && top != g_pCurrentShowVC.get()) {
        if (!dynamic_cast<QMBUIBaseHQViewController*>(top)) chosen = g_pCurrentShowVC.get();
    }
    if (auto* page = dynamic_cast<QMBUIBaseHQViewController*>(chosen)) page->ChangeNavTitle();
}

// ---- Touches ----

int QMBUIBaseHQView::GetMouseMoveType(CGPoint point) const {
    const int dx = static_cast<int>(point.x - startTouchPosition.x);
    const int dy = static_cast<int>(point.y - startTouchPosition.y);
    if (std::abs(dy) < std::abs(dx)) {
        if (std::abs(dx) > kSwipeDistance) return dx > 0 ? kKeyRight : kKeyLeft;
    } else if (std::abs(dy) > kSwipeDistance) {
        return dy > 0 ? kKeyDown : kKeyUp;
    }
    return 0;
}

// nKind is 0 when touches begin, 1 when they move and anything else when they end. It needs the
// event's full set of touches, because the changed ones alone may hold one finger of the two. True
// means a zoom step was made and the touch is used up.
bool QMBUIBaseHQView::OnTwoPointScale(const platform::UITouchSet& touches, int nKind) {
    switch (nKind) {
    case 0:
        if (touches.count() == 2) initialDistance = distance(touches[0]->locationInView(this), touches[1]->locationInView(this));
        return false;
    case 1: {
        if (touches.count() != 2) return false;
        const double d = distance(touches[0]->locationInView(this), touches[1]->locationInView(this));
        // A distance of 0 means no start was recorded, so this move only sets the starting point.
        if (initialDistance == 0) {
            initialDistance = d;
            return false;
        }
        if (d - initialDistance > kPinchStep) {
            // The measure restarts at each step, so one long pinch gives several zoom steps, one
            // for each further change of more than kPinchStep.
            initialDistance = d;
            if (m_pMsgDraw) m_pMsgDraw->OnViewScale(0);
            return true;
        }
        if (initialDistance - d > kPinchStep) {
            initialDistance = d;
            if (m_pMsgDraw) m_pMsgDraw->OnViewScale(1);
            return true;
        }
        return false;
    }
    default: initialDistance = 0; return false;
    }
}

// Fingers are recognised by position. One that begins at (10, 20) takes the first free slot; when
// it moves to (15, 20), its previous location finds the slot, which then holds (15, 20); when it
// lifts there, its current location finds the slot and empties it. The result is the window's
// answer, true when it used the move.
bool QMBUIBaseHQView::OnTwoPointMove(const platform::UITouchSet& touches, int nKind) {
    for (platform::UITouch* touch : touches) {
        const CGPoint now = touch->locationInView(this);
        if (nKind == 0) {
            for (TouchSlot& slot : nstouchArray) {
                if (!slot) {
                    slot = now;
                    break;
                }
            }
            continue;
        }
        const CGPoint seen = nKind == 1 ? touch->previousLocationInView(this) : now;
        for (TouchSlot& slot : nstouchArray) {
            if (!slot || slot->x != seen.x || slot->y != seen.y) continue;
            if (touch->phase() == platform::UITouchPhaseMoved)
                slot = now;
            else
                slot.reset();
            break;
        }
    }
    const auto pointOf = [this](std::size_t i) {
        // The window is told of a missing finger by the point (-1, -1).
        return i < nstouchArray.size() && nstouchArray[i] ? QMBCOrvPointFromCG(*nstouchArray[i]) : QMBCOrvPoint{-1, -1};
    };
    return m_pMsgDraw && m_pMsgDraw->OnTwoPointMove(pointOf(0), pointOf(1)) != 0;
}

void QMBUIBaseHQView::ClearTouchPoint() {
    for (TouchSlot& slot : nstouchArray) slot.reset();
    if (m_pMsgDraw) {
        m_pMsgDraw->OnTwoPointMove(QMBCOrvPoint{-1, -1}, QMBCOrvPoint{-1, -1});
        m_pMsgDraw->OnTwoPointMove(QMBCOrvPoint{-1, -1}, QMBCOrvPoint{-1, -1});
    }
}

void QMBUIBaseHQView::touchesBegan(const platform::UITouchSet& touches, platform::UIEvent* event) {
    const platform::UITouchSet& all = event ? event->allTouches() : touches;
    // The scale runs first and always, since it must record the starting distance even though it
    // answers false here.
    const bool scaled = OnTwoPointScale(all, 0);
    if (scaled || OnTwoPointMove(touches, 0)) {
        EndTimer(true);
        return;
    }
    const platform::UITouch* touch = touches.anyObject();
    if (!touch) return;
    startTouchPosition = touch->locationInView(this);
    iMouseMove = 0;
    // The long press is timed for a first tap only. A second tap keeps bHaveDealPress as it was.
    if (touch->tapCount() == 1) {
        bHaveDealPress = false;
        BegTimer(true);
    }
}

void QMBUIBaseHQView::touchesMoved(const platform::UITouchSet& touches, platform::UIEvent* event) {
    // A movement means this is no long press, so the timer stops before anything else is decided.
    EndTimer(true);
    const platform::UITouchSet& all = event ? event->allTouches() : touches;
    const bool scaled = OnTwoPointScale(all, 1);
    if (scaled || OnTwoPointMove(touches, 1)) return;
    const platform::UITouch* touch = touches.anyObject();
    if (!touch) return;
    iMouseMove = kMoved;
    // Each move overwrites the flag, so touchesEnded sees the window's answer to the last one.
    // Page type 15 does not pass moves on.
    if (m_pMsgDraw && pageType() != 15)
        bHaveDealMove = m_pMsgDraw->OnMouseMove(0, QMBCOrvPointFromCG(touch->locationInView(this))) != 0;
}

void QMBUIBaseHQView::touchesEnded(const platform::UITouchSet& touches, platform::UIEvent* event) {
    EndTimer(true);
    if (!m_pMsgDraw) return;
    const platform::UITouchSet& all = event ? event->allTouches() : touches;
    const bool scaled = OnTwoPointScale(all, 2);
    if (scaled || OnTwoPointMove(touches, 2)) return;
    const platform::UITouch* touch = touches.anyObject();
    if (!touch) return;
    // A long press that was dealt with uses up the touch, so its release must not count as a tap.
    if (bHaveDealPress) return;
    const int taps = touch->tapCount();
    // Exactly two taps may change the page; if the page type has no use for them, the window is
    // offered the double click. If it declines too, the touch goes on as a tap or swipe.
    if (taps == 2 && DealDoubleClick()) return;
    if (taps >= 2 && m_pMsgDraw->OnLButtonDblClk(2, QMBCOrvPointFromCG(startTouchPosition))) return;
    const CGPoint end = touch->locationInView(this);
    const int dir = GetMouseMoveType(end);
    // A tap reaches the window as a button press at the starting point, sent when the finger lifts
    // and not when it lands.
    if (iMouseMove != kMoved) {
        m_pMsgDraw->OnLButtonDown(0, QMBCOrvPointFromCG(startTouchPosition));
        return;
    }
    // From here on the touch moved: its move state ends with it.
    const bool dealtMove = bHaveDealMove;
    iMouseMove = 0;
    bHaveDealMove = false;
    if (dealtMove || DealMovingDir(dir)) return;
    // On such a page a swipe steps through the dates: down or right goes to the previous one, left
    // or up to the next. The swipe is used up even when there is no date or the top controller is
    // of another type.
    if (pageType() == 18 && dir >= kKeyLeft && dir <= kKeyUp && m_pMsgDraw->IsFenShiPage() &&
        !m_pMsgDraw->GetDrawCurLineFlag()) {
        if (auto* page = dynamic_cast<QMBUIBaseIPadViewController*>(GetTopViewController())) {
            const std::int32_t date =
                dir == kKeyDown || dir == kKeyRight ? page->GetPreHisTrendDate() : page->GetNextHisTrendDate();
            if (date > 0) RequestHisTrendData(&m_pStock, date);
        }
        return;
    }
    // A movement too short for a swipe still arrives here, with direction 0.
    m_pMsgDraw->OnLButtonUp(static_cast<std::uint32_t>(dir), QMBCOrvPointFromCG(end));
}

void QMBUIBaseHQView::touchesCancelled(const platform::UITouchSet& touches, platform::UIEvent* event) {
    (void)touches;
    (void)event;
    // Clears the state of the whole gesture, so that the next touch starts without an old pinch
    // distance, move mark or finger slot.
    EndTimer(true);
    initialDistance = 0;
    iMouseMove = 0;
    bHaveDealMove = false;
    for (TouchSlot& slot : nstouchArray) slot.reset();
}

bool QMBUIBaseHQView::DealDoubleClick() {
    int msg = 0;
    switch (pageType()) {
    case 1: msg = MSG_TECH_PAGE; break;
    case 2: msg = MSG_TREND_PAGE; break;
    case 3: msg = MSG_PRICE_PAGE; break;
    case 15:
        if (QMBUIBaseHQViewDelegate* d = m_delegate.get()) d->QMBUIBaseHQViewClick(this, true);
        // True even without a delegate, so on page type 15 the window is not offered the double
        // click.
        return true;
    default: return false;
    }
    QMBUIBaseMessage::OnMsg(msg, &m_pStock, 1);
    return true;
}

// On these page types the delegate may take the swipe; if it answers false or is missing,
// touchesEnded carries on with it.
bool QMBUIBaseHQView::DealMovingDir(int dir) {
    switch (pageType()) {
    case 1:
    case 2:
    case 3:
    case 21:
    case 22:
        if (QMBUIBaseHQViewDelegate* d = m_delegate.get()) return d->QMBUIBaseHQViewMoving(this, dir);
        return false;
    default: return false;
    }
}

bool QMBUIBaseHQView::DealLongPress(CGPoint point) {
    (void)point;
    // False leaves the release to be handled as an ordinary tap; true would make touchesEnded stop
    // at bHaveDealPress.
    return false;
}

// With bForce a running timer starts over, so the press is measured from the latest touch; without
// it a running timer is left alone.
void QMBUIBaseHQView::BegTimer(bool bForce) {
    if (bForce) timerLongPress.invalidate();
    if (timerLongPress.isValid()) return;
    timerLongPress.start(kLongPressSeconds, false, [this] { OnDealTimer(); });
}

void QMBUIBaseHQView::EndTimer(bool bForce) {
    (void)bForce;
    timerLongPress.invalidate();
}

void QMBUIBaseHQView::OnDealTimer() {
    timerLongPress.invalidate();
    // Uses the starting point, which still holds because any movement would have stopped the
    // timer.
    bHaveDealPress = DealLongPress(startTouchPosition);
}

// ---- Visibility ----

void QMBUIBaseHQView::viewDidAppear(bool animated) {
    QMBBaseTimerView::viewDidAppear(animated);
    // A window that arrives while the view is hidden is registered at the next appearance.
    if (g_pComm && m_pMsgDraw) g_pComm->Add(m_pMsgDraw.get());
}

void QMBUIBaseHQView::viewDidDisappear(bool animated) {
    // Removed before the base class handles the disappearance, the reverse of the order in
    // viewDidAppear.
    if (g_pComm && m_pMsgDraw) g_pComm->Remove(m_pMsgDraw.get());
    QMBBaseTimerView::viewDidDisappear(animated);
}

// ---- Class operations ----

platform::UIViewController* QMBUIBaseHQView::GetTopViewController() {
    platform::UINavigationController* nav = g_navigationController.get();
    return nav ? nav->topViewController() : nullptr;
}

QMBUIBaseHQView* QMBUIBaseHQView::GetTopUIView() {
    platform::UIViewController* top = GetTopViewController();
    // viewIfLoaded avoids loading a view just for this question. The controller's own view must be
    // a quote view; one nested deeper is not found.
    return top ? dynamic_cast<QMBUIBaseHQView*>(top->viewIfLoaded()) : nullptr;
}

void QMBUIBaseHQView::ForceRequestData(const StockUserInfo* pStock) {
    QMBUIBaseHQView* view = GetTopUIView();
    if (!view) return;
    // The stock is set before the request so that the view and the data agree. With null the view
    // keeps its stock, and null goes on to the window.
    if (pStock) view->SetStock(pStock);
    view->RequestData(pStock);
}
