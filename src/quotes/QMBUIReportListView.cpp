#include "quotes/QMBUIReportListView.h"

#include "comm/QMBCCommDataManager.h"
#include "comm/QMBCCommMsgBase.h"
#include "core/QMBCDisStyleObj.h"
#include "core/QMBCMacFont.h"
#include "core/QMBCOrvCDC.h"
#include "market/QMBCFenShiObj.h"
#include "market/QMBCMsgWnd.h"
#include "market/QMBReportInfo.h"
#include "platform/graphics/CGContext.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr std::uint32_t kKeyLeft = 37, kKeyUp = 38, kKeyRight = 39, kKeyDown = 40;
constexpr int kCellInset = 6;
constexpr int kFontSize = 16;
constexpr std::uint32_t kHeaderBack = 0x202838, kLineColour = 0x3A3A3A, kHeaderText = 0xC8C8C8;
constexpr std::uint32_t kChangedBack = 0x4A3A10;

std::uint32_t styleColour(std::int32_t QMBCDisStyleObj::*field, std::uint32_t fallback) {
    return g_pDefStyle ? static_cast<std::uint32_t>((*g_pDefStyle).*field) : fallback;
}

QMBCOrvRect orvRect(CGRect r) {
    return QMBCOrvRectMake(static_cast<int>(r.origin.x), static_cast<int>(r.origin.y),
                           static_cast<int>(r.origin.x + r.size.width), static_cast<int>(r.origin.y + r.size.height));
}

}  // namespace

QMBUIReportListView::QMBUIReportListView() = default;

QMBUIReportListView::~QMBUIReportListView() {
    // The window calls back into this view while it goes.
    if (m_pMsgWnd) m_pMsgWnd->SetView(nullptr);
    m_pMsgWnd.reset();
}

void QMBUIReportListView::CreateMsgWnd(QMBCCommMsgBase* pManager) {
    if (m_pMsgWnd) return;
    m_pMsgWnd = std::make_unique<QMBCMsgWnd>();
    m_pMsgWnd->SetView(this);
    if (pManager) m_pMsgWnd->SetCommDataManager(pManager);
    m_pMsgWnd->m_ShowNowAndTrace = 0;
    if (m_info && m_info->IsValid()) m_pMsgWnd->m_sStartPage.m_riReportInfo.CopyData(m_info.get());
    m_pMsgWnd->Create(orvRect(bounds()), MENU_HQ_REPORT, nullptr, nullptr, 0, 1);
    m_pMsgWnd->SetView(this);
    m_pMsgWnd->supportDelayRequest = 1;
    if (m_info && m_info->IsValid())
        if (QMBCReportBase* report = GetReport()) report->LoadReportInfo(&m_pMsgWnd->m_sStartPage.m_riReportInfo, 0);
}

void QMBUIReportListView::NewDispObject(const QMBCOrvRect& rect, bool bRefresh) {
    if (m_pMsgWnd) return;
    CreateMsgWnd(g_pComm.get());
    m_pMsgWnd->SetRect(rect);
    if (bRefresh)
        if (QMBCReportBase* report = GetReport()) report->RequestData(nullptr);
}

void QMBUIReportListView::setReportInfo(const QMBReportInfo* pInfo) {
    if (!pInfo) return;
    if (!m_info) m_info = std::make_unique<QMBReportInfo>();
    m_info->SetData(pInfo->m_strName.get(), static_cast<std::uint16_t>(pInfo->m_nReportType), pInfo->m_nPageItem,
                    pInfo->m_nPageType, pInfo->m_nCurReportType);
    applyReportInfo();
}

void QMBUIReportListView::applyReportInfo() {
    if (!m_pMsgWnd || !m_info || !m_info->IsValid()) return;
    m_pMsgWnd->m_sStartPage.m_riReportInfo.CopyData(m_info.get());
    if (QMBCReportBase* report = GetReport()) report->LoadReportInfo(&m_pMsgWnd->m_sStartPage.m_riReportInfo, 0);
}

bool QMBUIReportListView::IsUserStock() const { return m_info && m_info->IsUserStock(); }

bool QMBUIReportListView::IsRectBrowse() const { return m_info && m_info->IsRecent(); }

void QMBUIReportListView::reloadStartPage() {
    QMBCReportBase* report = GetReport();
    if (!m_pMsgWnd || !report) return;
    m_pMsgWnd->SetView(this);
    report->LoadReportInfo(&m_pMsgWnd->m_sStartPage.m_riReportInfo, 0);
    report->RequestData(nullptr);
}

void QMBUIReportListView::AddDelUserStock(int nMode, const StockUserInfo* pStock, int nIdx, int nPrompt) {
    // Asking first is the quote views' (QMBUIBaseHQView); the list pages change directly.
    if (!m_pMsgWnd || !pStock || nMode == 0) return;
    QMBCMsgWnd::AddDelUserStock(nMode, pStock, nIdx, nPrompt);
    if (IsUserStock()) reloadStartPage();
}

void QMBUIReportListView::ClearRecentList() {
    QMBCMsgWnd::ClearRecentList();
    if (IsRectBrowse()) reloadStartPage();
}

QMBCReportBase* QMBUIReportListView::GetReport() const {
    QMBCFenShiObj* page = m_pMsgWnd ? m_pMsgWnd->GetFenShiObj() : nullptr;
    return page ? dynamic_cast<QMBCReportBase*>(page->m_pReport) : nullptr;
}

void QMBUIReportListView::InitReport(const QMBReportInfo* pInfo, bool bRequest) {
    QMBCReportBase* report = GetReport();
    if (!report || !pInfo) return;
    m_pushed.clear();
    setReportInfo(pInfo);
    LoadData();
    if (bRequest) report->RequestData(nullptr);
}

void QMBUIReportListView::setFrame(CGRect frame) {
    platform::UIView::setFrame(frame);
    if (m_pMsgWnd) m_pMsgWnd->SetRect(orvRect(bounds()));
}

// ---- What the engine asks ----

void QMBUIReportListView::LoadData() {
    QMBCReportBase* report = GetReport();
    const std::optional<QMBReportGrid> grid = report ? report->GetGridData() : std::nullopt;
    m_bDelegateDraws = false;
    if (grid) {
        if (QMBUIReportListViewDelegate* delegate = m_delegate.get())
            m_bDelegateDraws = delegate->reportListViewLoadData(this, *grid);
        // A page that came from the server gets its pushes; pushes themselves change no codes.
        if (grid->bComplete && grid->nCommState == 1) registerPushes();
    }
    setNeedsDisplay();
}

void QMBUIReportListView::registerPushes() {
    QMBCReportBase* report = GetReport();
    if (!report || !m_pMsgWnd || report->IsSpacial()) return;
    CodeList codes;
    report->GetStockList(&codes);
    const bool same = codes.size() == m_pushed.size() &&
                      std::equal(codes.begin(), codes.end(), m_pushed.begin(),
                                 [](const CodeInfo& a, const CodeInfo& b) { return QMBSameCodeInfo(a, b); });
    if (same || codes.empty()) return;
    m_pushed = codes;
    m_pMsgWnd->SendAuotPushData(&codes);
}

int QMBUIReportListView::GetStockUserInfoList(StockUserInfoList* ayList) {
    QMBUIReportListViewDelegate* delegate = m_delegate.get();
    if (!delegate || !ayList) return 0;
    return delegate->GetStockUserInfoList(ayList);
}

void QMBUIReportListView::HandleReportData(const char* pBlock, std::int32_t nLen, int winIndex) {
    if (QMBUIReportListViewDelegate* delegate = m_delegate.get()) delegate->HandleReportData(pBlock, nLen, winIndex);
}

void QMBUIReportListView::StarProcessBar(int) { m_bLoading = true; }

void QMBUIReportListView::StopProcessBar() { m_bLoading = false; }

// ---- Drawing ----

void QMBUIReportListView::drawRect(CGRect) {
    QMBCOrvCDC dc;
    dc.InitDC(platform::UIGraphicsGetCurrentContext());
    dc.FillRect(orvRect(bounds()), styleColour(&QMBCDisStyleObj::m_BackColor, 0));
    QMBCReportBase* report = GetReport();
    if (m_bDelegateDraws || !report) return;
    // The grid is filled when the engine answers; drawing reads it as it is.
    const PAGEINFO* page = report->ActivePage();
    if (!page || report->IsSpacial()) return;
    QMBReportGrid grid;
    grid.nRows = page->m_nEnd - page->m_nStart + 1;
    grid.pGrid = report->m_pGridData.get();
    grid.pColumns = &report->m_strHeadName;
    grid.nColumns = static_cast<std::int32_t>(report->m_strHeadName.size());
    drawGrid(grid);
}

void QMBUIReportListView::drawGrid(const QMBReportGrid& grid) {
    QMBCOrvCDC dc;
    dc.InitDC(platform::UIGraphicsGetCurrentContext());
    const std::shared_ptr<QMBCMacFont> font = QMBCMacFont::CreateFontString(platform::UIFont::systemFontFamily(), kFontSize);
    dc.SelectObjectFont(font);
    const int width = static_cast<int>(bounds().size.width);
    dc.FillRect(QMBCOrvRectMake(0, 0, width, kHeaderHeight), kHeaderBack);
    int x = 0;
    for (int j = 0; j < grid.nColumns && grid.pColumns; ++j) {
        const QMBColumnConfig& column = (*grid.pColumns)[static_cast<std::size_t>(j)];
        const int w = std::max(column.m_nWidth, 40);
        const std::string name = column.m_nsDisName.value_or(column.m_nsName.value_or(""));
        dc.DrawText(name.c_str(), QMBCOrvRectMake(x, 0, x + w - kCellInset, kHeaderHeight), j < 2 ? 0x4 : 0x6,
                    kHeaderText);
        for (int i = 0; i < grid.nRows && grid.pGrid; ++i) {
            const ReportContent* cell = grid.pGrid->GetDataAt(i, j);
            if (!cell) continue;
            const int top = kHeaderHeight + i * kRowHeight;
            const QMBCOrvRect box = QMBCOrvRectMake(x, top, x + w, top + kRowHeight);
            if (cell->m_bChanged) dc.FillRect(box, kChangedBack);
            const std::uint32_t colour = cell->m_lColor == -1 ? kHeaderText : static_cast<std::uint32_t>(cell->m_lColor);
            dc.DrawText(cell->m_szText, QMBCOrvRectMake(x, top, x + w - kCellInset, top + kRowHeight), j < 2 ? 0x4 : 0x6,
                        colour);
        }
        x += w;
    }
    for (int i = 0; i <= grid.nRows; ++i) {
        const int y = kHeaderHeight + i * kRowHeight;
        dc.Line(0, y, std::min(x, width), y, kLineColour);
    }
}

// ---- Touches ----

void QMBUIReportListView::touchesBegan(const platform::UITouchSet& touches, platform::UIEvent*) {
    if (const platform::UITouch* touch = touches.anyObject()) m_touchStart = touch->locationInView(this);
}

void QMBUIReportListView::touchesEnded(const platform::UITouchSet& touches, platform::UIEvent*) {
    const platform::UITouch* touch = touches.anyObject();
    QMBCReportBase* report = GetReport();
    if (!touch || !m_pMsgWnd || !report) return;
    const CGPoint end = touch->locationInView(this);
    const double dx = end.x - m_touchStart.x, dy = end.y - m_touchStart.y;
    const QMBCOrvPoint point{static_cast<int>(end.x), static_cast<int>(end.y)};
    if (std::fabs(dx) >= kSwipeDistance || std::fabs(dy) >= kSwipeDistance) {
        const std::uint32_t key = std::fabs(dx) >= std::fabs(dy) ? (dx < 0 ? kKeyLeft : kKeyRight)
                                                                 : (dy < 0 ? kKeyUp : kKeyDown);
        m_pMsgWnd->OnLButtonUp(key, point);
        return;
    }
    // A tap chooses the row; a double tap opens its time-share page.
    const PAGEINFO* page = report->ActivePage();
    const int row = (static_cast<int>(end.y) - kHeaderHeight) / kRowHeight;
    if (!page || end.y < kHeaderHeight || row > page->m_nEnd - page->m_nStart) return;
    report->m_nCurSelT = page->m_nStart + row;
    if (touch->tapCount() >= 2) report->OnClickOpenFenshi();
}
