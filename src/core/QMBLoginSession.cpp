/*
 * Holds the state of the current trade logins in one global object and exposes its parts through
 * references under their older global names. Each login type has an account list with a chosen
 * index, changed only through its set, which keeps that index valid or -1. Login texts are plain
 * strings that callers write directly, while Reset empties just what its scope names.
 */
#include "core/QMBLoginSession.h"

#include "core/QMBServerListDeal.h"

#include <utility>

QMBLoginSession g_LoginSession;

// Bound to the one object before any code runs, so every reader sees it.
constinit const QMBZJAccountList& g_ZJAccountArray = g_LoginSession.m_stockAccounts.List();
constinit const std::int32_t& g_AccountIndex = g_LoginSession.m_stockAccounts.Chosen();
constinit const QMBZJAccountList& g_QHZjAccountArray = g_LoginSession.m_futuresAccounts.List();
constinit const std::int32_t& g_nQHAccountIndex = g_LoginSession.m_futuresAccounts.Chosen();
constinit const QMBZJAccountList& g_RZRQZjAccountArray = g_LoginSession.m_marginAccounts.List();
constinit const std::int32_t& g_nRZRQAccountIndex = g_LoginSession.m_marginAccounts.Chosen();
constinit const std::vector<ZQGSListRow>& g_ZQGSListArray = g_LoginSession.m_brokers.List();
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
    // Writing through volatile keeps the compiler from dropping these stores as dead, since the
    // text is cleared right after.
    volatile char* p = text.data();
    for (std::size_t i = 0; i < text.size(); ++i) p[i] = 0;
    text.clear();
}

}  // namespace

void QMBLoginSession::Reset(ResetScope scope) {
    switch (scope) {
    case ResetScope::All:
        // Must come before the assignment below, which may free or reuse the string's buffer
        // without overwriting it. The object is assigned in place, so the global references stay
        // valid.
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

void QMBZJAccountSet::Replace(QMBZJAccountList list) {
    m_list = std::move(list);
    // With place 2 chosen, a new list of three accounts keeps the choice, while a list of two
    // resets it to -1.
    if (m_chosen >= Count()) m_chosen = -1;
}

void QMBZJAccountSet::Append(const ZJAccountInfo& account) { m_list.push_back(account); }

void QMBZJAccountSet::Clear() {
    m_list.clear();
    m_chosen = -1;
}

bool QMBZJAccountSet::Choose(std::int32_t nIndex) {
    m_chosen = nIndex >= 0 && nIndex < Count() ? nIndex : -1;
    return m_chosen >= 0;
}

const ZJAccountInfo* QMBZJAccountSet::ChosenAccount() const {
    // No upper bound check is needed, because Replace, Clear and Choose never leave m_chosen past
    // the end of the list.
    return m_chosen >= 0 ? &m_list[static_cast<std::size_t>(m_chosen)] : nullptr;
}

QMBZJAccountSet& QMBLoginSession::AccountsOfType(std::int32_t loginType) {
    // Compared as a whole value, not as bits: a mask such as 4 | 16 = 20 matches neither test and
    // gets the stock accounts.
    if (loginType == JY_LOGIN_FUTURES) return m_futuresAccounts;
    if (loginType == JY_LOGIN_MARGIN) return m_marginAccounts;
    return m_stockAccounts;
}
