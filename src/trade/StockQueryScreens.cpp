#include "trade/StockQueryScreens.h"

#include "comm/DealRequestRecords.h"
#include "comm/QMBExchangeDealRequest.h"
#include "platform/ui/OrvMsgBox.h"
#include "platform/TextCodec.h"
#include "shell/QMBBarButtonItem.h"
#include "shell/QMBUIBaseIPadViewController.h"
#include "trade/QMBDayCommissionDetailViewController.h"
#include "trade/QMBUIBaseJYClientList.h"

#include <algorithm>
#include <cstring>

using platform::New;
using platform::UIAlertView;
using platform::utf8ToGb18030;

namespace {

// The margin cancelling pages write the margin cancel.
constexpr std::int32_t kStockQueryMarginCancelPages[] = {4611, 4614};
constexpr std::int32_t kStockQueryMarginCancelKind = 2;
constexpr std::size_t kStockQueryCancelFieldChars = 63;
constexpr const char* kStockQueryNo = "否";

// A blank cell stands for an empty one.
std::string stockQueryCell(const std::vector<std::string>& row, std::int32_t index) {
    if (index < 0 || static_cast<std::size_t>(index) >= row.size()) return {};
    const std::string& cell = row[static_cast<std::size_t>(index)];
    return cell == " " ? std::string() : cell;
}

bool stockQueryCellInside(const std::vector<std::string>& row, std::int32_t index) {
    return index >= 0 && static_cast<std::size_t>(index) < row.size();
}

// A cell back to the server's GBK, at most 63 bytes, cut on a character.
void stockQueryCancelField(char (&field)[64], const std::string& utf8) {
    std::string gbk = utf8ToGb18030(utf8).value_or(std::string());
    if (gbk.size() > kStockQueryCancelFieldChars) {
        std::size_t keep = 0;
        while (keep < gbk.size()) {
            const std::size_t step = static_cast<unsigned char>(gbk[keep]) < 0x80 ? 1 : 2;
            if (keep + step > kStockQueryCancelFieldChars) break;
            keep += step;
        }
        gbk.resize(keep);
    }
    std::memset(field, 0, sizeof field);
    std::memcpy(field, gbk.data(), gbk.size());
}

template <class Screen>
void registerStockQueryScreen(std::uint32_t nPage) {
    QMBUIBaseJYClientList::RegisterTradeScreen(nPage, [nPage](CGRect frame) {
        // The screen picks its query by the page it is built for.
        g_nPageType = static_cast<std::int32_t>(nPage);
        return New<Screen>(frame);
    });
}

}  // namespace

// ---- funds ----------------------------------------------------------------------

const char* QMBUISearchFundView::ActionOfPage(std::int32_t nPageType) {
    return nPageType == static_cast<std::int32_t>(kAllocationPageType) ? kAllocationAction : kAction;
}

void QMBUISearchFundView::InitComm() {
    QMBUIBaseSearchView::InitComm();
    m_pComm()->SetSearchSimple(ActionOfPage(g_nPageType));
}

void QMBUISearchFundView::setPageType(std::int32_t nPageType) {
    QMBUIBaseSearchView::setPageType(nPageType);
    if (m_pComm()) m_pComm()->SetSearchSimple(ActionOfPage(nPageType));
}

// ---- plain and dated queries ----------------------------------------------------

void QMBUISearchStockView::InitComm() {
    QMBUIBaseSearchView::InitComm();
    m_pComm()->SetSearchSimple(kAction);
}

void QMBUISearchDRCJView::InitComm() {
    QMBUIBaseSearchView::InitComm();
    m_pComm()->SetSearchSimple(kAction);
}

void QMBUISearchGDZLView::InitComm() {
    QMBUIBaseSearchView::InitComm();
    m_pComm()->SetSearchSimple(kAction);
}

void QMBUISearchLSCJView::InitComm() {
    QMBUIBaseSearchViewEx::InitComm();
    m_pComm()->SetSearchExtand(kAction, 0, 0);
}

void QMBUISearchPHView::InitComm() {
    QMBUIBaseSearchViewEx::InitComm();
    m_pComm()->SetSearchExtand(kAction, 0, 0);
}

void QMBUISearchFundLSView::InitComm() {
    QMBUIBaseSearchViewEx::InitComm();
    m_pComm()->SetSearchExtand(kAction, 0, 0);
}

void QMBUISearchJGView::InitComm() {
    AttachComm(std::make_unique<QMBUISearchJGComm>());
    m_pComm()->SetSearchExtand(kAction, 0, 0);
}

// ---- today's orders and the cancel ----------------------------------------------

void QMBUISearchDRWTView::InitComm() {
    AttachComm(std::make_unique<QMBUISearchDRWTComm>());
    m_pComm()->SetSearchSimple(kAction);
}

void QMBUISearchWithdrawView::InitComm() {
    QMBUISearchDRWTView::InitComm();
    m_pComm()->SetSearchSimple(kAction);
}

void QMBUISearchDRWTView::InitData() {
    QMBUIBaseSearchView::InitData();
    m_nDrawIndex = -1;
    m_nContactIndex = -1;
    m_nAccountIndex = -1;
    m_nStockIndex = -1;
    m_sStockCode.reset();
    m_held.reset();
}

void QMBUISearchDRWTView::CreateToolbar(bool bRecreate, CGRect frame) {
    if (m_pToolbar() && !bRecreate) {
        m_pToolbar()->setFrame(frame);
        return;
    }
    QMBUIBaseSearchView::CreateToolbar(true, frame);
    m_pToolbar()->setItems({
        QMBBarButtonItem::initWithTitle("刷新", ToolbarTag(0), this, [this] { LoadPage(); }),
        QMBBarButtonItem::initWithTitle("上页", ToolbarTag(1), this, [this] { BackPage(); }),
        QMBBarButtonItem::initWithTitle("下页", ToolbarTag(2), this, [this] { NextPage(); }),
        QMBBarButtonItem::initWithTitle("撤单", ToolbarTag(3), this, [this] { Operator(); }),
    });
}

void QMBUISearchDRWTView::OnRecvData(const QMBCJyDataParse* pParse, QMBUIBaseSearchComm* pCom) {
    if (auto* query = dynamic_cast<QMBUISearchDRWTComm*>(pCom); query && pCom == m_pComm()) {
        m_nDrawIndex = query->m_nDrawIndex;
        m_nContactIndex = query->m_nContactIndex;
        m_nAccountIndex = query->m_nAccountIndex;
        m_nStockIndex = query->m_nStockIndex;
        m_sStockCode.reset();
        const auto& rows = *m_ayGridData();
        if (!rows.empty() && stockQueryCellInside(rows.front(), m_nStockIndex))
            m_sStockCode = stockQueryCell(rows.front(), m_nStockIndex);
    }
    QMBUIBaseSearchView::OnRecvData(pParse, pCom);
}

std::optional<QMBUISearchDRWTView::HeldOrder> QMBUISearchDRWTView::SelectedOrder(bool bWarn) const {
    const auto& rows = *m_ayGridData();
    const std::int32_t select = m_nSelectRow();
    if (select < 0 || static_cast<std::size_t>(select) >= rows.size()) return std::nullopt;
    if (m_nAccountIndex < 0 || m_nContactIndex < 0) return std::nullopt;
    const auto& row = rows[static_cast<std::size_t>(select)];
    if (bWarn && stockQueryCellInside(row, m_nDrawIndex)) {
        const std::string flag = stockQueryCell(row, m_nDrawIndex);
        if (flag.empty()) return std::nullopt;
        if (flag == kStockQueryNo && QMBUIBaseSearchComm::IsWITHDRAW(pageType())) {
            OrvMsgBox(kNotCancellable);
            return std::nullopt;
        }
    }
    HeldOrder order{stockQueryCell(row, m_nAccountIndex), stockQueryCell(row, m_nContactIndex),
                    stockQueryCell(row, m_nStockIndex)};
    // Without both cells there is nothing the server could cancel.
    if (order.account.empty() || order.contract.empty()) return std::nullopt;
    return order;
}

int QMBUISearchDRWTView::GetOperatorAndShowMessage(int nMode, QMBCHqDataBuffer* strMessage, std::int32_t nKey) {
    if (!strMessage) return 0;
    if (nMode == kModeConfirm) {
        std::optional<HeldOrder> order = SelectedOrder(true);
        if (!order) return 0;
        std::string text = kConfirmCancel;
        if (!order->code.empty()) text += "\r\n 证券代码:" + order->code;
        text += "\r\n 合同编号:" + order->contract;
        strMessage->AddStr(text.c_str());
        m_held = std::move(order);
        return 1;
    }
    if (nMode != kModeRequest) return 0;
    const std::optional<HeldOrder> order = m_held ? m_held : SelectedOrder(false);
    m_held.reset();
    if (!order) return 0;
    BatchWithdraw record{};
    record.m_nKey = nKey;
    stockQueryCancelField(record.m_account, order->account);
    stockQueryCancelField(record.m_contactID, order->contract);
    const std::int32_t page = pageType();
    record.m_nFlags = std::find(std::begin(kStockQueryMarginCancelPages), std::end(kStockQueryMarginCancelPages),
                                page) != std::end(kStockQueryMarginCancelPages)
                          ? kStockQueryMarginCancelKind
                          : 0;
    strMessage->Empty();
    if (QMBExchangeDealRequest::GetBatchWithdraw(&record, 1, strMessage) <= 0) {
        strMessage->Empty();
        return 0;
    }
    return 1;
}

void QMBUISearchDRWTView::Operator() {
    if (!IsCanTrade(true, nullptr)) return;
    QMBCHqDataBuffer text;
    if (!GetOperatorAndShowMessage(kModeConfirm, &text, GetRequesterKey())) return;
    const std::string message(text.data(), static_cast<std::size_t>(text.GetLength()));
    OrvMsgBox3(message.c_str(), this, OrvTitleArray(std::vector<std::string>{kOrvButtonOK, kOrvButtonCancel}));
}

void QMBUISearchDRWTView::alertView(UIAlertView*, int clickedButtonIndex) {
    QMBUIBaseSearchComm* query = m_pComm();
    if (clickedButtonIndex != 0 || !query) {
        m_held.reset();
        return;
    }
    QMBCHqDataBuffer& text = query->SendingText();
    text.Empty();
    if (GetOperatorAndShowMessage(kModeRequest, &text, query->GetRequesterKey())) query->OnSendDataState();
}

// ---- the page factory -------------------------------------------------------------

void RegisterStockQueryScreens() {
    registerStockQueryScreen<QMBUISearchWithdrawView>(QMBUISearchWithdrawView::kPageType);
    registerStockQueryScreen<QMBUISearchFundView>(QMBUISearchFundView::kAllocationPageType);
    registerStockQueryScreen<QMBUISearchFundView>(QMBUISearchFundView::kPageType);
    registerStockQueryScreen<QMBUISearchStockView>(QMBUISearchStockView::kPageType);
    registerStockQueryScreen<QMBUISearchDRWTView>(QMBUISearchDRWTView::kPageType);
    registerStockQueryScreen<QMBUISearchDRCJView>(QMBUISearchDRCJView::kPageType);
    registerStockQueryScreen<QMBUISearchGDZLView>(QMBUISearchGDZLView::kPageType);
    registerStockQueryScreen<QMBUISearchLSCJView>(QMBUISearchLSCJView::kPageType);
    registerStockQueryScreen<QMBUISearchPHView>(QMBUISearchPHView::kPageType);
    registerStockQueryScreen<QMBUISearchFundLSView>(QMBUISearchFundLSView::kPageType);
    registerStockQueryScreen<QMBUISearchJGView>(QMBUISearchJGView::kPageType);
    QMBDayCommissionDetailViewController::InstallAsRowDetailOpener();
}
