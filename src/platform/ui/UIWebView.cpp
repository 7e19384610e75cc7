/*
 * Shows web pages through an engine that is loaded when the first view needs it, and puts a notice
 * in the page's place when that engine cannot start. A load called by the program is first noted
 * by expectLoad and handed to the page; the engine's answers come back through WebEngineReports,
 * which asks allowNavigation about addresses and turns load changes into loadStarted and
 * loadEnded, and from there into delegate calls. The views share process-wide state: the
 * registered schemes, the served files, the share context, the engine and the verdict on whether
 * it can start. Schemes must be registered before the first view makes the engine, because the
 * list is handed over once, at that moment.
 */
#include "platform/ui/UIWebView.h"

#include "platform/LateLibrary.h"
#include "platform/RunLoop.h"
#include "platform/ui/QtViews.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIWindow.h"
#include "platform/ui/WebEngine.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QMouseEvent>
#include <QOpenGLContext>
#include <QUrl>

#include <algorithm>
#include <map>
#include <sstream>

#include <unistd.h>

QT_BEGIN_NAMESPACE
// Qt's own setter of the share context (the getter is public).
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext* context);
QT_END_NAMESPACE

namespace platform {
namespace {

constexpr const char* kNoSandboxSwitch = "--no-sandbox";
// Program arguments after this one are the engine's.
constexpr const char* kEngineArgumentsMark = "--webEngineArgs";
constexpr double kNoticeTextSize = 16;
constexpr double kNoticeGrey = 0.3;
constexpr double kNoticeBackground = 0.93;
constexpr double kNoticeMargin = 20;

// While this holds a value, engineProblem judges by it instead of examining the process.
std::optional<WebEngineFacts>& factsForTesting() {
    static std::optional<WebEngineFacts> facts;
    return facts;
}

// Three states: no value means not decided yet, an empty string means the engine can start, and
// other text is the notice to show.
std::optional<std::string>& decidedProblem() {
    static std::optional<std::string> problem;
    return problem;
}

// The flags are split at white space and compared as whole words. Program arguments count only
// after the mark: "app --no-sandbox --webEngineArgs" gives false, "app --webEngineArgs
// --no-sandbox" gives true.
bool hasNoSandboxSwitch(const WebEngineFacts& facts) {
    std::istringstream flags(facts.chromiumFlags);
    for (std::string flag; flags >> flag;)
        if (flag == kNoSandboxSwitch) return true;
    const auto mark = std::find(facts.arguments.begin(), facts.arguments.end(), kEngineArgumentsMark);
    return mark != facts.arguments.end() && std::find(mark, facts.arguments.end(), kNoSandboxSwitch) != facts.arguments.end();
}

std::vector<std::string>& appSchemes() {
    static std::vector<std::string> schemes;
    return schemes;
}

// The comparison is exact, and addresses are checked with their scheme in lower case, so a scheme
// has to be registered in lower case to be found.
bool isAppScheme(const std::string& scheme) {
    const auto& schemes = appSchemes();
    return std::find(schemes.begin(), schemes.end(), scheme) != schemes.end();
}

struct ServedFile {
    std::string path;
    std::string mimeType;
};

// The address without query and fragment, as the engine spells it.
std::string servedAddressKey(const QUrl& url) {
    return url.adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment).toString(QUrl::FullyEncoded).toStdString();
}

std::map<std::string, ServedFile>& servedFiles() {
    static std::map<std::string, ServedFile> files;
    return files;
}

// Stands as the share context until the first view: the engine's library
// makes a real one as the application starts unless one is there.
QOpenGLContext*& graphicsPlaceholder() {
    static QOpenGLContext* placeholder = nullptr;
    return placeholder;
}

// What the engine's library would have done at start: a share context in
// the default format, which Qt's widgets share (AA_ShareOpenGLContexts).
void startEngineGraphics() {
    QOpenGLContext*& placeholder = graphicsPlaceholder();
    // Does nothing when no placeholder was put in, when something else has since become the share
    // context, or on a second call, since the placeholder is null by then.
    if (!placeholder || QOpenGLContext::globalShareContext() != placeholder) return;
    auto* context = new QOpenGLContext;  // lives as long as the process, as the engine's does
    context->setFormat(QSurfaceFormat::defaultFormat());
    context->create();
    // The new context takes the global place before the placeholder is deleted, so the global
    // pointer does not refer to a deleted object in between.
    qt_gl_set_global_share_context(context);
    delete placeholder;
    placeholder = nullptr;
}

// Not owned here: whoever sets it keeps it alive. While set, it is used ahead of the real engine
// and engineProblem reports nothing.
WebEngine*& standInEngine() {
    static WebEngine* engine = nullptr;
    return engine;
}

std::string& engineLoadProblem() {
    static std::string problem;
    return problem;
}

// The engine, loaded once with its library (which lies beside this one);
// null when the library cannot be loaded, and engineLoadProblem says why.
WebEngine* theEngine() {
    // The static initialiser runs once for the process, and a failure is kept like a success:
    // after a null result the library is not tried again.
    static WebEngine* const engine = []() -> WebEngine* {
        // The engine's library looks for the share context as it loads.
        startEngineGraphics();
#ifdef QMB_WEBENGINE_MODULE
        // With a module name defined, the maker is looked up by name at run time, so a missing
        // library becomes a notice to the user; otherwise the maker is called directly.
        std::string why;
        auto make = reinterpret_cast<WebEngineMaker>(lateLibraryFunction(QMB_WEBENGINE_MODULE, "qmbMakeWebEngine", &why));
        if (!make) {
            engineLoadProblem() = "网页无法显示：网页组件无法载入（" + why + "）。";
            return nullptr;
        }
        return make(appSchemes());
#else
        return qmbMakeWebEngine(appSchemes());
#endif
    }();
    return engine;
}

}  // namespace

WebEngineFacts WebEngineFacts::ofThisProcess() {
    WebEngineFacts facts;
    // Either user id being 0 counts, so a program that has root as its real or its effective user
    // is treated as root.
    facts.root = geteuid() == 0 || getuid() == 0;
    // Being set is recorded apart from the text: a variable set to nothing still fills the
    // optional, and webEngineStartProblem looks only at whether it is filled.
    if (qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        facts.disableSandbox = qEnvironmentVariable("QTWEBENGINE_DISABLE_SANDBOX").toStdString();
    facts.chromiumFlags = qEnvironmentVariable("QTWEBENGINE_CHROMIUM_FLAGS").toStdString();
    for (const QString& argument : QCoreApplication::arguments()) facts.arguments.push_back(argument.toStdString());
    // Where the engine looks for its helper: the variable, else Qt's
    // program folder, else beside the program.
    const QString named = qEnvironmentVariable("QTWEBENGINEPROCESS_PATH");
    // A path named by the variable is final. If it is not executable the helper counts as missing,
    // even when one lies in the usual folders.
    if (!named.isEmpty()) {
        facts.helperFound = QFileInfo(named).isExecutable();
    } else {
        const QString name = QStringLiteral("QtWebEngineProcess");
        facts.helperFound = QFileInfo(QDir(QLibraryInfo::path(QLibraryInfo::LibraryExecutablesPath)).filePath(name)).isExecutable() ||
                            QFileInfo(QDir(QCoreApplication::applicationDirPath()).filePath(name)).isExecutable();
    }
    return facts;
}

// Returns the empty string when nothing stands in the way. The helper is checked first, so root
// without a helper reads about the helper. Root with the flags "--no-sandbox" passes, as does root
// with the disabling variable set.
std::string webEngineStartProblem(const WebEngineFacts& facts) {
    if (!facts.helperFound) return "网页无法显示：找不到网页组件的辅助程序 QtWebEngineProcess。";
    if (facts.root && !facts.disableSandbox && !hasNoSandboxSwitch(facts))
        return "网页无法显示：程序以 root 身份运行，网页组件须关闭沙箱才能启动。\n"
               "请以普通用户运行，或设置 QTWEBENGINE_DISABLE_SANDBOX=1 后重新启动。";
    return {};
}

// The page's scrolling as a scroll view; it is never shown.
class WebScrollView : public UIScrollView {
public:
    Weak<UIWebView> web;
    // True only while UIWebView::scrolled copies the page's position in; it tells a report from
    // the page apart from a wish of the program.
    bool following = false;

    // A program's call only sends a script, and the stored offset changes later, when the page
    // reports its new position. Setting (0, 120) runs window.scrollTo with 0 and 120; the page
    // then reports through scrolled, which sets following so that the report is stored and not
    // sent back as another script.
    void setContentOffset(CGPoint offset) override {
        if (following) {
            UIScrollView::setContentOffset(offset);
            return;
        }
        if (UIWebView* view = web.get())
            view->evaluateJavaScript("window.scrollTo(" + std::to_string(offset.x) + "," + std::to_string(offset.y) + ");");
    }
};

// Watches the mouse on the rendered page without taking it: drags become
// the scroll view's drag events, and presses reach gesture recognizers.
class PageInputWatcher : public QObject {
public:
    // The page's widget is the parent, so Qt deletes the watcher together with the widget it
    // watches.
    PageInputWatcher(UIWebView* owner, QWidget* pageWidget) : QObject(pageWidget), m_owner(owner), m_widget(pageWidget) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        (void)watched;
        if (!m_owner) return false;
        const auto type = event->type();
        if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)
            return false;
        auto* mouse = static_cast<QMouseEvent*>(event);
        // A move event names no button of its own, so moves are tested by the buttons held down,
        // and presses and releases by the button that changed.
        if (type != QEvent::MouseMove && mouse->button() != Qt::LeftButton) return false;
        if (type == QEvent::MouseMove && !(mouse->buttons() & Qt::LeftButton)) return false;
        UIScrollView* scroll = m_owner->scrollView();
        // A press counts as the start of a drag at once, with no minimum distance, and a release
        // as its end with no slowing down to follow. Moves bring the delegate nothing here.
        if (UIScrollViewDelegate* d = scroll->delegate()) {
            if (type == QEvent::MouseButtonPress) d->scrollViewWillBeginDragging(scroll);
            if (type == QEvent::MouseButtonRelease) d->scrollViewDidEndDragging(scroll, false);
        }
        if (UIWindow* window = m_owner->window(); window && window->widget()) {
            // Touches are given in the window's coordinates: with the page at (0, 64) in the
            // window, a press at (10, 20) on it is sent as (10, 84).
            const QPoint p = m_widget->mapTo(window->widget(), mouse->position().toPoint());
            const UITouchPhase phase = type == QEvent::MouseButtonPress ? UITouchPhaseBegan
                                       : type == QEvent::MouseMove      ? UITouchPhaseMoved
                                                                        : UITouchPhaseEnded;
            window->sendTouch(kPageTouchId, phase, CGPointMake(p.x(), p.y()));
        }
        // False lets the event go on to the page, which handles the mouse as if nobody watched.
        return false;
    }

private:
    // One fixed id ties a press, its moves and its release together as one touch.
    static constexpr int kPageTouchId = 998;
    UIWebView* m_owner;
    QWidget* m_widget;
};

// Empty names and repeats are skipped, so {"app", "", "app"} adds one entry.
void UIWebView::registerApplicationSchemes(const std::vector<std::string>& schemes) {
    for (const std::string& name : schemes) {
        if (name.empty() || isAppScheme(name)) continue;
        appSchemes().push_back(name);
    }
}

const std::vector<std::string>& UIWebView::applicationSchemes() { return appSchemes(); }

void UIWebView::deferEngineGraphics() {
    // A share context that is already there stays, so a second call does not replace the first
    // placeholder.
    if (QOpenGLContext::globalShareContext()) return;
    // Never made: no OpenGL is loaded for it.
    graphicsPlaceholder() = new QOpenGLContext;
    qt_gl_set_global_share_context(graphicsPlaceholder());
}

bool UIWebView::engineGraphicsStarted() {
    QOpenGLContext* context = QOpenGLContext::globalShareContext();
    // The placeholder does not count: it is a context object that was never created.
    return context && context != graphicsPlaceholder();
}

void UIWebView::serveApplicationFile(const std::string& address, const std::string& path, const std::string& mimeType) {
    // Registering an address again replaces its file and type.
    servedFiles()[servedAddressKey(QUrl(QString::fromStdString(address)))] = ServedFile{path, mimeType};
}

bool UIWebView::servedApplicationFile(const std::string& address, std::string* path, std::string* mimeType) {
    const auto found = servedFiles().find(servedAddressKey(QUrl(QString::fromStdString(address))));
    // On a miss the two outputs are left as they were.
    if (found == servedFiles().end()) return false;
    *path = found->second.path;
    *mimeType = found->second.mimeType;
    return true;
}

UIWebView::UIWebView()
    : m_activity("web view", [this](IoActivity& now) {
          // The engine starts no load for a view that is not shown; a page
          // whose address a peer holds on purpose counts as that peer's
          // request, so that the peer's hold balances it.
          if (m_loading || (m_loadAsked && m_view && m_view->isVisible())) {
              // A load counts from expectLoad until it ends, as long as the view is shown or the
              // engine has reported the start. An https address adds to httpRequests, while
              // about:blank adds to busy.
              if (m_loadScheme == "http" || m_loadScheme == "https")
                  ++now.httpRequests;
              else
                  ++now.busy;
          }
          // Each script still waiting for its answer adds one.
          now.busy += *m_scriptsOut;
      }) {}

UIWebView::~UIWebView() {
    if (m_page) {
        // The page lets go of its owner before the stop, so that what the stop reports cannot
        // reach a view that is being destroyed.
        m_page->forgetOwner();
        m_page->trigger(WebEnginePage::Action::Stop);
    }
    m_page.reset();  // takes the engine's widget with it
}

const std::string& UIWebView::engineProblem() {
    static const std::string none;
    if (standInEngine()) return none;
    std::optional<std::string>& problem = decidedProblem();
    if (!problem) {
        problem = webEngineStartProblem(factsForTesting() ? *factsForTesting() : WebEngineFacts::ofThisProcess());
        if (problem->empty() && !theEngine()) problem = engineLoadProblem();
        if (!problem->empty()) qWarning("%s", problem->c_str());
    }
    return *problem;
}

void UIWebView::setEngineFactsForTesting(std::optional<WebEngineFacts> facts) {
    factsForTesting() = std::move(facts);
    // Dropping the verdict makes the next engineProblem decide anew. An engine already loaded
    // stays loaded.
    decidedProblem().reset();
}

void UIWebView::setEngineForTesting(WebEngine* engine) { standInEngine() = engine; }

std::string UIWebView::unavailableMessage() const {
    return !m_page && m_notice ? m_notice->text() : std::string();
}

// The same label serves both messages: with a page it tells of a failed load and counts only while
// the sheet is showing, without a page it says why there is no engine.
std::string UIWebView::loadFailedMessage() const {
    return m_page && m_notice && !m_noticeSheet->isHidden() ? m_notice->text() : std::string();
}

void UIWebView::showNotice(const std::string& text) {
    if (!m_noticeSheet) {
        // Over whatever the page lies on, and over the engine's own page.
        m_noticeSheet = New<UIView>(CGRectZero);
        m_noticeSheet->setBackgroundColor(UIColor::colorWithWhite(kNoticeBackground, 1));
        m_notice = New<UILabel>(CGRectZero);
        m_notice->setNumberOfLines(0);
        m_notice->setTextAlignment(UITextAlignment::Center);
        m_notice->setFont(UIFont::systemFontOfSize(kNoticeTextSize));
        m_notice->setTextColor(UIColor::colorWithWhite(kNoticeGrey, 1));
        m_notice->setBackgroundColor(UIColor::clearColor());
        m_noticeSheet->addSubview(m_notice);
        addSubview(m_noticeSheet);
        // setFrame lays out the sheet only once it exists, so the view's own frame is applied
        // again right after making it.
        setFrame(frame());
    }
    m_notice->setText(text);
    m_noticeSheet->setHidden(false);
}

// Posted to the run loop, so the delegate hears of the failure after the load call has returned.
// The weak link drops the report if the view is gone by then.
void UIWebView::failWithoutEngine() {
    Weak<UIWebView> self(this);
    runLoop().post([self] {
        if (UIWebView* view = self.get())
            view->loadEnded(false, kWebEngineUnavailableError, "NSURLErrorDomain", engineProblem(), false);
    });
}

void UIWebView::initWithFrame(CGRect frame) {
    m_scroll = New<WebScrollView>();
    m_scroll->web = this;
    // Without an engine m_page stays null, which is what the other methods test. The frame is set
    // before the notice, since showNotice sizes its sheet from it.
    if (!engineProblem().empty()) {
        UIView::initWithFrame(frame);
        showNotice(engineProblem());
        return;
    }
    m_page = (standInEngine() ? standInEngine() : theEngine())->makePage(this, widget());
    m_view = m_page->widget();
    // The engine's widget receives its mouse input through its focus proxy, so the watcher sits
    // there and not on the outer widget.
    if (QWidget* proxy = m_view->focusProxy()) proxy->installEventFilter(new PageInputWatcher(this, proxy));
    UIView::initWithFrame(frame);
}

void UIWebView::setFrame(CGRect frame) {
    UIView::setFrame(frame);
    if (m_view) m_view->setGeometry(0, 0, static_cast<int>(frame.size.width), static_cast<int>(frame.size.height));
    // Naming the base class skips any setFrame of the scroll view itself; this one is only a stand
    // for the page's scrolling and just needs the size.
    if (m_scroll) m_scroll->UIView::setFrame(CGRectMake(0, 0, frame.size.width, frame.size.height));
    if (m_noticeSheet) {
        m_noticeSheet->setFrame(CGRectMake(0, 0, frame.size.width, frame.size.height));
        // A width of 320 leaves 280 for the text; a width of 30 gives 0 rather than -10.
        m_notice->setFrame(CGRectMake(kNoticeMargin, 0, std::max(0.0, frame.size.width - 2 * kNoticeMargin),
                                      frame.size.height));
    }
}

UIScrollView* UIWebView::scrollView() const { return m_scroll.get(); }

void UIWebView::setJavaScriptEnabled(bool enabled) {
    // Kept here as well as in the page, because evaluateJavaScript passes it on with each script.
    m_javaScriptEnabled = enabled;
    if (m_page) m_page->setJavaScriptEnabled(enabled);
}

void UIWebView::setPdfViewerEnabled(bool enabled) {
    m_pdfViewerEnabled = enabled;
    if (m_page) m_page->setPdfViewerEnabled(enabled);
}

// Called just before the page is told to load. m_expectingLoad marks the next main-frame request
// as the program's own, m_loadAsked keeps the view counted as active until the load starts, ends
// or is refused, and the address is what the delegate will be shown.
void UIWebView::expectLoad(const std::string& reportedURL) {
    m_expectingLoad = true;
    m_loadAsked = true;
    m_loadScheme = QUrl(QString::fromStdString(reportedURL)).scheme().toLower().toStdString();
    m_expectedURL = reportedURL;
}

void UIWebView::loadRequest(const NSURLRequest& request) {
    if (!m_page) {
        failWithoutEngine();
        return;
    }
    const QUrl url(QString::fromStdString(request.URL));
    // An address such as "index.html" has no scheme and fails at once, within this call. It
    // returns before expectLoad, so no mark is left for a later navigation to pick up.
    if (!url.isValid() || url.scheme().isEmpty()) {
        loadEnded(false, -1000, "NSURLErrorDomain", "bad URL", false);
        return;
    }
    expectLoad(request.URL);
    m_page->load(url);
}

void UIWebView::loadHTMLString(const std::string& html, const std::string& baseURL) {
    if (!m_page) {
        failWithoutEngine();
        return;
    }
    // The delegate sees the base address, or about:blank without one, whatever address the engine
    // itself gives to content passed as text.
    expectLoad(baseURL.empty() ? "about:blank" : baseURL);
    m_page->setHtml(QString::fromStdString(html), QUrl(QString::fromStdString(baseURL)));
}

void UIWebView::loadData(const std::string& data, const std::string& mimeType, const std::string& textEncodingName,
                         const std::string& baseURL) {
    if (!m_page) {
        failWithoutEngine();
        return;
    }
    expectLoad(baseURL.empty() ? "about:blank" : baseURL);
    QString type = QString::fromStdString(mimeType.empty() ? "application/octet-stream" : mimeType);
    // "text/html" with "utf-8" becomes "text/html;charset=utf-8".
    if (!textEncodingName.empty()) type += ";charset=" + QString::fromStdString(textEncodingName);
    m_page->setContent(QByteArray::fromStdString(data), type, QUrl(QString::fromStdString(baseURL)));
}

void UIWebView::stopLoading() {
    if (m_page) m_page->trigger(WebEnginePage::Action::Stop);
}

void UIWebView::reload() {
    if (!m_page) return;
    expectLoad(request().URL);
    m_page->trigger(WebEnginePage::Action::Reload);
}

void UIWebView::goBack() {
    if (!canGoBack()) return;
    // No address is given, so allowNavigation shows the delegate the one the engine reports. The
    // scheme is empty too, and the step counts as busy until loadChanged fills it in.
    expectLoad({});
    m_page->trigger(WebEnginePage::Action::Back);
}

void UIWebView::goForward() {
    if (!canGoForward()) return;
    expectLoad({});
    m_page->trigger(WebEnginePage::Action::Forward);
}

bool UIWebView::canGoBack() const { return m_page && m_page->canGoBack(); }

bool UIWebView::canGoForward() const { return m_page && m_page->canGoForward(); }

int UIWebView::historyIndex() const { return m_page ? m_page->historyIndex() : 0; }

NSURLRequest UIWebView::request() const {
    return NSURLRequest{m_page ? m_page->url().toString().toStdString() : std::string()};
}

void UIWebView::evaluateJavaScript(const std::string& script, std::function<void(const std::string&)> done) {
    if (!m_page) return;
    // With the page's scripts off, the program's run in a world of their own.
    ++*m_scriptsOut;
    // The callback holds the counter and not the view, so it can count down after the view is
    // gone. It counts down even when the page died, or the activity would stay busy; the caller's
    // function runs only with a living page.
    m_page->runJavaScript(QString::fromStdString(script), m_javaScriptEnabled,
                          [out = m_scriptsOut, done](bool pageAlive, const QString& result) {
                              --*out;
                              if (pageAlive && done) done(result.toStdString());
                          });
}

bool UIWebView::isWebAddress(const std::string& address) {
    const QUrl url(QString::fromStdString(address));
    const std::string scheme = url.scheme().toLower().toStdString();
    // Of the about addresses only about:blank passes.
    return scheme == "http" || scheme == "https" || isAppScheme(scheme) || (scheme == "about" && url.path() == "blank");
}

bool UIWebView::allowNavigation(const std::string& address, UIWebViewNavigationType type, bool byProgram,
                                bool mainFrame) {
    // The delegate may let go of the view during the call, so a reference is held until the method
    // returns.
    auto keep = retain(static_cast<UIView*>(this));
    const QUrl url(QString::fromStdString(address));
    const std::string scheme = url.scheme().toLower().toStdString();
    if (!mainFrame) {
        // Frames inside a page: never files or scripts.
        return scheme != "file" && scheme != "javascript";
    }
    if (byProgram) {
        // Loads the program asked for; the delegate sees what it asked to load.
        const std::string reported = m_expectedURL.empty() ? address : m_expectedURL;
        UIWebViewDelegate* d = delegate();
        return !d || d->shouldStartLoadWithRequest(this, NSURLRequest{reported}, UIWebViewNavigationTypeOther);
    }
    // From here on the page itself is navigating. A link to "mailto:" is offered to the delegate,
    // which may act on it, but the answer to the engine is still false because it is no web
    // address. Other schemes, such as "ftp", are refused without asking the delegate.
    const bool web = isWebAddress(address);
    const bool system = scheme == "mailto" || scheme == "tel" || scheme == "sms";
    if (!web && !system) {
        qWarning("web view: refused a page's navigation to a %s address", scheme.c_str());
        return false;
    }
    UIWebViewDelegate* d = delegate();
    const bool agreed = !d || d->shouldStartLoadWithRequest(this, NSURLRequest{address}, type);
    return agreed && web;
}

void UIWebView::loadStarted() {
    m_loading = true;
    m_loadAsked = false;
    // A new load takes away the notice of the last failure.
    if (m_page && m_noticeSheet) m_noticeSheet->setHidden(true);
    auto keep = retain(static_cast<UIView*>(this));
    if (UIWebViewDelegate* d = delegate()) d->webViewDidStartLoad(this);
}

void UIWebView::loadEnded(bool ok, int errorCode, const std::string& domain, const std::string& description,
                          bool stopped) {
    // Both marks are cleared before the delegate is called, so a delegate that starts another load
    // from its callback does not have the new marks wiped.
    m_loading = false;
    m_loadAsked = false;
    auto keep = retain(static_cast<UIView*>(this));
    // The engine's error page speaks English and names the network's
    // error codes; the user reads ours over it (a view without an engine
    // already says why).
    if (!ok && !stopped && m_page) showNotice(kLoadFailedMessage);
    UIWebViewDelegate* d = delegate();
    if (!d) return;
    if (ok)
        d->webViewDidFinishLoad(this);
    else
        d->didFailLoadWithError(this, NSError{stopped ? NSURLErrorCancelled : errorCode, domain, description});
}

bool WebEngineReports::navigationRequested(UIWebView* view, const QUrl& url, UIWebViewNavigationType type,
                                           bool mainFrame) {
    // The mark is used up by the first main-frame request. A link followed afterwards is judged as
    // the page's own navigation, and requests of inner frames leave the mark for the main frame.
    const bool byProgram = mainFrame && view->m_expectingLoad;
    if (byProgram) view->m_expectingLoad = false;
    const std::string address = url.toString().toStdString();
    const bool allowed = view->allowNavigation(address, type, byProgram, mainFrame);
    // The address is remembered so that loadChanged can recognise the start and stop that the
    // engine reports for it. A refused inner frame leaves the main load as it is.
    if (!allowed && mainFrame) {
        view->m_refusedURL = address;
        view->m_loadAsked = false;
    }
    return allowed;
}

void WebEngineReports::loadChanged(UIWebView* view, Load load, const QUrl& url, int errorCode, bool httpError,
                                   const QString& errorText) {
    // Addresses the view never shows (phone, mail, refused schemes) start and stop no load.
    const std::string scheme = url.scheme().toLower().toStdString();
    const bool loadable = scheme == "http" || scheme == "https" || scheme == "about" || scheme == "data" ||
                          scheme == "file" || scheme == "blob" || isAppScheme(scheme);
    if (!loadable) return;
    // A navigation refused before it began reports a start and a stop: neither is a load.
    const bool refused = url.toString().toStdString() == view->m_refusedURL;
    switch (load) {
    case Load::Started:
        // The address is kept at the start because the stop is still to come; the stop or failure
        // then clears it, so a later load of the same address is reported normally.
        if (refused) return;
        view->m_loadScheme = scheme;
        view->loadStarted();
        break;
    case Load::Succeeded: view->loadEnded(true, 0, {}, {}, false); break;
    case Load::Stopped:
        if (refused) {
            view->m_refusedURL.clear();
            return;
        }
        // Passing stopped as true keeps the failure notice away, yet the delegate still hears an
        // error, with the cancelled code.
        view->loadEnded(false, NSURLErrorCancelled, "NSURLErrorDomain", "cancelled", true);
        break;
    case Load::Failed:
        if (refused) {
            view->m_refusedURL.clear();
            return;
        }
        // The domain tells the delegate whether the code comes from an HTTP answer or from the
        // network.
        view->loadEnded(false, errorCode, httpError ? "HTTP" : "NSURLErrorDomain", errorText.toStdString(), false);
        break;
    }
}

// Once the address has changed the request has been carried out, even if no load start follows; a
// mark left standing would keep the view counted as active.
void WebEngineReports::addressChanged(UIWebView* view) { view->m_loadAsked = false; }

void UIWebView::scrolled(CGPoint offset, CGSize contentSize) {
    if (!m_scroll) return;
    m_scroll->setContentSize(contentSize);
    // With following set, the scroll view stores the offset instead of asking the page to scroll
    // to where it already is.
    m_scroll->following = true;
    m_scroll->setContentOffset(offset);
    m_scroll->following = false;
}

// The page has already had the mouse event itself, so the touches sent on by PageInputWatcher need
// no further handling in the view.
void UIWebView::touchesBegan(const UITouchSet&, UIEvent*) {}
void UIWebView::touchesMoved(const UITouchSet&, UIEvent*) {}
void UIWebView::touchesEnded(const UITouchSet&, UIEvent*) {}
void UIWebView::touchesCancelled(const UITouchSet&, UIEvent*) {}

}  // namespace platform
