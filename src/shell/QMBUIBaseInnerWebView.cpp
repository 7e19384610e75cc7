/*
 * Wraps a web view in a panel and ties its load events to the data state calls of the timer view
 * base. The first setFrame creates the web view, and load calls made before that do nothing. Each
 * new load stops the running one, and the delegate methods switch the state on at the start and
 * off at the end.
 */
#include "shell/QMBUIBaseInnerWebView.h"

using platform::NSError;
using platform::NSURLRequest;
using platform::New;
using platform::UIColor;
using platform::UIWebView;
using platform::UIWebViewNavigationType;
using platform::UIWebViewNavigationTypeLinkClicked;

// The web view is shared and may outlive the panel; without this it could still call a destroyed
// delegate.
QMBUIBaseInnerWebView::~QMBUIBaseInnerWebView() {
    if (m_web) m_web->setDelegate(nullptr);
}

void QMBUIBaseInnerWebView::setFrame(CGRect frame) {
    QMBBaseTimerView::setFrame(frame);
    const CGRect inside = CGRectMake(0, 0, frame.size.width, frame.size.height);
    if (!m_web) {
        setBackgroundColor(UIColor::clearColor());
        m_web = New<UIWebView>(inside);
        m_web->setDelegate(this);
        m_web->setScalesPageToFit(true);
        addSubview(m_web);
        return;
    }
    m_web->setFrame(inside);
}

void QMBUIBaseInnerWebView::loadRequest(const NSURLRequest& request) {
    if (!m_web) return;
    OnStop();
    m_web->loadRequest(request);
}

void QMBUIBaseInnerWebView::loadHTMLString(const std::string& html, const std::string& baseURL) {
    if (!m_web) return;
    OnStop();
    m_web->loadHTMLString(html, baseURL);
}

void QMBUIBaseInnerWebView::loadData(const std::string& data, const std::string& mimeType,
                                     const std::string& textEncodingName, const std::string& baseURL) {
    if (!m_web) return;
    OnStop();
    m_web->loadData(data, mimeType, textEncodingName, baseURL);
}

void QMBUIBaseInnerWebView::OnStop() {
    if (m_web && m_web->isLoading()) m_web->stopLoading();
}

// Ignored while a page is loading, so a running load is not started over.
void QMBUIBaseInnerWebView::OnReload() {
    if (m_web && !m_web->isLoading()) m_web->reload();
}

void QMBUIBaseInnerWebView::OnGoBack() {
    if (m_web) m_web->goBack();
}

void QMBUIBaseInnerWebView::OnGoForward() {
    if (m_web && m_web->canGoForward()) m_web->goForward();
}

// A load started by loadRequest is not a link click, so the repeated request passes the first test
// and is not caught here again.
bool QMBUIBaseInnerWebView::shouldStartLoadWithRequest(UIWebView* webView, const NSURLRequest& request,
                                                       UIWebViewNavigationType navigationType) {
    if (navigationType != UIWebViewNavigationTypeLinkClicked) return true;
    // A tapped link to a web address is loaded again by the panel, as a load
    // of its own; mail, phone and text links are loaded nowhere.
    if (webView && UIWebView::isWebAddress(request.URL)) webView->loadRequest(request);
    return false;
}

void QMBUIBaseInnerWebView::webViewDidStartLoad(UIWebView*) { OnSendDataState(); }

void QMBUIBaseInnerWebView::webViewDidFinishLoad(UIWebView*) { OnRecvDataState(); }

// A failed load ends the state like a finished one; otherwise the loading overlay would stay.
void QMBUIBaseInnerWebView::didFailLoadWithError(UIWebView*, const NSError&) { OnRecvDataState(); }
