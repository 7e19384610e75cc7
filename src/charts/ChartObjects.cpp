/*
 * Ties each of five chart kinds to a maker that builds its class, so a chart can be made from its
 * kind alone.
 */
#include "charts/ChartObjects.h"

#include "charts/QMBCFenshiAnalysis.h"
#include "charts/QMBCNowAndTrace.h"
#include "charts/QMBCTechAnalysis.h"
#include "charts/QMBCTraceBottomBox.h"
#include "charts/QMBCTraceBox.h"
#include "market/ChartObjectMakers.h"

namespace {

template <class Object>
void install(ChartObjectKind kind) {
    // Captures nothing: the class comes from the template argument, and the unique_ptr hands
    // ownership to the maker's caller.
    SetChartObjectMaker(kind, [](const QMBCOrvRect& rect, QMBCMsgWnd* pMsgWnd) {
        return std::make_unique<Object>(rect, pMsgWnd);
    });
}

}  // namespace

void InstallChartObjectMakers() {
    // Swapping two classes here would still compile.
    install<QMBCFenshiAnalysis>(ChartObjectKind::FenshiAnalysis);
    install<QMBCTechAnalysis>(ChartObjectKind::TechAnalysis);
    install<QMBCTraceBox>(ChartObjectKind::TraceBox);
    install<QMBCTraceBottomBox>(ChartObjectKind::TraceBottomBox);
    install<QMBCNowAndTrace>(ChartObjectKind::NowAndTrace);
}
