#include "portfolio/PortfolioShellHooks.h"

#include "portfolio/OneKeyZhBaseTradeView.h"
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
    void viewDidLoad() override {
        QMBUIBaseIPadViewController::viewDidLoad();
        platform::UIView* centre = m_pCenterView() ? m_pCenterView() : view();
        m_view = platform::New<OneKeyZhBaseTradeView>(centre->bounds());
        centre->addSubview(m_view);
    }
    void LoadLayoutMutilViews(int nPageInfo, int nMode) override {
        QMBUIBaseIPadViewController::LoadLayoutMutilViews(nPageInfo, nMode);
        platform::UIView* centre = m_pCenterView() ? m_pCenterView() : view();
        if (m_view) m_view->setFrame(centre->bounds());
    }
    void viewDidAppear(bool animated) override {
        QMBUIBaseIPadViewController::viewDidAppear(animated);
        if (m_view) m_view->viewDidAppear(true);
    }
    void viewDidDisappear(bool animated) override {
        if (m_view) m_view->viewDidDisappear(animated);
        QMBUIBaseIPadViewController::viewDidDisappear(animated);
    }

private:
    std::shared_ptr<OneKeyZhBaseTradeView> m_view;
};

}  // namespace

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
