#pragma once
// Filling the login session's trade accounts (Action 207), one list per
// login type, and its broker list (Action 200) that the saved-account login
// and the add-account page share, from the trade server's replies.
#include "comm/TradeRequestRecords.h"
#include "core/QMBCHqDataBuffer.h"
#include "core/QMBLoginSession.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class QMBCJyDataParse;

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
