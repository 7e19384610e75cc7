#include "core/QMBLoginSession.h"

#include "core/QMBServerListDeal.h"

QMBLoginSession g_LoginSession;

// Bound to the one object before any code runs, so every reader sees it.
constinit QMBZJAccountList& g_ZJAccountArray = g_LoginSession.m_stockAccounts.list;
constinit std::int32_t& g_ZjAccountArrayNum = g_LoginSession.m_stockAccounts.count;
constinit std::int32_t& g_AccountIndex = g_LoginSession.m_stockAccounts.chosen;
constinit QMBZJAccountList& g_QHZjAccountArray = g_LoginSession.m_futuresAccounts.list;
constinit std::int32_t& g_nQHZjAccountArrayNum = g_LoginSession.m_futuresAccounts.count;
constinit std::int32_t& g_nQHAccountIndex = g_LoginSession.m_futuresAccounts.chosen;
constinit QMBZJAccountList& g_RZRQZjAccountArray = g_LoginSession.m_marginAccounts.list;
constinit std::int32_t& g_nRZRQZjAccountArrayNum = g_LoginSession.m_marginAccounts.count;
constinit std::int32_t& g_nRZRQAccountIndex = g_LoginSession.m_marginAccounts.chosen;
constinit std::vector<ZQGSListRow>& g_ZQGSListArray = g_LoginSession.m_brokers;
constinit std::int32_t& g_ZQGSListArrayNum = g_LoginSession.m_nBrokerCount;
constinit std::string& g_nsZJAccount = g_LoginSession.m_nsZJAccount;
constinit std::string& g_nsCurLoginAccount = g_LoginSession.m_nsCurLoginAccount;
constinit std::string& g_nsJyCurAccount = g_LoginSession.m_nsJyCurAccount;
constinit std::string& g_nsJyCurAccountPW = g_LoginSession.m_nsJyCurAccountPW;
constinit std::string& g_nsCurLoginRZRQAccount = g_LoginSession.m_nsCurLoginRZRQAccount;
constinit std::string& g_nsQHAccount = g_LoginSession.m_nsQHAccount;
constinit std::string& g_nsRZRQAccount = g_LoginSession.m_nsRZRQAccount;
constinit std::string& g_nsLastNetAddr = g_LoginSession.m_nsLastNetAddr;
constinit std::string& g_nsLastLoginTime = g_LoginSession.m_nsLastLoginTime;
constinit std::string& g_nsReserveMsg = g_LoginSession.m_nsReserveMsg;
constinit bool& g_bIsLoginNotTrade = g_LoginSession.m_bIsLoginNotTrade;

namespace {

// A password's bytes do not outlive the login they came with.
void wipePassword(std::string& text) {
    volatile char* p = text.data();
    for (std::size_t i = 0; i < text.size(); ++i) p[i] = 0;
    text.clear();
}

}  // namespace

void QMBLoginSession::Reset(ResetScope scope) {
    switch (scope) {
    case ResetScope::All:
        wipePassword(m_nsJyCurAccountPW);
        *this = QMBLoginSession{};
        return;
    case ResetScope::LoginAnnounced:
        m_nsCurLoginAccount.clear();
        return;
    case ResetScope::LoginStarts:
        m_nsJyCurAccount.clear();
        wipePassword(m_nsJyCurAccountPW);
        return;
    case ResetScope::StockLoginEnded:
        wipePassword(m_nsJyCurAccountPW);
        return;
    }
}

QMBZJAccountSet& QMBLoginSession::AccountsOfType(std::int32_t loginType) {
    if (loginType == JY_LOGIN_FUTURES) return m_futuresAccounts;
    if (loginType == JY_LOGIN_MARGIN) return m_marginAccounts;
    return m_stockAccounts;
}
