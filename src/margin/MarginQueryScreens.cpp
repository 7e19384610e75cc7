/*
 * Ties the margin query pages to the server actions they ask for and registers the screen class of
 * each page. When a screen is built its InitComm sets one query on the screen's comm object, which
 * then does the asking. Classes that serve several pages choose the action from the global
 * g_nPageType, so that must already hold the page when InitComm runs; the others use their own
 * constant.
 */
#include "margin/MarginQueryScreens.h"

#include "shell/QMBUIBaseIPadViewController.h"
#include "trade/PlainQueries.h"
#include "trade/QMBUIBaseJYClientList.h"
#include "trade/TradePages.h"

#include <cstdlib>
#include <memory>

using platform::New;

namespace {

// Picks one of four setters: margin or stock, dated or simple. A null action is the agreed sign
// for a page without a query: nothing is set on the comm then.
void marginQuerySet(QMBUIBaseSearchComm* query, const char* szAction, bool bMargin, bool bDated) {
    if (!query || !szAction) return;
    if (bDated)
        bMargin ? query->SetRZRQSearchExtand(szAction, 0, 0) : query->SetSearchExtand(szAction, 0, 0);
    else
        bMargin ? query->SetRZRQSearchSimple(szAction) : query->SetSearchSimple(szAction);
}

}  // namespace

// ---- funds and debts ------------------------------------------------------------

const char* QMBUISearchRZRQFundView::ActionOfPage(std::int32_t nPageType, bool* pMargin) {
    *pMargin = true;
    // The margin flag is set to true before the switch and taken back only when no case matched.
    // Page 4617 thus returns "407" with true, page 3814 falls through to "194" with false. The
    // caller must pass a valid pMargin, since it is written unchecked.
    switch (nPageType) {
    case tradepage::kMarginCreditFunds: return "402";
    case tradepage::kMarginRepayableFunds: return "406";
    case tradepage::kMarginFinancingDebt: return "407";
    case tradepage::kMarginSharesOwed: return "408";
    case tradepage::kMarginFundFlow: return "411";
    case tradepage::kMarginClosedContracts: return "445";
    default: break;
    }
    *pMargin = false;
    if (nPageType == tradepage::kFundCollect) return "194";
    if (nPageType == tradepage::kAllocationQuery) return "197";
    return "116";
}

void QMBUISearchRZRQFundView::InitComm() {
    // The base comes first; the query is then set on the comm that m_pComm() gives.
    QMBUIBaseSearchView::InitComm();
    bool margin = false;
    const char* action = ActionOfPage(g_nPageType, &margin);
    marginQuerySet(m_pComm(), action, margin, false);
}

void QMBUISearchRZRQFundViewEX::InitComm() {
    QMBUIBaseSearchViewEx::InitComm();
    // Stays null for a page other than the two below, and marginQuerySet then leaves the comm
    // without a query.
    const char* action = nullptr;
    if (g_nPageType == tradepage::kMarginFundFlow) action = "411";
    if (g_nPageType == tradepage::kMarginClosedContracts) action = "445";
    marginQuerySet(m_pComm(), action, true, true);
}

void QMBUISearchRZRQStockView::InitComm() {
    QMBUIBaseSearchView::InitComm();
    // The query is found by the class's own page constant, so this screen does not depend on
    // g_nPageType.
    SetPlainQuery(m_pComm(), kPageType);
}

void QMBUISearchRZRQDRCJView::InitComm() {
    QMBUIBaseSearchView::InitComm();
    SetPlainQuery(m_pComm(), kPageType);
}

// ---- the dated histories --------------------------------------------------------

const char* QMBUISearchRZRQLSCJView::ActionOfPage(std::int32_t nPageType, bool* pMargin) {
    *pMargin = true;
    switch (nPageType) {
    case tradepage::kMarginHistoryTrades: return "412";
    case tradepage::kMarginHistoryOrders: return "433";
    case tradepage::kMarginHistoryDeliveries: return "446";
    case tradepage::kMarginAllotments: return "123";
    default: break;
    }
    // Separates two kinds of unlisted page. A margin page gets no action, with the flag still
    // true, so that it never falls back to a stock query; a page outside the margin range goes on
    // to the stock history.
    if (tradepage::IsMarginPage(nPageType)) return nullptr;
    *pMargin = false;
    return "115";
}

void QMBUISearchRZRQLSCJView::InitComm() {
    QMBUIBaseSearchViewEx::InitComm();
    bool margin = false;
    const char* action = ActionOfPage(g_nPageType, &margin);
    marginQuerySet(m_pComm(), action, margin, true);
}

// ---- today's orders and the cancel ----------------------------------------------

void QMBUISearchRZRQDRWTComm::DealOtherSearchData(const QMBCJyDataParse* pParse) {
    // Column numbers are read only from the block that starts at position 0; the blocks that
    // follow keep them.
    if (m_StartPos() == 0) {
        // Absent or empty: no such column.
        auto column = [pParse](const char* key) {
            // A reply with "3" under the key gives column 3; a missing key gives -1.
            const std::optional<std::string> text = replyValue(pParse, key);
            return text && !text->empty() ? static_cast<std::int32_t>(std::atoi(text->c_str())) : -1;
        };
        m_nStockIndex = column("StockCodeIndex");
        m_nAccountIndex = column("AccountIndex");
        m_nContactIndex = column("ContactIndex");
        m_nDrawIndex = column("DrawIndex");
    }
    // Names QMBUIBaseSearchComm directly, so any handling of QMBUISearchDRWTComm in between is
    // passed over and cannot replace the column numbers just read.
    QMBUIBaseSearchComm::DealOtherSearchData(pParse);
}

void QMBUISearchRZRQDRWTView::InitComm() {
    // The margin comm is attached before the query is set, because m_pComm() is used unchecked on
    // the next line. The withdraw screen inherits this method.
    AttachComm(std::make_unique<QMBUISearchRZRQDRWTComm>());
    m_pComm()->SetRZRQSearchSimple(kAction);
}

// ---- the page factory -------------------------------------------------------------

void RegisterMarginQueryScreens() {
    // One class may stand for several pages and tells them apart by g_nPageType. A new page given
    // to such a class also needs its case in that class's choice of action, or it gets the
    // fallback or no query. Fund flow and closed contracts go to the dated class here, although
    // the plain funds view knows their actions too.
    QMBUIBaseJYClientList::RegisterPageScreen<QMBUISearchRZRQWithdrawView>(QMBUISearchRZRQWithdrawView::kPageType);
    QMBUIBaseJYClientList::RegisterPageScreen<QMBUISearchRZRQFundView>(tradepage::kMarginCreditFunds);
    QMBUIBaseJYClientList::RegisterPageScreen<QMBUISearchRZRQStockView>(QMBUISearchRZRQStockView::kPageType);
    QMBUIBaseJYClientList::RegisterPageScreen<QMBUISearchRZRQDRWTView>(QMBUISearchRZRQDRWTView::kPageType);
    QMBUIBaseJYClientList::RegisterPageScreen<QMBUISearchRZRQDRCJView>(QMBUISearchRZRQDRCJView::kPageType);
    QMBUIBaseJYClientList::RegisterPageScreen<QMBUISearchRZRQFundView>(tradepage::kMarginRepayableFunds);
    QMBUIBaseJYClientList::RegisterPageScreen<QMBUISearchRZRQFundView>(tradepage::kMarginFinancingDebt);
    QMBUIBaseJYClientList::RegisterPageScreen<QMBUISearchRZRQLSCJView>(tradepage::kMarginHistoryTrades);
    QMBUIBaseJYClientList::RegisterPageScreen<QMBUISearchRZRQLSCJView>(tradepage::kMarginHistoryOrders);
    QMBUIBaseJYClientList::RegisterPageScreen<QMBUISearchRZRQLSCJView>(tradepage::kMarginHistoryDeliveries);
    QMBUIBaseJYClientList::RegisterPageScreen<QMBUISearchRZRQFundViewEX>(tradepage::kMarginFundFlow);
    QMBUIBaseJYClientList::RegisterPageScreen<QMBUISearchRZRQFundViewEX>(tradepage::kMarginClosedContracts);
    QMBUIBaseJYClientList::RegisterPageScreen<QMBUISearchRZRQLSCJView>(tradepage::kMarginAllotments);
}
