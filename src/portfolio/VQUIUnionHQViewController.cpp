/*
 * Shows a portfolio column beside a quote grid and keeps the two in step. When the page appears it
 * joins the information connection and asks for it to be opened; OnRequestData then sends the
 * pending list request, and a readable reply is handed to the column, which rebuilds its
 * portfolios. A portfolio chosen there comes back through LoadPageData, and the grid gets its
 * stocks from the column through GetStockUserInfoList.
 */
#include "portfolio/VQUIUnionHQViewController.h"

#include "comm/CommGlobals.h"
#include "comm/QMBCConnectionManager.h"
#include "comm/QMBCExchangeComm.h"
#include "comm/QMBCJyDataParse.h"
#include "comm/QMBExchangeDealRequest.h"
#include "platform/ui/OrvMsgBox.h"
#include "core/QMBUserDefineBlock.h"
#include "market/QMBCDealInitStock.h"
#include "market/QMBCMsgWnd.h"
#include "platform/NotificationCenter.h"
#include "shell/QMBUIBaseTradeView.h"


VQUIUnionHQViewController::VQUIUnionHQViewController() {
    // The centre area only: the portfolio column and the grid share its width.
    m_nPageInfo = kPartCenter;
}

VQUIUnionHQViewController::~VQUIUnionHQViewController() {
    // The observer's callback holds this object's plain pointer, so it must be gone before the
    // object is.
    platform::notificationCenter().removeObserver(this);
    if (g_pExchangeCommZX) g_pExchangeCommZX->Remove(this);
}

void VQUIUnionHQViewController::viewDidLoad() {
    QMBUIReportViewController::viewDidLoad();
    placeUnionView();
    // Components listed before the code tables came have no names: the
    // shown portfolio is listed again with them.
    platform::notificationCenter().addObserver(this, QMBCDealInitStock::kCodeTablesChangedNotification,
                                               [this](const platform::Notification&) { ReloadShownPortfolio(); });
}

void VQUIUnionHQViewController::ReloadShownPortfolio() {
    if (!m_riReportInfo.IsValid()) return;
    // LoadPageData gets a separate copy, so its argument does not point at the very member that
    // loading a report sets.
    QMBReportInfo shown;
    shown.CopyData(&m_riReportInfo);
    LoadPageData(&shown);
}

void VQUIUnionHQViewController::viewDidAppear(bool animated) {
    QMBUIReportViewController::viewDidAppear(animated);
    if (m_unionView) m_unionView->viewDidAppear(animated);
    // Joining comes before the connection is asked for, so that a notification sent early still
    // reaches this page.
    if (g_pExchangeCommZX) g_pExchangeCommZX->Add(this);
    OnSendDataState();
}

void VQUIUnionHQViewController::viewDidDisappear(bool animated) {
    if (m_unionView) m_unionView->viewDidDisappear(animated);
    if (g_pExchangeCommZX) g_pExchangeCommZX->Remove(this);
    QMBUIReportViewController::viewDidDisappear(animated);
}

// ---- Layout ----

void VQUIUnionHQViewController::LoadLayoutMutilViews(int nPageInfo, int nMode) {
    QMBUIReportViewController::LoadLayoutMutilViews(nPageInfo, nMode);
    // Mode 1 finds the frame it has just recorded: the columns stay.
    if (nMode == 1) return;
    placeUnionView();
}

void VQUIUnionHQViewController::placeUnionView() {
    QMBUIReportGridView* grid = m_pGridView();
    // Until the grid has a parent there is nowhere to put the column, and the placing is left to a
    // later layout.
    if (!grid || !grid->superview()) return;
    const CGRect r = grid->frame();
    if (!m_unionView) {
        m_unionView = platform::New<VQUIUnionViewReport>(CGRectMake(r.origin.x, r.origin.y, kUnionColumnWidth, r.size.height));
        m_unionView->setDelegate(this);
        // The grid's own area, so both share its coordinates.
        grid->superview()->addSubview(m_unionView);
    }
    m_unionView->setFrame(CGRectMake(r.origin.x, r.origin.y, kUnionColumnWidth, r.size.height));
    // The column's width is taken from the grid's current frame, so the base layout must have
    // restored the full width first. Two calls in a row would shrink a 1024-point grid to 684 and
    // then to 344.
    grid->setFrame(CGRectMake(r.origin.x + kUnionColumnWidth, r.origin.y, r.size.width - kUnionColumnWidth, r.size.height));
}

// ---- Request ----

void VQUIUnionHQViewController::OnSendDataState() {
    StarProcessBar(1);
    // The flag is set before the connection is asked for, because OnRequestData sends nothing
    // without it and may be called as soon as the connection is ready.
    m_cBeSending = 1;
    QMBCConnectionManager::InitExchangeCommZX(nullptr, 0, false);
}

std::uint32_t VQUIUnionHQViewController::OnRequestData(platform::MsgParam, CommNotifyInfo*) {
    if (m_cBeSending && unionlist::SendListRequest(GetRequesterKey())) ++m_nListRequests;
    // The flag is cleared even when sending failed, so one call of OnSendDataState leads to one
    // attempt at most.
    m_cBeSending = 0;
    return 0;
}

// ---- Reply ----

std::uint32_t VQUIUnionHQViewController::OnCommNotify(platform::MsgParam wParam, CommNotifyInfo*) {
    return unionlist::TakeListReply(*this, wParam);
}

void VQUIUnionHQViewController::OnDealCommNotify(const QMBCJyDataParse* reply) {
    if (!reply) return;
    auto reader = unionlist::ReadList(*reply);
    if (!reader) return;
    // The reader is replaced only after a successful read; an unreadable reply leaves the earlier
    // list in place.
    m_xmlParser = reader;
    DealXMLInfomationList(m_xmlParser);
}

int VQUIUnionHQViewController::DealXMLInfomationList(const std::shared_ptr<VQDealInfoXML>& reader) {
    if (!reader) return 0;
    if (m_unionView) {
        m_unionView->setDealXML(reader);
        // Forced, because an unforced call would keep the portfolios already listed and ignore the
        // new reply.
        m_unionView->CreateAllUnionStockInfo(true);
    }
    return 1;
}

void VQUIUnionHQViewController::LoadUnionHQData() {
    if (m_unionView) m_unionView->LoadPageData();
}

// ---- The right grid ----

void VQUIUnionHQViewController::LoadPageData(const QMBReportInfo* pInfo) {
    // While the report is being set up, SendRequest does nothing. The request is left to the timer
    // started at the end, when the new report is in place.
    canRequestData = 0;
    if (host()) host()->setDelegate(this);
    InitReport(pInfo, false);
    canRequestData = 1;
    OpenAndCloseTimer(0, true, 0);
}

void VQUIUnionHQViewController::SendRequest() {
    if (canRequestData) QMBUIReportViewController::SendRequest();
}

void VQUIUnionHQViewController::SendAutoPush() {
    if (!canRequestData || !host() || !host()->GetMsgWnd()) return;
    CodeList codes;
    // One code list goes through the grid, the chart and the portfolio column, so both sides of
    // the page are served by a single push request.
    host()->GetMsgWnd()->GetStockList(&codes);
    GetChartStockList(&codes);
    if (m_unionView && m_unionView->GetMsgWnd()) m_unionView->GetMsgWnd()->GetStockList(&codes);
    ++m_nPushes;
    host()->GetMsgWnd()->SendAuotPushData(&codes);
}

int VQUIUnionHQViewController::GetStockUserInfoList(StockUserInfoList* ayList) {
    if (!m_unionView) return 0;
    // The report type names the shown portfolio: the column takes the portfolio's index from its
    // low 12 bits.
    return m_unionView->GetStockUserInfoListDetail(ayList, m_riReportInfo.m_nReportType);
}
