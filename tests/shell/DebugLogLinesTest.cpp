// Lines for the developer (a page loaded, the Documents folder found, a
// settings file missing, a device fact that could not be read, the news
// content pane's loads, the film the video page plays, Qt's own notes such
// as the web engine's start-up parameters) go to the debug log,
// never to the user's terminal or the console log; with the "DebugInfo"
// switch off they go nowhere.
#include "core/QMBCMacFilePath.h"
#include "core/QMBCOrvFile.h"
#include "news/QMBUIVQPLInfoRightView.h"
#include "news/QMBUIVQPLSPRightView.h"
#include "shell/VQUIWebView.h"
#include "platform/ui/UIWebView.h"
#include "platform/ConsoleLog.h"
#include "shell/QMBUIBaseIPadViewController.h"
#include "shell/SystemFunctions.h"
#include "shell/VQDeviceInfo.h"
#include "../ui/UITestSupport.h"
#include "support/DebugLogCapture.h"
#include "support/ScriptedMovieBackend.h"
#include "support/TestSupport.h"

#include <QLoggingCategory>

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
        // The view handed to the sink may not outlast the call, so each line is copied. The lambda
        // holds this fixture, which is why TearDown has to take it out again.
        platform::SetConsoleSink([this](std::string_view line) { console.emplace_back(line); });
        // As the program routes Qt's notes.
        platform::RouteQtDeveloperNotes([](std::string_view note) { QMBCMacFilePath::WriteLog(std::string(note)); });
    }
    // Both routes are emptied first, so nothing logged during the rest of the teardown reaches a
    // fixture on its way out. The window is used before the base class tears down.
    void TearDown() override {
        platform::RouteQtDeveloperNotes({});
        platform::SetConsoleSink({});
        window->setRootViewController(nullptr);
        UIKitTest::TearDown();
    }
    testsupport::ScopedDebugLog debugLog;
    std::vector<std::string> console;
};

}  // namespace

TEST_F(DebugLogLinesTest, DeveloperLinesGoToTheDebugLogNotTheTerminal) {
    // The line is only a part of the expected text: it is searched for, so whatever the log puts
    // around it does not matter.
    struct Case {
        const char* name;
        std::function<void()> act;
        std::string line;
    };
    // File names are appended to this path without a separator in between.
    const std::string documents = QMBCOrvFileBase::GetDocumentDirectory().data();
    std::shared_ptr<QMBUIBaseIPadViewController> page;
    testsupport::ScriptedMovies movies;
    // Page and pane live outside the lambdas so that what an act builds survives its return and
    // the loop below can dismantle it.
    std::shared_ptr<platform::UIView> pane;
    // Each act runs twice, first with the debug log on and then off, so it must set up its own
    // starting point and not rely on being the first run.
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
             // The cache is emptied so that the lookup below is a first one in both runs; a
             // remembered path would not bring out the line.
             QMBCMacFilePath::ResetPathCache();
             QMBCOrvFileBase::GetAppUserDirectory();
         },
         "APP User:/"},
        {"a settings file is missing",
         [&] {
             // Removing a file that is not there is no error, so this works whether or not one was
             // left behind.
             std::filesystem::remove(documents + "absent.plist");
             QMBCMacFilePath::readApplicationData("absent.plist");
         },
         ":" + documents},
        {"free memory cannot be read", [] { VQDeviceInfo::freeMemoryBytes(std::nullopt); }, "Failed to fetch vm statistics"},
        {"the news content pane loads a page",
         [&] {
             auto content = platform::New<QMBUIVQPLInfoRightView>(CGRectMake(0, 0, 400, 300));
             pane = content;
             window->addSubview(content);
             content->loadHTMLString("<p>沪指震荡收涨</p>", "about:blank");
             // Where the web engine cannot run there is no load to wait for, yet the line is still
             // expected in the log.
             if (!platform::UIWebView::engineProblem().empty()) return;
             // A failed ASSERT here leaves only this lambda; the loop goes on to its own checks.
             // The wait keeps the loading inside the captured stretch.
             ASSERT_TRUE(testsupport::processEventsUntil([&] { return !content->webView()->isLoading(); }));
         },
         "news content: load"},
        {"Qt notes the web engine's start-up",
         [] {
             // A category of the engine's name is made on the spot, so the note can be raised
             // without starting the engine.
             const QLoggingCategory webEngineContext("qt.webenginecontext");
             qCInfo(webEngineContext) << "GL Type: desktop";
         },
         "qt.webenginecontext: GL Type: desktop"},
        {"the video page plays a film",
         [&] {
             auto player = platform::New<QMBUIVQPLSPRightView>(CGRectMake(0, 0, 462, 642));
             pane = player;
             window->addSubview(player);
             player->playMovieContent("/home/user/.local/share/qmbclient/[InfoTmp]sp_opening.mp4");
         },
         "video: playing /home/user/.local/share/qmbclient/[InfoTmp]sp_opening.mp4"},
    };
    for (const Case& c : cases) {
        for (const int debugInfo : {1, 0}) {
            SCOPED_TRACE(std::string(c.name) + (debugInfo ? ", debug log on" : ", debug log off"));
            debugLog.clear();
            // The switch is a global setting, so it is set afresh before every act.
            g_pDefStyle->m_nDebugInfo = debugInfo;
            console.clear();
            // Capture starts just before the act and is collected straight after it, so the
            // failure texts of the checks below still reach the real terminal.
            testing::internal::CaptureStdout();
            testing::internal::CaptureStderr();
            c.act();
            const std::string out = testing::internal::GetCapturedStdout();
            const std::string err = testing::internal::GetCapturedStderr();
            // The views are dismantled after the capture but before the log is read, so with the
            // switch off their removal must not write to the log either.
            window->setRootViewController(nullptr);
            page.reset();
            if (pane) pane->removeFromSuperview();
            pane.reset();
            const std::string terminal = out + err;
            // The terminal is searched only for this line, as libraries may print things of their
            // own, while the console sink must stay wholly empty.
            EXPECT_EQ(terminal.find(c.line), std::string::npos) << terminal;
            // The streamed part is evaluated only when the check fails, so front() is not called
            // on an empty vector.
            EXPECT_TRUE(console.empty()) << console.front();
            const std::string log = testsupport::ScopedDebugLog::text();
            if (debugInfo) {
                EXPECT_NE(log.find(c.line), std::string::npos) << log;
            } else {
                // With the switch off the log must be completely empty, which is stricter than
                // lacking the one line.
                EXPECT_EQ(log, "");
            }
        }
    }
}
