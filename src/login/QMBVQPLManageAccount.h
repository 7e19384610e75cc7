#pragma once
// The remembered account and branch of one trade login type, and the
// device-wide lists of branches and account kinds that the login screens
// offer in their pickers. Everything is kept in "Systerm.cfg"; no password is
// kept here.
//
// Stored forms:
//   section "Systerm": the account lists ("JYAccountList", "QHAccountList",
//     "RZRQAccountList", each account followed by "&") and the branch records
//     ("YybInfo", "FuturesYYBInfo", "RZRQYYBInfo": five texts, each followed
//     by "|"), written through QMBServerListDeal;
//   section "LocalYYBInfo": "YYBListInfo" (each row as index|name|code|;) and
//     "AccountType" (each row as code|name|).
// A text holding CR, LF, NUL or one of the delimiters "|", ";" and "&" would
// change those forms, so it is never written: rows carrying one are left out
// of the lists, and an account or branch record carrying one is not saved.
#include "core/QMBCHqDataBuffer.h"
#include "core/QMBServerListDeal.h"
#include "core/QMBYybInfo.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// One branch office of g_YYBListArray (256 bytes).
struct YYBListRow {
    char m_yybIndex[64];   // sent as the branch of the trade login
    char m_yybName[128];   // shown in the pickers
    char m_yybCode[64];    // completes short fund accounts
};
static_assert(sizeof(YYBListRow) == 256);

// One account kind of g_AccountTypeArray (192 bytes).
struct AccountTypeRow {
    char m_code[64];   // "ZJACCOUNT" …
    char m_name[128];  // "资金帐号" …
};
static_assert(sizeof(AccountTypeRow) == 192);

using QMBYYBList = std::vector<YYBListRow>;
using QMBAccountTypeList = std::vector<AccountTypeRow>;

// The device-wide lists the login pickers offer: empty at start, filled from
// "Systerm.cfg" by the login pages and from the server's branch reply.
extern QMBYYBList g_YYBListArray;             // branch offices
extern QMBAccountTypeList g_AccountTypeArray;  // account kinds
// Empties both lists, as a new process has them.
void ResetLoginLists();

// Row i of a list; none past its end.
const YYBListRow* YYBRowAt(const QMBYYBList& list, std::size_t i);
const AccountTypeRow* AccountTypeRowAt(const QMBAccountTypeList& list, std::size_t i);
// A zeroed row of that kind, filled with the texts (each cut on a UTF-8
// character boundary to its field less one byte).
YYBListRow MakeYYBListRow(std::string_view index, std::string_view name, std::string_view code);
AccountTypeRow MakeAccountTypeRow(std::string_view code, std::string_view name);

// True when the text could go into a stored list or record as it is: no CR,
// LF, NUL, "|", ";" or "&".
bool IsStorableLoginText(std::string_view text);

// The section and keys of the device-wide lists, and the built-in kinds used
// while "AccountType" has never been stored.
inline constexpr char kLocalYYBSection[] = "LocalYYBInfo";
inline constexpr char kYYBListKey[] = "YYBListInfo";
inline constexpr char kAccountTypeKey[] = "AccountType";
inline constexpr char kDefaultAccountTypes[] =
    "ZJACCOUNT|资金帐号|SHACCOUNT|上海A股|SZACCOUNT|深圳A股|SHBACCOUNT|上海B股|SZBACCOUNT|深圳B股|"
    "KHBH|客户号|FWZH|服务账号|TYZH|体验账号|";

class QMBVQPLManageAccount {
public:
    // Empty list, login type 1, two empty branch records.
    QMBVQPLManageAccount() = default;
    ~QMBVQPLManageAccount() { m_ayAccountList.clear(); }

    void setM_cLoginType(std::int8_t type) { m_cLoginType = type; }
    std::int8_t GetLoginType() const { return m_cLoginType; }

    // Empties the list and loads the stored list of the login type (futures
    // for 4, margin for 16, stock for any other type).
    void LoadHandleAccountList();
    // Stores the list under the same key; false when the file could not be
    // written.
    bool SaveHandleAccountList();
    // 1 when the text is missing or empty, already in the list, or cannot be
    // stored (see IsStorableLoginText); else appends it and returns 0.
    // Nothing is saved.
    int AddHandleAccount(const char* account);
    // 1 when the text is missing or empty, or not in the list; else removes
    // the first equal entry, saves the list and returns 0.
    int DelHandleAccount(const char* account);
    // Keeps only the last entry of two or more.
    void SetOnlyOneAccount();
    // With the flag set: the stored list becomes the account alone, so the
    // saved account is the one shown next time (the last entry). An account
    // that cannot be stored leaves the stored list as it was.
    void IsSaveUserAccount(int flag, const char* account);
    // With the flag set: loads the list and deletes the account from it.
    void IsDelUserAccount(int flag, const char* account);
    // Flag 1: stores strWriteYybInfo for the login type when all five texts
    // are present and storable; otherwise the stored record stays.
    void IsSaveYybInfo(std::int8_t flag);
    // Flag 1: the stored record of the login type becomes empty.
    void IsDelYybInfo(std::int8_t flag);
    // Clears strReadYybInfo and fills it from the stored record.
    void LoadYybInfo();

    // Flag set: empties text and writes every row, each as index|name|code|;
    // (0 when the list has no rows). Flag clear: empties the list, then
    // parses the text into it; rows of fewer than three parts and all-empty
    // rows are skipped (0 when the text is empty or yields no pieces).
    // Missing list or text: 0, nothing changed.
    static int DealAllYYBListInfo(QMBYYBList* list, QMBCHqDataBuffer* text, bool flag);
    // The same for account kinds, each as code|name|; parsing takes the
    // pieces in pairs (an odd last piece is dropped) and gives 0 for fewer
    // than two pieces.
    static int DealAllAccountTypeInfo(QMBAccountTypeList* list, QMBCHqDataBuffer* text, bool flag);
    // Load: the result of DealAllYYBListInfo on the stored "YYBListInfo"
    // (0: nothing stored). Save: writes the text, an empty value for no rows;
    // 1, or 0 when the file could not be written.
    static int SaveAndLoadAllYYBListInfo(QMBYYBList* list, bool save);
    // The same for "AccountType"; loading uses kDefaultAccountTypes while
    // the key is missing.
    static int SaveAndLoadAllAccountType(QMBAccountTypeList* list, bool save);

    std::int8_t m_cLoginType = 1;
    std::vector<QMBCHqDataBuffer> m_ayAccountList;  // stored order; the last one is shown
    QMBYybInfo strWriteYybInfo;
    QMBYybInfo strReadYybInfo;
};
