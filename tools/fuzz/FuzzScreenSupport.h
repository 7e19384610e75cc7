#pragma once
// What the fuzz targets of screens share: an offscreen application, the
// virtual clock, recorded alerts, a window, a quiet console, and a data
// folder of the run, never the user's. Made once per process and kept to
// its end.
#include "comm/QMBCJyDataParse.h"
#include "core/QMBCHqDataBuffer.h"
#include "platform/AlertPresenter.h"
#include "platform/ConsoleLog.h"
#include "platform/VirtualRunLoop.h"
#include "platform/ui/UIWindow.h"

#include <QApplication>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include <unistd.h>

namespace fuzzscreen {

struct Harness {
    Harness() {
        static std::string folder = (std::filesystem::temp_directory_path() / "qmbfuzz-XXXXXX").string();
        if (!::mkdtemp(folder.data())) std::abort();
        ::setenv("QMB_DOCUMENTS", (folder + "/Documents").c_str(), 1);
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(folder, ignored);
        });
        ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
        platform::SetConsoleSink([](std::string_view) {});
        app = std::make_unique<QApplication>(argc, argv);
        platform::setRunLoop(&loop);
        platform::setAlertPresenter(&alerts);
        window = platform::New<platform::UIWindow>(CGRectMake(0, 0, 1024, 768));
        window->makeKeyAndVisible();
    }
    // After each input: what it left to run now, and its alerts.
    void settle() {
        loop.runPending();
        alerts.clear();
    }

    int argc = 1;
    char name[8] = "fuzz";
    char* argv[2] = {name, nullptr};
    std::unique_ptr<QApplication> app;
    platform::VirtualRunLoop loop;
    platform::RecordingAlertPresenter alerts;
    std::shared_ptr<platform::UIWindow> window;
};

// The process's harness.
inline Harness& harness() {
    static Harness& h = *new Harness;
    return h;
}

// The reply as sent to the listener of that requester key.
inline void addressTo(QMBCJyDataParse& reply, std::int32_t key) {
    reply.m_ayMap.SetAt("IPHONEKEY", std::make_shared<QMBCHqDataBuffer>(std::to_string(key).c_str()));
}

}  // namespace fuzzscreen
