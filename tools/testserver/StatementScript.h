#pragma once
// The monthly e-statement of the home page (Action 25001, on the
// information connection): "Account=" the demo account and "BeginDate=" a
// month "YYYYMM". Of the current month and the three before it (by the
// server's local date), the two before the current one have a statement: a
// one-page PDF naming the account and month, the reply's raw table. The
// current month, the oldest of the four and any other month are refused
// with kNoStatementError, another account with kUnknownAccountError. A
// test fixes the date and makes the next answer fail or come empty through
// the controls. Test data of the loopback server only.
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace testserver {

class TestServer;

namespace statement {

inline constexpr int kStatement = 25001;
inline constexpr int kNoStatementError = -251;
inline constexpr char kNoStatementMessage[] = "该月账单尚未生成";
inline constexpr int kUnknownAccountError = -252;
inline constexpr char kUnknownAccountMessage[] = "账户不存在";

// The months ("YYYYMM") that have a statement when the local date is in
// (year, month), oldest first.
std::vector<std::string> statementMonths(int year, int month);
// The statement of the account for the month: a one-page PDF.
std::string statementPdf(const std::string& account, const std::string& month);

}  // namespace statement

class StatementControls {
public:
    // The local (year, month) the months are counted from; by default the
    // server's local date.
    std::function<std::pair<int, int>()> today;
    // The next answer gets this ErrorNo and message (UTF-8 here, GBK on the wire).
    void failNext(int errorNo, std::string message);
    // The next answer carries no file.
    void emptyNext();

    struct Mishap {
        bool fail = false;
        bool empty = false;
        int errorNo = 0;
        std::string message;
    };
    Mishap take();

private:
    std::vector<Mishap> m_next;
};

std::shared_ptr<StatementControls> installStatementScript(TestServer& server);

}  // namespace testserver
