#pragma once
// The demo customer's margin account after a margin login (104): every
// request must carry the margin login's token (kMarginToken); another token
// gets the session-ended error kSessionEndedErrors[0], which ends the margin
// session in the client. Funds are the book's margin balance, available
// funds and financing debt (AccountBook, MoneyScript.h), so orders,
// repayments and bank transfers move the same money.
//
// The credit shareholder accounts are kMarginShanghaiHolder and
// kMarginShenzhenHolder. The credit account holds 600000 (1000), 000001
// (800) and 510050 (5000); it owes 300 shares of 600010 lent; 600000, 600010
// and 000001 can be borrowed (416); 415 lists the codes that can be bought
// on credit. Financing is open up to kMarginCreditLimit, less the debt.
//
// - 428 (buy) and 429 (sell) inquire by "CREDITTYPE=": 1 collateral buy
//   (the available funds over the price), 3 financed buy (the financing
//   left), 5 buy to return shares (the shares owed, at most what the funds
//   buy); 2 collateral sell and 6 sell to repay (the credit holding), 4 short
//   sell (the shares that can be borrowed), 8 collateral into the credit
//   account (the ordinary account's available holding) and 9 out of it (the
//   credit holding). The reply carries the quote as 150 does, and a table of
//   the two credit shareholder accounts (account, type, quantity), the
//   code's exchange first. A code the quote side does not serve gets no
//   "Title" (the client says "该股票代码不存在。"); another credit type is
//   refused.
// - 400 orders ("CREDITTYPE=" 1–6, "Direction=" B for 1, 3, 5, S for 2, 4,
//   6; "PRICETYPE=" with credit type 2 too) are checked as 110 is, then
//   against the funds, the financing, the holding, the shares owed or the
//   shares that can be borrowed; 422 returns owed shares from the credit
//   holding at once. Accepted orders are numbered from kFirstMarginContract.
// - 404 lists the day's margin orders (the cancellable ones for
//   "Direction=1"): "DrawIndex", "ContactIndex", "AccountIndex",
//   "StockCodeIndex"; 405 the trades; 401 cancels as BATCHWITHDRAW does.
// - 402 the credit assets, 403 the credit holding, 407 the financing debt,
//   408 the shares owed, 415 and 416 the codes for financing and lending;
//   411 (fund flow), 412 (trades), 433 (orders), 445 (closed contracts), 446
//   (deliveries) and 123 (allotments; without the margin token 123 stays the
//   stock account's) give the records of "BeginDate" to "EndDate".
// - 421 repays "VOLUME=" of "MoneyType=" from "Account=" (the margin
//   account): at most the available funds and the debt.
// - 430 moves "Volume=" shares of "StockCode=" between the ordinary holding
//   and the credit account "WTACCOUNT=": "Direction=" 1 in, 2 out.
// - 432 changes the trade ("PASSWORDTYPE=2") or fund (1) password from
//   "password=" to "NewPassword="; 205 is MoneyScript's.
//
// Refusals have ErrorNo below zero and an "ErrorMessage" saying why; every
// action can be made to fail by AccountControls::failNext (a session-ended
// error is an exit error).
#include "AccountScriptParts.h"

#include <cstdint>
#include <memory>

namespace testserver {

namespace account {

inline constexpr char kMarginShanghaiHolder[] = "E880000001";
inline constexpr char kMarginShenzhenHolder[] = "0608800001";
inline constexpr int kFirstMarginContract = 5001;
inline constexpr std::int64_t kMarginCreditLimit = 100000000;  // thousandths

inline constexpr int kMarginOrder = 400;
inline constexpr int kMarginCancel = 401;
inline constexpr int kMarginAssets = 402;
inline constexpr int kMarginPositions = 403;
inline constexpr int kMarginTodayOrders = 404;
inline constexpr int kMarginTodayTrades = 405;
inline constexpr int kMarginFinanceDebts = 407;
inline constexpr int kMarginStockDebts = 408;
inline constexpr int kMarginFundFlow = 411;
inline constexpr int kMarginHistoryTrades = 412;
inline constexpr int kMarginFinanceCodes = 415;
inline constexpr int kMarginLendCodes = 416;
inline constexpr int kMarginRepay = 421;
inline constexpr int kMarginStockReturn = 422;
inline constexpr int kMarginBuyInquiry = 428;
inline constexpr int kMarginSellInquiry = 429;
inline constexpr int kCollateralTransfer = 430;
inline constexpr int kMarginPasswordChange = 432;
inline constexpr int kMarginHistoryOrders = 433;
inline constexpr int kMarginClosedContracts = 445;
inline constexpr int kMarginDeliveries = 446;
inline constexpr int kMarginAllotments = 123;

inline constexpr int kCreditTypeError = -190;
inline constexpr int kFinanceLimitError = -191;
inline constexpr int kStockDebtError = -192;
inline constexpr int kLendLimitError = -193;
inline constexpr int kRepayTooMuchError = -194;
inline constexpr int kMarginAccountError = -195;
inline constexpr char kCreditTypeMessage[] = "信用类型错误";
inline constexpr char kFinanceLimitMessage[] = "融资额度不足";
inline constexpr char kStockDebtMessage[] = "融券负债不足";
inline constexpr char kLendLimitMessage[] = "可融券数量不足";
inline constexpr char kRepayTooMuchMessage[] = "还款金额超过应还金额";
inline constexpr char kMarginAccountMessage[] = "信用资金账号错误";
inline constexpr char kRepaidMessage[] = "还款成功,还款金额:";          // followed by the amount
inline constexpr char kCollateralMovedMessage[] = "担保品划转成功,流水号:";  // followed by the serial
inline constexpr char kStockReturnedMessage[] = "还券成功,合同编号:";       // followed by the contract

}  // namespace account

// Installs the margin handlers on the server, on the controls' book; quotes:
// the feed the inquiries and orders price from.
void installMarginScript(TestServer& server, const std::shared_ptr<AccountControls>& controls, const QuoteFeed& quotes);

}  // namespace testserver
