/*
 * Makes chart objects through one table with a maker per kind. The table is shared by all callers,
 * so an installed maker stays until it is replaced or reset. MakeChartObject returns null for a
 * kind whose entry is empty, and callers must check for that.
 */
#include "market/ChartObjectMakers.h"

#include "market/QMBCReportBase.h"
#include "market/QMBFinanceShow.h"
#include "market/QMBRealInfoF10.h"
#include "market/QMBScrolReport.h"

#include <array>

namespace {

// NowAndTrace must stay the last enumerator: its value 8 gives 9 entries, and a kind added after
// it would index past the table.
constexpr std::size_t kKinds = static_cast<std::size_t>(ChartObjectKind::NowAndTrace) + 1;

template <class Object>
ChartObjectMaker makerOf() {
    return [](const QMBCOrvRect& rect, QMBCMsgWnd* pMsgWnd) { return std::make_unique<Object>(rect, pMsgWnd); };
}

ChartObjectMaker defaultMaker(ChartObjectKind kind) {
    switch (kind) {
    case ChartObjectKind::ReportBase:
        return makerOf<QMBCReportBase>();
    case ChartObjectKind::RealInfoF10:
        return makerOf<QMBRealInfoF10>();
    case ChartObjectKind::FinanceShow:
        return makerOf<QMBFinanceShow>();
    case ChartObjectKind::ScrolReport:
        return makerOf<QMBScrolReport>();
    default:
        return {};
    }
}

std::array<ChartObjectMaker, kKinds>& makers() {
    // Built on the first call, so a maker can be installed even during static initialisation.
    static std::array<ChartObjectMaker, kKinds> all = [] {
        std::array<ChartObjectMaker, kKinds> defaults;
        for (std::size_t i = 0; i < kKinds; ++i) defaults[i] = defaultMaker(static_cast<ChartObjectKind>(i));
        return defaults;
    }();
    return all;
}

}  // namespace

void SetChartObjectMaker(ChartObjectKind kind, ChartObjectMaker maker) {
    // For a kind without a default, an empty maker empties the entry again.
    makers()[static_cast<std::size_t>(kind)] = maker ? std::move(maker) : defaultMaker(kind);
}

std::unique_ptr<QMBCBase> MakeChartObject(ChartObjectKind kind, const QMBCOrvRect& rect, QMBCMsgWnd* pMsgWnd) {
    const ChartObjectMaker& maker = makers()[static_cast<std::size_t>(kind)];
    return maker ? maker(rect, pMsgWnd) : nullptr;
}

void ResetChartObjectMakers() {
    for (std::size_t i = 0; i < kKinds; ++i) makers()[i] = defaultMaker(static_cast<ChartObjectKind>(i));
}
