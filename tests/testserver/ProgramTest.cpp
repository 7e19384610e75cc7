// The test server as a program beside the client.
#include "HandWire.h"
#include "testserver/QuoteMarket.h"

#include <QProcess>
#include <QStringList>
#include <QTcpServer>

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

using testsupport::processEventsUntil;

namespace {

// Runs the server program as a child process and judges it from outside, by its exit status, its
// printed text and the bytes its ports send back. start launches it, printed pumps the event loop
// while gathering stdout into out until a wanted text shows, and the teardown ends a process still
// running. Ports are mostly asked for as 0, so a test must see "ready" before it parses the chosen
// port out of out. The process object and out are shared by successive runs inside one test.
class ProgramTest : public ::testing::Test {
protected:
    // Teardown also runs after a failed assertion, so a server left listening does not outlive its
    // test and keep its ports.
    void TearDown() override {
        if (program.state() != QProcess::NotRunning) {
            program.kill();
            program.waitForFinished(5000);
        }
    }

    // bundle: the settings folder the program reads; empty for the built one.
    void start(const QStringList& arguments, const std::string& bundle = {}) {
        // With no bundle the child inherits the test's own environment. With one, the system
        // environment is copied first, because setProcessEnvironment replaces the whole set and
        // QMB_BUNDLE alone would leave the child without its paths.
        if (!bundle.empty()) {
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert("QMB_BUNDLE", QString::fromStdString(bundle));
            program.setProcessEnvironment(env);
        }
        program.start(QMB_TESTSERVER_PROGRAM, arguments);
        // A failed ASSERT returns from this helper only; the calling test goes on to its next
        // line.
        ASSERT_TRUE(program.waitForStarted(5000));
    }

    // Everything the program printed on stdout until it said line.
    bool printed(const std::string& line) {
        return processEventsUntil(
            [&] {
                // Reading drains the process's buffer and a line may arrive in pieces, so the
                // chunks are joined and the whole text is searched each time.
                out += program.readAllStandardOutput().toStdString();
                return out.find(line) != std::string::npos;
            },
            10.0);
    }

    // Used again for each case of a table, so one run must have ended before the next start.
    QProcess program;
    // Neither start nor printed clears it: text left from an earlier run would satisfy printed at
    // once.
    std::string out;
};

TEST_F(ProgramTest, BusyPortMakesItExitWithAClearMessage) {
    QTcpServer blocker;
    // Port 0 lets the system pick a free port, and the blocker holds it until the test ends.
    ASSERT_TRUE(blocker.listen(QHostAddress::LocalHost, 0));
    const QString busy = QString::number(blocker.serverPort());
    // Trade and information ask for 0, so neither can collide; the taken quote port is what the
    // message must name.
    start({"--quote-port", busy, "--trade-port", "0", "--info-port", "0"});

    ASSERT_TRUE(processEventsUntil([&] { return program.state() == QProcess::NotRunning; }, 10.0));
    // NormalExit with a non-zero code means the program refused by itself and did not crash.
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_NE(program.exitCode(), 0);
    const std::string err = program.readAllStandardError().toStdString();
    EXPECT_NE(err.find("cannot listen on 127.0.0.1:" + busy.toStdString() + " (quote)"),
              std::string::npos)
        << err;
}

// The back office listens on the port of the settings' BackOfficeHost, as
// the client calls it; with that port taken the server says so and stops
// without saying it is ready, whether the port came from the settings or
// the command line.
TEST_F(ProgramTest, TheBackOfficeListensOnTheSettingsPortAndATakenOneStopsIt) {
    QTcpServer blocker;
    ASSERT_TRUE(blocker.listen(QHostAddress::LocalHost, 0));
    const std::string busy = std::to_string(blocker.serverPort());
    std::string free;
    {
        // Binding finds a free port and leaving the scope releases it for the program. The blocker
        // is still open, so the two numbers differ.
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
        free = std::to_string(probe.serverPort());
    }
    testsupport::TempDir bundle;
    // The back office port is left out on purpose, so that it comes from the settings unless a
    // case adds it.
    const QStringList ports = {"--quote-port", "0", "--trade-port", "0", "--info-port", "0"};
    struct Case {
        const char* name;
        std::string backOfficeHost;  // of the settings
        QStringList arguments;
        std::string port;  // where it listens, or "" when it stops
    };
    // In the last case the settings name the free port and the command line the busy one, so
    // stopping shows that the command line wins.
    const Case cases[] = {
        {"the settings' port", "127.0.0.1:" + free, ports, free},
        {"the settings' port taken", "127.0.0.1:" + busy, ports, ""},
        {"the given port taken", "127.0.0.1:" + free, ports + QStringList{"--back-office-port", QString::fromStdString(busy)},
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this the "ready" of the first case would still be found in a later one.
        out.clear();
        // The key has its eight characters, so the port alone decides whether the server starts.
        testsupport::writeFile(bundle.file("QMBSystermSetting.ini"),
                               "[SystemSetting]\r\nTradeCipherKey=27182818\r\nBackOfficeHost=" + c.backOfficeHost + "\r\n");
        start(c.arguments, bundle.path());
        if (!c.port.empty()) {
            ASSERT_TRUE(printed("ready")) << program.readAllStandardError().toStdString();
            EXPECT_NE(out.find("back office http://127.0.0.1:" + c.port + "/server/services/KessService"),
                      std::string::npos)
                << out;
            // A server that listens runs until it is killed. Its end is awaited so that the next
            // case can start the same process object, and the exit checks below are skipped
            // because they are for a program that stops by itself.
            program.kill();
            program.waitForFinished(5000);
            continue;
        }
        ASSERT_TRUE(processEventsUntil([&] { return program.state() == QProcess::NotRunning; }, 10.0));
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), 1);
        const std::string err = program.readAllStandardError().toStdString();
        const std::string line = "qmbtestserver: cannot listen on 127.0.0.1:" + busy + " (back office)\n";
        // Only the end of the error text is compared, so earlier output is allowed. The size is
        // checked first because the subtraction is unsigned and would wrap on a shorter text.
        EXPECT_TRUE(err.size() >= line.size() && err.compare(err.size() - line.size(), line.size(), line) == 0)
            << "its last word: " << err;
        // printed was not called for this run, so this read gets all of its stdout.
        EXPECT_EQ(program.readAllStandardOutput().toStdString().find("ready"), std::string::npos);
    }
}

TEST_F(ProgramTest, AnswersHeartbeatsOnThePortItNames) {
    start({"--quote-port", "0", "--trade-port", "0", "--info-port", "0", "--back-office-port", "0", "--trade-key",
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
    // The bytes may come in pieces, so twelve are awaited before the echo is compared with the
    // frame sent.
    ASSERT_TRUE(client.readAtLeast(12));
    EXPECT_EQ(client.received(), handwire::quoteFrame(handwire::kHeartbeatPayload));
}

// A server that could not serve trade and information would stand in for
// the client's servers only in part: it says why on its standard error and
// stops, never saying it is ready.
TEST_F(ProgramTest, WithoutItsSettingsOrAnEightCharacterTradeKeyItDoesNotStart) {
    testsupport::TempDir bundle;
    const std::string settings = bundle.file("QMBSystermSetting.ini");
    const QStringList ports = {"--quote-port", "0", "--trade-port", "0", "--info-port", "0"};
    struct Case {
        const char* name;
        const char* settings;  // nullptr: no settings file
        QStringList arguments;
        int status;
        std::string error;
    };
    // An empty key is reported like a missing one, not as 0 characters; 7 and 9 test both sides of
    // the required 8. A bad key on the command line ends with status 2, a bad settings file with
    // 1, and the last case has a good key in its settings to show that the given one is not
    // quietly replaced.
    const Case cases[] = {
        {"no settings file", nullptr, ports, 1,
         "cannot read the settings file " + settings +
             " (No such file or directory): its ports and TradeCipherKey are needed"},
        {"no key in the settings", "[SystemSetting]\r\nHQServerPort=8001\r\n", ports, 1,
         "the settings file " + settings + " has no TradeCipherKey"},
        {"an empty key in the settings", "[SystemSetting]\r\nTradeCipherKey=\r\n", ports, 1,
         "the settings file " + settings + " has no TradeCipherKey"},
        {"a key of 7 in the settings", "[SystemSetting]\r\nTradeCipherKey=2718281\r\n", ports, 1,
         "the TradeCipherKey of the settings file " + settings + " has 7 characters, not 8"},
        {"a key of 9 in the settings", "[SystemSetting]\r\nTradeCipherKey=271828182\r\n", ports, 1,
         "the TradeCipherKey of the settings file " + settings + " has 9 characters, not 8"},
        {"a key of 4 given", "[SystemSetting]\r\nTradeCipherKey=27182818\r\n", ports + QStringList{"--trade-key", "2718"},
         2, "the --trade-key has 4 characters, not 8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the file of the case before, so that a nullptr case really has none; removing an
        // absent file is no error.
        std::filesystem::remove(settings);
        if (c.settings) testsupport::writeFile(settings, c.settings);
        start(c.arguments, bundle.path());
        ASSERT_TRUE(processEventsUntil([&] { return program.state() == QProcess::NotRunning; }, 10.0));
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), c.status);
        // The whole error text must be this one line, unlike the back office test, which compares
        // only the end.
        EXPECT_EQ(program.readAllStandardError().toStdString(), "qmbtestserver: " + c.error + "\n");
        EXPECT_EQ(program.readAllStandardOutput().toStdString(), "");
    }
}

// Asked for everything on the command line, it needs no settings file.
TEST_F(ProgramTest, PortsAndKeyGivenNeedNoSettingsFile) {
    testsupport::TempDir noSettings;
    start({"--quote-port", "0", "--trade-port", "0", "--info-port", "0", "--back-office-port", "0", "--trade-key",
           handwire::kKey},
          noSettings.path());
    ASSERT_TRUE(printed("ready"));
    EXPECT_NE(out.find("quote 127.0.0.1:"), std::string::npos) << out;
    EXPECT_NE(out.find("trade 127.0.0.1:"), std::string::npos) << out;
    EXPECT_NE(out.find("information 127.0.0.1:"), std::string::npos) << out;
}

TEST_F(ProgramTest, PriceInquiriesAnswerForTheMarketItServes) {
    // A generated market's share that the small market does not hold: only
    // the program's own feed knows it.
    std::set<std::string> small;
    for (const auto& block : testserver::QuoteMarket::Small().blocks)
        for (const auto& stock : block.stocks) small.insert(stock.code);
    // The count must match the --market-codes given below: the test needs the program to generate
    // the same shares as this process.
    const testserver::QuoteMarket generated = testserver::QuoteMarket::Generated(200);
    const testserver::MarketStock* share = nullptr;
    for (const auto& block : generated.blocks)
        for (const auto& stock : block.stocks)
            if (!share && stock.type == 0x1101 && !small.count(stock.code)) share = &stock;
    ASSERT_NE(share, nullptr);
    // Copies, so the checks below do not depend on the pointer into generated.
    const std::string code = share->code, name = share->gbkName;

    start({"--quote-port", "0", "--trade-port", "0", "--info-port", "0", "--back-office-port", "0", "--trade-key",
           handwire::kKey, "--market-codes", "200"});
    ASSERT_TRUE(printed("ready"));
    const std::size_t at = out.find("trade 127.0.0.1:");
    ASSERT_NE(at, std::string::npos) << out;
    handwire::Client client(static_cast<std::uint16_t>(std::stoul(out.substr(at + 16))));
    ASSERT_TRUE(client.connected());
    client.write(handwire::tradeRequestFrame("Action=150\r\nDirection=B\r\nStockCode=" + code +
                                             "\r\nPrice=\r\nIphoneKey=9\r\nZLib=3\r\n"));
    ASSERT_TRUE(client.readAtLeast(6));
    // The length sits at byte 2 of a six-byte head and counts only what follows, so the reply is
    // read in two steps: the head, then 6 + length bytes.
    const auto length = static_cast<std::size_t>(handwire::readLe32(client.received(), 2));
    ASSERT_TRUE(client.readAtLeast(6 + length));
    // The head is cut off because only the body is enciphered; the cipher must be undone before
    // the text can be inflated.
    const std::string text = handwire::inflateReply(handwire::cipher(client.take().substr(6), handwire::kKey));
    EXPECT_NE(text.find("\r\nErrorNo=0\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\r\nTitle=" + name + "\r\n"), std::string::npos) << text;
}

TEST_F(ProgramTest, TakesTheTradeKeyFromTheBundledSettings) {
    // Neither a key nor a bundle folder is given, so the key has to come from the settings the
    // program finds by default.
    start({"--quote-port", "0", "--trade-port", "0", "--info-port", "0", "--back-office-port", "0"});
    ASSERT_TRUE(printed("ready"));
    EXPECT_NE(out.find("trade 127.0.0.1:"), std::string::npos) << out;
    EXPECT_NE(out.find("information 127.0.0.1:"), std::string::npos) << out;
}

}  // namespace
