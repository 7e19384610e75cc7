// The test server as a program beside the client.
#include "HandWire.h"

#include <QProcess>
#include <QStringList>
#include <QTcpServer>

#include <gtest/gtest.h>

using testsupport::processEventsUntil;

namespace {

class ProgramTest : public ::testing::Test {
protected:
    void TearDown() override {
        if (program.state() != QProcess::NotRunning) {
            program.kill();
            program.waitForFinished(5000);
        }
    }

    // bundle: the settings folder the program reads; empty for the built one.
    void start(const QStringList& arguments, const std::string& bundle = {}) {
        if (!bundle.empty()) {
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert("QMB_BUNDLE", QString::fromStdString(bundle));
            program.setProcessEnvironment(env);
        }
        program.start(QMB_TESTSERVER_PROGRAM, arguments);
        ASSERT_TRUE(program.waitForStarted(5000));
    }

    // Everything the program printed on stdout until it said line.
    bool printed(const std::string& line) {
        return processEventsUntil(
            [&] {
                out += program.readAllStandardOutput().toStdString();
                return out.find(line) != std::string::npos;
            },
            10.0);
    }

    QProcess program;
    std::string out;
};

TEST_F(ProgramTest, BusyPortMakesItExitWithAClearMessage) {
    QTcpServer blocker;
    ASSERT_TRUE(blocker.listen(QHostAddress::LocalHost, 0));
    const QString busy = QString::number(blocker.serverPort());
    start({"--quote-port", busy, "--trade-port", "0", "--info-port", "0"});

    ASSERT_TRUE(processEventsUntil([&] { return program.state() == QProcess::NotRunning; }, 10.0));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_NE(program.exitCode(), 0);
    const std::string err = program.readAllStandardError().toStdString();
    EXPECT_NE(err.find("cannot listen on 127.0.0.1:" + busy.toStdString() + " (quote)"),
              std::string::npos)
        << err;
}

TEST_F(ProgramTest, AnswersHeartbeatsOnThePortItNames) {
    start({"--quote-port", "0", "--trade-port", "0", "--info-port", "0", "--trade-key",
           handwire::kKey});
    ASSERT_TRUE(printed("ready"));
    const std::size_t at = out.find("quote 127.0.0.1:");
    ASSERT_NE(at, std::string::npos) << out;
    EXPECT_NE(out.find("trade 127.0.0.1:"), std::string::npos) << out;
    EXPECT_NE(out.find("information 127.0.0.1:"), std::string::npos) << out;
    const auto port = static_cast<std::uint16_t>(std::stoul(out.substr(at + 16)));

    handwire::Client client(port);
    ASSERT_TRUE(client.connected());
    client.write(handwire::quoteFrame(handwire::kHeartbeatPayload));
    ASSERT_TRUE(client.readAtLeast(12));
    EXPECT_EQ(client.received(), handwire::quoteFrame(handwire::kHeartbeatPayload));
}

TEST_F(ProgramTest, WithoutATradeKeyOnlyQuotesAreServed) {
    testsupport::TempDir noSettings;  // a bundle without the settings file
    start({"--quote-port", "0", "--trade-port", "0", "--info-port", "0"}, noSettings.path());
    ASSERT_TRUE(printed("ready"));
    EXPECT_NE(out.find("quote 127.0.0.1:"), std::string::npos) << out;
    EXPECT_EQ(out.find("trade 127.0.0.1:"), std::string::npos) << out;
    EXPECT_EQ(program.state(), QProcess::Running);
}

TEST_F(ProgramTest, TakesTheTradeKeyFromTheBundledSettings) {
    start({"--quote-port", "0", "--trade-port", "0", "--info-port", "0"});
    ASSERT_TRUE(printed("ready"));
    EXPECT_NE(out.find("trade 127.0.0.1:"), std::string::npos) << out;
    EXPECT_NE(out.find("information 127.0.0.1:"), std::string::npos) << out;
}

}  // namespace
