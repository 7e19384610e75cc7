/*
 * Runs the detail half of the chat split page: it sizes the view for the orientation, lays out the
 * toolbar and leaves tabs, transcripts and entry to the inherited talk area. Loading, appearing
 * and turning each store the view's frame in m_ShowRect and then call LoadLayoutMutilViews, which
 * reads it, so that order must stay. The split view callbacks put the list button at the front of
 * the toolbar and take it away again, holding the popover in between.
 */
#include "chat/QMBUIIMFriendTalkingViewController.h"

#include "platform/graphics/UIImage.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIBarButtonItem.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UIPopoverController.h"
#include "shell/SystemFunctions.h"

using platform::CGAffineTransform;
using platform::New;
using platform::UIApplication;
using platform::UIBarButtonItem;
using platform::UIImage;
using platform::UIImageView;
using platform::UIInterfaceOrientation;
using platform::UIInterfaceOrientationIsPortrait;
using platform::UIInterfaceOrientationMaskAll;
using platform::UIPopoverController;
using platform::UISplitViewController;
using platform::UIToolbar;
using platform::UIView;
using platform::UIViewAutoresizingFlexibleWidth;
using platform::UIViewController;

namespace {

constexpr const char* kTalkToolbarImage = "头部背景.png";

}  // namespace

QMBUIIMFriendTalkingViewController::QMBUIIMFriendTalkingViewController() { ObserveMessages(); }

QMBUIIMFriendTalkingViewController::~QMBUIIMFriendTalkingViewController() = default;

CGRect QMBUIIMFriendTalkingViewController::ShowFrameFor(int orientation) {
    // Whatever the test does not count as portrait gets the landscape size.
    return UIInterfaceOrientationIsPortrait(orientation) ? CGRectMake(0, 0, 768, 942) : CGRectMake(0, 0, 703, 686);
}

void QMBUIIMFriendTalkingViewController::viewDidLoad() {
    QMBUIBaseIPadViewController::viewDidLoad();
    topToolbar = New<UIToolbar>(CGRectMake(0, 0, view()->frame().size.width, kToolbarHeight));
    topToolbar->setAutoresizingMask(UIViewAutoresizingFlexibleWidth);
    view()->addSubview(topToolbar);
    m_ShowRect = view()->frame();
    LoadLayoutMutilViews(0, 0);
}

void QMBUIIMFriendTalkingViewController::SizeViewFor(int orientation) {
    UIView* page = view();
    const CGRect rect = ShowFrameFor(orientation);
    page->setFrame(rect);
    page->setBounds(rect);
}

void QMBUIIMFriendTalkingViewController::viewWillAppear(bool animated) {
    QMBUIBaseIPadViewController::viewWillAppear(animated);
    // The status bar gives the present orientation, since the device may have been turned while
    // the page was off screen.
    SizeViewFor(UIApplication::sharedApplication().statusBarOrientation());
    m_ShowRect = view()->frame();
    // Moves the origin and leaves the size: portrait becomes (0, 44, 768, 942).
    if (IsOSOver7()) m_ShowRect.origin.y += kToolbarHeight;
    addNotificationCenter();
    LoadLayoutMutilViews(0, 0);
}

void QMBUIIMFriendTalkingViewController::viewWillDisappear(bool animated) {
    RemoveNotificationCenter();
    QMBUIBaseIPadViewController::viewWillDisappear(animated);
}

void QMBUIIMFriendTalkingViewController::willAnimateRotationToInterfaceOrientation(UIInterfaceOrientation orientation,
                                                                                   double duration) {
    // The page keeps the size its split page gives it; only its content turns.
    QMBMyTimerViewController::willAnimateRotationToInterfaceOrientation(orientation, duration);
    // The transform is reset before the frame is set, because a UIKit view's frame depends on its
    // transform.
    view()->setTransform(CGAffineTransform{});
    // Uses the orientation being turned to, passed in by the caller, rather than asking the status
    // bar in the middle of the turn.
    SizeViewFor(orientation);
    m_ShowRect = view()->frame();
    LoadLayoutMutilViews(0, 0);
    view()->setNeedsDisplay();
}

bool QMBUIIMFriendTalkingViewController::shouldAutorotateToInterfaceOrientation(UIInterfaceOrientation) {
    return true;
}

unsigned QMBUIIMFriendTalkingViewController::supportedInterfaceOrientations() { return UIInterfaceOrientationMaskAll; }

int QMBUIIMFriendTalkingViewController::keyboardOrientation() const { return interfaceOrientation(); }

void QMBUIIMFriendTalkingViewController::LoadLayoutMutilViews(int nPageInfo, int nMode) {
    QMBUIBaseIPadViewController::LoadLayoutMutilViews(nPageInfo, nMode);
    if (topToolbar) {
        topToolbar->setFrame(CGRectMake(0, 0, m_ShowRect.size.width, kToolbarHeight));
        // The tag finds the backdrop an earlier layout made, so repeated layouts do not stack up
        // images.
        UIView* backdrop = topToolbar->viewWithTag(kToolbarImageTag);
        if (!backdrop) {
            auto image = New<UIImageView>(CGRectZero);
            image->setImage(UIImage::imageNamed(kTalkToolbarImage));
            image->setTag(kToolbarImageTag);
            // Index 0 puts the image behind the toolbar's other subviews. The local shared pointer
            // ends with this block; backdrop stays usable because a view retains its subviews.
            topToolbar->insertSubview(image.get(), 0);
            backdrop = image.get();
        }
        // Done for a found backdrop as well as a new one, so the image follows the toolbar's width
        // after a turn.
        backdrop->setFrame(topToolbar->bounds());
    }
    // The qualified name is needed: a plain call would enter this override again without end.
    QMBIMTalkArea::LoadLayoutMutilViews(nPageInfo, nMode);
}

void QMBUIIMFriendTalkingViewController::viewDidUnload() {
    popoverController.reset();
    DropTalkViews();
}

void QMBUIIMFriendTalkingViewController::splitViewControllerWillHideViewController(UISplitViewController*,
                                                                                   UIViewController*,
                                                                                   UIBarButtonItem* barButtonItem,
                                                                                   UIPopoverController* popover) {
    // With no button or no toolbar the items stay as they are, but the popover below is still
    // stored.
    if (barButtonItem && topToolbar) {
        barButtonItem->setTitle(kFriendListTitle);
        std::vector<std::shared_ptr<UIBarButtonItem>> items = topToolbar->items();
        // The front place matters: splitViewControllerWillShowViewController removes the first
        // item without checking which it is. shared_from_this makes the toolbar's list a co-owner
        // of the button.
        items.insert(items.begin(), barButtonItem->shared_from_this());
        topToolbar->setItems(items, true);
    }
    // A null popover clears the one held before.
    popoverController = popover ? popover->shared_from_this() : nullptr;
}

void QMBUIIMFriendTalkingViewController::splitViewControllerWillShowViewController(UISplitViewController*,
                                                                                   UIViewController*,
                                                                                   UIBarButtonItem*) {
    // Erasing begin() of an empty vector is undefined, hence the test for items first.
    if (topToolbar && !topToolbar->items().empty()) {
        std::vector<std::shared_ptr<UIBarButtonItem>> items = topToolbar->items();
        items.erase(items.begin());
        topToolbar->setItems(items, true);
    }
    popoverController.reset();
}
