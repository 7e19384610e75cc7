// The client program: Qt application, platform services, main window.
#include "platform/QtRunLoop.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("qmbclient");

    platform::QtRunLoop runLoop;
    platform::setRunLoop(&runLoop);

    QMainWindow window;
    window.setWindowTitle("qmbclient");
    window.resize(1024, 768);
    window.show();
    return app.exec();
}
