#pragma once
// A small, fixed account for the test server: the system and trade logins,
// money and position queries, an order, a cancel, a fund query and an
// information list, answered with plausible values. Text the servers send in
// GBK (names, messages, titles) is GBK here too.
//
// The demo account is "10880001" with the trade password "135790"; any other
// account or password on a trade login gets ErrorNo below zero and an
// "ErrorMessage". These are test data of the loopback server only.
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

// The actions the script answers.
inline constexpr int kServiceLogin = 223;
inline constexpr int kServiceLoginPhone = 204;
inline constexpr int kTradeLogin = 100;
inline constexpr int kMoneyQuery = 116;
inline constexpr int kPositionQuery = 117;
inline constexpr int kOrder = 110;
inline constexpr char kCancelAction[] = "BATCHWITHDRAW";
inline constexpr int kFundMoneyQuery = 132;
inline constexpr int kInfoList = 80;

// UTF-8 texts; replies carry them in GBK.
inline constexpr char kUserName[] = "张明";
inline constexpr char kServiceLoginMessage[] = "登录成功";
inline constexpr char kBadLoginMessage[] = "账号或密码错误";
inline constexpr char kCancelMessage[] = "撤单请求已提交";

using Rows = std::vector<std::vector<std::string>>;

// The tables as the replies carry them (GBK), title row first.
Rows bankRows();
Rows moneyRows();
Rows positionRows();
Rows fundMoneyRows();
Rows infoRows();
// A UTF-8 text in GBK.
std::string gbk(const char* utf8);

}  // namespace account

// Installs the handlers of every action above on the server. Contract numbers
// are counted per installation.
void installAccountScript(TestServer& server);

}  // namespace testserver
