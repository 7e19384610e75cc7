#pragma once
// What the two plan lists share: the row data they hand the plan form, a
// dictionary of texts under the form's keys, taken from the row's cells by
// the column numbers the first page of the reply named.
#include "funds/VQJJExtendDingTouTradeView.h"
#include "trade/QMBUIBaseSearchComm.h"
#include "comm/ReplyCells.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

namespace fundplan {

using PageData = DingTouPageData;

// One key of the row data and the column number that fills it.
struct RowKey {
    const char* key;
    std::int32_t column;
};

// Every column within a row of count cells.
template <std::size_t N>
bool columnsFit(const std::int32_t (&columns)[N], std::int32_t count) {
    for (const std::int32_t column : columns)
        if (column < 0 || column >= count) return false;
    return true;
}

// The row's data under the keys; empty for a missing row.
template <std::size_t N>
PageData rowData(const QMBSearchRows& rows, std::int32_t row, const RowKey (&keys)[N]) {
    PageData data;
    if (row < 0 || static_cast<std::size_t>(row) >= rows.size()) return data;
    for (const RowKey& k : keys) data[k.key] = replycells::cell(rows[static_cast<std::size_t>(row)], k.column);
    return data;
}

}  // namespace fundplan

namespace fundplan {

// The three parts of a plan page W × H: the form at the top left, the
// information panel to its right and the list below both.
inline CGRect formFrame() {
    return CGRectMake(0, 0, VQJJExtendDingTouTradeView::kFormWidth, VQJJExtendDingTouTradeView::kFormHeight);
}
inline CGRect infoFrame(CGSize page) {
    return CGRectMake(VQJJExtendDingTouTradeView::kFormWidth, 0, VQJJExtendDingTouTradeView::kFormWidth,
                      page.height - VQJJExtendDingTouTradeView::kFormHeight);
}
inline CGRect listFrame(CGSize page) {
    return CGRectMake(0, VQJJExtendDingTouTradeView::kFormHeight, page.width,
                      page.height - VQJJExtendDingTouTradeView::kFormHeight);
}

}  // namespace fundplan
