#pragma once
// A page that hosts one view or a web page, shown as a form sheet, in a
// popover or pushed full screen: the order panel (buy 3803/4602, sell
// 3804/4603), the order-cancel lists (3805, 4611) and the password and
// transfer screens (3807, 3808, 3809, 3811) of the stock's page, or an HTML
// text or an address in a web view. Pages of the trading workspace are made
// through its page factory. Web content follows the kit's navigation rule;
// a tapped link to a web address opens in the same web view, and nothing
// else (mail, phone, text) is loaded.
#include "platform/ui/UIWebView.h"
#include "shell/QMBUIBaseIPadViewController.h"
#include "shell/ShellPages.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class QMBUIBasePopEmpytViewController : public QMBUIBaseIPadViewController,
                                        public platform::UIWebViewDelegate,
                                        public QMBFormSheetPage {
public:
    static constexpr double kContentWidth = 540;
    static constexpr double kContentHeight = 566;
    static constexpr double kTradeViewHeight = 335;
    static constexpr double kOrderPanelWidth = 439;
    static constexpr double kSmallScreenWidth = 320;
    static constexpr int kCloseButtonTag = 4;

    QMBUIBasePopEmpytViewController() = default;
    ~QMBUIBasePopEmpytViewController() override;

    // The view hosted for the page id, or none.
    static std::shared_ptr<QMBUIBaseView> CreateShowView(std::uint32_t nPageID, const StockUserInfo* pStock);

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void LoadLayoutMutilViews(int nPageInfo, int nMode) override;
    void AddScrollerNews(bool) override {}
    // A form sheet of the order panel takes the panel's frame.
    QMBFormSheetKind FormSheetKind() const override;
    using QMBUIBaseTitleVC::SetRightButtonItem;
    // "关闭" on the right of the navigation bar, unless the kind is -1.
    void SetRightButtonItem(int nType, const std::string& title, platform::Trackable* target,
                            std::function<void()> action) override;
    void OnReturnBack() override;
    void HomeChange() override {}

    // Settings of the web view before its first load (the base changes none).
    virtual void PrepareWebView(platform::UIWebView* webView) { (void)webView; }
    bool shouldStartLoadWithRequest(platform::UIWebView* webView, const platform::NSURLRequest& request,
                                    platform::UIWebViewNavigationType navigationType) override;
    void webViewDidStartLoad(platform::UIWebView* webView) override;
    void webViewDidFinishLoad(platform::UIWebView* webView) override;
    // As a finished load: the overlay goes and the page unlocks.
    void didFailLoadWithError(platform::UIWebView* webView, const platform::NSError& error) override;

    QMBUIBaseView* showView() const { return m_showView.get(); }
    platform::UIWebView* webViewShow() const { return m_webView.get(); }

    std::uint32_t m_nPageID = 0;
    int showType = 0;
    bool showWebView = false;
    std::optional<std::string> showHTMLData;
    std::optional<std::string> showURLData;
    int m_nFullScreen = 0;
    CGSize m_szPopSize = CGSizeZero;

private:
    std::shared_ptr<QMBUIBaseView> m_showView;
    std::shared_ptr<platform::UIWebView> m_webView;
};
