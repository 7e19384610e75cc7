#pragma once
// Makes the content objects of a quote message window: the object of each
// page type that the page object shows, and the boxes the window shows
// around it. The chart objects of time-share, K-line, cursor box, bottom
// strip and quote panel live in the charts layer above this one, which
// installs their makers at start-up; until then those kinds make nothing
// and the page object drops what it would send them. The list, company-data,
// finance and scrolling-report objects of this layer are made by default.
// Tests install makers of their own to watch what the window routes.
#include "core/QMBCOrvGeometry.h"

#include <functional>
#include <memory>

class QMBCBase;
class QMBCMsgWnd;

enum class ChartObjectKind {
    FenshiAnalysis,  // page 1, time-share chart
    TechAnalysis,    // page 2, K-line page
    ReportBase,      // page 3, stock list or ranking
    RealInfoF10,     // page 6, company data
    FinanceShow,     // page 7, finance data
    ScrolReport,     // page 8, scrolling report
    TraceBox,        // cursor data box
    TraceBottomBox,  // bottom quote strip of the time-share page
    NowAndTrace,     // real-time quote panel
};

using ChartObjectMaker = std::function<std::unique_ptr<QMBCBase>(const QMBCOrvRect& rect, QMBCMsgWnd* pMsgWnd)>;

// Replaces the maker of a kind; an empty maker restores the default.
void SetChartObjectMaker(ChartObjectKind kind, ChartObjectMaker maker);
// A new object of the kind, or none when no maker makes it.
std::unique_ptr<QMBCBase> MakeChartObject(ChartObjectKind kind, const QMBCOrvRect& rect, QMBCMsgWnd* pMsgWnd);
// Every kind back to its default.
void ResetChartObjectMakers();
