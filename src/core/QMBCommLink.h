#pragma once
// What the configuration, the server lists and the login state tell the
// connections, and the little they ask of them. The core runtime only
// announces; the connection layer installs the link at start-up
// (InstallCommLink in comm) and acts on it. Without a link nothing is told
// and every question has the connections' start value.
#include "core/QMBCHqDataBuffer.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

// The three servers the client talks to.
enum class QMBServer { Quote, Trade, Info };

class QMBCommLink {
public:
    virtual ~QMBCommLink() = default;

    // The port the server's connection uses now.
    virtual std::int32_t Port(QMBServer server) const = 0;
    // The settings file named this host and port for the server: both are
    // taken as they are.
    virtual void ServerFromSettings(QMBServer server, const QMBCHqDataBuffer& host, std::int32_t port) = 0;
    // The server list chose this host for the server's connection.
    virtual void ServerChosen(QMBServer server, const QMBCHqDataBuffer& host) = 0;
    // The user fixed this host and port (none and 0 or less keep the
    // present ones; force replaces a host already known).
    virtual void ServerFixed(QMBServer server, const char* host, std::int32_t port, bool force) = 0;

    // The settings' OpenAutoRegist mode, which the request header reads.
    virtual void OpenAutoRegistRead(std::int32_t mode) = 0;
    // The settings' trade cipher key; false when it is not a usable key.
    virtual bool TradeCipherKeyRead(std::string_view key) = 0;

    // The service session record starts afresh with this version text and
    // device type.
    virtual void SessionRecordCleared(std::string_view version, std::int32_t mobileType) = 0;
    // The remembered system account and its password go into the session
    // record; false, the record unchanged, when one of them cannot be sent.
    virtual bool SetSystemAccount(std::string_view account, std::string_view password) = 0;
    // The system account and password the session record holds.
    virtual std::pair<std::string, std::string> SystemAccount() const = 0;

    // The stock trade login ended: the trade connection closes.
    virtual void StockTradeLoginEnded() = 0;
};

// The installed link (not owned), or none.
QMBCommLink* GetCommLink();
void SetCommLink(QMBCommLink* link);
// The server's port: the link's, or the connections' start value (quote
// 8001, trade 7778, information 7779) when none is installed.
std::int32_t QMBServerPort(QMBServer server);
