// Each request family end to end: the real builder, the trade or information
// dispatcher, the loopback server answering as the demo account, and back
// through the dispatcher to exactly the screen that asked.
#include "ManagerProbe.h"
#include "ManagerTestSupport.h"
#include "comm/DealRequestRecords.h"
#include "comm/QMBCInfoBase.h"
#include "comm/QMBExchangeDealRequest.h"
#include "support/TestSupport.h"
#include "testserver/AccountScript.h"
#include "testserver/TestServer.h"

#include "comm/QMBCSession.h"
#include "probes/MoneyRequestProbe.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

using mgrtest::cells;
using mgrtest::ScopedComm;
using testserver::Channel;
using testserver::TestServer;
using testsupport::processEventsUntil;
namespace account = testserver::account;

namespace {

using Rows = std::vector<std::vector<std::string>>;
using Fields = std::map<std::string, std::string>;

// A screen of one action: keeps the replies that carry its key and action.
class Requester : public CCommMsg {
public:
    // One accepted reply, copied into the screen's own strings so that the checks can read it
    // after the notification has returned and the parsed reply is out of reach.
    struct Kept {
        std::int32_t errorNo = 0;
        Fields fields;  // the watched keys that were present
        Rows grid;
    };

    // The key is built from this object's own address, so two screens alive at once with the same
    // action can still be told apart by key.
    Requester(std::string action, std::vector<std::string> watched)
        : m_key(this), m_action(std::move(action)), m_watched(std::move(watched)) {}

    std::int32_t key() const { return m_key.value(); }

    // Filters in two stages: anything that is not a parsed reply is ignored uncounted, then a
    // parsed reply is counted and kept only if both key and action match. It returns 0 on every
    // path, whether or not the reply was kept.
    std::uint32_t OnCommNotify(platform::MsgParam wParam, CommNotifyInfo*) override {
        const QMBCJyDataParse* parse = wParam.as<QMBCJyDataParse>();
        if (!parse) return 0;
        // Counted before the key and action test, so that a test can tell a reply that was offered
        // and turned down from one that did not arrive here at all.
        ++offered;
        if (!parse->IsIphoneKey(key()) || !parse->IsAction(m_action.c_str())) return 0;
        Kept k;
        k.errorNo = parse->GetErrorNo();
        // A watched key that is missing or invalid leaves no entry, not an empty one. Comparing
        // the whole map therefore catches a missing field as well as a wrong value.
        for (const std::string& name : m_watched) {
            const auto value = parse->GetByName(name.c_str());
            // The string is built from pointer and size, so the value need not end in a zero and a
            // zero byte inside it would not cut it short.
            if (value && value->IsValid())
                k.fields[name] = std::string(value->data(), static_cast<std::size_t>(value->size()));
        }
        k.grid = cells(parse->m_ayRetGrid);
        kept.push_back(std::move(k));
        return 0;
    }

    int offered = 0;
    std::vector<Kept> kept;

private:
    platform::RequesterKey m_key;
    std::string m_action;
    std::vector<std::string> m_watched;
};

// The watch list comes from the expected fields, so a reply field that is not expected goes
// unseen. With no expected fields the list is empty and the kept map stays empty too.
std::vector<std::string> keysOf(const Fields& fields) {
    std::vector<std::string> keys;
    for (const auto& [key, value] : fields) keys.push_back(key);
    return keys;
}

// Hands a written request to a dispatcher, as the screens of the builders
// that do not send do.
bool sendOn(QMBCExchangeComm* dispatcher, const QMBCHqDataBuffer& buffer) {
    // The tests run left to right, so a null dispatcher is not called and an empty buffer is not
    // sent. True means only that SendData returned a positive result; the reply comes later and
    // has to be waited for.
    return dispatcher && buffer.size() > 0 && dispatcher->SendData(buffer.data(), buffer.size()) > 0;
}

// A money request goes out on the trade session, as the confirmed-request
// service has it sent (that service is the shell's, above these layers).
bool sendMoney(const QMBMoneyRequest& request) {
    // The text is taken out of the request first and must outlive the Send call, which is given a
    // bare pointer and a length. A missing session or an empty text gives false without sending.
    const std::string text = QMBMoneyRequestProbe::Text(request);
    QMBCSession* session = ManagerProbe::Session(g_pExchangeCommManager);
    // The money road's pass, as the dispatcher's money send hands it over.
    return session && !text.empty() &&
           session->Send(text.data(), static_cast<std::int32_t>(text.size()), QMBMoneyRequestProbe::Pass()) > 0;
}

// Builds the login record for the trade logins in both the good and the refused cases, so these
// differ only in key, account and password. Fields not set here stay zero from the braces.
JYLoginData stockLogin(std::int32_t key, const char* account, const char* password) {
    JYLoginData d{};
    d.m_nKey = key;
    SetRecordField(d.m_accountType, "ZJACCOUNT");
    SetRecordField(d.m_account, account);
    SetRecordField(d.m_cellIndex, account::kBranch);
    SetRecordField(d.m_strPwd, password);
    return d;
}

class EndToEndRequestsTest : public ::testing::Test {
protected:
    // The order matters: the script is installed and both channels listen before the client side
    // is given any address. A failed ASSERT here ends the setup, and gtest then skips the test
    // body.
    void SetUp() override {
        testserver::installAccountScript(server);
        // Port 0 lets the system choose a free port, which is why the addresses below ask the
        // server for its port, and can do so only after listen has succeeded.
        ASSERT_TRUE(server.listen(Channel::Trade, 0));
        ASSERT_TRUE(server.listen(Channel::Info, 0));
        JYServiceLoginData& r = *g_pJYLoginData;
        JYServiceLoginData::CopyField(r.m_version, "1.02.038");
        JYServiceLoginData::CopyField(r.m_mobilecode, "13800138000");
        JYServiceLoginData::CopyField(r.m_checkKey, "CK9");
        r.m_nMobileType = 3;
        r.m_nSlot = 3;
        // The request writer's state is static, so it outlives the fixture. Resetting it here and
        // again in TearDown keeps one test's requests from affecting the next.
        QMBExchangeDealRequest::ResetWriterState(0);
        QMBCCommDataManager::InitAllComm();
        QMBCCommDataManager::SetJYAddress("127.0.0.1", server.port(Channel::Trade), true);
        QMBCCommDataManager::SetZXAddress("127.0.0.1", server.port(Channel::Info), true);
        ASSERT_EQ(QMBCCommDataManager::InitExchangeComm(nullptr, 0, false), 1);
        ASSERT_EQ(QMBCCommDataManager::InitExchangeCommZX(nullptr, 0, false), 1);
        // A return of 1 from the two init calls is not taken as proof of a connection. Events are
        // run until both sessions report one, since the tests send straight away.
        ASSERT_TRUE(processEventsUntil([] {
            const QMBCSession* trade = ManagerProbe::Session(g_pExchangeCommManager);
            const QMBCSession* info = ManagerProbe::Session(g_pExchangeCommManagerZX);
            return trade && trade->IsConnect() && info && info->IsConnect();
        }));
    }

    void TearDown() override { QMBExchangeDealRequest::ResetWriterState(0); }

    // Members are destroyed in reverse order: comm goes first, while the server and the event loop
    // still exist, and the loop goes last. Keep this order when adding members.
    testsupport::ScopedVirtualRunLoop loop;
    TestServer server{mgrtest::kKey};
    ScopedComm comm;
};

}  // namespace

// Runs the table on one fixture, in order. Each case registers two screens that differ only in
// key, sends for one of them, and checks that the reply is kept there and turned down by the
// other.
TEST_F(EndToEndRequestsTest, EachFamilyReachesOnlyTheScreenThatAsked) {
    struct Case {
        const char* name;
        const char* action;
        Channel channel;
        // Writes and sends the request as the screen with this key.
        std::function<bool(std::int32_t key)> send;
        Fields fields;  // beside ErrorNo 0
        Rows grid;
    };
    const Case cases[] = {
        {"service login", "223", Channel::Trade,
         [](std::int32_t key) {
             // SysLogin only writes into the buffer, so the case sends it itself. The query and
             // inquiry cases call no send helper, because their builders send the request
             // themselves.
             QMBCHqDataBuffer b;
             return QMBExchangeDealRequest::SysLogin(&b, key) > 0 && sendOn(g_pExchangeComm.get(), b);
         },
         {{"ErrorMessage", account::gbk(account::kServiceLoginMessage)}, {"password", account::kUserCheckKey}},
         {}},
        {"stock trade login", "100", Channel::Trade,
         [](std::int32_t key) {
             const JYLoginData login = stockLogin(key, account::kAccount, account::kPassword);
             QMBCHqDataBuffer b;
             return QMBExchangeDealRequest::JYLogin(&login, &b) > 0 && sendOn(g_pExchangeComm.get(), b);
         },
         {{"Token", account::kToken},
          {"UserName", account::gbk(account::kUserName)},
          {"FundAccount", account::kFundAccount},
          {"KHBranch", account::kBranch}},
         account::bankRows()},
        {"money query", "116", Channel::Trade,
         [](std::int32_t key) {
             QMBCHqDataBuffer b;
             return QMBExchangeDealRequest::GetSimpleQuest("116", key, &b) > 0;
         },
         {{"UsableIndex", "2"}},
         account::moneyRows()},
        {"position query", "117", Channel::Trade,
         [](std::int32_t key) {
             GetQuestInfo q{};
             q.m_nKey = key;
             SetRecordField(q.m_action, "117");
             // The 20 asked for here matches the page expected below, positionPage(0, 20). The
             // reply's MaxCount is checked against kPositionRecords instead, not against this
             // number.
             q.m_nMaxCount = 20;
             QMBCHqDataBuffer b;
             return QMBExchangeDealRequest::GetQuestDate(&q, &b, true) > 0;
         },
         {{"StockIndex", "0"},
          {"StockNameIndex", "1"},
          {"KYIndex", "3"},
          {"KeepPriceIndex", "4"},
          {"MaxCount", std::to_string(account::kPositionRecords)}},
         account::positionPage(0, 20)},
        {"buy inquiry", "150", Channel::Trade,
         [](std::int32_t key) {
             JYInquireStockData d{};
             d.m_nKey = key;
             SetRecordField(d.m_stockCode, "600000");
             // The price is part of the buy question; the sell inquiry below leaves it zeroed. The
             // expected Volume of 2 equals the number of holder rows under the heading row.
             SetRecordField(d.m_price, "7.30");
             d.m_nMaxCount = 10;
             QMBCHqDataBuffer b;
             return QMBExchangeDealRequest::InquireBuyStock(&d, &b) > 0;
         },
         {{"StockCode", "600000"}, {"Title", account::gbk("示例银行")}, {"Volume", "2"}},
         {{account::gbk("股东代码"), account::gbk("帐号类别"), account::gbk("可买数量")},
          {account::kShanghaiHolder, account::kShanghaiHolderType, "13500"},
          {account::kShenzhenHolder, account::kShenzhenHolderType, "0"}}},
        {"sell inquiry", "151", Channel::Trade,
         [](std::int32_t key) {
             JYInquireStockData d{};
             d.m_nKey = key;
             // With a Shenzhen code the Shenzhen holder comes first with 1000 and the Shanghai one
             // follows with 0. The buy inquiry for 600000 expects the opposite order.
             SetRecordField(d.m_stockCode, "000001");
             d.m_nMaxCount = 10;
             QMBCHqDataBuffer b;
             return QMBExchangeDealRequest::InquireSellStock(&d, &b) > 0;
         },
         {{"StockCode", "000001"}, {"Title", account::gbk("深圳银行")}, {"Volume", "2"}},
         {{account::gbk("股东代码"), account::gbk("帐号类别"), account::gbk("可卖数量")},
          {account::kShenzhenHolder, account::kShenzhenHolderType, "1000"},
          {account::kShanghaiHolder, account::kShanghaiHolderType, "0"}}},
        {"buy order", "110", Channel::Trade,
         [](std::int32_t key) {
             JYBuyData d{};
             d.m_nKey = key;
             SetRecordField(d.m_stockCode, "600000");
             SetRecordField(d.m_accountType, "SH");
             SetRecordField(d.m_account, "A123456789");
             SetRecordField(d.m_price, "7.30");
             SetRecordField(d.m_volume, "100");
             d.m_nNeedCheck = 1;
             // The key goes into the money request as well as into the record. BuyData only fills
             // the request, and sendMoney then puts it on the trade session.
             QMBMoneyRequest b(key);
             return QMBExchangeDealRequest::BuyData(&d, &b) > 0 && sendMoney(b);
         },
         {{"ContactID", "1001"}, {"ErrorMessage", account::gbk("委托已提交,合同编号:1001")}},
         {}},
        {"cancel", "BATCHWITHDRAW", Channel::Trade,
         [](std::int32_t key) {
             BatchWithdraw w{};
             w.m_nKey = key;
             SetRecordField(w.m_account, "A123456789");
             // 1001 is the contract number the buy order case above was given by this same server,
             // so that case should stay ahead of this one.
             SetRecordField(w.m_contactID, "1001");
             QMBMoneyRequest b(key);
             return QMBExchangeDealRequest::GetBatchWithdraw(&w, 1, &b) > 0 && sendMoney(b);
         },
         {{"ErrorMessage", account::gbk(account::kCancelMessage)}, {"ContactID", "1001"}},
         {}},
        {"fund money query", "132", Channel::Trade,
         [](std::int32_t key) {
             QMBCHqDataBuffer b;
             return QMBExchangeDealRequest::JJInquireMoney(&b, key) > 0 && sendOn(g_pExchangeComm.get(), b);
         },
         {},
         account::fundMoneyRows()},
        {"information list", "80", Channel::Info,
         [](std::int32_t key) {
             QMBCInfoBase info;
             // This 1001 is a menu id and has nothing to do with the contract number 1001 in the
             // cases above.
             info.m_sMenuID.AddStr("1001");
             QMBCHqDataBuffer b;
             return info.GetMenu(nullptr, &b, key, true) > 0;
         },
         {},
         account::infoRows()},
    };

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QMBCExchangeComm* dispatcher =
            c.channel == Channel::Info ? g_pExchangeCommZX.get() : g_pExchangeComm.get();
        // Both screens watch the same action and the same fields, which leaves the key as the only
        // reason for one to keep the reply and the other to drop it.
        Requester mine(c.action, keysOf(c.fields));
        Requester other(c.action, keysOf(c.fields));
        dispatcher->Add(&other);
        dispatcher->Add(&mine);
        // The server's list grows over the whole table, so the count before sending shows that
        // this case added a request. Despite its name the list also holds information requests, as
        // the last case expects to find one at its end.
        const std::size_t before = server.tradeRequests().size();

        ASSERT_TRUE(c.send(mine.key()));
        ASSERT_TRUE(processEventsUntil([&] { return !mine.kept.empty(); }));
        ASSERT_GT(server.tradeRequests().size(), before);
        EXPECT_EQ(server.tradeRequests().back().channel, c.channel);
        // The wait ends at the first kept reply; this then fails if a second one had already been
        // delivered to the same screen.
        ASSERT_EQ(mine.kept.size(), 1u);
        EXPECT_EQ(mine.kept[0].errorNo, 0);
        EXPECT_EQ(mine.kept[0].fields, c.fields);
        EXPECT_EQ(mine.kept[0].grid, c.grid);
        EXPECT_GT(other.offered, 0) << "the reply was offered to every screen";
        EXPECT_TRUE(other.kept.empty()) << "a screen with another key does not keep it";

        // The dispatcher was given pointers to two locals, so both must be taken out before the
        // loop body ends and destroys them.
        dispatcher->Remove(&mine);
        dispatcher->Remove(&other);
    }
    EXPECT_TRUE(server.problems().empty());
}

// Sends refused logins one after another over the same connection, so a refusal must also leave
// the session usable for the next case.
TEST_F(EndToEndRequestsTest, WrongTradeLoginGetsTheErrorAndNoToken) {
    struct Case {
        const char* name;
        const char* account;
        const char* password;
        int error;
        const char* message;
    };
    // The longer password would get in if only the leading characters were compared. The unknown
    // and locked accounts use the valid password, so their errors must come from the account and
    // not from the password check.
    const Case cases[] = {
        {"wrong password", account::kAccount, "135791", account::kBadLoginError, account::kBadLoginMessage},
        {"empty password", account::kAccount, "", account::kBadLoginError, account::kBadLoginMessage},
        {"password with a longer tail", account::kAccount, "1357900", account::kBadLoginError,
         account::kBadLoginMessage},
        {"unknown account", "10880099", account::kPassword, account::kUnknownAccountError,
         account::kUnknownAccountMessage},
        {"locked account", account::kLockedAccount, account::kPassword, account::kLockedAccountError,
         account::kLockedAccountMessage},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Token and UserName are watched although neither is expected: if a refusal carried one,
        // it would appear in the kept map and break the comparison.
        Requester screen("100", {"ErrorMessage", "Token", "UserName"});
        g_pExchangeComm->Add(&screen);
        const JYLoginData login = stockLogin(screen.key(), c.account, c.password);
        QMBCHqDataBuffer b;
        ASSERT_GT(QMBExchangeDealRequest::JYLogin(&login, &b), 0);
        ASSERT_TRUE(sendOn(g_pExchangeComm.get(), b));
        ASSERT_TRUE(processEventsUntil([&] { return !screen.kept.empty(); }));
        EXPECT_EQ(screen.kept[0].errorNo, c.error);
        // Checks the sign apart from the script's constants, so an error constant changed to a
        // positive number would fail here even though the line above still matched.
        EXPECT_LT(screen.kept[0].errorNo, 0);
        const Fields expected = {{"ErrorMessage", account::gbk(c.message)}};
        EXPECT_EQ(screen.kept[0].fields, expected) << "an error carries its message and no token or name";
        EXPECT_TRUE(screen.kept[0].grid.empty());
        g_pExchangeComm->Remove(&screen);
    }
}

// One screen and one order record serve all three orders, so the replies share a key and action
// and can be told apart only by their order of arrival.
TEST_F(EndToEndRequestsTest, OrdersGetContractNumbersInTurn) {
    Requester screen("110", {"ContactID"});
    g_pExchangeComm->Add(&screen);
    JYBuyData d{};
    d.m_nKey = screen.key();
    SetRecordField(d.m_stockCode, "000001");
    SetRecordField(d.m_accountType, "SZ");
    SetRecordField(d.m_account, "0123456789");
    SetRecordField(d.m_price, "10.95");
    SetRecordField(d.m_volume, "200");
    // Each pass builds a new money request and waits for its reply before the next is sent: pass 0
    // waits for one kept reply, pass 2 for three. The order of kept is therefore the order of
    // sending.
    for (int i = 0; i < 3; ++i) {
        QMBMoneyRequest b(d.m_nKey);
        ASSERT_GT(QMBExchangeDealRequest::SellData(&d, &b), 0);
        ASSERT_TRUE(sendMoney(b));
        ASSERT_TRUE(processEventsUntil([&] { return screen.kept.size() == static_cast<std::size_t>(i + 1); }));
    }
    std::vector<std::string> numbers;
    // A reply without a number adds an empty string, which keeps the positions: if the second
    // lacked one, the list would read 1001, empty, 1003. The count test also keeps at() from
    // throwing.
    for (const Requester::Kept& k : screen.kept) numbers.push_back(k.fields.count("ContactID") ? k.fields.at("ContactID") : "");
    // Numbering starts at 1001 here because gtest builds a new fixture, and with it a new server,
    // for each test; the buy order in the first test does not count.
    EXPECT_EQ(numbers, (std::vector<std::string>{"1001", "1002", "1003"}));
    g_pExchangeComm->Remove(&screen);
}
