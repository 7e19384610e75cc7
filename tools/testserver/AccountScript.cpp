#include "AccountScript.h"

#include "TestServer.h"

#include "platform/TextCodec.h"

#include <map>
#include <memory>

namespace testserver {
namespace account {

namespace {

constexpr char kMoneyUsableColumn[] = "2";
constexpr char kPositionCodeColumn[] = "0";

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

Rows positionRows() {
    return inGbk({{"证券代码", "证券名称", "股份余额", "可用股份", "成本价", "当前价", "股东代码", "交易所"},
                  {"600000", "浦发银行", "2000", "2000", "7.850", "8.120", "A123456789", "上海A股"},
                  {"000001", "平安银行", "1500", "1000", "11.300", "10.950", "0123456789", "深圳A股"},
                  {"601318", "中国平安", "300", "300", "45.200", "47.680", "A123456789", "上海A股"}});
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

}  // namespace

void installAccountScript(TestServer& server) {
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
    server.setTradeHandler(kPositionQuery, [](const TradeRequest& request) {
        return table(request, "StockIndex", kPositionCodeColumn, positionRows());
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
}

}  // namespace testserver
