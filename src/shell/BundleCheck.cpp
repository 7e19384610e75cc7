/*
 * Checks at start that the resource folder and its settings file can be used, and tells the user
 * when they cannot. FindBundleProblem returns the first problem found, with one text for the
 * console and one for the alert; ReportBundleProblem shows it and runs onQuit once the alert is
 * answered.
 */
#include "shell/BundleCheck.h"

#include "core/QMBCHqDataBuffer.h"
#include "core/QMBCMacFilePath.h"
#include "core/QMBStringFunctions.h"
#include "platform/ConsoleLog.h"
#include "platform/ui/OrvMsgBox.h"
#include "platform/ui/UIViewController.h"
#include "platform/ui/UIWindow.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>
#include <utility>

namespace {

constexpr const char* kBundleQuitButton = "退出";

class QuitOnAnswer : public OrvDelegate {
public:
    explicit QuitOnAnswer(std::function<void()> onQuit) : m_onQuit(std::move(onQuit)) {}
    void alertView(platform::UIAlertView*, int) override {
        // The button index is not looked at: any answer quits.
        if (m_onQuit) m_onQuit();
    }

private:
    std::function<void()> m_onQuit;
};

}  // namespace

std::optional<BundleProblem> FindBundleProblem(const std::string& bundleFolder) {
    std::error_code ec;
    // With an error code passed in, a failed lookup does not throw and counts as a missing folder.
    if (!std::filesystem::is_directory(bundleFolder, ec))
        return BundleProblem{"qmbclient: cannot start: the bundle folder " + bundleFolder + " is missing",
                             "找不到程序的资源文件夹：" + bundleFolder + "，请重新安装程序。"};
    const QMBCHqDataBuffer name = QMBCMacFilePath::GetFileName(FILE_SYSTERM_SETTING, 0, 0);
    const std::string settings = bundleFolder + "/" + std::string(QMBBufferText(name));
    // A folder by that name, or a file the program may not read, serves no better.
    if (!std::filesystem::is_regular_file(settings, ec) || !std::ifstream(settings))
        return BundleProblem{"qmbclient: cannot start: the settings file " + settings + " is missing or unreadable",
                             "找不到程序的设置文件：" + settings + "，请重新安装程序。"};
    return std::nullopt;
}

void ReportBundleProblem(platform::UIWindow& window, const BundleProblem& problem, std::function<void()> onQuit) {
    platform::ConsoleLog(problem.consoleLine);
    // An empty page gives the window something to show behind the alert.
    window.setRootViewController(std::make_shared<platform::UIViewController>());
    window.makeKeyAndVisible();
    // The delegate is handed over as a shared pointer, since nothing in this function keeps it
    // after the return.
    OrvMsgBoxOwning(problem.alertText, std::make_shared<QuitOnAnswer>(std::move(onQuit)),
                    std::vector<std::string>{kBundleQuitButton}, 1, 0);
}
