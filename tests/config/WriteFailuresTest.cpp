// Every failure to keep a setting, an account or a password reaches the
// caller: writes to "Systerm.cfg" when its folder cannot take the file, the
// account property lists, and a credential store that refuses.
#include "ConfigHome.h"
#include "config/StoredPasswords.h"

#include "core/QMBYybInfo.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace fs = std::filesystem;

namespace {

// Returns a new vector by value, so a caller can keep it in a local and pass its address to a
// function that takes the whole list.
std::vector<QMBCHqDataBuffer> bufferList(std::initializer_list<const char*> texts) {
    std::vector<QMBCHqDataBuffer> out;
    for (const char* t : texts) out.emplace_back(t);
    return out;
}

// One operation under test with the label that SCOPED_TRACE prints. kept carries only the
// operation's own claim of success; nothing reads the value back, so a case says nothing about
// what was stored.
struct WriteFailuresCase {
    const char* name;
    std::function<bool()> kept;  // runs the operation; true when it says it kept the value
};

// The operations signal success differently: some return a bool, others a number that must be
// exactly 1, and each lambda reduces that to one bool. The calls sit inside lambdas because the
// list is built before the ConfigHome of a run exists. Arguments and the global records must
// therefore be touched only when kept() runs.
std::vector<WriteFailuresCase> systermCfgWrites() {
    return {
        {"login state", [] { return QMBServerListDeal::SetLoginState(3); }},
        {"forced address flag", [] { return QMBServerListDeal::SetForceServerIp(1); }},
        {"forced trade address", [] { return QMBServerListDeal::SetForceJYIp(std::string("10.0.0.9")); }},
        {"text key", [] { return QMBServerListDeal::SetMRJYAccount(std::string("A-1")); }},
        {"refresh counter", [] { return QMBServerListDeal::SetCount(2); }},
        {"server list", [] {
             // Held in a local because SaveConnectList takes its address, which has to stay valid
             // for the whole call.
             const QMBCHqDataBuffer list("10.0.0.1&10.0.0.2");
             return QMBServerListDeal::SaveConnectList(0, &list);
         }},
        {"default connection", [] {
             const QMBCHqDataBuffer server("10.0.0.1");
             return QMBServerListDeal::SaveDefaultConnect(JY_LOGIN_ALL, &server);
         }},
        {"account list", [] {
             auto list = bufferList({"880001"});
             return QMBServerListDeal::SaveAddLoadJYAccountList(1, &list) == 1;
         }},
        {"remembered account", [] {
             QMBCHqDataBuffer account("880001");
             return QMBServerListDeal::SaveAndLoadLoginAccount(0, 4, &account) == 1;
         }},
        {"branch record", [] {
             QMBYybInfo info;
             info.setM_nsAccountName("a");
             info.setM_nsYybName("b");
             info.setM_AccountIndex("1");
             info.setM_YybIndex("2");
             info.setM_YybCode("3");
             return QMBServerListDeal::SaveAndLoadYYBInfo(1, &info) == 1;
         }},
        {"branch record removed", [] { return QMBServerListDeal::RemoveYYBInfo(0) == 1; }},
        {"system account", [] {
             // saveAndLoadLogin gets no account or password as arguments, so both are placed in
             // the shared login record before it is called.
             JYServiceLoginData::CopyField(g_pJYLoginData->m_mobilecode, "13800000000");
             JYServiceLoginData::CopyField(g_pJYLoginData->m_checkKey, "pw");
             return storedpw::saveAndLoadLogin(0) == 1;
         }},
        {"launch test state", [] {
             // The state is initialised first, and only the result of SetLaunchTestState decides
             // the case.
             QMBServerListDeal::InitAllState(0);
             return g_pServerInfo->SetLaunchTestState(0);
         }},
    };
}

}  // namespace

// Runs each of the thirteen operations twice, in a new ConfigHome each time so that no run sees an
// earlier one's files. The run with the folder in place matters as much as the blocked one:
// without it, an operation that failed for some other reason would look like a correctly reported
// failure.
TEST(WriteFailuresTest, SettingsFileWritesReportAFolderThatCannotTakeTheFile) {
    for (const bool blocked : {false, true}) {
        for (const WriteFailuresCase& c : systermCfgWrites()) {
            SCOPED_TRACE(std::string(c.name) + (blocked ? ", Config is a file" : ", Config in place"));
            ConfigHome home;
            if (blocked) {
                // The result is dropped. The call comes first so that whatever it prepares on disk
                // is done before Config is replaced.
                QMBCMacFilePath::GetAppDataPath();
                // The folder has to go before a file can take its name. A regular file cannot hold
                // entries, so a path below it fails to open even for a user whom permission bits
                // would not stop.
                fs::remove_all(home.documents() + "QmbData/Config");
                testsupport::writeFile(home.documents() + "QmbData/Config", "a file where a folder should be");
            }
            EXPECT_EQ(c.kept(), !blocked);
        }
    }
}

TEST(WriteFailuresTest, AccountPropertyListsReportADocumentsFolderThatCannotTakeThem) {
    ConfigHome home;
    platform::PlistValue accounts = platform::PlistValue::dictionary();
    accounts.set("880001", "name");
    EXPECT_EQ(QMBServerListDeal::SetJYAccounts(accounts), 1);
    // The save above may have left a regular file here, and create_directories cannot turn a file
    // into a folder. Once a folder holds the name, it cannot be opened for writing as a file, and
    // the same call that gave 1 must give 0.
    fs::remove_all(home.documents() + "JYAccounts.plist");
    fs::create_directories(home.documents() + "JYAccounts.plist");  // a folder where the file should be
    EXPECT_EQ(QMBServerListDeal::SetJYAccounts(accounts), 0);
    // initListServerConnect has not run yet in this home, so the folder takes the name before its
    // first attempt.
    fs::create_directories(home.documents() + "ipDkData.plist");
    EXPECT_FALSE(QMBServerListDeal::initListServerConnect());
}

// Uses the same two-way check with a credential store that keeps or refuses. Clearing and removing
// are covered as well as saving, because a caller told that a password is gone must be able to
// rely on it.
TEST(WriteFailuresTest, PasswordsTheCredentialStoreRefusesAreNotReportedAsSaved) {
    // The number that means success depends on the case: storing two communication passwords gives
    // 2 and clearing them gives 0. A refused clear must therefore answer something other than 0.
    const WriteFailuresCase cases[] = {
        {"system-login password", [] {
             JYServiceLoginData::CopyField(g_pJYLoginData->m_mobilecode, "13800000000");
             JYServiceLoginData::CopyField(g_pJYLoginData->m_checkKey, "pw");
             return storedpw::saveAndLoadLogin(0) == 1;
         }},
        {"system-login password cleared", [] {
             // The account stays filled in while the password is empty, so this case clears the
             // password of a named account.
             JYServiceLoginData::CopyField(g_pJYLoginData->m_mobilecode, "13800000000");
             JYServiceLoginData::CopyField(g_pJYLoginData->m_checkKey, "");
             return storedpw::saveAndLoadLogin(0) == 1;
         }},
        {"communication passwords", [] { return storedpw::comPassWDList(1, {"c1", "c2"}).first == 2; }},
        {"communication passwords cleared", [] { return storedpw::comPassWDList(1, {}).first == 0; }},
        {"login password", [] { return storedpw::setLoginPWD(std::string("secret")) == true; }},
        {"login password cleared", [] { return storedpw::setLoginPWD(std::nullopt) == true; }},
        {"login password removed", [] { return storedpw::removePWD() == true; }},
    };
    for (const bool refusing : {false, true}) {
        for (const WriteFailuresCase& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (refusing ? ", store refuses" : ", store keeps"));
            ConfigHome home;
            // The store belongs to this ConfigHome, so the switch is set anew for each run, before
            // the operation.
            home.store().setRefusing(refusing);
            EXPECT_EQ(c.kept(), !refusing);
        }
    }
    // A last run looks past the return value: after a refusal the store must hold no secret and
    // the settings file must not hold it either.
    ConfigHome home;
    home.store().setRefusing(true);
    JYServiceLoginData::CopyField(g_pJYLoginData->m_checkKey, "pw");
    EXPECT_EQ(storedpw::saveAndLoadLogin(0), 0);
    EXPECT_EQ(home.store().readNow(QMBServerListDeal::kSysLoginPasswordEntry).secret, std::nullopt);
    // The search covers the whole file text, so a key name containing these two letters would fail
    // it too.
    EXPECT_EQ(home.readSystermCfg().find("pw"), std::string::npos) << "never in the file instead";
}
