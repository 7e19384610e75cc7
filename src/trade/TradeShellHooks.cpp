/*
 * Connects the trade screens to the shell: it runs the screen registrations, then fills the table
 * from GetShellHooks() with callbacks for trade screens, popover sizes, order panels and tab
 * pages. No view or page is built during the install itself; each one is created when its callback
 * runs.
 */
#include "trade/TradeShellHooks.h"

#include "shell/PageIds.h"
#include "shell/QMBPageInfoItem.h"
#include "shell/ShellHooks.h"
#include "trade/QMBUIBaseBuySaleView.h"
#include "trade/QMBUIBaseJYClientList.h"
#include "trade/QMBUIReserveMsgView.h"
#include "shell/QMBUIBaseTradeView.h"
#include "trade/QMBUIStockBuySaleView.h"
#include "trade/QMBUIStockTradeChangePWView.h"
#include "trade/StockQueryScreens.h"
#include "trade/TradePages.h"

#include <algorithm>
#include <iterator>

void InstallTradeShellHooks() {
    RegisterStockQueryScreens();
    RegisterStockOrderScreens();
    RegisterPasswordChangeScreens();
    RegisterReserveMsgView();
    GetShellHooks().makeTradeScreen = [](std::uint32_t nPageID, CGRect frame) -> std::shared_ptr<QMBUIBaseView> {
        return QMBUIBaseJYClientList::GetBaseSearchView(nPageID, frame);
    };
    GetShellHooks().takesTradePopoverSize = [](std::int32_t nPageType) {
        // A page type that is not in kSmallPopoverPages gives false.
        return std::find(std::begin(tradepage::kSmallPopoverPages), std::end(tradepage::kSmallPopoverPages),
                         nPageType) != std::end(tradepage::kSmallPopoverPages);
    };
    GetShellHooks().makeOrderPanel = [](CGRect frame) -> std::shared_ptr<QMBUIBaseView> {
        return platform::New<QMBUIBaseBuySaleView>(frame);
    };
    for (std::uint32_t id : {pageid::kStockTrade, pageid::kStockTradeEx, pageid::kFuturesTrade, pageid::kHKTrade,
                             pageid::kMarginTrade}) {
        // Entries are assigned by page id, so installing twice replaces them. The ids share one
        // page class, and the page type taken from the item tells the pages apart.
        GetShellHooks().makeTabPage[id] = [](const QMBPageInfoItem& item) {
            auto page = std::make_shared<QMBUIBaseJYClientList>();
            page->setM_nPageType(item.m_nPageID);
            return page;
        };
    }
}
