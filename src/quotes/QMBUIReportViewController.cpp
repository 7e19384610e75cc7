/*
 * Runs a quote page with a grid of stocks above and, when m_bHaveHQView is set, a chart area
 * below. A list is chosen through the left menu, a hot key or the page type, InitReport installs
 * its description, and a short timer then leads to SendRequest. Answers arrive as plain rows in
 * QMBUIBaseHQViewSetData or as groups in HandleReportData, and both refill the grid together with
 * m_stocks, whose index k is the stock of grid row k. Choosing a row goes through showStock to the
 * charts, and a second timer registers the shown codes for pushes. m_bFirst marks that the next
 * data should pick a stock, and m_bDoubleClick holds the list still while a chart page is open.
 */
#include "quotes/QMBUIReportViewController.h"

#include "comm/QMBCConnectionManager.h"
#include "core/QMBCDisStyleObj.h"
#include "core/QMBCHqDataBuffer.h"
#include "core/QMBCSystermConfig.h"
#include "core/QMBCMacFilePath.h"
#include "core/QMBCOrvGeometry.h"
#include "core/QMBStringFunctions.h"
#include "core/QMBTMenuViewData.h"
#include "market/QMBCDealInitStock.h"
#include "market/QMBCMsgWnd.h"
#include "market/QMBCReportBase.h"
#include "market/QMBPaimingItem.h"
#include "platform/NotificationCenter.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIApplication.h"
#include "shell/PageIds.h"
#include "shell/QMBMyMenuView.h"
#include "shell/QMBUIBaseHQView.h"
#include "market/QMBUserStockLists.h"
#include "shell/QMBUIBaseMessage.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr std::int16_t kDefaultSortItem = 10057;
constexpr std::uint32_t kNextPage = 1738, kPreviousPage = 1739;
constexpr std::uint32_t kUpdateBlocks = 0xFFCFFFFE;
// kUpdateBlocks lies inside this range, one below kBlockLast, so a range test alone would take the
// update command for a block. Code that tests the range has to rule that id out as well.
constexpr std::uint32_t kBlockFirst = 0xFFB00001, kBlockLast = 0xFFCFFFFF;
constexpr std::uint16_t kBlockRanking = 0x0400;
constexpr std::uint32_t kOptionSheet = 1;
constexpr std::uint32_t kRankingOptions = 3415, kReverseOrder = 1740;
constexpr std::uint32_t kRankingSheet = 0xFFFFFFFFu;
constexpr std::uint32_t kBlockPageType = 0x300020;
constexpr int kTitleLabels = 18, kTitleTagFirst = 790;
constexpr double kTitleStripHeight = 44, kTitleLabelWidth = 75;
constexpr double kSheetSize = 400;
constexpr double kChartAreaHeight = 65 + 275;
constexpr std::uint32_t kOwnStockColour = 0xFFFF00;
// The combined ranking's columns (title colour of its group cells).
constexpr std::uint32_t kGroupTitleColour = 0xFFBE42;
// Wide enough for the longest group title; lists use the grid's own 85.
constexpr int kCombinedCellWidth = 150, kListCellWidth = 85;
// The market list's "nothing to show" line, in the middle of the grid.
constexpr double kHintHeight = 40, kHintFontSize = 20;
constexpr double kHintWhite = 0.75;

// One row of the table that GetSpacialReportInfo searches by key; key 81, for example, gives
// market 0x1101.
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

// A null name reaches SetData as a null pointer, which keeps "no name" distinct from an empty
// text.
std::unique_ptr<QMBReportInfo> make(const char* name, std::uint16_t market, std::int16_t item, std::int16_t type,
                                    std::int16_t cur) {
    auto info = std::make_unique<QMBReportInfo>();
    const QMBCHqDataBuffer text(name ? name : "");
    info->SetData(name ? &text : nullptr, market, item, type, cur);
    return info;
}

// A missing cell gives a default grid cell, so callers need not check GetDataAt. A colour of -1
// means none was set and becomes light grey, 0xE6E6E6.
QMBHQGridData cellOf(const ReportContent* c) {
    QMBHQGridData d;
    if (!c) return d;
    d.nsName = c->m_szText;
    d.clColor = c->m_lColor == -1 ? 0xE6E6E6u : static_cast<std::uint32_t>(c->m_lColor);
    d.cChanged = c->m_bChanged;
    return d;
}

QMBColumnConfig titled(const char* name, std::int32_t code) {
    QMBColumnConfig c;
    c.m_nsName = name;
    c.m_nColCode = code;
    c.m_ulColor = 0xCCCCCC;
    c.m_nFontSize = 18;
    return c;
}

// Returns the first column with this title. The fallback comes back unchecked and may lie past the
// last column, so compare the result with the column count before indexing.
int columnNamed(const std::vector<QMBColumnConfig>& columns, const char* title, int fallback) {
    for (std::size_t i = 0; i < columns.size(); ++i)
        if (columns[i].m_nsName == title) return static_cast<int>(i);
    return fallback;
}

}  // namespace

// The code-table observer captures this, and the chart view holds the page as its delegate. Both
// ties are cut here so that neither calls into a destroyed page.
QMBUIReportViewController::~QMBUIReportViewController() {
    platform::notificationCenter().removeObserver(this);
    if (m_hq) m_hq->m_pDelegate = nullptr;
}

void QMBUIReportViewController::loadView() {
    m_host = platform::New<QMBUIReportListView>(CGRectMake(0, 0, 1024, 768));
    setView(m_host);
}

// Call this before the view loads, because LoadPageData, run from viewDidLoad, picks the list by
// m_nPageType. With bMain set, nPage is ignored and the type is 1.
void QMBUIReportViewController::SetMainReport(bool bMain, int nPage) {
    m_bMainReport = bMain;
    m_bHaveHQView = true;
    if (bMain) {
        m_nPageType = 1;
        m_nPageInfo = 6;
    } else {
        m_nPageType = static_cast<std::uint32_t>(nPage);
        m_nPageInfo = (m_nPageType == pageid::kRecentList || m_nPageType == pageid::kIndexList) ? 6 : 7;
    }
    // The marquee is added as a flag on top of the 6 or 7 chosen above, so it must come after both
    // branches.
    if (MarqueeShown()) m_nPageInfo |= kPartMarquee;
}

std::unique_ptr<QMBReportInfo> QMBUIReportViewController::GetUserStockReportInfo() {
    return make("我的自选", 0, kDefaultSortItem, 3, 0);
}
// Shares report type 4 with the index list. The market and the last argument, 3 here and 4 there,
// tell the two apart.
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
std::unique_ptr<QMBReportInfo> QMBUIReportViewController::GetUserBlockReportInfo(int) { return nullptr; }

// The configured number travels in the sort item's place and the minutes in the current type's
// place. Without a style configuration key 81 gives market 0x1101, item 9, type 2 and minutes 5.
// An unknown key still gives an object, with no name and market 0, and not a null pointer.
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
    // The state is reset before the base class loads, since that loading already lays out the page
    // and calls back into this class.
    m_riReportInfo.Empty();
    m_PaiXuMenu = std::make_shared<QMBCMenuData>();
    paiXuIndex = 0;
    m_titleData.clear();
    m_bFirst = true;
    m_bDoubleClick = false;
    // The base's loading lays the page out, which makes the grid.
    QMBUIBaseHQViewController::viewDidLoad();
    view()->setBackgroundColor(platform::UIColor::blackColor());
    layoutChildren();
    // Must follow the layout: InitReport ties the report to the grid and showNothingToShow places
    // its label in it, and both skip that work while there is no grid.
    LoadPageData();
}

// Makes only what is still missing, so each layout pass may call it. The chart view is made on the
// first pass that finds m_bHaveHQView set.
void QMBUIReportViewController::CreateGridViews() {
    platform::UIView* centre = m_pCenterView() ? m_pCenterView() : view();
    if (!m_grid) {
        m_grid = platform::New<QMBUIReportGridView>(centre->bounds());
        m_grid->delegate = this;
        centre->addSubview(m_grid);
    }
    if (m_bHaveHQView && !m_hq) {
        m_hq = platform::New<QMBUIMutilHQViews>(CGRectMake(0, 0, centre->bounds().size.width, 10));
        m_hq->m_pDelegate = this;
        centre->addSubview(m_hq);
    }
}

void QMBUIReportViewController::PlaceLoadingOverlay() {
    platform::UIView* centre = m_pCenterView();
    // A loading list covers the centre area only.
    if (m_host && centre && centre != view())
        m_host->ResetTimerView(
            CGRectMake(0, centre->frame().origin.y, view()->bounds().size.width, centre->bounds().size.height));
}

void QMBUIReportViewController::LoadLayoutMutilViews(int nPageInfo, int nMode) {
    // The base goes first because layoutChildren sizes the grid and charts from the bounds of the
    // centre view.
    QMBUIBaseHQViewController::LoadLayoutMutilViews(nPageInfo, nMode);
    layoutChildren();
}

void QMBUIReportViewController::layoutChildren() {
    CreateGridViews();
    platform::UIView* centre = m_pCenterView() ? m_pCenterView() : view();
    const CGRect area = centre->bounds();
    // The chart area (its title strip and charts) takes the bottom of the centre.
    const double gridHeight = m_hq ? std::max(0.0, area.size.height - kChartAreaHeight) : area.size.height;
    m_grid->setFrame(CGRectMake(0, 0, area.size.width, gridHeight));
    if (m_hq) {
        m_hq->setFrame(CGRectMake(0, gridHeight, area.size.width, kChartAreaHeight));
        // The left menu's toggle band lies over the centre's left edge, at
        // the height of the charts' title: the stock's name starts clear of it.
        double band = 0;
        // Reads the chart view's x, so its frame has to be set first. A panel whose right edge
        // falls at x = 30 in the centre's coordinates gives an inset of 30, as the charts start at
        // 0. A hidden panel, or one without a hide control, leaves the inset at 0.
        if (const QMBUIBaseLeftView* panel = m_pLeftBaseView(); panel && !panel->isHidden() && panel->HasHideControl())
            band = CGRectGetMaxX(panel->convertRectToView(panel->bounds(), centre)) - m_hq->frame().origin.x;
        m_hq->setNameInset(band);
    }
    PlaceLoadingOverlay();
}

void QMBUIReportViewController::viewDidAppear(bool animated) {
    QMBUIBaseHQViewController::viewDidAppear(animated);
    // The block list may have been downloaded meanwhile.
    ReloadLeftMenu();
    // Acts only on a market page that has no valid report yet, so coming back to the page does not
    // replace the list the user chose.
    chooseMarketList();
    g_pCurrentShowVC = this;
    if (m_hq) m_hq->viewDidAppear(animated);
    ViewAppearReloadData();
}

void QMBUIReportViewController::ViewAppearReloadData() {
    // The next data to arrive will pick a stock again, and clearing m_bDoubleClick lets the list
    // take data after a chart page was open.
    m_bFirst = true;
    m_bDoubleClick = false;
    // The watchlist was edited meanwhile: load it again.
    if (m_nPageType == 1 && g_bIsUserStockChanged) {
        // Cleared before the reload so that one edit leads to one reload.
        g_bIsUserStockChanged = 0;
        // InitReport copies its argument into m_riReportInfo, so it is given a separate copy and
        // not the member itself.
        QMBReportInfo shown;
        shown.CopyData(&m_riReportInfo);
        InitReport(&shown, false);
        OpenAndCloseTimer(0, true, kRequestDelay);
        return;
    }
    // Set in viewDidDisappear, where both timers are stopped: a page that comes back has to ask
    // for its data again.
    if (m_bDelayRequestData && m_riReportInfo.IsValid()) {
        m_bDelayRequestData = false;
        OpenAndCloseTimer(0, true, kRequestDelay);
    }
    // Rows from before are still in place, so their stock is shown at once without waiting for the
    // answer. Clearing m_bFirst makes the answer keep that stock highlighted instead of choosing
    // one anew.
    if (m_grid && m_grid->selectTableIndex() >= 0 && m_grid->selectTableIndex() < static_cast<int>(m_stocks.size())) {
        showStock(m_stocks[static_cast<std::size_t>(m_grid->selectTableIndex())], false);
        m_bFirst = false;
    }
}

void QMBUIReportViewController::OnDealCancel() {
    QMBUIBaseHQViewController::OnDealCancel();
    // Without this QMBUIBaseHQViewSetData and showCombined would go on ignoring new data after the
    // chart page was given up.
    m_bDoubleClick = false;
}

void QMBUIReportViewController::viewDidDisappear(bool animated) {
    // Remembers that stopping the timers below may drop a pending request; ViewAppearReloadData
    // sends it when the page returns.
    m_bDelayRequestData = true;
    QMBUIBaseHQViewController::viewDidDisappear(animated);
    OpenAndCloseTimer(0, false, 0);
    OpenAndCloseTimer(1, false, 0);
    if (m_hq) {
        m_hq->viewDidDisappear(animated);
        m_hq->ReleaseMiltTouch();
    }
}

void QMBUIReportViewController::LoadPageData() {
    if (m_host) m_host->setDelegate(this);
    std::unique_ptr<QMBReportInfo> info;
    if (m_nPageType == pageid::kUserStockList) {
        info = GetUserStockReportInfo();
    } else if (m_nPageType == pageid::kRecentList) {
        info = GetRecentReportInfo();
    } else if (m_nPageType == pageid::kIndexList) {
        info = GetDPIndexReportInfo();
    } else if (pageid::IsMarketList(m_nPageType)) {
        // Row 0 of the left menu, chosen as by a tap (the choice arrives a
        // little later through OnMenu). Never another market's list: without
        // a menu the page waits for the code tables.
        if (m_pLeftView() && m_pLeftMenu() && m_pLeftMenu()->GetCount() > 0) {
            chooseFirstMenuRow();
        } else {
            showNothingToShow(true);
            platform::notificationCenter().addObserver(
                this, QMBCDealInitStock::kCodeTablesChangedNotification, [this](const platform::Notification&) {
                    // The notification can come while the page has no view, and then there is no
                    // grid or menu to fill. viewDidAppear tries the choice again later.
                    if (isViewLoaded()) chooseMarketList();
                });
        }
    }
    // info is null for market lists, whose choice runs through ShowRanking and so calls InitReport
    // there.
    if (info) InitReport(info.get(), false);
    // ShowRanking may have started this timer a moment ago; starting it again only replaces that
    // pending send, so one request goes out.
    OpenAndCloseTimer(0, true, kRequestDelay);
}

// Does nothing once a report is valid, which is why both viewDidAppear and the notification may
// call it freely. The menu is reloaded before its rows are counted, since the count may have been
// taken from an older menu.
void QMBUIReportViewController::chooseMarketList() {
    if (!pageid::IsMarketList(m_nPageType) || m_riReportInfo.IsValid()) return;
    ReloadLeftMenu();
    const bool haveRows = m_pLeftView() && m_pLeftMenu() && m_pLeftMenu()->GetCount() > 0;
    showNothingToShow(!haveRows);
    if (!haveRows) return;
    // Rows are there, so the wait for the code tables is over and later table changes no longer
    // bring the page here.
    platform::notificationCenter().removeObserver(this, QMBCDealInitStock::kCodeTablesChangedNotification);
    chooseFirstMenuRow();
}

namespace {

// The first block of a block menu, looked for through its groups in order.
std::shared_ptr<QMBTMenuViewData> firstBlockOf(const QMBCMenuData* menu) {
    if (!menu) return nullptr;
    for (const std::shared_ptr<QMBTMenuViewData>& item : menu->m_ayMenuInfo) {
        if (!item) continue;
        if (item->IsPopMenu()) {
            // The search goes depth first. A group that holds no block gives null, and the loop
            // moves on to the next item instead of ending the search.
            if (auto block = firstBlockOf(item->GetPopMenu().get())) return block;
        } else if (item->m_nID >= kBlockFirst && item->m_nID <= kBlockLast && item->m_nID != kUpdateBlocks) {
            return item;
        }
    }
    return nullptr;
}

}  // namespace

// A plain first row needs nothing more here, because its choice comes back through OnMenu. Only a
// row of groups goes on, and it then takes the same steps as OnMenu does for a block: title,
// m_pNowMenu, ShowRanking.
void QMBUIReportViewController::chooseFirstMenuRow() {
    const std::shared_ptr<QMBTMenuViewData> first = LoadTableViewCellData(0);
    // A row of block groups opens as a tap opens it and lists no stocks
    // itself: its first block is shown meanwhile.
    if (!first || !first->IsPopMenu()) return;
    const std::shared_ptr<QMBTMenuViewData> block = firstBlockOf(first->GetPopMenu().get());
    if (!block) return;
    ResetTitleByMenu(block.get());
    m_pNowMenu = std::make_shared<QMBTMenuViewData>(*block);
    ShowRanking(block->m_strName, kBlockRanking, kDefaultSortItem);
}

// The label is made on the first call that shows it, so hiding it before then does nothing.
// Without a grid there is nowhere to put it and the call returns.
void QMBUIReportViewController::showNothingToShow(bool shown) {
    if (!shown) {
        if (m_emptyHint) m_emptyHint->setHidden(true);
        return;
    }
    if (!m_grid) return;
    if (!m_emptyHint) {
        m_emptyHint = platform::New<platform::UILabel>(CGRectZero);
        m_emptyHint->setText(kNothingToShow);
        m_emptyHint->setTextColor(platform::UIColor::colorWithWhite(kHintWhite, 1));
        m_emptyHint->setBackgroundColor(platform::UIColor::clearColor());
        m_emptyHint->setTextAlignment(platform::UITextAlignment::Center);
        m_emptyHint->setFont(platform::UIFont::systemFontOfSize(kHintFontSize));
        m_grid->addSubview(m_emptyHint);
    }
    // Placed again on each call, as the grid may have been resized. A grid 360 high puts the 40
    // high line at y = 160, and one lower than 40 puts it at 0.
    const CGRect area = m_grid->bounds();
    m_emptyHint->setFrame(CGRectMake(0, std::max(0.0, (area.size.height - kHintHeight) / 2), area.size.width, kHintHeight));
    m_emptyHint->setHidden(false);
    // Keeps the line above views the grid may have added after the label.
    m_grid->bringSubviewToFront(m_emptyHint.get());
}

// Replaces the page's list description and points the host and the grid at the new report. Callers
// here pass false for bRequest and start the request timer themselves, so quick changes of list
// end in one request. pInfo must not be m_riReportInfo itself.
void QMBUIReportViewController::InitReport(const QMBReportInfo* pInfo, bool bRequest) {
    if (!pInfo || !m_host) return;
    showNothingToShow(false);
    QMBCMacFilePath::WriteLog("ReportViewController InitReport");
    // Has to be read before CopyData overwrites the old description.
    const bool wasCombined = m_riReportInfo.IsSpacial();
    m_riReportInfo.CopyData(pInfo);
    // A combined ranking's groups start afresh (and a list that follows one
    // does not show its rows).
    if (pInfo->IsSpacial() || wasCombined) {
        for (auto& group : m_groups) group.clear();
        m_groupMinutes.fill(0);
        // Cleared together with the grid's content, because a row index is looked up in m_stocks
        // as soon as a row is chosen.
        m_stocks.clear();
        if (m_grid) {
            m_grid->setM_nDefaultCellWidth(pInfo->IsSpacial() ? kCombinedCellWidth : kListCellWidth);
            m_grid->CleanContent();
        }
    }
    if (m_grid && m_grid->m_pCenterView()) m_grid->m_pCenterView()->setContentOffset(CGPointMake(0, 0));
    m_host->setReportInfo(pInfo);
    m_host->NewDispObject(QMBCOrvRectFromCG(m_host->frame()), false);
    if (m_grid) {
        m_grid->reportType = pInfo->IsPaiming() ? 1 : 0;
        // Sorting a combined ranking's columns means nothing to the server.
        m_grid->setM_pReportBase(pInfo->IsSpacial() ? nullptr : m_host->GetReport());
    }
    if (bRequest) m_host->RequestData(nullptr);
}

// Starts again from the description kept in the message window's start page, not from
// m_riReportInfo. The grid scrolls to its top and m_bFirst is set, so the first answer shows a
// stock again.
void QMBUIReportViewController::ForceReloadData() {
    QMBCReportBase* report = m_host ? m_host->GetReport() : nullptr;
    if (!report) return;
    if (m_grid && m_grid->m_pCenterView()) m_grid->m_pCenterView()->setContentOffset(CGPointMake(0, 0));
    report->LoadReportInfo(&m_host->GetMsgWnd()->m_sStartPage.m_riReportInfo, 0);
    m_bFirst = true;
    OpenAndCloseTimer(0, true, kReloadDelay);
}

// Type 0 is the data request and any other value the push registration. Each opening gives one
// shot, with a delay raised to kRequestDelay if it is shorter. When open is false, seconds is not
// used.
void QMBUIReportViewController::OpenAndCloseTimer(int type, bool open, double seconds) {
    platform::Timer& timer = type == 0 ? m_requestTimer : m_pushTimer;
    if (!open) {
        timer.invalidate();
        return;
    }
    // A newer call replaces the pending one: bursts coalesce into one send.
    timer.start(std::max(seconds, kRequestDelay), false, [this, type] { type == 0 ? SendRequest() : SendAutoPush(); });
}

// Runs when the request timer fires and takes the host's report at that moment, so a request
// queued before a change of list goes out for the newer one.
void QMBUIReportViewController::SendRequest() {
    QMBCReportBase* report = m_host ? m_host->GetReport() : nullptr;
    if (!report) return;
    // A window made after the page appeared is not on the connection yet.
    OnAddHQComm();
    ++m_nRequests;
    report->RequestData(nullptr);
}

void QMBUIReportViewController::SendAutoPush() {
    if (!m_host || !m_host->GetMsgWnd()) return;
    // The shown rows and the chart area; nothing shown cancels the registration.
    CodeList codes;
    m_host->GetMsgWnd()->GetStockList(&codes);
    GetChartStockList(&codes);
    ++m_nPushes;
    m_host->GetMsgWnd()->SendAuotPushData(&codes);
}

// Adds the charts' stocks to the codes SendAutoPush has already gathered; a page without charts
// leaves the list as it is.
void QMBUIReportViewController::GetChartStockList(CodeList* codes) {
    if (m_hq) m_hq->GetStockList(codes);
}

void QMBUIReportViewController::QMBUIBaseHQViewSetData(QMBUIBaseHQView* view, const QMBReportGrid* params) {
    if (!m_grid) return;
    // This comes before the m_bDoubleClick test, so an order to empty the list is carried out even
    // while a chart page is open.
    if (!view || !params) {
        m_stocks.clear();
        m_grid->CleanContent();
        m_grid->setNeedsDisplay();
        return;
    }
    // Data that arrives now is dropped, not kept; ViewAppearReloadData requests it again when the
    // page returns.
    if (m_bDoubleClick) return;
    const QMBReportGrid& grid = *params;
    // A combined ranking's rows come as groups (HandleReportData).
    if (!grid.bComplete || !grid.pColumns || !grid.pGrid || !grid.pRows) return;
    const std::vector<QMBColumnConfig>& columns = *grid.pColumns;
    // The name goes first and the code last, whatever the server's order. Columns 代码, 名称, 现价 give
    // name = 1 and code = 0, and are shown as 名称, 现价, 代码. The titles here and the cells below must
    // follow the same order or values would stand under the wrong heading.
    const int name = columnNamed(columns, "名称", 0), code = columnNamed(columns, "代码", 1);
    std::vector<QMBColumnConfig> titles;
    if (name < grid.nColumns) titles.push_back(columns[static_cast<std::size_t>(name)]);
    for (int j = 0; j < grid.nColumns; ++j)
        if (j != name && j != code) titles.push_back(columns[static_cast<std::size_t>(j)]);
    if (code < grid.nColumns) titles.push_back(columns[static_cast<std::size_t>(code)]);
    std::vector<QMBHQGridRow> rows;
    m_stocks.clear();
    // The records are the page's own, row i at i; a row without one is left out.
    const int n = std::min<int>(grid.nRows, static_cast<int>(grid.pRows->size()));
    for (int i = 0; i < n; ++i) {
        const auto& record = (*grid.pRows)[static_cast<std::size_t>(i)];
        if (!record) continue;
        // Column 0 turns yellow for a stock of the watchlist.
        const bool own = QMBCMsgWnd::FindUserStock(0, &record->Stock, 0) >= 0;
        const auto cell = [&](int j) {
            QMBHQGridData d = cellOf(grid.pGrid->GetDataAt(i, j));
            if (j == 0 && own) d.clColor = kOwnStockColour;
            return d;
        };
        QMBHQGridRow row;
        row.push_back(cell(name));
        for (int j = 0; j < grid.nColumns; ++j)
            if (j != name && j != code) row.push_back(cell(j));
        row.push_back(cell(code));
        rows.push_back(std::move(row));
        // Pushed in the same pass as its row, so a record left out above leaves no gap: grid row k
        // and m_stocks[k] stay the same stock.
        m_stocks.push_back(record->Stock);
    }
    // The server's positions count from 0 and the grid's from 1: nFirstRow 20 is shown as row 21
    // and nActivePage 0 as page 1.
    m_grid->startpos = grid.nFirstRow + 1;
    m_grid->nCurPage = grid.nActivePage + 1;
    m_grid->nPageCount = grid.nPageCount;
    m_grid->CreatePageData(rows, titles);
    if (m_bFirst && !m_stocks.empty()) {
        m_bFirst = false;
        // The old selection may not fit the new rows. With 8 stocks, 12 becomes 7, and -1, no
        // selection, becomes 0. The list is known not to be empty, which std::clamp needs for a
        // valid range.
        const int sel = std::clamp(m_grid->selectTableIndex(), 0, static_cast<int>(m_stocks.size()) - 1);
        showStock(m_stocks[static_cast<std::size_t>(sel)], false);
    } else if (m_stock) {
        highlightShownStock();
    }
    // A server page (not a push) changes the shown codes: register them later.
    if (grid.nCommState != 2) OpenAndCloseTimer(1, true, kRequestDelay);
}

// The rows may come in another order (the client sort after a push) or be
// another page: the highlight stays on the stock shown, and on no row when
// the rows do not hold it.
void QMBUIReportViewController::highlightShownStock() {
    // m_stock is read without a check, so callers test it first. Stocks are matched by code, not
    // by row.
    const auto row = std::find_if(m_stocks.begin(), m_stocks.end(), [&](const StockUserInfo& s) {
        return QMBSameCodeInfo(s.m_ciStockCode, m_stock->m_ciStockCode);
    });
    if (row == m_stocks.end()) {
        m_grid->ClearSelection();
        return;
    }
    const int at = static_cast<int>(row - m_stocks.begin());
    // Selects only if the grid or its left column stands on another row, which spares a needless
    // redraw. The last argument 0 is neither a click nor a double click, and OnSelectLine of this
    // page ignores it, so moving the highlight does not load the stock again.
    if (at != m_grid->selectTableIndex() || !m_grid->m_pINLeftView() || m_grid->m_pINLeftView()->curIndexRow != at)
        m_grid->OnSelectLine(m_grid.get(), at, 0);
}

// Makes the stock current for the page, its base class and the charts, and opens a chart page only
// for a double click. stock is often a reference into m_stocks, so that list must not be rebuilt
// before its last use here.
void QMBUIReportViewController::showStock(const StockUserInfo& stock, bool doubleClick) {
    m_stock = stock;
    QMBUIBaseHQViewController::SetStock(&stock);
    if (m_hq) m_hq->SetStock(&stock, true);
    if (!doubleClick) return;
    // The list holds still until the chart page is given up or this page shows again.
    m_bDoubleClick = true;
    const bool stockPage = g_pSystermConfig && g_pSystermConfig->m_bReturnQueryStock == 2;
    // The base's SetStock ran above, so GetStock gives the stock just chosen. With the setting at
    // 2 the stock page opens with view 2, otherwise the trend page with 1.
    QMBUIBaseMessage::OnMsg(stockPage ? MSG_STOCK_PAGE : MSG_TREND_PAGE, GetStock(), stockPage ? 2 : 1);
}

void QMBUIReportViewController::OnSelectLine(platform::UIView*, int row, int clicked) {
    // clicked is 1 for a click and 2 for a double click. The row is checked against m_stocks,
    // which may have been emptied or shortened since the grid was drawn.
    if ((clicked != 1 && clicked != 2) || row < 0 || row >= static_cast<int>(m_stocks.size())) return;
    showStock(m_stocks[static_cast<std::size_t>(row)], clicked == 2);
    // The charts now show another stock, so the codes registered for pushes have to be sent again.
    OpenAndCloseTimer(1, true, kRequestDelay);
}

void QMBUIReportViewController::OnPageChanged(platform::UIView*, int pageEvent) {
    if (pageEvent == 38) OnTurnPageBack();
    else if (pageEvent == 40) OnTurnPageNext();
}

void QMBUIReportViewController::OnTurnPageBack() {
    if (m_host) m_host->OnMenuMsgID(kPreviousPage);
}

void QMBUIReportViewController::OnTurnPageNext() {
    if (m_host) m_host->OnMenuMsgID(kNextPage);
}

void QMBUIReportViewController::OpenViewController(QMBUIHQTitlebarItem* item) {
    if (!item) return;
    const int type = item->itemPageType();
    int msg = 0;
    // Owns the fixed index of types 8 and 9 until the message call has returned; the other types
    // use the page's current stock.
    std::unique_ptr<StockUserInfo> index;
    switch (type) {
    case 1: msg = MSG_TECH_PAGE; break;
    case 2: msg = MSG_TREND_PAGE; break;
    case 3: msg = MSG_PRICE_PAGE; break;
    case 8:
    case 9:
        msg = MSG_TREND_PAGE;
        index = QMBUIMutilHQViews::GetFixedStockUserInfo(type == 9 ? 1 : 0);
        break;
    default: return;
    }
    const StockUserInfo* stock = index ? index.get() : GetStock();
    // No row chosen yet: no stock to show.
    if (!stock || stock->m_ciStockCode.m_cCode[0] == 0) return;
    // With the setting at 2 one page serves all kinds and is told which by type; otherwise each
    // kind has its own message. Type 3, for example, sends MSG_STOCK_PAGE with 3 or MSG_PRICE_PAGE
    // with 1.
    if (g_pSystermConfig && g_pSystermConfig->m_bReturnQueryStock == 2)
        QMBUIBaseMessage::OnMsg(MSG_STOCK_PAGE, stock, type);
    else
        QMBUIBaseMessage::OnMsg(msg, stock, 1);
}

void QMBUIReportViewController::CloseViewController(platform::UIViewController*) {
    dismissModalViewControllerAnimated(true);
}

// A null pStock keeps the shown stock, so the call can serve to renew the push registration alone.
// No chart page is opened from here.
void QMBUIReportViewController::SetStock(const StockUserInfo* pStock, bool bSendPush) {
    if (pStock) showStock(*pStock, false);
    if (bSendPush) OpenAndCloseTimer(1, true, kRequestDelay);
}

// ---- Combined rankings ----

void QMBUIReportViewController::HandleReportData(const char* pBlock, std::int32_t nLen, int winIndex) {
    // Drops a block that arrives after the page has moved on to an ordinary list. The range check
    // also covers the use of winIndex in g_aySortType just below.
    if (!m_riReportInfo.IsSpacial() || winIndex < 0 || winIndex >= static_cast<int>(m_groups.size())) return;
    const std::optional<CombinedRankingBlock> block = ParseCombinedRankingBlock(pBlock, nLen);
    // The block's kind must be the one this group stands for; otherwise its rows would appear
    // under another group's title.
    if (!block || block->kind != static_cast<std::int16_t>(g_aySortType[winIndex]) || block->entries.empty()) return;
    // The group's present rows are passed in while the new ones are built, so they may only be
    // replaced afterwards.
    std::vector<CombinedRankingRow> rows = MakeCombinedRankingRows(*block, CodeTableLookup(), m_groups[winIndex]);
    // A block without a single known stock leaves the group as it was.
    if (rows.empty()) return;
    m_groups[static_cast<std::size_t>(winIndex)] = std::move(rows);
    // Stored together with the rows, since the group's title is built from these minutes.
    m_groupMinutes[static_cast<std::size_t>(winIndex)] = block->minutes;
    showCombined();
}

void QMBUIReportViewController::showCombined() {
    // While a chart page is open the groups are still stored by HandleReportData, but the grid is
    // not rebuilt.
    if (!m_grid || m_bDoubleClick) return;
    // These five titles match, in order, the five cells pushed for each row below; change both
    // together.
    const std::vector<QMBColumnConfig> titles = {titled("名称", 10047), titled("排名", 0), titled("现价", 0),
                                                 titled("数值", 0), titled("代码", 10058)};
    std::vector<QMBHQGridRow> rows;
    m_stocks.clear();
    for (std::size_t g = 0; g < m_groups.size(); ++g) {
        QMBHQGridData group;
        group.nsName = CombinedRankingTitle(static_cast<std::int16_t>(g_aySortType[g]), m_groupMinutes[g]);
        group.clColor = kGroupTitleColour;
        // The groups are laid one after another in a single list, each row repeating its group's
        // title cell. With 6 rows in group 0, the first row of group 1 is grid row 6 and
        // m_stocks[6], counted from 0. An empty group adds no rows.
        for (const CombinedRankingRow& row : m_groups[g]) {
            QMBHQGridData code;
            code.nsName = " " + std::string(QMBCodeText(row.stock.m_ciStockCode));
            code.clColor = static_cast<std::uint32_t>(g_pDefStyle ? g_pDefStyle->m_nReportCode : 0xC0C0C0);
            rows.push_back({row.name, group, row.price, row.value, code});
            m_stocks.push_back(row.stock);
        }
    }
    // Rows are numbered from 1.
    m_grid->startpos = 1;
    m_grid->CreatePageData(rows, titles);
    if (m_bFirst && !m_stocks.empty()) {
        m_bFirst = false;
        const int sel = std::clamp(m_grid->selectTableIndex(), 0, static_cast<int>(m_stocks.size()) - 1);
        showStock(m_stocks[static_cast<std::size_t>(sel)], false);
    } else if (m_stock) {
        highlightShownStock();
    }
}

// ---- Rankings chosen in menus ----

void QMBUIReportViewController::OnMenu(int nMenuID, QMBTMenuViewData* pItem) {
    QMBUIBaseHQViewController::OnMenu(nMenuID, pItem);
    if (!pItem || pItem->m_nID == QMBTMenuViewData::kReturnAll) return;
    // Menu ids are compared as unsigned values, so an nMenuID of -1 becomes 0xFFFFFFFF, the id
    // given to the ranking sheet.
    const std::uint32_t owner = static_cast<std::uint32_t>(nMenuID);
    const std::uint32_t id = pItem->m_nID;
    QMBCMsgWnd* window = m_host ? m_host->GetMsgWnd() : nullptr;
    if (m_pLeftView() && owner == m_pLeftView()->m_nMenuType()) {
        // Tested before the market is worked out, because this id falls in the block range and
        // would otherwise be shown as a ranking.
        if (id == kUpdateBlocks) {
            if (g_pDealInitStock) g_pDealInitStock->RequestSysBlockFile(this);
            return;
        }
        ResetTitleByMenu(pItem);
        // pItem is only borrowed for this call; the copy keeps the name and id that GotoPaixu
        // needs later.
        m_pNowMenu = std::make_shared<QMBTMenuViewData>(*pItem);
        // A market row carries its market in the low 16 bits, so 0x1101 stays 0x1101. A block id
        // such as 0xFFB00005 would give 5, so all blocks use kBlockRanking instead.
        const std::uint16_t market = id >= kBlockFirst && id <= kBlockLast ? kBlockRanking
                                                                            : static_cast<std::uint16_t>(id & 0xFFFF);
        ShowRanking(pItem->m_strName, market, kDefaultSortItem);
        return;
    }
    if (owner == kOptionSheet) {
        if (id == kRankingOptions) OpenReportItemMenu();
        else if (id == MENU_PAIMING_DESCEND) { if (window) window->OnMenuMsg(kReverseOrder, nullptr); }
        else QMBUIBaseMessage::OnMsg(id, 0, 0);
        return;
    }
    // The ranking options sheet: the model picks the item.
    if (window) window->OnMenuMsg(id == MENU_PAIMING_DESCEND ? kReverseOrder : id, nullptr);
}

void QMBUIReportViewController::showSysBlockMenu(QMBCMenuData*, bool) {
    // Neither argument is used, as the left menu is rebuilt by ReloadLeftMenu. A page whose view
    // is not loaded has no menu to refresh.
    if (isViewLoaded()) ReloadLeftMenu();
}

// Starts a ranking from a clean state: row 0 is selected and m_bFirst set, so the first rows to
// arrive bring up the top stock. It also sets paiXuIndex to 0, so a caller that wants another
// value must set it afterwards.
void QMBUIReportViewController::ShowRanking(const std::string& name, std::uint16_t nMarket, std::int16_t nItem) {
    auto info = GetPaimingReportInfo(name.c_str(), nMarket, nItem);
    m_nPageItem = nItem;
    paiXuIndex = 0;
    if (m_grid) {
        m_grid->reportType = 1;
        m_grid->setSelectTableIndex(0);
    }
    m_bFirst = true;
    m_bDoubleClick = false;
    InitReport(info.get(), false);
    OpenAndCloseTimer(0, true, kRequestDelay);
}

void QMBUIReportViewController::OpenReportItemMenu() {
    if (!m_riReportInfo.IsValid() || !m_riReportInfo.IsPaiming()) return;
    m_cOpenOptional = 1;
    // A new menu is made for each opening, fitting the market of the current report. The sheet
    // shares it, and GotoPaixu later looks in it for the chosen item.
    m_PaiXuMenu = std::make_shared<QMBCMenuData>();
    QMBPaimingItem::GetPaimingMenu(m_PaiXuMenu.get(), static_cast<std::uint16_t>(m_riReportInfo.m_nReportType));
    const CGRect screen = platform::UIScreen::mainScreen().bounds();
    // Takes away the sheet of an earlier opening, so two never lie on top of each other.
    if (m_rankingSheet) m_rankingSheet->removeFromSuperview();
    m_rankingSheet = platform::New<QMBMyMenuActionSheet>(
        CGRectMake(screen.origin.x, screen.origin.y, kSheetSize, kSheetSize));
    m_rankingSheet->setDelegate(this);
    m_rankingSheet->setTitle("排名选项");
    m_rankingSheet->SetActionSheet(kRankingSheet, m_PaiXuMenu);
    view()->addSubview(m_rankingSheet);
    view()->bringSubviewToFront(m_rankingSheet.get());
}

// Types 1 and 2 return false, leaving the press unhandled. Other types return true even when
// OpenReportItemMenu finds no valid ranking and opens nothing.
bool QMBUIReportViewController::DealLongPress(CGPoint) {
    if (m_nPageType == 1 || m_nPageType == 2) return false;
    OpenReportItemMenu();
    return true;
}

// Shows the current list again ranked by the chosen item. The name and market come from the last
// row chosen in the left menu, or from the report when none was chosen.
bool QMBUIReportViewController::GotoPaixu(const QMBTMenuViewData* pItem) {
    if (!pItem) return false;
    std::string name = m_pNowMenu ? m_pNowMenu->m_strName
                                  : std::string(m_riReportInfo.m_strName ? QMBBufferText(*m_riReportInfo.m_strName) : "");
    std::uint16_t market = m_pNowMenu ? static_cast<std::uint16_t>(m_pNowMenu->m_nID & 0xFFFF)
                                      : static_cast<std::uint16_t>(m_riReportInfo.m_nReportType);
    // On the block page the id's low 16 bits are no market: 0xFFB00005 would give 5. The override
    // has to come before CalPaimingItem, which takes the market too.
    if (m_nPageType == kBlockPageType) market = kBlockRanking;
    const auto item = static_cast<std::int16_t>(
        QMBPaimingItem::CalPaimingItem(static_cast<std::int32_t>(pItem->m_nID) - static_cast<std::int32_t>(MENU_PAIMING_FIRST), market));
    QMBCMsgWnd* window = m_host ? m_host->GetMsgWnd() : nullptr;
    if (window) {
        // The sort direction is put back before ShowRanking starts the request, so a reversal made
        // in the previous ranking does not carry over.
        m_nSortType = static_cast<std::int16_t>(MENU_PAIMING_ASCEND);
        if (QMBCReportBase* report = m_host->GetReport()) report->SetAscending(0);
    }
    ShowRanking(name, market, item);
    // Has to follow ShowRanking, which resets the index. The loop then finds the chosen item's
    // place in the menu; without a match the index stays 0.
    paiXuIndex = 0;
    for (int i = 0; m_PaiXuMenu && i < m_PaiXuMenu->GetCount(); ++i)
        if (m_PaiXuMenu->GetDataAt(i)->m_nID == pItem->m_nID) paiXuIndex = i;
    return true;
}

// Works like ShowRanking, but the caller also chooses the report type, so the grid's type is taken
// from the new description and not fixed at 1.
void QMBUIReportViewController::RequestDataWithHotKey(std::uint16_t nMarket, std::int16_t nPageItem,
                                                      const std::string& strName, std::int16_t nPageType,
                                                      std::int16_t nCurrentType) {
    auto info = make(strName.c_str(), nMarket, nPageItem, nPageType, nCurrentType);
    m_nPageItem = nPageItem;
    paiXuIndex = 0;
    if (m_grid) {
        m_grid->reportType = info->IsPaiming() ? 1 : 0;
        m_grid->setSelectTableIndex(0);
    }
    m_bFirst = true;
    m_bDoubleClick = false;
    InitReport(info.get(), false);
    OpenAndCloseTimer(0, true, kRequestDelay);
}

// nArrangeIndex is a menu id, and its distance from MENU_PAIMING_FIRST becomes the sort item: the
// first id gives 0, the one three further on gives 3.
void QMBUIReportViewController::refreshViewWithMarketType(std::uint16_t nMarket, int nArrangeIndex,
                                                          const std::string& strName) {
    RequestDataWithHotKey(nMarket, static_cast<std::int16_t>(nArrangeIndex - static_cast<int>(MENU_PAIMING_FIRST)),
                          strName, 1, 0);
}

bool QMBUIReportViewController::IsPaimingPage() const {
    // Compares whole values, not flags, so a combination such as 12 (4 and 8) does not count.
    return m_nPageType == 4 || m_nPageType == 8 || m_nPageType == 16 || m_nPageType == 32 || m_nPageType == 64;
}

// ---- Titles ----

void QMBUIReportViewController::SetTitle(const std::string* text) {
    // A null text asks for the title of the current stock in place of a fixed one.
    if (text) SetFirstTitleView(*text);
    else SetTitleView(GetStock());
}

// The strip and its labels are made once; later calls only fit the strip to the centre's width.
// The labels keep their places, label 3 for instance at x = 225, and all 18 together take 1350.
void QMBUIReportViewController::CreateTitleLableView() {
    platform::UIView* centre = m_pCenterView() ? m_pCenterView() : view();
    if (!m_titleStrip) {
        m_titleStrip = platform::New<platform::UIView>(CGRectMake(0, 0, centre->bounds().size.width, kTitleStripHeight));
        if (auto pattern = platform::UIImage::imageNamed("QMBReportTitleBG.png"))
            m_titleStrip->setBackgroundColor(platform::UIColor::colorWithPatternImage(pattern));
        for (int i = 0; i < kTitleLabels; ++i) {
            auto label = platform::New<platform::UILabel>(
                CGRectMake(i * kTitleLabelWidth, 0, kTitleLabelWidth, kTitleStripHeight));
            // SetTitleString finds each label again by this tag, 790 to 807, so both must use the
            // same numbering.
            label->setTag(kTitleTagFirst + i);
            label->setFont(platform::UIFont::boldSystemFontOfSize(18));
            label->setTextColor(platform::UIColor::yellowColor());
            label->setBackgroundColor(platform::UIColor::clearColor());
            label->setTextAlignment(platform::UITextAlignment::Center);
            label->setNumberOfLines(2);
            m_titleStrip->addSubview(label);
        }
        centre->addSubview(m_titleStrip);
    }
    const CGRect top = centre->bounds();
    m_titleStrip->setFrame(CGRectMake(top.origin.x, top.origin.y, top.size.width, kTitleStripHeight));
}

void QMBUIReportViewController::SetTitleString() {
    if (!m_titleStrip) return;
    for (int i = 0; i < kTitleLabels; ++i) {
        auto* label = dynamic_cast<platform::UILabel*>(m_titleStrip->viewWithTag(kTitleTagFirst + i));
        // Labels beyond the end of m_titleData keep the text they had; they are not emptied.
        if (label && static_cast<std::size_t>(i) < m_titleData.size()) label->setText(m_titleData[static_cast<std::size_t>(i)]);
    }
}

// ---- History window ----

void QMBUIReportViewController::setPopHisView(QMBHQHostView* pView) {
    // A null pView, or a view of another class, leaves popHisView null, and both date getters
    // below then answer -1.
    popHisView = dynamic_cast<QMBUIBaseHQView*>(pView);
}

int QMBUIReportViewController::GetPreHisTrendDate() {
    QMBUIBaseHQView* his = popHisView.get();
    return his ? his->GetPreActiveDate() : -1;
}

int QMBUIReportViewController::GetNextHisTrendDate() {
    QMBUIBaseHQView* his = popHisView.get();
    return his ? his->GetNextActiveDate() : -1;
}
