/*
 * Lists portfolios in a quote grid by presenting each one as a pseudo stock, and can list a
 * portfolio's components instead. Loading fills the portfolio list from the parsed XML, sets up
 * the report and starts a short timer that leads to the request. Arriving data goes through
 * QMBUIBaseHQViewSetData, which rebuilds the grid rows and m_stocks together and may start the
 * push timer. Selecting a row looks it up in m_stocks and tells the delegate which portfolio it is
 * through a report type that carries the index.
 */
#include "portfolio/VQUIUnionViewReport.h"

#include "comm/QMBCConnectionManager.h"
#include "core/QMBCOrvGeometry.h"
#include "core/QMBUserDefineBlock.h"
#include "market/QMBCMsgWnd.h"
#include "market/QMBCReportBase.h"
#include "market/QMBUserReportGridData.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr std::int16_t kUnionPageItem = 10057, kUnionPageType = 4, kUnionViewList = 100;
constexpr std::uint32_t kUnionOwnStockColour = 0xFFFF00;
constexpr std::uint32_t kUnionUnsetColour = 0xE6E6E6;
constexpr int kUnionIndexBits = 0x0FFF;
constexpr std::size_t kUnionNameBytes = 16, kUnionCodeChars = 6;

QMBHQGridData unionCellOf(const ReportContent* c) {
    QMBHQGridData d;
    if (!c) return d;
    d.nsName = c->m_szText;
    // A colour of -1 marks a cell without its own colour. It must be caught before the cast, which
    // would turn it into 0xFFFFFFFF.
    d.clColor = c->m_lColor == -1 ? kUnionUnsetColour : static_cast<std::uint32_t>(c->m_lColor);
    d.cChanged = c->m_bChanged;
    return d;
}

// Columns are found by their title because their order depends on the column set; the fallback is
// the position assumed when the title is absent.
int unionColumnNamed(const std::vector<QMBColumnConfig>& columns, const char* title, int fallback) {
    for (std::size_t i = 0; i < columns.size(); ++i)
        if (columns[i].m_nsName == title) return static_cast<int>(i);
    return fallback;
}

// A missing cell reads "0".
std::string unionCellText(const ReportContent* c) {
    if (!c) return "0";
    // The length is bounded by the buffer, since a text that fills it need not end in a zero byte.
    return std::string(c->m_szText, strnlen(c->m_szText, sizeof c->m_szText));
}

// Digits and points only, else "0".
std::string unionPriceText(const std::string& text) {
    if (text.empty() || text.find_first_not_of("0123456789.") != std::string::npos) return "0";
    return text;
}

// Quote column codes of the order book: bid k at 10102 + 2(k - 1), ask k at
// 10112 + 2(k - 1); the first level also has its short codes.
bool unionIsLevelColumn(std::int16_t code, bool bid, int level) {
    // Level 3, for example, is 10106 for the bid and 10116 for the ask.
    if (code == (bid ? 10102 : 10112) + 2 * (level - 1)) return true;
    return level == 1 && (bid ? code == 10055 || code == 10061 : code == 10056 || code == 10063);
}

// The column holding a picker level (1 to 10). The sell picker (mode 1) runs
// bid 5 down to bid 1, then ask 1 up to ask 5; the buy picker (mode 2) ask 5
// down to ask 1, then bid 1 up to bid 5. -1 when the list lacks that column.
int unionLevelColumn(const std::vector<QMBColumnConfig>& columns, int count, int mode, int level) {
    if (level < 1 || level > 10 || (mode != 1 && mode != 2)) return -1;
    const bool low = level <= 5;
    const bool bid = mode == 1 ? low : !low;
    // Both halves count away from the middle. In mode 1, level 2 is bid 4 (6 - 2, code 10108) and
    // level 7 is ask 2 (7 - 5, code 10114); mode 2 swaps the sides and keeps the depths.
    const int depth = low ? 6 - level : level - 5;
    const int n = std::min(count, static_cast<int>(columns.size()));
    for (int j = 0; j < n; ++j)
        if (unionIsLevelColumn(columns[static_cast<std::size_t>(j)].m_nColCode, bid, depth)) return j;
    return -1;
}

std::string unionTrimmed(const std::string& text) {
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    const std::size_t last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

}  // namespace

VQUIUnionViewReport::VQUIUnionViewReport() { InitData(); }

VQUIUnionViewReport::~VQUIUnionViewReport() {
    // The timer callbacks hold this object's plain pointer, so the timers are stopped before it
    // goes.
    m_pDelayRequestTimer.invalidate();
    m_pDelayAutoPushTimer.invalidate();
    m_reloadTimer.invalidate();
    if (m_grid) m_grid->delegate = nullptr;
}

void VQUIUnionViewReport::InitData() {
    m_stocks.clear();
    unionSt_HQ = 0;
    isBuy_Pay = 0;
    // Zero is outside the picker's levels 1 to 10, so until a level is chosen no price column is
    // found and the prices read "0".
    selectIndex = 0;
    selectZHIndex = 0;
    m_bFirst = 1;
    m_bDoubleClick = 0;
    ClearZHData();
}

void VQUIUnionViewReport::setFrame(CGRect frame) {
    QMBUIReportListView::setFrame(frame);
    const CGRect whole = CGRectMake(0, 0, frame.size.width, frame.size.height);
    if (!m_grid) {
        m_grid = platform::New<QMBUIReportGridView>(whole);
        m_grid->delegate = this;
        addSubview(m_grid);
    }
    m_grid->setFrame(whole);
}

// ---- The portfolios ----

void VQUIUnionViewReport::CreateAllUnionStockInfo(bool bForce) {
    if (!m_union) m_union = std::make_unique<VQUnionStockList>();
    // An unforced call fills the list only when it is empty, so callers can ask for it each time
    // they need it. After an empty result the next call tries dealXML again.
    if (!bForce && !m_union->empty()) return;
    m_union->clear();
    VQDealUnionStockInfo::ReadVQUnionHQByXML(m_union.get(), dealXML.get());
}

StockUserInfo VQUIUnionViewReport::PseudoStockOf(const VQUnionStockInfo& info) {
    // The record starts zeroed, and then exactly 6 code bytes and 16 name bytes are copied. No
    // terminator is looked for in the source texts.
    StockUserInfo stock{};
    stock.m_ciStockCode.m_cCodeType = MARKET_TYPE_PORTFOLIO;
    std::memcpy(stock.m_ciStockCode.m_cCode, info.unionStock.zh_code, kUnionCodeChars);
    std::memcpy(stock.m_cStockName, info.unionStock.zh_name, kUnionNameBytes);
    return stock;
}

void VQUIUnionViewReport::setUnionStockList(const VQUnionStockList* list) {
    if (!m_union) m_union = std::make_unique<VQUnionStockList>();
    // A null list leaves the present one unchanged. The copy shares the portfolio objects with the
    // given list, so a change to one of them shows in both.
    if (list && list != m_union.get()) *m_union = *list;
}

int VQUIUnionViewReport::GetStockUserInfoList(StockUserInfoList* ayList) {
    // In state 1 the view lists the components of the report's portfolio; in other states it lists
    // the portfolios themselves.
    if (unionSt_HQ == 1) return GetStockUserInfoListDetail(ayList, m_riReportInfo() ? m_riReportInfo()->m_nReportType : -1);
    CreateAllUnionStockInfo(false);
    if (!m_union || m_union->empty() || !ayList) return 0;
    QMBUserDefineBlock::FreeStockUserInfo(ayList);
    for (const auto& info : *m_union) ayList->push_back(std::make_unique<StockUserInfo>(PseudoStockOf(*info)));
    return static_cast<int>(m_union->size());
}

int VQUIUnionViewReport::GetStockUserInfoListDetail(StockUserInfoList* ayList, std::int16_t nID) {
    CreateAllUnionStockInfo(false);
    if (!m_union || m_union->empty()) return 0;
    int index = -1;
    if (nID < 0) {
        if (ayList) QMBUserDefineBlock::FreeStockUserInfo(ayList);
        // A report type with its top bit set arrives as a negative 16-bit number. It is made
        // unsigned before masking: the top four bits are the kind, the low twelve the index, so
        // kPortfolioReportType + 3 gives 3. A number from 0 up is taken as the index itself.
        const auto type = static_cast<std::uint16_t>(nID);
        const std::uint16_t kind = type & 0xF000;
        if (kind == (unionSt_HQ == 1 ? kDetailReportType : kPortfolioReportType)) index = type & kUnionIndexBits;
    } else {
        index = nID;
    }
    // On the buy and sell screens the chosen portfolio replaces whatever index the argument gave.
    if (isBuy_Pay != 0) index = selectZHIndex;
    if (index < 0 || index >= static_cast<int>(m_union->size())) return 0;
    return (*m_union)[static_cast<std::size_t>(index)]->GetStockUserInfoList(ayList);
}

std::unique_ptr<QMBReportInfo> VQUIUnionViewReport::GetUnionReportInfo(int index, const std::string& name) {
    auto info = std::make_unique<QMBReportInfo>();
    // Every portfolio gets its own report type, the eleventh and later too.
    std::uint16_t type = kListReportType;
    // The index has to fit in the low 12 bits, or it would spill into the kind. An index of -1 or
    // above 4095 keeps the list's own type.
    if (index >= 0 && index <= kUnionIndexBits) type = static_cast<std::uint16_t>(kPortfolioReportType + index);
    const QMBCHqDataBuffer text(name.c_str());
    info->SetData(&text, type, kUnionPageItem, kUnionPageType, kUnionViewList);
    return info;
}

// ---- Loading ----

void VQUIUnionViewReport::LoadPageData() {
    CreateAllUnionStockInfo(false);
    const std::unique_ptr<QMBReportInfo> info = GetUnionReportInfo(-1, "组合行情");
    InitReport(info.get(), false);
    // Both flags are reset so that the next data is accepted and its selected row is opened once;
    // a double click left over from before would keep the rows from being updated.
    m_bFirst = 1;
    m_bDoubleClick = 0;
    OpenAndCloseTimer(0, true, true, 0);
}

void VQUIUnionViewReport::InitReport(const QMBReportInfo* pInfo, bool bRequest) {
    if (!pInfo) return;
    setReportInfo(pInfo);
    // The display object is made once and reused for later reports. The report info is set before
    // it, and the grid gets its report after it.
    if (!m_pMsgDraw) NewDispObject(QMBCOrvRectFromCG(frame()), false);
    if (m_grid) m_grid->setM_pReportBase(GetReport());
    if (bRequest) RequestData(nullptr);
}

void VQUIUnionViewReport::ForceReloadData() {
    QMBCReportBase* report = GetReport();
    if (!m_pMsgDraw || !report) return;
    report->LoadReportInfo(&m_pMsgDraw->m_sStartPage.m_riReportInfo, 0);
    // The request waits for kReloadDelay, while the report info is loaded into the report
    // beforehand, so the request goes out for the new report.
    m_reloadTimer.start(kReloadDelay, false, [this] { RequestData(nullptr); });
}

void VQUIUnionViewReport::SendRequest() {
    if (g_pComm && m_pMsgDraw) g_pComm->Add(m_pMsgDraw.get());
    ForceReloadData();
}

bool VQUIUnionViewReport::IsTimerRunning(int type) const {
    if (type == 0) return m_pDelayRequestTimer.isValid();
    if (type == 1) return m_pDelayAutoPushTimer.isValid();
    return false;
}

void VQUIUnionViewReport::OpenAndCloseTimer(int type, bool open, bool restart, double seconds) {
    if (type != 0 && type != 1) return;
    platform::Timer& timer = type == 0 ? m_pDelayRequestTimer : m_pDelayAutoPushTimer;
    // With restart a waiting timer is dropped and the delay begins anew; without it a waiting
    // timer keeps its earlier due time.
    if (restart) timer.invalidate();
    if (!open) {
        timer.invalidate();
        return;
    }
    if (timer.isValid()) return;
    // The timer fires once, and a delay of 0 is raised to kMinTimerSeconds, so the work does not
    // run inside the caller.
    timer.start(std::max(seconds, kMinTimerSeconds), false, [this, type] { OnDealTimer(type); });
}

void VQUIUnionViewReport::OnDealTimer(int type) {
    if (type == 0) {
        // The timer is cleared before the request, so that it counts as stopped and can be started
        // again from within it.
        m_pDelayRequestTimer.invalidate();
        SendRequest();
    } else if (type == 1) {
        m_pDelayAutoPushTimer.invalidate();
        SendAutoPush();
    }
}

void VQUIUnionViewReport::ClearZHData() {
    stockNameValueArray.clear();
    stockPriceValue.clear();
    stockCodeValue.clear();
}

bool VQUIUnionViewReport::DealLongPress(CGPoint) { return pageType() != 1 && pageType() != 2; }

// ---- Selection ----

int VQUIUnionViewReport::SetStock(const StockUserInfo* pStock, bool bDoubleClick) {
    if (!pStock) return 0;
    QMBUIBaseHQView::SetStock(pStock);
    // Once a double click is recorded, later selections still set the stock but return 0, until
    // m_bFirst is set or the page is loaded again.
    if (m_bDoubleClick && !m_bFirst) return 0;
    if (bDoubleClick) {
        m_bDoubleClick = 1;
        return 0;
    }
    return 1;
}

int VQUIUnionViewReport::SetStockAndSendPush(const StockUserInfo* pStock) {
    SetStock(pStock, false);
    OpenAndCloseTimer(1, true, true, 0);
    return 1;
}

void VQUIUnionViewReport::OnSelectLine(platform::UIView*, int, int clicked) {
    // Only the click values 1 and 2 select a row, and 2 is the double click.
    if (!m_grid || m_grid->selectTableIndex() < 0 || (clicked != 1 && clicked != 2)) return;
    ShowListInfoView(m_grid->selectTableIndex(), clicked == 2);
}

void VQUIUnionViewReport::ShowListInfoView(int row, bool bDoubleClick) {
    if (row < 0 || row >= static_cast<int>(m_stocks.size())) return;
    SetStock(&m_stocks[static_cast<std::size_t>(row)], bDoubleClick);
    // The page's first row is the list's m_firstRow-th portfolio.
    if (auto* owner = dynamic_cast<VQUIUnionViewReportDelegate*>(delegate())) {
        const std::unique_ptr<QMBReportInfo> info = GetUnionReportInfo(m_firstRow + row, "朔禾组合");
        owner->LoadPageData(info.get());
    }
}

void VQUIUnionViewReport::OnPageChanged(platform::UIView*, int pageEvent) {
    if (pageEvent == 40) OnTurnPageNext();
    else if (pageEvent == 38) OnTurnPageBack();
}

void VQUIUnionViewReport::OnTurnPageNext() { OnMenuMsgID(kNextPageMenu); }

void VQUIUnionViewReport::OnTurnPageBack() { OnMenuMsgID(kPreviousPageMenu); }

// ---- Rows ----

void VQUIUnionViewReport::LoadData() {
    QMBCReportBase* report = GetReport();
    if (!m_pMsgDraw || !report) return;
    const std::optional<QMBReportGrid> grid = report->GetGridData();
    // The report's present data takes the same path as newly arrived data, so the rows are built
    // in one place.
    if (grid) QMBUIBaseHQViewSetData(this, &*grid);
}

void VQUIUnionViewReport::QMBUIBaseHQViewSetData(QMBUIBaseHQView* view, const QMBReportGrid* params) {
    // The one-key texts are emptied before the checks, so they stay empty when the data below is
    // not accepted, even though the grid may keep its rows.
    ClearZHData();
    if (!view || !params) {
        m_stocks.clear();
        if (m_grid) {
            m_grid->CleanContent();
            m_grid->setNeedsDisplay();
        }
        return;
    }
    // After a double click the rows are left as they stand, and only the opening of a first
    // selection below can still happen.
    if (!m_bDoubleClick) {
        const QMBReportGrid& grid = *params;
        // Incomplete data keeps the rows already shown instead of blanking the grid.
        if (!grid.bComplete || !grid.pColumns || !grid.pGrid || !grid.pRows || grid.nRows < 1 || !m_grid) return;
        // Data in state 2 is drawn without starting the push timer again; data in other states
        // restarts it.
        const bool push = grid.nCommState != 2;
        const std::vector<QMBColumnConfig>& columns = *grid.pColumns;
        const int nameAt = unionColumnNamed(columns, "名称", 0), codeAt = unionColumnNamed(columns, "代码", 1);
        // Rows as the grid shows them: name, the data columns, code.
        std::vector<QMBColumnConfig> titles;
        // With the columns code, name, price and volume, nameAt is 1 and codeAt is 0, and the
        // titles become name, price, volume, code.
        if (nameAt < grid.nColumns) titles.push_back(columns[static_cast<std::size_t>(nameAt)]);
        for (int j = 0; j < grid.nColumns; ++j)
            if (j != nameAt && j != codeAt) titles.push_back(columns[static_cast<std::size_t>(j)]);
        if (codeAt < grid.nColumns) titles.push_back(columns[static_cast<std::size_t>(codeAt)]);

        // Where the levels sit depends on the column set: found by code.
        const int levelAt = unionLevelColumn(columns, grid.nColumns, isBuy_Pay, selectIndex);

        m_stocks.clear();
        std::vector<QMBHQGridRow> rows;
        // The row count is held to the number of records, as both are read with the same index.
        const int n = std::min<int>(grid.nRows, static_cast<int>(grid.pRows->size()));
        for (int i = 0; i < n; ++i) {
            const auto& record = (*grid.pRows)[static_cast<std::size_t>(i)];
            const auto cell = [&](int j) { return unionCellOf(grid.pGrid->GetDataAt(i, j)); };
            QMBHQGridRow row;
            // Cells must follow the same order as the titles above, or values would appear under
            // the wrong heading.
            row.push_back(cell(nameAt));
            for (int j = 0; j < grid.nColumns; ++j)
                if (j != nameAt && j != codeAt) row.push_back(cell(j));
            row.push_back(cell(codeAt));
            // The one-key views read name, price and code of every row.
            if (isBuy_Pay == 1 || isBuy_Pay == 2) {
                const ReportContent* name = grid.pGrid->GetDataAt(i, nameAt);
                const ReportContent* price = levelAt >= 0 ? grid.pGrid->GetDataAt(i, levelAt) : nullptr;
                const ReportContent* code = grid.pGrid->GetDataAt(i, codeAt);
                // The three lists grow together and also for a row without a record, so their
                // positions follow the report's rows and not m_stocks.
                stockNameValueArray.push_back(unionCellText(name));
                stockPriceValue.push_back(unionPriceText(unionCellText(price)));
                stockCodeValue.push_back(code ? unionTrimmed(unionCellText(code)) : std::string("0"));
            }
            if (!record) continue;
            // The name is at position 0 after the reordering, so this colours the name of a stock
            // found among the user's own.
            if (QMBCMsgWnd::FindUserStock(0, &record->Stock, 0) >= 0) row[0].clColor = kUnionOwnStockColour;
            // A stock and its row are added together, after the record check, so a selected grid
            // row is also the position in m_stocks.
            m_stocks.push_back(record->Stock);
            rows.push_back(std::move(row));
        }
        m_firstRow = grid.nFirstRow;
        // The report counts rows and pages from 0 and the grid from 1: first row 20 on page 1 is
        // shown as 21 on page 2.
        m_grid->startpos = grid.nFirstRow + 1;
        m_grid->nCurPage = grid.nActivePage + 1;
        m_grid->nPageCount = grid.nPageCount;
        m_grid->CreatePageData(rows, titles);
        m_grid->setNeedsDisplay();
        if (push) OpenAndCloseTimer(1, true, true, 0);
    }
    // This comes after the rows are rebuilt, because ShowListInfoView looks the selection up in
    // m_stocks. The flag stays set until some row is selected, and is cleared only after the call,
    // since SetStock reads it.
    if (m_bFirst && m_grid && m_grid->selectTableIndex() >= 0) {
        ShowListInfoView(m_grid->selectTableIndex());
        m_bFirst = 0;
    }
}
