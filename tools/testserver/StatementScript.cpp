/*
 * Answers account statement requests with a one-page PDF for one of the two months before the
 * current one. The installer creates the controls, shares them with the handler and returns them,
 * so a test can queue mishaps and set the date while the server runs. A request first takes the
 * next queued mishap, then has its account and month checked.
 */
#include "StatementScript.h"

#include "AccountScript.h"
#include "InfoScript.h"
#include "TestServer.h"

#include <QDate>

#include <algorithm>
#include <cstdio>

namespace testserver {
namespace statement {

std::vector<std::string> statementMonths(int year, int month) {
    std::vector<std::string> months;
    // Counting from the first of the month avoids day clamping and carries over the year: 2026 and
    // 1 give "202511", then "202512".
    const QDate first(year, month, 1);
    for (int back : {2, 1}) {
        const QDate day = first.addMonths(-back);
        char text[8];
        std::snprintf(text, sizeof text, "%04d%02d", day.year(), day.month());
        months.push_back(text);
    }
    return months;
}

std::string statementPdf(const std::string& account, const std::string& month) {
    // Needs at least four characters, or substr throws; "202512" becomes "2025-12". The handler
    // passes only months it has matched.
    return info::onePagePdf("Statement " + month.substr(0, 4) + "-" + month.substr(4) + " account " + account);
}

}  // namespace statement

// Mishaps queue up in call order, and each one affects a single request.
void StatementControls::failNext(int errorNo, std::string message) {
    Mishap m;
    m.fail = true;
    m.errorNo = errorNo;
    m.message = std::move(message);
    m_next.push_back(std::move(m));
}

void StatementControls::emptyNext() {
    Mishap m;
    m.empty = true;
    m_next.push_back(m);
}

StatementControls::Mishap StatementControls::take() {
    // With nothing queued a default Mishap is returned; front() on an empty vector would be
    // undefined.
    if (m_next.empty()) return {};
    Mishap m = std::move(m_next.front());
    m_next.erase(m_next.begin());
    return m;
}

namespace {

std::vector<TradeReply> statementError(ReplyText& reply, int number, const std::string& message) {
    reply.field("ErrorNo", std::to_string(number)).field("ErrorMessage", account::gbk(message.c_str()));
    return compressedAnswer(reply);
}

std::pair<int, int> localToday() {
    const QDate day = QDate::currentDate();
    return {day.year(), day.month()};
}

}  // namespace

std::shared_ptr<StatementControls> installStatementScript(TestServer& server) {
    auto controls = std::make_shared<StatementControls>();
    server.setTradeHandler(statement::kStatement, [controls](const TradeRequest& request) {
        ReplyText reply = replyTo(request);
        // Taken before the checks, so a request refused for its account or month uses up a mishap
        // too.
        const StatementControls::Mishap mishap = controls->take();
        if (mishap.fail) return statementError(reply, mishap.errorNo, mishap.message);
        const std::string account = request.field("Account");
        if (account != account::kAccount)
            return statementError(reply, statement::kUnknownAccountError, statement::kUnknownAccountMessage);
        // Evaluated at each request, so a changed date moves the months on offer.
        const auto [year, month] = controls->today ? controls->today() : localToday();
        const std::string asked = request.field("BeginDate");
        const std::vector<std::string> months = statement::statementMonths(year, month);
        // The text must match exactly; the current month is refused as well.
        if (std::find(months.begin(), months.end(), asked) == months.end())
            return statementError(reply, statement::kNoStatementError, statement::kNoStatementMessage);
        reply.field("ErrorNo", "0");
        // An empty mishap still reports success, only without the PDF.
        if (!mishap.empty) reply.rawGrid(statement::statementPdf(account, asked));
        return compressedAnswer(reply);
    });
    return controls;
}

}  // namespace testserver
