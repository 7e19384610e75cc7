/*
 * Answers the fund plan actions of the test server: listing the funds that can take a plan, and
 * applying for, changing, deleting and listing plans. Plans live in memory in one PlanBook shared
 * by the handlers, while funds, companies and fund accounts come from the controls' FundBook. An
 * application or a change runs through planTerms, which gives either complete terms or an error,
 * and the PlanBook is written only after it succeeds. A change or a delete must first find its
 * plan with namedPlan. Chinese texts pass through gbk or inGbk on their way into a reply.
 */
#include "FundPlanScript.h"

#include "AccountScriptParts.h"
#include "FundScript.h"
#include "TestServer.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace testserver {

namespace {

using account::Fund;
using account::FundBook;
using account::FundCompany;
using account::FundState;
using account::Rows;
using account::accountCents;
using account::fundChargeText;
using account::fundNetValue;
using account::fundRiskLevel;
using account::fundRiskName;
using account::fundStateText;
using account::gbk;
using account::inGbk;
using account::kAccount;
using account::kCompanyZH;
using account::kFirstPlanNumber;
using account::kFirstPlanSendSn;
using account::kFundCompanyError;
using account::kFundCompanyMessage;
using account::kFundToday;
using account::kNoFundAccountError;
using account::kNoFundAccountMessage;
using account::kPlanAmountError;
using account::kPlanAmountMessage;
using account::kPlanAppliedMessage;
using account::kPlanApply;
using account::kPlanDateError;
using account::kPlanDateMessage;
using account::kPlanDelete;
using account::kPlanDeletedMessage;
using account::kPlanFundClosedError;
using account::kPlanFundClosedMessage;
using account::kPlanFundQuery;
using account::kPlanLeastAmount;
using account::kPlanModifiedMessage;
using account::kPlanModify;
using account::kPlanOrderDate;
using account::kPlanPeriodError;
using account::kPlanPeriodMessage;
using account::kPlanQuery;
using account::kPlanSendSnMonthly;
using account::kPlanSendSnWeekly;
using account::kPlanSnoMonthly;
using account::kPlanSnoWeekly;
using account::kUnknownFundError;
using account::kUnknownFundMessage;
using account::kUnknownPlanError;
using account::kUnknownPlanMessage;

// One regular investment plan. sno, sendSn and orderDate together identify it in a request; a
// change keeps sno and replaces the other two. The dates are yyyymmdd numbers, so comparing them
// as integers compares the days.
struct Plan {
    std::string sno;
    std::string sendSn;
    int orderDate = 0;
    std::string company;
    std::string code;
    int period = 0;  // 3 weekly, 0 monthly
    // Read together with period: 1 to 5 for a weekly plan, 1 to 28 for a monthly one, as planTerms
    // enforces.
    int day = 0;
    int begin = 0;
    int end = 0;
    std::int64_t amount = 0;  // thousandths
};

// The plans of all customers and the counters for new ones. The counters are not per customer, so
// two customers cannot be given the same new plan number.
struct PlanBook {
    std::shared_ptr<AccountLogins> logins;
    std::map<std::string, std::vector<Plan>> byCustomer;
    int nextNumber = kFirstPlanNumber;
    int nextSendSn = kFirstPlanSendSn;

    // Finds the request's customer through its connection. The map's operator[] creates an empty
    // list for a customer seen for the first time, so the result can be filled or searched at
    // once, and adding other customers later does not invalidate the reference.
    std::vector<Plan>& of(const TradeRequest& request) {
        const auto login = logins ? logins->find(request.connection) : AccountLogins::iterator();
        // logins is tested first because without it the iterator above is only a placeholder that
        // must not be compared.
        const bool known = logins && login != logins->end();
        return byCustomer[known ? login->second : std::string(kAccount)];
    }
};

std::shared_ptr<PlanBook> demoPlans(const std::shared_ptr<AccountLogins>& logins) {
    auto plans = std::make_shared<PlanBook>();
    plans->logins = logins;
    // The values follow the field order of Plan: period, day, begin, end, amount. So 0, 15 is
    // monthly on day 15 with 500000 for 500.00, and 3, 3 is weekly on day 3 with 200000 for
    // 200.00.
    plans->byCustomer[kAccount] = {
        {kPlanSnoMonthly, kPlanSendSnMonthly, kPlanOrderDate, kCompanyZH, "510051", 0, 15, 20261201, 20271130, 500000},
        {kPlanSnoWeekly, kPlanSendSnWeekly, kPlanOrderDate, kCompanyZH, "510051", 3, 3, 20261201, 20270531, 200000},
    };
    return plans;
}

// Used by both the fund list and planTerms, so a fund that is listed is not then refused as closed
// for plans.
bool openForPlans(const Fund& f) { return !f.listed && f.state == FundState::Open; }

std::string planDescription(const Plan& p) {
    return (p.period == 0 ? "每月" : "每周") + std::to_string(p.day) + "日扣款";
}

// ---- the tables ------------------------------------------------------------

const IndexFields kPlanFundColumns = {{"JJGSDM", "0"},       {"JJGSMC", "1"},      {"JJDMIndex", "2"},
                                      {"JJMCIndex", "3"},    {"JJStateIndex", "4"}, {"PriceIndex", "5"},
                                      {"JJSFFSIndex", "6"},  {"JJFXJBIndex", "7"}, {"FXJBNameIndex", "8"}};

Rows planFundTitles() {
    return inGbk({{"基金公司代码", "基金公司名称", "基金代码", "基金名称", "基金状态", "基金净值", "收费方式",
                   "风险等级", "风险等级名称"}});
}

// A fund whose company is not in the book still gets its row, with an empty company name.
Rows planFundRows(const FundBook& book) {
    Rows out;
    for (const Fund& f : book.funds) {
        if (!openForPlans(f)) continue;
        const FundCompany* c = book.company(f.company);
        out.push_back({f.company, c ? gbk(c->name.c_str()) : std::string(), f.code, gbk(f.name.c_str()),
                       gbk(fundStateText(f.state)), fundNetValue(f.netValue), gbk(fundChargeText(f)),
                       fundRiskLevel(f), gbk(fundRiskName(f))});
    }
    return out;
}

// Maps each reply field to its column in planRows, so the titles, the row cells and these numbers
// must change together. Column 2, the fund name, has no field of its own.
const IndexFields kPlanColumns = {{"jjgsdm", "0"},         {"FundCodeIndex", "1"}, {"OrderDateIndex", "3"},
                                  {"SendSnIndex", "4"},    {"SnoIndex", "5"},      {"kgrqindex", "6"},
                                  {"kgzqindex", "7"},      {"begindateindex", "8"}, {"enddateindex", "9"},
                                  {"tzytindex", "10"},     {"tzjeindex", "11"}};

Rows planTitles() {
    return inGbk({{"基金公司代码", "基金代码", "基金名称", "委托日期", "委托流水号", "定投编号", "扣款日期",
                   "扣款周期", "开始日期", "结束日期", "投资描述", "投资金额"}});
}

// Keeps the order of the customer's list. The period goes out as its bare number, 0 or 3, and the
// wording is left to the description column.
Rows planRows(const FundBook& book, const std::vector<Plan>& plans) {
    Rows out;
    for (const Plan& p : plans) {
        const Fund* f = book.fund(p.code);
        out.push_back({p.company, p.code, f ? gbk(f->name.c_str()) : std::string(), std::to_string(p.orderDate),
                       p.sendSn, p.sno, std::to_string(p.day), std::to_string(p.period), std::to_string(p.begin),
                       std::to_string(p.end), gbk(planDescription(p).c_str()), accountCents(p.amount)});
    }
    return out;
}

// ---- the checks ------------------------------------------------------------

// A whole number of exactly these digits; -1 otherwise.
int planNumber(const std::string& text, std::size_t digits) {
    // Shorter texts pass too: with a limit of 2, "5" and "05" both give 5, while "" and "123" give
    // -1. The limit also keeps atoi within int, as callers ask for at most 8 digits.
    if (text.empty() || text.size() > digits) return -1;
    if (!std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) return -1;
    return std::atoi(text.c_str());
}

// Also turns away what planNumber lets through: -1 and a seven-digit text such as 2026121 give a
// year below 1900. The month is checked before it indexes the table. 20280229 passes as a leap
// day, 20260229 does not.
bool realDay(int yyyymmdd) {
    const int y = yyyymmdd / 10000, m = yyyymmdd / 100 % 100, d = yyyymmdd % 100;
    if (y < 1900 || m < 1 || m > 12 || d < 1) return false;
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    return d <= days[m - 1] + (m == 2 && leap ? 1 : 0);
}

// The plan the request asks for, or the refusal's ErrorNo and message.
struct PlanTerms {
    Plan plan;
    int error = 0;
    std::string message;
};

// Checks the request step by step and stops at the first failure, so the order decides which error
// a request with several mistakes gets. It changes neither book. On success sno, sendSn and
// orderDate are still unset, and the caller must fill them in.
PlanTerms planTerms(const TradeRequest& request, const FundBook& book) {
    PlanTerms t;
    const auto refuse = [&t](int error, std::string message) {
        t.error = error;
        t.message = std::move(message);
        return t;
    };
    const Fund* f = book.fund(request.field("FUNDCODE"));
    if (!f) return refuse(kUnknownFundError, kUnknownFundMessage);
    if (request.field("JJDJGSDM") != f->company) return refuse(kFundCompanyError, kFundCompanyMessage);
    if (!book.accountWith(f->company)) return refuse(kNoFundAccountError, kNoFundAccountMessage);
    if (!openForPlans(*f)) return refuse(kPlanFundClosedError, kPlanFundClosedMessage);
    const std::string mode = request.field("ACTIONMODE");
    const int day = planNumber(request.field("SENDDAY"), 2);
    if (mode != "3" && mode != "0") return refuse(kPlanPeriodError, kPlanPeriodMessage);
    // A day that is no number arrives as -1 and fails here as well. With 28 as the monthly limit,
    // the chosen day exists in every month, February included.
    if (day < 1 || day > (mode == "3" ? 5 : 28)) return refuse(kPlanPeriodError, kPlanPeriodMessage);
    const int begin = planNumber(request.field("BEGINDATE"), 8);
    const int end = planNumber(request.field("ENDDATE"), 8);
    // Equal dates are refused: a plan must end at least one day after it begins.
    if (!realDay(begin) || !realDay(end) || begin >= end) return refuse(kPlanDateError, kPlanDateMessage);
    const auto amount = moneyAmount(request.field("VOLUME"));
    // Exactly 100.00 (100000) is accepted, 99.99 (99990) is not. The refusal's text ends with the
    // limit itself.
    if (!amount || *amount < kPlanLeastAmount)
        return refuse(kPlanAmountError, kPlanAmountMessage + accountCents(kPlanLeastAmount));
    t.plan.company = f->company;
    t.plan.code = f->code;
    t.plan.period = mode == "3" ? 3 : 0;
    t.plan.day = day;
    t.plan.begin = begin;
    t.plan.end = end;
    t.plan.amount = *amount;
    return t;
}

// The customer's plan the request names by "SNO", "SENDSN" and "ENTRUSTDATE".
std::vector<Plan>::iterator namedPlan(std::vector<Plan>& plans, const TradeRequest& request) {
    // All three values must match, so after a change the old serial number and order date no
    // longer find the plan. The result is end() when nothing matches, and it is valid only until
    // the list grows or shrinks.
    return std::find_if(plans.begin(), plans.end(), [&](const Plan& p) {
        return !p.sno.empty() && p.sno == request.field("SNO") && p.sendSn == request.field("SENDSN") &&
               std::to_string(p.orderDate) == request.field("ENTRUSTDATE");
    });
}

// Finishes a successful answer. Callers add their own fields to the reply before calling, since
// the answer is built here.
std::vector<TradeReply> planDone(ReplyText& reply, const std::string& message) {
    reply.field("ErrorNo", "0").field("ErrorMessage", gbk(message.c_str()));
    return compressedAnswer(reply);
}

// Pads to four digits: 3 gives "DT0003", 12345 gives "DT12345". The size test keeps the unsigned
// subtraction from wrapping for longer numbers.
std::string planSno(int number) {
    std::string digits = std::to_string(number);
    return "DT" + std::string(digits.size() < 4 ? 4 - digits.size() : 0, '0') + digits;
}

}  // namespace

void installFundPlanScript(TestServer& server, const std::shared_ptr<AccountControls>& controls,
                           const std::shared_ptr<AccountLogins>& logins) {
    // Each plan handler below keeps a shared pointer to this one book, so a plan applied for shows
    // up in the next query, and the book lives as long as the handlers.
    auto plans = demoPlans(logins);
    AccountControls* c = controls.get();
    using PlanAnswer = std::function<std::vector<TradeReply>(const TradeRequest&, ReplyText&, FundBook&, PlanBook&)>;
    auto answer = [&server, &controls, c, plans](int action, PlanAnswer a) {
        // The handler holds the controls; the answer borrows them from it.
        server.setTradeHandler(action, accountHandler(controls, [c, plans, a = std::move(a)](
                                                                    const TradeRequest& request, ReplyText& reply) {
                                   return a(request, reply, c->funds(), *plans);
                               }));
    };
    answer(kPlanApply, [](const TradeRequest& request, ReplyText& reply, FundBook& book, PlanBook& planBook) {
        PlanTerms t = planTerms(request, book);
        if (t.error) return loginError(reply, t.error, t.message.c_str());
        // Numbers are taken only once the terms have passed, so a refused application uses none
        // up. The first accepted one gets DT0003 and serial number 880201.
        t.plan.sno = planSno(planBook.nextNumber++);
        t.plan.sendSn = std::to_string(planBook.nextSendSn++);
        t.plan.orderDate = kFundToday;
        planBook.of(request).push_back(t.plan);
        reply.field("SNO", t.plan.sno).field("SENDSN", t.plan.sendSn);
        return planDone(reply, kPlanAppliedMessage + t.plan.sno);
    });
    answer(kPlanModify, [](const TradeRequest& request, ReplyText& reply, FundBook& book, PlanBook& planBook) {
        std::vector<Plan>& mine = planBook.of(request);
        const auto it = namedPlan(mine, request);
        if (it == mine.end()) return loginError(reply, kUnknownPlanError, kUnknownPlanMessage);
        // The terms are checked in full before the stored plan is touched, so a refused change
        // leaves it as it was. planTerms does not alter the list, which keeps the iterator valid.
        PlanTerms t = planTerms(request, book);
        if (t.error) return loginError(reply, t.error, t.message.c_str());
        // The assignment below replaces the whole plan, fund and company included, so the plan
        // number has to be carried over first.
        t.plan.sno = it->sno;
        t.plan.sendSn = std::to_string(planBook.nextSendSn++);
        t.plan.orderDate = kFundToday;
        *it = t.plan;
        reply.field("SENDSN", t.plan.sendSn);
        return planDone(reply, kPlanModifiedMessage);
    });
    answer(kPlanDelete, [](const TradeRequest& request, ReplyText& reply, FundBook&, PlanBook& planBook) {
        std::vector<Plan>& mine = planBook.of(request);
        const auto it = namedPlan(mine, request);
        // A delete must also name the plan's own company and fund; a mismatch is answered like an
        // unknown plan.
        if (it == mine.end() || it->company != request.field("JJDJGSDM") || it->code != request.field("FUNDCODE"))
            return loginError(reply, kUnknownPlanError, kUnknownPlanMessage);
        mine.erase(it);
        return planDone(reply, kPlanDeletedMessage);
    });

    server.setTradeHandler(kPlanFundQuery, [controls](const TradeRequest& request) {
        return accountQueryPage(request, *controls, kPlanFundColumns, planFundTitles(), planFundRows(controls->funds()));
    });
    // Only the plans of the customer behind the request's connection are listed.
    server.setTradeHandler(kPlanQuery, [controls, plans](const TradeRequest& request) {
        return accountQueryPage(request, *controls, kPlanColumns, planTitles(),
                                planRows(controls->funds(), plans->of(request)));
    });
}

}  // namespace testserver
