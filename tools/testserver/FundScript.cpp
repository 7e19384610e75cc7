/*
 * Holds the test server's fund book and answers the fund actions of the trade connection from it.
 * installFundScript ties each action number to a handler; an order handler looks the fund up, runs
 * its refusals, moves money or shares out of the available figures, and ends in fundAccepted,
 * which numbers the order and stores it. fundCancel reverses that move by the amount stored in the
 * order. The list queries build their rows from the book at the time of the request, so they show
 * what earlier orders, cancellations and account openings left behind. Money and shares are
 * counted in thousandths and net values in ten-thousandths, while listed funds keep their
 * available shares in the stock side's AccountBook as whole shares.
 */
#include "FundScript.h"

#include "AccountScriptParts.h"
#include "TestServer.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>

namespace testserver {
namespace account {

// The starting book is laid out so that refusals can be reached without preparation: one listed
// fund, one closed for purchases, one still offered, and one company without a fund account.
FundBook::FundBook() {
    companies = {{kCompanyZH, "中华基金"}, {kCompanySL, "示例基金"}};
    // The last value is the net value in ten-thousandths, so 10860 is 1.0860. The flag before the
    // state marks a listed fund: fundOrder refuses those and listedFundOrder refuses the others.
    funds = {
        {"510050", "中华基金", kCompanyZH, true, FundState::Open, 25000},
        {"510051", "中华稳健债券", kCompanyZH, false, FundState::Open, 10860},
        {"510052", "中华平衡混合", kCompanyZH, false, FundState::PurchaseClosed, 13520},
        {"510053", "中华现金货币", kCompanyZH, false, FundState::Offering, 10000},
        {"160001", "示例精选股票", kCompanySL, false, FundState::Open, 15630},
        {"160002", "示例货币A", kCompanySL, false, FundState::Open, 10000},
    };
    // With an account at the first company only, orders for 160001 and 160002 are refused until
    // fundOpenAccount adds one for the second.
    accounts = {{kFundAccountZH, kCompanyZH, 20250318}};
    // Shares are in thousandths, so 8000000 is 8000.00 shares. The last value is the dividend
    // mode, 1 for cash and 0 for shares.
    holdings = {{"510051", 8000000, 8000000, 1}, {"510052", 3000000, 3000000, 0}};
    // A redemption of the morning, cancelled already.
    orders = {{1951, kFundToday, "09:42:10", "510051", kFundRedeem, 500000, kFundAccountZH, false, true}};
}

// Returns a pointer into the book's own list, or null for an unknown code, which callers have to
// check before use.
const Fund* FundBook::fund(const std::string& code) const {
    const auto it = std::find_if(funds.begin(), funds.end(), [&](const Fund& f) { return f.code == code; });
    return it == funds.end() ? nullptr : &*it;
}

const FundCompany* FundBook::company(const std::string& code) const {
    const auto it =
        std::find_if(companies.begin(), companies.end(), [&](const FundCompany& c) { return c.code == code; });
    return it == companies.end() ? nullptr : &*it;
}

// Finds the first account of the company. fundOpenAccount refuses a second one for the same
// company, which keeps this answer unambiguous.
const FundAccount* FundBook::accountWith(const std::string& companyCode) const {
    const auto it = std::find_if(accounts.begin(), accounts.end(),
                                 [&](const FundAccount& a) { return a.company == companyCode; });
    return it == accounts.end() ? nullptr : &*it;
}

// Not const, unlike the lookups above, because callers change the available shares and the
// dividend mode through the returned pointer. Null means the fund is not held.
FundHolding* FundBook::holding(const std::string& code) {
    const auto it = std::find_if(holdings.begin(), holdings.end(), [&](const FundHolding& h) { return h.code == code; });
    return it == holdings.end() ? nullptr : &*it;
}

// Compares the contract number as decimal text, so the request's field needs no parsing: an empty
// or malformed number, or one with leading zeros, matches nothing and gives null.
FundOrder* FundBook::order(const std::string& contract) {
    const auto it = std::find_if(orders.begin(), orders.end(),
                                 [&](const FundOrder& o) { return std::to_string(o.contract) == contract; });
    return it == orders.end() ? nullptr : &*it;
}

// Splits the value into whole and fraction, the fraction padded to four digits: 10860 gives
// "1.0860" and 25000 gives "2.5000". It expects a value that is not negative, since the remainder
// would carry its own sign.
std::string fundNetValue(std::int64_t tenThousandths) {
    char text[32];
    std::snprintf(text, sizeof text, "%lld.%04lld", static_cast<long long>(tenThousandths / 10000),
                  static_cast<long long>(tenThousandths % 10000));
    return text;
}

// Open leaves the switch and shares the final return, which also gives the function a result for a
// value outside the enumeration.
const char* fundStateText(FundState state) {
    switch (state) {
    case FundState::Offering: return "认购期";
    case FundState::PurchaseClosed: return "暂停申购";
    case FundState::Open: break;
    }
    return "正常";
}

// Money funds charge nothing up front; the rest at purchase.
const char* fundChargeText(const Fund& fund) {
    // The charge depends on the fund's name alone, so renaming a fund in the book can change it.
    // 510053 and 160002 have the money-fund word in their names and charge nothing.
    return fund.name.find("货币") != std::string::npos ? "不收费" : "前端收费";
}

namespace {

// By the kind the name tells: money, bond, mixed, stock.
int fundRisk(const Fund& fund) {
    // The first matching word decides, and a name with none of the three words counts as a stock
    // fund: 510051 gives 2 and 510052 gives 3, while 160001 and the plainly named 510050 both give
    // 4.
    if (fund.name.find("货币") != std::string::npos) return 1;
    if (fund.name.find("债券") != std::string::npos) return 2;
    if (fund.name.find("混合") != std::string::npos) return 3;
    return 4;
}

}  // namespace

const char* fundRiskLevel(const Fund& fund) {
    // fundRisk returns 1 to 4, so the entry at 0 is there to make the index equal the level. A new
    // level needs an entry both here and in fundRiskName.
    static const char* const levels[] = {"0", "1", "2", "3", "4"};
    return levels[fundRisk(fund)];
}

const char* fundRiskName(const Fund& fund) {
    static const char* const names[] = {"", "低风险", "中低风险", "中风险", "中高风险"};
    return names[fundRisk(fund)];
}

}  // namespace account

namespace {

using account::AccountBook;
using account::Fund;
using account::FundAccount;
using account::FundBook;
using account::FundCompany;
using account::FundHolding;
using account::FundOrder;
using account::FundState;
using account::Rows;
using account::accountBetween;
using account::accountCents;
using account::fundChargeText;
using account::fundMoneyRows;
using account::fundNetValue;
using account::fundRiskLevel;
using account::fundRiskName;
using account::fundStateText;
using account::gbk;
using account::inGbk;
using account::kAccount;
using account::kAlreadyCancelledError;
using account::kAlreadyCancelledMessage;
using account::kAmountTooLowMessage;
using account::kBadDividendMessage;
using account::kBadOrderError;
using account::kBadVolumeFundMessage;
using account::kDividendChangedMessage;
using account::kFirstFundContract;
using account::kFundAccountExistsError;
using account::kFundAccountExistsMessage;
using account::kFundAccountOpen;
using account::kFundAccountOpenedMessage;
using account::kFundAccountQuery;
using account::kFundAccountZH;
using account::kFundAmountTooLowError;
using account::kFundCancel;
using account::kFundCancelError;
using account::kFundCancelMismatchMessage;
using account::kFundCancellableQuery;
using account::kFundCancelledMessage;
using account::kFundClosedError;
using account::kFundCompanyError;
using account::kFundCompanyMessage;
using account::kFundCompanyQuery;
using account::kFundDividendChange;
using account::kFundDividendError;
using account::kFundHistoryOrderQuery;
using account::kFundHistoryTradeQuery;
using account::kFundLeastPurchase;
using account::kFundLeastRedeem;
using account::kFundLeastSubscribe;
using account::kFundLookUp;
using account::kFundMoneyQuery;
using account::kFundOrderAcceptedMessage;
using account::kFundPurchase;
using account::kFundRedeem;
using account::kFundShareQuery;
using account::kFundSharesTooLowError;
using account::kFundSubscribe;
using account::kFundToday;
using account::kFundTodayOrderQuery;
using account::kFundsTooLowError;
using account::kFundsTooLowMessage;
using account::kLeastSharesMessage;
using account::kListedFundPurchase;
using account::kListedFundRedeem;
using account::kListedFundSubscribe;
using account::kNoFundAccountError;
using account::kNoFundAccountMessage;
using account::kNoTaAccountMessage;
using account::kNotHeldMessage;
using account::kNotOfferedMessage;
using account::kPurchaseClosedMessage;
using account::kRedeemClosedMessage;
using account::kShanghaiHolder;
using account::kSharesTooLowMessage;
using account::kUnknownContractError;
using account::kUnknownContractMessage;
using account::kUnknownFundError;
using account::kUnknownFundMessage;
using account::kWrongHolderError;
using account::kWrongHolderMessage;

// Any mode other than 1 reads as dividends paid in shares. fundDividend stores nothing but 0 or 1.
const char* fundDividendText(int dividend) { return dividend == 1 ? "现金" : "份额"; }

const char* fundBusinessText(int action) {
    switch (action) {
    case kFundSubscribe: return "认购";
    case kFundPurchase: return "申购";
    case kFundRedeem: return "赎回";
    case kListedFundSubscribe: return "场内认购";
    case kListedFundPurchase: return "场内申购";
    case kListedFundRedeem: return "场内赎回";
    default: return "";
    }
}

// An unknown code gives an empty company, so that rows can still be built and fundCancel can
// compare without a null check.
std::string fundCompanyOf(const FundBook& book, const std::string& code) {
    const Fund* f = book.fund(code);
    return f ? f->company : std::string();
}

std::string fundNameOf(const FundBook& book, const std::string& code) {
    const Fund* f = book.fund(code);
    return f ? gbk(f->name.c_str()) : std::string();
}

// The time of the n-th order of the afternoon.
std::string fundOrderTime(int contract) {
    // Makes a repeatable time from the contract number instead of the clock. The first contract
    // gets 13:05 and the next 13:06; after 110 contracts the minutes start over, so times lie
    // between 13:05 and 14:54 and later orders may show earlier ones. The contract must not lie
    // below kFirstFundContract.
    const int minute = 13 * 60 + 5 + (contract - kFirstFundContract) % 110;
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", minute / 60, minute % 60, contract * 7 % 60);
    return text;
}

// ---- the tables ------------------------------------------------------------

Rows fundOrderTitles() {
    // Thirteen columns whose order is shared with fundOrderRow and with the positions in
    // kFundOrderColumns. Moving a column means changing all three, and the overwritten positions
    // in fundPastOrderRows too.
    return inGbk({{"委托日期", "委托时间", "合同编号", "基金代码", "基金名称", "业务名称", "委托金额", "委托份额",
                   "状态说明", "可撤标志", "基金账号", "基金公司代码", "金额委托"}});
}

// Maps the keys the client looks for to column positions, counted from 0. Time (1), business name
// (5) and state (8) have no key here.
const IndexFields kFundOrderColumns = {{"DateIndex", "0"},     {"ContactIndex", "2"},  {"JJDMIndex", "3"},
                                       {"JJMCIndex", "4"},     {"AmountIndex", "6"},   {"FEAmountIndex", "7"},
                                       {"DrawIndex", "9"},     {"JJAccountIndex", "10"}, {"JJGSDMIndex", "11"},
                                       {"IsJERG", "12"}};

// An order's amount is money or shares, depending on byMoney. Just one of columns 6 and 7 is
// filled and the other stays empty, and the last column tells the client which it is.
std::vector<std::string> fundOrderRow(const FundBook& book, const FundOrder& o) {
    return {std::to_string(o.date),
            o.time,
            std::to_string(o.contract),
            o.code,
            fundNameOf(book, o.code),
            gbk(fundBusinessText(o.action)),
            o.byMoney() ? accountCents(o.amount) : std::string(),
            o.byMoney() ? std::string() : accountCents(o.amount),
            gbk(o.cancelled ? "已撤" : "已报"),
            o.cancelled ? "0" : "1",
            o.account,
            fundCompanyOf(book, o.code),
            o.byMoney() ? "1" : "0"};
}

// With cancellableOnly set, cancelled orders are left out; otherwise they stay in the list with
// the flag "0". Rows keep the order in which the orders were placed.
Rows fundOrderRows(const FundBook& book, bool cancellableOnly) {
    Rows out;
    for (const FundOrder& o : book.orders)
        if (!cancellableOnly || !o.cancelled) out.push_back(fundOrderRow(book, o));
    return out;
}

// The orders of earlier days: date, code, action, amount (thousandths).
struct FundPastOrder {
    // Written as yyyymmdd. fundTradeRows adds 1 to it for the confirmation date, so an entry must
    // not fall on the last day of a month.
    int date;
    int contract;
    const char* code;
    int action;
    // Money for a purchase, shares for a redemption, in thousandths either way.
    std::int64_t amount;
    std::int64_t shares;  // confirmed
    // Net value of the confirmation in ten-thousandths, separate from the fund's present one in
    // the book.
    std::int64_t netValue;
};

// These orders are never entered in book.orders, so they show in the history queries but not in
// today's lists, and fundCancel does not search them.
const FundPastOrder kFundPastOrders[] = {
    {20261105, 1801, "510051", kFundPurchase, 5000000, 4623000, 10815},
    {20261112, 1812, "510052", kFundPurchase, 4000000, 2990000, 13378},
    {20261126, 1840, "510051", kFundPurchase, 4000000, 3691000, 10837},
    {20261203, 1866, "510050", kListedFundPurchase, 2500000, 1000000, 25000},
    {20261210, 1891, "510051", kFundRedeem, 314000, 314000, 10852},
};

Rows fundPastOrderRows(const FundBook& book) {
    Rows out;
    for (const FundPastOrder& p : kFundPastOrders) {
        // Each past order is dressed as a FundOrder so that fundOrderRow lays it out just like one
        // of today's, including the choice between the money and share columns.
        FundOrder o;
        o.contract = p.contract;
        o.date = p.date;
        o.time = "10:15:00";
        o.code = p.code;
        o.action = p.action;
        o.amount = p.amount;
        // A listed fund is bought through the shareholder account, the others through the fund
        // account. The table's one listed action is a purchase, so testing for that is enough; a
        // listed redemption added to the table would need the test widened.
        o.account = p.action == kListedFundPurchase ? kShanghaiHolder : kFundAccountZH;
        std::vector<std::string> row = fundOrderRow(book, o);
        // Replaces the state and the cancel flag that fundOrderRow derived, as a past order is
        // confirmed and can no longer be cancelled. The positions 8 and 9 follow the column order
        // in fundOrderTitles.
        row[8] = gbk("已确认");
        row[9] = "0";
        out.push_back(std::move(row));
    }
    return out;
}

Rows fundTradeTitles() {
    return inGbk({{"确认日期", "合同编号", "基金代码", "基金名称", "业务名称", "确认金额", "确认份额", "确认净值",
                   "基金公司代码", "基金账号"}});
}

// Confirmed money is shares times net value over 10000, the division dropping the rest: for
// contract 1801, 4623000 times 10815 gives 4999774 thousandths, a little under the 5000000
// ordered. The confirmation date is the order date plus one, so 20261126 becomes 20261127.
Rows fundTradeRows(const FundBook& book) {
    Rows out;
    for (const FundPastOrder& p : kFundPastOrders)
        out.push_back({std::to_string(p.date + 1), std::to_string(p.contract), p.code, fundNameOf(book, p.code),
                       gbk(fundBusinessText(p.action)), accountCents(p.shares * p.netValue / 10000),
                       accountCents(p.shares), fundNetValue(p.netValue), fundCompanyOf(book, p.code),
                       p.action == kListedFundPurchase ? kShanghaiHolder : kFundAccountZH});
    return out;
}

Rows fundShareTitles() {
    return inGbk({{"基金代码", "基金名称", "基金份额", "可用份额", "基金净值", "参考市值", "分红方式",
                   "基金公司代码", "基金账号", "登记机构"}});
}

// "DrawIndex" names the registrar column, which the list leaves out.
const IndexFields kFundShareColumns = {{"JJDMIndex", "0"},     {"FundCodeIndex", "0"}, {"StockIndex", "1"},
                                       {"JJMCIndex", "1"},     {"StockNumIndex", "2"}, {"JJKYIndex", "3"},
                                       {"CurrentSet", "6"},    {"JJGSDM", "7"},        {"DrawIndex", "9"}};

// The value is worked out from all shares, not the available ones, so a redemption placed today
// lowers the available column but not the value. For 510051, 8000000 shares at 10860 give 8688000,
// which is 8688.00.
Rows fundShareRows(const FundBook& book) {
    Rows out;
    for (const FundHolding& h : book.holdings) {
        const Fund* f = book.fund(h.code);
        // A holding whose fund is not in the book gets no row, since its name, net value and
        // company would be missing.
        if (!f) continue;
        const FundAccount* a = book.accountWith(f->company);
        out.push_back({h.code, gbk(f->name.c_str()), accountCents(h.shares), accountCents(h.usable),
                       fundNetValue(f->netValue), accountCents(h.shares * f->netValue / 10000),
                       gbk(fundDividendText(h.dividend)), f->company, a ? a->account : std::string(), "98"});
    }
    return out;
}

Rows fundAccountTitles() { return inGbk({{"基金账号", "基金公司代码", "基金公司名称", "开户日期", "账户状态"}}); }

Rows fundAccountRows(const FundBook& book) {
    Rows out;
    for (const FundAccount& a : book.accounts) {
        // An account whose company is not in the book still gets a row, with an empty company
        // name.
        const FundCompany* c = book.company(a.company);
        out.push_back({a.account, a.company, c ? gbk(c->name.c_str()) : std::string(), std::to_string(a.opened),
                       gbk("正常")});
    }
    return out;
}

Rows fundCompanyTitles() { return inGbk({{"基金公司代码", "基金公司名称", "开户状态"}}); }

// Whether a company counts as opened is looked up afresh for each row, so an account opened by
// fundOpenAccount shows in the next query.
Rows fundCompanyRows(const FundBook& book) {
    Rows out;
    for (const FundCompany& c : book.companies)
        out.push_back({c.code, gbk(c.name.c_str()), gbk(book.accountWith(c.code) ? "已开户" : "未开户")});
    return out;
}

// ---- the answers -----------------------------------------------------------

using FundAnswer = std::function<std::vector<TradeReply>(const TradeRequest&, ReplyText&, AccountControls&)>;

// The common way out for refusals. The handlers call it before they change the book, so a refused
// request leaves money, shares and orders as they were.
std::vector<TradeReply> fundRefusal(ReplyText& reply, int error, const std::string& message) {
    return loginError(reply, error, message.c_str());
}

std::vector<TradeReply> fundDone(ReplyText& reply, const std::string& message) {
    reply.field("ErrorNo", "0").field("ErrorMessage", gbk(message.c_str()));
    return compressedAnswer(reply);
}

// Looks up listed and other funds alike and asks for no fund account, so a client can see a fund's
// company and state before opening one.
std::vector<TradeReply> fundLookUp(const TradeRequest& request, ReplyText& reply, AccountControls& controls) {
    const FundBook& book = controls.funds();
    const Fund* f = book.fund(request.field("FUNDCODE"));
    if (!f) return fundRefusal(reply, kUnknownFundError, kUnknownFundMessage);
    const FundCompany* c = book.company(f->company);
    // Reached through controls rather than the const reference above, because holding() is not
    // const. Null is allowed here: the dividend column is then empty.
    FundHolding* held = controls.funds().holding(f->code);
    Rows rows = inGbk({{"基金代码", "基金名称", "基金公司代码", "基金公司名称", "基金状态", "基金净值", "分红方式",
                        "收费方式", "风险等级", "风险等级名称"}});
    rows.push_back({f->code, gbk(f->name.c_str()), f->company, c ? gbk(c->name.c_str()) : std::string(),
                    gbk(fundStateText(f->state)), fundNetValue(f->netValue),
                    held ? gbk(fundDividendText(held->dividend)) : std::string(), gbk(fundChargeText(*f)),
                    fundRiskLevel(*f), gbk(fundRiskName(*f))});
    // The positions given here follow the order of the titles and of the row just added; a new
    // column in the middle shifts them all.
    reply.field("ErrorNo", "0")
        .field("JJDMIndex", "0")
        .field("JJMCIndex", "1")
        .field("JJGSDM", "2")
        .field("JJGSMC", "3")
        .field("JJStateIndex", "4")
        .field("PriceIndex", "5")
        .field("CurrentSet", "6")
        .field("JJSFFSIndex", "7")
        .field("JJFXJBIndex", "8")
        .field("FXJBNameIndex", "9")
        .grid(rows);
    return compressedAnswer(reply);
}

// Takes the order by value and completes it with number, date and time before storing it. The
// caller must have filled in code, action, account and amount and already taken the money or
// shares, because nothing is checked here and fundCancel later gives back exactly the stored
// amount.
std::vector<TradeReply> fundAccepted(ReplyText& reply, FundBook& book, FundOrder o) {
    o.contract = book.nextContract++;
    o.date = kFundToday;
    o.time = fundOrderTime(o.contract);
    book.orders.push_back(o);
    const std::string number = std::to_string(o.contract);
    reply.field("ErrorNo", "0")
        .field("ContactID", number)
        .field("ErrorMessage", gbk((std::string(kFundOrderAcceptedMessage) + number).c_str()));
    return compressedAnswer(reply);
}

std::vector<TradeReply> fundTooLow(ReplyText& reply, std::int64_t least) {
    return fundRefusal(reply, kFundAmountTooLowError, std::string(kAmountTooLowMessage) + accountCents(least));
}

// A subscription or purchase of money (thousandths): at least the least
// amount, held back from the available funds the stock orders use too.
std::vector<TradeReply> fundPaidOrder(ReplyText& reply, AccountControls& controls, FundOrder o, std::int64_t money,
                                      std::int64_t least) {
    // The least amount is tested first, so an order that is both too small and beyond the
    // available money is refused as too small.
    if (money < least) return fundTooLow(reply, least);
    AccountBook& cash = controls.book();
    // An order for exactly the available money passes and leaves zero.
    if (money > cash.usableFunds) return fundRefusal(reply, kFundsTooLowError, kFundsTooLowMessage);
    // Only the available funds fall; the account's balance is not touched. Storing the same figure
    // in the order lets fundCancel restore it in full.
    cash.usableFunds -= money;
    o.amount = money;
    return fundAccepted(reply, controls.funds(), o);
}

// Subscribe (144), purchase (139) or redeem (140) over the counter.
std::vector<TradeReply> fundOrder(const TradeRequest& request, ReplyText& reply, AccountControls& controls) {
    FundBook& book = controls.funds();
    const Fund* f = book.fund(request.field("FUNDCODE"));
    // A listed fund is answered as unknown here, as it is traded through listedFundOrder.
    if (!f || f->listed) return fundRefusal(reply, kUnknownFundError, kUnknownFundMessage);
    // Client and book must agree on the fund's company. This is tested before the account lookup,
    // so a wrong company is reported as such and not as a missing account.
    if (request.field("JJDJGSDM") != f->company) return fundRefusal(reply, kFundCompanyError, kFundCompanyMessage);
    const FundAccount* account = book.accountWith(f->company);
    if (!account) return fundRefusal(reply, kNoFundAccountError, kNoFundAccountMessage);
    const int action = request.action;
    // Subscribing needs the offering period and purchasing needs an open fund, while redeeming is
    // refused in the offering period alone. So 510052, closed for purchases, can still be
    // redeemed.
    if (action == kFundSubscribe && f->state != FundState::Offering)
        return fundRefusal(reply, kFundClosedError, kNotOfferedMessage);
    if (action == kFundPurchase && f->state != FundState::Open)
        return fundRefusal(reply, kFundClosedError, kPurchaseClosedMessage);
    if (action == kFundRedeem && f->state == FundState::Offering)
        return fundRefusal(reply, kFundClosedError, kRedeemClosedMessage);

    FundOrder o;
    o.code = f->code;
    o.action = action;
    o.account = account->account;
    if (action == kFundRedeem) {
        // For a redemption the "Price" field carries the number of shares, while subscriptions and
        // purchases read "MONEY" below.
        const std::int64_t shares = accountThousandths(request.field("Price"));
        if (shares <= 0) return fundRefusal(reply, kFundSharesTooLowError, kBadVolumeFundMessage);
        FundHolding* held = book.holding(f->code);
        // Tested against the available shares, which earlier redemptions of the day have already
        // lowered, so the same shares cannot be redeemed twice.
        if (!held || shares > held->usable) return fundRefusal(reply, kFundSharesTooLowError, kSharesTooLowMessage);
        // Less than the least only when it redeems everything that is left.
        if (shares < kFundLeastRedeem && shares != held->usable)
            return fundRefusal(reply, kFundAmountTooLowError,
                               std::string(kLeastSharesMessage) + accountCents(kFundLeastRedeem));
        // The total stays and only the available part falls: redeeming 500.00 of 510051 at the
        // start leaves 7500000 of 8000000 available. Cancelling adds the 500000 back.
        held->usable -= shares;
        o.amount = shares;
        o.largeContinue = request.field("Continue") == "1";
        return fundAccepted(reply, book, o);
    }
    return fundPaidOrder(reply, controls, o, accountThousandths(request.field("MONEY")),
                         action == kFundSubscribe ? kFundLeastSubscribe : kFundLeastPurchase);
}

// Subscribe (146), purchase (147) or redeem (148) a listed fund.
std::vector<TradeReply> listedFundOrder(const TradeRequest& request, ReplyText& reply, AccountControls& controls) {
    FundBook& book = controls.funds();
    const Fund* f = book.fund(request.field("FUNDCODE"));
    if (!f || !f->listed) return fundRefusal(reply, kUnknownFundError, kUnknownFundMessage);
    // Listed funds here are all Shanghai's.
    if (request.field("WTAccount") != kShanghaiHolder)
        return fundRefusal(reply, kWrongHolderError, kWrongHolderMessage);
    const int action = request.action;
    if (action == kListedFundSubscribe && f->state != FundState::Offering)
        return fundRefusal(reply, kFundClosedError, kNotOfferedMessage);
    if (action == kListedFundPurchase && f->state != FundState::Open)
        return fundRefusal(reply, kFundClosedError, kPurchaseClosedMessage);

    FundOrder o;
    o.code = f->code;
    o.action = action;
    o.account = kShanghaiHolder;
    // "VOLUME" means money for a subscription or purchase and shares for a redemption; both are
    // read in thousandths.
    const std::int64_t amount = accountThousandths(request.field("VOLUME"));
    if (action == kListedFundRedeem) {
        // Redemptions go in lots of 100 shares, which is 100000 thousandths: 200 shares pass,
        // while 150 leave a remainder of 50000 and are refused.
        if (amount <= 0 || amount % 100000 != 0) return fundRefusal(reply, kBadOrderError, kBadVolumeFundMessage);
        // The stock side counts whole shares, so the thousandths are divided out. Nothing is lost,
        // as the amount is a multiple of 100 shares.
        const int shares = static_cast<int>(amount / 1000);
        // A reference into the stock side's book, so the subtraction below changes the holding
        // itself. FundBook::holdings plays no part for listed funds.
        int& holding = controls.book().usableHoldings[f->code];
        if (shares > holding) return fundRefusal(reply, kFundSharesTooLowError, kSharesTooLowMessage);
        holding -= shares;
        o.amount = amount;
        return fundAccepted(reply, book, o);
    }
    return fundPaidOrder(reply, controls, o, amount,
                         action == kListedFundSubscribe ? kFundLeastSubscribe : kFundLeastPurchase);
}

std::vector<TradeReply> fundCancel(const TradeRequest& request, ReplyText& reply, AccountControls& controls) {
    FundBook& book = controls.funds();
    const std::string contract = request.field("ContactID");
    FundOrder* o = book.order(contract);
    if (!o) return fundRefusal(reply, kUnknownContractError, kUnknownContractMessage + contract);
    // The contract number alone is not enough: date and company must match the stored order as
    // well. Both are compared as text, so the date has to come as yyyymmdd.
    if (request.field("ENTRUSTDATE") != std::to_string(o->date) ||
        request.field("JJDJGSDM") != fundCompanyOf(book, o->code))
        return fundRefusal(reply, kFundCancelError, kFundCancelMismatchMessage + contract);
    // Without this a second cancellation would give the money or shares back again. The order
    // present at the start is marked cancelled already and ends here too.
    if (o->cancelled) return fundRefusal(reply, kAlreadyCancelledError, kAlreadyCancelledMessage + contract);
    o->cancelled = true;
    // Each kind goes back to where it was taken from: money to the available funds, listed shares
    // to the stock side as whole shares, other shares to the fund holding in thousandths. The
    // listed case must come before the last one, because its shares never came from
    // FundBook::holdings.
    if (o->byMoney()) {
        controls.book().usableFunds += o->amount;
    } else if (o->action == kListedFundRedeem) {
        controls.book().usableHoldings[o->code] += static_cast<int>(o->amount / 1000);
    } else if (FundHolding* held = book.holding(o->code)) {
        held->usable += o->amount;
    }
    return fundDone(reply, kFundCancelledMessage);
}

std::vector<TradeReply> fundDividend(const TradeRequest& request, ReplyText& reply, AccountControls& controls) {
    FundBook& book = controls.funds();
    const Fund* f = book.fund(request.field("FUNDCODE"));
    if (!f) return fundRefusal(reply, kUnknownFundError, kUnknownFundMessage);
    if (request.field("JJDJGSDM") != f->company) return fundRefusal(reply, kFundCompanyError, kFundCompanyMessage);
    if (!book.accountWith(f->company)) return fundRefusal(reply, kNoFundAccountError, kNoFundAccountMessage);
    // The dividend mode is kept with the holding, not with the fund, so it can be set only for a
    // fund that is held.
    FundHolding* held = book.holding(f->code);
    if (!held) return fundRefusal(reply, kFundDividendError, kNotHeldMessage);
    const std::string mode = request.field("FHTYPE");
    // Anything but "0" or "1" is refused, an empty field included, so a missing field cannot
    // silently switch the mode.
    if (mode != "0" && mode != "1") return fundRefusal(reply, kFundDividendError, kBadDividendMessage);
    held->dividend = mode == "1" ? 1 : 0;
    return fundDone(reply, kDividendChangedMessage);
}

std::vector<TradeReply> fundOpenAccount(const TradeRequest& request, ReplyText& reply, AccountControls& controls) {
    FundBook& book = controls.funds();
    const std::string company = request.field("JJDJGSDM");
    if (!book.company(company)) return fundRefusal(reply, kFundCompanyError, kFundCompanyMessage);
    if (book.accountWith(company)) return fundRefusal(reply, kFundAccountExistsError, kFundAccountExistsMessage);
    std::string account;
    // With "1" the client brings an existing number in "JJTADM", which must not be empty.
    // Otherwise the number is made from the company code followed by kAccount, which keeps it
    // different from company to company.
    if (request.field("ACTION_IN") == "1") {
        account = request.field("JJTADM");
        if (account.empty()) return fundRefusal(reply, kNoFundAccountError, kNoTaAccountMessage);
    } else {
        account = company + kAccount;  // one account per company
    }
    // From here on accountWith finds the company, so fundOrder and fundDividend no longer refuse
    // its funds for want of an account.
    book.accounts.push_back({account, company, kFundToday});
    return fundDone(reply, kFundAccountOpenedMessage + account);
}

}  // namespace

void installFundScript(TestServer& server, const std::shared_ptr<AccountControls>& controls) {
    // This helper captures by reference and is used only while installFundScript runs; the
    // handlers it registers live longer and must not refer to its captures.
    auto answer = [&server, &controls](int action, FundAnswer a) {
        // The handler holds the controls; the answer borrows them from it.
        AccountControls* c = controls.get();
        server.setTradeHandler(action, accountHandler(controls, [c, a = std::move(a)](const TradeRequest& request, ReplyText& reply) {
            return a(request, reply, *c);
        }));
    };
    // Shows the available funds beside the balance, so money held back by an order appears as the
    // difference between the two.
    answer(kFundMoneyQuery, [](const TradeRequest&, ReplyText& reply, AccountControls& c) {
        const AccountBook& cash = c.book();
        reply.field("ErrorNo", "0")
            .field("UsableIndex", "2")
            .grid(fundMoneyRows(cash.usableFunds, cash.fundAccounts.front().balance));
        return compressedAnswer(reply);
    });
    answer(kFundLookUp, fundLookUp);
    // One function serves the three actions and tells them apart by request.action, so a further
    // action registered here needs its own branch in fundOrder.
    for (int action : {kFundSubscribe, kFundPurchase, kFundRedeem}) answer(action, fundOrder);
    for (int action : {kListedFundSubscribe, kListedFundPurchase, kListedFundRedeem}) answer(action, listedFundOrder);
    answer(kFundCancel, fundCancel);
    answer(kFundDividendChange, fundDividend);
    answer(kFundAccountOpen, fundOpenAccount);

    // The lists page as the stock queries do, each giving way to a mishap.
    using FundPage = std::function<std::vector<TradeReply>(const TradeRequest&, AccountControls&)>;
    auto list = [&server, &controls](int action, FundPage page) {
        // Copies the shared pointer into the handler, which keeps the controls alive as long as
        // the handler itself. The page function then gets them by reference on each request.
        server.setTradeHandler(action, [controls, page = std::move(page)](const TradeRequest& request) {
            return page(request, *controls);
        });
    };
    list(kFundTodayOrderQuery, [](const TradeRequest& request, AccountControls& c) {
        return accountQueryPage(request, c, kFundOrderColumns, fundOrderTitles(), fundOrderRows(c.funds(), false));
    });
    list(kFundCancellableQuery, [](const TradeRequest& request, AccountControls& c) {
        return accountQueryPage(request, c, kFundOrderColumns, fundOrderTitles(), fundOrderRows(c.funds(), true));
    });
    list(kFundHistoryOrderQuery, [](const TradeRequest& request, AccountControls& c) {
        // Works on a copy, so the extra key for the fund code column is sent with the history and
        // not with today's lists.
        IndexFields columns = kFundOrderColumns;
        columns.push_back({"StockIndex", "3"});
        return accountQueryPage(request, c, columns, fundOrderTitles(),
                                accountBetween(fundPastOrderRows(c.funds()), accountFieldInt(request, "BeginDate"),
                                               accountFieldInt(request, "EndDate")));
    });
    // Trades have a column order of their own, with the fund code at 2 and the name at 3, so the
    // columns of the order lists cannot be reused.
    list(kFundHistoryTradeQuery, [](const TradeRequest& request, AccountControls& c) {
        return accountQueryPage(request, c, {{"StockIndex", "2"}, {"JJDMIndex", "2"}, {"JJMCIndex", "3"}},
                                fundTradeTitles(),
                                accountBetween(fundTradeRows(c.funds()), accountFieldInt(request, "BeginDate"),
                                               accountFieldInt(request, "EndDate")));
    });
    list(kFundShareQuery, [](const TradeRequest& request, AccountControls& c) {
        return accountQueryPage(request, c, kFundShareColumns, fundShareTitles(), fundShareRows(c.funds()));
    });
    list(kFundAccountQuery, [](const TradeRequest& request, AccountControls& c) {
        return accountQueryPage(request, c, {{"JJGSDM", "1"}, {"JJGSMC", "2"}}, fundAccountTitles(),
                                fundAccountRows(c.funds()));
    });
    // The company code is column 0 here but column 1 in the account list above, hence the
    // different positions for the same keys.
    list(kFundCompanyQuery, [](const TradeRequest& request, AccountControls& c) {
        return accountQueryPage(request, c, {{"JJGSDM", "0"}, {"JJGSMC", "1"}}, fundCompanyTitles(),
                                fundCompanyRows(c.funds()));
    });
}

}  // namespace testserver
