/*
 * Ties page numbers to query screens and picks the action code for the search behind a screen.
 * RegisterMarginQueryScreens maps pages to view classes. On InitComm most views run their base
 * set-up, take an action from g_nPageType or a class constant, and hand it to marginQuerySet,
 * which chooses the setter. The view of today's orders attaches its own comm instead, which also
 * reads column positions from the reply.
 */
#include "transfer_margin/MarginQueryScreens.h"

#include "shell/QMBUIBaseIPadViewController.h"
#include "trade/QMBUIBaseJYClientList.h"
#include "trade/TradePages.h"

#include <cstdlib>
#include <memory>

using platform::New;

namespace {

// The two flags choose among four setters: page 4612 arrives as "402", margin, undated, and so
// ends in SetRZRQSearchSimple("402"). A null query or action leaves the search unset and reports
// nothing.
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
    // These cases return with *pMargin still true. Falling out of the switch clears it, so a page
    // not listed here is queried as a stock page, with "116" unless it is 3814 or 3816.
    switch (nPageType) {
    case 4612: return "402";
    case 4616: return "406";
    case 4617: return "407";
    case 4618: return "408";
    case 4638: return "411";
    case 4652: return "445";
    default: break;
    }
    *pMargin = false;
    if (nPageType == 3814) return "194";
    if (nPageType == 3816) return "197";
    return "116";
}

// m_pComm() is read after the base set-up; if it were null, marginQuerySet would do nothing.
void QMBUISearchRZRQFundView::InitComm() {
    QMBUIBaseSearchView::InitComm();
    bool margin = false;
    const char* action = ActionOfPage(g_nPageType, &margin);
    marginQuerySet(m_pComm(), action, margin, false);
}

// A page other than 4638 or 4652 leaves the action null, and no query is set.
void QMBUISearchRZRQFundViewEX::InitComm() {
    QMBUIBaseSearchViewEx::InitComm();
    const char* action = g_nPageType == 4638 ? "411" : g_nPageType == 4652 ? "445" : nullptr;
    marginQuerySet(m_pComm(), action, true, true);
}

void QMBUISearchRZRQStockView::InitComm() {
    QMBUIBaseSearchView::InitComm();
    marginQuerySet(m_pComm(), kAction, true, false);
}

void QMBUISearchRZRQDRCJView::InitComm() {
    QMBUIBaseSearchView::InitComm();
    marginQuerySet(m_pComm(), kAction, true, false);
}

// ---- the dated histories --------------------------------------------------------

const char* QMBUISearchRZRQLSCJView::ActionOfPage(std::int32_t nPageType, bool* pMargin) {
    *pMargin = true;
    switch (nPageType) {
    case 4620: return "412";
    case 4636: return "433";
    case 4637: return "446";
    case 4699: return "123";
    default: break;
    }
    // A margin page without a case gets null, so no query is set, rather than the stock action
    // "115".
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
    // A reply at start position 0 sets the column indexes; replies from later positions keep them.
    if (m_StartPos() == 0) {
        // Absent or empty: no such column.
        auto column = [pParse](const char* key) {
            // "3" gives 3 and a missing key gives -1, which keeps it distinct from index 0.
            const std::optional<std::string> text = replyValue(pParse, key);
            return text && !text->empty() ? static_cast<std::int32_t>(std::atoi(text->c_str())) : -1;
        };
        m_nStockIndex = column("StockCodeIndex");
        m_nAccountIndex = column("AccountIndex");
        m_nContactIndex = column("ContactIndex");
        m_nDrawIndex = column("DrawIndex");
    }
    // Runs for replies at any position, after the indexes are updated.
    QMBUIBaseSearchComm::DealOtherSearchData(pParse);
}

// The comm must be attached before m_pComm() is dereferenced, as there is no null check here.
void QMBUISearchRZRQDRWTView::InitComm() {
    AttachComm(std::make_unique<QMBUISearchRZRQDRWTComm>());
    m_pComm()->SetRZRQSearchSimple(kAction);
}

// ---- the page factory -------------------------------------------------------------

void RegisterMarginQueryScreens() {
    QMBUIBaseJYClientList::RegisterPageScreen<QMBUISearchRZRQWithdrawView>(QMBUISearchRZRQWithdrawView::kPageType);
    // Fund and history views serve several pages, so a page added for them also needs a case in
    // their ActionOfPage.
    QMBUIBaseJYClientList::RegisterPageScreen<QMBUISearchRZRQFundView>(4612);
    QMBUIBaseJYClientList::RegisterPageScreen<QMBUISearchRZRQStockView>(QMBUISearchRZRQStockView::kPageType);
    QMBUIBaseJYClientList::RegisterPageScreen<QMBUISearchRZRQDRWTView>(QMBUISearchRZRQDRWTView::kPageType);
    QMBUIBaseJYClientList::RegisterPageScreen<QMBUISearchRZRQDRCJView>(QMBUISearchRZRQDRCJView::kPageType);
    QMBUIBaseJYClientList::RegisterPageScreen<QMBUISearchRZRQFundView>(4616);
    QMBUIBaseJYClientList::RegisterPageScreen<QMBUISearchRZRQFundView>(4617);
    QMBUIBaseJYClientList::RegisterPageScreen<QMBUISearchRZRQLSCJView>(4620);
    QMBUIBaseJYClientList::RegisterPageScreen<QMBUISearchRZRQLSCJView>(4636);
    QMBUIBaseJYClientList::RegisterPageScreen<QMBUISearchRZRQLSCJView>(4637);
    // The EX view sends 4638 and 4652 through the dated setter; the plain fund view would use the
    // simple one.
    QMBUIBaseJYClientList::RegisterPageScreen<QMBUISearchRZRQFundViewEX>(4638);
    QMBUIBaseJYClientList::RegisterPageScreen<QMBUISearchRZRQFundViewEX>(4652);
    QMBUIBaseJYClientList::RegisterPageScreen<QMBUISearchRZRQLSCJView>(4699);
}
