#pragma once
// The message dispatcher: pages, menus and the quote objects post numbered
// messages here instead of opening each other. Message ids, menu ids and
// page types share one number space; ids not listed here do nothing.
//
// Messages act on the navigation controller of the tab now shown
// (g_navigationController) and the page now shown (g_pCurrentShowVC);
// while no navigation controller exists every message is dropped. Pages
// are made through the page factory of ShellHooks by the name of their
// interface file; an id whose page does not exist yet writes a debug-log line
// and does nothing. A message that needs the system login first waits in a
// QMBUIMessage held by the login page, which gives it back to
// OnDealMessage after the login.
//
// Controllers travel in message parameters as platform::UIViewController*,
// stocks as StockUserInfo*, report descriptors as QMBReportInfo*.
// The ids the quote objects post are named in market/QuoteHost.h.
#include "core/QMBUIMessage.h"
#include "market/QuoteHost.h"
#include "platform/MsgParam.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace platform {
class UIViewController;
}
class QMBUIBaseNavController;

inline constexpr int MSG_REPORT_PAGE = 1539;
inline constexpr int MSG_SYSTEM_LOGIN = 3201;
inline constexpr int MSG_ROOT_VIEW = 3400;
inline constexpr int MSG_TECH_PAGE = 3402;
inline constexpr int MSG_F10_PAGE = 3403;
inline constexpr int MSG_MY_USER_STOCK = 3404;
inline constexpr int MSG_SELF_SELECTION = 3405;
inline constexpr int MSG_RECENT_BROWSE = 3406;
inline constexpr int MSG_SHOW_PRICE = 3407;
inline constexpr int MSG_QUERY_STOCK = 3408;
inline constexpr int MSG_SEARCH_STOCK = 3409;
inline constexpr int MSG_RETURN_BACK = 3413;
inline constexpr int MSG_PRICE_PAGE = 3418;
inline constexpr int MSG_FUND_NET_VALUE = 3421;
inline constexpr int MSG_CLEAR_RECENT = 3424;
inline constexpr int MSG_REGIST_INFO = 3427;
inline constexpr int MSG_SHOW_INFO = 3428;
inline constexpr int MSG_PHONE_LIST = 3437;
inline constexpr int MSG_F10_DATA = 3450;
inline constexpr int MSG_STOP_PROCESS = 3451;
inline constexpr int MSG_STOCK_QUERY_PAGE = 3456;
inline constexpr int MSG_ASK_CLEAR_USER_STOCK = 3457;
inline constexpr int MSG_CLEAR_USER_STOCK = 3458;
inline constexpr int MSG_ADD_USER_STOCK = 3459;
inline constexpr int MSG_OPEN_WEB_SITE = 3463;
inline constexpr int MSG_F10_INFO = 3464;
inline constexpr int MSG_STOCK_PAGE = 3470;
inline constexpr int MSG_EDIT_USER_STOCK = 3593;
inline constexpr int MSG_USER_STOCK_INFO = 3594;
inline constexpr int MSG_CLEAR_LOG = 3596;
inline constexpr int MSG_CHART_PREV = 3597;
inline constexpr int MSG_CHART_NEXT = 3598;
inline constexpr int MSG_BUY_SELL = 3700;
inline constexpr int MSG_TRADE_LOGIN = 3801;
inline constexpr int MSG_TRADE_LOGOUT = 3802;
inline constexpr int MSG_SHOW_BUY = 3803;
inline constexpr int MSG_SHOW_SELL = 3804;
inline constexpr int MSG_TRADE_LOGIN_CHANGED = 3835;
// The trading workspace, when it is the page shown, picks its first menu entry afresh.
inline constexpr int MSG_TRADE_MENU_AFRESH = 3836;
inline constexpr int MSG_FUTURES_LOGIN = 4201;
inline constexpr int MSG_FUTURES_LOGOUT = 4205;
inline constexpr int MSG_HK_LOGIN = 4468;
inline constexpr int MSG_HK_LOGOUT = 4469;
inline constexpr int MSG_MARGIN_LOGIN = 4649;
inline constexpr int MSG_MARGIN_LOGOUT = 4650;

// With the login ids: wParam is the tab controller to show after the login.
inline constexpr std::int64_t kLoginShowsTab = 4;
// On the logouts: no alert. On ids 3701 to 3799: the page needs the service registration.
inline constexpr std::int64_t kMsgQuiet = 0x1000;

class QMBUIBaseMessage {
public:
    QMBUIBaseMessage() = delete;

    // The entry every poster uses; dispatches at once.
    static void OnMsg(int nMsg, platform::MsgParam wParam, platform::MsgParam lParam);
    static void OnMsgDelay(int nMsg, platform::MsgParam wParam, platform::MsgParam lParam);
    // Replays a message that waited for the login; nothing for none.
    static void OnDealMessage(std::unique_ptr<QMBUIMessage> pMsg);

    // The system login page for the waiting message (or none). With
    // bBuildOnly its navigation controller is returned unpresented; else it
    // is presented on the page now shown and none is returned.
    static std::shared_ptr<QMBUIBaseNavController> SystermLogin(std::unique_ptr<QMBUIMessage> pMsg, bool bBuildOnly,
                                                                float fTimeSpace);
    // The same for the phone registration page.
    static std::shared_ptr<QMBUIBaseNavController> SystermLoginRegist(std::unique_ptr<QMBUIMessage> pMsg,
                                                                      bool bBuildOnly, float fTimeSpace);

    // Login type 1 or 2 posts MSG_TRADE_LOGIN, 4 MSG_FUTURES_LOGIN, 8
    // MSG_HK_LOGIN, 16 MSG_MARGIN_LOGIN, each with the controller and
    // kLoginShowsTab; any other type posts nothing.
    static void StockTradeLogin(platform::UIViewController* pController, std::uint32_t nLoginType);

    // A form sheet; with type 1 and a presenter it is presented at once,
    // without animation, and sized by the class of its root page.
    static void IPadPushViewController(platform::UIViewController* pPresenter,
                                       const std::shared_ptr<platform::UIViewController>& pController, int nType);
    // Dismisses what the controller (none: the page now shown) presented;
    // animated only for type 0.
    static void IPadPopViewController(platform::UIViewController* pController, int nType);

    // The first tab controller of the root tab bar controller whose title is
    // exactly the given one; none without a root tab bar controller (with a
    // debug-log line) or when no tab bears the title.
    static platform::UIViewController* getRootViewControll(const std::string& title);

    // The loading overlay of the top page, when it is a waiting page.
    static void StarProcess();
    static void StopProcess();

    // Tests: sees every message posted through OnMsg, before it is dispatched.
    using MessageObserver = std::function<void(int nMsg, const platform::MsgParam& wParam,
                                               const platform::MsgParam& lParam)>;
    static void SetMessageObserver(MessageObserver observer);
};
