// The client program: Qt application, platform services, main window.
#include "charts/ChartObjects.h"
#include "comm/CommLink.h"
#include "core/DeviceIdentifier.h"
#include "platform/QtRunLoop.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIViewController.h"
#include "platform/ui/UIWebView.h"
#include "platform/ui/UIWindow.h"
#include "platform/ui/WindowAlertPresenter.h"

#include <QApplication>
#include <QDesktopServices>
#include <QUrl>

namespace {

// Until the shell's pages exist the window shows an empty page in the page colour.
class BlankPage : public platform::UIViewController {
public:
    void viewDidLoad() override {
        view()->setBackgroundColor(platform::UIColor::colorWithRed(0x1D / 255.0, 0x1D / 255.0, 0x1D / 255.0, 1));
    }
};

// Web and mail addresses open in the desktop's own programs.
bool openOnDesktop(const std::string& address) {
    const QUrl url(QString::fromStdString(address));
    const QString scheme = url.scheme().toLower();
    if (scheme != "http" && scheme != "https" && scheme != "mailto") return false;
    return QDesktopServices::openUrl(url);
}

}  // namespace

int main(int argc, char** argv) {
    // Web views need these before the application object exists.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    platform::UIWebView::registerApplicationSchemes({platform::kApplicationURLScheme});
    QApplication app(argc, argv);
    QApplication::setApplicationName("qmbclient");

    platform::QtRunLoop runLoop;
    platform::setRunLoop(&runLoop);
    // The configuration's announcements reach the connections from here on.
    InstallCommLink();

    int rc = 0;
    {
        auto window = platform::New<platform::UIWindow>(platform::UIScreen::mainScreen().bounds());
        window->setRootViewController(std::make_shared<BlankPage>());
        platform::WindowAlertPresenter alerts(window.get());
        platform::setAlertPresenter(&alerts);
        platform::UIApplication::sharedApplication().setOpenURLHandler(openOnDesktop);

        SaveSysUDIDAtLaunch();
        InstallChartObjectMakers();

        window->makeKeyAndVisible();
        rc = app.exec();
        platform::setAlertPresenter(nullptr);
    }
    platform::setRunLoop(nullptr);
    return rc;
}
