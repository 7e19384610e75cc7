/*
 * Shows one ranking kind as a titled grid inside a picture frame. A data block is parsed, dropped
 * unless it is of this window's kind, compared with the previous rows and then handed to the grid,
 * while the matching stocks go to m_stocks. A selected row is looked up there and reported to the
 * page through the delegate. m_bFirst stays true until the first block has been shown, and until
 * then selections in the other windows are left alone.
 */
#include "quotes/VQHQGridTableSpe.h"

#include "core/QMBCDisStyleObj.h"
#include "core/QMBCSystermConfig.h"
#include "market/QMBCReportBase.h"
#include "market/QuoteHost.h"
#include "platform/graphics/CGColor.h"
#include "platform/graphics/UIFont.h"
#include "shell/QMBUIBaseMessage.h"


namespace {

constexpr int kHQGridTableSpeTitleFontSize = 16;
constexpr int kColumns = 3;
constexpr int kStockPageOnReturn = 2;
constexpr std::int64_t kTrendFromList = 1, kStockFromList = 2;

// The column of a window among the nine, by its kind.
int columnOfKind(int kind) {
    // The position in g_aySortType gives the column: index 5 is 5 % 3 = 2, the right one. A kind
    // not in the table counts as left.
    for (int i = 0; i < 9; ++i)
        if (g_aySortType[i] == kind) return i % kColumns;
    return 0;
}

}  // namespace

// ---- Layout ----

void VQHQGridTableSpe::InitData() {
    VQUIFrameImageView::InitData();
    userImgFrame = 1;
    centerFill = 1;
    frameFill = 1;
    topMargin = kTitleHeight;
    m_bFirst = true;
    m_bDoubleClick = false;
    // -1 is out of range, so the style is worked out from the page type and orientation.
    LoadAllImage(-1);
}

void VQHQGridTableSpe::CreateSubView() {
    // Several methods call this because any of them may come first; the check makes the later
    // calls do nothing.
    if (m_grid) return;
    m_grid = platform::New<QMBUIReportGridView>(CGRectZero);
    m_grid->delegate = this;
    m_grid->userImgFrame = 0;  // the window's own picture frames the rows
    m_grid->setBackgroundColor(platform::UIColor::clearColor());
    m_grid->SetShowLeft(1);
    m_grid->SetShowTop(1);
    m_grid->SetShowFlush(1);
    addSubview(m_grid);
    m_title = platform::New<platform::UILabel>(CGRectZero);
    m_title->setBackgroundColor(platform::UIColor::clearColor());
    m_title->setTextColor(platform::UIColor::colorWithRed(255 / 255.0, 190 / 255.0, 66 / 255.0, 1));
    m_title->setTextAlignment(platform::UITextAlignment::Center);
    m_title->setFont(platform::UIFont::systemFontOfSize(kHQGridTableSpeTitleFontSize));
    addSubview(m_title);
}

void VQHQGridTableSpe::setFrame(CGRect frame) {
    VQUIFrameImageView::setFrame(frame);
    CreateSubView();
    m_title->setFrame(CGRectMake(0, 0, frame.size.width, kTitleHeight));
    // Has to follow the base call, which gives the frame its new size.
    const CGRect content = GetContentRect();
    // The cast comes before the division, so the width is a whole number: a content width of 341
    // gives 331 / 3 = 110.
    m_grid->setM_nDefaultCellWidth(static_cast<int>(content.size.width - 2 * kGridInset) / kColumns);
    m_grid->setFrame(CGRectInset(content, kGridInset, kGridInset));
}

void VQHQGridTableSpe::SetPageInfo(int nKind, int nMinutes) {
    setPageType(nKind);
    const std::string title = CombinedRankingTitle(static_cast<std::int16_t>(nKind), nMinutes);
    CreateSubView();
    // An empty title leaves the text shown before.
    if (!title.empty()) m_title->setText(title);
}

void VQHQGridTableSpe::SetFillImageStyle(bool bPortrait) {
    // Set before LoadAllImage, because GetFrameStyle reads it to choose between the landscape and
    // portrait pictures.
    bUpDown = bPortrait;
    CreateSubView();
    m_grid->SetSelectImage(platform::UIImage::imageNamed(bPortrait ? "Spacial选中背景竖.png" : "Spacial选中背景.png"));
    LoadAllImage(GetFrameStyle());
    setNeedsDisplayAll();
}

// A kind at index 4 is in column 1, so it gives style 1 in landscape and 4 in portrait, which are
// also the indexes into kCentres.
int VQHQGridTableSpe::GetFrameStyle() const { return columnOfKind(pageType()) + (bUpDown ? 3 : 0); }

void VQHQGridTableSpe::LoadAllImage(int nStyle) {
    static const char* const kCentres[6] = {"Spacial框背景_左.png",   "Spacial框背景_中.png",   "Spacial框背景_右.png",
                                            "Spacial框背景_左竖.png", "Spacial框背景_中竖.png", "Spacial框背景_右竖.png"};
    if (nStyle < 0 || nStyle > 5) nStyle = GetFrameStyle();
    frameStyle = nStyle;
    // The centre picture carries its own border: no corner or edge images.
    imgLeftTop = imgLeftBottom = imgRightTop = imgRightBottom = nullptr;
    imgTop = imgBottom = imgLeft = imgRight = nullptr;
    imgCenter = platform::UIImage::imageNamed(kCentres[nStyle]);
    frameSize = CGSizeMake(0, 0);
    frameSizeEx = CGSizeMake(0, 0);
    ResetMargin();
}

// ---- Blocks ----

void VQHQGridTableSpe::HandleReportData(const char* pBlock, std::int32_t nLen, int) {
    // A null block empties the window, whereas one that is unreadable, empty or of another kind
    // leaves the present rows standing.
    if (!pBlock) {
        m_stocks.clear();
        ayBackupGridData.clear();
        if (m_grid) m_grid->CleanContent();
        setNeedsDisplayAll();
        return;
    }
    const std::optional<CombinedRankingBlock> block = ParseCombinedRankingBlock(pBlock, nLen);
    if (!block || block->kind != pageType() || block->entries.empty()) return;
    // Compares with the rows of the previous block, so ayBackupGridData may be replaced only after
    // this call.
    std::vector<CombinedRankingRow> made = MakeCombinedRankingRows(*block, CodeTableLookup(), ayBackupGridData);
    if (made.empty()) return;
    const int kind = pageType();
    // The titles of these two kinds depend on a number of minutes, so the title follows the value
    // in the block.
    if (kind == SORT_QUICK_RISE || kind == SORT_QUICK_FALL) SetPageInfo(kind, block->minutes);
    // The list is never shrunk: it keeps room for the largest block seen.
    m_stocks.clear();
    std::vector<QMBHQGridRow> rows;
    rows.reserve(made.size());
    for (const CombinedRankingRow& row : made) {
        // Stocks and grid rows are added in step, because ShowListInfoView uses the grid's row
        // number as an index into m_stocks.
        m_stocks.push_back(row.stock);
        QMBHQGridData clear, white;
        clear.clColor = 0;
        white.clColor = static_cast<std::uint32_t>(g_pDefStyle ? g_pDefStyle->m_clWhite : 0xFFFFFF);
        rows.push_back({clear, row.name, row.price, row.value, white});
    }
    CreateSubView();
    m_grid->CreatePageData(rows, {});
    m_grid->setNeedsDisplayAll();
    ayBackupGridData = std::move(made);
    if (m_bFirst) announceFirst();
}

// Runs once, after the first accepted block. Only the SORT_RISE window reports its selected stock,
// which gives the page a starting stock; the others drop their selection. m_bFirst is cleared
// last, so this report does not ask the page to clear the other windows.
void VQHQGridTableSpe::announceFirst() {
    const int selected = m_grid ? m_grid->selectTableIndex() : -1;
    if (pageType() == SORT_RISE && selected >= 0)
        ShowListInfoView(selected);
    else if (m_grid)
        m_grid->ClearSelection();
    m_bFirst = false;
}

// ---- Selection ----

void VQHQGridTableSpe::OnSelectLine(platform::UIView*, int row, int clicked) {
    ShowListInfoView(row, clicked == 2);
}

void VQHQGridTableSpe::ShowListInfoView(int row, bool bDoubleClick) {
    if (row < 0 || row >= static_cast<int>(m_stocks.size())) return;
    // A copy, so the pointer passed on does not reach into m_stocks, which the next block clears.
    const StockUserInfo stock = m_stocks[static_cast<std::size_t>(row)];
    SetStock(&stock, bDoubleClick);
    if (VQHQGridTableSpeDelegate* page = delegate.get()) page->SetStockDelegate(this, &stock, !m_bFirst);
    if (!bDoubleClick) return;
    // A setting of 2 opens the stock page on a double tap; any other value, or no configuration,
    // opens the time-share page.
    if (g_pSystermConfig && g_pSystermConfig->m_bReturnQueryStock == kStockPageOnReturn)
        QMBUIBaseMessage::OnMsg(MSG_STOCK_PAGE, &stock, kStockFromList);
    else
        QMBUIBaseMessage::OnMsg(MSG_TREND_PAGE, &stock, kTrendFromList);
}

void VQHQGridTableSpe::UndoSelectedRow() {
    // Ignored before the first block has been shown, so that the selection announceFirst looks at
    // is still there.
    if (!m_bFirst && m_grid) m_grid->ClearSelection();
}

void VQHQGridTableSpe::SetStock(const StockUserInfo* pStock, bool bDoubleClick) {
    m_bDoubleClick = bDoubleClick;
    if (pStock) m_stock = *pStock;
    else m_stock.reset();
}

// ---- Drawing ----

void VQHQGridTableSpe::drawRect(CGRect rect) { OnDrawRect(rect); }

void VQHQGridTableSpe::setNeedsDisplayAll() {
    setNeedsDisplay();
    if (m_grid) m_grid->setNeedsDisplayAll();
}
