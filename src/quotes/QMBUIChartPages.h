#pragma once
// The full-page chart pages (time-share, price panel, K-line) and the
// history time-share window. Each page's root view is a quote view; the page
// only sizes it and keeps the title in step with the stock.
#include "platform/ui/Weak.h"
#include "shell/QMBUIBaseHQViewController.h"
#include "shell/ShellPages.h"

#include <cstdint>
#include <memory>
#include <string>

class QMBUIBaseHQView;

// What the three full-page chart pages share.
class QMBUIStockChartPageBase : public QMBUIBaseHQViewController, public QMBChartPage {
public:
    void loadView() override;
    void viewDidLoad() override;
    int SetStock(const StockUserInfo* pStock) override;
    // The stock's name (empty without one), two blanks and the six code
    // characters, as the title; none means the page's own stock.
    void SetTitle(const StockUserInfo* pStock);
    void SetRightButtonItem(int nType, const std::string& title, platform::Trackable* target,
                            std::function<void()> action) override;
    void LoadLayoutMutilViews(int nPageInfo, int nMode) override;
    QMBUIBaseHQView* quoteView() const;

protected:
    // The root quote view of the page (built by the dispatcher).
    virtual std::shared_ptr<QMBUIBaseHQView> MakeQuoteView() = 0;
};

class QMBUIStockFenShiViewController : public QMBUIStockChartPageBase {
public:
    QMBChartPageKind ChartPageKind() const override { return QMBChartPageKind::FenShi; }
    void viewDidAppear(bool animated) override;

protected:
    std::shared_ptr<QMBUIBaseHQView> MakeQuoteView() override;
};

class QMBUIStockNewPriceViewController : public QMBUIStockChartPageBase {
public:
    QMBChartPageKind ChartPageKind() const override { return QMBChartPageKind::NewPrice; }
    void viewDidAppear(bool animated) override;

protected:
    std::shared_ptr<QMBUIBaseHQView> MakeQuoteView() override;
};

class QMBUIStockTechViewController : public QMBUIStockChartPageBase {
public:
    QMBChartPageKind ChartPageKind() const override { return QMBChartPageKind::Tech; }
    void viewDidAppear(bool animated) override;
    // The day before / after the one the data box shows: 0 at either end of
    // the loaded bars, -1 without a quote view.
    int GetPreHisTrendDate() override;
    int GetNextHisTrendDate() override;

protected:
    std::shared_ptr<QMBUIBaseHQView> MakeQuoteView() override;
};

// The history time-share of one past day in a 450 x 400 sheet. The title
// follows the last day drawn; a change of day curls the page up (later day)
// or down (earlier day).
class QMBHistoryTrendViewController : public QMBUIBaseIPadViewController,
                                      public QMBHistoryTrendPage,
                                      public QMBFormSheetPage {
public:
    static constexpr double kWidth = 450;
    static constexpr double kHeight = 400;
    static constexpr double kCurlSeconds = 0.4;
    enum Curl : int { kNoCurl = 0, kCurlUp = 1, kCurlDown = 2 };

    QMBHistoryTrendViewController();
    ~QMBHistoryTrendViewController() override;

    void loadView() override;
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewDidUnload();
    void OnViewPage(const std::string& date);
    using QMBUIBaseTitleVC::SetTitleView;
    void SetTitleView(const std::string& first, const std::string& second);
    void willAnimateRotationToInterfaceOrientation(platform::UIInterfaceOrientation orientation,
                                                   double duration) override;
    void LoadLayoutMutilViews(int nPageInfo, int nMode) override;
    void SetRightButtonItem(int nType, const std::string& title, platform::Trackable* target,
                            std::function<void()> action) override;
    void OnCancel();
    void AddScrollerNews(bool) override {}
    void RemoveScrollerNews(bool) override {}

    void setM_bHaveToolbar(bool bHaveToolbar) override { m_bHaveToolbar = bHaveToolbar ? 1 : 0; }
    QMBFormSheetKind FormSheetKind() const override { return QMBFormSheetKind::HistoryTrend; }
    QMBUIBaseHQView* quoteView() const;
    // The direction of the last page curl.
    Curl lastCurl() const { return m_lastCurl; }
    const std::string& titleText() const { return m_titleText; }

    std::uint8_t m_bHaveToolbar = 0;
    std::int32_t hisDate = 0;

private:
    std::string dayTitle(std::int32_t date) const;

    Curl m_lastCurl = kNoCurl;
    std::string m_titleText;
};

// Registers the four pages with the shell's page factory.
void InstallChartPages();
