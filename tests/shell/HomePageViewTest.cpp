// The home panel base (frame and orientation) and the login record that
// parseLoginData fills from a trade login reply.
#include "comm/CommNotifyInfo.h"
#include "comm/QMBCJyDataParse.h"
#include "comm/QMBLoginData.h"
#include "comm/TradeRequestRecords.h"
#include "shell/QMBHomePageView.h"
#include "support/DebugLogCapture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Turns reply text into a parsed reply. The text is a member declared before the parser, so it is
// destroyed after it and stays valid for the parser's whole life.
struct ParsedLoginReply {
    explicit ParsedLoginReply(std::string text) : bytes(std::move(text)) {
        CommNotifyInfo info = CommReceivedRecord(bytes.data(), static_cast<std::int32_t>(bytes.size()));
        parse.NewExecute(&info);
    }
    std::string bytes;
    QMBCJyDataParse parse;
};

// One key=value pair per line, each ended by CR LF. The spelling of the keys is mixed, as in
// oskey, FXDJ and holdtime, and has to match what the parser looks up.
constexpr const char* kFullLoginReply =
    "Action=100\r\nErrorNo=0\r\nToken=T1\r\noskey=OSK1\r\nFXDJ=C4\r\nUserCode=U7\r\nKHBranch=0101\r\n"
    "FundAccount=10880001\r\nUserName=Li\r\nholdtime=3y\r\nHsString=hs\r\n";

// Counts the subviews it builds: only while the flag is still 0.
class BuildingPanel : public QMBHomePageView {
public:
    using QMBHomePageView::setFrame;
    // The flag is looked at before the base class runs, so a call that completes the panel still
    // counts as a build. The using line keeps the two-argument setFrame callable, which this
    // override would otherwise hide.
    void setFrame(CGRect frame) override {
        if (!isAllViewsinitialized) ++built;
        QMBHomePageView::setFrame(frame);
    }
    int built = 0;
};

}  // namespace

TEST(HomePageViewTest, EveryReplyKeyReachesItsField) {
    QMBLoginDataRecord record{};
    // These three are in the record before the reply arrives and have no key in it, so parsing
    // must neither clear nor replace them.
    SetRecordField(record.accountType, "SZBACCOUNT");
    SetRecordField(record.loginAccount, "10880001");
    SetRecordField(record.heldStocks, "600010,");
    ParsedLoginReply reply(kFullLoginReply);
    QMBHomePageView::parseLoginData(&reply.parse, &record);
    EXPECT_EQ(RecordFieldText(record.token), "T1");
    EXPECT_EQ(RecordFieldText(record.errorNo), "0");
    EXPECT_EQ(RecordFieldText(record.hsString), "hs");
    EXPECT_EQ(RecordFieldText(record.osKey), "OSK1");
    EXPECT_EQ(RecordFieldText(record.userCode), "U7");
    EXPECT_EQ(RecordFieldText(record.khBranch), "0101");
    EXPECT_EQ(RecordFieldText(record.fundAccount), "10880001");
    EXPECT_EQ(RecordFieldText(record.userName), "Li");
    EXPECT_EQ(RecordFieldText(record.fxdj), "C4");
    EXPECT_EQ(RecordFieldText(record.holdTime), "3y");
    // No key of the reply carries this value: it is derived from the account type, SZBACCOUNT
    // giving 2.
    EXPECT_EQ(RecordFieldText(record.accountKind), "2");
    // What the login screen wrote stays.
    EXPECT_EQ(RecordFieldText(record.loginAccount), "10880001");
    EXPECT_EQ(RecordFieldText(record.accountType), "SZBACCOUNT");
    EXPECT_EQ(RecordFieldText(record.heldStocks), "600010,");
}

TEST(HomePageViewTest, ASecondLoginCarriesNothingOfTheFirst) {
    QMBLoginDataRecord record{};
    ParsedLoginReply first(kFullLoginReply);
    QMBHomePageView::parseLoginData(&first.parse, &record);
    // Only ErrorNo and FundAccount come again. The other fields must be emptied before the reply
    // is read, or the first customer's token and name would remain under the second account.
    ParsedLoginReply second("Action=100\r\nErrorNo=0\r\nFundAccount=20990002\r\n");
    QMBHomePageView::parseLoginData(&second.parse, &record);
    EXPECT_EQ(RecordFieldText(record.fundAccount), "20990002");
    for (const char* field : {record.token, record.osKey, record.userCode, record.khBranch, record.userName,
                              record.fxdj, record.holdTime, record.hsString})
        EXPECT_STREQ(field, "") << "a field of the first customer survived";
}

TEST(HomePageViewTest, NoReplyOrNoRecordChangesNothing) {
    QMBLoginDataRecord record{};
    SetRecordField(record.token, "T0");
    SetRecordField(record.accountType, "ZJACCOUNT");
    // ZJACCOUNT would give the kind Z, so an empty kind shows that a null reply returns before
    // anything is derived or cleared.
    QMBHomePageView::parseLoginData(nullptr, &record);
    EXPECT_EQ(RecordFieldText(record.token), "T0");
    EXPECT_EQ(RecordFieldText(record.accountKind), "") << "not even the kind is derived";
    ParsedLoginReply reply(kFullLoginReply);
    // There is nothing to compare after this call; the test is that it returns.
    QMBHomePageView::parseLoginData(&reply.parse, nullptr);
}

TEST(HomePageViewTest, AValueThatDoesNotFitLeavesItsFieldEmptyAndTheLogNamesTheFieldOnly) {
    testsupport::ScopedDebugLog debugLog;
    struct Case {
        std::size_t tokenLength;  // the field holds 127 bytes of text
        bool kept;
    };
    // The terminator needs a byte too, so 127 characters are the most that fit. At 128 the value
    // is dropped whole and not cut short, since a shortened token would look valid but be wrong.
    const Case cases[] = {{127, true}, {128, false}, {400, false}};
    for (const Case& c : cases) {
        // Cleared for each row, so a mention left by one row cannot count for the next.
        debugLog.clear();
        QMBLoginDataRecord record{};
        const std::string token(c.tokenLength, 'k');
        ParsedLoginReply reply("Action=100\r\nErrorNo=0\r\nToken=" + token + "\r\nUserName=Li\r\n");
        QMBHomePageView::parseLoginData(&reply.parse, &record);
        EXPECT_EQ(RecordFieldText(record.token), c.kept ? token : "") << c.tokenLength;
        EXPECT_EQ(RecordFieldText(record.userName), "Li") << "the other fields go on";
        EXPECT_EQ(debugLog.mentions("Token"), !c.kept) << c.tokenLength;
        // The token consists of nothing but the letter k, so any logged piece of four or more
        // characters would be found.
        EXPECT_FALSE(debugLog.mentions("kkkk")) << "the value itself is never logged";
        EXPECT_EQ(record.errorNo[sizeof(record.errorNo) - 1], '\0');
    }
}

TEST(HomePageViewTest, AccountKindTable) {
    // Letter case does not matter, as zjAccount shows. A type outside the table gives an empty
    // kind.
    const std::pair<const char*, const char*> cases[] = {
        {"ZJACCOUNT", "Z"}, {"SHACCOUNT", "1"},  {"SZACCOUNT", "0"}, {"SHBACCOUNT", "3"}, {"SZBACCOUNT", "2"},
        {"SBACCOUNT", "6"}, {"SBBACCOUNT", "7"}, {"zjAccount", "Z"}, {"KHBH", ""},       {"", ""}};
    for (const auto& [type, kind] : cases) {
        QMBLoginDataRecord record{};
        // The old X makes the last two rows meaningful: an unknown type has to clear the kind, not
        // leave the previous one standing.
        SetRecordField(record.accountKind, "X");
        SetRecordField(record.accountType, type);
        ParsedLoginReply reply("Action=100\r\nErrorNo=0\r\n");
        QMBHomePageView::parseLoginData(&reply.parse, &record);
        EXPECT_EQ(RecordFieldText(record.accountKind), kind) << type;
    }
}

TEST(HomePageViewTest, APanelBuildsItsSubviewsOnceAndRecordsItsOrientation) {
    auto panel = std::make_shared<BuildingPanel>();
    panel->initData();
    EXPECT_EQ(panel->isAllViewsinitialized, 0);
    EXPECT_EQ(panel->requestZX(), 1) << "a panel asks the information server";
    // The second argument is the interface orientation: 1 and 2 are portrait, 3 and 4 landscape.
    panel->initWithFrame(CGRectMake(0, 0, 200, 600), 1);
    EXPECT_EQ(panel->isAllViewsinitialized, 1);
    EXPECT_FALSE(panel->isDeviceLandscape());
    panel->setFrame(CGRectMake(0, 0, 300, 500), 3);
    EXPECT_TRUE(panel->isDeviceLandscape());
    panel->setFrame(CGRectMake(0, 0, 300, 500), 4);
    EXPECT_TRUE(panel->isDeviceLandscape());
    panel->setFrame(CGRectMake(0, 0, 300, 500), 2);
    EXPECT_FALSE(panel->isDeviceLandscape());
    // The panel got four frames, one from initWithFrame and three from setFrame, but only one
    // build may happen while the flag is 0.
    EXPECT_EQ(panel->built, 1);
    EXPECT_EQ(panel->frame().size.width, 300);
}
