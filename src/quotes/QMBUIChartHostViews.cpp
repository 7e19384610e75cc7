/*
 * Each view overrides NewDispObject to settle a menu id and a display mode, then hands both to
 * BuildHostMsgWnd, which creates the message window, requests data if asked and gives the window
 * to the view. A view that already has a window keeps it, so repeated calls change neither its
 * menu id nor its mode. RemoveHostMsgWnd undoes the tie to g_pComm for the destructors that call
 * it. The two text helpers turn a stock record into strings.
 */
#include "quotes/QMBUIChartHostViews.h"

#include "comm/QMBCConnectionManager.h"
#include "core/QMBStringFunctions.h"
#include "market/QMBCFenShiObj.h"
#include "market/QMBCMsgWnd.h"
#include "market/QMBScrolReport.h"

#include <cstring>

namespace {

QMBCOrvRect truncated(CGRect r) {
    return QMBCOrvRectMake(static_cast<int>(r.origin.x), static_cast<int>(r.origin.y),
                           static_cast<int>(r.origin.x + r.size.width), static_cast<int>(r.origin.y + r.size.height));
}

}  // namespace

void BuildHostMsgWnd(QMBUIBaseHQView* view, CGRect rect, int bRefresh, std::int16_t nDisplayMode,
                     std::uint32_t nMenuID, bool bAutoPush) {
    if (!view || view->GetMsgWnd()) return;
    auto wnd = std::make_shared<QMBCMsgWnd>();
    if (g_pComm) wnd->SetCommDataManager(g_pComm.get());
    wnd->m_ShowNowAndTrace = nDisplayMode;
    wnd->supportAutoPush = bAutoPush ? 1 : 0;
    wnd->Create(truncated(rect), nMenuID, view->GetStock(), nullptr, 0, 1);
    if (bRefresh) wnd->RequestData(view->GetStock());
    // The view receives the window last, so GetMsgWnd cannot return one that is half set up. wnd
    // is empty after the move.
    view->setM_pMsgDraw(std::move(wnd));
}

std::string StockNameOf(const StockUserInfo* pStock) {
    return pStock ? std::string(QMBBufferText(GetStockInfoName(*pStock))) : std::string();
}

std::string StockCodeOf(const StockUserInfo* pStock) {
    if (!pStock) return {};
    // The length is capped at the array size, so a code that fills the array without a closing
    // zero byte is still read within bounds.
    const char* code = pStock->m_ciStockCode.m_cCode;
    return std::string(code, strnlen(code, sizeof pStock->m_ciStockCode.m_cCode));
}

// Does nothing when g_pComm is gone or no window was built, so a destructor can call it in either
// state.
void RemoveHostMsgWnd(QMBUIBaseHQView* view) {
    if (g_pComm && view && view->GetMsgWnd()) g_pComm->Remove(view->GetMsgWnd());
}

void QMBUIDetailView::NewDispObject(CGRect rect, int bRefresh) {
    QMBUIBaseHQView::NewDispObject(rect, bRefresh);
    if (GetMsgWnd()) return;
    // A preset id of whatever value becomes the trend id, while 0 is passed on as 0.
    // QMBUIStockDetailView does the reverse and fills in only a 0.
    if (nMenuID) nMenuID = static_cast<int>(MENU_HQ_TREND);
    BuildHostMsgWnd(this, rect, bRefresh, 15, static_cast<std::uint32_t>(nMenuID));
}

void QMBUIHistoryTrendView::NewDispObject(CGRect rect, int bRefresh) {
    QMBUIBaseHQView::NewDispObject(rect, bRefresh);
    if (GetMsgWnd()) return;
    if (nMenuID) nMenuID = static_cast<int>(MENU_HQ_TREND);
    BuildHostMsgWnd(this, rect, bRefresh, 5, static_cast<std::uint32_t>(nMenuID));
    setPageType(18);
}

void QMBUIKLineHorView::NewDispObject(CGRect rect, int bRefresh) {
    QMBUIBaseHQView::NewDispObject(rect, bRefresh);
    if (GetMsgWnd()) return;
    BuildHostMsgWnd(this, rect, bRefresh, 10, MENU_HQ_TECH);
}

QMBUIStockDetailView::~QMBUIStockDetailView() { RemoveHostMsgWnd(this); }

void QMBUIStockDetailView::NewDispObject(CGRect rect, int bRefresh) {
    QMBUIBaseHQView::NewDispObject(rect, bRefresh);
    if (GetMsgWnd()) return;
    if (nMenuID == 0) nMenuID = static_cast<int>(MENU_HQ_TREND);
    // Mode 7 wins over a preset id too: starting from 0, the id becomes the trend id above and
    // then the K-line id here.
    if (m_ShowNowAndTrace == 7) nMenuID = static_cast<int>(MENU_HQ_TECH);
    BuildHostMsgWnd(this, rect, bRefresh, static_cast<std::int16_t>(m_ShowNowAndTrace),
                    static_cast<std::uint32_t>(nMenuID));
}

void QMBUIScrolReportView::NewDispObject(CGRect rect, int bRefresh) {
    if (GetMsgWnd()) return;
    m_ShowNowAndTrace = 13;
    nMenuID = static_cast<int>(MENU_HQ_SCROLL);
    BuildHostMsgWnd(this, rect, bRefresh, 13, MENU_HQ_SCROLL, false);
}

void QMBUIScrolReportView::InitData() {
    QMBUIStockDetailView::InitData();
    QMBCMsgWnd* wnd = GetMsgWnd();
    QMBCFenShiObj* page = wnd ? wnd->GetFenShiObj() : nullptr;
    // The report hangs off the window's page object, so a missing window, page or report leaves
    // only the base InitData done.
    if (auto* report = page ? dynamic_cast<QMBScrolReport*>(page->m_pScrolReport) : nullptr) report->InitData();
}

QMBUIStockTrendViewEx::~QMBUIStockTrendViewEx() { RemoveHostMsgWnd(this); }

void QMBUIStockTrendViewEx::NewDispObject(CGRect rect, int bRefresh) {
    QMBUIBaseHQView::NewDispObject(rect, bRefresh);
    if (GetMsgWnd()) return;
    if (nMenuID == 0) nMenuID = static_cast<int>(MENU_HQ_TREND);
    BuildHostMsgWnd(this, rect, bRefresh, 0, static_cast<std::uint32_t>(nMenuID));
}
