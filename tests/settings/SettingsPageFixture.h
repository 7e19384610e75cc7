#pragma once
// What the settings pages' tests set up alike: the pages' shell hooks, a fresh
// documents folder, the display style and the system configuration; the
// hooks found are put back afterwards.
#include "core/FreshDocuments.h"
#include "core/QMBCDisStyleObj.h"
#include "core/QMBCSystermConfig.h"
#include "settings/SettingsShellHooks.h"
#include "shell/ShellHooks.h"
#include "../ui/UITestSupport.h"
#include "support/ScopedShellHooks.h"

#include <memory>

class SettingsPageTest : public uitest::UIKitTest {
protected:
    void SetUp() override {
        UIKitTest::SetUp();
        InstallSettingsShellHooks();
        docs = std::make_unique<FreshDocuments>();
        g_pDefStyle = std::make_unique<QMBCDisStyleObj>();
        g_pDefStyle->InitStyle();
        g_pSystermConfig = std::make_unique<QMBCSystermConfig>();
    }
    void TearDown() override {
        g_pSystermConfig.reset();
        docs.reset();
        savedHooks.restore();
        UIKitTest::TearDown();
    }

    testsupport::ScopedShellHooks savedHooks;
    std::unique_ptr<FreshDocuments> docs;
};
