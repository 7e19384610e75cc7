// The client program: Qt application, platform services, then the
// application delegate's launch.
#include "charts/ChartObjects.h"
#include "chat/ChatShellHooks.h"
#include "comm/CommLink.h"
#include "core/QMBCMacFilePath.h"
#include "core/QMBCSystermConfig.h"
#include "comm/ConnectionReports.h"
#include "home/fundshop/FundSaleViewController.h"
#include "home/HomeShellHooks.h"
#include "home/webbridge/VQWebViewCommData.h"
#include "home/backoffice/VQUISelfOpenViewController.h"
#include "login/LoginShellHooks.h"
#include "login/SystemLoginShellHooks.h"
#include "settings/SettingsShellHooks.h"
#include "news/NewsShellHooks.h"
#include "news/QMBUITempInformationViewController.h"
#include "news/QMBUIZXCenterViewController.h"
#include "platform/ConsoleLog.h"
#include "platform/Paths.h"
#include "platform/Location.h"
#include "platform/QtLocationSource.h"
#include "platform/QtRunLoop.h"
#include "portfolio/PortfolioShellHooks.h"
#include "platform/RunLoop.h"
#include "platform/TerminationSignals.h"
#include "quotes/QuotesShellHooks.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIView.h"
#include "platform/ui/UIViewController.h"
#include "platform/ui/UIWebView.h"
#include "platform/ui/UIWindow.h"
#include "platform/ui/WindowAlertPresenter.h"
#include "login/QMBLoginViewController.h"
#include "funds/FundsShellHooks.h"
#include "shell/BundleCheck.h"
#include "shell/ConnectionAlerts.h"
#include "shell/GlobalObjects.h"
#include "shell/ShellGlobals.h"
#include "shell/QMBUIBaseIPadViewController.h"
#include "shell/QMBUIBaseNavController.h"
#include "shell/QMBUIBaseTabBarViewController.h"
#include "shell/ShellHooks.h"
#include "shell/VantleAppDelegate.h"
#include "trade/QMBUIBaseSearchView.h"
#include "trade/TradeShellHooks.h"
#include "transfer/QMBUIFundTransform.h"
#include "margin/MarginShellHooks.h"
#include "transfer/TransferShellHooks.h"

#include <QApplication>
#include <QDesktopServices>
#include <QUrl>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

namespace {

// Web and mail addresses open in the desktop's own programs.
bool openOnDesktop(const std::string& address) {
    const QUrl url(QString::fromStdString(address));
    const QString scheme = url.scheme().toLower();
    if (scheme != "http" && scheme != "https" && scheme != "mailto") return false;
    return QDesktopServices::openUrl(url);
}

// The status of a run that could not start for want of its bundle.
constexpr int kNoBundleStatus = 1;
// How often the start option looks for the launch login.
constexpr double kSavedAccountsDelay = 1.0;
// ReturnQueryStock's value for "a chosen stock opens the single-stock page".
constexpr std::int8_t kReturnQueryStockPage = 2;

// The fund shop's back button, while no home page hosts it: back to the
// page it was opened over.
class FundShopQuit : public FundSaleViewControllerDelegate {
public:
    void QuitFundSale() override {
        if (platform::UINavigationController* nav = g_navigationController.get()) nav->popViewControllerAnimated(false);
    }
};

// Pages that no control opens, for developers: pushed over the launch login
// once it shows.
std::shared_ptr<platform::UIViewController> developerPage(FundShopQuit* quit) {
    const QStringList args = QApplication::arguments();
    if (args.contains("--back-office")) return std::make_shared<VQUISelfOpenViewController>();
    if (args.contains("--fund-shop")) {
        auto page = std::make_shared<FundSaleViewController>();
        page->delegate = quit;
        return page;
    }
    return nullptr;
}

// The subsystems above the shell give it their pages and start-up objects.
void installShellHooks() {
    InstallQuotesShellHooks();
    InstallTradeShellHooks();
    InstallTransferShellHooks();
    InstallMarginShellHooks();
    InstallFundsShellHooks();
    InstallNewsShellHooks();
    InstallChatShellHooks();
    InstallHomeShellHooks();
    InstallLoginShellHooks();
    InstallLoginResets();
    InstallLoginAccountKinds();
    InstallSettingsShellHooks();
    InstallSystemLoginShellHooks();
    InstallPortfolioShellHooks();
}

// Where the device is: a fixed position from QMB_FIXED_POSITION
// ("latitude,longitude") for machines without positioning, else Qt Positioning.
void installLocationSource() {
    const char* fixed = std::getenv("QMB_FIXED_POSITION");
    if (fixed && *fixed) {
        if (const auto position = platform::FixedLocationSource::parsePosition(fixed)) {
            platform::setLocationSourceMaker(
                [p = *position] { return std::make_unique<platform::FixedLocationSource>(p); });
            return;
        }
        platform::ConsoleLog("QMB_FIXED_POSITION is not \"latitude,longitude\"; locating with Qt Positioning");
    }
    platform::setLocationSourceMaker([] { return std::make_unique<platform::QtLocationSource>(); });
}

// QMB_FIRST_PAINT (the start-up benchmark): "first painted window" on the
// standard output once the first window has painted and gone to the screen;
// with the value "quit" the program then ends.
class FirstPaintReport : public QObject {
public:
    explicit FirstPaintReport(bool quit) : m_quit(quit) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (m_seen || event->type() != QEvent::Paint || !watched->isWidgetType()) return false;
        m_seen = true;
        // The whole window is painted and flushed before posted work runs.
        platform::runLoop().post([quit = m_quit] {
            std::fputs("first painted window\n", stdout);
            std::fflush(stdout);
            if (quit) QApplication::quit();
        });
        return false;
    }

private:
    bool m_quit;
    bool m_seen = false;
};

std::unique_ptr<FirstPaintReport> firstPaintReport() {
    const char* mode = std::getenv("QMB_FIRST_PAINT");
    if (!mode || !*mode) return nullptr;
    auto report = std::make_unique<FirstPaintReport>(std::string_view(mode) == "quit");
    qApp->installEventFilter(report.get());
    return report;
}

}  // namespace

int main(int argc, char** argv) {
    // Qt's notes for developers go where the program's own do: to the debug
    // log, which writes only while "DebugInfo" is on.
    platform::RouteQtDeveloperNotes([](std::string_view note) { QMBCMacFilePath::WriteLog(std::string(note)); });
    // Web views need these before the application object exists; their
    // OpenGL starts with the first of them.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    platform::UIWebView::deferEngineGraphics();
    // The local pages' bridge signals on a scheme of its own.
    platform::UIWebView::registerApplicationSchemes({platform::kApplicationURLScheme, jsoc::kScheme});
    QApplication app(argc, argv);
    QApplication::setApplicationName("qmbclient");
    // Both first pages (the speed test and the launch login) stand on the
    // landscape launch picture: it decodes on another core while the rest
    // starts.
    platform::UIImage::preloadNamed({"Default-Landscape"});
    // The first page's text measures with the installed fonts read.
    const auto systemFont = platform::UIFont::preloadSystemFont();
    // A start option for a pop-up that no control of the screens opens.
    QMBUIBaseSearchView::SetDetailButtonShown(QApplication::arguments().contains("--row-detail"));
    // And one for the marquee, which no page of this edition shows.
    QMBUIBaseIPadViewController::SetMarqueeShown(QApplication::arguments().contains("--marquee"));
    // And for the fund-account transfer form and flow, which no page opens.
    QMBUIFundTransformUnion::SetTransferButtonsShown(QApplication::arguments().contains("--fund-transfers"));

    platform::QtRunLoop runLoop;
    platform::setRunLoop(&runLoop);
    const auto paintReport = firstPaintReport();
    // A termination signal quits like the window's close: main returns.
    platform::TerminationSignals quitOnSignal([] { QApplication::quit(); });
    // The configuration's announcements reach the connections from here on.
    InstallCommLink();

    installLocationSource();

    int rc = 0;
    {
        InstallChartObjectMakers();
        installShellHooks();
        // A start option for the news tab of web pages, which the bundled tab
        // profile does not choose (it asks for the edition's news centre).
        if (QApplication::arguments().contains("--web-info")) InstallWebInfoTab();
        // And one for the plain news centre, which no page of the shell makes.
        if (QApplication::arguments().contains("--plain-news")) InstallPlainNewsTab();
        // And for the portfolio quote page and the one-key base view, which
        // no page of the shell opens.
        if (QApplication::arguments().contains("--portfolio")) InstallPortfolioTab();
        if (QApplication::arguments().contains("--onekey-base")) InstallOneKeyBaseTab();
        if (QApplication::arguments().contains("--onekey")) InstallOneKeyTradeTab();
        // And for the chat split page, which no page of the shell makes.
        if (QApplication::arguments().contains("--chat-split")) InstallChatSplitTab();
        VantleAppDelegate delegate;
        platform::WindowAlertPresenter alerts(delegate.window.get());
        platform::setAlertPresenter(&alerts);
        platform::UIApplication::sharedApplication().setOpenURLHandler(openOnDesktop);

        // The connections report; what the user sees of that is decided here.
        ConnectionAlerts connectionAlerts;
        setConnectionReports(&connectionAlerts);

        // Without its bundle nothing would work (no server, no trade key, no
        // pictures): the user is told which folder or file is missing and
        // the program ends on the answer, as a reinstall is what helps.
        const auto bundleProblem = FindBundleProblem(platform::Paths::bundle());
        if (bundleProblem)
            ReportBundleProblem(*delegate.window, *bundleProblem, [] { QApplication::quit(); });
        else
            delegate.didFinishLaunchingWithOptions();
        // A start option for the edition's single-stock page, which the
        // bundled settings do not open (ReturnQueryStock 0): a double tap on
        // a quote list's row opens it instead of the time-share page.
        if (QApplication::arguments().contains("--stock-page") && g_pSystermConfig)
            g_pSystermConfig->m_bReturnQueryStock = kReturnQueryStockPage;
        // A start option for the saved-account trade login, which no page
        // opens: it comes over the launch login once that is shown (after the
        // first speed test on a first start).
        platform::Timer savedAccounts;
        if (!bundleProblem && QApplication::arguments().contains("--saved-accounts")) {
            savedAccounts.start(kSavedAccountsDelay, true, [&delegate, &savedAccounts] {
                const auto& launch = delegate.vqplLoginNavController;
                if (!launch || delegate.window->rootViewController() != launch.get()) return;
                savedAccounts.invalidate();
                QMBLoginViewController::Present(JY_LOGIN_STOCK, nullptr, launch.get());
            });
        }
        // Start options for the pages no control opens (the back office and
        // the fund shop): pushed over the launch login once it shows.
        FundShopQuit fundShopQuit;
        platform::Timer developerPages;
        if (auto page = bundleProblem ? nullptr : developerPage(&fundShopQuit)) {
            developerPages.start(kSavedAccountsDelay, true, [&delegate, &developerPages, page] {
                const auto& launch = delegate.vqplLoginNavController;
                if (!launch || delegate.window->rootViewController() != launch.get()) return;
                developerPages.invalidate();
                launch->pushViewController(page, false);
            });
        }
        rc = app.exec();
        if (bundleProblem) rc = kNoBundleStatus;
        setConnectionReports(nullptr);
        platform::setAlertPresenter(nullptr);
    }
    // The debug log goes with the process-wide objects: Qt keeps its own
    // handling of what it says from here on.
    platform::RouteQtDeveloperNotes({});
    // The process-wide objects go now, in their order, on the run loop they
    // were made on; left to the exit they would go in no defined order.
    ResetGlobalObjects();
    platform::setLocationSourceMaker(nullptr);
    platform::setRunLoop(nullptr);
    return rc;
}
