#pragma once
// The single-stock page: the latest price, the main chart (time-share or
// K-line), the bid and ask levels, the report figures and the ticks of one
// security, made of quote views of the multi-panel view's factory.
//
// QMBUIStockDisplayNewViewController holds the panels and follows the stock;
// VQUIStockDisplayNewViewController, the page the dispatcher opens on
// MSG_STOCK_PAGE, lays the page out, adds the time-share/K-line buttons and
// the information panel below the chart with its show/hide switch, whose
// state lives in the display settings ("ShowInfoView"). The page's own
// layout also holds two web information lists, left and right, in the row
// of the information panel; a chosen item shows in a form sheet under the
// list's title.
#include "platform/RunLoop.h"
#include "shell/QMBUIBaseHQViewController.h"
#include "shell/ShellPages.h"

#include <cstdint>
#include <memory>
#include <string>

class QMBUIBaseHQView;
class VQUIStockInfoExtendView;
namespace platform {
class UIButton;
class UIControl;
}  // namespace platform

class QMBUIStockDisplayNewViewController : public QMBUIBaseHQViewController,
                                           public QMBStockDisplayPage,
                                           public QMBUIWebInfoViewDelegate {
public:
    // Page types of the factory's panels.
    static constexpr int kKLinePage = 10;
    static constexpr int kTrendPage = 11;
    static constexpr int kMaiMaiPage = 12;
    static constexpr int kNewPricePage = 13;
    static constexpr int kReportPage = 14;
    static constexpr int kDetailPage = 7;

    QMBUIStockDisplayNewViewController() = default;
    ~QMBUIStockDisplayNewViewController() override;

    // Whether a market type has a bid and ask panel: not futures (0x4),
    // international (0x5), foreign exchange (0x8) nor a Shanghai/Shenzhen
    // index (family 0x1, exchange nibble set, kind 0 or 0xE).
    static bool HasMaiMai(std::uint16_t nMarketType);

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    // Stores the stock (a new code), retitles the page, lays the page out
    // again when the bid and ask rule changed, and hands the record to the
    // panels with a request. None stands for the page's own stock.
    int SetStock(const StockUserInfo* pStock) override;
    using QMBUIBaseHQViewController::SetTitleView;
    // The stock's name, two en dashes and its code; none: the page's own stock.
    void SetTitle(const StockUserInfo* pStock);
    // "关闭" on the right of the title bar, unless the kind is -1.
    void SetRightButtonItem(int nType, const std::string& title, platform::Trackable* target,
                            std::function<void()> action) override;
    // The main chart's day before / after its history cursor, -1 without a chart.
    int GetPreHisTrendDate() override;
    int GetNextHisTrendDate() override;
    // The main chart switch from a button titled "分时" or "K线" (or a
    // segmented control: segment 0 time-share).
    virtual void OnTitleButtonClicked(platform::UIControl* sender);

    void setShowKLine(bool bShowKLine) override { showKLine = bShowKLine ? 1 : 0; }

    // An item of one of the two web lists, as a form sheet titled with the
    // list's title; other senders are ignored.
    void QMBUIWebInfoViewShowContent(QMBWebInfoList* pView, const std::string& html) override;

    // The web lists of the page's layout (none where the program has no maker).
    QMBWebInfoList* infoViewLeft() const;
    QMBWebInfoList* infoViewRight() const;

    QMBUIBaseHQView* hqViewMain() const { return m_main.get(); }
    QMBUIBaseHQView* hqViewNewPrice() const { return m_newPrice.get(); }
    QMBUIBaseHQView* hqViewMaiMai() const { return m_maiMai.get(); }
    QMBUIBaseHQView* hqViewReport() const { return m_report.get(); }
    QMBUIBaseHQView* hqViewRight() const { return m_right.get(); }

    std::uint8_t initAllButton = 0;
    std::int32_t bWillDidAppear = 0;
    std::uint8_t showKLine = 0;
    std::uint8_t bShowMaiMai = 1;

protected:
    // The chart of the page type chosen by a switch; the edition page
    // restyles its buttons, the base swaps the button's title.
    virtual void MainChartChosen(platform::UIButton* button, int nPageType);
    // A factory panel of the page type for the size (none when the factory has none).
    static std::shared_ptr<QMBUIBaseHQView> MakePanel(int nPageType, CGSize size);
    // Frames a panel and gives its window the drawing rectangle.
    static void PlacePanel(QMBUIBaseHQView* panel, CGRect frame);

    // The views of the page's own layout that are not quote panels: the two
    // web lists, titled, with this page as their delegate.
    void LoadLayoutViews();

    std::shared_ptr<QMBUIBaseHQView> m_main, m_newPrice, m_maiMai, m_report, m_right;
    std::shared_ptr<platform::UIView> m_webLeft, m_webRight;
};

class VQUIStockDisplayNewViewController : public QMBUIStockDisplayNewViewController {
public:
    static constexpr int kRightWidth = 220;
    static constexpr int kInfoHeight = 200;
    static constexpr int kNewPriceHeight = 100;
    static constexpr int kButtonHeight = 25;
    static constexpr int kChartTop = 125;
    static constexpr int kChartExtra = 75;
    static constexpr double kSwitchSeconds = 0.5;
    static constexpr int kWebListWidth = 200;

    VQUIStockDisplayNewViewController() = default;
    ~VQUIStockDisplayNewViewController() override;

    // The base's, then the information panel takes the stock and shows its
    // first tab, once the system login allows information.
    int SetStock(const StockUserInfo* pStock) override;
    // A panel still waiting for its stock gets it when the login came meanwhile.
    void viewDidAppear(bool animated) override;
    void LoadLayoutMutilViews(int nPageInfo, int nMode) override;
    // Shows or hides the information panel below the chart (the chart takes
    // the room) and stores the choice for the next page.
    void SwitchInfoView();

    platform::UIButton* btnSwitchFenshi() const { return m_fenshi.get(); }
    platform::UIButton* btnSwitchKLine() const { return m_kline.get(); }
    platform::UIButton* btnSwitchShowInfo() const { return m_showInfo.get(); }
    VQUIStockInfoExtendView* infoViewLeftEx() const { return m_info.get(); }

    std::int32_t showInfoView = 1;

protected:
    void MainChartChosen(platform::UIButton* button, int nPageType) override;

private:
    struct Frames {
        CGRect chart, info, webLeft, webRight;
    };
    // The chart's and the information row's frames for the panel's state:
    // the row holds the information panel and, at its right, the web lists.
    Frames ChartAndInfoFrames(bool bShowInfo) const;
    void createButtons();
    void ShowInfoForStock();
    void styleChartButtons(bool bKLine);

    std::shared_ptr<platform::UIButton> m_fenshi, m_kline, m_showInfo;
    std::shared_ptr<VQUIStockInfoExtendView> m_info;
};

// Registers the single-stock page with the shell's page factory.
void InstallStockDisplayPages();
