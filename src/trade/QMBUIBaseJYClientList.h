#pragma once
// The trading workspace page: the tab page of stock (page types 256 and
// 512), futures (1024), Hong Kong (2048) and margin (0x1000000) trading,
// with its left menu of trade screens from the left menu profile and a work
// area in the centre that shows one trade screen at a time.
//
// A menu tap is checked against the trade login of its range, then the
// page factory (GetBaseSearchView) makes the screen of the menu's page id.
// The subsystems of the screens register their makers with the factory at
// start-up (RegisterTradeScreen); a page id without a maker shows nothing.
// So far the work screen takes the whole centre: there is no quote chart
// under it yet.
#include "shell/PageIds.h"
#include "shell/QMBUIBaseIPadViewController.h"

#include <cstdint>
#include <functional>
#include <memory>

class QMBUIBaseTradeView;

class QMBUIBaseJYClientList : public QMBUIBaseIPadViewController {
public:
    static constexpr int kLeftWidth = 125;
    static constexpr int kWideLeftWidth = 150;
    static constexpr std::uint32_t kWideMenuPage = pageid::kStockTradeEx;

    using TradeScreenMaker = std::function<std::shared_ptr<QMBUIBaseTradeView>(CGRect frame)>;

    QMBUIBaseJYClientList() = default;
    ~QMBUIBaseJYClientList() override;

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void LoadLayoutMutilViews(int nPageInfo, int nMode) override;
    // Menu taps of the left menu.
    using QMBUIBaseIPadViewController::OnMenu;
    void OnMenu(int nMenuID, QMBTMenuViewData* pItem) override;

    // The page factory: the screen of the page id in the frame, its page
    // type set and g_nPageType := the id; none for an id without a maker.
    static std::shared_ptr<QMBUIBaseTradeView> GetBaseSearchView(std::uint32_t nPageID, CGRect frame);
    // A maker for a page id (replacing one registered before).
    static void RegisterTradeScreen(std::uint32_t nPageID, TradeScreenMaker maker);
    // The work screen's rectangle in the centre view.
    CGRect GetBaseTradeFrame(std::uint32_t nPageID);

    QMBUIBaseTradeView* m_pGridView() const { return m_screen.get(); }
    std::int32_t m_nPreDisplayID = -1;

private:
    std::shared_ptr<QMBUIBaseTradeView> m_screen;
};
