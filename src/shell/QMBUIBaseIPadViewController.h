#pragma once
// The base of every full page of the tablet shell.
//
// So far the page type and page info that the tab factory, the login gating
// and the page classes set, the navigation controller that hosts the page
// and the popover hook the dispatcher uses; the layout in panels, the left
// menu, the popover itself and rotation come with the page's split layout.
#include "platform/ui/Weak.h"
#include "shell/QMBMyTimerViewController.h"

#include <cstdint>

class QMBUIBaseNavController;

class QMBUIBaseIPadViewController : public QMBMyTimerViewController {
public:
    QMBUIBaseIPadViewController() = default;

    void setM_nPageType(std::uint32_t nPageType) { m_nPageType = nPageType; }
    // The navigation controller made around the page.
    void SetNavController(QMBUIBaseNavController* pNav);
    QMBUIBaseNavController* GetNavController() const { return m_pNavController.get(); }
    // Shows the controller in the page's popover; none closes the popover.
    virtual void PushViewController(platform::UIViewController* pController, int nType) {
        (void)pController;
        (void)nType;
    }
    // The root of the page's popover, when it shows one.
    virtual platform::UIViewController* PopoverContent() const { return nullptr; }

    // The tab page id, report page type or trade menu id the page was made for.
    std::uint32_t m_nPageType = 0;
    // Which parts the page has (left menu 0x1, centre 0x4, right strip 0x2,
    // marquee 0x8, no tab bar room 0x20).
    std::uint32_t m_nPageInfo = 0;

private:
    platform::Weak<QMBUIBaseNavController> m_pNavController;
};
