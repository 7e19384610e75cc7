#pragma once
// The test server's market on the quote connection of g_pComm, logged in:
// what the loopback tests of quote windows and screens stand on.
#include "ManagerTestSupport.h"
#include "comm/QMBCCommDataManager.h"
#include "support/TestSupport.h"
#include "testserver/QuoteFeed.h"
#include "testserver/TestServer.h"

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

  testserver::TestServer server{kKey};
  testserver::QuoteFeed market;
  testserver::QuoteFeedScript script{server, market};
  ScopedComm comm;
  RecordingListener wire;
  int connection = 0;
};

} // namespace mgrtest
