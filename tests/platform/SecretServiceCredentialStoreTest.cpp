// The keyring backend against a real Secret Service: gnome-keyring on a
// private session bus. The test runs itself again under dbus-run-session with
// a fresh home, so it neither needs a desktop session nor touches one.
#include "support/CredentialCalls.h"
#include "support/TestSupport.h"
#include "platform/FileCredentialStore.h"
#include "platform/Paths.h"
#include "platform/SecretServiceCredentialStore.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>
#include <QStandardPaths>

#include <cstdlib>
#include <filesystem>
#include <string>

using platform::SecretServiceCredentialStore;

namespace {

// The parent sets this variable for the child it starts. The test takes the child's half when the
// variable exists; its value is not looked at.
constexpr char kChildMarker[] = "QMB_SECRET_SERVICE_TEST_CHILD";
constexpr int kChildTimeoutMs = 120'000;

// Starts the keyring, then this test alone. The throwaway keyring in the
// fresh home needs some unlock password: with an empty one gnome-keyring
// makes no login keyring, so there would be no default collection.
constexpr char kChildScript[] =
    "printf 'qmb-test-keyring' | gnome-keyring-daemon --unlock --components=secrets >/dev/null; "
    "exec \"$0\" --gtest_filter=\"$1\" --gtest_color=no";

// Gives "Suite.Name", the form --gtest_filter takes and the form gtest prints on its RUN line.
// Needs a running test, as current_test_info() is null outside one.
std::string currentTestName() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    return std::string(info->test_suite_name()) + "." + info->name();
}

struct ChildRun {
    bool started = false;  // the test binary ran inside the private bus
    int exitCode = -1;
    std::string output;
};

// Runs the test binary again under dbus-run-session and waits for it. If the program can't be
// started, the result keeps its defaults: started false, exitCode -1.
ChildRun runUnderPrivateSessionBus(const QString& dbusRunSession, const std::string& home) {
    for (const char* dir : {"/home", "/data", "/config", "/cache", "/run"})
        std::filesystem::create_directories(home + dir);
    // The XDG rules ask for a runtime directory that its owner alone can access.
    std::filesystem::permissions(home + "/run", std::filesystem::perms::owner_all);

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // An inherited address would lead the child to the desktop's own bus or keyring.
    env.remove("DBUS_SESSION_BUS_ADDRESS");
    env.remove("GNOME_KEYRING_CONTROL");
    env.insert(kChildMarker, "1");
    env.insert("HOME", QString::fromStdString(home + "/home"));
    env.insert("XDG_DATA_HOME", QString::fromStdString(home + "/data"));
    env.insert("XDG_CONFIG_HOME", QString::fromStdString(home + "/config"));
    env.insert("XDG_CACHE_HOME", QString::fromStdString(home + "/cache"));
    env.insert("XDG_RUNTIME_DIR", QString::fromStdString(home + "/run"));

    QProcess child;
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    // With sh -c, the first argument after the script becomes $0 and the next $1: here the test
    // binary and the filter that selects this one test.
    child.start(dbusRunSession, {"--", "sh", "-c", kChildScript, QCoreApplication::applicationFilePath(),
                                 QString::fromStdString(currentTestName())});
    ChildRun run;
    if (!child.waitForStarted(kChildTimeoutMs)) return run;
    const bool finished = child.waitForFinished(kChildTimeoutMs);
    // After a kill the next wait collects the dead process, so that its output up to then can be
    // read. exitCode still becomes -1, because finished stays false.
    if (!finished) child.kill();
    child.waitForFinished(kChildTimeoutMs);
    run.output = child.readAll().toStdString();
    // gtest prints this line when the test begins, so it tells a bus that did not come up, which
    // skips the test, from a test that failed.
    run.started = run.output.find("[ RUN      ] " + currentTestName()) != std::string::npos;
    run.exitCode = finished && child.exitStatus() == QProcess::NormalExit ? child.exitCode() : -1;
    return run;
}

struct Secret {
    const char* name;
    const char* entry;
    std::string secret;
};

// The entries differ, since each round first expects to find nothing under its name. The length 9
// counts 3 + 1 + 3 + 1 + 1 bytes; without it the string would end at the first zero byte.
const Secret kSecrets[] = {
    {"text with CJK", "SysAccountPW", "Tr@de-Pa55 中文 secret"},
    {"bytes with zero bytes", "ComPassWordList", std::string("one\0two\0\xff", 9)},
    {"empty secret", "LoginPWD", ""},
};

}  // namespace

TEST(SecretServiceCredentialStoreTest, KeepsReplacesAndRemovesSecretsInTheSessionKeyring) {
    if (!std::getenv(kChildMarker)) {
        const QString dbusRunSession = QStandardPaths::findExecutable("dbus-run-session");
        if (dbusRunSession.isEmpty())
            GTEST_SKIP() << "dbus-run-session is not installed, so no session bus can be started "
                            "for the Secret Service (scripts/setup installs dbus)";
        testsupport::TempDir home;
        const ChildRun run = runUnderPrivateSessionBus(dbusRunSession, home.path());
        if (!run.started)
            GTEST_SKIP() << "no private session bus could be started for the Secret Service:\n"
                         << run.output;
        // A skipped test also leaves exit code 0, so the output must show one passed test and no
        // skip as well.
        EXPECT_EQ(run.exitCode, 0) << run.output;
        EXPECT_NE(run.output.find("[  PASSED  ] 1 test"), std::string::npos) << run.output;
        EXPECT_EQ(run.output.find("SKIPPED"), std::string::npos) << run.output;
        return;
    }

    // Inside the private session bus: the keyring answers through Qt's
    // events, which run GLib's main context.
    testsupport::TempDir home(true);
    auto* standard = dynamic_cast<SecretServiceCredentialStore*>(&platform::credentialStore());
    ASSERT_NE(standard, nullptr) << "the default store is the keyring when a session bus is known";

    using testsupport::readSecret;
    using testsupport::removeSecret;
    using testsupport::secretOf;
    using testsupport::storeSecret;
    for (const Secret& s : kSecrets) {
        SCOPED_TRACE(s.name);
        const auto none = readSecret(*standard, s.entry);
        ASSERT_TRUE(none.has_value()) << "the keyring answers";
        EXPECT_TRUE(none->ok);
        EXPECT_FALSE(none->secret.has_value());
        ASSERT_EQ(storeSecret(*standard, s.entry, s.secret), true);
        // A second object reads the secret back, so one merely held inside the first object would
        // be noticed.
        SecretServiceCredentialStore another;
        EXPECT_EQ(secretOf(another, s.entry), s.secret) << "kept by the service, not by the object";
    }

    ASSERT_EQ(storeSecret(*standard, "SysAccountPW", "second"), true);
    EXPECT_EQ(secretOf(*standard, "SysAccountPW"), "second") << "a store replaces";
    EXPECT_FALSE(secretOf(*standard, "sysaccountpw").has_value()) << "names are exact";
    // 12 letters, a zero byte and an x make 14 bytes. Cut at the zero byte, the name would match
    // the entry stored above and return "second".
    EXPECT_FALSE(secretOf(*standard, std::string("SysAccountPW\0x", 14)).has_value());

    EXPECT_EQ(removeSecret(*standard, "SysAccountPW"), true);
    EXPECT_FALSE(secretOf(*standard, "SysAccountPW").has_value());
    EXPECT_EQ(removeSecret(*standard, "SysAccountPW"), true) << "removing nothing leaves nothing";
    EXPECT_EQ(secretOf(*standard, "ComPassWordList"), kSecrets[1].secret) << "other entries stay";

    EXPECT_FALSE(standard->handedOver());
    EXPECT_FALSE(std::filesystem::exists(platform::Paths::library() + "/" +
                                         platform::FileCredentialStore::kStoreFileName))
        << "nothing went to the file store";
}
