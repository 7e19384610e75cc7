/*
 * Keeps a stack of view controllers and shows the top one's view in a content view under a
 * navigation bar and a toolbar. The push, pop and set methods change the stack and the child links
 * first, then call transition, which copies the stack's items to the bar and swaps the views,
 * sliding them when animated. An animated change leaves its closing step in m_finishTransition,
 * and the next transition runs that step before it starts. Views are made in loadView; until then
 * only the stack, the hidden flags and, if asked for, the bars change. layoutNavigation places the
 * bars and the top view whenever the controller's view changes.
 */
#include "platform/ui/UINavigationController.h"

#include "platform/ui/UIApplication.h"
#include "platform/ui/UIWindow.h"

#include <algorithm>

namespace platform {
namespace {

constexpr double kNavigationBarHeight = 44;
constexpr double kPushDuration = 0.3;

// The controller's view: lays the bar and the top view out whenever its
// size or place changes.
class NavigationView : public UIView {
public:
    // Null until loadView sets it and cleared by the controller's destructor; the layout calls do
    // nothing while it is null.
    Weak<UINavigationController> nav;
    void setFrame(CGRect frame) override {
        UIView::setFrame(frame);
        if (auto* n = nav.get()) n->layoutNavigation();
    }
    // The bar's top offset depends on the view having a window, so it is worked out again here.
    void didMoveToWindow() override {
        if (auto* n = nav.get()) n->layoutNavigation();
    }
    void layoutSubviews() override {
        if (auto* n = nav.get()) n->layoutNavigation();
    }
};

}  // namespace

UINavigationController::UINavigationController() = default;

// Fills only the stack; the bar picks the item up when navigationBar first makes it. A null root
// leaves the stack empty.
UINavigationController::UINavigationController(const std::shared_ptr<UIViewController>& root) {
    if (!root) return;
    m_stack.push_back(root);
    adoptChild(root);
}

UINavigationController::~UINavigationController() {
    // The view may outlive this controller for a moment; it must not call back.
    if (auto* view = dynamic_cast<NavigationView*>(viewIfLoaded())) view->nav.reset();
    // The bar is shared and may be held elsewhere, so it must not keep this controller as its
    // delegate.
    if (m_bar) m_bar->setDelegate(nullptr);
}

// Starts from what this controller presents, or else from the top of the stack, and follows the
// chain of presented controllers to its end. Null if the stack is empty and nothing is presented.
UIViewController* UINavigationController::visibleViewController() const {
    UIViewController* visible = presentedViewController();
    if (!visible) visible = topViewController();
    while (visible && visible->presentedViewController()) visible = visible->presentedViewController();
    return visible;
}

UINavigationBar* UINavigationController::navigationBar() {
    if (!m_bar) {
        m_bar = New<UINavigationBar>(CGRectMake(0, 0, UIScreen::mainScreen().bounds().size.width, kNavigationBarHeight));
        m_bar->setDelegate(this);
        // Controllers pushed before the bar existed were skipped by syncBarItems, so the bar is
        // filled as soon as it is made.
        syncBarItems();
    }
    return m_bar.get();
}

UIToolbar* UINavigationController::toolbar() {
    if (!m_toolbar) {
        m_toolbar = New<UIToolbar>(CGRectMake(0, 0, UIScreen::mainScreen().bounds().size.width, kNavigationBarHeight));
        m_toolbar->setHidden(m_toolbarHidden);
    }
    return m_toolbar.get();
}

void UINavigationController::loadView() {
    auto view = New<NavigationView>(UIScreen::mainScreen().applicationFrame());
    view->nav = this;
    setView(view);
    // m_content comes after setView, and layoutNavigation returns while it is null, so layout
    // calls during setView do nothing. Both bars must exist before the closing layoutNavigation,
    // which uses them unchecked.
    m_content = New<UIView>(view->bounds());
    m_content->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    m_content->setClipsToBounds(true);
    view->addSubview(m_content);
    view->addSubview(navigationBar());
    view->addSubview(toolbar());
    installTopView();
    layoutNavigation();
}

std::vector<UIViewController*> UINavigationController::visibleChildren() const {
    if (UIViewController* top = topViewController()) return {top};
    return {};
}

// Counts a controller that is still appearing, so a push made at that moment also sends the
// appearance calls.
bool UINavigationController::isOnScreen() const {
    return m_appearance == Appearance::Appeared || m_appearance == Appearance::Appearing;
}

CGRect UINavigationController::contentFrame() const {
    UIView* view = viewIfLoaded();
    const CGRect b = view ? view->bounds() : UIScreen::mainScreen().applicationFrame();
    // From version 7 the content runs under the bars and fills the view. Before that it lies
    // between the bars that show: in a view 480 high with both, it starts at 44 and is 392 high.
    if (UIApplication::systemMajorVersion() >= 7) return CGRectMake(0, 0, b.size.width, b.size.height);
    double top = 0, bottom = b.size.height;
    if (!m_barHidden) top = kNavigationBarHeight;
    if (!m_toolbarHidden) bottom -= kNavigationBarHeight;
    return CGRectMake(0, top, b.size.width, std::max(0.0, bottom - top));
}

void UINavigationController::layoutNavigation() {
    UIView* view = viewIfLoaded();
    if (!view || !m_content) return;
    const CGRect b = view->bounds();
    // The content view fills the whole view in either case; it is the top controller's view inside
    // it that gets contentFrame.
    m_content->setFrame(CGRectMake(0, 0, b.size.width, b.size.height));
    // From version 7 the bar sits under the status bar when the controller reaches the screen's top.
    double barTop = 0;
    if (UIApplication::systemMajorVersion() >= 7 && !UIApplication::sharedApplication().isStatusBarHidden() &&
        view->window() && view->convertPointToView(CGPointZero, nullptr).y <= 0)
        barTop = kStatusBarHeight;
    m_bar->setFrame(CGRectMake(0, barTop, b.size.width, kNavigationBarHeight));
    m_bar->setHidden(m_barHidden);
    m_toolbar->setFrame(CGRectMake(0, b.size.height - kNavigationBarHeight, b.size.width, kNavigationBarHeight));
    m_toolbar->setHidden(m_toolbarHidden);
    // Keeps the bars above the content, which reaches under them.
    view->bringSubviewToFront(m_bar.get());
    view->bringSubviewToFront(m_toolbar.get());
    // While a slide is pending the top view is left alone, since setting its frame would break the
    // movement; the finish step sets it instead. A view not yet loaded is not loaded just for
    // layout.
    if (!m_finishTransition)
        if (UIViewController* top = topViewController(); top && top->isViewLoaded()) top->view()->setFrame(contentFrame());
}

void UINavigationController::setNavigationBarHidden(bool hidden, bool animated) {
    (void)animated;
    m_barHidden = hidden;
    layoutNavigation();
}

void UINavigationController::setToolbarHidden(bool hidden, bool animated) {
    (void)animated;
    m_toolbarHidden = hidden;
    // The toolbar can exist before the view is loaded, when layoutNavigation returns early, so the
    // flag is applied here as well.
    if (m_toolbar) m_toolbar->setHidden(hidden);
    layoutNavigation();
}

void UINavigationController::syncBarItems() {
    if (!m_bar) return;
    std::vector<std::shared_ptr<UINavigationItem>> items;
    for (const auto& controller : m_stack) {
        // The accessor runs before the member is read; the member is used because the bar needs
        // the shared pointer.
        controller->navigationItem();
        items.push_back(controller->m_navigationItem);
    }
    m_bar->setItems(items);
}

void UINavigationController::finishRunningTransition() {
    // The step is moved out and the member cleared before the call, so that a transition started
    // from within it, say by the delegate, finds the slot free.
    if (auto finish = std::move(m_finishTransition)) {
        m_finishTransition = nullptr;
        finish();
    }
}

void UINavigationController::transition(const std::shared_ptr<UIViewController>& from,
                                        const std::shared_ptr<UIViewController>& to, Direction direction,
                                        bool animated, std::vector<std::shared_ptr<UIViewController>> leaving) {
    // A slide still running is closed first, so its views and appearance calls are settled before
    // new ones begin.
    finishRunningTransition();
    syncBarItems();
    // The bar is in step by now. Without a loaded view, loadView installs the top view later; with
    // the same top, no view has to change.
    if (!isViewLoaded() || from == to) return;
    auto self = std::static_pointer_cast<UINavigationController>(shared_from_this());
    const bool onScreen = isOnScreen();
    // Sliding needs two views and a controller on screen; otherwise the swap is made at once.
    animated = animated && onScreen && from && to && direction != Direction::Replace;
    const CGRect target = contentFrame();
    if (!onScreen) {
        // Off screen only the views change; the new top's view loads when the controller shows.
        if (from && from->isViewLoaded() && from->view()->superview() == m_content.get()) from->view()->removeFromSuperview();
        // A controller embedded by hand (in a window, but told nothing) shows its new top at once.
        if (to && (to->isViewLoaded() || view()->window())) installTopView();
        return;
    }
    // Loads the view before the delegate is told that it will show.
    if (to) to->view();
    if (to)
        if (UINavigationControllerDelegate* d = delegate()) d->navigationControllerWillShowViewController(this, to.get(), animated);
    // Both begin calls come before the new view is added, and the matching end calls are made in
    // finish after the old one is removed.
    if (from) from->beginAppearanceTransition(false, animated);
    if (to) to->beginAppearanceTransition(true, animated);
    if (to) {
        UIView* toView = to->view();
        toView->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
        toView->setFrame(target);
        m_content->addSubview(toView);
    }
    // Shared by the copies of finish, which can be called by the animation's end and by
    // finishRunningTransition; the second call does nothing.
    auto done = std::make_shared<bool>(false);
    // Holds the navigation controller, both controllers and those leaving, so they live until the
    // transition ends even though the stack has let go of them.
    auto finish = [self, from, to, onScreen, animated, leaving, done, target] {
        if (*done) return;
        *done = true;
        // Removes the old view only while it is still in the content view, and puts back the frame
        // that the slide moved off screen.
        if (from && from->isViewLoaded() && from->view()->superview() == self->m_content.get()) {
            from->view()->removeFromSuperview();
            from->view()->setFrame(target);
        }
        // Asked for anew, since a bar may have been hidden or shown after target was taken.
        if (to && to->isViewLoaded()) to->view()->setFrame(self->contentFrame());
        if (onScreen && from) from->endAppearanceTransition();
        if (onScreen && to) to->endAppearanceTransition();
        if (to)
            if (UINavigationControllerDelegate* d = self->delegate())
                d->navigationControllerDidShowViewController(self.get(), to.get(), animated);
    };
    if (!animated) {
        finish();
        return;
    }
    // Set before the slide starts, so that layoutNavigation keeps off the top view's frame.
    m_finishTransition = finish;
    const double w = target.size.width;
    const bool push = direction == Direction::Push;
    UIView* toView = to->view();
    UIView* fromView = from->view();
    // At a width of 320 a push starts the new view at 320 and moves the old one to -320; a pop
    // mirrors both.
    toView->setFrame(CGRectOffset(target, push ? w : -w, 0));
    UIView::animateWithDuration(
        kPushDuration,
        [toView, fromView, target, w, push] {
            toView->setFrame(target);
            fromView->setFrame(CGRectOffset(target, push ? -w : w, 0));
        },
        [weak = std::weak_ptr<UINavigationController>(self), finish](bool) {
            if (auto nav = weak.lock()) {
                if (nav->m_finishTransition) nav->m_finishTransition = nullptr;
            }
            finish();
        });
}

// Loads the top view if needed and sets its frame; it can be called repeatedly, since a view
// already in the content view is not added again.
void UINavigationController::installTopView() {
    UIViewController* top = topViewController();
    if (!top || !m_content) return;
    UIView* view = top->view();
    view->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    view->setFrame(contentFrame());
    if (view->superview() != m_content.get()) m_content->addSubview(view);
}

void UINavigationController::prepareForAppearance() {
    if (isViewLoaded()) installTopView();
}

void UINavigationController::pushViewController(const std::shared_ptr<UIViewController>& controller, bool animated) {
    // A controller can be in the stack only once; pushing null or one already there is ignored.
    if (!controller || std::find(m_stack.begin(), m_stack.end(), controller) != m_stack.end()) return;
    auto from = m_stack.empty() ? nullptr : m_stack.back();
    m_stack.push_back(controller);
    adoptChild(controller);
    transition(from, controller, Direction::Push, animated, {});
}

std::shared_ptr<UIViewController> UINavigationController::popViewControllerAnimated(bool animated) {
    // The root is never popped, so the stack still has a top for the transition.
    if (m_stack.size() < 2) return nullptr;
    auto popped = m_stack.back();
    m_stack.pop_back();
    releaseChild(popped.get());
    transition(popped, m_stack.back(), Direction::Pop, animated, {popped});
    return popped;
}

std::vector<std::shared_ptr<UIViewController>> UINavigationController::popToViewController(UIViewController* controller,
                                                                                           bool animated) {
    // Returns an empty list if the controller is not in the stack or is already on top.
    auto it = std::find_if(m_stack.begin(), m_stack.end(), [controller](const auto& c) { return c.get() == controller; });
    if (it == m_stack.end() || std::next(it) == m_stack.end()) return {};
    // Copied before the erase so that the controllers outlive it. With A, B, C, D and a pop to B,
    // this is C and D, and the slide runs from D to B.
    std::vector<std::shared_ptr<UIViewController>> popped(std::next(it), m_stack.end());
    auto from = m_stack.back();
    m_stack.erase(std::next(it), m_stack.end());
    for (const auto& c : popped) releaseChild(c.get());
    transition(from, m_stack.back(), Direction::Pop, animated, popped);
    return popped;
}

std::vector<std::shared_ptr<UIViewController>> UINavigationController::popToRootViewControllerAnimated(bool animated) {
    if (m_stack.empty()) return {};
    return popToViewController(m_stack.front().get(), animated);
}

void UINavigationController::setViewControllers(const std::vector<std::shared_ptr<UIViewController>>& controllers,
                                                bool animated) {
    auto from = m_stack.empty() ? nullptr : m_stack.back();
    std::vector<std::shared_ptr<UIViewController>> leaving;
    // Worked out against the old stack, before it is cleared; controllers in both lists are not
    // released.
    for (const auto& c : m_stack)
        if (std::find(controllers.begin(), controllers.end(), c) == controllers.end()) leaving.push_back(c);
    for (const auto& c : leaving) releaseChild(c.get());
    m_stack.clear();
    for (const auto& c : controllers) {
        // Null entries and repeats are skipped, which keeps each controller in the stack once.
        if (!c || std::find(m_stack.begin(), m_stack.end(), c) != m_stack.end()) continue;
        m_stack.push_back(c);
        adoptChild(c);
    }
    auto to = m_stack.empty() ? nullptr : m_stack.back();
    // It counts as a push if the old top stays in the stack below a new one: A, B to A, B, C
    // pushes, while A, B to A or to A, C pops because B leaves.
    const bool pushing = to && std::find(leaving.begin(), leaving.end(), from) == leaving.end() && from != to;
    transition(from, to, pushing ? Direction::Push : Direction::Pop, animated, leaving);
}

bool UINavigationController::navigationBarShouldPopItem(UINavigationBar* bar, UINavigationItem* item) {
    (void)bar;
    (void)item;
    // The back button pops the top controller; the bar follows the stack.
    popViewControllerAnimated(true);
    // False tells the bar to do nothing more: the pop has already given it the new items through
    // syncBarItems.
    return false;
}

void UINavigationController::navigationBarDidPopItem(UINavigationBar* bar, UINavigationItem* item) {
    (void)bar;
    (void)item;
}

}  // namespace platform
