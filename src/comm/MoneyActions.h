#pragma once
// The actions that move money or shares: a closed set, the type's own. Every
// kind of order and cancel a page sends, the repayment, the collateral
// transfer, the transfers with the bank and between fund accounts, the
// collection, the fund orders, cancels and dividend change, the plan
// application, change and delete, the portfolio account opening, purchase and
// redemption. A money request (comm/MoneyRequest.h) is written of one of these
// kinds and writes its "Action=" line itself, so it can carry no other; only
// the confirmed-request service sends one. A plain text that names one of
// them on any line is refused by the plain send and by the trade session.
//
// Each kind also says how the trader names a request of it (its name, the
// line that tells its way, and the lines that tell what and how much), so
// every word said of one request can tell it from another, and whether it
// may go without a confirmation.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

enum class QMBMoneyKind : std::uint8_t {
    StockOrder,          // 110
    SellOrder350,        // 350
    SellOrder351,        // 351
    MarginOrder,         // 400
    MarginSpecialOrder,  // 422
    StockCancel,         // BATCHWITHDRAW
    MarginCancel,        // 401
    DirectRepayment,     // 421
    CollateralTransfer,  // 430
    BankTransfer,        // 126
    FundAccountBankTransfer,  // 345
    MarginBankTransfer,  // 425
    BankTransfer172,     // 172
    InnerTransfer,       // 344
    FundAccountTransfer,  // 196
    FundCollection,      // 343
    FundSubscription,    // 144
    FundPurchase,        // 139
    FundRedemption,      // 140
    ListedFundSubscription,  // 146
    ListedFundPurchase,  // 147
    ListedFundRedemption,  // 148
    FundCancel,          // 141
    DividendChange,      // 142
    PlanApplication,     // 551
    PlanChange,          // 615
    PlanDelete,          // 552
    PortfolioOpening,    // 621
    PortfolioPurchase,   // 622
    PortfolioRedemption,  // 623
};

struct QMBMoneyAction {
    QMBMoneyKind kind;
    std::string_view action;  // the value of the request's "Action=" line
    std::string_view what;    // for the debug log
    // How the trader names it, unless its way line says better.
    std::string_view name;
    // The line whose value tells its way (buy or sell, in or out), and the
    // name each value gives it.
    struct Way {
        std::string_view value;
        std::string_view name;
    };
    std::string_view wayKey;
    std::array<Way, 2> ways;
    // The lines that tell which and how much, with their labels.
    struct Field {
        std::string_view key;
        std::string_view label;
    };
    std::array<Field, 3> fields;
    // It may go without a confirmation of its own (QMBConfirmedRequests::Queue).
    bool unconfirmed = false;
    // Its key is written "ACTION=", as the bank transfers write it; else "Action=".
    bool upperKey = false;

    std::string_view ActionKey() const { return upperKey ? "ACTION=" : "Action="; }
};

// Every money action, in the order of the kinds.
std::span<const QMBMoneyAction> QMBMoneyActions();
// The action of a kind.
const QMBMoneyAction& QMBMoneyActionOf(QMBMoneyKind kind);

// The money action a request text starts with ("Action=" on its first line,
// as every writer puts it; key and name in any case), or none: the action of
// a money request's own text.
std::optional<QMBMoneyAction> QMBMoneyActionOf(std::string_view requestText);
// The first money action any line of a text names (a line "Action=<money
// action>", key and name in any case, blanks before the key allowed; lines
// end at CR or LF), or none: what the plain roads refuse, wherever a text
// puts it.
std::optional<QMBMoneyAction> QMBMoneyActionIn(std::string_view text);

// How the trader names the request of a money text: its name, then what and
// how much, e.g. "买入委托：代码 600000，价格 10.00，数量 100". Only the
// listed lines are read (never a password); a value that is not plain
// printable text is left out.
std::string QMBMoneyRequestName(std::string_view requestText);

// What a screen that sends a money action on its plain path is told.
inline constexpr const char* kMoneyRequestRefused = "该请求须经确认后发送，未发出，请重新操作！";
