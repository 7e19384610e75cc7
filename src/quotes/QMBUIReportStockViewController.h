#pragma once
// The main quote tab (page ids 1 and 2 when the tab profile asks for it):
// the watchlist grid in a narrow sliding panel on the left and the
// single-stock display of the selected stock on the right.
//
// The panel has three states: 0 pushed out to its last 5 points, 1 split
// (255 points, two grid columns), 2 full screen (all columns, the display
// hidden). Swipes on the panel and its button step through them, a double
// tap on a row returns from full screen to the split, a tap on the
// display's chart toggles between split and pushed out. A title button
// opens the watchlist editor over the grid ("编辑"/"完成"); the display's
// company-data button opens the company-data web page full screen.
//
// A double tap on a row opens no chart page here, and so does not hold back
// the grid's updates as the plain quote list page does while its chart page
// is shown.
#include "platform/RunLoop.h"
#include "quotes/QMBUIReportViewController.h"
#include "quotes/QMBUIStockDisplayView.h"
#include "shell/QMBUIBasePopEmpytViewController.h"

#include <cstdint>
#include <memory>
#include <string>

namespace platform {
class UIButton;
}

class QMBUIReportStockViewController : public QMBUIReportViewController, public QMBUIStockDisplayViewDelegate {
public:
    static constexpr int kPanelWidth = 255;
    static constexpr int kPanelHiddenXPos = 250;
    static constexpr int kSplitColumns = 2;
    static constexpr int kFullColumns = 16;
    static constexpr int kEditButtonTag = 0x20000;
    static constexpr int kTitleLabelTag = 0x10000;
    static constexpr int kEditButtonRoom = 80;
    static constexpr int kTitleLabelWidth = 300;
    static constexpr double kRotationRedrawDelay = 0.01;
    enum LeftViewState : std::int32_t { kPanelHidden = 0, kPanelSplit = 1, kPanelFullScreen = 2 };

    QMBUIReportStockViewController() = default;
    ~QMBUIReportStockViewController() override;

    void viewDidLoad() override;
    // With the editor open, the editor takes in what changed meanwhile.
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    // The quote list page's choice, then no chart area below the grid.
    void SetMainReport(bool bMain, int nPage) override;
    void LoadLayoutMutilViews(int nPageInfo, int nMode) override;
    // Places the panel and the display for the state (table in the .cpp).
    void ChangeViewState(int nState);
    using QMBUIReportViewController::OnMenu;
    // The panel's swipe (37 to 40) or button (0): the state steps; nothing
    // while the editor is open.
    void OnMenu(QMBUIBaseLeftView* pPanel, platform::UIView* pContent, int nMoveFlag) override;
    // Data of the grid; nothing while the editor is open.
    using QMBUIReportViewController::QMBUIBaseHQViewSetData;
    void QMBUIBaseHQViewSetData(QMBUIBaseHQView* view, const QMBReportGrid* params) override;
    using QMBUIReportViewController::SetTitleView;
    // The title text, with the edit button left of it.
    void SetTitleView(const std::string& first, const std::string& second, const std::string& thrid) override;
    // Opens or closes the watchlist editor over the grid (only from a button).
    void OnEditUserStock(platform::UIButton* sender);
    void OnBtnUserStock(platform::UIButton* sender);
    // A buy order for the page's stock from the button remembered last.
    void doShowTopView();
    // Clears the title strip's search text; 0 without a strip.
    int didClearText();
    int GetPreHisTrendDate() override;
    int GetNextHisTrendDate() override;
    // The frame of the display's history button, moved right by the panel's
    // width while the panel lies on screen; the null rectangle without that button.
    CGRect GetHisTrendFrame();
    void willAnimateRotationToInterfaceOrientation(platform::UIInterfaceOrientation orientation,
                                                   double duration) override;
    void OnTimer();

    // From the display.
    bool AnswersOpenWebViewF10() const override { return true; }
    void OpenWebViewF10(const std::string& url, const std::string& title) override;
    bool AnswersOnDoubleClickedMainView() const override { return true; }
    void OnDoubleClickedMainView() override;
    bool AnswersOnStockChangeForce() const override { return true; }
    // After the watchlist changed: on the watchlist page the list is shown
    // again and requested 0.1 s later; while the editor is open, the editor
    // shows the change and the list waits for the editor to close.
    void OnStockChangeForce() override;

    QMBUIBaseLeftView* m_pReportBGView() const { return m_panel.get(); }
    QMBUIStockDisplayView* m_pStockView() const { return m_display.get(); }
    platform::UIButton* editButton() const { return m_editButton.get(); }

    std::int32_t m_nLeftViewState = kPanelSplit;
    std::int32_t m_nPageState = 0;
    std::uint8_t bViewDidLoad = 0;
    std::uint8_t bEditStock = 0;

protected:
    void showStock(const StockUserInfo& stock, bool doubleClick) override;
    // The open editor takes in changes of the stored watchlist.
    void RefreshEditor();
    void GetChartStockList(CodeList* codes) override;

private:
    std::shared_ptr<QMBUIBaseLeftView> m_panel;
    std::shared_ptr<QMBUIStockDisplayView> m_display;
    std::shared_ptr<platform::UIButton> m_editButton;
    platform::Timer m_rotationTimer;
};

// The company-data web page: the server's HTML read with scripts off, and no
// navigation away from the configured company-data host.
class QMBF10WebViewController : public QMBUIBasePopEmpytViewController {
public:
    void PrepareWebView(platform::UIWebView* webView) override;
    bool shouldStartLoadWithRequest(platform::UIWebView* webView, const platform::NSURLRequest& request,
                                    platform::UIWebViewNavigationType navigationType) override;
};
