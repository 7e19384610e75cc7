#pragma once
// The bundle (the program's own files: its settings, pictures and page
// profiles), looked at before the client starts. Without the folder or its
// settings file the client has no server to ask, no trade key and no
// pictures: it says which it looked for, in the window and on the console,
// and starts nothing else.
#include <functional>
#include <optional>
#include <string>

namespace platform {
class UIWindow;
}

struct BundleProblem {
    std::string consoleLine;  // for whoever started the program
    std::string alertText;    // for the user, in the window
};

// What is missing at bundleFolder; none when the folder and its
// "QMBSystermSetting.ini" are there.
std::optional<BundleProblem> FindBundleProblem(const std::string& bundleFolder);

// Logs the console line and shows the window, empty, with the alert; its
// one button "退出" runs onQuit.
void ReportBundleProblem(platform::UIWindow& window, const BundleProblem& problem, std::function<void()> onQuit);
