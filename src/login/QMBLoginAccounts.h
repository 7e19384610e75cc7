#pragma once
// The trade accounts the trade server keeps for this device (Action 207),
// one list per login type, and the broker list (Action 200) that the saved-
// account login and the add-account page share. Process-wide, main thread
// only; emptied with the other login lists.
#include "comm/TradeRequestRecords.h"
#include "core/QMBCHqDataBuffer.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class QMBCJyDataParse;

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

extern QMBZJAccountList g_ZJAccountArray;       // stock, and any type but 4 and 16
extern std::int32_t g_ZjAccountArrayNum;
extern std::int32_t g_AccountIndex;
extern QMBZJAccountList g_QHZjAccountArray;     // futures (4)
extern std::int32_t g_nQHZjAccountArrayNum;
extern std::int32_t g_nQHAccountIndex;
extern QMBZJAccountList g_RZRQZjAccountArray;   // margin (16)
extern std::int32_t g_nRZRQZjAccountArrayNum;
extern std::int32_t g_nRZRQAccountIndex;
extern std::vector<ZQGSListRow> g_ZQGSListArray;
extern std::int32_t g_ZQGSListArrayNum;

// The account of the current stock login (its password is
// g_nsJyCurAccountPW of the server-list state).
extern std::string g_nsZJAccount;

// The list of a login type with its count and chosen index.
struct QMBZJAccountListRef {
    QMBZJAccountList& list;
    std::int32_t& count;
    std::int32_t& chosen;
};
QMBZJAccountListRef ZJAccountListOfType(std::int32_t loginType);
// The configured branch code of a typed account of that login type.
std::string ConfiguredYYBCode(std::int32_t loginType);

// A zeroed record of a typed account: kind "ZJACCOUNT", the branch code.
ZJAccountInfo MakeTypedZJAccount(std::string_view account, std::string_view branchCode);
// Refills the list of the login type from a saved-accounts reply: every row
// of at least four cells, in order. False (nothing changed) for a reply
// without rows.
bool FillZJAccountList(std::int32_t loginType, const QMBCJyDataParse& reply);
// Refills the broker list from a broker reply: rows of at least two cells.
// False (nothing changed) for a reply without rows.
bool FillZQGSList(const QMBCJyDataParse& reply);
// Empties the three account lists and the broker list, chosen indexes -1,
// and g_nsZJAccount.
void ResetZJAccountLists();
