#include "quotes/QuotesShellHooks.h"

#include "core/QMBStringFunctions.h"
#include "quotes/QMBStockQueryViewController.h"
#include "quotes/QMBUIChartPages.h"
#include "quotes/QMBFundQueryViewController.h"
#include "quotes/QMBUIEditUserStock.h"
#include "quotes/QMBUIReportStockViewController.h"
#include "quotes/QMBUIStockDisplayNewViewController.h"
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
    return QMBBufferText(item.m_pRev1) == "1";
}

}  // namespace

void InstallQuotesShellHooks() {
    InstallChartPages();
    InstallStockDisplayPages();
    InstallSpacialReportPage();
    InstallFundQueryPage();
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
            auto page = wantsStockChart(item) ? std::make_shared<QMBUIReportStockViewController>()
                                              : std::make_shared<QMBUIReportViewController>();
            page->SetMainReport(true, static_cast<int>(item.m_nPageID));
            return page;
        };
    }
    auto makeList = [](const QMBPageInfoItem& item) -> ShellPage {
        auto page = std::make_shared<QMBUIReportViewController>();
        page->SetMainReport(false, static_cast<int>(item.m_nPageID));
        return page;
    };
    for (std::uint32_t id : pageid::kMarketLists) makers[id] = makeList;
    makers[pageid::kIndexList] = makeList;
}
