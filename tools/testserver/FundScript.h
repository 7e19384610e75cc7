#pragma once
// The demo account's funds for the test server. Two fund companies,
// 中华基金 ("50", where the demo account holds the fund account
// kFundAccountZH) and 示例基金 ("16", no account until one is opened),
// with the funds of the server file Fund_Com_Class.ini: over the counter
// 510051 (中华稳健债券, open), 510052 (中华平衡混合, closed to purchases),
// 510053 (中华现金货币, in its offering: subscriptions only), 160001 and
// 160002 (示例基金's, open); exchange-listed 510050, the quote side's
// 中华基金, traded through the shareholder accounts and no longer offered.
// The demo account holds shares of 510051 and 510052.
//
// Orders (subscribe 144, purchase 139, redeem 140 with "Continue="; listed
// 146, 147, 148) are checked in this order: a known fund (listed ones on
// 146-148 only), its company ("JJDJGSDM"; listed: the shareholder account
// of its exchange), a fund account with that company (over the counter),
// the fund's state, the least amount (kFundLeastSubscribe and the like),
// then the available money (the account book's, the one the stock orders
// use) or shares. An accepted order takes the money or the shares at once,
// gets the next fund contract number (from kFirstFundContract) and shows in
// the day's fund orders (134; 157 the cancellable ones) until a cancel
// (141, by "ContactID", "ENTRUSTDATE" and "JJDJGSDM") gives them back.
// The look-up (145) answers every fund; the dividend mode (142, "FHTYPE="
// 0 shares, 1 cash) changes a holding's, which the shares (137) list. 149
// lists the fund accounts, 154 the companies; the look-up also names the
// company name, charging mode and risk columns ("JJGSMC", "JJSFFSIndex",
// "JJFXJBIndex", "FXJBNameIndex"); 153 opens an account
// ("ACTION_IN=" 0, a new number) or adds one ("ACTION_IN=" 1 with
// "JJTADM="). The history (135 orders, 136 trades) is dated like 115.
// Every action can be made to fail by AccountControls::failNext.
#include "AccountScript.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace testserver {

class TestServer;

namespace account {

inline constexpr int kFundTodayOrderQuery = 134;
inline constexpr int kFundHistoryOrderQuery = 135;
inline constexpr int kFundHistoryTradeQuery = 136;
inline constexpr int kFundShareQuery = 137;
inline constexpr int kFundPurchase = 139;
inline constexpr int kFundRedeem = 140;
inline constexpr int kFundCancel = 141;
inline constexpr int kFundDividendChange = 142;
inline constexpr int kFundSubscribe = 144;
inline constexpr int kFundLookUp = 145;
inline constexpr int kListedFundSubscribe = 146;
inline constexpr int kListedFundPurchase = 147;
inline constexpr int kListedFundRedeem = 148;
inline constexpr int kFundAccountQuery = 149;
inline constexpr int kFundAccountOpen = 153;
inline constexpr int kFundCompanyQuery = 154;
inline constexpr int kFundCancellableQuery = 157;

inline constexpr char kCompanyZH[] = "50";
inline constexpr char kCompanySL[] = "16";
inline constexpr char kFundAccountZH[] = "5010880001";
// The date the day's fund orders carry ("ENTRUSTDATE").
inline constexpr int kFundToday = 20261215;
inline constexpr int kFirstFundContract = 2001;
// The least amounts, in thousandths: money for subscribing and purchasing,
// shares for redeeming; listed redemptions in whole hundreds of shares.
inline constexpr std::int64_t kFundLeastSubscribe = 1000000;
inline constexpr std::int64_t kFundLeastPurchase = 100000;
inline constexpr std::int64_t kFundLeastRedeem = 100000;

inline constexpr int kUnknownFundError = -170;
inline constexpr int kFundCompanyError = -171;
inline constexpr int kNoFundAccountError = -172;
inline constexpr int kFundClosedError = -173;
inline constexpr int kFundAmountTooLowError = -174;
inline constexpr int kFundSharesTooLowError = -175;
inline constexpr int kFundAccountExistsError = -176;
inline constexpr int kFundDividendError = -177;
inline constexpr int kFundCancelError = -178;

inline constexpr char kUnknownFundMessage[] = "基金代码不存在";
inline constexpr char kFundCompanyMessage[] = "基金公司代码错误";
inline constexpr char kNoFundAccountMessage[] = "未开立该基金公司的基金账户";
inline constexpr char kNotOfferedMessage[] = "该基金不在认购期";
inline constexpr char kPurchaseClosedMessage[] = "该基金暂停申购";
inline constexpr char kRedeemClosedMessage[] = "该基金暂停赎回";
// Followed by the least amount, as in "低于最低金额1000.00".
inline constexpr char kAmountTooLowMessage[] = "低于最低金额";
inline constexpr char kSharesTooLowMessage[] = "可用份额不足";
inline constexpr char kLeastSharesMessage[] = "低于最低赎回份额";
inline constexpr char kBadVolumeFundMessage[] = "委托数量错误";
inline constexpr char kFundAccountExistsMessage[] = "已开立该基金公司的基金账户";
inline constexpr char kNoTaAccountMessage[] = "请输入基金账号";
inline constexpr char kNotHeldMessage[] = "未持有该基金";
inline constexpr char kBadDividendMessage[] = "分红方式错误";
inline constexpr char kDividendChangedMessage[] = "分红方式设置成功";
// Followed by the contract number.
inline constexpr char kFundOrderAcceptedMessage[] = "基金委托已提交,合同编号:";
// Followed by the new account.
inline constexpr char kFundAccountOpenedMessage[] = "开户成功,基金账号:";
inline constexpr char kFundCancelMismatchMessage[] = "委托日期或基金公司不符:";
inline constexpr char kFundCancelledMessage[] = "撤单成功";

enum class FundState { Offering, Open, PurchaseClosed };

struct Fund {
    std::string code;
    std::string name;  // UTF-8
    std::string company;
    bool listed = false;
    FundState state = FundState::Open;
    std::int64_t netValue = 0;  // ten-thousandths
};

struct FundCompany {
    std::string code;
    std::string name;  // UTF-8
};

struct FundAccount {
    std::string account;
    std::string company;
    int opened = 0;  // yyyymmdd
};

struct FundHolding {
    std::string code;
    std::int64_t shares = 0;  // thousandths
    std::int64_t usable = 0;  // thousandths
    int dividend = 0;         // 0 new shares, 1 cash
};

struct FundOrder {
    int contract = 0;
    int date = 0;
    std::string time;
    std::string code;
    int action = 0;            // the order's action: 144, 139, 140, 146-148
    std::int64_t amount = 0;   // thousandths: money, or shares on a redemption
    std::string account;       // fund account, or the shareholder account
    bool largeContinue = false;
    bool cancelled = false;

    bool byMoney() const { return action != kFundRedeem && action != kListedFundRedeem; }
};

struct FundBook {
    FundBook();

    std::vector<FundCompany> companies;
    std::vector<Fund> funds;
    std::vector<FundAccount> accounts;
    std::vector<FundHolding> holdings;
    std::vector<FundOrder> orders;  // of the day, earlier ones first
    int nextContract = kFirstFundContract;

    const Fund* fund(const std::string& code) const;
    const FundCompany* company(const std::string& code) const;
    const FundAccount* accountWith(const std::string& company) const;
    FundHolding* holding(const std::string& code);
    FundOrder* order(const std::string& contract);
};

// A net value with its four decimals.
std::string fundNetValue(std::int64_t tenThousandths);
// The state as the lists and the look-up show it.
const char* fundStateText(FundState state);
// The charging mode, the risk level ("1" low to "5" high) and its name.
const char* fundChargeText(const Fund& fund);
const char* fundRiskLevel(const Fund& fund);
const char* fundRiskName(const Fund& fund);

}  // namespace account

// Answers the fund actions on server from controls' books.
void installFundScript(TestServer& server, const std::shared_ptr<AccountControls>& controls);

}  // namespace testserver
