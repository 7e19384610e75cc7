#pragma once
// A client on the information listener of a test server with the
// information script installed, asking one request at a time.
#include "HandWire.h"
#include "testserver/InfoScript.h"
#include "testserver/TestServer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace infotest {

class InfoScriptTest : public ::testing::Test {
protected:
    void SetUp() override {
        controls = testserver::installInfoScript(server);
        ASSERT_TRUE(server.listen(testserver::Channel::Info, 0));
        client = std::make_unique<handwire::Client>(server.port(testserver::Channel::Info));
        ASSERT_TRUE(client->connected());
    }

    // The text of the reply to one request text.
    std::string ask(const std::string& request) {
        client->write(handwire::tradeRequestFrame(request));
        if (!client->readAtLeast(6)) return "<no header>";
        const auto length = static_cast<std::size_t>(handwire::readLe32(client->received(), 2));
        if (!client->readAtLeast(6 + length)) return "<short>";
        const std::string payload = client->take().substr(6);
        return handwire::inflateReply(handwire::cipher(payload, handwire::kKey));
    }

    testserver::TestServer server{handwire::kKey};
    std::shared_ptr<testserver::InfoControls> controls;
    std::unique_ptr<handwire::Client> client;
};

}  // namespace infotest
