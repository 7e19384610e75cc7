// The information, service, user-stock and extended-XML requests, the
// information request object with its paging state, and the refusal of
// values that could add lines of their own.
#include "RequestTextSupport.h"
#include "comm/FundRequestRecords.h"
#include "comm/InfoRequestRecords.h"
#include "comm/QMBCInfoBase.h"
#include "news/QMBImforItem.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

using reqtest::RecordingDispatcher;
using reqtest::RequestTextTest;
using reqtest::infoHeader;
using reqtest::kKey;
using reqtest::linesOf;
using reqtest::ordinaryHeader;
using reqtest::textOf;

namespace {

using InfoRequestsQ = QMBExchangeDealRequest;

// The braces value-initialise the record, so a field that a case does not set is zero or empty
// text. This is why the expected texts can show lines such as "Begin_date=0" or "Mobile_tel=" for
// fields the case leaves alone. The key is the one value given to each record made here.
template <class R>
R infoRequestsMake() {
    R record{};
    record.m_nKey = kKey;
    return record;
}

// Chooses which of the two shared header helpers runInfoCases appends to a case's own lines.
enum class InfoHdr { Ordinary, Info };

// One builder call and the text it must give. The own part stops where the header begins; since
// the header defaults to Ordinary, a case names it just when it expects the information header.
struct InfoRequestsCase {
    const char* name;
    std::function<std::int32_t(QMBCHqDataBuffer*)> build;
    std::string own;
    InfoHdr header = InfoHdr::Ordinary;
};

// Builds each case into a fresh buffer and compares the whole text, so the order of lines, the
// line ends and fields that must stay out are all checked at once. SCOPED_TRACE puts the case name
// into a failure message, which would otherwise point at the same line for each case.
void runInfoCases(const std::vector<InfoRequestsCase>& cases) {
    for (const InfoRequestsCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The writer keeps state between requests. Resetting it before each build makes a case
        // independent of those before it, so cases can be added, removed or moved.
        QMBExchangeDealRequest::ResetWriterState(0);
        QMBCHqDataBuffer buffer;
        const std::int32_t length = c.build(&buffer);
        const std::string expected = c.own + (c.header == InfoHdr::Ordinary ? ordinaryHeader() : infoHeader());
        EXPECT_EQ(textOf(buffer), expected);
        // The returned length covers the own lines and the header together. It can be compared
        // with the full text size because the buffer was empty before the build.
        EXPECT_EQ(length, static_cast<std::int32_t>(expected.size()));
    }
}

// Shared opening of the extended-XML requests: the action line, then the grid tag directly
// followed by the XML declaration. Each case adds its elements between this and kXmlTail.
const std::string kXmlHead = "Action=25002\r\n<GRID0><?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<extinfo>\r\n";
// There is no line end after the last tag, so the header text that runInfoCases appends must
// follow it directly. Adding a line break here would make all the XML cases fail.
const std::string kXmlTail = "</extinfo></GRID0>";

// Takes a C string, so text with a NUL inside cannot be passed through here; the case that needs
// one fills its buffer with CopyData and an explicit length.
QMBCHqDataBuffer bufferOf(const char* text) {
    QMBCHqDataBuffer buffer;
    buffer.CopyStr(text);
    return buffer;
}

}  // namespace

class InfoRequestsTest : public RequestTextTest {};

// Each row is a case name, a builder call, the exact lines and, for the two marquee rows, the
// information header. The lambdas take auto* to keep the rows short; std::function passes them a
// QMBCHqDataBuffer pointer.
TEST_F(InfoRequestsTest, PlainInformationAndServiceRequestsWriteTheirLines) {
    runInfoCases({
        {"marquee, flag set", [](auto* b) { return InfoRequestsQ::GetScrollerNews(true, b, kKey); },
         "Action=Getspecialinfo\r\nHsString=ZSPMD\r\n\r\n", InfoHdr::Info},
        {"marquee, flag clear", [](auto* b) { return InfoRequestsQ::GetScrollerNews(false, b, kKey); },
         "Action=Getspecialinfo\r\nHsString=PMD\r\n\r\n", InfoHdr::Info},
        {"customer manager 63", [](auto* b) { return InfoRequestsQ::GetKuHuJingLi(kKey, b); }, "Action=63\r\n"},
        {"speed test 65", [](auto* b) { return InfoRequestsQ::GetZhanDianCeSu(kKey, b); }, "Action=65\r\n"},
        {"download 20106",
         [](auto* b) {
             auto d = infoRequestsMake<DownLoadFileData>();
             SetRecordField(d.m_fileName, "report.pdf");
             return InfoRequestsQ::DownLoadFile(&d, b);
         },
         "Action=20106\r\nfilename=report.pdf\r\n"},
        {"message level 20107",
         [](auto* b) {
             auto d = infoRequestsMake<GetMsgLevelData>();
             SetRecordField(d.m_cellIndex, "0101");
             SetRecordField(d.m_account, "A1");
             return InfoRequestsQ::GetMsgLevelData(&d, b);
         },
         "Action=20107\r\nCellIndex=0101\r\naccount=A1\r\n"},
        {"message 10113",
         [](auto* b) {
             // The fields are set in another order than they are written: the expected text has
             // the amount as BankVolume=300 and the stock code last. The order of lines is fixed
             // by the builder, not by the caller.
             auto d = infoRequestsMake<GetMsgData>();
             SetRecordField(d.m_level, "2");
             SetRecordField(d.m_price, "9.9");
             SetRecordField(d.m_cellIndex, "0101");
             SetRecordField(d.m_account, "A1");
             SetRecordField(d.m_stockCode, "600000");
             d.m_nAmount = 300;
             return InfoRequestsQ::GetMsgData(&d, b);
         },
         "Action=10113\r\nLevel=2\r\nprice=9.9\r\nCellIndex=0101\r\naccount=A1\r\nBankVolume=300\r\nStockcode=600000\r\n"},
        {"question list 221, status 2",
         [](auto* b) {
             // Fills the whole record to show where each value lands. The status is translated
             // instead of printed: 2 becomes "Status=!", while direction 1 goes out as 1.
             auto d = infoRequestsMake<QuestionListData>();
             d.m_nBeginDate = 20240101;
             d.m_nEndDate = 20240131;
             SetRecordField(d.m_mobile, "139");
             d.m_nOpType = 4;
             d.m_nDirection = 1;
             d.m_nStatus = 2;
             d.m_nFromId = 8;
             SetRecordField(d.m_qtType, "Q");
             d.m_nPageSize = 10;
             d.m_nStartPos = 0;
             d.m_nMaxCount = 10;
             d.m_nVolume = 10;
             return InfoRequestsQ::GetQuestionList(&d, b);
         },
         "Action=221\r\nBegin_date=20240101\r\nEnd_date=20240131\r\nMobile_tel=139\r\nOp_type=4\r\nDirection=1\r\n"
         "Status=!\r\nFrom_id=8\r\nQt_type=Q\r\nPage_size=10\r\nStartPos=0\r\nMaxCount=10\r\nVolume=10\r\n"},
        {"question list, status 3 and direction 5",
         [](auto* b) {
             // Values outside those the request knows fall back to 0: direction 5 is written as
             // "Direction=0" and status 3 as "Status=0". The unset fields still get their lines,
             // with 0 or an empty value.
             auto d = infoRequestsMake<QuestionListData>();
             d.m_nDirection = 5;
             d.m_nStatus = 3;
             return InfoRequestsQ::GetQuestionList(&d, b);
         },
         "Action=221\r\nBegin_date=0\r\nEnd_date=0\r\nMobile_tel=\r\nOp_type=0\r\nDirection=0\r\n"
         "Status=0\r\nFrom_id=0\r\nQt_type=\r\nPage_size=0\r\nStartPos=0\r\nMaxCount=0\r\nVolume=0\r\n"},
        {"question list, status 1",
         [](auto* b) {
             // Status 1 is written as it is. Together with the two cases before, this fixes the
             // mapping for the tried values: 1 gives 1, 2 gives "!", 3 gives 0.
             auto d = infoRequestsMake<QuestionListData>();
             d.m_nStatus = 1;
             return InfoRequestsQ::GetQuestionList(&d, b);
         },
         "Action=221\r\nBegin_date=0\r\nEnd_date=0\r\nMobile_tel=\r\nOp_type=0\r\nDirection=0\r\n"
         "Status=1\r\nFrom_id=0\r\nQt_type=\r\nPage_size=0\r\nStartPos=0\r\nMaxCount=0\r\nVolume=0\r\n"},
        {"send question 220",
         [](auto* b) {
             auto d = infoRequestsMake<SendQuestionData>();
             SetRecordField(d.m_mobile, "139");
             SetRecordField(d.m_qtType, "Q");
             SetRecordField(d.m_title, "T");
             SetRecordField(d.m_question, "Why?");
             return InfoRequestsQ::GetSendQuestion(&d, b);
         },
         "Action=220\r\nMobile_tel=139\r\nQt_type=Q\r\nQt_title=T\r\nQuestion=Why?\r\n"},
        {"user stocks 59 with index",
         [](auto* b) {
             // A nonzero index brings the errorno line with it, and -3 must keep its sign although
             // the field's prefix suggests a narrow type. The 7 in m_cReserved1 must not show up
             // anywhere in the text. Direction=1 is written without any field of the record being
             // set for it.
             auto d = infoRequestsMake<GetUserStockByServer>();
             d.m_cErrorNo = -3;
             d.m_cIndex = 1;
             d.m_cReserved1 = 7;
             SetRecordField(d.m_volume, "V1");
             d.m_nStartPos = 5;
             d.m_nMaxCount = 40;
             return InfoRequestsQ::GetUserStockByServer(&d, b);
         },
         "Action=59\r\nStartPos=5\r\nMaxCount=40\r\nVolume=V1\r\nStockIndex=1\r\nerrorno=-3\r\nDirection=1\r\n"},
        {"user stocks 59 without index",
         [](auto* b) {
             // With the index left at 0 the errorno line is missing even though m_cErrorNo is 4:
             // the index decides, not the error value. Compare the case before, where index 1 lets
             // -3 through.
             auto d = infoRequestsMake<GetUserStockByServer>();
             d.m_cErrorNo = 4;
             SetRecordField(d.m_volume, "V1");
             return InfoRequestsQ::GetUserStockByServer(&d, b);
         },
         "Action=59\r\nStartPos=0\r\nMaxCount=0\r\nVolume=V1\r\nStockIndex=0\r\nDirection=1\r\n"},
        {"add or delete, flag set: 47 with errorno",
         [](auto* b) {
             // The flag chooses both the action and the lines: set, the request is action 47 and
             // carries errorno=6.
             auto d = infoRequestsMake<AddDelUserStockByServer>();
             SetRecordField(d.m_stockCode, "600000");
             d.m_cErrorNo = 6;
             d.m_cDirection = 1;
             d.m_cVolume = 2;
             d.m_cFlag = 1;
             return InfoRequestsQ::AddDelUserStockByServer(&d, b);
         },
         "Action=47\r\nerrorno=6\r\nDirection=1\r\nStockCode=600000\r\nVolume=2\r\n"},
        {"add or delete, flag clear: 45",
         [](auto* b) {
             // Same error number as in the case before, but with the flag clear the action is 45
             // and the 6 is dropped. Direction=0 is still written, so a zero direction counts as a
             // value and not as a missing one.
             auto d = infoRequestsMake<AddDelUserStockByServer>();
             SetRecordField(d.m_stockCode, "600000");
             d.m_cErrorNo = 6;
             d.m_cDirection = 0;
             d.m_cVolume = 2;
             return InfoRequestsQ::AddDelUserStockByServer(&d, b);
         },
         "Action=45\r\nDirection=0\r\nStockCode=600000\r\nVolume=2\r\n"},
        {"friendly message 48",
         [](auto* b) {
             auto d = infoRequestsMake<RecFriendData>();
             SetRecordField(d.m_stockCode, "000001");
             return InfoRequestsQ::GetFriendlyMsg(&d, b);
         },
         "Action=48\r\nStockCode=000001\r\n"},
        {"user rights 25000",
         [](auto* b) {
             auto d = infoRequestsMake<JYUserPrivilegeData>();
             SetRecordField(d.m_account, "A1");
             SetRecordField(d.m_accountType, "0");
             SetRecordField(d.m_cellIndex, "0101");
             // A marker value in the reserved field: if the builder began to write that field, the
             // exact comparison would show it.
             SetRecordField(d.m_reserved1, "NOT-SENT");
             return InfoRequestsQ::JYUserPrivilege(&d, b);
         },
         "Action=25000\r\nAccount=A1\r\nAccountType=0\r\nCellIndex=0101\r\n"},
        {"statement 25001",
         [](auto* b) {
             auto d = infoRequestsMake<GetDZDZDData>();
             SetRecordField(d.m_account, "A1");
             SetRecordField(d.m_cellIndex, "0101");
             SetRecordField(d.m_beginDate, "20240601");
             return InfoRequestsQ::GetDZDZDMsg(&d, b);
         },
         "Action=25001\r\nAccount=A1\r\nCellIndex=0101\r\nBeginDate=20240601\r\n"},
    });
}

TEST_F(InfoRequestsTest, ExtendedXmlRequestsWriteTheirElementsAndHeaderOnTheClosingLine) {
    runInfoCases({
        {"package search",
         [](auto* b) {
             // The products are set before the search type but written after it, so the expected
             // text pins the builder's own element order.
             auto d = infoRequestsMake<PackageSearchData>();
             SetRecordField(d.m_funcId, "10001");
             SetRecordField(d.m_orgId, "O1");
             SetRecordField(d.m_custId, "C1");
             SetRecordField(d.m_products, "P1");
             SetRecordField(d.m_searchType, "2");
             return InfoRequestsQ::VQExtPack(&d, b);
         },
         kXmlHead + "<func_id>10001</func_id>\r\n<org_id>O1</org_id>\r\n<cust_id>C1</cust_id>\r\n"
                    "<search_type>2</search_type>\r\n<products>P1</products>\r\n" + kXmlTail},
        {"article text, ids joined by |",
         [](auto* b) {
             auto d = infoRequestsMake<GetInfoExtendMsgData>();
             SetRecordField(d.m_funcId, "20001");
             // The bar between two article ids is not an XML special character and must reach the
             // element unchanged, giving "11|12".
             SetRecordField(d.m_articleId, "11|12");
             return InfoRequestsQ::GetInfoExtendMsgData(&d, b);
         },
         kXmlHead + "<func_id>20001</func_id>\r\n<article_id>11|12</article_id>\r\n" + kXmlTail},
        {"article clicked",
         [](auto* b) {
             // The account id is left unset on purpose. Its element must still be written, empty,
             // instead of being left out.
             auto d = infoRequestsMake<SendInfoClickedData>();
             SetRecordField(d.m_funcId, "20002");
             SetRecordField(d.m_articleId, "11");
             return InfoRequestsQ::SendInfoClickedData(&d, b);
         },
         kXmlHead + "<func_id>20002</func_id>\r\n<accout_id></accout_id>\r\n<article_id>11</article_id>\r\n" + kXmlTail},
        {"article score",
         [](auto* b) {
             auto d = infoRequestsMake<SendInfoScoreData>();
             SetRecordField(d.m_funcId, "20003");
             SetRecordField(d.m_accountId, "A1");
             SetRecordField(d.m_articleId, "11");
             SetRecordField(d.m_score, "80");
             return InfoRequestsQ::SendInfoScoreData(&d, b);
         },
         kXmlHead + "<func_id>20003</func_id>\r\n<accout_id>A1</accout_id>\r\n<article_id>11</article_id>\r\n"
                    "<score>80</score>\r\n" + kXmlTail},
        {"union quotes: one element",
         [](auto* b) {
             auto d = infoRequestsMake<GetUnionHQData>();
             SetRecordField(d.m_funcId, "30001");
             // The reserved field gets a marker that must not appear in the text; the func id is
             // the single element of this request.
             SetRecordField(d.m_reserved, "NOT-SENT");
             return InfoRequestsQ::GetUnionHQData(&d, b);
         },
         kXmlHead + "<func_id>30001</func_id>\r\n" + kXmlTail},
        {"OA login",
         [](auto* b) {
             auto d = infoRequestsMake<GetLoginOAData>();
             SetRecordField(d.m_funcId, "30010");
             SetRecordField(d.m_userName, "u");
             SetRecordField(d.m_password, "p");
             return InfoRequestsQ::GetLoginOAData(&d, b);
         },
         kXmlHead + "<func_id>30010</func_id>\r\n<username>u</username>\r\n<password>p</password>\r\n" + kXmlTail},
        {"report rights take the func id from the second field",
         [](auto* b) {
             auto d = infoRequestsMake<GetReportRightsData>();
             // The record has a reserved field besides its func id. Different numbers in the two
             // show which one is used: 30012 must be in the element and 99999 nowhere.
             SetRecordField(d.m_reserved, "99999");
             SetRecordField(d.m_funcId, "30012");
             SetRecordField(d.m_userId, "U1");
             return InfoRequestsQ::GetReportRightsData(&d, b);
         },
         kXmlHead + "<func_id>30012</func_id>\r\n<userid>U1</userid>\r\n" + kXmlTail},
        {"query condition",
         [](auto* b) {
             // In this request and the two after it the yyb_id element comes before func_id,
             // unlike the other XML requests in this table.
             auto d = infoRequestsMake<GetQueryConditionData>();
             SetRecordField(d.m_yybId, "0101");
             SetRecordField(d.m_funcId, "30013");
             SetRecordField(d.m_reportId, "R1");
             return InfoRequestsQ::GetQueryConditionData(&d, b);
         },
         kXmlHead + "<yyb_id>0101</yyb_id>\r\n<func_id>30013</func_id>\r\n<rptid>R1</rptid>\r\n" + kXmlTail},
        {"query report",
         [](auto* b) {
             auto d = infoRequestsMake<GetQueryReportData>();
             SetRecordField(d.m_yybId, "0101");
             SetRecordField(d.m_funcId, "30015");
             SetRecordField(d.m_reportId, "R1");
             SetRecordField(d.m_userName, "u");
             SetRecordField(d.m_condition, "c=1");
             return InfoRequestsQ::GetQueryReportData(&d, b);
         },
         kXmlHead + "<yyb_id>0101</yyb_id>\r\n<func_id>30015</func_id>\r\n<rptid>R1</rptid>\r\n"
                    "<username>u</username>\r\n<condition>c=1</condition>\r\n" + kXmlTail},
        {"query with a ready fragment, unchanged",
         [](auto* b) {
             auto d = infoRequestsMake<GetQueryCommData>();
             SetRecordField(d.m_yybId, "0101");
             SetRecordField(d.m_funcId, "30016");
             // This field is a piece of XML made by the caller, so its tags and quotes go out as
             // they are, where other element values are escaped. The builder also adds no line end
             // after it: the closing tag follows "/>" directly.
             SetRecordField(d.m_elements, "<a>1</a><b x=\"2\"/>");
             return InfoRequestsQ::GetQueryCommData(&d, b);
         },
         kXmlHead + "<yyb_id>0101</yyb_id>\r\n<func_id>30016</func_id>\r\n<a>1</a><b x=\"2\"/>" + kXmlTail},
    });
}

// The four values together contain the five characters that XML escapes: less-than, greater-than,
// ampersand, double quote and apostrophe. Without escaping, a value could close its own element
// and open another.
TEST_F(InfoRequestsTest, ExtendedXmlElementTextIsEscaped) {
    auto d = infoRequestsMake<SendInfoScoreData>();
    SetRecordField(d.m_funcId, "2<0&3");
    SetRecordField(d.m_accountId, "a\"b'c");
    SetRecordField(d.m_articleId, "</article_id><x>");
    // Text that already looks escaped is treated as plain text, so its ampersand is escaped again
    // and "&amp;" becomes "&amp;amp;". A reader that decodes once then gets back exactly what was
    // put into the field.
    SetRecordField(d.m_score, "&amp;");
    QMBCHqDataBuffer buffer;
    ASSERT_GT(InfoRequestsQ::SendInfoScoreData(&d, &buffer), 0);
    const std::string expected = kXmlHead + "<func_id>2&lt;0&amp;3</func_id>\r\n<accout_id>a&quot;b&apos;c</accout_id>\r\n"
                                            "<article_id>&lt;/article_id&gt;&lt;x&gt;</article_id>\r\n"
                                            "<score>&amp;amp;</score>\r\n" + kXmlTail + ordinaryHeader();
    EXPECT_EQ(textOf(buffer), expected);
}

// A request is a list of lines, so a line break inside a value would start a further line of the
// request. The builders must refuse the request as a whole rather than drop or shorten the value.
// The cases cover CR alone, LF alone, both together and a NUL byte.
TEST_F(InfoRequestsTest, ValuesThatCouldAddLinesRefuseTheWholeRequest) {
    // The recorders are put in place before any case runs, so that a request sent in spite of a
    // refusal would be seen on either connection at the end.
    RecordingDispatcher* trade = recordTrade();
    RecordingDispatcher* info = recordInfo();
    // Needs no expected text, because each case must have the same outcome: result 0, buffer
    // unchanged, nothing sent.
    struct Refusal {
        const char* name;
        std::function<std::int32_t(QMBCHqDataBuffer*)> build;
    };
    const Refusal cases[] = {
        {"fund code with CR LF and a token line",
         reqtest::money([](auto* b) {
             auto d = infoRequestsMake<JJRedeemFundData>();
             SetRecordField(d.m_fundCode, "000001\r\nToken=STOLEN");
             return InfoRequestsQ::JJApply(&d, b);
         })},
        {"batch text with LF",
         reqtest::money([](auto* b) {
             auto d = infoRequestsMake<BatchJJApplyFundData>();
             // A single LF is enough to be refused, even in a text field that holds several
             // comma-separated parts.
             SetRecordField(d.m_text, "000001,100\nAction=140");
             return InfoRequestsQ::JJBatchJJApplyFundData(&d, b);
         })},
        {"cash account password with CR",
         [](auto* b) {
             auto d = infoRequestsMake<JJAccountQuery_ZJ>();
             // A lone CR at the very end of the value, with nothing after it, must also lead to
             // refusal.
             SetRecordField(d.m_password, "pw\r");
             return InfoRequestsQ::JJAccountQuery_ZJ(&d, b);
         }},
        {"fund account of a transfer",
         reqtest::money([](auto* b) {
             auto d = infoRequestsMake<FundExchange>();
             SetRecordField(d.m_inFundAccount, "F1\nBANKVOLUME=9999");
             return InfoRequestsQ::GetFundExchanged(&d, b);
         })},
        {"futures contract of a sent code check",
         [](auto* b) {
             auto d = infoRequestsMake<FuturesCodeCheck>();
             SetRecordField(d.m_contractCode, "IF\r\nAction=169");
             return InfoRequestsQ::GetFuturesCodeCheck(&d, b);
         }},
        {"download file name",
         [](auto* b) {
             auto d = infoRequestsMake<DownLoadFileData>();
             SetRecordField(d.m_fileName, "a.pdf\r\nAction=25000");
             return InfoRequestsQ::DownLoadFile(&d, b);
         }},
        {"user-stock volume text",
         [](auto* b) {
             auto d = infoRequestsMake<GetUserStockByServer>();
             // The break is the last character here, so a check that looked just for text after a
             // break would miss it.
             SetRecordField(d.m_volume, "1\n");
             return InfoRequestsQ::GetUserStockByServer(&d, b);
         }},
        {"XML element text",
         [](auto* b) {
             auto d = infoRequestsMake<GetInfoExtendMsgData>();
             // Escaping alone would turn the tag into harmless text but leave the CR LF in place,
             // so element values need the line-break check as well.
             SetRecordField(d.m_articleId, "11</article_id>\r\nToken=X");
             return InfoRequestsQ::GetInfoExtendMsgData(&d, b);
         }},
        {"XML fragment",
         [](auto* b) {
             auto d = infoRequestsMake<GetQueryCommData>();
             // The fragment is written without escaping, as the ready-fragment case above shows,
             // which makes the line-break check the one that matters for it.
             SetRecordField(d.m_elements, "<a/>\r\nToken=X");
             return InfoRequestsQ::GetQueryCommData(&d, b);
         }},
        {"information stock code",
         [](auto* b) {
             QMBCInfoBase base;
             // For the information object the values come from its own members instead of a
             // record. GetMenu has to check them when it builds, since CopyStr on the public
             // member accepts any text.
             base.m_sStockCode.CopyStr("600000\r\nAction=79");
             return base.GetMenu(nullptr, b, kKey, true);
         }},
        {"information column id",
         [](auto* b) {
             QMBCInfoBase base;
             // The column id reaches GetMenu as an argument, a separate route from m_sMenuID, and
             // is tried here on the trade connection.
             const QMBCHqDataBuffer column = bufferOf("10\nVolume=999");
             return base.GetMenu(&column, b, kKey, false);
         }},
        {"information column id with NUL and more text",
         [](auto* b) {
             QMBCInfoBase base;
             QMBCHqDataBuffer column;
             // The literal has ten bytes: "10", a NUL and "Token=X". CopyData with the length
             // keeps those after the NUL, whereas a C-string copy would end at "10" and the case
             // would test nothing.
             column.CopyData("10\0Token=X", 10);
             return base.GetMenu(&column, b, kKey, true);
         }},
        {"information extra column ids",
         [](auto* b) {
             QMBCInfoBase base;
             // Two different things look alike here. The first "\\r" is a backslash and the letter
             // r, the separator between extra ids; the later "\r\n" is a real line break, and it
             // is the reason for the refusal.
             base.m_sFirstHsString.CopyStr("1\\r2\r\nToken=X");
             return base.GetMenu(nullptr, b, kKey, true);
         }},
    };
    for (const Refusal& c : cases) {
        SCOPED_TRACE(c.name);
        QMBCHqDataBuffer buffer;
        // The buffer starts with known text, so the test can tell a builder that leaves it alone
        // from one that clears it or writes part of a request before it refuses.
        buffer.CopyStr("kept");
        EXPECT_EQ(c.build(&buffer), 0);
        EXPECT_EQ(textOf(buffer), "kept");
    }
    // Checked once after the loop, for all cases together. The number check that follows relies on
    // the same thing: 13 is the first number after a reset, so a single refused request that took
    // a number would change it.
    EXPECT_TRUE(trade->sent.empty());
    EXPECT_TRUE(info->sent.empty());
    // No request number was used up by a refused request.
    EXPECT_STREQ(QMBExchangeDealRequest::GetReno(), "Reqno=13\r\n");
}

TEST_F(InfoRequestsTest, InformationReplyTestsMatchTheirPrefixes) {
    // This local type hides the file-level one of the same name inside this test. It holds a plain
    // function pointer, as the reply tests are static and take just the action text.
    struct InfoRequestsCase {
        const char* name;
        bool (*test)(const char*);
        const char* action;
        bool expected;
    };
    // Question replies are recognised by name as well as by number. "SJ_GetQuestionListNew" and
    // "sj_setquestion" must both match, "2010" is too short for 20106, and 221 must not pass as a
    // sent question although it differs from 220 by one digit. A null action answers false instead
    // of being read.
    const InfoRequestsCase cases[] = {
        {"download", &InfoRequestsQ::IsDownLoadFile, "20106", true},
        {"download other", &InfoRequestsQ::IsDownLoadFile, "2010", false},
        {"message level", &InfoRequestsQ::IsGetMsgLevelData, "20107", true},
        {"message", &InfoRequestsQ::IsGetMsgData, "10113", true},
        {"question list name", &InfoRequestsQ::IsGetQuestionList, "SJ_GetQuestionListNew", true},
        {"question list number", &InfoRequestsQ::IsGetQuestionList, "221", true},
        {"send question name", &InfoRequestsQ::IsSendQuestion, "sj_setquestion", true},
        {"send question number", &InfoRequestsQ::IsSendQuestion, "220", true},
        {"send question other", &InfoRequestsQ::IsSendQuestion, "221", false},
        {"none", &InfoRequestsQ::IsSendQuestion, nullptr, false},
    };
    for (const InfoRequestsCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.test(c.action), c.expected);
    }
}

// ---- the information request object -------------------------------------------

TEST_F(InfoRequestsTest, InformationRequestsWriteTheirActionVariantAndColumnLines) {
    // One state of the object, an optional column id and the expected lines. m_bUsetMenuSite adds
    // lines between MaxCount and StartPos: 1, 2 and 3 give Direction 0, 3 and 4; 4 gives
    // Op_type=1; 5 gives Op_type=1 and menu_kind=3; 0 and 6 add nothing.
    struct MenuCase {
        const char* name;
        std::function<void(QMBCInfoBase&)> setUp;
        const char* column;  // none: the object's own m_sMenuID
        // HsString is put together from the column id and the extra ids, which are split at
        // backslash-r. For "101\\r102\\r103" without a column all three parts are written, each on
        // its own line. With column 9 the result is 9 followed by 102 alone: the first part gives
        // way to the column and the third is left out. A single extra id next to a column
        // disappears.
        std::string own;
    };
    // The action follows from the state: 80 without a stock, 81 with a stock but no column, 82
    // with both, and 79 when the holdings flag is set. Action 82 asks for a full page of
    // m_nMaxLine - 1 rows, by default 20 - 1 = 19, while 80 and 81 ask for m_nMaxCount, by default
    // 1. Volume is the page size in each case.
    const MenuCase cases[] = {
        {"defaults, no stock: 80", [](QMBCInfoBase&) {}, nullptr,
         "Action=80\r\nMaxCount=1\r\nStartPos=0\r\nReqno=13\r\nHsString=\r\nVolume=19\r\n"},
        {"stock without column: 81", [](QMBCInfoBase& b) { b.m_sStockCode.CopyStr("600000"); }, nullptr,
         "Action=81\r\nStockCode=600000\r\nMaxCount=1\r\nStartPos=0\r\nReqno=13\r\nHsString=\r\nVolume=19\r\n"},
        {"stock column: 82 asks 19 rows",
         [](QMBCInfoBase& b) { b.m_sStockCode.CopyStr("600000"); }, "10005",
         "Action=82\r\nStockCode=600000\r\nMaxCount=19\r\nStartPos=0\r\nReqno=13\r\nHsString=10005\r\nVolume=19\r\n"},
        {"own column id", [](QMBCInfoBase& b) {
             // Without a column argument the object's own m_sMenuID fills HsString, here with 4.
             // StartPos is taken straight from the paging position, 38, which is two pages of 19.
             b.m_sMenuID.CopyStr("4");
             b.m_nStartPos = 38;
         }, nullptr,
         "Action=80\r\nMaxCount=1\r\nStartPos=38\r\nReqno=13\r\nHsString=4\r\nVolume=19\r\n"},
        {"holdings: 79 with 50 whatever the count",
         [](QMBCInfoBase& b) {
             // The count of 7 must have no effect: a holdings request asks for 50. The stock code
             // may hold several codes joined by a bar, and they go out as one value.
             b.m_bIsChiCangInfo = 1;
             b.m_nMaxCount = 7;
             b.m_sStockCode.CopyStr("600000|000001");
         },
         nullptr, "Action=79\r\nStockCode=600000|000001\r\nMaxCount=50\r\nStartPos=0\r\nReqno=13\r\nHsString=\r\nVolume=19\r\n"},
        {"variant 1", [](QMBCInfoBase& b) { b.m_bUsetMenuSite = 1; }, "3",
         "Action=80\r\nMaxCount=1\r\nDirection=0\r\nStartPos=0\r\nReqno=13\r\nHsString=3\r\nVolume=19\r\n"},
        {"variant 2", [](QMBCInfoBase& b) { b.m_bUsetMenuSite = 2; }, "3",
         "Action=80\r\nMaxCount=1\r\nDirection=3\r\nStartPos=0\r\nReqno=13\r\nHsString=3\r\nVolume=19\r\n"},
        {"variant 3", [](QMBCInfoBase& b) { b.m_bUsetMenuSite = 3; }, "3",
         "Action=80\r\nMaxCount=1\r\nDirection=4\r\nStartPos=0\r\nReqno=13\r\nHsString=3\r\nVolume=19\r\n"},
        {"variant 4", [](QMBCInfoBase& b) { b.m_bUsetMenuSite = 4; }, "3",
         "Action=80\r\nMaxCount=1\r\nOp_type=1\r\nStartPos=0\r\nReqno=13\r\nHsString=3\r\nVolume=19\r\n"},
        {"variant 5", [](QMBCInfoBase& b) { b.m_bUsetMenuSite = 5; }, "3",
         "Action=80\r\nMaxCount=1\r\nOp_type=1\r\nmenu_kind=3\r\nStartPos=0\r\nReqno=13\r\nHsString=3\r\nVolume=19\r\n"},
        {"variant 6 writes nothing", [](QMBCInfoBase& b) { b.m_bUsetMenuSite = 6; }, "3",
         "Action=80\r\nMaxCount=1\r\nStartPos=0\r\nReqno=13\r\nHsString=3\r\nVolume=19\r\n"},
        {"three extra ids, no column: every part",
         [](QMBCInfoBase& b) { b.m_sFirstHsString.CopyStr("101\\r102\\r103"); }, nullptr,
         "Action=80\r\nMaxCount=1\r\nStartPos=0\r\nReqno=13\r\nHsString=101\r\n102\r\n103\r\nVolume=19\r\n"},
        {"three extra ids with a column: the column and the second part",
         [](QMBCInfoBase& b) { b.m_sFirstHsString.CopyStr("101\\r102\\r103"); }, "9",
         "Action=80\r\nMaxCount=1\r\nStartPos=0\r\nReqno=13\r\nHsString=9\r\n102\r\nVolume=19\r\n"},
        {"one extra id with a column", [](QMBCInfoBase& b) { b.m_sFirstHsString.CopyStr("101"); }, "9",
         "Action=80\r\nMaxCount=1\r\nStartPos=0\r\nReqno=13\r\nHsString=9\r\nVolume=19\r\n"},
        {"ten lines a page", [](QMBCInfoBase& b) {
             // Shows that the row count is derived and not fixed: 10 lines give 10 - 1 = 9, both
             // in MaxCount and in Volume.
             b.m_nMaxLine = 10;
             b.m_sStockCode.CopyStr("600000");
         }, "7",
         "Action=82\r\nStockCode=600000\r\nMaxCount=9\r\nStartPos=0\r\nReqno=13\r\nHsString=7\r\nVolume=9\r\n"},
    };
    // Each case runs over both connections, because the choice of connection must change where the
    // text goes but not a byte of the text, not even its header.
    for (const bool infoConnection : {true, false}) {
        for (const MenuCase& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (infoConnection ? " (information)" : " (trade)"));
            // Both recorders are requested again for each case, since the checks below expect
            // exactly one sent text on one side and none on the other.
            RecordingDispatcher* trade = recordTrade();
            RecordingDispatcher* info = recordInfo();
            // Without the reset the request number would rise from case to case, and the fixed
            // "Reqno=13" in the table would fit the first one alone.
            QMBExchangeDealRequest::ResetWriterState(0);
            QMBCInfoBase base;
            c.setUp(base);
            QMBCHqDataBuffer column;
            if (c.column) column.CopyStr(c.column);
            QMBCHqDataBuffer buffer;
            // No column is passed as a null pointer, not as an empty buffer, so that the object's
            // own id is used.
            const std::int32_t length = base.GetMenu(c.column ? &column : nullptr, &buffer, kKey, infoConnection);
            const std::string expected = c.own + infoHeader();
            EXPECT_EQ(textOf(buffer), expected);
            EXPECT_EQ(length, static_cast<std::int32_t>(expected.size()));
            // Compares the whole list, so a request sent twice fails as well as one with wrong
            // text.
            EXPECT_EQ((infoConnection ? info : trade)->sent, std::vector<std::string>{expected});
            EXPECT_TRUE((infoConnection ? trade : info)->sent.empty());
        }
    }
}

// GetMenu both builds and sends, and its length result doubles as the success sign. When the text
// cannot be sent the result must therefore be 0, however far the request got.
TEST_F(InfoRequestsTest, InformationSendThatCannotHappenIsReportedAsFailure) {
    struct InfoRequestsCase {
        const char* name;
        bool infoConnection;
        std::function<void()> setUp;
    };
    // Lives outside the table because a case creates it inside its setUp, while the dispatcher is
    // handed just a raw pointer to it. It has to stay alive until GetMenu has returned.
    std::unique_ptr<QMBCCommDataManager> manager;
    const InfoRequestsCase cases[] = {
        {"no information dispatcher", true, [] { g_pExchangeCommZX.reset(); }},
        {"no trade dispatcher", false, [] { g_pExchangeComm.reset(); }},
        {"dispatcher without manager", true, [] { g_pExchangeCommZX = std::make_unique<QMBCExchangeComm>(); }},
        {"session not connected", true,
         [&] {
             // This manager exists but has had no connection made, so the case gets one step
             // further than the one before it, where the dispatcher has no manager at all.
             g_pExchangeCommZX = std::make_unique<QMBCExchangeComm>();
             manager = std::make_unique<QMBCCommDataManager>();
             g_pExchangeCommZX->SetCommDataManager(manager.get());
         }},
        {"dispatcher refuses", false, [this] { recordTrade()->answer = 0; }},
    };
    for (const InfoRequestsCase& c : cases) {
        SCOPED_TRACE(c.name);
        c.setUp();
        QMBCInfoBase base;
        QMBCHqDataBuffer buffer;
        EXPECT_EQ(base.GetMenu(nullptr, &buffer, kKey, c.infoConnection), 0);
        // The dispatchers go before the manager, because one of them may still hold the raw
        // pointer to it. Clearing all three also keeps one case's setup from leaking into the
        // next.
        g_pExchangeComm.reset();
        g_pExchangeCommZX.reset();
        manager.reset();
    }
}

// The buffer's block can be larger than its text and can hold text from earlier. What is sent must
// be measured by the request, not by either of these.
TEST_F(InfoRequestsTest, EverySenderSendsTheRequestTextNotTheBufferItWasWrittenInto) {
    struct InfoRequestsCase {
        const char* name;
        bool infoConnection;
        std::function<std::int32_t(QMBCHqDataBuffer*)> build;
    };
    // Declared outside the table because the lambdas capture it and the information object by
    // reference; both must live as long as the cases.
    const FuturesCodeCheck check{kKey, "F1", "IF1406"};
    QMBCInfoBase info;
    const InfoRequestsCase cases[] = {
        {"trade builder", false, [](QMBCHqDataBuffer* b) { return QMBExchangeDealRequest::GetSimpleQuest("113", kKey, b); }},
        {"request with its own header", false,
         [&](QMBCHqDataBuffer* b) { return QMBExchangeDealRequest::GetFuturesCodeCheck(&check, b); }},
        {"information list", true, [&](QMBCHqDataBuffer* b) { return info.GetMenu(nullptr, b, kKey, true); }},
    };
    for (const InfoRequestsCase& c : cases) {
        // Tries each sender with an empty buffer and with one that already holds two characters,
        // since a sender that appends must not send what was there before.
        for (const char* before : {"", "ab"}) {
            SCOPED_TRACE(std::string(c.name) + " after \"" + before + "\"");
            RecordingDispatcher* dispatcher = c.infoConnection ? recordInfo() : recordTrade();
            // A buffer whose block is larger than its text, as after GetBuffer.
            QMBCHqDataBuffer buffer(before);
            // Asking for 64 bytes makes the block larger than the text without changing the text's
            // length. A sender that used the block size would then send bytes past the end of the
            // text.
            ASSERT_NE(buffer.GetBuffer(64), nullptr);
            ASSERT_GT(c.build(&buffer), 0);
            ASSERT_EQ(dispatcher->sent.size(), 1u);
            const std::string& sent = dispatcher->sent[0];
            EXPECT_EQ(sent.find('\0'), std::string::npos) << "no NUL byte goes on the wire";
            // Built from the text length instead of as a C string, so a NUL inside the text would
            // be kept and show up in the comparison.
            const std::string text(buffer.data(), static_cast<std::size_t>(buffer.GetLength()));
            // The senders differ in what they count as the request. The trade builder must send
            // the buffer's entire text, while the other two must send just the part after the
            // earlier text: with "ab" before, the comparison starts at the third character.
            const bool whole = std::string(c.name) == "trade builder";
            EXPECT_EQ(sent, whole ? text : text.substr(std::strlen(before)));
            EXPECT_FALSE(linesOf(sent).empty());
        }
    }
}

// The page steps move by m_nMaxLine - 1, 19 for a new object, and the article steps move by 1. All
// four answer 1 when they moved and 0 when they stayed.
TEST_F(InfoRequestsTest, PagesStepByOneLessThanThePageLines) {
    struct InfoRequestsCase {
        const char* name;
        // The values before the step. For pages the start and the current position move together;
        // for articles the current index moves alone and the start stays at 0.
        std::int32_t start, cur, max;
        int (QMBCInfoBase::*step)();
        int result;
        std::int32_t startAfter, curAfter, maxAfter;
    };
    // With a total of 100, position 79 may step to 98, but 80 may not step, even though 99 would
    // still be below the total. Going back from 10 would give -9, so start, position and also the
    // total become 0. For 5 articles the index runs from 0 to 4, which is why a step forward from
    // 4 is refused.
    const InfoRequestsCase cases[] = {
        {"next page from 0", 0, 0, 100, &QMBCInfoBase::NextPage, 1, 19, 19, 100},
        {"back page to 0", 19, 19, 100, &QMBCInfoBase::BackPage, 1, 0, 0, 100},
        {"no next page at the end", 80, 80, 100, &QMBCInfoBase::NextPage, 0, 80, 80, 100},
        {"next page just before the end", 79, 79, 100, &QMBCInfoBase::NextPage, 1, 98, 98, 100},
        {"no back page at 0", 0, 0, 100, &QMBCInfoBase::BackPage, 0, 0, 0, 100},
        {"back page below 0 resets start, position and total", 10, 10, 100, &QMBCInfoBase::BackPage, 1, 0, 0, 0},
        {"next article", 0, 2, 5, &QMBCInfoBase::NextContent, 1, 0, 3, 5},
        {"no next article at the last", 0, 4, 5, &QMBCInfoBase::NextContent, 0, 0, 4, 5},
        {"previous article", 0, 2, 5, &QMBCInfoBase::BackContent, 1, 0, 1, 5},
        {"no previous article at the first", 0, 0, 5, &QMBCInfoBase::BackContent, 0, 0, 0, 5},
    };
    for (const InfoRequestsCase& c : cases) {
        SCOPED_TRACE(c.name);
        QMBCInfoBase base;
        base.m_nStartPos = c.start;
        base.m_nHaveCur = c.cur;
        base.m_nHaveMax = c.max;
        // The step is a pointer to a member function, so the object and the pointer must be in
        // brackets before the call.
        EXPECT_EQ((base.*c.step)(), c.result);
        EXPECT_EQ(base.m_nStartPos, c.startAfter);
        EXPECT_EQ(base.m_nHaveCur, c.curAfter);
        EXPECT_EQ(base.m_nHaveMax, c.maxAfter);
    }
}

// Checks that the article steps change the id used for the next request, not just the index:
// m_sMenuID must follow the entry that m_nHaveCur points to.
TEST_F(InfoRequestsTest, ArticleStepsFollowTheTitleList) {
    QMBImforItem first, second, third;
    first.m_nIndex.CopyStr("A1");
    second.m_nIndex.CopyStr("A2");
    third.m_nIndex.CopyStr("A3");
    // The null entry is there to be skipped. Four entries must give a total of 3, with A2 directly
    // after A1, so that no step lands on a gap.
    const std::vector<const QMBImforItem*> items = {&first, nullptr, &second, &third};

    QMBCInfoBase base;
    base.m_sMenuID.CopyStr("A1");
    base.SetInfoTitleList(&items);
    EXPECT_EQ(base.m_nHaveMax, 3);
    ASSERT_EQ(base.m_myarray.size(), 3u);
    // The list holds copies: the items may go.
    first.m_nIndex.CopyStr("changed");
    EXPECT_STREQ(base.m_myarray[0].data(), "A1");

    EXPECT_EQ(base.NextContent(), 1);
    EXPECT_STREQ(base.m_sMenuID.data(), "A2");
    EXPECT_EQ(base.NextContent(), 1);
    EXPECT_STREQ(base.m_sMenuID.data(), "A3");
    // At the last article the step answers 0 and leaves the id on A3, so a caller that ignores the
    // result still asks for a valid article.
    EXPECT_EQ(base.NextContent(), 0);
    EXPECT_STREQ(base.m_sMenuID.data(), "A3");
    EXPECT_EQ(base.BackContent(), 1);
    EXPECT_STREQ(base.m_sMenuID.data(), "A2");

    // A null list is allowed and means the same as an empty one: the earlier entries and their
    // total are cleared.
    base.SetInfoTitleList(nullptr);
    EXPECT_EQ(base.m_nHaveMax, 0);
    EXPECT_TRUE(base.m_myarray.empty());
    const std::vector<const QMBImforItem*> none;
    // The list is filled again first. Otherwise it would still be empty from the null call, and
    // the empty list could pass without clearing anything.
    base.SetInfoTitleList(&items);
    base.SetInfoTitleList(&none);
    EXPECT_EQ(base.m_nHaveMax, 0);
    EXPECT_TRUE(base.m_myarray.empty());
}

// Other tests count on these values: 20 lines give the page step of 19, and a count of 1 gives
// "MaxCount=1" in a plain request. With a total of 0 there must be no page in either direction.
TEST_F(InfoRequestsTest, NewObjectStartsWithItsDefaults) {
    const QMBCInfoBase base;
    EXPECT_EQ(base.m_nStartPos, 0);
    EXPECT_EQ(base.m_nMaxCount, 1);
    EXPECT_EQ(base.m_nMaxLine, 20);
    EXPECT_EQ(base.m_nHaveMax, 0);
    EXPECT_EQ(base.m_nHaveCur, 0);
    EXPECT_TRUE(base.m_sFirstHsString.IsEmpty());
    EXPECT_TRUE(base.m_sStockCode.IsEmpty());
    EXPECT_TRUE(base.m_sMenuID.IsEmpty());
    EXPECT_TRUE(base.m_myarray.empty());
    EXPECT_EQ(base.m_bIsChiCangInfo, 0);
    EXPECT_EQ(base.m_bUsetMenuSite, 0);
    EXPECT_FALSE(base.HaveBackPage());
    EXPECT_FALSE(base.HaveNextPage());
}
