#pragma once
// The edition home page (page id 20): top bar, left panel and centre panel,
// for portrait and landscape; the three slide toggles; the top bar's
// drop-down menus; and the dispatch of menu titles through the fixed home
// menu table (g_dicFixedZXMap, which the information rights map falls back
// on). Its tab needs a stock or margin trade login.
//
// Dispatch differs from a literal reading in two places: the held-stock or
// own-stock rewrite of the news rows uses the first-level entry the title
// was tapped under (given with the title) on a copy of the row, so the
// shared table never changes; and the ordering-centre rows carry the
// centre's page id of the same title. Addresses with customer values are
// built by FirmAddress (encoded, token only to the firm's site) and never
// logged.
//
// ShowNoRightsDialog shows the no-rights dialog with this page as its
// delegate; ShowStatementDialog opens the e-statement month dialog.
#include "home/fundshop/FundSaleViewController.h"
#include "home/QMBHomepageNoPrivilegeDialog.h"
#include "home/ordercenter/VQPLOrderCenterViewController.h"
#include "home/branchmap/ZjyybSubView.h"
#include "platform/CGGeometry.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UINavigationController.h"
#include "shell/QMBHomePageView.h"
#include "shell/QMBMyTimerViewController.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class QMBFixedZXMap;
class QMBInfoPrivilegeData;
class QMBJumpToZXMenuSite;
class QMBJumpToZXZhongXin;
class QMBHomepageTopMenuView;
class QMBUIHomePageCenterView;
class QMBUIHomePageLeftView;
class QMBUIHomePageTopView;

// The home menu table, menu title → row; built by the first ResetFixedZXMap.
extern std::unique_ptr<QMBFixedZXMap> g_dicFixedZXMap;
// Releases the table (the global tear-down).
void ResetHomePageGlobals();

class QMBUIHomePageViewController : public QMBMyTimerViewController,
                                    public QMBUIHomePageControllerDelegate,
                                    public ZjyybSubViewDelegate,
                                    public OrderCenterViewControllerDelegate,
                                    public FundSaleViewControllerDelegate,
                                    public QMBHomepageNoPrivilegeDialogDelegate {
public:
    static constexpr const char* kInvalidItem = "无效的点击Item";
    static constexpr const char* kUnknownKind = "未知功能ID定义，请确认此项功能：%@";
    static constexpr double kSlideSeconds = 0.4;
    static constexpr const char* kSlideAnimation = "Curl";

    QMBUIHomePageViewController();
    ~QMBUIHomePageViewController() override;

    // ---- the menu table ----
    // Empties the table (making it on first use) and adds its 78 rows in
    // order; true when it holds rows.
    static bool ResetFixedZXMap();
    // The row of exactly that title; none for an empty title or table.
    static std::shared_ptr<QMBJumpToZXMenuSite> GetFixedZXMapObj(const std::string& title);
    // The drop-down list of a top-bar title: one list per first-level entry,
    // its title first; empty for other titles.
    static std::vector<std::vector<std::string>> TopMenuList(const std::string& title);
    // The row for a news title tapped under "自选股资讯" or "持仓股资讯": a
    // copy with the column's sites; the row itself otherwise.
    static std::shared_ptr<QMBJumpToZXMenuSite> ChicangAndZiXuan(const std::string& title, const std::string& column,
                                                                 const std::shared_ptr<QMBJumpToZXMenuSite>& row);
    // The kind-2 address of a path with the login record's values; "" when
    // the firm's site is not set or the path is refused.
    static std::string WebPathAddress(const std::string& path);

    // ---- life cycle ----
    void viewDidLoad() override;
    // The navigation bar stays hidden: the page has its own top bar.
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void willAnimateRotationToInterfaceOrientation(platform::UIInterfaceOrientation orientation,
                                                   double duration) override;
    void initPositionsWithInterfaceOrientation(std::int32_t orientation);
    void layoutViews();
    // The current orientation: 1 when the page is taller than wide, else 3.
    std::int32_t CurrentOrientation();

    // ---- slides ----
    void hideTopView();
    void hideLeftView();
    void hideBottomView();

    // ---- delegate operations of the panels ----
    void showWebViewInCenterWith(const std::string& text) override;
    void showTopMenu(CGPoint point, const std::string& title) override;
    void hideTopMenu() override;
    void DealMenu(const std::string& title) override;
    void DealMenu(const std::string& title, const std::string& column) override;
    void LeftDataRequestReturn() override;
    void OpenInfoWebView(QMBImforItem* item) override;
    void DealZjyybBtnClick() override;
    void DealJjzlBtnClick() override {}
    // A rights record, or (PopDialogTitle) a menu title's row as one.
    void PopDialog(const std::shared_ptr<QMBInfoPrivilegeData>& record) override;
    void PopDialogTitle(const std::string& title) override;
    // The no-rights dialog's order button: the package search for the product.
    void GotoOrderCenter(const std::shared_ptr<QMBInfoPrivilegeData>& record) override;
    // The ordering centre at a menu id's page (or, with search, the package
    // search for the products) for the customer of the login record.
    void OpenOrderCentre(bool search, int menuId, const std::string& products);
    void QuitOrderCenter() override;
    void QuitFundSale() override { QuitOrderCenter(); }
    // Hides the branch map and drops a cached branch list of the Documents folder.
    void QuitZjyyb(ZjyybSubView* view) override;

    // A new no-rights dialog for the record, greeting the user, shown with
    // this page as its delegate.
    void ShowNoRightsDialog(const std::shared_ptr<QMBInfoPrivilegeData>& record, const std::string& userName);
    // The last no-rights dialog.
    std::shared_ptr<QMBHomepageNoPrivilegeDialog> privilegeDlg;

    // The e-statement month dialog.
    void ShowStatementDialog();

    // ---- fields ----
    std::shared_ptr<QMBUIHomePageTopView> topView;
    std::shared_ptr<QMBUIHomePageCenterView> centerView;
    std::shared_ptr<QMBUIHomePageLeftView> leftView;
    std::shared_ptr<platform::UIButton> hiddenTopBtn, hiddenLeftBtn, hiddenBottomBtn;
    std::shared_ptr<QMBHomepageTopMenuView> topMenu;
    std::uint8_t isTopHidden = 0, isLeftHidden = 0, isBottomHidden = 0;
    double rootViewWidth = 0, rootViewHeight = 0;
    double topX = 0, topY = 0, topWidth = 0, topHeight = 0;
    double leftX = 0, leftY = 0, leftWidth = 0, leftHeight = 0;
    double centerX = 0, centerY = 0, centerWidth = 0, centerHeight = 0;
    double topHiddenBtnX = 0;
    double zjyybViewX = 0, zjyybViewY = 0, zjyybViewWidth = 0, zjyybViewHeight = 0;
    std::unique_ptr<QMBJumpToZXZhongXin> zxJumper;
    // The one ordering centre of the page, made with it.
    std::shared_ptr<VQPLOrderCenterViewController> ordercenterVC;
    // The nearest-branch map, hidden until asked for.
    std::shared_ptr<ZjyybSubView> zjyybView;
    std::int32_t interfaceOrientation = 0;

private:
    // The text of the left panel's user-name label.
    std::string leftUserName() const;
    void slideDone();
    void setToggleImage(platform::UIButton* button, const char* image);
};
