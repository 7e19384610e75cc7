#pragma once
// The message dispatcher: pages, menus and the quote objects post numbered
// messages here instead of opening each other. Message ids, menu ids and
// page types share one number space.
//
// So far: the entry with its rule that nothing is done while no page is
// shown, the trade-login request by login type and the tab look-up by
// title; the table of messages that open pages comes with the page bases.
// Controllers travel in message parameters as platform::UIViewController*.
// The ids the quote objects post are named in market/QuoteHost.h.
#include "market/QuoteHost.h"
#include "platform/MsgParam.h"

#include <cstdint>
#include <functional>
#include <string>

namespace platform {
class UIViewController;
}

inline constexpr int MSG_REPORT_PAGE = 1539;
inline constexpr int MSG_ROOT_VIEW = 3400;
inline constexpr int MSG_TECH_PAGE = 3402;
inline constexpr int MSG_MY_USER_STOCK = 3404;
inline constexpr int MSG_SEARCH_STOCK = 3409;
inline constexpr int MSG_RETURN_BACK = 3413;
inline constexpr int MSG_PRICE_PAGE = 3418;
inline constexpr int MSG_STOCK_PAGE = 3470;
inline constexpr int MSG_EDIT_USER_STOCK = 3593;
inline constexpr int MSG_TRADE_LOGIN = 3801;
inline constexpr int MSG_TRADE_LOGOUT = 3802;
inline constexpr int MSG_SHOW_BUY = 3803;
inline constexpr int MSG_SHOW_SELL = 3804;
inline constexpr int MSG_TRADE_LOGIN_CHANGED = 3835;
inline constexpr int MSG_FUTURES_LOGIN = 4201;
inline constexpr int MSG_FUTURES_LOGOUT = 4205;
inline constexpr int MSG_HK_LOGIN = 4468;
inline constexpr int MSG_MARGIN_LOGIN = 4649;
inline constexpr int MSG_MARGIN_LOGOUT = 4650;

// With the login ids: wParam is the tab controller to show after the login.
inline constexpr std::int64_t kLoginShowsTab = 4;

class QMBUIBaseMessage {
public:
    QMBUIBaseMessage() = delete;

    // The entry every poster uses; dispatches at once.
    static void OnMsg(int nMsg, platform::MsgParam wParam, platform::MsgParam lParam);
    // Nothing happens while no page is shown (g_navigationController none).
    static void OnMsgDelay(int nMsg, platform::MsgParam wParam, platform::MsgParam lParam);

    // Login type 1 or 2 posts MSG_TRADE_LOGIN, 4 MSG_FUTURES_LOGIN, 8
    // MSG_HK_LOGIN, 16 MSG_MARGIN_LOGIN, each with the controller and
    // kLoginShowsTab; any other type posts nothing.
    static void StockTradeLogin(platform::UIViewController* pController, std::uint32_t nLoginType);

    // The first tab controller of the root tab bar controller whose title is
    // exactly the given one; none without a root tab bar controller (with a
    // console line) or when no tab bears the title.
    static platform::UIViewController* getRootViewControll(const std::string& title);

    // Tests: sees every message posted through OnMsg, before it is dispatched.
    using MessageObserver = std::function<void(int nMsg, const platform::MsgParam& wParam,
                                               const platform::MsgParam& lParam)>;
    static void SetMessageObserver(MessageObserver observer);
};
