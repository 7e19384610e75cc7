// The home page's customer information (Action 25000) on the information
// listener: the rights row for the demo account in every form its login
// takes, a refusal for another account, and the error a test asks for.
#include "HandWire.h"
#include "testserver/AccountScript.h"
#include "testserver/CustomerInfoScript.h"
#include "testserver/TestServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

namespace account = testserver::account;
namespace customer = testserver::customer;
using testserver::Channel;

namespace {

class CustomerInfoTest : public ::testing::Test {
protected:
    void SetUp() override {
        controls = testserver::installAccountScript(server);
        ASSERT_TRUE(server.listen(Channel::Trade, 0));
        ASSERT_TRUE(server.listen(Channel::Info, 0));
        client = std::make_unique<handwire::Client>(server.port(Channel::Info));
        ASSERT_TRUE(client->connected());
    }

    handwire::DeskReply ask(const std::string& account) {
        return handwire::askTrade(*client, "Action=25000\r\nAccount=" + account +
                                               "\r\nAccountType=ZJACCOUNT\r\nCellIndex=" + account::kBranch +
                                               "\r\nIphoneKey=4711\r\nZLib=3\r\nReqno=9\r\n");
    }

    testserver::TestServer server{handwire::kKey};
    std::shared_ptr<testserver::AccountControls> controls;
    std::unique_ptr<handwire::Client> client;
};

}  // namespace

TEST_F(CustomerInfoTest, TheDemoAccountGetsItsRightsInCellEightOfRowOne) {
    const handwire::DeskReply reply = ask(account::kFundAccount);
    ASSERT_TRUE(reply.answered);
    EXPECT_EQ(reply["ErrorNo"], "0");
    EXPECT_EQ(reply["IphoneKey"], "4711");
    EXPECT_EQ(reply["Reqno"], "9");
    ASSERT_EQ(reply.grid.size(), 2u);
    const auto& row = reply.grid[1];
    ASSERT_EQ(row.size(), 13u) << "more than twelve cells, as the home page wants";
    EXPECT_EQ(row[0], account::kFundAccount);
    EXPECT_EQ(row[1], account::kAccount);
    EXPECT_EQ(row[8], account::gbk(customer::kRightsText));
    EXPECT_EQ(row[11], account::gbk(customer::kRiskCode));
    // Readable and unreadable columns alike.
    const std::string rights = customer::kRightsText;
    EXPECT_NE(rights.find("/80&投资晨报&1005&2/"), std::string::npos);
    EXPECT_NE(rights.find("/81&收盘综述&1006&3/"), std::string::npos);
    ASSERT_EQ(server.tradeRequests().size(), 1u);
    EXPECT_EQ(server.tradeRequests()[0].channel, Channel::Info);
}

// Every form of the demo account that its login takes is answered: as
// typed, and the fund-account forms a chosen branch completes it to.
TEST_F(CustomerInfoTest, EveryAccountFormTheLoginTakesIsAnswered) {
    struct Row {
        const char* account;
        bool answered;
    };
    const Row rows[] = {
        {"10880001", true},      {"010110880001", true}, {"880110880001", true}, {"000010880001", true},
        {"10110880001", false},  {"0010880001", false},  {"010110880002", false}, {"A10110880001", false},
        {"0101108800010", false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.account);
        const handwire::DeskReply reply = ask(r.account);
        ASSERT_TRUE(reply.answered);
        EXPECT_EQ(reply.errorNo(), r.answered ? 0 : customer::kUnknownCustomerError);
        EXPECT_EQ(reply.grid.size(), r.answered ? 2u : 0u);
        // The login's own reading of the account, which the script shares.
        EXPECT_EQ(account::accountOwner(r.account) == account::kAccount, r.answered);
    }
}

TEST_F(CustomerInfoTest, FailuresComeAsErrorReplies) {
    struct Row {
        const char* name;
        int failTimes;  // asked for; 0: none
        const char* account;
        int errorNo;
        const char* message;
    };
    const Row rows[] = {
        {"asked for", 1, account::kFundAccount, -9, "系统繁忙"},
        {"asked for twice in a row", 2, account::kFundAccount, customer::kUnknownCustomerError, ""},
        {"another account", 0, "10889999", customer::kUnknownCustomerError, customer::kUnknownCustomerMessage},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        if (r.failTimes) controls->failNext(customer::kCustomerInfo, r.errorNo, r.message, r.failTimes);
        for (int i = 0; i < std::max(1, r.failTimes); ++i) {
            const handwire::DeskReply reply = ask(r.account);
            ASSERT_TRUE(reply.answered);
            EXPECT_EQ(reply.errorNo(), r.errorNo);
            EXPECT_EQ(reply["ErrorMessage"], account::gbk(r.message));
            EXPECT_EQ(reply["IphoneKey"], "4711");
            EXPECT_TRUE(reply.grid.empty());
        }
        // The next one is answered again.
        EXPECT_EQ(ask(account::kFundAccount).errorNo(), 0);
    }
}
