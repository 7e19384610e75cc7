#pragma once
// The customer-information request of the home page (Action 25000, on the
// information connection): "Account=" the demo account, in any form its
// login takes (account::accountOwner), gets a title row and one row of 13
// cells: fund account, account, service account, customer level, points,
// two cells not used, the account manager's name, the rights text (records
// joined by "/", each site, name, rights id and level joined by "&"), a
// phone number, the horizon code, the risk code ("2/" and a text) and the
// services. Another account is refused. A test makes the next answer fail
// through the account script's controls (AccountControls::failNext with
// kCustomerInfo). Text is GBK on the wire. Test data of the loopback server
// only.
#include <memory>
#include <string>
#include <vector>

namespace testserver {

class AccountControls;
class TestServer;

namespace customer {

inline constexpr int kCustomerInfo = 25000;
// The rights text (UTF-8 here): readable columns (level "2") such as "80"
// and "10", and columns of other levels such as "81" (3), "11" (1) and
// "30" (5).
inline constexpr char kRightsText[] =
    "8&每日视点&1000&2/80&投资晨报&1005&2/81&收盘综述&1006&3/82&策略周报&1007&2/"
    "1&财讯&1100&2/10&财讯精选&1016&2/11&热点聚焦&1028&1/12&金融谍报在线&2015&2/"
    "3&高层内参&1200&2/30&高层决策参考&4001&5/31&首席证券内参&3005&2/"
    "chicang1000&持仓股资讯&1300&2/chicang10001&公司公告&1001&2/chicang10002&新闻信息&1002&2/"
    "chicang10004&公司研究&2001&4/zixuan1000&自选股资讯&1400&2/zixuan10001&公司公告&1003&2/"
    "zixuan10002&新闻信息&1004&2";
inline constexpr char kServiceAccount[] = "vq10880001";
inline constexpr char kCustomerLevel[] = "金卡客户";
inline constexpr char kPoints[] = "1280";
inline constexpr char kManager[] = "李华";
inline constexpr char kManagerPhone[] = "021-60000000";
inline constexpr char kHorizonCode[] = "1";
inline constexpr char kRiskCode[] = "2/稳健型";
inline constexpr char kServices[] = "汀舸服务";
inline constexpr int kUnknownCustomerError = -170;
inline constexpr char kUnknownCustomerMessage[] = "客户信息不存在";

// The reply's rows (GBK), title row first.
std::vector<std::vector<std::string>> customerInfoRows();

}  // namespace customer

// Answers kCustomerInfo, giving way to the mishaps the controls hold.
void installCustomerInfoScript(TestServer& server, const std::shared_ptr<AccountControls>& controls);

}  // namespace testserver
