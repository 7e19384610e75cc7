/*
 * Finds a page's row in kPlainQueries and turns its two flags into one of four set-up calls.
 */
#include "trade/PlainQueries.h"

const PlainQuery* FindPlainQuery(std::int64_t nPage) {
    for (const PlainQuery& row : kPlainQueries)
        if (row.page == nPage) return &row;
    return nullptr;
}

bool SetPlainQuery(QMBUIBaseSearchComm* query, std::int64_t nPage) {
    const PlainQuery* row = FindPlainQuery(nPage);
    if (!query || !row) return false;
    // Action "115" is dated but not margin, so it goes through SetSearchExtand.
    if (row->dated)
        row->margin ? query->SetRZRQSearchExtand(row->action, 0, 0) : query->SetSearchExtand(row->action, 0, 0);
    else
        row->margin ? query->SetRZRQSearchSimple(row->action) : query->SetSearchSimple(row->action);
    return true;
}
