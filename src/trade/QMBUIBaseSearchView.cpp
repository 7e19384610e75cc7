/*
 * Drives a paged trade query screen: it lays out a grid with a toolbar, passes page requests to an
 * owned query object, and splits each reply into corner text, header, first column and cells.
 * setFrame lays out first and then creates the query, which AttachComm gives the title and row
 * arrays by shared pointer. A reply enters at OnRecvData, is split by GetArrayDataFromReceivedData
 * and reaches the grid in CreateAllViews, which also filters fund pages and selects the first row.
 * Selection and filtering index m_rows, so the shown texts must stay in step with it. The dated
 * variant puts a date bar on top and copies its dates into the query before loading.
 */
#include "trade/QMBUIBaseSearchView.h"

#include "comm/QMBExchangeDealRequest.h"
#include "comm/ReplyCells.h"
#include "platform/ui/OrvMsgBox.h"
#include "platform/TextCodec.h"
#include "shell/QMBBarButtonItem.h"
#include "shell/QMBUIBaseIPadViewController.h"
#include "trade/TradePages.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

using platform::New;
using platform::UIBarButtonItem;
using platform::UIBarStyleBlack;
using platform::UIToolbar;

namespace {

// Pages listed here ask for kFilteredRows rows per page and have rows removed by code in
// CreateAllViews.
constexpr std::int32_t kSearchViewFundPages[] = {4016, 4052, 4053, 4057, 4058, 4060, 4061, 4063, 4065, 4070};
// The over-the-counter fund order pages list the fund shares, whose
// "StockIndex" is the fund's name: their code is "FundCodeIndex", else
// "JJDMIndex". Elsewhere "StockIndex" wins over "JJDMIndex".
constexpr std::int32_t kSearchViewFundSharePages[] = {tradepage::kFundSubscribe, tradepage::kFundPurchase,
                                                    tradepage::kFundRedeem};
// Order matters: OnDealSearchDataEx walks the whole list without stopping, so the last key present
// in the reply decides.
constexpr const char* kSearchViewCodeKeys[] = {"JJDMIndex", "StockIndex"};
constexpr const char* kSearchViewFundShareCodeKeys[] = {"JJDMIndex", "FundCodeIndex"};
// Splits m_nExtendViewFlag: the low four bits place a panel above or below, the bits over them
// place one at the side, so the two can be combined.
constexpr std::int32_t kSearchViewPanelLowBits = 0xF;
constexpr double kSearchViewBarStripHeight = 10;

// The detail pop-up's title by the shown trade page.
const char* searchViewDetailTitle(std::int32_t nPage) {
    // A null title marks a page without a row detail; CreateToolbar and OnDetail both rely on
    // that.
    switch (nPage) {
    case tradepage::kFundCollect: return "资金归集";
    case tradepage::kAllocationQuery: return "调拨流水";
    case tradepage::kFundTransferHistory: return "转账流水";
    default: return nullptr;
    }
}

// One flag for all screens, read only while a paging toolbar is being built.
bool& searchViewDetailButton() {
    static bool shown = false;
    return shown;
}

// One opener for all screens; it stays empty until SetRowDetailOpener is called, and OnDetail
// tests for that.
QMBUIBaseSearchView::RowDetailOpener& searchViewDetailOpener() {
    static QMBUIBaseSearchView::RowDetailOpener opener;
    return opener;
}

}  // namespace

void QMBUIBaseSearchView::SetRowDetailOpener(RowDetailOpener opener) { searchViewDetailOpener() = std::move(opener); }

QMBUIBaseSearchView::~QMBUIBaseSearchView() {
    // The query goes first: it may still name the screen as its delegate.
    m_comm.reset();
    // The grid is reference counted and may outlive this screen, so its pointer back is cut here.
    if (m_grid) m_grid->delegate = nullptr;
}

// An index of -1 means "no such column". m_nGridHeight at -1 lets the first tall layout raise the
// row count. Subclasses set their panel fields after calling this, since it zeroes them.
void QMBUIBaseSearchView::InitData() {
    QMBUIBaseTradeView::InitData();
    m_nExtendViewFlag = 0;
    m_nGridViewYPos = 0;
    m_nGridViewXPos = 0;
    m_topLeft.clear();
    m_nDrawInFirstCol = 0;
    m_nNotDrawIndex = -1;
    m_nYingKui = -1;
    m_nDrawFormat = 1;
    m_nCodeIndex = -1;
    m_selectRow = 0;
    m_nGridHeight = -1;
    m_maxShowRows = 10;
}

void QMBUIBaseSearchView::setFrame(CGRect frame) {
    QMBUIBaseTradeView::setFrame(frame);
    // Layout runs before InitComm because it may raise m_maxShowRows, and AttachComm then gives
    // the new query the raised count.
    LayoutSearchView(true);
    if (!m_comm) InitComm();
}

std::int32_t QMBUIBaseSearchView::RowsPerPage() const {
    return IsNeedFilterQuest() ? QMBUIBaseSearchComm::kFilteredRows : m_maxShowRows;
}

void QMBUIBaseSearchView::AttachComm(std::unique_ptr<QMBUIBaseSearchComm> comm) {
    m_comm = std::move(comm);
    if (!m_comm) return;
    m_comm->setM_delegate(this);
    m_comm->setM_delegateFace(this);
    // The query gets the same shared arrays this screen reads. They are therefore cleared and
    // erased in place; putting a new array into m_rows, m_titles or m_shownRows would separate the
    // two sides.
    m_comm->setM_ayGridData(m_rows);
    m_comm->setM_ayTitleData(m_titles);
    m_comm->setShownRows(m_shownRows);
    m_comm->setM_nRequestRows(RowsPerPage());
    m_comm->SetLoginType(QueryLoginType());
}

void QMBUIBaseSearchView::InitComm() { AttachComm(std::make_unique<QMBUIBaseSearchComm>()); }

// Without a query yet, the count is picked up later by AttachComm. On fund pages only the grid's
// count changes, as RowsPerPage keeps the query at kFilteredRows. Example: 12 rows give
// m_nGridHeight = 12 * 34 = 408.
void QMBUIBaseSearchView::setMaxShowRows(std::int32_t rows) {
    if (rows <= 0) return;
    m_maxShowRows = rows;
    if (m_comm) m_comm->setM_nRequestRows(RowsPerPage());
    if (m_grid) m_grid->setMaxShowRows(rows);
    m_nGridHeight = rows * kRowHeight;
}

void QMBUIBaseSearchView::setPageType(std::int32_t nPageType) {
    // The parent goes first: RowsPerPage and QueryLoginType both read pageType(), which must
    // already be the new one.
    QMBUIBaseTradeView::setPageType(nPageType);
    if (m_comm) {
        m_comm->setM_nRequestRows(RowsPerPage());
        m_comm->SetLoginType(QueryLoginType());
    }
}

std::int32_t QMBUIBaseSearchView::QueryLoginType() const {
    const std::int32_t type = tradepage::ScreenGateLogin(pageType());
    return type != 0 ? type : JY_LOGIN_STOCK;
}

void QMBUIBaseSearchView::EmptyConfirmed() {
    QMBUIBaseTradeView::EmptyConfirmed();
    if (m_comm) m_comm->Confirmed().EmptyPage();
}

bool QMBUIBaseSearchView::IsNeedFilterQuest() const {
    return std::find(std::begin(kSearchViewFundPages), std::end(kSearchViewFundPages), pageType()) !=
           std::end(kSearchViewFundPages);
}

// True means the row is to be dropped, as CreateAllViews uses it.
bool QMBUIBaseSearchView::IsNeedFilter(const char* szCode) { return QMBUIBaseSearchComm::IsNeedFilter(szCode); }

// ---- layout ---------------------------------------------------------------------

CGRect QMBUIBaseSearchView::GridFrame() const {
    // Example: in 1024 x 768 with kPanelAbove and m_nGridViewYPos 84, the grid gets y = 84 and
    // height 768 - 44 - 84 = 640, leaving the toolbar at 724. kPanelBelow gives the same height at
    // y = 0. A high flag other than kPanelLeft narrows the grid but keeps x = 0, which leaves the
    // room on the right.
    const CGSize size = bounds().size;
    const std::int32_t high = m_nExtendViewFlag & ~kSearchViewPanelLowBits;
    const std::int32_t low = m_nExtendViewFlag & kSearchViewPanelLowBits;
    const double width = high ? size.width - m_nGridViewXPos : size.width;
    const double x = high == kPanelLeft ? m_nGridViewXPos : 0;
    const double y = low == kPanelBelow ? 0 : m_nGridViewYPos;
    const double height = size.height - kToolbarHeight - (low ? m_nGridViewYPos : 0);
    return CGRectMake(x, y, width, height);
}

void QMBUIBaseSearchView::LayoutSearchView(bool bRedraw) {
    const CGRect rect = GridFrame();
    if (!m_grid) {
        m_grid = New<QMBUITradeGridView>(rect);
        m_grid->setMaxShowRows(m_maxShowRows);
        m_grid->delegate = this;
        addSubview(m_grid);
    } else {
        m_grid->setFrame(rect);
    }
    // Tall screens show, and ask, more rows.
    const double rowsHeight = m_grid->GetContentRect().size.height - kRowHeight;
    // The count only grows here. Example: a content height of 734 leaves 700, so ceil(700 / 34) =
    // 21 rows and m_nGridHeight = 714. The next layout at that size finds 714 not below 700 and
    // changes nothing; a smaller frame does not lower the count either.
    if (rowsHeight > kMinGridHeight && m_nGridHeight < rowsHeight)
        setMaxShowRows(static_cast<std::int32_t>(std::ceil(rowsHeight / kRowHeight)));
    // Below the minimum width the grid and toolbar are hidden, not removed, so a later wider
    // layout brings them back with their content.
    const bool hidden = rect.size.width < kMinGridWidth;
    m_grid->setHidden(hidden);
    if (bRedraw) m_grid->setNeedsDisplayAll();
    // With false an existing toolbar is only moved, so repeated layouts keep its items. It comes
    // before the hiding below because the first call creates the toolbar.
    CreateToolbar(false, CGRectMake(rect.origin.x, rect.origin.y + rect.size.height, rect.size.width, kToolbarHeight));
    if (m_toolbar) m_toolbar->setHidden(hidden);
}

void QMBUIBaseSearchView::CreateToolbar(bool bRecreate, CGRect frame) {
    if (m_toolbar && !bRecreate) {
        m_toolbar->setFrame(frame);
        return;
    }
    if (m_toolbar) m_toolbar->removeFromSuperview();
    m_toolbar = New<UIToolbar>(frame);
    m_toolbar->setBarStyle(UIBarStyleBlack);
    // The actions call the virtual page methods, so a screen's override, such as the dated
    // LoadPage, runs from the button too.
    std::vector<std::shared_ptr<UIBarButtonItem>> items{
        QMBBarButtonItem::initWithTitle("上页", kTagBackPage, this, [this] { BackPage(); }),
        QMBBarButtonItem::initWithTitle("刷新", kTagLoadPage, this, [this] { LoadPage(); }),
        QMBBarButtonItem::initWithTitle("下页", kTagNextPage, this, [this] { NextPage(); }),
    };
    // The factory sets the page id before it builds a screen.
    if (searchViewDetailButton() && searchViewDetailTitle(g_nPageType))
        items.push_back(QMBBarButtonItem::initWithTitle(kDetailTitle, kTagDetail, this, [this] { OnDetail(); }));
    m_toolbar->setItems(items);
    addSubview(m_toolbar);
}

void QMBUIBaseSearchView::CreateOwnToolbar(
    bool bRecreate, CGRect frame, const std::function<std::vector<std::shared_ptr<UIBarButtonItem>>()>& makeItems) {
    if (m_toolbar && !bRecreate) {
        m_toolbar->setFrame(frame);
        return;
    }
    // The qualified call avoids virtual dispatch: a screen whose CreateToolbar override calls this
    // method would otherwise recurse without end. The paging items it sets are replaced at once.
    QMBUIBaseSearchView::CreateToolbar(true, frame);
    m_toolbar->setItems(makeItems());
}

// Takes effect for toolbars built afterwards; those already built keep their items.
void QMBUIBaseSearchView::SetDetailButtonShown(bool shown) { searchViewDetailButton() = shown; }

int QMBUIBaseSearchView::IsHaveOperator() const {
    // The result is an item index, with 0 standing for none. The paging toolbar has at most four
    // items, so it gives 0.
    if (!m_toolbar || m_toolbar->items().size() <= 4) return 0;
    const auto* item = dynamic_cast<const QMBBarButtonItem*>(m_toolbar->items()[4].get());
    return item && item->IsHaveActionAndDelegate() ? 4 : 0;
}

void QMBUIBaseSearchView::InitProgressView(CGRect rect) {
    if (m_grid) {
        const CGRect g = m_grid->frame();
        rect = CGRectMake(g.origin.x, g.origin.y, g.size.width, g.size.height + kToolbarHeight);
    }
    QMBUIBaseTradeView::InitProgressView(rect);
}

void QMBUIBaseSearchView::InitBarRect(CGRect rect) {
    if (!m_grid) {
        m_barRect = rect;
        return;
    }
    const CGRect g = m_grid->frame();
    // Example: a grid at y = 84 with height 640 puts the strip at 84 + 640 - 10 = 714.
    m_barRect = CGRectMake(g.origin.x, g.origin.y + g.size.height - kSearchViewBarStripHeight, g.size.width,
                           kSearchViewBarStripHeight);
}

// ---- the reply on the grid ----------------------------------------------------

void QMBUIBaseSearchView::OnRecvData(const QMBCJyDataParse*, QMBUIBaseSearchComm* pCom) {
    // The old selection indexed the previous reply's rows.
    m_selectRow = 0;
    if (pCom) {
        m_nDrawInFirstCol = pCom->m_nDrawInFirstCol();
        m_nNotDrawIndex = pCom->m_nNotDrawIndex();
    }
    GetArrayDataFromReceivedData();
}

void QMBUIBaseSearchView::OnDealSearchDataEx(const QMBCJyDataParse* pParse, QMBUIBaseSearchComm* pCom) {
    // Replies of a query other than the screen's current one must not move the code column.
    if (!pParse || pCom != m_comm.get()) return;
    const bool fundShares = std::find(std::begin(kSearchViewFundSharePages), std::end(kSearchViewFundSharePages),
                                      pageType()) != std::end(kSearchViewFundSharePages);
    for (const char* key : fundShares ? kSearchViewFundShareCodeKeys : kSearchViewCodeKeys) {
        if (!pParse->GetByName(key)) continue;
        // No break here, so a later key overrides an earlier one: with "JJDMIndex" 0 and
        // "StockIndex" 2 the result is 2. If neither key is present the earlier index stays, and
        // text that is not a number reads as 0.
        m_nCodeIndex = std::atoi(ReplyText(*pParse, key).c_str());
    }
}

void QMBUIBaseSearchView::ShowMalformedReply() {
    // The rows go before CreateAllViews, whose closing selection would otherwise report a security
    // from them. The message comes last, when the grid is already empty.
    m_rows->clear();
    m_shownRows->clear();
    m_topLeft.clear();
    m_header.clear();
    m_cells.clear();
    m_firstCol.clear();
    m_nYingKui = -1;
    CreateAllViews();
    OrvMsgBox(kMalformedReply);
}

void QMBUIBaseSearchView::SetShownContent(std::string corner, std::vector<std::string> header, QMBSearchRows cells,
                                          std::vector<std::string> firstCol, std::int32_t yingKui) {
    // Cells and first column must have one entry per row of m_rows, in the same order, because
    // CreateAllViews erases filtered rows from all of them by one index.
    m_topLeft = std::move(corner);
    m_header = std::move(header);
    m_cells = std::move(cells);
    m_firstCol = std::move(firstCol);
    m_nYingKui = yingKui;
}

std::string QMBUIBaseSearchView::ShownCell(std::size_t row, std::size_t column) const {
    if (row >= m_rows->size() || column >= (*m_rows)[row].size()) return " ";
    const std::string& value = (*m_rows)[row][column];
    if (!value.empty() && value != " ") return value;
    // Only rows the query took beside these, not rows a screen changed since.
    if (m_shownRows->size() == m_rows->size() && column < (*m_shownRows)[row].size()) {
        const std::string& shown = (*m_shownRows)[row][column];
        if (!shown.empty()) return shown;
    }
    return " ";
}

// Everything is built in local variables and handed over only at the end, so a bad row found
// midway leaves no half-built content. Example: four titles with the profit-and-loss title at
// index 2, first = 1 and m_nNotDrawIndex = 0 give title 1 as corner, titles 2 and 3 as header, and
// yingKui = 0.
void QMBUIBaseSearchView::GetArrayDataFromReceivedData() {
    const QMBSearchTitles& titles = *m_titles;
    const QMBSearchRows& rows = *m_rows;
    const auto count = static_cast<std::int32_t>(titles.size());
    if (count == 0 && !rows.empty()) return ShowMalformedReply();
    // An index outside the titles falls back to column 0. If the same column is also
    // m_nNotDrawIndex, it is still drawn as the first column.
    const std::int32_t first = m_nDrawInFirstCol >= 0 && m_nDrawInFirstCol < count ? m_nDrawInFirstCol : 0;

    std::string corner = count > 0 ? titles[static_cast<std::size_t>(first)] : std::string();
    std::vector<std::string> header;
    std::int32_t yingKui = -1;
    for (std::int32_t i = 0; i < count; ++i) {
        if (i == first || i == m_nNotDrawIndex) continue;
        const std::string& title = titles[static_cast<std::size_t>(i)];
        // The profit-and-loss column by its place among the shown cells.
        if (title == kYingKuiTitle) yingKui = static_cast<std::int32_t>(header.size());
        header.push_back(title.empty() ? " " : title);
    }

    QMBSearchRows cells;
    std::vector<std::string> firstCol;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        // A row of another width would put values under the wrong titles, so one such row rejects
        // the whole reply.
        if (static_cast<std::int32_t>(rows[r].size()) != count) return ShowMalformedReply();
        std::vector<std::string> shown;
        for (std::int32_t i = 0; i < count; ++i) {
            std::string text = GridCell(r, static_cast<std::size_t>(i));
            if (i == first)
                firstCol.push_back(std::move(text));
            else if (i != m_nNotDrawIndex)
                shown.push_back(std::move(text));
        }
        cells.push_back(std::move(shown));
    }
    // The notice takes the place of a first-column entry while the cells stay empty; m_rows stays
    // empty too, so it cannot be picked as a security.
    if (rows.empty()) firstCol.push_back(kNoRecord);

    SetShownContent(std::move(corner), std::move(header), std::move(cells), std::move(firstCol), yingKui);
    CreateAllViews();
}

void QMBUIBaseSearchView::CreateAllViews() {
    if (!m_grid) return;
    m_grid->ClearSubViewArray();
    // No redraw yet, as the strings are still the old ones; the call at the end redraws. This
    // layout may also raise m_nGridHeight, so the height is read after it.
    LayoutSearchView(false);
    const double height = std::max(m_nGridHeight, kMinGridHeight);
    if (!m_titles->empty()) {
        // The first column is drawn apart, hence one less. Examples: 15 titles give 14 * 84 =
        // 1176; 6 titles on a 1024 wide screen give the larger of 420 and 934; a single title
        // keeps 11 * 84 = 924.
        const int n = static_cast<int>(m_titles->size()) - 1;
        double width = kMinCols * kCellWidth;
        if (n >= kMinCols)
            width = n * kCellWidth;
        else if (n >= 1)
            width = std::max<double>(n * kCellWidth, bounds().size.width - kFirstColWidth);
        m_grid->SetCenterViewSize(CGSizeMake(width, height));
    }

    if (IsNeedFilterQuest()) {
        // Only fund codes stay; the three lists lose the same rows.
        for (std::size_t i = m_rows->size(); i-- > 0;) {
            const auto& row = (*m_rows)[i];
            // Without a usable code column the row stays, as there is nothing to judge it by.
            if (m_nCodeIndex < 0 || static_cast<std::size_t>(m_nCodeIndex) >= row.size()) continue;
            if (!IsNeedFilter(row[static_cast<std::size_t>(m_nCodeIndex)].c_str())) continue;
            // Walking from the end keeps the indexes still to be visited valid after an erase. The
            // rows leave the shared array itself, so a repeated call finds them already gone.
            m_rows->erase(m_rows->begin() + static_cast<std::ptrdiff_t>(i));
            // ShownCell uses these texts only while both lists have the same size.
            if (i < m_shownRows->size()) m_shownRows->erase(m_shownRows->begin() + static_cast<std::ptrdiff_t>(i));
            if (i < m_cells.size()) m_cells.erase(m_cells.begin() + static_cast<std::ptrdiff_t>(i));
            if (i < m_firstCol.size()) m_firstCol.erase(m_firstCol.begin() + static_cast<std::ptrdiff_t>(i));
        }
        // Also reached when the reply had no rows at all, so the corner text is replaced in that
        // case too.
        if (m_rows->empty()) {
            m_topLeft = kFilteredDone;
            m_cells.clear();
            m_firstCol = {kNoRecord};
            m_header.clear();
        }
    }

    m_grid->setTopLeftString(m_topLeft);
    m_grid->setAyGridString(m_cells);
    m_grid->setAyHeaderString(m_header);
    m_grid->setAyTitleString(m_firstCol);
    // Replaces the width estimated from the title count with the grid's own figure, read after the
    // strings are set.
    m_grid->SetCenterViewSize(CGSizeMake(m_grid->maxCalcWidth + 1, height));
    m_grid->setYinKuiIndex(m_nYingKui);
    m_grid->setNeedsDisplayAll();
    // Each rebuild moves the selection to the first row and reports its code to the delegate; with
    // no rows only the index is stored.
    OnSelectLine(m_grid.get(), 0);
}

void QMBUIBaseSearchView::ClearSubViewArray() {
    if (m_grid) m_grid->ClearSubViewArray();
}

void QMBUIBaseSearchView::OnSelectLine(UIView*, int row) {
    // Stored before any check, so m_selectRow may lie outside m_rows; OnDetail tests the range
    // again.
    m_selectRow = row;
    OnSearchViewPostMsg* target = delegate.get();
    if (!target || row < 0 || static_cast<std::size_t>(row) >= m_rows->size()) return;
    const auto& cells = (*m_rows)[static_cast<std::size_t>(row)];
    if (m_nCodeIndex < 0 || static_cast<std::size_t>(m_nCodeIndex) >= cells.size()) return;
    // The code comes from m_rows, not m_cells: m_nCodeIndex counts all columns, while m_cells
    // lacks the first-column and undrawn ones.
    target->OnSearchViewSel(this, cells[static_cast<std::size_t>(m_nCodeIndex)], -1);
}

void QMBUIBaseSearchView::OnSelectLine(UIView*, int, int) {}

void QMBUIBaseSearchView::ClearInterface() {
    QMBUIBaseTradeView::ClearInterface();
    m_nNotDrawIndex = -1;
    m_nYingKui = -1;
    m_nCodeIndex = -1;
    m_selectRow = 0;
    m_topLeft.clear();
    m_header.clear();
    m_cells.clear();
    m_firstCol.clear();
    // The rows of another account are no longer there to pick.
    m_rows->clear();
    m_shownRows->clear();
    m_titles->clear();
    if (m_comm) m_comm->InitSearch();
    // Titles and rows are already empty here, so the rebuild draws a blank grid or a notice and
    // its closing selection reaches no delegate.
    CreateAllViews();
}

// ---- the query --------------------------------------------------------------------

void QMBUIBaseSearchView::viewDidLoad() {
    if (m_comm) m_comm->viewDidLoad();
}

void QMBUIBaseSearchView::viewDidAppear(bool animated) {
    // Names QMBBaseTimerView directly, which passes over any version in QMBUIBaseTradeView; the
    // query does the registering instead.
    QMBBaseTimerView::viewDidAppear(animated);
    if (m_comm) m_comm->viewDidAppear(animated);
    // While a reply is awaited, loading again would send a second request for the same screen.
    if (!m_cWaitRecvData) LoadPage();
}

void QMBUIBaseSearchView::viewDidDisappear(bool animated) {
    QMBBaseTimerView::viewDidDisappear(animated);
    if (m_comm) m_comm->viewDidDisappear(animated);
}

void QMBUIBaseSearchView::LoadPage() {
    if (m_comm && IsCanTrade(false, nullptr)) m_comm->LoadPage();
}

void QMBUIBaseSearchView::NextPage() {
    if (m_comm && IsCanTrade(false, nullptr)) m_comm->NextPage();
}

void QMBUIBaseSearchView::BackPage() {
    if (m_comm && IsCanTrade(false, nullptr)) m_comm->BackPage();
}

void QMBUIBaseSearchView::OnDealError(std::int32_t nErrorNo) {
    // Other errors cause no action here.
    if (QMBExchangeDealRequest::IsExitError(nErrorNo)) OnNeedLoginout(1);
}

// ---- the row's detail -----------------------------------------------------------------

void QMBUIBaseSearchView::OnDetail() {
    const char* title = searchViewDetailTitle(g_nPageType);
    // The title is tested first because a null one could not be turned into the detail's string.
    if (!title || m_selectRow < 0 || static_cast<std::size_t>(m_selectRow) >= m_rows->size()) return;
    const RowDetailOpener& open = searchViewDetailOpener();
    if (!open) return;
    // The titles and the row are copied, with all columns as in m_rows, so a later reply cannot
    // change them. The detail is a temporary: an opener must copy whatever it keeps after
    // returning.
    open(*this, QMBSearchRowDetail{title, m_nDrawFormat, *m_titles, (*m_rows)[static_cast<std::size_t>(m_selectRow)]});
}

// ---- the dated variant --------------------------------------------------------------

void QMBUIBaseSearchViewEx::InitData() {
    // The base resets the panel fields to 0, so it has to run before they are set.
    QMBUIBaseSearchView::InitData();
    m_nExtendViewFlag = kPanelAbove;
    m_nGridViewYPos = kDateBarHeight;
}

void QMBUIBaseSearchViewEx::LoadPage() {
    // Only LoadPage passes the dates on. NextPage and BackPage are not overridden, so a date
    // changed in the bar counts from the next LoadPage and not in the middle of paging.
    if (m_dateView && m_pComm()) m_pComm()->SetSearchDate(m_dateView->nBegDateNum, m_dateView->nEndDateNum);
    QMBUIBaseSearchView::LoadPage();
}

void QMBUIBaseSearchViewEx::LayoutSearchView(bool bRedraw) {
    QMBUIBaseSearchView::LayoutSearchView(bRedraw);
    // The bar fills the strip that GridFrame leaves free, as m_nGridViewYPos is set from the same
    // constant.
    const CGRect rect = CGRectMake(0, 0, bounds().size.width, kDateBarHeight);
    if (!m_dateView) {
        m_dateView = New<QMBUIBaseDateView>(rect);
        // The screen has several base classes; the cast selects the date delegate part explicitly.
        m_dateView->m_pDelegate = static_cast<QMBUIBaseDateViewDelegate*>(this);
        addSubview(m_dateView);
    } else {
        m_dateView->setFrame(rect);
    }
}
