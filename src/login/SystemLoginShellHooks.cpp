#include "login/SystemLoginShellHooks.h"

#include "login/QMBServerSettingViewController.h"
#include "login/QMBSystermLoginViewControl.h"
#include "login/QMBTradeRegistViewControl.h"
#include "login/VQUISpeedTestViewController.h"
#include "shell/QMBPageInfoItem.h"
#include "shell/ShellHooks.h"

namespace {

constexpr std::uint32_t kSpeedTestPageId = 0x200001;

}  // namespace

void InstallSystemLoginShellHooks() {
    auto& hooks = GetShellHooks();
    hooks.makeFirstSpeedTestViewController = [] {
        auto page = std::make_shared<VQUISpeedTestViewController>();
        page->setFirstLaunch(true);
        return ShellPage(page);
    };
    hooks.makeTabPage[kSpeedTestPageId] = [](const QMBPageInfoItem&) {
        return ShellPage(std::make_shared<VQUISpeedTestViewController>());
    };
    hooks.makePage["QMBSystermLoginViewControl"] = [] {
        return ShellPage(std::make_shared<QMBSystermLoginViewControl>());
    };
    for (const char* name : {"QMBTradeRegist", "QMBTradeRegistHandle"})
        hooks.makePage[name] = [] { return ShellPage(std::make_shared<QMBTradeRegistViewControl>()); };
    hooks.makePage["QMBServerSettingViewController"] = [] {
        return ShellPage(std::make_shared<QMBServerSettingViewController>());
    };
}
