#pragma once
// A small, fixed account for the test server: the system and trade logins,
// money and position queries, an order, a cancel, a fund query, the reserved
// message and an information list, answered with plausible values. Text the
// servers send in GBK (names, messages, titles) is GBK here too.
//
// The demo account is "10880001" with the trade password "135790"; it logs in
// to stock (Action 100) and margin (104) trading. A wrong password, an unknown
// account and the locked account "10880009" get ErrorNo below zero and an
// "ErrorMessage". "10880002" (same password) logs in, but its further-accounts
// query (Action 340) fails. The branch list (201) and the SMS dynamic
// password (395) answer anyone. The demo accounts are also known by their
// full fund-account form: a branch code, "0"s and the account, twelve digits
// in all ("010110880001"). The three registration steps (25006, 25004, 25007)
// answer anyone, except that step 2 wants the check code "246810" and a
// service account name other than the taken "vqdemo". The positions (117)
// and the history trades (115, by "BeginDate" and "EndDate") come in pages:
// "StartPos" 0 gives the title row and the first "MaxCount" records, a
// later position p the records from the p-th on; each reply says how many
// records there are in all as "MaxCount". A test can make the next answer to
// a query fail or go to another requester key (AccountControls). These are
// test data of the loopback server only.
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace testserver {

class TestServer;

namespace account {

inline constexpr char kAccount[] = "10880001";
inline constexpr char kPassword[] = "135790";
inline constexpr char kToken[] = "7F3A9C21E5D04B68";
inline constexpr char kFundAccount[] = "10880001";
inline constexpr char kBranch[] = "0101";
inline constexpr char kUserCheckKey[] = "SK2026A1";  // the service login's "password"
inline constexpr int kFirstContract = 1001;          // contract numbers count up from here
inline constexpr int kBadLoginError = -100;
inline constexpr char kNoMoreAccountsAccount[] = "10880002";
inline constexpr char kLockedAccount[] = "10880009";
inline constexpr char kMarginToken[] = "5D2E8B70C41F9A36";
inline constexpr char kLastNetAddr[] = "127.0.0.1";
inline constexpr char kLastLoginTime[] = "2026-12-13 15:02:11";
inline constexpr char kAnswerNo[] = "17";
inline constexpr int kUnknownAccountError = -101;
inline constexpr int kLockedAccountError = -102;
inline constexpr int kMoreAccountsError = -110;
inline constexpr int kNotLoggedInError = -1;
// Registration.
inline constexpr int kRegisterCheckCode = 25006;
inline constexpr int kRegisterAccount = 25004;
inline constexpr int kRegisterUserInfo = 25007;
inline constexpr char kRegisterSmsCode[] = "246810";
inline constexpr char kTakenServiceAccount[] = "vqdemo";
inline constexpr int kRegisterError = -120;
inline constexpr char kWrongSmsCodeMessage[] = "短信验证码错误";
inline constexpr char kTakenServiceAccountMessage[] = "服务账户名已被使用";

// The actions the script answers.
inline constexpr int kServiceLogin = 223;
inline constexpr int kServiceLoginPhone = 204;
inline constexpr int kTradeLogin = 100;
inline constexpr int kMarginLogin = 104;
inline constexpr int kSmsPassword = 395;
inline constexpr int kBranchList = 201;
inline constexpr int kMoreAccounts = 340;
inline constexpr int kMoneyQuery = 116;
inline constexpr int kPositionQuery = 117;
inline constexpr int kHistoryTradeQuery = 115;
// Three pages of ten: 10, 10 and 5 records.
inline constexpr int kPositionRecords = 25;
// The errors that end a trade session.
inline constexpr int kSessionEndedErrors[] = {-207001, -204009, -204007};
inline constexpr char kSessionEndedMessage[] = "交易会话已失效,请重新登录";
inline constexpr int kOrder = 110;
inline constexpr char kCancelAction[] = "BATCHWITHDRAW";
inline constexpr int kFundMoneyQuery = 132;
inline constexpr int kInfoList = 80;
// The reserved message ("Title=", GBK) of a logged-in connection: longer
// than kReserveMessageMaxBytes is refused; the next login returns it as "YLXX".
inline constexpr int kReserveMessageChange = 500;
inline constexpr std::size_t kReserveMessageMaxBytes = 60;
inline constexpr int kReserveMessageError = -130;

// UTF-8 texts; replies carry them in GBK.
inline constexpr char kUserName[] = "张明";
inline constexpr char kServiceLoginMessage[] = "登录成功";
inline constexpr char kBadLoginMessage[] = "账号或密码错误";
inline constexpr char kUnknownAccountMessage[] = "客户账号不存在";
inline constexpr char kLockedAccountMessage[] = "账号已冻结,请联系营业部";
inline constexpr char kMoreAccountsMessage[] = "查询资金账号失败";
inline constexpr char kNotLoggedInMessage[] = "请先登录";
inline constexpr char kReserveMessage[] = "欢迎使用";
inline constexpr char kReserveMessageChanged[] = "预留信息修改成功";
inline constexpr char kReserveMessageTooLong[] = "预留信息过长";
// The account kinds of the branch list reply, pieces of "accounttype".
inline constexpr char kAccountTypes[] = "ZJACCOUNT|资金帐号|SHACCOUNT|上海A股|SZACCOUNT|深圳A股|KHBH|客户号|FWZH|服务账号|TYZH|体验账号|";
inline constexpr char kCancelMessage[] = "撤单请求已提交";

using Rows = std::vector<std::vector<std::string>>;

// The tables as the replies carry them (GBK), title row first.
Rows bankRows();
// Branch index, name and code; the margin branch "融资融券" among them.
Rows branchRows();
// The further fund accounts: title row, then fund account, -, currency code,
// currency, -, -, bank code, bank name, password flag.
Rows moreAccountRows();
Rows moneyRows();
// Every position record, without the title row.
Rows positionRows();
Rows positionTitles();
// The rows a position query at startPos asking maxCount records gets.
Rows positionPage(int startPos, int maxCount);
// Every history trade record (date first, yyyymmdd), without the title row.
Rows historyTradeRows();
Rows historyTradeTitles();
// The records of the dates begDate to endDate (0: no bound), then paged.
Rows historyTradePage(int begDate, int endDate, int startPos, int maxCount);
int historyTradeCount(int begDate, int endDate);
Rows fundMoneyRows();
Rows infoRows();
// A UTF-8 text in GBK.
std::string gbk(const char* utf8);

}  // namespace account

// What a test makes the next answer to a query action be instead.
class AccountControls {
public:
    // The next request of the action gets this ErrorNo and "ErrorMessage"
    // (UTF-8 here, GBK on the wire).
    void failNext(int action, int errorNo, std::string message);
    // The next reply to the action carries this "IphoneKey" instead of the
    // asker's.
    void answerNextToKey(int action, std::int32_t key);

    struct Mishap {
        bool fail = false;
        int errorNo = 0;
        std::string message;
        bool otherKey = false;
        std::int32_t key = 0;
    };
    // The mishap waiting for the action, taken away; none when there is none.
    Mishap take(int action);

private:
    std::map<int, Mishap> m_next;
};

// Installs the handlers of every action above on the server. Contract numbers
// are counted per installation.
std::shared_ptr<AccountControls> installAccountScript(TestServer& server);

}  // namespace testserver
