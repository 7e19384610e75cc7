/*
 * Turns a binary ranking block into a title and coloured grid rows. ParseCombinedRankingBlock
 * yields the kind, the minutes and the entries; the title is made from the first two, the rows
 * from the kind and the entries. MakeCombinedRankingRows finds the stocks through the lookup it is
 * handed, for which CodeTableLookup offers the process-wide table. Nothing is kept between calls,
 * so the change flags depend on the caller passing the earlier rows back in. Colours come from
 * g_pDefStyle, or from fixed fallbacks while that is null.
 */
#include "quotes/CombinedRankingRows.h"

#include "core/ByteReader.h"
#include "core/QMBCDisStyleObj.h"
#include "core/QMBCHqDataBuffer.h"
#include "core/QMBStringFunctions.h"
#include "market/QMBCDealInitStock.h"
#include "market/QMBCMsgWnd.h"
#include "market/QMBCReportBase.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr std::size_t kHead = 24, kEntry = 16, kKindAt = 16, kCountAt = 18, kMinutesAt = 22;
constexpr std::int32_t kTenThousandLimit = 100000;
constexpr int kMaxNamedMinutes = 15;

std::int32_t styleColour(std::int32_t QMBCDisStyleObj::*field, std::int32_t fallback) {
    return g_pDefStyle ? (*g_pDefStyle).*field : fallback;
}

std::uint32_t neutral() { return static_cast<std::uint32_t>(styleColour(&QMBCDisStyleObj::m_clWhite, 0xFFFFFF)); }
std::uint32_t rising() { return static_cast<std::uint32_t>(styleColour(&QMBCDisStyleObj::m_UpColor, 0xFF0000)); }

// Kinds whose value takes the colour of the row's price.
bool priceColoured(std::int16_t kind) {
    return kind == SORT_RISE || kind == SORT_FALL || kind == SORT_QUICK_RISE || kind == SORT_QUICK_FALL ||
           kind == SORT_AMPLITUDE;
}

// Signs go wherever they stand, so a SORT_FALL value of -3250 shows as 3.25% and its direction is
// left to the colour.
std::string withoutSigns(const std::string& text) {
    std::string out;
    for (char c : text)
        if (c != ' ' && c != '-' && c != '+') out += c;
    return out;
}

std::string twoDecimals(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

}  // namespace

std::optional<CombinedRankingBlock> ParseCombinedRankingBlock(const char* pBlock, std::int32_t nLen) {
    // The cast keeps the comparison signed: a negative nLen is refused here instead of turning
    // into a huge size for the reader.
    if (!pBlock || nLen < static_cast<std::int32_t>(kHead)) return std::nullopt;
    ByteReader reader(pBlock, static_cast<std::size_t>(nLen));
    CombinedRankingBlock block;
    reader.seek(kKindAt);
    block.kind = reader.readI16();
    reader.seek(kCountAt);
    const std::int16_t count = reader.readI16();
    reader.seek(kMinutesAt);
    block.minutes = reader.readI16();
    // A count of 0 passes and gives a block without entries, which a caller can tell from the
    // nullopt of a bad head.
    if (!reader.ok() || count < 0) return std::nullopt;
    reader.seek(kHead);
    // The bytes present limit the announced count: a block of 56 bytes that announces 5 entries
    // yields (56 - 24) / 16 = 2.
    for (int i = 0; i < count && reader.has(kEntry); ++i) {
        GeneralSortEntry entry;
        entry.code.m_cCodeType = reader.readU16();
        const auto code = reader.readBytes(sizeof entry.code.m_cCode);
        std::memcpy(entry.code.m_cCode, code.data(), code.size());
        entry.price = reader.readI32();
        entry.value = reader.readI32();
        block.entries.push_back(entry);
    }
    return block;
}

std::string CombinedRankingTitle(std::int16_t kind, int minutes) {
    // With SORT_QUICK_RISE, 5 gives 5分钟涨幅排名, while 0 or 16 falls back to 快速涨幅排名.
    const bool named = minutes >= 1 && minutes <= kMaxNamedMinutes;
    switch (kind) {
        case SORT_RISE: return "今日涨幅排名";
        case SORT_QUICK_RISE: return named ? std::to_string(minutes) + "分钟涨幅排名" : "快速涨幅排名";
        case SORT_BID_RATIO_TOP: return "今日委比前排名";
        case SORT_FALL: return "今日跌幅排名";
        case SORT_QUICK_FALL: return named ? std::to_string(minutes) + "分钟跌幅排名" : "快速跌幅排名";
        case SORT_BID_RATIO_BOTTOM: return "今日委比后排名";
        case SORT_AMPLITUDE: return "今日震幅排名";
        case SORT_VOLUME_RATIO: return "今日量比排名";
        case SORT_AMOUNT: return "今日总金额排名";
        default: return {};
    }
}

std::string CombinedRankingValueText(std::int16_t kind, std::int32_t value) {
    const double v = value;
    std::string text;
    switch (kind) {
        case SORT_RISE:
        // These two kinds carry thousandths of a percent, so 10050 reads 10.05%; the default
        // branch takes hundredths, where 1005 reads the same.
        case SORT_FALL: text = twoDecimals(v / 1000) + "%"; break;
        case SORT_VOLUME_RATIO: text = twoDecimals(v / 100); break;
        case SORT_AMOUNT:
            // The value counts hundredths of 万: 99999 reads 999.99万, and from 100000 on the unit
            // changes, starting at 0.10亿.
            text = value < kTenThousandLimit ? twoDecimals(v / 100) + "万" : twoDecimals(v / 1000000) + "亿";
            break;
        default: text = twoDecimals(v / 100) + "%"; break;
    }
    return withoutSigns(text);
}

std::vector<CombinedRankingRow> MakeCombinedRankingRows(const CombinedRankingBlock& block,
                                                        const StockInitLookup& lookup,
                                                        const std::vector<CombinedRankingRow>& previous) {
    std::vector<CombinedRankingRow> rows;
    for (const GeneralSortEntry& entry : block.entries) {
        if (entry.code.m_cCodeType == 0) continue;
        // An entry without a record gives no row, so there may be fewer rows than entries; an
        // empty lookup gives no rows at all.
        const StockInitInfo* record = lookup ? lookup(entry.code) : nullptr;
        if (!record) continue;
        CombinedRankingRow row;
        row.stock = StockUserInfoFromInit(*record);
        row.name.nsName = QMBBufferText(GetStockInfoName(row.stock));
        row.name.clColor = neutral();

        const std::int32_t close = row.stock.m_lPrevClose;
        QMBCHqDataBuffer buffer;
        // An entry price of 0 is replaced by the previous close, which is then compared with
        // itself.
        std::string price = QMBCMsgWnd::LongToString(
            entry.price != 0 ? entry.price : close, close, QMBCMsgWnd::GetStockPriceUnit(row.stock.m_ciStockCode.m_cCodeType),
            QMBCMsgWnd::GetStockPriceDecimal(&row.stock.m_ciStockCode, close), &buffer, 0);
        // Unset means undecided: the first character of the price text may settle it, otherwise
        // the sign of entry.value does further down.
        std::optional<std::uint32_t> priceColour;
        const std::int32_t down = styleColour(&QMBCDisStyleObj::m_DownColor, 0x00FF00);
        if (!price.empty() && price.front() == '+') {
            priceColour = rising();
            price.erase(0, 1);
        } else if (!price.empty() && price.front() == '-') {
            priceColour = static_cast<std::uint32_t>(down);
            // With a down colour of -1 the minus stays in the text.
            if (down != -1) price.erase(0, 1);
        } else {
            if (!price.empty() && price.front() == ' ') price.erase(0, 1);
            // A price that never traded (and has no close) leaves its colour to the value.
            if (!price.empty() && price != "\u2014") priceColour = neutral();
        }
        row.price.nsName = price;

        row.value.nsName = CombinedRankingValueText(block.kind, entry.value);
        // A price without a text takes the colour of the value's sign.
        if (!priceColour)
            priceColour = entry.value > 0 ? rising() : entry.value < 0 ? static_cast<std::uint32_t>(down) : neutral();
        // priceColour is set on every path by now, so it can be dereferenced.
        const std::uint32_t valueColour = priceColoured(block.kind) ? *priceColour : neutral();
        row.price.clColor = priceColour.value_or(neutral());
        row.value.clColor = valueColour;

        const std::size_t at = rows.size();
        // Cells are compared by position, not by stock: if two stocks swap places, each is
        // measured against the other's old cells. Texts and colours must be complete before this
        // step, because whole cells are handed over.
        if (at < previous.size()) {
            const CombinedRankingRow& before = previous[at];
            row.name.cChanged = !QMBHQGridData::IsSameData(&row.name, &before.name);
            row.price.cChanged = !QMBHQGridData::IsSameData(&row.price, &before.price);
            row.value.cChanged = !QMBHQGridData::IsSameData(&row.value, &before.value);
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

StockInitLookup CodeTableLookup() {
    // The global is read when the lookup runs, not when it is made, so the lookup may be created
    // before the table exists; until then it returns null and no rows result.
    return [](const CodeInfo& code) -> const StockInitInfo* {
        return g_pDealInitStock ? g_pDealInitStock->GetStockInitInfo(&code) : nullptr;
    };
}
