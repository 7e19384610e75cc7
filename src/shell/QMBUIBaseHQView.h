#pragma once
// The base of every view that shows quotes: one stock and one quote message
// window. The window builds the view's requests, keeps the answers and owns
// the chart objects; the view keeps it on the quote connection while it is
// visible, draws through it, and turns touches into taps (on lift), double
// taps, a 0.5 s long press, swipes of more than 25 points (arrow key codes
// 37 left, 39 right, 38 down, 40 up), two-finger moves and pinches. It also
// asks the user before it adds or removes a stock in a user-stock list.
//
// Subclasses make the window in NewDispObject: the base part first, then
// CreateMsgWnd when they have none yet.
#include "core/StockRecords.h"
#include "market/QuoteHost.h"
#include "platform/RunLoop.h"
#include "platform/ui/UIAlertView.h"
#include "platform/ui/Weak.h"
#include "shell/QMBBaseTimerView.h"
#include "shell/ShellPages.h"

#include <vector>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class QMBCMsgWnd;
class QMBUIBaseHQView;
struct QMBReportGrid;
namespace platform {
class UIViewController;
}

// What a quote view tells its host. Every operation is optional: the
// defaults stand for "not implemented" (Moving answers NO).
class QMBUIBaseHQViewDelegate : public virtual platform::Trackable {
public:
    virtual void QMBUIBaseHQViewSetStock(const StockUserInfo* pStock) { (void)pStock; }
    // A list view's page of rows (none: the list has no page to show).
    virtual void QMBUIBaseHQViewSetData(QMBUIBaseHQView* view, const QMBReportGrid* params) {
        (void)view;
        (void)params;
    }
    virtual void QMBUIBaseHQViewSetData(QMBUIBaseHQView* view, int nAction) {
        (void)view;
        (void)nAction;
    }
    // A swipe of the view; YES when the host took it.
    virtual bool QMBUIBaseHQViewMoving(QMBUIBaseHQView* view, int dir) {
        (void)view;
        (void)dir;
        return false;
    }
    virtual void QMBUIBaseHQViewClick(QMBUIBaseHQView* view, bool doubleClicked) {
        (void)view;
        (void)doubleClicked;
    }
    virtual void HandleReportData(const char* pBlock, std::int32_t nLen, int winIndex) {
        (void)pBlock;
        (void)nLen;
        (void)winIndex;
    }
};

class QMBUIBaseHQView : public QMBBaseTimerView,
                        public QMBQuoteView,
                        public QMBHQHostView,
                        public platform::UIAlertViewDelegate {
public:
    // Touch thresholds: a drag must exceed this many points to be a swipe;
    // a pinch step must change the finger distance by more than this.
    static constexpr int kSwipeDistance = 25;
    static constexpr double kPinchStep = 25;
    static constexpr double kLongPressSeconds = 0.5;
    static constexpr int kMoved = 4096;
    // Tags of the user-stock questions.
    static constexpr int kAskAddDelTag = 3405;
    static constexpr int kAskAddFoundTag = 3455;
    static constexpr int kAskClearTag = 3458;

    QMBUIBaseHQView();
    ~QMBUIBaseHQView() override;

    // Made from a frame: every field zero, no touch slots; many fingers accepted.
    void initWithFrame(CGRect frame) override;
    // Made as from an interface file: as from a frame, then the stock becomes
    // the Shanghai composite index and the two touch slots are made.
    void initWithCoder(CGRect frame);
    // The window follows the view: it takes the window rectangle below.
    void setFrame(CGRect frame) override;
    // The part of the view a page whose root view this is shows it in (its
    // centre area): containers size a root view to the whole screen, bars
    // included, so the window keeps to that part, at the same distances from
    // the view's edges whenever the view is sized again. CGRectZero: all of it.
    void SetPageArea(CGRect area);
    // Where the window draws: the content rectangle, within the page's area.
    CGRect WindowRect() const;

    // ---- The message window ----
    QMBCMsgWnd* GetMsgWnd() override { return m_pMsgDraw.get(); }
    const std::shared_ptr<QMBCMsgWnd>& m_pMsgDrawPtr() const { return m_pMsgDraw; }
    void setM_pMsgDraw(std::shared_ptr<QMBCMsgWnd> pMsgWnd) override;
    // The base part: the framed look on, the frame style of the page type.
    void NewDispObject(CGRect rect, int bRefresh) override;
    // What subclasses do after the base part when they have no window yet:
    // a window on g_pComm in the display mode, created over the rectangle
    // for the view's stock with the menu id (MENU_HQ_TREND for 0),
    // requesting at once when bRefresh is set, drawing into this view.
    void CreateMsgWnd(CGRect rect, int bRefresh, std::int16_t nDisplayMode = 0, std::uint32_t nMenuID = 0);

    // ---- Drawing ----
    void drawRect(CGRect rect) override;
    void setNeedsDisplay() override { platform::UIView::setNeedsDisplay(); }
    // The next redraw paints only the window's background.
    void drawBack();
    void drawContect();
    // Page types 21 and 22: the stock's name and code, right-aligned.
    void drawStockName(CGRect rect);
    // The text drawStockName draws: the name, two blanks, the six code characters.
    std::string StockNameText() const;

    // ---- Commands and requests (nothing, or 0, without a window) ----
    void OnMenuMsg(const std::string& name);
    void OnMenuMsgID(std::uint32_t nID);
    void ZoomIn();
    void ZoomOut();
    void RequestData(const StockUserInfo* pStock) override;
    void RequestTraceData(int nDirection);
    // Posts MSG_HIS_TREND with the stock and the date modulo 100000000.
    void RequestHisTrendData(const StockUserInfo* pStock, std::int32_t lData);
    void SetStock(const StockUserInfo* pStock) override;
    void SetOnlyStock(const StockUserInfo* pStock);
    StockUserInfo* GetStock() override { return &m_pStock; }
    void SetHisActiveDate(std::int32_t nDate, const StockUserInfo* pStock);
    std::int32_t GetActiveDate() const;
    std::int32_t GetPreActiveDate() const;
    std::int32_t GetNextActiveDate() const;
    void SendAutoPushData();
    void SetFindStock(const StockUserInfo* pStock);
    StockUserInfo* GetFindStock() { return &m_pFindStock; }

    // ---- User-stock lists ----
    // Mode 0 asks first (tag 3405); any other mode goes to the window's class
    // operation unchanged (-1 add, -2 delete, else toggle).
    virtual void AddDelUserStock(int nMode, const StockUserInfo* pStock, int nIdx, int nPrompt);
    // Offers to add a stock found by a search (tag 3455); one already listed
    // gets a notice.
    void FindAddUserStock(int nIgnored, const StockUserInfo* pStock, int nIdx, int nPromptIgnored);
    // Asks "确定删除所有自选股？" (tag 3458); "确定" posts MSG_CLEAR_USER_STOCK.
    void ClearUserStockList() override;
    void ClearRecentList() override;
    void alertView(platform::UIAlertView* alertView, int clickedButtonIndex) override;

    // ---- Touches ----
    // The arrow key code of a drag from the start to the point, or 0.
    int GetMouseMoveType(CGPoint point) const;
    void touchesBegan(const platform::UITouchSet& touches, platform::UIEvent* event) override;
    void touchesMoved(const platform::UITouchSet& touches, platform::UIEvent* event) override;
    void touchesEnded(const platform::UITouchSet& touches, platform::UIEvent* event) override;
    void touchesCancelled(const platform::UITouchSet& touches, platform::UIEvent* event) override;
    // Phases 0 began, 1 moved, 2 ended; YES when the step consumed the touches.
    bool OnTwoPointScale(const platform::UITouchSet& touches, int nKind);
    bool OnTwoPointMove(const platform::UITouchSet& touches, int nKind);
    void ClearTouchPoint() override;
    // Hooks: YES when the view took the double tap, the swipe, the long press.
    virtual bool DealDoubleClick();
    virtual bool DealMovingDir(int dir);
    virtual bool DealLongPress(CGPoint point);
    void BegTimer(bool bForce);
    void EndTimer(bool bForce);
    bool IsLongPressRunning() const { return timerLongPress.isValid(); }

    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    QMBUIBaseHQViewDelegate* delegate() const { return m_delegate.get(); }
    void setDelegate(QMBUIBaseHQViewDelegate* pDelegate) { m_delegate = pDelegate; }
    bool bDrawBack() const { return m_bDrawBack; }
    void setBDrawBack(bool bDrawBack) { m_bDrawBack = bDrawBack; }

    // ---- Class operations ----
    // The top page of g_navigationController, or none.
    static platform::UIViewController* GetTopViewController();
    // That page's view when it is a quote view, else none.
    static QMBUIBaseHQView* GetTopUIView();
    // The top quote view takes the stock and requests it; without a stock it
    // requests its own again.
    static void ForceRequestData(const StockUserInfo* pStock);

    CGPoint startTouchPosition{0, 0};
    std::int32_t iMouseMove = 0;
    bool bHaveDealMove = false;
    bool bHaveDealPress = false;
    double initialDistance = 0;

protected:
    // A touch slot: the position last seen of the finger it holds.
    using TouchSlot = std::optional<CGPoint>;
    const std::vector<TouchSlot>& touchSlots() const { return nstouchArray; }
    // Asks a user-stock question (tag) about the stock of the list.
    void ask(const std::string& text, int nTag);
    // Refreshes the add/remove button of the quote page shown.
    static void RefreshShownQuotePage();

    std::shared_ptr<QMBCMsgWnd> m_pMsgDraw;
    StockUserInfo m_pStock{};
    StockUserInfo m_pFindStock{};

private:
    void OnDealTimer();
    void releaseMsgWnd();

    platform::Weak<QMBUIBaseHQViewDelegate> m_delegate;
    std::vector<TouchSlot> nstouchArray;
    bool m_bDrawBack = false;
    platform::Timer timerLongPress;
    // The question open now: the stock and list it names, and whether it
    // asked to add (else to delete).
    struct Question {
        StockUserInfo stock{};
        int list = 0;
        bool add = true;
    };
    Question m_question;
    // SetPageArea's distances from the top, left, bottom and right edges.
    double m_areaTop = 0, m_areaLeft = 0, m_areaBottom = 0, m_areaRight = 0;
};
