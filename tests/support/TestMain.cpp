// Test entry: a QApplication (offscreen by default) so that widgets, sockets
// and the Qt run loop work in every test binary.
#include "platform/ui/UIWebView.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("TZ", "Asia/Shanghai", 0);
    // Run by hand as well as under CTest: the built bundle unless told otherwise.
    setenv("QMB_BUNDLE", QMB_DEFAULT_BUNDLE_DIR, 0);
    tzset();
    // Tests never reach a desktop keyring; the Secret Service test starts its
    // own private bus and runs again inside it.
    if (!std::getenv("QMB_SECRET_SERVICE_TEST_CHILD")) unsetenv("DBUS_SESSION_BUS_ADDRESS");
    // Web views run offscreen without Chromium's sandbox.
    setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 0);
    ::testing::InitGoogleTest(&argc, argv);
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    platform::UIWebView::registerApplicationSchemes({platform::kApplicationURLScheme});
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
