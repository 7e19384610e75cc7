#pragma once
// The actions that move money or shares, named once: every kind of order and
// cancel, the repayment, the collateral transfer, the transfers with the bank
// and between fund accounts, the collection, the fund orders, cancels and
// dividend change, the plan application, change and delete, the portfolio
// account opening, purchase and redemption. These are the actions a money
// request (comm/MoneyRequest.h) can carry: its writer cannot make one of an
// action not listed here, and only the confirmed-request service sends one.
// A plain request text that names one of them is refused by the plain send.
#include <optional>
#include <span>
#include <string_view>

struct QMBMoneyAction {
    std::string_view action;  // the value of the request's "Action=" line
    std::string_view what;
};

// Every money action, in the order of the list above.
std::span<const QMBMoneyAction> QMBMoneyActions();

// The money action a request text starts with ("Action=" on its first line,
// as every writer puts it; key and name in any case), or none.
std::optional<QMBMoneyAction> QMBMoneyActionOf(std::string_view requestText);

// What a screen that sends a money action on its plain path is told.
inline constexpr const char* kMoneyRequestRefused = "该请求须经确认后发送，未发出，请重新操作！";
