#include "margin/MarginQueryScreens.h"

#include "shell/QMBUIBaseIPadViewController.h"
#include "trade/QMBUIBaseJYClientList.h"

#include <cstdlib>
#include <memory>

using platform::New;

namespace {

constexpr std::int32_t kMarginFirstPage = 4601;
constexpr std::int32_t kMarginLastPage = 4699;

template <class Screen>
void registerMarginQueryScreen(std::uint32_t nPage) {
    QMBUIBaseJYClientList::RegisterTradeScreen(nPage, [nPage](CGRect frame) {
        // The screen picks its query by the page it is built for.
        g_nPageType = static_cast<std::int32_t>(nPage);
        return New<Screen>(frame);
    });
}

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

void QMBUISearchRZRQFundView::InitComm() {
    QMBUIBaseSearchView::InitComm();
    bool margin = false;
    const char* action = ActionOfPage(g_nPageType, &margin);
    marginQuerySet(m_pComm(), action, margin, false);
}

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
    if (nPageType >= kMarginFirstPage && nPageType <= kMarginLastPage) return nullptr;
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
    if (m_StartPos() == 0) {
        // Absent or empty: no such column.
        auto column = [pParse](const char* key) {
            const std::optional<std::string> text = replyValue(pParse, key);
            return text && !text->empty() ? static_cast<std::int32_t>(std::atoi(text->c_str())) : -1;
        };
        m_nStockIndex = column("StockCodeIndex");
        m_nAccountIndex = column("AccountIndex");
        m_nContactIndex = column("ContactIndex");
        m_nDrawIndex = column("DrawIndex");
    }
    QMBUIBaseSearchComm::DealOtherSearchData(pParse);
}

void QMBUISearchRZRQDRWTView::InitComm() {
    AttachComm(std::make_unique<QMBUISearchRZRQDRWTComm>());
    m_pComm()->SetRZRQSearchSimple(kAction);
}

// ---- the page factory -------------------------------------------------------------

void RegisterMarginQueryScreens() {
    registerMarginQueryScreen<QMBUISearchRZRQWithdrawView>(QMBUISearchRZRQWithdrawView::kPageType);
    registerMarginQueryScreen<QMBUISearchRZRQFundView>(4612);
    registerMarginQueryScreen<QMBUISearchRZRQStockView>(QMBUISearchRZRQStockView::kPageType);
    registerMarginQueryScreen<QMBUISearchRZRQDRWTView>(QMBUISearchRZRQDRWTView::kPageType);
    registerMarginQueryScreen<QMBUISearchRZRQDRCJView>(QMBUISearchRZRQDRCJView::kPageType);
    registerMarginQueryScreen<QMBUISearchRZRQFundView>(4616);
    registerMarginQueryScreen<QMBUISearchRZRQFundView>(4617);
    registerMarginQueryScreen<QMBUISearchRZRQLSCJView>(4620);
    registerMarginQueryScreen<QMBUISearchRZRQLSCJView>(4636);
    registerMarginQueryScreen<QMBUISearchRZRQLSCJView>(4637);
    registerMarginQueryScreen<QMBUISearchRZRQFundViewEX>(4638);
    registerMarginQueryScreen<QMBUISearchRZRQFundViewEX>(4652);
    registerMarginQueryScreen<QMBUISearchRZRQLSCJView>(4699);
}
