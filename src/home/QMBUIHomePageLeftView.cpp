#include "home/QMBUIHomePageLeftView.h"

#include "comm/QMBCJyDataParse.h"
#include "comm/QMBExchangeDealRequest.h"
#include "comm/QMBLoginData.h"
#include "comm/TradeRequestRecords.h"
#include "core/OrvMsgBox.h"
#include "core/QMBCMacFilePath.h"
#include "core/QMBServerListDeal.h"
#include "core/QMBStringFunctions.h"
#include "core/QMBTextConvert.h"
#include "core/QMBTextValue.h"
#include "news/QMBJumpToZXZhongXin.h"
#include "platform/ConsoleLog.h"

#include <cstring>

namespace {

// The rights request always names the fund account.
constexpr const char* kRightsAccountType = "ZJACCOUNT";
// The held-stock query asks for one page of this many rows.
constexpr std::int32_t kHeldStockRows = 20;
// Cells a usable rights row has more than.
constexpr std::size_t kRightsRowMinCells = 12;

std::string leftCellText(const QMBCHqDataBuffer& cell) {
    if (!cell.IsValid() || cell.IsEmpty()) return {};
    const std::string_view raw = QMBBufferText(cell);
    return ChangeGBKToUTF8Ex(raw.data(), static_cast<int>(raw.size())).value_or(std::string());
}

}  // namespace

void QMBUIHomePageLeftView::InitData() {
    QMBHomePageView::InitData();
    requestStock = 0;
    loadTimes = 0;
    m_privilegeData = JYUserPrivilegeData{};
    m_privilegeData.m_nKey = GetRequesterKey();
}

void QMBUIHomePageLeftView::viewDidAppear(bool animated) {
    setRequestZX(1);
    OnRequestPrivelege();
    QMBHomePageView::viewDidAppear(animated);
}

void QMBUIHomePageLeftView::OnRequestPrivelege() {
    m_strSending.Empty();
    m_privilegeData.m_nKey = GetRequesterKey();
    SetRecordField(m_privilegeData.m_account, RecordFieldText(loginData.fundAccount));
    SetRecordField(m_privilegeData.m_accountType, kRightsAccountType);
    SetRecordField(m_privilegeData.m_cellIndex, RecordFieldText(loginData.branchCode));
    if (QMBExchangeDealRequest::JYUserPrivilege(&m_privilegeData, &m_strSending) <= 0) {
        m_strSending.Empty();
        return;
    }
    OnSendDataState();
}

void QMBUIHomePageLeftView::OnRequestChiCang() {
    setRequestZX(0);
    m_strSending.Empty();
    GetQuestInfo query{};
    query.m_nKey = GetRequesterKey();
    SetRecordField(query.m_action, kHeldStockAction);
    query.m_nStartPos = 0;
    query.m_nMaxCount = kHeldStockRows;
    query.m_nVolume = kHeldStockRows;
    if (QMBExchangeDealRequest::GetQuestDate(&query, &m_strSending, false) <= 0) {
        m_strSending.Empty();
        return;
    }
    OnSendDataState();
}

std::uint32_t QMBUIHomePageLeftView::OnCommNotify(platform::MsgParam wParam, CommNotifyInfo*) {
    const QMBCJyDataParse* parse = wParam.as<QMBCJyDataParse>();
    if (!parse || !parse->IsIphoneKey(GetRequesterKey())) return 0;
    const bool rights = parse->IsAction(kRightsAction);
    const bool heldStocks = parse->IsAction(kHeldStockAction);
    if (parse->GetErrorNo() < 0) {
        if (!rights && !heldStocks) return 0;
        const std::string message = ReplyText(*parse, "ErrorMessage");
        QMBCMacFilePath::WriteLog("获取权限错误:" + message);
        resolvedWhenReloadFailed(message, *parse);
        return 0;
    }
    OnRecvDataState();
    setRequestZX(1);
    if (rights)
        dealPrivilegeReply(*parse);
    else if (heldStocks)
        dealHeldStockReply(*parse);
    return 0;
}

void QMBUIHomePageLeftView::dealPrivilegeReply(const QMBCJyDataParse& parse) {
    std::vector<std::string> cells;
    GetPrivelegeDataArray(cells, &parse);
    if (cells.size() > kRightsRowMinCells) {
        if (cells[0].empty() && cells[1].empty())
            platform::ConsoleLog(kRightsNotLoaded);
        else
            QMBJumpToZXZhongXin::ResetZXMap(cells[kRightsCell]);
    }
    if (!g_bIsLoginNotTrade && QMBServerListDeal::IsTradeLogin(JY_LOGIN_STOCK))
        OnRequestChiCang();
    else
        OnReturnHomePage();
}

void QMBUIHomePageLeftView::dealHeldStockReply(const QMBCJyDataParse& parse) {
    const std::string columnText = ReplyText(parse, "StockIndex");
    const std::int32_t column = QMBTextIntValue(columnText);
    if (columnText.empty() || column < 0) {
        OrvMsgBox(kHeldStockFailed);
        return;
    }
    std::string codes;
    for (std::size_t i = 1; i < parse.m_ayRetGrid.size(); ++i) {
        const QMBJyGridRow& row = parse.m_ayRetGrid[i];
        if (static_cast<std::size_t>(column) >= row.size()) continue;
        const std::string code = leftCellText(row[static_cast<std::size_t>(column)]);
        if (code.empty()) continue;
        // Whole codes only: one that would not fit with its separator ends the list.
        if (codes.size() + code.size() + 1 >= sizeof(loginData.heldStocks)) break;
        codes += code + ",";
    }
    std::memset(loginData.heldStocks, 0, sizeof(loginData.heldStocks));
    SetRecordField(loginData.heldStocks, codes);
    OnReturnHomePage();
}

void QMBUIHomePageLeftView::OnReturnHomePage() {
    if (QMBUIHomePageControllerDelegate* d = delegate.get()) d->LeftDataRequestReturn();
}

int QMBUIHomePageLeftView::GetPrivelegeDataArray(std::vector<std::string>& array, const QMBCJyDataParse* pParse) {
    if (!pParse || pParse->m_ayRetGrid.size() < 2) return 0;
    const QMBJyGridRow& row = pParse->m_ayRetGrid[1];
    if (row.size() <= kRightsRowMinCells) return 1;
    for (const QMBCHqDataBuffer& cell : row) array.push_back(leftCellText(cell));
    return 1;
}

void QMBUIHomePageLeftView::resolvedWhenReloadFailed(const std::string&, const QMBCJyDataParse& parse) {
    ++loadTimes;
    if (loadTimes > 1) {
        OnRecvDataState();
        loadTimes = 0;
        return;
    }
    if (parse.IsAction(kRightsAction))
        OnRequestPrivelege();
    else if (parse.IsAction(kHeldStockAction))
        OnReturnHomePage();
}

void QMBUIHomePageLeftView::getLoginData(QMBLoginDataRecord* pRecord) {
    if (!pRecord) return;
    std::memset(pRecord, 0, sizeof(*pRecord));
    std::memcpy(pRecord->loginAccount, loginData.loginAccount, sizeof(pRecord->loginAccount));
    std::memcpy(pRecord->accountType, loginData.accountType, sizeof(pRecord->accountType));
    std::memcpy(pRecord->branchCode, loginData.branchCode, sizeof(pRecord->branchCode));
    std::memcpy(pRecord->heldStocks, loginData.heldStocks, sizeof(pRecord->heldStocks));
}
