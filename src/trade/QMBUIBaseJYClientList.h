#pragma once
// The trading workspace page: the tab page of stock (page types 256 and
// 512), futures (1024), Hong Kong (2048) and margin (0x1000000) trading,
// with its left menu of trade screens from the left menu profile, a work
// area in the centre that shows one trade screen at a time and, under most
// screens, a mini quote chart of the security the user is dealing with.
//
// A menu tap is checked against the trade login of its range, then the
// page factory (GetBaseSearchView) makes the screen of the menu's page id.
// The subsystems of the screens register their makers with the factory at
// start-up (RegisterTradeScreen); a trade page whose screen is not built yet
// shows a plain trade view that says so.
#include "platform/ui/UIAlertView.h"
#include "shell/PageIds.h"
#include "shell/QMBUIBaseHQView.h"
#include "shell/QMBUIBaseIPadViewController.h"
#include "shell/ShellPages.h"
#include "trade/OnSearchViewPostMsg.h"
#include "shell/QMBUIBaseTradeView.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {
class UILabel;
}

// The place of a trade screen that is not built yet: a plain trade view
// that tells the user so.
class QMBUITradeComingView : public QMBUIBaseTradeView {
public:
    static constexpr const char* kComingText = "此功能将在后续版本提供";

    void initWithFrame(CGRect frame) override;
    void setFrame(CGRect frame) override;
    platform::UILabel* m_pTextLabel() const { return m_label.get(); }

private:
    std::shared_ptr<platform::UILabel> m_label;
};

class QMBUIBaseJYClientList : public QMBUIBaseIPadViewController,
                              public QMBTradeWorkspacePage,
                              public OnSearchViewPostMsg,
                              public QMBUIBaseHQViewDelegate,
                              public platform::UIAlertViewDelegate {
public:
    static constexpr int kLeftWidth = 125;
    static constexpr int kWideLeftWidth = 150;
    static constexpr std::uint32_t kWideMenuPage = pageid::kStockTradeEx;
    // The work screen's height above the mini chart.
    static constexpr int kTradeViewHeight = 335;
    // The mini chart's page types: K-line and time-share.
    static constexpr int kTechChart = 21;
    static constexpr int kTrendChart = 22;
    static constexpr const char* kLoginAlert = "登录交易";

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
    // type set and g_nPageType := the id. A trade page whose screen is not
    // built yet gets the stand-in; an id that is no trade page gets the
    // screen of page 4044 (the stand-in until that is registered) with page
    // type -1 (and g_nPageType -1). None only when a registered maker makes
    // none.
    static std::shared_ptr<QMBUIBaseTradeView> GetBaseSearchView(std::uint32_t nPageID, CGRect frame);
    // A maker for a page id (replacing one registered before).
    static void RegisterTradeScreen(std::uint32_t nPageID, TradeScreenMaker maker);
    // A maker for a page id whose screen chooses its query by the page while
    // it is built: g_nPageType holds the id before the maker runs (and so
    // before the screen's InitComm).
    static void RegisterPageScreen(std::uint32_t nPageID, TradeScreenMaker maker);
    // The same for a screen class built with the frame alone.
    template <class Screen>
    static void RegisterPageScreen(std::uint32_t nPageID) {
        RegisterPageScreen(nPageID, [](CGRect frame) -> std::shared_ptr<QMBUIBaseTradeView> {
            return platform::New<Screen>(frame);
        });
    }
    // A page id the factory knows.
    static bool IsTradePage(std::uint32_t nPageID);
    // The page ids with a registered maker, in order.
    static std::vector<std::uint32_t> RegisteredPages();
    // The pages whose work screen fills the centre, without the mini chart.
    static bool IsFullHeightPage(std::int32_t nPageID);
    // The work screen's rectangle in the centre view for the page id.
    CGRect GetBaseTradeFrame(std::uint32_t nPageID);
    // The mini chart goes under the screen now shown.
    bool IsShowHQView() const;

    // The security picked in a query screen or typed in an order panel: the
    // mini chart follows it.
    void OnSearchViewSel(platform::UIView* sender, const std::string& stock, int market) override;
    using OnSearchViewPostMsg::OnSearchViewSel;
    // A horizontal swipe on the mini chart toggles time-share and K-line.
    bool QMBUIBaseHQViewMoving(QMBUIBaseHQView* view, int dir) override;

    // The trading workspace of the shell: 2 a login starts (the user-stock
    // tab is shown), any other kind a login changed.
    void TradeLoginChange(int nChange) override;
    std::uint32_t TradePageType() const override { return m_nPageType; }

    int GetPreHisTrendDate() override;
    int GetNextHisTrendDate() override;
    int LoginTypeAndState(int nType, int nState) override;
    void alertView(platform::UIAlertView* alertView, int clickedButtonIndex) override {
        (void)alertView, (void)clickedButtonIndex;
    }

    // The account the screens of the page type work for.
    const std::string& CurrentAccount() const;

    QMBUIBaseTradeView* m_pGridView() const { return m_screen.get(); }
    QMBUIBaseHQView* m_pHQView() const { return m_chart.get(); }
    std::int32_t m_nPreDisplayID = -1;
    std::int32_t m_nBaseHQViewHeight = kTradeViewHeight;
    std::uint8_t showHQView = 1;
    std::string loginAccount;

private:
    // The first layout's time-share chart of the fixed default security.
    void CreateHQView();
    // Shows the security on the mini chart and asks for its data.
    void ShowChartStock(const StockUserInfo& stock);
    // Wires the new screen to the workspace by its kind and the setting.
    void WireScreen(QMBUIBaseTradeView* screen, std::uint32_t nPageID);

    std::shared_ptr<QMBUIBaseTradeView> m_screen;
    std::shared_ptr<QMBUIBaseHQView> m_chart;
    // The page has been hidden since the chart last took its data.
    bool m_chartAway = false;
};
