#pragma once
// The web view, on Qt WebEngine: loads an address, an HTML text or data
// with a MIME type; stop, reload, back and forward; tells its delegate when
// a load starts, finishes or fails, and asks it before every navigation,
// with the kind of navigation (a tapped link, a form, history, reload, other).
//
// What a page may open is limited: a navigation the page itself starts
// (a link, a script, a redirect, a pop-up) may go to http, https,
// about:blank and the application's own schemes, after the delegate agrees;
// mailto, tel and sms addresses are shown to the delegate (which may hand
// them to UIApplication::openURL) but never opened in the view; file and
// javascript addresses, and every other scheme, are refused. Loads the
// program asks for itself may also open files; a PDF shows in the engine's
// own viewer. Scripts run through
// evaluateJavaScript, whose answer comes back later (nothing waits).
//
// The engine may be unable to start in this process (Chromium ends a
// process that runs as root with its sandbox on, and needs its helper
// program): the view then never starts it, shows why in its bounds, and
// every load fails on a later turn; the rest of the program goes on.
//
// A load that fails (not one that is stopped) shows a short message of
// ours over the view instead of the engine's own error page, until the
// next load starts.
#include "platform/IoActivity.h"
#include "platform/ui/UIScrollView.h"
#include "platform/ui/UIView.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QWidget;

namespace platform {

class UILabel;
class UIWebView;
class WebEngine;
class WebEnginePage;
class WebEngineReports;
class WebPage;
class WebScrollView;

enum UIWebViewNavigationType : int {
    UIWebViewNavigationTypeLinkClicked = 0,
    UIWebViewNavigationTypeFormSubmitted = 1,
    UIWebViewNavigationTypeBackForward = 2,
    UIWebViewNavigationTypeReload = 3,
    UIWebViewNavigationTypeFormResubmitted = 4,
    UIWebViewNavigationTypeOther = 5,
};

struct NSURLRequest {
    std::string URL;
    static NSURLRequest requestWithURL(std::string url) { return NSURLRequest{std::move(url)}; }
};

struct NSError {
    int code = 0;
    std::string domain;
    std::string localizedDescription;
};
// The load was stopped before it finished.
inline constexpr int NSURLErrorCancelled = -999;

// The application's own URL scheme.
inline constexpr const char* kApplicationURLScheme = "qmbclient";

class UIWebViewDelegate : public virtual Trackable {
public:
    // webView:shouldStartLoadWithRequest:navigationType:
    virtual bool shouldStartLoadWithRequest(UIWebView* webView, const NSURLRequest& request,
                                            UIWebViewNavigationType navigationType) {
        (void)webView;
        (void)request;
        (void)navigationType;
        return true;
    }
    virtual void webViewDidStartLoad(UIWebView* webView) { (void)webView; }
    virtual void webViewDidFinishLoad(UIWebView* webView) { (void)webView; }
    // webView:didFailLoadWithError:
    virtual void didFailLoadWithError(UIWebView* webView, const NSError& error) {
        (void)webView;
        (void)error;
    }
};

// What decides whether the web engine can start.
struct WebEngineFacts {
    bool root = false;
    std::optional<std::string> disableSandbox;  // QTWEBENGINE_DISABLE_SANDBOX, when set
    std::string chromiumFlags;                  // QTWEBENGINE_CHROMIUM_FLAGS
    std::vector<std::string> arguments;         // the program's, its name first
    bool helperFound = true;                    // QtWebEngineProcess
    static WebEngineFacts ofThisProcess();
};
// Why the engine cannot start, in the user's words; empty when it can.
std::string webEngineStartProblem(const WebEngineFacts& facts);

// A load that cannot happen because the engine cannot start.
inline constexpr int kWebEngineUnavailableError = -1008;

// Shown over a page that could not be loaded.
inline constexpr const char* kLoadFailedMessage = "网页无法打开，请检查网络后重试。";

class UIWebView : public UIView {
public:
    UIWebView();
    ~UIWebView() override;
    void initWithFrame(CGRect frame) override;

    void loadRequest(const NSURLRequest& request);
    void loadHTMLString(const std::string& html, const std::string& baseURL);
    void loadData(const std::string& data, const std::string& mimeType, const std::string& textEncodingName,
                  const std::string& baseURL);
    void stopLoading();
    void reload();
    void goBack();
    void goForward();
    bool canGoBack() const;
    bool canGoForward() const;
    // Where the page shown stands in the view's history: 0 for the first,
    // one more for each page loaded after it; going back makes it one less.
    int historyIndex() const;
    bool isLoading() const { return m_loading; }
    // The address now shown.
    NSURLRequest request() const;

    UIWebViewDelegate* delegate() const { return m_delegate.get(); }
    void setDelegate(UIWebViewDelegate* delegate) { m_delegate = delegate; }
    bool scalesPageToFit() const { return m_scalesPageToFit; }
    void setScalesPageToFit(bool scales) { m_scalesPageToFit = scales; }
    // Off: the page's own scripts do not run (evaluateJavaScript still does,
    // outside the page's reach), and a local page may not read other files.
    bool isJavaScriptEnabled() const { return m_javaScriptEnabled; }
    void setJavaScriptEnabled(bool enabled);
    // On: a PDF document shows in the engine's own viewer (which works with
    // the page's scripts off); off (at first): a PDF is not shown.
    bool isPdfViewerEnabled() const { return m_pdfViewerEnabled; }
    void setPdfViewerEnabled(bool enabled);

    // The page's scrolling: its content offset follows the page, setting it
    // scrolls the page, and its delegate hears the page scroll and drags.
    UIScrollView* scrollView() const;
    // Runs the script in the page; done(result text) comes on a later turn,
    // never after the view is gone.
    void evaluateJavaScript(const std::string& script, std::function<void(const std::string&)> done = {});

    // The application's own URL schemes. Call once, before the Qt
    // application object is made (main does, as does the test main).
    static void registerApplicationSchemes(const std::vector<std::string>& schemes);
    // Call once, before the Qt application object is made and after
    // Qt::AA_ShareOpenGLContexts is set (main does, as does the test main):
    // the OpenGL share context the engine draws with is made with the first
    // view, not with the application (on a software renderer that alone
    // loads some 50 MB).
    static void deferEngineGraphics();
    // Whether the engine's share context has been made.
    static bool engineGraphicsStarted();
    static const std::vector<std::string>& applicationSchemes();
    // An address of an application scheme that answers with the file at
    // path (read when asked for) as mimeType; every address not named here
    // answers "not found". Query and fragment are not part of the address.
    static void serveApplicationFile(const std::string& address, const std::string& path, const std::string& mimeType);
    // The file and MIME type served at the address (the engine's spelling),
    // if any.
    static bool servedApplicationFile(const std::string& address, std::string* path, std::string* mimeType);
    // Whether a page may open the address in a view: http, https,
    // about:blank and the application's own schemes (not mailto, tel, sms,
    // file, javascript or any other). A delegate that loads a tapped link
    // itself loads only these.
    static bool isWebAddress(const std::string& address);
    // Why pages cannot be shown in this process (empty when they can):
    // decided once, before the first view starts the engine.
    static const std::string& engineProblem();
    // Tests stand in other facts; nullopt returns to the process's own.
    static void setEngineFactsForTesting(std::optional<WebEngineFacts> facts);
    // Tests stand in an engine of their own for the views made from now on
    // (pages then always show); nullptr returns to the real one.
    static void setEngineForTesting(WebEngine* engine);
    // The text the view shows instead of pages (empty while it shows pages).
    std::string unavailableMessage() const;
    // The text shown over a page that failed to load (empty while none is).
    std::string loadFailedMessage() const;

    void setFrame(CGRect frame) override;
    // Touches on the page reach gesture recognizers of the view and its
    // ancestors; the page itself consumes them.
    void touchesBegan(const UITouchSet& touches, UIEvent* event) override;
    void touchesMoved(const UITouchSet& touches, UIEvent* event) override;
    void touchesEnded(const UITouchSet& touches, UIEvent* event) override;
    void touchesCancelled(const UITouchSet& touches, UIEvent* event) override;

private:
    friend class WebEngineReports;
    friend class WebPage;
    friend class WebScrollView;
    // The page asks whether a navigation may go ahead.
    bool allowNavigation(const std::string& url, UIWebViewNavigationType type, bool byProgram, bool mainFrame);
    void loadStarted();
    void loadEnded(bool ok, int errorCode, const std::string& domain, const std::string& description, bool stopped);
    void scrolled(CGPoint offset, CGSize contentSize);
    void expectLoad(const std::string& reportedURL);
    // Reports the load as failed on a later turn: there is no engine.
    void failWithoutEngine();
    // A light sheet with the text, centred, over the whole view.
    void showNotice(const std::string& text);

    std::unique_ptr<WebEnginePage> m_page;
    QWidget* m_view = nullptr;  // the engine's, a child of the view's widget
    std::string m_refusedURL;  // the last navigation refused, whose start and stop are not loads
    std::shared_ptr<WebScrollView> m_scroll;
    // Shown instead of pages (the reason the engine cannot start) or over a
    // page that failed to load.
    std::shared_ptr<UIView> m_noticeSheet;
    std::shared_ptr<UILabel> m_notice;  // on it, the text
    Weak<UIWebViewDelegate> m_delegate;
    std::string m_expectedURL;
    bool m_expectingLoad = false;
    bool m_loading = false;
    bool m_scalesPageToFit = false;
    bool m_javaScriptEnabled = true;
    bool m_pdfViewerEnabled = false;
    // Engine work under way, for those who wait until the process is at
    // rest: a load running, one asked for that the engine has not begun
    // yet, and scripts not yet answered.
    bool m_loadAsked = false;
    std::string m_loadScheme;  // of the load under way
    std::shared_ptr<int> m_scriptsOut = std::make_shared<int>(0);
    IoActivityProbe m_activity;
};

}  // namespace platform
