#pragma once
// The ordering centre's web pane: shows the firm's package and ordering
// pages in a web view, with the loading overlay while a page loads. A new
// address stops the load in progress. Links are followed in the pane.
//
// Beside it the four further panes of the centre, which stay empty and
// which no page makes.
#include "platform/ui/UIImageView.h"
#include "platform/ui/UIWebView.h"
#include "shell/QMBBaseTimerView.h"

#include <memory>
#include <string>

class ServicePackageSubView : public QMBBaseTimerView, public platform::UIWebViewDelegate {
public:
    void initWithFrame(CGRect frame) override;
    void setFrame(CGRect frame) override;
    void adjustView(CGRect frame);
    // Loads the address (nothing without a web view).
    void ShowURLView(const std::string& address);

    void webViewDidStartLoad(platform::UIWebView* webView) override;
    void webViewDidFinishLoad(platform::UIWebView* webView) override;
    void didFailLoadWithError(platform::UIWebView* webView, const platform::NSError& error) override;

    bool bInit = false;
    // The address last handed to the web view ("" before the first).
    std::string m_strShownURL;
    std::shared_ptr<platform::UIWebView> packWebView;
    std::shared_ptr<platform::UIImageView> backGroundImage;
};

class ServiceBookedSubView : public platform::UIView {};
class ServiceOrderedSubView : public platform::UIView {};
class ServiceSeriesSubView : public platform::UIView {};
class ServiceSingleItemSubView : public platform::UIView {};
