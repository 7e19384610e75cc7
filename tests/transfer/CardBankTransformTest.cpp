/*
 * Drives the bank-transfer model from both ends: reply texts are parsed and handed over to fill
 * it, then its lists, lookups and written request texts are compared with literal expectations.
 * The stock and margin models are globals, so the fixtures make them afresh before a test and free
 * them afterwards. Request texts hold a running request number, which is why the writer state is
 * reset before a text is written and again before its expected header is built. A second fixture
 * plays a whole login exchange on a virtual run loop, so the model is filled by way of the
 * installed hooks. Rows of a table test run under a SCOPED_TRACE that names the failing row.
 */
#include "comm/CommNotifyInfo.h"
#include "comm/ManagerTestSupport.h"
#include "core/FreshDocuments.h"
#include "core/QMBServerListDeal.h"
#include "probes/MoneyRequestProbe.h"
#include "login/LoginTestSupport.h"
#include "support/TestSupport.h"
#include "comm/JYServiceLoginData.h"
#include "comm/QMBCJyDataParse.h"
#include "comm/QMBExchangeDealRequest.h"
#include "shell/QMBUIBaseIPadViewController.h"
#include "shell/TradeLoginHooks.h"
#include "transfer/QMBCardBankTransform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

// A reply as the dispatcher offers it, parsed from the server's text.
class BankReply {
public:
    explicit BankReply(std::string text) : m_text(std::move(text)) {
        // The pointer is taken from the member, not from the parameter, which is already moved
        // from at this point. The text then stays in place for as long as this object lives.
        CommNotifyInfo info = CommReceivedRecord(m_text.data(), static_cast<std::int32_t>(m_text.size()));
        parse.NewExecute(&info);
    }
    QMBCJyDataParse parse;

private:
    std::string m_text;
};

// A null pointer, an invalid buffer and an empty one give the same empty string, so tests that
// care about a missing entry compare the pointer with nullptr instead. The length comes from the
// buffer and not from a terminator.
std::string textOf(const QMBCHqDataBuffer* text) {
    if (text == nullptr || !text->IsValid()) return {};
    return std::string(text->data(), static_cast<std::size_t>(text->GetLength()));
}

// Keeps the order of the list, so a comparison with a literal vector also checks that entries
// stand in the order in which the rows brought them.
std::vector<std::string> textsOf(const QMBBankTextList& list) {
    std::vector<std::string> texts;
    for (const QMBCHqDataBuffer& text : list) texts.push_back(textOf(&text));
    return texts;
}

// The model's methods take pointers, so the result is kept in a named local whose address can be
// passed on. The text ends at the first zero byte.
QMBCHqDataBuffer buf(const std::string& text) { return QMBCHqDataBuffer(text.c_str()); }

// Only the pointer to the parsed reply is stored, so the reply has to outlive the hand-over.
// Account and password are filled in because a refill with either of them empty is refused; tests
// of that refusal clear them afterwards.
QMBBankHandOver handOver(const QMBCJyDataParse* reply, const char* type = "Stock") {
    QMBBankHandOver dict;
    dict.JYDataParse = reply;
    dict.LoginAccount = "10086";
    dict.LoginPassword = "trade1";
    dict.LoginType = type;
    return dict;
}

// A stock login reply with the default columns: bank code, bank name,
// currency code, currency name, password flag.
const char* const kLoginReply =
    "Action=100\r\nErrorNo=0\r\nToken=TK1\r\nFundAccount=F001\r\n"
    "<GRID0>bankcode|bankname|moneytype|moneyname|flag|\r\n"
    "0102|工商银行|RMB|人民币|35|\r\n"
    "0103|建设银行|USD|美元|\r\n"
    "0104|农业银行|RMB|\r\n"
    "0102|工商银行|HKD|港币|245|\r\n"
    "</GRID0>\r\n";

// The bank-account reply with its default columns: fund account 0,
// currency code 2, currency 3, bank 6, bank name 7, password flag 8.
const char* const kMoreReply =
    "Action=340\r\nErrorNo=0\r\n"
    "<GRID0>fund|x|cc|cur|x|x|bank|bankname|flag|\r\n"
    "F100|a|RMB|人民币|b|c|0102|工商银行|35|\r\n"
    "F200|a|USD|美元|b|c|0103|建设银行|4|\r\n"
    "f300|a|RMB|人民币|b|c|0103|建设银行|\r\n"
    "F400|a|RMB|人民币|b|c|0105|\r\n"
    "</GRID0>\r\n";

class CardBankTransformTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Both models start empty for each test, so a bank found in the margin model after a stock
        // login can only have been put there by that test.
        g_pBDTranseInfo = std::make_unique<QMBCardBankTransform>();
        g_pRZRQBDTranseInfo = std::make_unique<QMBCardBankTransform>();
        JYServiceLoginData& r = *g_pJYLoginData;
        JYServiceLoginData::CopyField(r.m_mobilecode, "13800138000");
        JYServiceLoginData::CopyField(r.m_checkKey, "CK9");
        // The two tokens differ so that a header shows which of the two logins it was written for.
        JYServiceLoginData::CopyField(r.m_token, "TRADETOKEN");
        JYServiceLoginData::CopyField(r.m_xyToken, "MARGINTOKEN");
        QMBExchangeDealRequest::ResetWriterState(0);
        // The writer test sets the current page for each row. The old value is put back in
        // TearDown, which also runs when an ASSERT has ended the test early.
        savedPageType = g_nPageType;
    }
    void TearDown() override {
        g_nPageType = savedPageType;
        QMBExchangeDealRequest::ResetWriterState(0);
        g_pBDTranseInfo.reset();
        g_pRZRQBDTranseInfo.reset();
    }

    // A model ready for every writer: one bank with code and flag, one
    // currency, the login's passwords and accounts.
    static void fillForRequests(QMBCardBankTransform& m) {
        // Bank and currency are recorded before they are selected, because the code 0102, the flag
        // 35 and RMB reach a request only by way of the recorded names. Nearly every field gets a
        // text of its own, so two swapped fields show up in the written lines. The transfer kind
        // is left to the caller. A failed ASSERT leaves only this helper, and the calling test
        // goes on.
        const QMBCHqDataBuffer bank = buf("工商银行"), code = buf("0102"), flag = buf("35");
        const QMBCHqDataBuffer money = buf("人民币"), moneyNo = buf("RMB");
        ASSERT_TRUE(m.AddBank(&bank, &code, &flag));
        ASSERT_TRUE(m.AddMoneyType(&money, &moneyNo));
        m.SetBank(&bank);
        m.SetMoneyType(&money);
        const QMBCHqDataBuffer account = buf("10086"), pw = buf("trade1"), bankPw = buf("bank9"),
                               fundPw = buf("fund7"), fund = buf("F001"), start = buf("20261201"),
                               end = buf("20261215"), in = buf("F002"), out = buf("F003");
        m.SetAccount(&account);
        m.SetAccountPassword(&pw);
        m.SetBankPassword(&bankPw);
        m.SetDealerPassword(&fundPw);
        m.setFundAccount(&fund);
        m.SetStartDate(&start);
        m.SetEndDate(&end);
        m.SetInFundAccount(&in);
        m.SetOutFundAccount(&out);
        ASSERT_TRUE(m.SetTransferVolume(100.0));
        m.SetKey(7788);
    }

    // The header the writer puts after the action line(s), written afresh
    // from the same request number.
    static std::string expectedHeader(bool margin, std::int32_t key) {
        // The writer under test also started from a reset state, so starting over here gives the
        // header the same request number. The count has moved on afterwards, and the next writer
        // needs its own reset.
        QExpectReqno();
        QMBCHqDataBuffer header;
        if (margin) {
            QMBExchangeDealRequest::AddRZRQHeader(key, &header);
        } else {
            QMBExchangeDealRequest::AddHeader(key, &header);
        }
        return textOf(&header);
    }
    static void QExpectReqno() { QMBExchangeDealRequest::ResetWriterState(0); }

    std::int32_t savedPageType = 0;
};

// The two replies carry the same data in a different column order, so one set of expectations
// serves both. The row with only three cells lacks a name and adds nothing: 农业银行 is missing from
// the banks in the first case. The last row names 工商银行 again, which adds the currency 港币 but no
// second bank.
TEST_F(CardBankTransformTest, LoginReplyRefillsBanksCurrenciesAndTheFundAccount) {
    struct Row {
        const char* name;
        std::string reply;
    };
    // The same rows with the default columns, and with columns named by the reply.
    const Row cases[] = {
        {"default columns", kLoginReply},
        {"named columns",
         "Action=100\r\nToken=TK1\r\nFundAccount=F001\r\nBankCodeIndex=4\r\nBankNameIndex=3\r\n"
         "MoneyTypeIndex=1\r\nMoneyNameIndex=0\r\nPasswordidentifyindex=2\r\n"
         "<GRID0>moneyname|moneytype|flag|bankname|bankcode|\r\n"
         "人民币|RMB|35|工商银行|0102|\r\n"
         "美元|USD||建设银行|0103|\r\n"
         "人民币|RMB|\r\n"
         "港币|HKD|245|工商银行|0102|\r\n"
         "</GRID0>\r\n"},
    };
    for (const Row& c : cases) {
        SCOPED_TRACE(c.name);
        BankReply reply(c.reply);
        const QMBBankHandOver dict = handOver(&reply.parse);
        // Goes through the hook table instead of calling the model directly, which also checks
        // that the hook is connected to the model.
        GetTradeLoginHooks().SaveBankToDealerInfo(dict);
        const QMBCardBankTransform& m = *g_pBDTranseInfo;
        EXPECT_TRUE(m.HaveBankInfo());
        EXPECT_EQ(textsOf(m.saBankList()), (std::vector<std::string>{"工商银行", "建设银行"}));
        EXPECT_EQ(textsOf(m.saMoneyType()), (std::vector<std::string>{"人民币", "美元", "港币"}));
        EXPECT_EQ(textsOf(m.saAccountList()), (std::vector<std::string>{"F001"}));
        EXPECT_EQ(textOf(&m.GetFundAccount()), "F001");
        EXPECT_EQ(textOf(&m.GetToken()), "TK1");
        const QMBCHqDataBuffer icbc = buf("工商银行"), ccb = buf("建设银行"), hkd = buf("港币"), usd = buf("美元");
        // Found through the currency-and-bank list: the account's own pair is 工商银行 / 人民币.
        EXPECT_EQ(textOf(m.getAccountByBank(&icbc, &hkd)), "F001");
        EXPECT_EQ(textOf(m.getAccountByBank(&ccb, &usd)), "F001");
        // Both names are known to the model, but no row holds them together, so the pair has no
        // account.
        EXPECT_EQ(m.getAccountByBank(&ccb, &hkd), nullptr);
        // The bank without a flag cell asks always; 工商银行 keeps its first flag "35".
        EXPECT_TRUE(m.IsShowBankPW(&ccb, 3809));
        // This tells the two flags of 工商银行 apart: "35" does not ask on page 3809, while the later
        // row's "245" would.
        EXPECT_FALSE(m.IsShowBankPW(&icbc, 3809));
        // The next line dereferences this result, so a null has to end the test here.
        ASSERT_NE(m.GetMoneyListByBank(&icbc), nullptr);
        // The list belongs to one bank: 美元 came only with 建设银行 and is absent.
        EXPECT_EQ(textsOf(*m.GetMoneyListByBank(&icbc)), (std::vector<std::string>{"人民币", "港币"}));
        EXPECT_EQ(g_pRZRQBDTranseInfo->GetBankCount(), 0);
    }
}

// HaveBankInfo and the bank list answer different questions. Here the first row has an empty code
// cell, so HaveBankInfo is false although the second row has put one bank into the list.
TEST_F(CardBankTransformTest, FirstRowWithoutFirstCellLeavesNoBankInfo) {
    BankReply reply(
        "Action=100\r\nFundAccount=F001\r\n<GRID0>bankcode|bankname|moneytype|moneyname|\r\n"
        "|工商银行|RMB|人民币|\r\n0103|建设银行|USD|美元|\r\n</GRID0>\r\n");
    const QMBBankHandOver dict = handOver(&reply.parse);
    QMBCardBankTransform::SaveBankToDealerInfo(&dict);
    EXPECT_FALSE(g_pBDTranseInfo->HaveBankInfo());
    // The bank without a code is not recorded; the other row is.
    EXPECT_EQ(textsOf(g_pBDTranseInfo->saBankList()), (std::vector<std::string>{"建设银行"}));
}

// Names are compared without regard to letter case. The second row differs in code and flag as
// well, so if it replaced the first one the checks below would read 0202 and 2 instead of 0201 and
// 3.
TEST_F(CardBankTransformTest, BankSeenAgainInOtherLetterCaseKeepsItsFirstCodeAndFlag) {
    BankReply reply(
        "Action=100\r\nFundAccount=F001\r\n<GRID0>bankcode|bankname|moneytype|moneyname|flag|\r\n"
        "0201|Bank of Test|RMB|人民币|3|\r\n0202|BANK OF TEST|USD|美元|2|\r\n</GRID0>\r\n");
    const QMBBankHandOver dict = handOver(&reply.parse);
    QMBCardBankTransform::SaveBankToDealerInfo(&dict);
    QMBCardBankTransform& m = *g_pBDTranseInfo;
    EXPECT_EQ(textsOf(m.saBankList()), (std::vector<std::string>{"Bank of Test"}));
    // A third spelling, found in neither row, shows that the selection ignores letter case too and
    // not only the adding.
    const QMBCHqDataBuffer lower = buf("bank of test");
    m.SetBank(&lower);
    EXPECT_EQ(textOf(&m.GetBankNo()), "0201");
    EXPECT_EQ(textOf(&m.GetBankPWFlag()), "3");
}

// The login reply is put in first so that leftovers would show: it brings the currency 港币 and the
// fund account F001, and the second reply has neither.
TEST_F(CardBankTransformTest, BankAccountReplyRefillsWithItsOwnColumns) {
    BankReply login(kLoginReply);
    const QMBBankHandOver first = handOver(&login.parse);
    QMBCardBankTransform::SaveBankToDealerInfo(&first);
    BankReply more(kMoreReply);
    const QMBBankHandOver dict = handOver(&more.parse);
    GetTradeLoginHooks().SaveMoreBankToDealerInfo(dict);
    QMBCardBankTransform& m = *g_pBDTranseInfo;
    EXPECT_TRUE(m.HaveBankInfo());
    // The short row (no bank name) is skipped; the login reply's lists are gone.
    EXPECT_EQ(textsOf(m.saAccountList()), (std::vector<std::string>{"F100", "F200", "f300"}));
    EXPECT_EQ(textsOf(m.saBankList()), (std::vector<std::string>{"工商银行", "建设银行"}));
    EXPECT_EQ(textsOf(m.saMoneyType()), (std::vector<std::string>{"人民币", "美元"}));
    // The accounts of this reply go into the account list only. The single fund account set by the
    // login reply is emptied and not replaced.
    EXPECT_TRUE(m.GetFundAccount().IsEmpty());
    const QMBCHqDataBuffer ccb = buf("建设银行"), rmb = buf("人民币"), usd = buf("美元");
    // One bank can have several accounts, told apart by currency: 建设银行 leads to f300 with 人民币 and
    // to F200 with 美元.
    EXPECT_EQ(textOf(m.getAccountByBank(&ccb, &rmb)), "f300");
    EXPECT_EQ(textOf(m.getAccountByBank(&ccb, &usd)), "F200");
    // 建设银行's first flag is "4": every operation asks.
    EXPECT_TRUE(m.IsShowBankPW(&ccb, 3809));
}

// A negative column number names no cell of any row: the default column is
// read instead, and the table still gives its banks, currencies and accounts.
TEST_F(CardBankTransformTest, NegativeColumnNumbersReadTheDefaultColumn) {
    struct ColumnCase {
        const char* line;  // put into the reply's header
        bool more;         // the bank-account reply 340, else the login reply
    };
    // The column names differ between the two replies, so each line is tried on the reply that
    // reads it. One column is made negative at a time while the others keep their defaults.
    const ColumnCase cases[] = {
        {"BankCodeIndex=-1", false},      {"BankNameIndex=-2", false},       {"MoneyTypeIndex=-1", false},
        {"MoneyNameIndex=-9", false},     {"Passwordidentifyindex=-1", false}, {"bankIndex=-1", true},
        {"banknameIndex=-7", true},       {"CurrencyCodeIndex=-1", true},    {"CurrencyIndex=-3", true},
        {"fundaccountIndex=-1", true},    {"passwordidentifyindex=-1", true},
    };
    // The model is not made anew between the cases, so each refill also has to clear what the case
    // before it left behind.
    for (const ColumnCase& c : cases) {
        SCOPED_TRACE(c.line);
        std::string text = c.more ? kMoreReply : kLoginReply;
        // The line goes in right after the action line. In "Action=100" the first line break is
        // found at 10, so the text is inserted at 12, ahead of the grid and among the header
        // fields.
        text.insert(text.find("\r\n") + 2, std::string(c.line) + "\r\n");
        BankReply reply(text);
        const QMBBankHandOver dict = handOver(&reply.parse);
        if (c.more) {
            QMBCardBankTransform::SaveMoreBankToDealerInfo(&dict);
        } else {
            QMBCardBankTransform::SaveBankToDealerInfo(&dict);
        }
        QMBCardBankTransform& m = *g_pBDTranseInfo;
        EXPECT_TRUE(m.HaveBankInfo());
        EXPECT_EQ(textsOf(m.saBankList()), (std::vector<std::string>{"工商银行", "建设银行"}));
        // The expected lists differ because only the login reply has a 港币 row, and only the
        // bank-account reply has an account in each row.
        EXPECT_EQ(textsOf(m.saMoneyType()), c.more ? (std::vector<std::string>{"人民币", "美元"})
                                                   : (std::vector<std::string>{"人民币", "美元", "港币"}));
        EXPECT_EQ(textsOf(m.saAccountList()), c.more ? (std::vector<std::string>{"F100", "F200", "f300"})
                                                     : (std::vector<std::string>{"F001"}));
        const QMBCHqDataBuffer icbc = buf("工商银行"), rmb = buf("人民币");
        // The lists above show names only. Selecting a bank and a currency brings out their codes
        // and the flag, so a wrongly read code or flag column is noticed as well.
        m.SetBank(&icbc);
        m.SetMoneyType(&rmb);
        EXPECT_EQ(textOf(&m.GetBankNo()), "0102");
        EXPECT_EQ(textOf(&m.GetBankPWFlag()), "35");
        EXPECT_EQ(textOf(&m.GetMoneyTypeNo()), "RMB");
    }
}

// The volumes are stored under "f300" and looked up as "f300" and "F300", so an account has to be
// found in either letter case, with its own spelling kept in lower case.
TEST_F(CardBankTransformTest, AccountLookupsFindLowerCaseAccounts) {
    BankReply more(kMoreReply);
    const QMBBankHandOver dict = handOver(&more.parse);
    QMBCardBankTransform::SaveMoreBankToDealerInfo(&dict);
    QMBCardBankTransform& m = *g_pBDTranseInfo;
    const QMBCHqDataBuffer asStored = buf("f300"), upper = buf("F300"), amount = buf("1500.00"),
                           can = buf("900.50");
    m.AddAvailableVolume(&asStored, &amount);
    m.AddCanVolume(&asStored, &can);
    for (const QMBCHqDataBuffer* account : {&asStored, &upper}) {
        SCOPED_TRACE(textOf(account));
        EXPECT_EQ(textOf(m.GetBankNameByAccount(account)), "建设银行");
        EXPECT_EQ(textOf(m.getAvailableVolumeByAccount(account)), "1500.00");
        EXPECT_EQ(textOf(m.getCanVolumeByAccount(account)), "900.50");
    }
    // The two volume tables are cleared separately: the available volume goes, and the other one
    // still answers.
    m.ClearAvailableVolumeData();
    EXPECT_EQ(m.getAvailableVolumeByAccount(&asStored), nullptr);
    EXPECT_EQ(textOf(m.getCanVolumeByAccount(&asStored)), "900.50");
}

// The first reply ties 人民币 and 工商银行 to F100. The second login has the same pair but brings no
// FundAccount, so a pair left over from the first would come back here as F100 instead of null.
TEST_F(CardBankTransformTest, NewLoginDoesNotFindTheFundAccountOfAnEarlierLogin) {
    BankReply more(kMoreReply);
    const QMBBankHandOver first = handOver(&more.parse);
    QMBCardBankTransform::SaveMoreBankToDealerInfo(&first);
    // Another account logs in; its reply names the same bank but no fund account.
    BankReply login(
        "Action=100\r\n<GRID0>bankcode|bankname|moneytype|moneyname|\r\n0102|工商银行|RMB|人民币|\r\n</GRID0>\r\n");
    QMBBankHandOver second = handOver(&login.parse);
    second.LoginAccount = "20010";
    QMBCardBankTransform::SaveBankToDealerInfo(&second);
    const QMBCHqDataBuffer icbc = buf("工商银行"), rmb = buf("人民币");
    EXPECT_EQ(g_pBDTranseInfo->GetBankCount(), 1);
    EXPECT_EQ(g_pBDTranseInfo->getAccountByBank(&icbc, &rmb), nullptr);
}

TEST_F(CardBankTransformTest, LoginTypeChoosesTheModel) {
    struct Row {
        const char* type;
        bool margin;
    };
    // Only the exact text "RZRQ" picks the margin model. An empty type, lower case letters or a
    // trailing space lead to the stock model.
    const Row cases[] = {{"RZRQ", true}, {"Stock", false}, {"", false}, {"rzrq", false}, {"RZRQ ", false}};
    for (const Row& c : cases) {
        SCOPED_TRACE(c.type);
        g_pBDTranseInfo = std::make_unique<QMBCardBankTransform>();
        g_pRZRQBDTranseInfo.reset();  // a missing model is made
        BankReply reply(kLoginReply);
        const QMBBankHandOver dict = handOver(&reply.parse, c.type);
        GetTradeLoginHooks().SaveBankToDealerInfo(dict);
        const QMBCardBankTransform* filled = c.margin ? g_pRZRQBDTranseInfo.get() : g_pBDTranseInfo.get();
        const QMBCardBankTransform* other = c.margin ? g_pBDTranseInfo.get() : g_pRZRQBDTranseInfo.get();
        ASSERT_NE(filled, nullptr);
        EXPECT_EQ(filled->GetBankCount(), 2);
        // The margin model was dropped above and may still be missing after a stock login, so null
        // is tested before the count is read. Missing and empty both pass.
        EXPECT_TRUE(other == nullptr || other->GetBankCount() == 0);
    }
}

TEST_F(CardBankTransformTest, RefillWithoutReplyAccountOrPasswordChangesNothing) {
    BankReply reply(kLoginReply);
    const QMBBankHandOver filled = handOver(&reply.parse);
    QMBCardBankTransform::SaveBankToDealerInfo(&filled);
    // This reply would leave traces if it were wrongly accepted: its fund account is F999, and
    // having no rows it would bring the bank count from 2 to 0.
    BankReply empty("Action=100\r\nFundAccount=F999\r\n");
    struct Row {
        const char* name;
        QMBBankHandOver dict;
    };
    // The first case lacks only the reply. The other two have a reply and lose one login field
    // each below, so each refusal has a single cause.
    Row cases[] = {{"no reply", handOver(nullptr)}, {"no account", handOver(&empty.parse)},
                   {"no password", handOver(&empty.parse)}};
    cases[1].dict.LoginAccount.clear();
    cases[2].dict.LoginPassword.clear();
    for (const Row& c : cases) {
        SCOPED_TRACE(c.name);
        QMBCardBankTransform::SaveBankToDealerInfo(&c.dict);
        QMBCardBankTransform::SaveMoreBankToDealerInfo(&c.dict);
        EXPECT_EQ(g_pBDTranseInfo->GetBankCount(), 2);
        EXPECT_EQ(textOf(&g_pBDTranseInfo->GetFundAccount()), "F001");
    }
    QMBCardBankTransform::SaveBankToDealerInfo(nullptr);
    EXPECT_EQ(g_pBDTranseInfo->GetBankCount(), 2);
    // A reply without rows empties the model.
    const QMBBankHandOver noRows = handOver(&empty.parse);
    // The very reply that was refused above is accepted once account and password are there. The
    // refusals therefore came from the missing fields and not from the empty table.
    QMBCardBankTransform::SaveBankToDealerInfo(&noRows);
    EXPECT_EQ(g_pBDTranseInfo->GetBankCount(), 0);
    EXPECT_FALSE(g_pBDTranseInfo->HaveBankInfo());
}

// The flag is read as a set of digits, each standing for certain pages. "5" asks on 4633 but not
// on 4630, "35" asks on both, and "2" asks on 3809 but not on 3808. A "4" makes "245" ask on 3808
// too. Where the flag does not settle the matter the user is asked: an empty flag, "3a", "0", "1",
// an unrecorded bank, or a page such as 3810.
TEST_F(CardBankTransformTest, PasswordFlagDecidesByPage) {
    struct Row {
        const char* flag;  // nullptr: the bank is not recorded
        std::int32_t page;
        bool asks;
    };
    const Row cases[] = {
        {"35", 3808, true},  {"35", 3809, false}, {"35", 3811, true},  {"35", 3817, true},
        {"35", 3818, false}, {"35", 3820, true},  {"35", 4630, true},  {"35", 4631, false},
        {"35", 4633, true},  {"35", 3810, true},  {"2", 3808, false},  {"2", 3809, true},
        {"2", 3811, false},  {"5", 4633, true},   {"5", 4630, false},  {"245", 3808, true},
        {"245", 3809, true}, {"245", 3811, true}, {"0", 3809, true},   {"1", 3808, true},
        {"3a", 3809, true},  {"", 3809, true},    {nullptr, 3809, true},
    };
    for (const Row& c : cases) {
        // The null flag needs its own text, because a std::string must not be built from a null
        // pointer.
        SCOPED_TRACE(std::string(c.flag ? c.flag : "(none)") + " page " + std::to_string(c.page));
        QMBCardBankTransform m;
        const QMBCHqDataBuffer bank = buf("工商银行"), code = buf("0102");
        if (c.flag != nullptr) {
            const QMBCHqDataBuffer flag = buf(c.flag);
            ASSERT_TRUE(m.AddBank(&bank, &code, &flag));
        }
        EXPECT_EQ(m.IsShowBankPW(&bank, c.page), c.asks);
    }
    QMBCardBankTransform m;
    EXPECT_TRUE(m.IsShowBankPW(nullptr, 3808));
    const QMBCHqDataBuffer bank = buf("工商银行"), code = buf("0102"), zero = buf("0"), three = buf("3");
    // The form without a page number follows the same leaning: an unrecorded bank asks and so does
    // the flag "0", while "3" does not.
    EXPECT_TRUE(m.IsShowBankPW(&bank));
    m.AddBank(&bank, &code, &zero);
    EXPECT_TRUE(m.IsShowBankPW(&bank));
    // A second bank is needed for the flag "3", since adding 工商银行 again would keep its first flag
    // "0". The shared code 0102 does no harm, as the lookup goes by name.
    const QMBCHqDataBuffer other = buf("建设银行");
    m.AddBank(&other, &code, &three);
    EXPECT_FALSE(m.IsShowBankPW(&other));
}

TEST_F(CardBankTransformTest, EveryWriterWritesItsActionHeaderAndLines) {
    const std::string account =
        "Direction=B\r\nACCOUNTTYPE=ZJACCOUNT\r\nACCOUNT=10086\r\nENCRYPT=1\r\nPASSWORD=trade1\r\n";
    // Towards the securities account the bank password fills both password lines, and the bank's
    // flag is sent along. In the other direction FETCHPASSWORD holds the fund password, and the
    // lines BANKPASSWORD and BANKPWDFLAG are absent.
    const std::string toDealer = account +
                                 "BANKDIRECTION=0\r\nBANKPASSWORD=bank9\r\nFETCHPASSWORD=bank9\r\n"
                                 "BANKVOLUME=100.000000\r\nBANKINDENT=0102\r\nMONEYTYPE=RMB\r\nBANKPWDFLAG=35\r\n"
                                 "FUNDACCOUNT=F001\r\n";
    const std::string toBank = account +
                               "BANKDIRECTION=1\r\nFETCHPASSWORD=fund7\r\nBANKVOLUME=100.000000\r\n"
                               "BANKINDENT=0102\r\nMONEYTYPE=RMB\r\nFUNDACCOUNT=F001\r\n";
    const std::string balance =
        "Direction=B\r\nENCRYPT=1\r\nPASSWORD=trade1\r\nBANKPASSWORD=bank9\r\nBANKINDENT=0102\r\n"
        "MONEYTYPE=RMB\r\nFUNDACCOUNT=F001\r\n";
    // A move between fund accounts names no bank and has no FUNDACCOUNT line. It carries the two
    // accounts instead, with the outgoing one first.
    const std::string inner = account +
                              "BANKDIRECTION=1\r\nFETCHPASSWORD=fund7\r\nBANKVOLUME=100.000000\r\nMONEYTYPE=RMB\r\n"
                              "OUTFUNDACCOUNT=F003\r\nINFUNDACCOUNT=F002\r\n";
    // The BANKPASSWORD line stays empty here even though the model holds a bank password.
    const std::string history = account +
                                "BANKPASSWORD=\r\nBANKBEGINDATE=20261201\r\nBANKENDDATE=20261215\r\n"
                                "BANKINDENT=0102\r\nMONEYTYPE=RMB\r\n";
    enum Writer { ToDealer, ToBank, Balance, Inner, History, Result, BankCodes };
    struct Row {
        const char* name;
        Writer writer;
        std::int32_t kind;  // transfer kind, or the current page for the history
        const char* actionLines;
        bool margin;
        std::string body;
    };
    // The kind decides both the action number and the header. Kind 3706 counts as margin just like
    // 4630. The move between fund accounts, the transfer result and the bank codes keep the
    // trading header even with a margin kind or page, which their rows pin down with 4630 and
    // 4632.
    const Row cases[] = {
        {"bank to securities", ToDealer, 3808, "ACTION=126\r\n", false, toDealer},
        {"bank to securities, 3817", ToDealer, 3817, "ACTION=345\r\n", false, toDealer},
        {"bank to securities, 4230", ToDealer, 4230, "ACTION=172\r\n", false, toDealer},
        {"bank to securities, 4231", ToDealer, 4231, "ACTION=172\r\n", false, toDealer},
        {"bank to securities, margin", ToDealer, 4630, "ACTION=425\r\n", true, toDealer},
        {"bank to securities, 3706", ToDealer, 3706, "ACTION=425\r\n", true, toDealer},
        {"securities to bank", ToBank, 3809, "ACTION=126\r\n", false, toBank},
        {"securities to bank, 3818", ToBank, 3818, "ACTION=345\r\n", false, toBank},
        {"securities to bank, 4231", ToBank, 4231, "ACTION=172\r\n", false, toBank},
        {"securities to bank, margin", ToBank, 4631, "ACTION=425\r\n", true, toBank},
        {"balance", Balance, 3811, "ACTION=128\r\n", false, balance},
        {"balance, 3820", Balance, 3820, "ACTION=346\r\n", false, balance},
        {"balance, margin", Balance, 4633, "ACTION=427\r\n", true, balance},
        {"between fund accounts", Inner, 3808, "ACTION=344\r\n", false, inner},
        {"between fund accounts, margin kind", Inner, 4630, "ACTION=344\r\n", false, inner},
        {"history", History, 3812, "ACTION=127\r\n", false, history},
        {"history, 3819", History, 3819, "ACTION=341\r\n", false, history},
        {"history, margin", History, 4632, "ACTION=426\r\n", true, history},
        {"transfer result", Result, 4632, "ACTION=182\r\nerrorno=5566\r\n", false, history},
        {"bank codes", BankCodes, 4630, "ACTION=InquireBankCode\r\n", false, "MaxCount=10\r\n"},
    };
    for (const Row& c : cases) {
        SCOPED_TRACE(c.name);
        QMBCardBankTransform m;
        fillForRequests(m);
        // For the history and the result the transfer kind is fixed at 3808 while the page below
        // takes the row's number. ACTION=341 for 3819 can then only come from the page.
        m.SetTransferType(c.writer == History || c.writer == Result ? 3808 : c.kind);
        g_nPageType = c.kind;
        // Each row starts from the same request number, the one expectedHeader starts from as
        // well.
        QMBExchangeDealRequest::ResetWriterState(0);
        // Old content that must be gone afterwards: a writer that appended instead of replacing
        // would leave "stale" at the front.
        QMBCHqDataBuffer text(std::string("stale").c_str());
        // The transfers are money requests, made for the key the model
        // writes (whatever they held is replaced): their writer gives no
        // plain text.
        const auto writeMoney = [&m, &c](QMBMoneyRequest& out) {
            switch (c.writer) {
            case ToDealer: m.MakeStrBankToDealer(&out); break;
            case ToBank: m.MakeStrDealerToBank(&out); break;
            case Inner: m.MakeStrZiJinNeiZhuan(&out); break;
            default: break;
            }
        };
        // The key in this text is the one set by fillForRequests, 7788. A request whose key does
        // not match the model's stays empty, as the 7789 case below shows.
        QMBMoneyRequest transfer = QMBMoneyRequestProbe::Make("Action=110\r\nIphoneKey=7788\r\n");
        switch (c.writer) {
        case Balance: m.MakeStrQueryBalance(&text); break;
        case History: text = m.MakeStrQueryHistroy(false, nullptr); break;
        case Result: text = m.MakeStrQueryHistroy(true, "5566"); break;
        case BankCodes: text = m.MakeStrGetBankList(); break;
        default: writeMoney(transfer); break;
        }
        const bool money = c.writer == ToDealer || c.writer == ToBank || c.writer == Inner;
        if (money) {
            // A request made for another key than the one the model writes
            // takes nothing.
            QExpectReqno();
            QMBMoneyRequest other = QMBMoneyRequestProbe::Make("Action=110\r\nIphoneKey=7789\r\n");
            writeMoney(other);
            EXPECT_TRUE(other.IsEmpty());
        }
        const std::string written = money ? QMBMoneyRequestProbe::Text(transfer) : textOf(&text);
        const std::string header = expectedHeader(c.margin, 7788);
        // The expected header is produced by the program's own header writer, so its token is
        // checked against a literal first. Otherwise a wrong header on both sides would compare as
        // equal.
        EXPECT_NE(header.find(c.margin ? "Token=MARGINTOKEN\r\n" : "Token=TRADETOKEN\r\n"), std::string::npos);
        // The comparison covers the whole text, so an extra line, a missing one or a changed order
        // fails, not just a wrong value.
        EXPECT_EQ(written, c.actionLines + header + c.body);
    }
}

// With no fund account the two transfers leave the line out altogether, while the balance query
// still writes it with an empty value.
TEST_F(CardBankTransformTest, OptionalFundAccountLines) {
    QMBCardBankTransform m;
    fillForRequests(m);
    m.setFundAccount(nullptr);
    m.SetTransferType(3808);
    const std::string toDealer = QMBMoneyRequestProbe::Text(m.MakeStrBankToDealer());
    EXPECT_EQ(toDealer.find("FUNDACCOUNT="), std::string::npos);
    const std::string toBank = QMBMoneyRequestProbe::Text(m.MakeStrDealerToBank());
    EXPECT_EQ(toBank.find("FUNDACCOUNT="), std::string::npos);
    // The returned request is a temporary that lives until the end of this statement, long enough
    // for textOf to copy its text.
    const std::string balance = textOf(&static_cast<const QMBCHqDataBuffer&>(m.MakeStrQueryBalance()));
    // "FUNDACCOUNT=" and the line break make 14 characters. With a shorter text the unsigned
    // subtraction below would wrap round and substr would throw.
    ASSERT_GE(balance.size(), 14u);
    EXPECT_EQ(balance.substr(balance.size() - 14), "FUNDACCOUNT=\r\n");
}

TEST_F(CardBankTransformTest, AmountsAreWrittenExactlyWithSixDecimals) {
    struct Row {
        double number;
        const char* typed;
        const char* written;
    };
    // The larger amounts show a loss of precision. 16777217 is the first whole number a float
    // cannot hold and would come out as 16777216.000000, and 99999999.99 would become
    // 100000000.000000.
    const Row cases[] = {
        {0.01, "0.01", "0.010000"},
        {0.5, "0.5", "0.500000"},
        {100, "100", "100.000000"},
        {123456.78, "123456.78", "123456.780000"},
        {16777217, "16777217", "16777217.000000"},
        {99999999.99, "99999999.99", "99999999.990000"},
    };
    for (const Row& c : cases) {
        SCOPED_TRACE(c.typed);
        QMBCardBankTransform m;
        fillForRequests(m);
        // The first pass sets the amount as a number and the second as typed text; both have to
        // give the same line.
        for (int typed = 0; typed < 2; ++typed) {
            ASSERT_TRUE(typed ? m.SetTransferVolume(std::string_view(c.typed)) : m.SetTransferVolume(c.number));
            const std::string text = QMBMoneyRequestProbe::Text(m.MakeStrBankToDealer());
            // The line breaks on both sides make this match a whole line, so extra digits before
            // or after the amount would not go unnoticed.
            EXPECT_NE(text.find(std::string("\r\nBANKVOLUME=") + c.written + "\r\n"), std::string::npos)
                << (typed ? "typed" : "number");
        }
    }
}

TEST_F(CardBankTransformTest, UnwritableAmountsAreRefused) {
    QMBCardBankTransform m;
    const double numbers[] = {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                              1e13};
    for (double n : numbers) {
        // A valid amount is set first, which shows that a refusal also resets the stored amount.
        // Keeping the old 5.0 would let a later request carry an amount the user had already
        // replaced.
        ASSERT_TRUE(m.SetTransferVolume(5.0));
        EXPECT_FALSE(m.SetTransferVolume(n)) << n;
        EXPECT_EQ(m.GetTransferVolumeText(), "0.000000");
    }
    // These fail for different reasons: no digit at all, seven decimals where six are written,
    // foreign characters, a comma, an exponent, and thirteen digits before the point.
    const char* const typed[] = {"", ".", "1.2345678", "12a", "1,5", "1e5", "1234567890123"};
    for (const char* t : typed) {
        ASSERT_TRUE(m.SetTransferVolume(5.0));
        EXPECT_FALSE(m.SetTransferVolume(std::string_view(t))) << t;
        EXPECT_EQ(m.GetTransferVolumeText(), "0.000000");
    }
}

// Requests are made of lines, so a line break inside a value would start a line of its own: the
// password "9\r\nACTION=172" would bring in a second action. The fund account row shows that a
// lone line feed is refused too. The whole request is dropped, not just the one value.
TEST_F(CardBankTransformTest, ValueThatWouldAddALineLeavesNoRequest) {
    struct Row {
        const char* name;
        void (*spoil)(QMBCardBankTransform&);
        bool written;
    };
    const Row cases[] = {
        {"nothing spoiled", [](QMBCardBankTransform&) {}, true},
        {"bank password", [](QMBCardBankTransform& m) {
             const QMBCHqDataBuffer pw = buf("9\r\nACTION=172");
             m.SetBankPassword(&pw);
         }, false},
        {"fund account", [](QMBCardBankTransform& m) {
             const QMBCHqDataBuffer fund = buf("F1\nX=1");
             m.setFundAccount(&fund);
         }, false},
    };
    for (const Row& c : cases) {
        SCOPED_TRACE(c.name);
        QMBCardBankTransform m;
        fillForRequests(m);
        c.spoil(m);
        // Made for the key the model writes: only a spoiled value leaves it empty.
        QMBMoneyRequest transfer = QMBMoneyRequestProbe::Make("Action=110\r\nIphoneKey=7788\r\n");
        m.MakeStrBankToDealer(&transfer);
        EXPECT_EQ(transfer.IsEmpty(), !c.written);
        // Both spoiled values also belong to the balance query, whose buffer has to end up empty
        // rather than keep its old text.
        QMBCHqDataBuffer text(std::string("stale").c_str());
        m.MakeStrQueryBalance(&text);
        EXPECT_EQ(text.IsEmpty(), !c.written);
    }
}

TEST_F(CardBankTransformTest, RemoveAllInfoEmptiesAllButKeyAndKind) {
    QMBCardBankTransform m;
    fillForRequests(m);
    m.SetTransferType(3808);
    const QMBCHqDataBuffer account = buf("F001"), bank = buf("工商银行"), money = buf("人民币");
    // fillForRequests leaves the account list, the pair table and the bank-info mark untouched, so
    // they are filled here; otherwise finding them empty later would prove nothing.
    m.AddAccount(&account, &bank, &money);
    // The key of the pair table is the currency name followed directly by the bank name.
    const QMBCHqDataBuffer pair = buf("人民币工商银行");
    m.AddMoneyBankToFundAccount(&pair, &account);
    m.ReceiveBankInfoSuc(true);
    m.RemoveAllInfo();
    EXPECT_EQ(m.GetBankCount() + m.GetMoneyTypeCount() + m.GetAccountCount(), 0);
    EXPECT_FALSE(m.HaveBankInfo());
    EXPECT_EQ(m.getAccountByBank(&bank, &money), nullptr);
    EXPECT_EQ(m.GetMoneyListByBank(&bank), nullptr);
    EXPECT_EQ(m.GetKey(), 7788);
    EXPECT_EQ(m.GetTransferType(), 3808);
    EXPECT_EQ(m.GetTransferVolumeText(), "0.000000");
    // Nothing of the login's passwords is left to be written.
    const std::string text = QMBMoneyRequestProbe::Text(m.MakeStrBankToDealer());
    // The leading line break matters: without it the search would also be satisfied by the end of
    // an empty BANKPASSWORD line.
    EXPECT_NE(text.find("\r\nPASSWORD=\r\n"), std::string::npos);
    EXPECT_NE(text.find("\r\nBANKPASSWORD=\r\nFETCHPASSWORD=\r\n"), std::string::npos);
}

// A bank needs a name and a code but can do without a flag. The getters by index return null for a
// negative index and for one equal to the count, so index 0 of a list with no entries is null as
// well.
TEST_F(CardBankTransformTest, AddsRefuseEmptyValuesAndIndexesOutOfRange) {
    QMBCardBankTransform m;
    const QMBCHqDataBuffer empty, name = buf("工商银行"), code = buf("0102");
    EXPECT_FALSE(m.AddBank(&empty, &code, nullptr));
    EXPECT_FALSE(m.AddBank(&name, nullptr, nullptr));
    EXPECT_FALSE(m.AddMoneyType(nullptr, &code));
    EXPECT_FALSE(m.AddAccount(&name, &empty, &name));
    EXPECT_TRUE(m.AddBank(&name, &code, nullptr));
    EXPECT_EQ(textOf(m.GetBankName(0)), "工商银行");
    EXPECT_EQ(m.GetBankName(-1), nullptr);
    EXPECT_EQ(m.GetBankName(1), nullptr);
    EXPECT_EQ(m.GetMoneyType(0), nullptr);
    EXPECT_EQ(m.GetAccount(0), nullptr);
    m.SetTokenByChar("ABCDEF", 3);
    EXPECT_EQ(textOf(&m.GetToken()), "ABC");
    // A length of 0 stands for the whole text up to its terminator, whereas 3 above takes just the
    // first three characters.
    m.SetTokenByChar("ABCDEF", 0);
    EXPECT_EQ(textOf(&m.GetToken()), "ABCDEF");
    // Margin numbers lie in two separate places: 4601 and 3707 belong to them, 4700 and 3808 do
    // not.
    EXPECT_TRUE(QMBCardBankTransform::IsRZRQMsgType(4601));
    EXPECT_TRUE(QMBCardBankTransform::IsRZRQMsgType(3707));
    EXPECT_FALSE(QMBCardBankTransform::IsRZRQMsgType(4700));
    EXPECT_FALSE(QMBCardBankTransform::IsRZRQMsgType(3808));
}

// The login exchange hands its replies over through the hooks the model
// installs at start-up, as in the program.
class CardBankLoginFlowTest : public ::testing::Test {
protected:
    // The members are built before this body runs, so the run loop, the documents and the comm
    // objects already exist when the server list state and the models are set up.
    CardBankLoginFlowTest() {
        QMBServerListDeal::InitAllState(0);
        g_pBDTranseInfo = std::make_unique<QMBCardBankTransform>();
        g_pRZRQBDTranseInfo = std::make_unique<QMBCardBankTransform>();
    }
    // The body runs before the members are destroyed, so the models go while the loop and the comm
    // objects are still there.
    ~CardBankLoginFlowTest() override {
        g_pBDTranseInfo.reset();
        g_pRZRQBDTranseInfo.reset();
    }

    // Logs in on the branch given and answers the 340 query 0.1 s later.
    void logIn(const char* branch, const char* action) {
        using logintest::gbk;
        form.branch = branch;
        QMBVQPLLoginExchange exchange(form, QMBVQPLLoginExchange::Screen::Launch);
        exchange.m_AccountIndex = "ZJACCOUNT";
        exchange.m_YybIndex = "0101";
        exchange.m_YybCode = "0101";
        // An ASSERT here returns from logIn only. The test continues, and its own checks then run
        // on a model that was not filled.
        ASSERT_TRUE(exchange.OnOK());
        // The reply is made out for the key of this exchange, which ties it to the request that
        // OnOK has just sent.
        testserver::ReplyText login = logintest::replyFor(action, exchange.GetRequesterKey());
        login.field("ErrorNo", "0").field("Token", "NEWTOKEN").field("FundAccount", "10880001");
        login.grid({{"bankcode", "bankname", "moneytype", "moneyname", "flag"},
                    {"0102", gbk("工商银行"), "RMB", gbk("人民币"), "35"}});
        logintest::Reply(login).offerTo(exchange);
        // Counted between the two replies, because the second one clears the model and this state
        // could not be seen later.
        loginBanks = g_pBDTranseInfo->GetBankCount() + g_pRZRQBDTranseInfo->GetBankCount();
        // The loop's time is virtual, so the delayed query goes out at once and without real
        // waiting. The next line makes sure it is under way before it is answered.
        loop->advance(0.1);
        ASSERT_TRUE(exchange.m_cBeSending);
        testserver::ReplyText more = logintest::replyFor("340", exchange.GetRequesterKey());
        more.field("ErrorNo", "0");
        // This table has a second bank and two accounts, so its result (2 banks, F100 and F200)
        // cannot be confused with that of the login reply (1 bank, 10880001).
        more.grid({{"fund", "x", "cc", "cur", "x", "x", "bank", "bankname", "flag"},
                   {"F100", "a", "RMB", gbk("人民币"), "b", "c", "0102", gbk("工商银行"), "35"},
                   {"F200", "a", "USD", gbk("美元"), "b", "c", "0103", gbk("建设银行"), "4"}});
        logintest::Reply(more).offerTo(exchange);
    }

    // Declared first and therefore destroyed last, so the objects below can still use the loop
    // while they are being taken down.
    testsupport::ScopedVirtualRunLoop loop;
    FreshDocuments docs;
    mgrtest::ScopedComm comm;
    logintest::FakeForm form;
    std::int32_t loginBanks = 0;
};

// Branch and action number go together: the 融资融券 branch is answered with 104 and has to end up in
// the margin model, the other branch with 100 in the stock model.
TEST_F(CardBankLoginFlowTest, EachLoginRefillsTheModelOfItsKindFromItsReplies) {
    struct Row {
        const char* branch;
        const char* action;
        bool margin;
    };
    const Row cases[] = {{"上海营业部", "100", false}, {"融资融券", "104", true}};
    for (const Row& c : cases) {
        SCOPED_TRACE(c.branch);
        g_pBDTranseInfo = std::make_unique<QMBCardBankTransform>();
        g_pRZRQBDTranseInfo = std::make_unique<QMBCardBankTransform>();
        logIn(c.branch, c.action);
        // The sum over both models only shows that the bank was stored once. Which model got it
        // follows from the checks on filled and other below.
        EXPECT_EQ(loginBanks, 1) << "the login reply fills one model";
        const QMBCardBankTransform& filled = c.margin ? *g_pRZRQBDTranseInfo : *g_pBDTranseInfo;
        const QMBCardBankTransform& other = c.margin ? *g_pBDTranseInfo : *g_pRZRQBDTranseInfo;
        // The 340 reply has replaced the login reply's account with its own rows.
        EXPECT_EQ(textsOf(filled.saAccountList()), (std::vector<std::string>{"F100", "F200"}));
        EXPECT_EQ(filled.GetBankCount(), 2);
        EXPECT_TRUE(filled.HaveBankInfo());
        EXPECT_EQ(other.GetBankCount() + other.GetAccountCount(), 0);
        // The trade password of the login is what the transfers carry.
        const QMBCHqDataBuffer text = filled.MakeStrQueryBalance();
        // 135790 is set nowhere in this test, so it has to arrive with the form and the hand-over.
        // The leading line break keeps a BANKPASSWORD line from matching.
        EXPECT_NE(textOf(&text).find("\r\nPASSWORD=135790\r\n"), std::string::npos);
    }
}

}  // namespace
