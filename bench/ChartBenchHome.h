#pragma once
// The program's start-up cut down to what a chart page needs: an offscreen
// application, the Qt run loop, the program's bundle of pictures, a display
// style in a temporary Documents folder and the chart objects' makers. Made
// once per benchmark process and kept (the application object must outlive
// every drawing); at exit the program's global objects go first, on its run
// loop, then its folder.
#include "charts/ChartObjects.h"
#include "core/QMBCDisStyleObj.h"
#include "core/QMBCMacFilePath.h"
#include "platform/QtRunLoop.h"
#include "shell/GlobalObjects.h"

#include <QApplication>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

class ChartBenchHome {
public:
    ChartBenchHome() {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        setenv("TZ", "Asia/Shanghai", 0);
        char pattern[] = "/tmp/qmbbench-XXXXXX";
        if (const char* dir = mkdtemp(pattern)) m_dir = dir;
        setenv("QMB_DOCUMENTS", (m_dir + "/Documents").c_str(), 1);
        setenv("QMB_BUNDLE", QMB_BENCH_BUNDLE_DIR, 0);
        m_app = std::make_unique<QApplication>(m_argc, m_argv);
        platform::setRunLoop(&m_loop);
        QMBCMacFilePath::ResetPathCache();
        g_pDefStyle = std::make_unique<QMBCDisStyleObj>();
        g_pDefStyle->InitStyle();
        g_pDefStyle->CalcFontSize();
        InstallChartObjectMakers();
    }
    const std::string& folder() const { return m_dir; }

    // The home of this process; true the first time it is made.
    static bool Start() {
        static ChartBenchHome* home = nullptr;
        if (home) return false;
        home = new ChartBenchHome;
        // Registered after the globals were made, so run before they go.
        std::atexit([] {
            ResetGlobalObjects();
            std::error_code ignored;
            if (!home->folder().empty()) std::filesystem::remove_all(home->folder(), ignored);
        });
        return true;
    }

private:
    int m_argc = 1;
    char m_name[8] = "bench";
    char* m_argv[2] = {m_name, nullptr};
    std::string m_dir;
    std::unique_ptr<QApplication> m_app;
    platform::QtRunLoop m_loop;
};
