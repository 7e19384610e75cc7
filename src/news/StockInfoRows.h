#pragma once
// The rows of the intraday information list, apart from its view: a reply's
// GRID0 rows become items by the heading count (2 to 6) the list shows, each
// item's text holding six slots, each followed by "|" (title, time, rating,
// industry, institution, target price); and a row's text becomes what each
// column shows. An error reply is the one item of node flag -1 carrying its
// "ErrorMessage".
#include "news/QMBImforItem.h"

#include <array>
#include <string>

class QMBCInfoBase;
class QMBCJyDataParse;

namespace stockinfo {

// The columns in the order of the row labels' tags (1 to 7).
enum Column { kStockName, kTitle, kGrade, kTargetPrice, kMechanism, kIndustry, kTime, kColumns };
using ColumnTexts = std::array<std::string, kColumns>;

// Replaces the items by those of the reply; a "MaxCount" becomes the
// builder's total (when one is given). Rows missing a cell the heading count
// needs are left out.
void ReplyItems(QMBImforItemArray& items, const QMBCJyDataParse& reply, int nHeads, QMBCInfoBase* pInfoBase);

// What each column of a row shows of its text for the heading count; all
// empty for a count outside 2 to 6.
ColumnTexts ShownColumns(const std::string& text, int nHeads);

}  // namespace stockinfo
