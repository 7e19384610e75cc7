#pragma once
// Shared by the quote screens' tests: a system login page that keeps what
// it was given, made in place of the real one by the page factory; a
// navigation controller shown in the window as the dispatcher finds it.
#include "core/QMBUIMessage.h"
#include "platform/ui/UIAnimationService.h"
#include "platform/ui/UIWindow.h"
#include "shell/QMBUIBaseIPadViewController.h"
#include "shell/QMBUIBaseNavController.h"
#include "shell/ShellGlobals.h"
#include "shell/ShellPages.h"

#include <memory>

namespace quotetest {

class LoginPage : public QMBUIBaseIPadViewController, public QMBSystermLoginPage {
public:
    void setM_nLoginType(int) override {}
    void setM_pMsg(std::unique_ptr<QMBUIMessage> pMsg) override { msg = std::move(pMsg); }
    void setM_fTimeSpace(float f) override { delay = f; }
    std::unique_ptr<QMBUIMessage> msg;
    float delay = 0;
};

// The root page in a navigation controller that is the window's root, the
// controller and the page being g_navigationController and g_pCurrentShowVC.
class ShownNavigation {
public:
    void show(platform::UIWindow& window, std::shared_ptr<QMBUIBaseIPadViewController> root) {
        m_root = std::move(root);
        nav = std::make_shared<QMBUIBaseNavController>(m_root);
        window.setRootViewController(nav);
        platform::UIAnimationService::shared().finishAll();
        g_navigationController = nav.get();
        g_pCurrentShowVC = m_root.get();
    }
    // Off the globals and out of the window.
    void reset(platform::UIWindow& window) {
        g_navigationController.reset();
        g_pCurrentShowVC.reset();
        window.setRootViewController(nullptr);
        nav.reset();
        m_root.reset();
    }
    QMBUIBaseIPadViewController* root() const { return m_root.get(); }
    std::shared_ptr<QMBUIBaseNavController> nav;

private:
    std::shared_ptr<QMBUIBaseIPadViewController> m_root;
};

}  // namespace quotetest
