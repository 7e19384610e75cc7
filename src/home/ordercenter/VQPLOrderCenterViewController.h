#pragma once
// The service ordering centre: a title bar with a back button, the service
// menu on the left and, on the right, one of three panes: the tier
// introduction, the firm's package pages in a web pane, or the package
// search. The embedder (home page or web home view) makes it, calls
// initAllControls and SwitchPage with a menu id and the customer record,
// pushes it, and pops it when it asks QuitOrderCenter.
//
// Menu ids: high byte the top item (1 to 8), low byte the sub-item or 0.
// Tier pages 0x301-0x305 and class pages 0x501-0x506 show in the web pane;
// the top items 0x300 and 0x500 expand the menu; 0x100 shows the
// introduction, 0x800 the search; 0x200, 0x400, 0x600 and 0x700 are pages.
//
// The package search (Action 25002, function 10001) goes out on the
// information connection; the reply's four "|"-separated lists become the
// search pane's rows. Only replies with the page's own requester key are
// taken, the others leave its overlay and sending flag alone.
#include "comm/InfoRequestRecords.h"
#include "core/QMBCHqDataBuffer.h"
#include "home/ordercenter/ServiceIntroduceSubView.h"
#include "home/ordercenter/ServiceSearchSubView.h"
#include "home/ordercenter/VQPLOrderCenterLeftView.h"
#include "home/ordercenter/VQPLOrderCenterTopView.h"
#include "home/ordercenter/VQPLSearchData.h"
#include "home/ordercenter/VQPLServiceData.h"
#include "home/ordercenter/VQPLUserInfo.h"
#include "platform/RequesterKeys.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/Weak.h"
#include "shell/QMBUIBaseIPadViewController.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class VQPLOrderCenterRightView;

class OrderCenterViewControllerDelegate : public virtual platform::Trackable {
public:
    virtual void QuitOrderCenter() {}

protected:
    ~OrderCenterViewControllerDelegate() override = default;
};

class VQPLOrderCenterViewController : public QMBUIBaseIPadViewController,
                                      public OrderCenterTopViewDealEvent,
                                      public OrderCenterLeftViewDealEvent,
                                      public IntroduceViewDelegate,
                                      public ServiceSearchDelegate {
public:
    // Height of the title bar; the menu and the right area sit below it.
    static constexpr double kTopHeight = 49;
    static constexpr double kLeftWidth = 201;
    static constexpr double kRightX = 202;

    VQPLOrderCenterViewController();
    ~VQPLOrderCenterViewController() override;

    // Builds background, title bar, menu and right area, once.
    void initAllControls();
    // Takes the customer record; with bSearch runs its package search in the
    // search pane, else shows the page of the menu id.
    void SwitchPage(bool bSearch, int nMenuId, const VQPLUserInfo& userInfo);
    void ShowView(int nMenuId);
    void ShowDetailView(int nMenuId) override { ShowView(nMenuId); }
    void JumpToOrderPage(const std::optional<std::string>& pkgId, const std::optional<std::string>& pkgType) override;
    void OnStartSearch(const std::string& text) override;
    void DealLeftSelectRow(VQPLOrderCenterLeftView* view, platform::NSIndexPath indexPath) override;
    void BackToHomePage(VQPLOrderCenterTopView* sender) override;
    OrderCenterViewControllerDelegate* delegate() const { return m_delegate.get(); }
    void setDelegate(OrderCenterViewControllerDelegate* delegate) { m_delegate = delegate; }
    void adjustView(int orientation);

    // Life cycle.
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidAppear(bool animated) override;
    bool shouldAutorotateToInterfaceOrientation(platform::UIInterfaceOrientation orientation) override;
    unsigned supportedInterfaceOrientations() override;
    void willAnimateRotationToInterfaceOrientation(platform::UIInterfaceOrientation orientation,
                                                   double duration) override;

    // Package search.
    void OnRequestSearch();
    void OnSendDataState() override;
    std::uint32_t OnRequestData(platform::MsgParam wParam, CommNotifyInfo* lParam) override;
    std::uint32_t OnCommNotify(platform::MsgParam wParam, CommNotifyInfo* lParam) override;
    static int ParseSearchData(const VQPLSearchData* data, VQPLSearchDataArray* rows);
    void OnDealCancel() override;
    void LockInterface(bool bUnlock) override { (void)bUnlock; }

    std::int32_t GetRequesterKey() const { return m_key.value(); }
    // The page address of a menu id or package, as ShowView and
    // JumpToOrderPage load it; none for what loads nothing.
    std::optional<std::string> MenuPageAddress(int nMenuId) const;
    std::optional<std::string> PackagePageAddress(const std::string& pkgId, const std::string& pkgType) const;

    std::shared_ptr<VQPLOrderCenterTopView> topView;
    std::shared_ptr<VQPLOrderCenterLeftView> leftView;
    std::shared_ptr<VQPLOrderCenterRightView> rightView;
    std::unique_ptr<VQPLServiceData> serviceData;
    int nFirstSelRow = 0;
    std::shared_ptr<platform::UIImageView> backGroundImage;
    bool bInitAllControls = false;
    std::unique_ptr<QMBCHqDataBuffer> m_strSending;
    PackageSearchData m_packSearchData{};
    VQPLUserInfo m_UserInfo;
    std::shared_ptr<VQPLSearchDataArray> pkgTableArray;

private:
    // Shows one pane of the right area and hides the other two.
    enum class Pane { Introduce, Package, Search };
    void ShowPane(Pane pane);
    void LoadPage(const std::optional<std::string>& address);
    void HandLeftList(int nExpanded);
    void Register();
    void Unregister();

    platform::Weak<OrderCenterViewControllerDelegate> m_delegate;
    platform::RequesterKey m_key{this};
};
