/*
 * Carries what the core runtime learns about servers, keys and accounts into the connection
 * layer's globals. The runtime calls one static link object through the QMBCommLink interface.
 * hostOf and portOf map a server kind to its global, and the overrides write through the
 * references they return.
 */
#include "comm/CommLink.h"

#include "comm/JYServiceLoginData.h"
#include "comm/QMBCCommDataManager.h"
#include "comm/QMBCExchangeComm.h"
#include "comm/QMBExchangeDealRequest.h"
#include "comm/TradeCipher.h"
#include "core/QMBCommLink.h"

#include <memory>

namespace {

std::unique_ptr<QMBCHqDataBuffer>& hostOf(QMBServer server) {
    switch (server) {
    case QMBServer::Quote: return g_curHQConnect;
    case QMBServer::Trade: return g_curJYConnect;
    case QMBServer::Info: break;
    }
    // Info leaves the switch and lands here, so a value outside the enumerators also gets the
    // information connection's host.
    return g_curZXConnect;
}

std::int32_t& portOf(QMBServer server) {
    switch (server) {
    case QMBServer::Quote: return g_nHQPort;
    case QMBServer::Trade: return g_nJYPort;
    case QMBServer::Info: break;
    }
    return g_nZXPort;
}

void setHost(QMBServer server, const QMBCHqDataBuffer& host) {
    std::unique_ptr<QMBCHqDataBuffer>& current = hostOf(server);
    // The host record is made on first use and later assigned in place, so its address stays the
    // same across changes.
    if (!current) current = std::make_unique<QMBCHqDataBuffer>();
    *current = host;
}

class ConnectionsLink final : public QMBCommLink {
public:
    std::int32_t Port(QMBServer server) const override { return portOf(server); }

    void ServerFromSettings(QMBServer server, const QMBCHqDataBuffer& host, std::int32_t port) override {
        portOf(server) = port;
        setHost(server, host);
    }

    // Only the host changes; the port keeps its last value.
    void ServerChosen(QMBServer server, const QMBCHqDataBuffer& host) override { setHost(server, host); }

    void ServerFixed(QMBServer server, const char* host, std::int32_t port, bool force) override {
        switch (server) {
        case QMBServer::Quote: QMBCCommDataManager::SetHQAddress(host, port, force); return;
        case QMBServer::Trade: QMBCCommDataManager::SetJYAddress(host, port, force); return;
        case QMBServer::Info: QMBCCommDataManager::SetZXAddress(host, port, force); return;
        }
    }

    void OpenAutoRegistRead(std::int32_t mode) override { QMBExchangeDealRequest::m_nOpenAutoRegist = mode; }

    bool TradeCipherKeyRead(std::string_view key) override { return SetTradeCipherKey(key); }

    void SessionRecordCleared(std::string_view version, std::int32_t mobileType) override {
        *g_pJYLoginData = JYServiceLoginData{};
        // The whole record has just been blanked, account and password included, so an account
        // must be set after this call to last.
        JYServiceLoginData::CopyField(g_pJYLoginData->m_version, version);
        g_pJYLoginData->m_nMobileType = mobileType;
    }

    bool SetSystemAccount(std::string_view account, std::string_view password) override {
        // Both values are tried on a scratch record first. If either copy fails, the session
        // record keeps its old pair instead of a new account beside an old password.
        JYServiceLoginData probe{};
        if (!JYServiceLoginData::CopyField(probe.m_mobilecode, account) ||
            !JYServiceLoginData::CopyField(probe.m_checkKey, password))
            return false;
        JYServiceLoginData::CopyField(g_pJYLoginData->m_mobilecode, account);
        JYServiceLoginData::CopyField(g_pJYLoginData->m_checkKey, password);
        return true;
    }

    std::pair<std::string, std::string> SystemAccount() const override {
        return {std::string(JYServiceLoginData::FieldText(g_pJYLoginData->m_mobilecode)),
                std::string(JYServiceLoginData::FieldText(g_pJYLoginData->m_checkKey))};
    }

    void StockTradeLoginEnded() override {
        // There may be no trade connection when the login ends.
        if (g_pExchangeComm) g_pExchangeComm->Disconnect();
    }
};

}  // namespace

void InstallCommLink() {
    // Static, because the runtime keeps using the pointer after this function returns; a repeated
    // call passes the same object.
    static ConnectionsLink link;
    SetCommLink(&link);
}
