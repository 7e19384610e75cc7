// Lines for the developer (a page loaded, the Documents folder found, a
// settings file missing, a device fact that could not be read) go to the
// debug log, never to the user's terminal or the console log; with the
// "DebugInfo" switch off they go nowhere.
#include "core/QMBCMacFilePath.h"
#include "core/QMBCOrvFile.h"
#include "platform/ConsoleLog.h"
#include "shell/QMBUIBaseIPadViewController.h"
#include "shell/SystemFunctions.h"
#include "shell/VQDeviceInfo.h"
#include "../ui/UITestSupport.h"
#include "support/DebugLogCapture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

class DebugLogLinesTest : public uitest::UIKitTest {
protected:
    void SetUp() override {
        UIKitTest::SetUp();
        RecordSystemVersion("8.0");
        platform::SetConsoleSink([this](std::string_view line) { console.emplace_back(line); });
    }
    void TearDown() override {
        platform::SetConsoleSink({});
        window->setRootViewController(nullptr);
        UIKitTest::TearDown();
    }
    testsupport::ScopedDebugLog debugLog;
    std::vector<std::string> console;
};

}  // namespace

TEST_F(DebugLogLinesTest, DeveloperLinesGoToTheDebugLogNotTheTerminal) {
    struct Case {
        const char* name;
        std::function<void()> act;
        std::string line;
    };
    const std::string documents = QMBCOrvFileBase::GetDocumentDirectory().data();
    std::shared_ptr<QMBUIBaseIPadViewController> page;
    const Case cases[] = {
        {"a page loads",
         [&] {
             page = std::make_shared<QMBUIBaseIPadViewController>();
             page->setTitle("行情");
             window->setRootViewController(page);
         },
         "！！viewDidLoad！！"},
        {"the Documents folder is first found",
         [] {
             QMBCMacFilePath::ResetPathCache();
             QMBCOrvFileBase::GetAppUserDirectory();
         },
         "APP User:/"},
        {"a settings file is missing",
         [&] {
             std::filesystem::remove(documents + "absent.plist");
             QMBCMacFilePath::readApplicationData("absent.plist");
         },
         ":" + documents},
        {"free memory cannot be read", [] { VQDeviceInfo::freeMemoryBytes(std::nullopt); }, "Failed to fetch vm statistics"},
    };
    for (const Case& c : cases) {
        for (const int debugInfo : {1, 0}) {
            SCOPED_TRACE(std::string(c.name) + (debugInfo ? ", debug log on" : ", debug log off"));
            debugLog.clear();
            g_pDefStyle->m_nDebugInfo = debugInfo;
            console.clear();
            testing::internal::CaptureStdout();
            testing::internal::CaptureStderr();
            c.act();
            const std::string out = testing::internal::GetCapturedStdout();
            const std::string err = testing::internal::GetCapturedStderr();
            window->setRootViewController(nullptr);
            page.reset();
            const std::string terminal = out + err;
            EXPECT_EQ(terminal.find(c.line), std::string::npos) << terminal;
            EXPECT_TRUE(console.empty()) << console.front();
            const std::string log = testsupport::ScopedDebugLog::text();
            if (debugInfo) {
                EXPECT_NE(log.find(c.line), std::string::npos) << log;
            } else {
                EXPECT_EQ(log, "");
            }
        }
    }
}
