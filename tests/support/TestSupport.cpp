#include "TestSupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace testsupport {

ScopedVirtualRunLoop::ScopedVirtualRunLoop(double wallStart) : m_loop(wallStart) {
    platform::setRunLoop(&m_loop);
}

ScopedVirtualRunLoop::~ScopedVirtualRunLoop() { platform::setRunLoop(nullptr); }

bool processEventsUntil(const std::function<bool()>& cond, double guardSeconds) {
    QElapsedTimer clock;
    clock.start();
    while (!cond()) {
        if (clock.elapsed() > guardSeconds * 1000) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

TempDir::TempDir(bool setAsHome) : m_home(setAsHome) {
    std::string templ = (std::filesystem::temp_directory_path() / "qmbtest-XXXXXX").string();
    if (!mkdtemp(templ.data())) throw std::runtime_error("mkdtemp failed");
    m_path = templ;
    if (m_home) {
        setenv("QMB_DOCUMENTS", (m_path + "/Documents").c_str(), 1);
        setenv("QMB_TMP", (m_path + "/tmp").c_str(), 1);
    }
}

TempDir::~TempDir() {
    if (m_home) {
        unsetenv("QMB_DOCUMENTS");
        unsetenv("QMB_TMP");
    }
    std::error_code ec;
    std::filesystem::remove_all(m_path, ec);
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

std::string fixturePath(const std::string& name) {
    const char* src = std::getenv("QMB_SOURCE_DIR");
    std::string root = src ? src : QMB_DEFAULT_SOURCE_DIR;
    return root + "/tests/fixtures/" + name;
}

}  // namespace testsupport
