// The bundle looked at before the client starts: which part is missing, the
// console line and the window's alert that say so, and its one button.
#include "platform/ConsoleLog.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/WindowAlertPresenter.h"
#include "shell/BundleCheck.h"
#include "ui/UITestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// The alert presenter and the console sink are registered process-wide and point into this
// fixture. TearDown unregisters both before the presenter is destroyed, and the presenter goes
// before the window it was built on.
class BundleCheckTest : public uitest::UIKitTest {
protected:
    void SetUp() override {
        UIKitTest::SetUp();
        presenter = std::make_unique<platform::WindowAlertPresenter>(window.get());
        platform::setAlertPresenter(presenter.get());
        // The line is only a view of the text, so it is copied into a string of the fixture.
        platform::SetConsoleSink([this](std::string_view line) { console.emplace_back(line); });
    }
    void TearDown() override {
        platform::SetConsoleSink(nullptr);
        platform::setAlertPresenter(nullptr);
        presenter.reset();
        UIKitTest::TearDown();
    }

    std::unique_ptr<platform::WindowAlertPresenter> presenter;
    std::vector<std::string> console;
};

// Collects the texts of the panel's direct labels in subview order. A label nested inside a button
// is not reached, so the button's title is checked separately.
std::vector<std::string> labelTexts(const platform::UIView* panel) {
    std::vector<std::string> texts;
    for (const auto& sub : panel->subviews())
        if (auto* label = dynamic_cast<platform::UILabel*>(sub.get())) texts.push_back(label->text());
    return texts;
}

}  // namespace

TEST_F(BundleCheckTest, AMissingFolderOrSettingsFileIsToldByNameAndItsOneButtonEnds) {
    testsupport::TempDir dir;
    // Only a path; it is never created, which is what makes the folder missing.
    const std::string noFolder = dir.file("bundle");
    const std::string noSettings = dir.file("no-settings");
    std::filesystem::create_directory(noSettings);
    const std::string folderAsSettings = dir.file("folder-as-settings");
    // Creates a folder under the settings file's name. The path then exists but cannot be read as
    // a file, so a check for mere existence would miss it.
    std::filesystem::create_directories(folderAsSettings + "/QMBSystermSetting.ini");
    struct Case {
        const char* name;
        std::string folder;
        std::string console;  // empty: nothing is missing
        std::string alert;
    };
    // The last case takes its folder from the environment. QMB_BUNDLE must be set for the test,
    // because a std::string cannot be built from a null pointer.
    const Case cases[] = {
        {"no folder", noFolder, "qmbclient: cannot start: the bundle folder " + noFolder + " is missing",
         "找不到程序的资源文件夹：" + noFolder + "，请重新安装程序。"},
        {"no settings file", noSettings,
         "qmbclient: cannot start: the settings file " + noSettings + "/QMBSystermSetting.ini is missing or unreadable",
         "找不到程序的设置文件：" + noSettings + "/QMBSystermSetting.ini，请重新安装程序。"},
        {"a folder in the settings file's place", folderAsSettings,
         "qmbclient: cannot start: the settings file " + folderAsSettings +
             "/QMBSystermSetting.ini is missing or unreadable",
         "找不到程序的设置文件：" + folderAsSettings + "/QMBSystermSetting.ini，请重新安装程序。"},
        {"the built bundle", std::getenv("QMB_BUNDLE"), "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The sink appends, so the lines of the case before have to go for the exact comparison
        // below.
        console.clear();
        const auto problem = FindBundleProblem(c.folder);
        // With nothing missing there is no problem to report, and the rest of the round, which
        // needs one, is skipped.
        if (c.console.empty()) {
            EXPECT_FALSE(problem);
            continue;
        }
        ASSERT_TRUE(problem);
        int quits = 0;
        // The callback stands in for ending the program and only counts, so the test can go on and
        // see that one tap calls it once.
        ReportBundleProblem(*window, *problem, [&quits] { ++quits; });
        EXPECT_EQ(console, std::vector<std::string>{c.console});
        const platform::AlertId id = presenter->topAlert();
        platform::UIView* panel = presenter->panel(id);
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(labelTexts(panel), (std::vector<std::string>{"系统提示", c.alert}));
        // The first button carries tag 100; a second one would be found under 101.
        auto* button = dynamic_cast<platform::UIButton*>(panel->viewWithTag(100));
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->currentTitle(), "退出");
        EXPECT_EQ(panel->viewWithTag(101), nullptr) << "one button only";
        // Runs what is already queued before the labels are measured and the screen is captured.
        loop->runPending();
        EXPECT_EQ(uitest::cutLabels(panel), std::vector<std::string>{}) << "the button's 退出 too";
        // Both settings cases write the same file name, so the picture that stays is the later
        // one's.
        testsupport::saveScreenshot(platform::grabScreen(), std::string("bundle_check_") +
                                                                (c.folder == noFolder ? "folder" : "settings") + ".png");

        // A tap beside the panel does nothing; the button ends.
        tap(CGPointMake(5, 5));
        EXPECT_EQ(quits, 0);
        // The point is turned from the button's coordinates into the window's, which tap expects,
        // so it hits the button wherever the panel was laid out.
        tap(button->convertPointToView(CGPointMake(10, 10), nullptr));
        EXPECT_EQ(quits, 1);
        EXPECT_FALSE(presenter->isShown(id));
    }
}
