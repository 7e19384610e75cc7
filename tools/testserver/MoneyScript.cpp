/*
 * Answers the test server's money requests: fund balances, bank transfers and balances, moves
 * between fund accounts, and password changes. openMoney gives the account book its starting
 * accounts, bank balances and passwords; installMoneyScript registers handlers that share one
 * MoneyDesk and through it that book, so a transfer made by one action shows in the balances and
 * histories of the others. An action that changes the book makes its checks first, each refusal
 * leaving through loginError, and writes only after they have passed. Amounts are whole
 * thousandths of a currency unit, which moneyAmount reads from the request text.
 */
#include "MoneyScript.h"

#include <QDateTime>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace testserver {
namespace account {

namespace {

// Both flag strings are read by moneyWantsPassword. A null marginFlags has to be caught before
// that call, as bankTransfer and bankBalance do, because there null means that a password is
// wanted for every use.
struct MoneyBank {
    const char* code;
    const char* name;
    const char* flags;        // the stock login's password flag
    const char* marginFlags;  // the margin login's; none when the margin account does not use the bank
};

// With "35" a password is asked for paying in and for the balance but not for paying out; with "4"
// it is asked for all three; with "3" only for paying in.
const MoneyBank kMoneyBanks[] = {
    {kStarBank, "星河银行", "35", "3"},
    {kLakeBank, "明湖银行", "4", nullptr},
};

// The pointer leads into the constant table, so callers may keep it. An unknown code gives null,
// which callers must test before reading a name or flag.
const MoneyBank* moneyBank(const std::string& code) {
    for (const MoneyBank& b : kMoneyBanks)
        if (code == b.code) return &b;
    return nullptr;
}

// Null for any code but "0" and "1". bankBalanceText appends the result to a std::string, which
// must not be given null, so a new currency in the book needs its name here first.
const char* moneyCurrencyName(const std::string& code) {
    if (code == "0") return "人民币";
    if (code == "1") return "美元";
    return nullptr;
}

// bankBalanceText splits the key at its first slash, so a bank code must not contain one.
std::string moneyBankKey(const std::string& bank, const std::string& currency) { return bank + "/" + currency; }

// The date at UTC+8 whatever the machine's time zone, as one number: 16 November 2026 gives
// 20261116. Such numbers compare in calendar order, which bankHistory relies on. At 17:00 UTC the
// result is already the next day.
int moneyBeijingDay() {
    const QDate day = QDateTime::currentDateTimeUtc().addSecs(8 * 3600).date();
    return day.year() * 10000 + day.month() * 100 + day.day();
}

std::string moneyBeijingTime() {
    return QDateTime::currentDateTimeUtc().addSecs(8 * 3600).time().toString("hh:mm:ss").toStdString();
}

}  // namespace

// Assigns whole lists, so a second call drops the transfers recorded since the first and restores
// the starting balances. A kFundBalance or 2350000 here is in thousandths, the latter being 2350
// yuan.
void openMoney(AccountBook& book) {
    book.fundAccounts = {
        {kFundAccount, "0", "人民币", kStarBank, "星河银行", true, kFundBalance, 0},
        {kSecondFundAccount, "0", "人民币", kLakeBank, "明湖银行", false, 2350000, 2350000},
        {kDollarFundAccount, "1", "美元", kLakeBank, "明湖银行", false, 1200000, 1200000},
    };
    // Only the bank and currency pairs listed here can be used for transfers or balance inquiries;
    // bankTransfer looks for an existing key and does not add one.
    book.bankBalances = {{moneyBankKey(kStarBank, "0"), 50000000},
                         {moneyBankKey(kLakeBank, "0"), 20000000},
                         {moneyBankKey(kLakeBank, "1"), 3000000}};
    // Balance and available funds start equal, and bankTransfer moves both by the same amount.
    book.marginBalance = kMarginUsable;
    book.marginUsable = kMarginUsable;
    book.marginDebt = kMarginDebt;
    // The day is taken once, here. Transfers are recorded with this date but with the clock time
    // of the request.
    book.today = moneyBeijingDay();
    book.fundPassword = kFundPassword;
    book.servicePassword = kServicePassword;
    // The bank transfers of the cash ledger (125's "银行转存" and "银行转取").
    book.bankTransfers = {{20261116, "10:12:40", true, false, kStarBank, "0", kFundAccount, 300000000, 6901},
                          {20261130, "14:05:02", false, false, kStarBank, "0", kFundAccount, 8000000, 6902}};
    book.fundTransfers = {{20261118, "09:41:15", kFundAccount, kSecondFundAccount, "0", 1000000, 6903, false}};
}

// The texts are UTF-8 literals and are converted cell by cell to GBK for the reply.
// fundTransferFlowRows must keep the same column order.
Rows fundTransferFlowTitles() {
    Rows t = {{"发生日期", "发生时间", "业务名称", "转出账号", "转入账号", "币种", "发生金额", "流水号"}};
    for (std::string& cell : t[0]) cell = gbk(cell.c_str());
    return t;
}

// One row for each recorded transfer, oldest record first. The collected mark, set by fundUnion
// and not by fundExchange, decides the business name.
Rows fundTransferFlowRows(const AccountBook& book) {
    Rows rows;
    for (const FundAccountTransfer& t : book.fundTransfers)
        rows.push_back({std::to_string(t.date), t.time, gbk(t.collected ? "资金归集" : "资金内转"), t.outAccount,
                        t.inAccount, gbk(moneyCurrencyName(t.currencyCode)), accountCents(t.amount),
                        std::to_string(t.serial)});
    return rows;
}

// The handler of kAllFundQuery names some of these columns by number, so moving a column means
// changing its index there as well.
Rows allFundTitles() {
    Rows t = {{"资金账号", "主副标志", "币种代码", "币种", "资金余额", "可用资金", "可取资金", "银行名称"}};
    for (std::string& cell : t[0]) cell = gbk(cell.c_str());
    return t;
}

Rows allFundRows(const AccountBook& book) {
    Rows out;
    for (const FundAccountMoney& a : book.fundAccounts) {
        // Available funds are asked from the book and not read from the account's own fields. The
        // one figure fills both the available and the withdrawable column.
        const std::string usable = accountCents(book.usableOf(a));
        out.push_back({a.account, a.main ? "1" : "0", a.currencyCode, gbk(a.currency.c_str()), accountCents(a.balance),
                       usable, usable, gbk(a.bankName.c_str())});
    }
    return out;
}

// Lists a bank's balances as text joined by commas. An empty currencyCode takes every currency the
// bank has; an unknown bank, or a currency it does not hold, gives an empty string, which
// bankBalance turns into an error.
std::string bankBalanceText(const AccountBook& book, const std::string& bankCode, const std::string& currencyCode) {
    const MoneyBank* bank = moneyBank(bankCode);
    if (!bank) return {};
    std::string text;
    for (const auto& [key, amount] : book.bankBalances) {
        const std::string currency = key.substr(key.find('/') + 1);
        // The slash is part of the compared prefix, so a longer bank code with the same beginning
        // does not match: for bank "1" the key "12/0" fails, since "1/" is wanted and "12" is
        // found.
        if (key.compare(0, bankCode.size() + 1, bankCode + "/") != 0) continue;
        if (!currencyCode.empty() && currency != currencyCode) continue;
        if (!text.empty()) text += ",";
        text += std::string(bank->name) + moneyCurrencyName(currency) + "余额:" + accountCents(amount);
    }
    return text;
}

}  // namespace account

// Exact: no binary fraction.
std::optional<std::int64_t> moneyAmount(const std::string& text) {
    // Without a point dot is npos, and substr then takes the whole text as the integer part.
    const std::size_t dot = text.find('.');
    const std::string whole = text.substr(0, dot);
    const std::string part = dot == std::string::npos ? std::string() : text.substr(dot + 1);
    // An empty string passes as digits, so "5." is accepted as 5. The integer part is tested for
    // emptiness separately, so ".5" is refused. A sign, a space or a second point is refused as
    // well.
    auto digits = [](const std::string& s) { return s.find_first_not_of("0123456789") == std::string::npos; };
    // Twelve digits at most keep both std::stoll and the multiplication by 1000 within 64 bits:
    // the largest value stays below 10 to the 15th.
    if (whole.empty() || !digits(whole) || !digits(part) || whole.size() > 12) return std::nullopt;
    // Digits after the second decimal must be zeros: "12.340" is accepted, while "12.345" is
    // refused and not rounded.
    if (part.size() > 2 && part.find_first_not_of('0', 2) != std::string::npos) return std::nullopt;
    std::int64_t value = std::stoll(whole) * 1000;
    // The first decimal counts 100 thousandths and the second 10: "12.34" gives 12000 + 300 + 40 =
    // 12340, and "12.3" gives 12300.
    for (std::size_t i = 0; i < 2 && i < part.size(); ++i) value += (part[i] - '0') * (i == 0 ? 100 : 10);
    // Zero, such as "0.00", counts as no amount, so callers can rely on a positive value.
    if (value <= 0) return std::nullopt;
    return value;
}

namespace {

using account::AccountBook;
using account::BankTransfer;
using account::FundAccountMoney;
using account::MoneyBank;
using account::Rows;
using account::accountCents;
using account::allFundRows;
using account::allFundTitles;
using account::bankBalanceText;
using account::gbk;
using account::kAllFundQuery;
using account::kBadAmountError;
using account::kBadAmountMessage;
using account::kBankBalance;
using account::kBankBalanceError;
using account::kBankBalanceEx;
using account::kBankBalanceMessage;
using account::kBankHistory;
using account::kBankHistoryEx;
using account::kBankPassword;
using account::kBankPasswordError;
using account::kBankPasswordMessage;
using account::kBankTransfer;
using account::kBankTransferEx;
using account::kCollectedMessage;
using account::kComPasswordChange;
using account::kCurrencyMismatchError;
using account::kCurrencyMismatchMessage;
using account::kFundAccount;
using account::kFundExchange;
using account::kFundExchangedMessage;
using account::kFundPasswordError;
using account::kFundPasswordMessage;
using account::kFundTransfer;
using account::kFundUnion;
using account::kMarginBankBalance;
using account::kMarginBankHistory;
using account::kMarginBankTransfer;
using account::kMarginFunds;
using account::kNewPasswordError;
using account::kNewPasswordMessage;
using account::kNoMainAccountError;
using account::kNoMainAccountMessage;
using account::kNotLoggedInError;
using account::kNotLoggedInMessage;
using account::kNothingToCollectError;
using account::kNothingToCollectMessage;
using account::kOldPasswordError;
using account::kOldPasswordMessage;
using account::kPasswordChange;
using account::kPasswordChangeEx;
using account::kPasswordChangedMessage;
using account::kPasswordTypeError;
using account::kPasswordTypeMessage;
using account::kSameFundAccountError;
using account::kSameFundAccountMessage;
using account::kServicePasswordChange;
using account::kToBankMessage;
using account::kToSecuritiesMessage;
using account::kTransferFundsError;
using account::kTransferFundsMessage;
using account::kUnknownBankError;
using account::kUnknownBankMessage;
using account::kUnknownFundAccountError;
using account::kUnknownFundAccountMessage;
using account::moneyBank;
using account::moneyBankKey;
using account::moneyBeijingTime;
using account::moneyCurrencyName;

// Whether the bank asks for a password of this use ('3' in, '2' out, '5'
// balance) by its flag, as the client reads the flag.
bool moneyWantsPassword(const char* flags, char use) {
    // Null and empty flags are treated alike: a password is wanted.
    const std::string f = flags ? flags : "";
    if (f.empty()) return true;
    // One '4', or one character outside '2' to '5', makes the bank ask for every use, whatever
    // else the flags hold. Only flags made up of '2', '3' and '5' are searched for the use itself.
    for (char c : f)
        if (c < '2' || c > '5' || c == '4') return true;
    return f.find(use) != std::string::npos;
}

// The success counterpart of loginError: ErrorNo is "0" and the message goes out in GBK. It is
// called last, after the book has been changed.
std::vector<TradeReply> moneyDone(ReplyText& reply, const std::string& utf8Message) {
    reply.field("ErrorNo", "0").field("ErrorMessage", gbk(utf8Message.c_str()));
    return compressedAnswer(reply);
}

// Held by shared pointer in each handler, so controls and logins live as long as the handlers do.
// The book is fetched through the controls on each call and not copied, so every handler sees the
// current state.
struct MoneyDesk {
    std::shared_ptr<AccountControls> controls;
    std::shared_ptr<AccountLogins> logins;
    AccountBook& book() { return controls->book(); }
};

// 126, 345 and 425.
std::vector<TradeReply> bankTransfer(const TradeRequest& request, ReplyText& reply, MoneyDesk& desk, bool margin) {
    AccountBook& book = desk.book();
    const std::string bankCode = request.field("BANKINDENT");
    const std::string currency = request.field("MONEYTYPE");
    const MoneyBank* bank = moneyBank(bankCode);
    // The iterator is kept, and the balance is changed through it below; nothing may be erased
    // from bankBalances in between.
    const auto balance = book.bankBalances.find(moneyBankKey(bankCode, currency));
    if (!bank || balance == book.bankBalances.end() || (margin && !bank->marginFlags))
        return loginError(reply, kUnknownBankError, kUnknownBankMessage);
    // Stays null for a margin transfer, so every later use of fund has to sit behind a test of
    // margin.
    FundAccountMoney* fund = nullptr;
    if (!margin) {
        for (FundAccountMoney& a : book.fundAccounts)
            if (a.bankCode == bankCode && a.currencyCode == currency) fund = &a;
        // The account follows from bank and currency. A FUNDACCOUNT in the request only has to
        // agree with it, and an empty one is accepted.
        const std::string named = request.field("FUNDACCOUNT");
        if (!fund || (!named.empty() && named != fund->account))
            return loginError(reply, kUnknownFundAccountError, kUnknownFundAccountMessage);
    }
    // Only "1" pays out to the bank; any other value, an empty one included, pays in.
    const bool in = request.field("BANKDIRECTION") != "1";
    const char* flags = margin ? bank->marginFlags : bank->flags;
    // Passwords are checked before the amount, so a request with both wrong gets the password
    // error. Paying in is checked against the fixed kBankPassword, paying out against the book's
    // fund password, which tradePasswordChange can replace.
    if (in && moneyWantsPassword(flags, '3') && request.field("BANKPASSWORD") != kBankPassword)
        return loginError(reply, kBankPasswordError, kBankPasswordMessage);
    if (!in && moneyWantsPassword(flags, '2') && request.field("FETCHPASSWORD") != book.fundPassword)
        return loginError(reply, kFundPasswordError, kFundPasswordMessage);
    const std::optional<std::int64_t> amount = moneyAmount(request.field("BANKVOLUME"));
    if (!amount) return loginError(reply, kBadAmountError, kBadAmountMessage);
    // The source may be emptied completely: an amount equal to the balance passes. Paying in is
    // limited by the bank balance, paying out by the available funds.
    if (in && *amount > balance->second) return loginError(reply, kBankBalanceError, kBankBalanceMessage);
    const std::int64_t usable = margin ? book.marginUsable : book.usableOf(*fund);
    if (!in && *amount > usable) return loginError(reply, kTransferFundsError, kTransferFundsMessage);

    // One signed amount serves both directions. Paying in 1000.00 gives delta 1000000: the bank
    // loses it and the account gains it. Paying out the same sum gives -1000000, and subtracting
    // that raises the bank balance.
    const std::int64_t delta = in ? *amount : -*amount;
    balance->second -= delta;
    if (margin) {
        book.marginBalance += delta;
        book.marginUsable += delta;
    } else {
        book.addFunds(*fund, delta);
    }
    // The serial is taken only once the transfer is accepted, and the same number goes into the
    // record and the message, so the client can find the transfer in bankHistory.
    const int serial = book.nextSerial++;
    book.bankTransfers.push_back({book.today, moneyBeijingTime(), in, margin, bankCode, currency,
                                  margin ? std::string(kFundAccount) : fund->account, *amount, serial});
    return moneyDone(reply, std::string(in ? kToSecuritiesMessage : kToBankMessage) + std::to_string(serial));
}

// 128, 346 and 427.
std::vector<TradeReply> bankBalance(const TradeRequest& request, ReplyText& reply, MoneyDesk& desk, bool margin) {
    const std::string bankCode = request.field("BANKINDENT");
    const std::string currency = request.field("MONEYTYPE");
    const MoneyBank* bank = moneyBank(bankCode);
    // The text is built before the password check but leaves only after it. With an empty
    // MONEYTYPE it covers all the bank's currencies.
    const std::string text = bankBalanceText(desk.book(), bankCode, currency);
    if (!bank || text.empty() || (margin && !bank->marginFlags))
        return loginError(reply, kUnknownBankError, kUnknownBankMessage);
    if (moneyWantsPassword(margin ? bank->marginFlags : bank->flags, '5') &&
        request.field("BANKPASSWORD") != kBankPassword)
        return loginError(reply, kBankPasswordError, kBankPasswordMessage);
    return moneyDone(reply, text);
}

// Nine columns, in the order in which bankHistory fills its rows.
Rows bankHistoryTitles() {
    Rows t = {{"转帐日期", "转帐时间", "业务名称", "银行名称", "币种", "转帐金额", "资金账号", "流水号", "状态"}};
    for (std::string& cell : t[0]) cell = gbk(cell.c_str());
    return t;
}

// 127, 341 and 426: the transfers of the asked days.
std::vector<TradeReply> bankHistory(const TradeRequest& request, MoneyDesk& desk, bool margin) {
    const int begin = accountFieldInt(request, "BANKBEGINDATE");
    const int end = accountFieldInt(request, "BANKENDDATE");
    Rows rows;
    for (const BankTransfer& t : desk.book().bankTransfers) {
        // Stock and margin transfers share one list, and the margin mark separates them. Both end
        // days are included, and a bound of zero or less is open: begin 20261117 with end 0 leaves
        // out a transfer of 20261116 and keeps one of 20261130.
        if (t.margin != margin || (begin > 0 && t.date < begin) || (end > 0 && t.date > end)) continue;
        const MoneyBank* bank = moneyBank(t.bankCode);
        rows.push_back({std::to_string(t.date), t.time, gbk(t.toSecurities ? "银行转证券" : "证券转银行"),
                        gbk(bank ? bank->name : ""), gbk(moneyCurrencyName(t.currencyCode)), accountCents(t.amount),
                        t.fundAccount, std::to_string(t.serial), gbk("成功")});
    }
    return accountQueryPage(request, *desk.controls, {}, bankHistoryTitles(), rows);
}

// 196 and 344.
std::vector<TradeReply> fundExchange(const TradeRequest& request, ReplyText& reply, MoneyDesk& desk) {
    AccountBook& book = desk.book();
    FundAccountMoney* out = book.fundAccount(request.field("OUTFUNDACCOUNT"));
    FundAccountMoney* in = book.fundAccount(request.field("INFUNDACCOUNT"));
    if (!out || !in) return loginError(reply, kUnknownFundAccountError, kUnknownFundAccountMessage);
    // Compares the pointers, so this relies on fundAccount giving the same entry of the book for
    // the same account.
    if (out == in) return loginError(reply, kSameFundAccountError, kSameFundAccountMessage);
    const std::string currency = request.field("MONEYTYPE");
    // Nothing is converted: both accounts must have the same currency, and a MONEYTYPE that is
    // given must name it too.
    if (out->currencyCode != in->currencyCode || (!currency.empty() && currency != in->currencyCode))
        return loginError(reply, kCurrencyMismatchError, kCurrencyMismatchMessage);
    const std::optional<std::int64_t> amount = moneyAmount(request.field("BANKVOLUME"));
    if (!amount) return loginError(reply, kBadAmountError, kBadAmountMessage);
    if (*amount > book.usableOf(*out)) return loginError(reply, kTransferFundsError, kTransferFundsMessage);
    // Both sides change by the same amount, so the total over the fund accounts stays the same.
    book.addFunds(*out, -*amount);
    book.addFunds(*in, *amount);
    book.fundTransfers.push_back(
        {book.today, moneyBeijingTime(), out->account, in->account, in->currencyCode, *amount, book.nextSerial++, false});
    return moneyDone(reply, kFundExchangedMessage);
}

// 343: everything available of a further account into the main one of its currency.
std::vector<TradeReply> fundUnion(const TradeRequest& request, ReplyText& reply, MoneyDesk& desk) {
    AccountBook& book = desk.book();
    FundAccountMoney* from = book.fundAccount(request.field("OUTFUNDACCOUNT"));
    const std::string currency = request.field("MONEYTYPE");
    // A MONEYTYPE that differs from the account's currency is answered as an unknown fund account;
    // an empty one is accepted.
    if (!from || (!currency.empty() && currency != from->currencyCode))
        return loginError(reply, kUnknownFundAccountError, kUnknownFundAccountMessage);
    FundAccountMoney* into = nullptr;
    for (FundAccountMoney& a : book.fundAccounts)
        if (a.main && a.currencyCode == from->currencyCode) into = &a;
    // The main account cannot be collected into itself, and a currency without a main account is
    // refused. With the accounts of openMoney this is so for the dollar account.
    if (!into || into == from) return loginError(reply, kNoMainAccountError, kNoMainAccountMessage);
    // The request carries no amount: whatever is available at this moment moves, and an account
    // with nothing available is refused, so no empty transfer is recorded.
    const std::int64_t amount = book.usableOf(*from);
    if (amount <= 0) return loginError(reply, kNothingToCollectError, kNothingToCollectMessage);
    book.addFunds(*from, -amount);
    book.addFunds(*into, amount);
    book.fundTransfers.push_back(
        {book.today, moneyBeijingTime(), from->account, into->account, into->currencyCode, amount, book.nextSerial++, true});
    return moneyDone(reply, std::string(kCollectedMessage) + accountCents(amount));
}

// The length test is needed beside the digit test, since an empty string would pass the latter.
bool moneySixDigits(const std::string& text) {
    return text.size() == 6 && text.find_first_not_of("0123456789") == std::string::npos;
}

// 112, 173, 186 and 205: the old password, then the new one.
std::vector<TradeReply> changePassword(ReplyText& reply, std::string& kept, const std::string& old,
                                       const std::string& fresh) {
    // kept refers to the password in the book itself, so the assignment below takes effect for
    // later requests. A wrong old password is reported before a malformed new one, and a refusal
    // leaves the kept one as it was.
    if (old != kept) return loginError(reply, kOldPasswordError, kOldPasswordMessage);
    if (!moneySixDigits(fresh)) return loginError(reply, kNewPasswordError, kNewPasswordMessage);
    kept = fresh;
    return moneyDone(reply, kPasswordChangedMessage);
}

std::vector<TradeReply> tradePasswordChange(const TradeRequest& request, ReplyText& reply, MoneyDesk& desk) {
    // Logins are looked up by connection, so the change must come over a connection that has
    // logged in.
    if (desk.logins->find(request.connection) == desk.logins->end())
        return loginError(reply, kNotLoggedInError, kNotLoggedInMessage);
    const std::string type = request.field("PASSWORDTYPE");
    AccountBook& book = desk.book();
    // Points at the password to replace, so one call serves both types: "2" the trade password,
    // "1" the fund password that bankTransfer asks for when paying out.
    std::string* kept = type == "2" ? &book.tradePassword : type == "1" ? &book.fundPassword : nullptr;
    if (!kept) return loginError(reply, kPasswordTypeError, kPasswordTypeMessage);
    return changePassword(reply, *kept, request.field("password"), request.field("NewPassword"));
}

// Unlike allFundRows, this returns the title row together with the single data row. The column
// indexes in the kMarginFunds handler count along these cells.
Rows marginFundRows(const AccountBook& book) {
    Rows rows = {{"资金账号", "币种代码", "币种", "资金余额", "可用资金", "负债金额"}};
    for (std::string& cell : rows[0]) cell = gbk(cell.c_str());
    rows.push_back({kFundAccount, "0", gbk("人民币"), accountCents(book.marginBalance), accountCents(book.marginUsable),
                    accountCents(book.marginDebt)});
    return rows;
}

}  // namespace

void installMoneyScript(TestServer& server, const std::shared_ptr<AccountControls>& controls,
                        const std::shared_ptr<AccountLogins>& logins) {
    auto desk = std::make_shared<MoneyDesk>();
    desk->controls = controls;
    desk->logins = logins;
    // The references are captured only for use during this function. The handlers it registers
    // hold desk by value, so they do not depend on these parameters after the return.
    auto answer = [&server, &controls](int action, AccountAnswer a) {
        server.setTradeHandler(action, accountHandler(controls, std::move(a)));
    };
    // Registered directly and not through answer, because accountQueryPage is given the controls
    // and builds the whole reply. The numbers are column positions in allFundTitles, counted from
    // 0: 5 is the available and 6 the withdrawable amount.
    server.setTradeHandler(kAllFundQuery, [desk](const TradeRequest& request) {
        return accountQueryPage(request, *desk->controls,
                                {{"AccountCode", "0"},
                                 {"AccountType", "1"},
                                 {"MoneyType", "2"},
                                 {"fundaccountIndex", "0"},
                                 {"UsableIndex", "5"},
                                 {"AvailableIndex", "6"}},
                                allFundTitles(), allFundRows(desk->book()));
    });
    // The two actions share one function and differ only in number; the last argument selects the
    // stock account or the margin account.
    for (int action : {kBankTransfer, kBankTransferEx})
        answer(action, [desk](const TradeRequest& r, ReplyText& reply) { return bankTransfer(r, reply, *desk, false); });
    answer(kMarginBankTransfer,
           [desk](const TradeRequest& r, ReplyText& reply) { return bankTransfer(r, reply, *desk, true); });
    for (int action : {kBankBalance, kBankBalanceEx})
        answer(action, [desk](const TradeRequest& r, ReplyText& reply) { return bankBalance(r, reply, *desk, false); });
    answer(kMarginBankBalance,
           [desk](const TradeRequest& r, ReplyText& reply) { return bankBalance(r, reply, *desk, true); });
    for (int action : {kBankHistory, kBankHistoryEx})
        server.setTradeHandler(action, [desk](const TradeRequest& r) { return bankHistory(r, *desk, false); });
    server.setTradeHandler(kMarginBankHistory, [desk](const TradeRequest& r) { return bankHistory(r, *desk, true); });
    for (int action : {kFundExchange, kFundTransfer})
        answer(action, [desk](const TradeRequest& r, ReplyText& reply) { return fundExchange(r, reply, *desk); });
    answer(kFundUnion, [desk](const TradeRequest& r, ReplyText& reply) { return fundUnion(r, reply, *desk); });
    server.setTradeHandler(kMarginFunds, [desk](const TradeRequest& request) {
        // This reply carries its own index fields and grid, so it takes the prepared failure from
        // the controls itself. That must come before the data is written, so that a failing reply
        // holds only the error.
        const AccountControls::Mishap mishap = desk->controls->take(request.action);
        ReplyText reply = accountReplyStart(request, mishap);
        if (mishap.fail) return loginError(reply, mishap.errorNo, mishap.message.c_str());
        reply.field("ErrorNo", "0")
            .field("ZJAccountIndex", "0")
            .field("MoneyTypeIndex", "1")
            .field("MoneyNameIndex", "2")
            .field("ZJKYIndex", "4")
            .field("FZJEIndex", "5")
            .grid(marginFundRows(desk->book()));
        return compressedAnswer(reply);
    });
    for (int action : {kPasswordChange, kPasswordChangeEx})
        answer(action, [desk](const TradeRequest& r, ReplyText& reply) { return tradePasswordChange(r, reply, *desk); });
    // The service password is passed by reference, so changePassword writes straight into the
    // book. This path does not look at the logins as tradePasswordChange does.
    answer(kServicePasswordChange, [desk](const TradeRequest& r, ReplyText& reply) {
        return changePassword(reply, desk->book().servicePassword, r.field("password"), r.field("NewPassword"));
    });
    // Here the old password arrives in "ComPassword" and not in "password"; the rules for the new
    // one are the same.
    answer(kComPasswordChange, [desk](const TradeRequest& r, ReplyText& reply) {
        return changePassword(reply, desk->book().comPassword, r.field("ComPassword"), r.field("NewPassword"));
    });
}

}  // namespace testserver
