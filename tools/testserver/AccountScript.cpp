#include "AccountScript.h"

#include "QuoteFeed.h"
#include "QuoteMarket.h"
#include "TestServer.h"

#include "platform/TextCodec.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>

namespace testserver {
namespace account {

namespace {

constexpr char kMoneyUsableColumn[] = "2";
constexpr char kPositionCodeColumn[] = "0";
constexpr char kPositionNameColumn[] = "1";
constexpr char kPositionUsableColumn[] = "3";
constexpr char kPositionCostColumn[] = "4";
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
                  {"1001", "星河银行", "0", "人民币", "1"},
                  {"1002", "明湖银行", "0", "人民币", "0"}});
}

Rows branchRows() {
    return inGbk({{"0101", "上海营业部", "0101"}, {"0102", "深圳营业部", "0102"}, {"8801", "融资融券", "8801"}});
}

Rows moreAccountRows() {
    return inGbk({{"资金账号", "主副标志", "币种代码", "币种", "状态", "备注", "银行代码", "银行名称", "银行密码"},
                  {"10880001", "1", "0", "人民币", "0", "", "1001", "星河银行", "1"},
                  {"10880011", "0", "0", "人民币", "0", "", "1002", "明湖银行", "0"}});
}

namespace {

// Thousandths of the currency unit with two decimals, rounded half up.
std::string accountCents(std::int64_t thousandths) {
    const std::int64_t cents = (thousandths >= 0 ? thousandths + 5 : thousandths - 5) / 10;
    char text[48];
    std::snprintf(text, sizeof text, "%s%lld.%02lld", cents < 0 ? "-" : "", static_cast<long long>(std::llabs(cents) / 100),
                  static_cast<long long>(std::llabs(cents) % 100));
    return text;
}

}  // namespace

Rows moneyRows(std::int64_t usableFunds) {
    const std::string usable = accountCents(usableFunds);
    Rows rows = inGbk({{"币种", "资金余额", "可用资金", "可取资金", "总资产"}, {"人民币", "152340.50", "", "", "268415.75"}});
    rows[1][2] = usable;
    rows[1][3] = usable;
    return rows;
}

namespace {

struct PositionRecord {
    const char* code;
    int balance;
    int usable;
    double cost;
    double price;
    const char* holder;
    const char* market;
};

constexpr const char* kShHolder = kShanghaiHolder;
constexpr const char* kSzHolder = kShenzhenHolder;
constexpr char kShMarket[] = "上海A股";
constexpr char kSzMarket[] = "深圳A股";

// Every code is a share, fund or bond of the default market; the names come
// from the quote side.
const PositionRecord kPositions[kPositionRecords] = {
    {"600000", 2000, 2000, 7.850, 8.120, kShHolder, kShMarket},
    {"000001", 1500, 1000, 11.300, 10.950, kSzHolder, kSzMarket},
    {"600010", 300, 300, 45.200, 47.680, kShHolder, kShMarket},
    {"600021", 800, 800, 32.150, 33.420, kShHolder, kShMarket},
    {"600035", 100, 100, 1650.000, 1588.500, kShHolder, kShMarket},
    {"000012", 200, 200, 142.300, 145.880, kSzHolder, kSzMarket},
    {"600059", 1200, 1200, 16.720, 16.950, kShHolder, kShMarket},
    {"600066", 900, 600, 21.480, 20.860, kShHolder, kShMarket},
    {"000025", 400, 400, 58.900, 61.230, kSzHolder, kSzMarket},
    {"000031", 500, 500, 38.600, 37.950, kSzHolder, kSzMarket},
    {"600072", 5000, 5000, 5.120, 5.360, kShHolder, kShMarket},
    {"600083", 6000, 6000, 3.780, 3.920, kShHolder, kShMarket},
    {"601100", 700, 700, 44.500, 42.180, kShHolder, kShMarket},
    {"002058", 600, 300, 31.200, 32.050, kSzHolder, kSzMarket},
    {"600002", 1000, 1000, 27.650, 28.140, kShHolder, kShMarket},
    {"688001", 150, 150, 88.300, 79.460, kShHolder, kShMarket},
    {"000002", 1800, 1800, 9.870, 8.650, kSzHolder, kSzMarket},
    {"600048", 1300, 1300, 10.450, 10.980, kShHolder, kShMarket},
    {"000047", 900, 900, 22.600, 19.870, kSzHolder, kSzMarket},
    {"300066", 100, 100, 188.000, 201.350, kSzHolder, kSzMarket},
    {"510050", 10000, 10000, 2.612, 2.705, kShHolder, kShMarket},
    {"900901", 8000, 8000, 3.905, 3.968, kShHolder, kShMarket},
    {"300101", 6000, 6000, 2.148, 2.096, kSzHolder, kSzMarket},
    {"000088", 1100, 1100, 24.300, 26.780, kSzHolder, kSzMarket},
    {"002099", 500, 500, 36.700, 38.250, kSzHolder, kSzMarket},
};

struct TradeRecord {
    int date;
    const char* code;
    const char* side;
    double price;
    int volume;
};

const TradeRecord kHistoryTrades[] = {
    {20261201, "600000", "买入", 7.820, 1000},
    {20261202, "000001", "买入", 11.250, 1500},
    {20261203, "600000", "买入", 7.880, 1000},
    {20261204, "600010", "买入", 45.200, 300},
    {20261207, "000001", "卖出", 11.460, 500},
    {20261208, "600021", "买入", 32.150, 800},
    {20261209, "510050", "买入", 2.612, 10000},
    {20261210, "600035", "买入", 1650.000, 100},
    {20261210, "600066", "卖出", 21.300, 300},
    {20261211, "000012", "买入", 142.300, 200},
    {20261211, "600059", "买入", 16.720, 1200},
    {20261214, "300066", "买入", 188.000, 100},
    {20261214, "600066", "买入", 21.480, 600},
    {20261215, "002099", "买入", 36.700, 500},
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

AccountBook::AccountBook() {
    for (const PositionRecord& p : kPositions) usableHoldings[p.code] = p.usable;
}

const QuoteFeed& defaultQuotes() {
    static const QuoteFeed quotes(QuoteMarket::Small());
    return quotes;
}

namespace {

// One name per code: the quote side's. A market that lacks one of the
// account's codes (a generated one) leaves it the default market's name.
std::string accountSecurityName(const std::string& code, const QuoteFeed& quotes) {
    const Security* s = quotes.tradable(code);
    if (!s) s = defaultQuotes().tradable(code);
    return s ? s->gbkName : std::string();
}

}  // namespace

Rows positionRows(const AccountBook& book, const QuoteFeed& quotes) {
    Rows out;
    for (const PositionRecord& p : kPositions) {
        const double profit = (p.price - p.cost) * p.balance;
        const auto usable = book.usableHoldings.find(p.code);
        out.push_back({p.code, accountSecurityName(p.code, quotes), std::to_string(p.balance),
                       std::to_string(usable == book.usableHoldings.end() ? 0 : usable->second), accountFixed(p.cost, 3),
                       accountFixed(p.price, 3), accountFixed(profit, 2), p.holder, gbk(p.market)});
    }
    return out;
}

Rows positionPage(int startPos, int maxCount, const AccountBook& book, const QuoteFeed& quotes) {
    return accountPageOf(positionTitles(), positionRows(book, quotes), startPos, maxCount);
}

Rows historyTradeTitles() {
    return inGbk({{"成交日期", "证券代码", "证券名称", "买卖标志", "成交价格", "成交数量", "成交金额", "合同编号"}});
}

Rows historyTradeRows(const QuoteFeed& quotes) {
    Rows out;
    int contract = 5001;
    for (const TradeRecord& t : kHistoryTrades)
        out.push_back({std::to_string(t.date), t.code, accountSecurityName(t.code, quotes), gbk(t.side), accountFixed(t.price, 3),
                       std::to_string(t.volume), accountFixed(t.price * t.volume, 2), std::to_string(contract++)});
    return out;
}

namespace {

Rows accountTradesBetween(int begDate, int endDate, const QuoteFeed& quotes = defaultQuotes()) {
    Rows out;
    for (const auto& row : historyTradeRows(quotes)) {
        const int date = std::stoi(row[0]);
        if ((begDate > 0 && date < begDate) || (endDate > 0 && date > endDate)) continue;
        out.push_back(row);
    }
    return out;
}

}  // namespace

Rows historyTradePage(int begDate, int endDate, int startPos, int maxCount, const QuoteFeed& quotes) {
    return accountPageOf(historyTradeTitles(), accountTradesBetween(begDate, endDate, quotes), startPos, maxCount);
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

std::vector<TradeReply> table(const TradeRequest& request, const Rows& rows) {
    ReplyText reply = replyTo(request);
    reply.field("ErrorNo", "0").grid(rows);
    return compressedAnswer(reply);
}

int accountFieldInt(const TradeRequest& request, const char* key) {
    const std::string text = request.field(key);
    return text.empty() ? 0 : std::atoi(text.c_str());
}

// A reply's start: the request's Action, its IphoneKey (or the one a test
// asked for) and its Reqno.
ReplyText accountReplyStart(const TradeRequest& request, const AccountControls::Mishap& mishap) {
    ReplyText reply;
    reply.field("Action", request.field("Action"))
        .field("IphoneKey", mishap.otherKey ? std::to_string(mishap.key) : request.field("IphoneKey"));
    if (request.hasField("Reqno")) reply.field("Reqno", request.field("Reqno"));
    return reply;
}

using IndexFields = std::vector<std::pair<const char*, const char*>>;

// A paged query's reply, or the mishap a test asked for.
std::vector<TradeReply> accountPagedTable(const TradeRequest& request, AccountControls& controls,
                                          const IndexFields& indexes, int total, const Rows& rows) {
    const AccountControls::Mishap mishap = controls.take(request.action);
    ReplyText reply = accountReplyStart(request, mishap);
    if (mishap.fail) return loginError(reply, mishap.errorNo, mishap.message.c_str());
    reply.field("ErrorNo", "0");
    for (const auto& [key, index] : indexes) reply.field(key, index);
    reply.field("MaxCount", std::to_string(total)).grid(rows);
    return compressedAnswer(reply);
}

// Every reply to an inquiry or an order hands the client a new token.
class AccountTokens {
public:
    std::string next() {
        char text[24];
        std::snprintf(text, sizeof text, "%.8s%08X", kToken, ++m_count);
        return text;
    }

private:
    unsigned m_count = 0;
};

// What the inquiry and order handlers share.
struct TradeDesk {
    std::shared_ptr<AccountControls> controls;
    const QuoteFeed* quotes = nullptr;
    AccountTokens tokens;
};

bool onShanghai(const Security& s) { return (s.type & 0xFF00) == 0x1100; }
// A shares have cents; B shares, bonds and funds thousandths.
int accountDecimals(const Security& s) { return (s.type & 0x000F) == 1 ? 2 : 3; }
std::string accountPrice(std::int64_t thousandths, int decimals) {
    return accountFixed(static_cast<double>(thousandths) / 1000.0, decimals);
}

// The day's limits in thousandths: the previous close ± kPriceLimitPercent,
// rounded half up to the price's last decimal.
std::pair<std::int64_t, std::int64_t> accountLimits(const Security& s) {
    const std::int64_t tick = accountDecimals(s) == 2 ? 10 : 1;
    auto limit = [&](int percent) {
        return (static_cast<std::int64_t>(s.prevClose) * percent + 50 * tick) / (100 * tick) * tick;
    };
    return {limit(100 - kPriceLimitPercent), limit(100 + kPriceLimitPercent)};
}

// A decimal text in thousandths; -1 when it is none.
std::int64_t accountThousandths(const std::string& text) {
    if (text.empty()) return -1;
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    if (end != text.c_str() + text.size() || !std::isfinite(value) || value < 0 || value > 1e9) return -1;
    return std::llround(value * 1000.0);
}

// A whole positive number; 0 when the text is none.
int accountQuantity(const std::string& text) {
    if (text.empty()) return 0;
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    if (end != text.c_str() + text.size() || value <= 0 || value > 1000000000L) return 0;
    return static_cast<int>(value);
}

std::vector<TradeReply> accountRefusal(ReplyText& reply, int error, const std::string& message,
                                       const std::string& token) {
    reply.field("ErrorNo", std::to_string(error)).field("ErrorMessage", gbk(message.c_str())).field("Token", token);
    return compressedAnswer(reply);
}

std::vector<TradeReply> priceInquiry(const TradeRequest& request, TradeDesk& desk, bool buy) {
    const AccountControls::Mishap mishap = desk.controls->take(request.action);
    ReplyText reply = accountReplyStart(request, mishap);
    if (mishap.fail) return loginError(reply, mishap.errorNo, mishap.message.c_str());
    const std::string code = request.field("StockCode");
    const Security* s = desk.quotes->tradable(code);
    if (!s) return accountRefusal(reply, kUnknownCodeError, kUnknownCodeMessage, desk.tokens.next());

    const QuoteFeed& feed = *desk.quotes;
    const QuoteFeed::DayFigures day = feed.figuresOn(*s, feed.day(), feed.minute());
    const QuoteFeed::Levels levels = feed.levelsOn(*s, feed.day(), feed.minute());
    const int decimals = accountDecimals(*s);
    std::vector<std::string> values = {std::to_string(day.volume),
                                       accountPrice(levels.bid[0].price, decimals),
                                       std::to_string(levels.bid[0].volume),
                                       accountPrice(levels.ask[0].price, decimals),
                                       std::to_string(levels.ask[0].volume),
                                       accountPrice(s->prevClose, decimals),
                                       accountPrice(day.high, decimals),
                                       accountPrice(day.low, decimals)};
    for (const auto* side : {&levels.bid, &levels.ask})
        for (std::size_t k = 1; k < side->size(); ++k) {
            values.push_back(accountPrice((*side)[k].price, decimals));
            values.push_back(std::to_string((*side)[k].volume));
        }
    std::string buySell;
    for (const std::string& value : values) buySell += (buySell.empty() ? "" : "|") + value;

    const AccountBook& book = desk.controls->book();
    std::int64_t maximum = 0;
    if (buy) {
        std::int64_t price = accountThousandths(request.field("Price"));
        if (price <= 0) price = levels.ask[0].price > 0 ? levels.ask[0].price : day.last;
        if (price > 0) maximum = book.usableFunds / (price * 100) * 100;
    } else {
        const auto holding = book.usableHoldings.find(code);
        if (holding != book.usableHoldings.end()) maximum = holding->second;
    }
    const bool shanghai = onShanghai(*s);
    Rows holders = inGbk({{"股东代码", "帐号类别", buy ? "可买数量" : "可卖数量"}});
    holders.push_back({shanghai ? kShanghaiHolder : kShenzhenHolder, shanghai ? kShanghaiHolderType : kShenzhenHolderType,
                       std::to_string(maximum)});
    holders.push_back({shanghai ? kShenzhenHolder : kShanghaiHolder, shanghai ? kShenzhenHolderType : kShanghaiHolderType, "0"});

    reply.field("ErrorNo", "0")
        .field("StockCode", code)
        .field("Title", s->gbkName)
        .field("Price", accountPrice(day.last, decimals))
        .field("Volume", std::to_string(decimals))
        .field("BuySell", buySell)
        .field("Token", desk.tokens.next())
        .grid(holders);
    return compressedAnswer(reply);
}

std::vector<TradeReply> order(const TradeRequest& request, TradeDesk& desk) {
    const AccountControls::Mishap mishap = desk.controls->take(request.action);
    ReplyText reply = accountReplyStart(request, mishap);
    if (mishap.fail) return loginError(reply, mishap.errorNo, mishap.message.c_str());
    const std::string token = desk.tokens.next();
    const std::string code = request.field("StockCode");
    const Security* s = desk.quotes->tradable(code);
    if (!s) return accountRefusal(reply, kUnknownCodeError, kUnknownCodeMessage, token);
    const std::string direction = request.field("Direction");
    if (direction != "B" && direction != "S") return accountRefusal(reply, kBadOrderError, kBadDirectionMessage, token);
    const bool buy = direction == "B";
    const int volume = accountQuantity(request.field("Volume"));
    if (volume <= 0) return accountRefusal(reply, kBadOrderError, kBadVolumeMessage, token);
    if (buy && volume % 100 != 0) return accountRefusal(reply, kBadOrderError, kOddLotBuyMessage, token);
    const std::int64_t price = accountThousandths(request.field("Price"));
    const auto [lower, upper] = accountLimits(*s);
    const int decimals = accountDecimals(*s);
    if (price < lower || price > upper)
        return accountRefusal(reply, kPriceLimitError,
                              std::string(kPriceLimitMessage) + "(" + accountPrice(lower, decimals) + "-" +
                                  accountPrice(upper, decimals) + ")",
                              token);
    const std::string holder = request.field("WTAccount");
    if (holder != (onShanghai(*s) ? kShanghaiHolder : kShenzhenHolder))
        return accountRefusal(reply, kWrongHolderError, kWrongHolderMessage, token);

    AccountBook& book = desk.controls->book();
    if (buy) {
        const std::int64_t cost = price * volume;
        if (cost > book.usableFunds) return accountRefusal(reply, kFundsTooLowError, kFundsTooLowMessage, token);
        book.usableFunds -= cost;
    } else {
        int& holding = book.usableHoldings[code];
        if (volume > holding) return accountRefusal(reply, kHoldingTooLowError, kHoldingTooLowMessage, token);
        holding -= volume;
    }
    const int contract = book.nextContract++;
    book.orders.push_back({contract, code, s->gbkName, buy, price, volume, holder, request.field("WTAccountType")});
    const std::string number = std::to_string(contract);
    reply.field("ErrorNo", "0")
        .field("ContactID", number)
        .field("ErrorMessage", gbk((std::string(kOrderAcceptedMessage) + number).c_str()))
        .field("Token", token);
    return compressedAnswer(reply);
}

}  // namespace

std::shared_ptr<AccountControls> installAccountScript(TestServer& server, const QuoteFeed* quotes) {
    auto controls = std::make_shared<AccountControls>();
    auto desk = std::make_shared<TradeDesk>();
    desk->controls = controls;
    desk->quotes = quotes ? quotes : &defaultQuotes();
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
    server.setTradeHandler(kMoneyQuery, [controls](const TradeRequest& request) {
        const AccountControls::Mishap mishap = controls->take(request.action);
        ReplyText reply = accountReplyStart(request, mishap);
        if (mishap.fail) return loginError(reply, mishap.errorNo, mishap.message.c_str());
        reply.field("ErrorNo", "0").field("UsableIndex", kMoneyUsableColumn).grid(moneyRows(controls->book().usableFunds));
        return compressedAnswer(reply);
    });
    server.setTradeHandler(kPositionQuery, [controls, desk](const TradeRequest& request) {
        const Rows rows = positionPage(accountFieldInt(request, "StartPos"), accountFieldInt(request, "MaxCount"),
                                       controls->book(), *desk->quotes);
        return accountPagedTable(request, *controls,
                                 {{"StockIndex", kPositionCodeColumn},
                                  {"StockNameIndex", kPositionNameColumn},
                                  {"KYIndex", kPositionUsableColumn},
                                  {"KeepPriceIndex", kPositionCostColumn}},
                                 kPositionRecords, rows);
    });
    server.setTradeHandler(kHistoryTradeQuery, [controls, desk](const TradeRequest& request) {
        const int beg = accountFieldInt(request, "BeginDate");
        const int end = accountFieldInt(request, "EndDate");
        const Rows rows = historyTradePage(beg, end, accountFieldInt(request, "StartPos"),
                                           accountFieldInt(request, "MaxCount"), *desk->quotes);
        return accountPagedTable(request, *controls, {{"StockIndex", kTradeCodeColumn}}, historyTradeCount(beg, end), rows);
    });
    server.setTradeHandler(kBuyInquiry, [desk](const TradeRequest& request) { return priceInquiry(request, *desk, true); });
    server.setTradeHandler(kSellInquiry, [desk](const TradeRequest& request) { return priceInquiry(request, *desk, false); });
    server.setTradeHandler(kFundMoneyQuery,
                           [](const TradeRequest& request) { return table(request, fundMoneyRows()); });
    server.setTradeHandler(kInfoList,
                           [](const TradeRequest& request) { return table(request, infoRows()); });

    server.setTradeHandler(kOrder, [desk](const TradeRequest& request) { return order(request, *desk); });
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
