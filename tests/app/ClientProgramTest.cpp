// The client program itself: started against the loopback test server and
// ended by a termination signal, it leaves through main with status 0.
#include "support/TestSupport.h"
#include "testserver/AccountScript.h"
#include "testserver/InfoScript.h"
#include "testserver/QuoteFeed.h"
#include "testserver/QuoteMarket.h"
#include "testserver/ServiceScript.h"
#include "testserver/TestServer.h"

#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

constexpr char kTradeKey[] = "27182818";
constexpr double kStartGuardSeconds = 60.0;
constexpr double kExitGuardSeconds = 30.0;

void setSetting(std::string& settings, const std::string& key, std::uint16_t port) {
    const std::string from = "\n" + key + "=";
    const std::size_t at = settings.find(from);
    ASSERT_NE(at, std::string::npos) << key;
    const std::size_t end = settings.find('\n', at + from.size());
    settings.replace(at + from.size(), end - at - from.size(), std::to_string(port));
}

// Each termination signal, a test of its own: every one starts the client.
class ClientProgramTest : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.listen(testserver::Channel::Quote, 0));
        ASSERT_TRUE(server.listen(testserver::Channel::Trade, 0));
        ASSERT_TRUE(server.listen(testserver::Channel::Info, 0));
        testserver::installAccountScript(server);
        testserver::installInfoScript(server);
        testserver::installServiceScript(server, std::make_shared<testserver::ServiceSettings>());
        market.install(server);

        // The built bundle, its settings naming this server's ports.
        const std::string bundle = home.file("bundle");
        std::filesystem::copy(std::getenv("QMB_BUNDLE"), bundle, std::filesystem::copy_options::recursive);
        std::string settings = testsupport::readFile(bundle + "/QMBSystermSetting.ini");
        setSetting(settings, "HQServerPort", server.port(testserver::Channel::Quote));
        setSetting(settings, "JYServerPort", server.port(testserver::Channel::Trade));
        setSetting(settings, "ZXServerPort", server.port(testserver::Channel::Info));
        testsupport::writeFile(bundle + "/QMBSystermSetting.ini", settings);

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", QString::fromStdString(home.file("home")));
        env.insert("XDG_DATA_HOME", QString::fromStdString(home.file("share")));
        env.insert("XDG_CONFIG_HOME", QString::fromStdString(home.file("config")));
        env.insert("XDG_CACHE_HOME", QString::fromStdString(home.file("cache")));
        env.insert("QMB_BUNDLE", QString::fromStdString(bundle));
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("QTWEBENGINE_DISABLE_SANDBOX", "1");
        env.remove("QMB_DOCUMENTS");
        env.remove("QMB_TMP");
        client.setProcessEnvironment(env);
        client.setProcessChannelMode(QProcess::MergedChannels);
    }

    void TearDown() override {
        if (client.state() != QProcess::NotRunning) {
            client.kill();
            client.waitForFinished(5000);
        }
    }

    // Started, and its run loop turning: it has sent the quote server a frame.
    bool startAndWaitUntilRunning(const QStringList& arguments = {}, const QString& program = QMB_CLIENT_PROGRAM) {
        const std::size_t before = server.quoteFrames().size();
        client.start(program, arguments);
        if (!client.waitForStarted(5000)) return false;
        return testsupport::processEventsUntil(
            [&] { return server.quoteFrames().size() > before || client.state() == QProcess::NotRunning; },
            kStartGuardSeconds) &&
               client.state() == QProcess::Running;
    }

    // Everything the client has written so far.
    const std::string& output() {
        written += client.readAll().toStdString();
        return written;
    }

    void endClient() {
        client.kill();
        client.waitForFinished(5000);
        output();
        written.clear();
    }

    testsupport::TempDir home;
    testserver::TestServer server{kTradeKey};
    testserver::QuoteMarket market = testserver::QuoteMarket::Small();
    QProcess client;
    std::string written;
};

TEST_P(ClientProgramTest, ATerminationSignalEndsItWithStatusZero) {
    ASSERT_TRUE(startAndWaitUntilRunning()) << output();
    ASSERT_EQ(::kill(static_cast<pid_t>(client.processId()), GetParam()), 0);
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return client.state() == QProcess::NotRunning; },
                                                kExitGuardSeconds))
        << "still running";
    const std::string out = output();
    EXPECT_EQ(client.exitStatus(), QProcess::NormalExit) << out;
    EXPECT_EQ(client.exitCode(), 0) << out;
}

// The web engine (its libraries some 25 MB, and most of the start-up's
// linking), Qt Multimedia and Qt Positioning load with the first web view,
// movie player and Qt location source: the launch screen has none.
class ClientStartTest : public ClientProgramTest {};

TEST_F(ClientStartTest, QtLibrariesTheLaunchScreenDoesNotUseAreNotLoaded) {
#ifndef QMB_LATE_LIBRARIES
    GTEST_SKIP() << "this build links them in";
#endif
    ASSERT_TRUE(startAndWaitUntilRunning()) << output();
    const std::string maps = testsupport::readFile("/proc/" + std::to_string(client.processId()) + "/maps");
    ASSERT_NE(maps.find("libQt6Widgets"), std::string::npos) << "the kit is loaded";
    for (const char* library : {"libQt6WebEngineCore", "libQt6WebEngineWidgets", "libqmb_webengine",
                                "libQt6Multimedia", "libpulse", "libqmb_multimedia", "libQt6Positioning",
                                "libqmb_positioning"})
        EXPECT_EQ(maps.find(library), std::string::npos) << library;
    // The program holds the layers: a layer's library beside them would be
    // a second copy of its globals.
    EXPECT_EQ(maps.find("libqmb_"), std::string::npos);
}

// The web engine's library finds the kit's functions in the program that
// loads it, and brings no layer of its own. It lies beside the program's own
// file, which the program finds however it was started.
TEST_F(ClientStartTest, TheFirstWebViewLoadsTheEngineOnTheProgramsOwnLayers) {
#ifndef QMB_LATE_LIBRARIES
    GTEST_SKIP() << "this build links them in";
#endif
    const QString program = QMB_CLIENT_PROGRAM;
    const std::string links = home.file("links");
    std::filesystem::create_directory(links);
    std::filesystem::create_symlink(QMB_CLIENT_PROGRAM, links + "/qmbclient");
    const QProcessEnvironment environment = client.processEnvironment();
    QProcessEnvironment onPath = environment;
    onPath.insert("PATH", QString::fromStdString(links) + ":" + environment.value("PATH"));
    struct Case {
        const char* name;
        QString program;
        QStringList arguments;
        QProcessEnvironment environment;
    };
    // The fund shop, a web page, comes over the launch login. A shell starts
    // the program by name as a user would: QProcess would pass the path it
    // found.
    const Case cases[] = {
        {"by its real path", program, {"--fund-shop"}, environment},
        {"through a link in another folder", QString::fromStdString(links + "/qmbclient"), {"--fund-shop"},
         environment},
        {"by name, found on PATH", "/bin/sh", {"-c", "exec qmbclient --fund-shop"}, onPath},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        client.setProcessEnvironment(c.environment);
        ASSERT_TRUE(startAndWaitUntilRunning(c.arguments, c.program)) << output();
        const std::string maps = "/proc/" + std::to_string(client.processId()) + "/maps";
        ASSERT_TRUE(testsupport::processEventsUntil(
            [&] {
                return client.state() == QProcess::NotRunning ||
                       output().find("网页无法显示") != std::string::npos ||
                       testsupport::readFile(maps).find("libqmb_webengine") != std::string::npos;
            },
            kStartGuardSeconds))
            << output();
        ASSERT_EQ(client.state(), QProcess::Running) << output();
        const std::string loaded = testsupport::readFile(maps);
        EXPECT_NE(loaded.find("libqmb_webengine"), std::string::npos) << output();
        for (const char* layer : {"libqmb_ui", "libqmb_platform", "libqmb_core", "libqmb_shell"})
            EXPECT_EQ(loaded.find(layer), std::string::npos) << layer;
        endClient();
    }
}

// Without its bundle folder or settings file the client says which it
// looked for, shows the alert in its window (tests/shell/BundleCheckTest)
// and, however it is ended, reports a failed start.
class ClientWithoutBundleTest : public ClientProgramTest {};

TEST_F(ClientWithoutBundleTest, SaysWhichFolderOrFileIsMissingAndEndsWithAFailedStatus) {
    const std::string bundle = home.file("bundle");
    const std::string noFolder = home.file("no-bundle");
    struct Case {
        const char* name;
        std::string folder;
        std::string line;
    };
    const Case cases[] = {
        {"no folder", noFolder, "qmbclient: cannot start: the bundle folder " + noFolder + " is missing"},
        {"no settings file", bundle,
         "qmbclient: cannot start: the settings file " + bundle + "/QMBSystermSetting.ini is missing or unreadable"},
    };
    std::filesystem::remove(bundle + "/QMBSystermSetting.ini");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QProcessEnvironment env = client.processEnvironment();
        env.insert("QMB_BUNDLE", QString::fromStdString(c.folder));
        env.insert("QMB_FIRST_PAINT", "1");
        client.setProcessEnvironment(env);
        client.start(QMB_CLIENT_PROGRAM, {});
        ASSERT_TRUE(client.waitForStarted(5000));
        // The window with the alert has painted: the launch would be done by then.
        ASSERT_TRUE(testsupport::processEventsUntil(
            [&] {
                return output().find("first painted window\n") != std::string::npos ||
                       client.state() == QProcess::NotRunning;
            },
            kStartGuardSeconds));
        ASSERT_EQ(client.state(), QProcess::Running) << output();
        EXPECT_NE(("\n" + output()).find("\n" + c.line + "\n"), std::string::npos) << output();

        ASSERT_EQ(::kill(static_cast<pid_t>(client.processId()), SIGTERM), 0);
        ASSERT_TRUE(testsupport::processEventsUntil([&] { return client.state() == QProcess::NotRunning; },
                                                    kExitGuardSeconds));
        EXPECT_EQ(client.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(client.exitCode(), 1) << output();
        written.clear();
    }
}

INSTANTIATE_TEST_SUITE_P(Signals, ClientProgramTest, ::testing::Values(SIGTERM, SIGINT, SIGHUP),
                         [](const ::testing::TestParamInfo<int>& named) {
                             switch (named.param) {
                             case SIGTERM: return std::string("SIGTERM");
                             case SIGINT: return std::string("SIGINT");
                             default: return std::string("SIGHUP");
                             }
                         });

}  // namespace
