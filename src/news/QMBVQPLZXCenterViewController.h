#pragma once
// The edition's news centre tab (page id 4096 when the tab profile asks for
// it): news columns with the news of a searched stock.
//
// So far the page with its delegate, the stock it was asked to show and the
// target of a jump from the home page; the columns, lists and requests come
// with the news.
#include "core/StockRecords.h"
#include "shell/QMBUIBaseIPadViewController.h"
#include "shell/ShellPages.h"
#include "platform/ui/Weak.h"

#include <cstdint>
#include <optional>
#include <string>

class VantleAppDelegate;

class QMBVQPLZXCenterViewController : public QMBUIBaseIPadViewController, public QMBSearchStockPage {
public:
    QMBVQPLZXCenterViewController() = default;

    void setDelegate(VantleAppDelegate* pDelegate);
    VantleAppDelegate* delegate() const;
    // Shows the news of the stock (none ignored).
    void SetSearchStock(const StockUserInfo* pStock) override;
    // Opened from the home page: the flag asks the menus, when they arrive,
    // to select the first- and second-level sites kept here (the third is
    // always empty).
    void setShouYeFlag(std::uint8_t flag) { shouYeFlag = flag; }
    void getShouYeSelectedSite(const std::string& site1, const std::string& site2, const std::string& site3);

    std::optional<StockUserInfo> m_searchStock;
    std::uint8_t shouYeFlag = 0;
    std::string m_site1;
    std::string m_site2;
    std::string m_site3;

private:
    platform::Weak<VantleAppDelegate> m_delegate;
};
