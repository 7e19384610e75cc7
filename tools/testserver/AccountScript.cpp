#include "AccountScript.h"

#include "TestServer.h"

#include "platform/TextCodec.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>

namespace testserver {
namespace account {

namespace {

constexpr char kMoneyUsableColumn[] = "2";
constexpr char kPositionCodeColumn[] = "0";
constexpr char kTradeCodeColumn[] = "1";

Rows inGbk(std::initializer_list<std::initializer_list<const char*>> rows) {
    Rows out;
    for (const auto& row : rows) {
        std::vector<std::string> cells;
        for (const char* cell : row) cells.push_back(gbk(cell));
        out.push_back(std::move(cells));
    }
    return out;
}

}  // namespace

std::string gbk(const char* utf8) {
    return platform::utf8ToGb18030(utf8).value_or(std::string());
}

Rows bankRows() {
    return inGbk({{"银行代码", "银行名称", "币种代码", "币种名称", "银行密码"},
                  {"1001", "工商银行", "0", "人民币", "1"},
                  {"1002", "建设银行", "0", "人民币", "0"}});
}

Rows branchRows() {
    return inGbk({{"0101", "上海营业部", "0101"}, {"0102", "深圳营业部", "0102"}, {"8801", "融资融券", "8801"}});
}

Rows moreAccountRows() {
    return inGbk({{"资金账号", "主副标志", "币种代码", "币种", "状态", "备注", "银行代码", "银行名称", "银行密码"},
                  {"10880001", "1", "0", "人民币", "0", "", "1001", "工商银行", "1"},
                  {"10880011", "0", "0", "人民币", "0", "", "1002", "建设银行", "0"}});
}

Rows moneyRows() {
    return inGbk({{"币种", "资金余额", "可用资金", "可取资金", "总资产"},
                  {"人民币", "152340.50", "98760.25", "98760.25", "268415.75"}});
}

namespace {

struct PositionRecord {
    const char* code;
    const char* name;
    int balance;
    int usable;
    double cost;
    double price;
    const char* holder;
    const char* market;
};

constexpr char kShHolder[] = "A123456789";
constexpr char kSzHolder[] = "0123456789";
constexpr char kShMarket[] = "上海A股";
constexpr char kSzMarket[] = "深圳A股";

const PositionRecord kPositions[kPositionRecords] = {
    {"600000", "浦发银行", 2000, 2000, 7.850, 8.120, kShHolder, kShMarket},
    {"000001", "平安银行", 1500, 1000, 11.300, 10.950, kSzHolder, kSzMarket},
    {"601318", "中国平安", 300, 300, 45.200, 47.680, kShHolder, kShMarket},
    {"600036", "招商银行", 800, 800, 32.150, 33.420, kShHolder, kShMarket},
    {"600519", "贵州茅台", 100, 100, 1650.000, 1588.500, kShHolder, kShMarket},
    {"000858", "五粮液", 200, 200, 142.300, 145.880, kSzHolder, kSzMarket},
    {"601166", "兴业银行", 1200, 1200, 16.720, 16.950, kShHolder, kShMarket},
    {"600030", "中信证券", 900, 600, 21.480, 20.860, kShHolder, kShMarket},
    {"000333", "美的集团", 400, 400, 58.900, 61.230, kSzHolder, kSzMarket},
    {"000651", "格力电器", 500, 500, 38.600, 37.950, kSzHolder, kSzMarket},
    {"601398", "工商银行", 5000, 5000, 5.120, 5.360, kShHolder, kShMarket},
    {"601288", "农业银行", 6000, 6000, 3.780, 3.920, kShHolder, kShMarket},
    {"600276", "恒瑞医药", 700, 700, 44.500, 42.180, kShHolder, kShMarket},
    {"002415", "海康威视", 600, 300, 31.200, 32.050, kSzHolder, kSzMarket},
    {"600887", "伊利股份", 1000, 1000, 27.650, 28.140, kShHolder, kShMarket},
    {"601888", "中国中免", 150, 150, 88.300, 79.460, kShHolder, kShMarket},
    {"000002", "万科A", 1800, 1800, 9.870, 8.650, kSzHolder, kSzMarket},
    {"600048", "保利发展", 1300, 1300, 10.450, 10.980, kShHolder, kShMarket},
    {"601012", "隆基绿能", 900, 900, 22.600, 19.870, kShHolder, kShMarket},
    {"300750", "宁德时代", 100, 100, 188.000, 201.350, kSzHolder, kSzMarket},
    {"510050", "上证50ETF", 10000, 10000, 2.612, 2.705, kShHolder, kShMarket},
    {"510300", "沪深300ETF", 8000, 8000, 3.905, 3.968, kShHolder, kShMarket},
    {"159915", "创业板ETF", 6000, 6000, 2.148, 2.096, kSzHolder, kSzMarket},
    {"600900", "长江电力", 1100, 1100, 24.300, 26.780, kShHolder, kShMarket},
    {"601628", "中国人寿", 500, 500, 36.700, 38.250, kShHolder, kShMarket},
};

struct TradeRecord {
    int date;
    const char* code;
    const char* name;
    const char* side;
    double price;
    int volume;
};

const TradeRecord kHistoryTrades[] = {
    {20261201, "600000", "浦发银行", "买入", 7.820, 1000},
    {20261202, "000001", "平安银行", "买入", 11.250, 1500},
    {20261203, "600000", "浦发银行", "买入", 7.880, 1000},
    {20261204, "601318", "中国平安", "买入", 45.200, 300},
    {20261207, "000001", "平安银行", "卖出", 11.460, 500},
    {20261208, "600036", "招商银行", "买入", 32.150, 800},
    {20261209, "510050", "上证50ETF", "买入", 2.612, 10000},
    {20261210, "600519", "贵州茅台", "买入", 1650.000, 100},
    {20261210, "600030", "中信证券", "卖出", 21.300, 300},
    {20261211, "000858", "五粮液", "买入", 142.300, 200},
    {20261211, "601166", "兴业银行", "买入", 16.720, 1200},
    {20261214, "300750", "宁德时代", "买入", 188.000, 100},
    {20261214, "600030", "中信证券", "买入", 21.480, 600},
    {20261215, "601628", "中国人寿", "买入", 36.700, 500},
};

std::string accountFixed(double value, int places) {
    char text[48];
    std::snprintf(text, sizeof text, "%.*f", places, value);
    return text;
}

// Records [startPos - 1, startPos - 1 + maxCount) (startPos 0 as 1), the
// title row first on the first page.
Rows accountPageOf(const Rows& titles, const Rows& records, int startPos, int maxCount) {
    Rows out;
    if (startPos <= 0) out = titles;
    const std::size_t first = startPos <= 1 ? 0 : static_cast<std::size_t>(startPos - 1);
    const std::size_t count = maxCount > 0 ? static_cast<std::size_t>(maxCount) : 0;
    for (std::size_t i = first; i < records.size() && i < first + count; ++i) out.push_back(records[i]);
    return out;
}

}  // namespace

Rows positionTitles() {
    return inGbk({{"证券代码", "证券名称", "股份余额", "可用股份", "成本价", "当前价", "盈亏", "股东代码", "交易所"}});
}

Rows positionRows() {
    Rows out;
    for (const PositionRecord& p : kPositions) {
        const double profit = (p.price - p.cost) * p.balance;
        out.push_back({p.code, gbk(p.name), std::to_string(p.balance), std::to_string(p.usable), accountFixed(p.cost, 3),
                       accountFixed(p.price, 3), accountFixed(profit, 2), p.holder, gbk(p.market)});
    }
    return out;
}

Rows positionPage(int startPos, int maxCount) { return accountPageOf(positionTitles(), positionRows(), startPos, maxCount); }

Rows historyTradeTitles() {
    return inGbk({{"成交日期", "证券代码", "证券名称", "买卖标志", "成交价格", "成交数量", "成交金额", "合同编号"}});
}

Rows historyTradeRows() {
    Rows out;
    int contract = 5001;
    for (const TradeRecord& t : kHistoryTrades)
        out.push_back({std::to_string(t.date), t.code, gbk(t.name), gbk(t.side), accountFixed(t.price, 3),
                       std::to_string(t.volume), accountFixed(t.price * t.volume, 2), std::to_string(contract++)});
    return out;
}

namespace {

Rows accountTradesBetween(int begDate, int endDate) {
    Rows out;
    for (const auto& row : historyTradeRows()) {
        const int date = std::stoi(row[0]);
        if ((begDate > 0 && date < begDate) || (endDate > 0 && date > endDate)) continue;
        out.push_back(row);
    }
    return out;
}

}  // namespace

Rows historyTradePage(int begDate, int endDate, int startPos, int maxCount) {
    return accountPageOf(historyTradeTitles(), accountTradesBetween(begDate, endDate), startPos, maxCount);
}

int historyTradeCount(int begDate, int endDate) {
    return static_cast<int>(accountTradesBetween(begDate, endDate).size());
}

Rows fundMoneyRows() {
    return inGbk({{"币种", "资金余额", "可用资金", "冻结资金"}, {"人民币", "152340.50", "98760.25", "3580.00"}});
}

Rows infoRows() {
    return inGbk({{"3001", "沪指震荡收涨 成交额回升", "2026-12-14 09:35"},
                  {"3002", "央行开展逆回购操作", "2026-12-14 09:20"},
                  {"3003", "本周新股申购一览", "2026-12-13 18:00"}});
}

}  // namespace account

void AccountControls::failNext(int action, int errorNo, std::string message) {
    Mishap& m = m_next[action];
    m.fail = true;
    m.errorNo = errorNo;
    m.message = std::move(message);
}

void AccountControls::answerNextToKey(int action, std::int32_t key) {
    Mishap& m = m_next[action];
    m.otherKey = true;
    m.key = key;
}

AccountControls::Mishap AccountControls::take(int action) {
    const auto it = m_next.find(action);
    if (it == m_next.end()) return {};
    Mishap m = std::move(it->second);
    m_next.erase(it);
    return m;
}

namespace {

using namespace account;


std::vector<TradeReply> serviceLogin(const TradeRequest& request) {
    ReplyText reply = replyTo(request);
    reply.field("ErrorNo", "0")
        .field("ErrorMessage", gbk(kServiceLoginMessage))
        .field("password", kUserCheckKey);
    return compressedAnswer(reply);
}

// The account logged in on each trade connection, for the further-accounts query.
using Logins = std::map<int, std::string>;

std::vector<TradeReply> loginError(ReplyText& reply, int error, const char* message) {
    reply.field("ErrorNo", std::to_string(error)).field("ErrorMessage", gbk(message));
    return compressedAnswer(reply);
}

// The account a login names: a twelve-digit fund account that ends with one
// of the demo accounts stands for it.
std::string loginAccount(const std::string& sent) {
    constexpr std::size_t kFundAccountDigits = 12;
    for (const char* known : {kAccount, kNoMoreAccountsAccount, kLockedAccount}) {
        const std::string k(known);
        if (sent.size() == kFundAccountDigits && sent.compare(sent.size() - k.size(), k.size(), k) == 0 &&
            sent.find_first_not_of("0123456789") == std::string::npos)
            return k;
    }
    return sent;
}

std::vector<TradeReply> tradeLogin(const TradeRequest& request, Logins& logins, bool margin,
                                   const std::string& reserveMessage) {
    ReplyText reply = replyTo(request);
    const std::string account = loginAccount(request.field("account"));
    if (account == kLockedAccount) return loginError(reply, kLockedAccountError, kLockedAccountMessage);
    if (account != kAccount && account != kNoMoreAccountsAccount)
        return loginError(reply, kUnknownAccountError, kUnknownAccountMessage);
    if (request.field("password") != kPassword) return loginError(reply, kBadLoginError, kBadLoginMessage);
    logins[request.connection] = account;
    reply.field("ErrorNo", "0")
        .field("Token", margin ? kMarginToken : kToken)
        .field("UserName", gbk(kUserName))
        .field("FundAccount", kFundAccount)
        .field("KHBranch", kBranch)
        .field("UserCode", account)
        .field("LastNetAddr", kLastNetAddr)
        .field("LastLoginTime", kLastLoginTime)
        .field("YLXX", reserveMessage)
        .grid(bankRows());
    return compressedAnswer(reply);
}

std::vector<TradeReply> moreAccounts(const TradeRequest& request, const Logins& logins) {
    ReplyText reply = replyTo(request);
    const auto login = logins.find(request.connection);
    if (login == logins.end()) return loginError(reply, kNotLoggedInError, kNotLoggedInMessage);
    if (login->second == kNoMoreAccountsAccount) return loginError(reply, kMoreAccountsError, kMoreAccountsMessage);
    reply.field("ErrorNo", "0").grid(moreAccountRows());
    return compressedAnswer(reply);
}

std::vector<TradeReply> table(const TradeRequest& request, const char* indexKey, const char* index,
                              const Rows& rows) {
    ReplyText reply = replyTo(request);
    reply.field("ErrorNo", "0");
    if (indexKey) reply.field(indexKey, index);
    reply.grid(rows);
    return compressedAnswer(reply);
}

int accountFieldInt(const TradeRequest& request, const char* key) {
    const std::string text = request.field(key);
    return text.empty() ? 0 : std::atoi(text.c_str());
}

// A paged query's reply, or the mishap a test asked for.
std::vector<TradeReply> accountPagedTable(const TradeRequest& request, AccountControls& controls, const char* indexKey,
                                   const char* index, int total, const Rows& rows) {
    const AccountControls::Mishap mishap = controls.take(request.action);
    ReplyText reply;
    reply.field("Action", request.field("Action"))
        .field("IphoneKey", mishap.otherKey ? std::to_string(mishap.key) : request.field("IphoneKey"));
    if (request.hasField("Reqno")) reply.field("Reqno", request.field("Reqno"));
    if (mishap.fail) return loginError(reply, mishap.errorNo, mishap.message.c_str());
    reply.field("ErrorNo", "0").field(indexKey, index).field("MaxCount", std::to_string(total)).grid(rows);
    return compressedAnswer(reply);
}

}  // namespace

std::shared_ptr<AccountControls> installAccountScript(TestServer& server) {
    auto controls = std::make_shared<AccountControls>();
    server.setTradeHandler(kServiceLogin, serviceLogin);
    server.setTradeHandler(kServiceLoginPhone, serviceLogin);
    auto logins = std::make_shared<Logins>();
    // The reserved message as the server keeps it (GBK).
    auto reserve = std::make_shared<std::string>(gbk(kReserveMessage));
    server.setTradeHandler(kTradeLogin, [logins, reserve](const TradeRequest& request) {
        return tradeLogin(request, *logins, false, *reserve);
    });
    server.setTradeHandler(kMarginLogin, [logins, reserve](const TradeRequest& request) {
        return tradeLogin(request, *logins, true, *reserve);
    });
    server.setTradeHandler(kReserveMessageChange, [logins, reserve](const TradeRequest& request) {
        ReplyText reply = replyTo(request);
        if (logins->find(request.connection) == logins->end())
            return loginError(reply, kNotLoggedInError, kNotLoggedInMessage);
        const std::string title = request.field("Title");
        if (title.size() > kReserveMessageMaxBytes)
            return loginError(reply, kReserveMessageError, kReserveMessageTooLong);
        *reserve = title;
        reply.field("ErrorNo", "0").field("ErrorMessage", gbk(kReserveMessageChanged));
        return compressedAnswer(reply);
    });
    server.setTradeHandler(kMoreAccounts,
                           [logins](const TradeRequest& request) { return moreAccounts(request, *logins); });
    server.setTradeHandler(kBranchList, [](const TradeRequest& request) {
        ReplyText reply = replyTo(request);
        reply.field("ErrorNo", "0").field("accounttype", gbk(kAccountTypes)).grid(branchRows());
        return compressedAnswer(reply);
    });
    server.setTradeHandler(kSmsPassword, [](const TradeRequest& request) {
        ReplyText reply = replyTo(request);
        reply.field("ErrorNo", "0").field("AnswerNo", kAnswerNo);
        return compressedAnswer(reply);
    });
    server.setTradeHandler(kRegisterCheckCode, [](const TradeRequest& request) {
        ReplyText reply = replyTo(request);
        reply.field("ErrorNo", "0");
        return compressedAnswer(reply);
    });
    server.setTradeHandler(kRegisterAccount, [](const TradeRequest& request) {
        ReplyText reply = replyTo(request);
        if (request.field("CHKCODE") != kRegisterSmsCode)
            return loginError(reply, kRegisterError, kWrongSmsCodeMessage);
        if (request.field("Account") == kTakenServiceAccount)
            return loginError(reply, kRegisterError, kTakenServiceAccountMessage);
        reply.field("ErrorNo", "0");
        return compressedAnswer(reply);
    });
    server.setTradeHandler(kRegisterUserInfo, [](const TradeRequest& request) {
        ReplyText reply = replyTo(request);
        reply.field("ErrorNo", "0");
        return compressedAnswer(reply);
    });
    server.setTradeHandler(kMoneyQuery, [](const TradeRequest& request) {
        return table(request, "UsableIndex", kMoneyUsableColumn, moneyRows());
    });
    server.setTradeHandler(kPositionQuery, [controls](const TradeRequest& request) {
        const Rows rows = positionPage(accountFieldInt(request, "StartPos"), accountFieldInt(request, "MaxCount"));
        return accountPagedTable(request, *controls, "StockIndex", kPositionCodeColumn, kPositionRecords, rows);
    });
    server.setTradeHandler(kHistoryTradeQuery, [controls](const TradeRequest& request) {
        const int beg = accountFieldInt(request, "BeginDate");
        const int end = accountFieldInt(request, "EndDate");
        const Rows rows = historyTradePage(beg, end, accountFieldInt(request, "StartPos"), accountFieldInt(request, "MaxCount"));
        return accountPagedTable(request, *controls, "StockIndex", kTradeCodeColumn, historyTradeCount(beg, end), rows);
    });
    server.setTradeHandler(kFundMoneyQuery,
                           [](const TradeRequest& request) { return table(request, nullptr, nullptr, fundMoneyRows()); });
    server.setTradeHandler(kInfoList,
                           [](const TradeRequest& request) { return table(request, nullptr, nullptr, infoRows()); });

    auto nextContract = std::make_shared<int>(kFirstContract);
    server.setTradeHandler(kOrder, [nextContract](const TradeRequest& request) {
        ReplyText reply = replyTo(request);
        reply.field("ErrorNo", "0").field("ContactID", std::to_string((*nextContract)++));
        return compressedAnswer(reply);
    });
    // Actions that are not numbers all come here.
    server.setTradeHandler(-1, [](const TradeRequest& request) -> std::vector<TradeReply> {
        if (request.field("Action") != kCancelAction) return {};
        ReplyText reply;
        reply.field("Action", kCancelAction).field("IphoneKey", request.field("IphoneKey"));
        if (request.hasField("Reqno")) reply.field("Reqno", request.field("Reqno"));
        reply.field("ErrorNo", "0")
            .field("ErrorMessage", gbk(kCancelMessage))
            .field("ContactID", request.field("CONTACTID"));
        return compressedAnswer(reply);
    });
    return controls;
}

}  // namespace testserver
