// The last trade login record: the reply's values copied in and the
// one-character account kind derived from the chosen account type.
#include "comm/CommNotifyInfo.h"
#include "comm/QMBCJyDataParse.h"
#include "comm/QMBLoginData.h"
#include "comm/TradeRequestRecords.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Keeps the reply text and its parse together: the record handed to NewExecute is built over the
// buffer of `bytes`, not over the caller's string.
struct ParsedReply {
    explicit ParsedReply(std::string text) : bytes(std::move(text)) {
        CommNotifyInfo info = CommReceivedRecord(bytes.data(), static_cast<std::int32_t>(bytes.size()));
        parse.NewExecute(&info);
    }
    // Declared ahead of `parse`, so the text is constructed first and destroyed last.
    std::string bytes;
    QMBCJyDataParse parse;
};

}  // namespace

TEST(LoginDataTest, ReplyValuesReplaceTheirFieldsWholeAndLongOnesAreCut) {
    QMBLoginDataRecord record{};
    // Longer than the reply's "Li", so a copy that overwrote only the first two characters would
    // leave the old tail showing.
    SetRecordField(record.userName, "an old and longer name");
    SetRecordField(record.fxdj, "old level");
    // 300 characters overrun the field; the record is expected to keep the first 159.
    const std::string longKey(300, 'k');
    ParsedReply reply("Action=100\r\nErrorNo=0\r\nToken=T1\r\noskey=" + longKey +
                      "\r\nUserCode=U7\r\nKHBranch=0101\r\nFundAccount=10880001\r\nUserName=Li\r\n"
                      "holdtime=3y\r\nHsString=hs\r\n");
    // The kind comes from this field of the record, not from the reply, so it has to be set before
    // the call: SZBACCOUNT gives "2".
    SetRecordField(record.accountType, "SZBACCOUNT");
    parseLoginData(&reply.parse, &record);
    EXPECT_EQ(RecordFieldText(record.token), "T1");
    EXPECT_EQ(RecordFieldText(record.errorNo), "0");
    EXPECT_EQ(RecordFieldText(record.osKey), std::string(159, 'k'));
    EXPECT_EQ(RecordFieldText(record.userCode), "U7");
    EXPECT_EQ(RecordFieldText(record.khBranch), "0101");
    EXPECT_EQ(RecordFieldText(record.fundAccount), "10880001");
    EXPECT_EQ(RecordFieldText(record.userName), "Li");
    EXPECT_EQ(RecordFieldText(record.fxdj), "") << "a value the reply lacks empties its field";
    EXPECT_EQ(RecordFieldText(record.holdTime), "3y");
    EXPECT_EQ(RecordFieldText(record.hsString), "hs");
    EXPECT_EQ(RecordFieldText(record.accountKind), "2");
}

TEST(LoginDataTest, AccountKindTable) {
    // Lower-case "zjaccount" maps like its upper-case form; an unlisted type such as "KHBH" and an
    // empty one both give an empty kind.
    const std::pair<const char*, const char*> cases[] = {
        {"ZJACCOUNT", "Z"},  {"SHACCOUNT", "1"},  {"SZACCOUNT", "0"}, {"SHBACCOUNT", "3"}, {"SZBACCOUNT", "2"},
        {"SBACCOUNT", "6"},  {"SBBACCOUNT", "7"}, {"zjaccount", "Z"}, {"KHBH", ""},       {"", ""}};
    for (const auto& [type, kind] : cases) {
        QMBLoginDataRecord record{};
        // A stale kind, so the rows expecting "" show that it is cleared rather than left alone.
        SetRecordField(record.accountKind, "X");
        SetRecordField(record.accountType, type);
        // With no reply the kind is still derived, from the account type alone.
        parseLoginData(nullptr, &record);
        EXPECT_EQ(RecordFieldText(record.accountKind), kind) << type;
    }
    // Passes by returning: with neither reply nor record there is nothing to check.
    parseLoginData(nullptr, nullptr);
}
