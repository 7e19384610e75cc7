/*
 * Shows the fund query lists and lets the user cancel a selected fund order. InitComm gives a view
 * its query object and the request it sends. From the first page of a reply the order and share
 * queries take the column numbers, and OnRecvData copies them into the view ahead of the base's
 * handling. Withdraw depends on those copies: it reads the selected row by them, tries the cells,
 * and hands the query's confirmation a function that writes the cancel. RegisterFundQueryScreens
 * ties the view classes to their page types.
 */
#include "funds/FundQueryScreens.h"

#include "comm/FundRequestRecords.h"
#include "comm/QMBExchangeDealRequest.h"
#include "platform/ui/OrvMsgBox.h"
#include "core/QMBStringFunctions.h"
#include "funds/FundPanelSupport.h"
#include "platform/TextCodec.h"
#include "shell/QMBBarButtonItem.h"
#include "shell/ShellGlobals.h"
#include "trade/PlainQueries.h"
#include "trade/QMBUIBaseJYClientList.h"
#include "comm/ReplyCells.h"
#include "trade/RequestField.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

using platform::New;
using platform::UIBarButtonItem;

namespace {

// Query types for which the share list's toolbar gets the "设置" button; the toolbar builder of
// QMBUIFundSearchGuFenView searches this table.
constexpr std::int32_t kFundQueryDividendTypes[] = {tradepage::kFundDividendType, 4065};

// The order's cells into the cancel's record; false when one cannot go
// into a request line. The cells came from the server as GBK; they go back
// as GBK.
bool fundWithdrawFields(const QMBUIFundSearchDRWTView::HeldOrder& order, JJWithdrawData& record) {
    // The account cell travels in m_reserved, which its name does not show. The chain stops at the
    // first cell that cannot be written, so after false the record is only partly filled and must
    // be dropped, as both callers do.
    return requestfield::write(record.m_reserved, order.account) &&
           requestfield::write(record.m_contractNo, order.contract) &&
           requestfield::write(record.m_orderDate, order.date) &&
           requestfield::write(record.m_fundCompany, order.company);
}

}  // namespace

// ---- the day's fund orders ------------------------------------------------------

void QMBUIFundSearchDRWTComm::DealOtherSearchData(const QMBCJyDataParse* pParse) {
    QMBUIBaseSearchComm::DealOtherSearchData(pParse);
    // Column numbers are taken from the page starting at 0 only; later pages leave them as they
    // are.
    if (m_StartPos() != 0) return;
    m_nContactIndex = replycells::column(pParse, "ContactIndex");
    m_nDrawIndex = replycells::column(pParse, "DrawIndex");
    m_nJJAccountIndex = replycells::column(pParse, "JJAccountIndex");
    m_nAmountIndex = replycells::column(pParse, "AmountIndex");
    m_nFEAmountIndex = replycells::column(pParse, "FEAmountIndex");
    m_nDateIndex = replycells::column(pParse, "DateIndex");
    m_nIsJERG = replycells::column(pParse, "IsJERG");
    m_nJJDMIndex = replycells::column(pParse, "JJDMIndex");
    m_nJJMCIndex = replycells::column(pParse, "JJMCIndex");
    m_nJJGSDMIndex = replycells::column(pParse, "JJGSDMIndex");
    setM_nCodeIndex(m_nJJDMIndex);
}

// Turns the numeric flag into the word the user sees: "1" becomes "是", while "0", an empty cell or
// text without a leading number becomes "否", since atoi gives 0 for them. Withdraw compares this
// column with "否", so the word has to stay the same in both places.
void QMBUIFundSearchDRWTComm::DataRowRule(const QMBJyGridRow&, std::vector<std::string>& cells) const {
    // The negative test comes first because a cast of -1 to size_t would give a huge number.
    if (m_nDrawIndex < 0 || static_cast<std::size_t>(m_nDrawIndex) >= cells.size()) return;
    std::string& flag = cells[static_cast<std::size_t>(m_nDrawIndex)];
    flag = std::atoi(flag.c_str()) != 0 ? "是" : "否";
}

// The message is shown first, then the list is asked for again, so that the rows do not stay as
// they were before this reply.
void QMBUIFundSearchDRWTComm::DealOtherData(const QMBCJyDataParse* pParse) {
    ShowReplyMessage(pParse);
    LoadPage();
}

void QMBUIFundSearchDRWTView::InitComm() {
    AttachComm(std::make_unique<QMBUIFundSearchDRWTComm>());
    m_pComm()->SetSearchSimple(kAction);
}

void QMBUIFundSearchWithdrawView::InitComm() {
    // The parent attaches a new query object and sets its own action on it, so this class's action
    // has to be set afterwards.
    QMBUIFundSearchDRWTView::InitComm();
    m_pComm()->SetSearchSimple(kAction);
}

void QMBUIFundSearchDRWTView::InitData() {
    QMBUIBaseSearchView::InitData();
    // -1 stands for a column not known yet. Until a reply fills them in, Withdraw finds no name or
    // code column and returns without a word.
    m_nContactIndex = m_nDrawIndex = m_nJJAccountIndex = m_nAmountIndex = m_nFEAmountIndex = -1;
    m_nDateIndex = m_nIsJERG = m_nJJDMIndex = m_nJJMCIndex = m_nJJGSDMIndex = -1;
}

void QMBUIFundSearchDRWTView::CreateToolbar(bool bRecreate, CGRect frame) {
    CreateOwnToolbar(bRecreate, frame, [this] {
        return std::vector<std::shared_ptr<platform::UIBarButtonItem>>{
            QMBBarButtonItem::initWithTitle("刷新", kTagLoadPage, this, [this] { LoadPage(); }),
            QMBBarButtonItem::initWithTitle("上页", kTagBackPage, this, [this] { BackPage(); }),
            QMBBarButtonItem::initWithTitle("下页", kTagNextPage, this, [this] { NextPage(); }),
            QMBBarButtonItem::initWithTitle("撤单", kTagWithdraw, this, [this] { Withdraw(); }),
        };
    });
}

void QMBUIFundSearchDRWTView::OnRecvData(const QMBCJyDataParse* pParse, QMBUIBaseSearchComm* pCom) {
    // Only the view's current query may set the columns; a null pCom or another kind of query
    // fails the cast and leaves them alone. The copy is made before the base call, so the columns
    // already match the reply while the base handles it.
    if (auto* query = dynamic_cast<QMBUIFundSearchDRWTComm*>(pCom); query && pCom == m_pComm()) {
        m_nContactIndex = query->m_nContactIndex;
        m_nDrawIndex = query->m_nDrawIndex;
        m_nJJAccountIndex = query->m_nJJAccountIndex;
        m_nAmountIndex = query->m_nAmountIndex;
        m_nFEAmountIndex = query->m_nFEAmountIndex;
        m_nDateIndex = query->m_nDateIndex;
        m_nIsJERG = query->m_nIsJERG;
        m_nJJDMIndex = query->m_nJJDMIndex;
        m_nJJMCIndex = query->m_nJJMCIndex;
        m_nJJGSDMIndex = query->m_nJJGSDMIndex;
    }
    QMBUIBaseSearchView::OnRecvData(pParse, pCom);
}

void QMBUIFundSearchDRWTView::Withdraw() {
    const auto& rows = *m_ayGridData();
    const std::int32_t select = m_nSelectRow();
    if (select < 0 || static_cast<std::size_t>(select) >= rows.size()) return;
    // The confirmation text is made of the fund's name and code, so without both columns nothing
    // is asked.
    if (m_nJJMCIndex < 0 || m_nJJDMIndex < 0) return;
    const auto& row = rows[static_cast<std::size_t>(select)];
    // Only the withdraw page refuses a row marked "否" here; the day's order list goes on to the
    // checks below. A missing flag column refuses nothing.
    if (m_nDrawIndex >= 0 && static_cast<std::size_t>(m_nDrawIndex) < row.size() &&
        pageType() == static_cast<std::int32_t>(QMBUIFundSearchWithdrawView::kPageType) &&
        row[static_cast<std::size_t>(m_nDrawIndex)] == "否") {
        OrvMsgBox(kNotCancellable);
        return;
    }
    // The order is held as it is confirmed: a row without the cells the
    // cancel needs, or with cells that cannot go out, opens nothing.
    const std::int32_t needed = std::max({m_nJJGSDMIndex, m_nDateIndex, m_nContactIndex, m_nJJAccountIndex});
    // The largest index alone would hide a missing column: with 9, 5, -1 and 3 needed is 9 and a
    // row of ten cells passes the size test, so each index is tested for being negative as well.
    if (m_nJJGSDMIndex < 0 || m_nDateIndex < 0 || m_nContactIndex < 0 || m_nJJAccountIndex < 0 ||
        static_cast<std::size_t>(needed) >= row.size()) {
        OrvMsgBox(kNotCancellable);
        return;
    }
    HeldOrder order{replycells::cell(row, m_nJJAccountIndex), replycells::cell(row, m_nContactIndex),
                    replycells::cell(row, m_nDateIndex), replycells::cell(row, m_nJJGSDMIndex)};
    // A trial record, thrown away afterwards. Cells or a header that cannot be written are
    // reported here, before the user is asked to confirm a cancel that could not go out.
    JJWithdrawData fields{};
    // The fields alone are tried: a whole request would take a number.
    if (!fundWithdrawFields(order, fields) ||
        !QMBExchangeDealRequest::CanWriteHeader(QMBExchangeDealRequest::HeaderKind::Common, HEADER_NO_ACTIVECODE)) {
        OrvMsgBox(fundpanel::kUnsendable);
        return;
    }
    QMBUIBaseSearchComm* query = m_pComm();
    if (!query) return;
    const auto& titles = *m_ayTitleData();
    // A title list shorter than the column number gives an empty caption instead of a read past
    // its end.
    const auto title = [&](std::int32_t index) {
        return static_cast<std::size_t>(index) < titles.size() ? titles[static_cast<std::size_t>(index)] : std::string();
    };
    // The name and code columns are not part of the needed check above, so their cells are bounded
    // here.
    const auto shown = [&](std::int32_t index) {
        return static_cast<std::size_t>(index) < row.size() ? row[static_cast<std::size_t>(index)] : std::string();
    };
    QMBConfirmation confirmation;
    // With titles A and C over cells B and D the text reads " A:B", then " C:D" on the next line,
    // and ends with a line break and a space.
    confirmation.message = " " + title(m_nJJMCIndex) + ":" + shown(m_nJJMCIndex) + "\r\n " + title(m_nJJDMIndex) +
                           ":" + shown(m_nJJDMIndex) + "\r\n ";
    confirmation.alignment = 0;
    confirmation.tag = kWithdrawAlertTag;
    confirmation.texts.notWritten = fundpanel::kUnsendable;
    confirmation.texts.unknown = kWithdrawUnknown;
    confirmation.texts.notSent = kWithdrawNotSent;
    confirmation.texts.notConnected = kWithdrawNotConnected;
    confirmation.delay = kWithdrawDelay;
    // The held order moves into the function, so what is written is the order shown in the
    // confirmation, even if another row is selected by then. The view is not captured, which is
    // why WriteWithdraw has to work without an instance.
    query->Confirmed().Confirm(this, std::move(confirmation), [order = std::move(order)](QMBMoneyRequest& request) {
        return WriteWithdraw(order, request.Key(), request);
    });
}

// Fills a new record from the held cells and adds the key of the request it goes out in. False
// when a cell cannot be written or when JJWithdraw answers zero or less.
bool QMBUIFundSearchDRWTView::WriteWithdraw(const HeldOrder& order, std::int32_t nKey, QMBMoneyRequest& request) {
    JJWithdrawData record{};
    if (!fundWithdrawFields(order, record)) return false;
    record.m_nKey = nKey;
    return QMBExchangeDealRequest::JJWithdraw(&record, &request) > 0;
}

// ---- dated and plain queries ------------------------------------------------------

void QMBUIFundSearchLSCJView::InitComm() {
    QMBUIBaseSearchViewEx::InitComm();
    // The base call comes first because SetPlainQuery works on the query object the view holds.
    SetPlainQuery(m_pComm(), kPageType);
}

void QMBUIFundSearchLSWTView::InitComm() {
    QMBUIBaseSearchViewEx::InitComm();
    SetPlainQuery(m_pComm(), kPageType);
}

void QMBUIFundSearchAccountView::InitComm() {
    QMBUIBaseSearchView::InitComm();
    SetPlainQuery(m_pComm(), kPageType);
}

// ---- fund shares ---------------------------------------------------------------------

void QMBUIFundSearchGuFenComm::DealOtherSearchData(const QMBCJyDataParse* pParse) {
    // As with the orders, only the first page sets the columns.
    if (m_StartPos() != 0) return;
    m_nStockIndex = replycells::column(pParse, "StockIndex");
    m_nStockNumIndex = replycells::column(pParse, "StockNumIndex");
    m_nJJKYIndex = replycells::column(pParse, "JJKYIndex");
    // This key and "CurrentSet" below lack the "Index" ending, yet their values are read as column
    // numbers like the others.
    m_nGSDM = replycells::column(pParse, "JJGSDM");
    m_nFHType = replycells::column(pParse, "CurrentSet");
    m_nJJMCIndex = replycells::column(pParse, "JJMCIndex");
    m_nDrawIndex = replycells::column(pParse, "DrawIndex");
    std::int32_t code = replycells::column(pParse, "JJDMIndex");
    // FundCodeIndex wins over JJDMIndex when the reply names it: with 0 for JJDMIndex and 3 for
    // FundCodeIndex the code column is 3, and a negative FundCodeIndex leaves it at 0.
    if (const std::int32_t fundCode = replycells::column(pParse, "FundCodeIndex"); fundCode >= 0) code = fundCode;
    setM_nCodeIndex(code);
    setM_nNotDrawIndex(m_nDrawIndex);
}

void QMBUIFundSearchGuFenComm::DealOtherData(const QMBCJyDataParse* pParse) {
    ShowReplyMessage(pParse);
    LoadPage();
}

void QMBUIFundSearchGuFenView::InitComm() {
    AttachComm(std::make_unique<QMBUIFundSearchGuFenComm>());
    m_pComm()->SetSearchSimple(kAction);
}

void QMBUIFundSearchGuFenView::InitData() {
    QMBUIBaseSearchView::InitData();
    // Forgets the columns of an earlier reply, so that none is used on rows it does not belong to.
    m_nStockIndex = m_nStockNumIndex = m_nJJKYIndex = m_nGSDM = m_nFHType = m_nDrawIndex = m_nJJMCIndex = -1;
}

void QMBUIFundSearchGuFenView::CreateToolbar(bool bRecreate, CGRect frame) {
    CreateOwnToolbar(bRecreate, frame, [this] {
        std::vector<std::shared_ptr<UIBarButtonItem>> items{
            QMBBarButtonItem::initWithTitle("刷新", kTagLoadPage, this, [this] { LoadPage(); }),
            QMBBarButtonItem::initWithTitle("上页", kTagBackPage, this, [this] { BackPage(); }),
            QMBBarButtonItem::initWithTitle("下页", kTagNextPage, this, [this] { NextPage(); }),
        };
        // The type is read when the toolbar's items are built, so the query should have its type
        // by then; without a query it counts as 0.
        const std::int32_t type = m_pComm() ? m_pComm()->m_nQuestType() : 0;
        if (std::find(std::begin(kFundQueryDividendTypes), std::end(kFundQueryDividendTypes), type) !=
            std::end(kFundQueryDividendTypes))
            items.push_back(QMBBarButtonItem::initWithTitle("设置", kTagFHChange, this, [this] { FHChange(); }));
        return items;
    });
}

void QMBUIFundSearchGuFenView::OnRecvData(const QMBCJyDataParse* pParse, QMBUIBaseSearchComm* pCom) {
    // The same guard as in the order view: columns come only from the query this view holds, and
    // before the base handles the reply.
    if (auto* query = dynamic_cast<QMBUIFundSearchGuFenComm*>(pCom); query && pCom == m_pComm()) {
        m_nStockIndex = query->m_nStockIndex;
        m_nStockNumIndex = query->m_nStockNumIndex;
        m_nJJKYIndex = query->m_nJJKYIndex;
        m_nGSDM = query->m_nGSDM;
        m_nFHType = query->m_nFHType;
        m_nDrawIndex = query->m_nDrawIndex;
        m_nJJMCIndex = query->m_nJJMCIndex;
    }
    QMBUIBaseSearchView::OnRecvData(pParse, pCom);
}

// ---- the page factory -------------------------------------------------------------

void RegisterFundQueryScreens() {
    QMBUIBaseJYClientList::RegisterPageScreen<QMBUIFundSearchDRWTView>(QMBUIFundSearchDRWTView::kPageType);
    // Withdraw tests pageType() against this same constant to refuse rows marked "否", so the
    // registration and that test must keep using one value.
    QMBUIBaseJYClientList::RegisterPageScreen<QMBUIFundSearchWithdrawView>(QMBUIFundSearchWithdrawView::kPageType);
    QMBUIBaseJYClientList::RegisterPageScreen<QMBUIFundSearchLSCJView>(QMBUIFundSearchLSCJView::kPageType);
    QMBUIBaseJYClientList::RegisterPageScreen<QMBUIFundSearchGuFenView>(QMBUIFundSearchGuFenView::kPageType);
    QMBUIBaseJYClientList::RegisterPageScreen<QMBUIFundSearchAccountView>(QMBUIFundSearchAccountView::kPageType);
    QMBUIBaseJYClientList::RegisterPageScreen<QMBUIFundSearchLSWTView>(QMBUIFundSearchLSWTView::kPageType);
}
