// The service-account, login, account, password, order, cancel and query
// requests: their exact texts, the refusal of values that could add lines or
// list items, and the sending builders on a real trade connection.
#include "ManagerProbe.h"
#include "ManagerTestSupport.h"
#include "RequestTextSupport.h"
#include "comm/DealRequestRecords.h"
#include "comm/QMBExchangeDealRequest.h"
#include "comm/RequestValueCheck.h"
#include "core/QMBUIDeviceIPAddress.h"
#include "core/DeviceIdentifier.h"
#include "support/TestSupport.h"
#include "testserver/TestServer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

using mgrtest::ScopedComm;
using testserver::Channel;
using testserver::TestServer;
using reqtest::joinLines;
using reqtest::linesOf;
using reqtest::textOf;
using testsupport::processEventsUntil;

namespace {

using TradeRequestsLines = std::vector<std::string>;
using Build = std::function<std::int32_t(QMBCHqDataBuffer*)>;

// Goes into the m_nKey of the records and comes back as IphoneKey=4242 in the expected headers.
constexpr std::int32_t kTradeKey = 4242;

// The money writers of this file's records, which are written under kTradeKey.
std::function<std::int32_t(QMBCHqDataBuffer*)> tradeMoney(std::function<std::int32_t(QMBMoneyRequest*)> write) {
    // Gives a money writer the same shape as the other builders, so that one table and one check
    // serve both.
    return reqtest::money(std::move(write), kTradeKey);
}

// The headers as the servers expect them, for the session record of
// reqtest::SessionRecordTest and the first request after start-up (ordinary
// number 13, margin number 20000010).
enum class Hdr { M16, M20, M48, M4, M17, M18, M19, M23, HK20 };

// Each kind lists its lines in the order they are written, because texts are compared line by
// line. The kinds differ in which of the phone number, CheckKEY and Token they carry, and all but
// M48 get the device lines at the end.
TradeRequestsLines headerLines(Hdr header, std::int32_t key) {
    const std::string iphoneKey = "IphoneKey=" + std::to_string(key);
    TradeRequestsLines lines;
    switch (header) {
    case Hdr::M16:
        lines = {"mobilecode=13800138000", "CheckKEY=CK9", "MobileType=3", "Token=TOK1", iphoneKey, "ZLib=3",
                 "Reqno=13", "from=qmb.vqpl.ipad"};
        break;
    // As M16 but without the Token line; the logins, among others, use it.
    case Hdr::M20:
        lines = {"mobilecode=13800138000", "CheckKEY=CK9", "MobileType=3", iphoneKey, "ZLib=3", "Reqno=13",
                 "from=qmb.vqpl.ipad"};
        break;
    case Hdr::M48:
        // Returns at once, so the device lines added at the end are left out here. This kind also
        // has a token and a request number of its own, XYT2 and 20000010.
        return {"mobilecode=13800138000", "CheckKEY=CK9", "MobileType=3", "Token=XYT2", iphoneKey, "ZLib=3",
                "Reqno=20000010", "from=qmb.vqpl.ipad"};
    case Hdr::M4:
        // Like M20 with an ActiveCode line between CheckKEY and MobileType.
        lines = {"mobilecode=13800138000", "CheckKEY=CK9", "ActiveCode=AC7", "MobileType=3", iphoneKey, "ZLib=3",
                 "Reqno=13", "from=qmb.vqpl.ipad"};
        break;
    case Hdr::M17:
        // No mobilecode line: the check-code requests that use this kind write a MobileCode among
        // their own lines.
        lines = {"CheckKEY=CK9", "MobileType=3", "Token=TOK1", iphoneKey, "ZLib=3", "Reqno=13", "from=qmb.vqpl.ipad"};
        break;
    case Hdr::M18:
        // No CheckKEY line. Several password changes with this kind write CheckKEY themselves, so
        // having it here would show it twice.
        lines = {"mobilecode=13800138000", "MobileType=3", "Token=TOK1", iphoneKey, "ZLib=3", "Reqno=13",
                 "from=qmb.vqpl.ipad"};
        break;
    case Hdr::M19:
        // Neither phone number nor CheckKEY, as the registration request writes both from its
        // record.
        lines = {"MobileType=3", "Token=TOK1", iphoneKey, "ZLib=3", "Reqno=13", "from=qmb.vqpl.ipad"};
        break;
    case Hdr::M23:
        // M19 without the token as well, used by the activation and the registration steps.
        lines = {"MobileType=3", iphoneKey, "ZLib=3", "Reqno=13", "from=qmb.vqpl.ipad"};
        break;
    case Hdr::HK20:
        // M16 with two further lines just before the closing from line.
        lines = {"mobilecode=13800138000", "CheckKEY=CK9", "MobileType=3", "Token=TOK1", iphoneKey, "ZLib=3",
                 "Reqno=13", "PasswordVerificationFlag=1", "LanguageSign=0", "from=qmb.vqpl.ipad"};
        break;
    }
    for (const std::string& line : reqtest::deviceLines()) lines.push_back(line);
    return lines;
}

// One row of a table: the builder to call and the text it must give, split into the request's own
// lines and the kind of header that follows them.
struct TradeRequestsCase {
    const char* name;
    Build build;
    TradeRequestsLines own;  // the action line and the request's own lines
    Hdr header;
    std::int32_t key = kTradeKey;
};

// The header follows the request's own lines, and that order is part of what is compared.
TradeRequestsLines expectedLines(const TradeRequestsCase& c) {
    TradeRequestsLines lines = c.own;
    for (const std::string& line : headerLines(c.header, c.key)) lines.push_back(line);
    return lines;
}

// The session record and device as the header tables above assume them; the
// request counter back at start-up before every case.
class TradeRequestsTest : public reqtest::SessionRecordTest {
protected:
    // Builds every case into a fresh buffer; the result must be the text's length.
    static void checkCases(const TradeRequestsCase* cases, std::size_t count) {
        for (std::size_t i = 0; i < count; ++i) {
            const TradeRequestsCase& c = cases[i];
            SCOPED_TRACE(c.name);
            fillRecord();
            // A built request uses up a number, so without this reset later rows would carry other
            // numbers than the 13 and 20000010 in the header tables.
            QMBExchangeDealRequest::ResetWriterState(0);
            QMBCHqDataBuffer buffer;
            const std::int32_t length = c.build(&buffer);
            EXPECT_EQ(linesOf(textOf(buffer)), expectedLines(c));
            // Builders return the length of the text. Since 0 is their sign of failure, the length
            // must also be above 0.
            EXPECT_EQ(length, buffer.size());
            EXPECT_GT(length, 0);
        }
    }

    // Records as the screens fill them.
    static JYLoginData login(std::int32_t loginType, std::int32_t passType) {
        // Zeroing comes first, so that a field left unset below is empty and not left to chance.
        JYLoginData d{};
        d.m_nKey = kTradeKey;
        SetRecordField(d.m_accountType, "1");
        SetRecordField(d.m_account, "880001");
        SetRecordField(d.m_cellIndex, "0101");
        // The three passwords differ so that a swap shows: they belong in the password,
        // ComPassword and DtPassword lines.
        SetRecordField(d.m_strPwd, "pw1");
        SetRecordField(d.m_strCommPwd, "cpw");
        SetRecordField(d.m_strDtPwd, "dpw");
        d.m_nLoginType = loginType;
        d.m_nPassType = passType;
        return d;
    }
    // The flags alone choose the action, the PASSWORDTYPE and the header; the two passwords stay
    // the same in each case.
    static ChangePWData changePW(std::int32_t flags) {
        ChangePWData d{};
        d.m_nKey = kTradeKey;
        SetRecordField(d.m_oldPassword, "old1");
        SetRecordField(d.m_newPassword, "new2");
        d.m_nFlags = flags;
        return d;
    }
    // Two orders of one account, so that the list in the text has to repeat the account for each
    // of them. Only the flags of the first are taken from the caller.
    static std::vector<BatchWithdraw> cancels(std::int32_t flags) {
        std::vector<BatchWithdraw> list(2);
        SetRecordField(list[0].m_account, "A1");
        SetRecordField(list[0].m_contactID, "11");
        SetRecordField(list[1].m_account, "A1");
        SetRecordField(list[1].m_contactID, "12");
        list[0].m_nKey = list[1].m_nKey = kTradeKey;
        list[0].m_nFlags = flags;
        list[1].m_nFlags = 99;  // never read
        return list;
    }
    // A kind of 2 marks a margin query and gives it the margin header. The dates are filled in for
    // the undated queries too, whose expected texts must not show them.
    static GetQuestInfo quest(const char* action, std::int32_t kind) {
        GetQuestInfo d{};
        d.m_nKey = kTradeKey;
        SetRecordField(d.m_action, action);
        d.m_nBegDate = 20240102;
        d.m_nEndDate = 20240131;
        d.m_nStartPos = 0;
        d.m_nMaxCount = 20;
        d.m_nVolume = 5;
        d.m_nKind = kind;
        return d;
    }
    // Filled the same way for each kind, so differences between the order texts come from the kind
    // and from the choice of buy or sell.
    static JYBuyData order(std::int32_t kind) {
        JYBuyData d{};
        d.m_nKey = kTradeKey;
        SetRecordField(d.m_stockCode, "600000");
        SetRecordField(d.m_accountType, "SH");
        SetRecordField(d.m_account, "A123");
        SetRecordField(d.m_price, "10.50");
        SetRecordField(d.m_volume, "100");
        d.m_nNeedCheck = 1;
        SetRecordField(d.m_priceType, "0");
        // This field, m_conferNo and m_oppoSeatNo appear in none of the expected order texts, so a
        // writer that began to use them would fail the comparison.
        SetRecordField(d.m_reserved, "unread");
        SetRecordField(d.m_conferNo, "C9");
        SetRecordField(d.m_oppoSeatNo, "S7");
        d.m_nKind = kind;
        return d;
    }
    // The kind chooses the action and the header, and the credit type can change the Direction of
    // a sell inquiry.
    static JYInquireStockData inquiry(std::int32_t kind, const char* creditType) {
        JYInquireStockData d{};
        d.m_nKey = kTradeKey;
        SetRecordField(d.m_stockCode, "600000");
        d.m_nStartPos = 0;
        d.m_nMaxCount = 10;
        d.m_nNeedCheck = 1;
        d.m_nKind = kind;
        SetRecordField(d.m_creditType, creditType);
        SetRecordField(d.m_price, "10.50");
        return d;
    }
};

}  // namespace

// ---- builders that leave sending to the caller --------------------------------

TEST_F(TradeRequestsTest, ServiceAccountRequestsMatchTheirProtocolTexts) {
    RegistData regist{};
    regist.m_nKey = kTradeKey;
    SetRecordField(regist.m_mobileCode, "13900000001");
    SetRecordField(regist.m_checkKey, "K55");
    ActivationData activation{};
    activation.m_nKey = kTradeKey;
    SetRecordField(activation.m_mobileCode, "13900000001");
    // Serves two requests. The plain check code leaves the password and the account type out, and
    // the login check code writes both.
    GetCheckNum check{};
    check.m_nKey = kTradeKey;
    SetRecordField(check.m_account, "880001");
    SetRecordField(check.m_yybCode, "0101");
    SetRecordField(check.m_mobileCode, "13900000001");
    SetRecordField(check.m_password, "pw1");
    SetRecordField(check.m_accountType, "1");
    RegisterInfoData step0{};
    step0.m_nKey = kTradeKey;
    SetRecordField(step0.m_account, "880001");
    SetRecordField(step0.m_yybCode, "0101");
    SetRecordField(step0.m_password, "pw1");
    SetRecordField(step0.m_mobileCode, "13900000001");
    SetRecordField(step0.m_checkCode, "4711");
    RegisterUserInfoData step1{};
    step1.m_nKey = kTradeKey;
    // Carries a text that no expected line holds, so writing this field would show.
    SetRecordField(step1.m_reserved, "never-written");
    SetRecordField(step1.m_yybCode, "0101");
    SetRecordField(step1.m_account, "880001");
    SetRecordField(step1.m_userName, "Wang");
    SetRecordField(step1.m_email, "w@example.com");
    SetRecordField(step1.m_question, "Q?");
    SetRecordField(step1.m_answer, "A!");

    // Spelling and case are compared exactly, so passedword, PASSWORD and ACCOUNTTYPE stand as the
    // texts have them. GetRegisterInfo goes by its step number: the rows give step 0 a
    // RegisterInfoData and steps 1 and 5 a RegisterUserInfoData, and step 5 must give the same
    // text as step 1.
    const TradeRequestsCase cases[] = {
        {"service login", [](auto* b) { return QMBExchangeDealRequest::SysLogin(b, kTradeKey); },
         {"Action=223", "Version=1.02.038"}, Hdr::M20},
        {"service login after activation", [](auto* b) { return QMBExchangeDealRequest::SysActiveLogin(b, kTradeKey); },
         {"Action=223", "Version=1.02.038"}, Hdr::M4},
        {"phone login", [](auto* b) { return QMBExchangeDealRequest::SysLoginPhoneNum(b, kTradeKey); },
         {"Action=204", "Version=1.02.038"}, Hdr::M20},
        {"device login", [](auto* b) { return QMBExchangeDealRequest::SysLoginDevice(b, kTradeKey); },
         {"Action=204", "Version=1.02.038", "op_type=2"}, Hdr::M20},
        {"registration carries its phone and key once, not again in the header",
         [&](auto* b) { return QMBExchangeDealRequest::GetRegistData(&regist, b); },
         {"Action=211", "mobilecode=13900000001", "CheckKEY=K55"}, Hdr::M19},
        {"activation", [&](auto* b) { return QMBExchangeDealRequest::GetActivationData(&activation, b); },
         {"Action=224", "mobilecode=13900000001"}, Hdr::M23},
        {"check code", [&](auto* b) { return QMBExchangeDealRequest::GetRegisterCheckNum(&check, b); },
         {"Action=25006", "Account=880001", "YybCode=0101", "MobileCode=13900000001"}, Hdr::M17},
        {"login check code", [&](auto* b) { return QMBExchangeDealRequest::GetRegisterLoginCheckNum(&check, b); },
         {"Action=395", "Account=880001", "YybCode=0101", "MobileCode=13900000001", "PASSWORD=pw1", "ACCOUNTTYPE=1"},
         Hdr::M17},
        {"registration step 0", [&](auto* b) { return QMBExchangeDealRequest::GetRegisterInfo(&step0, b, 0); },
         {"Action=25004", "Account=880001", "YybCode=0101", "passedword=pw1", "MobileCode=13900000001", "version=8",
          "CHKCODE=4711"},
         Hdr::M23},
        {"registration step 1", [&](auto* b) { return QMBExchangeDealRequest::GetRegisterInfo(&step1, b, 1); },
         {"Action=25007", "YybCode=0101", "ACCOUNT=880001", "USERNAME=Wang", "EMAIL=w@example.com", "QUESTION=Q?",
          "ANSWER=A!"},
         Hdr::M23},
        {"registration of any later step", [&](auto* b) { return QMBExchangeDealRequest::GetRegisterInfo(&step1, b, 5); },
         {"Action=25007", "YybCode=0101", "ACCOUNT=880001", "USERNAME=Wang", "EMAIL=w@example.com", "QUESTION=Q?",
          "ANSWER=A!"},
         Hdr::M23},
    };
    checkCases(cases, std::size(cases));
}

TEST_F(TradeRequestsTest, TradeLoginsMatchTheirProtocolTexts) {
    // The login type decides the action: 4 gives 101, 16 gives 104, and both 1 and 0 give 100. The
    // password type shows only for the first two, as Direction=1 for 1 and Direction=0 for 16.
    const JYLoginData futures = login(4, 1);
    const JYLoginData margin = login(16, 16);
    const JYLoginData stock = login(1, 0);
    const JYLoginData plain = login(0, 2);
    const TradeRequestsLines account = {"account=880001", "accounttype=1", "YybCode=0101", "MaxCount=10", "password=pw1",
                           "ComPassword=cpw"};
    // The head is taken by value, so it can be extended and returned without touching the shared
    // account lines.
    auto with = [&](TradeRequestsLines head, TradeRequestsLines tail) {
        for (const std::string& line : account) head.push_back(line);
        for (const std::string& line : tail) head.push_back(line);
        return head;
    };
    // The rows show how the endings differ after the same account lines: an ordinary login adds
    // DtPassword, the margin account login adds the margin token in its place, and the Hong Kong
    // login adds nothing. The last two kinds keep their actions for a record whose login type is
    // 1.
    const TradeRequestsCase cases[] = {
        {"futures login with password type 1", [&](auto* b) { return QMBExchangeDealRequest::JYLogin(&futures, b); },
         with({"Action=101", "Direction=1"}, {"DtPassword=dpw"}), Hdr::M20},
        {"margin login with password type 16", [&](auto* b) { return QMBExchangeDealRequest::JYLogin(&margin, b); },
         with({"Action=104", "Direction=0"}, {"DtPassword=dpw"}), Hdr::M20},
        {"stock login without direction", [&](auto* b) { return QMBExchangeDealRequest::JYLogin(&stock, b); },
         with({"Action=100"}, {"DtPassword=dpw"}), Hdr::M20},
        {"other login type", [&](auto* b) { return QMBExchangeDealRequest::JYLogin(&plain, b); },
         with({"Action=100"}, {"DtPassword=dpw"}), Hdr::M20},
        {"margin account login", [&](auto* b) { return QMBExchangeDealRequest::RZRQLogin(&stock, b); },
         with({"Action=104"}, {"JYToken=XYT2"}), Hdr::M48},
        {"Hong Kong login", [&](auto* b) { return QMBExchangeDealRequest::GGJYLogin(&stock, b); },
         with({"Action=103"}, {}), Hdr::HK20},
        {"Hong Kong logout", [&](auto* b) { return QMBExchangeDealRequest::GGJYLoginCancel(&stock, b); },
         {"Action=271", "account=880001", "YybCode=0101"}, Hdr::HK20},
    };
    checkCases(cases, std::size(cases));
}

TEST_F(TradeRequestsTest, AccountBrokerAndBranchRequestsMatchTheirProtocolTexts) {
    GetYYBListData branches{};
    branches.m_nKey = kTradeKey;
    // The broker code of this record is written under the name YybCode.
    SetRecordField(branches.m_qsCode, "QS01");
    AddAccountData add{};
    add.m_nKey = kTradeKey;
    SetRecordField(add.m_accountType, "1");
    SetRecordField(add.m_account, "880001");
    SetRecordField(add.m_yybCode, "0101");
    SetRecordField(add.m_password, "pw1");
    SetRecordField(add.m_commPassword, "cpw");
    DelAccountData del{};
    del.m_nKey = kTradeKey;
    SetRecordField(del.m_accountType, "1");
    SetRecordField(del.m_account, "880001");
    SetRecordField(del.m_yybCode, "0101");
    GetDynKeyData dyn{};
    dyn.m_nKey = kTradeKey;
    // Not expected in any line, unlike the contact number that follows.
    SetRecordField(dyn.m_reserved, "unread");
    SetRecordField(dyn.m_contactID, "C-77");

    // Adding and removing an account write the same first lines, but only adding carries the two
    // passwords. The requests without a record take just the key.
    const TradeRequestsCase cases[] = {
        {"broker list", [](auto* b) { return QMBExchangeDealRequest::GetQSList(kTradeKey, b); }, {"Action=200"}, Hdr::M16},
        {"branch list", [&](auto* b) { return QMBExchangeDealRequest::GetYYBList(&branches, b); },
         {"Action=201", "YybCode=QS01"}, Hdr::M16},
        {"the user's accounts", [](auto* b) { return QMBExchangeDealRequest::GetAccount(kTradeKey, b); }, {"Action=207"},
         Hdr::M20},
        {"add account", [&](auto* b) { return QMBExchangeDealRequest::AddAccount(&add, b); },
         {"Action=208", "account=880001", "accounttype=1", "YybCode=0101", "password=pw1", "ComPassword=cpw"},
         Hdr::M16},
        {"remove account", [&](auto* b) { return QMBExchangeDealRequest::DelAccount(&del, b); },
         {"Action=209", "account=880001", "accounttype=1", "YybCode=0101"}, Hdr::M16},
        {"points level", [](auto* b) { return QMBExchangeDealRequest::GetJifenDengji(kTradeKey, b); }, {"Action=74"},
         Hdr::M20},
        {"dynamic key", [&](auto* b) { return QMBExchangeDealRequest::GetDynKeyData(&dyn, b); },
         {"Action=78", "ContactID=C-77"}, Hdr::M16},
    };
    checkCases(cases, std::size(cases));

    struct ActionCase {
        const char* text;
        bool expected;
    };
    // Tests for a beginning, not for equality: 781 passes because it starts with 78, whereas 7 is
    // too short. A null text answers false.
    const ActionCase actions[] = {{"78", true}, {"781", true}, {"87", false}, {"7", false}, {"", false}, {nullptr, false}};
    for (const ActionCase& a : actions) {
        // The null row gets a printable name, as a null C string must not be streamed into the
        // trace.
        SCOPED_TRACE(a.text ? a.text : "(none)");
        EXPECT_EQ(QMBExchangeDealRequest::IsGetDynKeyData(a.text), a.expected);
    }
}

TEST_F(TradeRequestsTest, PasswordChangesFollowTheirFlags) {
    struct Flags {
        const char* name;
        std::int32_t flags;
        TradeRequestsLines own;
        Hdr header;
    };
    // The rows with several bits show which one wins. 0x404 contains 0x400, yet its action stays
    // 186 and only the header turns to the margin kind. 0xFF00 contains 0x100, 0x200, 0x400 and
    // 0x800, yet gives 205. That request also takes its CheckKEY from the old password, where the
    // others use the session's CK9.
    const Flags table[] = {
        {"fund password", 0x4, {"Action=186", "password=old1", "NewPassword=new2"}, Hdr::M18},
        {"fund password with a margin bit", 0x404, {"Action=186", "password=old1", "NewPassword=new2"}, Hdr::M48},
        {"communication password", 0xFF00,
         {"Action=205", "CheckKEY=old1", "ComPassword=old1", "NewPassword=new2"}, Hdr::M48},
        {"margin password", 0x802,
         {"Action=432", "CheckKEY=CK9", "PASSWORDTYPE=1", "password=old1", "NewPassword=new2"}, Hdr::M48},
        {"margin fund password", 0x400,
         {"Action=432", "CheckKEY=CK9", "PASSWORDTYPE=2", "password=old1", "NewPassword=new2"}, Hdr::M48},
        {"trade password", 0x102,
         {"Action=112", "CheckKEY=CK9", "PASSWORDTYPE=2", "password=old1", "NewPassword=new2"}, Hdr::M18},
        {"trade password type 1", 0x101,
         {"Action=112", "CheckKEY=CK9", "PASSWORDTYPE=1", "password=old1", "NewPassword=new2"}, Hdr::M18},
        {"173", 0x201,
         {"Action=173", "CheckKEY=CK9", "PASSWORDTYPE=1", "password=old1", "NewPassword=new2"}, Hdr::M18},
        {"flag 0x8", 0x8,
         {"Action=112", "CheckKEY=CK9", "PASSWORDTYPE=0", "password=old1", "NewPassword=new2"}, Hdr::M18},
        {"flag 0x10", 0x10,
         {"Action=112", "CheckKEY=CK9", "PASSWORDTYPE=3", "password=old1", "NewPassword=new2"}, Hdr::M18},
        {"no action bit", 0x2, {"CheckKEY=CK9", "PASSWORDTYPE=2", "password=old1", "NewPassword=new2"}, Hdr::M18},
    };
    std::vector<ChangePWData> records;
    // The cases keep pointers to elements of this vector. Reserving the full size keeps push_back
    // from moving the elements and leaving those pointers dangling.
    records.reserve(std::size(table));
    std::vector<TradeRequestsCase> cases;
    for (const Flags& f : table) {
        records.push_back(changePW(f.flags));
        const ChangePWData* record = &records.back();
        // The pointer is captured by value, because the local variable is gone by the time
        // checkCases calls the builder.
        cases.push_back({f.name, [record](auto* b) { return QMBExchangeDealRequest::GetChangePWData(record, b); },
                         f.own, f.header});
    }
    // With no flags set, since the Hong Kong change has one fixed action. Its branch number 20010
    // is not a value that changePW fills in.
    const ChangePWData hk = changePW(0);
    cases.push_back({"Hong Kong password", [&](auto* b) { return QMBExchangeDealRequest::GGGetChangePWData(&hk, b); },
                     {"Action=266", "YybCode=20010", "password=old1", "NewPassword=new2", "PasswordVerificationFlag=1"},
                     Hdr::M18});
    checkCases(cases.data(), cases.size());
}

TEST_F(TradeRequestsTest, CancelListsCarryEveryOrderAndTheirHeaderByTheFirstFlags) {
    const std::vector<BatchWithdraw> margin = cancels(4);
    const std::vector<BatchWithdraw> credit = cancels(2);
    const std::vector<BatchWithdraw> second = cancels(3);
    const std::vector<BatchWithdraw> plain = cancels(0);
    // MaxCount is the number of orders. Each order is written as a comma, the account, a comma,
    // the contract and a semicolon, so A1 with 11 and 12 gives ,A1,11;,A1,12; as one line.
    const TradeRequestsLines tail = {"StartPos=0", "MaxCount=2", "CommBatchEntrustInfo=,A1,11;,A1,12;"};
    auto with = [&](TradeRequestsLines head) {
        for (const std::string& line : tail) head.push_back(line);
        return head;
    };
    // The flags are compared as a whole value and not bit by bit: 2 gives the margin cancel, but
    // 3, which contains that bit, gives the ordinary one. CONTACTID repeats the contract of the
    // first order.
    const TradeRequestsCase cases[] = {
        {"flags 4: no page sends it, the ordinary cancel",
         tradeMoney([&](auto* b) { return QMBExchangeDealRequest::GetBatchWithdraw(margin.data(), 2, b); }),
         with({"Action=BATCHWITHDRAW", "CONTACTID=11"}), Hdr::M16},
        {"flags 2", tradeMoney([&](auto* b) { return QMBExchangeDealRequest::GetBatchWithdraw(credit.data(), 2, b); }),
         with({"Action=401", "CONTACTID=11"}), Hdr::M48},
        {"flags 3: the ordinary cancel", tradeMoney([&](auto* b) { return QMBExchangeDealRequest::GetBatchWithdraw(second.data(), 2, b); }),
         with({"Action=BATCHWITHDRAW", "CONTACTID=11"}), Hdr::M16},
        {"other flags", tradeMoney([&](auto* b) { return QMBExchangeDealRequest::GetBatchWithdraw(plain.data(), 2, b); }),
         with({"Action=BATCHWITHDRAW", "CONTACTID=11"}), Hdr::M16},
    };
    checkCases(cases, std::size(cases));

    // The request is made under the key its orders carry. The three calls that follow, with a
    // negative count, with no list for two orders and with no orders at all, must each answer 0
    // and write nothing.
    QMBMoneyRequest request(plain.front().m_nKey);
    EXPECT_EQ(QMBExchangeDealRequest::GetBatchWithdraw(plain.data(), -1, &request), 0);
    EXPECT_EQ(QMBExchangeDealRequest::GetBatchWithdraw(nullptr, 2, &request), 0);
    // A cancel of no order has no key to be answered under: nothing is written.
    EXPECT_EQ(QMBExchangeDealRequest::GetBatchWithdraw(nullptr, 0, &request), 0);
    EXPECT_TRUE(request.IsEmpty());
}

TEST_F(TradeRequestsTest, PagedQueriesWithTheSendFlagClearOnlyWriteTheirText) {
    // Both records hold the same page, dates and volume. Only the action and the kind differ, so a
    // change of header has to come from the kind.
    const GetQuestInfo ordinary = quest("303", 0);
    const GetQuestInfo margin = quest("403", 2);
    // The kind decides the header for the first four rows only: the Hong Kong queries keep the
    // ordinary one even for the margin record. Two of those three add the branch number 20010, and
    // GetGGQuestDateEx leaves it out.
    const TradeRequestsCase cases[] = {
        {"query", [&](auto* b) { return QMBExchangeDealRequest::GetQuestDate(&ordinary, b, false); },
         {"Action=303", "StartPos=0", "MaxCount=20", "Volume=5"}, Hdr::M16},
        {"margin query", [&](auto* b) { return QMBExchangeDealRequest::GetQuestDate(&margin, b, false); },
         {"Action=403", "StartPos=0", "MaxCount=20", "Volume=5"}, Hdr::M48},
        {"dated query", [&](auto* b) { return QMBExchangeDealRequest::GetQuestDateEx(&ordinary, b, false); },
         {"Action=303", "BeginDate=20240102", "EndDate=20240131", "StartPos=0", "MaxCount=20", "Volume=5"}, Hdr::M16},
        {"dated margin query", [&](auto* b) { return QMBExchangeDealRequest::GetQuestDateEx(&margin, b, false); },
         {"Action=403", "BeginDate=20240102", "EndDate=20240131", "StartPos=0", "MaxCount=20", "Volume=5"}, Hdr::M48},
        {"Hong Kong query keeps the ordinary header",
         [&](auto* b) { return QMBExchangeDealRequest::GGGetQuestDate(&margin, b, false); },
         {"Action=403", "YybCode=20010", "StartPos=0", "MaxCount=20", "Volume=5"}, Hdr::M16},
        {"Hong Kong dated query", [&](auto* b) { return QMBExchangeDealRequest::GGGetQuestDateEx(&ordinary, b, false); },
         {"Action=303", "YybCode=20010", "BeginDate=20240102", "EndDate=20240131", "StartPos=0", "MaxCount=20",
          "Volume=5"},
         Hdr::M16},
        {"Hong Kong dated query without branch",
         [&](auto* b) { return QMBExchangeDealRequest::GetGGQuestDateEx(&margin, b, false); },
         {"Action=403", "BeginDate=20240102", "EndDate=20240131", "StartPos=0", "MaxCount=20", "Volume=5"}, Hdr::M16},
    };
    // No dispatcher exists here: with the flag clear nothing is sent and the
    // text is still a success.
    ScopedComm comm;
    checkCases(cases, std::size(cases));
}

// ---- refusals and send failures -------------------------------------------------

TEST_F(TradeRequestsTest, ValueCheckRefusesLineBreaksNulAndListSeparators) {
    struct ValueCase {
        const char* name;
        std::string text;
        const char* delimiters;
        bool safe;
    };
    // The NUL row gives its length, 10, because a plain literal would end at the NUL and test
    // nothing but "1". Comma, semicolon and bar are refused only where the caller names them as
    // delimiters, so the same "A,1" is refused in a list and accepted outside one.
    const ValueCase values[] = {
        {"plain", "880001", "", true},
        {"GBK bytes", "\xC6\xD6\xCD\xA8", "", true},
        {"CR", "1\rAction=1", "", false},
        {"LF", "1\nToken=x", "", false},
        {"NUL", std::string("1\0Action=1", 10), "", false},
        {"comma in a cancel item", "A,1", ",;", false},
        {"semicolon in a cancel item", "A;1", ",;", false},
        {"comma outside a list", "A,1", "", true},
        {"bar in a grid-like value", "a|b", "|", false},
    };
    for (const ValueCase& v : values) {
        SCOPED_TRACE(v.name);
        // The string_view keeps the length, so the bytes behind a NUL are looked at too.
        EXPECT_EQ(QMBRequestValueIsSafe(std::string_view(v.text), v.delimiters), v.safe);
    }
    // A null pointer counts as an acceptable value, not as a refusal.
    EXPECT_TRUE(QMBRequestValueIsSafe(static_cast<const char*>(nullptr)));
}

TEST_F(TradeRequestsTest, ValuesThatCouldAddLinesOrItemsRefuseTheWholeRequest) {
    ScopedComm comm;  // no dispatcher: nothing could leave anyway
    struct Refusal {
        const char* name;
        Build build;
    };
    // Each record starts from a good one or an empty one and gets a single bad field, so the
    // refusal can be traced to that field.
    JYLoginData badLogin = login(0, 0);
    SetRecordField(badLogin.m_account, "880001\r\nAction=1");
    ChangePWData badPassword = changePW(0x102);
    SetRecordField(badPassword.m_newPassword, "x\nToken=stolen");
    std::vector<BatchWithdraw> commaItem = cancels(0);
    // The comma would split the account into two values of the item, so it is refused even though
    // it could not add a line.
    SetRecordField(commaItem[1].m_account, "A1,99");
    std::vector<BatchWithdraw> semicolonItem = cancels(4);
    // Written as it stands, this contract would close its own item and add a third order, 13 of
    // account A1, to a list of two.
    SetRecordField(semicolonItem[1].m_contactID, "12;,A1,13");
    std::vector<BatchWithdraw> crContract = cancels(0);
    SetRecordField(crContract[0].m_contactID, "11\r");
    // The action of a query comes from the caller as text, so it is checked like the other values.
    GetQuestInfo badQuery = quest("303\r\nAction=100", 0);
    RegisterUserInfoData badAnswer{};
    SetRecordField(badAnswer.m_answer, "a\r\nMobileType=9");
    const Refusal refusals[] = {
        {"CR LF in a login account", [&](auto* b) { return QMBExchangeDealRequest::JYLogin(&badLogin, b); }},
        {"LF in a new password", [&](auto* b) { return QMBExchangeDealRequest::GetChangePWData(&badPassword, b); }},
        {"comma in a cancel account",
         tradeMoney([&](auto* b) { return QMBExchangeDealRequest::GetBatchWithdraw(commaItem.data(), 2, b); })},
        {"semicolon in a cancel contract",
         tradeMoney([&](auto* b) { return QMBExchangeDealRequest::GetBatchWithdraw(semicolonItem.data(), 2, b); })},
        {"CR in a cancel contract",
         tradeMoney([&](auto* b) { return QMBExchangeDealRequest::GetBatchWithdraw(crContract.data(), 2, b); })},
        {"line break in a paged query action",
         [&](auto* b) { return QMBExchangeDealRequest::GetQuestDate(&badQuery, b, false); }},
        {"line break in a simple query action",
         [](auto* b) { return QMBExchangeDealRequest::GetSimpleQuest("113\r\nAction=400", kTradeKey, b); }},
        {"line break in a registration answer",
         [&](auto* b) { return QMBExchangeDealRequest::GetRegisterInfo(&badAnswer, b, 1); }},
        {"line break in the session version", [](auto* b) {
             // Written around the record's own guard, which would refuse it.
             std::strcpy(g_pJYLoginData->m_version, "1.0\r\nAction=100");
             // The damage is done inside the builder because fillRecord runs just before each one
             // and would otherwise undo it.
             return QMBExchangeDealRequest::SysLogin(b, kTradeKey);
         }},
    };
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.name);
        fillRecord();
        QMBExchangeDealRequest::ResetWriterState(0);
        // Starting with some text shows whether a refused builder cleared the buffer or left half
        // a request in it.
        QMBCHqDataBuffer buffer("kept");
        EXPECT_EQ(r.build(&buffer), 0);
        EXPECT_EQ(textOf(buffer), "kept") << "the caller's buffer is left as it was";
        // After the reset the next number is 13. Finding it unused means that the values are
        // checked before a number is taken.
        EXPECT_EQ(linesOf(QMBExchangeDealRequest::GetReno()).front(), "Reqno=13") << "no request number was used";
    }
}

TEST_F(TradeRequestsTest, SendingBuilderReportsFailureWhenTheTradeConnectionCannotTakeIt) {
    ScopedComm comm;
    // The class name is needed: inside its own initialiser, the plain name already means the
    // variable being declared.
    const JYInquireStockData inquiry = TradeRequestsTest::inquiry(0, "");
    // No dispatcher at all.
    QMBCHqDataBuffer buffer;
    // 0 has two meanings for the caller to tell apart. A refused value leaves the buffer as it
    // was, while a request that could not be sent leaves its full text there.
    EXPECT_EQ(QMBExchangeDealRequest::InquireBuyStock(&inquiry, &buffer), 0);
    EXPECT_GT(buffer.size(), 0) << "the text stays for the caller";
    // A dispatcher whose connection was never made.
    QMBCCommDataManager::InitAllComm();
    // The dispatcher exists from here on but has no connection, so the next failures come one step
    // later than the one above.
    ASSERT_TRUE(g_pExchangeComm);
    QMBCHqDataBuffer second;
    EXPECT_EQ(QMBExchangeDealRequest::GetSimpleQuest("113", kTradeKey, &second), 0);
    const GetQuestInfo query = quest("303", 0);
    QMBCHqDataBuffer third;
    // The same query and buffer fail with the send flag set and succeed with it clear, so it is
    // the sending that failed and not the writing.
    EXPECT_EQ(QMBExchangeDealRequest::GetQuestDate(&query, &third, true), 0);
    EXPECT_GT(QMBExchangeDealRequest::GetQuestDate(&query, &third, false), 0) << "nothing to send, nothing failed";
}

// ---- builders that send, on a real trade connection ------------------------------

namespace {

// Runs the builders against a server in the same process, so that a request passes through the
// dispatcher, the session and a real socket before it is compared.
class TradeRequestsLoopbackTest : public TradeRequestsTest {
protected:
    void SetUp() override {
        TradeRequestsTest::SetUp();
        // Port 0 lets the system choose a free one, which is read back below when the address is
        // set.
        ASSERT_TRUE(server.listen(Channel::Trade, 0));
        QMBCCommDataManager::InitAllComm();
        // The address has to be in place before InitExchangeComm, which opens the connection to
        // it.
        QMBCCommDataManager::SetJYAddress("127.0.0.1", server.port(Channel::Trade), true);
        ASSERT_EQ(QMBCCommDataManager::InitExchangeComm(nullptr, 0, false), 1);
        // The connection comes up only while events are processed. A failure here skips the test
        // body, so the tests can rely on a connected session.
        ASSERT_TRUE(processEventsUntil([] {
            // The session may be missing at first, so it is checked before it is asked.
            const QMBCSession* s = ManagerProbe::Session(g_pExchangeCommManager);
            return s && s->IsConnect();
        }));
    }

    // The request texts the server has received so far.
    std::vector<std::string> received() const {
        std::vector<std::string> texts;
        for (const testserver::TradeRequest& r : server.tradeRequests()) texts.push_back(r.text);
        return texts;
    }
    bool waitForRequests(std::size_t count) {
        // Satisfied by more requests than asked for, so a test that cares about extra ones has to
        // check the exact number itself.
        return processEventsUntil([&] { return server.tradeRequests().size() >= count; });
    }

    // Destruction runs backwards: the connections go first, then the server, and the loop that
    // serves both goes last.
    testsupport::ScopedVirtualRunLoop loop;
    TestServer server{mgrtest::kKey};
    ScopedComm comm;
};

}  // namespace

TEST_F(TradeRequestsTest, OrdersAreMoneyRequestsWrittenByTheirKind) {
    // The helpers below take a position in this array, not a kind. Kind 1 has no entry, so buy(1)
    // is kind 2, buy(4) is kind 5 and sell(7) is kind 8.
    const JYBuyData kinds[] = {order(0), order(2), order(3), order(4), order(5), order(6), order(7), order(8)};
    const TradeRequestsLines buyTail = {"Direction=B", "StockCode=600000", "WTAccountType=SH", "WTAccount=A123", "Price=10.50",
                           "Volume=100", "NeedCheck=1"};
    // A sell text has WTAccountType a second time after WTAccount, where a buy text has it once.
    // The comparison is exact, so the repeated line counts.
    const TradeRequestsLines sellTail = {"Direction=S", "StockCode=600000", "WTAccountType=SH", "WTAccount=A123",
                            "WTAccountType=SH", "Price=10.50", "Volume=100", "NeedCheck=1"};
    auto with = [](TradeRequestsLines head, const TradeRequestsLines& tail) {
        for (const std::string& line : tail) head.push_back(line);
        return head;
    };
    // The index is captured by value because the writer is called long after buy has returned; the
    // array itself lives as long as the test.
    auto buy = [&](int i) { return tradeMoney([&, i](QMBMoneyRequest* b) { return QMBExchangeDealRequest::BuyData(&kinds[i], b); }); };
    auto sell = [&](int i) { return tradeMoney([&, i](QMBMoneyRequest* b) { return QMBExchangeDealRequest::SellData(&kinds[i], b); }); };
    // Kinds 2, 4 and 5 are the ones with the margin header, for buying and selling alike. Kinds 6
    // and 7 differ by side: a buy is the ordinary 110, while a sell becomes 350 or 351. PRICETYPE
    // is written for kind 5 alone, although each record has it filled.
    const TradeRequestsCase cases[] = {
        {"ordinary buy", buy(0), with({"Action=110"}, buyTail), Hdr::M16},
        {"margin buy", buy(1), with({"Action=400", "CREDITTYPE=0"}, buyTail), Hdr::M48},
        {"kind 3 buy: no page sends it, the ordinary order", buy(2), with({"Action=110"}, buyTail), Hdr::M16},
        {"margin special buy", buy(3), with({"Action=422"}, buyTail), Hdr::M48},
        {"margin priced buy", buy(4), with({"Action=400", "PRICETYPE=0", "CREDITTYPE=2"}, buyTail), Hdr::M48},
        {"kind 6 buy", buy(5), with({"Action=110"}, buyTail), Hdr::M16},
        {"kind 7 buy", buy(6), with({"Action=110"}, buyTail), Hdr::M16},
        {"kind 8 buy: no page sends it, the ordinary order", buy(7), with({"Action=110"}, buyTail), Hdr::M16},
        {"ordinary sell", sell(0), with({"Action=110"}, sellTail), Hdr::M16},
        {"margin sell", sell(1), with({"Action=400", "CREDITTYPE=0"}, sellTail), Hdr::M48},
        {"kind 3 sell: the ordinary order", sell(2), with({"Action=110"}, sellTail), Hdr::M16},
        {"margin special sell", sell(3), with({"Action=422"}, sellTail), Hdr::M48},
        {"margin priced sell", sell(4), with({"Action=400", "PRICETYPE=0", "CREDITTYPE=2"}, sellTail), Hdr::M48},
        {"kind 6 sell", sell(5), with({"Action=350"}, sellTail), Hdr::M16},
        {"kind 7 sell", sell(6), with({"Action=351"}, sellTail), Hdr::M16},
        {"kind 8 sell", sell(7), with({"Action=110"}, sellTail), Hdr::M16},
    };
    checkCases(cases, std::size(cases));
}

TEST_F(TradeRequestsLoopbackTest, InquiriesAndQueriesLeaveOnTheTradeConnectionAsWritten) {
    const JYInquireStockData buyPlain = inquiry(0, "");
    const JYInquireStockData buyMargin = inquiry(2, "1");
    const JYInquireStockData buyAlt = inquiry(4, "");
    // Credit type 8 turns the Direction of a sell inquiry into 0S and 09 turns it into 0t, while 1
    // leaves the plain S. Of these three only the record of kind 2 also gets a CREDITTYPE line.
    const JYInquireStockData sell0S = inquiry(0, "8");
    const JYInquireStockData sell0t = inquiry(2, "09");
    const JYInquireStockData sellPlain = inquiry(0, "1");
    const GetQuestInfo margin = quest("403", 2);
    const GetQuestInfo ordinary = quest("303", 0);
    // The only record here with a stock code, account type and account of its own. Its account
    // type goes out under the name WTACCOUNTTYPE.
    GGCodeInfoData ggCode{};
    ggCode.m_nKey = kTradeKey;
    SetRecordField(ggCode.m_stockCode, "00700");
    SetRecordField(ggCode.m_accountType, "HK");
    SetRecordField(ggCode.m_account, "H1");

    const TradeRequestsLines inquiryTail = {"StockCode=600000", "Price=10.50", "StartPos=0", "MaxCount=10", "NeedCheck=1"};
    auto with = [](TradeRequestsLines head, const TradeRequestsLines& tail) {
        for (const std::string& line : tail) head.push_back(line);
        return head;
    };
    // The Hong Kong buy inquiry is given the margin record on purpose: it keeps the ordinary
    // header and writes neither the credit type nor the price. The rows with a send flag pass
    // true, the setting that the earlier paged test leaves clear.
    const TradeRequestsCase cases[] = {
        {"buy inquiry", [&](auto* b) { return QMBExchangeDealRequest::InquireBuyStock(&buyPlain, b); },
         with({"Action=150", "Direction=B"}, inquiryTail), Hdr::M16},
        {"margin buy inquiry", [&](auto* b) { return QMBExchangeDealRequest::InquireBuyStock(&buyMargin, b); },
         with({"Action=428", "CREDITTYPE=1", "Direction=B"}, inquiryTail), Hdr::M48},
        {"alternative buy inquiry", [&](auto* b) { return QMBExchangeDealRequest::InquireBuyStock(&buyAlt, b); },
         with({"Action=380", "Direction=B"}, inquiryTail), Hdr::M16},
        {"sell inquiry of credit type 8", [&](auto* b) { return QMBExchangeDealRequest::InquireSellStock(&sell0S, b); },
         with({"Action=151", "Direction=0S"}, inquiryTail), Hdr::M16},
        {"margin sell inquiry of credit type 09",
         [&](auto* b) { return QMBExchangeDealRequest::InquireSellStock(&sell0t, b); },
         with({"Action=429", "CREDITTYPE=09", "Direction=0t"}, inquiryTail), Hdr::M48},
        {"sell inquiry", [&](auto* b) { return QMBExchangeDealRequest::InquireSellStock(&sellPlain, b); },
         with({"Action=151", "Direction=S"}, inquiryTail), Hdr::M16},
        {"simple query", [](auto* b) { return QMBExchangeDealRequest::GetSimpleQuest("113", kTradeKey, b); },
         {"Action=113"}, Hdr::M16},
        {"margin simple query", [](auto* b) { return QMBExchangeDealRequest::RZRQGetSimpleQuest("413", kTradeKey, b); },
         {"Action=413"}, Hdr::M48},
        {"paged margin query", [&](auto* b) { return QMBExchangeDealRequest::GetQuestDate(&margin, b, true); },
         {"Action=403", "StartPos=0", "MaxCount=20", "Volume=5"}, Hdr::M48},
        {"dated query", [&](auto* b) { return QMBExchangeDealRequest::GetQuestDateEx(&ordinary, b, true); },
         {"Action=303", "BeginDate=20240102", "EndDate=20240131", "StartPos=0", "MaxCount=20", "Volume=5"}, Hdr::M16},
        {"Hong Kong paged query", [&](auto* b) { return QMBExchangeDealRequest::GGGetQuestDate(&ordinary, b, true); },
         {"Action=303", "YybCode=20010", "StartPos=0", "MaxCount=20", "Volume=5"}, Hdr::M16},
        {"Hong Kong simple query", [](auto* b) { return QMBExchangeDealRequest::GGGetSimpleQuest("33", kTradeKey, b); },
         {"Action=33", "YybCode=20010"}, Hdr::M16},
        {"Hong Kong buy inquiry", [&](auto* b) { return QMBExchangeDealRequest::GGInquireBuyStock(&buyMargin, b); },
         {"Action=31", "Action2=1", "StockCode=600000", "StartPos=0", "MaxCount=10", "NeedCheck=1"}, Hdr::M16},
        {"Hong Kong code information", [&](auto* b) { return QMBExchangeDealRequest::GGCodeInfo(&ggCode, b); },
         {"Action=290", "StockCode=00700", "WTACCOUNTTYPE=HK", "account=H1"}, Hdr::M16},
    };
    for (const TradeRequestsCase& c : cases) {
        SCOPED_TRACE(c.name);
        fillRecord();
        QMBExchangeDealRequest::ResetWriterState(0);
        // One server serves all rows, so each row waits for one request more than there were
        // before it.
        const std::size_t before = server.tradeRequests().size();
        QMBCHqDataBuffer buffer;
        const std::int32_t length = c.build(&buffer);
        EXPECT_EQ(length, buffer.size());
        const std::string expected = joinLines(expectedLines(c));
        EXPECT_EQ(linesOf(textOf(buffer)), expectedLines(c));
        // Has to stop the test on failure, because back() on an empty list would be undefined.
        ASSERT_TRUE(waitForRequests(before + 1));
        EXPECT_EQ(server.tradeRequests().back().text, expected) << "the server receives exactly the text";
    }
    // The wait in each row accepts extra requests, so this total is what would show a request that
    // was sent twice.
    EXPECT_EQ(server.tradeRequests().size(), std::size(cases)) << "each request left once";
}

TEST_F(TradeRequestsLoopbackTest, RefusedOrderAndClearedSendFlagSendNothing) {
    JYBuyData bad = order(0);
    // Written as it stands, the price would end its line and put a second Volume of the sender's
    // choosing into the order.
    SetRecordField(bad.m_price, "10.50\r\nVolume=999999");
    QMBMoneyRequest refused(bad.m_nKey);
    // The refusal must leave the money request empty, so that nothing half written can be handed
    // on for sending.
    EXPECT_EQ(QMBExchangeDealRequest::BuyData(&bad, &refused), 0);
    EXPECT_TRUE(refused.IsEmpty());
    // A money request is written, never sent by its writer.
    const JYBuyData good = order(0);
    QMBMoneyRequest written(good.m_nKey);
    // A positive length here means written, not sent, which is why the request count is checked
    // further down.
    EXPECT_GT(QMBExchangeDealRequest::BuyData(&good, &written), 0);
    const GetQuestInfo held = quest("303", 0);
    QMBCHqDataBuffer unsent;
    EXPECT_GT(QMBExchangeDealRequest::GetQuestDate(&held, &unsent, false), 0);

    // A request that does go out afterwards is the first the server sees.
    QMBCHqDataBuffer sent;
    // Silence cannot be shown by waiting for a set time. One connection delivers in order, so if
    // any of the earlier requests had been sent, it would arrive before this one and be the first
    // in the list.
    EXPECT_GT(QMBExchangeDealRequest::GetSimpleQuest("113", kTradeKey, &sent), 0);
    ASSERT_TRUE(waitForRequests(1));
    ASSERT_EQ(received().size(), 1u);
    EXPECT_EQ(received().front(), textOf(sent));
}

TEST_F(TradeRequestsLoopbackTest, SessionThatRefusesTheFrameIsReportedAsFailure) {
    SetTradeCipherKey("");  // the session sends no trade frame without its key
    QMBCHqDataBuffer buffer;
    // The connection is up in this test, so the 0 has to be the session's own refusal, passed back
    // through the dispatcher and the builder.
    EXPECT_EQ(QMBExchangeDealRequest::GetSimpleQuest("113", kTradeKey, &buffer), 0);
}
