// Text replies of the trade and information servers: key=value lines and
// "<GRIDn>" tables, as the servers send them.
#include "comm/CommNotifyInfo.h"
#include "comm/JYServiceLoginData.h"
#include "comm/QMBCJyDataParse.h"
#include "platform/RequesterKeys.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <random>
#include <string>
#include <string_view>
#include <vector>

using std::string_literals::operator""s;

namespace {

// Parses the bytes as the dispatcher hands them over: a complete data record.
void parse(QMBCJyDataParse& parser, const std::string& bytes) {
    // The copy dies when this function returns, and the tests look at the parser only afterwards.
    // A parser that kept pointers into the record instead of its own bytes would then be reading
    // dead memory.
    std::string copy = bytes;  // the record's data belongs to the sender
    CommNotifyInfo info;
    info.m_nMsgType = COMM_MSG_DATA;
    info.m_nEvent = COMM_EVENT_RECEIVE;
    info.m_nStage = COMM_STAGE_COMPLETE;
    // Total and received length are equal, as they are once a record has arrived in full.
    info.m_nTotal = static_cast<std::int32_t>(copy.size());
    info.m_nSoFar = info.m_nTotal;
    // data() of an empty string is not null, so the empty reply is turned into a null pointer by
    // hand. The parser then sees a record with no payload at all, which the garbage test also
    // produces when it draws length 0.
    info.m_pData = copy.empty() ? nullptr : copy.data();
    EXPECT_EQ(parser.NewExecute(&info), 0);
}

// Copies by length and not up to the first zero byte, so table bytes such as "ab\0cd" compare in
// full. An invalid buffer and a valid empty one both come out as "", so a test that cares about
// the difference has to ask IsValid() itself.
std::string bytesOf(const QMBCHqDataBuffer& buffer) {
    if (!buffer.IsValid()) return {};
    return std::string(buffer.data(), static_cast<std::size_t>(buffer.size()));
}

using ParsedRows = std::vector<std::vector<std::string>>;

// Turns a parsed grid into plain strings, so that a whole table can be compared, and printed on
// failure, in one expectation.
ParsedRows rowsOf(const QMBJyGrid& grid) {
    ParsedRows rows;
    for (const QMBJyGridRow& row : grid) {
        // The row is added before its cells are read, so a row without cells would show up as an
        // empty row instead of vanishing from the comparison.
        rows.emplace_back();
        for (const QMBCHqDataBuffer& cell : row) rows.back().push_back(bytesOf(cell));
    }
    return rows;
}

// Collects the fields under the keys the map really holds, which are the upper-cased ones.
// Expected maps in the tests therefore spell "YybCode" as "YYBCODE". Comparing whole maps also
// catches fields that should not be there.
std::map<std::string, std::string> fieldsOf(const QMBCJyDataParse& parser) {
    std::map<std::string, std::string> fields;
    if (auto keys = parser.m_ayMap.GetAllKey()) {
        // The result of GetAt is used without a check because the key has just come from the same
        // map.
        for (const QMBMapKey& key : *keys) fields[key.Text()] = bytesOf(*parser.m_ayMap.GetAt(key));
    }
    return fields;
}

std::string valueOf(const QMBCJyDataParse& parser, const char* key) {
    auto value = parser.GetByName(key);
    return value ? bytesOf(*value) : "<none>";
}

// ---- key=value lines --------------------------------------------------------

TEST(ReplyParserTest, ErrorReplyGivesNumberMessageAndAction) {
    QMBCJyDataParse parser;
    // The message itself contains an equals sign. Only the first one on the line separates key
    // from value, so "ErrorMessage=x=y" must give "x=y".
    parse(parser, "Action=100\r\nErrorNo=-1\r\nErrorMessage=x=y\r\n");
    EXPECT_EQ(parser.GetErrorNo(), -1);
    ASSERT_NE(parser.GetErrorMessage(), nullptr);
    EXPECT_STREQ(parser.GetErrorMessage(), "x=y");
    EXPECT_TRUE(parser.IsAction("100"));
    // "10" is a prefix of the action 100 and "1000" an extension of it. Both must fail, so a
    // comparison limited to the shorter length would be wrong.
    EXPECT_FALSE(parser.IsAction("10"));
    EXPECT_FALSE(parser.IsAction("1000"));
}

TEST(ReplyParserTest, FieldsAreSplitAtLineEndsAndKeyedUpperCase) {
    struct Case {
        const char* name;
        std::string reply;
        std::map<std::string, std::string> fields;
    };
    // Each case lists every field expected, not just the interesting ones. For "a=1\r\nb=2\0c=3"
    // the result is A=1 and B=2, because text stops at the zero byte and c is never reached. The s
    // suffix on that literal matters: without it the string would already end at the zero and the
    // case would test nothing.
    const Case cases[] = {
        {"CR LF lines", "Action=201\r\nYybCode=16384\r\n", {{"ACTION", "201"}, {"YYBCODE", "16384"}}},
        {"LF only and CR only", "a=1\nb=2\rc=3", {{"A", "1"}, {"B", "2"}, {"C", "3"}}},
        {"runs of line ends and empty lines", "\r\n\r\na=1\r\r\n\n\nb=2\r\n\r\n", {{"A", "1"}, {"B", "2"}}},
        {"value keeps further equals signs", "Url=http://h/p?a=1&b=2", {{"URL", "http://h/p?a=1&b=2"}}},
        {"lines without equals are ignored", "hello\r\nk=v\r\nworld", {{"K", "v"}}},
        {"a later key replaces an earlier one, case ignored", "Token=old\r\nTOKEN=new\r\ntoken=newest",
         {{"TOKEN", "newest"}}},
        {"empty value is kept", "ErrorMessage=\r\nk=v", {{"ERRORMESSAGE", ""}, {"K", "v"}}},
        {"values stay raw GBK bytes", "UserName=\xd5\xc5\xc8\xfd\r\n", {{"USERNAME", "\xd5\xc5\xc8\xfd"}}},
        {"a key that is not UTF-8 drops its line", "\xd5\xc5=1\r\nk=2", {{"K", "2"}}},
        {"UTF-8 keys are kept", "\xe5\x90\x8d=1", {{"\xe5\x90\x8d", "1"}}},
        {"text ends at a zero byte", "a=1\r\nb=2\0c=3"s, {{"A", "1"}, {"B", "2"}}},
        {"blanks stay part of key and value", " k = v ", {{" K ", " v "}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new parser for each case keeps fields of one reply from hiding a fault in the next.
        QMBCJyDataParse parser;
        parse(parser, c.reply);
        EXPECT_EQ(fieldsOf(parser), c.fields);
        // Text without grid tags must leave both table stores empty, whatever its line ends look
        // like.
        EXPECT_TRUE(parser.m_ayRetGrid.empty());
        EXPECT_TRUE(parser.m_ayGridMap.IsEmpty());
    }
}

TEST(ReplyParserTest, GetByNameIgnoresLetterCase) {
    // Two lookups are compared here: GetByName accepts a key in any letter case, while GetByNSName
    // takes it exactly as the map stores it, in upper case.
    QMBCJyDataParse parser;
    parse(parser, "action=100\r\nErrorNo=0");
    EXPECT_EQ(valueOf(parser, "Action"), "100");
    EXPECT_EQ(valueOf(parser, "ACTION"), "100");
    EXPECT_EQ(valueOf(parser, "errorno"), "0");
    EXPECT_EQ(valueOf(parser, "Missing"), "<none>");
    // A lone 0xFF byte is not valid UTF-8, so it can never be a stored key. The lookup has to
    // answer "not found" for it, just as it does for a null name.
    EXPECT_EQ(valueOf(parser, "\xff"), "<none>");
    EXPECT_EQ(parser.GetByName(nullptr), nullptr);
    ASSERT_NE(parser.GetByNSName("ACTION"), nullptr);
    EXPECT_EQ(parser.GetByNSName("action"), nullptr);  // already upper-cased by the caller
    EXPECT_TRUE(parser.IsAction("100"));
}

TEST(ReplyParserTest, TextGettersReadTheirKeysAndGiveNoneForEmpty) {
    // Pairs each key, spelled as a server would send it, with the getter that should read it.
    // Calling through a member pointer lets one loop cover all of them, so a new text getter needs
    // only a new row.
    struct Case {
        const char* key;
        const char* (QMBCJyDataParse::*getter)() const;
    };
    const Case cases[] = {
        {"Token", &QMBCJyDataParse::GetToken},
        {"ErrorMessage", &QMBCJyDataParse::GetErrorMessage},
        {"Action", &QMBCJyDataParse::GetAction},
        {"HsString", &QMBCJyDataParse::GetHsString},
        {"AccountList", &QMBCJyDataParse::GetAccountList},
        {"UserName", &QMBCJyDataParse::GetUserName},
        {"FundAccount", &QMBCJyDataParse::GetFundAccount},
        {"KHBranch", &QMBCJyDataParse::GetKHBranch},
        {"UserCode", &QMBCJyDataParse::GetUserCode},
        {"Score", &QMBCJyDataParse::GetScore},
        {"UserLevel", &QMBCJyDataParse::GetUserLevel},
        {"content", &QMBCJyDataParse::Getcontent},
        {"Title", &QMBCJyDataParse::GetTitle},
        {"proindex", &QMBCJyDataParse::Getproindex},
        {"picindex", &QMBCJyDataParse::Getpicindex},
        {"creditfund", &QMBCJyDataParse::Getcreditfund},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        QMBCJyDataParse filled;
        // The unrelated line comes first, so a getter that returned the first value in the reply
        // would give "1" and fail.
        parse(filled, "Other=1\r\n"s + c.key + "=value of it\r\n");
        const char* value = (filled.*c.getter)();
        ASSERT_NE(value, nullptr);
        EXPECT_STREQ(value, "value of it");

        QMBCJyDataParse empty;
        parse(empty, "Other=1\r\n"s + c.key + "=\r\n");
        // The map does keep a key with an empty value, as the field test shows, but the getters
        // turn it into null. Callers thus have one test for "no text", and cannot tell an empty
        // value from a missing one.
        EXPECT_EQ((empty.*c.getter)(), nullptr);

        QMBCJyDataParse missing;
        parse(missing, "Other=1\r\n");
        EXPECT_EQ((missing.*c.getter)(), nullptr);
    }
}

TEST(ReplyParserTest, NumberGettersReadDecimalValues) {
    struct Case {
        const char* reply;
        std::int32_t errorNo;
        std::int32_t reqno;
    };
    // The values are read as far as they are numbers: " 12abc" skips the blank and stops at the
    // letter, giving 12, and "+7" gives 7. Text without digits, such as "abc" or "-", counts as 0,
    // as do empty and missing fields. Twenty nines do not wrap around but stick at INT32_MAX or
    // INT32_MIN.
    const Case cases[] = {
        {"ErrorNo=-204009\r\nReqno=20000010", -204009, 20000010},
        {"ErrorNo=0\r\nReqno=13", 0, 13},
        {"ErrorNo=\r\nReqno=", 0, 0},
        {"Action=1", 0, 0},
        {"ErrorNo= 12abc\r\nReqno=+7", 12, 7},
        {"ErrorNo=abc\r\nReqno=-", 0, 0},
        {"ErrorNo=99999999999999999999\r\nReqno=-99999999999999999999", INT32_MAX, INT32_MIN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        QMBCJyDataParse parser;
        parse(parser, c.reply);
        EXPECT_EQ(parser.GetErrorNo(), c.errorNo);
        EXPECT_EQ(parser.GetReqno(), c.reqno);
    }
}

TEST(ReplyParserTest, IphoneKeyMatchesOnlyTheEchoedRequesterKey) {
    // The keys are made for two separate objects that are both alive, so the two keys must differ.
    // The assertion below checks this first, since equal keys would make the negative check
    // meaningless.
    const int owner = 0;
    platform::RequesterKey key(&owner);
    const int other = 0;
    platform::RequesterKey otherKey(&other);
    ASSERT_NE(key.value(), otherKey.value());

    QMBCJyDataParse parser;
    // The key travels as decimal text and is followed by another line, so the match must end at
    // the line end and not run on into "ZLib=3".
    parse(parser, "Action=100\r\nIphoneKey=" + std::to_string(key.value()) + "\r\nZLib=3\r\n");
    EXPECT_TRUE(parser.IsIphoneKey(key.value()));
    EXPECT_FALSE(parser.IsIphoneKey(otherKey.value()));

    QMBCJyDataParse empty;
    parse(empty, "Action=100\r\nIphoneKey=\r\n");
    // An empty key must not be read as the number 0. Otherwise a reply that names no requester
    // would match a requester whose key is 0.
    EXPECT_FALSE(empty.IsIphoneKey(0));
    QMBCJyDataParse missing;
    parse(missing, "Action=100\r\n");
    EXPECT_FALSE(missing.IsIphoneKey(0));
}

TEST(ReplyParserTest, NamedTestsMatchTheirActionNumbers) {
    using Check = bool (QMBCJyDataParse::*)() const;
    // Names a test method and the full set of action numbers it should accept. Most accept one
    // number, while IsZiXun takes three and IsNewToken, IsBankExchangeEx and IsBankBalanceEx take
    // two.
    struct Case {
        const char* name;
        Check test;
        std::vector<const char*> actions;
    };
    const Case cases[] = {
        {"IsZiXun", &QMBCJyDataParse::IsZiXun, {"81", "82", "80"}},
        {"IsLogin", &QMBCJyDataParse::IsLogin, {"223"}},
        {"IsLoginEx", &QMBCJyDataParse::IsLoginEx, {"223"}},
        {"IsJYLogin", &QMBCJyDataParse::IsJYLogin, {"100"}},
        {"IsQHLogin", &QMBCJyDataParse::IsQHLogin, {"101"}},
        {"IsRZRQLogin", &QMBCJyDataParse::IsRZRQLogin, {"104"}},
        {"IsGetAccount", &QMBCJyDataParse::IsGetAccount, {"207"}},
        {"IsDelAccount", &QMBCJyDataParse::IsDelAccount, {"209"}},
        {"IsAddAccount", &QMBCJyDataParse::IsAddAccount, {"208"}},
        {"IsGetZQGS", &QMBCJyDataParse::IsGetZQGS, {"200"}},
        {"IsGetYYB", &QMBCJyDataParse::IsGetYYB, {"201"}},
        {"IsRegist", &QMBCJyDataParse::IsRegist, {"211"}},
        {"IsActive", &QMBCJyDataParse::IsActive, {"224"}},
        {"IsBankExchangeEx", &QMBCJyDataParse::IsBankExchangeEx, {"126", "345"}},
        {"IsBankBalanceEx", &QMBCJyDataParse::IsBankBalanceEx, {"128", "346"}},
        {"IsJJRG", &QMBCJyDataParse::IsJJRG, {"144"}},
        {"IsJJApply", &QMBCJyDataParse::IsJJApply, {"139"}},
        {"IsJJRedeem", &QMBCJyDataParse::IsJJRedeem, {"140"}},
        {"IsJJRGEx", &QMBCJyDataParse::IsJJRGEx, {"146"}},
        {"IsJJApplyEx", &QMBCJyDataParse::IsJJApplyEx, {"147"}},
        {"IsYYBMesg", &QMBCJyDataParse::IsYYBMesg, {"10101"}},
        {"IsBenifit", &QMBCJyDataParse::IsBenifit, {"10102"}},
        {"IsBenefitDetail", &QMBCJyDataParse::IsBenefitDetail, {"10103"}},
        {"IsBenefitAll", &QMBCJyDataParse::IsBenefitAll, {"10104"}},
        {"IsJJRedeemEx", &QMBCJyDataParse::IsJJRedeemEx, {"148"}},
        {"IsJJWithdraw", &QMBCJyDataParse::IsJJWithdraw, {"141"}},
        {"IsJJInZhuCeAccount", &QMBCJyDataParse::IsJJInZhuCeAccount, {"153"}},
        {"IsJJInDelAccount", &QMBCJyDataParse::IsJJInDelAccount, {"155"}},
        {"IsJJInquireGSEx", &QMBCJyDataParse::IsJJInquireGSEx, {"154"}},
        {"IsJJInquireFundEx", &QMBCJyDataParse::IsJJInquireFundEx, {"145"}},
        {"IsJJInquireMoney", &QMBCJyDataParse::IsJJInquireMoney, {"132"}},
        {"IsJJInquireFundYuE", &QMBCJyDataParse::IsJJInquireFundYuE, {"137"}},
        {"IsJJInquireFundBuy", &QMBCJyDataParse::IsJJInquireFundBuy, {"150"}},
        {"IsJJInquireFundSale", &QMBCJyDataParse::IsJJInquireFundSale, {"151"}},
        {"IsJJGetAccountInfo", &QMBCJyDataParse::IsJJGetAccountInfo, {"187"}},
        {"IsNewToken", &QMBCJyDataParse::IsNewToken, {"100", "104"}},
    };
    // None of these belongs to any method above, so one list serves for all of them. They are near
    // misses on purpose: 99 and 102 lie beside 100 and 101, 10105 follows 10104, and 1000 and 2230
    // are 100 and 223 with a digit added. An action added to the table must not also stand here.
    const std::vector<std::string> others = {"", "0", "1", "99", "102", "1000", "10105", "2230"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* action : c.actions) {
            SCOPED_TRACE(action);
            QMBCJyDataParse parser;
            parse(parser, "Action="s + action + "\r\n");
            EXPECT_TRUE((parser.*c.test)());
        }
        for (const std::string& action : others) {
            SCOPED_TRACE("Action=" + action);
            QMBCJyDataParse parser;
            // For the empty string this sends "Action=", a field that is present but has no value,
            // and no named test may accept it.
            parse(parser, "Action=" + action + "\r\n");
            EXPECT_FALSE((parser.*c.test)());
        }
    }
}

TEST(ReplyParserTest, IsActionIgnoresLetterCaseButNotLength) {
    QMBCJyDataParse parser;
    // Actions are usually numbers, where case plays no part, so a word is used here to show that
    // the comparison ignores case while the lengths must still agree.
    parse(parser, "Action=getYYB");
    EXPECT_TRUE(parser.IsAction("GETYYB"));
    EXPECT_TRUE(parser.IsAction("getyyb"));
    EXPECT_FALSE(parser.IsAction("GETYY"));
    EXPECT_FALSE(parser.IsAction("GETYYBX"));
    // An empty or null argument never matches an action that has text.
    EXPECT_FALSE(parser.IsAction(""));
    EXPECT_FALSE(parser.IsAction(nullptr));
}

// ---- grid tables ------------------------------------------------------------

TEST(ReplyParserTest, TableBetweenLinesGivesRowsAndKeepsLinesOfBothSides) {
    QMBCJyDataParse parser;
    // The table sits in the middle of the text. It has to be taken out so that the lines before it
    // and those after it are still read as fields, which is why ErrorNo and MaxCount follow the
    // closing tag.
    parse(parser,
          "Action=132\r\nIphoneKey=7\r\n<GRID0>a|b|\r\nc|d|\r\n</GRID0>\r\nErrorNo=0\r\nMaxCount=2\r\n");
    const ParsedRows expected = {{"a", "b"}, {"c", "d"}};
    EXPECT_EQ(rowsOf(parser.m_ayRetGrid), expected);
    // Table 0 is reachable in two ways, through m_ayRetGrid and by its tag, and both must show the
    // same rows.
    auto table = parser.GetGirdDataByName("<GRID0>");
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(rowsOf(*table), expected);
    const std::map<std::string, std::string> fields = {
        {"ACTION", "132"}, {"IPHONEKEY", "7"}, {"ERRORNO", "0"}, {"MAXCOUNT", "2"}};
    EXPECT_EQ(fieldsOf(parser), fields);
    // The raw text is what stood between the two tags, with its bars and line ends but without the
    // tags.
    EXPECT_EQ(bytesOf(parser.m_strGridData), "a|b|\r\nc|d|\r\n");
    // This buffer is filled only for a table that holds zero bytes, so an ordinary text table
    // leaves it invalid.
    EXPECT_FALSE(parser.m_pGridDataEx.IsValid());
    EXPECT_FALSE(parser.m_bZlib);
}

TEST(ReplyParserTest, RowsSplitAtCrLfAndCellsAtBars) {
    struct Case {
        const char* name;
        std::string table;
        ParsedRows rows;
    };
    // A bar ends a cell and does not open another: "a|b|" has two cells, "||" has two empty ones
    // and "|" has one. Text left after the last bar still counts, so "a|b" also has two. Rows end
    // only at the pair CR LF, unlike field lines, which end at either character. Thus "x\ny|z\rw|"
    // is one row with both characters kept inside its cells.
    const Case cases[] = {
        {"empty middle cell", "a||b", {{"a", "", "b"}}},
        {"nothing after a final bar", "a|b|", {{"a", "b"}}},
        {"text after the last bar is a cell", "a|b", {{"a", "b"}}},
        {"row without bars is one cell", "abc", {{"abc"}}},
        {"lone bar is one empty cell", "|", {{""}}},
        {"two bars are two empty cells", "||", {{"", ""}}},
        {"empty rows are skipped", "\r\na|\r\n\r\nb|\r\n", {{"a"}, {"b"}}},
        {"a lone LF or CR stays in the cell", "x\ny|z\rw|", {{"x\ny", "z\rw"}}},
        {"cells keep GBK bytes", "\xd6\xd0\xb9\xfa|600000|", {{"\xd6\xd0\xb9\xfa", "600000"}}},
        {"empty table has no rows", "", {}},
        {"only line ends", "\r\n\r\n", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QMBCJyDataParse parser;
        parse(parser, "Action=1\r\n<GRID0>" + c.table + "</GRID0>");
        EXPECT_EQ(rowsOf(parser.m_ayRetGrid), c.rows);
        auto table = parser.GetGirdDataByName("<GRID0>");
        // Even a table with no rows must be found by its tag. An empty table and a missing one are
        // different answers: an empty grid here, null for a tag that never came.
        ASSERT_NE(table, nullptr);
        EXPECT_EQ(rowsOf(*table), c.rows);
    }
}

TEST(ReplyParserTest, SeveralTablesAreFoundByTagAndOnlyGrid0FillsRetGrid) {
    QMBCJyDataParse parser;
    // GRID1 comes before GRID0, so filling m_ayRetGrid from the first table, and not from number
    // 0, would be noticed. The lower-case block follows directly after a closing tag; its pieces
    // contain no equals sign, so as lines they yield no fields.
    parse(parser,
          "Action=1\r\n<GRID1>x|y|\r\n</GRID1>\r\nMid=1\r\n<GRID0>a|\r\nb|\r\n</GRID0>"
          "<grid2>q|\r\n</grid2>\r\nEnd=2");
    const ParsedRows grid0 = {{"a"}, {"b"}};
    const ParsedRows grid1 = {{"x", "y"}};
    const ParsedRows grid2 = {{"q"}};
    EXPECT_EQ(rowsOf(parser.m_ayRetGrid), grid0);
    ASSERT_NE(parser.GetGirdDataByName("<GRID0>"), nullptr);
    ASSERT_NE(parser.GetGirdDataByName("<GRID1>"), nullptr);
    EXPECT_EQ(rowsOf(*parser.GetGirdDataByName("<GRID0>")), grid0);
    // The lookup by name ignores letter case, although the search for tags in the reply does not.
    EXPECT_EQ(rowsOf(*parser.GetGirdDataByName("<grid1>")), grid1);
    EXPECT_EQ(parser.GetGirdDataByName("<GRID3>"), nullptr);
    // "<grid2>" is not an opening tag: the tag search heeds letter case.
    EXPECT_EQ(parser.GetGirdDataByName("<GRID2>"), nullptr);
    EXPECT_EQ(parser.m_ayGridMap.GetCount(), 2u);
    EXPECT_EQ(bytesOf(parser.m_strGridData), "a|\r\nb|\r\n");  // the last table parsed
    EXPECT_EQ(valueOf(parser, "Mid"), "1");
    EXPECT_EQ(valueOf(parser, "End"), "2");
}

TEST(ReplyParserTest, ReplyWithoutTablesHasNoTables) {
    QMBCJyDataParse parser;
    parse(parser, "Action=1\r\n");
    // With no table at all the lookup gives null, while m_ayRetGrid is merely empty. Code that
    // must know whether a table arrived has to use the lookup.
    EXPECT_EQ(parser.GetGirdDataByName("<GRID0>"), nullptr);
    EXPECT_TRUE(parser.m_ayRetGrid.empty());
    EXPECT_FALSE(parser.m_strGridData.IsValid());
}

TEST(ReplyParserTest, MalformedTablesFallBackToLines) {
    struct Case {
        const char* name;
        std::string reply;
        std::map<std::string, std::string> fields;
        std::size_t tables;
    };
    // An unclosed table is not dropped with everything after it but read as lines: "x|y|" has no
    // equals sign and disappears, while B=2 survives. A tag on a field's line becomes part of the
    // key, as in "<GRID0>K". A closing tag is accepted whatever its number, so
    // "<GRID0>a|<GRID1>b|</GRID1>" is one table that ends at the first closing tag.
    const Case cases[] = {
        {"opening tag without closing tag", "A=1\r\n<GRID0>\r\nx|y|\r\nB=2\r\n", {{"A", "1"}, {"B", "2"}}, 0},
        {"opening tag is read as a line too", "<GRID0>K=V\r\n", {{"<GRID0>K", "V"}}, 0},
        {"tag start without >", "A=1\r\n<GRID0\r\nB=2", {{"A", "1"}, {"B", "2"}}, 0},
        {"closing tag without >", "A=1\r\n<GRID0>x|\r\n</GRID0\r\nB=2", {{"A", "1"}, {"B", "2"}}, 0},
        {"closing tag before opening tag", "</GRID0>A=1\r\n<GRID0>x|", {{"</GRID0>A", "1"}}, 0},
        {"table after a complete one is unclosed", "<GRID0>a|</GRID0>B=1\r\n<GRID1>c|", {{"B", "1"}}, 1},
        {"nested opening tag belongs to the table text", "<GRID0>a|<GRID1>b|</GRID1>C=3", {{"C", "3"}}, 1},
        {"mismatched closing number still closes", "<GRID0>a|</GRID7>C=3", {{"C", "3"}}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QMBCJyDataParse parser;
        parse(parser, c.reply);
        EXPECT_EQ(fieldsOf(parser), c.fields);
        // The number of tables is checked beside the fields, since a broken tail must not discard
        // a complete table that came before it.
        EXPECT_EQ(parser.m_ayGridMap.GetCount(), c.tables);
    }
}

TEST(ReplyParserTest, TableHoldingZeroBytesIsKeptRawWithoutRows) {
    // The zero byte makes this table binary, so its bars and line ends must not be taken as cell
    // and row borders.
    const std::string table = "ab\0cd|\r\nef"s;
    QMBCJyDataParse parser;
    parse(parser, "Action=20106\r\n<GRID0>" + table + "</GRID0>\r\nErrorNo=0\r\n");
    // The two raw buffers differ: m_pGridDataEx starts with the opening tag, m_strGridData starts
    // after it. Neither includes the closing tag.
    EXPECT_EQ(bytesOf(parser.m_pGridDataEx), "<GRID0>" + table);
    EXPECT_EQ(bytesOf(parser.m_strGridData), table);
    EXPECT_TRUE(parser.m_ayRetGrid.empty());
    // A binary table is not entered under its tag either, so GetGirdDataByName cannot deliver it
    // and the raw buffers are the only way to it.
    EXPECT_TRUE(parser.m_ayGridMap.IsEmpty());
    const std::map<std::string, std::string> fields = {{"ACTION", "20106"}, {"ERRORNO", "0"}};
    // ErrorNo stands behind the table. Finding it proves that the closing tag was searched by
    // length, past the zero byte, and that field reading went on from there.
    EXPECT_EQ(fieldsOf(parser), fields);
}

TEST(ReplyParserTest, ShortTableHoldingZeroBytesFindsItsClosingTag) {
    QMBCJyDataParse parser;
    // The whole table is a single zero byte, the shortest binary content possible, and After
    // follows the closing tag without a line end. An error of one in the offsets would lose a byte
    // of the table or of the key.
    parse(parser, "<GRID3>\0</GRID3>After=1"s);
    EXPECT_EQ(bytesOf(parser.m_strGridData), "\0"s);
    EXPECT_EQ(bytesOf(parser.m_pGridDataEx), "<GRID3>\0"s);
    EXPECT_EQ(valueOf(parser, "After"), "1");
}

TEST(ReplyParserTest, UnclosedTableHoldingZeroBytesEndsTheTables) {
    QMBCJyDataParse parser;
    // The zero byte comes before B=2 and there is no closing tag to skip to, so B is lost along
    // with the rest of the text.
    parse(parser, "A=1\r\n<GRID0>x\0y\r\nB=2"s);
    EXPECT_FALSE(parser.m_pGridDataEx.IsValid());
    // The rest is text up to its zero byte.
    const std::map<std::string, std::string> fields = {{"A", "1"}};
    EXPECT_EQ(fieldsOf(parser), fields);
}

TEST(ReplyParserTest, ParsingAgainReplacesEverything) {
    QMBCJyDataParse parser;
    parse(parser, "A=1\r\n<GRID0>a|\r\n</GRID0><GRID1>b|</GRID1>");
    // The second reply has no table and shares no key with the first, so anything left over from
    // the first would be visible.
    parse(parser, "B=2\r\n");
    const std::map<std::string, std::string> fields = {{"B", "2"}};
    EXPECT_EQ(fieldsOf(parser), fields);
    EXPECT_TRUE(parser.m_ayRetGrid.empty());
    EXPECT_TRUE(parser.m_ayGridMap.IsEmpty());
    EXPECT_FALSE(parser.m_strGridData.IsValid());
}

TEST(ReplyParserTest, EmptyOrMissingPayloadGivesAnEmptyParser) {
    CommNotifyInfo noData;
    noData.m_nTotal = 10;  // a length without data
    CommNotifyInfo negative;
    // A real byte stands behind the pointer, so only the negative length can make the parser treat
    // the record as empty. Converted to an unsigned size, -5 would become an enormous length.
    char byte = 'A';
    negative.m_pData = &byte;
    negative.m_nTotal = -5;
    const CommNotifyInfo* records[] = {nullptr, &noData, &negative};
    for (const CommNotifyInfo* record : records) {
        QMBCJyDataParse parser;
        // A missing payload is not an error: the call still returns 0, and each query afterwards
        // answers as it would for a reply without fields.
        EXPECT_EQ(parser.NewExecute(record), 0);
        EXPECT_TRUE(parser.m_ayMap.IsEmpty());
        EXPECT_EQ(parser.GetErrorNo(), 0);
        EXPECT_EQ(parser.GetErrorMessage(), nullptr);
        EXPECT_FALSE(parser.IsAction("100"));
        EXPECT_FALSE(parser.IsIphoneKey(0));
        EXPECT_FALSE(parser.IsNewToken());
        EXPECT_EQ(parser.GetGirdDataByName("<GRID0>"), nullptr);
    }
}

TEST(ReplyParserTest, CompressedMarkerIsOrdinaryTextHere) {
    // Unwrapping is the dispatcher's; a marker reaching the parser is text.
    QMBCJyDataParse parser;
    // The line "ZLIB!" has no equals sign and so gives no field, and the zero bytes of the length
    // end the text behind it.
    parse(parser, "A=1\r\nZLIB!\x05\0\0\0x"s);
    const std::map<std::string, std::string> fields = {{"A", "1"}};
    EXPECT_EQ(fieldsOf(parser), fields);
}

TEST(ReplyParserTest, GarbageNeverBreaksTheParser) {
    // The seed is fixed, and the standard defines the sequence of this generator, so a failing
    // round fails again with the same bytes.
    std::mt19937 rng(20240607);
    // Mostly pieces of tags, bars, equals signs, line ends and zero bytes, so that tables and
    // near-tables really come up. Purely random bytes would almost never form "<GRID". The s
    // suffix keeps the characters after the zero byte.
    const std::string alphabet = "<>/|=\r\n\0GRIDgrid0123ZLIB!"s;
    for (int round = 0; round < 2000; ++round) {
        std::string reply(rng() % 300, '\0');
        // About one byte in four is drawn from all 256 values, the others from the alphabet.
        for (char& c : reply) c = rng() % 4 == 0 ? static_cast<char>(rng()) : alphabet[rng() % alphabet.size()];
        QMBCJyDataParse parser;
        parse(parser, reply);
        // Whatever was found stays within what arrived.
        std::size_t cellBytes = 0;
        // The cells are separate pieces of one table, so together they cannot be longer than the
        // reply. A larger sum would mean that a cell overlaps another or reaches beyond the data.
        for (const auto& row : parser.m_ayRetGrid)
            for (const auto& cell : row) cellBytes += static_cast<std::size_t>(cell.GetLengthMem());
        ASSERT_LE(cellBytes, reply.size());
        ASSERT_LE(static_cast<std::size_t>(parser.m_strGridData.GetLengthMem()), reply.size());
        ASSERT_LE(static_cast<std::size_t>(parser.m_pGridDataEx.GetLengthMem()), reply.size());
        // Each field needs an equals sign of its own in the text, so there can never be more
        // fields than bytes.
        ASSERT_LE(parser.m_ayMap.GetCount(), reply.size());
    }
}

TEST(ReplyParserTest, LargeTableIsParsedInFull) {
    std::string reply = "Action=150\r\n<GRID0>";
    const int rows = 50000;
    // Each row ends in a bar before its line end, so it must give three cells and not four. The
    // last row starts with "60049999".
    for (int i = 0; i < rows; ++i) reply += "600" + std::to_string(i) + "|name|10.50|\r\n";
    reply += "</GRID0>\r\nErrorNo=0";
    QMBCJyDataParse parser;
    parse(parser, reply);
    ASSERT_EQ(parser.m_ayRetGrid.size(), static_cast<std::size_t>(rows));
    EXPECT_EQ(bytesOf(parser.m_ayRetGrid.back()[0]), "600" + std::to_string(rows - 1));
    EXPECT_EQ(parser.m_ayRetGrid.back().size(), 3u);
    EXPECT_EQ(valueOf(parser, "ErrorNo"), "0");
}

TEST(ReplyParserTest, RepeatedTagKeepsTheLastOfManyTables) {
    std::string reply;
    const int tables = 200000;
    // The same tag is used 200000 times. The map must end with one entry holding the last table,
    // "a199999". A parser that moved the remaining text after every table would do quadratic work,
    // and at this size that shows as a very slow test.
    for (int i = 0; i < tables; ++i) reply += "<GRID1>a" + std::to_string(i) + "|</GRID1>";
    reply += "\r\nLast=1";
    QMBCJyDataParse parser;
    parse(parser, reply);
    EXPECT_EQ(parser.m_ayGridMap.GetCount(), 1u);
    ASSERT_NE(parser.GetGirdDataByName("<GRID1>"), nullptr);
    const ParsedRows last = {{"a" + std::to_string(tables - 1)}};
    EXPECT_EQ(rowsOf(*parser.GetGirdDataByName("<GRID1>")), last);
    EXPECT_EQ(valueOf(parser, "Last"), "1");
}

TEST(ReplyParserTest, FreeGridEmptiesTablesButNotFields) {
    QMBCJyDataParse parser;
    // Three tables are needed to fill every store: GRID0 for m_ayRetGrid, GRID1 for a further map
    // entry, and the zero byte in GRID2 for m_pGridDataEx.
    parse(parser, "A=1\r\n<GRID0>a|\r\n</GRID0><GRID1>b|</GRID1><GRID2>\0</GRID2>"s);
    ASSERT_TRUE(parser.m_pGridDataEx.IsValid());
    parser.FreeGrid();
    EXPECT_TRUE(parser.m_ayRetGrid.empty());
    EXPECT_TRUE(parser.m_ayGridMap.IsEmpty());
    EXPECT_FALSE(parser.m_strGridData.IsValid());
    EXPECT_FALSE(parser.m_pGridDataEx.IsValid());
    // The fields outlive the tables, so the error number and the other values can still be read
    // after the grids are freed.
    EXPECT_EQ(valueOf(parser, "A"), "1");
}

// ---- class operations -------------------------------------------------------

TEST(ReplyParserTest, FindGridGivesOffsetPastTagAndTagLength) {
    struct Case {
        const char* name;
        std::string text;
        const char* tag;
        std::int32_t offset;
        std::int32_t length;
    };
    // The offset points just behind the ">", while the length leaves the ">" out. For
    // "A=1\r\n<GRID12>" the tag starts at 5 and has eight characters, giving offset 13 and length
    // 7. The start of a tag is therefore offset - length - 1, here 13 - 7 - 1 = 5. The search
    // stops at a zero byte, even if the tag or its ">" follows.
    const Case cases[] = {
        {"tag at the start", "<GRID0>a|", "<GRID", 7, 6},
        {"tag after lines", "A=1\r\n<GRID12>", "<GRID", 13, 7},
        {"closing tag", "a|</GRID0>", "</GRID", 10, 7},
        {"no tag", "A=1", "<GRID", -1, -1},
        {"no > after the tag", "<GRID0 a|", "<GRID", -1, -1},
        {"tag after a zero byte", "A=1\0<GRID0>"s, "<GRID", -1, -1},
        {"> only after a zero byte", "<GRID0\0>"s, "<GRID", -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QMBCHqDataBuffer buffer;
        buffer.CopyData(c.text.data(), static_cast<std::int32_t>(c.text.size()));
        // Starts at -1, the value the cases without a tag expect, so a length reported without a
        // match would be seen.
        std::int32_t length = -1;
        EXPECT_EQ(QMBCJyDataParse::FindGrid(&buffer, c.tag, &length), c.offset);
        EXPECT_EQ(length, c.length);
    }
    QMBCHqDataBuffer empty;
    std::int32_t length = 0;
    EXPECT_EQ(QMBCJyDataParse::FindGrid(&empty, "<GRID", &length), -1);
    EXPECT_EQ(QMBCJyDataParse::FindGrid(nullptr, "<GRID", &length), -1);
}

TEST(ReplyParserTest, KmpFindSearchesAllBytes) {
    struct Case {
        const char* name;
        std::string text;
        std::string pattern;
        std::int32_t offset;
    };
    // This search goes by length and passes over zero bytes, which FindGrid does not; a closing
    // tag behind binary data can be found only this way. "aab" in "aaaab" tests the fallback:
    // after a mismatch at the third character the search must keep the part already matched, or it
    // would miss offset 2.
    const Case cases[] = {
        {"first occurrence after a false start", "abbcabc", "abc", 4},
        {"at the start", "abcabc", "abc", 0},
        {"at the end", "xxabc", "abc", 2},
        {"overlapping prefix", "aaaab", "aab", 2},
        {"across zero bytes", "a\0b\0</GRID0>"s, "</GRID0>", 4},
        {"pattern with zero byte", "xx\0yy"s, "\0y"s, 2},
        {"missing", "abbcab", "abc", -1},
        {"pattern longer than text", "ab", "abc", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Type_KMP_Find(c.text.data(), static_cast<std::int32_t>(c.text.size()), c.pattern.data(),
                                static_cast<std::int32_t>(c.pattern.size())),
                  c.offset);
    }
    // An empty pattern counts as not found, not as found at 0. A null text or a negative length
    // gives -1 as well.
    EXPECT_EQ(Type_KMP_Find("abc", 3, "", 0), -1);
    EXPECT_EQ(Type_KMP_Find(nullptr, 3, "a", 1), -1);
    EXPECT_EQ(Type_KMP_Find("abc", -1, "a", 1), -1);
}

TEST(ReplyParserTest, AnalyzeStrToMapSplitsAtAnyDelimiterAndEmptiesOnRequest) {
    QMBCOrvMapPtrToPtr<QMBCHqDataBuffer> map;
    // Every character of the delimiter string separates on its own, so ";&" splits at either. The
    // result is the size of the map afterwards, not the number of pairs added: the next call adds
    // one pair and returns 4.
    EXPECT_EQ(QMBCJyDataParse::AnalyzeStrToMap("a=1;b=2&c=3", ";&", map, false), 3);
    EXPECT_EQ(QMBCJyDataParse::AnalyzeStrToMap("d=4", ";", map, false), 4);
    EXPECT_EQ(QMBCJyDataParse::AnalyzeStrToMap("A=9", ";", map, true), 1);
    ASSERT_NE(map.GetValueAt("A"), nullptr);
    EXPECT_STREQ(map.GetValueAt("A")->data(), "9");
    // Without a text the call returns 0 before it touches the map, so the request to empty it is
    // not carried out and A=9 stays.
    EXPECT_EQ(QMBCJyDataParse::AnalyzeStrToMap(nullptr, ";", map, true), 0);
    EXPECT_EQ(map.GetCount(), 1u);  // a missing text changes nothing
}

// ---- token refresh ----------------------------------------------------------

class TokenRefreshTest : public ::testing::Test {
protected:
    // The login data is one global object shared by the whole program. It is saved as a whole and
    // put back afterwards, so these tests do not affect others that run later in the same process.
    void SetUp() override {
        m_saved = *g_pJYLoginData;
        reset();
    }
    void TearDown() override { *g_pJYLoginData = m_saved; }

    // Puts both tokens on known old values, clears the slot tokens and makes slot 1 current. The
    // table test calls it again before each case, because every case may change the global object.
    static void reset() {
        std::memset(g_pJYLoginData, 0, sizeof(JYServiceLoginData));
        JYServiceLoginData::CopyField(g_pJYLoginData->m_token, "OLD");
        JYServiceLoginData::CopyField(g_pJYLoginData->m_xyToken, "OLDXY");
        g_pJYLoginData->m_nSlot = 1;
    }

    // Takes the array by reference with its exact size, so a field of another length does not
    // compile here.
    static std::string text(const char (&field)[JYServiceLoginData::kFieldSize]) {
        return std::string(JYServiceLoginData::FieldText(field));
    }

private:
    JYServiceLoginData m_saved{};
};

TEST_F(TokenRefreshTest, TokenGoesWhereTheRequestNumberSays) {
    struct Case {
        const char* name;
        std::string reply;
        std::string token;
        std::string xyToken;
        std::int32_t slot;
        int slotWritten;  // -1 none
    };
    // The last digit of Reqno names the slot: 23 writes slot 3 and makes it current, while 40
    // writes slot 0 and leaves slot 1 current. From 20000000 on the token goes to m_xyToken alone
    // and no slot changes; 19999999 is still ordinary and gives slot 9. Actions 100 and 104, the
    // ones IsNewToken accepts, store nothing, and neither does a negative number or an empty
    // token.
    const Case cases[] = {
        {"slot digit 3 becomes current", "Action=132\r\nReqno=23\r\nToken=NEW\r\n", "NEW", "OLDXY", 3, 3},
        {"current slot digit", "Action=132\r\nReqno=11\r\nToken=NEW", "NEW", "OLDXY", 1, 1},
        {"digit 0 keeps the current slot", "Action=132\r\nReqno=40\r\nToken=NEW", "NEW", "OLDXY", 1, 0},
        {"margin number", "Action=132\r\nReqno=20000020\r\nToken=NEW", "OLD", "NEW", 1, -1},
        {"first margin number", "Action=132\r\nReqno=20000000\r\nToken=NEW", "OLD", "NEW", 1, -1},
        {"highest ordinary number", "Action=132\r\nReqno=19999999\r\nToken=NEW", "NEW", "OLDXY", 9, 9},
        {"no Reqno counts as 0", "Action=132\r\nToken=NEW", "NEW", "OLDXY", 1, 0},
        {"trade login keeps its token", "Action=100\r\nReqno=23\r\nToken=NEW", "OLD", "OLDXY", 1, -1},
        {"margin login keeps its token", "Action=104\r\nReqno=20000010\r\nToken=NEW", "OLD", "OLDXY", 1, -1},
        {"no token", "Action=132\r\nReqno=23\r\n", "OLD", "OLDXY", 1, -1},
        {"empty token", "Action=132\r\nReqno=23\r\nToken=\r\n", "OLD", "OLDXY", 1, -1},
        {"negative number names no slot", "Action=132\r\nReqno=-3\r\nToken=NEW", "OLD", "OLDXY", 1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reset();
        QMBCJyDataParse parser;
        parse(parser, c.reply);
        parser.SetCommToken();
        EXPECT_EQ(text(g_pJYLoginData->m_token), c.token);
        EXPECT_EQ(text(g_pJYLoginData->m_xyToken), c.xyToken);
        EXPECT_EQ(g_pJYLoginData->m_nSlot, c.slot);
        // Checks every slot, not only the expected one, so a token written to a second slot is
        // noticed. With slotWritten at -1 all of them must be empty.
        for (int slot = 0; slot < JYServiceLoginData::kSlotCount; ++slot)
            EXPECT_EQ(text(g_pJYLoginData->m_slotTokens[slot]), slot == c.slotWritten ? "NEW" : "") << slot;
    }
}

TEST_F(TokenRefreshTest, LongTokenIsCutTo63Characters) {
    // Longer than a field can hold. Only 63 characters may remain, since the byte at index 63 is
    // needed for the closing zero.
    const std::string longToken(100, 'T');
    QMBCJyDataParse parser;
    parse(parser, "Action=132\r\nReqno=12\r\nToken=" + longToken);
    parser.SetCommToken();
    EXPECT_EQ(text(g_pJYLoginData->m_token), longToken.substr(0, 63));
    // Reqno 12 selects slot 2, and the copy there must be cut in the same way as the main token.
    EXPECT_EQ(text(g_pJYLoginData->m_slotTokens[2]), longToken.substr(0, 63));
    EXPECT_EQ(g_pJYLoginData->m_token[63], '\0');

    // The margin number takes the other branch, which writes a different field and so needs its
    // own check of the cut.
    QMBCJyDataParse margin;
    parse(margin, "Action=132\r\nReqno=20000012\r\nToken=" + longToken);
    margin.SetCommToken();
    EXPECT_EQ(text(g_pJYLoginData->m_xyToken), longToken.substr(0, 63));
}

}  // namespace
