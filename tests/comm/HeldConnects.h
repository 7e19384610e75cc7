#pragma once
// Connects that the test holds: while holding, a TCP client's connect is
// started and neither made nor failed, as a server out of reach behind a
// silent network leaves it, until the test lets it go through (Release) or
// has the system give up on it (Fail). Not holding, clients connect at once
// as ever. One is made for each test by mgrtest::ScopedComm; it takes over
// the TCP clients only once asked to hold.
#include "platform/QtTcpClient.h"
#include "platform/TcpClient.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace mgrtest {

class HeldConnects {
public:
    HeldConnects() { s_current = this; }
    ~HeldConnects() {
        if (m_installed) platform::setTcpClientFactory(nullptr);
        for (Client* client : m_clients) client->m_owner = nullptr;
        if (s_current == this) s_current = nullptr;
    }
    HeldConnects(const HeldConnects&) = delete;
    HeldConnects& operator=(const HeldConnects&) = delete;

    // The one of the running test, or none.
    static HeldConnects* current() { return s_current; }

    // Connects started from now on are held.
    void Hold() {
        install();
        m_holding = true;
    }
    // Connects started from now on to this port are held (a port no test
    // server takes: theirs are the system's).
    void HoldPort(std::uint16_t port) {
        install();
        m_heldPort = port;
    }
    // Connects started from now on go through; those held stay held.
    void PassThrough() {
        m_holding = false;
        m_heldPort = 0;
    }
    // How many connects are held now.
    int HeldCount() const {
        int n = 0;
        for (const Client* client : m_clients) n += client->m_held ? 1 : 0;
        return n;
    }
    // Every held connect goes through to the address it was given.
    void Release() {
        while (Client* client = firstHeld()) client->Release();
    }
    // The system gives up on every held connect: each reports that it failed
    // (which may end the client, and others with it).
    void Fail() {
        while (Client* client = firstHeld()) client->Fail();
    }

private:
    class Client : public platform::TcpClient {
    public:
        explicit Client(HeldConnects& owner) : m_owner(&owner) {
            m_inner.setCallbacks({[this] { m_callbacks.call(&Callbacks::connected); },
                                  [this] { m_callbacks.call(&Callbacks::readable); },
                                  [this](long tag) { m_callbacks.call(&Callbacks::written, tag); },
                                  [this](const std::string& e) { m_callbacks.call(&Callbacks::connectFailed, e); },
                                  [this](const std::string& e) { m_callbacks.call(&Callbacks::closed, e); }});
        }
        ~Client() override {
            if (m_owner) std::erase(m_owner->m_clients, this);
        }
        bool connectToHost(const std::string& host, std::uint16_t port) override {
            m_writes.clear();
            if (!m_owner || !m_owner->holds(port)) {
                m_held = false;
                return m_inner.connectToHost(host, port);
            }
            if (host.empty() || port == 0) return false;
            m_inner.close();
            m_host = host;
            m_port = port;
            m_held = true;
            return true;
        }
        bool write(std::string bytes, long tag) override {
            if (!m_held) return m_inner.write(std::move(bytes), tag);
            m_writes.emplace_back(std::move(bytes), tag);
            return true;
        }
        void close() override {
            m_held = false;
            m_writes.clear();
            m_inner.close();
        }
        bool isConnected() const override { return !m_held && m_inner.isConnected(); }
        std::size_t read(char* into, std::size_t max) override { return m_held ? 0 : m_inner.read(into, max); }

        void Release() {
            if (!m_held) return;
            m_held = false;
            if (!m_inner.connectToHost(m_host, m_port)) ADD_FAILURE() << "a held connect did not start";
            for (auto& [bytes, tag] : std::exchange(m_writes, {})) m_inner.write(std::move(bytes), tag);
        }
        void Fail() {
            if (!m_held) return;
            m_held = false;
            m_writes.clear();
            m_callbacks.call(&Callbacks::connectFailed, std::string("Connection timed out"));
        }

        HeldConnects* m_owner;
        bool m_held = false;

    private:
        platform::QtTcpClient m_inner;
        std::string m_host;
        std::uint16_t m_port = 0;
        std::vector<std::pair<std::string, long>> m_writes;
    };

    // The clients are ours from the first hold on: until then another
    // factory a test installed stays.
    void install() {
        if (m_installed) return;
        m_installed = true;
        platform::setTcpClientFactory([this] {
            auto client = std::make_unique<Client>(*this);
            m_clients.push_back(client.get());
            return client;
        });
    }
    bool holds(std::uint16_t port) const { return m_holding || (m_heldPort != 0 && port == m_heldPort); }
    Client* firstHeld() const {
        for (Client* client : m_clients)
            if (client->m_held) return client;
        return nullptr;
    }

    inline static HeldConnects* s_current = nullptr;
    bool m_installed = false;
    bool m_holding = false;
    std::uint16_t m_heldPort = 0;
    std::vector<Client*> m_clients;
};

}  // namespace mgrtest
