// The closed set of money actions, the money request that writes its own
// action of it, how a request is named, and the plain roads: the plain send
// refuses a text naming a money action on any line with a word; the trade
// session sends one only with the money road's pass; a request sent at once
// goes only on a session that sends now.
#include "ManagerTestSupport.h"
#include "RequestTextSupport.h"
#include "comm/DealRequestRecords.h"
#include "comm/FundRequestRecords.h"
#include "comm/MoneyActions.h"
#include "comm/MoneyRequest.h"
#include "comm/RequestText.h"
#include "probes/MoneyRequestProbe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

using Deal = QMBExchangeDealRequest;
using reqtest::RecordingDispatcher;
using Readiness = QMBCCommMsgBase::SendReadiness;


// Pairs two readers over the same text: QMBMoneyActionOf looks at the first line only,
// QMBMoneyActionIn at each line. Where both find an action it is the same one; the rows with only
// the second value have it lower down, so "Reqno=1" followed by "Action=110" gives nothing and
// 110.
TEST(MoneyActionsTest, TheRequestsActionIsItsFirstLineAndThePlainRoadsReadEveryLine) {
    struct Case {
        const char* name;
        std::string text;
        std::optional<std::string> own;  // the action of a money request's own text
        std::optional<std::string> any;  // what the plain roads refuse
    };
    // A key matches in either case, and on the later lines after leading blanks, and the answer
    // carries the set's own spelling, so "action=batchwithdraw" gives BATCHWITHDRAW. A value has
    // to match whole: 1100 and 11 are not 110. A key inside another line's value does not count,
    // and a blank first line already uses up the first line.
    const Case cases[] = {
        {"an order", "Action=110\r\nStockCode=600000\r\n", "110", "110"},
        {"a cancel by name", "Action=BATCHWITHDRAW\r\nCONTACTID=1\r\n", "BATCHWITHDRAW", "BATCHWITHDRAW"},
        {"the action alone, no line end", "Action=430", "430", "430"},
        {"a look-up", "Action=429\r\nStockCode=600000\r\n", std::nullopt, std::nullopt},
        {"a longer number", "Action=1100\r\n", std::nullopt, std::nullopt},
        {"a shorter number", "Action=11\r\n", std::nullopt, std::nullopt},
        {"the key in capitals, as the bank transfers write it", "ACTION=126\r\nmobilecode=1\r\n", "126", "126"},
        {"the name in another case", "action=batchwithdraw\r\n", "BATCHWITHDRAW", "BATCHWITHDRAW"},
        {"the action on a later line", "Reqno=1\r\nAction=110\r\n", std::nullopt, "110"},
        {"a look-up first, then a money action", "Action=116\r\nAction=139\r\n", std::nullopt, "139"},
        {"a line of its own after a bare LF", "Action=116\nAction=421\n", std::nullopt, "421"},
        {"blanks before the key", "Reqno=1\r\n  \tAction=623\r\n", std::nullopt, "623"},
        {"a blank line first", "\r\nAction=110\r\n", std::nullopt, "110"},
        {"a money action in a value", "Action=116\r\nNote=Action=110\r\n", std::nullopt, std::nullopt},
        {"no text", "", std::nullopt, std::nullopt},
    };
    // Turns a found action into its text and keeps nothing as nothing, so a missing action and an
    // empty one stay different in the comparison.
    const auto nameOf = [](const std::optional<QMBMoneyAction>& money) {
        return money ? std::optional<std::string>(money->action) : std::nullopt;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(nameOf(QMBMoneyActionOf(c.text)), c.own);
        EXPECT_EQ(nameOf(QMBMoneyActionIn(c.text)), c.any);
    }
    std::set<std::string_view> seen;
    for (const QMBMoneyAction& money : QMBMoneyActions()) {
        EXPECT_TRUE(seen.insert(money.action).second) << money.action << " is listed twice";
        // Compares addresses, not contents: the look-up by kind has to return this very entry of
        // the set. Two entries sharing a kind would fail here, since the look-up can return only
        // one of them.
        EXPECT_EQ(&QMBMoneyActionOf(money.kind), &money) << money.what;
    }
    // No page reaches these: they are no money actions a request can carry.
    for (const char* gone : {"178", "198", "431", "440"})
        EXPECT_FALSE(QMBMoneyActionOf("Action=" + std::string(gone) + "\r\n")) << gone;
}

// How the trader is told which request a word is about: its name and way,
// then the listed lines only (never a password), in plain text.
TEST(MoneyActionsTest, ARequestIsNamedByItsWayWhatAndHowMuch) {
    struct Case {
        const char* name;
        std::string text;
        std::string named;
    };
    // The way comes from different keys: Direction in either case for orders, Direction=2 for a
    // collateral transfer out, BANKDIRECTION 0 or 1 for a bank transfer in or out. The label
    // depends on the action too: VOLUME reads as 数量 in an order but as 金额 in the repayment of
    // 12.5.
    const Case cases[] = {
        {"a buy", "Action=110\r\nDirection=B\r\nStockCode=600000\r\nPrice=10.00\r\nVolume=100\r\n",
         "买入委托：代码 600000，价格 10.00，数量 100"},
        {"a sell of kind 350, keys in another case",
         "Action=350\r\ndirection=s\r\nSTOCKCODE=000001\r\nprice=7.30\r\nVOLUME=200\r\n",
         "卖出委托：代码 000001，价格 7.30，数量 200"},
        {"a margin buy", "Action=400\r\nCREDITTYPE=1\r\nDirection=B\r\nStockCode=600000\r\nPrice=9.9\r\nVolume=1\r\n",
         "融资融券买入委托：代码 600000，价格 9.9，数量 1"},
        {"a cancel", "Action=BATCHWITHDRAW\r\nCONTACTID=1012\r\nStartPos=0\r\n", "撤单：合同号 1012"},
        {"a bank transfer in, its passwords left out",
         "ACTION=126\r\nPASSWORD=secret\r\nBANKDIRECTION=0\r\nBANKPASSWORD=888\r\nBANKVOLUME=1000.00\r\n",
         "银行转证券：金额 1000.00"},
        {"a bank transfer out", "ACTION=425\r\nBANKDIRECTION=1\r\nBANKVOLUME=5\r\n", "证券转银行：金额 5"},
        {"a collateral transfer out", "Action=430\r\nStockCode=600000\r\nDirection=2\r\nVolume=300\r\n",
         "担保品转出：代码 600000，数量 300"},
        {"a fund purchase", "Action=139\r\nFUNDCODE=000001\r\nJJDJGSDM=98\r\nMONEY=500\r\n", "基金申购：代码 000001，金额 500"},
        {"a repayment", "Action=421\r\nAccount=A1\r\nVOLUME=12.5\r\nMoneyType=0\r\n", "直接还款：金额 12.5"},
        {"a direction it does not know", "Action=110\r\nDirection=X\r\nStockCode=600000\r\n", "委托：代码 600000"},
        {"a value that is not plain text is left out", "Action=139\r\nFUNDCODE=\xB0\xA1\r\nMONEY=1\r\n", "基金申购：金额 1"},
        {"a long list names nothing", "Action=622\r\nExKeyID=" + std::string(40, '9') + "\r\n", "组合申购"},
        {"no money action", "Action=116\r\nStockCode=600000\r\n", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A value that cannot be shown takes its label with it, and when no value is left the
        // colon goes too, so the 40-digit ExKeyID leaves just 组合申购. A text without a money action
        // gives an empty name.
        EXPECT_EQ(QMBMoneyRequestName(c.text), c.named);
    }
}

// Adds nothing to the shared request fixture but a suite name for the tests below.
class MoneyWritersTest : public reqtest::RequestTextTest {};

// Every writer of a money request writes the action of its kind (the
// request writes it), under the request's own key; the look-ups beside them
// write none. The kinds no page sends are gone: their records write the
// ordinary order and cancel.
TEST_F(MoneyWritersTest, EveryMoneyWriterWritesTheActionOfItsKind) {
    constexpr std::int32_t kKey = 77;
    JYBuyData order{};
    order.m_nKey = kKey;
    SetRecordField(order.m_stockCode, "600000");
    BatchWithdraw cancel{};
    cancel.m_nKey = kKey;
    SetRecordField(cancel.m_account, "A1");
    SetRecordField(cancel.m_contactID, "1001");
    // Works on its own copy of the cancel, so one case's flags cannot reach the next. Flags 2 give
    // the margin cancel, 401; 0 and 4 both give BATCHWITHDRAW.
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
    // One record serves purchase, redemption and subscription, so the action has to come from the
    // writer called and not from the record: 139, 140 and 144. The listed fund record below is
    // shared in the same way for 146, 147 and 148.
    JJRedeemFundData fund{};
    fund.m_nKey = kKey;
    SetRecordField(fund.m_fundCode, "000001");
    JJRedeemFundDataEx listed{};
    listed.m_nKey = kKey;
    SetRecordField(listed.m_fundCode, "510050");
    // From here to the exchange record only the key is filled in, so these writers have to produce
    // a text with the other fields left empty.
    JJWithdrawData fundCancel{};
    fundCancel.m_nKey = kKey;
    JJFHTypeChange dividend{};
    dividend.m_nKey = kKey;
    JJDingTouApplyData planApply{};
    planApply.m_nKey = kKey;
    JJDingTouModifyData planChange{};
    planChange.m_nKey = kKey;
    JJDingTouDeleteData planDelete{};
    planDelete.m_nKey = kKey;
    BatchJJBuildAccountData opening{};
    opening.m_nKey = kKey;
    BatchJJApplyFundData purchase{};
    purchase.m_nKey = kKey;
    BatchJJRedeemFundData redemption{};
    redemption.m_nKey = kKey;
    FundUnion collection{};
    collection.m_nKey = kKey;
    FundExchange exchange{};
    exchange.m_nKey = kKey;
    JYInquireStockData inquiry{};
    GetQuestInfo query{};
    SetRecordField(query.m_action, "113");

    struct MoneyCase {
        const char* name;
        std::function<std::int32_t(QMBMoneyRequest*)> write;
        std::string action;
    };
    // The lambdas hold the records above by reference, so those have to outlive this list. Cases
    // that vary a kind or flags build a local copy, which lives until the writer returns. The kind
    // picks the action: 2 gives 400 on a buy, 4, 6 and 7 give 422, 350 and 351 on a sell, and 3
    // and 8 fall back to 110.
    const std::vector<MoneyCase> money = {
        {"buy", [&](auto* b) { return Deal::BuyData(&order, b); }, "110"},
        {"sell", [&](auto* b) { return Deal::SellData(&order, b); }, "110"},
        {"margin buy", [&](auto* b) { const JYBuyData o = withKind(2); return Deal::BuyData(&o, b); }, "400"},
        {"margin special sell", [&](auto* b) { const JYBuyData o = withKind(4); return Deal::SellData(&o, b); }, "422"},
        {"sell of kind 6", [&](auto* b) { const JYBuyData o = withKind(6); return Deal::SellData(&o, b); }, "350"},
        {"sell of kind 7", [&](auto* b) { const JYBuyData o = withKind(7); return Deal::SellData(&o, b); }, "351"},
        {"buy of kind 8, which no page sends", [&](auto* b) { const JYBuyData o = withKind(8); return Deal::BuyData(&o, b); },
         "110"},
        {"buy of kind 3, which no page sends", [&](auto* b) { const JYBuyData o = withKind(3); return Deal::BuyData(&o, b); },
         "110"},
        {"cancel", [&](auto* b) { const BatchWithdraw c = cancelOf(0); return Deal::GetBatchWithdraw(&c, 1, b); },
         "BATCHWITHDRAW"},
        {"margin cancel", [&](auto* b) { const BatchWithdraw c = cancelOf(2); return Deal::GetBatchWithdraw(&c, 1, b); },
         "401"},
        {"cancel of flags 4, which no page sends",
         [&](auto* b) { const BatchWithdraw c = cancelOf(4); return Deal::GetBatchWithdraw(&c, 1, b); }, "BATCHWITHDRAW"},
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
        QMBMoneyRequest request(kKey);
        const std::int32_t length = c.write(&request);
        ASSERT_GT(length, 0);
        // The writer returns the length of the whole request, with the action line in front, and
        // not that of the body alone.
        EXPECT_EQ(length, request.Length());
        // Has to stop the test on failure, because the next line reads through the result.
        ASSERT_TRUE(request.Action());
        EXPECT_EQ(request.Action()->action, c.action);
        const std::string text = QMBMoneyRequestProbe::Text(request);
        // rfind with position 0 tests only the start of the text, so the action line must come
        // first.
        EXPECT_EQ(text.rfind("Action=" + c.action + "\r\n", 0), 0u) << text;
        // Drops the first line but puts a line feed before what is left, so an action on the
        // second line is found by the same search as one further down.
        const std::string rest = "\n" + text.substr(text.find('\n') + 1);
        EXPECT_EQ(rest.find("\nAction="), std::string::npos) << "one action line, its own";
        // The closing line end keeps a key such as 770 from passing for 77, and the leading one
        // ties the key to the start of its line.
        EXPECT_NE(text.find("\r\nIphoneKey=77\r\n"), std::string::npos) << "under the request's key";
        // The records still carry 77 while this request is made for 78, so the writer has to
        // return 0 and leave it empty.
        QMBMoneyRequest another(kKey + 1);
        EXPECT_EQ(c.write(&another), 0) << "a request made for another key takes nothing";
        EXPECT_TRUE(another.IsEmpty());
    }

    // Look-ups write into a plain buffer instead of a money request, so no kind puts an action in
    // front of their text.
    struct LookUpCase {
        const char* name;
        std::function<std::int32_t(QMBCHqDataBuffer*)> write;
    };
    const std::vector<LookUpCase> lookUps = {
        {"buy inquiry", [&](auto* b) { return Deal::InquireBuyStock(&inquiry, b); }},
        {"margin sell inquiry",
         [&](auto* b) {
             // The inquiry is shared with the case above, so the kind is changed on a copy.
             JYInquireStockData i = inquiry;
             i.m_nKind = 2;
             return Deal::InquireSellStock(&i, b);
         },},
        {"paged query", [&](auto* b) { return Deal::GetQuestDate(&query, b, false); }},
        {"fund money", [&](auto* b) { return Deal::JJInquireMoney(b, reqtest::kKey); }},
    };
    // The stock inquiry sends its text while writing it and returns no length when that fails, as
    // the last test here shows, so a recording trade session has to be in place before the loop.
    recordTrade();
    for (const LookUpCase& c : lookUps) {
        SCOPED_TRACE(c.name);
        QMBCHqDataBuffer text;
        c.write(&text);
        ASSERT_GT(text.GetLength(), 0);
        // Uses the reader of all lines, as the plain send does, since a money action below the
        // first line would get a look-up refused.
        EXPECT_EQ(QMBMoneyActionIn(reqtest::textOf(text)), std::nullopt) << reqtest::textOf(text);
    }
}

// The plain send, and a send at once, refuse every money action of the set,
// wherever a line of the text names it, with its word, and send nothing; a
// look-up goes, without the money road's pass.
TEST_F(MoneyWritersTest, ThePlainSendRefusesEveryMoneyAction) {
    mgrtest::ScopedComm comm;
    RecordingDispatcher* trade = recordTrade();
    // The session could send at once, so a text that does not go was held back for its action and
    // not for the connection.
    trade->readiness = Readiness::Now;
    for (const QMBMoneyAction& money : QMBMoneyActions()) {
        // The second text puts the action on the second line with its key in small letters; a
        // check of the first line alone would let it through.
        for (const std::string& text : {"Action=" + std::string(money.action) + "\r\nIphoneKey=7\r\n",
                                        "IphoneKey=7\r\naction=" + std::string(money.action) + "\r\n"}) {
            SCOPED_TRACE(text);
            // One session and one recorder serve the whole loop, so both are emptied before each
            // text; otherwise earlier reports would break the exact comparison below.
            comm.recorded.reports.clear();
            trade->sent.clear();
            // SendData answers -1 for a refused text, against 1 for one that goes.
            EXPECT_EQ(trade->SendData(text.data(), static_cast<std::int32_t>(text.size())), -1);
            EXPECT_FALSE(QMBSendRequestText(trade, QMBCHqDataBuffer(text.c_str()), 0));
            EXPECT_TRUE(trade->sent.empty()) << "nothing goes";
            // Two equal reports are expected, one from SendData and one from QMBSendRequestText.
            // The exact list fails if either stays silent or if the trader is told twice for one
            // attempt.
            EXPECT_EQ(comm.reports(), (std::vector<std::string>{"money refused " + std::string(money.action),
                                                                "money refused " + std::string(money.action)}));
        }
    }
    // BATCH is the beginning of BATCHWITHDRAW, so it would be refused if a part of the name were
    // enough.
    for (const char* lookUp : {"Action=429\r\n", "Action=116\r\n", "Action=128\r\n", "Action=BATCH\r\n"}) {
        SCOPED_TRACE(lookUp);
        comm.recorded.reports.clear();
        trade->sent.clear();
        trade->passed.clear();
        const std::string text = lookUp;
        EXPECT_EQ(trade->SendData(text.data(), static_cast<std::int32_t>(text.size())), 1);
        EXPECT_EQ(trade->sent, std::vector<std::string>{text});
        // The braces make a list of one element that is false: one send was recorded, and it
        // carried no pass.
        EXPECT_EQ(trade->passed, std::vector<bool>{false});
        EXPECT_TRUE(comm.reports().empty());
    }
}

// A money request writes its own action line of its kind before the body,
// only for a body under its own key that names no action of its own; the
// body is wiped either way, and moving or letting the request go leaves
// nothing behind.
TEST(MoneyRequestTest, WritesItsOwnActionOverABodyUnderItsKey) {
    struct Case {
        const char* name;
        std::int32_t key;
        QMBMoneyKind kind;
        std::string body;
        // Where the request's part of the body begins. In the cancel case "kept\r\n" takes 6
        // bytes, so start 6 yields only the key line; the caller's text is left out of the
        // request.
        std::int32_t start;
        std::string text;  // empty: refused
    };
    // The kind also fixes how the action key is spelled: ACTION for the bank transfer, Action for
    // the order. Among the refusals, "42x" must not read as 42, key 0 is refused even though the
    // body agrees, an action outside the money set (116) counts as well, and start 40 lies past a
    // body of 14 bytes.
    const Case cases[] = {
        {"an order with its key", 42, QMBMoneyKind::StockOrder, "StockCode=600000\r\nIphoneKey=42\r\nZLib=3\r\n", 0,
         "Action=110\r\nStockCode=600000\r\nIphoneKey=42\r\nZLib=3\r\n"},
        {"a bank transfer, its key in capitals", 7, QMBMoneyKind::BankTransfer, "IphoneKey=7\r\n", 0,
         "ACTION=126\r\nIphoneKey=7\r\n"},
        {"a cancel after a caller's text", 9, QMBMoneyKind::StockCancel, "kept\r\nIphoneKey=9\r\n", 6,
         "Action=BATCHWITHDRAW\r\nIphoneKey=9\r\n"},
        {"no key line", 42, QMBMoneyKind::FundPurchase, "FUNDCODE=1\r\n", 0, ""},
        {"another key", 42, QMBMoneyKind::FundPurchase, "IphoneKey=43\r\n", 0, ""},
        {"a key that is no number", 42, QMBMoneyKind::FundPurchase, "IphoneKey=42x\r\n", 0, ""},
        {"a request made for no key", 0, QMBMoneyKind::FundPurchase, "IphoneKey=0\r\n", 0, ""},
        {"a body naming an action of its own", 42, QMBMoneyKind::StockOrder, "Action=116\r\nIphoneKey=42\r\n", 0, ""},
        {"a body naming another money action", 42, QMBMoneyKind::PlanDelete, "x=1\r\n action=110\r\nIphoneKey=42\r\n",
         0, ""},
        {"no body", 42, QMBMoneyKind::StockOrder, "", 0, ""},
        {"a start past the body", 42, QMBMoneyKind::StockOrder, "IphoneKey=42\r\n", 40, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QMBCHqDataBuffer body(c.body.c_str());
        QMBMoneyRequest request(c.key);
        // An empty expected text stands for a refusal, so Write has to return false for those rows
        // and true for the others.
        EXPECT_EQ(request.Write(c.kind, body, c.start), !c.text.empty());
        EXPECT_EQ(body.GetLength(), 0) << "the body is wiped";
        EXPECT_EQ(request.IsEmpty(), c.text.empty());
        EXPECT_EQ(QMBMoneyRequestProbe::Text(request), c.text);
        EXPECT_EQ(request.Length(), static_cast<std::int32_t>(c.text.size()));
        EXPECT_EQ(request.Action() ? std::string(request.Action()->action) : std::string(),
                  c.text.empty() ? std::string() : std::string(QMBMoneyActionOf(c.kind).action));
        // The key belongs to the request from its making, so a refused Write leaves it as it was.
        EXPECT_EQ(request.Key(), c.key);
        // The source is read again after the move on purpose: this type has to be empty then,
        // which the language does not promise for moved objects in general. The key and text
        // travel to the new request.
        QMBMoneyRequest moved = std::move(request);
        EXPECT_TRUE(request.IsEmpty());
        EXPECT_EQ(QMBMoneyRequestProbe::Text(request), "");
        EXPECT_EQ(moved.Key(), c.key);
        EXPECT_EQ(QMBMoneyRequestProbe::Text(moved), c.text);
        // Clear has to drop the action together with the text, or the request would still claim a
        // kind with nothing to send.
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
        // The sent list is not cleared in this test, so each round relies on recordTrade() handing
        // out a session with an empty one.
        RecordingDispatcher* trade = recordTrade();
        trade->readiness = c.readiness;
        QMBCHqDataBuffer text;
        // The writer sends the inquiry itself and passes the outcome on as its length, 0 when the
        // session did not take it.
        const std::int32_t length = Deal::InquireBuyStock(&inquiry, &text);
        EXPECT_EQ(length > 0, c.sent);
        // Has to come before the explicit send below, which in the first case adds the same text
        // to the list a second time.
        EXPECT_EQ(trade->sent, c.sent ? std::vector<std::string>{reqtest::textOf(text)} : std::vector<std::string>{});
        EXPECT_EQ(QMBSendRequestText(trade, text, 0), c.sent);
    }
}

}  // namespace
