#pragma once
// The groups of a combined ranking as the stock-list engine hands them over
// (one block per kind: the answer's 24-byte head with the kind, then 16-byte
// entries of code, price and ranking value) and the grid rows made of them:
// the stock's name, its price against the previous close and the ranking
// value in the kind's units, with the colours of the quote figures.
#include "core/StockRecords.h"
#include "quotes/QMBUIReportGridView.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

struct GeneralSortEntry {
    CodeInfo code{};
    std::int32_t price = 0;  // 0: no trade yet
    std::int32_t value = 0;  // in the kind's units
};

struct CombinedRankingBlock {
    std::int16_t kind = 0;
    std::int16_t minutes = 0;  // of the N-minute rankings
    std::vector<GeneralSortEntry> entries;
};

// The block, or none when it is shorter than its head or counts entries
// below zero; entries the bytes do not hold in full are left out.
std::optional<CombinedRankingBlock> ParseCombinedRankingBlock(const char* pBlock, std::int32_t nLen);

// The window title of a kind; the N-minute kinds name their minutes when
// they are 1 to 15. Empty for a kind that is none of the nine.
std::string CombinedRankingTitle(std::int16_t kind, int minutes);

// The ranking value as shown: the kind's divisor, two decimals and unit,
// every sign character left out.
std::string CombinedRankingValueText(std::int16_t kind, std::int32_t value);

// One row of a group: the stock and its name, price and value cells.
struct CombinedRankingRow {
    StockUserInfo stock{};
    QMBHQGridData name, price, value;
};

// The code-table record of a code, or none when the tables lack it.
using StockInitLookup = std::function<const StockInitInfo*(const CodeInfo&)>;

// The rows of a block: entries of market type 0 or unknown to the code
// tables are left out. Cells that differ from the same cell of the
// previous rows are marked changed.
std::vector<CombinedRankingRow> MakeCombinedRankingRows(const CombinedRankingBlock& block,
                                                        const StockInitLookup& lookup,
                                                        const std::vector<CombinedRankingRow>& previous);

// The lookup through the loaded code tables.
StockInitLookup CodeTableLookup();
