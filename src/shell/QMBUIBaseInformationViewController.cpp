/*
 * Runs the small title bar of a page that lives in a box inside another view, and moves between
 * such pages on the page's own navigation controller. ResetViewBox stores the box in m_rcFixedBox,
 * sizes the page and then lays out the bar, which takes its frame from that box. The bar is one
 * view held by the navigation item; background, label and return button are subviews found again
 * by tag, so a repeated call updates them instead of piling up copies. With m_bFullScreen set,
 * CreateTitleView, LayoutTitleView and OnReturnBack hand over to the iPad page base.
 */
#include "shell/QMBUIBaseInformationViewController.h"

#include "platform/graphics/UIFont.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UINavigationBar.h"
#include "platform/ui/UINavigationController.h"
#include "shell/QMBUIBaseNavController.h"
#include "shell/ShellGlobals.h"

using platform::New;
using platform::UIButton;
using platform::UIButtonTypeCustom;
using platform::UIColor;
using platform::UIControlEventTouchUpInside;
using platform::UIControlStateHighlighted;
using platform::UIControlStateNormal;
using platform::UIFont;
using platform::UIImage;
using platform::UIImageView;
using platform::UILabel;
using platform::UINavigationController;
using platform::UITextAlignment;
using platform::UIView;

namespace {

constexpr double kTitleFontSize = 20;
constexpr double kTitleMinimumFontSize = 14;
constexpr double kFullScreenTitleWidth = 300;

}  // namespace

// The bar starts left of the box. With m_bShowInViewNoNav it is shifted by 7 points at the box's
// width; otherwise it overhangs by 10 on both sides, so a box at x 0 and 300 wide gives x -10 and
// width 320. The box's height is not read.
CGRect QMBUIBaseInformationViewController::TitleBarFrame() const {
    const CGRect& box = m_rcFixedBox;
    if (m_bShowInViewNoNav) return CGRectMake(box.origin.x - 7, box.origin.y, box.size.width, kTitleBarHeight);
    return CGRectMake(box.origin.x - 10, box.origin.y, box.size.width + 20, kTitleBarHeight);
}

// Leaves an existing bar alone, so its label and button survive a second call. The frame comes
// from m_rcFixedBox; a bar made before ResetViewBox gets its real size from LayoutTitleView.
void QMBUIBaseInformationViewController::CreateTitleView() {
    if (m_bFullScreen) {
        QMBUIBaseIPadViewController::CreateTitleView();
        return;
    }
    if (navigationItem()->titleView()) return;
    const CGRect frame = TitleBarFrame();
    m_pTitleView = New<UIView>(frame);
    auto background = New<UIImageView>(frame);
    background->setTag(kTitleBackgroundTag);
    background->setImage(UIImage::imageNamed("F10_导航栏背景.png"));
    m_pTitleView->addSubview(background);
    navigationItem()->setTitleView(m_pTitleView);
}

// Moves the bar and its background to the present box but makes no bar itself; ViewControlSetTitle
// runs even when there is none yet.
void QMBUIBaseInformationViewController::LayoutTitleView() {
    if (m_bFullScreen) {
        QMBUIBaseIPadViewController::LayoutTitleView();
        return;
    }
    if (const std::shared_ptr<UIView>& title = navigationItem()->titleView()) {
        const CGRect frame = TitleBarFrame();
        title->setFrame(frame);
        if (UIView* background = title->viewWithTag(kTitleBackgroundTag)) background->setFrame(frame);
    }
    ViewControlSetTitle();
}

// A 300 x 400 box gives a 300 x 356 page with m_bShowInViewNoNav. m_rcFixedBox keeps the full box,
// because the title bar is measured from it and not from the shortened page.
void QMBUIBaseInformationViewController::ResetViewBox(CGRect rect) {
    if (m_bFullScreen) return;
    m_rcFixedBox = rect;
    CGRect page = rect;
    if (m_bShowInViewNoNav) page.size.height -= kTitleBarHeight;
    view()->setFrame(page);
    // The bounds start at 0,0, so the page's content is placed from its own corner wherever the
    // box lies.
    view()->setBounds(CGRectMake(0, 0, page.size.width, page.size.height));
    // Has to follow the assignment of m_rcFixedBox, which TitleBarFrame reads.
    LayoutTitleView();
}

// Only the first text is used. The embedded label leaves one button width free on each side, which
// keeps the text centred in the bar: a 300-point box gives a label at x 61, 178 wide.
void QMBUIBaseInformationViewController::SetTitleView(const std::string& first, const std::string&, const std::string&) {
    m_lTitleNum = 1;
    CGRect labelFrame;
    if (m_bFullScreen) {
        m_lLeftbtnWidth = static_cast<std::int32_t>(m_szLog.width);
        labelFrame = CGRectMake(m_lLeftbtnWidth, 0, kFullScreenTitleWidth, m_lNavHeight);
    } else {
        m_lNavWidth = static_cast<std::int32_t>(m_rcFixedBox.size.width);
        m_lLeftbtnWidth = kTitleButtonWidth;
        labelFrame = CGRectMake(kTitleButtonWidth, 0, m_lNavWidth - 2 * kTitleButtonWidth, m_lNavHeight);
    }
    if (!navigationItem()->titleView()) CreateTitleView();
    std::shared_ptr<UIView> title = navigationItem()->titleView();
    // CreateTitleView may be the base's in full-screen mode, so the title view is read again and
    // tested.
    if (!title) return;
    auto* label = dynamic_cast<UILabel*>(title->viewWithTag(kTitleLabelTag));
    if (label) {
        label->setFrame(labelFrame);
    } else {
        auto made = New<UILabel>(labelFrame);
        made->setTag(kTitleLabelTag);
        made->setFont(UIFont::systemFontOfSize(kTitleFontSize));
        made->setTextAlignment(UITextAlignment::Center);
        made->setAdjustsFontSizeToFitWidth(true);
        made->setMinimumFontSize(kTitleMinimumFontSize);
        made->setTextColor(UIColor::whiteColor());
        made->setBackgroundColor(UIColor::clearColor());
        title->addSubview(made);
        if (!m_bFullScreen) title->bringSubviewToFront(made.get());
        label = made.get();
    }
    label->setText(first);
    navigationItem()->setTitleView(title);
}

// Old return buttons are taken out by tag before the new one goes in, so calling this again leaves
// a single button.
void QMBUIBaseInformationViewController::SetLeftButtonItem(int, const std::string&, Trackable*, std::function<void()>) {
    if (!m_bHaveReturn) return;
    if (navigationItem()->titleView())
        SetTitleImageView();
    else
        CreateTitleView();
    const std::shared_ptr<UIView> title = navigationItem()->titleView();
    if (!title) return;
    while (UIView* old = title->viewWithTag(kReturnButtonTag)) {
        // A search by tag also looks at the view it starts from. If the bar itself carried the
        // tag, removing it would never end the loop.
        if (old == title.get()) break;
        old->removeFromSuperview();
    }
    // The return button lives inside the title view, so the item's own left slot is emptied to
    // avoid a second one beside it.
    navigationItem()->setLeftBarButtonItem(nullptr);
    auto button = UIButton::buttonWithType(UIButtonTypeCustom);
    button->setFrame(CGRectMake(-7, 0, kTitleButtonWidth, kTitleBarHeight));
    const auto image = UIImage::imageNamed("F10_返回按钮.png");
    button->setImage(image, UIControlStateNormal);
    button->setImage(image, UIControlStateHighlighted);
    button->addTarget(this, &QMBUIBaseInformationViewController::OnReturnBack, UIControlEventTouchUpInside);
    button->setTag(kReturnButtonTag);
    title->addSubview(button);
}

void QMBUIBaseInformationViewController::OnReturnBack() {
    if (m_bFullScreen) {
        QMBUIBaseIPadViewController::OnReturnBack();
        return;
    }
    if (QMBUIBaseNavController* nav = GetNavController()) nav->popViewControllerAnimated(true);
}

// Tells this page that it disappeared before the stack changes, then tells the resulting page that
// it appeared. A null page with a flag other than 1 changes no stack and notifies nobody else.
void QMBUIBaseInformationViewController::PopAndPushViewController(const std::shared_ptr<UIViewController>& page, int flag) {
    QMBUIBaseNavController* nav = GetNavController();
    if (m_bFullScreen || !nav) return;
    viewDidDisappear(false);
    UIViewController* shown = nullptr;
    if (flag == 1) {
        nav->popViewControllerAnimated(true);
        // Read after the pop, so it is the page that came back into view.
        shown = nav->topViewController();
    } else if (page) {
        nav->pushViewController(page, true);
        shown = page.get();
    }
    if (shown) shown->viewDidAppear(false);
}

// Works on the application's controller and not the page's own; without one, or with another kind
// of page on top, nothing happens.
void QMBUIBaseInformationViewController::doClose() {
    UINavigationController* nav = g_navigationController.get();
    if (auto* top = dynamic_cast<QMBUIBaseIPadViewController*>(nav ? nav->topViewController() : nullptr))
        top->PushViewController(nullptr, 0);
}
