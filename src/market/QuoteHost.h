#pragma once
// What the quote message window asks of the screens above it: the view that
// hosts it and the page now shown. The screens adopt these interfaces; the
// window asks only what the object answers (a cast to the interface stands
// for "answers the operation").
#include "core/StockRecords.h"
#include "platform/MsgParam.h"
#include "platform/ui/Weak.h"

#include <cstdint>
#include <string>


// The quote view that hosts a message window.
class QMBHQHostView {
public:
    virtual ~QMBHQHostView() = default;
    // Redraw the view (and with it the window).
    virtual void setNeedsDisplay() = 0;
};

// A hosting view with a loading indicator.
class QMBProcessBarView {
public:
    virtual ~QMBProcessBarView() = default;
    // With nFlag set also a progress bar stepped by a timer.
    virtual void StarProcessBar(int nFlag) = 0;
    virtual void StopProcessBar() = 0;
    // The indicator shown, if any, stops and says the text instead of
    // waiting, until the next StopProcessBar or StarProcessBar.
    virtual void ShowProcessMessage(const std::string& text) { (void)text; }
};

namespace platform {
class UIViewController;
}

// A shown page that takes messages from the quote objects.
class QMBBackMsgPage {
public:
    virtual ~QMBBackMsgPage() = default;
    virtual void OnBackMsg(int nMsg, platform::MsgParam wParam, platform::MsgParam lParam) = 0;
};

// A shown page that opens the history time-share of a view.
class QMBPopHisViewPage {
public:
    virtual ~QMBPopHisViewPage() = default;
    virtual void setPopHisView(QMBHQHostView* pView) = 0;
};

// A shown page that follows the changes of the user-stock lists.
class QMBAddDelStockPage {
public:
    virtual ~QMBAddDelStockPage() = default;
    // direction 0: the stock was added (pos is the new count), 1: deleted
    // (pos is its former index); group is the list number. The record is
    // valid during the call only.
    virtual void AddDelStock(const StockUserInfo* pStock, int direction, int pos, int group) = 0;
};

// The page controller now shown, or none: the root page of the selected tab,
// or the launch or speed-test page while it is the window's root. Set by the
// shell whenever a page or tab is shown; none once that page goes.
extern platform::Weak<platform::UIViewController> g_pCurrentShowVC;

// Message ids that pass through the quote message window to the shown page.
inline constexpr int MSG_HIS_TREND = 3438;
inline constexpr int MSG_LOCAL_NEXT_STOCK = 3441;
inline constexpr int MSG_F10_LIST = 3450;
inline constexpr int MSG_F10_CONTENT = 3451;
inline constexpr int MSG_NEXT_STOCK = 3460;
inline constexpr int MSG_SCROLL_RIGHT = 3597;
inline constexpr int MSG_SCROLL_LEFT = 3598;
inline constexpr int MSG_CHART_DATA = 3599;
inline constexpr int MSG_CLICK_PRICE = 3813;

// Quote menu ids given to a message window.
inline constexpr std::uint32_t MENU_HQ_SCROLL = 2673;
inline constexpr std::uint32_t MENU_HQ_FINANCE = 2674;
inline constexpr std::uint32_t MENU_HQ_TREND = 2675;
inline constexpr std::uint32_t MENU_HQ_TECH = 2676;
inline constexpr std::uint32_t MENU_HQ_REPORT = 2677;

// The hosting view of a quote list page: the stock list engine hands it the
// list after every answer, asks it for the stocks of a list it supplies, and
// passes it the group blocks of a combined ranking.
class QMBReportListHost {
public:
    virtual ~QMBReportListHost() = default;
    // Takes the list's grid again (GetGridData) and redraws.
    virtual void LoadData() = 0;
    // Appends copies of the stocks of the list the view supplies; their count.
    virtual int GetStockUserInfoList(StockUserInfoList* ayList) = 0;
    // One combined-ranking group: the 24-byte group head (its sort type at
    // offset 16) and the group's 16-byte entries; winIndex 0 to 8. The block
    // is valid during the call only.
    virtual void HandleReportData(const char* pBlock, std::int32_t nLen, int winIndex) = 0;
};

// Opens the time-share page of the stock given as wParam.
inline constexpr int MSG_TREND_PAGE = 3401;
