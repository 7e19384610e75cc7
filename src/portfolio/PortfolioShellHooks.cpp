/*
 * Fills slots of the shell's hooks with portfolio pages and with the reset of the one-key views'
 * shared lists. The three tab installers write a page factory into the same slot, so the last one
 * called decides what that tab shows. Two local page classes host the one-key views: they create
 * them in viewDidLoad, fit them to the centre area on layout and on appearing, and pass appearing
 * and disappearing on to them. The trade page passes those two calls to its loader and to the view
 * the switch has chosen.
 */
#include "portfolio/PortfolioShellHooks.h"

#include "platform/ui/UISegmentedControl.h"
#include "portfolio/OneKeyZhBaseTradeView.h"
#include "portfolio/OneKeyZhBuyView.h"
#include "portfolio/OneKeyZhInfoView.h"
#include "portfolio/OneKeyZhSellView.h"
#include "portfolio/VQUIUnionHQViewController.h"
#include "shell/PageIds.h"
#include "shell/QMBPageInfoItem.h"
#include "shell/QMBUIBaseIPadViewController.h"
#include "shell/ShellHooks.h"

#include <memory>

namespace {

// Holds a one-key base view over its centre area, for developers: no page
// of the shell holds one.
class OneKeyBaseHostPage : public QMBUIBaseIPadViewController {
public:
    OneKeyBaseHostPage() { m_nPageInfo = kPartCenter; }
    void viewDidLoad() override {
        QMBUIBaseIPadViewController::viewDidLoad();
        // A page without a centre view uses its whole view instead, here and in each later layout.
        platform::UIView* centre = m_pCenterView() ? m_pCenterView() : view();
        m_view = platform::New<OneKeyZhBaseTradeView>(centre->bounds());
        centre->addSubview(m_view);
    }
    void LoadLayoutMutilViews(int nPageInfo, int nMode) override {
        QMBUIBaseIPadViewController::LoadLayoutMutilViews(nPageInfo, nMode);
        platform::UIView* centre = m_pCenterView() ? m_pCenterView() : view();
        // The test covers a layout call that comes before viewDidLoad has made the view.
        if (m_view) m_view->setFrame(centre->bounds());
    }
    void viewDidAppear(bool animated) override {
        QMBUIBaseIPadViewController::viewDidAppear(animated);
        platform::UIView* centre = m_pCenterView() ? m_pCenterView() : view();
        if (m_view) {
            m_view->setFrame(centre->bounds());
            m_view->viewDidAppear(true);
        }
    }
    void viewDidDisappear(bool animated) override {
        // Closing runs in the reverse order of appearing: the hosted view first, then the base
        // page.
        if (m_view) m_view->viewDidDisappear(animated);
        QMBUIBaseIPadViewController::viewDidDisappear(animated);
    }

private:
    std::shared_ptr<OneKeyZhBaseTradeView> m_view;
};

// The one-key buy, sell and information views, one shown at a time by the
// switch at the top, for developers: no page of the shell holds them. A
// hidden one-key base view loads the portfolio list first; the three views
// read the same process-wide list, so their pickers fill as it arrives.
class OneKeyTradeHostPage : public QMBUIBaseIPadViewController {
public:
    static constexpr std::int32_t kPageId = kOneKeyTradePageId;

    OneKeyTradeHostPage() { m_nPageInfo = kPartCenter; }

    void viewDidLoad() override {
        QMBUIBaseIPadViewController::viewDidLoad();
        platform::UIView* centre = m_pCenterView() ? m_pCenterView() : view();
        const CGRect frame = centre->bounds();
        m_loader = platform::New<OneKeyZhBaseTradeView>(frame);
        m_loader->setHidden(true);
        centre->addSubview(m_loader);
        m_buy = platform::New<OneKeyZhBuyView>(frame);
        m_buy->setTitle("一键买入");
        m_sell = platform::New<OneKeyZhSellView>(frame);
        m_sell->setTitle("一键卖出");
        m_info = platform::New<OneKeyZhInfoView>(frame);
        m_info->setTitle("组合信息");
        // The three views join after the loader and fill the same frame, one above the other;
        // setHidden in Show leaves one of them visible.
        for (OneKeyZhBaseTradeView* v : views()) {
            v->setPageType(kPageId);
            centre->addSubview(v->shared_from_this());
        }
        m_switch = std::make_shared<platform::UISegmentedControl>(std::vector<std::string>{"一键买入", "一键卖出", "组合信息"});
        m_switch->initWithFrame(CGRectMake(20, 20, 270, 32));
        m_switch->setSelectedSegmentIndex(0);
        m_switch->addTarget(this, &OneKeyTradeHostPage::OnSwitch, platform::UIControlEventValueChanged);
        centre->addSubview(m_switch);
        Show(0);
    }
    void LoadLayoutMutilViews(int nPageInfo, int nMode) override {
        QMBUIBaseIPadViewController::LoadLayoutMutilViews(nPageInfo, nMode);
        Layout();
    }
    // Before viewDidLoad the members are null and views() holds three null pointers, hence the
    // test on each one.
    void Layout() {
        platform::UIView* centre = m_pCenterView() ? m_pCenterView() : view();
        if (m_loader) m_loader->setFrame(centre->bounds());
        for (OneKeyZhBaseTradeView* v : views())
            if (v) v->setFrame(centre->bounds());
    }
    void viewDidAppear(bool animated) override {
        QMBUIBaseIPadViewController::viewDidAppear(animated);
        Layout();
        // The loader appears before the shown view, and in viewDidDisappear it goes after it.
        if (m_loader) m_loader->viewDidAppear(true);
        if (OneKeyZhBaseTradeView* v = current()) v->viewDidAppear(true);
    }
    void viewDidDisappear(bool animated) override {
        if (OneKeyZhBaseTradeView* v = current()) v->viewDidDisappear(animated);
        if (m_loader) m_loader->viewDidDisappear(animated);
        QMBUIBaseIPadViewController::viewDidDisappear(animated);
    }
    // 0 buy, 1 sell, 2 information.
    void Show(int index) {
        // The old view must be told before m_shown changes, because current() reads m_shown. Going
        // from 0 to 1, the buy view disappears, m_shown becomes 1, the hidden flags are set and
        // the sell view appears; choosing the shown index again sends neither call. The index must
        // be 0 to 2, as current() gives null for any other.
        if (OneKeyZhBaseTradeView* old = current(); old && index != m_shown) old->viewDidDisappear(false);
        const bool changed = index != m_shown;
        m_shown = index;
        for (int i = 0; i < 3; ++i) views()[static_cast<std::size_t>(i)]->setHidden(i != index);
        // The views cover the whole centre area, so the switch has to lie above them to stay
        // visible and usable.
        if (m_switch) m_switch->superview()->bringSubviewToFront(m_switch.get());
        // A page not yet in a window skips this call; its own viewDidAppear then reaches the view
        // through current().
        if (changed && isViewLoaded() && view()->window()) current()->viewDidAppear(true);
    }
    void OnSwitch() { Show(m_switch->selectedSegmentIndex()); }
    OneKeyZhBuyView* buyView() const { return m_buy.get(); }
    OneKeyZhSellView* sellView() const { return m_sell.get(); }
    OneKeyZhInfoView* infoView() const { return m_info.get(); }

private:
    // The order must match the segments of the switch, since the segment number is the index used
    // here. The pointers are borrowed from the members below.
    std::vector<OneKeyZhBaseTradeView*> views() const { return {m_buy.get(), m_sell.get(), m_info.get()}; }
    OneKeyZhBaseTradeView* current() const {
        return m_shown >= 0 && m_shown < 3 ? views()[static_cast<std::size_t>(m_shown)] : nullptr;
    }
    std::shared_ptr<OneKeyZhBaseTradeView> m_loader;
    std::shared_ptr<OneKeyZhBuyView> m_buy;
    std::shared_ptr<OneKeyZhSellView> m_sell;
    std::shared_ptr<OneKeyZhInfoView> m_info;
    std::shared_ptr<platform::UISegmentedControl> m_switch;
    // -1 means that no view has been shown, so the first Show(0) counts as a change and has no old
    // view to close.
    int m_shown = -1;
};

}  // namespace

std::shared_ptr<QMBUIBaseIPadViewController> MakeOneKeyTradePage() { return std::make_shared<OneKeyTradeHostPage>(); }

// The factory makes a new page on each call and ignores the page item.
void InstallOneKeyTradeTab() {
    GetShellHooks().makeTabPage[pageid::kNews] = [](const QMBPageInfoItem&) -> ShellPage {
        return std::make_shared<OneKeyTradeHostPage>();
    };
}

// Appends to the list of resets, unlike the tab installers, which overwrite their slot; a second
// call would register the same reset twice.
void InstallPortfolioShellHooks() { GetShellHooks().resetGlobals.push_back(OneKeyZhBaseTradeView::ResetShared); }

void InstallPortfolioTab() {
    GetShellHooks().makeTabPage[pageid::kNews] = [](const QMBPageInfoItem&) -> ShellPage {
        return std::make_shared<VQUIUnionHQViewController>();
    };
}

void InstallOneKeyBaseTab() {
    GetShellHooks().makeTabPage[pageid::kNews] = [](const QMBPageInfoItem&) -> ShellPage {
        return std::make_shared<OneKeyBaseHostPage>();
    };
}
