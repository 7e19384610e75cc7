#pragma once
// The demo customer's money beside its orders: fund accounts, bank
// balances, bank–securities transfers, transfers between fund accounts, the
// margin account's transfers and the password changes, answered on the
// account's book (AccountBook) so that orders and transfers move the same
// funds.
//
// Fund accounts (340's): "10880001" 人民币 at 星河银行 "1001" (the main one:
// 152340.50, its available funds those of the orders), "10880011" 人民币 at
// 明湖银行 "1002" (2350.00) and "10880012" 美元 at 明湖银行 (1200.00). The
// bank accounts hold 50000.00 (星河, 人民币), 20000.00 (明湖, 人民币) and
// 3000.00 (明湖, 美元). The margin account holds 45200.00, all of it
// transferable, and owes 12000.00 of financing (MarginScript.h repays it). The bank password is kBankPassword, the fund password
// kFundPassword, the service password kServicePassword, the communication
// password kComPassword.
//
// - 194 lists the fund accounts ("AccountCode", "AccountType", "MoneyType",
//   "fundaccountIndex", "AvailableIndex", "UsableIndex" name the columns),
//   paged as the other queries; 197 lists them too when asked with
//   "ACCOUNTTYPE=ZJACCOUNT", and without an account type it is the flow of
//   the transfers between fund accounts (196, 344 and 343, and one earlier).
// - 126 and 345 ("BANKDIRECTION=" 0 bank to securities, 1 back; 345 names
//   "FUNDACCOUNT=") move "BANKVOLUME=" between the bank account of
//   "BANKINDENT=" and "MONEYTYPE=" and its fund account (the one 340 pairs
//   with them; "FUNDACCOUNT=" must be that one when present). The bank's
//   password flag says which password is checked, as the client's rule
//   reads it: "3" the bank password moving in, "2" the fund password moving
//   out, "5" the bank password for the balance, anything else every time.
//   A transfer is booked on the day (AccountBook::today) for 127 and 341.
// - 128 and 346 tell the bank balance in "ErrorMessage" (every currency of
//   the bank when "MONEYTYPE=" is empty).
// - 127 and 341 list the stock account's transfers of "BANKBEGINDATE=" to
//   "BANKENDDATE=" (0 or empty: no bound); 426 the margin account's.
// - 196 and 344 move an amount from "OUTFUNDACCOUNT=" to "INFUNDACCOUNT=" in
//   "MONEYTYPE="; 343 collects the available funds of "OUTFUNDACCOUNT=" into
//   the main fund account of its currency.
// - 425 (both directions), 427 and 406 ("ZJKYIndex": the transferable
//   amount) are the margin account's, on the same bank balances.
// - 112 and 173 ("PASSWORDTYPE=" 2 trade, 1 fund; the connection must be
//   logged in), 186 (service) and 205 (communication, old in "ComPassword=")
//   change a password from "password=" to "NewPassword=", six digits.
//
// Refusals have ErrorNo below zero and an "ErrorMessage" saying why; every
// action can be made to fail by AccountControls::failNext.
#include "AccountScriptParts.h"

#include <cstdint>
#include <memory>

namespace testserver {

namespace account {

inline constexpr char kBankPassword[] = "112233";
inline constexpr char kFundPassword[] = "975310";
inline constexpr char kServicePassword[] = "369258";
inline constexpr char kStarBank[] = "1001";   // 星河银行
inline constexpr char kLakeBank[] = "1002";   // 明湖银行
inline constexpr char kSecondFundAccount[] = "10880011";
inline constexpr char kDollarFundAccount[] = "10880012";
inline constexpr std::int64_t kMarginUsable = 45200000;  // thousandths
inline constexpr std::int64_t kMarginDebt = 12000000;    // the financing owed, thousandths

inline constexpr int kAllFundQuery = 194;
inline constexpr int kFundExchange = 196;
inline constexpr int kFundUnion = 343;
inline constexpr int kFundTransfer = 344;
inline constexpr int kBankTransfer = 126;
inline constexpr int kBankTransferEx = 345;
inline constexpr int kBankHistory = 127;
inline constexpr int kBankHistoryEx = 341;
inline constexpr int kBankBalance = 128;
inline constexpr int kBankBalanceEx = 346;
inline constexpr int kMarginBankTransfer = 425;
inline constexpr int kMarginBankHistory = 426;
inline constexpr int kMarginBankBalance = 427;
inline constexpr int kMarginFunds = 406;
inline constexpr int kPasswordChange = 112;
inline constexpr int kPasswordChangeEx = 173;
inline constexpr int kServicePasswordChange = 186;
inline constexpr int kComPasswordChange = 205;

inline constexpr int kBankPasswordError = -170;
inline constexpr int kFundPasswordError = -171;
inline constexpr int kBankBalanceError = -172;
inline constexpr int kTransferFundsError = -173;
inline constexpr int kBadAmountError = -174;
inline constexpr int kUnknownBankError = -175;
inline constexpr int kUnknownFundAccountError = -176;
inline constexpr int kSameFundAccountError = -177;
inline constexpr int kCurrencyMismatchError = -178;
inline constexpr int kNothingToCollectError = -179;
inline constexpr int kNoMainAccountError = -180;
inline constexpr int kOldPasswordError = -181;
inline constexpr int kNewPasswordError = -182;
inline constexpr int kPasswordTypeError = -183;

inline constexpr char kBankPasswordMessage[] = "银行密码错误";
inline constexpr char kFundPasswordMessage[] = "资金密码错误";
inline constexpr char kBankBalanceMessage[] = "银行可用余额不足";
inline constexpr char kTransferFundsMessage[] = "可取资金不足";
inline constexpr char kBadAmountMessage[] = "转帐金额无效";
inline constexpr char kUnknownBankMessage[] = "该银行无此币种的转帐账户";
inline constexpr char kUnknownFundAccountMessage[] = "资金账号不存在或与银行不符";
inline constexpr char kSameFundAccountMessage[] = "转出与转入账号相同";
inline constexpr char kCurrencyMismatchMessage[] = "转出与转入账号币种不同";
inline constexpr char kNothingToCollectMessage[] = "该账号无可归集资金";
inline constexpr char kNoMainAccountMessage[] = "无可归集到的主资金账号";
inline constexpr char kOldPasswordMessage[] = "原密码错误";
inline constexpr char kNewPasswordMessage[] = "新密码须为6位数字";
inline constexpr char kPasswordTypeMessage[] = "不支持的密码类型";
// Followed by the serial number.
inline constexpr char kToSecuritiesMessage[] = "银行转证券成功,流水号:";
inline constexpr char kToBankMessage[] = "证券转银行成功,流水号:";
inline constexpr char kFundExchangedMessage[] = "资金内转成功";
// Followed by the amount.
inline constexpr char kCollectedMessage[] = "资金归集成功,归集金额:";
inline constexpr char kPasswordChangedMessage[] = "密码修改成功";

// The money of the demo customer at the start, into the book.
void openMoney(AccountBook& book);
// The fund accounts as 194 lists them, without the title row.
Rows allFundRows(const AccountBook& book);
Rows allFundTitles();
// 197's transfer flow, oldest first, without the title row.
Rows fundTransferFlowRows(const AccountBook& book);
Rows fundTransferFlowTitles();
// A bank balance text "星河银行人民币余额:50000.00" (UTF-8), every currency of
// the bank for an empty currency code, "," between them.
std::string bankBalanceText(const AccountBook& book, const std::string& bankCode, const std::string& currencyCode);

}  // namespace account

// Installs the handlers of the actions above on the server, on the
// controls' book; logins: the accounts logged in per connection.
void installMoneyScript(TestServer& server, const std::shared_ptr<AccountControls>& controls,
                        const std::shared_ptr<AccountLogins>& logins);

}  // namespace testserver
