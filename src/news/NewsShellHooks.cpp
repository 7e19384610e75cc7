#include "news/NewsShellHooks.h"

#include "news/QMBVQPLSPViewController.h"
#include "shell/ShellHooks.h"

void InstallNewsShellHooks() {
    auto& hooks = GetShellHooks();
    hooks.makeTabPage[0x400000] = [](const QMBPageInfoItem&) { return std::make_shared<QMBVQPLSPViewController>(); };
    hooks.pauseVideoPage = [](platform::UIViewController* pPage) {
        auto* video = dynamic_cast<QMBVQPLSPViewController*>(pPage);
        if (!video) return false;
        if (video->rightView()) video->rightView()->moviePause();
        return true;
    };
}
