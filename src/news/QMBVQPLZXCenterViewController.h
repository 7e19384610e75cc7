#pragma once
// The edition's news centre tab (page id 4096 when the tab profile asks for
// it): news columns with the news of a searched stock.
//
// So far the page with its delegate and the stock it was asked to show; the
// columns, lists and requests come with the news.
#include "core/StockRecords.h"
#include "shell/QMBUIBaseIPadViewController.h"
#include "shell/ShellPages.h"
#include "platform/ui/Weak.h"

#include <optional>

class VantleAppDelegate;

class QMBVQPLZXCenterViewController : public QMBUIBaseIPadViewController, public QMBSearchStockPage {
public:
    QMBVQPLZXCenterViewController() = default;

    void setDelegate(VantleAppDelegate* pDelegate);
    VantleAppDelegate* delegate() const;
    // Shows the news of the stock (none ignored).
    void SetSearchStock(const StockUserInfo* pStock) override;

    std::optional<StockUserInfo> m_searchStock;

private:
    platform::Weak<VantleAppDelegate> m_delegate;
};
