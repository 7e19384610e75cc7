#include "quotes/QMBUIReportViewController.h"

#include "comm/QMBCCommDataManager.h"
#include "core/QMBCDisStyleObj.h"
#include "core/QMBCHqDataBuffer.h"
#include "core/QMBCSystermConfig.h"
#include "market/QMBCMsgWnd.h"
#include "market/QMBCReportBase.h"
#include "market/QMBUserStockLists.h"
#include "core/QMBServerListDeal.h"
#include "shell/QMBUIBaseMessage.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr std::int16_t kDefaultSortItem = 10057;
constexpr std::uint32_t kNextPage = 1738, kPreviousPage = 1739;
constexpr std::int32_t kSystermLoginBits = 0x70000;
constexpr float kLoginDelay = 0.2f;

struct Combined {
    int key;
    std::uint16_t market;
    const char* name;
};
// Names as the server's lists store them.
const Combined kCombined[] = {
    {80, 0x1301, "沪深A股综和排名"}, {81, 0x1101, "上证A股综和排名"}, {82, 0x1102, "上证B股综和排名"},
    {83, 0x1201, "深证A股综和排名"}, {84, 0x1202, "深证B股综和排名"}, {85, 0x1103, "上证债券综排名"},
    {86, 0x1203, "深证债券综和排名"}, {87, 0x1104, "上证基金综和排名"}, {88, 0x1204, "深证基金综和排名"},
    {89, 0x1206, "中小板综合排名"},   {90, 0x120B, "创业板综合排名"},
};

std::unique_ptr<QMBReportInfo> make(const char* name, std::uint16_t market, std::int16_t item, std::int16_t type,
                                    std::int16_t cur) {
    auto info = std::make_unique<QMBReportInfo>();
    const QMBCHqDataBuffer text(name ? name : "");
    info->SetData(name ? &text : nullptr, market, item, type, cur);
    return info;
}

QMBHQGridData cellOf(const ReportContent* c) {
    QMBHQGridData d;
    if (!c) return d;
    d.nsName = c->m_szText;
    d.clColor = c->m_lColor == -1 ? 0xE6E6E6u : static_cast<std::uint32_t>(c->m_lColor);
    d.cChanged = c->m_bChanged;
    return d;
}

int columnNamed(const std::vector<QMBColumnConfig>& columns, const char* title, int fallback) {
    for (std::size_t i = 0; i < columns.size(); ++i)
        if (columns[i].m_nsName == title) return static_cast<int>(i);
    return fallback;
}

}  // namespace

QMBUIReportViewController::~QMBUIReportViewController() {
    if (m_host && g_pComm && m_host->GetMsgWnd()) g_pComm->Remove(m_host->GetMsgWnd());
    if (m_hq) m_hq->m_pDelegate = nullptr;
}

void QMBUIReportViewController::SetMainReport(bool bMain, int nPage) {
    m_bMainReport = bMain;
    m_bHaveHQView = true;
    if (bMain) {
        m_nPageType = 1;
        m_nPageInfo = 6;
    } else {
        m_nPageType = static_cast<std::uint32_t>(nPage);
        m_nPageInfo = (nPage == 2 || nPage == 0x8000) ? 6 : 7;
    }
}

std::unique_ptr<QMBReportInfo> QMBUIReportViewController::GetUserStockReportInfo() {
    return make("我的自选", 0, kDefaultSortItem, 3, 0);
}
std::unique_ptr<QMBReportInfo> QMBUIReportViewController::GetRecentReportInfo() {
    return make("最近浏览", 0, kDefaultSortItem, 4, 3);
}
std::unique_ptr<QMBReportInfo> QMBUIReportViewController::GetDPIndexReportInfo() {
    return make("大盘指数", 0xB000, kDefaultSortItem, 4, 4);
}
std::unique_ptr<QMBReportInfo> QMBUIReportViewController::GetPaimingReportInfo(const char* name, std::uint16_t sMarket,
                                                                               std::int16_t nItem) {
    return make(name, sMarket, nItem, 1, 0);
}
std::unique_ptr<QMBReportInfo> QMBUIReportViewController::GetSpacialReportInfo(int key) {
    std::int16_t number = 9, minute = 5;
    if (g_pDefStyle && g_pDefStyle->m_pParam) {
        number = static_cast<std::int16_t>(g_pDefStyle->m_pParam->GetSpacialNumber());
        minute = static_cast<std::int16_t>(g_pDefStyle->m_pParam->GetSpacialMinute());
    }
    for (const Combined& c : kCombined)
        if (c.key == key) return make(c.name, c.market, number, 2, minute);
    return make(nullptr, 0, number, 2, minute);
}

void QMBUIReportViewController::viewDidLoad() {
    m_riReportInfo.Empty();
    m_bFirst = true;
    m_bDoubleClick = false;
    QMBUIBaseIPadViewController::viewDidLoad();
    view()->setBackgroundColor(platform::UIColor::blackColor());
    platform::UIView* centre = m_pCenterView() ? m_pCenterView() : view();
    m_host = platform::New<QMBUIReportListView>(centre->bounds());
    centre->addSubview(m_host);
    m_host->CreateMsgWnd(g_pComm.get());
    m_host->setDelegate(this);
    m_grid = platform::New<QMBUIReportGridView>(m_host->bounds());
    m_grid->delegate = this;
    m_host->addSubview(m_grid);
    if (m_bHaveHQView) {
        m_hq = platform::New<QMBUIMutilHQViews>(CGRectMake(0, 0, centre->bounds().size.width, 10));
        m_hq->m_pDelegate = this;
        centre->addSubview(m_hq);
    }
    layoutChildren();
    LoadPageData();
}

void QMBUIReportViewController::LoadLayoutMutilViews(int nPageInfo, int nMode) {
    QMBUIBaseIPadViewController::LoadLayoutMutilViews(nPageInfo, nMode);
    layoutChildren();
}

void QMBUIReportViewController::layoutChildren() {
    if (!m_host) return;
    platform::UIView* centre = m_pCenterView() ? m_pCenterView() : view();
    const CGRect area = centre->bounds();
    // The chart area takes the lower 40 % of the centre when shown.
    const double gridHeight = m_hq ? std::floor(area.size.height * 0.6) : area.size.height;
    m_host->setFrame(CGRectMake(0, 0, area.size.width, gridHeight));
    m_grid->setFrame(m_host->bounds());
    if (m_hq) m_hq->setFrame(CGRectMake(0, gridHeight, area.size.width, area.size.height - gridHeight));
}

void QMBUIReportViewController::viewDidAppear(bool animated) {
    QMBUIBaseIPadViewController::viewDidAppear(animated);
    if (m_host && g_pComm && m_host->GetMsgWnd()) g_pComm->Add(m_host->GetMsgWnd());
    if (m_hq) m_hq->viewDidAppear(animated);
    // The user-stock list was edited meanwhile: load it again.
    if (g_bIsUserStockChanged && m_riReportInfo.IsUserStock()) {
        auto info = GetUserStockReportInfo();
        InitReport(info.get(), false);
    }
    OpenAndCloseTimer(0, true, kRequestDelay);
}

void QMBUIReportViewController::viewDidDisappear(bool animated) {
    QMBUIBaseIPadViewController::viewDidDisappear(animated);
    OpenAndCloseTimer(0, false, 0);
    OpenAndCloseTimer(1, false, 0);
    if (m_host && g_pComm && m_host->GetMsgWnd()) g_pComm->Remove(m_host->GetMsgWnd());
    if (m_hq) {
        m_hq->viewDidDisappear(animated);
        m_hq->ReleaseMiltTouch();
    }
}

void QMBUIReportViewController::LoadPageData() {
    std::unique_ptr<QMBReportInfo> info;
    switch (m_nPageType) {
        case 1: info = GetUserStockReportInfo(); break;
        case 2: info = GetRecentReportInfo(); break;
        case 0x8000: info = GetDPIndexReportInfo(); break;
        case 4: case 8: case 16: case 32: case 64: case 0x40000:
            // The left menu's first ranking; without one, the Shanghai A-share ranking.
            info = GetPaimingReportInfo("上证A股", 0x1101, kDefaultSortItem);
            break;
        default: break;
    }
    if (info) InitReport(info.get(), false);
    OpenAndCloseTimer(0, true, kRequestDelay);
}

void QMBUIReportViewController::InitReport(const QMBReportInfo* pInfo, bool bRequest) {
    if (!pInfo || !m_host) return;
    m_riReportInfo.CopyData(pInfo);
    if (m_grid && m_grid->m_pCenterView()) m_grid->m_pCenterView()->setContentOffset(CGPointMake(0, 0));
    if (m_grid) {
        m_grid->reportType = pInfo->IsPaiming() ? 1 : 0;
        m_grid->setM_pReportBase(m_host->GetReport());
    }
    m_host->InitReport(pInfo, bRequest);
}

void QMBUIReportViewController::ForceReloadData() {
    m_bFirst = true;
    OpenAndCloseTimer(0, true, kReloadDelay);
}

void QMBUIReportViewController::OpenAndCloseTimer(int type, bool open, double seconds) {
    platform::Timer& timer = type == 0 ? m_requestTimer : m_pushTimer;
    if (!open) {
        timer.invalidate();
        return;
    }
    // A newer call replaces the pending one: bursts coalesce into one send.
    timer.start(std::max(seconds, kRequestDelay), false, [this, type] { type == 0 ? SendRequest() : SendAutoPush(); });
}

void QMBUIReportViewController::SendRequest() {
    QMBCReportBase* report = m_host ? m_host->GetReport() : nullptr;
    if (!report) return;
    ++m_nRequests;
    report->RequestData(nullptr);
}

void QMBUIReportViewController::SendAutoPush() {
    if (!m_host || !m_host->GetMsgWnd()) return;
    CodeList codes;
    for (const StockUserInfo& s : m_stocks) codes.push_back(s.m_ciStockCode);
    if (m_hq) m_hq->GetStockList(&codes);
    if (codes.empty()) return;
    ++m_nPushes;
    m_host->GetMsgWnd()->SendAuotPushData(&codes);
}

bool QMBUIReportViewController::reportListViewLoadData(QMBUIReportListView*, const QMBReportGrid& grid) {
    if (!m_grid) return false;
    if (m_bDoubleClick) return true;
    if (!grid.bComplete || !grid.pColumns || !grid.pGrid || !grid.pRows) return true;
    const std::vector<QMBColumnConfig>& columns = *grid.pColumns;
    const int name = columnNamed(columns, "名称", 0), code = columnNamed(columns, "代码", 1);
    std::vector<QMBColumnConfig> titles;
    if (name < grid.nColumns) titles.push_back(columns[static_cast<std::size_t>(name)]);
    for (int j = 0; j < grid.nColumns; ++j)
        if (j != name && j != code) titles.push_back(columns[static_cast<std::size_t>(j)]);
    if (code < grid.nColumns) titles.push_back(columns[static_cast<std::size_t>(code)]);
    std::vector<QMBHQGridRow> rows;
    m_stocks.clear();
    for (int i = 0; i < grid.nRows; ++i) {
        QMBHQGridRow row;
        row.push_back(cellOf(grid.pGrid->GetDataAt(i, name)));
        for (int j = 0; j < grid.nColumns; ++j)
            if (j != name && j != code) row.push_back(cellOf(grid.pGrid->GetDataAt(i, j)));
        row.push_back(cellOf(grid.pGrid->GetDataAt(i, code)));
        rows.push_back(std::move(row));
        const std::size_t at = static_cast<std::size_t>(grid.nFirstRow + i);
        if (at < grid.pRows->size() && (*grid.pRows)[at]) m_stocks.push_back((*grid.pRows)[at]->Stock);
    }
    m_grid->startpos = grid.nFirstRow + 1;
    m_grid->CreatePageData(rows, titles);
    if (m_bFirst && !m_stocks.empty()) {
        m_bFirst = false;
        const int sel = std::clamp(m_grid->selectTableIndex(), 0, static_cast<int>(m_stocks.size()) - 1);
        showStock(m_stocks[static_cast<std::size_t>(sel)], false);
    }
    // A server page (not a push) changes the shown codes: register them later.
    if (grid.nCommState != 2) OpenAndCloseTimer(1, true, kRequestDelay);
    return true;
}

void QMBUIReportViewController::showStock(const StockUserInfo& stock, bool doubleClick) {
    m_stock = stock;
    QMBUIBaseIPadViewController::SetStock(&stock);
    if (m_hq) m_hq->SetStock(&stock, true);
    if (doubleClick) {
        QMBCReportBase* report = m_host ? m_host->GetReport() : nullptr;
        if (report) {
            report->Set(&stock);
            report->OnClickOpenFenshi();
        }
    }
}

void QMBUIReportViewController::OnSelectLine(platform::UIView*, int row, int clicked) {
    if (row < 0 || row >= static_cast<int>(m_stocks.size())) return;
    showStock(m_stocks[static_cast<std::size_t>(row)], clicked == 2);
    OpenAndCloseTimer(1, true, kRequestDelay);
}

void QMBUIReportViewController::OnPageChanged(platform::UIView*, int pageEvent) {
    if (pageEvent == 38) OnTurnPageBack();
    else if (pageEvent == 40) OnTurnPageNext();
}

void QMBUIReportViewController::OnTurnPageBack() {
    if (m_host && m_host->GetMsgWnd()) m_host->GetMsgWnd()->OnMenuMsg(kPreviousPage);
}

void QMBUIReportViewController::OnTurnPageNext() {
    if (m_host && m_host->GetMsgWnd()) m_host->GetMsgWnd()->OnMenuMsg(kNextPage);
}

void QMBUIReportViewController::OpenViewController(QMBUIHQTitlebarItem* item) {
    if (!item) return;
    const int type = item->itemPageType();
    // F10 and the news page need the system login unless the firm waives it.
    const bool info = type == 4 || type == 6;
    const bool needRegist = !g_pSystermConfig || g_pSystermConfig->m_bDonotNeedRegist == 0;
    if (info && needRegist && !QMBServerListDeal::IsHaveTradeLogin(kSystermLoginBits)) {
        auto msg = std::make_unique<QMBUIMessage>();
        msg->m_nMsgType = static_cast<std::uint32_t>(-1);
        msg->m_lParam = type;
        QMBUIBaseMessage::SystermLogin(std::move(msg), false, kLoginDelay);
        return;
    }
    if (m_stock) {
        QMBCReportBase* report = m_host ? m_host->GetReport() : nullptr;
        if (report) {
            report->Set(&*m_stock);
            report->OnClickOpenFenshi();
        }
    }
}

void QMBUIReportViewController::SetStock(const StockUserInfo* pStock, bool bSendPush) {
    if (!pStock) return;
    showStock(*pStock, false);
    if (bSendPush) OpenAndCloseTimer(1, true, kRequestDelay);
}
