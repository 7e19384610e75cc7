/*
 * Plays the trade side of a broker for a client under test: each trade action gets a handler on
 * the TestServer that builds its text reply from fixed tables and a changeable account book. A
 * handler first takes the mishap a test may have queued for its action, then echoes the request's
 * action and key, then adds fields and a grid. Orders and cancels move the usable funds and
 * holdings in the book, and later inquiries, money tables and position tables read them from
 * there. The handlers share the book, the logins by connection, the saved accounts by device and
 * the token counter through shared pointers that installAccountScript() hands them. Literals are
 * UTF-8 here and turn into GBK on their way into a reply.
 */
#include "AccountScript.h"
#include "AccountScriptParts.h"
#include "MarginScript.h"
#include "MoneyScript.h"

#include "CustomerInfoScript.h"
#include "FundPlanScript.h"
#include "FundPortfolioScript.h"
#include "FundScript.h"
#include "QuoteFeed.h"
#include "QuoteMarket.h"
#include "TestServer.h"

#include "platform/TextCodec.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace testserver {
namespace account {

namespace {

// These column numbers go to the client as text, and each must equal the place of its column in
// the title row of its table. 可用资金 is the third title in moneyRows(), hence "2". Moving a title
// without its number makes the client read another column.
constexpr char kMoneyUsableColumn[] = "2";
constexpr char kPositionCodeColumn[] = "0";
constexpr char kPositionNameColumn[] = "1";
constexpr char kPositionHeldColumn[] = "2";
constexpr char kPositionUsableColumn[] = "3";
constexpr char kPositionCostColumn[] = "4";
// The history trades begin with the date, which accountBetween() reads from the first cell, so the
// code comes second.
constexpr char kTradeCodeColumn[] = "1";

}  // namespace

// A cell that cannot be converted stays in its row as an empty text, so the columns after it keep
// their numbers.
Rows inGbk(std::initializer_list<std::initializer_list<const char*>> rows) {
    Rows out;
    for (const auto& row : rows) {
        std::vector<std::string> cells;
        for (const char* cell : row) cells.push_back(gbk(cell));
        out.push_back(std::move(cells));
    }
    return out;
}

// GB18030 extends GBK, so a text made of GBK characters gets the same bytes in both. A text that
// fails to convert becomes empty and raises no error.
std::string gbk(const char* utf8) {
    return platform::utf8ToGb18030(utf8).value_or(std::string());
}

// 星河银行 asks for the bank password moving money in and for the balance
// ("35"); 明湖银行's "4" asks for it every time.
Rows bankRows() {
    // tradeLogin() names these columns to the client as 0 to 4 in this order, so a new column
    // belongs at the end.
    return inGbk({{"银行代码", "银行名称", "币种代码", "币种名称", "银行密码"},
                  {"1001", "星河银行", "0", "人民币", "35"},
                  {"1002", "明湖银行", "0", "人民币", "4"}});
}

// Keeps the five columns of bankRows(), because tradeLogin() sends the same column numbers for
// both kinds of login.
Rows marginBankRows() {
    return inGbk({{"银行代码", "银行名称", "币种代码", "币种名称", "银行密码"}, {"1001", "星河银行", "0", "人民币", "3"}});
}

// The rows carry no title row. savedBranch() takes the first cell as the branch code and the
// second as its GBK name. An unknown broker gives no rows, and branchList() turns that into a
// refusal.
Rows branchRows(const std::string& broker) {
    if (broker == kBroker)
        return inGbk({{"0101", "上海营业部", "0101"}, {"0102", "深圳营业部", "0102"}, {"8801", "融资融券", "8801"}});
    if (broker == kComBroker) return inGbk({{"0201", "杭州营业部", "0201"}, {"0202", "南京营业部", "0202"}});
    return {};
}

Rows brokerRows() { return inGbk({{kBroker, "星河证券"}, {kComBroker, "明湖证券"}}); }

// The row a device's list starts with: account, account type, branch code, branch name and a last
// cell "0". addSavedAccount() appends rows of the same shape, and savedRow() finds a row by its
// first three cells.
Rows savedAccountRows() { return inGbk({{kAccount, "ZJACCOUNT", kBranch, "上海营业部", "0"}}); }

// moreAccounts() names columns 0, 2, 3, 6, 7 and 8 of this table. The columns between them travel
// unnamed but still count, so none can be dropped without renumbering the others.
Rows moreAccountRows() {
    return inGbk({{"资金账号", "主副标志", "币种代码", "币种", "状态", "备注", "银行代码", "银行名称", "银行密码"},
                  {"10880001", "1", "0", "人民币", "0", "", "1001", "星河银行", "35"},
                  {"10880011", "0", "0", "人民币", "0", "", "1002", "明湖银行", "4"},
                  {"10880012", "0", "1", "美元", "0", "", "1002", "明湖银行", "4"}});
}

// Integer division cuts towards zero, so 5 is added or taken away by sign and halves move away
// from zero: 12345 becomes 1235 cents, "12.35", and -12345 becomes "-12.35".
std::string accountCents(std::int64_t thousandths) {
    const std::int64_t cents = (thousandths >= 0 ? thousandths + 5 : thousandths - 5) / 10;
    char text[48];
    // The sign is written apart from the digits because a small negative amount has a whole part
    // of 0, which carries no sign: -50 thousandths are -5 cents and print as "-0.05".
    std::snprintf(text, sizeof text, "%s%lld.%02lld", cents < 0 ? "-" : "", static_cast<long long>(std::llabs(cents) / 100),
                  static_cast<long long>(std::llabs(cents) % 100));
    return text;
}

// One title row and one currency row. The amounts start as empty cells and are filled in
// afterwards, since inGbk() takes plain literals. Both parameters are in thousandths.
Rows moneyRows(std::int64_t usableFunds, std::int64_t balance) {
    // In thousandths: 268415.75 is the total at a balance of kFundBalance.
    constexpr std::int64_t kTotalAssets = 268415750;
    const std::string usable = accountCents(usableFunds);
    Rows rows = inGbk({{"币种", "资金余额", "可用资金", "可取资金", "总资产"}, {"人民币", "", "", "", ""}});
    rows[1][1] = accountCents(balance);
    rows[1][2] = usable;
    rows[1][3] = usable;
    // Moves the total by as much as the balance has moved from kFundBalance, so a transfer of
    // 1000.00 out lowers both by 1000.00. An open order lowers the usable funds alone and leaves
    // the total as it was.
    rows[1][4] = accountCents(kTotalAssets + balance - kFundBalance);
    return rows;
}

namespace {

// Prices here are doubles in whole currency units, unlike the thousandths of the orders. The
// usable quantity is just the opening one: the book copies it when built, and positionRows() then
// reads the book. The market is UTF-8 and is converted when the row is made.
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

// The date is yyyymmdd as a number. The side is UTF-8 and must be exactly 买入 or 卖出, as
// accountLedger() compares it to tell a buy from a sale.
struct TradeRecord {
    int date;
    const char* code;
    const char* side;
    double price;
    int volume;
};

// The place in this list gives a trade its contract number, 5001 for the first and 5014 for the
// last, so a row put in the middle renumbers those after it. Rows of the same day also keep this
// order in the ledger.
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

// The day's orders placed before the server started. Their open parts are
// held back already: 903's 3580.00 is the fund money table's frozen funds,
// and the open sells are what the positions' available quantities lack.
struct EarlierOrder {
    // AccountBook::find() searches these orders before the ones placed later, so the numbers must
    // stay apart from those nextContract hands out; otherwise a cancel would reach the earlier
    // order.
    int contract;
    const char* time;
    const char* code;
    bool buy;
    std::int64_t price;  // thousandths
    int volume;
    // Shares done so far. The volume less this is the open part, which a cancel gives back.
    int filled;
    bool cancelled;
};

// The open parts must agree with the opening figures. Order 903 holds 7.160 * 500 = 3580.00. Order
// 902 leaves 1000 usable of 1500, 904 has 300 of its 500 open and leaves 600 of 900, and 906
// leaves 300 of 600. Order 905 is cancelled and 901 and 907 are filled, so these hold nothing
// back.
const EarlierOrder kEarlierOrderList[kEarlierOrders] = {
    {901, "09:31:05", "600072", false, 12800, 1000, 1000, false},
    {902, "09:45:12", "000001", false, 10600, 500, 0, false},
    {903, "10:02:40", "600000", true, 7160, 500, 0, false},
    {904, "10:15:33", "600066", false, 5300, 500, 200, false},
    {905, "10:30:08", "000012", true, 33000, 100, 0, true},
    {906, "10:41:27", "002058", false, 38500, 300, 0, false},
    {907, "10:52:19", "510050", true, 2505, 1000, 1000, false},
};

}  // namespace

// For figures kept as doubles. Amounts already held in integers go through accountCents(), which
// rounds without binary fractions.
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
    // Positions count from 1, and 0 means the first record as well, the difference being that 0
    // also brings the titles. A startPos of 11 with a maxCount of 10 gives records[10] to
    // records[19].
    const std::size_t first = startPos <= 1 ? 0 : static_cast<std::size_t>(startPos - 1);
    // A maxCount of zero or less gives no records, so at startPos 0 the page is the titles alone.
    // A request without "MaxCount" arrives here as 0.
    const std::size_t count = maxCount > 0 ? static_cast<std::size_t>(maxCount) : 0;
    // Bounded by the records as well as by the page, so a start past the end gives an empty page
    // and the last page may be short.
    for (std::size_t i = first; i < records.size() && i < first + count; ++i) out.push_back(records[i]);
    return out;
}

// The order is tied to the kPosition...Column numbers and to the cells positionRows() pushes; all
// three must change together.
Rows positionTitles() {
    return inGbk({{"证券代码", "证券名称", "股份余额", "可用股份", "成本价", "当前价", "盈亏", "股东代码", "交易所"}});
}

// Built on the first call and kept until the program ends, so the desk may hold a pointer to it
// without owning it.
const QuoteFeed& defaultQuotes() {
    static const QuoteFeed quotes(QuoteMarket::Small());
    return quotes;
}

// One name per code: the quote side's. A market that lacks one of the
// account's codes (a generated one) leaves it the default market's name.
std::string accountSecurityName(const std::string& code, const QuoteFeed& quotes) {
    const Security* s = quotes.tradable(code);
    if (!s) s = defaultQuotes().tradable(code);
    // A code that neither market knows gets an empty name; the row itself is still made.
    return s ? s->gbkName : std::string();
}

// Tells the exchange by the first digit alone, for places that have a code but no Security:
// 510050, 600000 and 900901 are Shanghai, 000001 and 300066 are not. An empty code counts as not
// Shanghai.
bool onShanghaiCode(const std::string& code) {
    return !code.empty() && (code[0] == '5' || code[0] == '6' || code[0] == '9');
}

// Loads the opening quantities and the earlier orders. The quantities in the table already lack
// the open sells, so nothing is held back a second time while the orders are added.
AccountBook::AccountBook() {
    for (const PositionRecord& p : kPositions) usableHoldings[p.code] = p.usable;
    for (const EarlierOrder& e : kEarlierOrderList) {
        AccountOrder o;
        o.contract = e.contract;
        o.code = e.code;
        o.gbkName = accountSecurityName(e.code, defaultQuotes());
        o.buy = e.buy;
        o.price = e.price;
        o.volume = e.volume;
        const bool shanghai = onShanghaiCode(e.code);
        // Holder account and type both follow from the code's exchange. cancelOrders() compares
        // the holder with the account a cancel names, so a wrong one here would make the order
        // impossible to cancel by account.
        o.holder = shanghai ? kShanghaiHolder : kShenzhenHolder;
        o.holderType = shanghai ? kShanghaiHolderType : kShenzhenHolderType;
        o.time = e.time;
        o.filled = e.filled;
        o.cancelled = e.cancelled;
        earlierOrders.push_back(std::move(o));
    }
    openMoney(*this);
}

// Gives a pointer into the book's own list, so a change through it changes the book, or null for
// an account the book does not have.
FundAccountMoney* AccountBook::fundAccount(const std::string& account) {
    for (FundAccountMoney& a : fundAccounts)
        if (a.account == account) return &a;
    return nullptr;
}

// The main account's usable money lives in usableFunds, the same figure orders draw on, while the
// other accounts keep theirs in their own record. Going through here keeps balance and usable
// money in step. Nothing here stops either from falling below zero, so a caller taking money out
// must check first.
void AccountBook::addFunds(FundAccountMoney& a, std::int64_t delta) {
    a.balance += delta;
    (a.main ? usableFunds : a.usable) += delta;
}

// Compares the number as text, so "903" finds order 903 and "0903" finds none. Earlier orders come
// before later ones. The result points into the book's lists, so use it before another order is
// added; null means no such order.
AccountOrder* AccountBook::find(const std::string& contract) {
    for (auto* list : {&earlierOrders, &orders})
        for (AccountOrder& o : *list)
            if (std::to_string(o.contract) == contract) return &o;
    return nullptr;
}

// Joins the fixed holdings with the book: the usable quantity is the one figure that follows
// orders and cancels, while balance, price and profit stay as listed.
Rows positionRows(const AccountBook& book, const QuoteFeed& quotes) {
    Rows out;
    for (const PositionRecord& p : kPositions) {
        // For 600000 this is (8.120 - 7.850) * 2000 = 540.00. A price under the cost gives a
        // negative figure.
        const double profit = (p.price - p.cost) * p.balance;
        // A code absent from the book is shown with 0 usable shares; find() is used because the
        // book is const and must not gain an entry.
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
    // Numbers are given before any date filter, so a trade keeps its contract number whatever
    // dates are asked for.
    int contract = 5001;
    for (const TradeRecord& t : kHistoryTrades)
        out.push_back({std::to_string(t.date), t.code, accountSecurityName(t.code, quotes), gbk(t.side), accountFixed(t.price, 3),
                       std::to_string(t.volume), accountFixed(t.price * t.volume, 2), std::to_string(contract++)});
    return out;
}

// The rows whose date (the first cell, yyyymmdd) lies in begDate to endDate
// (0: no bound).
Rows accountBetween(const Rows& rows, int begDate, int endDate) {
    Rows out;
    for (const auto& row : rows) {
        // std::stoi throws on a cell that does not begin with a number, so title rows must stay
        // out. The callers here filter bare records and let accountPageOf() add the titles
        // afterwards.
        const int date = std::stoi(row[0]);
        // Both ends are included, and each bound applies only when above 0: 20261210 to 20261211
        // keeps four of the history trades, and 0 to 0 keeps them all.
        if ((begDate > 0 && date < begDate) || (endDate > 0 && date > endDate)) continue;
        out.push_back(row);
    }
    return out;
}

namespace {

Rows accountTradesBetween(int begDate, int endDate, const QuoteFeed& quotes = defaultQuotes()) {
    return accountBetween(historyTradeRows(quotes), begDate, endDate);
}

}  // namespace

Rows historyTradePage(int begDate, int endDate, int startPos, int maxCount, const QuoteFeed& quotes) {
    return accountPageOf(historyTradeTitles(), accountTradesBetween(begDate, endDate, quotes), startPos, maxCount);
}

// The total for the client's paging. It counts with the default quotes because names have no
// influence on how many trades fall between the dates.
int historyTradeCount(int begDate, int endDate) {
    return static_cast<int>(accountTradesBetween(begDate, endDate).size());
}

// Balance and usable money come from the caller in thousandths; the frozen cell is the fixed sum
// of order 903.
Rows fundMoneyRows(std::int64_t usableFunds, std::int64_t balance) {
    Rows rows = inGbk({{"币种", "资金余额", "可用资金", "冻结资金"}, {"人民币", "", "", "3580.00"}});
    rows[1][1] = accountCents(balance);
    rows[1][2] = accountCents(usableFunds);
    return rows;
}

Rows infoRows() {
    return inGbk({{"3001", "沪指震荡收涨 成交额回升", "2026-12-14 09:35"},
                  {"3002", "央行开展逆回购操作", "2026-12-14 09:20"},
                  {"3003", "本周新股申购一览", "2026-12-13 18:00"}});
}

}  // namespace account

AccountControls::AccountControls() : m_funds(std::make_unique<account::FundBook>()) {}
// Defaulted here, where FundBook must be a complete type, since a unique_ptr needs one to delete
// what it holds.
AccountControls::~AccountControls() = default;

account::FundBook& AccountControls::funds() { return *m_funds; }
const account::FundBook& AccountControls::funds() const { return *m_funds; }

// Queues a failure for the next replies to this action. One entry exists per action, so a second
// call replaces the error, text and count of the first. The message is UTF-8; loginError()
// converts it when the reply is made.
void AccountControls::failNext(int action, int errorNo, std::string message, int times) {
    Mishap& m = m_next[action];
    m.fail = true;
    m.errorNo = errorNo;
    m.message = std::move(message);
    // A count of zero or less still fails one reply.
    m.times = std::max(1, times);
}

// Changes only the key part of the action's entry, so a failure queued for the same action remains
// and one reply can both fail and carry the other key.
void AccountControls::answerNextToKey(int action, std::int32_t key) {
    Mishap& m = m_next[action];
    m.otherKey = true;
    m.key = key;
}

// Uses up one turn of the action's entry, so a handler must call it once for each request. An
// action with nothing queued gets a default Mishap, and the reply goes its normal way.
AccountControls::Mishap AccountControls::take(int action) {
    const auto it = m_next.find(action);
    if (it == m_next.end()) return {};
    Mishap m = it->second;
    // The copy was made before the count drops, so the last turn still returns the full mishap.
    // With times at 2, the first call leaves 1 and the second erases the entry.
    if (--it->second.times <= 0) m_next.erase(it);
    return m;
}

namespace {

using account::AccountBook;
using account::AccountOrder;
using account::FundAccountMoney;
using account::Rows;
using account::TradeRecord;
using account::accountBetween;
using account::accountCents;
using account::accountFixed;
using account::accountPageOf;
using account::accountSecurityName;
using account::bankRows;
using account::branchRows;
using account::brokerRows;
using account::defaultQuotes;
using account::fundTransferFlowRows;
using account::fundTransferFlowTitles;
using account::gbk;
using account::historyTradeCount;
using account::historyTradePage;
using account::inGbk;
using account::infoRows;
using account::kAccount;
using account::kAccountAddedMessage;
using account::kAccountDeletedMessage;
using account::kAccountNotSavedError;
using account::kAccountNotSavedMessage;
using account::kAccountSavedError;
using account::kAccountSavedMessage;
using account::kAccountTypeError;
using account::kAccountTypeMessage;
using account::kAccountTypes;
using account::kAddAccount;
using account::kAllotmentQuery;
using account::kAlreadyCancelledError;
using account::kAlreadyCancelledMessage;
using account::kAnswerNo;
using account::kBadComPasswordError;
using account::kBadComPasswordMessage;
using account::kBadDirectionMessage;
using account::kBadLoginError;
using account::kBadLoginMessage;
using account::kBadOrderError;
using account::kBadVolumeMessage;
using account::kBranch;
using account::kBranchList;
using account::kBroker;
using account::kBrokerList;
using account::kBuyInquiry;
using account::kCancel;
using account::kCancelAction;
using account::kCancelMessage;
using account::kCancellableQuery;
using account::kCentralBranch;
using account::kComAccountTypes;
using account::kComBroker;
using account::kDeleteAccount;
using account::kDeliveryQuery;
using account::kFundAccount;
using account::kFundCollectionAccountType;
using account::kFundCollectionQuery;
using account::kFundFlowQuery;
using account::kFundsTooLowError;
using account::kFundsTooLowMessage;
using account::kHistoryTradeQuery;
using account::kHistoryTrades;
using account::kHoldTime;
using account::kHolderQuery;
using account::kHoldingTooLowError;
using account::kHoldingTooLowMessage;
using account::kHsString;
using account::kInfoList;
using account::kLastLoginTime;
using account::kLastNetAddr;
using account::kLockedAccount;
using account::kLockedAccountError;
using account::kLockedAccountMessage;
using account::kMarginLogin;
using account::kMarginToken;
using account::kMoneyQuery;
using account::kMoneyUsableColumn;
using account::kMoreAccounts;
using account::kMoreAccountsError;
using account::kMoreAccountsMessage;
using account::kNoMoreAccountsAccount;
using account::kNotCancellableError;
using account::kNotCancellableMessage;
using account::kNotLoggedInError;
using account::kNotLoggedInMessage;
using account::kOddLotBuyMessage;
using account::kOrder;
using account::kOrderAcceptedMessage;
using account::kOsKey;
using account::kPositionCodeColumn;
using account::kPositionCostColumn;
using account::kPositionHeldColumn;
using account::kPositionNameColumn;
using account::kPositionQuery;
using account::kPositionRecords;
using account::kPositionUsableColumn;
using account::kPriceLimitError;
using account::kPriceLimitMessage;
using account::kPriceLimitPercent;
using account::kRegisterAccount;
using account::kRegisterCheckCode;
using account::kRegisterError;
using account::kRegisterSmsCode;
using account::kRegisterUserInfo;
using account::kReserveMessage;
using account::kReserveMessageChange;
using account::kReserveMessageChanged;
using account::kReserveMessageError;
using account::kReserveMessageMaxBytes;
using account::kReserveMessageTooLong;
using account::kRiskLevel;
using account::kSavedAccounts;
using account::kSellInquiry;
using account::kServiceLogin;
using account::kServiceLoginMessage;
using account::kServiceLoginPhone;
using account::kShanghaiHolder;
using account::kShanghaiHolderType;
using account::kShenzhenHolder;
using account::kShenzhenHolderType;
using account::kSmsPassword;
using account::kTakenServiceAccount;
using account::kTakenServiceAccountMessage;
using account::kTodayOrderQuery;
using account::kTodayTradeQuery;
using account::kToken;
using account::kTradeCodeColumn;
using account::kTradeLogin;
using account::kUnknownAccountError;
using account::kUnknownAccountMessage;
using account::kUnknownBranchError;
using account::kUnknownBranchMessage;
using account::kUnknownBrokerError;
using account::kUnknownBrokerMessage;
using account::kUnknownCodeError;
using account::kUnknownCodeMessage;
using account::kUnknownContractError;
using account::kUnknownContractMessage;
using account::kUserCheckKey;
using account::kUserName;
using account::kWrongHolderError;
using account::kWrongHolderMessage;
using account::kWrongSmsCodeMessage;
using account::marginBankRows;
using account::moneyRows;
using account::moreAccountRows;
using account::onShanghaiCode;
using account::savedAccountRows;

// Answers both service logins with success whatever the request holds; the key the client gets
// travels in the "password" field.
std::vector<TradeReply> serviceLogin(ReplyText& reply) {
    reply.field("ErrorNo", "0")
        .field("ErrorMessage", gbk(kServiceLoginMessage))
        .field("password", kUserCheckKey);
    return compressedAnswer(reply);
}

using Logins = AccountLogins;

}  // namespace

// Serves refusals of every kind, not just of logins. The reply must already hold its start and no
// "ErrorNo" yet, as this adds the number and the text and then closes the answer. The message must
// be UTF-8.
std::vector<TradeReply> loginError(ReplyText& reply, int error, const char* message) {
    reply.field("ErrorNo", std::to_string(error)).field("ErrorMessage", account::gbk(message));
    return compressedAnswer(reply);
}

namespace {

// The account a login names: a twelve-digit fund account that ends with one
// of the demo accounts stands for it.
std::string loginAccount(const std::string& sent) {
    constexpr std::size_t kFundAccountDigits = 12;
    for (const char* known : {kAccount, kNoMoreAccountsAccount, kLockedAccount}) {
        const std::string k(known);
        // The length is tested first, so the start of the comparison is counted back from twelve
        // and cannot wrap as long as no demo account is longer than that. The last test turns away
        // a text that ends in a demo account but has other characters than digits.
        if (sent.size() == kFundAccountDigits && sent.compare(sent.size() - k.size(), k.size(), k) == 0 &&
            sent.find_first_not_of("0123456789") == std::string::npos)
            return k;
    }
    // Any other text comes back unchanged: a demo account in its short form matches by itself, and
    // an unknown one is left for the caller to refuse.
    return sent;
}

}  // namespace

// Gives code outside this unnamed namespace the same mapping the logins use, so both sides agree
// on whose account a number is.
std::string account::accountOwner(const std::string& sent) { return loginAccount(sent); }

namespace {

// Serves the stock and the margin login, which differ in the token and the bank table. The checks
// run in a fixed order, locked, unknown, then password, so a locked account is reported as locked
// even with a wrong password.
std::vector<TradeReply> tradeLogin(const TradeRequest& request, ReplyText& reply, Logins& logins, bool margin,
                                   const std::string& reserveMessage, const AccountBook& book) {
    const std::string account = loginAccount(request.field("account"));
    if (account == kLockedAccount) return loginError(reply, kLockedAccountError, kLockedAccountMessage);
    if (account != kAccount && account != kNoMoreAccountsAccount)
        return loginError(reply, kUnknownAccountError, kUnknownAccountMessage);
    // Compared with the book and not with a constant, so a password changed in the book holds from
    // the next login on.
    if (request.field("password") != book.tradePassword) return loginError(reply, kBadLoginError, kBadLoginMessage);
    // Written after all checks, so a refused login leaves the connection as it was. The short form
    // of the account is stored, which is what moreAccounts() compares; a new login on the same
    // connection replaces the old one.
    logins[request.connection] = account;
    // reserveMessage goes in without gbk() because it is kept in GBK already; converting it again
    // would spoil it. The five index fields at the end describe the columns of the bank table that
    // follows.
    reply.field("ErrorNo", "0")
        .field("Token", margin ? kMarginToken : kToken)
        .field("UserName", gbk(kUserName))
        .field("FundAccount", kFundAccount)
        .field("KHBranch", kBranch)
        .field("UserCode", account)
        .field("HsString", kHsString)
        .field("oskey", kOsKey)
        .field("FXDJ", gbk(kRiskLevel))
        .field("holdtime", gbk(kHoldTime))
        .field("LastNetAddr", kLastNetAddr)
        .field("LastLoginTime", kLastLoginTime)
        .field("YLXX", reserveMessage)
        .field("BankCodeIndex", "0")
        .field("BankNameIndex", "1")
        .field("MoneyTypeIndex", "2")
        .field("MoneyNameIndex", "3")
        .field("Passwordidentifyindex", "4")
        .grid(margin ? marginBankRows() : bankRows());
    return compressedAnswer(reply);
}

std::vector<TradeReply> moreAccounts(const TradeRequest& request, ReplyText& reply, const Logins& logins) {
    const auto login = logins.find(request.connection);
    // The login must have come over this same connection, since the map is keyed by it.
    if (login == logins.end()) return loginError(reply, kNotLoggedInError, kNotLoggedInMessage);
    if (login->second == kNoMoreAccountsAccount) return loginError(reply, kMoreAccountsError, kMoreAccountsMessage);
    // The numbers point into moreAccountRows(): 6 is 银行代码, 7 is 银行名称 and 8 is 银行密码.
    reply.field("ErrorNo", "0")
        .field("fundaccountIndex", "0")
        .field("CurrencyCodeIndex", "2")
        .field("CurrencyIndex", "3")
        .field("bankIndex", "6")
        .field("banknameIndex", "7")
        .field("passwordidentifyindex", "8")
        .grid(moreAccountRows());
    return compressedAnswer(reply);
}

std::vector<TradeReply> table(ReplyText& reply, const Rows& rows) {
    reply.field("ErrorNo", "0").grid(rows);
    return compressedAnswer(reply);
}

}  // namespace

// Missing, empty and non-numeric texts all give 0. The callers rely on that: 0 is no date bound,
// the first page with titles, and a page size without records.
int accountFieldInt(const TradeRequest& request, const char* key) {
    const std::string text = request.field(key);
    return text.empty() ? 0 : std::atoi(text.c_str());
}

// The bank-transfer requests write "ACTION=": their replies say "Action=" all the same.
ReplyText accountReplyStart(const TradeRequest& request, const AccountControls::Mishap& mishap) {
    ReplyText reply;
    // A request that has its own "Action" field gets that text back, which keeps a name that is no
    // number intact; otherwise the parsed number is written.
    reply.field("Action", request.hasField("Action") ? request.field("Action") : std::to_string(request.action))
        .field("IphoneKey", mishap.otherKey ? std::to_string(mishap.key) : request.field("IphoneKey"));
    // Echoed just when the request sent one, so the reply does not show a number the client did
    // not give.
    if (request.hasField("Reqno")) reply.field("Reqno", request.field("Reqno"));
    return reply;
}

// For answers run under accountHandler(), which has already taken the mishap and begun the reply.
// accountPagedTable() takes a mishap by itself, and using it there would spend two turns on one
// request.
std::vector<TradeReply> accountPageAnswer(const TradeRequest& request, ReplyText& reply, const IndexFields& indexes,
                                          const Rows& titles, const Rows& records) {
    reply.field("ErrorNo", "0");
    for (const auto& [key, index] : indexes) reply.field(key, index);
    // "MaxCount" has two meanings: in the request it is the page size, in the reply the number of
    // records over all pages, without the titles.
    reply.field("MaxCount", std::to_string(records.size()))
        .grid(accountPageOf(titles, records, accountFieldInt(request, "StartPos"), accountFieldInt(request, "MaxCount")));
    return compressedAnswer(reply);
}

namespace {

// A paged query's reply, or the mishap a test asked for.
std::vector<TradeReply> accountPagedTable(const TradeRequest& request, AccountControls& controls,
                                          const IndexFields& indexes, int total, const Rows& rows) {
    // Taken here, so handlers that end in this function are registered directly on the server and
    // not through accountHandler(). The rows come already cut to a page, while total counts the
    // records of all pages.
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
    // The first eight characters of kToken, then the count as eight hex digits, starting at
    // 00000001. That is at most sixteen characters and fits the buffer.
    std::string next() {
        char text[24];
        std::snprintf(text, sizeof text, "%.8s%08X", kToken, ++m_count);
        return text;
    }

private:
    // One count for the whole desk, so inquiries and orders of all connections draw from the same
    // sequence.
    unsigned m_count = 0;
};

// What the inquiry and order handlers share.
struct TradeDesk {
    // The handlers share one desk, so an order and the inquiry after it see the same book.
    std::shared_ptr<AccountControls> controls;
    // Not owned. installAccountScript() sets it before it registers a handler, and the feed must
    // live as long as the handlers do.
    const QuoteFeed* quotes = nullptr;
    AccountTokens tokens;
};

}  // namespace

// Looks at the second byte of the type alone, so 0x1101 and 0x1102 both count. onShanghaiCode() is
// the counterpart for callers without a Security.
bool onShanghai(const Security& s) { return (s.type & 0xFF00) == 0x1100; }
// A shares have cents; B shares, bonds and funds thousandths.
int accountDecimals(const Security& s) { return (s.type & 0x000F) == 1 ? 2 : 3; }
// Takes thousandths: 7820 with 2 decimals is "7.82", with 3 it is "7.820".
std::string accountPrice(std::int64_t thousandths, int decimals) {
    return accountFixed(static_cast<double>(thousandths) / 1000.0, decimals);
}

// The day's limits in thousandths: the previous close ± kPriceLimitPercent,
// rounded half up to the price's last decimal.
std::pair<std::int64_t, std::int64_t> accountLimits(const Security& s) {
    // The smallest price step in thousandths, 10 for prices in cents and 1 for the others.
    const std::int64_t tick = accountDecimals(s) == 2 ? 10 : 1;
    auto limit = [&](int percent) {
        // Adding half of the divisor rounds half up in integers. For a percent of 110 and a step
        // of 10, a close of 7850 gives 863500 + 500 = 864000, / 1000 = 864, * 10 = 8640, so the
        // exact 8.635 becomes 8.64.
        return (static_cast<std::int64_t>(s.prevClose) * percent + 50 * tick) / (100 * tick) * tick;
    };
    return {limit(100 - kPriceLimitPercent), limit(100 + kPriceLimitPercent)};
}

// A decimal text in thousandths; -1 when it is none.
std::int64_t accountThousandths(const std::string& text) {
    if (text.empty()) return -1;
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    // The whole text must be a number: "7.82" passes, "7.82x", a negative one, infinity and
    // anything above 1e9 do not. In order() the -1 lies below the lower limit, so a text that is
    // no price gets the price limit refusal.
    if (end != text.c_str() + text.size() || !std::isfinite(value) || value < 0 || value > 1e9) return -1;
    // Rounds because the product may fall just short of the whole number: 1.005 * 1000 is slightly
    // under 1005 in binary.
    return std::llround(value * 1000.0);
}

// A whole positive number; 0 when the text is none.
int accountQuantity(const std::string& text) {
    if (text.empty()) return 0;
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    // "100.5", "-100" and "0" all give 0, which order() refuses. The upper bound keeps the value
    // within an int, and a text too long for strtol comes back as the largest long and fails here
    // too.
    if (end != text.c_str() + text.size() || value <= 0 || value > 1000000000L) return 0;
    return static_cast<int>(value);
}

// Writes the quote fields, "ErrorNo" included, into the reply and returns the price in thousandths
// that the caller works out the largest quantity with. The caller must not add another "ErrorNo".
std::int64_t accountInquiryQuote(ReplyText& reply, const QuoteFeed& feed, const Security& s, const std::string& asked) {
    const QuoteFeed::DayFigures day = feed.figuresOn(s, feed.day(), feed.minute());
    const QuoteFeed::Levels levels = feed.levelsOn(s, feed.day(), feed.minute());
    const int decimals = accountDecimals(s);
    // The order is the format of "BuySell": volume, best bid with its quantity, best ask with its
    // quantity, previous close, high, low. The deeper levels follow, all bids before all asks.
    std::vector<std::string> values = {std::to_string(day.volume),
                                       accountPrice(levels.bid[0].price, decimals),
                                       std::to_string(levels.bid[0].volume),
                                       accountPrice(levels.ask[0].price, decimals),
                                       std::to_string(levels.ask[0].volume),
                                       accountPrice(s.prevClose, decimals),
                                       accountPrice(day.high, decimals),
                                       accountPrice(day.low, decimals)};
    for (const auto* side : {&levels.bid, &levels.ask})
        for (std::size_t k = 1; k < side->size(); ++k) {
            values.push_back(accountPrice((*side)[k].price, decimals));
            values.push_back(std::to_string((*side)[k].volume));
        }
    std::string buySell;
    // No bar goes before the first value; testing for an empty text works because that value is a
    // number and so has at least one digit.
    for (const std::string& value : values) buySell += (buySell.empty() ? "" : "|") + value;
    // The "Volume" field here carries the number of decimals of the price, not a quantity.
    reply.field("ErrorNo", "0")
        .field("StockCode", s.code)
        .field("Title", s.gbkName)
        .field("Price", accountPrice(day.last, decimals))
        .field("Volume", std::to_string(decimals))
        .field("BuySell", buySell);
    std::int64_t price = accountThousandths(asked);
    // An empty, unreadable or zero price means the client named none. The best ask stands in for
    // it, or the last price when there is no ask.
    if (price <= 0) price = levels.ask[0].price > 0 ? levels.ask[0].price : day.last;
    return price;
}

namespace {

// A refusal that also carries a fresh token, which the inquiry and order replies need and
// loginError() leaves out.
std::vector<TradeReply> accountRefusal(ReplyText& reply, int error, const std::string& message,
                                       const std::string& token) {
    reply.field("ErrorNo", std::to_string(error)).field("ErrorMessage", gbk(message.c_str())).field("Token", token);
    return compressedAnswer(reply);
}

// Answers with the quote and the most the account can buy or sell. It reads the book and changes
// nothing in it. A queued failure returns before a token is drawn.
std::vector<TradeReply> priceInquiry(const TradeRequest& request, TradeDesk& desk, bool buy) {
    const AccountControls::Mishap mishap = desk.controls->take(request.action);
    ReplyText reply = accountReplyStart(request, mishap);
    if (mishap.fail) return loginError(reply, mishap.errorNo, mishap.message.c_str());
    const std::string code = request.field("StockCode");
    const Security* s = desk.quotes->tradable(code);
    if (!s) return accountRefusal(reply, kUnknownCodeError, kUnknownCodeMessage, desk.tokens.next());
    const std::int64_t price = accountInquiryQuote(reply, *desk.quotes, *s, request.field("Price"));

    const AccountBook& book = desk.controls->book();
    std::int64_t maximum = 0;
    if (buy) {
        // Whole lots of 100: with 10000.00 usable and a price of 8.120, one lot costs 812000
        // thousandths, 10000000 / 812000 is 12, so 1200 shares. The test for a price above 0 keeps
        // the division from a zero divisor.
        if (price > 0) maximum = book.usableFunds / (price * 100) * 100;
    } else {
        const auto holding = book.usableHoldings.find(code);
        // Not rounded to lots, because order() lets a sale have any quantity up to the holding.
        if (holding != book.usableHoldings.end()) maximum = holding->second;
    }
    const bool shanghai = onShanghai(*s);
    Rows holders = inGbk({{"股东代码", "帐号类别", buy ? "可买数量" : "可卖数量"}});
    // The holder account of the security's own exchange comes first with the quantity; the other
    // exchange's account follows with 0. order() accepts only the first one for this code.
    holders.push_back({shanghai ? kShanghaiHolder : kShenzhenHolder, shanghai ? kShanghaiHolderType : kShenzhenHolderType,
                       std::to_string(maximum)});
    holders.push_back({shanghai ? kShenzhenHolder : kShanghaiHolder, shanghai ? kShenzhenHolderType : kShanghaiHolderType, "0"});

    reply.field("Token", desk.tokens.next()).grid(holders);
    return compressedAnswer(reply);
}

// The time of day of a minute of the feed's trading day.
std::string accountClock(int minute) {
    // Skips the midday break: minute 0 is 09:30, 120 is 11:30, 121 is 13:01 and 240 is 15:00.
    const int clock = minute <= 120 ? 9 * 60 + 30 + minute : 13 * 60 + (minute - 120);
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d:00", clock / 60 % 24, clock % 60);
    return text;
}

// Checks everything first and touches the book last, so a refused order leaves funds and holdings
// as they were. The order of the checks decides which error a request with several mistakes gets.
std::vector<TradeReply> order(const TradeRequest& request, TradeDesk& desk) {
    const AccountControls::Mishap mishap = desk.controls->take(request.action);
    ReplyText reply = accountReplyStart(request, mishap);
    if (mishap.fail) return loginError(reply, mishap.errorNo, mishap.message.c_str());
    // Drawn once before the checks, so a refusal and an acceptance both carry it.
    const std::string token = desk.tokens.next();
    const std::string code = request.field("StockCode");
    const Security* s = desk.quotes->tradable(code);
    if (!s) return accountRefusal(reply, kUnknownCodeError, kUnknownCodeMessage, token);
    const std::string direction = request.field("Direction");
    if (direction != "B" && direction != "S") return accountRefusal(reply, kBadOrderError, kBadDirectionMessage, token);
    const bool buy = direction == "B";
    const int volume = accountQuantity(request.field("Volume"));
    if (volume <= 0) return accountRefusal(reply, kBadOrderError, kBadVolumeMessage, token);
    // Only buying needs full lots of 100; a sale may clear an odd remainder.
    if (buy && volume % 100 != 0) return accountRefusal(reply, kBadOrderError, kOddLotBuyMessage, token);
    const std::int64_t price = accountThousandths(request.field("Price"));
    // Computed from the previous close in the security's own price step, so the limits shown in
    // the refusal are exactly those tested. Prices equal to a limit pass.
    const auto [lower, upper] = accountLimits(*s);
    const int decimals = accountDecimals(*s);
    if (price < lower || price > upper)
        return accountRefusal(reply, kPriceLimitError,
                              std::string(kPriceLimitMessage) + "(" + accountPrice(lower, decimals) + "-" +
                                  accountPrice(upper, decimals) + ")",
                              token);
    const std::string holder = request.field("WTAccount");
    // Each exchange has one holder account, and the order must name the one that goes with the
    // security.
    if (holder != (onShanghai(*s) ? kShanghaiHolder : kShenzhenHolder))
        return accountRefusal(reply, kWrongHolderError, kWrongHolderMessage, token);

    AccountBook& book = desk.controls->book();
    if (buy) {
        // Thousandths times shares: 8120 * 100 = 812000, which is 812.00.
        const std::int64_t cost = price * volume;
        if (cost > book.usableFunds) return accountRefusal(reply, kFundsTooLowError, kFundsTooLowMessage, token);
        // Holds the money back while the order is open. The balance stays, and cancelOrders()
        // returns the same price for the open shares.
        book.usableFunds -= cost;
    } else {
        // A code the account does not hold gets an entry of 0 here, and the next test then refuses
        // any quantity. The reference lets the subtraction below change the book directly.
        int& holding = book.usableHoldings[code];
        if (volume > holding) return accountRefusal(reply, kHoldingTooLowError, kHoldingTooLowMessage, token);
        holding -= volume;
    }
    const int contract = book.nextContract++;
    // The values stand in the order of AccountOrder's members, so a change to that struct must be
    // followed here. The order starts with nothing filled and not cancelled; its name is already
    // GBK.
    book.orders.push_back({contract, code, s->gbkName, buy, price, volume, holder, request.field("WTAccountType"),
                           accountClock(desk.quotes->minute()), 0, false});
    const std::string number = std::to_string(contract);
    // "ContactID" is the contract number, which the client sends back as "CONTACTID" to cancel.
    reply.field("ErrorNo", "0")
        .field("ContactID", number)
        .field("ErrorMessage", gbk((std::string(kOrderAcceptedMessage) + number).c_str()))
        .field("Token", token);
    return compressedAnswer(reply);
}

// ---- the day's orders and trades, the dated records, the cancel ------------

// A price with its code's decimals (2 for A shares, else 3).
std::string accountOrderPrice(const std::string& code, std::int64_t thousandths, const QuoteFeed& quotes) {
    const Security* s = quotes.tradable(code);
    if (!s) s = defaultQuotes().tradable(code);
    // A code unknown to both markets is shown with 3 decimals, so no digit of the thousandths is
    // lost.
    return accountPrice(thousandths, s ? accountDecimals(*s) : 3);
}

// The cancelled flag is tested first, as a cancelled order may also be partly filled. Order 904
// with 200 of 500 done is 部成 and becomes 部撤 once cancelled; 901 is 已成, 902 已报 and 905 已撤.
const char* accountOrderState(const AccountOrder& o) {
    if (o.cancelled) return o.filled > 0 ? "部撤" : "已撤";
    if (o.filled >= o.volume) return "已成";
    return o.filled > 0 ? "部成" : "已报";
}

// Counted in accountOrderTitles(): 可撤标志 is column 7, 合同编号 9 and 股东代码 10. The two order queries
// send the same numbers, so they must also share the titles.
constexpr char kOrderCodeColumn[] = "0";
constexpr char kOrderDrawColumn[] = "7";
constexpr char kOrderContractColumn[] = "9";
constexpr char kOrderAccountColumn[] = "10";

Rows accountOrderTitles() {
    return inGbk({{"证券代码", "证券名称", "买卖标志", "委托价格", "委托数量", "成交数量", "状态说明", "可撤标志", "委托时间",
                   "合同编号", "股东代码"}});
}

// The day's orders, the earlier ones first; only the cancellable ones when asked.
Rows accountOrderRows(const AccountBook& book, const QuoteFeed& quotes, bool cancellableOnly) {
    Rows out;
    for (const auto* list : {&book.earlierOrders, &book.orders})
        for (const AccountOrder& o : *list) {
            // Filtered before paging, so the total in the reply counts only the orders that can
            // still be cancelled.
            if (cancellableOnly && !o.cancellable()) continue;
            out.push_back({o.code, accountSecurityName(o.code, quotes), gbk(o.buy ? "买入" : "卖出"),
                           accountOrderPrice(o.code, o.price, quotes), std::to_string(o.volume), std::to_string(o.filled),
                           gbk(accountOrderState(o)), o.cancellable() ? "1" : "0", o.time, std::to_string(o.contract),
                           o.holder});
        }
    return out;
}

constexpr char kTodayTradeCodeColumn[] = "0";

Rows accountTodayTradeTitles() {
    return inGbk({{"证券代码", "证券名称", "买卖标志", "成交价格", "成交数量", "成交金额", "成交时间", "成交编号", "合同编号",
                   "股东代码"}});
}

// The filled parts of the day's orders.
Rows accountTodayTradeRows(const AccountBook& book, const QuoteFeed& quotes) {
    Rows out;
    for (const auto* list : {&book.earlierOrders, &book.orders})
        for (const AccountOrder& o : *list) {
            if (o.filled <= 0) continue;
            // One row per order, however it was filled, with the order's own time. The trade
            // number is the contract plus 80000, so order 901 has trade 80901 and an amount of
            // 12.800 * 1000 = 12800.00.
            out.push_back({o.code, accountSecurityName(o.code, quotes), gbk(o.buy ? "买入" : "卖出"),
                           accountOrderPrice(o.code, o.price, quotes), std::to_string(o.filled),
                           accountCents(o.price * o.filled), o.time, std::to_string(80000 + o.contract),
                           std::to_string(o.contract), o.holder});
        }
    return out;
}

// Money in and out that is no trade; the code only for a dividend.
struct AccountCashEntry {
    int date;
    const char* business;
    const char* code;
    // In cents, not thousandths, and signed: 30000000 is 300000.00 coming in, -800000 is 8000.00
    // going out.
    std::int64_t cents;
};

const AccountCashEntry kAccountCashEntries[] = {
    {20261116, "银行转存", "", 30000000},
    {20261120, "利息归本", "", 1235},
    {20261125, "股息入账", "600000", 60000},
    {20261130, "银行转取", "", -800000},
};

// One entry of the deliveries and the fund flow.
struct AccountLedgerEntry {
    int date = 0;
    std::string business;  // UTF-8
    std::string code;
    std::string side;  // UTF-8; empty for no trade
    std::int64_t price = 0;  // thousandths
    int volume = 0;
    // net is the signed change of the balance, below zero for a buy or a withdrawal. The costs
    // beside it are positive amounts.
    std::int64_t amount = 0, fee = 0, stampDuty = 0, transferFee = 0, net = 0;  // cents
};

// The history trades with their costs and the cash entries, by date.
std::vector<AccountLedgerEntry> accountLedger() {
    // Worked out anew on each call from the two fixed tables, so the deliveries and the fund flow
    // show the same figures.
    std::vector<AccountLedgerEntry> out;
    for (const AccountCashEntry& c : kAccountCashEntries) {
        AccountLedgerEntry e;
        e.date = c.date;
        e.business = c.business;
        e.code = c.code;
        e.net = c.cents;
        out.push_back(e);
    }
    for (const TradeRecord& t : kHistoryTrades) {
        AccountLedgerEntry e;
        e.date = t.date;
        e.code = t.code;
        e.side = t.side;
        const bool buy = e.side == "买入";
        e.business = buy ? "证券买入" : "证券卖出";
        e.price = std::llround(t.price * 1000.0);
        e.volume = t.volume;
        // From thousandths to cents, rounded half up: 7820 * 1000 = 7820000 gives 782000 cents.
        e.amount = (e.price * t.volume + 5) / 10;
        // Those 782000 cents come to a fee of 196 and so pay the least, 500. The buy of 600035 for
        // 16500000 cents pays 4125, which is 41.25.
        e.fee = std::max<std::int64_t>(500, (e.amount * 25 + 50000) / 100000);  // 0.025 %, at least 5.00
        // The sale of 000001 for 573000 cents gives 2865000 + 5000, divided by 10000: 287 cents,
        // the half rounded up.
        e.stampDuty = buy ? 0 : (e.amount * 5 + 5000) / 10000;                    // 0.05 % of a sale
        // A thousandth of a percent, at least one cent, and only for Shanghai codes: 782000 cents
        // give 8.
        e.transferFee = onShanghaiCode(e.code) ? std::max<std::int64_t>(1, (e.amount + 50000) / 100000) : 0;
        const std::int64_t costs = e.fee + e.stampDuty + e.transferFee;
        // Costs add to what a buy takes and reduce what a sale brings: the first trade nets
        // -(782000 + 500 + 0 + 8) = -782508 cents, or -7825.08.
        e.net = buy ? -(e.amount + costs) : e.amount - costs;
        out.push_back(e);
    }
    // Stable, so trades of one day keep their order in the table, and a cash entry would come
    // before the trades of its day because it was added first. The running balance of the fund
    // flow depends on this order.
    std::stable_sort(out.begin(), out.end(),
                     [](const AccountLedgerEntry& a, const AccountLedgerEntry& b) { return a.date < b.date; });
    return out;
}

constexpr char kDeliveryCodeColumn[] = "2";
constexpr char kDeliveryDirectionColumn[] = "4";

Rows accountDeliveryTitles() {
    return inGbk({{"成交日期", "业务名称", "证券代码", "证券名称", "买卖标志", "成交价格", "成交数量", "成交金额", "手续费",
                   "印花税", "过户费", "发生金额", "股东代码"}});
}

// Raising cents to thousandths gives a last digit of 0, so the rounding in accountCents() changes
// nothing: 1235 prints as "12.35".
std::string accountMoney(std::int64_t cents) { return accountCents(cents * 10); }

Rows accountDeliveryRows(const QuoteFeed& quotes) {
    Rows out;
    for (const AccountLedgerEntry& e : accountLedger()) {
        // A cash entry has no side. Its price, quantity and amount cells stay empty instead of
        // showing zeros, and its cost cells read "0.00".
        const bool trade = !e.side.empty();
        // Without a code there is no exchange to tell, so the holder cell stays empty; otherwise
        // onShanghaiCode() would choose Shenzhen.
        const std::string holder =
            e.code.empty() ? std::string() : onShanghaiCode(e.code) ? kShanghaiHolder : kShenzhenHolder;
        out.push_back({std::to_string(e.date), gbk(e.business.c_str()), e.code,
                       e.code.empty() ? std::string() : accountSecurityName(e.code, quotes), gbk(e.side.c_str()),
                       trade ? accountOrderPrice(e.code, e.price, quotes) : std::string(),
                       trade ? std::to_string(e.volume) : std::string(), trade ? accountMoney(e.amount) : std::string(),
                       accountMoney(e.fee), accountMoney(e.stampDuty), accountMoney(e.transferFee), accountMoney(e.net),
                       holder});
    }
    return out;
}

constexpr char kFundFlowCodeColumn[] = "2";
// The balance after the last entry: the money table's.
constexpr std::int64_t kFundFlowClosingCents = 15234050;

Rows accountFundFlowTitles() {
    return inGbk({{"发生日期", "业务名称", "证券代码", "证券名称", "发生金额", "资金余额", "币种"}});
}

Rows accountFundFlowRows(const QuoteFeed& quotes) {
    const std::vector<AccountLedgerEntry> ledger = accountLedger();
    std::int64_t balance = kFundFlowClosingCents;
    // Runs backwards from the closing balance to find the opening one, so the last row ends at
    // 152340.50 even when entries or cost rates change.
    for (const AccountLedgerEntry& e : ledger) balance -= e.net;
    Rows out;
    for (const AccountLedgerEntry& e : ledger) {
        // Added before the row is written, so a row shows the balance after its own entry. The
        // dates are filtered later, and a shorter span still shows the true balances.
        balance += e.net;
        out.push_back({std::to_string(e.date), gbk(e.business.c_str()), e.code,
                       e.code.empty() ? std::string() : accountSecurityName(e.code, quotes), accountMoney(e.net),
                       accountMoney(balance), gbk("人民币")});
    }
    return out;
}

// The first number is text and goes into the grid as it stands. The date must become the first
// cell of the row, since accountAskedDates() filters by it.
struct AccountAllotment {
    int date;
    const char* code;
    const char* firstNumber;
    int count;
};

const AccountAllotment kAccountAllotments[] = {
    {20261118, "688001", "100234560", 2},
    {20261126, "300101", "200456780", 4},
    {20261203, "601100", "105002110", 3},
    {20261209, "002099", "203188000", 1},
    {20261214, "600083", "108871200", 2},
};

constexpr char kAllotmentCodeColumn[] = "1";

Rows accountAllotmentTitles() { return inGbk({{"配号日期", "证券代码", "证券名称", "起始配号", "配号数量", "股东代码"}}); }

Rows accountAllotmentRows(const QuoteFeed& quotes) {
    Rows out;
    for (const AccountAllotment& a : kAccountAllotments)
        out.push_back({std::to_string(a.date), a.code, accountSecurityName(a.code, quotes), a.firstNumber,
                       std::to_string(a.count), onShanghaiCode(a.code) ? kShanghaiHolder : kShenzhenHolder});
    return out;
}

// Account type first, then the account: the one-key views read the two
// first cells of every row.
Rows accountHolderTitles() { return inGbk({{"帐号类别", "股东代码", "股东姓名", "交易市场", "资金账号", "主账号标志"}}); }

// This query sends no column numbers, so the client depends on the order of the cells alone.
Rows accountHolderRows() {
    return {{kShanghaiHolderType, kShanghaiHolder, gbk(kUserName), gbk("上海A股"), kFundAccount, "1"},
            {kShenzhenHolderType, kShenzhenHolder, gbk(kUserName), gbk("深圳A股"), kFundAccount, "1"}};
}

Rows accountFundCollectionTitles() {
    return inGbk({{"资金账号", "币种", "资金余额", "可用资金", "可取资金", "主副标志", "银行名称"}});
}

// Every fund account's money as orders and transfers left it.
Rows accountFundCollectionRows(const AccountBook& book) {
    Rows out;
    for (const FundAccountMoney& a : book.fundAccounts) {
        // The book decides where an account's usable money is kept, so the main account shows what
        // orders have left. The same sum fills the usable and the withdrawable cell.
        const std::string usable = accountCents(book.usableOf(a));
        out.push_back({a.account, gbk(a.currency.c_str()), accountCents(a.balance), usable, usable, a.main ? "1" : "0",
                       gbk(a.bankName.c_str())});
    }
    return out;
}

}  // namespace

// Takes all matching records, not a page: it counts them for the total and then cuts the page
// itself. Filters such as the dates must therefore run before the call.
std::vector<TradeReply> accountQueryPage(const TradeRequest& request, AccountControls& controls,
                                         const IndexFields& indexes, const Rows& titles, const Rows& records) {
    return accountPagedTable(request, controls, indexes, static_cast<int>(records.size()),
                             accountPageOf(titles, records, accountFieldInt(request, "StartPos"),
                                           accountFieldInt(request, "MaxCount")));
}

namespace {

// The records of the asked dates.
Rows accountAskedDates(const TradeRequest& request, const Rows& records) {
    // Requests without dates give 0 for both bounds and keep every record.
    return accountBetween(records, accountFieldInt(request, "BeginDate"), accountFieldInt(request, "EndDate"));
}

std::vector<TradeReply> accountCancelRefusal(ReplyText& reply, int error, const char* message,
                                             const std::string& contract) {
    return loginError(reply, error, (std::string(message) + contract).c_str());
}

}  // namespace

// Example: ",H1,903;,H1,902;" gives the pairs H1 with 903 and H1 with 902. A request without such
// records gives one pair, an empty account and its "CONTACTID", so the result has at least one
// item.
std::vector<std::pair<std::string, std::string>> accountCancelItems(const TradeRequest& request) {
    // Account and contract of each ",account,contract;" record.
    std::vector<std::pair<std::string, std::string>> named;
    const std::string records = request.field("CommBatchEntrustInfo");
    for (std::size_t at = 0; at < records.size();) {
        std::size_t end = records.find(';', at);
        // The last record counts even without its closing semicolon.
        if (end == std::string::npos) end = records.size();
        const std::string item = records.substr(at, end - at);
        // Splits at the last comma, so the contract is what follows it. A piece without any comma,
        // such as the empty one between two semicolons, is skipped.
        const std::size_t comma = item.rfind(',');
        if (comma != std::string::npos) {
            const std::size_t start = item.empty() || item[0] != ',' ? 0 : 1;
            // In ",903" the only comma is also the leading one, so start is 1 and comma is 0.
            // Taking the smaller of them makes the length 0 and the account empty; a plain
            // subtraction would wrap to a huge length.
            named.emplace_back(item.substr(start, comma - std::min(start, comma)), item.substr(comma + 1));
        }
        at = end + 1;
    }
    if (named.empty()) named.emplace_back(std::string(), request.field("CONTACTID"));
    return named;
}

namespace {

// The orders a cancel names, all or none of them.
std::vector<TradeReply> cancelOrders(const TradeRequest& request, AccountControls& controls) {
    // Looked up under kCancel, the number the handler is registered by, because the request's own
    // action is a name. A test queues its cancel failures under the same number.
    const AccountControls::Mishap mishap = controls.take(kCancel);
    ReplyText reply = accountReplyStart(request, mishap);
    if (mishap.fail) return loginError(reply, mishap.errorNo, mishap.message.c_str());

    const std::vector<std::pair<std::string, std::string>> named = accountCancelItems(request);

    AccountBook& book = controls.book();
    // First pass: gathers the orders and refuses at the first bad one, before any has changed. The
    // second pass below can then no longer fail.
    std::vector<AccountOrder*> chosen;
    for (const auto& [holder, contract] : named) {
        AccountOrder* o = book.find(contract);
        // An empty account, as from a plain "CONTACTID", matches the order of any holder. A named
        // one must be the order's own, or the contract is reported as unknown.
        if (!o || (!holder.empty() && holder != o->holder))
            return accountCancelRefusal(reply, kUnknownContractError, kUnknownContractMessage, contract);
        // A contract named twice in one request counts as cancelled already; without this its open
        // part would be given back twice.
        if (o->cancelled || std::find(chosen.begin(), chosen.end(), o) != chosen.end())
            return accountCancelRefusal(reply, kAlreadyCancelledError, kAlreadyCancelledMessage, contract);
        if (!o->cancellable()) return accountCancelRefusal(reply, kNotCancellableError, kNotCancellableMessage, contract);
        chosen.push_back(o);
    }
    for (AccountOrder* o : chosen) {
        o->cancelled = true;
        // Only the open part returns. Order 904 gives back 500 - 200 = 300 shares, which lifts
        // 600066 from 600 to 900 usable, and 903 gives back 7160 * 500 thousandths, or 3580.00.
        const int open = o->volume - o->filled;
        if (o->buy)
            book.usableFunds += o->price * open;
        else
            book.usableHoldings[o->code] += open;
    }
    // Names the contract the request gave, or the first one of a batch.
    reply.field("ErrorNo", "0")
        .field("ErrorMessage", gbk(kCancelMessage))
        .field("ContactID", request.hasField("CONTACTID") ? request.field("CONTACTID") : named.front().second);
    return compressedAnswer(reply);
}

// ---- brokers, branches and the saved accounts of each device -------------

// Every device's saved accounts, as 207 lists them.
using SavedAccounts = std::map<std::string, Rows>;

// The IMEI names the device, and "mobilecode" takes its place when that is empty.
std::string savedDevice(const TradeRequest& request) {
    const std::string imei = request.field("IMEI");
    return imei.empty() ? request.field("mobilecode") : imei;
}

Rows& savedOf(SavedAccounts& saved, const TradeRequest& request) {
    // The first request of a device creates its list with the starting row; later ones get the
    // list as it was left. A list emptied by deletions stays in the map, so the starting row does
    // not come back. References into a std::map stay good while other devices are added.
    return saved.try_emplace(savedDevice(request), savedAccountRows()).first->second;
}

std::vector<TradeReply> brokerList(ReplyText& reply) {
    reply.field("ErrorNo", "0").grid(brokerRows());
    return compressedAnswer(reply);
}

std::vector<TradeReply> branchList(const TradeRequest& request, ReplyText& reply) {
    // "YybCode" names a broker in this request, while adding and deleting an account use the same
    // field for a branch. Left out, it means kBroker.
    const std::string asked = request.field("YybCode");
    const std::string broker = asked.empty() ? std::string(kBroker) : asked;
    const Rows rows = branchRows(broker);
    if (rows.empty()) return loginError(reply, kUnknownBrokerError, kUnknownBrokerMessage);
    const bool com = broker == kComBroker;
    // "ComPassword" tells the client whether the broker's branches ask for a communication
    // password. savedBranch() applies the same rule when an account is added, so the two must
    // agree.
    reply.field("ErrorNo", "0")
        .field("ComPassword", com ? "1" : "0")
        .field("accounttype", gbk(com ? kComAccountTypes : kAccountTypes))
        .grid(rows);
    return compressedAnswer(reply);
}

struct SavedBranch {
    // Already GBK, as it comes from branchRows() or gbk(), and is stored in the saved row without
    // another conversion.
    std::string gbkName;
    bool wantsComPassword = false;
};

// A broker's branch, or centralised trading's; none for an unknown code.
std::optional<SavedBranch> savedBranch(const std::string& code) {
    // Centralised trading belongs to no broker's list, so it is answered before the search.
    if (code == kCentralBranch) return SavedBranch{gbk("集中交易"), false};
    for (const char* broker : {kBroker, kComBroker})
        for (const auto& row : branchRows(broker))
            if (row[0] == code) return SavedBranch{row[1], std::string(broker) == kComBroker};
    return std::nullopt;
}

// The saved row of this account, kind and branch; none when the device holds none.
Rows::iterator savedRow(Rows& rows, const TradeRequest& request) {
    const std::string account = request.field("account");
    const std::string kind = request.field("accounttype");
    const std::string branch = request.field("YybCode");
    // All three cells must match, so one account may be saved once for each type and branch. The
    // iterator is good until the rows change.
    return std::find_if(rows.begin(), rows.end(), [&](const std::vector<std::string>& row) {
        return row.size() >= 3 && row[0] == account && row[1] == kind && row[2] == branch;
    });
}

// Checked as a login is, then the branch and its communication password;
// centralised trading sends no trade password.
std::vector<TradeReply> addSavedAccount(const TradeRequest& request, ReplyText& reply, SavedAccounts& saved,
                                        const AccountBook& book) {
    // The checks follow the order branch, account, trade password, communication password, and the
    // device's list is looked at only after them, so a duplicate is reported just to a request
    // that would otherwise succeed.
    const std::string branchCode = request.field("YybCode");
    const std::optional<SavedBranch> branch = savedBranch(branchCode);
    if (!branch) return loginError(reply, kUnknownBranchError, kUnknownBranchMessage);
    const std::string account = loginAccount(request.field("account"));
    if (account == kLockedAccount) return loginError(reply, kLockedAccountError, kLockedAccountMessage);
    if (account != kAccount && account != kNoMoreAccountsAccount)
        return loginError(reply, kUnknownAccountError, kUnknownAccountMessage);
    // Centralised trading skips this test, since its requests bring no trade password to compare.
    if (branchCode != kCentralBranch && request.field("password") != book.tradePassword)
        return loginError(reply, kBadLoginError, kBadLoginMessage);
    if (branch->wantsComPassword && request.field("ComPassword") != book.comPassword)
        return loginError(reply, kBadComPasswordError, kBadComPasswordMessage);
    Rows& rows = savedOf(saved, request);
    if (savedRow(rows, request) != rows.end()) return loginError(reply, kAccountSavedError, kAccountSavedMessage);
    // Stores the account as it was sent and not the short form from loginAccount(), because
    // savedRow() later compares it with the text of a request.
    rows.push_back({request.field("account"), request.field("accounttype"), branchCode, branch->gbkName, "0"});
    reply.field("ErrorNo", "0").field("ErrorMessage", gbk(kAccountAddedMessage));
    return compressedAnswer(reply);
}

std::vector<TradeReply> deleteSavedAccount(const TradeRequest& request, ReplyText& reply, SavedAccounts& saved) {
    Rows& rows = savedOf(saved, request);
    const auto row = savedRow(rows, request);
    // Must return before the erase, as erasing the end iterator is undefined.
    if (row == rows.end()) return loginError(reply, kAccountNotSavedError, kAccountNotSavedMessage);
    rows.erase(row);
    reply.field("ErrorNo", "0").field("ErrorMessage", gbk(kAccountDeletedMessage));
    return compressedAnswer(reply);
}

}  // namespace

// Wraps an answer with what the replies have in common: it takes the mishap, begins the reply and
// sends a queued failure without calling the answer. The answer therefore gets a started reply and
// must neither take a mishap nor add the start again. The handler keeps its own share of the
// controls.
TestServer::TradeHandler accountHandler(const std::shared_ptr<AccountControls>& controls, AccountAnswer answer) {
    return [controls, answer = std::move(answer)](const TradeRequest& request) {
        const AccountControls::Mishap mishap = controls->take(request.action);
        ReplyText reply = accountReplyStart(request, mishap);
        if (mishap.fail) return loginError(reply, mishap.errorNo, mishap.message.c_str());
        return answer(request, reply);
    };
}

// Registers the handlers and returns the controls they work on, so a test can queue mishaps and
// read or change the book while the server runs. A null feed means the default quotes; one passed
// in is not copied and must outlive the handlers.
std::shared_ptr<AccountControls> installAccountScript(TestServer& server, const QuoteFeed* quotes) {
    auto controls = std::make_shared<AccountControls>();
    auto desk = std::make_shared<TradeDesk>();
    desk->controls = controls;
    desk->quotes = quotes ? quotes : &defaultQuotes();
    // Holds references to the parameter and a local, which is enough because it is used only
    // within this function. accountHandler() copies the shared pointer into what it registers.
    auto answer = [&server, &controls](int action, AccountAnswer a) {
        server.setTradeHandler(action, accountHandler(controls, std::move(a)));
    };
    answer(kServiceLogin, [](const TradeRequest&, ReplyText& reply) { return serviceLogin(reply); });
    answer(kServiceLoginPhone, [](const TradeRequest&, ReplyText& reply) { return serviceLogin(reply); });
    // One map for the stock and margin logins, and also for the money and fund plan scripts below,
    // so all agree on which connection is logged in.
    auto logins = std::make_shared<Logins>();
    // The reserved message as the server keeps it (GBK).
    auto reserve = std::make_shared<std::string>(gbk(kReserveMessage));
    // Reads the message and the book at the time of the request, so a changed message or password
    // shows at the next login.
    answer(kTradeLogin, [logins, reserve, controls](const TradeRequest& request, ReplyText& reply) {
        return tradeLogin(request, reply, *logins, false, *reserve, controls->book());
    });
    answer(kMarginLogin, [logins, reserve, controls](const TradeRequest& request, ReplyText& reply) {
        return tradeLogin(request, reply, *logins, true, *reserve, controls->book());
    });
    answer(kReserveMessageChange, [logins, reserve](const TradeRequest& request, ReplyText& reply) {
        if (logins->find(request.connection) == logins->end())
            return loginError(reply, kNotLoggedInError, kNotLoggedInMessage);
        const std::string title = request.field("Title");
        // The limit is in bytes of the text as received. A Chinese character takes two bytes in
        // GBK, so it counts twice.
        if (title.size() > kReserveMessageMaxBytes)
            return loginError(reply, kReserveMessageError, kReserveMessageTooLong);
        *reserve = title;
        // The new text is kept once for the whole server, so the next login of any account shows
        // it.
        reply.field("ErrorNo", "0").field("ErrorMessage", gbk(kReserveMessageChanged));
        return compressedAnswer(reply);
    });
    answer(kMoreAccounts,
           [logins](const TradeRequest& request, ReplyText& reply) { return moreAccounts(request, reply, *logins); });
    answer(kBrokerList, [](const TradeRequest&, ReplyText& reply) { return brokerList(reply); });
    answer(kBranchList, branchList);
    auto saved = std::make_shared<SavedAccounts>();
    // Asking for the list is enough to create it: savedOf() gives an unknown device its starting
    // row.
    answer(kSavedAccounts, [saved](const TradeRequest& request, ReplyText& reply) {
        reply.field("ErrorNo", "0").grid(savedOf(*saved, request));
        return compressedAnswer(reply);
    });
    answer(kAddAccount, [saved, controls](const TradeRequest& request, ReplyText& reply) {
        return addSavedAccount(request, reply, *saved, controls->book());
    });
    answer(kDeleteAccount, [saved](const TradeRequest& request, ReplyText& reply) {
        return deleteSavedAccount(request, reply, *saved);
    });
    answer(kSmsPassword, [](const TradeRequest&, ReplyText& reply) {
        reply.field("ErrorNo", "0").field("AnswerNo", kAnswerNo);
        return compressedAnswer(reply);
    });
    answer(kRegisterCheckCode, [](const TradeRequest&, ReplyText& reply) {
        reply.field("ErrorNo", "0");
        return compressedAnswer(reply);
    });
    // The SMS code is tested before the account, so a wrong code hides whether the account is
    // taken.
    answer(kRegisterAccount, [](const TradeRequest& request, ReplyText& reply) {
        if (request.field("CHKCODE") != kRegisterSmsCode)
            return loginError(reply, kRegisterError, kWrongSmsCodeMessage);
        if (request.field("Account") == kTakenServiceAccount)
            return loginError(reply, kRegisterError, kTakenServiceAccountMessage);
        reply.field("ErrorNo", "0");
        return compressedAnswer(reply);
    });
    answer(kRegisterUserInfo, [](const TradeRequest&, ReplyText& reply) {
        reply.field("ErrorNo", "0");
        return compressedAnswer(reply);
    });
    server.setTradeHandler(kMoneyQuery, [controls](const TradeRequest& request) {
        const AccountControls::Mishap mishap = controls->take(request.action);
        ReplyText reply = accountReplyStart(request, mishap);
        if (mishap.fail) return loginError(reply, mishap.errorNo, mishap.message.c_str());
        const AccountBook& book = controls->book();
        // The balance is that of the first fund account, so the book must hold at least one from
        // its start.
        reply.field("ErrorNo", "0")
            .field("UsableIndex", kMoneyUsableColumn)
            .grid(moneyRows(book.usableFunds, book.fundAccounts.front().balance));
        return compressedAnswer(reply);
    });
    // The page is cut before accountPagedTable() looks for a mishap; a queued failure then leaves
    // these rows unused. The total is the fixed number of holdings, as orders do not add or remove
    // positions.
    server.setTradeHandler(kPositionQuery, [controls, desk](const TradeRequest& request) {
        const Rows rows = positionPage(accountFieldInt(request, "StartPos"), accountFieldInt(request, "MaxCount"),
                                       controls->book(), *desk->quotes);
        // The two lists differ in one entry: this one names the held quantity, the other the
        // usable one. The flag is read for every request, so a test may switch between two
        // queries.
        const IndexFields heldOnly = {{"StockIndex", kPositionCodeColumn},
                                      {"StockNameIndex", kPositionNameColumn},
                                      {"StockNumIndex", kPositionHeldColumn},
                                      {"KeepPriceIndex", kPositionCostColumn}};
        const IndexFields usable = {{"StockIndex", kPositionCodeColumn},
                                    {"StockNameIndex", kPositionNameColumn},
                                    {"KYIndex", kPositionUsableColumn},
                                    {"KeepPriceIndex", kPositionCostColumn}};
        return accountPagedTable(request, *controls, controls->positionsHeldOnly ? heldOnly : usable,
                                 kPositionRecords, rows);
    });
    server.setTradeHandler(kHistoryTradeQuery, [controls, desk](const TradeRequest& request) {
        const int beg = accountFieldInt(request, "BeginDate");
        const int end = accountFieldInt(request, "EndDate");
        const Rows rows = historyTradePage(beg, end, accountFieldInt(request, "StartPos"),
                                           accountFieldInt(request, "MaxCount"), *desk->quotes);
        // The total covers the asked dates and not the whole history; otherwise the client would
        // ask for pages that do not exist.
        return accountPagedTable(request, *controls, {{"StockIndex", kTradeCodeColumn}}, historyTradeCount(beg, end), rows);
    });
    server.setTradeHandler(kBuyInquiry, [desk](const TradeRequest& request) { return priceInquiry(request, *desk, true); });
    server.setTradeHandler(kSellInquiry, [desk](const TradeRequest& request) { return priceInquiry(request, *desk, false); });
    answer(kInfoList, [](const TradeRequest&, ReplyText& reply) { return table(reply, infoRows()); });

    server.setTradeHandler(kOrder, [desk](const TradeRequest& request) { return order(request, *desk); });
    // Both order queries copy this list into their handlers, as it ends with this function.
    const IndexFields orderColumns = {{"StockIndex", kOrderCodeColumn},
                                      {"DrawIndex", kOrderDrawColumn},
                                      {"ContactIndex", kOrderContractColumn},
                                      {"AccountIndex", kOrderAccountColumn}};
    server.setTradeHandler(kTodayOrderQuery, [controls, desk, orderColumns](const TradeRequest& request) {
        return accountQueryPage(request, *controls, orderColumns, accountOrderTitles(),
                                accountOrderRows(controls->book(), *desk->quotes, false));
    });
    server.setTradeHandler(kCancellableQuery, [controls, desk, orderColumns](const TradeRequest& request) {
        return accountQueryPage(request, *controls, orderColumns, accountOrderTitles(),
                                accountOrderRows(controls->book(), *desk->quotes, true));
    });
    server.setTradeHandler(kTodayTradeQuery, [controls, desk](const TradeRequest& request) {
        return accountQueryPage(request, *controls, {{"StockIndex", kTodayTradeCodeColumn}}, accountTodayTradeTitles(),
                                accountTodayTradeRows(controls->book(), *desk->quotes));
    });
    server.setTradeHandler(kHolderQuery, [controls](const TradeRequest& request) {
        // The simple query (no "MaxCount", as the one-key views ask) gets every account.
        if (request.field("MaxCount").empty()) {
            // Read as a number, the missing "MaxCount" would be 0 and the page would hold titles
            // alone. The full count is passed as the page size instead, with a start of 0 to bring
            // the titles.
            const Rows rows = accountHolderRows();
            return accountPagedTable(request, *controls, {}, static_cast<int>(rows.size()),
                                     accountPageOf(accountHolderTitles(), rows, 0, static_cast<int>(rows.size())));
        }
        return accountQueryPage(request, *controls, {}, accountHolderTitles(), accountHolderRows());
    });
    server.setTradeHandler(kDeliveryQuery, [controls, desk](const TradeRequest& request) {
        // The date filter runs on the full records before paging, so total and page both refer to
        // the asked dates.
        return accountQueryPage(request, *controls,
                                {{"StockIndex", kDeliveryCodeColumn}, {"BuyDirection", kDeliveryDirectionColumn}},
                                accountDeliveryTitles(), accountAskedDates(request, accountDeliveryRows(*desk->quotes)));
    });
    server.setTradeHandler(kAllotmentQuery, [controls, desk](const TradeRequest& request) {
        return accountQueryPage(request, *controls, {{"StockIndex", kAllotmentCodeColumn}}, accountAllotmentTitles(),
                                accountAskedDates(request, accountAllotmentRows(*desk->quotes)));
    });
    server.setTradeHandler(kFundFlowQuery, [controls, desk](const TradeRequest& request) {
        return accountQueryPage(request, *controls, {{"StockIndex", kFundFlowCodeColumn}}, accountFundFlowTitles(),
                                accountAskedDates(request, accountFundFlowRows(*desk->quotes)));
    });
    server.setTradeHandler(kFundCollectionQuery, [controls](const TradeRequest& request) {
        // The fund-account transfer screen asks without an account type.
        if (request.field("ACCOUNTTYPE").empty())
            return accountQueryPage(request, *controls, {}, fundTransferFlowTitles(),
                                    fundTransferFlowRows(controls->book()));
        // Three cases: no type gives the transfer flow, kFundCollectionAccountType gives the money
        // of the fund accounts, and any other type is refused. Only the refusal takes its mishap
        // here, because accountQueryPage() does so for the other two.
        if (request.field("ACCOUNTTYPE") != kFundCollectionAccountType) {
            const AccountControls::Mishap mishap = controls->take(request.action);
            ReplyText reply = accountReplyStart(request, mishap);
            if (mishap.fail) return loginError(reply, mishap.errorNo, mishap.message.c_str());
            return loginError(reply, kAccountTypeError, kAccountTypeMessage);
        }
        return accountQueryPage(request, *controls, {}, accountFundCollectionTitles(),
                                accountFundCollectionRows(controls->book()));
    });
    // Actions that are not numbers all come here.
    server.setTradeHandler(kCancel, [controls](const TradeRequest& request) -> std::vector<TradeReply> {
        // An action name other than kCancelAction gets an empty list, so no reply goes out for it.
        if (request.field("Action") != kCancelAction) return {};
        return cancelOrders(request, *controls);
    });
    // The other scripts join the same controls, so money moved by them shows in the tables here.
    // The money and fund plan scripts also need the logins, and the margin script uses the same
    // quotes as the desk.
    installCustomerInfoScript(server, controls);
    installMoneyScript(server, controls, logins);
    installMarginScript(server, controls, *desk->quotes);
    installFundScript(server, controls);
    installFundPortfolioScript(server, controls);
    installFundPlanScript(server, controls, logins);
    return controls;
}

}  // namespace testserver
