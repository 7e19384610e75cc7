/*
 * Answers the margin account's requests on the loopback trade server: inquiries, orders, cancels,
 * repayment, collateral moves, password changes and the query tables. installMarginScript seeds
 * one MarginDesk and registers a handler per action. Each handler passes through marginHandler,
 * which applies a scripted mishap and checks the margin token before the action's own function
 * runs. The handlers share that desk, and cash, debt and passwords sit in the AccountBook behind
 * its controls, so an accepted order, repayment or transfer shows in the next query. Prices and
 * money are whole thousandths of a yuan. New orders reserve money or shares and stay open until
 * cancelled; only a stock return counts as filled at once.
 */
#include "MarginScript.h"

#include "MoneyScript.h"
#include "QuoteFeed.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace testserver {

namespace {

using account::AccountBook;
using account::AccountOrder;
using account::Rows;
using account::accountBetween;
using account::accountCents;
using account::accountFixed;
using account::accountSecurityName;
using account::gbk;
using account::inGbk;
using account::kAlreadyCancelledError;
using account::kAlreadyCancelledMessage;
using account::kBadAmountError;
using account::kBadAmountMessage;
using account::kBadDirectionMessage;
using account::kBadOrderError;
using account::kBadVolumeMessage;
using account::kCancelMessage;
using account::kCollateralMovedMessage;
using account::kCollateralTransfer;
using account::kCreditTypeError;
using account::kCreditTypeMessage;
using account::kCurrencyMismatchError;
using account::kCurrencyMismatchMessage;
using account::kFinanceLimitError;
using account::kFinanceLimitMessage;
using account::kFirstMarginContract;
using account::kFundAccount;
using account::kFundsTooLowError;
using account::kFundsTooLowMessage;
using account::kHoldingTooLowError;
using account::kHoldingTooLowMessage;
using account::kLendLimitError;
using account::kLendLimitMessage;
using account::kMarginAccountError;
using account::kMarginAccountMessage;
using account::kMarginAllotments;
using account::kMarginAssets;
using account::kMarginBuyInquiry;
using account::kMarginCancel;
using account::kMarginClosedContracts;
using account::kMarginCreditLimit;
using account::kMarginDeliveries;
using account::kMarginFinanceCodes;
using account::kMarginFinanceDebts;
using account::kMarginFundFlow;
using account::kMarginHistoryOrders;
using account::kMarginHistoryTrades;
using account::kMarginLendCodes;
using account::kMarginOrder;
using account::kMarginPasswordChange;
using account::kMarginPositions;
using account::kMarginRepay;
using account::kMarginSellInquiry;
using account::kMarginShanghaiHolder;
using account::kMarginShenzhenHolder;
using account::kMarginStockDebts;
using account::kMarginStockReturn;
using account::kMarginTodayOrders;
using account::kMarginTodayTrades;
using account::kMarginToken;
using account::kNewPasswordError;
using account::kNewPasswordMessage;
using account::kNotCancellableError;
using account::kNotCancellableMessage;
using account::kOddLotBuyMessage;
using account::kOldPasswordError;
using account::kOldPasswordMessage;
using account::kOrderAcceptedMessage;
using account::kPasswordChangedMessage;
using account::kPasswordTypeError;
using account::kPasswordTypeMessage;
using account::kPriceLimitError;
using account::kPriceLimitMessage;
using account::kRepaidMessage;
using account::kRepayTooMuchError;
using account::kRepayTooMuchMessage;
using account::kSessionEndedErrors;
using account::kSessionEndedMessage;
using account::kShanghaiHolderType;
using account::kShenzhenHolderType;
using account::kStockDebtError;
using account::kStockDebtMessage;
using account::kStockReturnedMessage;
using account::kTransferFundsError;
using account::kTransferFundsMessage;
using account::kUnknownCodeError;
using account::kUnknownCodeMessage;
using account::kUnknownContractError;
using account::kUnknownContractMessage;
using account::kWrongHolderError;
using account::kWrongHolderMessage;
using account::onShanghaiCode;

// One code in the credit account. An open sell takes shares out of usable but leaves them in
// balance; a stock return or a collateral move changes both by the same amount.
struct MarginHolding {
    int balance = 0;
    int usable = 0;
    std::int64_t cost = 0;  // thousandths
};

// The credit type is kept beside the order because a cancel must know which reserve the order drew
// on: cash, financing line, lendable stock or holding.
struct MarginOrder {
    AccountOrder order;
    int creditType = 0;  // 1–6; 0 a stock return
};

// The margin account beside the book's money.
struct MarginDesk {
    // Shared with whoever else holds these controls, so a repayment or password change made
    // through the margin account is seen there too.
    std::shared_ptr<AccountControls> controls;
    // Not owned: the feed must outlive the handlers that hold this desk.
    const QuoteFeed* quotes = nullptr;
    std::map<std::string, MarginHolding> holdings;
    std::map<std::string, int> owedShares;  // lent and not yet returned
    // What is still free to lend. An accepted short sale takes its shares out at once, and a
    // cancel puts the open part back.
    std::map<std::string, int> lendable;
    std::vector<MarginOrder> orders;
    // The next contract number to hand out. It moves on only when an order or stock return is
    // accepted, so refusals leave no gaps.
    int nextContract = kFirstMarginContract;
    // The running number quoted in collateral transfer replies, counted apart from the order
    // contracts.
    int nextSerial = 8001;

    AccountBook& book() { return controls->book(); }
    // Credit still free for financed buys: the limit less the debt already drawn and less what
    // open financed buys hold. A repayment lowers the debt and so frees the same amount here.
    std::int64_t financeLeft() { return kMarginCreditLimit - book().marginDebt - financeHeld; }
    std::int64_t financeHeld = 0;  // by open financed buys
};

// The codes that may be bought on credit. The inquiry, the order check and the query table all
// read this one list, so they agree with each other.
const char* const kFinanceCodes[] = {"600000", "000001", "600010", "510050", "601100", "000002"};

// The text is UTF-8, and callers turn it into GBK before it enters a row. The default covers type
// 0, the stock return.
const char* creditTypeName(int type) {
    switch (type) {
    case 1: return "担保品买入";
    case 2: return "担保品卖出";
    case 3: return "融资买入";
    case 4: return "融券卖出";
    case 5: return "买券还券";
    case 6: return "卖券还款";
    default: return "直接还券";
    }
}

// The odd types 1, 3 and 5 buy and the rest sell. Type 0 therefore gives false, and a stock return
// is recorded on the sell side.
bool creditBuys(int type) { return type == 1 || type == 3 || type == 5; }

// The margin fund account as the client names it: the demo account, or the
// twelve-digit form its margin login sent (and kept as the margin account),
// as the login takes it.
bool isMarginFundAccount(const std::string& sent) { return account::accountOwner(sent) == kFundAccount; }

// The credit shareholder account that goes with the code's exchange. Orders, stock returns and
// collateral moves are refused when the request names a different one.
const char* marginHolder(const std::string& code) {
    return onShanghaiCode(code) ? kMarginShanghaiHolder : kMarginShenzhenHolder;
}

// Every margin answer: the mishap a test asked for, then the margin token.
TestServer::TradeHandler marginHandler(const std::shared_ptr<MarginDesk>& desk, AccountAnswer answer) {
    return [desk, answer = std::move(answer)](const TradeRequest& request) {
        // Asked for before the token is looked at, so a scripted failure wins over a wrong token.
        // The mishap also goes into accountReplyStart, so the start of the reply can depend on it
        // even when the action itself is carried out.
        const AccountControls::Mishap mishap = desk->controls->take(request.action);
        ReplyText reply = accountReplyStart(request, mishap);
        if (mishap.fail) return loginError(reply, mishap.errorNo, mishap.message.c_str());
        // A wrong or absent token gets the first of the session-ended errors, and the action's
        // function is not called, so the desk stays as it was.
        if (request.field("Token") != kMarginToken)
            return loginError(reply, kSessionEndedErrors[0], kSessionEndedMessage);
        return answer(request, reply);
    };
}

// Text that is empty or does not begin with a number gives 0, so 0 alone does not prove that the
// client sent "0".
int marginInt(const std::string& text) { return text.empty() ? 0 : std::atoi(text.c_str()); }

// ---- inquiries and orders ---------------------------------------------------

std::vector<TradeReply> marginInquiry(const TradeRequest& request, ReplyText& reply, MarginDesk& desk, bool buy) {
    const int credit = marginInt(request.field("CREDITTYPE"));
    // "0" (not an empty type) is the stock return's inquiry.
    const bool stockReturn = request.field("CREDITTYPE") == "0";
    // A buy inquiry takes the buying types 1, 3 and 5. A sell inquiry takes 2, 4 and 6, the stock
    // return, and also 8 and 9, which ask about collateral moves and are no order types:
    // marginOrder refuses them.
    const bool known = buy ? (credit == 1 || credit == 3 || credit == 5)
                           : (stockReturn || credit == 2 || credit == 4 || credit == 6 || credit == 8 || credit == 9);
    if (!known) return loginError(reply, kCreditTypeError, kCreditTypeMessage);
    const std::string code = request.field("StockCode");
    const Security* s = desk.quotes->tradable(code);
    Rows accounts = inGbk({{"股东代码", "帐号类别", buy ? "可买数量" : "可卖数量"}});
    if (!s) {
        // No "Title": the code is unknown.
        reply.field("ErrorNo", "0").field("StockCode", code).grid(accounts);
        return compressedAnswer(reply);
    }
    // Fills the quote part of the reply and returns the price that the maximum is worked out with,
    // so it has to run before the sums below.
    const std::int64_t price = accountInquiryQuote(reply, *desk.quotes, *s, request.field("Price"));
    const auto holding = desk.holdings.find(code);
    const int held = holding == desk.holdings.end() ? 0 : holding->second.usable;
    // Rounds down to whole lots of 100 shares. With 10,000,000 (10,000.00 yuan) at a price of
    // 7900, one lot costs 790,000, the division gives 12 and the answer is 1200 shares. A price of
    // 0 or less gives 0 and keeps the division from failing.
    auto fundsBuy = [price](std::int64_t money) { return price > 0 ? money / (price * 100) * 100 : 0; };
    std::int64_t maximum = 0;
    switch (credit) {
    case 1: maximum = fundsBuy(desk.book().marginUsable); break;
    case 3:
        // A code outside the finance list may not be bought on credit at all, so its maximum is 0
        // however much of the line is free.
        maximum = std::find(std::begin(kFinanceCodes), std::end(kFinanceCodes), code) != std::end(kFinanceCodes)
                      ? fundsBuy(desk.financeLeft())
                      : 0;
        break;
    case 5: {
        // Buying back is capped by the debt and by the cash. With 300 shares owed, 20,000,000
        // usable and a price of 47720, the cash would pay for 419 shares, so the answer is 300.
        const std::int64_t affordable = price > 0 ? desk.book().marginUsable / price : 0;
        maximum = std::min<std::int64_t>(desk.owedShares[code], affordable);
        break;
    }
    // Counted first because operator[] would add an unknown code to the map, and the list of
    // lendable codes is printed straight from that map.
    case 4: maximum = desk.lendable.count(code) ? desk.lendable[code] : 0; break;
    // A stock return: the owed shares the credit holding can give back.
    case 0: maximum = std::min<std::int64_t>(desk.owedShares[code], held); break;
    // Collateral on its way in: the shares come from the normal account, so its usable holding is
    // the limit. Type 9 goes the other way and falls to the default, the usable credit holding.
    case 8: {
        const auto normal = desk.book().usableHoldings.find(code);
        maximum = normal == desk.book().usableHoldings.end() ? 0 : normal->second;
        break;
    }
    // Types 2, 6 and 9 all draw on the usable shares of the credit account.
    default: maximum = held; break;
    }
    // Both shareholder accounts are listed, the one of the code's exchange first and with the
    // maximum. The other gets "0", since the code cannot be traded through it.
    const bool shanghai = onShanghai(*s);
    accounts.push_back({shanghai ? kMarginShanghaiHolder : kMarginShenzhenHolder,
                        shanghai ? kShanghaiHolderType : kShenzhenHolderType, std::to_string(maximum)});
    accounts.push_back({shanghai ? kMarginShenzhenHolder : kMarginShanghaiHolder,
                        shanghai ? kShenzhenHolderType : kShanghaiHolderType, "0"});
    reply.grid(accounts);
    return compressedAnswer(reply);
}

// The code, quantity, price and credit shareholder account of an order; a
// refusal or none.
struct MarginOrderLines {
    // Points at the feed's own entry. It is set before the first check that could use it and is
    // not null once marginOrderChecks has passed.
    const Security* security = nullptr;
    int volume = 0;
    std::int64_t price = 0;
};

// Returns the refusal to send, or nothing when the order may go on, with out filled in. The checks
// stop at the first failure, so their order decides which error a request with several mistakes
// gets. Nothing on the desk is changed here; funds, credit and holdings are left to marginOrder.
std::optional<std::vector<TradeReply>> marginOrderChecks(const TradeRequest& request, ReplyText& reply,
                                                         MarginDesk& desk, bool buy, MarginOrderLines& out) {
    const std::string code = request.field("StockCode");
    out.security = desk.quotes->tradable(code);
    if (!out.security) return loginError(reply, kUnknownCodeError, kUnknownCodeMessage);
    if (request.field("Direction") != (buy ? "B" : "S")) return loginError(reply, kBadOrderError, kBadDirectionMessage);
    out.volume = accountQuantity(request.field("Volume"));
    if (out.volume <= 0) return loginError(reply, kBadOrderError, kBadVolumeMessage);
    // Only buys have to be in hundreds; a sell of 150 shares passes here.
    if (buy && out.volume % 100 != 0) return loginError(reply, kBadOrderError, kOddLotBuyMessage);
    out.price = accountThousandths(request.field("Price"));
    const auto [lower, upper] = accountLimits(*out.security);
    const int decimals = accountDecimals(*out.security);
    // Both limits are themselves allowed prices. The message names the range with as many decimals
    // as the security is quoted in.
    if (out.price < lower || out.price > upper)
        return loginError(reply, kPriceLimitError,
                          (std::string(kPriceLimitMessage) + "(" + accountPrice(lower, decimals) + "-" +
                           accountPrice(upper, decimals) + ")")
                              .c_str());
    if (request.field("WTAccount") != marginHolder(code))
        return loginError(reply, kWrongHolderError, kWrongHolderMessage);
    return std::nullopt;
}

// Books an accepted order and writes its reply. Callers must have made every check and taken their
// reserve first, because nothing is refused from here on. The contract number appears twice in the
// reply, as ContactID and at the end of the message.
std::vector<TradeReply> marginAccepted(ReplyText& reply, MarginDesk& desk, const TradeRequest& request,
                                       const MarginOrderLines& lines, int credit, int filled, const char* message) {
    const int contract = desk.nextContract++;
    const std::string code = request.field("StockCode");
    AccountOrder o{contract, code, lines.security->gbkName, creditBuys(credit), lines.price, lines.volume,
                   request.field("WTAccount"), request.field("WTAccountType"), "", filled, false};
    // A fixed time, so the order tables read the same whatever the clock says.
    o.time = "10:30:00";
    desk.orders.push_back({o, credit});
    const std::string number = std::to_string(contract);
    reply.field("ErrorNo", "0")
        .field("ContactID", number)
        .field("ErrorMessage", gbk((std::string(message) + number).c_str()));
    return compressedAnswer(reply);
}

// Checks an order and sets aside what it needs, by credit type. The order is booked with nothing
// filled, so balance, debt and owed shares stay as they are and only the reserves move;
// marginCancel gives back the same reserves.
std::vector<TradeReply> marginOrder(const TradeRequest& request, ReplyText& reply, MarginDesk& desk) {
    const int credit = marginInt(request.field("CREDITTYPE"));
    // Type 0 is refused here as well, because a stock return has its own action and function.
    if (credit < 1 || credit > 6) return loginError(reply, kCreditTypeError, kCreditTypeMessage);
    const bool buy = creditBuys(credit);
    MarginOrderLines lines;
    if (auto refused = marginOrderChecks(request, reply, desk, buy, lines)) return *refused;
    const std::string code = lines.security->code;
    // Thousandths times shares, the same unit as the book's money: 7900 for 500 shares is
    // 3,950,000, or 3950.00 yuan.
    const std::int64_t cost = lines.price * lines.volume;
    AccountBook& book = desk.book();
    MarginHolding& holding = desk.holdings[code];
    switch (credit) {
    case 1:
    case 5:
        // A buy that gives back lent stock must not exceed the shares owed. After that it is paid
        // for from usable cash like a plain collateral buy.
        if (credit == 5 && desk.owedShares[code] < lines.volume)
            return loginError(reply, kStockDebtError, kStockDebtMessage);
        if (cost > book.marginUsable) return loginError(reply, kFundsTooLowError, kFundsTooLowMessage);
        book.marginUsable -= cost;
        break;
    case 3:
        if (std::find(std::begin(kFinanceCodes), std::end(kFinanceCodes), code) == std::end(kFinanceCodes) ||
            cost > desk.financeLeft())
            return loginError(reply, kFinanceLimitError, kFinanceLimitMessage);
        // Held against the credit line and not yet added to the debt, since the order has not
        // traded. financeLeft subtracts both.
        desk.financeHeld += cost;
        break;
    case 4:
        if (!desk.lendable.count(code) || desk.lendable[code] < lines.volume)
            return loginError(reply, kLendLimitError, kLendLimitMessage);
        desk.lendable[code] -= lines.volume;
        break;
    // Types 2 and 6 sell shares from the credit account. Only usable drops, so the position keeps
    // its full balance while the order is open.
    default:
        if (holding.usable < lines.volume) return loginError(reply, kHoldingTooLowError, kHoldingTooLowMessage);
        holding.usable -= lines.volume;
        break;
    }
    return marginAccepted(reply, desk, request, lines, credit, 0, kOrderAcceptedMessage);
}

// 422: owed shares back from the credit holding, at once.
std::vector<TradeReply> marginStockReturn(const TradeRequest& request, ReplyText& reply, MarginDesk& desk) {
    const std::string code = request.field("StockCode");
    const Security* s = desk.quotes->tradable(code);
    if (!s) return loginError(reply, kUnknownCodeError, kUnknownCodeMessage);
    const int volume = accountQuantity(request.field("Volume"));
    if (volume <= 0) return loginError(reply, kBadOrderError, kBadVolumeMessage);
    if (request.field("WTAccount") != marginHolder(code))
        return loginError(reply, kWrongHolderError, kWrongHolderMessage);
    if (desk.owedShares[code] < volume) return loginError(reply, kStockDebtError, kStockDebtMessage);
    MarginHolding& holding = desk.holdings[code];
    if (holding.usable < volume) return loginError(reply, kHoldingTooLowError, kHoldingTooLowMessage);
    holding.usable -= volume;
    holding.balance -= volume;
    desk.owedShares[code] -= volume;
    MarginOrderLines lines{s, volume, accountThousandths(request.field("Price"))};
    // The price is only for the record and is not held to the day's limits; a negative one is
    // stored as 0.
    if (lines.price < 0) lines.price = 0;
    // Filled equals volume, so the return is listed among the day's trades at once and leaves no
    // open part to cancel.
    return marginAccepted(reply, desk, request, lines, 0, volume, kStockReturnedMessage);
}

// 401: all of the named orders or none.
std::vector<TradeReply> marginCancel(const TradeRequest& request, ReplyText& reply, MarginDesk& desk) {
    // Points into desk.orders, so no order may be added to that vector before the second loop is
    // done. The first loop only checks and the second only changes; that split is what leaves the
    // desk untouched when a later item is refused.
    std::vector<MarginOrder*> chosen;
    for (const auto& [holder, contract] : accountCancelItems(request)) {
        MarginOrder* found = nullptr;
        for (MarginOrder& m : desk.orders)
            if (std::to_string(m.order.contract) == contract) found = &m;
        // The shareholder account is compared only when the request gives one; an item with just a
        // contract number is enough.
        if (!found || (!holder.empty() && holder != found->order.holder))
            return loginError(reply, kUnknownContractError, (std::string(kUnknownContractMessage) + contract).c_str());
        // The same contract named twice in one request is refused like one cancelled earlier.
        // Otherwise its reserve would be given back twice.
        if (found->order.cancelled || std::find(chosen.begin(), chosen.end(), found) != chosen.end())
            return loginError(reply, kAlreadyCancelledError,
                              (std::string(kAlreadyCancelledMessage) + contract).c_str());
        if (!found->order.cancellable())
            return loginError(reply, kNotCancellableError, (std::string(kNotCancellableMessage) + contract).c_str());
        chosen.push_back(found);
    }
    AccountBook& book = desk.book();
    for (MarginOrder* m : chosen) {
        AccountOrder& o = m->order;
        o.cancelled = true;
        // Only the unfilled part is released, each type to where marginOrder took it from.
        // Cancelling contract 802, a financed buy of 300 at 10800, lowers financeHeld by
        // 3,240,000.
        const int open = o.volume - o.filled;
        switch (m->creditType) {
        case 1:
        case 5: book.marginUsable += o.price * open; break;
        case 3: desk.financeHeld -= o.price * open; break;
        case 4: desk.lendable[o.code] += open; break;
        default: desk.holdings[o.code].usable += open; break;
        }
    }
    reply.field("ErrorNo", "0").field("ErrorMessage", gbk(kCancelMessage)).field("ContactID", request.field("CONTACTID"));
    return compressedAnswer(reply);
}

// ---- money and collateral ---------------------------------------------------

std::vector<TradeReply> marginRepay(const TradeRequest& request, ReplyText& reply, MarginDesk& desk) {
    AccountBook& book = desk.book();
    if (!isMarginFundAccount(request.field("Account"))) return loginError(reply, kMarginAccountError, kMarginAccountMessage);
    if (request.field("MoneyType") != "0") return loginError(reply, kCurrencyMismatchError, kCurrencyMismatchMessage);
    const std::optional<std::int64_t> amount = moneyAmount(request.field("VOLUME"));
    if (!amount) return loginError(reply, kBadAmountError, kBadAmountMessage);
    if (*amount > book.marginUsable) return loginError(reply, kTransferFundsError, kTransferFundsMessage);
    if (*amount > book.marginDebt) return loginError(reply, kRepayTooMuchError, kRepayTooMuchMessage);
    // Usable, balance and debt fall by the same amount. Total assets and debt therefore shrink
    // together, and the free credit line grows by what was repaid.
    book.marginUsable -= *amount;
    book.marginBalance -= *amount;
    book.marginDebt -= *amount;
    reply.field("ErrorNo", "0").field("ErrorMessage", gbk((std::string(kRepaidMessage) + accountCents(*amount)).c_str()));
    return compressedAnswer(reply);
}

// Moves shares between the normal and the credit account: direction "1" into credit, "2" back out.
// The normal side has a usable count only, while the credit side must change balance and usable
// alike.
std::vector<TradeReply> collateralTransfer(const TradeRequest& request, ReplyText& reply, MarginDesk& desk) {
    if (!isMarginFundAccount(request.field("Account"))) return loginError(reply, kMarginAccountError, kMarginAccountMessage);
    const std::string code = request.field("StockCode");
    if (!desk.quotes->tradable(code)) return loginError(reply, kUnknownCodeError, kUnknownCodeMessage);
    if (request.field("WTACCOUNT") != marginHolder(code))
        return loginError(reply, kWrongHolderError, kWrongHolderMessage);
    const std::string direction = request.field("Direction");
    if (direction != "1" && direction != "2") return loginError(reply, kBadOrderError, kBadDirectionMessage);
    const int volume = accountQuantity(request.field("Volume"));
    if (volume <= 0) return loginError(reply, kBadOrderError, kBadVolumeMessage);
    int& normal = desk.book().usableHoldings[code];
    MarginHolding& credit = desk.holdings[code];
    // Picks the giving side for the check. A code not held there was just added with 0 shares, so
    // any volume is refused as too large.
    int& from = direction == "1" ? normal : credit.usable;
    if (from < volume) return loginError(reply, kHoldingTooLowError, kHoldingTooLowMessage);
    if (direction == "1") {
        normal -= volume;
        credit.balance += volume;
        credit.usable += volume;
    } else {
        credit.usable -= volume;
        credit.balance -= volume;
        normal += volume;
    }
    reply.field("ErrorNo", "0")
        .field("ErrorMessage", gbk((std::string(kCollateralMovedMessage) + std::to_string(desk.nextSerial++)).c_str()));
    return compressedAnswer(reply);
}

// Changes one of the book's two passwords: type "2" is the trade password, "1" the fund password.
// The pointer lets both go through the same checks and the same write.
std::vector<TradeReply> marginPassword(const TradeRequest& request, ReplyText& reply, MarginDesk& desk) {
    const std::string type = request.field("PASSWORDTYPE");
    AccountBook& book = desk.book();
    std::string* kept = type == "2" ? &book.tradePassword : type == "1" ? &book.fundPassword : nullptr;
    if (!kept) return loginError(reply, kPasswordTypeError, kPasswordTypeMessage);
    if (request.field("password") != *kept) return loginError(reply, kOldPasswordError, kOldPasswordMessage);
    const std::string fresh = request.field("NewPassword");
    // Exactly six ASCII digits, so "12345" and "12345a" are both refused. The old password was
    // checked first and its error comes before this one.
    if (fresh.size() != 6 || fresh.find_first_not_of("0123456789") != std::string::npos)
        return loginError(reply, kNewPasswordError, kNewPasswordMessage);
    *kept = fresh;
    reply.field("ErrorNo", "0").field("ErrorMessage", gbk(kPasswordChangedMessage));
    return compressedAnswer(reply);
}

// ---- queries ----------------------------------------------------------------

std::string marginName(const MarginDesk& desk, const std::string& code) {
    return accountSecurityName(code, *desk.quotes);
}

// A code the feed does not trade is shown with three decimals, enough to keep every thousandth.
std::string marginPrice(const MarginDesk& desk, const std::string& code, std::int64_t thousandths) {
    const Security* s = desk.quotes->tradable(code);
    return accountPrice(thousandths, s ? accountDecimals(*s) : 3);
}

// The latest price at the feed's current day and minute. Before there is one, the previous close
// stands in; an unknown code gives 0 and so adds nothing to the sums built on it.
std::int64_t marginLast(const MarginDesk& desk, const std::string& code) {
    const Security* s = desk.quotes->tradable(code);
    if (!s) return 0;
    const QuoteFeed& feed = *desk.quotes;
    const std::int64_t last = feed.figuresOn(*s, feed.day(), feed.minute()).last;
    return last > 0 ? last : s->prevClose;
}

// One row, worked out anew for each query. Shares count by balance, so those set aside for an open
// sell still add to the assets.
Rows marginAssetRows(const MarginDesk& desk) {
    const AccountBook& book = desk.controls->book();
    std::int64_t value = 0;
    for (const auto& [code, h] : desk.holdings) value += marginLast(desk, code) * h.balance;
    std::int64_t owedValue = 0;
    for (const auto& [code, shares] : desk.owedShares) owedValue += marginLast(desk, code) * shares;
    const std::int64_t total = book.marginBalance + value;
    const std::int64_t owed = book.marginDebt + owedValue;
    std::string ratio = "-";
    // Assets as a percentage of everything owed, money and stock. Assets of 40,000,000 against
    // 15,000,000 owed give "266.67%". With no debt there is nothing to divide by and the cell
    // stays "-".
    if (owed > 0) ratio = accountFixed(static_cast<double>(total) * 100.0 / static_cast<double>(owed), 2) + "%";
    return {{gbk("人民币"), accountCents(book.marginBalance), accountCents(book.marginUsable),
             accountCents(book.marginUsable), accountCents(book.marginDebt), accountCents(owedValue),
             accountCents(total), ratio}};
}

Rows marginPositionRows(const MarginDesk& desk) {
    Rows out;
    for (const auto& [code, h] : desk.holdings) {
        // Orders and transfers add empty entries for codes they merely look up; those must not
        // appear as positions.
        if (h.balance <= 0 && h.usable <= 0) continue;
        const std::int64_t last = marginLast(desk, code);
        out.push_back({code, marginName(desk, code), std::to_string(h.balance), std::to_string(h.usable),
                       marginPrice(desk, code, h.cost), marginPrice(desk, code, last), accountCents(last * h.balance),
                       marginHolder(code)});
    }
    return out;
}

// Cancelled is tested first, since a cancelled order may be partly filled. Contract 804, cancelled
// with nothing filled, reads 已撤, and 802, open with nothing filled, reads 已报.
const char* marginOrderState(const AccountOrder& o) {
    if (o.cancelled) return o.filled > 0 ? "部撤" : "已撤";
    if (o.filled >= o.volume) return "已成";
    return o.filled > 0 ? "部成" : "已报";
}

// The cells must stay in the order of the titles given at installation. DrawIndex, ContactIndex
// and AccountIndex there point at cells 8, 10 and 11: the cancel flag, the contract and the
// shareholder account.
Rows marginOrderRows(const MarginDesk& desk, bool cancellableOnly) {
    Rows out;
    for (const MarginOrder& m : desk.orders) {
        const AccountOrder& o = m.order;
        if (cancellableOnly && !o.cancellable()) continue;
        out.push_back({o.code, marginName(desk, o.code), gbk(creditTypeName(m.creditType)), gbk(o.buy ? "买入" : "卖出"),
                       marginPrice(desk, o.code, o.price), std::to_string(o.volume), std::to_string(o.filled),
                       gbk(marginOrderState(o)), o.cancellable() ? "1" : "0", o.time, std::to_string(o.contract),
                       o.holder});
    }
    return out;
}

// One row per order with a filled part, at the order's own price. Contract 801 gives 500 shares at
// 7900, an amount of 3950.00.
Rows marginTradeRows(const MarginDesk& desk) {
    Rows out;
    for (const MarginOrder& m : desk.orders) {
        const AccountOrder& o = m.order;
        if (o.filled <= 0) continue;
        out.push_back({o.code, marginName(desk, o.code), gbk(creditTypeName(m.creditType)), gbk(o.buy ? "买入" : "卖出"),
                       marginPrice(desk, o.code, o.price), std::to_string(o.filled),
                       accountCents(o.price * o.filled), o.time, std::to_string(o.contract), o.holder});
    }
    return out;
}

// A single financing contract with a fixed opening amount. The unpaid amount is the book's live
// debt, so a repayment shows here.
Rows marginFinanceDebtRows(const MarginDesk& desk) {
    return {{"R20261102001", "20261102", "600000", marginName(desk, "600000"), "15000.00",
             accountCents(desk.controls->book().marginDebt), "20270502"}};
}

// The third cell is the amount first lent and fixed; the fourth is the live debt, which a stock
// return lowers.
Rows marginStockDebtRows(const MarginDesk& desk) {
    Rows out;
    for (const auto& [code, shares] : desk.owedShares)
        out.push_back({code, marginName(desk, code), "300", std::to_string(shares), "20261120", marginHolder(code)});
    return out;
}

Rows marginFinanceCodeRows(const MarginDesk& desk) {
    Rows out;
    for (const char* code : kFinanceCodes) out.push_back({code, marginName(desk, code), "100%", gbk("正常")});
    return out;
}

// Shows what is left after open short sales. At the start 600010 reads 1800: 2000 less the 200
// held by contract 803.
Rows marginLendRows(const MarginDesk& desk) {
    Rows out;
    for (const auto& [code, shares] : desk.lendable)
        out.push_back({code, marginName(desk, code), "100%", std::to_string(shares)});
    return out;
}

// Dated records: UTF-8 cells with "@" standing for the name of the code in
// the cell before it.
Rows marginDated(const MarginDesk& desk, std::initializer_list<std::initializer_list<const char*>> rows) {
    Rows out;
    for (const auto& row : rows) {
        std::vector<std::string> cells;
        // "@" looks its name up by the cell just added, so it can never be the first cell of a
        // row. The code is plain digits and comes through the GBK conversion unchanged.
        for (const char* cell : row)
            cells.push_back(std::string(cell) == "@" ? marginName(desk, cells.back()) : gbk(cell));
        out.push_back(std::move(cells));
    }
    return out;
}

// The balances run on from row to row: 30200.00 plus 15000.00 is 45200.00, and so on. Changing one
// amount means changing the balances below it.
Rows marginFundFlowRows(const MarginDesk& desk) {
    return marginDated(desk, {{"20261102", "融资买入", "-15000.00", "30200.00", "600000", "@"},
                              {"20261116", "银行转存", "15000.00", "45200.00", "", ""},
                              {"20261120", "融券卖出", "14316.00", "59516.00", "600010", "@"},
                              {"20261203", "直接还款", "-3000.00", "56516.00", "", ""}});
}

// Contracts and figures match the history orders. 3104 is missing because it was cancelled without
// a fill. Amounts are price times quantity, as in 47.72 for 300 shares, 14316.00.
Rows marginHistoryTradeRows(const MarginDesk& desk) {
    return marginDated(desk, {{"20261102", "600000", "@", "融资买入", "买入", "7.50", "2000", "15000.00", "3101"},
                              {"20261120", "600010", "@", "融券卖出", "卖出", "47.72", "300", "14316.00", "3102"},
                              {"20261204", "510050", "@", "担保品买入", "买入", "2.650", "5000", "13250.00", "3103"}});
}

Rows marginHistoryOrderRows(const MarginDesk& desk) {
    return marginDated(desk,
                       {{"20261102", "600000", "@", "融资买入", "买入", "7.50", "2000", "2000", "已成", "3101"},
                        {"20261120", "600010", "@", "融券卖出", "卖出", "47.72", "300", "300", "已成", "3102"},
                        {"20261127", "000001", "@", "担保品卖出", "卖出", "11.80", "200", "0", "已撤", "3104"},
                        {"20261204", "510050", "@", "担保品买入", "买入", "2.650", "5000", "5000", "已成", "3103"}});
}

// The code is the fourth cell here, where the other history tables have it second, so the
// StockIndex for this table is 3.
Rows marginClosedContractRows(const MarginDesk& desk) {
    return marginDated(desk, {{"20261015", "R20260910001", "融资", "000001", "@", "8000.00", "700", "52.40"},
                              {"20261128", "S20261020001", "融券", "600010", "@", "9540.00", "200", "31.80"}});
}

// The balances agree with the fund flow. The last one also allows for the repayment of 3000.00 the
// day before: 56516.00 less 13250.00 is 43266.00.
Rows marginDeliveryRows(const MarginDesk& desk) {
    return marginDated(desk, {{"20261102", "600000", "@", "融资买入", "7.50", "2000", "-15000.00", "30200.00"},
                              {"20261120", "600010", "@", "融券卖出", "47.72", "300", "14316.00", "59516.00"},
                              {"20261204", "510050", "@", "担保品买入", "2.650", "5000", "-13250.00", "43266.00"}});
}

Rows marginAllotmentRows(const MarginDesk& desk) {
    return marginDated(desk, {{"20261118", "688001", "@", "100012345", "2", "E880000001"},
                              {"20261209", "300101", "@", "200034567", "1", "0608800001"}});
}

}  // namespace

// Seeds the desk and registers the margin actions. The handlers keep the desk and controls alive,
// but the quote feed is only pointed at and must outlive them. A stock account handler for the
// allotments action has to be registered before this runs, because it is picked up and wrapped at
// the end.
void installMarginScript(TestServer& server, const std::shared_ptr<AccountControls>& controls,
                         const QuoteFeed& quotes) {
    auto desk = std::make_shared<MarginDesk>();
    desk->controls = controls;
    desk->quotes = &quotes;
    // Balance, usable and cost price in thousandths: 7500 is a cost of 7.50.
    desk->holdings = {{"600000", {1000, 1000, 7500}}, {"000001", {800, 800, 11200}}, {"510050", {5000, 5000, 2650}}};
    desk->owedShares = {{"600010", 300}};
    desk->lendable = {{"600000", 5000}, {"600010", 2000}, {"000001", 3000}};
    // The day's margin orders before the server started: filled, open, cancelled.
    desk->orders = {{{801, "600000", "", true, 7900, 500, kMarginShanghaiHolder, kShanghaiHolderType, "09:35:10", 500, false}, 1},
                    {{802, "000001", "", true, 10800, 300, kMarginShenzhenHolder, kShenzhenHolderType, "09:52:41", 0, false}, 3},
                    {{803, "600010", "", false, 47500, 200, kMarginShanghaiHolder, kShanghaiHolderType, "10:05:03", 0, false}, 4},
                    {{804, "510050", "", false, 2700, 1000, kMarginShanghaiHolder, kShanghaiHolderType, "10:20:37", 0, true}, 2}};
    // The reserves must match the open orders above: the financed buy 802 holds 10800 times 300,
    // and the short sale 803 holds 200 shares. Without these two lines, cancelling either would
    // give back more than was taken. The filled 801 and the cancelled 804 hold nothing.
    desk->financeHeld = 10800 * 300;
    desk->lendable["600010"] -= 200;

    // Registers one action behind marginHandler's checks. The stored handler shares ownership of
    // the desk, and the function gets it by reference.
    auto answer = [&server, desk](int action, std::function<std::vector<TradeReply>(const TradeRequest&, ReplyText&, MarginDesk&)> a) {
        server.setTradeHandler(action, marginHandler(desk, [desk, a = std::move(a)](const TradeRequest& r, ReplyText& reply) {
                                   return a(r, reply, *desk);
                               }));
    };
    // Registers a paged table. The rows are built on each request, so they show the desk as it is
    // then. The indexes count from 0 and must name the right columns of the titles.
    auto query = [&answer](int action, IndexFields indexes, Rows titles, std::function<Rows(const TradeRequest&, MarginDesk&)> rows) {
        answer(action, [indexes = std::move(indexes), titles = std::move(titles), rows = std::move(rows)](
                           const TradeRequest& r, ReplyText& reply, MarginDesk& d) {
            return accountPageAnswer(r, reply, indexes, titles, rows(r, d));
        });
    };
    // Makes a row source limited to the request's BeginDate and EndDate. accountBetween is told no
    // column, and the dated tables all carry their date in the first cell; keep it there.
    auto dated = [](Rows (*rows)(const MarginDesk&)) {
        return [rows](const TradeRequest& r, MarginDesk& d) {
            return accountBetween(rows(d), accountFieldInt(r, "BeginDate"), accountFieldInt(r, "EndDate"));
        };
    };

    answer(kMarginBuyInquiry, [](const TradeRequest& r, ReplyText& reply, MarginDesk& d) { return marginInquiry(r, reply, d, true); });
    answer(kMarginSellInquiry, [](const TradeRequest& r, ReplyText& reply, MarginDesk& d) { return marginInquiry(r, reply, d, false); });
    answer(kMarginOrder, marginOrder);
    answer(kMarginStockReturn, marginStockReturn);
    answer(kMarginCancel, marginCancel);
    answer(kMarginRepay, marginRepay);
    answer(kCollateralTransfer, collateralTransfer);
    answer(kMarginPasswordChange, marginPassword);

    query(kMarginAssets, {{"UsableIndex", "2"}},
          inGbk({{"币种", "资金余额", "可用资金", "可取资金", "融资负债", "融券市值", "总资产", "维持担保比例"}}),
          [](const TradeRequest&, MarginDesk& d) { return marginAssetRows(d); });
    query(kMarginPositions,
          {{"StockIndex", "0"}, {"StockCodeIndex", "0"}, {"StockNameIndex", "1"}, {"KYIndex", "3"}, {"KeepPriceIndex", "4"}},
          inGbk({{"证券代码", "证券名称", "股份余额", "可用股份", "成本价", "当前价", "市值", "股东代码"}}),
          [](const TradeRequest&, MarginDesk& d) { return marginPositionRows(d); });
    query(kMarginTodayOrders,
          {{"StockIndex", "0"}, {"StockCodeIndex", "0"}, {"DrawIndex", "8"}, {"ContactIndex", "10"}, {"AccountIndex", "11"}},
          inGbk({{"证券代码", "证券名称", "信用类型", "买卖标志", "委托价格", "委托数量", "成交数量", "状态说明", "可撤标志",
                  "委托时间", "合同编号", "股东代码"}}),
          [](const TradeRequest& r, MarginDesk& d) { return marginOrderRows(d, r.field("Direction") == "1"); });
    query(kMarginTodayTrades, {{"StockIndex", "0"}, {"StockCodeIndex", "0"}},
          inGbk({{"证券代码", "证券名称", "信用类型", "买卖标志", "成交价格", "成交数量", "成交金额", "成交时间", "合同编号",
                  "股东代码"}}),
          [](const TradeRequest&, MarginDesk& d) { return marginTradeRows(d); });
    query(kMarginFinanceDebts, {{"StockIndex", "2"}},
          inGbk({{"合约编号", "开仓日期", "证券代码", "证券名称", "融资金额", "未还金额", "到期日期"}}),
          [](const TradeRequest&, MarginDesk& d) { return marginFinanceDebtRows(d); });
    query(kMarginStockDebts, {{"StockIndex", "0"}, {"StockNameIndex", "1"}, {"KYIndex", "3"}},
          inGbk({{"证券代码", "证券名称", "融券数量", "未还数量", "开仓日期", "股东代码"}}),
          [](const TradeRequest&, MarginDesk& d) { return marginStockDebtRows(d); });
    query(kMarginFinanceCodes, {{"StockIndex", "0"}, {"StockNameIndex", "1"}},
          inGbk({{"证券代码", "证券名称", "融资保证金比例", "状态"}}),
          [](const TradeRequest&, MarginDesk& d) { return marginFinanceCodeRows(d); });
    query(kMarginLendCodes, {{"StockIndex", "0"}, {"StockNameIndex", "1"}, {"KYIndex", "3"}},
          inGbk({{"证券代码", "证券名称", "融券保证金比例", "可融券数量"}}),
          [](const TradeRequest&, MarginDesk& d) { return marginLendRows(d); });
    query(kMarginFundFlow, {{"StockIndex", "4"}},
          inGbk({{"发生日期", "业务名称", "发生金额", "资金余额", "证券代码", "证券名称"}}), dated(marginFundFlowRows));
    query(kMarginHistoryTrades, {{"StockIndex", "1"}},
          inGbk({{"成交日期", "证券代码", "证券名称", "信用类型", "买卖标志", "成交价格", "成交数量", "成交金额", "合同编号"}}),
          dated(marginHistoryTradeRows));
    query(kMarginHistoryOrders, {{"StockIndex", "1"}},
          inGbk({{"委托日期", "证券代码", "证券名称", "信用类型", "买卖标志", "委托价格", "委托数量", "成交数量", "状态说明",
                  "合同编号"}}),
          dated(marginHistoryOrderRows));
    query(kMarginClosedContracts, {{"StockIndex", "3"}},
          inGbk({{"了结日期", "合约编号", "合约类型", "证券代码", "证券名称", "合约金额", "合约数量", "利息"}}),
          dated(marginClosedContractRows));
    query(kMarginDeliveries, {{"StockIndex", "1"}},
          inGbk({{"交割日期", "证券代码", "证券名称", "业务名称", "成交价格", "成交数量", "发生金额", "资金余额"}}),
          dated(marginDeliveryRows));

    // 123 is the stock account's allotments too: the margin token tells them apart.
    TestServer::TradeHandler stockAllotments = server.tradeHandler(kMarginAllotments);
    // Goes through marginHandler like the other actions, so it refuses a wrong token itself when
    // no stock handler is there to take the request.
    TestServer::TradeHandler marginAllotments =
        marginHandler(desk, [desk](const TradeRequest& r, ReplyText& reply) {
            return accountPageAnswer(r, reply, {{"StockIndex", "1"}},
                                     inGbk({{"配号日期", "证券代码", "证券名称", "起始配号", "配号数量", "股东代码"}}),
                                     accountBetween(marginAllotmentRows(*desk), accountFieldInt(r, "BeginDate"),
                                                    accountFieldInt(r, "EndDate")));
        });
    server.setTradeHandler(kMarginAllotments, [stockAllotments, marginAllotments](const TradeRequest& r) {
        // The margin token leads to the margin table and any other token to the stock handler. If
        // none was registered before, margin answers everything, which also avoids calling an
        // empty function.
        if (r.field("Token") == kMarginToken || !stockAllotments) return marginAllotments(r);
        return stockAllotments(r);
    });
}

}  // namespace testserver
