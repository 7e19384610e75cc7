/*
 * Lays out a full tablet page and keeps its menu panel, marquee strip, title and popover in step.
 * Loading, appearing, rotating and sliding the panel go through LoadLayoutMutilViews, which
 * creates missing areas and sets the frames that GetSplitViewRect derives from the view's size,
 * leftViewXPos, leftViewWidth and the page info bits. The view must therefore be sized before a
 * layout, and the menu data must exist before the first one. The marquee strip is a single view
 * moved between pages as they appear and disappear.
 */
#include "shell/QMBUIBaseIPadViewController.h"

#include "core/QMBCMacFilePath.h"
#include "core/QMBTMenuViewData.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UITabBarController.h"
#include "shell/QMBMyMenuView.h"
#include "shell/QMBUIBaseNavController.h"
#include "shell/QMBUIBaseTabBarViewController.h"
#include "shell/ShellGlobals.h"
#include "shell/ShellHooks.h"
#include "shell/ShellPages.h"
#include "shell/SystemFunctions.h"
#include "shell/QMBUIPageProperty.h"
#include "shell/VantleAppDelegate.h"

#include <cmath>
#include <exception>
#include <limits>

using platform::CGAffineTransform;
using platform::New;
using platform::UIColor;
using platform::UIInterfaceOrientation;
using platform::UIInterfaceOrientationMaskLandscape;
using platform::UINavigationController;
using platform::UIPopoverArrowDirectionAny;
using platform::UIPopoverController;
using platform::UIView;
using platform::UIViewController;

std::int32_t g_nPageType = 0;
std::shared_ptr<UIView> g_pScrollNews;

namespace {
// Read at layout time, so a change reaches a page at its next LoadLayoutMutilViews.
bool marqueeShownOption = false;
}

void QMBUIBaseIPadViewController::SetMarqueeShown(bool shown) { marqueeShownOption = shown; }
bool QMBUIBaseIPadViewController::MarqueeShown() { return marqueeShownOption; }

namespace {

constexpr double kStatusBar = 20;
constexpr double kNavigationBar = 44;
// SizeViewToValidRect takes a view of exactly this width or kPortraitWidth for a full-screen page.
constexpr double kLandscapeWidth = 1024;
constexpr double kPortraitWidth = 768;
constexpr CGSize kTradePopoverSize{320, 453};

// Null for a null view or one of another type, so callers skip the scrolling calls for it.
QMBMarqueeStrip* marquee(UIView* view) { return dynamic_cast<QMBMarqueeStrip*>(view); }

}  // namespace

QMBUIBaseIPadViewController::~QMBUIBaseIPadViewController() {
    if (m_popover) {
        // The delegate is cleared first, so the dismissal cannot call back into a page that is
        // being destroyed.
        m_popover->setDelegate(nullptr);
        m_popover->dismissPopoverAnimated(false);
        m_popover.reset();
    }
    m_pNavController.reset();
    // Both views are shared and point back at this page as their delegate; another owner, such as
    // a superview, may keep them alive after the page is gone.
    if (m_leftView) m_leftView->setDelegate(nullptr, 0);
    if (m_leftBaseView) m_leftBaseView->setM_delegate(nullptr);
}

bool QMBUIBaseIPadViewController::NavigationBarShown() const {
    UINavigationController* nav = navigationController();
    return nav && !nav->isNavigationBarHidden();
}

CGRect QMBUIBaseIPadViewController::GetValidShowViewRect(int orientation) {
    // Room for the tab bar is kept when there is a tab bar controller and neither the push flag,
    // hiddenTabBar nor the page info bit rules it out.
    const bool tabBarRoom = tabBarController() && !hidesBottomBarWhenPushed() && !hiddenTabBar &&
                            !(m_nPageInfo & kNoTabBarRoom);
    CGRect rect = ::GetValidShowViewRect(orientation, tabBarRoom);
    // With IsOSOver7 the height grows by 20 + 44 = 64 whether the navigation bar is shown or
    // hidden; otherwise it grows by 44 when the bar is hidden. GetSplitViewRect takes the covered
    // part off again, so the panels gain 44 points net with a hidden bar and none with a shown
    // one. Change the two methods together.
    if (IsOSOver7()) rect.size.height += kStatusBar;
    if (!NavigationBarShown()) rect.size.height += kNavigationBar;
    if (IsOSOver7() && NavigationBarShown()) rect.size.height += kNavigationBar;
    return rect;
}

void QMBUIBaseIPadViewController::SizeViewToValidRect() {
    UIView* page = view();
    const double width = page->frame().size.width;
    // A page embedded at another width, say 320, keeps the size its host gave it.
    if (width != kLandscapeWidth && width != kPortraitWidth) return;
    const CGRect rect = GetValidShowViewRect(interfaceOrientation());
    page->setFrame(rect);
    page->setBounds(CGRectMake(0, 0, rect.size.width, rect.size.height));
}

void QMBUIBaseIPadViewController::DebugLogLine(const char* marker) {
    QMBCMacFilePath::WriteLog(std::string(marker) + " page " + std::to_string(reinterpret_cast<std::uintptr_t>(this)) + " type " +
               std::to_string(m_nPageType) + " info " + std::to_string(m_nPageInfo) + " title " + title());
}

void QMBUIBaseIPadViewController::OutputLogViewFrame(UIView* view, const std::string& tag) {
    if (!view) return;
    const CGRect f = view->frame();
    QMBCMacFilePath::WriteLog(tag + " frame " + std::to_string(f.origin.x) + "," + std::to_string(f.origin.y) + " " +
               std::to_string(f.size.width) + "x" + std::to_string(f.size.height));
}

void QMBUIBaseIPadViewController::viewDidLoad() {
    QMBMyTimerViewController::viewDidLoad();
    SizeViewToValidRect();
    // The areas are dropped so that the layout below builds them for the newly loaded view. They
    // are added as subviews only on creation, so a kept one would not appear in the new view.
    m_scrollerNews.reset();
    m_rightChart.reset();
    m_leftView.reset();
    m_leftBaseView.reset();
    m_centerView.reset();
    // Must come before LoadLeftViewData, which fills nothing without this object, and before the
    // layout, which hands it to the menu view.
    m_leftMenu = std::make_shared<QMBCMenuData>();
    LoadLeftViewData(m_nPageType);
    LayoutTitleView();
    LoadLayoutMutilViews(static_cast<int>(m_nPageInfo), -1);
    DebugLogLine("！！viewDidLoad！！");
}

void QMBUIBaseIPadViewController::viewDidAppear(bool animated) {
    QMBMyTimerViewController::viewDidAppear(animated);
    SizeViewToValidRect();
    LayoutTitleView();
    // Runs before AddScrollerNews because the layout creates the shared strip if needed and sets
    // m_scrollerNews, through which the scrolling is started.
    LoadLayoutMutilViews(0, 0);
    AddScrollerNews(true);
    GoToLoginSysterm();
}

void QMBUIBaseIPadViewController::viewDidDisappear(bool animated) {
    RemoveScrollerNews(true);
    QMBMyTimerViewController::viewDidDisappear(animated);
}

void QMBUIBaseIPadViewController::willAnimateRotationToInterfaceOrientation(UIInterfaceOrientation orientation,
                                                                            double duration) {
    QMBMyTimerViewController::willAnimateRotationToInterfaceOrientation(orientation, duration);
    UIView* page = view();
    // The frame is only meaningful under an identity transform, so the transform is reset before
    // the frame is set.
    page->setTransform(CGAffineTransform{});
    const CGRect rect = GetValidShowViewRect(orientation);
    page->setFrame(rect);
    page->setBounds(CGRectMake(0, 0, rect.size.width, rect.size.height));
    // Raised just for this layout and lowered at the end; an early return added in between would
    // leave it set.
    m_cLoading = 1;
    LayoutTitleView();
    LoadLayoutMutilViews(0, 0);
    page->setNeedsDisplay();
    m_cLoading = 0;
}

// Systems before iOS 6 ask this question for an orientation, later ones read
// supportedInterfaceOrientations; both have to answer landscape.
bool QMBUIBaseIPadViewController::shouldAutorotateToInterfaceOrientation(UIInterfaceOrientation orientation) {
    return UIInterfaceOrientationIsLandscape(orientation);
}

unsigned QMBUIBaseIPadViewController::supportedInterfaceOrientations() {
    return UIInterfaceOrientationMaskLandscape;
}

void QMBUIBaseIPadViewController::didReceiveMemoryWarning() {
    QMBMyTimerViewController::didReceiveMemoryWarning();
    DebugLogLine("内存泄漏！！");
}

void QMBUIBaseIPadViewController::OnMenu(QMBUIBaseLeftView*, UIView*, int) {
    // Offset 0 is the open panel. With width 105 the toggle sets 105 - 5 = 100, which puts the
    // panel at x = -100 and the centre at x = 5; the next toggle brings both back.
    leftViewXPos = leftViewXPos == 0 ? leftViewWidth - kPanelPeek : 0;
    LoadLayoutMutilViews(0, 1);
}

void QMBUIBaseIPadViewController::ResetTitleByMenu(const QMBTMenuViewData* pItem) {
    if (!pItem || pItem->IsReturnAll()) return;
    ResetTitleByName(&pItem->m_strName);
}

void QMBUIBaseIPadViewController::ResetTitleByName(const std::string* text) {
    if (title().empty() || !text) return;
    // The first title is remembered and each new name is joined to it, so "A" followed by "B"
    // gives "Title--B" and not "Title--A--B". A page without a title is left alone.
    if (!m_backupTitle) m_backupTitle = title();
    const std::string titled = *m_backupTitle + "--" + *text;
    setTitle(titled);
    SetFirstTitleView(titled);
}

void QMBUIBaseIPadViewController::AddScrollerNews(bool) {
    if (!HaveSplitPage(3)) return;
    // A view has one superview, so adding the strip here takes it off the page that held it
    // before.
    if (g_pScrollNews) view()->addSubview(g_pScrollNews);
    if (auto* strip = marquee(m_scrollerNews.get())) {
        strip->viewDidAppear(false);
        strip->StarScroll(1, 0);
    }
}

void QMBUIBaseIPadViewController::RemoveScrollerNews(bool) {
    if (!HaveSplitPage(3)) return;
    if (g_pScrollNews) g_pScrollNews->removeFromSuperview();
    if (auto* strip = marquee(m_scrollerNews.get())) {
        strip->viewDidDisappear(false);
        strip->StarScroll(0, 1);
    }
}

void QMBUIBaseIPadViewController::LoadLeftViewData(std::uint32_t nPageType) {
    if (nPageType == 0xFFFFFFFFu) return;
    if (m_leftMenu) QMBUIPageProperty::GetReportMarket(nPageType, m_leftMenu.get());
}

void QMBUIBaseIPadViewController::ReloadLeftMenu() {
    // Before the first layout there is no menu view to refresh; that layout hands over m_leftMenu
    // itself.
    if (!m_leftMenu || !m_leftView) return;
    LoadLeftViewData(m_nPageType);
    m_leftView->SetMenu(m_leftMenu);
}

bool QMBUIBaseIPadViewController::HaveSplitPage(int nPart) const {
    // Indexed by area number. The bits do not follow that order (area 1 is 0x4, area 2 is 0x2), so
    // a shift by nPart would not do.
    static constexpr std::uint32_t kBits[] = {kPartLeft, kPartCenter, kPartRight, kPartMarquee};
    if (nPart < 0 || nPart > 3) return false;
    return (m_nPageInfo & kBits[nPart]) != 0;
}

void QMBUIBaseIPadViewController::setLeftViewWidth(int nWidth) {
    // A width of 0 is replaced by the default 105 in GetSplitViewRect.
    leftViewWidth = nWidth;
    QMBCMacFilePath::WriteLog(" QMBUIBaseIPadViewC setLeftViewWidth " + std::to_string(nWidth));
    LoadLayoutMutilViews(0, 0);
}

CGRect QMBUIBaseIPadViewController::CentreRectRightOfMenuToggle() {
    CGRect r = m_centerView ? m_centerView->frame() : CGRectZero;
    QMBUIBaseLeftView* left = m_leftBaseView.get();
    if (left && !left->isHidden() && left->HasHideControl() && !left->showButtonInner()) {
        // The band is how far the panel's frame reaches over the centre. A panel ending at 125
        // over a centre at x = 105, width 919, gives 20, so the result is x = 125, width 899.
        // Where the panel ends at the centre's edge, the band is 0 and the frame is returned
        // unchanged.
        const double band = CGRectGetMaxX(left->frame()) - r.origin.x;
        if (band > 0 && band < r.size.width) {
            r.origin.x += band;
            r.size.width -= band;
        }
    }
    return r;
}

CGRect QMBUIBaseIPadViewController::GetSplitViewRect(int nPart) {
    const CGRect frame = view()->frame();
    const double W = frame.size.width;
    double H = frame.size.height;
    const bool barShown = NavigationBarShown();
    // From here H is the height not covered by the bars: the view reaches under them when
    // IsOSOver7 holds.
    if (IsOSOver7()) {
        H -= kStatusBar;
        if (barShown) H -= kNavigationBar;
    }
    if (leftViewWidth == 0) leftViewWidth = kDefaultLeftWidth;
    double Y = 0;
    if (IsOSOver7()) {
        // The areas start at 64 below both bars or at 20 below the status bar alone. A page whose
        // navigation controller satisfies IsMoreVC starts at 64 even with its own bar hidden.
        // Otherwise Y stays 0, as the bars lie outside the view.
        const bool moreTab = g_pAppDelegate && m_pNavController && g_pAppDelegate->IsMoreVC(m_pNavController.get());
        Y = moreTab || barShown ? kStatusBar + kNavigationBar : kStatusBar;
    }
    const double m = HaveSplitPage(3) ? kMarqueeHeight : 0;
    double c;
    // Full screen overwrites the stored offset and width rather than using local values, so this
    // getter changes the page's state and later layouts read the new values.
    if (leftViewFullScreen) {
        leftViewXPos = 0;
        leftViewWidth = static_cast<std::int32_t>(W);
        QMBCMacFilePath::WriteLog("leftViewFullScreen is True");
        c = leftViewWidth;
    } else {
        // The visible width of the panel, which is also where the centre starts. At W = 1024 an
        // open panel of 105 leaves the centre 919 points, one pushed out by 100 leaves it 1019.
        c = HaveSplitPage(0) ? leftViewWidth - leftViewXPos : 0;
    }
    switch (nPart) {
    case 0: return CGRectMake(-leftViewXPos, Y, leftViewWidth, H - m);
    case 1: return CGRectMake(c, Y, W - c, H - m);
    // Area 2 has no width of its own: it is an empty rectangle at the right edge, and the centre
    // already runs up to W.
    case 2: return CGRectMake(W, Y, 0, H - m);
    case 3: return CGRectMake(0, H - m, W, m);
    default: return CGRectZero;
    }
}

void QMBUIBaseIPadViewController::LoadLayoutMutilViews(int, int) {
    UIView* page = view();
    auto& hooks = GetShellHooks();
    if (HaveSplitPage(3)) {
        // For example, with H = 700, a strip of 26 and Y = 64, the strip lies at 674 while hidden
        // and at 738 when shown, which is where the panels (64 + 674) end.
        CGRect strip = GetSplitViewRect(3);
        // Laid out hidden, the strip's place counts no top bars; shown, it
        // sits right under the panels.
        if (marqueeShownOption) strip.origin.y += GetSplitViewRect(1).origin.y;
        if (!g_pScrollNews && hooks.makeScrollerNews) g_pScrollNews = hooks.makeScrollerNews(strip);
        m_scrollerNews = g_pScrollNews.get();
        if (g_pScrollNews) {
            g_pScrollNews->setFrame(strip);
            g_pScrollNews->setHidden(!marqueeShownOption);
        }
    }
    if (HaveSplitPage(2)) {
        if (!m_rightChart && hooks.makeRightChartView) {
            m_rightChart = hooks.makeRightChartView();
            if (m_rightChart) {
                m_rightChart->setBackgroundColor(UIColor::clearColor());
                // If the marquee strip is already on this page, the chart strip goes below it so
                // that it does not cover it.
                if (g_pScrollNews && g_pScrollNews->superview() == page)
                    page->insertSubviewBelow(m_rightChart.get(), g_pScrollNews.get());
                else
                    page->addSubview(m_rightChart);
            }
        }
        if (m_rightChart) {
            m_rightChart->setFrame(GetSplitViewRect(2));
            m_rightChart->setHidden(false);
        }
    }
    const CGRect left = GetSplitViewRect(0);
    // The menu view and its panel are made even for a page without area 0, where the panel is
    // merely hidden: row selection needs the menu view, and the centre is inserted relative to the
    // panel.
    if (!m_leftView) {
        m_leftView = New<QMBMyMenuView>(left);
        m_leftView->setBackgroundColor(UIColor::clearColor());
        // The second argument is the low 32 bits of the page's address.
        m_leftView->setDelegate(this, static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(this)));
        m_leftView->SetMenu(m_leftMenu);
    }
    if (m_leftBaseView) {
        m_leftBaseView->setFrame(left);
    } else {
        m_leftBaseView = New<QMBUIBaseLeftView>(left);
        m_leftBaseView->setBackgroundColor(UIColor::clearColor());
        m_leftBaseView->setM_delegate(this);
        m_leftBaseView->setShowInView(m_leftView);
        page->addSubview(m_leftBaseView);
        page->bringSubviewToFront(m_leftBaseView.get());
    }
    m_leftBaseView->setHidden(!HaveSplitPage(0));
    if (!m_centerView) {
        m_centerView = New<UIView>(CGRectZero);
        m_centerView->setBackgroundColor(UIColor::clearColor());
        // The centre goes below the panel, so the panel's toggle button stays on top where it
        // reaches over the centre.
        page->insertSubviewBelow(m_centerView.get(), m_leftBaseView.get());
    }
    m_centerView->setFrame(GetSplitViewRect(1));
    m_centerView->setHidden(!HaveSplitPage(1));
}

// Held weakly, since the navigation controller already owns the page and a strong pointer back
// would keep both alive.
void QMBUIBaseIPadViewController::SetNavController(QMBUIBaseNavController* pNav) { m_pNavController = pNav; }

std::shared_ptr<QMBTMenuViewData> QMBUIBaseIPadViewController::LoadTableViewCellData(int nRow) {
    if (!m_leftMenu || !m_leftView) return nullptr;
    const int count = m_leftMenu->GetCount();
    if (nRow < 0 || nRow >= count) {
        // The remembered name serves one invalid row: if it is found at row 3, a call with -1
        // selects 3 and the next such call selects 0. A valid row leaves the name in place.
        const int named = GetMenuIDIndexByName(m_firstLoadMenu ? &*m_firstLoadMenu : nullptr);
        nRow = named >= 0 && named < count ? named : 0;
        m_firstLoadMenu.reset();
    }
    m_leftView->SetSelect(nRow);
    return m_leftMenu->GetDataAt(nRow);
}

int QMBUIBaseIPadViewController::GetMenuIDIndexByName(const std::string* text) {
    // The answer -1 covers an empty name, a name that is not in a filled menu, and a menu that is
    // not ready; in the last case alone the name is remembered. The comparison is exact.
    if (!text || text->empty()) return -1;
    if (m_leftMenu && m_leftView && m_leftMenu->GetCount() > 0) {
        for (int i = 0; i < m_leftMenu->GetCount(); ++i)
            if (m_leftMenu->GetDataAt(i)->m_strName == *text) return i;
        return -1;
    }
    m_firstLoadMenu = *text;
    return -1;
}

void QMBUIBaseIPadViewController::PushViewController(UIViewController*, int) {
    if (!m_popover) return;
    // Without a delegate the dismissal does not come back through
    // popoverControllerDidDismissPopover while m_popover is still in use here.
    m_popover->setDelegate(nullptr);
    m_popover->dismissPopoverAnimated(false);
    m_popover.reset();
}

void QMBUIBaseIPadViewController::PopViewController(const std::shared_ptr<UIViewController>& pController,
                                                    CGRect rect, int) {
    // A null controller leaves a popover that is already open untouched; otherwise the old one is
    // closed before the new one is made.
    if (!pController) return;
    PushViewController(nullptr, 0);
    m_popover = std::make_shared<UIPopoverController>(pController);
    m_popover->setDelegate(this);
    // Presenting can throw, for instance when the page's view is not in a window. The failure is
    // logged and m_popover dropped, so PopoverContent does not report a popover that never opened.
    try {
        m_popover->presentPopoverFromRect(rect, view(), UIPopoverArrowDirectionAny, true);
        const auto& fixedSize = GetShellHooks().takesTradePopoverSize;
        // The fixed size is applied after presenting, and just when the current page is a trading
        // workspace and the hook accepts the page id created last.
        if (dynamic_cast<QMBTradeWorkspacePage*>(g_pCurrentShowVC.get()) && fixedSize && fixedSize(g_nPageType))
            m_popover->setPopoverContentSize(kTradePopoverSize, false);
    } catch (const std::exception& error) {
        QMBCMacFilePath::WriteLog(std::string("PopViewController ") + error.what());
        m_popover.reset();
    }
}

UIViewController* QMBUIBaseIPadViewController::PopoverContent() const {
    return m_popover ? m_popover->contentViewController() : nullptr;
}

bool QMBUIBaseIPadViewController::popoverControllerShouldDismissPopover(UIPopoverController*) { return true; }

void QMBUIBaseIPadViewController::popoverControllerDidDismissPopover(UIPopoverController* popover) {
    // The comparison keeps a late message from an earlier popover from dropping the current one.
    if (m_popover.get() == popover) m_popover.reset();
}

void QMBUIBaseIPadViewController::setLeftViewFullScreen(bool bFull) {
    leftViewFullScreen = bFull ? 1 : 0;
    LoadLayoutMutilViews(0, 0);
}
