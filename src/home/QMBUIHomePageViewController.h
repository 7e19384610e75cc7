#pragma once
// The edition home page (page id 20): top bar, left panel and centre panel
// with news windows. Its tab needs a stock or margin trade login.
//
// So far a plain page with its title bar, which the tab factory makes and
// the login gating recognises; the panels and menus come with the home page.
#include "platform/ui/UINavigationController.h"
#include "shell/QMBMyTimerViewController.h"

class QMBUIHomePageViewController : public QMBMyTimerViewController {
public:
    QMBUIHomePageViewController() = default;

    // The tab hides the navigation bar for the home page's own top bar;
    // until that exists the bar shows the title.
    void viewWillAppear(bool animated) override {
        QMBMyTimerViewController::viewWillAppear(animated);
        if (platform::UINavigationController* nav = navigationController()) nav->setNavigationBarHidden(false);
    }
};
