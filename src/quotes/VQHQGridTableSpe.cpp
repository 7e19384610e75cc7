#include "quotes/VQHQGridTableSpe.h"

#include "core/ByteReader.h"
#include "core/QMBCDisStyleObj.h"
#include "core/QMBCMacFilePath.h"
#include "core/QMBCSystermConfig.h"
#include "core/QMBStringFunctions.h"
#include "market/QMBCDealInitStock.h"
#include "market/QMBCMsgWnd.h"
#include "market/QMBCReportBase.h"
#include "market/QuoteHost.h"
#include "platform/graphics/CGColor.h"
#include "platform/graphics/UIFont.h"
#include "shell/QMBUIBaseMessage.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int kTitleFontSize = 16;
constexpr int kColumns = 3;
constexpr int kStockPageOnReturn = 2;
constexpr std::int64_t kTrendFromList = 1, kStockFromList = 2;
constexpr int kMinutesFrom = 1, kMinutesTo = 15;
constexpr std::int32_t kAmountInYi = 100000;

std::int32_t styleColour(std::int32_t QMBCDisStyleObj::*field, std::int32_t fallback) {
    return g_pDefStyle ? (*g_pDefStyle).*field : fallback;
}
std::int32_t neutral() { return styleColour(&QMBCDisStyleObj::m_clWhite, 0xFFFFFF); }

// Hundredths of |value| / divisor, rounded half up.
std::string twoDecimals(std::int32_t value, std::int64_t divisor) {
    const std::int64_t magnitude = std::llabs(static_cast<std::int64_t>(value));
    const std::int64_t hundredths = (magnitude * 100 + divisor / 2) / divisor;
    char text[32];
    std::snprintf(text, sizeof text, "%lld.%02lld", static_cast<long long>(hundredths / 100),
                  static_cast<long long>(hundredths % 100));
    return text;
}

// Sign characters are the colour's business, not the text's.
std::string withoutSigns(std::string text) {
    std::string out;
    for (char c : text)
        if (c != ' ' && c != '-' && c != '+') out += c;
    return out;
}

bool valueInPriceColour(int kind) {
    return kind == SORT_RISE || kind == SORT_QUICK_RISE || kind == SORT_FALL || kind == SORT_QUICK_FALL ||
           kind == SORT_AMPLITUDE;
}

// The column of a window among the nine, by its kind.
int columnOfKind(int kind) {
    for (int i = 0; i < 9; ++i)
        if (g_aySortType[i] == kind) return i % kColumns;
    return 0;
}

QMBHQGridData cell(std::string text, std::int32_t colour) {
    QMBHQGridData d;
    d.nsName = std::move(text);
    d.clColor = static_cast<std::uint32_t>(colour);
    return d;
}

}  // namespace

// ---- Blocks, titles and values ----

std::optional<SpacialBlock> VQHQGridTableSpe::ReadBlock(const char* pBlock, std::int32_t nLen) {
    if (!pBlock || nLen < static_cast<std::int32_t>(kBlockHead)) return std::nullopt;
    ByteReader reader(pBlock, static_cast<std::size_t>(nLen));
    reader.seek(16);
    SpacialBlock block;
    block.m_nSortType = reader.readI16();
    block.m_nSize = reader.readI16();
    reader.skip(2);
    block.m_nMinuteCount = reader.readI16();
    if (!reader.ok()) return std::nullopt;
    const std::size_t held = reader.remaining() / kEntryBytes;
    const std::size_t claimed = block.m_nSize > 0 ? static_cast<std::size_t>(block.m_nSize) : 0;
    if (claimed > held)
        QMBCMacFilePath::WriteLog("combined ranking block of kind " + std::to_string(block.m_nSortType) + " claims " +
                                  std::to_string(claimed) + " entries, holds " + std::to_string(held));
    const std::size_t n = std::min(claimed, held);
    block.entries.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        GeneralSortData entry;
        entry.m_ciStockCode.m_cCodeType = reader.readU16();
        const std::span<const char> code = reader.readBytes(sizeof entry.m_ciStockCode.m_cCode);
        std::memcpy(entry.m_ciStockCode.m_cCode, code.data(), code.size());
        entry.m_lNewPrice = reader.readI32();
        entry.m_lValue = reader.readI32();
        block.entries.push_back(entry);
    }
    return block;
}

std::string VQHQGridTableSpe::TitleOfKind(int nKind, int nMinutes) {
    const bool minutes = nMinutes >= kMinutesFrom && nMinutes <= kMinutesTo;
    char text[64];
    switch (nKind) {
    case SORT_RISE: return "今日涨幅排名";
    case SORT_QUICK_RISE:
        if (!minutes) return "快速涨幅排名";
        std::snprintf(text, sizeof text, "%d分钟涨幅排名", nMinutes);
        return text;
    case SORT_BID_RATIO_TOP: return "今日委比前排名";
    case SORT_FALL: return "今日跌幅排名";
    case SORT_QUICK_FALL:
        if (!minutes) return "快速跌幅排名";
        std::snprintf(text, sizeof text, "%d分钟跌幅排名", nMinutes);
        return text;
    case SORT_BID_RATIO_BOTTOM: return "今日委比后排名";
    case SORT_AMPLITUDE: return "今日震幅排名";
    case SORT_VOLUME_RATIO: return "今日量比排名";
    case SORT_AMOUNT: return "今日总金额排名";
    default: return "";
    }
}

std::string VQHQGridTableSpe::FormatValue(int nKind, std::int32_t lValue) {
    switch (nKind) {
    case SORT_RISE: case SORT_FALL: return twoDecimals(lValue, 1000) + "%";
    case SORT_VOLUME_RATIO: return twoDecimals(lValue, 100);
    case SORT_AMOUNT:
        return lValue < kAmountInYi ? twoDecimals(lValue, 100) + "万" : twoDecimals(lValue, 1000000) + "亿";
    default: return twoDecimals(lValue, 100) + "%";
    }
}

// ---- Layout ----

void VQHQGridTableSpe::InitData() {
    VQUIFrameImageView::InitData();
    userImgFrame = 1;
    centerFill = 1;
    frameFill = 1;
    topMargin = kTitleHeight;
    m_bFirst = true;
    m_bDoubleClick = false;
    LoadAllImage(-1);
}

void VQHQGridTableSpe::CreateSubView() {
    if (m_grid) return;
    m_grid = platform::New<QMBUIReportGridView>(CGRectZero);
    m_grid->delegate = this;
    m_grid->setBackgroundColor(platform::UIColor::clearColor());
    m_grid->SetShowLeft(1);
    m_grid->SetShowTop(1);
    m_grid->SetShowFlush(1);
    addSubview(m_grid);
    m_title = platform::New<platform::UILabel>(CGRectZero);
    m_title->setBackgroundColor(platform::UIColor::clearColor());
    m_title->setTextColor(platform::UIColor::colorWithRed(255 / 255.0, 190 / 255.0, 66 / 255.0, 1));
    m_title->setTextAlignment(platform::UITextAlignment::Center);
    m_title->setFont(platform::UIFont::systemFontOfSize(kTitleFontSize));
    addSubview(m_title);
}

void VQHQGridTableSpe::setFrame(CGRect frame) {
    VQUIFrameImageView::setFrame(frame);
    CreateSubView();
    m_title->setFrame(CGRectMake(0, 0, frame.size.width, kTitleHeight));
    const CGRect content = GetContentRect();
    m_grid->setM_nDefaultCellWidth(static_cast<int>(content.size.width - 2 * kGridInset) / kColumns);
    m_grid->setFrame(CGRectInset(content, kGridInset, kGridInset));
}

void VQHQGridTableSpe::SetPageInfo(int nKind, int nMinutes) {
    setPageType(nKind);
    const std::string title = TitleOfKind(nKind, nMinutes);
    CreateSubView();
    if (!title.empty()) m_title->setText(title);
}

void VQHQGridTableSpe::SetFillImageStyle(bool bPortrait) {
    bUpDown = bPortrait;
    CreateSubView();
    if (QMBUIHQINCenterView* cells = m_grid->m_pINCenterView())
        cells->selectImage = platform::UIImage::imageNamed(bPortrait ? "Spacial选中背景竖.png" : "Spacial选中背景.png");
    LoadAllImage(GetFrameStyle());
    setNeedsDisplayAll();
}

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
    if (!pBlock) {
        m_stocks.clear();
        m_entries.clear();
        ayBackupGridData.clear();
        if (m_grid) m_grid->CleanContent();
        setNeedsDisplayAll();
        return;
    }
    const std::optional<SpacialBlock> block = ReadBlock(pBlock, nLen);
    if (!block || block->m_nSortType != pageType() || block->m_nSize <= 0) return;
    std::vector<StockUserInfo> stocks;
    std::vector<GeneralSortData> entries;
    stocks.reserve(std::max(m_stocks.capacity(), block->entries.size()));
    for (const GeneralSortData& entry : block->entries) {
        if (entry.m_ciStockCode.m_cCodeType == 0) continue;
        const StockInitInfo* record = g_pDealInitStock ? g_pDealInitStock->GetStockInitInfo(&entry.m_ciStockCode) : nullptr;
        if (!record) continue;
        // The record's 12 name bytes: the 4 bytes after them are its initials.
        stocks.push_back(StockUserInfoFromInit(*record));
        entries.push_back(entry);
    }
    if (stocks.empty()) return;
    m_stocks = std::move(stocks);
    m_entries = std::move(entries);
    const int kind = pageType();
    if (kind == SORT_QUICK_RISE || kind == SORT_QUICK_FALL) SetPageInfo(kind, block->m_nMinuteCount);
    std::vector<QMBHQGridRow> rows;
    rows.reserve(m_stocks.size());
    for (std::size_t i = 0; i < m_stocks.size(); ++i)
        rows.push_back(rowOf(m_stocks[i], m_entries[i], kind, static_cast<int>(i)));
    CreateSubView();
    m_grid->CreatePageData(rows, {});
    m_grid->setNeedsDisplayAll();
    ayBackupGridData = std::move(rows);
    if (m_bFirst) announceFirst();
}

QMBHQGridRow VQHQGridTableSpe::rowOf(const StockUserInfo& stock, const GeneralSortData& entry, int kind, int row) const {
    const std::int32_t up = styleColour(&QMBCDisStyleObj::m_UpColor, 0xFF0000);
    const std::int32_t down = styleColour(&QMBCDisStyleObj::m_DownColor, 0x00FF00);
    QMBHQGridRow cells;
    cells.push_back(cell("", 0));
    cells.push_back(cell(std::string(QMBBufferText(GetStockInfoName(stock))), neutral()));

    const std::uint16_t market = stock.m_ciStockCode.m_cCodeType;
    const std::int32_t price = entry.m_lNewPrice != 0 ? entry.m_lNewPrice : stock.m_lPrevClose;
    QMBCHqDataBuffer buffer;
    const char* formatted = QMBCMsgWnd::LongToString(price, stock.m_lPrevClose, QMBCMsgWnd::GetStockPriceUnit(market),
                                                     QMBCMsgWnd::GetStockPriceDecimal(&stock.m_ciStockCode, stock.m_lPrevClose),
                                                     &buffer, 0);
    std::string priceText = formatted ? formatted : "";
    std::optional<std::int32_t> priceColour;
    if (!priceText.empty()) {
        if (priceText.front() == '+') {
            priceColour = up;
            priceText.erase(0, 1);
        } else if (priceText.front() == '-') {
            priceColour = down;
            if (down != -1) priceText.erase(0, 1);
        } else {
            priceColour = neutral();
            if (priceText.front() == ' ') priceText.erase(0, 1);
        }
    }
    if (!priceColour)
        priceColour = entry.m_lValue > 0 ? up : entry.m_lValue < 0 ? down : neutral();
    cells.push_back(cell(priceText, *priceColour));
    cells.push_back(cell(withoutSigns(FormatValue(kind, entry.m_lValue)),
                         valueInPriceColour(kind) ? *priceColour : neutral()));
    cells.push_back(cell("", 0xFFFFFF));
    for (int col = 1; col <= 3; ++col)
        if (IsSpacialChange(cells[static_cast<std::size_t>(col)], row, col)) cells[static_cast<std::size_t>(col)].cChanged = 1;
    return cells;
}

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
    const StockUserInfo stock = m_stocks[static_cast<std::size_t>(row)];
    SetStock(&stock, bDoubleClick);
    if (VQHQGridTableSpeDelegate* page = delegate.get()) page->SetStockDelegate(this, &stock, !m_bFirst);
    if (!bDoubleClick) return;
    if (g_pSystermConfig && g_pSystermConfig->m_bReturnQueryStock == kStockPageOnReturn)
        QMBUIBaseMessage::OnMsg(MSG_STOCK_PAGE, &stock, kStockFromList);
    else
        QMBUIBaseMessage::OnMsg(MSG_TREND_PAGE, &stock, kTrendFromList);
}

bool VQHQGridTableSpe::IsSpacialChange(const QMBHQGridData& cell, int row, int col) const {
    if (row < 0 || col < 0 || row >= static_cast<int>(ayBackupGridData.size())) return false;
    const QMBHQGridRow& before = ayBackupGridData[static_cast<std::size_t>(row)];
    if (col >= static_cast<int>(before.size())) return false;
    return !QMBHQGridData::IsSameData(&before[static_cast<std::size_t>(col)], &cell);
}

void VQHQGridTableSpe::UndoSelectedRow() {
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
