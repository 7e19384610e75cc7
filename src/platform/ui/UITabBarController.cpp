/*
 * Keeps a list of tabs, shows the view of one of them above a tab bar, and puts the tabs from
 * kMoreIndex on behind a More navigation controller. A tap goes from tabBarDidSelectItem or a More
 * row to selectAsUser, which asks the delegate, and for a newly chosen tab on to show(), which
 * swaps views and sends appearance calls. m_selected is the chosen tab, while displayed() is the
 * controller whose view is shown; they differ for tabs behind More. Such a navigation tab lends
 * its stack to More, recorded in m_lender and m_lentRoot, until returnBorrowed hands it back.
 */
#include "platform/ui/UITabBarController.h"

#include "platform/ui/UIApplication.h"
#include "platform/ui/UITableViewController.h"

#include <algorithm>

namespace platform {
namespace {

// The controller's view: lays the content and the bar out on every change.
class TabBarView : public UIView {
public:
    // Weak, and also reset by the controller's destructor, so a view that outlives its controller
    // lays nothing out.
    Weak<UITabBarController> tabs;
    void setFrame(CGRect frame) override {
        UIView::setFrame(frame);
        if (auto* t = tabs.get()) t->layoutTabs();
    }
    void layoutSubviews() override {
        if (auto* t = tabs.get()) t->layoutTabs();
    }
};

}  // namespace

// The root of the More navigation controller: one row per tab behind it.
class MoreListController : public UITableViewController {
public:
    explicit MoreListController(UITabBarController* tabs) : m_tabs(tabs) { setTitle("更多"); }

    void viewWillAppear(bool animated) override {
        UITableViewController::viewWillAppear(animated);
        tableView()->reloadData();
    }

    int numberOfRowsInSection(UITableView*, int) override {
        UITabBarController* tabs = m_tabs.get();
        if (!tabs) return 0;
        return std::max(0, static_cast<int>(tabs->viewControllers().size()) - UITabBarController::kMoreIndex);
    }
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView* table, NSIndexPath path) override {
        auto cell = table->dequeueReusableCellWithIdentifier("more");
        if (!cell) cell = UITableViewCell::cellWithStyle(UITableViewCellStyleDefault, "more");
        UIViewController* tab = controllerAt(path.row);
        cell->textLabel()->setText(tab ? tab->tabBarItem()->title() : "");
        cell->imageView()->setImage(tab ? tab->tabBarItem()->image() : nullptr);
        cell->setAccessoryType(UITableViewCellAccessoryDisclosureIndicator);
        cell->layoutSubviews();
        return cell;
    }
    void didSelectRowAtIndexPath(UITableView* table, NSIndexPath path) override {
        table->deselectRowAtIndexPath(path, false);
        if (UITabBarController* tabs = m_tabs.get())
            if (UIViewController* tab = controllerAt(path.row)) tabs->selectAsUser(tab);
    }

private:
    // Row 0 stands for the tab at kMoreIndex. A row past the end gives null, which can happen when
    // the tabs shrink before the table reloads.
    UIViewController* controllerAt(int row) const {
        UITabBarController* tabs = m_tabs.get();
        const int index = UITabBarController::kMoreIndex + row;
        if (!tabs || index >= static_cast<int>(tabs->viewControllers().size())) return nullptr;
        return tabs->viewControllers()[index].get();
    }
    Weak<UITabBarController> m_tabs;
};

// Hears the More controller going back to its list.
class MoreNavigationWatcher : public UINavigationControllerDelegate {
public:
    std::function<void(UIViewController*)> didShow;
    void navigationControllerDidShowViewController(UINavigationController*, UIViewController* controller,
                                                   bool) override {
        if (didShow) didShow(controller);
    }
};

UITabBarController::UITabBarController() = default;

UITabBarController::~UITabBarController() {
    if (auto* view = dynamic_cast<TabBarView*>(viewIfLoaded())) view->tabs.reset();
    if (m_tabBar && m_tabBar->delegate() == this) m_tabBar->setDelegate(nullptr);
    // The watcher's callback holds a bare this, and the More controller may be kept alive
    // elsewhere, so the link is cut.
    if (m_moreNav) m_moreNav->setDelegate(nullptr);
}

UITabBar* UITabBarController::tabBar() {
    if (!m_tabBar) {
        m_tabBar = New<UITabBar>(CGRectMake(0, 0, UIScreen::mainScreen().bounds().size.width, UITabBar::defaultHeight()));
        m_tabBar->setDelegate(this);
        updateBarItems();
    }
    return m_tabBar.get();
}

void UITabBarController::setTabBar(const std::shared_ptr<UITabBar>& bar) {
    if (!bar || bar == m_tabBar) return;
    if (m_tabBar) {
        if (m_tabBar->delegate() == this) m_tabBar->setDelegate(nullptr);
        m_tabBar->removeFromSuperview();
    }
    m_tabBar = bar;
    // A bar that arrives with a delegate keeps it, and its taps then go there instead of to
    // tabBarDidSelectItem.
    if (!bar->delegate()) bar->setDelegate(this);
    if (bar->frame().size.height <= 0)
        bar->setFrame(CGRectMake(0, 0, UIScreen::mainScreen().bounds().size.width, UITabBar::defaultHeight()));
    if (UIView* view = viewIfLoaded()) view->addSubview(bar);
    updateBarItems();
    layoutTabs();
}

UINavigationController* UITabBarController::moreNavigationController() {
    if (!m_moreNav) {
        m_moreList = std::make_shared<MoreListController>(this);
        m_moreNav = std::make_shared<UINavigationController>(m_moreList);
        auto watcher = std::make_shared<MoreNavigationWatcher>();
        watcher->didShow = [this](UIViewController* shown) {
            if (shown != m_moreList.get()) return;
            // Back at the list: the lent stack goes home.
            returnBorrowed();
            m_showingMoreList = true;
            m_selected = m_moreNav.get();
            updateBarItems();
        };
        m_moreNav->setDelegate(watcher.get());
        // setDelegate gets a bare pointer; this member keeps the watcher alive.
        m_moreWatcher = watcher;
        m_moreNav->setParentLink(this);
    }
    return m_moreNav.get();
}

// With exactly kMoreIndex tabs all of them fit the bar and none is behind More; one more tab and
// the last is.
bool UITabBarController::isBehindMore(const UIViewController* controller) const {
    if (static_cast<int>(m_tabs.size()) <= kMoreIndex) return false;
    for (int i = kMoreIndex; i < static_cast<int>(m_tabs.size()); ++i)
        if (m_tabs[i].get() == controller) return true;
    return false;
}

void UITabBarController::loadView() {
    auto view = New<TabBarView>(UIScreen::mainScreen().bounds());
    view->tabs = this;
    setView(view);
    m_content = New<UIView>(view->bounds());
    m_content->setClipsToBounds(true);
    view->addSubview(m_content);
    view->addSubview(tabBar());
    // show() skips the view work while there is no m_content, so a tab selected before loading
    // gets its view in here.
    if (UIViewController* shown = displayed()) m_content->addSubview(shown->view());
    layoutTabs();
}

CGRect UITabBarController::contentFrame() const {
    UIView* view = viewIfLoaded();
    const CGRect b = view ? view->bounds() : UIScreen::mainScreen().bounds();
    // A hidden bar gives its room to the content. In a view 480 high, a 49-point bar leaves 431.
    const double bar = m_tabBar && !m_tabBar->isHidden() ? m_tabBar->frame().size.height : 0;
    return CGRectMake(0, 0, b.size.width, std::max(0.0, b.size.height - bar));
}

void UITabBarController::layoutTabs() {
    UIView* view = viewIfLoaded();
    if (!view || !m_content || !m_tabBar) return;
    const CGRect b = view->bounds();
    const double barH = m_tabBar->frame().size.height > 0 ? m_tabBar->frame().size.height : UITabBar::defaultHeight();
    const CGRect barFrame = CGRectMake(0, b.size.height - barH, b.size.width, barH);
    // UITabBar::setFrame would mark this view for layout again, which leads straight back here;
    // the base version, called only on a real change, avoids that loop.
    if (m_tabBar->frame() != barFrame) m_tabBar->UIView::setFrame(barFrame);
    const CGRect content = contentFrame();
    m_content->setFrame(content);
    if (UIViewController* shown = displayed(); shown && shown->isViewLoaded())
        shown->view()->setFrame(CGRectMake(0, 0, content.size.width, content.size.height));
    view->bringSubviewToFront(m_tabBar.get());
}

std::vector<UIViewController*> UITabBarController::visibleChildren() const {
    if (UIViewController* shown = displayed()) return {shown};
    return {};
}

// Maps the selection to the controller whose view fills the content: the More controller for its
// list and the tabs behind it, otherwise the tab itself.
UIViewController* UITabBarController::displayed() const {
    UIViewController* selected = m_selected.get();
    if (!selected) return nullptr;
    if (m_showingMoreList || selected == m_moreNav.get() || isBehindMore(selected)) return m_moreNav.get();
    return selected;
}

// Gives NSNotFound while the More list is selected, since the More controller is not one of the
// tabs.
int UITabBarController::selectedIndex() const {
    UIViewController* selected = m_selected.get();
    for (int i = 0; i < static_cast<int>(m_tabs.size()); ++i)
        if (m_tabs[i].get() == selected) return i;
    return NSNotFound;
}

void UITabBarController::setSelectedIndex(int index) {
    if (index < 0 || index >= static_cast<int>(m_tabs.size())) return;
    setSelectedViewController(m_tabs[index].get());
}

void UITabBarController::setViewControllers(const std::vector<std::shared_ptr<UIViewController>>& controllers,
                                            bool animated) {
    (void)animated;
    // Read before m_tabs changes, because displayed() depends on the list.
    UIViewController* before = displayed();
    const bool onScreen = m_appearance == Appearance::Appeared || m_appearance == Appearance::Appearing;
    // Taken first: giving a lent stack back shows the More list, which would
    // pass for the selection.
    UIViewController* keep = m_selected.get();
    // Runs while the lender still has its place in m_tabs, so it gets its pages back before it can
    // be released.
    returnBorrowed();
    for (const auto& old : m_tabs)
        if (std::find(controllers.begin(), controllers.end(), old) == controllers.end()) releaseChild(old.get());
    m_tabs.clear();
    for (const auto& c : controllers) {
        // Null and repeated controllers are skipped: A, B, A becomes A, B.
        if (!c || std::find(m_tabs.begin(), m_tabs.end(), c) != m_tabs.end()) continue;
        m_tabs.push_back(c);
        adoptChild(c);
    }
    const bool stillThere = std::any_of(m_tabs.begin(), m_tabs.end(), [keep](const auto& c) { return c.get() == keep; });
    m_selected = stillThere ? keep : (m_tabs.empty() ? nullptr : m_tabs.front().get());
    m_showingMoreList = false;
    if (onScreen && before && before != displayed()) before->beginAppearanceTransition(false, false);
    if (before && before->isViewLoaded() && before != displayed() && m_content &&
        before->view()->superview() == m_content.get())
        before->view()->removeFromSuperview();
    if (onScreen && before && before != displayed()) before->endAppearanceTransition();
    UIViewController* target = m_selected.get();
    // Cleared so that show() neither returns early for an unchanged selection nor sends the
    // outgoing controller away a second time.
    m_selected.reset();
    if (target) show(target);
    updateBarItems();
}

void UITabBarController::setSelectedViewController(UIViewController* controller) {
    if (!controller) return;
    if (controller == m_moreNav.get()) {
        if (!m_showingMoreList) m_moreNav->popToRootViewControllerAnimated(false);
        return;
    }
    if (std::none_of(m_tabs.begin(), m_tabs.end(), [controller](const auto& c) { return c.get() == controller; })) return;
    show(controller);
}

// Makes target, which should be one of m_tabs, the selection. The order is load, will disappear,
// restack More if needed, swap views, will appear, did disappear, did appear; the appearance calls
// are made only when this controller is itself on screen and the displayed controller changes.
void UITabBarController::show(UIViewController* target) {
    UIViewController* before = displayed();
    const bool behind = isBehindMore(target);
    UIViewController* after = behind ? moreNavigationController() : target;
    if (target == m_selected.get() && !m_showingMoreList) {
        updateBarItems();
        return;
    }
    const bool onScreen = m_appearance == Appearance::Appeared || m_appearance == Appearance::Appearing;
    // Two tabs behind More share one displayed controller, so going from one to the other changes
    // its stack and leaves the views alone.
    const bool swapViews = before != after;
    if (onScreen && swapViews && !behind) {
        // The new tab's view (and a navigation tab's top page) loads before anything disappears.
        after->view();
        if (auto* nav = dynamic_cast<UINavigationController*>(after)) nav->installTopView();
    }
    if (onScreen && swapViews && before) before->beginAppearanceTransition(false, false);
    if (behind) {
        // The More controller shows the tab above its list; a navigation
        // controller lends its stack for the time.
        auto* lender = dynamic_cast<UINavigationController*>(target);
        std::vector<std::shared_ptr<UIViewController>> previousLoan;
        // Copied out before the More stack is replaced below, or the pages pushed during the last
        // loan would be lost.
        if (m_lender.get())
            for (const auto& c : m_moreNav->viewControllers())
                if (c != m_moreList) previousLoan.push_back(c);
        std::vector<std::shared_ptr<UIViewController>> stack{m_moreList};
        std::shared_ptr<UIViewController> lentRoot;
        if (lender) {
            // A tab with pages A, B makes the More stack list, A, B. The lender's own stack is
            // then emptied, so a page is not in two stacks at once.
            stack.insert(stack.end(), lender->m_stack.begin(), lender->m_stack.end());
            lentRoot = lender->m_stack.empty() ? nullptr : lender->m_stack.front();
            lender->m_stack.clear();
        } else {
            for (const auto& c : m_tabs)
                if (c.get() == target) stack.push_back(c);
        }
        m_moreNav->setViewControllers(stack, false);
        if (UINavigationController* old = m_lender.get()) {
            // The root goes back in front if it is no longer in the More stack, so the old lender
            // gets its first page back.
            if (m_lentRoot && (previousLoan.empty() || previousLoan.front() != m_lentRoot))
                previousLoan.insert(previousLoan.begin(), m_lentRoot);
            old->m_stack = previousLoan;
            for (const auto& c : previousLoan) old->adoptChild(c);
        }
        // Null when target is not a navigation controller: nothing is on loan then.
        m_lender = lender;
        m_lentRoot = lentRoot;
    }
    m_selected = target;
    m_showingMoreList = false;
    if (swapViews && m_content) {
        if (before && before->isViewLoaded() && before->view()->superview() == m_content.get())
            before->view()->removeFromSuperview();
        UIView* view = after->view();
        view->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
        const CGRect content = contentFrame();
        view->setFrame(CGRectMake(0, 0, content.size.width, content.size.height));
        m_content->addSubview(view);
    }
    if (onScreen && swapViews) after->beginAppearanceTransition(true, false);
    if (onScreen && swapViews && before) before->endAppearanceTransition();
    if (onScreen && swapViews) after->endAppearanceTransition();
    if (!behind && before == m_moreNav.get()) returnBorrowed();
    updateBarItems();
}

// While its stack is lent, a navigation tab holds no pages itself, so its root comes from
// m_lentRoot. Tabs of other kinds have no root page and give null.
UIViewController* UITabBarController::rootPageOfTab(const UIViewController* tab) const {
    auto* nav = dynamic_cast<const UINavigationController*>(tab);
    if (!nav) return nullptr;
    if (nav == m_lender.get()) return m_lentRoot.get();
    return nav->viewControllers().empty() ? nullptr : nav->viewControllers().front().get();
}

// Hands the pages above the More list back to their tab. More holding list, A, B returns A, B; if
// the user has gone back to the list, A has been popped and is restored from m_lentRoot.
void UITabBarController::returnBorrowed() {
    UINavigationController* lender = m_lender.get();
    if (!lender || !m_moreNav) {
        m_lender.reset();
        m_lentRoot.reset();
        return;
    }
    std::vector<std::shared_ptr<UIViewController>> back;
    for (const auto& c : m_moreNav->viewControllers())
        if (c != m_moreList) back.push_back(c);
    if (m_lentRoot && (back.empty() || back.front() != m_lentRoot)) back.insert(back.begin(), m_lentRoot);
    const bool listShown = m_moreNav->topViewController() == m_moreList.get();
    // The pages are taken off More before the lender adopts them. Skipped when the list is on top,
    // as on the watcher's call.
    if (!listShown) m_moreNav->setViewControllers({m_moreList}, false);
    lender->m_stack = back;
    for (const auto& c : back) lender->adoptChild(c);
    m_lender.reset();
    m_lentRoot.reset();
}

void UITabBarController::updateBarItems() {
    if (!m_tabBar) return;
    std::vector<std::shared_ptr<UITabBarItem>> items;
    const int n = static_cast<int>(m_tabs.size());
    const bool more = n > kMoreIndex;
    for (int i = 0; i < n && (!more || i < kMoreIndex); ++i) {
        m_tabs[i]->tabBarItem();
        items.push_back(m_tabs[i]->m_tabBarItem);
    }
    if (more) {
        // Made once and kept, because tabBarDidSelectItem knows it by its address.
        if (!m_moreItem) m_moreItem = std::make_shared<UITabBarItem>(UITabBarSystemItemMore, 0);
        items.push_back(m_moreItem);
    }
    m_tabBar->setItems(items);
    UIViewController* selected = m_selected.get();
    if (!selected) {
        m_tabBar->setSelectedItem(nullptr);
    } else if (m_showingMoreList || selected == m_moreNav.get() || isBehindMore(selected)) {
        // The tab's own item is not in the bar here, so the mark goes to More.
        m_tabBar->setSelectedItem(m_moreItem.get());
    } else {
        m_tabBar->setSelectedItem(selected->tabBarItem());
    }
}

void UITabBarController::tabItemsChanged() { updateBarItems(); }

// The way in for taps on the bar and on More rows: false for no controller or a refusal by the
// delegate, true otherwise, even when the tab was selected already.
bool UITabBarController::selectAsUser(UIViewController* controller) {
    if (!controller) return false;
    // Holds this controller through the delegate calls, which may drop the last other reference to
    // it.
    auto keep = weak_from_this().lock();
    if (UITabBarControllerDelegate* d = delegate(); d && !d->tabBarControllerShouldSelectViewController(this, controller))
        return false;
    if (controller == m_selected.get() && !m_showingMoreList) {
        // A second tap on a navigation tab returns it to its root.
        if (auto* nav = dynamic_cast<UINavigationController*>(displayed())) {
            // Index 0 is the More list, so the tab's root is index 1: list, A, B, C goes back to
            // A. Two pages or fewer have nothing to pop.
            if (nav == m_moreNav.get() && nav->viewControllers().size() > 2)
                nav->popToViewController(nav->viewControllers()[1].get(), true);
            else if (nav != m_moreNav.get())
                nav->popToRootViewControllerAnimated(true);
        }
    } else if (controller == m_moreNav.get()) {
        setSelectedViewController(controller);
    } else {
        show(controller);
    }
    if (UITabBarControllerDelegate* d = delegate()) d->tabBarControllerDidSelectViewController(this, controller);
    return true;
}

void UITabBarController::tabBarDidSelectItem(UITabBar* bar, UITabBarItem* item) {
    (void)bar;
    UIViewController* target = nullptr;
    // The null test matters: before the More item is made, a null item would match it.
    if (item && item == m_moreItem.get()) {
        target = moreNavigationController();
    } else {
        for (const auto& c : m_tabs)
            if (c->m_tabBarItem.get() == item) target = c.get();
    }
    // The bar has already marked the touched item; after a refusal this puts the mark back on the
    // real selection.
    if (!target || !selectAsUser(target)) updateBarItems();
}

}  // namespace platform
