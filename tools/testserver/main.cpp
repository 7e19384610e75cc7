// The loopback test server as a program, for running beside the client:
// listens on the ports the bundled settings name until it is killed, and
// serves its market to the quote connection (code tables and files, and the
// quote feed with pushes every three seconds) and answers the trade and
// information requests of the demo account (account "10880001", trade
// password "135790"; see AccountScript.h).
#include "AccountScript.h"
#include "ChatScript.h"
#include "InfoScript.h"
#include "PackageSearchScript.h"
#include "KessBackOffice.h"
#include "QuoteFeed.h"
#include "QuoteMarket.h"
#include "ServiceScript.h"
#include "StatementScript.h"
#include "TestServer.h"
#include "TradeCipher.h"
#include "WebPages.h"

#include "core/QMBCProfileManager.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

namespace {

constexpr int kBuiltInQuotePort = 8001;
constexpr int kBuiltInTradePort = 7778;
constexpr int kBackOfficePort = 4080;
constexpr char kSettingsFile[] = "QMBSystermSetting.ini";
constexpr char kSettingsSection[] = "SystemSetting";
constexpr int kPushIntervalMs = 3000;

struct Ports {
    int quote = kBuiltInQuotePort;
    int trade = kBuiltInTradePort;
    int info = kBuiltInTradePort;
    std::string tradeKey;  // the cipher key the client reads from the same file
};

std::string bundleFolder() {
    const char* bundle = std::getenv("QMB_BUNDLE");
    return bundle && *bundle ? bundle : QMB_TESTSERVER_BUNDLE;
}

// The ports as the client reads them from the shipped settings.
Ports settingsPorts() {
    const std::string path = bundleFolder() + "/" + kSettingsFile;
    QMBCProfileManager profile;
    profile.SetFileName(path.c_str());
    profile.ReadIniFile();
    Ports ports;
    ports.quote = profile.GetInt(kSettingsSection, "HQServerPort", kBuiltInQuotePort);
    ports.trade = profile.GetInt(kSettingsSection, "JYServerPort", kBuiltInTradePort);
    ports.info = profile.GetInt(kSettingsSection, "ZXServerPort", kBuiltInTradePort);
    if (ports.info < 1) ports.info = ports.trade;
    const QMBCHqDataBuffer key = profile.GetString(kSettingsSection, "TradeCipherKey", "");
    if (key.IsValid() && key.size() > 0)
        ports.tradeKey.assign(key.data(), static_cast<std::size_t>(key.size()));
    return ports;
}

std::optional<std::uint16_t> portOption(const QCommandLineParser& parser, const QString& name,
                                        int fallback) {
    if (!parser.isSet(name)) {
        if (fallback < 0 || fallback > 65535) return std::nullopt;
        return static_cast<std::uint16_t>(fallback);
    }
    bool ok = false;
    const uint value = parser.value(name).toUInt(&ok);
    if (!ok || value > 65535) return std::nullopt;
    return static_cast<std::uint16_t>(value);
}

void say(std::FILE* stream, const std::string& line) {
    std::fprintf(stream, "qmbtestserver: %s\n", line.c_str());
    std::fflush(stream);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName("qmbtestserver");

    const Ports defaults = settingsPorts();
    QCommandLineParser parser;
    parser.setApplicationDescription(
        "Loopback quote, trade and information server for the client. Ports default to the "
        "bundled settings; 0 lets the system pick one.");
    parser.addHelpOption();
    parser.addOptions({
        {"quote-port", "Quote port.", "port"},
        {"trade-port", "Trade port.", "port"},
        {"info-port", "Information port (the trade listener serves it when equal).", "port"},
        {"trade-key", "The trade cipher key shared with the client (8 characters); defaults to the "
                      "bundled settings' TradeCipherKey.", "key"},
        {"market-codes", "Serve a generated market of this many codes instead of the small one.", "count"},
        {"back-office-port", "The account-opening back office's port (4080; 0 lets the system pick one).", "port"},
        {"server-list", "The server list the speed test downloads (\"host&host&\"; default \"127.0.0.1&\").", "list"},
    });
    parser.process(app);

    const auto quotePort = portOption(parser, "quote-port", defaults.quote);
    const auto tradePort = portOption(parser, "trade-port", defaults.trade);
    const auto infoPort = portOption(parser, "info-port", defaults.info);
    if (!quotePort || !tradePort || !infoPort) {
        say(stderr, "a port must be a number from 0 to 65535");
        return 2;
    }
    const std::string key =
        parser.isSet("trade-key") ? parser.value("trade-key").toStdString() : defaults.tradeKey;

    const int marketCodes = parser.isSet("market-codes") ? parser.value("market-codes").toInt() : 0;
    // A block counts its codes in 16 bits: 40 % of 80000 still fits.
    if (marketCodes < 0 || marketCodes > 80000) {
        say(stderr, "the market holds from 1 to 80000 codes");
        return 2;
    }
    const testserver::QuoteMarket market =
        marketCodes > 0 ? testserver::QuoteMarket::Generated(marketCodes) : testserver::QuoteMarket::Small();
    // Before the server: the trade side's price inquiries read it.
    testserver::QuoteFeed feed(market);

    testserver::TestServer server(key);
    server.setLogger([](const std::string& line) { say(stderr, line); });
    testserver::installAccountScript(server, &feed);
    testserver::installInfoScript(server);
    testserver::installStatementScript(server);
    testserver::installChatScript(server);
    testserver::installWebPages(server);
    testserver::installPackageSearchScript(server);
    auto service = std::make_shared<testserver::ServiceSettings>();
    if (parser.isSet("server-list")) service->serverList = parser.value("server-list").toStdString();
    testserver::installServiceScript(server, service);
    market.install(server);
    testserver::QuoteFeedScript quotes(server, feed);
    QTimer pushes;
    // After the close the next trading day opens, so a long run keeps moving.
    QObject::connect(&pushes, &QTimer::timeout, [&quotes, &feed] {
        if (feed.minute() < testserver::QuoteFeed::kMinutes - 1) {
            quotes.pushUpdates();
            return;
        }
        feed.newDay();
        quotes.pushCurrent();
    });
    pushes.start(kPushIntervalMs);

    std::string error;
    if (!server.listen(testserver::Channel::Quote, *quotePort, &error)) {
        say(stderr, error);
        return 1;
    }
    if (key.size() != testserver::kTradeKeyLength) {
        say(stderr, "no 8-character trade key: trade and information are not served");
    } else {
        if (!server.listen(testserver::Channel::Trade, *tradePort, &error)) {
            say(stderr, error);
            return 1;
        }
        const bool shared = *infoPort == *tradePort && *tradePort != 0;
        if (!shared && !server.listen(testserver::Channel::Info, *infoPort, &error)) {
            say(stderr, error);
            return 1;
        }
    }

    // The back office speaks SOAP on a port of its own; without it the
    // protocols are still served (several servers may run at once).
    const auto backOfficePort = portOption(parser, "back-office-port", kBackOfficePort);
    if (!backOfficePort) {
        say(stderr, "a port must be a number from 0 to 65535");
        return 2;
    }
    testserver::KessBackOffice backOffice;
    if (backOffice.listen(*backOfficePort, &error))
        say(stdout, "back office " + backOffice.url());
    else
        say(stderr, error + ": the back office is not served");

    for (auto channel :
         {testserver::Channel::Quote, testserver::Channel::Trade, testserver::Channel::Info}) {
        if (server.port(channel))
            say(stdout, std::string(testserver::channelName(channel)) +
                            " 127.0.0.1:" + std::to_string(server.port(channel)));
    }
    say(stdout, "ready");
    return app.exec();
}
