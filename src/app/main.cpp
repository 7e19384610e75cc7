// The client program: Qt application, platform services, main window.
#include "platform/QtRunLoop.h"
#include "platform/ui/QtAlertPresenter.h"
#include "shell/DeviceIdentifier.h"

#include <QApplication>
#include <QMainWindow>

namespace {
constexpr int kWindowWidth = 1024;
constexpr int kWindowHeight = 768;
}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("qmbclient");

    platform::QtRunLoop runLoop;
    platform::setRunLoop(&runLoop);

    QMainWindow window;
    window.setWindowTitle("qmbclient");
    window.resize(kWindowWidth, kWindowHeight);

    platform::QtAlertPresenter alerts(&window);
    platform::setAlertPresenter(&alerts);

    SaveSysUDIDAtLaunch();

    window.show();
    int rc = app.exec();
    platform::setAlertPresenter(nullptr);
    platform::setRunLoop(nullptr);
    return rc;
}
