#pragma once
// What the quote message window asks of the screens above it: the view that
// hosts it and the page now shown. The screens adopt these interfaces; the
// window asks only what the object answers (a cast to the interface stands
// for "answers the operation").
#include "platform/MsgParam.h"

#include <cstdint>

struct StockUserInfo;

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
};

// Any page controller the shell shows.
class QMBShownPage {
public:
    virtual ~QMBShownPage() = default;
};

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

// The page controller now shown, or none; set by the shell whenever a page
// or tab is shown, cleared when that page goes.
extern QMBShownPage* g_pCurrentShowVC;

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
