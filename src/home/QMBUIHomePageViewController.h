#pragma once
// The edition home page (page id 20): top bar, left panel and centre panel
// with news windows. Its tab needs a stock or margin trade login.
//
// So far the page with its title bar, the fixed menu table of the home menus
// (g_dicFixedZXMap, which the information rights map falls back on), the
// news-centre jumper and the left panel, which asks for the customer's
// rights and held stocks each time the page is shown. The menus, the other
// panels and the dialogs come with the home page.
#include "home/QMBHomePageView.h"
#include "platform/CGGeometry.h"
#include "platform/ui/UINavigationController.h"
#include "shell/QMBMyTimerViewController.h"

#include <memory>
#include <string>

class QMBFixedZXMap;
class QMBJumpToZXMenuSite;
class QMBJumpToZXZhongXin;
class QMBUIHomePageLeftView;

// The home menu table, menu title → row; built by the first ResetFixedZXMap.
extern std::unique_ptr<QMBFixedZXMap> g_dicFixedZXMap;
// Releases the table (the global tear-down).
void ResetHomePageGlobals();

class QMBUIHomePageViewController : public QMBMyTimerViewController, public QMBUIHomePageControllerDelegate {
public:
    QMBUIHomePageViewController();
    ~QMBUIHomePageViewController() override;

    // Empties the table (making it on first use) and adds its 78 rows in
    // order; true when it holds rows.
    static bool ResetFixedZXMap();
    // The row of exactly that title; none for an empty title or table.
    static std::shared_ptr<QMBJumpToZXMenuSite> GetFixedZXMapObj(const std::string& title);

    // The left panel, the table and the jumper.
    void viewDidLoad() override;
    // The tab hides the navigation bar for the home page's own top bar;
    // until that exists the bar shows the title.
    void viewWillAppear(bool animated) override;
    // Each showing: the left panel asks for the rights and held stocks.
    void viewDidAppear(bool animated) override;
    // While stock trading is logged in the left panel stops listening.
    void viewDidDisappear(bool animated) override;

    // The left panel's rectangle for an orientation (1, 2 portrait; else landscape).
    static CGRect LeftViewRect(std::int32_t orientation);

    std::shared_ptr<QMBUIHomePageLeftView> leftView;
    std::unique_ptr<QMBJumpToZXZhongXin> zxJumper;
};
