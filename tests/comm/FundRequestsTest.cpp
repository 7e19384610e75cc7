// The fund, fund-plan, cash-management, fund-account transfer and futures
// requests: golden texts, the reply tests and the futures sends.
#include "RequestTextSupport.h"
#include "comm/FundRequestRecords.h"

#include <gtest/gtest.h>

#include <functional>

using reqtest::RecordingDispatcher;
using reqtest::RequestTextTest;
using reqtest::kKey;
using reqtest::ordinaryHeader;
using reqtest::textOf;

namespace {

using Q = QMBExchangeDealRequest;

// Gives a value-initialised record with the test key set, so a test fills in just the fields it
// cares about. A field left alone can still reach the text, as the StartPos=0 and Volume=0 lines
// of GetInquireFundLS show. The same key is handed directly to the requests that take no record.
template <class R>
R make() {
    R record{};
    record.m_nKey = kKey;
    return record;
}

// Says whether the expected text ends with the ordinary header. None is there for
// JJAccountQuery_ZJ, whose text is its two lines alone.
enum class FundHdr { Ordinary, None };

// One golden-text case: build fills a record, calls the request and returns the length the request
// reports. The header is kept out of own, so a row shows just what is particular to its request.
struct FundRequestsCase {
    const char* name;
    std::function<std::int32_t(QMBCHqDataBuffer*)> build;
    std::string own;  // action line and own lines
    FundHdr header = FundHdr::Ordinary;
};

// Resets the writer state before each build, because the header depends on it and a row's text
// would otherwise depend on the rows before it. The whole buffer is compared byte for byte, so the
// order, spelling and letter case of the keys and the line ends are all part of the expectation.
void runCases(const std::vector<FundRequestsCase>& cases) {
    for (const FundRequestsCase& c : cases) {
        SCOPED_TRACE(c.name);
        QMBExchangeDealRequest::ResetWriterState(0);
        QMBCHqDataBuffer buffer;
        const std::int32_t length = c.build(&buffer);
        const std::string expected = c.own + (c.header == FundHdr::Ordinary ? ordinaryHeader() : "");
        EXPECT_EQ(textOf(buffer), expected);
        // The returned length includes the header where there is one. For JJAccountQuery_ZJ, which
        // has none, it is 12 + 13 = 25, the two lines with their line ends.
        EXPECT_EQ(length, static_cast<std::int32_t>(expected.size()));
    }
}

// Serves JJApply, JJRG and JJRedeem. The same m_money goes out as MONEY in the first two and as
// Price in JJRedeem, which is also the one of the three that writes a Continue line.
JJRedeemFundData redeem(std::int8_t cContinue) {
    auto d = make<JJRedeemFundData>();
    SetRecordField(d.m_fundCode, "000001");
    SetRecordField(d.m_fundCompany, "98");
    SetRecordField(d.m_money, "1000.00");
    // A value that must not turn up in the text; if a request began to write this field, the
    // comparison would fail and show it.
    SetRecordField(d.m_reserved, "NOT-SENT");
    d.m_cContinue = cContinue;
    return d;
}

// Serves JJRGEx, JJApplyEx and JJRedeemEx. The price is set for all three but just JJRGEx writes a
// PRICE line, so the other two rows also check that it is left out. In the text the account type
// comes before the account, the reverse of the order here.
JJRedeemFundDataEx redeemEx() {
    auto d = make<JJRedeemFundDataEx>();
    SetRecordField(d.m_fundCode, "519001");
    SetRecordField(d.m_account, "A100");
    SetRecordField(d.m_accountType, "J");
    SetRecordField(d.m_price, "1.25");
    SetRecordField(d.m_volume, "300");
    return d;
}

// JJInquireFundEx writes both fields. The buy and sale inquiries send the code under StockCode,
// leave the company out and add StartPos=0 and MaxCount=200, which are not set here.
InquireFundDataEx fundInquiry() {
    auto d = make<InquireFundDataEx>();
    SetRecordField(d.m_code, "160105");
    SetRecordField(d.m_fundCompany, "16");
    return d;
}

// Fills the fields that the plan apply and plan modify records share by name, which is what lets
// one template serve both. The modify row adds its serial numbers and order date afterwards. A
// record type without one of these members does not compile here.
template <class R>
R plan() {
    auto d = make<R>();
    SetRecordField(d.m_fundCompany, "98");
    SetRecordField(d.m_fundCode, "000001");
    SetRecordField(d.m_sendDay, "15");
    SetRecordField(d.m_beginDate, "20240101");
    SetRecordField(d.m_endDate, "20251231");
    SetRecordField(d.m_volume, "500");
    SetRecordField(d.m_actionMode, "1");
    SetRecordField(d.m_title, "monthly");
    return d;
}

// Used by the failure and null tests below. Its fields are filled so that a result of 0 there
// comes from the condition under test and not from an empty record.
FuturesCodeCheck futuresCheck() {
    auto d = make<FuturesCodeCheck>();
    SetRecordField(d.m_exchType, "F1");
    SetRecordField(d.m_contractCode, "IF2406");
    return d;
}

}  // namespace

// Adds nothing to the base fixture, which supplies recordTrade and recordInfo; the derived class
// gives these tests a suite name of their own.
class FundRequestsTest : public RequestTextTest {};

// Builders wrapped in reqtest::money and bare lambdas have the same call shape, so runCases treats
// them alike. The record lives inside the lambda, which is long enough because the finished text
// is in the buffer when the request returns.
TEST_F(FundRequestsTest, FundTradingRequestsWriteTheirLinesAndOrdinaryHeader) {
    // The four JJRedeem rows fix how m_cContinue is written: 1 gives Continue=1, while 0, 5 and -1
    // give Continue=0. The byte is reduced to a flag and not printed as a number.
    runCases({
        {"JJApply 139", reqtest::money([](auto* b) { auto d = redeem(0); return Q::JJApply(&d, b); }),
         "Action=139\r\nFUNDCODE=000001\r\nJJDJGSDM=98\r\nMONEY=1000.00\r\n"},
        {"JJRedeem 140 continue 1", reqtest::money([](auto* b) { auto d = redeem(1); return Q::JJRedeem(&d, b); }),
         "Action=140\r\nFUNDCODE=000001\r\nJJDJGSDM=98\r\nPrice=1000.00\r\nContinue=1\r\n"},
        {"JJRedeem continue 0", reqtest::money([](auto* b) { auto d = redeem(0); return Q::JJRedeem(&d, b); }),
         "Action=140\r\nFUNDCODE=000001\r\nJJDJGSDM=98\r\nPrice=1000.00\r\nContinue=0\r\n"},
        {"JJRedeem continue 5 becomes 0", reqtest::money([](auto* b) { auto d = redeem(5); return Q::JJRedeem(&d, b); }),
         "Action=140\r\nFUNDCODE=000001\r\nJJDJGSDM=98\r\nPrice=1000.00\r\nContinue=0\r\n"},
        {"JJRedeem negative continue becomes 0", reqtest::money([](auto* b) { auto d = redeem(-1); return Q::JJRedeem(&d, b); }),
         "Action=140\r\nFUNDCODE=000001\r\nJJDJGSDM=98\r\nPrice=1000.00\r\nContinue=0\r\n"},
        {"JJRG 144", reqtest::money([](auto* b) { auto d = redeem(0); return Q::JJRG(&d, b); }),
         "Action=144\r\nFUNDCODE=000001\r\nJJDJGSDM=98\r\nMONEY=1000.00\r\n"},
        {"JJRGEx 146", reqtest::money([](auto* b) { auto d = redeemEx(); return Q::JJRGEx(&d, b); }),
         "Action=146\r\nFUNDCODE=519001\r\nWTAccountType=J\r\nWTAccount=A100\r\nPRICE=1.25\r\nVOLUME=300\r\n"},
        {"JJApplyEx 147", reqtest::money([](auto* b) { auto d = redeemEx(); return Q::JJApplyEx(&d, b); }),
         "Action=147\r\nFUNDCODE=519001\r\nWTAccountType=J\r\nWTAccount=A100\r\nVOLUME=300\r\n"},
        {"JJRedeemEx 148", reqtest::money([](auto* b) { auto d = redeemEx(); return Q::JJRedeemEx(&d, b); }),
         "Action=148\r\nFUNDCODE=519001\r\nWTAccountType=J\r\nWTAccount=A100\r\nVOLUME=300\r\n"},
        {"JJWithdraw 141",
         reqtest::money([](auto* b) {
             auto d = make<JJWithdrawData>();
             // Filled to show that it stays out of the text. The contract number leads, under the
             // key ContactID, and the company comes last.
             SetRecordField(d.m_reserved, "NOT-SENT");
             SetRecordField(d.m_contractNo, "C77");
             SetRecordField(d.m_orderDate, "20240610");
             SetRecordField(d.m_fundCompany, "98");
             return Q::JJWithdraw(&d, b);
         }),
         "Action=141\r\nContactID=C77\r\nENTRUSTDATE=20240610\r\nJJDJGSDM=98\r\n"},
        {"JJInZhuCeAccount 153 with a negative byte",
         [](auto* b) {
             auto d = make<JJInZhuCeAccountData>();
             SetRecordField(d.m_fundCompany, "98");
             // The byte goes out as a signed decimal, so the line is ACTION_IN=-2 and not 254,
             // which is the same byte read as unsigned.
             d.m_cAction = -2;
             SetRecordField(d.m_taCode, "TA1");
             return Q::JJInZhuCeAccount(&d, b);
         },
         "Action=153\r\nJJDJGSDM=98\r\nACTION_IN=-2\r\nJJTADM=TA1\r\n"},
        {"JJInDelAccount 155",
         [](auto* b) {
             auto d = make<JJInDelAccountData>();
             SetRecordField(d.m_fundAccount, "F88");
             SetRecordField(d.m_fundCompany, "98");
             return Q::JJInDelAccount(&d, b);
         },
         "Action=155\r\nFUNDACCOUNT=F88\r\nJJDJGSDM=98\r\n"},
        {"JJInquireGSEx 154",
         [](auto* b) {
             auto d = make<InquireJJGSDataEx>();
             SetRecordField(d.m_fundCode, "000001");
             return Q::JJInquireGSEx(&d, b);
         },
         "Action=154\r\nFUNDCODE=000001\r\n"},
        {"JJInquireFundEx 145", [](auto* b) { auto d = fundInquiry(); return Q::JJInquireFundEx(&d, b); },
         "Action=145\r\nFUNDCODE=160105\r\nJJDJGSDM=16\r\n"},
        {"JJInquireFundBuy 150", [](auto* b) { auto d = fundInquiry(); return Q::JJInquireFundBuy(&d, b); },
         "Action=150\r\nStockCode=160105\r\nStartPos=0\r\nMaxCount=200\r\n"},
        {"JJInquireFundSale 151", [](auto* b) { auto d = fundInquiry(); return Q::JJInquireFundSale(&d, b); },
         "Action=151\r\nStockCode=160105\r\nStartPos=0\r\nMaxCount=200\r\n"},
        {"JJInquireMoney 132", [](auto* b) { return Q::JJInquireMoney(b, kKey); },
         "Action=132\r\nStartPos=0\r\nMaxCount=200\r\n"},
        {"JJInquireFundYuE 137", [](auto* b) { return Q::JJInquireFundYuE(b, kKey); },
         "Action=137\r\nStartPos=0\r\nMaxCount=200\r\n"},
        {"JJGetAccountInfo 187", [](auto* b) { return Q::JJGetAccountInfo(b, kKey); }, "Action=187\r\n"},
        {"JJFHTypeChange 142",
         reqtest::money([](auto* b) {
             auto d = make<JJFHTypeChange>();
             SetRecordField(d.m_fundCompany, "98");
             SetRecordField(d.m_fundCode, "000001");
             // A number and not a character: 1 is written as FHTYPE=1, whereas the character '1'
             // has the code 49. The reserved 9 set next must leave no trace in the text.
             d.m_cFHType = 1;
             d.m_cReserved = 9;
             return Q::JJFHTypeChange(&d, b);
         }),
         "Action=142\r\nJJDJGSDM=98\r\nFUNDCODE=000001\r\nFHTYPE=1\r\n"},
        {"JJPutAccountInfo 185 writes the zip code twice",
         [](auto* b) {
             auto d = make<JJPutAccountInfo>();
             // One field feeds two lines: 200120 comes right after the action line and again
             // between PHONECODE and FAX. Both belong to the expected text, so dropping either as
             // a duplicate fails the row.
             SetRecordField(d.m_zipCode, "200120");
             SetRecordField(d.m_reserved, "NOT-SENT");
             // The two addresses differ in their last digit so that ADDRESS and ID_ADDRESS cannot
             // change places unnoticed. Phone and fax differ in the same way.
             SetRecordField(d.m_address, "Pudong 1");
             SetRecordField(d.m_idAddress, "Pudong 2");
             SetRecordField(d.m_phone, "021-1");
             SetRecordField(d.m_fax, "021-2");
             SetRecordField(d.m_mobile, "13900000000");
             SetRecordField(d.m_pager, "P9");
             SetRecordField(d.m_email, "a@b.cn");
             return Q::JJPutAccountInfo(&d, b);
         },
         "Action=185\r\nZIPCODE=200120\r\nADDRESS=Pudong 1\r\nID_ADDRESS=Pudong 2\r\nPHONECODE=021-1\r\n"
         "ZIPCODE=200120\r\nFAX=021-2\r\nMOBILETEKEPHONE=13900000000\r\nBEEPPAGER=P9\r\nE_MALL=a@b.cn\r\n"},
        {"JJChangeServerPW 186",
         [](auto* b) {
             auto d = make<JJChangeServerPW>();
             // Each value ends in its place in the expected text, from o1 to new10, so a swapped
             // line or a value under the wrong key can be told from the output at once.
             SetRecordField(d.m_operatorNo, "o1");
             SetRecordField(d.m_userType, "u2");
             SetRecordField(d.m_opPassword, "p3");
             SetRecordField(d.m_menuId, "m4");
             SetRecordField(d.m_auditAction, "a5");
             SetRecordField(d.m_actionIn, "i6");
             SetRecordField(d.m_clientKind, "k7");
             SetRecordField(d.m_clientId, "c8");
             SetRecordField(d.m_oldPassword, "old9");
             SetRecordField(d.m_newPassword, "new10");
             return Q::JJChangeServerPW(&d, b);
         },
         "Action=186\r\noperator_no=o1\r\nuser_type=u2\r\nop_password=p3\r\nmenu_id=m4\r\naudit_action=a5\r\n"
         "action_in=i6\r\nclient_kind=k7\r\nclient_id=c8\r\nold_password=old9\r\nnew_password=new10\r\n"},
    });
}

TEST_F(FundRequestsTest, PlanPortfolioAndCashRequestsWriteTheirLines) {
    runCases({
        {"JJDingTouApplyData 551", reqtest::money([](auto* b) { auto d = plan<JJDingTouApplyData>(); return Q::JJDingTouApplyData(&d, b); }),
         "Action=551\r\nJJDJGSDM=98\r\nFUNDCODE=000001\r\nSENDDAY=15\r\nBEGINDATE=20240101\r\nENDDATE=20251231\r\n"
         "VOLUME=500\r\nACTIONMODE=1\r\nTitle=monthly\r\n"},
        {"JJDingTouDeleteData 552",
         reqtest::money([](auto* b) {
             auto d = make<JJDingTouDeleteData>();
             // The lines follow the request's order and not the order of filling: the plan serial
             // comes second as SENDSN, before the fund code, and the serial number last as SNO.
             // The values PS1 and S2 keep the two serials apart.
             SetRecordField(d.m_fundCompany, "98");
             SetRecordField(d.m_fundCode, "000001");
             SetRecordField(d.m_planSerial, "PS1");
             SetRecordField(d.m_serialNo, "S2");
             SetRecordField(d.m_orderDate, "20240610");
             return Q::JJDingTouDeleteData(&d, b);
         }),
         "Action=552\r\nJJDJGSDM=98\r\nSENDSN=PS1\r\nFUNDCODE=000001\r\nENTRUSTDATE=20240610\r\nSNO=S2\r\n"},
        {"JJDingTouModifyData 615",
         reqtest::money([](auto* b) {
             // The text joins parts of the two rows above: the five lines that JJDingTouDeleteData
             // writes after its action line, in the same order, then the six lines from SENDDAY to
             // Title that end JJDingTouApplyData.
             auto d = plan<JJDingTouModifyData>();
             SetRecordField(d.m_planSerial, "PS1");
             SetRecordField(d.m_serialNo, "S2");
             SetRecordField(d.m_orderDate, "20240610");
             return Q::JJDingTouModifyData(&d, b);
         }),
         "Action=615\r\nJJDJGSDM=98\r\nSENDSN=PS1\r\nFUNDCODE=000001\r\nENTRUSTDATE=20240610\r\nSNO=S2\r\n"
         "SENDDAY=15\r\nBEGINDATE=20240101\r\nENDDATE=20251231\r\nVOLUME=500\r\nACTIONMODE=1\r\nTitle=monthly\r\n"},
        {"JJInquireZuHeFundData 612 reads the type's first byte",
         [](auto* b) {
             auto d = make<InquireZuHeFundData>();
             SetRecordField(d.m_portfolioCode, "ZH01");
             // The first byte is taken as a number, so the value 3 gives EX_TYPE=3. The 7 in the
             // second byte is there to show that it is not read.
             d.m_type[0] = 3;
             d.m_type[1] = 7;
             return Q::JJInquireZuHeFundData(&d, b);
         },
         "Action=612\r\nPortfolioCode=ZH01\r\nEX_TYPE=3\r\n"},
        {"JJBatchInquireJJZHData 620",
         [](auto* b) {
             auto d = make<BatchInquireJJZHData>();
             // The list goes out in one line as it stands; the request does not split it at the
             // bar.
             SetRecordField(d.m_text, "ZH01|ZH02");
             return Q::JJBatchInquireJJZHData(&d, b);
         },
         "Action=620\r\nCommBatchEntrustInfo=ZH01|ZH02\r\n"},
        {"JJBatchJJBuildAccountData 621",
         reqtest::money([](auto* b) {
             auto d = make<BatchJJBuildAccountData>();
             // Unlike the other batch rows, this one sends its text under the lower-case key
             // title.
             SetRecordField(d.m_text, "98,16");
             return Q::JJBatchJJBuildAccountData(&d, b);
         }),
         "Action=621\r\ntitle=98,16\r\n"},
        {"JJBatchJJApplyFundData 622",
         reqtest::money([](auto* b) {
             auto d = make<BatchJJApplyFundData>();
             // Commas and semicolons are passed through unchanged in a single line, and the key id
             // follows in an ExKeyID line of its own. The redeem row below has the same form.
             SetRecordField(d.m_text, "000001,100;000002,200");
             SetRecordField(d.m_keyId, "K5");
             return Q::JJBatchJJApplyFundData(&d, b);
         }),
         "Action=622\r\nCommBatchEntrustInfo=000001,100;000002,200\r\nExKeyID=K5\r\n"},
        {"JJBatchJJRedeemFundData 623",
         reqtest::money([](auto* b) {
             auto d = make<BatchJJRedeemFundData>();
             SetRecordField(d.m_text, "000001,100");
             SetRecordField(d.m_keyId, "K6");
             return Q::JJBatchJJRedeemFundData(&d, b);
         }),
         "Action=623\r\nCommBatchEntrustInfo=000001,100\r\nExKeyID=K6\r\n"},
        {"JJBatchInquireFundDataEx 624",
         [](auto* b) {
             auto d = make<BatchInquireFundDataEx>();
             SetRecordField(d.m_text, "000001");
             return Q::JJBatchInquireFundDataEx(&d, b);
         },
         "Action=624\r\nCommBatchEntrustInfo=000001\r\n"},
        {"JJBatchJJInquireGuFenData 625 ignores the key id",
         [](auto* b) {
             auto d = make<BatchJJInquireGuFenData>();
             SetRecordField(d.m_text, "000001");
             // Set although it must not appear: the record has a key id as those of the apply and
             // redeem batches do, but this request writes no ExKeyID line.
             SetRecordField(d.m_keyId, "K7");
             return Q::JJBatchJJInquireGuFenData(&d, b);
         },
         "Action=625\r\nCommBatchEntrustInfo=000001\r\n"},
        {"JJAccountQuery_ZJ writes two lines and no header",
         [](auto* b) {
             // This text has neither an action line nor a header, hence FundHdr::None in the row.
             // Leaving that argument out would fall back to Ordinary, and the comparison would
             // fail.
             auto d = make<JJAccountQuery_ZJ>();
             SetRecordField(d.m_account, "Z1");
             SetRecordField(d.m_password, "pw");
             return Q::JJAccountQuery_ZJ(&d, b);
         },
         "Account=Z1\r\npassword=pw\r\n", FundHdr::None},
        {"JJChangeQueryPW_ZJ 11",
         [](auto* b) {
             auto d = make<JJChangeQueryPW_ZJ>();
             SetRecordField(d.m_account, "Z1");
             SetRecordField(d.m_password, "pw");
             // Differs from the current password so that the password and NewPassword lines cannot
             // be exchanged unseen. Unlike the query above, this request writes an action line and
             // the ordinary header.
             SetRecordField(d.m_newPassword, "pw2");
             return Q::JJChangeQueryPW_ZJ(&d, b);
         },
         "Action=11\r\nAccount=Z1\r\npassword=pw\r\nNewPassword=pw2\r\n"},
        {"JJGetAccountInfo_ZJ 13",
         [](auto* b) {
             // The get uses the same record type and the same Action=13 as the put below, and
             // Direction=0 marks it. The mobile number is set to show that the get leaves the
             // contact lines out.
             auto d = make<JJPutAccountInfo_ZJ>();
             SetRecordField(d.m_account, "Z1");
             SetRecordField(d.m_password, "pw");
             SetRecordField(d.m_passwordType, "2");
             SetRecordField(d.m_mobile, "139");
             return Q::JJGetAccountInfo_ZJ(&d, b);
         },
         "Action=13\r\nDirection=0\r\nAccount=Z1\r\npassword=pw\r\nPASSWORDTYPE=2\r\n"},
        {"JJPutAccountInfo_ZJ 13",
         [](auto* b) {
             // Direction=1 and the lines from MobileCode to street set this text apart from the
             // get above; the lines from Account to PASSWORDTYPE are the same in both.
             auto d = make<JJPutAccountInfo_ZJ>();
             SetRecordField(d.m_account, "Z1");
             SetRecordField(d.m_password, "pw");
             SetRecordField(d.m_passwordType, "2");
             SetRecordField(d.m_mobile, "139");
             SetRecordField(d.m_email, "e@x.cn");
             SetRecordField(d.m_state, "SH");
             SetRecordField(d.m_city, "Shanghai");
             SetRecordField(d.m_street, "Century Ave");
             return Q::JJPutAccountInfo_ZJ(&d, b);
         },
         "Action=13\r\nDirection=1\r\nAccount=Z1\r\npassword=pw\r\nPASSWORDTYPE=2\r\nMobileCode=139\r\n"
         "email=e@x.cn\r\nstate=SH\r\ncity=Shanghai\r\nstreet=Century Ave\r\n"},
    });
}

// The rows check the text alone; what is sent through a dispatcher is the subject of the next two
// tests.
TEST_F(FundRequestsTest, TransferAndUnsentFuturesRequestsWriteTheirLines) {
    runCases({
        {"GetInquireAllFund 194",
         [](auto* b) {
             auto d = make<InquireAllFund>();
             d.m_nStartPos = 20;
             d.m_nMaxCount = 10;
             // Written as a signed decimal, so -1 appears as Volume=-1.
             d.m_nVolume = -1;
             return Q::GetInquireAllFund(&d, b);
         },
         "Action=194\r\nStartPos=20\r\nMaxCount=10\r\nVolume=-1\r\n"},
        {"GetInquireFundLS 197",
         [](auto* b) {
             auto d = make<InquireFundLS>();
             // Just the count is set. StartPos and Volume keep the 0 they have from make and are
             // still written, so a zero does not suppress its line.
             d.m_nMaxCount = 50;
             return Q::GetInquireFundLS(&d, b);
         },
         "Action=197\r\nStartPos=0\r\nMaxCount=50\r\nVolume=0\r\n"},
        {"GetFundUnion 343",
         reqtest::money([](auto* b) {
             auto d = make<FundUnion>();
             SetRecordField(d.m_outFundAccount, "F2");
             SetRecordField(d.m_moneyType, "0");
             SetRecordField(d.m_cashCheck, "1");
             return Q::GetFundUnion(&d, b);
         }),
         "Action=343\r\nOUTFUNDACCOUNT=F2\r\nMONEYTYPE=0\r\nCASHCHECK=1\r\n"},
        {"GetFundExchanged 196",
         reqtest::money([](auto* b) {
             auto d = make<FundExchange>();
             SetRecordField(d.m_outFundAccount, "F2");
             SetRecordField(d.m_inFundAccount, "F1");
             SetRecordField(d.m_moneyType, "0");
             SetRecordField(d.m_cashCheck, "1");
             // Filled last but written in the middle, as BANKVOLUME between the accounts and the
             // money type. F2 and F1 differ so that the out and in accounts cannot be swapped
             // unnoticed.
             SetRecordField(d.m_amount, "2500.50");
             return Q::GetFundExchanged(&d, b);
         }),
         "Action=196\r\nOUTFUNDACCOUNT=F2\r\nINFUNDACCOUNT=F1\r\nBANKVOLUME=2500.50\r\nMONEYTYPE=0\r\nCASHCHECK=1\r\n"},
        {"GetFuturesInquireBank 176", [](auto* b) { auto d = make<FuturesInquireBank>(); return Q::GetFuturesInquireBank(&d, b); },
         "Action=176\r\n"},
        {"GetFuturesBankYe 177",
         [](auto* b) {
             auto d = make<FuturesBankYe>();
             SetRecordField(d.m_bankNo, "B1");
             return Q::GetFuturesBankYe(&d, b);
         },
         "Action=177\r\nbank_no=B1\r\n"},
        {"GetFuturesInquireHisTransfer 163",
         [](auto* b) {
             auto d = make<FuturesInquireHisTransfer>();
             SetRecordField(d.m_bankNo, "B1");
             SetRecordField(d.m_bankPassword, "bp");
             // Three different dates keep check_date, begin_date and end_date apart. The same four
             // date and time lines return in the reckoning row below, there without the two bank
             // lines.
             SetRecordField(d.m_checkDate, "20240601");
             SetRecordField(d.m_checkTime, "0930");
             SetRecordField(d.m_beginDate, "20240501");
             SetRecordField(d.m_endDate, "20240531");
             return Q::GetFuturesInquireHisTransfer(&d, b);
         },
         "Action=163\r\nbank_no=B1\r\nBANKPASSWORD=bp\r\ncheck_date=20240601\r\ncheck_time=0930\r\n"
         "begin_date=20240501\r\nend_date=20240531\r\n"},
        {"GetFuturesReckoningAffirm 167",
         [](auto* b) {
             auto d = make<FuturesReckoningAffirm>();
             SetRecordField(d.m_checkDate, "20240601");
             SetRecordField(d.m_checkTime, "0930");
             SetRecordField(d.m_beginDate, "20240501");
             SetRecordField(d.m_endDate, "20240531");
             return Q::GetFuturesReckoningAffirm(&d, b);
         },
         "Action=167\r\ncheck_date=20240601\r\ncheck_time=0930\r\nbegin_date=20240501\r\nend_date=20240531\r\n"},
    });
}

// These requests write their text into the buffer and also send it through the trade dispatcher.
// runCases looks at the buffer and the length alone, so the loop is written out here with
// recorders in place.
TEST_F(FundRequestsTest, FuturesInquiriesAndChecksAreSentOnTheTradeDispatcher) {
    RecordingDispatcher* trade = recordTrade();
    RecordingDispatcher* info = recordInfo();
    const std::vector<FundRequestsCase> cases = {
        {"GetFuturesEntrustPrice 160 buy, open",
         [](auto* b) {
             auto d = make<FuturesEntrustPrice>();
             SetRecordField(d.m_exchType, "F1");
             SetRecordField(d.m_fundAccount, "FA");
             SetRecordField(d.m_contractCode, "IF2406");
             SetRecordField(d.m_price, "3500.2");
             // The two numbers become letters in the text: 1 gives entrust_bs=B and 0 gives
             // futures_direction=KC, the buy and open of the case's name. Other values are not
             // covered by this table.
             d.m_nBS = 1;
             d.m_nDirection = 0;
             return Q::GetFuturesEntrustPrice(&d, b);
         },
         "Action=160\r\nfutu_exch_type=F1\r\nFUNDACCOUNT=FA\r\ncontract_code=IF2406\r\nfutu_entrust_price=3500.2\r\n"
         "entrust_bs=B\r\nfutures_direction=KC\r\n"},
        {"GetFuturesCodeCheck 171",
         [](auto* b) {
             auto d = make<FuturesCodeCheck>();
             SetRecordField(d.m_exchType, "F1");
             SetRecordField(d.m_contractCode, "IF2406");
             return Q::GetFuturesCodeCheck(&d, b);
         },
         "Action=171\r\nfutu_exch_type=F1\r\ncontract_code=IF2406\r\n"},
    };
    for (const FundRequestsCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Emptied for each case because the recorder gathers what it receives. The second case
        // would otherwise find the first case's text ahead of its own, and the comparison with a
        // single element would fail.
        trade->sent.clear();
        QMBExchangeDealRequest::ResetWriterState(0);
        QMBCHqDataBuffer buffer;
        const std::int32_t length = c.build(&buffer);
        const std::string expected = c.own + ordinaryHeader();
        EXPECT_EQ(textOf(buffer), expected);
        EXPECT_EQ(length, static_cast<std::int32_t>(expected.size()));
        // A single element means one send per request, and its text equals the buffer's, header
        // included.
        EXPECT_EQ(trade->sent, std::vector<std::string>{expected});
    }
    // Checked once after the loop, as info is not cleared in between: neither case may have sent
    // anything there.
    EXPECT_TRUE(info->sent.empty());
}

// Each row breaks a different link on the way to a send, and each must give 0 where a request that
// was sent returns its length. A caller can thus tell the failure from the return value alone.
TEST_F(FundRequestsTest, FuturesSendThatCannotHappenIsReportedAsFailure) {
    // Hides the struct of the same name above for the length of this test. Here a case is a name
    // and a step that arranges the global dispatcher.
    struct FundRequestsCase {
        const char* name;
        std::function<void()> setUp;
    };
    // Kept outside the rows because SetCommDataManager is given a bare pointer; a manager local to
    // the lambda would be destroyed before the request is made.
    std::unique_ptr<QMBCCommDataManager> manager;
    const FundRequestsCase cases[] = {
        {"no dispatcher", [] { g_pExchangeComm.reset(); }},
        {"dispatcher without manager", [] { g_pExchangeComm = std::make_unique<QMBCExchangeComm>(); }},
        {"manager whose session is not connected",
         [&] {
             // Dispatcher and manager are both present here, but nothing connects a session, so
             // this row gets further than the two before it and still cannot send.
             g_pExchangeComm = std::make_unique<QMBCExchangeComm>();
             manager = std::make_unique<QMBCCommDataManager>();
             g_pExchangeComm->SetCommDataManager(manager.get());
         }},
        {"dispatcher refuses the send",
         [this] { recordTrade()->answer = 0; }},
    };
    for (const FundRequestsCase& c : cases) {
        SCOPED_TRACE(c.name);
        c.setUp();
        auto d = futuresCheck();
        QMBCHqDataBuffer buffer;
        EXPECT_EQ(Q::GetFuturesCodeCheck(&d, &buffer), 0);
        // The dispatcher goes first, since it was given a pointer to the manager, and the manager
        // after it. Clearing both also keeps one row's arrangement from reaching the next.
        g_pExchangeComm.reset();
        manager.reset();
    }
}

// A null record and a null buffer are tried separately, with the other argument valid, so each
// check is exercised by itself. JJInquireMoney takes no record, so just its buffer can be missing.
// One buffer serves the calls that have one and must still be empty at the end.
TEST_F(FundRequestsTest, MissingRecordOrBufferWritesNothing) {
    auto d = futuresCheck();
    QMBCHqDataBuffer buffer;
    EXPECT_EQ(Q::GetFuturesCodeCheck(nullptr, &buffer), 0);
    EXPECT_EQ(Q::GetFuturesCodeCheck(&d, nullptr), 0);
    EXPECT_EQ(Q::GetInquireAllFund(nullptr, &buffer), 0);
    EXPECT_EQ(Q::JJInquireMoney(nullptr, kKey), 0);
    EXPECT_EQ(buffer.size(), 0);
    // No request number was taken.
    EXPECT_STREQ(QMBExchangeDealRequest::GetReno(), "Reqno=13\r\n");
}

// A test is true when the action text starts with the request's number or, where it has one, its
// name in either letter case. Extra characters do no harm, so "197x" passes, but a text shorter
// than the prefix fails, as "19" does for 196. A null pointer gives false.
TEST_F(FundRequestsTest, ReplyTestsMatchTheirPrefixesWithoutRegardToCase) {
    struct FundRequestsCase {
        const char* name;
        // A plain function pointer is enough because the functions named in the table are static
        // members; a non-static one would need an object to be called on.
        bool (*test)(const char*);
        const char* action;
        bool expected;
    };
    // A number is tied to its request: 194 is accepted by IsInquireAllFund and turned down by
    // IsFundExchange, and 168 is accepted by IsFuturesEntrust and turned down by
    // IsFuturesReckoningAffirm. IsFuturesEntrust goes by number alone, so the text
    // "FuturesEntrust" gives false.
    const FundRequestsCase cases[] = {
        {"all funds by name", &Q::IsInquireAllFund, "inquireallfund", true},
        {"all funds by number", &Q::IsInquireAllFund, "194", true},
        {"fund flow", &Q::IsInquireFundLS, "197x", true},
        {"fund flow by name", &Q::IsInquireFundLS, "INQUIREFUNDLS", true},
        {"union", &Q::IsFundUnion, "FundUnion", true},
        {"union by number", &Q::IsFundUnion, "343", true},
        {"exchange lower case", &Q::IsFundExchange, "fundexchange", true},
        {"exchange by number", &Q::IsFundExchange, "196", true},
        {"exchange first two digits only", &Q::IsFundExchange, "19", false},
        {"exchange other number", &Q::IsFundExchange, "194", false},
        {"exchange none", &Q::IsFundExchange, nullptr, false},
        {"entrust price", &Q::IsFuturesEntrustPrice, "futuresentrustprice", true},
        {"entrust price number", &Q::IsFuturesEntrustPrice, "160", true},
        {"code check", &Q::IsFuturesCodeCheck, "171", true},
        {"code check name", &Q::IsFuturesCodeCheck, "FUTURESCODECHECK", true},
        {"inquire bank", &Q::IsFuturesInquireBank, "176", true},
        {"bank exchange", &Q::IsFuturesBankExchange, "172", true},
        {"bank balance", &Q::IsFuturesBankYe, "FuturesBankYe", true},
        {"entrust number only", &Q::IsFuturesEntrust, "168", true},
        {"entrust has no name", &Q::IsFuturesEntrust, "FuturesEntrust", false},
        {"withdraw", &Q::IsFuturesWithdraw, "169", true},
        {"history transfer", &Q::IsFuturesInquireHisTransfer, "163", true},
        {"reckoning", &Q::IsFuturesReckoningAffirm, "167", true},
        {"reckoning other", &Q::IsFuturesReckoningAffirm, "168", false},
    };
    for (const FundRequestsCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.test(c.action), c.expected);
    }
}
