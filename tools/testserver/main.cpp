// The loopback test server as a program, for running beside the client:
// listens on the ports the bundled settings name, the back office's of
// "BackOfficeHost" too, until it is killed (and does not start without them
// or their 8-character trade key, nor with one of them taken), and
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

#include "core/FirmSites.h"
#include "core/QMBCProfileManager.h"
#include "core/QMBStringFunctions.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

namespace {

constexpr int kBuiltInQuotePort = 8001;
constexpr int kBuiltInTradePort = 7778;
constexpr char kSettingsFile[] = "QMBSystermSetting.ini";
constexpr char kSettingsSection[] = "SystemSetting";
constexpr int kPushIntervalMs = 3000;

// The ports and the trade key as the client reads them from the shipped
// settings.
struct Settings {
    std::string path;
    std::string unreadable;  // why the file could not be read; empty when it was
    int quote = kBuiltInQuotePort;
    int trade = kBuiltInTradePort;
    int info = kBuiltInTradePort;
    int backOffice = 0;  // the port of the back office the client calls; 0: it names none
    std::optional<std::string> tradeKey;  // the cipher key the client reads from the same file
};

std::string bundleFolder() {
    const char* bundle = std::getenv("QMB_BUNDLE");
    return bundle && *bundle ? bundle : QMB_TESTSERVER_BUNDLE;
}

Settings readSettings() {
    Settings settings;
    settings.path = bundleFolder() + "/" + kSettingsFile;
    // The profile reads a missing file as an empty one: asked first, the
    // system says why it cannot be read.
    QFile file(QString::fromStdString(settings.path));
    if (!file.open(QIODevice::ReadOnly)) {
        settings.unreadable = file.errorString().toStdString();
        return settings;
    }
    file.close();
    QMBCProfileManager profile;
    profile.SetFileName(settings.path.c_str());
    profile.ReadIniFile();
    settings.quote = profile.GetInt(kSettingsSection, "HQServerPort", kBuiltInQuotePort);
    settings.trade = profile.GetInt(kSettingsSection, "JYServerPort", kBuiltInTradePort);
    settings.info = profile.GetInt(kSettingsSection, "ZXServerPort", kBuiltInTradePort);
    if (settings.info < 1) settings.info = settings.trade;
    FirmSites sites;
    sites.backOfficeHost = std::string(QMBBufferText(profile.GetString(kSettingsSection, FirmSites::kBackOfficeHostKey, "")));
    settings.backOffice = sites.BackOfficePort();
    const QMBCHqDataBuffer key = profile.GetString(kSettingsSection, "TradeCipherKey", "");
    if (key.IsValid() && key.size() > 0)
        settings.tradeKey.emplace(key.data(), static_cast<std::size_t>(key.size()));
    return settings;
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

    const Settings defaults = readSettings();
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
        {"back-office-port", "The account-opening back office's port; defaults to the one of the bundled "
                             "settings' BackOfficeHost (4080 when it names none); 0 lets the system pick one.",
         "port"},
        {"server-list", "The server list the speed test downloads (\"host&host&\"; default \"127.0.0.1&\").", "list"},
    });
    parser.process(app);

    const auto quotePort = portOption(parser, "quote-port", defaults.quote);
    const auto tradePort = portOption(parser, "trade-port", defaults.trade);
    const auto infoPort = portOption(parser, "info-port", defaults.info);
    // None when the settings name no back office.
    const auto backOfficePort = portOption(parser, "back-office-port", defaults.backOffice);
    if (!quotePort || !tradePort || !infoPort || !backOfficePort) {
        say(stderr, "a port must be a number from 0 to 65535");
        return 2;
    }
    // What the command line leaves to the settings file must come from it: a
    // server that cannot serve trade and information is no stand-in for the
    // client's servers, so it does not start.
    const bool allGiven = parser.isSet("quote-port") && parser.isSet("trade-port") &&
                          parser.isSet("info-port") && parser.isSet("back-office-port") &&
                          parser.isSet("trade-key");
    if (!allGiven && !defaults.unreadable.empty()) {
        say(stderr, "cannot read the settings file " + defaults.path + " (" + defaults.unreadable +
                        "): its ports and TradeCipherKey are needed");
        return 1;
    }
    std::string key, keyFrom;
    if (parser.isSet("trade-key")) {
        key = parser.value("trade-key").toStdString();
        keyFrom = "the --trade-key";
    } else if (defaults.tradeKey) {
        key = *defaults.tradeKey;
        keyFrom = "the TradeCipherKey of the settings file " + defaults.path;
    } else {
        say(stderr, "the settings file " + defaults.path + " has no TradeCipherKey");
        return 1;
    }
    if (key.size() != testserver::kTradeKeyLength) {
        say(stderr, keyFrom + " has " + std::to_string(key.size()) + " characters, not " +
                        std::to_string(testserver::kTradeKeyLength));
        return parser.isSet("trade-key") ? 2 : 1;
    }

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
    if (!server.listen(testserver::Channel::Trade, *tradePort, &error)) {
        say(stderr, error);
        return 1;
    }
    const bool shared = *infoPort == *tradePort && *tradePort != 0;
    if (!shared && !server.listen(testserver::Channel::Info, *infoPort, &error)) {
        say(stderr, error);
        return 1;
    }

    // The back office speaks SOAP on a port of its own, which the client
    // calls as every other: taken, it is not served and the server stops.
    testserver::KessBackOffice backOffice;
    if (parser.isSet("back-office-port") || defaults.backOffice > 0) {
        if (!backOffice.listen(*backOfficePort, &error)) {
            say(stderr, error);
            return 1;
        }
        say(stdout, "back office " + backOffice.url());
    }

    for (auto channel :
         {testserver::Channel::Quote, testserver::Channel::Trade, testserver::Channel::Info}) {
        if (server.port(channel))
            say(stdout, std::string(testserver::channelName(channel)) +
                            " 127.0.0.1:" + std::to_string(server.port(channel)));
    }
    say(stdout, "ready");
    return app.exec();
}
