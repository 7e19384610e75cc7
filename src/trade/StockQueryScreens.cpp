/*
 * Sets up the query behind each stock query page and carries out the order cancel. A screen first
 * gets its query object, then its action or plain query form. On the order screens a reply fills
 * in the column numbers, which later turn a grid row into a held order; that order feeds the
 * confirmation text and, once confirmed, the cancel request. The registration at the end ties page
 * ids to the screen classes.
 */
#include "trade/StockQueryScreens.h"

#include "comm/DealRequestRecords.h"
#include "comm/QMBExchangeDealRequest.h"
#include "platform/ui/OrvMsgBox.h"
#include "platform/TextCodec.h"
#include "shell/QMBBarButtonItem.h"
#include "shell/QMBUIBaseIPadViewController.h"
#include "shell/ShellHooks.h"
#include "trade/QMBDayCommissionDetailViewController.h"
#include "trade/PlainQueries.h"
#include "trade/QMBUIBaseJYClientList.h"
#include "comm/ReplyCells.h"
#include "trade/RequestField.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <utility>

using platform::New;

namespace {

// The margin cancelling pages write the margin cancel.
constexpr std::int32_t kStockQueryMarginCancelPages[] = {tradepage::kMarginWithdraw, tradepage::kMarginTodayOrderQuery};
constexpr std::int32_t kStockQueryMarginCancelKind = 2;
// The cell text that marks an order as not cancellable; OrderOfRow compares it exactly.
constexpr const char* kStockQueryNo = "否";

}  // namespace

// ---- funds ----------------------------------------------------------------------

const char* QMBUISearchFundView::ActionOfPage(std::int32_t nPageType) {
    // Page 3816 gives "197"; every other page id falls back to "116".
    return nPageType == static_cast<std::int32_t>(kAllocationPageType) ? kAllocationAction : kAction;
}

void QMBUISearchFundView::InitComm() {
    QMBUIBaseSearchView::InitComm();
    // Must follow the base call, since m_pComm() is used here without a null check.
    m_pComm()->SetSearchSimple(ActionOfPage(g_nPageType));
}

void QMBUISearchFundView::setPageType(std::int32_t nPageType) {
    QMBUIBaseSearchView::setPageType(nPageType);
    // The page type can be set while there is no query yet; InitComm then picks the action from
    // g_nPageType.
    if (m_pComm()) m_pComm()->SetSearchSimple(ActionOfPage(nPageType));
}

// ---- plain and dated queries ----------------------------------------------------

void QMBUISearchStockView::InitComm() {
    QMBUIBaseSearchView::InitComm();
    SetPlainQuery(m_pComm(), kPageType);
}

void QMBUISearchDRCJView::InitComm() {
    QMBUIBaseSearchView::InitComm();
    SetPlainQuery(m_pComm(), kPageType);
}

void QMBUISearchGDZLView::InitComm() {
    QMBUIBaseSearchView::InitComm();
    SetPlainQuery(m_pComm(), kPageType);
}

// The hook may be unset or may return none for a text it does not know; in both cases the cell
// shows its text unchanged.
std::string QMBUISearchGDZLView::GridCell(std::size_t row, std::size_t column) const {
    std::string text = ShownCell(row, column);
    if (const auto& name = GetShellHooks().accountKindName)
        if (std::optional<std::string> kind = name(text)) return *kind;
    return text;
}

void QMBUISearchLSCJView::InitComm() {
    QMBUIBaseSearchViewEx::InitComm();
    SetPlainQuery(m_pComm(), kPageType);
}

void QMBUISearchPHView::InitComm() {
    QMBUIBaseSearchViewEx::InitComm();
    SetPlainQuery(m_pComm(), kPageType);
}

void QMBUISearchFundLSView::InitComm() {
    QMBUIBaseSearchViewEx::InitComm();
    SetPlainQuery(m_pComm(), kPageType);
}

void QMBUISearchJGView::InitComm() {
    // Attaches a query type of its own in place of the base's InitComm, so nothing the base sets
    // up there happens here.
    AttachComm(std::make_unique<QMBUISearchJGComm>());
    SetPlainQuery(m_pComm(), kPageType);
}

// ---- today's orders and the cancel ----------------------------------------------

void QMBUISearchDRWTView::InitComm() {
    // OnRecvData takes the column numbers from this query type through a dynamic_cast; with
    // another type attached they would stay at -1 and no order could be cancelled.
    AttachComm(std::make_unique<QMBUISearchDRWTComm>());
    m_pComm()->SetSearchSimple(kAction);
}

void QMBUISearchWithdrawView::InitComm() {
    QMBUISearchDRWTView::InitComm();
    // kAction is looked up per class: the parent's call has just set "113", and this replaces it
    // with "152". The order of the two calls matters.
    m_pComm()->SetSearchSimple(kAction);
}

// With the columns at -1, OrderOfRow refuses every row until a reply brings new numbers, so
// columns of an earlier query are not applied to new data.
void QMBUISearchDRWTView::InitData() {
    QMBUIBaseSearchView::InitData();
    m_nDrawIndex = -1;
    m_nContactIndex = -1;
    m_nAccountIndex = -1;
    m_nStockIndex = -1;
    m_sStockCode.reset();
}

void QMBUISearchDRWTView::CreateToolbar(bool bRecreate, CGRect frame) {
    // Tags come from ToolbarTag, so a derived screen can move them; by default the cancel button
    // at index 3 gets 65 + 3 = 68.
    CreateOwnToolbar(bRecreate, frame, [this] {
        return std::vector<std::shared_ptr<platform::UIBarButtonItem>>{
            QMBBarButtonItem::initWithTitle("刷新", ToolbarTag(0), this, [this] { LoadPage(); }),
            QMBBarButtonItem::initWithTitle("上页", ToolbarTag(1), this, [this] { BackPage(); }),
            QMBBarButtonItem::initWithTitle("下页", ToolbarTag(2), this, [this] { NextPage(); }),
            QMBBarButtonItem::initWithTitle("撤单", ToolbarTag(3), this, [this] { Operator(); }),
        };
    });
}

void QMBUISearchDRWTView::OnRecvData(const QMBCJyDataParse* pParse, QMBUIBaseSearchComm* pCom) {
    // Both tests are needed: the cast finds the query type that carries the columns, and the
    // comparison ignores a reply from a query this screen does not hold.
    if (auto* query = dynamic_cast<QMBUISearchDRWTComm*>(pCom); query && pCom == m_pComm()) {
        m_nDrawIndex = query->m_nDrawIndex;
        m_nContactIndex = query->m_nContactIndex;
        m_nAccountIndex = query->m_nAccountIndex;
        m_nStockIndex = query->m_nStockIndex;
        // Cleared first, so an empty page or a missing stock column leaves no code. A column that
        // is there but blank gives an empty string instead.
        m_sStockCode.reset();
        const auto& rows = *m_ayGridData();
        if (!rows.empty() && replycells::inside(rows.front(), m_nStockIndex))
            m_sStockCode = replycells::cell(rows.front(), m_nStockIndex);
    }
    QMBUIBaseSearchView::OnRecvData(pParse, pCom);
}

std::optional<QMBUISearchDRWTView::HeldOrder> QMBUISearchDRWTView::SelectedOrder(bool bWarn) const {
    const auto& rows = *m_ayGridData();
    const std::int32_t select = m_nSelectRow();
    // The selection may no longer match the rows: with three rows, a selection of 3 or more gives
    // none, as does a negative one.
    if (select < 0 || static_cast<std::size_t>(select) >= rows.size()) return std::nullopt;
    return OrderOfRow(rows[static_cast<std::size_t>(select)], bWarn);
}

// The flag column is consulted only when bWarn is set and the row has that column. An empty flag
// then ends it without a message, while "否" stops it only on a page that IsWITHDRAW accepts; on
// other pages such a row still becomes an order.
std::optional<QMBUISearchDRWTView::HeldOrder> QMBUISearchDRWTView::OrderOfRow(const std::vector<std::string>& row,
                                                                             bool bWarn) const {
    if (m_nAccountIndex < 0 || m_nContactIndex < 0) return std::nullopt;
    if (bWarn && replycells::inside(row, m_nDrawIndex)) {
        const std::string flag = replycells::cell(row, m_nDrawIndex);
        if (flag.empty()) return std::nullopt;
        if (flag == kStockQueryNo && QMBUIBaseSearchComm::IsWITHDRAW(pageType())) {
            OrvMsgBox(kNotCancellable);
            return std::nullopt;
        }
    }
    // The code may be empty, because a missing cell reads as empty; CancelText then leaves its
    // line out.
    HeldOrder order{replycells::cell(row, m_nAccountIndex), replycells::cell(row, m_nContactIndex),
                    replycells::cell(row, m_nStockIndex)};
    // Without both cells there is nothing the server could cancel.
    if (order.account.empty() || order.contract.empty()) return std::nullopt;
    return order;
}

// The code is not compared: account and contract together identify the order.
bool QMBUISearchDRWTView::Lists(const HeldOrder& order) const {
    const auto& rows = *m_ayGridData();
    return std::any_of(rows.begin(), rows.end(), [&](const std::vector<std::string>& row) {
        return replycells::cell(row, m_nAccountIndex) == order.account &&
               replycells::cell(row, m_nContactIndex) == order.contract;
    });
}

// An order with code 600000 and contract 123 gives the question, a line with 600000 and a line
// with 123.
std::string QMBUISearchDRWTView::CancelText(const HeldOrder& order) {
    std::string text = kConfirmCancel;
    if (!order.code.empty()) text += "\r\n 证券代码:" + order.code;
    text += "\r\n 合同编号:" + order.contract;
    return text;
}

// Works from its arguments alone, so the selection or page can change after the confirmation
// opened without changing what is sent. The write results are optionals: only a missing value
// fails, a length of 0 does not.
bool QMBUISearchDRWTView::WriteCancel(const HeldOrder& order, std::int32_t nPage, std::int32_t nKey,
                                      QMBMoneyRequest& request) {
    BatchWithdraw record{};
    record.m_nKey = nKey;
    // A cell that cannot go into a request line sends nothing; a long one goes cut.
    if (!requestfield::write(record.m_account, order.account) ||
        !requestfield::write(record.m_contactID, order.contract))
        return false;
    // The margin order query and margin withdraw pages get 2, any other page 0.
    record.m_nFlags = std::find(std::begin(kStockQueryMarginCancelPages), std::end(kStockQueryMarginCancelPages),
                                nPage) != std::end(kStockQueryMarginCancelPages)
                          ? kStockQueryMarginCancelKind
                          : 0;
    return QMBExchangeDealRequest::GetBatchWithdraw(&record, 1, &request) > 0;
}

void QMBUISearchDRWTView::EmptyConfirmed() {
    QMBUIBaseSearchView::EmptyConfirmed();
    // The list is emptied before any service is called, so a call that leads back here finds it
    // empty and cannot disturb the loop.
    const auto lent = std::exchange(m_lent, {});
    // The services belong to others and are held as plain pointers; each is used only after its
    // lifetime watch says it still exists.
    for (const auto& [alive, service] : lent)
        if (alive.alive()) service->EmptyPage();
}

void QMBUISearchDRWTView::Operator() {
    if (!IsCanTrade(true, nullptr)) return;
    // No order is passed, so ConfirmCancel takes the selected row. The service is the query's own,
    // which ConfirmCancel therefore does not add to m_lent.
    if (QMBUIBaseSearchComm* query = m_pComm()) ConfirmCancel(this, query->Confirmed());
}

// ---- the page factory -------------------------------------------------------------

void RegisterStockQueryScreens() {
    QMBUIBaseJYClientList::RegisterPageScreen<QMBUISearchWithdrawView>(QMBUISearchWithdrawView::kPageType);
    // One class serves two page ids, so it is registered twice; ActionOfPage tells them apart.
    QMBUIBaseJYClientList::RegisterPageScreen<QMBUISearchFundView>(QMBUISearchFundView::kAllocationPageType);
    QMBUIBaseJYClientList::RegisterPageScreen<QMBUISearchFundView>(QMBUISearchFundView::kPageType);
    QMBUIBaseJYClientList::RegisterPageScreen<QMBUISearchStockView>(QMBUISearchStockView::kPageType);
    QMBUIBaseJYClientList::RegisterPageScreen<QMBUISearchDRWTView>(QMBUISearchDRWTView::kPageType);
    QMBUIBaseJYClientList::RegisterPageScreen<QMBUISearchDRCJView>(QMBUISearchDRCJView::kPageType);
    QMBUIBaseJYClientList::RegisterPageScreen<QMBUISearchGDZLView>(QMBUISearchGDZLView::kPageType);
    QMBUIBaseJYClientList::RegisterPageScreen<QMBUISearchLSCJView>(QMBUISearchLSCJView::kPageType);
    QMBUIBaseJYClientList::RegisterPageScreen<QMBUISearchPHView>(QMBUISearchPHView::kPageType);
    QMBUIBaseJYClientList::RegisterPageScreen<QMBUISearchFundLSView>(QMBUISearchFundLSView::kPageType);
    QMBUIBaseJYClientList::RegisterPageScreen<QMBUISearchJGView>(QMBUISearchJGView::kPageType);
    QMBDayCommissionDetailViewController::InstallAsRowDetailOpener();
}
