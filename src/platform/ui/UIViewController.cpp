/*
 * Gives a controller its lazily loaded view, its appearance callbacks, its place among parent and
 * child controllers, and its modal presentations. Appearance moves through a begin/end pair kept
 * in m_appearance: begin sends the "will" callback and end the matching "did", each passing on to
 * the children. Adding or removing a child, presenting and dismissing all wrap their view changes
 * in that pair, so the begin must come before the end. Strong references run downwards, to
 * children and the presented controller, while parent and presenter are reached through links that
 * may turn out null.
 */
#include "platform/ui/UIViewController.h"

#include "platform/ui/UIAnimationService.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UITabBarController.h"
#include "platform/ui/UIView.h"
#include "platform/ui/UIWindow.h"

#include <algorithm>

namespace platform {
namespace {

// The platform's sheet sizes on the tablet.
constexpr CGSize kFormSheetSize{540, 620};
// An upper limit: a page sheet takes the window's full height and this width, or the window's
// width where that is smaller.
constexpr double kPageSheetWidth = 768;
constexpr double kSheetCornerRadius = 6;
// Alpha of the black cover's colour. The fade animates the cover view's own alpha between 0 and 1,
// on top of this value.
constexpr double kDimmingAlpha = 0.4;
constexpr double kPresentDuration = 0.3;

}  // namespace

// The views of one modal presentation: the dimming cover (sheets only) and
// the container holding the presented controller's view.
class PresentationContainer {
public:
    // Stays null for a full-screen presentation, so users of it test it first.
    std::shared_ptr<UIView> dimming;
    std::shared_ptr<UIView> container;
    bool fullScreen = false;

    void remove() {
        if (container) container->removeFromSuperview();
        if (dimming) dimming->removeFromSuperview();
    }
};

UIViewController::UIViewController() = default;

// The view is shared and can outlive its controller, so its back link is cleared, but only while
// it still names this controller; another may have taken the view over.
UIViewController::~UIViewController() {
    if (m_presentation) m_presentation->remove();
    if (m_view && m_view->viewController() == this) m_view->setViewController(nullptr);
}

// ---- view

UIView* UIViewController::view() { return viewShared().get(); }

// Loads the view on first use. While loadView runs, m_loadingView makes a nested call return the
// still unset view instead of recursing. The flag is cleared and the view set before viewDidLoad,
// which may therefore call view() freely.
const std::shared_ptr<UIView>& UIViewController::viewShared() {
    if (!m_view && !m_loadingView) {
        m_loadingView = true;
        loadView();
        // Covers a loadView override that returned without setting a view.
        if (!m_view) setView(New<UIView>(UIScreen::mainScreen().applicationFrame()));
        m_loadingView = false;
        viewDidLoad();
    }
    return m_view;
}

// Unhooks the old view before hooking the new one. Null is accepted and drops the view; the next
// view() call then loads again and runs viewDidLoad again.
void UIViewController::setView(const std::shared_ptr<UIView>& view) {
    if (m_view && m_view->viewController() == this) m_view->setViewController(nullptr);
    m_view = view;
    if (m_view) m_view->setViewController(this);
}

void UIViewController::loadView() { setView(New<UIView>(UIScreen::mainScreen().applicationFrame())); }

// Reads m_view directly, so asking for the window never triggers loading.
UIWindow* UIViewController::viewWindow() const { return m_view ? m_view->window() : nullptr; }

// The chain passes from the controller to whatever holds its view; only a view without a superview
// sends events to the parent controller instead.
UIResponder* UIViewController::nextResponder() const {
    if (m_view && m_view->superview()) return m_view->superview();
    return m_parent.get();
}

// ---- appearance

void UIViewController::beginAppearanceTransition(bool appearing, bool animated) {
    // Holds the controller through the callbacks, which may drop the last outside reference.
    // Locking the weak pointer gives null, where shared_from_this would throw, if no shared
    // pointer owns the object.
    auto keep = weak_from_this().lock();
    if (appearing) {
        // A repeated begin stops here, so neither this controller nor its children get a second
        // viewWillAppear. A begin in the opposite direction passes and turns the transition round.
        if (m_appearance == Appearance::Appearing || m_appearance == Appearance::Appeared) return;
        // Forces loading, so that viewDidLoad comes before viewWillAppear.
        view();
        prepareForAppearance();
        // Set before the callback, so a begin made from inside viewWillAppear returns early.
        m_appearance = Appearance::Appearing;
        m_appearanceAnimated = animated;
        viewWillAppear(animated);
    } else {
        if (m_appearance == Appearance::Disappearing || m_appearance == Appearance::Disappeared) return;
        m_appearance = Appearance::Disappearing;
        m_appearanceAnimated = animated;
        viewWillDisappear(animated);
    }
    // Children follow their parent, and each checks its own state, so a child already in the
    // wanted state is passed over.
    for (UIViewController* child : visibleChildren()) child->beginAppearanceTransition(appearing, animated);
}

// The state left by begin picks the callback, and m_appearanceAnimated repeats the flag begin was
// given. Without an open transition it returns before reaching the children, so a second end does
// nothing.
void UIViewController::endAppearanceTransition() {
    auto keep = weak_from_this().lock();
    if (m_appearance == Appearance::Appearing) {
        m_appearance = Appearance::Appeared;
        viewDidAppear(m_appearanceAnimated);
    } else if (m_appearance == Appearance::Disappearing) {
        m_appearance = Appearance::Disappeared;
        viewDidDisappear(m_appearanceAnimated);
    } else {
        return;
    }
    for (UIViewController* child : visibleChildren()) child->endAppearanceTransition();
}

// Builds a new list, so a callback that adds or removes children does not disturb the loop running
// over the result.
std::vector<UIViewController*> UIViewController::visibleChildren() const {
    std::vector<UIViewController*> children;
    for (const auto& child : m_children) children.push_back(child.get());
    return children;
}

// ---- rotation

bool UIViewController::shouldAutorotateToInterfaceOrientation(UIInterfaceOrientation orientation) {
    (void)orientation;
    return true;
}

void UIViewController::willRotateToInterfaceOrientation(UIInterfaceOrientation orientation, double duration) {
    (void)orientation;
    (void)duration;
}

void UIViewController::willAnimateRotationToInterfaceOrientation(UIInterfaceOrientation orientation, double duration) {
    (void)orientation;
    (void)duration;
}

void UIViewController::didRotateFromInterfaceOrientation(UIInterfaceOrientation fromOrientation) {
    (void)fromOrientation;
}

// Runs one rotation stage on this controller, then its children, then the controller it presents.
// For the Did stage, orientation is the one being left, as didRotateFromInterfaceOrientation
// expects.
void UIViewController::forwardRotation(RotationStage stage, UIInterfaceOrientation orientation, double duration) {
    auto keep = weak_from_this().lock();
    switch (stage) {
    case RotationStage::Will: willRotateToInterfaceOrientation(orientation, duration); break;
    case RotationStage::WillAnimate: willAnimateRotationToInterfaceOrientation(orientation, duration); break;
    case RotationStage::Did: didRotateFromInterfaceOrientation(orientation); break;
    }
    for (UIViewController* child : visibleChildren()) child->forwardRotation(stage, orientation, duration);
    if (m_presented) m_presented->forwardRotation(stage, orientation, duration);
}

UIInterfaceOrientation UIViewController::interfaceOrientation() const {
    if (UIWindow* window = viewWindow()) return window->interfaceOrientation();
    return UIApplication::sharedApplication().statusBarOrientation();
}

// ---- title and items

void UIViewController::setTitle(const std::string& title) {
    m_title = title;
    // Only items that already exist are updated; one created later takes m_title when it is made.
    if (m_navigationItem) m_navigationItem->setTitle(title);
    if (m_tabBarItem) m_tabBarItem->setTitle(title);
}

UINavigationItem* UIViewController::navigationItem() {
    if (!m_navigationItem) m_navigationItem = std::make_shared<UINavigationItem>(m_title);
    return m_navigationItem.get();
}

UITabBarItem* UIViewController::tabBarItem() { return tabBarItemShared().get(); }

std::shared_ptr<UITabBarItem> UIViewController::tabBarItemShared() {
    if (!m_tabBarItem) m_tabBarItem = std::make_shared<UITabBarItem>(m_title, nullptr, 0);
    return m_tabBarItem;
}

void UIViewController::setTabBarItem(const std::shared_ptr<UITabBarItem>& item) {
    m_tabBarItem = item;
    // Only a direct tab bar parent is told, unlike tabBarController(), which searches all the way
    // up.
    if (auto* tabs = dynamic_cast<UITabBarController*>(m_parent.get())) tabs->tabItemsChanged();
}

void UIViewController::setContentSizeForViewInPopover(CGSize size) { m_popoverSize = size; }

// ---- relationships

UINavigationController* UIViewController::navigationController() const {
    // The search starts at the parent, so a navigation controller asked for its own gets an
    // enclosing one or null, not itself.
    for (UIViewController* p = m_parent.get(); p; p = p->m_parent.get())
        if (auto* nav = dynamic_cast<UINavigationController*>(p)) return nav;
    return nullptr;
}

UITabBarController* UIViewController::tabBarController() const {
    for (UIViewController* p = m_parent.get(); p; p = p->m_parent.get())
        if (auto* tabs = dynamic_cast<UITabBarController*>(p)) return tabs;
    return nullptr;
}

void UIViewController::adoptChild(const std::shared_ptr<UIViewController>& child) {
    if (!child) return;
    // Leaves the former parent first, so that a child is not listed under two parents.
    if (UIViewController* old = child->m_parent.get(); old && old != this) old->releaseChild(child.get());
    if (std::find(m_children.begin(), m_children.end(), child) == m_children.end()) m_children.push_back(child);
    child->m_parent = this;
}

// The caller must hold a reference to the child: the erase can drop the parent's, and the child is
// still read afterwards.
void UIViewController::releaseChild(UIViewController* child) {
    std::erase_if(m_children, [child](const auto& c) { return c.get() == child; });
    if (child && child->m_parent.get() == this) child->m_parent.reset();
}

// Sends only the "will move" hook. The caller sends didMoveToParentViewController once the child's
// view is in place, as the overload taking a superview does.
void UIViewController::addChildViewController(const std::shared_ptr<UIViewController>& child) {
    if (!child || child.get() == this) return;
    child->willMoveToParentViewController(this);
    adoptChild(child);
}

void UIViewController::removeFromParentViewController() {
    UIViewController* parent = m_parent.get();
    if (!parent) return;
    // The parent may hold the last reference, and the hook below still runs on this object.
    auto keep = weak_from_this().lock();
    parent->releaseChild(this);
    didMoveToParentViewController(nullptr);
}

// Adds the child and its view, matching the child's appearance to the container's. In an appeared
// container the child gets both callbacks around the insertion, unanimated; in an appearing one
// only the begin, with the container's animated flag; otherwise neither.
void UIViewController::addChildViewController(const std::shared_ptr<UIViewController>& child, UIView* superview,
                                              UIView* below) {
    if (!child || child.get() == this || !superview) return;
    auto keep = weak_from_this().lock();
    addChildViewController(child);
    UIView* childView = child->view();
    const bool onScreen = m_appearance == Appearance::Appeared;
    const bool appearing = m_appearance == Appearance::Appearing;
    if (onScreen || appearing) child->beginAppearanceTransition(true, appearing && m_appearanceAnimated);
    // A sibling that is null or lies in another superview is ignored, and the view goes in front.
    if (below && below->superview() == superview)
        superview->insertSubviewBelow(childView, below);
    else
        superview->addSubview(childView);
    child->didMoveToParentViewController(this);
    // An appearing container ends its children's transitions when it ends its own.
    if (onScreen) child->endAppearanceTransition();
}

// The order is: will move to null, will disappear, view removed, did disappear, did move to null.
void UIViewController::removeChildViewController(UIViewController* child) {
    if (!child || child->m_parent.get() != this) return;
    auto keep = weak_from_this().lock();
    auto keepChild = child->weak_from_this().lock();
    child->willMoveToParentViewController(nullptr);
    // Read before the begin call below changes the state, since the end call needs the same
    // answer. A child already disappearing is left to whoever began that.
    const bool shown = child->m_appearance == Appearance::Appeared || child->m_appearance == Appearance::Appearing;
    if (shown) child->beginAppearanceTransition(false, false);
    // Avoids loading a view merely to remove it.
    if (UIView* childView = child->viewIfLoaded()) childView->removeFromSuperview();
    if (shown) child->endAppearanceTransition();
    child->removeFromParentViewController();
}

// ---- modal presentation

void UIViewController::presentViewController(const std::shared_ptr<UIViewController>& controller, bool animated,
                                             std::function<void()> completion) {
    // m_presenting stays set until a dismissal has finished, so a controller still sliding out
    // cannot be presented again. On this return, completion is not called.
    if (!controller || controller.get() == this || controller->m_presenting.get()) return;
    // Presentations form a chain: if A already presents B, asking A to present C makes B present
    // it.
    if (m_presented) {
        m_presented->presentViewController(controller, animated, std::move(completion));
        return;
    }
    UIWindow* window = viewWindow();
    if (!window) window = UIWindow::keyWindow();
    // Leaves before any state is changed, and without calling completion.
    if (!window) return;
    auto self = shared_from_this();
    m_presented = controller;
    controller->m_presenting = this;

    auto presentation = std::make_shared<PresentationContainer>();
    controller->m_presentation = presentation;
    const UIModalPresentationStyle style = controller->modalPresentationStyle();
    presentation->fullScreen = style == UIModalPresentationFullScreen || style == UIModalPresentationCurrentContext;
    const CGRect bounds = window->bounds();
    CGRect target = window->rootFrame();
    if (!presentation->fullScreen) {
        const CGSize size = style == UIModalPresentationPageSheet
                                ? CGSizeMake(std::min(kPageSheetWidth, bounds.size.width), bounds.size.height)
                                : kFormSheetSize;
        // Centres the sheet on whole points. In a 1024 by 768 window a form sheet gets x = (1024 -
        // 540) / 2 = 242 and y = (768 - 620) / 2 = 74; a page sheet gets x = 128, y = 0.
        target = CGRectMake(std::floor((bounds.size.width - size.width) / 2),
                            std::floor((bounds.size.height - size.height) / 2), size.width, size.height);
        presentation->dimming = New<UIView>(bounds);
        presentation->dimming->setBackgroundColor(UIColor::colorWithWhite(0, kDimmingAlpha));
        presentation->dimming->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
        window->addPresentationView(presentation->dimming, PresentationLayer::Modal);
    }
    presentation->container = New<UIView>(target);
    UIView* container = presentation->container.get();
    if (presentation->fullScreen) {
        container->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    } else {
        // Flexible margins with a fixed size keep the sheet centred when the window's size
        // changes.
        container->setAutoresizingMask(UIViewAutoresizingFlexibleLeftMargin | UIViewAutoresizingFlexibleRightMargin |
                                       UIViewAutoresizingFlexibleTopMargin | UIViewAutoresizingFlexibleBottomMargin);
        container->layer().setCornerRadius(kSheetCornerRadius);
        // Without this the rounded corners would not clip the presented view.
        container->setClipsToBounds(true);
    }
    UIView* view = controller->view();
    view->setFrame(container->bounds());
    view->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    container->addSubview(view);

    // Only a full-screen presentation hides the presenter; under a sheet it stays visible and gets
    // no appearance callbacks.
    if (presentation->fullScreen) beginAppearanceTransition(false, animated);
    controller->beginAppearanceTransition(true, animated);
    window->addPresentationView(presentation->container, PresentationLayer::Modal);
    // Holds both controllers until the animation ends. The presenter's viewDidDisappear comes
    // before the new controller's viewDidAppear, and completion runs last.
    auto finish = [self, controller, fullScreen = presentation->fullScreen, completion](bool) {
        if (fullScreen) self->endAppearanceTransition();
        controller->endAppearanceTransition();
        if (completion) completion();
    };
    if (animated) {
        // Starts with the top edge at the window's bottom: for y = 74 in a height of 768 the
        // offset is 694, giving y = 768.
        container->setFrame(CGRectOffset(target, 0, bounds.size.height - target.origin.y));
        if (presentation->dimming) presentation->dimming->setAlpha(0);
        UIView::animateWithDuration(
            kPresentDuration,
            [container, target, dim = presentation->dimming.get()] {
                container->setFrame(target);
                if (dim) dim->setAlpha(1);
            },
            finish);
    } else {
        finish(true);
    }
}

void UIViewController::dismissViewControllerAnimated(bool animated, std::function<void()> completion) {
    // The nearest controller up the parents that presents or is presented handles it.
    for (UIViewController* c = this; c; c = c->m_parent.get()) {
        // A controller's own presentation goes first: with A presenting B and B presenting C, a
        // call on B dismisses C, and so does a call on C. If nothing is found up the parents,
        // completion is not called.
        if (c->m_presented) {
            c->dismissPresented(animated, std::move(completion));
            return;
        }
        if (UIViewController* presenter = c->m_presenting.get()) {
            presenter->dismissPresented(animated, std::move(completion));
            return;
        }
    }
}

void UIViewController::dismissPresented(bool animated, std::function<void()> completion) {
    // A copy, because m_presented is reset below while the controller is still needed.
    auto controller = m_presented;
    if (!controller) return;
    auto self = shared_from_this();
    // Takes down anything stacked on top first. Being unanimated, it finishes before this
    // dismissal goes on.
    if (controller->m_presented) controller->dismissPresented(false, {});
    auto presentation = controller->m_presentation;
    const bool fullScreen = presentation && presentation->fullScreen;
    // Cleared before the animation, so a second dismissal meanwhile finds nothing to do and the
    // presenter can already present another controller.
    m_presented.reset();
    controller->beginAppearanceTransition(false, animated);
    if (fullScreen) beginAppearanceTransition(true, animated);
    // Removes the views before viewDidDisappear, and clears the links before the callbacks, so the
    // controller can be presented again from them.
    auto finish = [self, controller, presentation, fullScreen, completion](bool) {
        if (presentation) presentation->remove();
        controller->m_presenting.reset();
        controller->m_presentation.reset();
        controller->endAppearanceTransition();
        if (fullScreen) self->endAppearanceTransition();
        if (completion) completion();
    };
    UIView* container = presentation ? presentation->container.get() : nullptr;
    UIWindow* window = container ? container->window() : nullptr;
    // A container no longer in a window has nothing to slide out of, so the dismissal finishes at
    // once.
    if (animated && container && window) {
        const CGRect from = container->frame();
        // Measured from the current frame, which may have changed since presentation; it brings
        // the top edge to the window's bottom.
        const double drop = window->bounds().size.height - from.origin.y;
        UIView::animateWithDuration(
            kPresentDuration,
            [container, from, drop, dim = presentation->dimming.get()] {
                container->setFrame(CGRectOffset(from, 0, drop));
                if (dim) dim->setAlpha(0);
            },
            finish);
    } else {
        finish(true);
    }
}

}  // namespace platform
