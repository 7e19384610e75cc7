// The remembered account and branch of a login type, and the stored branch
// and account-kind lists, against real "Systerm.cfg" files in a fresh
// Documents folder.
#include "core/FreshDocuments.h"
#include "core/QMBServerListDeal.h"
#include "core/QMBStringFunctions.h"
#include "login/QMBVQPLManageAccount.h"
#include "shell/GlobalObjects.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

// Each test gets its own Documents folder. The destructor body runs before m_docs is destroyed, so
// the global objects are reset while the folder object still exists.
class ManageAccountTest : public ::testing::Test {
protected:
    ~ManageAccountTest() override { ResetGlobalObjects(); }

    std::string cfgPath() const { return m_docs.data() + "Config/Systerm.cfg"; }
    // A file that does not exist reads as empty text, so a test can compare the content before and
    // after without checking for the file first.
    std::string cfg() const {
        return std::filesystem::exists(cfgPath()) ? testsupport::readFile(cfgPath()) : std::string();
    }
    void writeCfg(const std::string& text) const {
        // The Config folder may not exist yet; when it does, the call leaves it as it is.
        std::filesystem::create_directories(m_docs.data() + "Config");
        testsupport::writeFile(cfgPath(), text);
    }

    FreshDocuments m_docs;
};

// Copies the in-memory list in its order, which lets a test compare entries and order with one
// EXPECT_EQ.
std::vector<std::string> accounts(const QMBVQPLManageAccount& m) {
    std::vector<std::string> out;
    for (const QMBCHqDataBuffer& b : m.m_ayAccountList) out.emplace_back(QMBBufferText(b));
    return out;
}

struct Row {
    std::string index, name, code;
    // Compares all three texts, so whole vectors of rows can be compared directly.
    bool operator==(const Row&) const = default;
};

std::vector<Row> branchRows(const QMBYYBList& list) {
    std::vector<Row> out;
    for (std::size_t i = 0; i < list.size(); ++i) {
        // The loop bound keeps the index within the list, which matters because the row is
        // dereferenced without a null check.
        const YYBListRow* r = YYBRowAt(list, i);
        out.push_back({r->m_yybIndex, r->m_yybName, r->m_yybCode});
    }
    return out;
}

std::vector<std::pair<std::string, std::string>> kindRows(const QMBAccountTypeList& list) {
    std::vector<std::pair<std::string, std::string>> out;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const AccountTypeRow* r = AccountTypeRowAt(list, i);
        out.emplace_back(r->m_code, r->m_name);
    }
    return out;
}

// Fills all five fields of a branch record. A test passes an empty text, or one with a bar, for
// the kind or branch to spoil exactly one field; the other three stay fixed, so the stored line
// ends in ZJACCOUNT|0101|0101|.
QMBYybInfo completeRecord(const char* kind, const char* branch) {
    QMBYybInfo info;
    info.setM_nsAccountName(kind);
    info.setM_nsYybName(branch);
    info.setM_AccountIndex("ZJACCOUNT");
    info.setM_YybIndex("0101");
    info.setM_YybCode("0101");
    return info;
}

}  // namespace

// Saving leaves one remembered account, whatever was stored. With A&B& in the file, the new
// account C gives just C, and the known account A gives just A, so B is lost in both cases.
TEST_F(ManageAccountTest, SavingANewAccountKeepsOnlyItAndSavingAKnownOneShowsItNext) {
    writeCfg("[Systerm]\r\nJYAccountList=A&B&\r\n");
    QMBVQPLManageAccount m;
    m.IsSaveUserAccount(1, "C");
    m.LoadHandleAccountList();
    EXPECT_EQ(accounts(m), std::vector<std::string>{"C"});

    // The first save has replaced the list, so the file is written again to make A a known
    // account. The same object is used on purpose: the C it loaded before must not turn up in the
    // second result.
    writeCfg("[Systerm]\r\nJYAccountList=A&B&\r\n");
    m.IsSaveUserAccount(1, "A");
    m.LoadHandleAccountList();
    // The screen shows the last entry: the account just saved.
    EXPECT_EQ(accounts(m), std::vector<std::string>{"A"});
}

// Compares the whole file, so an added key or section would fail the test as well as a changed
// account list.
TEST_F(ManageAccountTest, SaveFlagZeroChangesNothing) {
    writeCfg("[Systerm]\r\nJYAccountList=A&\r\n");
    QMBVQPLManageAccount m;
    m.IsSaveUserAccount(0, "C");
    EXPECT_EQ(cfg(), "[Systerm]\r\nJYAccountList=A&\r\n");
}

TEST_F(ManageAccountTest, DeletingTheOnlyAccountStoresAnEmptyListThatLoadsAsNone) {
    writeCfg("[Systerm]\r\nJYAccountList=A&\r\n");
    QMBVQPLManageAccount m;
    m.IsDelUserAccount(1, "A");
    // The blank written for an empty list is trimmed away with the line.
    EXPECT_NE(cfg().find("JYAccountList=\r\n"), std::string::npos) << cfg();
    // An empty value has to load as no entry at all, not as one account with an empty name.
    m.LoadHandleAccountList();
    EXPECT_TRUE(m.m_ayAccountList.empty());
}

// Both methods answer 0 when they changed the list and 1 when they refused. The checks build on
// each other: A has to be in the list for the duplicate check and for the one successful delete,
// so their order matters.
TEST_F(ManageAccountTest, AddAndDeleteAnswerAsTheTableSays) {
    QMBVQPLManageAccount m;
    EXPECT_EQ(m.AddHandleAccount(nullptr), 1);
    EXPECT_EQ(m.AddHandleAccount(""), 1);
    EXPECT_EQ(m.AddHandleAccount("A"), 0);
    EXPECT_EQ(m.AddHandleAccount("A"), 1) << "already in the list";
    EXPECT_EQ(m.AddHandleAccount("B&C"), 1) << "a delimiter would split it on loading";
    // Written to the file, this text would end the account line and start a second one, X=1, that
    // reads as a key of its own.
    EXPECT_EQ(m.AddHandleAccount("B\r\nX=1"), 1);
    // The refused calls have left no trace; only the one that answered 0 added an entry.
    EXPECT_EQ(accounts(m), std::vector<std::string>{"A"});
    EXPECT_EQ(m.DelHandleAccount("Z"), 1);
    EXPECT_EQ(m.DelHandleAccount(""), 1);
    EXPECT_EQ(m.DelHandleAccount("A"), 0);
    EXPECT_EQ(m.DelHandleAccount("A"), 1) << "the list is empty now";
}

// Saving an acceptable account replaces the stored list, so a refused one must stop before that
// point: A has to survive, not be swapped for an empty list.
TEST_F(ManageAccountTest, AnAccountWithADelimiterIsNeverStored) {
    writeCfg("[Systerm]\r\nJYAccountList=A&\r\n");
    const std::string before = cfg();
    QMBVQPLManageAccount m;
    // The ampersand separates accounts, the bar and the semicolon separate the parts of the other
    // stored lists, and the two line characters would break the line in the file.
    for (const char* account : {"B&C", "B|C", "B;C", "B\rC", "B\nC"}) {
        SCOPED_TRACE(account);
        m.IsSaveUserAccount(1, account);
        EXPECT_EQ(cfg(), before);
    }
}

// The login type selects the pair of keys used for the account list and the branch record. Types 1
// and 8 share one pair, while 4 and 16 each have their own, so accounts of those types do not mix
// in the file.
TEST_F(ManageAccountTest, LoginTypesChooseTheirKeys) {
    struct Case {
        std::int8_t type;
        const char* listKey;
        const char* recordKey;
    };
    const Case cases[] = {{1, "JYAccountList", "YybInfo"},
                          {8, "JYAccountList", "YybInfo"},
                          {4, "QHAccountList", "FuturesYYBInfo"},
                          {16, "RZRQAccountList", "RZRQYYBInfo"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        // Empties the file for each case; otherwise type 8 could find the lines that type 1 wrote
        // under the same keys.
        writeCfg("");
        QMBVQPLManageAccount m;
        m.setM_cLoginType(c.type);
        EXPECT_EQ(m.GetLoginType(), c.type);
        m.IsSaveUserAccount(1, "10880001");
        // IsSaveYybInfo takes its data from this member, so it must be filled before the call.
        m.strWriteYybInfo = completeRecord("资金帐号", "上海营业部");
        m.IsSaveYybInfo(1);
        const std::string text = cfg();
        // The ampersand follows every account, even a single one, and the line end in the pattern
        // proves that nothing comes after it.
        EXPECT_NE(text.find(std::string(c.listKey) + "=10880001&\r\n"), std::string::npos) << text;
        EXPECT_NE(text.find(std::string(c.recordKey) + "=资金帐号|上海营业部|ZJACCOUNT|0101|0101|\r\n"),
                  std::string::npos)
            << text;
    }
}

TEST_F(ManageAccountTest, BranchRecordRoundTripsAndIncompleteOrUnstorableOnesLeaveTheStoredOne) {
    QMBVQPLManageAccount m;
    m.strWriteYybInfo = completeRecord("资金帐号", "上海营业部");
    m.IsSaveYybInfo(1);
    const std::string stored = cfg();

    // A second object has nothing in memory, so what it shows after loading must have come from
    // the file.
    QMBVQPLManageAccount reader;
    reader.LoadYybInfo();
    // Here 1 means that the record is complete and 0 that it is not, the reverse of what the name
    // suggests. Callers must not read it as "has no data".
    EXPECT_EQ(reader.strReadYybInfo.IsEmpty(), 1) << "all five fields present";
    EXPECT_STREQ(reader.strReadYybInfo.m_nsYybName(), "上海营业部");
    EXPECT_STREQ(reader.strReadYybInfo.m_YybCode(), "0101");

    m.strWriteYybInfo = completeRecord("资金帐号", "");
    m.IsSaveYybInfo(1);
    EXPECT_EQ(cfg(), stored) << "a record missing a field is not saved";
    m.strWriteYybInfo = completeRecord("资金帐号", "上海|营业部");
    m.IsSaveYybInfo(1);
    EXPECT_EQ(cfg(), stored) << "a bar inside a field would shift the fields on loading";
    m.strWriteYybInfo = completeRecord("资金帐号", "上海营业部");
    m.IsSaveYybInfo(0);
    m.IsDelYybInfo(0);
    EXPECT_EQ(cfg(), stored) << "flags other than 1 do nothing";

    m.IsDelYybInfo(1);
    // The reader still holds the record from its first load. Loading after the delete has to clear
    // those fields, not leave the old branch in place.
    reader.LoadYybInfo();
    EXPECT_EQ(reader.strReadYybInfo.IsEmpty(), 0);
    EXPECT_STREQ(reader.strReadYybInfo.m_nsYybName(), "");
}

// Three rows are written but two come back: the blank first row is stored as "|||" and dropped on
// loading. The row without a code does come back, with its code empty.
TEST_F(ManageAccountTest, BranchListStoredFormRoundTripsGbkNamesAndSkipsTheBlankRow) {
    QMBYYBList list;
    list.push_back(MakeYYBListRow("", "", ""));
    list.push_back(MakeYYBListRow("101", "上海营业部", "0101"));
    list.push_back(MakeYYBListRow("102", "深圳营业部", ""));
    ASSERT_EQ(QMBVQPLManageAccount::SaveAndLoadAllYYBListInfo(&list, true), 1);
    EXPECT_NE(cfg().find("[LocalYYBInfo]\r\nYYBListInfo=|||;101|上海营业部|0101|;102|深圳营业部||;\r\n"),
              std::string::npos)
        << cfg();

    QMBYYBList loaded;
    // A row that is in neither the file nor the expected result shows that loading replaces the
    // list instead of adding to it.
    loaded.push_back(MakeYYBListRow("stale", "stale", "stale"));
    EXPECT_EQ(QMBVQPLManageAccount::SaveAndLoadAllYYBListInfo(&loaded, false), 1);
    const std::vector<Row> expected = {{"101", "上海营业部", "0101"}, {"102", "深圳营业部", ""}};
    EXPECT_EQ(branchRows(loaded), expected);
}

// Rows end with a semicolon and parts with a bar, and a row needs three parts. "101|上海|" has two
// and is dropped, while "101|上海||" has an empty third one and is kept. The result is 1 for each
// non-empty text here, even when no row comes out of it.
TEST_F(ManageAccountTest, BranchListParsingTable) {
    struct Case {
        const char* name;
        const char* text;
        int result;
        std::vector<Row> rows;
    };
    const Case cases[] = {
        {"empty text empties the list", "", 0, {}},
        {"two parts are skipped", "101|上海|;", 1, {}},
        {"empty third part gives an empty code", "101|上海||;", 1, {{"101", "上海", ""}}},
        {"all-empty rows are not restored", "||;|||;101|上海|0101|;", 1, {{"101", "上海", "0101"}}},
        {"empty pieces between rows are skipped", "101|上海|0101|;;102|深圳|0102|;", 1,
         {{"101", "上海", "0101"}, {"102", "深圳", "0102"}}},
        {"no final semicolon", "101|上海|0101|", 1, {{"101", "上海", "0101"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QMBYYBList list;
        // Every case starts with an old row, so the expected rows also prove that the list is
        // emptied first, even when the answer is 0.
        list.push_back(MakeYYBListRow("old", "old", "old"));
        QMBCHqDataBuffer text(c.text);
        EXPECT_EQ(QMBVQPLManageAccount::DealAllYYBListInfo(&list, &text, false), c.result);
        EXPECT_EQ(branchRows(list), c.rows);
    }
    QMBCHqDataBuffer text("101|a|b|;");
    EXPECT_EQ(QMBVQPLManageAccount::DealAllYYBListInfo(nullptr, &text, false), 0);
    QMBYYBList list;
    EXPECT_EQ(QMBVQPLManageAccount::DealAllYYBListInfo(&list, nullptr, false), 0);
    // With true the direction is reversed and the rows are written into the text. An empty list
    // answers 0 and also clears the text, which held "101|a|b|;" until then.
    EXPECT_EQ(QMBVQPLManageAccount::DealAllYYBListInfo(&list, &text, true), 0) << "no rows to write";
    EXPECT_TRUE(text.IsEmpty());
}

TEST_F(ManageAccountTest, LongTextsAreCutToTheirFieldOnACharacterBoundary) {
    std::string name;
    for (int i = 0; i < 50; ++i) name += "营";  // 150 bytes
    // The index is cut from 100 digits to 63. The character in the name takes three bytes in
    // UTF-8, so 126 bytes are 42 whole characters; a plain cut by bytes could leave a broken one
    // at the end.
    const YYBListRow row = MakeYYBListRow(std::string(100, '1'), name, "0101");
    EXPECT_EQ(std::string(row.m_yybIndex), std::string(63, '1'));
    EXPECT_EQ(std::string(row.m_yybName).size(), 126u) << "42 whole characters, never half of one";
}

// The stored text alternates code and name. Three pieces give one pair and the third is dropped; a
// single piece gives no row and the answer 0.
TEST_F(ManageAccountTest, AccountKindsParseInPairsAndTheDefaultAppliesOnlyWhileTheKeyIsMissing) {
    struct Case {
        const char* name;
        const char* text;
        int result;
        std::vector<std::pair<std::string, std::string>> rows;
    };
    const Case cases[] = {
        {"pairs", "ZJACCOUNT|资金帐号|KHBH|客户号|", 1, {{"ZJACCOUNT", "资金帐号"}, {"KHBH", "客户号"}}},
        {"odd last piece dropped", "ZJACCOUNT|资金帐号|KHBH", 1, {{"ZJACCOUNT", "资金帐号"}}},
        {"fewer than two pieces", "ZJACCOUNT|", 0, {}},
        {"empty", "", 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QMBAccountTypeList list;
        // The old row has to disappear in every case, also in those that answer 0.
        list.push_back(MakeAccountTypeRow("old", "old"));
        QMBCHqDataBuffer text(c.text);
        EXPECT_EQ(QMBVQPLManageAccount::DealAllAccountTypeInfo(&list, &text, false), c.result);
        EXPECT_EQ(kindRows(list), c.rows);
    }

    // The table above worked on texts in memory and has written no file, so the key is still
    // missing here and the built-in kinds are used.
    QMBAccountTypeList list;
    EXPECT_EQ(QMBVQPLManageAccount::SaveAndLoadAllAccountType(&list, false), 1);
    ASSERT_EQ(list.size(), 8u) << "the built-in kinds";
    EXPECT_EQ(kindRows(list).front(), (std::pair<std::string, std::string>{"ZJACCOUNT", "资金帐号"}));
    EXPECT_EQ(kindRows(list).back(), (std::pair<std::string, std::string>{"TYZH", "体验账号"}));

    QMBAccountTypeList none;
    // Saving an empty list answers 1 and writes the key with no value, which is what separates
    // "stored as empty" from "not stored yet".
    EXPECT_EQ(QMBVQPLManageAccount::SaveAndLoadAllAccountType(&none, true), 1);
    EXPECT_NE(cfg().find("AccountType="), std::string::npos) << cfg();
    // The list still holds the eight built-in kinds from the first load, so an empty result proves
    // that loading cleared them.
    EXPECT_EQ(QMBVQPLManageAccount::SaveAndLoadAllAccountType(&list, false), 0);
    EXPECT_TRUE(list.empty()) << "a stored empty list is not replaced by the default";
}

// An unstorable row is left out whole and its neighbours are kept. Written as it is,
// "101|上海;营业部|0101|;" would be split at the inner semicolon into two pieces with too few parts
// each.
TEST_F(ManageAccountTest, RowsThatCannotBeStoredAreLeftOutOfTheStoredLists) {
    QMBYYBList branches;
    branches.push_back(MakeYYBListRow("101", "上海;营业部", "0101"));
    branches.push_back(MakeYYBListRow("102", "深圳营业部", "0102"));
    QMBVQPLManageAccount::SaveAndLoadAllYYBListInfo(&branches, true);
    QMBYYBList loaded;
    QMBVQPLManageAccount::SaveAndLoadAllYYBListInfo(&loaded, false);
    EXPECT_EQ(branchRows(loaded), (std::vector<Row>{{"102", "深圳营业部", "0102"}}));

    QMBAccountTypeList kinds;
    kinds.push_back(MakeAccountTypeRow("ZJ|ACCOUNT", "资金帐号"));
    kinds.push_back(MakeAccountTypeRow("KHBH", "客户号"));
    QMBVQPLManageAccount::SaveAndLoadAllAccountType(&kinds, true);
    // Loads into the list that was just saved. It still contains the refused row, so only a load
    // that replaces the content gives the expected single row.
    QMBVQPLManageAccount::SaveAndLoadAllAccountType(&kinds, false);
    EXPECT_EQ(kindRows(kinds), (std::vector<std::pair<std::string, std::string>>{{"KHBH", "客户号"}}));
}

// Lists each character that makes a text unstorable. An empty text counts as storable here; that a
// record needs all its fields is checked elsewhere.
TEST_F(ManageAccountTest, StorableTextTable) {
    struct Case {
        std::string text;
        bool storable;
    };
    // The last entry gives its length explicitly, because a string built from the bare literal
    // would end at the zero byte and be just "a".
    const Case cases[] = {{"10880001", true}, {"上海营业部", true}, {"", true},     {"a|b", false},
                          {"a;b", false},    {"a&b", false},       {"a\rb", false}, {"a\nb", false},
                          {std::string("a\0b", 3), false}};
    for (const Case& c : cases) EXPECT_EQ(IsStorableLoginText(c.text), c.storable) << c.text;
}
