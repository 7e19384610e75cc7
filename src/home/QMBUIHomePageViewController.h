#pragma once
// The edition home page (page id 20): top bar, left panel and centre panel
// with news windows. Its tab needs a stock or margin trade login.
//
// So far the page as the tab factory makes it and the login gating
// recognises it; the panels and menus come with the home page.
#include "platform/ui/UIViewController.h"

class QMBUIHomePageViewController : public platform::UIViewController {
public:
    QMBUIHomePageViewController() = default;
};
