/*
 * Registers with the shell the factories for the quote screens: pages by name, tab pages by id,
 * and the charts and stock lookup used elsewhere. Installing only stores the lambdas assigned
 * here; a page or view is built when the shell calls one. The tab factories read the page id and
 * reserve text from the item they are given, so one lambda can serve several ids.
 */
#include "quotes/QuotesShellHooks.h"

#include "core/QMBStringFunctions.h"
#include "quotes/QMBStockQueryViewController.h"
#include "quotes/QMBUIChartHostViews.h"
#include "quotes/QMBUIChartPages.h"
#include "quotes/QMBFundQueryViewController.h"
#include "quotes/QMBUIEditUserStock.h"
#include "quotes/QMBUIReportStockViewController.h"
#include "quotes/QMBUIMutilHQViews.h"
#include "quotes/QMBUIStockDisplayNewViewController.h"
#include "quotes/QMBUIStockTechView.h"
#include "quotes/QMBUIRightChartView.h"
#include "quotes/QMBUIReportViewController.h"
#include "quotes/VQUISpacialReportViewController.h"
#include "shell/PageIds.h"
#include "shell/QMBPageInfoItem.h"
#include "shell/ShellHooks.h"

namespace {

// The tab profile's reserve text "1" on page 1 or 2 asks for the main quote
// tab with the stock chart.
bool wantsStockChart(const QMBPageInfoItem& item) {
    // The whole text has to be "1"; "10" or "01" gives the plain list.
    return QMBBufferText(item.m_pRev1) == "1";
}

}  // namespace

void InstallQuotesShellHooks() {
    InstallChartPages();
    InstallStockDisplayPages();
    InstallSpacialReportPage();
    InstallFundQueryPage();
    // Types other than 21 and 22 give a null view, which the caller has to expect.
    GetShellHooks().makeTradeChart = [](int nPageType, CGRect frame) -> std::shared_ptr<QMBUIBaseHQView> {
        std::shared_ptr<QMBUIBaseHQView> view;
        if (nPageType == 21) view = platform::New<QMBUIStockTechView>(frame);
        else if (nPageType == 22) view = platform::New<QMBUIStockTrendViewEx>(frame);
        else return nullptr;
        view->setPageType(nPageType);
        // The page type is set before the chart is built. The rectangle starts at 0,0 because it
        // is in the view's own coordinates; the position is already in the frame.
        view->NewDispObject(CGRectMake(0, 0, frame.size.width, frame.size.height), 0);
        return view;
    };
    GetShellHooks().fixedStockUserInfo = [] { return QMBUIMutilHQViews::GetFixedStockUserInfo(0); };
    GetShellHooks().makeRightChartView = [] { return platform::New<QMBUIRightChartView>(CGRectZero); };
    GetShellHooks().makePage[pagename::kStockQuery] = [] {
        return std::make_shared<QMBStockQueryViewController>();
    };
    GetShellHooks().makePage[pagename::kEditUserStock] = [] {
        return std::make_shared<QMBUIEditUserStockViewController>();
    };
    auto& makers = GetShellHooks().makeTabPage;
    for (std::uint32_t id : {pageid::kUserStockList, pageid::kRecentList}) {
        makers[id] = [](const QMBPageInfoItem& item) -> ShellPage {
            // Both branches end up as a pointer to the plain report page, from which the stock
            // chart page derives.
            auto page = wantsStockChart(item) ? std::make_shared<QMBUIReportStockViewController>()
                                              : std::make_shared<QMBUIReportViewController>();
            page->SetMainReport(true, static_cast<int>(item.m_nPageID));
            return page;
        };
    }
    // Differs from the two tabs above in passing false to SetMainReport and in ignoring the
    // reserve text.
    auto makeList = [](const QMBPageInfoItem& item) -> ShellPage {
        auto page = std::make_shared<QMBUIReportViewController>();
        page->SetMainReport(false, static_cast<int>(item.m_nPageID));
        return page;
    };
    for (std::uint32_t id : pageid::kMarketLists) makers[id] = makeList;
    // Assigned last, so this entry holds even if the id also occurs among the market lists.
    makers[pageid::kIndexList] = makeList;
}
