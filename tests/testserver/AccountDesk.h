#pragma once
// A test's trade desk on the demo account: a fresh server with the account
// script and a client on its trade channel.
#include "HandWire.h"
#include "testserver/AccountScript.h"
#include "testserver/TestServer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace handwire {

class AccountDeskTest : public ::testing::Test {
public:
    void SetUp() override { restart(); }

    // A new server and client: the book as it starts.
    void restart() {
        client.reset();
        server = std::make_unique<testserver::TestServer>(kKey);
        controls = testserver::installAccountScript(*server);
        ASSERT_TRUE(server->listen(testserver::Channel::Trade, 0));
        client = std::make_unique<Client>(server->port(testserver::Channel::Trade));
        ASSERT_TRUE(client->connected());
    }

    // The request's lines with the token, the requester key and the next Reqno.
    DeskReply askAs(const std::string& lines, const std::string& token, int key) {
        const std::string text = lines + "Token=" + token + "\r\nIphoneKey=" + std::to_string(key) +
                                 "\r\nZLib=3\r\nReqno=" + std::to_string(++reqno) + "\r\n";
        return askTrade(*client, text);
    }

    std::unique_ptr<testserver::TestServer> server;
    std::shared_ptr<testserver::AccountControls> controls;
    std::unique_ptr<Client> client;
    int reqno = 0;
};

}  // namespace handwire
