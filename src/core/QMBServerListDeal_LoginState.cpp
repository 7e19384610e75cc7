// QMBServerListDeal: which trade logins are active.
#include "core/QMBServerListDeal.h"

#include "core/QMBCommLink.h"
#include "platform/NotificationCenter.h"

#include <array>
#include <any>

namespace {

// One count per login bit.
std::array<std::uint64_t, 32> g_loginSerials{};

void loginBitsChanged(std::int32_t lLoginType) {
    const auto bits = static_cast<std::uint32_t>(lLoginType);
    for (std::size_t bit = 0; bit < g_loginSerials.size(); ++bit)
        if (bits & (1u << bit)) ++g_loginSerials[bit];
    platform::notificationCenter().post(kTradeLoginChangedNotification, std::any(lLoginType));
}

}  // namespace

void ResetTradeLoginSerials() {
    for (std::uint64_t& serial : g_loginSerials) ++serial;
}

std::uint64_t QMBServerListDeal::TradeLoginSerial(std::int32_t lLoginType) {
    // A sum of counts that only grow moves whenever one of them does.
    std::uint64_t serial = 0;
    const auto bits = static_cast<std::uint32_t>(lLoginType);
    for (std::size_t bit = 0; bit < g_loginSerials.size(); ++bit)
        if (bits & (1u << bit)) serial += g_loginSerials[bit];
    return serial;
}

// ---- Login state ----

void QMBServerListDeal::SetTradeLogState(std::int32_t nFlag, std::int32_t lLoginType) {
    if (nFlag == 1) {
        g_nJYLoginFlag |= lLoginType;
        loginBitsChanged(lLoginType);
        return;
    }
    g_nJYLoginFlag &= ~lLoginType;
    if (lLoginType & JY_LOGIN_STOCK) g_LoginSession.Reset(QMBLoginSession::ResetScope::StockLoginEnded);
    // Told before the connection closes: what waits for it is let go first.
    loginBitsChanged(lLoginType);
    if (lLoginType != JY_LOGIN_STOCK) return;
    if (QMBCommLink* link = GetCommLink()) link->StockTradeLoginEnded();
}

void QMBServerListDeal::SetGGTradeLogState(std::int32_t nFlag, std::int32_t lLoginType) {
    if (nFlag == 1) {
        g_nJYLoginFlag |= lLoginType;
    } else {
        g_nJYLoginFlag &= ~lLoginType;
    }
    loginBitsChanged(lLoginType);
}

int QMBServerListDeal::IsTradeLogin(std::int32_t lLoginType) {
    return (g_nJYLoginFlag & lLoginType) == lLoginType ? 1 : 0;
}

int QMBServerListDeal::IsHaveTradeLogin(std::int32_t lLoginType) {
    return (g_nJYLoginFlag & lLoginType) != 0 ? 1 : 0;
}
