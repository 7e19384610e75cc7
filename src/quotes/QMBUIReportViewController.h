#pragma once
// The quote list page: a tab of stock lists and rankings of one kind (page
// ids 1, 2, 4, 8, 16, 32, 64, 0x8000 and 0x40000), or the main quote tab.
// It hosts the list's message window (QMBUIReportListView), shows the list in
// the frozen-pane grid and, on tabs with a chart area, the multi-panel chart
// view of the selected stock below it. Requests and push registration run
// through two coalescing one-shot timers.
#include "core/QMBCMenuData.h"
#include "core/StockRecords.h"
#include "market/CodeTablePages.h"
#include "market/QMBReportInfo.h"
#include "market/QuoteHost.h"
#include "platform/RunLoop.h"
#include "quotes/CombinedRankingRows.h"
#include "quotes/QMBUIMutilHQViews.h"
#include "quotes/QMBUIReportGridView.h"
#include "quotes/QMBUIReportListView.h"
#include "shell/QMBUIBaseHQViewController.h"
#include "shell/ShellPages.h"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QMBMyMenuActionSheet;
class QMBUIBaseHQView;
namespace platform {
class UILabel;
}

class QMBUIReportViewController : public QMBUIBaseHQViewController,
                                  public QMBReportListPage,
                                  public QMBPopHisViewPage,
                                  public QMBUIReportListViewDelegate,
                                  public OnHQScrollViewSelectDelegate,
                                  public QMBUIMutilHQViewsDelegate,
                                  public QMBSysBlockMenuDelegate {
public:
    static constexpr double kRequestDelay = 0.1;
    static constexpr double kReloadDelay = 0.2;
    QMBUIReportViewController() = default;
    ~QMBUIReportViewController() override;

    // The page's view is the list's host.
    void loadView() override;
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void LoadLayoutMutilViews(int nPageInfo, int nMode) override;

    using QMBUIBaseHQViewController::SetStock;
    // Selects the stock, if one is given; bSendPush registers the shown codes
    // for pushes 0.1 s later (also without a stock: an index panel dropped
    // in the chart area brings none).
    void SetStock(const StockUserInfo* pStock, bool bSendPush) override;
    // Page type and layout code for a main quote tab or a list tab.
    virtual void SetMainReport(bool bMain, int nPage);
    std::uint32_t GetPageType() const { return m_nPageType; }

    // The descriptors (caller owns).
    static std::unique_ptr<QMBReportInfo> GetUserStockReportInfo();
    static std::unique_ptr<QMBReportInfo> GetRecentReportInfo();
    static std::unique_ptr<QMBReportInfo> GetDPIndexReportInfo();
    static std::unique_ptr<QMBReportInfo> GetPaimingReportInfo(const char* name, std::uint16_t sMarket, std::int16_t nItem);
    static std::unique_ptr<QMBReportInfo> GetSpacialReportInfo(int key);
    // User blocks have no list of their own: none.
    static std::unique_ptr<QMBReportInfo> GetUserBlockReportInfo(int nBlock);

    // What a market list says while its left menu is empty (no code table
    // of its market has come).
    static constexpr const char* kNothingToShow = "暂无该市场的行情数据";

    void LoadPageData();
    void InitReport(const QMBReportInfo* pInfo, bool bRequest);
    void ForceReloadData();
    // On appearing: an edited watchlist again, a delayed request, the selected stock.
    void ViewAppearReloadData();
    // A cancelled wait also ends the double tap's hold on the grid.
    void OnDealCancel() override;

    // ---- Rankings chosen in menus ----
    using QMBUIBaseHQViewController::OnMenu;
    // The left menu (a market or block ranking), the page's option menu
    // (owner code 1) and the ranking options sheet.
    void OnMenu(int nMenuID, QMBTMenuViewData* pItem) override;
    // A ranking of the market with the sort item, loaded and requested 0.1 s later.
    void ShowRanking(const std::string& name, std::uint16_t nMarket, std::int16_t nItem);
    // The "排名选项" sheet of the shown ranking's market (ranking lists only).
    virtual void OpenReportItemMenu();
    // A held press the grid hands on: the options sheet, except on the
    // watchlist and recent pages; true when taken.
    virtual bool DealLongPress(CGPoint point);
    // A ranking item of the options menu: its sort item on the left menu's
    // market, descending. False without an item.
    bool GotoPaixu(const QMBTMenuViewData* pItem);
    void refreshViewWithMarketType(std::uint16_t nMarket, int nArrangeIndex, const std::string& strName);
    void RequestDataWithHotKey(std::uint16_t nMarket, std::int16_t nPageItem, const std::string& strName,
                               std::int16_t nPageType, std::int16_t nCurrentType);
    bool IsPaimingPage() const;
    std::int16_t GetPaimingPageItem() const { return m_nPageItem; }
    std::int16_t GetSortItem() const { return m_nSortType; }
    QMBCMenuData* GetAblePaiMingMenu() const { return m_PaiXuMenu.get(); }
    int GetPaiMingIndex() const { return paiXuIndex; }

    // ---- Titles ----
    // The page title from the text; without one, from the current stock.
    void SetTitle(const std::string* text);
    // The strip of 18 column labels over the centre area (made once).
    void CreateTitleLableView();
    void SetTitleString();
    platform::UIView* m_pReportTitleView() const { return m_titleStrip.get(); }
    std::vector<std::string> m_titleData;

    // ---- History window ----
    // The quote view that opened the history time-share window (none when
    // the window closes); the window's swipes page through its days.
    void setPopHisView(QMBHQHostView* pView) override;
    int GetPreHisTrendDate() override;
    int GetNextHisTrendDate() override;
    platform::Weak<QMBUIBaseHQView> popHisView;
    // Timers: type 0 delayed request, 1 delayed push registration.
    void OpenAndCloseTimer(int type, bool open, double seconds);
    // What the two timers run; pages with lists of their own add to them.
    virtual void SendRequest();
    virtual void SendAutoPush();

    using QMBUIBaseHQViewDelegate::QMBUIBaseHQViewSetData;
    // From the host view and the grid. A page of the list fills the grid;
    // none empties it.
    void QMBUIBaseHQViewSetData(QMBUIBaseHQView* view, const QMBReportGrid* params) override;
    // One group of a combined ranking: the grid shows all groups received so far.
    void HandleReportData(const char* pBlock, std::int32_t nLen, int winIndex) override;
    void OnSelectLine(platform::UIView* view, int row, int clicked) override;
    void OnPageChanged(platform::UIView* view, int pageEvent) override;
    void OnTurnPageBack() override;
    void OnTurnPageNext() override;
    // From the chart area.
    bool AnswersOpenViewController() const override { return true; }
    void OpenViewController(QMBUIHQTitlebarItem* item) override;
    bool AnswersSetStockAndSendPush() const override { return true; }
    // The block list asked for with "更新板块" arrived: the left menu is built
    // again, its block groups from the new list.
    void showSysBlockMenu(QMBCMenuData* pMenu, bool bAuto) override;
    // Takes down the page shown modally over this one.
    void CloseViewController(platform::UIViewController* page);

    QMBUIReportListView* host() const { return m_host.get(); }
    // The market list's "nothing to show" line over the grid, once made.
    platform::UILabel* emptyHint() const { return m_emptyHint.get(); }
    QMBUIReportGridView* m_pGridView() const { return m_grid.get(); }
    QMBUIMutilHQViews* m_pHQView() const { return m_hq.get(); }
    const std::vector<StockUserInfo>& m_pStockList() const { return m_stocks; }

    bool m_bMainReport = false;
    bool m_bHaveHQView = true;
    bool m_bFirst = true;
    bool m_bDoubleClick = false;
    bool m_bDelayRequestData = false;
    QMBReportInfo m_riReportInfo;
    std::int16_t m_nPageItem = 10057, m_nSortType = 0;
    int paiXuIndex = 0;
    std::shared_ptr<QMBTMenuViewData> m_pNowMenu;
    // The groups of the shown combined ranking, in window order.
    std::array<std::vector<CombinedRankingRow>, 9> m_groups;
    std::array<std::int16_t, 9> m_groupMinutes{};
    // The stock the list was told to select.
    std::optional<StockUserInfo> m_stock;
    int m_nRequests = 0, m_nPushes = 0;  // sent so far, for the timers' coalescing

protected:
    // The grid and, on pages with one, the chart area below it, in the
    // centre area; made on first use.
    void CreateGridViews();
    // The loading overlay over the centre area.
    void PlaceLoadingOverlay();
    // The stock of a selected row (or of the first data); a double tap opens its chart page.
    virtual void showStock(const StockUserInfo& stock, bool doubleClick);
    // Appends the push codes of what shows the selected stock (the chart area).
    virtual void GetChartStockList(CodeList* codes);

private:
    void layoutChildren();
    void showCombined();
    // A market list that shows no list yet takes the left menu's first row
    // (built again first: code tables may have come); with no row it says
    // it has nothing to show.
    void chooseMarketList();
    // Row 0 of the left menu, chosen as by a tap; a row of block groups
    // also shows the first block's list.
    void chooseFirstMenuRow();
    void showNothingToShow(bool shown);
    // Highlights the row of the stock shown (m_stock), none when the rows lack it.
    void highlightShownStock();
    std::shared_ptr<QMBCMenuData> m_PaiXuMenu;
    std::shared_ptr<QMBMyMenuActionSheet> m_rankingSheet;
    std::shared_ptr<platform::UIView> m_titleStrip;
    std::shared_ptr<QMBUIReportListView> m_host;
    std::shared_ptr<QMBUIReportGridView> m_grid;
    std::shared_ptr<QMBUIMutilHQViews> m_hq;
    std::shared_ptr<platform::UILabel> m_emptyHint;
    std::vector<StockUserInfo> m_stocks;
    platform::Timer m_requestTimer, m_pushTimer;
};
