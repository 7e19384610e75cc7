#pragma once
// Regular investment plans on the test server, over the fund book of
// FundScript. 616 lists the funds open for plans (the open funds sold over
// the counter); 553 lists the customer's plans; 551 applies for a plan, 615
// changes one and 552 deletes one. Plans are kept per customer: the account
// logged in on the request's connection, the demo account when none is. The
// demo account starts with two, kPlanSnoMonthly (a
// monthly plan of 510051 on day 15) and kPlanSnoWeekly (a weekly plan of
// 510051 on day 3).
//
// An application or change is checked in this order: a known fund, its
// company ("JJDJGSDM"), a fund account with that company, the fund open for
// plans, the period ("ACTIONMODE" 3 weekly, 0 monthly) and day ("SENDDAY"
// 1-5 weekly, 1-28 monthly), the dates ("BEGINDATE" before "ENDDATE", both
// real yyyymmdd days), the least amount ("VOLUME", kPlanLeastAmount). A
// change or delete first finds the plan by "SNO" with the same "SENDSN" and
// "ENTRUSTDATE". An application gets the next plan number and order serial
// number; a change keeps the plan number and gets a new order serial number
// and today's order date. Every action can be made to fail by
// AccountControls::failNext.
#include "AccountScript.h"
#include "AccountScriptParts.h"

#include <cstdint>
#include <memory>
#include <string>

namespace testserver {

class TestServer;

namespace account {

inline constexpr int kPlanFundQuery = 616;
inline constexpr int kPlanQuery = 553;
inline constexpr int kPlanApply = 551;
inline constexpr int kPlanModify = 615;
inline constexpr int kPlanDelete = 552;

// The least amount of one deduction, in thousandths.
inline constexpr std::int64_t kPlanLeastAmount = 100000;
inline constexpr char kPlanSnoMonthly[] = "DT0001";
inline constexpr char kPlanSnoWeekly[] = "DT0002";
inline constexpr char kPlanSendSnMonthly[] = "880101";
inline constexpr char kPlanSendSnWeekly[] = "880102";
inline constexpr int kPlanOrderDate = 20261120;
// Plan numbers and order serial numbers of new plans count up from here.
inline constexpr int kFirstPlanNumber = 3;
inline constexpr int kFirstPlanSendSn = 880201;

inline constexpr int kPlanFundClosedError = -260;
inline constexpr int kPlanAmountError = -261;
inline constexpr int kPlanPeriodError = -262;
inline constexpr int kPlanDateError = -263;
inline constexpr int kUnknownPlanError = -264;

inline constexpr char kPlanFundClosedMessage[] = "该基金不支持定投";
// Followed by the least amount, as in "定投金额低于最低金额100.00".
inline constexpr char kPlanAmountMessage[] = "定投金额低于最低金额";
inline constexpr char kPlanPeriodMessage[] = "扣款周期或扣款日期错误";
inline constexpr char kPlanDateMessage[] = "定投日期错误";
inline constexpr char kUnknownPlanMessage[] = "定投计划不存在";
// Followed by the plan number.
inline constexpr char kPlanAppliedMessage[] = "定投申请成功,定投编号:";
inline constexpr char kPlanModifiedMessage[] = "定投修改成功";
inline constexpr char kPlanDeletedMessage[] = "定投删除成功";

}  // namespace account

// Answers the plan actions on server from controls' fund book; logins: the
// account logged in on each trade connection.
void installFundPlanScript(TestServer& server, const std::shared_ptr<AccountControls>& controls,
                           const std::shared_ptr<AccountLogins>& logins);

}  // namespace testserver
