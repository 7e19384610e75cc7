#pragma once
// The information tab of web pages (page id 4096 when the tab profile does
// not ask for the edition's news centre): the pages the settings section
// "WebInfoList" names, in the left menu with ids 100, 101, …, the chosen one
// in a web view over the centre area. Where the centre area is taller than
// wide and the settings allow it, an advertisement strip of 170 points lies
// under the page. A link the user taps opens in the same web view (web
// addresses only); the title bar's "返回" steps back in its history.
#include "news/QMBUIWebURLData.h"
#include "news/QMBUIWebView.h"
#include "shell/QMBUIBaseIPadViewController.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QMBUITempInformationViewController : public QMBUIBaseIPadViewController,
                                           public platform::UIWebViewDelegate {
public:
    static constexpr const char* kSection = "WebInfoList";
    static constexpr int kLeftWidth = 155;
    static constexpr std::uint32_t kFirstMenuID = 100;
    static constexpr double kADHeight = 170;
    // The advertisement page when the settings name none.
    static constexpr const char* kDefaultADURL = "https://m.qmbsec.example/ad.html";

    QMBUITempInformationViewController() = default;
    ~QMBUITempInformationViewController() override;

    void viewDidLoad() override;
    void LoadLeftViewData(std::uint32_t nPageType) override;
    using QMBUIBaseIPadViewController::OnMenu;
    void OnMenu(int nMenuID, QMBTMenuViewData* pItem) override;
    void LoadLayoutMutilViews(int nPageInfo, int nMode) override;
    // Places the content web view (made once) and the advertisement strip
    // on the centre area as its shape asks.
    void LoadWebViewContent();
    // The centre area less the band of the menu panel's toggle button over
    // its left edge: where the web views lie.
    CGRect GetWebAreaRect();
    void ShowWebView(const std::string& nsName, const std::string& nsURL);

    bool shouldStartLoadWithRequest(platform::UIWebView* webView, const platform::NSURLRequest& request,
                                    platform::UIWebViewNavigationType navigationType) override;
    void webViewDidStartLoad(platform::UIWebView* webView) override;
    void webViewDidFinishLoad(platform::UIWebView* webView) override;
    void didFailLoadWithError(platform::UIWebView* webView, const platform::NSError& error) override;

    void OnDealCancel() override;
    void OnReload();
    void OnGoBack();
    void OnGoForward();
    using QMBUIBaseTitleVC::SetRightButtonItem;
    // Any kind but -1: the right title-bar button "返回" (tag 4), which steps back.
    void SetRightButtonItem(int nType, const std::string& title, platform::Trackable* target,
                            std::function<void()> action) override;
    void ShowADView(bool bShow);
    // Reads the pages and the advertisement settings (once, when the view loads).
    void LoadWebList();

    std::int32_t preMenuID = 0;
    std::vector<std::shared_ptr<QMBUIWebURLData>> ayWebData;
    std::vector<std::string> ayDetailList;
    std::shared_ptr<QMBUIWebView> contentWebView;
    std::vector<std::string> ayURLList;
    std::int32_t m_nSupportAD = 0;
    CGSize m_szADPageSize{0, 0};
    std::string m_nsADURL;
    std::shared_ptr<QMBUIWebView> adWebView;
};

// Makes the news tab (page id 4096) this page whatever its tab profile entry
// asks: the client's start option "--web-info".
void InstallWebInfoTab();
