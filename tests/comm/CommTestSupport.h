#pragma once
// Helpers of the communication tests: a manager that records what its
// session reports, a TCP client the test drives by hand, a loopback peer on
// real sockets, and a debug log switched on in a fresh home.
#include "comm/QMBCCommMsgBase.h"
#include "core/QMBCDisStyleObj.h"
#include "core/QMBCMacFilePath.h"
#include "platform/TcpClient.h"
#include "support/TestSupport.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace commtest {

// Bytes from a hex text such as "D3 07 08 00".
inline std::string bytes(const std::string& hex) {
    std::string out;
    std::string digits;
    for (char c : hex) {
        if (c == ' ') continue;
        digits += c;
        if (digits.size() == 2) {
            out += static_cast<char>(std::stoi(digits, nullptr, 16));
            digits.clear();
        }
    }
    return out;
}

inline std::string le32(std::int32_t v) {
    std::string out(4, '\0');
    for (int i = 0; i < 4; ++i) out[i] = static_cast<char>((static_cast<std::uint32_t>(v) >> (8 * i)) & 0xFF);
    return out;
}

// A quote frame as the server writes it.
inline std::string quoteFrame(const std::string& payload) {
    return "2003" + le32(static_cast<std::int32_t>(payload.size())) + payload;
}

// A trade frame as the server writes it.
inline std::string tradeFrame(const std::string& payload) {
    return bytes("D3 07") + le32(static_cast<std::int32_t>(payload.size())) + payload;
}

struct Record {
    std::int32_t kind = 0;
    std::int32_t event = 0;
    std::int32_t stage = 0;
    std::int32_t total = 0;
    std::int32_t soFar = 0;
    std::int32_t loginType = 0;
    bool hasSocket = false;
    std::string data;  // the first soFar bytes
};

// A connection manager that keeps a copy of every record.
class RecordingManager : public QMBCCommMsgBase {
public:
    std::uint32_t OnCommNotify(platform::MsgParam, CommNotifyInfo* info) override {
        Record r;
        r.kind = info->m_nMsgType;
        r.event = info->m_nEvent;
        r.stage = info->m_nStage;
        r.total = info->m_nTotal;
        r.soFar = info->m_nSoFar;
        r.loginType = info->m_nLoginType;
        r.hasSocket = info->m_pSocket != nullptr;
        if (info->m_pData && info->m_nSoFar > 0) r.data.assign(info->m_pData, static_cast<std::size_t>(info->m_nSoFar));
        records.push_back(r);
        if (onNotify) onNotify(*info);
        return 0;
    }

    std::vector<Record> of(std::int32_t event, std::int32_t stage) const {
        std::vector<Record> out;
        for (const Record& r : records)
            if (r.event == event && r.stage == stage) out.push_back(r);
        return out;
    }
    // Of any stage.
    std::vector<Record> of(std::int32_t event) const {
        std::vector<Record> out;
        for (const Record& r : records)
            if (r.event == event) out.push_back(r);
        return out;
    }
    // Payloads of complete received frames, in order.
    std::vector<std::string> received() const {
        std::vector<std::string> out;
        for (const Record& r : of(COMM_EVENT_RECEIVE, COMM_STAGE_COMPLETE)) out.push_back(r.data);
        return out;
    }

    std::vector<Record> records;
    std::function<void(const CommNotifyInfo&)> onNotify;
};

// A TCP client the test drives: it keeps every write and reports nothing
// until told to.
class FakeTcpClient : public platform::TcpClient {
public:
    bool connectToHost(const std::string& host, std::uint16_t port) override {
        connects.push_back(host + ":" + std::to_string(port));
        m_open = !host.empty() && port != 0;
        return m_open;
    }
    bool write(std::string bytes, long) override {
        if (!m_open || refuseWrites) return false;
        writes.push_back(std::move(bytes));
        return true;
    }
    void close() override {
        m_open = false;
        ++closes;
    }
    bool isConnected() const override { return m_open; }
    std::size_t read(char* into, std::size_t max) override {
        const std::size_t n = std::min(max, m_arrived.size() - m_taken);
        if (n > 0) std::memcpy(into, m_arrived.data() + m_taken, n);
        m_taken += n;
        ++reads;
        lastInto = into;
        return n;
    }

    // Each calls as the real client does: the handler may destroy this
    // client.
    void connected() { call(&Callbacks::connected); }
    void finishWrite() { call(&Callbacks::written, 0L); }
    // The bytes come and are announced; what the reader leaves waits.
    void read(const std::string& bytes) {
        m_arrived.erase(0, m_taken);
        m_taken = 0;
        m_arrived += bytes;
        call(&Callbacks::readable);
    }
    std::size_t unread() const { return m_arrived.size() - m_taken; }
    void dropped(const std::string& error = "") { call(&Callbacks::closed, error); }
    void refused(const std::string& error) { call(&Callbacks::connectFailed, error); }

    std::string written() const {
        std::string all;
        for (const std::string& w : writes) all += w;
        return all;
    }

    std::vector<std::string> connects;
    std::vector<std::string> writes;
    int closes = 0;
    // Calls of read(into, max), and where the last one wrote.
    int reads = 0;
    const char* lastInto = nullptr;
    bool refuseWrites = false;

private:
    template <class Callback, class... Args>
    void call(Callback Callbacks::*callback, const Args&... args) {
        m_callbacks.call(callback, args...);
    }

    bool m_open = false;
    std::string m_arrived;
    std::size_t m_taken = 0;
};

// Installs FakeTcpClient as the TCP client of the scope; `last` is the most
// recent one made.
class ScopedFakeTcp {
public:
    ScopedFakeTcp() {
        platform::setTcpClientFactory([this] {
            auto client = std::make_unique<FakeTcpClient>();
            last = client.get();
            return client;
        });
    }
    ~ScopedFakeTcp() { platform::setTcpClientFactory(nullptr); }
    FakeTcpClient* last = nullptr;
};

// A peer on 127.0.0.1 that accepts one client, keeps what it sends and
// writes what the test gives it.
class LoopbackPeer {
public:
    LoopbackPeer() {
        m_server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&m_server, &QTcpServer::newConnection, [this] {
            m_client = m_server.nextPendingConnection();
            QObject::connect(m_client, &QTcpSocket::readyRead, [this] { received += m_client->readAll().toStdString(); });
            QObject::connect(m_client, &QTcpSocket::disconnected, [this] { clientGone = true; });
        });
    }
    std::int32_t port() const { return m_server.serverPort(); }
    bool waitForClient() { return testsupport::processEventsUntil([&] { return m_client != nullptr; }); }
    bool waitForBytes(std::size_t n) { return testsupport::processEventsUntil([&] { return received.size() >= n; }); }
    // Writes the pieces one by one, each as its own read on the other side.
    void send(const std::string& bytes) {
        m_client->write(bytes.data(), static_cast<qint64>(bytes.size()));
        m_client->flush();
    }
    void closeClient() { m_client->disconnectFromHost(); }
    bool waitForClientGone() { return testsupport::processEventsUntil([&] { return clientGone; }); }

    std::string received;
    bool clientGone = false;

private:
    QTcpServer m_server;
    QTcpSocket* m_client = nullptr;
};

// The debug log switched on, in a fresh home.
class DebugLogOn {
public:
    DebugLogOn() : m_dir(true) {
        QMBCMacFilePath::ResetPathCache();
        g_pDefStyle = std::make_unique<QMBCDisStyleObj>();
        g_pDefStyle->m_nDebugInfo = 1;
    }
    ~DebugLogOn() {
        g_pDefStyle.reset();
        QMBCMacFilePath::ResetPathCache();
    }
    std::string log() const { return testsupport::debugLogUnder(m_dir.path()); }

private:
    testsupport::TempDir m_dir;
};

}  // namespace commtest
