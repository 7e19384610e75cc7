/*
 * Holds the table of money actions and reads request texts against it. The table is indexed by
 * kind, which is checked at compile time, and searched by action name when a text is given. One
 * text lookup reads only the start of the text, the other goes through the lines until one names
 * an entry. The name for the trader starts from the entry of the first lookup and is refined from
 * the text's own lines. The string views passed between the helpers point into the caller's text,
 * so nothing is copied until a name is built.
 */
#include "comm/MoneyActions.h"

#include <algorithm>
#include <cctype>

namespace {

using Kind = QMBMoneyKind;
using Way = QMBMoneyAction::Way;
using Field = QMBMoneyAction::Field;

constexpr std::string_view kActionKey = "Action=";
// A value longer than this names nothing a trader reads (a batch list).
constexpr std::size_t kLongestNamingValue = 32;

// Goes with an empty wayKey in the table, so these empty values are not compared with a request.
constexpr std::array<Way, 2> kNoWays{};
constexpr std::array<Way, 2> kOrderWays{Way{"B", "买入委托"}, Way{"S", "卖出委托"}};
constexpr std::array<Way, 2> kMarginWays{Way{"B", "融资融券买入委托"}, Way{"S", "融资融券卖出委托"}};
constexpr std::array<Way, 2> kBankWays{Way{"0", "银行转证券"}, Way{"1", "证券转银行"}};
// The numbers mean different things per table: "1" is a transfer in here, but money going out to
// the bank in kBankWays.
constexpr std::array<Way, 2> kCollateralWays{Way{"1", "担保品转入"}, Way{"2", "担保品转出"}};
constexpr std::array<Field, 3> kOrderFields{Field{"StockCode", "代码"}, Field{"Price", "价格"}, Field{"Volume", "数量"}};
// Places left unfilled have an empty key, which the name builder passes over.
constexpr std::array<Field, 3> kCancelFields{Field{"CONTACTID", "合同号"}};
constexpr std::array<Field, 3> kBankFields{Field{"BANKVOLUME", "金额"}};
constexpr std::array<Field, 3> kBetweenAccountsFields{Field{"OUTFUNDACCOUNT", "转出账号"},
                                                      Field{"INFUNDACCOUNT", "转入账号"}, Field{"BANKVOLUME", "金额"}};
constexpr std::array<Field, 3> kFundMoneyFields{Field{"FUNDCODE", "代码"}, Field{"MONEY", "金额"}};
constexpr std::array<Field, 3> kListedFundFields{Field{"FUNDCODE", "代码"}, Field{"PRICE", "价格"},
                                                 Field{"VOLUME", "数量"}};
// VOLUME is labelled as an amount here and as a quantity in kListedFundFields, so a label belongs
// to the entry's field list, not to the key.
constexpr std::array<Field, 3> kPlanFields{Field{"FUNDCODE", "代码"}, Field{"SENDSN", "定投序号"},
                                           Field{"VOLUME", "金额"}};
constexpr std::array<Field, 3> kPortfolioFields{Field{"ExKeyID", "组合"}};

// An entry's position is its kind's number, so a kind added to the enum needs its entry at the
// same place. The trailing flags are unconfirmed, then upperKey, both false when left out: 430
// sets only the first, 126 sets both.
constexpr std::array kMoneyActions = {
    QMBMoneyAction{Kind::StockOrder, "110", "stock order", "委托", "Direction", kOrderWays, kOrderFields},
    QMBMoneyAction{Kind::SellOrder350, "350", "sell order (350)", "卖出委托", "Direction", kOrderWays, kOrderFields},
    QMBMoneyAction{Kind::SellOrder351, "351", "sell order (351)", "卖出委托", "Direction", kOrderWays, kOrderFields},
    QMBMoneyAction{Kind::MarginOrder, "400", "margin order", "融资融券委托", "Direction", kMarginWays, kOrderFields},
    QMBMoneyAction{Kind::MarginSpecialOrder, "422", "margin special order", "融资融券委托", "Direction", kMarginWays,
                   kOrderFields},
    QMBMoneyAction{Kind::StockCancel, "BATCHWITHDRAW", "stock cancel", "撤单", {}, kNoWays, kCancelFields},
    QMBMoneyAction{Kind::MarginCancel, "401", "margin cancel", "融资融券撤单", {}, kNoWays, kCancelFields},
    QMBMoneyAction{Kind::DirectRepayment, "421", "direct cash repayment", "直接还款", {}, kNoWays,
                   {Field{"VOLUME", "金额"}}},
    QMBMoneyAction{Kind::CollateralTransfer, "430", "collateral transfer", "担保品划转", "Direction", kCollateralWays,
                   {Field{"StockCode", "代码"}, Field{"Volume", "数量"}}, true},
    QMBMoneyAction{Kind::BankTransfer, "126", "bank transfer", "银证转账", "BANKDIRECTION", kBankWays, kBankFields, true, true},
    QMBMoneyAction{Kind::FundAccountBankTransfer, "345", "fund-account bank transfer", "银证转账", "BANKDIRECTION",
                   kBankWays, kBankFields, true, true},
    QMBMoneyAction{Kind::MarginBankTransfer, "425", "margin bank transfer", "银证转账", "BANKDIRECTION", kBankWays,
                   kBankFields, true, true},
    QMBMoneyAction{Kind::BankTransfer172, "172", "bank transfer (172)", "银证转账", "BANKDIRECTION", kBankWays,
                   kBankFields, true, true},
    QMBMoneyAction{Kind::InnerTransfer, "344", "transfer inside the fund accounts", "资金内转", {}, kNoWays,
                   kBetweenAccountsFields, true, true},
    QMBMoneyAction{Kind::FundAccountTransfer, "196", "transfer between fund accounts", "资金内转", {}, kNoWays,
                   kBetweenAccountsFields, true},
    QMBMoneyAction{Kind::FundCollection, "343", "fund collection", "资金归集", {}, kNoWays,
                   {Field{"OUTFUNDACCOUNT", "账号"}}},
    QMBMoneyAction{Kind::FundSubscription, "144", "fund subscription", "基金认购", {}, kNoWays, kFundMoneyFields},
    QMBMoneyAction{Kind::FundPurchase, "139", "fund purchase", "基金申购", {}, kNoWays, kFundMoneyFields},
    QMBMoneyAction{Kind::FundRedemption, "140", "fund redemption", "基金赎回", {}, kNoWays,
                   {Field{"FUNDCODE", "代码"}, Field{"Price", "份额"}}},
    QMBMoneyAction{Kind::ListedFundSubscription, "146", "listed fund subscription", "场内基金认购", {}, kNoWays,
                   kListedFundFields},
    QMBMoneyAction{Kind::ListedFundPurchase, "147", "listed fund purchase", "场内基金申购", {}, kNoWays,
                   kListedFundFields},
    QMBMoneyAction{Kind::ListedFundRedemption, "148", "listed fund redemption", "场内基金赎回", {}, kNoWays,
                   kListedFundFields},
    QMBMoneyAction{Kind::FundCancel, "141", "fund cancel", "基金撤单", {}, kNoWays,
                   {Field{"ContactID", "合同号"}, Field{"ENTRUSTDATE", "委托日期"}}},
    QMBMoneyAction{Kind::DividendChange, "142", "dividend change", "分红方式更改", {}, kNoWays,
                   {Field{"FUNDCODE", "代码"}, Field{"FHTYPE", "方式"}}, true},
    QMBMoneyAction{Kind::PlanApplication, "551", "plan application", "定投申请", {}, kNoWays, kPlanFields},
    QMBMoneyAction{Kind::PlanChange, "615", "plan change", "定投修改", {}, kNoWays, kPlanFields},
    QMBMoneyAction{Kind::PlanDelete, "552", "plan delete", "定投删除", {}, kNoWays, kPlanFields},
    QMBMoneyAction{Kind::PortfolioOpening, "621", "portfolio account opening", "组合自动开户", {}, kNoWays, {}},
    QMBMoneyAction{Kind::PortfolioPurchase, "622", "portfolio purchase", "组合申购", {}, kNoWays, kPortfolioFields},
    QMBMoneyAction{Kind::PortfolioRedemption, "623", "portfolio redemption", "组合赎回", {}, kNoWays,
                   kPortfolioFields},
};

// One entry per kind, in the order of the kinds.
constexpr bool inKindOrder() {
    for (std::size_t i = 0; i < kMoneyActions.size(); ++i)
        if (static_cast<std::size_t>(kMoneyActions[i].kind) != i) return false;
    return true;
}
static_assert(inKindOrder(), "one money action per kind, in the order of the kinds");
// The order check alone would accept a table that lacks its last entries. This one ties the length
// to the last kind: 29 + 1 = 30 entries. A kind added after PortfolioRedemption must replace it
// here.
static_assert(static_cast<std::size_t>(Kind::PortfolioRedemption) + 1 == kMoneyActions.size());

// Keys and names are read without regard to case, as the server reads them
// (the bank transfers write "ACTION=").
bool sameLetters(std::string_view a, std::string_view b) {
    // The size test comes first because equal reads as many characters of b as a has. The casts
    // are needed since tolower is undefined for negative values other than EOF, which bytes of
    // UTF-8 text can be where char is signed.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// Compares the whole value, so "batchwithdraw" finds its entry and "1100" does not find 110. The
// pointer leads into the constant table and stays valid.
const QMBMoneyAction* actionNamed(std::string_view action) {
    const auto* found = std::find_if(kMoneyActions.begin(), kMoneyActions.end(),
                                     [&](const QMBMoneyAction& money) { return sameLetters(money.action, action); });
    return found == kMoneyActions.end() ? nullptr : found;
}

// Calls fn(line) for every line of text; lines end at CR or LF. Stops when
// fn returns true.
template <class Fn>
void eachLine(std::string_view text, Fn&& fn) {
    std::size_t at = 0;
    while (at <= text.size()) {
        // Without a further line end, find_first_of gives npos and min turns it into the text's
        // size; the step past it then ends the loop. "a\r\nb" yields "a", an empty line and "b".
        const std::size_t end = std::min(text.find_first_of("\r\n", at), text.size());
        if (fn(text.substr(at, end - at))) return;
        at = end + 1;
    }
}

// The value of a line "key=value", key in any case; none for another line.
std::optional<std::string_view> valueOf(std::string_view line, std::string_view key) {
    // The length test keeps line[key.size()] in range. With key "Price", "price=10" gives "10",
    // "Price=" gives an empty value rather than none, and "PriceX=1" gives none.
    if (line.size() <= key.size() || line[key.size()] != '=' || !sameLetters(line.substr(0, key.size()), key))
        return std::nullopt;
    return line.substr(key.size() + 1);
}

// The value of the first line of that key.
std::optional<std::string_view> fieldOf(std::string_view text, std::string_view key) {
    std::optional<std::string_view> found;
    // The assignment both keeps the value and tells eachLine to stop, so the first line of the key
    // wins even when its value is empty.
    eachLine(text, [&](std::string_view line) { return (found = valueOf(line, key)).has_value(); });
    return found;
}

bool plainText(std::string_view value) {
    // Accepts 1 to 32 characters from '!' to '~'. Bytes of UTF-8 text beyond ASCII fail either
    // way: they are negative where char is signed and above 0x7e where it is not.
    return !value.empty() && value.size() <= kLongestNamingValue &&
           std::all_of(value.begin(), value.end(), [](char c) { return c > ' ' && c < 0x7f; });
}

}  // namespace

std::span<const QMBMoneyAction> QMBMoneyActions() { return kMoneyActions; }

// The kind must be one of the enumerators, as its number is used directly as the index:
// BankTransfer is 9, and entry 9 is action 126.
const QMBMoneyAction& QMBMoneyActionOf(QMBMoneyKind kind) { return kMoneyActions[static_cast<std::size_t>(kind)]; }

std::optional<QMBMoneyAction> QMBMoneyActionOf(std::string_view requestText) {
    // For a text shorter than the key, substr returns what there is and the size test in
    // sameLetters refuses it. After a match the next substr is therefore in range.
    if (!sameLetters(requestText.substr(0, kActionKey.size()), kActionKey)) return std::nullopt;
    std::string_view action = requestText.substr(kActionKey.size());
    action = action.substr(0, action.find_first_of("\r\n"));
    const QMBMoneyAction* found = actionNamed(action);
    if (!found) return std::nullopt;
    return *found;
}

std::optional<QMBMoneyAction> QMBMoneyActionIn(std::string_view text) {
    const QMBMoneyAction* found = nullptr;
    eachLine(text, [&](std::string_view line) {
        // On a blank line find_first_not_of gives npos; min limits the cut to the line's length,
        // since remove_prefix must not go beyond it.
        line.remove_prefix(std::min(line.find_first_not_of(" \t"), line.size()));
        // The key is passed without its '=', which valueOf checks itself.
        const std::optional<std::string_view> action = valueOf(line, kActionKey.substr(0, kActionKey.size() - 1));
        // A line with some other action does not end the search: in "Action=45\nAction=110" the
        // first line leaves found null and the second finds the stock order.
        return action && (found = actionNamed(*action)) != nullptr;
    });
    if (!found) return std::nullopt;
    return *found;
}

std::string QMBMoneyRequestName(std::string_view requestText) {
    const std::optional<QMBMoneyAction> money = QMBMoneyActionOf(requestText);
    if (!money) return {};
    // The table's general name stays when the way line is absent or its value is not a listed one.
    std::string name(money->name);
    if (!money->wayKey.empty()) {
        if (const std::optional<std::string_view> way = fieldOf(requestText, money->wayKey)) {
            for (const Way& known : money->ways)
                if (!known.value.empty() && sameLetters(known.value, *way)) name = known.name;
        }
    }
    std::string details;
    for (const Field& field : money->fields) {
        if (field.key.empty()) continue;
        const std::optional<std::string_view> value = fieldOf(requestText, field.key);
        if (!value || !plainText(*value)) continue;
        // The colon goes before the first detail actually shown, not before the first field, so a
        // skipped field leaves no stray comma. Action 126 with BANKDIRECTION=1 and BANKVOLUME=500
        // becomes "证券转银行：金额 500".
        details += details.empty() ? "：" : "，";
        details += std::string(field.label) + " " + std::string(*value);
    }
    // With no details the name stands alone without a colon, as for 621, which lists no fields.
    return name + details;
}
