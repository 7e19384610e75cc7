#pragma once
// A framed view holding one web view: stop, reload, back and forward, the
// loading overlay while a page loads, and web links the user taps loaded
// again in the same web view.
#include "platform/ui/UIWebView.h"
#include "shell/QMBBaseTimerView.h"

#include <memory>
#include <string>

class QMBUIBaseInnerWebView : public QMBBaseTimerView, public platform::UIWebViewDelegate {
public:
    ~QMBUIBaseInnerWebView() override;

    // The first frame makes the web view; it always fills the panel.
    void setFrame(CGRect frame) override;
    // Each stops a running load first.
    void loadRequest(const platform::NSURLRequest& request);
    void loadHTMLString(const std::string& html, const std::string& baseURL);
    void loadData(const std::string& data, const std::string& mimeType, const std::string& textEncodingName,
                  const std::string& baseURL);
    void OnStop();
    void OnReload();
    void OnGoBack();
    void OnGoForward();

    bool shouldStartLoadWithRequest(platform::UIWebView* webView, const platform::NSURLRequest& request,
                                    platform::UIWebViewNavigationType navigationType) override;
    void webViewDidStartLoad(platform::UIWebView* webView) override;
    void webViewDidFinishLoad(platform::UIWebView* webView) override;
    void didFailLoadWithError(platform::UIWebView* webView, const platform::NSError& error) override;

    platform::UIWebView* innerWebView() const { return m_web.get(); }

private:
    std::shared_ptr<platform::UIWebView> m_web;
};
