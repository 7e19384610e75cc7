#pragma once
// The service centre tab page: a left menu of rows and a content area that
// shows either the web view (version page, the firm's web site) or one
// embedded page (display settings, server settings, speed test). The
// embedded page is a child page: it appears and disappears with the centre,
// and one that is replaced disappears first, so it saves its edits.
#include "platform/ui/UIWebView.h"
#include "settings/QMBSizablePage.h"
#include "shell/PageIds.h"
#include "shell/ShellTradePages.h"
#include "shell/QMBUIBaseIPadViewController.h"
#include "shell/QMBUINavgationbarView.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QMBUIServiceCenterViewController : public QMBUIBaseIPadViewController, public platform::UIWebViewDelegate {
public:
    static constexpr int kVersion = 3436;
    static constexpr int kWebSite = 3471;
    static constexpr int kDisplaySettings = 3430;
    static constexpr int kServerSettings = 3431;
    static constexpr int kRefreshCodes = 3461;
    static constexpr int kSpeedTest = 3478;
    // The row of the communication password change: its page,
    // tradepage::kCommPassword, a trade screen of 320 × 416.
    static constexpr int kComPassword = static_cast<int>(tradepage::kCommPassword);
    // The communication test page; its row is listed only when the
    // configuration opens it (m_bOpenCommTest).
    static constexpr int kCommTest = pageid::kCommTest;
    static constexpr int kLeftWidth = 130;
    static constexpr int kBackButtonTag = 4;
    static constexpr const char* kVersionPage =
        "<html><head><meta name=viewport content=width=320 /></head><body>[-bodyInfo-]</body></html>";

    QMBUIServiceCenterViewController();
    ~QMBUIServiceCenterViewController() override;

    void viewDidLoad() override;
    void LoadLeftViewData(std::uint32_t nPageType) override;
    using QMBUIBaseIPadViewController::OnMenu;
    void OnMenu(int nMenuID, QMBTMenuViewData* pItem) override;
    void LoadLayoutMutilViews(int nPageInfo, int nMode) override;
    void ShowWebView(const std::string& html);
    void ShowUrlView(const std::string& address);
    void ShowInView(const std::shared_ptr<platform::UIView>& view);
    // The right title-bar button: "返回" (pBackBtn), hidden until the web
    // site row shows; kind -1 only clears it.
    using QMBUIBaseIPadViewController::SetRightButtonItem;
    void SetRightButtonItem(int nType, const std::string& title, platform::Trackable* target,
                            std::function<void()> action) override;
    void OnGoBack();
    // The version page: the configuration's about text (from the bundled
    // settings file) as it is, in the page frame.
    static std::string VersionPageHtml(const std::string& aboutText);

    bool shouldStartLoadWithRequest(platform::UIWebView* webView, const platform::NSURLRequest& request,
                                    platform::UIWebViewNavigationType navigationType) override;
    void webViewDidStartLoad(platform::UIWebView* webView) override;
    void webViewDidFinishLoad(platform::UIWebView* webView) override;
    void didFailLoadWithError(platform::UIWebView* webView, const platform::NSError& error) override;

    // The rows of the left menu (id, caption), in order.
    std::vector<std::pair<int, std::string>> MenuRows() const;

    int preMenuID = 0;
    std::shared_ptr<platform::UIWebView> contentWebView;
    std::shared_ptr<platform::UIViewController> showViewController;
    std::shared_ptr<platform::UIView> showInView;
    // The trade screen shown in the content area, or none.
    std::shared_ptr<QMBUIBaseView> showTradeScreen;
    std::shared_ptr<QMBUINavgationbarView> pBackBtn;

private:
    // The row whose page the web view held when the web site row took the
    // view over, and where that page stands in the view's history.
    struct RowUnder {
        int historyIndex;
        int id;
    };

    CGRect contentRect();
    void releaseEmbedded();
    void embed(const char* pageName, const std::string& title, bool fixedSize);
    // Back on a page of that row: its title, its row marked, its back button.
    void ShowRowUnder(int id);

    std::vector<RowUnder> m_rowsUnder;
    int m_webRow = 0;  // the row whose page the web view holds, 0 for none
};
