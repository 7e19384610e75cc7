#pragma once
// The trade login session of this run: the saved trade accounts per login
// type (Action 207) with their chosen indexes, the broker list
// (Action 200), and the texts of the current logins. One object,
// g_LoginSession, process-wide, main thread only; the login globals are
// names of its parts.
//
// Every place that empties login state goes through Reset, which says in
// its scope what it empties; nothing else is touched.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// One saved trade account.
struct ZJAccountInfo {
    char m_account[64];      // cell 0, or the typed account
    char m_accountType[64];  // cell 1, "ZJACCOUNT" for a typed account
    char m_reserved[64];
    char m_cellIndex[64];    // branch code: cell 2, or the configured one
    char m_serverText[127];  // cell 3; not empty: the server keeps the account
    char m_flag;             // first character of cell 4
    char m_reserved2;
};
static_assert(sizeof(ZJAccountInfo) == 385);

// One broker of g_ZQGSListArray.
struct ZQGSListRow {
    char m_code[64];   // cell 0
    char m_name[128];  // cell 1
};

using QMBZJAccountList = std::vector<ZJAccountInfo>;

// The saved accounts of one login type and the one chosen among them. The
// count is the list's own, and a choice is always a place in the list or
// none (-1), whatever replaced or emptied the list.
class QMBZJAccountSet {
public:
    // A new list; the choice stays where the new list still has that place,
    // else there is none.
    void Replace(QMBZJAccountList list);
    // One more account at the end; the choice stays.
    void Append(const ZJAccountInfo& account);
    // No accounts and no choice.
    void Clear();
    // The account at nIndex becomes the chosen one; a place not in the list
    // leaves none chosen (false).
    bool Choose(std::int32_t nIndex);

    constexpr const QMBZJAccountList& List() const { return m_list; }
    std::int32_t Count() const { return static_cast<std::int32_t>(m_list.size()); }
    constexpr const std::int32_t& Chosen() const { return m_chosen; }
    // The chosen account; nullptr for none.
    const ZJAccountInfo* ChosenAccount() const;

private:
    QMBZJAccountList m_list;
    std::int32_t m_chosen = -1;
};

// The brokers of the last broker list, which the add-account page offers.
class QMBBrokerList {
public:
    void Replace(std::vector<ZQGSListRow> list) { m_list = std::move(list); }

    constexpr const std::vector<ZQGSListRow>& List() const { return m_list; }

private:
    std::vector<ZQGSListRow> m_list;
};

class QMBLoginSession {
public:
    // What a reset empties; every part not named stays as it is.
    enum class ResetScope {
        // Every part at its first value: the lists empty, the chosen
        // indexes -1, the texts empty, not a services-only login.
        All,
        // A login is announced on the saved-account page: the account the
        // trade pages show (g_nsCurLoginAccount).
        LoginAnnounced,
        // Its request is about to go: the stock login's account and trade
        // password (g_nsJyCurAccount, g_nsJyCurAccountPW).
        LoginStarts,
        // The stock login ended (logout, lost session, a login rolled back,
        // the trade password changed): its trade password.
        StockLoginEnded,
    };
    // The trade password's bytes are overwritten before they are let go.
    void Reset(ResetScope scope);

    // The accounts of a login type: futures (4), margin (16), stock for
    // any other type.
    QMBZJAccountSet& AccountsOfType(std::int32_t loginType);

    QMBZJAccountSet m_stockAccounts;
    QMBZJAccountSet m_futuresAccounts;
    QMBZJAccountSet m_marginAccounts;
    QMBBrokerList m_brokers;

    // The account of the current stock login as the saved-account page
    // typed it.
    std::string m_nsZJAccount;
    // The current trade logins: the account of the stock login and of the
    // margin login, and the login reply's "LastNetAddr", "LastLoginTime"
    // and "YLXX" (empty texts when missing). Set by the trade logins.
    std::string m_nsCurLoginAccount;
    std::string m_nsJyCurAccount;
    // The trade password of the current stock login, in memory only: set
    // by the saved-account login's reply, emptied when a login starts and
    // when the stock login ends. Never logged, shown or stored.
    std::string m_nsJyCurAccountPW;
    std::string m_nsCurLoginRZRQAccount;
    std::string m_nsQHAccount;  // the account of the futures login
    std::string m_nsRZRQAccount;
    std::string m_nsLastNetAddr;
    std::string m_nsLastLoginTime;
    std::string m_nsReserveMsg;
    // The last successful trade login was made with a service or trial
    // account kind: no trading, so the follow-up trade requests are skipped.
    bool m_bIsLoginNotTrade = false;
};

extern QMBLoginSession g_LoginSession;

// The parts under the names the login pages, trade pages and home pages
// read them by. The account lists and choices are read here and changed
// through their set (AccountsOfType), the brokers through theirs
// (m_brokers); a list's count is its size.
extern const QMBZJAccountList& g_ZJAccountArray;  // stock, and any type but 4 and 16
extern const std::int32_t& g_AccountIndex;
extern const QMBZJAccountList& g_QHZjAccountArray;  // futures (4)
extern const std::int32_t& g_nQHAccountIndex;
extern const QMBZJAccountList& g_RZRQZjAccountArray;  // margin (16)
extern const std::int32_t& g_nRZRQAccountIndex;
extern const std::vector<ZQGSListRow>& g_ZQGSListArray;
extern std::string& g_nsZJAccount;
extern std::string& g_nsCurLoginAccount;
extern std::string& g_nsJyCurAccount;
extern std::string& g_nsJyCurAccountPW;
extern std::string& g_nsCurLoginRZRQAccount;
extern std::string& g_nsQHAccount;
extern std::string& g_nsRZRQAccount;
extern std::string& g_nsLastNetAddr;
extern std::string& g_nsLastLoginTime;
extern std::string& g_nsReserveMsg;
extern bool& g_bIsLoginNotTrade;
