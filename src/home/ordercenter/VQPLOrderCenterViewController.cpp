/*
 * Joins the menu, the title bar and three content panes into one page and turns menu ids into
 * actions. A menu tap, a pane's request and the embedder's SwitchPage without a search meet in
 * ShowView, which expands the menu, switches the pane or loads a web address built from the
 * customer record. The menu data belongs to this object and the left column points into it, so a
 * rebuilt list is handed over again through HandLeftList. The controls must be built before pages
 * are shown, since pane and layout calls return early without them.
 */
#include "home/ordercenter/VQPLOrderCenterViewController.h"

#include "comm/QMBCConnectionManager.h"
#include "comm/QMBCExchangeComm.h"
#include "core/FirmSites.h"
#include "home/ordercenter/OrderCenterAddresses.h"
#include "home/ordercenter/ServicePackageSubView.h"
#include "home/ordercenter/VQPLOrderCenterRightView.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UINavigationController.h"
#include "shell/SystemFunctions.h"

using platform::NSIndexPath;
using platform::New;
using platform::UIImage;
using platform::UIImageView;
using platform::UIInterfaceOrientation;
using platform::UIInterfaceOrientationMaskAll;
using platform::UINavigationController;

namespace {

constexpr double kLandscapeWidth = 1024;
constexpr double kLandscapeContentHeight = 637;
constexpr double kPortraitWidth = 768;
constexpr double kPortraitContentHeight = 893;
// Offset under the status bar from system version 7 on.
constexpr double kStatusBarOffset = 20;

// UIKit numbers the two portrait orientations 1 and 2 and the two landscape ones 3 and 4.
bool isLandscapeOrientation(int orientation) { return orientation == 3 || orientation == 4; }

double topOffset() { return IsOSOver7() ? kStatusBarOffset : 0; }

}  // namespace

VQPLOrderCenterViewController::VQPLOrderCenterViewController()
    : serviceData(std::make_unique<VQPLServiceData>()),
      m_strSending(std::make_unique<QMBCHqDataBuffer>()),
      pkgTableArray(std::make_shared<VQPLSearchDataArray>()) {
    m_bIsInfoComm = 1;
}

// Covers a page destroyed without viewWillDisappear. After a normal disappearance this is a second
// removal, so Remove has to accept an object that is no longer listed.
VQPLOrderCenterViewController::~VQPLOrderCenterViewController() { Unregister(); }

// ---- layout ----

void VQPLOrderCenterViewController::initAllControls() {
    if (bInitAllControls) return;
    const double y0 = topOffset();
    const bool landscape = isLandscapeOrientation(static_cast<int>(interfaceOrientation()));
    const double w = landscape ? kLandscapeWidth : kPortraitWidth;
    const double h = landscape ? kLandscapeContentHeight : kPortraitContentHeight;
    backGroundImage = New<UIImageView>(CGRectMake(0, y0, w, landscape ? 768 : 1024));
    backGroundImage->setImage(UIImage::imageNamed(landscape ? "OC_Backgrnd_1.png" : "OC_VertBackgrnd_1.png"));
    topView = New<VQPLOrderCenterTopView>(CGRectMake(0, y0, w, kTopHeight));
    // The menu has to exist before view() is first used below: loading the view runs HandLeftList,
    // which passes the list on only when leftView is set.
    leftView = New<VQPLOrderCenterLeftView>(CGRectMake(0, y0 + kTopHeight, kLeftWidth, h));
    // The right area takes the rest of the width: 1024 - 202 = 822 in landscape, 768 - 202 = 566
    // in portrait. With the offset of 20 its top lies at 20 + 49 = 69.
    rightView = New<VQPLOrderCenterRightView>(CGRectMake(kRightX, y0 + kTopHeight, w - kRightX, h));
    // The first access to the view loads it, which hands the menu its list.
    view()->addSubview(backGroundImage);
    topView->setDelegate(this);
    leftView->setDelegate(this);
    rightView->introduceSubview->setDelegate(this);
    rightView->searchSubview->setDelegate(this);
    view()->addSubview(topView);
    view()->addSubview(leftView);
    view()->addSubview(rightView);
    bInitAllControls = true;
}

// Repeats the geometry of initAllControls with literal numbers, so a change to the size constants
// or to kRightX has to be made here as well; 566 and 822 are the widths left over beside kRightX.
void VQPLOrderCenterViewController::adjustView(int orientation) {
    if (!bInitAllControls) return;
    const double y0 = topOffset();
    if (orientation == 1 || orientation == 2) {
        backGroundImage->setFrame(CGRectMake(0, y0, 768, 1024));
        topView->setFrame(CGRectMake(0, y0, 768, kTopHeight));
        leftView->setFrame(CGRectMake(0, y0 + kTopHeight, kLeftWidth, 893));
        rightView->setFrame(CGRectMake(kRightX, y0 + kTopHeight, 566, 893));
    } else {
        backGroundImage->setFrame(CGRectMake(0, y0, 1024, 768));
        topView->setFrame(CGRectMake(0, y0, 1024, kTopHeight));
        leftView->setFrame(CGRectMake(0, y0 + kTopHeight, kLeftWidth, 637));
        rightView->setFrame(CGRectMake(kRightX, y0 + kTopHeight, 822, 637));
    }
}

void VQPLOrderCenterViewController::viewDidLoad() {
    QMBUIBaseIPadViewController::viewDidLoad();
    if (!m_strSending) m_strSending = std::make_unique<QMBCHqDataBuffer>();
    serviceData->InitFirstArray();
    serviceData->InitSecondArray();
    const auto& first = serviceData->firstArray();
    const auto& second = serviceData->secondArray();
    // Pairs the two arrays by position, so second[i] must describe the children of first[i].
    // ShowView reads the count stored here to decide whether a top item expands, and a top item
    // without a partner keeps the count it had.
    for (std::size_t i = 0; i < first.size() && i < second.size(); ++i)
        first[i]->nChildCount = static_cast<std::int32_t>(second[i]->szSubCategories.size());
    // Top items are numbered from 1, so -1 names none of them as expanded.
    HandLeftList(-1);
}

void VQPLOrderCenterViewController::viewWillAppear(bool animated) {
    QMBUIBaseIPadViewController::viewWillAppear(animated);
    // The page's own title bar stands in for the navigation bar.
    if (UINavigationController* nav = navigationController()) nav->setNavigationBarHidden(true, false);
    // The page is registered just while it is on screen; viewWillDisappear takes it off again.
    Register();
}

void VQPLOrderCenterViewController::viewWillDisappear(bool animated) {
    Unregister();
    QMBUIBaseIPadViewController::viewWillDisappear(animated);
}

void VQPLOrderCenterViewController::viewDidAppear(bool animated) {
    QMBUIBaseIPadViewController::viewDidAppear(animated);
    // Runs on each appearance, so a list that was expanded before the page came up is replaced by
    // one built with -1, while the visible pane stays as it was.
    HandLeftList(-1);
}

bool VQPLOrderCenterViewController::shouldAutorotateToInterfaceOrientation(UIInterfaceOrientation) { return true; }

unsigned VQPLOrderCenterViewController::supportedInterfaceOrientations() { return UIInterfaceOrientationMaskAll; }

void VQPLOrderCenterViewController::willAnimateRotationToInterfaceOrientation(UIInterfaceOrientation orientation,
                                                                             double duration) {
    // UIKit calls this inside the rotation's animation, so the new frames are animated together
    // with the turn.
    adjustView(static_cast<int>(orientation));
    QMBUIBaseIPadViewController::willAnimateRotationToInterfaceOrientation(orientation, duration);
}

void VQPLOrderCenterViewController::Register() {
    if (QMBCExchangeComm* comm = g_pExchangeCommZX.get()) comm->Add(this);
}

void VQPLOrderCenterViewController::Unregister() {
    if (QMBCExchangeComm* comm = g_pExchangeCommZX.get()) comm->Remove(this);
}

// ---- pages ----

void VQPLOrderCenterViewController::HandLeftList(int nExpanded) {
    // The left column keeps a pointer to this list, so setMyArray follows each rebuild to make the
    // table count and draw the new rows.
    serviceData->loadLeftTableArray(nExpanded);
    if (leftView) leftView->setMyArray(&serviceData->leftTableArray());
}

void VQPLOrderCenterViewController::ShowPane(Pane pane) {
    if (!rightView) return;
    rightView->introduceSubview->setHidden(pane != Pane::Introduce);
    rightView->packageSubview->setHidden(pane != Pane::Package);
    rightView->searchSubview->setHidden(pane != Pane::Search);
}

void VQPLOrderCenterViewController::LoadPage(const std::optional<std::string>& address) {
    // The pane is shown even when there is no address; it then keeps whatever it held before.
    ShowPane(Pane::Package);
    if (address && rightView) rightView->packageSubview->ShowURLView(*address);
}

void VQPLOrderCenterViewController::SwitchPage(bool bSearch, int nMenuId, const VQPLUserInfo& userInfo) {
    // Stored first because the page addresses built further down read the customer record from
    // this member.
    m_UserInfo = userInfo;
    if (!bSearch) {
        ShowView(nMenuId);
        return;
    }
    ShowPane(Pane::Search);
    OnRequestSearch();
}

// Builds the address without loading it. The result is empty in two cases, an id that has no path
// and an address that comes back empty, so LoadPage has one condition to test.
std::optional<std::string> VQPLOrderCenterViewController::MenuPageAddress(int nMenuId) const {
    const std::optional<std::string> path = OrderCenterMenuPath(nMenuId);
    if (!path) return std::nullopt;
    const std::string address = OrderCenterAddress(FirmSites::Current(), *path, std::nullopt, m_UserInfo);
    if (address.empty()) return std::nullopt;
    return address;
}

// Works like MenuPageAddress, but the package type picks the path and the package id goes into the
// address.
std::optional<std::string> VQPLOrderCenterViewController::PackagePageAddress(const std::string& pkgId,
                                                                             const std::string& pkgType) const {
    const std::optional<std::string> path = OrderCenterPackagePath(pkgType);
    if (!path) return std::nullopt;
    const std::string address = OrderCenterAddress(FirmSites::Current(), *path, pkgId, m_UserInfo);
    if (address.empty()) return std::nullopt;
    return address;
}

void VQPLOrderCenterViewController::ShowView(int nMenuId) {
    // Splits the id into top item and sub-item: 0x302 gives 3 and 2 and loads a page, 0x300 gives
    // 3 and 0 and goes on to the top item part, 0x402 is ignored because item 4 has no sub-pages.
    const int hi = (nMenuId >> 8) & 0xFF;
    const int lo = nMenuId & 0xFF;
    if (lo != 0) {
        const bool tier = hi == 3 && lo >= 1 && lo <= 5;
        const bool productClass = hi == 5 && lo >= 1 && lo <= 6;
        if (tier || productClass) LoadPage(MenuPageAddress(nMenuId & 0xFFFF));
        return;
    }
    const auto& first = serviceData->firstArray();
    // The top number counts from 1 and the array from 0, hence hi - 1 below. The size is checked
    // as well, since a shorter array would be read past its end.
    if (hi < 1 || hi > 8 || hi > static_cast<int>(first.size())) return;
    // An item with children just opens its part of the menu; the pane on the right stays until a
    // sub-item is chosen. The counts come from viewDidLoad, so the view must be loaded before this
    // test means anything.
    if (first[static_cast<std::size_t>(hi - 1)]->nChildCount > 0) {
        HandLeftList(hi);
        return;
    }
    switch (nMenuId & 0xFFFF) {
        case 0x100: ShowPane(Pane::Introduce); break;
        case 0x800: ShowPane(Pane::Search); break;
        case 0x200:
        case 0x400:
        case 0x600:
        case 0x700: LoadPage(MenuPageAddress(nMenuId & 0xFFFF)); break;
        default: break;
    }
}

void VQPLOrderCenterViewController::JumpToOrderPage(const std::optional<std::string>& pkgId,
                                                    const std::optional<std::string>& pkgType) {
    // Without both values nothing happens and the current pane stays, unlike LoadPage, which
    // switches panes even when the address is missing.
    if (!pkgId || pkgId->empty() || !pkgType || pkgType->empty()) return;
    LoadPage(PackagePageAddress(*pkgId, *pkgType));
}

void VQPLOrderCenterViewController::DealLeftSelectRow(VQPLOrderCenterLeftView* view, NSIndexPath indexPath) {
    if (view != leftView.get()) return;
    nFirstSelRow = indexPath.row;
    const auto& list = serviceData->leftTableArray();
    if (indexPath.row < 0 || indexPath.row >= static_cast<int>(list.size())) return;
    // The id is read out as a plain number before ShowView runs, so it stays valid when ShowView
    // rebuilds the very list it came from.
    ShowView(static_cast<int>(list[static_cast<std::size_t>(indexPath.row)]->nCategoryIndex));
}

void VQPLOrderCenterViewController::BackToHomePage(VQPLOrderCenterTopView*) {
    // The page does not close itself; when the embedder is gone, the tap has no effect.
    if (OrderCenterViewControllerDelegate* embedder = m_delegate.get()) embedder->QuitOrderCenter();
}
