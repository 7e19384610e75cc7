/*
 * Checks how the login state and the remembered accounts are kept in three places: the bits of
 * g_nJYLoginFlag, the text of Systerm.cfg and the credential store. The tests call
 * QMBServerListDeal and the storedpw helpers, then often read the file or the store directly, so a
 * wrong key or separator shows even when saving and loading agree with each other. Where files or
 * stores matter, a ConfigHome comes first, since it installs its own store and a test may then
 * replace it. The operation numbers are not uniform: 1 saves in some functions and loads in
 * others.
 */
#include "comm/QMBCExchangeComm.h"
#include "config/ConfigHome.h"
#include "core/QMBCMacFilePath.h"
#include "config/StoredPasswords.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

using Texts = std::vector<std::string>;

// Turns buffers into strings so that whole lists compare with one EXPECT_EQ and print readably
// when they differ.
Texts texts(const std::vector<QMBCHqDataBuffer>& buffers) {
    Texts out;
    for (const QMBCHqDataBuffer& b : buffers) out.push_back(textOf(b));
    return out;
}

// The inverse of texts(). An empty string still makes an entry, which lets the tests put gaps into
// a list.
std::vector<QMBCHqDataBuffer> buffers(const Texts& values) {
    std::vector<QMBCHqDataBuffer> out;
    for (const std::string& v : values) out.emplace_back(v.c_str());
    return out;
}

// Does not call the base class, so a request to close is counted and nothing else happens.
class CountingExchangeComm : public QMBCExchangeComm {
public:
    void Disconnect() override { ++disconnects; }
    int disconnects = 0;
};

// Installs a trade dispatcher that counts the requests to close.
class ScopedExchangeComm {
public:
    // Keeps a plain pointer to the counter before ownership moves to g_pExchangeComm; after the
    // move the local unique_ptr is null.
    ScopedExchangeComm() {
        auto comm = std::make_unique<CountingExchangeComm>();
        m_comm = comm.get();
        g_pExchangeComm = std::move(comm);
    }
    // Leaves no dispatcher behind rather than bringing back an earlier one.
    ~ScopedExchangeComm() { g_pExchangeComm.reset(); }
    int disconnects() const { return m_comm->disconnects; }

private:
    // Not owned. It is valid only while g_pExchangeComm holds the object made in the constructor,
    // so a test must not replace or reset that global and then ask for the count.
    CountingExchangeComm* m_comm;
};

// A store whose writes fail, as a locked keyring does.
class RefusingCredentialStore : public platform::MemoryCredentialStore {
public:
    // Refuses from the start, so it never holds a password. Tests that need one kept from before
    // call setRefusing on the home's store instead.
    RefusingCredentialStore() { setRefusing(true); }
};

// A store that cannot be read, as a damaged file or a failing keyring.
class UnreadableCredentialStore : public platform::MemoryCredentialStore {
public:
    // The default answer has ok false. That differs from a store that holds nothing, which answers
    // with ok true and no secret.
    platform::CredentialRead readNow(std::string_view) override { return {}; }
};

using storedpw::comPassWDList;
using storedpw::getLoginPWD;
using storedpw::saveAndLoadLogin;
using storedpw::setLoginPWD;

// Returns a copy, so the text stays valid when a later step rewrites the record.
std::string checkKey() { return std::string(JYServiceLoginData::FieldText(g_pJYLoginData->m_checkKey)); }
std::string mobileCode() { return std::string(JYServiceLoginData::FieldText(g_pJYLoginData->m_mobilecode)); }

// The order is account name, branch name, account index, branch index, branch code, the same as in
// the stored text "n|y|1|2|c|". The list must hold five entries; the indexing is not checked.
void fillYyb(QMBYybInfo& info, const Texts& fields) {
    info.setM_nsAccountName(fields[0]);
    info.setM_nsYybName(fields[1]);
    info.setM_AccountIndex(fields[2]);
    info.setM_YybIndex(fields[3]);
    info.setM_YybCode(fields[4]);
}

// Uses the order of fillYyb, so a record filled from a list compares equal to that list.
Texts yybFields(const QMBYybInfo& info) {
    return {info.m_nsAccountName(), info.m_nsYybName(), info.m_AccountIndex(), info.m_YybIndex(),
            info.m_YybCode()};
}

}  // namespace

// The steps build on each other: each starts from the flag the one before left, and the number of
// disconnects is a running total, so the order of the rows cannot be changed freely.
TEST(LoginStateTest, LoginBitsAnswerForEveryOrAnyBitOfAMask) {
    ConfigHome home;
    ScopedExchangeComm comm;
    struct Step {
        const char* name;
        std::function<void()> act;
        std::int32_t flagAfter;
        int disconnectsAfter;
    };
    // Traced: 0x10000 gains bit 1 and then bit 8 to give 0x10009, loses both again, and gains 4
    // and 16 to give 0x10014. The total of disconnects rises only when SetTradeLogState clears the
    // stock bit by itself.
    const Step steps[] = {
        {"system login", [] { QMBServerListDeal::SetTradeLogState(1, JY_LOGIN_SYSTEM); }, 0x10000, 0},
        {"stock login", [] { QMBServerListDeal::SetTradeLogState(1, JY_LOGIN_STOCK); }, 0x10001, 0},
        {"Hong Kong login", [] { QMBServerListDeal::SetGGTradeLogState(1, JY_LOGIN_HK); }, 0x10009, 0},
        {"Hong Kong logout", [] { QMBServerListDeal::SetGGTradeLogState(0, JY_LOGIN_HK); }, 0x10001, 0},
        {"stock logout closes the trade connection",
         [] { QMBServerListDeal::SetTradeLogState(0, JY_LOGIN_STOCK); }, 0x10000, 1},
        {"futures and margin", [] { QMBServerListDeal::SetTradeLogState(1, JY_LOGIN_FUTURES | JY_LOGIN_MARGIN); },
         0x10014, 1},
        {"clearing every login keeps the connection", [] { QMBServerListDeal::SetTradeLogState(0, JY_LOGIN_ALL); },
         0, 1},
        {"Hong Kong form never disconnects", [] { QMBServerListDeal::SetGGTradeLogState(0, JY_LOGIN_STOCK); },
         0, 1},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        s.act();
        EXPECT_EQ(g_nJYLoginFlag, s.flagAfter);
        EXPECT_EQ(comm.disconnects(), s.disconnectsAfter);
    }

    struct Query {
        std::int32_t flag;
        std::int32_t mask;
        int every;
        int any;
    };
    // With flag 0x10000 and mask 0x10001 one of two bits is set, so "every" is 0 and "any" is 1.
    // An empty mask has no bit that could be missing, so "every" is 1, and none that could be
    // found, so "any" is 0.
    const Query queries[] = {
        {0x10000, 0x10001, 0, 1},
        {0x10001, 0x10001, 1, 1},
        {0x10000, 0, 1, 0},
        {0x14, JY_LOGIN_STOCK, 0, 0},
    };
    for (const Query& q : queries) {
        SCOPED_TRACE(testing::Message() << "flag " << q.flag << " mask " << q.mask);
        // Written directly, so the queries are tested apart from the functions that set the bits.
        g_nJYLoginFlag = q.flag;
        EXPECT_EQ(QMBServerListDeal::IsTradeLogin(q.mask), q.every);
        EXPECT_EQ(QMBServerListDeal::IsHaveTradeLogin(q.mask), q.any);
    }
}

TEST(LoginStateTest, StartUpClearsTheServiceRecordAndMakesTheServerListObject) {
    ConfigHome home;
    // The old token and the full login mask are put in first, so that the empty values below can
    // only come from InitAllState.
    JYServiceLoginData::CopyField(g_pJYLoginData->m_token, "old token");
    g_nJYLoginFlag = JY_LOGIN_ALL;
    QMBServerListDeal::InitAllState(0);

    // The record is not simply blanked: the version and the mobile type are filled in again after
    // the clearing.
    EXPECT_EQ(JYServiceLoginData::FieldText(g_pJYLoginData->m_version), "1.02.038");
    EXPECT_EQ(g_pJYLoginData->m_nMobileType, 3);
    EXPECT_EQ(JYServiceLoginData::FieldText(g_pJYLoginData->m_token), "");
    EXPECT_EQ(g_nJYLoginFlag, 0);
    EXPECT_TRUE(g_pServerInfo);

    QMBServerListDeal::ReleaseAllData();
    EXPECT_FALSE(g_pServerInfo);
}

TEST(LoginStateTest, OldSystemLoginPasswordMovesFromTheFileToTheCredentialStore) {
    struct Case {
        const char* name;
        bool refusingStore;
        std::optional<std::string> alreadyStored;
        std::string checkKey;
        std::optional<std::string> storedAfter;
        bool fileKeepsIt;
    };
    // The password used is the stored one if there is one, else the one in the file. The file's
    // copy goes once the store holds a password, even an older copy that was not used; if the
    // store refuses, the file keeps the only copy.
    const Case cases[] = {
        {"first load after the update", false, std::nullopt, "Old#Pass&1", "Old#Pass&1", false},
        {"store already holds a newer one", false, "Newer-2", "Newer-2", "Newer-2", false},
        {"store refuses: the file keeps it for the next start", true, std::nullopt, "Old#Pass&1", std::nullopt,
         true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        ConfigHome home;
        // Destroyed before the home, so the home's store has to be installed again at the end of
        // the loop; otherwise the global would point to a dead object while the home resets
        // everything.
        RefusingCredentialStore refusing;
        platform::CredentialStore& store = k.refusingStore ? refusing : home.store();
        platform::setCredentialStore(&store);
        // Goes straight to the home's store. That works because the row with a stored password is
        // not the one with the refusing store.
        if (k.alreadyStored) home.store().storeNow("SysAccountPW", *k.alreadyStored);
        // The second section repeats the key with another value, so a load that ignored the
        // section names could pick up "unrelated".
        home.writeSystermCfg(
            "[Systerm]\r\nSysAccount=13800000000\r\nSysAccountPW=Old#Pass&1\r\nLoginState=1\r\n"
            "[Other]\r\nSysAccountPW=unrelated\r\n");

        EXPECT_EQ(saveAndLoadLogin(1), 1);
        EXPECT_EQ(mobileCode(), "13800000000");
        // Holds in the refusing row too: a password that could not be moved still serves this
        // login.
        EXPECT_EQ(checkKey(), k.checkKey);
        // The synchronous readNow is not reached through the general interface, hence the cast;
        // both possible stores here are memory stores.
        EXPECT_EQ(static_cast<platform::LocalCredentialStore&>(store).readNow("SysAccountPW").secret, k.storedAfter);
        const std::string file = home.readSystermCfg();
        EXPECT_EQ(file.find("Old#Pass&1") != std::string::npos, k.fileKeepsIt) << file;
        EXPECT_NE(file.find("SysAccount=13800000000"), std::string::npos);
        EXPECT_EQ(QMBServerListDeal::GetLoginState(), 1) << "the rest of the file stays";
        platform::setCredentialStore(&home.store());
    }
}

TEST(LoginStateTest, SavingTheSystemLoginKeepsThePasswordOutOfTheFile) {
    ConfigHome home;
    // A password line from earlier must disappear on the next save, not merely stay unused.
    home.writeSystermCfg("[Systerm]\r\nSysAccountPW=left-over\r\n");
    JYServiceLoginData::CopyField(g_pJYLoginData->m_mobilecode, "13900000000");
    // Holds the characters =, | and &, which have a meaning in the configuration file or its
    // lists; the password must come back unchanged.
    JYServiceLoginData::CopyField(g_pJYLoginData->m_checkKey, "S3cret=|&");
    EXPECT_EQ(saveAndLoadLogin(0), 1);
    EXPECT_EQ(home.store().readNow("SysAccountPW").secret, "S3cret=|&");
    std::string file = home.readSystermCfg();
    EXPECT_NE(file.find("SysAccount=13900000000"), std::string::npos);
    EXPECT_EQ(file.find("SysAccountPW"), std::string::npos);
    EXPECT_EQ(file.find("S3cret"), std::string::npos);

    *g_pJYLoginData = JYServiceLoginData{};
    // The record was blanked just before, so the number can only come from the file and the
    // password only from the store.
    EXPECT_EQ(saveAndLoadLogin(1), 1);
    EXPECT_EQ(mobileCode(), "13900000000");
    EXPECT_EQ(checkKey(), "S3cret=|&");

    // An empty password counts as a removal and still reports success.
    JYServiceLoginData::CopyField(g_pJYLoginData->m_checkKey, "");
    EXPECT_EQ(saveAndLoadLogin(0), 1);
    EXPECT_FALSE(home.store().readNow("SysAccountPW").secret.has_value()) << "an empty password leaves the store";
}

TEST(LoginStateTest, OtherStoredPasswordsLiveInTheCredentialStoreOnly) {
    ConfigHome home;
    EXPECT_EQ(setLoginPWD(std::string("Login&Pw")), true);
    // Two facts are told apart: ok says that the store could be read, secret says whether it held
    // anything. After the removal below, ok stays true while secret is empty.
    const auto read = getLoginPWD();
    ASSERT_TRUE(read && read->ok);
    EXPECT_EQ(read->secret, "Login&Pw");
    EXPECT_EQ(setLoginPWD(std::nullopt), true) << "none removes it";
    const auto gone = getLoginPWD();
    ASSERT_TRUE(gone && gone->ok);
    EXPECT_FALSE(gone->secret.has_value());

    // Saving returns the size of the list given, 3, with the empty entry counted. That entry is
    // not kept: the load appends two passwords to "kept", which makes 3 again.
    EXPECT_EQ(comPassWDList(1, {"p&1", "", "p|2"}), (std::pair<int, Texts>{3, {"p&1", "", "p|2"}}));
    EXPECT_EQ(comPassWDList(0, {"kept"}), (std::pair<int, Texts>{3, {"kept", "p&1", "p|2"}}))
        << "a password may hold the list separator";
    EXPECT_EQ(home.readSystermCfg().find("p&1"), std::string::npos);
    // Saving an empty list removes the entry from the store instead of writing an empty one.
    EXPECT_EQ(comPassWDList(1, {}).first, 0);
    EXPECT_FALSE(home.store().readNow(QMBServerListDeal::kComPassWordListEntry).secret.has_value());
}

// The entries are stored before the store starts to refuse, so that each failed write has
// something it could have damaged.
TEST(LoginStateTest, FailuresOfTheCredentialStoreReachTheCaller) {
    ConfigHome home;
    home.writeSystermCfg("[Systerm]\r\nSysAccount=13800000000\r\n");
    ASSERT_TRUE(home.store().storeNow("SysAccountPW", "Kept-1"));
    // The stored form ends each password with a NUL, which is why & and | may occur inside one.
    // The length 2 has to be given, because the literal would otherwise end at the NUL.
    ASSERT_TRUE(home.store().storeNow(QMBServerListDeal::kComPassWordListEntry, std::string("a\0", 2)));
    home.store().setRefusing(true);

    JYServiceLoginData::CopyField(g_pJYLoginData->m_mobilecode, "13800000000");
    JYServiceLoginData::CopyField(g_pJYLoginData->m_checkKey, "New-2");
    EXPECT_EQ(saveAndLoadLogin(0), 0) << "a password the store refused is not saved";
    JYServiceLoginData::CopyField(g_pJYLoginData->m_checkKey, "");
    EXPECT_EQ(saveAndLoadLogin(0), 0) << "nor is its removal";
    EXPECT_EQ(setLoginPWD(std::string("Login&Pw")), false);
    EXPECT_EQ(setLoginPWD(std::nullopt), false);
    // A failure gives -1, not 0, since 0 is the answer for an empty list; the caller's list is
    // left as it was.
    EXPECT_EQ(comPassWDList(1, {"p1"}), (std::pair<int, Texts>{-1, {"p1"}}));
    home.store().setRefusing(false);
    // Neither the refused save nor the refused removal touched the old password.
    EXPECT_EQ(home.store().readNow("SysAccountPW").secret, "Kept-1");
    EXPECT_EQ(comPassWDList(0, {}), (std::pair<int, Texts>{1, {"a"}}));

    UnreadableCredentialStore unreadable;
    platform::setCredentialStore(&unreadable);
    // The account number is still loaded, but the result is 0, so a caller can tell this from a
    // login that has no password.
    EXPECT_EQ(saveAndLoadLogin(1), 0) << "a password that could not be read is not taken as none";
    EXPECT_EQ(mobileCode(), "13800000000");
    EXPECT_EQ(checkKey(), "");
    const auto read = getLoginPWD();
    ASSERT_TRUE(read.has_value());
    EXPECT_FALSE(read->ok);
    EXPECT_EQ(comPassWDList(0, {"kept"}), (std::pair<int, Texts>{-1, {"kept"}}));
    // Needed before the test ends: the unreadable store is destroyed first, and the home must not
    // go while it is still installed.
    platform::setCredentialStore(&home.store());
}

// The five functions share one signature and one behaviour and differ only in the key they write,
// so one table drives them through a member-function address each.
TEST(LoginStateTest, RememberedAccountListsRoundTripAndLoadingAppends) {
    using ListOperation = int (*)(std::int32_t, std::vector<QMBCHqDataBuffer>*);
    struct Case {
        const char* key;
        ListOperation operation;
    };
    const Case cases[] = {
        {"JYAccountList", &QMBServerListDeal::SaveAddLoadJYAccountList},
        {"QHAccountList", &QMBServerListDeal::SaveAddLoadQHAccountList},
        {"RZRQAccountList", &QMBServerListDeal::SaveAddLoadRZRQAccountList},
        {"SaveAccountModeList", &QMBServerListDeal::SaveAddSaveAccountModeList},
        {"UseDtPasswdOrNotList", &QMBServerListDeal::SaveAddUseDtPassWDList},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.key);
        ConfigHome home;
        // The gap in the middle is counted in the result, 3, but not written: the file gets
        // "1001&1002&", with a separator after each account.
        std::vector<QMBCHqDataBuffer> accounts = buffers({"1001", "", "1002"});
        EXPECT_EQ(k.operation(1, &accounts), 3);
        EXPECT_NE(home.readSystermCfg().find(std::string(k.key) + "=1001&1002&\r\n"), std::string::npos);

        // Loading adds to the entries already there and returns the new size: 1 + 2 = 3, then 3 +
        // 2 = 5. A caller that wants only the stored accounts must pass an empty list.
        std::vector<QMBCHqDataBuffer> loaded = buffers({"0999"});
        EXPECT_EQ(k.operation(0, &loaded), 3);
        EXPECT_EQ(k.operation(0, &loaded), 5) << "loading twice doubles the entries";
        EXPECT_EQ(texts(loaded), (Texts{"0999", "1001", "1002", "1001", "1002"}));
        EXPECT_EQ(k.operation(0, nullptr), -1);

        std::vector<QMBCHqDataBuffer> none;
        // An empty list is a valid save that leaves the key with nothing behind it; only a null
        // list is an error, with -1 in both directions.
        EXPECT_EQ(k.operation(1, &none), 0);
        EXPECT_NE(home.readSystermCfg().find(std::string(k.key) + "="), std::string::npos);
        EXPECT_EQ(k.operation(0, &none), 0) << "an emptied list loads no account";
        EXPECT_EQ(k.operation(1, nullptr), -1);
    }
}

TEST(LoginStateTest, RememberedAccountFollowsTheLoginType) {
    struct Case {
        std::int32_t type;
        const char* key;
    };
    // Types 1 and 8 share a key, while 4 and 16 have their own, so saving an account for one of
    // the first two replaces that of the other.
    const Case cases[] = {{1, "AccountHK"}, {8, "AccountHK"}, {4, "AccountQH"}, {16, "AccountRZRQ"}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.key);
        // A new home for each row: with a shared key, the second row could otherwise pass on what
        // the first one saved.
        ConfigHome home;
        QMBCHqDataBuffer account("3100200300");
        // Here 0 saves and 1 loads, the reverse of the list functions above.
        EXPECT_EQ(QMBServerListDeal::SaveAndLoadLoginAccount(0, k.type, &account), 1);
        EXPECT_NE(home.readSystermCfg().find(std::string(k.key) + "=3100200300"), std::string::npos);
        QMBCHqDataBuffer loaded;
        QMBServerListDeal::SaveAndLoadLoginAccount(1, k.type, &loaded);
        EXPECT_EQ(textOf(loaded), "3100200300");
    }
}

TEST(LoginStateTest, BranchOfficeRecordsRoundTripPerLoginType) {
    struct Case {
        std::int32_t login;
        const char* key;
    };
    // Types 1 and 8 share a record here as well. In this function 1 saves and 0 loads.
    const Case cases[] = {{1, "YybInfo"}, {8, "YybInfo"}, {4, "FuturesYYBInfo"}, {16, "RZRQYYBInfo"}};
    const Texts record{"张三", "深圳营业部", "1", "12", "0101"};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.key);
        ConfigHome home;
        QMBYybInfo saved;
        fillYyb(saved, record);
        EXPECT_EQ(QMBServerListDeal::SaveAndLoadYYBInfo(1, &saved, k.login), 1);
        EXPECT_NE(home.readSystermCfg().find(std::string(k.key) + "=张三|深圳营业部|1|12|0101|"), std::string::npos);

        // The branch code is missing, so the save must be skipped as a whole; writing the four
        // fields that are there would mix two records.
        QMBYybInfo incomplete;
        fillYyb(incomplete, {"李四", "上海营业部", "2", "13", ""});
        QMBServerListDeal::SaveAndLoadYYBInfo(1, &incomplete, k.login);
        QMBYybInfo loaded;
        EXPECT_EQ(QMBServerListDeal::SaveAndLoadYYBInfo(0, &loaded, k.login), 1);
        EXPECT_EQ(yybFields(loaded), record) << "an incomplete record leaves the stored one";

        // Removes the record for one login type, so that the load below finds nothing.
        QMBServerListDeal::RemoveYYBInfo(0, k.login);
        QMBYybInfo untouched;
        // Five different texts, so that a field overwritten or cleared by mistake shows up by its
        // place.
        fillYyb(untouched, {"a", "b", "c", "d", "e"});
        QMBServerListDeal::SaveAndLoadYYBInfo(0, &untouched, k.login);
        EXPECT_EQ(yybFields(untouched), (Texts{"a", "b", "c", "d", "e"})) << "nothing stored, nothing changed";
    }
}

TEST(LoginStateTest, BranchOfficeTextFillsOnlyTheFieldsItHolds) {
    struct Case {
        const char* text;
        Texts fields;
    };
    // In "n||1|" the second piece is empty and the fourth and fifth are absent, so those three
    // fields keep "old". In the last row the sixth piece is ignored.
    const Case cases[] = {
        {"n|y|1|2|c|", {"n", "y", "1", "2", "c"}},
        {"n||1|", {"n", "old", "1", "old", "old"}},
        {"n|y|1|2|c|extra|", {"n", "y", "1", "2", "c"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.text);
        QMBYybInfo info;
        fillYyb(info, {"old", "old", "old", "old", "old"});
        QMBCHqDataBuffer text(k.text);
        EXPECT_EQ(QMBServerListDeal::CombinationOrAnalyzeYybInfo(0, &text, &info), 1);
        EXPECT_EQ(yybFields(info), k.fields);
    }
    // The opposite direction, chosen with 1: the five fields are joined, each followed by a bar,
    // the last one too.
    QMBYybInfo info;
    fillYyb(info, {"n", "y", "1", "2", "c"});
    QMBCHqDataBuffer joined;
    QMBServerListDeal::CombinationOrAnalyzeYybInfo(1, &joined, &info);
    EXPECT_EQ(textOf(joined), "n|y|1|2|c|");
}

TEST(LoginStateTest, RefreshMarkCountsOnlyOnTheDayItWasSet) {
    ConfigHome home;
    // 2023-11-15 23:59:59 in Shanghai.
    testsupport::ScopedVirtualRunLoop loop(1'700'063'999.0);
    EXPECT_EQ(QMBServerListDeal::GetCount(), 0) << "nothing stored";

    // Stores the day along with the count; GetCount gives the count back only while that day is
    // still the current one.
    QMBServerListDeal::SetCount(1);
    EXPECT_EQ(QMBServerListDeal::GetStoreDate(), "2023-11-15");
    EXPECT_EQ(QMBServerListDeal::GetCount(), 1);

    // One second takes the clock from 23:59:59 to 00:00:00, the smallest step that changes the
    // date.
    loop->advance(1.0);  // midnight
    EXPECT_EQ(QMBServerListDeal::GetCount(), 0) << "the next day starts without the mark";
    QMBServerListDeal::SetCount(1);
    EXPECT_EQ(QMBServerListDeal::GetStoreDate(), "2023-11-16");

    // The stored day is now 2023-11-16 and the clock says 2023-11-14. The days are compared for
    // equality, so a stored day in the future is no better than one in the past.
    loop->setWallClock(1'700'063'999.0 - 86'400.0);
    EXPECT_EQ(QMBServerListDeal::GetCount(), 0) << "a clock set back does not count either";

    // Replaces the whole file and with it the stored date. The key holds the counter, whatever its
    // name suggests.
    home.writeSystermCfg("[Systerm]\r\nRefashDate=3\r\n");
    EXPECT_EQ(QMBServerListDeal::GetCount(), 3) << "a counter without a date counts";
}

TEST(LoginStateTest, PlainKeysKeepTheirDefaultsUntilSet) {
    ConfigHome home;
    struct IntKey {
        const char* name;
        bool (*set)(std::int32_t);
        std::int32_t (*get)();
        std::int32_t byDefault;
    };
    // The main view is the one key that starts at 1; the others start at 0.
    const IntKey ints[] = {
        {"LoginState", &QMBServerListDeal::SetLoginState, &QMBServerListDeal::GetLoginState, 0},
        {"FirstLogin", &QMBServerListDeal::SetFirstLogin, &QMBServerListDeal::GetFirstLogin, 0},
        {"JYLoginType", &QMBServerListDeal::SetJYLoginType, &QMBServerListDeal::GetJYLoginType, 0},
        {"viewState", &QMBServerListDeal::SetMainView, &QMBServerListDeal::GetMainView, 1},
        {"SaveAccountOrNot", &QMBServerListDeal::SetSaveAccount, &QMBServerListDeal::GetSaveAccount, 0},
        {"UseDtPasswdOrNot", &QMBServerListDeal::SetUseDtPasswd, &QMBServerListDeal::GetUseDtPasswd, 0},
        {"SaveSysLoginPW", &QMBServerListDeal::SetSaveSysLoginPW, &QMBServerListDeal::GetSaveSysLoginPW, 0},
    };
    for (const IntKey& k : ints) {
        SCOPED_TRACE(k.name);
        EXPECT_EQ(k.get(), k.byDefault);
        // 7 is none of the defaults, so reading it back proves that it was stored. The rows can
        // share one home because each has its own key.
        EXPECT_TRUE(k.set(7));
        EXPECT_EQ(k.get(), 7);
        EXPECT_NE(home.readSystermCfg().find(std::string(k.name) + "=7\r\n"), std::string::npos);
    }
    // The loop left LoginState at 7. The 0 from the second call is neither that 7 nor the 5 passed
    // in, but the value handed over by the first call.
    EXPECT_EQ(QMBServerListDeal::SaveAndLoadLoginState(1, 0), 0);
    EXPECT_EQ(QMBServerListDeal::SaveAndLoadLoginState(0, 5), 0);

    struct TextKey {
        const char* name;
        bool (*set)(const std::optional<std::string>&);
        std::optional<std::string> (*get)();
    };
    const TextKey textKeys[] = {
        {"MRJYAccount", &QMBServerListDeal::SetMRJYAccount, &QMBServerListDeal::GetMRJYAccount},
        {"ChooseJYAccount", &QMBServerListDeal::SetChooseJYAccount, &QMBServerListDeal::GetChooseJYAccount},
        {"GGJYAccount", &QMBServerListDeal::SetGGJYAccount, &QMBServerListDeal::GetGGJYAccount},
    };
    for (const TextKey& k : textKeys) {
        SCOPED_TRACE(k.name);
        EXPECT_FALSE(k.get().has_value());
        EXPECT_TRUE(k.set(std::string("A-1")));
        // Reports success and yet writes nothing, so passing none cannot be used to forget an
        // account; the empty string below does that.
        EXPECT_TRUE(k.set(std::nullopt));
        EXPECT_EQ(k.get(), "A-1") << "setting none changes nothing";
        k.set(std::string());
        EXPECT_FALSE(k.get().has_value()) << "an empty value reads as none";
    }
}

TEST(LoginStateTest, AccountPropertyListsRoundTrip) {
    ConfigHome home;
    EXPECT_FALSE(QMBServerListDeal::GetRecentAccounts().has_value());
    // Neither none nor an empty dictionary is written, and both give 0, so a caller cannot empty
    // the stored accounts this way.
    EXPECT_EQ(QMBServerListDeal::SetRecentAccounts(std::nullopt), 0);
    EXPECT_EQ(QMBServerListDeal::SetRecentAccounts(platform::PlistValue::dictionary()), 0);
    platform::PlistValue accounts = platform::PlistValue::dictionary();
    accounts.set("13800000000", "张三");
    EXPECT_EQ(QMBServerListDeal::SetRecentAccounts(accounts), 1);
    // Compares the whole dictionary after the round trip, including a name outside ASCII.
    EXPECT_EQ(QMBServerListDeal::GetRecentAccounts(), accounts);
    EXPECT_TRUE(std::filesystem::exists(home.documents() + "RecentAccount.plist"));
}

TEST(LoginStateTest, RandomCheckCodesAreDigitsOfTheAskedLength) {
    struct Case {
        std::int32_t count;
        std::size_t length;
    };
    // A count of 0 or less falls back to 4 digits; a positive count such as 6 is taken as it is.
    const Case cases[] = {{-1, 4}, {0, 4}, {6, 6}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.count);
        const std::string code = QMBServerListDeal::GetLoginRandData(k.count);
        EXPECT_EQ(code.size(), k.length);
        // The digits are random, so only their number and their alphabet can be checked; npos
        // means that no other character was found.
        EXPECT_EQ(code.find_first_not_of("0123456789"), std::string::npos) << code;
    }
}
