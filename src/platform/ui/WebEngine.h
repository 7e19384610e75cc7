#pragma once
// The web views' engine, Qt WebEngine, in a library of its own
// (libqmb_webengine) that the first web view loads: the engine's libraries
// take some 25 MB and most of the program's start-up linking, which a
// program that shows no page never needs. The sanitizer and fuzz builds,
// whose layers are static, link it in.
#include "platform/ui/UIWebView.h"

#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QWidget;

namespace platform {

// One view's page in the engine.
class WebEnginePage {
public:
    enum class Action { Stop, Reload, Back, Forward };
    virtual ~WebEnginePage() = default;
    // The engine's widget, a child of the view's.
    virtual QWidget* widget() const = 0;
    virtual void setJavaScriptEnabled(bool enabled) = 0;
    virtual void setPdfViewerEnabled(bool enabled) = 0;
    virtual void load(const QUrl& url) = 0;
    virtual void setHtml(const QString& html, const QUrl& base) = 0;
    virtual void setContent(const QByteArray& data, const QString& mimeType, const QUrl& base) = 0;
    virtual void trigger(Action action) = 0;
    virtual bool canGoBack() const = 0;
    virtual bool canGoForward() const = 0;
    // The current entry's place in the page's history.
    virtual int historyIndex() const = 0;
    virtual QUrl url() const = 0;
    // answered(page still there, result) on a later turn, for every script;
    // mainWorld off: in a world of the program's own.
    virtual void runJavaScript(const QString& script, bool mainWorld,
                               std::function<void(bool, const QString&)> answered) = 0;
    // The view is going: the page tells it nothing more.
    virtual void forgetOwner() = 0;
};

class WebEngine {
public:
    virtual ~WebEngine() = default;
    virtual std::unique_ptr<WebEnginePage> makePage(UIWebView* owner, QWidget* parent) = 0;
};

// What a page tells the view it belongs to, as the engine reports it.
class WebEngineReports {
public:
    enum class Load { Started, Succeeded, Stopped, Failed };
    // Asked before every navigation: whether it may go ahead.
    static bool navigationRequested(UIWebView* view, const QUrl& url, UIWebViewNavigationType type, bool mainFrame);
    // A load of the page started or ended (errorCode and errorText for a
    // failure, httpError when the server answered with an error).
    static void loadChanged(UIWebView* view, Load load, const QUrl& url, int errorCode = 0, bool httpError = false,
                            const QString& errorText = {});
    // The address changed without a load (a move within the page).
    static void addressChanged(UIWebView* view);
};

// The library's maker: registers the application's schemes, then makes the
// engine.
using WebEngineMaker = WebEngine* (*)(const std::vector<std::string>& schemes);

}  // namespace platform

extern "C" platform::WebEngine* qmbMakeWebEngine(const std::vector<std::string>& schemes);
