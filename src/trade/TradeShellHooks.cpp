#include "trade/TradeShellHooks.h"

#include "shell/QMBPageInfoItem.h"
#include "shell/ShellHooks.h"
#include "trade/QMBUIBaseJYClientList.h"
#include "trade/QMBUIBaseTradeView.h"

void InstallTradeShellHooks() {
    GetShellHooks().makeTradeScreen = [](std::uint32_t nPageID, CGRect frame) -> std::shared_ptr<QMBUIBaseView> {
        return QMBUIBaseJYClientList::GetBaseSearchView(nPageID, frame);
    };
    // Stock (256, 512), futures, Hong Kong and margin trading.
    for (std::uint32_t id : {256u, 512u, 1024u, 2048u, 0x1000000u}) {
        GetShellHooks().makeTabPage[id] = [](const QMBPageInfoItem& item) {
            auto page = std::make_shared<QMBUIBaseJYClientList>();
            page->setM_nPageType(item.m_nPageID);
            return page;
        };
    }
}
