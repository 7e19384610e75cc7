// The one list of money actions, the money request that only its writers
// make, and the plain roads of the trade dispatcher: the plain send refuses
// a text naming a money action with a word; a request sent at once goes
// only on a session that sends now.
#include "ManagerTestSupport.h"
#include "RequestTextSupport.h"
#include "comm/DealRequestRecords.h"
#include "comm/FundRequestRecords.h"
#include "comm/MoneyActions.h"
#include "comm/MoneyRequest.h"
#include "comm/RequestText.h"
#include "probes/MoneyRequestProbe.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

using Deal = QMBExchangeDealRequest;
using reqtest::RecordingDispatcher;
using Readiness = QMBCCommMsgBase::SendReadiness;

std::optional<std::string> actionOf(std::string_view text) {
    const std::optional<QMBMoneyAction> money = QMBMoneyActionOf(text);
    return money ? std::optional<std::string>(money->action) : std::nullopt;
}

TEST(MoneyActionsTest, TheActionIsReadFromTheFirstLineOnly) {
    struct Case {
        const char* name;
        std::string text;
        std::optional<std::string> money;
    };
    const Case cases[] = {
        {"an order", "Action=110\r\nStockCode=600000\r\n", "110"},
        {"a cancel by name", "Action=BATCHWITHDRAW\r\nCONTACTID=1\r\n", "BATCHWITHDRAW"},
        {"the action alone, no line end", "Action=430", "430"},
        {"a look-up", "Action=429\r\nStockCode=600000\r\n", std::nullopt},
        {"a longer number", "Action=1100\r\n", std::nullopt},
        {"a shorter number", "Action=11\r\n", std::nullopt},
        {"the key in capitals, as the bank transfers write it", "ACTION=126\r\nmobilecode=1\r\n", "126"},
        {"the name in another case", "action=batchwithdraw\r\n", "BATCHWITHDRAW"},
        {"the action on a later line", "Reqno=1\r\nAction=110\r\n", std::nullopt},
        {"a money action in a value", "Action=116\r\nNote=Action=110\r\n", std::nullopt},
        {"no text", "", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(actionOf(c.text), c.money);
    }
    std::set<std::string_view> seen;
    for (const QMBMoneyAction& money : QMBMoneyActions())
        EXPECT_TRUE(seen.insert(money.action).second) << money.action << " is listed twice";
}

class MoneyWritersTest : public reqtest::RequestTextTest {};

// Every writer of a money request writes an action of the list, and the
// look-ups beside them write none.
TEST_F(MoneyWritersTest, EveryMoneyWriterWritesAListedAction) {
    JYBuyData order{};
    SetRecordField(order.m_stockCode, "600000");
    BatchWithdraw cancel{};
    SetRecordField(cancel.m_account, "A1");
    SetRecordField(cancel.m_contactID, "1001");
    const auto cancelOf = [cancel](std::int32_t flags) {
        BatchWithdraw c = cancel;
        c.m_nFlags = flags;
        return c;
    };
    const auto withKind = [order](std::int32_t kind) {
        JYBuyData o = order;
        o.m_nKind = kind;
        return o;
    };
    JJRedeemFundData fund{};
    SetRecordField(fund.m_fundCode, "000001");
    JJRedeemFundDataEx listed{};
    SetRecordField(listed.m_fundCode, "510050");
    JJWithdrawData fundCancel{};
    JJFHTypeChange dividend{};
    JJDingTouApplyData planApply{};
    JJDingTouModifyData planChange{};
    JJDingTouDeleteData planDelete{};
    BatchJJBuildAccountData opening{};
    BatchJJApplyFundData purchase{};
    BatchJJRedeemFundData redemption{};
    FundUnion collection{};
    FundExchange exchange{};
    JYInquireStockData inquiry{};
    GetQuestInfo query{};
    SetRecordField(query.m_action, "113");

    struct MoneyCase {
        const char* name;
        std::function<std::int32_t(QMBMoneyRequest*)> write;
        std::string action;
    };
    const std::vector<MoneyCase> money = {
        {"buy", [&](auto* b) { return Deal::BuyData(&order, b); }, "110"},
        {"sell", [&](auto* b) { return Deal::SellData(&order, b); }, "110"},
        {"margin buy", [&](auto* b) { const JYBuyData o = withKind(2); return Deal::BuyData(&o, b); }, "400"},
        {"margin special sell", [&](auto* b) { const JYBuyData o = withKind(4); return Deal::SellData(&o, b); }, "422"},
        {"sell of kind 6", [&](auto* b) { const JYBuyData o = withKind(6); return Deal::SellData(&o, b); }, "350"},
        {"sell of kind 7", [&](auto* b) { const JYBuyData o = withKind(7); return Deal::SellData(&o, b); }, "351"},
        {"buy of kind 8", [&](auto* b) { const JYBuyData o = withKind(8); return Deal::BuyData(&o, b); }, "440"},
        {"second-board buy", [&](auto* b) { const JYBuyData o = withKind(3); return Deal::BuyData(&o, b); }, "178"},
        {"cancel", [&](auto* b) { const BatchWithdraw c = cancelOf(0); return Deal::GetBatchWithdraw(&c, 1, b); },
         "BATCHWITHDRAW"},
        {"margin cancel", [&](auto* b) { const BatchWithdraw c = cancelOf(2); return Deal::GetBatchWithdraw(&c, 1, b); },
         "401"},
        {"margin special cancel",
         [&](auto* b) { const BatchWithdraw c = cancelOf(4); return Deal::GetBatchWithdraw(&c, 1, b); }, "431"},
        {"second-board cancel",
         [&](auto* b) { const BatchWithdraw c = cancelOf(3); return Deal::GetBatchWithdraw(&c, 1, b); }, "198"},
        {"fund purchase", [&](auto* b) { return Deal::JJApply(&fund, b); }, "139"},
        {"fund redemption", [&](auto* b) { return Deal::JJRedeem(&fund, b); }, "140"},
        {"fund subscription", [&](auto* b) { return Deal::JJRG(&fund, b); }, "144"},
        {"listed fund subscription", [&](auto* b) { return Deal::JJRGEx(&listed, b); }, "146"},
        {"listed fund purchase", [&](auto* b) { return Deal::JJApplyEx(&listed, b); }, "147"},
        {"listed fund redemption", [&](auto* b) { return Deal::JJRedeemEx(&listed, b); }, "148"},
        {"fund cancel", [&](auto* b) { return Deal::JJWithdraw(&fundCancel, b); }, "141"},
        {"dividend change", [&](auto* b) { return Deal::JJFHTypeChange(&dividend, b); }, "142"},
        {"plan application", [&](auto* b) { return Deal::JJDingTouApplyData(&planApply, b); }, "551"},
        {"plan change", [&](auto* b) { return Deal::JJDingTouModifyData(&planChange, b); }, "615"},
        {"plan delete", [&](auto* b) { return Deal::JJDingTouDeleteData(&planDelete, b); }, "552"},
        {"portfolio account opening", [&](auto* b) { return Deal::JJBatchJJBuildAccountData(&opening, b); }, "621"},
        {"portfolio purchase", [&](auto* b) { return Deal::JJBatchJJApplyFundData(&purchase, b); }, "622"},
        {"portfolio redemption", [&](auto* b) { return Deal::JJBatchJJRedeemFundData(&redemption, b); }, "623"},
        {"fund collection", [&](auto* b) { return Deal::GetFundUnion(&collection, b); }, "343"},
        {"transfer between fund accounts", [&](auto* b) { return Deal::GetFundExchanged(&exchange, b); }, "196"},
    };
    for (const MoneyCase& c : money) {
        SCOPED_TRACE(c.name);
        QMBMoneyRequest request;
        ASSERT_GT(c.write(&request), 0);
        ASSERT_TRUE(request.Action());
        EXPECT_EQ(request.Action()->action, c.action);
        EXPECT_EQ(actionOf(QMBMoneyRequestProbe::Text(request)), c.action);
    }

    struct LookUpCase {
        const char* name;
        std::function<std::int32_t(QMBCHqDataBuffer*)> write;
    };
    const std::vector<LookUpCase> lookUps = {
        {"buy inquiry", [&](auto* b) { return Deal::InquireBuyStock(&inquiry, b); }},
        {"margin sell inquiry",
         [&](auto* b) {
             JYInquireStockData i = inquiry;
             i.m_nKind = 2;
             return Deal::InquireSellStock(&i, b);
         },},
        {"paged query", [&](auto* b) { return Deal::GetQuestDate(&query, b, false); }},
        {"fund money", [&](auto* b) { return Deal::JJInquireMoney(b, reqtest::kKey); }},
    };
    recordTrade();
    for (const LookUpCase& c : lookUps) {
        SCOPED_TRACE(c.name);
        QMBCHqDataBuffer text;
        c.write(&text);
        ASSERT_GT(text.GetLength(), 0);
        EXPECT_EQ(actionOf(reqtest::textOf(text)), std::nullopt) << reqtest::textOf(text);
        QMBMoneyRequest request;
        EXPECT_FALSE(request.Take(text)) << "a look-up is no money request";
        EXPECT_TRUE(request.IsEmpty());
    }
}

// The plain send, and a send at once, refuse every money action of the list
// with its word and send nothing; a look-up goes.
TEST_F(MoneyWritersTest, ThePlainSendRefusesEveryMoneyAction) {
    mgrtest::ScopedComm comm;
    RecordingDispatcher* trade = recordTrade();
    trade->readiness = Readiness::Now;
    for (const QMBMoneyAction& money : QMBMoneyActions()) {
        SCOPED_TRACE(money.what);
        const std::string text = "Action=" + std::string(money.action) + "\r\nIphoneKey=7\r\n";
        comm.recorded.reports.clear();
        trade->sent.clear();
        EXPECT_EQ(trade->SendData(text.data(), static_cast<std::int32_t>(text.size())), -1);
        EXPECT_FALSE(QMBSendRequestText(trade, QMBCHqDataBuffer(text.c_str()), 0));
        EXPECT_TRUE(trade->sent.empty()) << "nothing goes";
        EXPECT_EQ(comm.reports(), (std::vector<std::string>{"money refused " + std::string(money.action),
                                                            "money refused " + std::string(money.action)}));
    }
    for (const char* lookUp : {"Action=429\r\n", "Action=116\r\n", "Action=128\r\n", "Action=BATCH\r\n"}) {
        SCOPED_TRACE(lookUp);
        comm.recorded.reports.clear();
        trade->sent.clear();
        const std::string text = lookUp;
        EXPECT_EQ(trade->SendData(text.data(), static_cast<std::int32_t>(text.size())), 1);
        EXPECT_EQ(trade->sent, std::vector<std::string>{text});
        EXPECT_TRUE(comm.reports().empty());
    }
}

// A money request holds a text that names a money action, with the key of
// its answer; taking a text wipes the buffer it came from, and moving or
// letting the request go leaves nothing behind.
TEST(MoneyRequestTest, HoldsOnlyAMoneyRequestAndWipesWhatItLeaves) {
    struct Case {
        const char* name;
        std::string text;
        std::int32_t start;
        bool taken;
        std::string action;
        std::int32_t key;
    };
    const Case cases[] = {
        {"an order with its key", "Action=110\r\nStockCode=600000\r\nIphoneKey=42\r\nZLib=3\r\n", 0, true, "110", 42},
        {"a transfer, key first in capitals", "ACTION=126\r\nIphoneKey=7\r\n", 0, true, "126", 7},
        {"a cancel after a caller's text", "kept\r\nAction=BATCHWITHDRAW\r\nIphoneKey=9\r\n", 6, true, "BATCHWITHDRAW", 9},
        {"no key line", "Action=139\r\nFUNDCODE=1\r\n", 0, true, "139", 0},
        {"a key that is no number", "Action=139\r\nIphoneKey=9x\r\n", 0, true, "139", 0},
        {"a look-up", "Action=116\r\nIphoneKey=42\r\n", 0, false, "", 0},
        {"no text", "", 0, false, "", 0},
        {"a start past the text", "Action=110\r\n", 40, false, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QMBCHqDataBuffer buffer(c.text.c_str());
        QMBMoneyRequest request;
        EXPECT_EQ(request.Take(buffer, c.start), c.taken);
        EXPECT_EQ(buffer.GetLength(), 0) << "the buffer is wiped";
        EXPECT_EQ(request.IsEmpty(), !c.taken);
        EXPECT_EQ(request.Action() ? std::string(request.Action()->action) : std::string(), c.action);
        EXPECT_EQ(request.Key(), c.key);
        EXPECT_EQ(QMBMoneyRequestProbe::Text(request), c.taken ? c.text.substr(static_cast<std::size_t>(c.start)) : "");
        QMBMoneyRequest moved = std::move(request);
        EXPECT_TRUE(request.IsEmpty());
        EXPECT_EQ(QMBMoneyRequestProbe::Text(request), "");
        EXPECT_EQ(moved.Key(), c.key);
        moved.Clear();
        EXPECT_TRUE(moved.IsEmpty());
        EXPECT_FALSE(moved.Action());
    }
}

// A request sent at once goes only to a session that sends now: one still
// connecting, or none, would only hold it; the writer is told.
TEST_F(MoneyWritersTest, ARequestSentAtOnceGoesOnlyOnASessionThatSendsNow) {
    struct Case {
        const char* name;
        Readiness readiness;
        bool sent;
    };
    const Case cases[] = {
        {"sends now", Readiness::Now, true},
        {"still connecting", Readiness::Connecting, false},
        {"no connection", Readiness::Closed, false},
    };
    JYInquireStockData inquiry{};
    inquiry.m_nKey = reqtest::kKey;
    SetRecordField(inquiry.m_stockCode, "600000");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingDispatcher* trade = recordTrade();
        trade->readiness = c.readiness;
        QMBCHqDataBuffer text;
        const std::int32_t length = Deal::InquireBuyStock(&inquiry, &text);
        EXPECT_EQ(length > 0, c.sent);
        EXPECT_EQ(trade->sent, c.sent ? std::vector<std::string>{reqtest::textOf(text)} : std::vector<std::string>{});
        EXPECT_EQ(QMBSendRequestText(trade, text, 0), c.sent);
    }
}

}  // namespace
