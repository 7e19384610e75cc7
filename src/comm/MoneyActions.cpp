#include "comm/MoneyActions.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace {

constexpr std::string_view kActionKey = "Action=";

constexpr std::array kMoneyActions = {
    // Orders: stock, second board, the sell and buy kinds of the order
    // pages, margin, margin special.
    QMBMoneyAction{"110", "stock order"},
    QMBMoneyAction{"178", "second-board order"},
    QMBMoneyAction{"350", "sell order (350)"},
    QMBMoneyAction{"351", "sell order (351)"},
    QMBMoneyAction{"440", "buy order (440)"},
    QMBMoneyAction{"400", "margin order"},
    QMBMoneyAction{"422", "margin special order"},
    // Cancels.
    QMBMoneyAction{"BATCHWITHDRAW", "stock cancel"},
    QMBMoneyAction{"401", "margin cancel"},
    QMBMoneyAction{"431", "margin special cancel"},
    QMBMoneyAction{"198", "second-board cancel"},
    // Margin repayment and collateral.
    QMBMoneyAction{"421", "direct cash repayment"},
    QMBMoneyAction{"430", "collateral transfer"},
    // Bank and fund-account transfers, collection.
    QMBMoneyAction{"126", "bank transfer"},
    QMBMoneyAction{"345", "fund-account bank transfer"},
    QMBMoneyAction{"425", "margin bank transfer"},
    QMBMoneyAction{"172", "bank transfer (172)"},
    QMBMoneyAction{"344", "transfer inside the fund accounts"},
    QMBMoneyAction{"196", "transfer between fund accounts"},
    QMBMoneyAction{"343", "fund collection"},
    // Funds.
    QMBMoneyAction{"144", "fund subscription"},
    QMBMoneyAction{"139", "fund purchase"},
    QMBMoneyAction{"140", "fund redemption"},
    QMBMoneyAction{"146", "listed fund subscription"},
    QMBMoneyAction{"147", "listed fund purchase"},
    QMBMoneyAction{"148", "listed fund redemption"},
    QMBMoneyAction{"141", "fund cancel"},
    QMBMoneyAction{"142", "dividend change"},
    // Plans.
    QMBMoneyAction{"551", "plan application"},
    QMBMoneyAction{"615", "plan change"},
    QMBMoneyAction{"552", "plan delete"},
    // Portfolios.
    QMBMoneyAction{"621", "portfolio account opening"},
    QMBMoneyAction{"622", "portfolio purchase"},
    QMBMoneyAction{"623", "portfolio redemption"},
};

// Keys and names are read without regard to case, as the server reads them
// (the bank transfers write "ACTION=").
bool sameLetters(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

}  // namespace

std::span<const QMBMoneyAction> QMBMoneyActions() { return kMoneyActions; }

std::optional<QMBMoneyAction> QMBMoneyActionOf(std::string_view requestText) {
    if (!sameLetters(requestText.substr(0, kActionKey.size()), kActionKey)) return std::nullopt;
    std::string_view action = requestText.substr(kActionKey.size());
    action = action.substr(0, action.find_first_of("\r\n"));
    const auto* found = std::find_if(kMoneyActions.begin(), kMoneyActions.end(),
                                     [&](const QMBMoneyAction& money) { return sameLetters(money.action, action); });
    if (found == kMoneyActions.end()) return std::nullopt;
    return *found;
}
