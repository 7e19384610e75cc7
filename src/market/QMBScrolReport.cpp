/*
 * Keeps two fixed index rows, asks the server for their quotes, stores the replies as twelve
 * numbers per row and paints them as one strip. InitData has to come first, since requests,
 * answers and drawing all work on the rows it creates. Replies enter through OnUpdateData: a
 * real-time answer goes to UpdataRow by position, a push to UpdataPaimingRow by code, and both end
 * in fillSlots. Draw has PreDrawContent turn the slots into text cells of the grid and DrawModen
 * paint those cells, so a new value shows with the next Draw.
 */
#include "market/QMBScrolReport.h"

#include "core/ByteWriter.h"
#include "core/QMBCDisStyleObj.h"
#include "core/QMBCOrvCDC.h"
#include "core/QMBStringFunctions.h"
#include "market/QMBCDealInitStock.h"
#include "market/QMBCMsgWnd.h"
#include "market/QMBFinanceData.h"
#include "market/QuoteAnswers.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>
#include <optional>
#include <span>
#include <string>

namespace {

constexpr std::int32_t kRows = 2;
constexpr std::int32_t kColumns = 4;
// Name, value, percent and change. The widths add up to 194, and with kRowGap a row takes 200.
constexpr std::int32_t kColumnWidths[kColumns] = {20, 64, 60, 50};
constexpr std::int32_t kDefaultFontSize = 16;
constexpr char kFontName[] = "Arial";
constexpr int kStripFontSize = 16;
constexpr int kNameFontSize = 14;
constexpr int kNameInset = 2;
constexpr int kRowGap = 6;
constexpr std::uint32_t kSeparatorColour = 0x7F7F7F;
constexpr std::int32_t kRequestBytes = 44;
constexpr std::int32_t kScrolReportMaskNoPlus = 1;
constexpr std::int32_t kScrolMaskPercent = 69;
constexpr std::int32_t kScrolReportMaskChange = 497;
constexpr std::int16_t kScrolPercentDecimals = 2;

struct FixedRow {
    std::uint16_t market;
    const char* code;
    const char* name;
    const char* pinyin;
};

constexpr FixedRow kFixedRows[kRows] = {
    {0x1100, "1A0001", "沪", "SZZS"},
    {0x1200, "2A01", "深", "SZCZ"},
};

// Copies the characters without their terminator; the zeroed record supplies the bytes after a
// short code such as "2A01". Table texts must fit their fields.
StockUserInfo fixedStock(const FixedRow& fixed) {
    StockUserInfo stock{};
    stock.m_ciStockCode.m_cCodeType = fixed.market;
    std::memcpy(stock.m_ciStockCode.m_cCode, fixed.code, std::strlen(fixed.code));
    SetStockInfoName(std::string(fixed.name), &stock);
    std::memcpy(stock.m_cStockPYJC, fixed.pinyin, std::strlen(fixed.pinyin));
    // Non-zero until an answer or a push brings the previous close, because PreDrawContent passes
    // the close as the unit of the percent.
    stock.m_lPrevClose = 1;
    return stock;
}

// Drops the fraction towards zero (12.9 gives 12, -12.9 gives -12). NaN and infinity become 0, and
// the clamp runs in double because a float cannot hold the largest int32 exactly; casting a value
// out of range would be undefined.
std::int32_t toInt(float value) {
    if (!std::isfinite(value)) return 0;
    const double whole = std::trunc(static_cast<double>(value));
    return static_cast<std::int32_t>(std::clamp<double>(whole, std::numeric_limits<std::int32_t>::min(),
                                                        std::numeric_limits<std::int32_t>::max()));
}

// Saturates instead of wrapping: 3,000,000,000 becomes 2,147,483,647.
std::int32_t clamped(std::int64_t value) {
    return static_cast<std::int32_t>(
        std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

QMBScrolReport::QMBScrolReport(const QMBCOrvRect& rect, QMBCMsgWnd* pMsgWnd)
    : QMBCBase(rect, pMsgWnd, nullptr), m_pGridData(std::make_unique<QMBUserReportGridData>()) {
    // Without a global style the size falls back to 16. DrawModen later uses m_szFontSize.cx as
    // the text height when it centres the strip.
    const std::int32_t size = g_pDefStyle ? g_pDefStyle->m_nReportFontSize : kDefaultFontSize;
    m_szFontSize = QMBCOrvSizeMake(size, size);
    m_pReportFont = QMBCMacFont::CreateFontName(kFontName, m_szFontSize.cx);
    m_nColWidth.reset(new std::int32_t[kColumns]);
    std::copy(std::begin(kColumnWidths), std::end(kColumnWidths), m_nColWidth.get());
}

QMBScrolReport::~QMBScrolReport() { Delete(); }

// Afterwards hasRows is false and FindRealtimeRow returns -1, so late draws and pushes do nothing.
// InitData can create rows again, but not the grid or the widths, which drawing needs too.
void QMBScrolReport::Delete() {
    m_pData.reset();
    m_nRowCount = 0;
    m_nColCount = 0;
    m_nColWidth.reset();
    m_pReportFont.reset();
    m_pGridData.reset();
}

void QMBScrolReport::SetSize(const QMBCOrvRect& rect) {
    if (!QMBIsRectEmpty(&rect)) m_DrawRect = rect;
}

void QMBScrolReport::Draw(QMBCOrvCDC* pDC) {
    if (!m_pMsgWnd || !pDC) return;
    // The order matters: DrawModen reads only the cells that this step has just rebuilt.
    PreDrawContent(pDC);
    DrawModen(pDC);
}

// ---- Rows ----

void QMBScrolReport::InitData() {
    if (m_pData) return;
    m_pData.reset(new QMBUserReportData[kRows]);
    for (std::int32_t i = 0; i < kRows; ++i) {
        m_pData[i].Data(kValueSlots);
        m_pData[i].SetStockInfo(fixedStock(kFixedRows[i]));
    }
    // Both counts are set before CutPageT: a different row count would make it replace the filled
    // rows with blank ones, and a column count of 0 would make the grid ignore the new size.
    m_nRowCount = kRows;
    m_nColCount = kColumns;
    CutPageT(0);
}

// InitData should have run before: rows created here have value slots but no stock code, and while
// m_nColCount is 0 the grid keeps its old size. Resizing also clears the cells, which the next
// Draw fills again.
void QMBScrolReport::CutPageT(int) {
    if (m_nRowCount != kRows || !m_pData) {
        m_pData.reset(new QMBUserReportData[kRows]);
        for (std::int32_t i = 0; i < kRows; ++i) m_pData[i].Data(kValueSlots);
        m_nRowCount = kRows;
    }
    if (m_pGridData) m_pGridData->SetSize(kRows, m_nColCount);
}

void QMBScrolReport::GetStockList(CodeList* ayStock) {
    if (!ayStock || !m_pData) return;
    for (std::int32_t i = 0; i < m_nRowCount; ++i) ayStock->push_back(m_pData[i].Stock.m_ciStockCode);
}

void QMBScrolReport::Set(const StockUserInfo* pStock) {
    if (!pStock) return;
    // The search also gives -1 when there are no rows, so a found index needs no further check.
    const int row = FindRealtimeRow(pStock->m_ciStockCode, 0, m_nRowCount);
    if (row >= 0) m_pData[row].SetStockInfo(*pStock);
}

int QMBScrolReport::FindRealtimeRow(const CodeInfo& code, int nStar, int nEnd) const {
    if (!m_pData) return -1;
    // The range is cut to the existing rows, so a caller may pass kRows even while m_nRowCount is
    // 0.
    for (int i = std::max(nStar, 0); i < std::min(nEnd, m_nRowCount); ++i)
        if (QMBSameCodeInfo(m_pData[i].Stock.m_ciStockCode, code)) return i;
    return -1;
}

// ---- Requests ----

std::unique_ptr<char[]> QMBScrolReport::buildRequest(std::uint8_t nPacketIndex, std::int32_t& nLen) const {
    nLen = 0;
    // Both codes are needed, so without two rows there is no packet and nLen stays 0.
    if (!m_pData || m_nRowCount < kRows) return nullptr;
    // Zero-filled, so bytes that the writer does not reach are sent as 0.
    std::unique_ptr<char[]> packet(new (std::nothrow) char[kRequestBytes]());
    if (!packet) return nullptr;
    ByteWriter writer(packet.get(), kRequestBytes);
    writer.writeU16(HQ_REALTIME);
    writer.writeU8(nPacketIndex);
    writer.writeU8(0);
    // OnUpdateData compares the key of an answer with GetKey and drops answers to other requests.
    writer.writeI32(GetKey());
    writer.writeRecord(CodeInfo{});
    writer.writeI16(kRows);
    writer.writeU16(0);
    // The codes go out in row order because OnReportData assigns the answered items to rows by
    // position.
    for (std::int32_t i = 0; i < kRows; ++i) writer.writeRecord(m_pData[i].Stock.m_ciStockCode);
    nLen = kRequestBytes;
    return packet;
}

void QMBScrolReport::RequestData(const StockUserInfo*) {
    if (!m_pMsgWnd) return;
    std::int32_t length = 0;
    std::unique_ptr<char[]> request = buildRequest(static_cast<std::uint8_t>(QMBPacketIndex(0) + 1), length);
    if (!request) return;
    QuotePacketList packets;
    QuoteLengthList lengths;
    packets.push_back(std::move(request));
    lengths.push_back(length);
    std::int32_t packedLength = 0;
    const std::unique_ptr<char[]> packed = m_pMsgWnd->GetUnionPack(packets, lengths, packedLength);
    // Every early return leaves m_nCommState as it was; only after the send does it drop to 0.
    if (!packed) return;
    m_pMsgWnd->SendData(packed.get(), packedLength);
    m_nCommState = 0;
}

// Unlike RequestData this sends nothing and leaves m_nCommState alone; the caller gets ownership
// of the packet. Packet and length are added together so that the two lists stay in step. The
// stock pointers point into m_pData and are valid only until Delete or CutPageT replaces the rows.
void QMBScrolReport::GetReportCommData(std::uint8_t nPacketIndex, QuotePacketList* ayReqData,
                                       QuoteLengthList* ayReqLen, StockPointerList* ayStock, int) {
    if (!ayReqData || !ayReqLen) return;
    std::int32_t length = 0;
    std::unique_ptr<char[]> request = buildRequest(nPacketIndex, length);
    if (!request) return;
    ayReqData->push_back(std::move(request));
    ayReqLen->push_back(length);
    if (ayStock)
        for (std::int32_t i = 0; i < m_nRowCount; ++i) ayStock->push_back(&m_pData[i].Stock);
}

void QMBScrolReport::GetRequestData(const StockUserInfo*, std::uint8_t nPacketIndex, QuotePacketList* ayReqData,
                                    QuoteLengthList* ayReqLen, StockPointerList* ayStock) {
    GetReportCommData(nPacketIndex, ayReqData, ayReqLen, ayStock, 0);
}

// ---- Answers ----

void QMBScrolReport::OnUpdateData(const char* pData, std::int32_t nLen) {
    const std::span<const char> answer = QuoteAnswerBytes(pData, nLen);
    const std::optional<QuoteAnswerHead> head = ReadQuoteAnswerHead(answer);
    if (!head) return;
    const std::uint16_t type = head->type;
    const std::int32_t key = head->key;
    // Pushes are told apart by type alone, without a key check. One that arrives too early or
    // holds no items changes neither the state nor the rows.
    if (type == HQ_AUTO_PUSH) {
        const std::optional<std::int32_t> count = ReadQuotePushCount(answer);
        if (!IsCanRecvAutoPush() || !count || *count <= 0) return;
        m_nCommState = 2;
        // The window is refreshed only if the push held one of the strip's codes.
        if (UpdateAutoPaiming(pData, nLen) && m_pMsgWnd) m_pMsgWnd->RefreshCtrl(QMBCOrvRect{});
        return;
    }
    if (type != HQ_REALTIME || key != GetKey()) return;
    // The state moves on even if OnReportData then rejects the item count.
    m_nCommState = 1;
    OnReportData(pData, nLen);
    if (m_pMsgWnd) m_pMsgWnd->RefreshCtrl(QMBCOrvRect{});
}

void QMBScrolReport::OnReportData(const char* pData, std::int32_t nLen) {
    const std::optional<std::int32_t> count = ReadQuoteRealTimeCount(QuoteAnswerBytes(pData, nLen));
    // With any other count an item could land in the wrong row, so the whole answer is ignored.
    if (!count || *count != m_nRowCount) return;
    RealTimeItemReader items(pData, nLen, kRealTimeFirstItem, *count);
    RealTimeItem item{};
    for (int i = 0; items.next(item); ++i) UpdataRow(item, i);
}

void QMBScrolReport::UpdataRow(const RealTimeItem& item, int nDataPos) {
    // An item with market type 0 leaves its row as it was, while the caller's index still
    // advances, so the next item keeps its own row.
    if (!m_pData || nDataPos < 0 || nDataPos >= m_nRowCount || item.code.m_cCodeType == 0) return;
    QMBUserReportData& row = m_pData[nDataPos];
    // The code tables' name replaces the strip's short one.
    const StockInitInfo* known = g_pDealInitStock ? g_pDealInitStock->GetStockInitInfo(&item.code) : nullptr;
    if (known) row.SetStockInitInfo(*known);
    else row.SetStockCode(item.code);
    row.SetPreClose(static_cast<std::int32_t>(item.other.m_lPreClose));
    fillSlots(row, item, false);
}

// Items for other codes are skipped. A matching item counts as a change even if its values are the
// same, and if a code occurs twice the later item wins.
bool QMBScrolReport::UpdateAutoPaiming(const char* pData, std::int32_t nLen) {
    const std::optional<std::int32_t> count = ReadQuotePushCount(QuoteAnswerBytes(pData, nLen));
    if (!count) return false;
    RealTimeItemReader items(pData, nLen, kRealTimeFirstItem, *count);
    RealTimeItem item{};
    bool changed = false;
    while (items.next(item)) {
        const int row = FindRealtimeRow(item.code, 0, kRows);
        if (row < 0) continue;
        UpdataPaimingRow(item, row);
        changed = true;
    }
    return changed;
}

// Updates only the previous close and the slots; the name and code set by UpdataRow stay.
void QMBScrolReport::UpdataPaimingRow(const RealTimeItem& item, int nPos) {
    if (!m_pData || nPos < 0 || nPos >= m_nRowCount) return;
    m_pData[nPos].SetPreClose(static_cast<std::int32_t>(item.other.m_lPreClose));
    fillSlots(m_pData[nPos], item, true);
}

// The top four bits of the market type choose the record layout, for example 0x1100 & 0xF000 =
// 0x1000. Types without a case keep the slots they had.
void QMBScrolReport::fillSlots(QMBUserReportData& row, const RealTimeItem& item, bool bHongKong) const {
    if (!row.pValue || row.m_nValueCount < kValueSlots) return;
    ShareRealTimeData record{};
    // Copies no more than both sides hold; fields beyond a short record stay 0.
    std::memcpy(&record, item.record, static_cast<std::size_t>(std::min<int>(item.recordSize, sizeof record)));
    const std::uint16_t type = item.code.m_cCodeType;
    std::int32_t* slot = row.pValue.get();
    const auto common = [&](std::int32_t price, std::int32_t high, std::int32_t low, std::int32_t open) {
        // The three copies serve different cells: slot 0 the value and colour, slot 1 the percent,
        // slot 2 the change.
        slot[0] = slot[1] = slot[2] = price;
        slot[4] = static_cast<std::int32_t>(item.other.m_lCurrent);
        slot[5] = high;
        slot[6] = low;
        slot[9] = open;
    };
    switch (type & 0xF000) {
    case 0x1000: {
        const HSStockRealTime& s = record.m_nowData;
        common(s.m_lNewPrice, s.m_lMaxPrice, s.m_lMinPrice, s.m_lOpen);
        slot[3] = static_cast<std::int32_t>(s.m_lTotal);
        slot[11] = toInt(s.m_fAvgPrice);
        if (QMBIsIndexMarket(type)) {
            // An index gets no bid or ask, and its lot figure comes from the index layout instead
            // of the stock one.
            slot[7] = slot[8] = 0;
            slot[10] = record.m_indData.m_nHand;
        } else {
            slot[7] = s.m_lBuyPrice1;
            slot[8] = s.m_lSellPrice1;
            slot[10] = s.m_nHand;
        }
        break;
    }
    case 0x4000: case 0x5000: {
        const HSQHRealTime& q = record.m_qhData;
        common(q.m_lNewPrice, q.m_lMaxPrice, q.m_lMinPrice, q.m_lOpen);
        slot[3] = static_cast<std::int32_t>(q.m_lTotal);
        slot[7] = q.m_lBuyPrice1;
        slot[8] = q.m_lSellPrice1;
        slot[10] = q.m_nHand;
        // Futures keep the open interest here, where stocks keep the average price.
        slot[11] = q.m_lChiCangLiang;
        break;
    }
    case 0x8000: {
        const HSWHRealTime& w = record.m_whData;
        common(w.m_lNewPrice, w.m_lMaxPrice, w.m_lMinPrice, w.m_lOpen);
        // This layout fills no volume, lot or average, so those slots are zeroed rather than left
        // with old figures.
        slot[3] = 0;
        slot[7] = w.m_lBuyPrice;
        slot[8] = w.m_lSellPrice;
        slot[10] = slot[11] = 0;
        break;
    }
    case 0x2000: {
        // Only pushes pass true; a real-time answer leaves the slots of such a row untouched.
        if (!bHongKong) break;
        const HSHKStockRealTime& h = record.m_hkData;
        common(h.m_lNewPrice, h.m_lMaxPrice, h.m_lMinPrice, h.m_lOpen);
        slot[3] = static_cast<std::int32_t>(h.m_lTotal);
        slot[7] = h.m_lBuyPrice;
        slot[8] = h.m_lSellPrice;
        slot[10] = h.m_lMatchType;
        slot[11] = toInt(h.m_fAvgPrice);
        break;
    }
    default:
        break;
    }
}

// ---- Cells and drawing ----

void QMBScrolReport::PreDrawContent(QMBCOrvCDC*) {
    if (!hasRows() || !m_pGridData) return;
    m_pGridData->ClearData(-1);
    QMBCHqDataBuffer text;
    for (std::int32_t i = 0; i < kRows; ++i) {
        const QMBUserReportData& row = m_pData[i];
        const std::string name(QMBBufferText(row.GetStockName()));
        // The name is written before the checks below, so a row without usable values still has
        // its name cell.
        m_pGridData->SetAndChangeDataAt(name.c_str(), StyleColour(&QMBCDisStyleObj::m_nReportName), i, 0);
        if (!row.IsStock() || !row.pValue || row.m_nValueCount < kValueSlots) continue;

        const CodeInfo code = row.Stock.m_ciStockCode;
        const std::int32_t price = row.pValue[0];
        const std::int32_t close = row.Stock.m_lPrevClose;
        // Kept at 1 or more so that a unit of 0 never reaches the formatting.
        const std::int32_t unit = std::max<std::int32_t>(QMBCMsgWnd::GetStockPriceUnit(code.m_cCodeType), 1);
        const std::int16_t decimals = QMBCMsgWnd::GetStockPriceDecimal(&code, close);
        // With a close of 300000, a price of 303000 takes the up colour, 299000 the down colour,
        // and 300000 or no price white. All three figures share this colour.
        const std::int32_t colour = price < 1 || price == close ? StyleColour(&QMBCDisStyleObj::m_clWhite)
                                    : close < price             ? StyleColour(&QMBCDisStyleObj::m_UpColor)
                                                                : StyleColour(&QMBCDisStyleObj::m_DownColor);

        QMBCMsgWnd::LongToString(price, close, unit, decimals, &text, kScrolReportMaskNoPlus);
        m_pGridData->SetAndChangeDataAt(QMBBufferText(text).data(), colour, i, 1);

        // Close 300000 and price 303000 give 3000 * 100 = 300000, passed with the close as unit: a
        // ratio of 1, so 1 percent. The product is formed in 64 bits because a difference above
        // 21,474,836 would overflow 32 bits.
        const std::int32_t percent =
            close != 0 && row.pValue[1] != 0 ? clamped((static_cast<std::int64_t>(row.pValue[1]) - close) * 100) : 0;
        QMBCMsgWnd::LongToString(percent, 0, close, kScrolPercentDecimals, &text, price != 0 ? kScrolMaskPercent : kScrolReportMaskNoPlus);
        m_pGridData->SetAndChangeDataAt(QMBBufferText(text).data(), colour, i, 2);

        // A price slot of 0 means no quote yet, so the change is 0 and not minus the whole close.
        const std::int32_t change = row.pValue[2] != 0 ? clamped(static_cast<std::int64_t>(row.pValue[2]) - close) : 0;
        QMBCMsgWnd::LongToString(change, 0, unit, decimals, &text, price != 0 ? kScrolReportMaskChange : kScrolReportMaskNoPlus);
        m_pGridData->SetAndChangeDataAt(QMBBufferText(text).data(), colour, i, 3);
    }
}

void QMBScrolReport::DrawModen(QMBCOrvCDC* pDC) {
    if (!pDC || !hasRows() || !m_pGridData || !m_nColWidth) return;
    const int height = m_DrawRect.bottom - m_DrawRect.top;
    const int h = (height - m_szFontSize.cx) / 2;
    // Centres the text and lifts it by one: height 30 with size 16 gives h = 7 and y = top + 6. In
    // a low strip, such as height 18 with h = 1, the text starts at the top.
    const int y = h > 1 ? m_DrawRect.top + h - 1 : m_DrawRect.top;
    const std::shared_ptr<QMBCMacFont> stripFont = QMBCMacFont::CreateFontName(kFontName, kStripFontSize);
    const std::shared_ptr<QMBCMacFont> nameFont = QMBCMacFont::CreateFontName(kFontName, kNameFontSize);
    const std::shared_ptr<QMBCMacFont> previous = pDC->SelectObjectFont(stripFont);
    int x = m_DrawRect.left;
    for (std::int32_t i = 0; i < kRows; ++i) {
        // A row without a stock takes no width, so the next row moves into its place.
        if (!m_pData[i].IsStock()) continue;
        if (const ReportContent* name = m_pGridData->GetDataAt(i, 0)) {
            pDC->SelectObjectFont(nameFont);
            pDC->TextOut(x + kNameInset, y + kNameInset, name->m_szText, static_cast<std::uint32_t>(name->m_lColor), 0);
            // The name uses the smaller font; the figures that follow need the strip font back.
            pDC->SelectObjectFont(stripFont);
        }
        x += m_nColWidth[0];
        const bool priced = m_pData[i].pValue && m_pData[i].pValue[0] > 0;
        for (std::int32_t column = 1; column < kColumns; ++column) {
            // The width is added before drawing, so x is the right edge of the column. From left =
            // 0 the first row draws at 84, 144 and 194, puts its separator at 200, and the second
            // row starts there.
            x += m_nColWidth[column];
            const ReportContent* cell = m_pGridData->GetDataAt(i, column);
            if (!cell) continue;
            // The change always asks for its sign, the percent only once there is a price.
            const int showSign = column == 3 || (column == 2 && priced);
            QMBCMsgWnd::DrawText3(pDC, cell->m_szText, x, y, cell->m_lColor, 0, 1, showSign, 1, cell->m_bChanged);
        }
        x += kRowGap;
        pDC->Line(x, m_DrawRect.top + 1, x, m_DrawRect.bottom - 1, kSeparatorColour);
    }
    // Gives the context back with the font it came with.
    pDC->SelectObjectFont(previous);
}
