// Test entry: a QApplication (offscreen by default) so that widgets, sockets
// and the Qt run loop work in every test binary.
//
// Every test runs in a home of its own: HOME and the XDG folders point into a
// temporary folder of the process, each test gets a fresh data folder, and
// the program's globals are as a new process has them before and after each
// test. A test that changes the user's real folders of this program fails.
#include "chat/ChatShellHooks.h"
#include "comm/CommLink.h"
#include "home/HomeShellHooks.h"
#include "home/webbridge/VQWebViewCommData.h"
#include "login/LoginShellHooks.h"
#include "news/NewsShellHooks.h"
#include "platform/ui/UIWebView.h"
#include "quotes/QuotesShellHooks.h"
#include "settings/SettingsShellHooks.h"
#include "shell/GlobalObjects.h"
#include "trade/TradeShellHooks.h"
#include "margin/MarginShellHooks.h"
#include "transfer/TransferShellHooks.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>

namespace {

std::string makeTempFolder(const std::string& stem) {
    std::string templ = (std::filesystem::temp_directory_path() / (stem + "-XXXXXX")).string();
    if (!mkdtemp(templ.data())) throw std::runtime_error("mkdtemp failed");
    return templ;
}

class TestHomes : public ::testing::EmptyTestEventListener {
public:
    TestHomes() : m_root(makeTempFolder("qmbtest-home")) {
        const std::string home = m_root + "/home";
        std::filesystem::create_directories(home);
        setenv("HOME", home.c_str(), 1);
        setenv("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
        setenv("XDG_CACHE_HOME", (home + "/.cache").c_str(), 1);
        setenv("XDG_DATA_HOME", (home + "/.local/share").c_str(), 1);
    }
    ~TestHomes() override {
        std::error_code ec;
        std::filesystem::remove_all(m_root, ec);
    }

    void OnTestStart(const ::testing::TestInfo&) override {
        m_test = m_root + "/test-" + std::to_string(++m_count);
        std::filesystem::create_directories(m_test + "/share");
        setenv("XDG_DATA_HOME", (m_test + "/share").c_str(), 1);
        unsetenv("QMB_DOCUMENTS");
        unsetenv("QMB_TMP");
        ResetGlobalObjects();
        m_before.clear();
        for (const std::string& folder : testsupport::realUserFolders())
            m_before[folder] = testsupport::folderFingerprint(folder);
    }

    // Runs before the result is printed, so a failure here fails the test.
    void OnTestEnd(const ::testing::TestInfo&) override {
        ResetGlobalObjects();
        for (const auto& [folder, before] : m_before)
            if (testsupport::folderFingerprint(folder) != before)
                ADD_FAILURE() << "the test changed the user's own folder " << folder
                              << "; tests work in a temporary folder only";
        std::error_code ec;
        std::filesystem::remove_all(m_test, ec);
    }

private:
    std::string m_root;
    std::string m_test;
    int m_count = 0;
    std::map<std::string, std::string> m_before;
};

}  // namespace

int main(int argc, char** argv) {
    testsupport::captureRealUserFolders();
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("TZ", "Asia/Shanghai", 0);
    // Run by hand as well as under CTest: the built bundle unless told otherwise.
    setenv("QMB_BUNDLE", QMB_DEFAULT_BUNDLE_DIR, 0);
    tzset();
    // Tests never reach a desktop keyring; the Secret Service test starts its
    // own private bus and runs again inside it.
    if (!std::getenv("QMB_SECRET_SERVICE_TEST_CHILD")) unsetenv("DBUS_SESSION_BUS_ADDRESS");
    // Web views run offscreen without Chromium's sandbox.
    setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 0);
    ::testing::InitGoogleTest(&argc, argv);
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    platform::UIWebView::deferEngineGraphics();
    // The local pages' bridge signals on a scheme of its own.
    platform::UIWebView::registerApplicationSchemes({platform::kApplicationURLScheme, jsoc::kScheme});
    // The connections hear the configuration, as in the program.
    InstallCommLink();
    // The subsystems above the shell give it their pages, start-up objects
    // and resets, as in the program.
    InstallQuotesShellHooks();
    InstallTradeShellHooks();
    InstallTransferShellHooks();
    InstallMarginShellHooks();
    InstallNewsShellHooks();
    InstallChatShellHooks();
    InstallHomeShellHooks();
    InstallSettingsShellHooks();
    InstallLoginResets();
    InstallLoginAccountKinds();
    auto* homes = new TestHomes();  // owned by the listener list from here
    ::testing::UnitTest::GetInstance()->listeners().Append(homes);
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
