/*
 * Keeps one quote message window and the report descriptor that tells its list model which list to
 * show. The descriptor may arrive before or after the window: creating the window and setting the
 * descriptor both copy a valid one into the window's start page, from which the model then loads
 * it. Rows travel the other way, when LoadData takes the grid from the model and passes it to the
 * delegate. Changes to the watchlist or the recent list cause a reload only if that list is the
 * one shown.
 */
#include "quotes/QMBUIReportListView.h"

#include "comm/QMBCCommMsgBase.h"
#include "comm/QMBCConnectionManager.h"
#include "core/QMBCOrvGeometry.h"
#include "market/QMBCFenShiObj.h"
#include "market/QMBCMsgWnd.h"
#include "market/QMBReportInfo.h"

void QMBUIReportListView::initWithCoder(CGRect frame) {
    QMBUIBaseHQView::initWithCoder(frame);
    m_info = std::make_unique<QMBReportInfo>();
}

void QMBUIReportListView::NewDispObject(const QMBCOrvRect& rect, bool bRefresh) {
    NewDispObject(rect, bRefresh, g_pComm.get());
}

void QMBUIReportListView::NewDispObject(CGRect rect, int bRefresh) {
    NewDispObject(QMBCOrvRectFromCG(rect), bRefresh != 0);
}

void QMBUIReportListView::NewDispObject(const QMBCOrvRect& rect, bool bRefresh, QMBCCommMsgBase* pManager) {
    // An existing window is kept as it is: a second call changes neither its rectangle nor its
    // manager, and bRefresh then requests nothing.
    if (m_pMsgDraw) return;
    auto wnd = std::make_shared<QMBCMsgWnd>();
    wnd->SetView(this);
    if (pManager) wnd->SetCommDataManager(pManager);
    if (m_info && m_info->IsValid()) wnd->m_sStartPage.m_riReportInfo.CopyData(m_info.get());
    wnd->Create(rect, MENU_HQ_REPORT, &m_pStock, nullptr, 0, 1);
    setM_pMsgDraw(std::move(wnd));
    // GetReport searches m_pMsgDraw, so the model can be reached only once the window is stored
    // there. The local wnd has been moved from and must not be used after that.
    if (QMBCReportBase* report = GetReport()) report->LoadReportInfo(&m_pMsgDraw->m_sStartPage.m_riReportInfo, 0);
    m_pMsgDraw->supportDelayRequest = 1;
    if (bRefresh) RequestData(&m_pStock);
}

void QMBUIReportListView::setReportInfo(const QMBReportInfo* pInfo) {
    if (!pInfo) return;
    if (!m_info) m_info = std::make_unique<QMBReportInfo>();
    // The report type is narrowed to 16 bits, so 65537 would be kept as 1.
    m_info->SetData(pInfo->m_strName.get(), static_cast<std::uint16_t>(pInfo->m_nReportType), pInfo->m_nPageItem,
                    pInfo->m_nPageType, pInfo->m_nCurReportType);
    applyReportInfo();
}

void QMBUIReportListView::applyReportInfo() {
    if (!m_pMsgDraw || !m_info || !m_info->IsValid()) return;
    m_pMsgDraw->m_sStartPage.m_riReportInfo.CopyData(m_info.get());
    if (QMBCReportBase* report = GetReport()) report->LoadReportInfo(&m_pMsgDraw->m_sStartPage.m_riReportInfo, 0);
}

bool QMBUIReportListView::IsUserStock() const { return m_info && m_info->IsUserStock(); }

bool QMBUIReportListView::IsRectBrowse() const { return m_info && m_info->IsRecent(); }

QMBCReportBase* QMBUIReportListView::GetReport() const {
    QMBCFenShiObj* page = m_pMsgDraw ? m_pMsgDraw->GetFenShiObj() : nullptr;
    // The cast gives null for a missing report as well as for one that is no list model, so
    // callers need a single check.
    return page ? dynamic_cast<QMBCReportBase*>(page->m_pReport) : nullptr;
}

void QMBUIReportListView::reloadStartPage() {
    QMBCReportBase* report = GetReport();
    if (!report) return;
    m_pMsgDraw->SetView(this);
    // Loads from the start page as it stands; m_info is not copied again.
    report->LoadReportInfo(&m_pMsgDraw->m_sStartPage.m_riReportInfo, 0);
    RequestData(&m_pStock);
}

void QMBUIReportListView::AddDelUserStock(int nMode, const StockUserInfo* pStock, int nIdx, int nPrompt) {
    if (!m_pMsgDraw) return;
    // The base takes over here and no reload follows. Any other mode changes the list directly and
    // therefore needs a stock.
    if (nMode == 0) {
        QMBUIBaseHQView::AddDelUserStock(nMode, pStock, nIdx, nPrompt);
        return;
    }
    if (!pStock) return;
    QMBCMsgWnd::AddDelUserStock(nMode, pStock, nIdx, nPrompt);
    if (IsUserStock()) reloadStartPage();
}

void QMBUIReportListView::ClearRecentList() {
    // Runs even without a window; the reload then stops at the missing model.
    QMBCMsgWnd::ClearRecentList();
    if (IsRectBrowse()) reloadStartPage();
}

// ---- What the engine asks ----

void QMBUIReportListView::LoadData() {
    QMBCReportBase* report = GetReport();
    if (!report) return;
    const std::optional<QMBReportGrid> grid = report->GetGridData();
    // The delegate is called even when the model has no grid, and then gets null. Otherwise the
    // pointer refers to the local copy and is valid only during the call.
    if (QMBUIBaseHQViewDelegate* host = delegate()) host->QMBUIBaseHQViewSetData(this, grid ? &*grid : nullptr);
}

int QMBUIReportListView::GetStockUserInfoList(StockUserInfoList* ayList) {
    auto* host = dynamic_cast<QMBUIReportListViewDelegate*>(delegate());
    return host && ayList ? host->GetStockUserInfoList(ayList) : 0;
}

void QMBUIReportListView::HandleReportData(const char* pBlock, std::int32_t nLen, int winIndex) {
    if (!GetReport()) return;
    if (QMBUIBaseHQViewDelegate* host = delegate()) host->HandleReportData(pBlock, nLen, winIndex);
}

// ---- Touches and drawing: the grid's ----

void QMBUIReportListView::touchesEnded(const platform::UITouchSet&, platform::UIEvent*) {}

bool QMBUIReportListView::DealLongPress(CGPoint) { return true; }

void QMBUIReportListView::drawRect(CGRect) {}
