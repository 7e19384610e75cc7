#pragma once
// A dialog showing one web page under a title and a close button: a page
// of the firm's web site (type 1; an address without a scheme gets
// "http://"), or an HTML file of the bundle (type 0, a plain file name in
// the bundle folder). The loading overlay runs from each load's start to
// its end; a failed load leaves it until the dialog is closed.
#include "home/QMBHomepageDialog.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIWebView.h"

#include <memory>
#include <string>

class QMBHomePageProductInfo : public QMBHomepageDialog, public platform::UIWebViewDelegate {
public:
    // Where the web view lies in the content.
    static constexpr CGRect kWebFrame = {{10, 55}, {729, 512}};

    QMBHomePageProductInfo();
    ~QMBHomePageProductInfo() override;

    void loadContentView() override;
    void initWithFrame(CGRect frame) override;

    using QMBHomepageDialog::show;
    // Shows the dialog, then the page (address or file name, title, type).
    void show(const std::string& address, const std::string& title, int type);
    void showWebContent(const std::string& address, const std::string& title, int type);
    void checkWebContentIsValid(const std::string& address);
    // The close button: stops the load and the overlay, then fades out.
    void cancel();

    bool shouldStartLoadWithRequest(platform::UIWebView* webView, const platform::NSURLRequest& request,
                                    platform::UIWebViewNavigationType navigationType) override;
    void webViewDidFinishLoad(platform::UIWebView* webView) override;
    // The overlay covers the page only, so the close button stays in reach.
    void InitProgressView(CGRect rect) override;

    // An address with a scheme of its own, else "http://" and the address.
    static std::string WithScheme(const std::string& address);

    bool isCheckLoadFailed() const { return m_isCheckLoadFailed; }
    void setIsCheckLoadFailed(bool failed) { m_isCheckLoadFailed = failed; }
    // What was last given to the web view to load ("" before).
    const std::string& loadedAddress() const { return m_loadedAddress; }

    std::shared_ptr<platform::UIWebView> webInfoView;
    std::shared_ptr<platform::UIButton> btnClose;
    std::shared_ptr<platform::UILabel> lab;

private:
    bool m_isCheckLoadFailed = false;
    std::string m_loadedAddress;
};
