#include "shell/QMBUIBaseMessage.h"

#include "shell/QMBUIBaseTabBarViewController.h"
#include "shell/ShellGlobals.h"

#include <cstdio>
#include <utility>

namespace {

QMBUIBaseMessage::MessageObserver& messageObserver() {
    static QMBUIBaseMessage::MessageObserver observer;
    return observer;
}

}  // namespace

void QMBUIBaseMessage::OnMsg(int nMsg, platform::MsgParam wParam, platform::MsgParam lParam) {
    if (messageObserver()) messageObserver()(nMsg, wParam, lParam);
    OnMsgDelay(nMsg, wParam, lParam);
}

void QMBUIBaseMessage::OnMsgDelay(int nMsg, platform::MsgParam wParam, platform::MsgParam lParam) {
    (void)nMsg;
    (void)wParam;
    (void)lParam;
    if (!g_navigationController) return;
}

void QMBUIBaseMessage::StockTradeLogin(platform::UIViewController* pController, std::uint32_t nLoginType) {
    int nMsg = 0;
    switch (nLoginType) {
    case 1:
    case 2: nMsg = MSG_TRADE_LOGIN; break;
    case 4: nMsg = MSG_FUTURES_LOGIN; break;
    case 8: nMsg = MSG_HK_LOGIN; break;
    case 16: nMsg = MSG_MARGIN_LOGIN; break;
    default: return;
    }
    OnMsg(nMsg, platform::MsgParam(pController), platform::MsgParam(kLoginShowsTab));
}

platform::UIViewController* QMBUIBaseMessage::getRootViewControll(const std::string& title) {
    QMBUIBaseTabBarViewController* tabs = g_tbTabBarController.get();
    if (!tabs) {
        std::fprintf(stderr, "getRootViewControll: there is no root tab bar controller\n");
        return nullptr;
    }
    for (const auto& c : tabs->viewControllers())
        if (c && c->title() == title) return c.get();
    return nullptr;
}

void QMBUIBaseMessage::SetMessageObserver(MessageObserver observer) {
    messageObserver() = std::move(observer);
}
