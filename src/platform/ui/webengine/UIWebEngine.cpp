// The web views' engine on Qt WebEngine, loaded with the first web view
// (see platform/ui/WebEngine.h).
#include "platform/graphics/UIFont.h"
#include "platform/ui/UIWebView.h"
#include "platform/ui/WebEngine.h"

#include <QBuffer>
#include <QFile>
#include <QPointer>
#include <QWebEngineHistory>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QWebEngineUrlSchemeHandler>
#include <QWebEngineView>

#include <memory>

namespace platform {
namespace {

// Links and forms whose address is a script run without any navigation the
// page could be asked about: a listener of our own, in a world the page's
// scripts cannot reach, stops them before they act.
constexpr const char* kScriptAddressGuard = R"JS(
(function () {
  function isScriptAddress(value) {
    return typeof value === 'string' && value.replace(/^[\s\u0000-\u001f]+/, '').toLowerCase().indexOf('javascript:') === 0;
  }
  window.addEventListener('click', function (event) {
    for (var node = event.target; node; node = node.parentNode) {
      if (node.tagName && (node.tagName === 'A' || node.tagName === 'AREA') && isScriptAddress(node.getAttribute('href'))) {
        event.preventDefault();
        event.stopImmediatePropagation();
        return;
      }
    }
  }, true);
  window.addEventListener('submit', function (event) {
    var form = event.target;
    if (form && isScriptAddress(form.getAttribute('action'))) {
      event.preventDefault();
      event.stopImmediatePropagation();
    }
  }, true);
})();
)JS";

UIWebViewNavigationType toNavigationType(QWebEnginePage::NavigationType type) {
    switch (type) {
    case QWebEnginePage::NavigationTypeLinkClicked: return UIWebViewNavigationTypeLinkClicked;
    case QWebEnginePage::NavigationTypeFormSubmitted: return UIWebViewNavigationTypeFormSubmitted;
    case QWebEnginePage::NavigationTypeBackForward: return UIWebViewNavigationTypeBackForward;
    case QWebEnginePage::NavigationTypeReload: return UIWebViewNavigationTypeReload;
    default: return UIWebViewNavigationTypeOther;
    }
}

// Answers requests of the application's own schemes that a delegate let
// through: the files named to serveApplicationFile, nothing else.
class AppSchemeHandler : public QWebEngineUrlSchemeHandler {
public:
    using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;
    void requestStarted(QWebEngineUrlRequestJob* job) override {
        std::string path;
        std::string mimeType;
        const std::string address = job->requestUrl().toString(QUrl::FullyEncoded).toStdString();
        if (job->requestMethod() != "GET" || !UIWebView::servedApplicationFile(address, &path, &mimeType)) {
            job->fail(QWebEngineUrlRequestJob::UrlNotFound);
            return;
        }
        QFile file(QString::fromStdString(path));
        if (!file.open(QIODevice::ReadOnly)) {
            job->fail(QWebEngineUrlRequestJob::UrlNotFound);
            return;
        }
        auto* body = new QBuffer(job);
        body->setData(file.readAll());
        body->open(QIODevice::ReadOnly);
        job->reply(QByteArray::fromStdString(mimeType), body);
    }
};

void prepareProfile(QWebEngineProfile* profile) {
    static QPointer<QWebEngineProfile> prepared;
    if (prepared == profile) return;
    prepared = profile;
    static AppSchemeHandler* handler = nullptr;
    if (!handler) handler = new AppSchemeHandler(profile);
    for (const std::string& scheme : UIWebView::applicationSchemes())
        if (!profile->urlSchemeHandler(QByteArray::fromStdString(scheme)))
            profile->installUrlSchemeHandler(QByteArray::fromStdString(scheme), handler);
    QWebEngineScript guard;
    guard.setName(QStringLiteral("qmb-script-address-guard"));
    guard.setSourceCode(QString::fromUtf8(kScriptAddressGuard));
    guard.setInjectionPoint(QWebEngineScript::DocumentCreation);
    guard.setWorldId(QWebEngineScript::ApplicationWorld);
    guard.setRunsOnSubFrames(true);
    profile->scripts()->insert(guard);
}

}  // namespace

// The page: every navigation goes through the view's policy first.
class WebPage : public QWebEnginePage {
public:
    WebPage(UIWebView* owner, QObject* parent) : QWebEnginePage(parent), m_owner(owner) {}
    // The engine answers the scripts still out while the page is torn down,
    // when the view around it is half gone: those answers are dropped.
    ~WebPage() override { *m_alive = false; }
    void forgetOwner() { m_owner = nullptr; }
    std::shared_ptr<bool> alive() const { return m_alive; }
    // The view's reports of the engine's loads and scrolling.
    void connectTo(QWebEngineView* view);

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override {
        if (!m_owner) return false;
        return WebEngineReports::navigationRequested(m_owner, url, toNavigationType(type), isMainFrame);
    }

    // A page that opens a window gets none: its address is offered to this
    // view as a tapped link.
    QWebEnginePage* createWindow(WebWindowType type) override {
        (void)type;
        if (!m_owner) return nullptr;
        auto* catcher = new PopupCatcher(this);
        return catcher;
    }

private:
    class PopupCatcher : public QWebEnginePage {
    public:
        explicit PopupCatcher(WebPage* opener) : QWebEnginePage(opener->profile(), opener), m_opener(opener) {}

    protected:
        bool acceptNavigationRequest(const QUrl& url, NavigationType, bool isMainFrame) override {
            if (isMainFrame && m_opener && m_opener->m_owner && !m_done) {
                m_done = true;
                UIWebView* view = m_opener->m_owner;
                const std::string address = url.toString().toStdString();
                if (view->allowNavigation(address, UIWebViewNavigationTypeLinkClicked, false, true)) {
                    view->expectLoad(address);
                    m_opener->load(url);
                }
                deleteLater();
            }
            return false;
        }

    private:
        QPointer<WebPage> m_opener;
        bool m_done = false;
    };

    UIWebView* m_owner;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

void WebPage::connectTo(QWebEngineView* view) {
    // The view hears its page until the page goes with it.
    UIWebView* owner = m_owner;
    QObject::connect(this, &QWebEnginePage::loadingChanged, view, [owner](const QWebEngineLoadingInfo& info) {
        using Load = WebEngineReports::Load;
        switch (info.status()) {
        case QWebEngineLoadingInfo::LoadStartedStatus:
            WebEngineReports::loadChanged(owner, Load::Started, info.url());
            break;
        case QWebEngineLoadingInfo::LoadSucceededStatus:
            WebEngineReports::loadChanged(owner, Load::Succeeded, info.url());
            break;
        case QWebEngineLoadingInfo::LoadStoppedStatus:
            WebEngineReports::loadChanged(owner, Load::Stopped, info.url());
            break;
        case QWebEngineLoadingInfo::LoadFailedStatus:
            WebEngineReports::loadChanged(owner, Load::Failed, info.url(), info.errorCode(),
                                          info.errorDomain() == QWebEngineLoadingInfo::HttpErrorDomain,
                                          info.errorString());
            break;
        }
    });
    // A move within the page (its fragment) changes the address without a load.
    QObject::connect(this, &QWebEnginePage::urlChanged, view, [owner] { WebEngineReports::addressChanged(owner); });
    QObject::connect(this, &QWebEnginePage::scrollPositionChanged, view, [this, owner](const QPointF& p) {
        const QSizeF size = contentsSize();
        owner->scrolled(CGPointMake(p.x(), p.y()), CGSizeMake(size.width(), size.height()));
    });
    QObject::connect(this, &QWebEnginePage::contentsSizeChanged, view, [this, owner](const QSizeF& size) {
        const QPointF p = scrollPosition();
        owner->scrolled(CGPointMake(p.x(), p.y()), CGSizeMake(size.width(), size.height()));
    });
    QObject::connect(view, &QWebEngineView::renderProcessTerminated, view,
                     [](QWebEnginePage::RenderProcessTerminationStatus, int code) {
                         qWarning("web view: the page's process ended (%d)", code);
                     });
}

namespace {

class EnginePage : public WebEnginePage {
public:
    EnginePage(UIWebView* owner, QWidget* parent, bool javaScript, bool pdfViewer)
        : m_view(new QWebEngineView(parent)), m_page(new WebPage(owner, m_view)) {
        QWebEngineSettings* settings = m_page->settings();
        // Other schemes are asked about like any navigation (and refused there),
        // so that the delegate sees mail and phone addresses; the engine opens
        // nothing outside by itself once a navigation is refused.
        settings->setUnknownUrlSchemePolicy(QWebEngineSettings::AllowAllUnknownUrlSchemes);
        settings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
        // The PDF viewer is the only plugin left; it shows only where asked for.
        setPdfViewerEnabled(pdfViewer);
        settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
        // A page that names no font takes the client's, not the engine's serif.
        settings->setFontFamily(QWebEngineSettings::StandardFont, QString::fromUtf8(UIFont::systemFontFamily()));
        if (!javaScript) setJavaScriptEnabled(false);
        m_view->setPage(m_page);
        m_view->setContextMenuPolicy(Qt::NoContextMenu);
        m_view->show();
        m_view->lower();
        m_page->connectTo(m_view);
    }
    ~EnginePage() override { delete m_view; }  // takes the page with it

    QWidget* widget() const override { return m_view; }
    void setJavaScriptEnabled(bool enabled) override {
        QWebEngineSettings* settings = m_page->settings();
        settings->setAttribute(QWebEngineSettings::JavascriptEnabled, enabled);
        settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, enabled);
    }
    void setPdfViewerEnabled(bool enabled) override {
        QWebEngineSettings* settings = m_page->settings();
        settings->setAttribute(QWebEngineSettings::PluginsEnabled, enabled);
        settings->setAttribute(QWebEngineSettings::PdfViewerEnabled, enabled);
    }
    void load(const QUrl& url) override { m_page->load(url); }
    void setHtml(const QString& html, const QUrl& base) override { m_page->setHtml(html, base); }
    void setContent(const QByteArray& data, const QString& mimeType, const QUrl& base) override {
        m_page->setContent(data, mimeType, base);
    }
    void trigger(Action action) override {
        switch (action) {
        case Action::Stop: m_page->triggerAction(QWebEnginePage::Stop); break;
        case Action::Reload: m_page->triggerAction(QWebEnginePage::Reload); break;
        case Action::Back: m_page->triggerAction(QWebEnginePage::Back); break;
        case Action::Forward: m_page->triggerAction(QWebEnginePage::Forward); break;
        }
    }
    bool canGoBack() const override { return m_page->action(QWebEnginePage::Back)->isEnabled(); }
    bool canGoForward() const override { return m_page->action(QWebEnginePage::Forward)->isEnabled(); }
    int historyIndex() const override { return m_page->history()->currentItemIndex(); }
    QUrl url() const override { return m_page->url(); }
    void runJavaScript(const QString& script, bool mainWorld,
                       std::function<void(bool, const QString&)> answered) override {
        const quint32 world = mainWorld ? QWebEngineScript::MainWorld : QWebEngineScript::ApplicationWorld;
        m_page->runJavaScript(script, world, [alive = m_page->alive(), answered](const QVariant& result) {
            answered(*alive, result.toString());
        });
    }
    void forgetOwner() override { m_page->forgetOwner(); }

private:
    QWebEngineView* m_view;
    WebPage* m_page;
};

class QtWebEngine : public WebEngine {
public:
    std::unique_ptr<WebEnginePage> makePage(UIWebView* owner, QWidget* parent) override {
        prepareProfile(QWebEngineProfile::defaultProfile());
        return std::make_unique<EnginePage>(owner, parent, owner->isJavaScriptEnabled(), owner->isPdfViewerEnabled());
    }
};

}  // namespace
}  // namespace platform

platform::WebEngine* qmbMakeWebEngine(const std::vector<std::string>& schemes) {
    // Before the engine's first object, as the engine asks.
    for (const std::string& name : schemes) {
        QWebEngineUrlScheme scheme(QByteArray::fromStdString(name));
        scheme.setSyntax(QWebEngineUrlScheme::Syntax::Path);
        scheme.setFlags(QWebEngineUrlScheme::SecureScheme);
        QWebEngineUrlScheme::registerScheme(scheme);
    }
    static platform::QtWebEngine engine;
    return &engine;
}
