#pragma once
// The navigation controller of every page of the shell: landscape only, the
// bar in the system's dark (or red) look, and pops that take the popped
// pages off the trade and information reply dispatchers and their quote
// message windows off the quote connection (from system version 5 on).
#include "platform/ui/UINavigationController.h"
#include "platform/ui/Weak.h"

#include <memory>
#include <vector>

class QMBUIBaseNavController : public platform::UINavigationController {
public:
    QMBUIBaseNavController();
    // An iPad page as root is given this controller (SetNavController).
    explicit QMBUIBaseNavController(const std::shared_ptr<platform::UIViewController>& root);
    ~QMBUIBaseNavController() override;

    // Both landscape orientations (mask 24).
    unsigned supportedInterfaceOrientations() override;
    bool shouldAutorotate() override { return true; }
    std::shared_ptr<platform::UIViewController> popViewControllerAnimated(bool animated) override;
    std::vector<std::shared_ptr<platform::UIViewController>> popToViewController(platform::UIViewController* controller,
                                                                                bool animated) override;
    std::vector<std::shared_ptr<platform::UIViewController>> popToRootViewControllerAnimated(bool animated) override;

    platform::UIViewController* rootVC() const { return m_rootVC.get(); }
    // Every information page on the stack takes the box (ResetViewBox).
    void RestViewControllerBox(CGRect rect);

    // Takes popped pages off the reply dispatchers and the quote connection
    // (from system version 5 on; nothing before).
    static void UnregisterPoppedPages(const std::vector<std::shared_ptr<platform::UIViewController>>& popped);

private:
    void styleBar();
    platform::Weak<platform::UIViewController> m_rootVC;
};
