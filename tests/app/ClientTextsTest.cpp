// The quote screens and the branch map as a user opens them in the whole
// client at 1024 x 768 (the application delegate with the shipped bundle,
// only the ports and the trade key this test's, against the in-process test
// server): every text whole, uncovered and big enough to read, the labels
// and what the charts, strips, title items and the map draw themselves.
// With QMB_SCREENSHOT_DIR set, each screen is saved to look at.
#include "../comm/ManagerTestSupport.h"
#include "../ui/UITestSupport.h"
#include "charts/ChartObjects.h"
#include "core/FreshDocuments.h"
#include "core/QMBCDisStyleObj.h"
#include "core/QMBStringFunctions.h"
#include "core/StockRecords.h"
#include "home/QMBUIHomePageViewController.h"
#include "home/branchmap/ZjyybSubView.h"
#include "login/LoginShellHooks.h"
#include "login/QMBUIVQPLViewController.h"
#include "login/SystemLoginShellHooks.h"
#include "platform/Location.h"
#include "platform/MemoryCredentialStore.h"
#include "platform/ui/MKMapView.h"
#include "platform/ui/UIPickerView.h"
#include "quotes/QMBUIReportGridView.h"
#include "quotes/QMBUIReportStockViewController.h"
#include "quotes/QMBUIReportViewController.h"
#include "quotes/QMBUIStockDisplayView.h"
#include "platform/ui/TextEditing.h"
#include "platform/ui/WindowAlertPresenter.h"
#include "shell/QMBUIBaseNavController.h"
#include "shell/QMBUIBaseTabBarViewController.h"
#include "shell/QMBUITabBar.h"
#include "shell/ShellGlobals.h"
#include "shell/VQUIDropPickerView.h"
#include "shell/VantleAppDelegate.h"
#include "support/ScopedShellHooks.h"
#include "testserver/AccountScript.h"
#include "testserver/InfoScript.h"
#include "testserver/QuoteFeed.h"
#include "testserver/QuoteMarket.h"
#include "testserver/ServiceScript.h"
#include "testserver/StatementScript.h"
#include "testserver/TestServer.h"
#include "testserver/WebPages.h"

#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace account = testserver::account;

namespace {

constexpr char kSettingsFile[] = "QMBSystermSetting.ini";

std::string withClientSetting(const std::string& text, const std::string& key, const std::string& value) {
    const std::string line = "\n" + key + "=";
    const std::size_t at = text.find(line);
    if (at == std::string::npos) return text;
    const std::size_t end = text.find('\n', at + 1);
    return text.substr(0, at) + line + value + text.substr(end);
}

class ClientTextsTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::UIAnimationService::shared().reset();
        platform::setCredentialStore(&store);
        // A machine without a position source: the map shows where it starts.
        platform::setLocationSourceMaker(nullptr);
        testserver::installAccountScript(server, &feed);
        testserver::installInfoScript(server);
        testserver::installStatementScript(server);
        testserver::installWebPages(server);
        testserver::installServiceScript(server, std::make_shared<testserver::ServiceSettings>());
        market.install(server);
        ASSERT_TRUE(server.listen(testserver::Channel::Quote, 0));
        ASSERT_TRUE(server.listen(testserver::Channel::Trade, 0));

        const std::filesystem::path shipped = testsupport::fixturePath("../../bundle");
        for (const auto& entry : std::filesystem::directory_iterator(shipped))
            if (entry.path().filename() != kSettingsFile)
                std::filesystem::create_symlink(entry.path(), docs.bundle() + entry.path().filename().string());
        std::string settings = testsupport::readFile((shipped / kSettingsFile).string());
        const std::string trade = std::to_string(server.port(testserver::Channel::Trade));
        settings = withClientSetting(settings, "JYServerPort", trade);
        settings = withClientSetting(settings, "ZXServerPort", trade);
        settings = withClientSetting(settings, "HQServerPort", std::to_string(server.port(testserver::Channel::Quote)));
        settings = withClientSetting(settings, "TradeCipherKey", mgrtest::kKey);
        testsupport::writeFile(docs.bundle() + kSettingsFile, settings);
        std::filesystem::create_directories(docs.data() + "Config");
        testsupport::writeFile(docs.data() + "Config/Systerm.cfg", "[Systerm]\r\nLaunchTestState=0\r\n");

        InstallChartObjectMakers();
        InstallLoginShellHooks();
        InstallSystemLoginShellHooks();
        delegate = std::make_unique<VantleAppDelegate>();
        // Alerts as the program shows them: panels in the window.
        windowAlerts = std::make_unique<platform::WindowAlertPresenter>(delegate->window.get());
        platform::setAlertPresenter(windowAlerts.get());
        delegate->didFinishLaunchingWithOptions();
        launch = std::dynamic_pointer_cast<QMBUIVQPLViewController>(
            delegate->vqplLoginNavController->topViewController()->weak_from_this().lock());
        ASSERT_TRUE(launch);
        runFor(3.0);
        ASSERT_TRUE(testsupport::processEventsUntil([] { return g_YYBListArray.size() == 4; }));
    }
    void TearDown() override {
        for (auto& alert : platform::UIAlertView::visibleAlerts()) alert->dismissWithClickedButtonIndex(0, false);
        platform::setAlertPresenter(&comm.alerts);
        windowAlerts.reset();
        launch.reset();
        delegate.reset();
        for (auto& alert : platform::UIAlertView::visibleAlerts()) alert->dismissWithClickedButtonIndex(0, false);
        savedHooks.restore();
        platform::UIAnimationService::shared().reset();
        platform::UIApplication::sharedApplication().resetForTesting();
        platform::setCredentialStore(nullptr);
        platform::setLocationSourceMaker(nullptr);
        loop->runPending();
    }

    // The clock in small steps, each step's traffic and animations at rest.
    void runFor(double seconds) {
        constexpr double kStep = 0.05;
        for (double t = 0; t < seconds; t += kStep) {
            loop->advance(kStep);
            ASSERT_TRUE(testsupport::settle());
            platform::UIAnimationService::shared().finishAll();
        }
    }
    platform::UIWindow* window() const { return delegate->window.get(); }
    void clickAt(CGPoint p) {
        QTest::mouseClick(window()->widget(), Qt::LeftButton, {}, QPoint(static_cast<int>(p.x), static_cast<int>(p.y)));
    }
    void click(const platform::UIView* view) {
        ASSERT_TRUE(view);
        const CGRect f = view->convertRectToView(view->bounds(), nullptr);
        clickAt(CGPointMake(f.origin.x + f.size.width / 2, f.origin.y + f.size.height / 2));
    }
    void type(platform::UITextField* field, const std::string& text) {
        ASSERT_TRUE(field);
        QTest::mouseClick(platform::lineEditOf(field), Qt::LeftButton);
        QTest::keyClicks(platform::lineEditOf(field), QString::fromStdString(text));
    }
    QMBUIBaseTabBarViewController* tabs() const { return delegate->rootTabBarController.get(); }
    void clickTab(const std::string& title) {
        QMBUITabBar* bar = tabs()->customTabBar();
        for (const auto& item : bar->itemList()) {
            auto* drawn = dynamic_cast<QMBUITabBarItem*>(item.get());
            if (!drawn || drawn->title() != title) continue;
            const CGRect r = drawn->drawRect;
            const CGRect b = bar->frame();
            clickAt(CGPointMake(b.origin.x + r.origin.x + r.size.width / 2, b.origin.y + b.size.height / 2));
            return;
        }
        FAIL() << "no tab " << title << " in the bar";
    }
    // The page the shell shows.
    platform::UIViewController* shownPage() const { return g_pCurrentShowVC.get(); }
    // The shown button with that title, in front of the others.
    static const platform::UIButton* buttonTitled(const platform::UIView* root, const std::string& title) {
        const platform::UIButton* found = nullptr;
        const std::function<void(const platform::UIView*)> walk = [&](const platform::UIView* view) {
            if (view->isHidden() || CGRectIsEmpty(uitest::shownRect(view))) return;
            if (const auto* button = dynamic_cast<const platform::UIButton*>(view); button && button->currentTitle() == title)
                found = button;
            for (const auto& sub : view->subviews()) walk(sub.get());
        };
        walk(root);
        return found;
    }
    // The demo account's login at the launch screen, at the Shanghai branch.
    void logInAtLaunch() {
        click(launch->m_nsYybList.get());
        VQUIDropPickerView* picker = launch->shownPicker();
        ASSERT_TRUE(picker);
        picker->pickerView()->selectRow(1, 0, false);
        click(picker->toolBar()->buttonSelect());
        runFor(0.2);
        type(launch->m_nsAccount.get(), account::kAccount);
        type(launch->m_nsPassed.get(), account::kPassword);
        type(launch->m_nsChkPwd.get(), launch->m_lbChkPwd->text());
        click(launch->m_OK.get());
        runFor(1.0);
        ASSERT_EQ(delegate->window->rootViewController(), tabs());
    }

    testsupport::ScopedVirtualRunLoop loop;
    FreshDocuments docs;
    platform::MemoryCredentialStore store;
    mgrtest::ScopedComm comm;
    testserver::QuoteMarket market = testserver::QuoteMarket::Small();
    testserver::QuoteFeed feed{market};
    testserver::TestServer server{mgrtest::kKey};
    testserver::QuoteFeedScript quotes{server, feed};
    testsupport::ScopedShellHooks savedHooks;
    std::unique_ptr<VantleAppDelegate> delegate;
    std::shared_ptr<QMBUIVQPLViewController> launch;
    std::unique_ptr<platform::WindowAlertPresenter> windowAlerts;
};

}  // namespace

// The quote tab, the index list with its K-line and the rankings with a
// stock chosen in the list, each opened as a user opens it: no label or
// drawn text cut, covered or too small. The quote tab's latest-price strip
// (240 x 55 points beside the chart) reads at the size of the page's text:
// every one of its texts at least 12 pixels, the latest price larger.
TEST_F(ClientTextsTest, TheQuoteScreensShowEveryTextWhole) {
    click(launch->m_OnlyHQ.get());
    // The day's code tables come ten seconds after the start; the lists wait for them.
    runFor(12.0);
    ASSERT_EQ(delegate->window->rootViewController(), tabs());

    // A row of the rankings, chosen by a click on its name: the charts'
    // title names the stock.
    const auto chooseRow = [&](int row) {
        auto* page = dynamic_cast<QMBUIReportViewController*>(shownPage());
        ASSERT_TRUE(page && page->m_pGridView() && page->m_pHQView());
        const std::vector<StockUserInfo>& rows = page->m_pStockList();
        ASSERT_LT(static_cast<std::size_t>(row), rows.size());
        const platform::UIView* names = page->m_pGridView()->m_pINLeftView();
        const CGRect r = names->convertRectToView(names->bounds(), nullptr);
        // Right of the left menu's toggle band, which lies over the names' left edge.
        clickAt(CGPointMake(r.origin.x + r.size.width - 20, r.origin.y + 36 * row + 18));
        runFor(2.0);
        EXPECT_EQ(page->m_pHQView()->lblName()->text(),
                  std::string(QMBBufferText(GetStockInfoName(rows[static_cast<std::size_t>(row)]))));
    };
    // Texts that must be among those drawn, so that the walk has the page's
    // own to read.
    const auto drawnSomewhere = [&](const std::vector<std::string>& texts) {
        std::set<std::string> drawn;
        for (const uitest::ShownDrawing& d : uitest::drawnTexts(window())) drawn.insert(d.drawn.text);
        for (const std::string& t : texts) EXPECT_TRUE(drawn.count(t)) << "\"" << t << "\" drawn";
    };

    struct Case {
        const char* name;
        std::function<void()> open;
        std::vector<std::string> drawn;
    };
    const Case cases[] = {
        {"行情", [] {}, {"最高 ", "开盘 ", "涨幅 ", "最低 ", "昨收 ", "量比 ", "深证成指", "2A01"}},
        {"大盘指数", [&] { clickTab("大盘指数"); }, {"开", "高", "低", "收", "VOL", "指 标", "日 线"}},
        {"综合排名", [&] { clickTab("综合排名"); }, {"开", "收", "VOL", "指 标"}},
        {"综合排名, the second row", [&] { chooseRow(1); }, {"收", "VOL"}},
        {"综合排名, the third row", [&] { chooseRow(2); }, {"收", "VOL"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(c.open());
        runFor(3.0);
        testsupport::saveScreenshot(platform::grabScreen(), std::string("texts_") + c.name + ".png");
        drawnSomewhere(c.drawn);
        EXPECT_EQ(uitest::hiddenTexts(window()), std::vector<std::string>{});
    }

    // The strip, back on the quote tab.
    clickTab("行情");
    runFor(3.0);
    auto* quoteTab = dynamic_cast<QMBUIReportStockViewController*>(shownPage());
    ASSERT_TRUE(quoteTab && quoteTab->m_pStockView());
    const platform::UIView* strip = quoteTab->m_pStockView()->hqViewNewPrice();
    ASSERT_TRUE(strip);
    testsupport::saveScreenshot(platform::grabView(strip), "texts_quote_strip.png");
    const std::vector<uitest::ShownDrawing> texts = uitest::drawnTexts(strip);
    ASSERT_FALSE(texts.empty());
    double smallest = 1000, price = 0;
    for (const uitest::ShownDrawing& t : texts) {
        smallest = std::min(smallest, t.drawn.pixelSize);
        if (t.drawn.text.find('.') != std::string::npos && CGRectGetMinX(t.rect) < CGRectGetMinX(uitest::shownRect(strip)) + 10)
            price = std::max(price, t.drawn.pixelSize);
    }
    EXPECT_GE(smallest, 12) << "the strip's smallest text, in pixels";
    EXPECT_GT(price, smallest) << "the latest price, at the left, in a larger font";
}

// The nearest-branch map on a machine without a position source: the user
// is told so once, and the map shows where it starts with every label of
// its edges whole and in sight (the page ends above the tab bar).
TEST_F(ClientTextsTest, TheBranchMapWithoutAPositionShowsItsLabelsWhole) {
    logInAtLaunch();
    clickTab("岚舟人生");
    runFor(2.0);
    auto* home = dynamic_cast<QMBUIHomePageViewController*>(shownPage());
    ASSERT_TRUE(home);
    for (const char* title : {"投资工具", "其它工具", "最近营业部"}) {
        SCOPED_TRACE(title);
        const platform::UIButton* button = buttonTitled(window(), title);
        ASSERT_TRUE(button);
        click(button);
        runFor(0.5);
    }
    ASSERT_TRUE(home->zjyybView && !home->zjyybView->isHidden());
    ASSERT_EQ(platform::UIAlertView::visibleAlerts().size(), 1u);
    EXPECT_EQ(platform::UIAlertView::visibleAlerts()[0]->message(), "无法定位到你的位置!请检查网络问题！");
    click(buttonTitled(window(), "确定"));
    runFor(0.5);
    ASSERT_TRUE(platform::UIAlertView::visibleAlerts().empty());
    testsupport::saveScreenshot(platform::grabScreen(), "texts_branch_map.png");

    const platform::MKMapView* map = home->zjyybView->mapView.get();
    const CGRect seen = uitest::shownRect(map);
    int longitudes = 0;
    for (const uitest::ShownDrawing& d : uitest::drawnTexts(map)) {
        EXPECT_TRUE(uitest::insideWithSlack(seen, d.rect))
            << "\"" << d.drawn.text << "\" at " << testsupport::rectText(d.rect) << " outside " << testsupport::rectText(seen);
        if (CGRectGetMaxY(d.rect) > CGRectGetMaxY(seen) - 12) ++longitudes;
    }
    EXPECT_GE(longitudes, 4) << "the longitudes along the bottom edge";
    EXPECT_EQ(uitest::hiddenTexts(window()), std::vector<std::string>{});
}
