/*
 * Turns replies of the trade server into the lists the login session keeps: saved accounts for one
 * login type, and the brokers shared by the login and add-account pages. Each filler converts the
 * cells it needs to UTF-8, copies them into zeroed fixed-size records and hands the finished list
 * over in one Replace. The rest builds a record for an account that was typed instead of listed,
 * using the branch code configured for its login type.
 */
#include "login/QMBLoginAccounts.h"

#include "comm/QMBCJyDataParse.h"
#include "core/QMBCSystermConfig.h"
#include "core/QMBServerListDeal.h"
#include "core/QMBStringFunctions.h"
#include "core/QMBTextConvert.h"

#include <cstring>
#include <utility>

namespace {

// A reply cell as UTF-8: GBK as the servers send it, or already UTF-8.
std::string accountCellText(const QMBCHqDataBuffer& cell) {
    const std::string_view raw = QMBBufferText(cell);
    if (raw.empty()) return {};
    // When the conversion yields nothing the raw bytes are kept, so a cell that cannot be
    // converted still shows up.
    return ChangeGBKToUTF8Ex(raw.data(), static_cast<int>(raw.size())).value_or(std::string(raw));
}

std::string configText(const QMBCHqDataBuffer& value) { return std::string(QMBBufferText(value)); }

}  // namespace

// Any login type other than futures or margin gets the general code, and without a loaded
// configuration the code is empty.
std::string ConfiguredYYBCode(std::int32_t loginType) {
    if (!g_pSystermConfig) return {};
    if (loginType == JY_LOGIN_FUTURES) return configText(g_pSystermConfig->m_strQHYYBCode);
    if (loginType == JY_LOGIN_MARGIN) return configText(g_pSystermConfig->m_strRZRQYYBCode);
    return configText(g_pSystermConfig->m_sYYBCode);
}

ZJAccountInfo MakeTypedZJAccount(std::string_view account, std::string_view branchCode) {
    ZJAccountInfo info{};
    SetRecordField(info.m_account, account);
    SetRecordField(info.m_accountType, "ZJACCOUNT");
    SetRecordField(info.m_cellIndex, branchCode);
    return info;
}

bool FillZJAccountList(std::int32_t loginType, const QMBCJyDataParse& reply) {
    if (reply.m_ayRetGrid.empty()) return false;
    QMBZJAccountList accounts;
    for (const QMBJyGridRow& row : reply.m_ayRetGrid) {
        // Short rows are skipped, not counted as an error: a reply whose rows are all short still
        // empties the list and returns true.
        if (row.size() < 4) continue;
        ZJAccountInfo info{};
        SetRecordField(info.m_account, accountCellText(row[0]));
        SetRecordField(info.m_accountType, accountCellText(row[1]));
        SetRecordField(info.m_cellIndex, accountCellText(row[2]));
        SetRecordField(info.m_serverText, accountCellText(row[3]));
        // The fifth cell is optional; without it, or when it is empty, m_flag stays zero.
        if (row.size() > 4) {
            const std::string_view flag = QMBBufferText(row[4]);
            if (!flag.empty()) info.m_flag = flag.front();
        }
        accounts.push_back(info);
    }
    g_LoginSession.AccountsOfType(loginType).Replace(std::move(accounts));
    return true;
}

bool FillZQGSList(const QMBCJyDataParse& reply) {
    if (reply.m_ayRetGrid.empty()) return false;
    std::vector<ZQGSListRow> brokers;
    for (const QMBJyGridRow& row : reply.m_ayRetGrid) {
        if (row.size() < 2) continue;
        ZQGSListRow broker{};
        SetRecordField(broker.m_code, accountCellText(row[0]));
        SetRecordField(broker.m_name, accountCellText(row[1]));
        brokers.push_back(broker);
    }
    g_LoginSession.m_brokers.Replace(std::move(brokers));
    return true;
}
