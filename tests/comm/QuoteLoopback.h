#pragma once
// The test server's market on the quote connection of g_pComm, logged in:
// what the loopback tests of quote windows and screens stand on.
#include "ManagerProbe.h"
#include "ManagerTestSupport.h"
#include "comm/QMBCCommDataManager.h"
#include "support/TestSupport.h"
#include "testserver/QuoteFeed.h"
#include "testserver/TestServer.h"

#include <algorithm>
#include <string>
#include <vector>

namespace mgrtest {

class QuoteLoopback {
public:
  QuoteLoopback() = default;
  // The server's feed made from a market, as the running test server's is.
  explicit QuoteLoopback(testserver::QuoteFeed feed) : market(std::move(feed)) {}
  QuoteLoopback(const QuoteLoopback &) = delete;
  QuoteLoopback &operator=(const QuoteLoopback &) = delete;
  // Off the connection before the globals go with `comm`.
  ~QuoteLoopback() {
    if (g_pComm)
      g_pComm->Remove(&wire);
  }

  // Listens on a free port, points the quote manager at it and connects;
  // true once the server has answered the login.
  [[nodiscard]] bool connect() {
    if (!server.listen(testserver::Channel::Quote, 0))
      return false;
    QMBCCommDataManager::InitAllComm();
    QMBCCommDataManager::SetHQAddress(
        "127.0.0.1", server.port(testserver::Channel::Quote), true);
    g_pComm->Add(&wire);
    QMBCCommDataManager::InitComm(nullptr, 0);
    if (!testsupport::processEventsUntil(
            [&] { return !wire.received().empty(); }))
      return false;
    connection = server.lastConnection(testserver::Channel::Quote);
    return true;
  }

  // Sends a frame the server echoes and waits for the echo. The server
  // answers frames in the order they come and the client hands on answers in
  // the order they arrive, so every quote request sent before it has had its
  // answer by then. The frame's type is one that no window or loader takes.
  [[nodiscard]] bool answered() {
    constexpr std::uint16_t kEchoType = 0x9F01;
    if (!server.quoteHandler(kEchoType))
      server.setQuoteHandler(kEchoType, [](const testserver::QuoteFrame &f) {
        return std::vector<std::string>{f.payload};
      });
    std::string echo(16, '\0');
    echo[0] = static_cast<char>(kEchoType & 0xFF);
    echo[1] = static_cast<char>(kEchoType >> 8);
    echo[8] = static_cast<char>(++m_echoes);
    echo[9] = static_cast<char>(m_echoes >> 8);
    if (!g_pComm)
      return false;
    ManagerProbe::SendData(*g_pComm, echo.data(), static_cast<std::int32_t>(echo.size()));
    return testsupport::processEventsUntil([&] {
      const std::vector<std::string> got = wire.received();
      return std::find(got.begin(), got.end(), echo) != got.end();
    });
  }

  testserver::TestServer server{kKey};
  testserver::QuoteFeed market;
  testserver::QuoteFeedScript script{server, market};
  ScopedComm comm;
  RecordingListener wire;
  int connection = 0;

private:
  int m_echoes = 0;
};

} // namespace mgrtest
