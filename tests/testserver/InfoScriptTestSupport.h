#pragma once
// A client on the information listener of a test server with the
// information script installed, asking one request at a time.
#include "HandWire.h"
#include "comm/CommNotifyInfo.h"
#include "comm/QMBCJyDataParse.h"
#include "testserver/InfoScript.h"
#include "testserver/TestServer.h"

#include <gtest/gtest.h>

#include <cstdint>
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

    // Asks one request text and hands the whole reply to parser, as the
    // connection manager hands a complete answer.
    void askAndParse(const std::string& request, QMBCJyDataParse& parser) {
        std::string reply = ask(request);
        CommNotifyInfo info;
        info.m_nMsgType = COMM_MSG_DATA;
        info.m_nEvent = COMM_EVENT_RECEIVE;
        info.m_nStage = COMM_STAGE_COMPLETE;
        info.m_nTotal = static_cast<std::int32_t>(reply.size());
        info.m_nSoFar = info.m_nTotal;
        info.m_pData = reply.data();
        parser.NewExecute(&info);
    }

    testserver::TestServer server{handwire::kKey};
    std::shared_ptr<testserver::InfoControls> controls;
    std::unique_ptr<handwire::Client> client;
};

}  // namespace infotest
