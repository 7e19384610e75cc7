#pragma once
// An embedder of the ordering centre for the tests: the centre opens over
// the page shown, for the customer of the last trade login (a sample
// customer when there was none), and goes back to that page when it asks
// to close.
#include "home/ordercenter/VQPLOrderCenterViewController.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/Weak.h"

#include <memory>
#include <optional>
#include <string>

class OrderCenterStartEmbedder : public OrderCenterViewControllerDelegate {
public:
    // The menu id of an option's value ("" gives 0x100, the introduction);
    // none for a value that is no hexadecimal number of at most 16 bits.
    static std::optional<int> MenuIdOfOption(const std::string& value);
    // The record of the last trade login, else the sample customer.
    static VQPLUserInfo CustomerRecord();

    // Makes the centre, shows the menu id's page for the customer and
    // pushes it (no animation).
    void Open(platform::UINavigationController* nav, int nMenuId, const VQPLUserInfo& userInfo);
    void QuitOrderCenter() override;

    std::shared_ptr<VQPLOrderCenterViewController> page;

private:
    platform::Weak<platform::UINavigationController> m_nav;
    bool m_barWasHidden = false;
};
