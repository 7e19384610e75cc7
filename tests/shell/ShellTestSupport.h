#pragma once
// A fresh device for the start-up tests: new Documents and bundle folders
// with the shipped settings file and a tab profile, a memory credential
// store, the recording alert presenter, a virtual clock, the shell hooks of
// every subsystem and first pages that record what happens to them.
#include "comm/QMBCCommDataManager.h"
#include "comm/QMBCExchangeComm.h"
#include "core/FreshDocuments.h"
#include "core/QMBServerListDeal.h"
#include "core/QMBUserDefineBlock.h"
#include "market/QMBCDealInitStock.h"
#include "market/QMBStockTypeEx.h"
#include "platform/AlertPresenter.h"
#include "platform/MemoryCredentialStore.h"
#include "platform/NotificationCenter.h"
#include "platform/ui/UIAlertView.h"
#include "platform/ui/UIAnimationService.h"
#include "platform/ui/UIApplication.h"
#include "shell/GlobalObjects.h"
#include "shell/QMBIPadAppObj.h"
#include "shell/QMBUIBaseMessage.h"
#include "shell/QMBUIBaseTabBarViewController.h"
#include "shell/ShellGlobals.h"
#include "shell/ShellHooks.h"
#include "shell/VQRmnTabBarProfile.h"
#include "shell/VantleAppDelegate.h"
#include "support/ScopedShellHooks.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace shelltest {

// Collects what the pages heard, in order.
struct Log {
    std::vector<std::string> lines;
    std::vector<std::string> take() {
        auto out = std::move(lines);
        lines.clear();
        return out;
    }
};

// A page that writes its appearance callbacks into a log as "name will-appear" …
class RecordingPage : public platform::UIViewController {
public:
    RecordingPage(std::string name, Log& log) : m_name(std::move(name)), m_log(log) {}
    void viewWillAppear(bool) override { m_log.lines.push_back(m_name + " will-appear"); }
    void viewDidAppear(bool) override { m_log.lines.push_back(m_name + " did-appear"); }
    void viewWillDisappear(bool) override { m_log.lines.push_back(m_name + " will-disappear"); }
    void viewDidDisappear(bool) override { m_log.lines.push_back(m_name + " did-disappear"); }
    const std::string& name() const { return m_name; }

private:
    std::string m_name;
    Log& m_log;
};

// One message the dispatcher was given.
struct Posted {
    int msg;
    platform::MsgParam wParam;
    platform::MsgParam lParam;
};

// The tab profile of the tests (LF line ends, as the shipped settings file
// has): nine tabs (the eighth and ninth behind the
// More list) and one item that makes no tab.
inline const char* kTabProfile =
    "\n[FirstPageOrder]\n"
    "PageIDList=Home|Quote|Trade|Futures|Margin|Chat|Web|Video|HK|NoTab\n"
    "Home=14|home.png|home_s.png|岚舟人生|0|\n"
    "Quote=1|q.png|q_s.png|行情|1|\n"
    "Trade=100|||交易\n"
    "Futures=400|||期货\n"
    "Margin=1000000|||融资融券\n"
    "Chat=400001|||在线客服\n"
    "Web=400006|||网上营业厅\n"
    "Video=400000|||朔禾视频\n"
    "HK=800|||港股\n"
    "NoTab=80|a.png|b.png|X\n";

// Tab positions of kTabProfile.
enum Tab { kHome = 0, kQuote, kTrade, kFutures, kMargin, kChat, kWeb, kVideo, kHK, kTabCount };

class LaunchTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::UIAnimationService::shared().reset();
        platform::setCredentialStore(&store);
        platform::setAlertPresenter(&alerts);
        ResetGlobalObjects();
        writeSettings(kTabProfile);
        auto& hooks = GetShellHooks();
        hooks.makeLaunchViewController = [this](VantleAppDelegate* pDelegate) {
            launchDelegates.push_back(pDelegate);
            auto page = std::make_shared<RecordingPage>("launch", log);
            firstPages.push_back(page);
            return page;
        };
        hooks.makeFirstSpeedTestViewController = [this] {
            auto page = std::make_shared<RecordingPage>("speedtest", log);
            firstPages.push_back(page);
            return page;
        };
        QMBUIBaseMessage::SetMessageObserver([this](int msg, const platform::MsgParam& w, const platform::MsgParam& l) {
            posted.push_back({msg, w, l});
        });
    }

    void TearDown() override {
        delegate.reset();
        for (auto& alert : platform::UIAlertView::visibleAlerts()) alert->dismissWithClickedButtonIndex(0, false);
        ResetGlobalObjects();
        installedHooks.restore();
        platform::UIAnimationService::shared().reset();
        platform::UIApplication::sharedApplication().resetForTesting();
        platform::setAlertPresenter(nullptr);
        platform::setCredentialStore(nullptr);
        loop->runPending();
    }

    // Starts over on a new device within one test (for tables of cases).
    void restart() {
        TearDown();
        std::filesystem::remove_all(docs.documents());
        firstPages.clear();
        launchDelegates.clear();
        posted.clear();
        log.take();
        alerts.clear();
        SetUp();
    }

    // The shipped settings file with more sections after it, as this
    // test's bundle.
    // A tab profile among them replaces the shipped one.
    void writeSettings(const std::string& extra) {
        std::string shipped = testsupport::readFile(testsupport::fixturePath("../../bundle/QMBSystermSetting.ini"));
        if (extra.find("[FirstPageOrder]") != std::string::npos) shipped = withoutSection(shipped, "FirstPageOrder");
        testsupport::writeFile(docs.bundle() + "QMBSystermSetting.ini", shipped + extra);
    }
    // The settings text without the lines of one section.
    static std::string withoutSection(const std::string& text, const std::string& section) {
        std::string out;
        bool skipping = false;
        std::size_t pos = 0;
        while (pos < text.size()) {
            std::size_t end = text.find('\n', pos);
            end = end == std::string::npos ? text.size() : end + 1;
            const std::string line = text.substr(pos, end - pos);
            if (!line.empty() && line[0] == '[') skipping = line.rfind("[" + section + "]", 0) == 0;
            if (!skipping) out += line;
            pos = end;
        }
        return out;
    }
    // "Systerm.cfg" of the data folder, whole.
    void writeSystermCfg(const std::string& lines) {
        std::filesystem::create_directories(docs.data() + "Config");
        testsupport::writeFile(docs.data() + "Config/Systerm.cfg", "[Systerm]\r\n" + lines);
    }
    // The display settings, whole.
    void writeDisplaySettings(const std::string& lines) {
        std::filesystem::create_directories(docs.data() + "Config");
        testsupport::writeFile(docs.data() + "Config/SysParam.cfg", "[ColorSetting]\r\n" + lines);
    }

    // Launches a new delegate; launchTest is the stored launch speed-test state.
    void launch(int launchTest = 0) {
        if (!std::filesystem::exists(docs.data() + "Config/Systerm.cfg"))
            writeSystermCfg("LaunchTestState=" + std::to_string(launchTest) + "\r\n");
        delegate = std::make_unique<VantleAppDelegate>();
        delegate->didFinishLaunchingWithOptions();
    }

    platform::UIViewController* tab(int index) const {
        return delegate->rootTabBarController->viewControllers().at(static_cast<std::size_t>(index)).get();
    }
    // The root page of a tab.
    platform::UIViewController* tabPage(int index) const {
        return delegate->rootTabBarController->rootPageOfTab(tab(index));
    }
    std::vector<int> postedIds() const {
        std::vector<int> ids;
        for (const Posted& p : posted) ids.push_back(p.msg);
        return ids;
    }
    std::vector<std::string> alertMessages() const {
        std::vector<std::string> out;
        for (const auto& shown : alerts.alerts()) out.push_back(shown.content.message);
        return out;
    }
    // The alerts less the quote connection's start-up box and its failure,
    // which a test whose server has no quote side meets in their own time.
    std::vector<std::string> pageAlerts() const {
        std::vector<std::string> out = alertMessages();
        std::erase_if(out, [](const std::string& m) { return m == "正在请求数据..." || m == "获取初始化数据失败!"; });
        return out;
    }

    testsupport::ScopedVirtualRunLoop loop;
    FreshDocuments docs;
    platform::MemoryCredentialStore store;
    platform::RecordingAlertPresenter alerts;
    Log log;
    std::vector<std::shared_ptr<RecordingPage>> firstPages;
    std::vector<VantleAppDelegate*> launchDelegates;
    std::vector<Posted> posted;
    std::unique_ptr<VantleAppDelegate> delegate;
    // The hooks the test program installed; the tests change some.
    testsupport::ScopedShellHooks installedHooks;
};

}  // namespace shelltest
