/*
 * Answers the fund portfolio actions of the test server: the list of portfolios, the steps that
 * lead to a batch purchase, the positions and the batch redemption. The portfolios are a fixed
 * table, while cash, fund holdings, fund accounts and portfolio holdings live in the
 * AccountControls and are changed by purchases, redemptions and account openings. A purchase or
 * redemption names its portfolio by the mark (exKey) that the component and position answers give
 * out. Malformed batch lines are refused whole, but single items of a well-formed purchase or
 * redemption are accepted or refused row by row. Each accepted trade updates the customer's fund
 * holding and the portfolio holding together.
 */
#include "FundPortfolioScript.h"

#include "AccountScriptParts.h"
#include "TestServer.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>

namespace testserver {
namespace portfolio {

// Joins market, code and weight with "&" and the components with ",". Portfolio 1002 gives
// "1&510051&40,0&160001&60"; a portfolio without components gives an empty text.
std::string Portfolio::componentText() const {
    std::string text;
    for (const Component& c : components) {
        if (!text.empty()) text += ",";
        text += c.market + "&" + c.code + "&" + c.weight;
    }
    return text;
}

// The fixed table, built on first use and never changed afterwards, so pointers into it from the
// two lookups below stay valid for the rest of the run. Weights are percentages kept as text; 1003
// uses 33.33, 33.33 and 33.34 to add up to 100.
const std::vector<Portfolio>& portfolios() {
    static const std::vector<Portfolio> all = {
        {"1001", "中华稳健单基金组合", kSingleFund, 2, "3", "3", "1000.00", 20250601, 20261201,
         "基金投资有风险，过往业绩不代表未来表现，投资需谨慎。", "单只债券基金，以稳健收益为主。", "PFZH0001A",
         {{"1", "510051", "100"}}},
        {"1002", "中华示例平衡组合", kNoAccountCompany, 2, "2", "1", "2000.00", 20250915, 20261208,
         "组合含股票型基金，净值波动较大。", "债券与股票基金四六配置，每周调整。", "PFZH0002A",
         {{"1", "510051", "40"}, {"0", "160001", "60"}}},
        {"1003", "中华三分组合", kFractional, 2, "2", "2", "1500.00", 20260110, 20261130,
         "部分成分基金暂停申购或处于认购期。", "三只中华基金均分配置，双周调整。", "PFZH0003A",
         {{"1", "510051", "33.33"}, {"1", "510052", "33.33"}, {"3", "510053", "33.34"}}},
        {"1101", "中华股票精选组合", kStockType, 1, "1", "4", "5000.00", 20240301, 20261015,
         "股票组合风险较高。", "场内基金与股票基金均衡配置。", "PFZH0101A",
         {{"1", "510050", "50"}, {"0", "160001", "50"}}},
        {"1301", "中华定投组合", kPlanType, 3, "3", "5", "500.00", 20230801, 20260620,
         "定投不能规避基金投资所固有的风险。", "货币基金与债券基金定期投入。", "PFZH0301A",
         {{"0", "160002", "50"}, {"1", "510051", "50"}}},
    };
    return all;
}

const Portfolio* portfolioByCode(const std::string& code) {
    for (const Portfolio& p : portfolios())
        if (p.code == code) return &p;
    return nullptr;
}

// An empty mark finds nothing, so it cannot match a portfolio that has no mark.
const Portfolio* portfolioByMark(const std::string& exKey) {
    for (const Portfolio& p : portfolios())
        if (!exKey.empty() && p.exKey == exKey) return &p;
    return nullptr;
}

// The portfolio shares the customer starts with, in thousandths: 500000 is 500.00 shares, 1200500
// is 1200.50 and 500 is 0.50. Both lookups are dereferenced unchecked, so kSingleFund and
// kFractional must stay in the table.
std::vector<account::PortfolioHolding> startHoldings() {
    const Portfolio& single = *portfolioByCode(kSingleFund);
    const Portfolio& fractional = *portfolioByCode(kFractional);
    return {
        {single.code, single.exKey, "510051", 500000, 500000},
        {fractional.code, fractional.exKey, "510051", 1200500, 1200500},
        {fractional.code, fractional.exKey, "510052", 500, 500},
    };
}

}  // namespace portfolio

namespace {

using account::AccountBook;
using account::Fund;
using account::FundBook;
using account::FundCompany;
using account::FundHolding;
using account::FundState;
using account::PortfolioHolding;
using account::Rows;
using account::accountCents;
using account::fundNetValue;
using account::fundStateText;
using account::gbk;
using account::inGbk;
using account::kAccount;
using account::kAmountTooLowMessage;
using account::kFundCompanyMessage;
using account::kFundLeastPurchase;
using account::kFundToday;
using account::kFundsTooLowError;
using account::kFundsTooLowMessage;
using account::kNoFundAccountMessage;
using account::kNotOfferedMessage;
using account::kPurchaseClosedMessage;
using account::kSharesTooLowMessage;
using account::kUnknownFundError;
using account::kUnknownFundMessage;
using portfolio::Component;
using portfolio::Portfolio;
using portfolio::kBadItemsError;
using portfolio::kBadItemsMessage;
using portfolio::kBadListTypeError;
using portfolio::kBadListTypeMessage;
using portfolio::kBadMarkError;
using portfolio::kBadMarkMessage;
using portfolio::kItemAccepted;
using portfolio::kNotComponentMessage;
using portfolio::kNotHeldInPortfolioMessage;
using portfolio::kOpenDoneMessage;
using portfolio::kPortfolioComponents;
using portfolio::kPortfolioFundInfo;
using portfolio::kPortfolioList;
using portfolio::kPortfolioMissingAccounts;
using portfolio::kPortfolioOpenAccounts;
using portfolio::kPortfolioPositions;
using portfolio::kPortfolioPurchase;
using portfolio::kPortfolioRedeem;
using portfolio::kPortfolioShares;
using portfolio::kPortfolioTypeError;
using portfolio::kPortfolioTypeMessage;
using portfolio::kPurchaseDoneMessage;
using portfolio::kRedeemDoneMessage;
using portfolio::kUnknownPortfolioError;
using portfolio::kUnknownPortfolioMessage;
using portfolio::portfolioByCode;
using portfolio::portfolioByMark;
using portfolio::portfolios;
using portfolio::startHoldings;

std::vector<TradeReply> portfolioRefusal(ReplyText& reply, int error, const std::string& message) {
    return loginError(reply, error, message.c_str());
}

// The ";"-ended pieces of a batch line; an empty piece (";;") is kept so
// that it can be refused.
std::vector<std::string> portfolioPieces(const std::string& text) {
    // A final ";" is optional and adds no piece: "a;b" and "a;b;" both give two, "a;;b" gives
    // three with an empty one in the middle, and an empty text gives none.
    std::vector<std::string> pieces;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find(';', start);
        if (end == std::string::npos) end = text.size();
        pieces.push_back(text.substr(start, end - start));
        // Steps over the separator. After the last piece this lies beyond the end of the text,
        // which ends the loop.
        start = end + 1;
    }
    return pieces;
}

// "code,figure" items with a positive figure of at most two decimals.
std::optional<std::vector<std::pair<std::string, std::int64_t>>> portfolioItems(const std::string& text) {
    std::vector<std::pair<std::string, std::int64_t>> items;
    // One bad item voids the whole batch. "510051,100.00;" gives 510051 with 100000, in
    // thousandths. A code that appears twice is kept as two items, in the order sent.
    for (const std::string& piece : portfolioPieces(text)) {
        const std::size_t comma = piece.find(',');
        // Refuses an item without a comma, which covers the empty piece, and one with nothing
        // before the comma.
        if (comma == std::string::npos || comma == 0) return std::nullopt;
        const std::optional<std::int64_t> figure = moneyAmount(piece.substr(comma + 1));
        if (!figure) return std::nullopt;
        items.emplace_back(piece.substr(0, comma), *figure);
    }
    if (items.empty()) return std::nullopt;
    return items;
}

// Fund codes, each a known piece.
std::optional<std::vector<std::string>> portfolioCodes(const std::string& text) {
    // Checks only the form; codes are not looked up here. Callers differ on an unknown one: the
    // missing-accounts answer refuses the request, while the fund information leaves the fund out.
    std::vector<std::string> codes = portfolioPieces(text);
    if (codes.empty()) return std::nullopt;
    for (const std::string& code : codes)
        if (code.empty()) return std::nullopt;
    return codes;
}

// An unknown fund gives an empty name, so a refused batch item can still be shown with the code it
// was sent with.
std::string portfolioFundName(const FundBook& book, const std::string& code) {
    const Fund* f = book.fund(code);
    return f ? gbk(f->name.c_str()) : std::string();
}

// ---- the list (information connection) -------------------------------------------

Rows portfolioListTitles() {
    return inGbk({{"产品编号", "组合名称", "组合代码", "组合类型", "组合风险级别", "组合更新频率", "最小申购金额",
                   "创建日期", "更新日期", "风险提示", "最新概况", "成分基金"}});
}

// Column numbers in the rows of portfolioList, which must keep the same order. Risk level and
// update frequency, columns 4 and 5, are sent without a field that points to them.
const IndexFields kPortfolioListColumns = {
    {"productIndex", "0"},   {"groupNameIndex", "1"}, {"groupCodeIndex", "2"},   {"groupTypeIndex", "3"},
    {"amountIndex", "6"},    {"initDateIndex", "7"},  {"updateDateIndex", "8"}, {"riskWarningIndex", "9"},
    {"latestIndex", "10"},   {"groupStockIndex", "11"}, {"DrawFirstCol", "1"}};

// Lists the portfolios of the type asked for. Without a "p_type" field type stays 0, which means
// all of them; a field that is there but empty or outside 1 to 3 is refused.
std::vector<TradeReply> portfolioList(const TradeRequest& request, ReplyText& reply) {
    int type = 0;
    if (request.hasField("p_type")) {
        const std::string asked = request.field("p_type");
        if (asked != "1" && asked != "2" && asked != "3")
            return portfolioRefusal(reply, kBadListTypeError, kBadListTypeMessage);
        type = asked[0] - '0';
    }
    Rows records;
    for (const Portfolio& p : portfolios()) {
        if (type != 0 && p.type != type) continue;
        records.push_back({p.id, gbk(p.name.c_str()), p.code, std::to_string(p.type), p.risk, p.frequency,
                           p.leastAmount, std::to_string(p.created), std::to_string(p.updated),
                           gbk(p.riskWarning.c_str()), gbk(p.overview.c_str()), p.componentText()});
    }
    return accountPageAnswer(request, reply, kPortfolioListColumns, portfolioListTitles(), records);
}

// ---- the subscription chain ------------------------------------------------------

std::vector<TradeReply> portfolioComponents(const TradeRequest& request, ReplyText& reply, AccountControls& c) {
    const Portfolio* p = portfolioByCode(request.field("PortfolioCode"));
    if (!p) return portfolioRefusal(reply, kUnknownPortfolioError, kUnknownPortfolioMessage);
    // The type is compared as text, so "02" does not match type 2.
    if (request.field("EX_TYPE") != std::to_string(p->type))
        return portfolioRefusal(reply, kPortfolioTypeError, kPortfolioTypeMessage);
    Rows rows = inGbk({{"基金代码", "基金名称", "权重(%)", "组合标记"}});
    for (const Component& component : p->components)
        rows.push_back({component.code, portfolioFundName(c.funds(), component.code), component.weight, p->exKey});
    reply.field("ErrorNo", "0").field("JJDMIndex", "0").field("QZIndex", "2").field("ExKeyIndex", "3").grid(rows);
    return compressedAnswer(reply);
}

// Tells which fund companies still need a fund account before the funds can be bought. A grid with
// only the title row means that none is missing.
std::vector<TradeReply> portfolioMissingAccounts(const TradeRequest& request, ReplyText& reply, AccountControls& c) {
    const std::optional<std::vector<std::string>> codes = portfolioCodes(request.field("CommBatchEntrustInfo"));
    if (!codes) return portfolioRefusal(reply, kBadItemsError, kBadItemsMessage);
    const FundBook& book = c.funds();
    Rows rows = inGbk({{"基金公司代码", "基金公司名称"}});
    std::set<std::string> named;
    for (const std::string& code : *codes) {
        const Fund* f = book.fund(code);
        if (!f) return portfolioRefusal(reply, kUnknownFundError, kUnknownFundMessage);
        // Skips companies that already have an account and names each remaining one once, even
        // when several of the funds asked for belong to it.
        if (book.accountWith(f->company) || !named.insert(f->company).second) continue;
        const FundCompany* company = book.company(f->company);
        rows.push_back({f->company, company ? gbk(company->name.c_str()) : std::string()});
    }
    reply.field("ErrorNo", "0").field("JJGSDM", "0").field("JJGSMC", "1").grid(rows);
    return compressedAnswer(reply);
}

// Opens an account with each company named in "title", whose pieces are "code,name". Only failures
// get a row, so a grid with just the titles means that all were opened. A failed piece does not
// stop the others.
std::vector<TradeReply> portfolioOpenAccounts(const TradeRequest& request, ReplyText& reply, AccountControls& c) {
    FundBook& book = c.funds();
    const std::vector<std::string> pieces = portfolioPieces(request.field("title"));
    if (pieces.empty()) return portfolioRefusal(reply, kBadItemsError, kBadItemsMessage);
    Rows rows = inGbk({{"基金公司代码", "基金公司名称", "失败原因"}});
    for (const std::string& piece : pieces) {
        // Without a comma the whole piece is the code and the name is empty. The name is used only
        // in a failure row and goes back as it was received, without conversion.
        const std::string code = piece.substr(0, piece.find(','));
        const std::string name = piece.find(',') == std::string::npos ? std::string() : piece.substr(piece.find(',') + 1);
        if (!book.company(code)) {
            rows.push_back({code, name, gbk(kFundCompanyMessage)});
            continue;
        }
        // One already there counts as opened.
        if (!book.accountWith(code)) book.accounts.push_back({code + kAccount, code, kFundToday});
    }
    reply.field("ErrorNo", "0")
        .field("JJGSDM", "0")
        .field("JJGSMC", "1")
        .field("ErrorMessage", gbk(kOpenDoneMessage))
        .grid(rows);
    return compressedAnswer(reply);
}

// Unlike the missing-accounts answer, this one skips unknown funds, so there can be fewer rows
// than codes asked for, and a row has to be matched by its code rather than its position.
std::vector<TradeReply> portfolioFundInfo(const TradeRequest& request, ReplyText& reply, AccountControls& c) {
    const std::optional<std::vector<std::string>> codes = portfolioCodes(request.field("CommBatchEntrustInfo"));
    if (!codes) return portfolioRefusal(reply, kBadItemsError, kBadItemsMessage);
    const FundBook& book = c.funds();
    Rows rows = inGbk({{"基金代码", "基金名称", "基金状态", "基金净值", "基金公司代码", "基金公司名称"}});
    for (const std::string& code : *codes) {
        const Fund* f = book.fund(code);
        if (!f) continue;
        const FundCompany* company = book.company(f->company);
        rows.push_back({f->code, gbk(f->name.c_str()), gbk(fundStateText(f->state)),
                        fundNetValue(f->netValue), f->company,
                        company ? gbk(company->name.c_str()) : std::string()});
    }
    reply.field("ErrorNo", "0")
        .field("JJDMIndex", "0")
        .field("JJMCIndex", "1")
        .field("JJSTATEINDEX", "2")
        .field("PriceIndex", "3")
        .field("JJGSDM", "4")
        .grid(rows);
    return compressedAnswer(reply);
}

// Finds the holding of that fund within that portfolio or adds one with zero shares, so each pair
// has a single entry. The reference is good only until the next call adds an entry, since the
// vector may then move.
PortfolioHolding& portfolioHolding(FundBook& book, const Portfolio& p, const std::string& code) {
    for (PortfolioHolding& h : book.portfolioHoldings)
        if (h.portfolio == p.code && h.code == code) return h;
    book.portfolioHoldings.push_back({p.code, p.exKey, code, 0, 0});
    return book.portfolioHoldings.back();
}

bool portfolioHasComponent(const Portfolio& p, const std::string& code) {
    return std::any_of(p.components.begin(), p.components.end(),
                       [&](const Component& component) { return component.code == code; });
}

// Why an item of a batch purchase is refused, or none.
const char* portfolioPurchaseRefusal(const FundBook& book, const Portfolio& p, const std::string& code,
                                     std::int64_t amount) {
    // The first reason that applies is the one reported. The fund lookup has to come before the
    // company and state checks, which use its result. The least amount applies to each item, not
    // to the batch.
    if (!portfolioHasComponent(p, code)) return kNotComponentMessage;
    const Fund* f = book.fund(code);
    if (!f) return kUnknownFundMessage;
    if (!book.accountWith(f->company)) return kNoFundAccountMessage;
    if (f->state == FundState::Offering) return kNotOfferedMessage;
    if (f->state != FundState::Open) return kPurchaseClosedMessage;
    if (amount < kFundLeastPurchase) return kAmountTooLowMessage;
    return nullptr;
}

// Buys several components of one portfolio. Errors in the mark, the batch line or the total refuse
// the request before anything changes; after that each item stands alone, and the answer has
// ErrorNo 0 even if some rows are refused.
std::vector<TradeReply> portfolioPurchase(const TradeRequest& request, ReplyText& reply, AccountControls& c) {
    const Portfolio* p = portfolioByMark(request.field("ExKeyID"));
    if (!p) return portfolioRefusal(reply, kBadMarkError, kBadMarkMessage);
    const auto items = portfolioItems(request.field("CommBatchEntrustInfo"));
    if (!items) return portfolioRefusal(reply, kBadItemsError, kBadItemsMessage);
    AccountBook& cash = c.book();
    std::int64_t total = 0;
    for (const auto& item : *items) total += item.second;
    // The total counts all items, including those refused further down. Only accepted ones are
    // deducted, so the cash cannot go below zero: with 1000.00 usable, two items of 600.00 are
    // refused together.
    if (total > cash.usableFunds) return portfolioRefusal(reply, kFundsTooLowError, kFundsTooLowMessage);

    FundBook& book = c.funds();
    Rows rows = inGbk({{"基金代码", "基金名称", "申购金额", "合同编号", "处理结果"}});
    for (const auto& [code, amount] : *items) {
        // The contract number stays empty for a refused item, and the last cell takes the reason
        // or the acceptance.
        std::vector<std::string> row = {code, portfolioFundName(book, code), accountCents(amount), "", ""};
        if (const char* why = portfolioPurchaseRefusal(book, *p, code, amount)) {
            row[4] = gbk(why);
            rows.push_back(std::move(row));
            continue;
        }
        // The fund is known to exist here, because portfolioPurchaseRefusal has already turned
        // away unknown codes. The net value is in ten-thousandths: 100.00 at 1.0500 is 100000 *
        // 10000 / 10500 = 95238, cut to 95230, or 95.23 shares.
        const Fund& f = *book.fund(code);
        // Shares in whole cents of a share.
        const std::int64_t shares = amount * 10000 / f.netValue / 10 * 10;
        cash.usableFunds -= amount;
        // The customer's total for the fund across all portfolios. A new entry is added when there
        // is none, and the pointer is taken after the push because growing the vector may move its
        // elements.
        FundHolding* held = book.holding(code);
        if (!held) {
            book.holdings.push_back({code, 0, 0, 0});
            held = &book.holdings.back();
        }
        held->shares += shares;
        held->usable += shares;
        // The same shares are also booked under the portfolio. Both entries have to grow together,
        // because a redemption checks and lowers both. Bought shares are usable at once.
        PortfolioHolding& mine = portfolioHolding(book, *p, code);
        mine.shares += shares;
        mine.usable += shares;
        row[3] = std::to_string(book.nextContract++);
        row[4] = gbk(kItemAccepted);
        rows.push_back(std::move(row));
    }
    reply.field("ErrorNo", "0").field("ErrorMessage", gbk(kPurchaseDoneMessage)).grid(rows);
    return compressedAnswer(reply);
}

// ---- positions and redemption ----------------------------------------------------

Rows portfolioPositionTitles() {
    return inGbk({{"基金代码", "基金名称", "持有份额", "可用份额", "基金净值", "参考市值", "组合代码", "组合标记",
                   "基金公司代码"}});
}

// Column numbers in portfolioPositionRows. Held shares, net value and market value, columns 2, 4
// and 5, have no field that points to them.
const IndexFields kPortfolioPositionColumns = {
    {"JJDMIndex", "0"}, {"JJMCIndex", "1"}, {"KYIndex", "3"}, {"PfCodeIndex", "6"}, {"ExKeyIndex", "7"},
    {"JJGSDM", "8"}};

// One row for each portfolio and fund, so a fund held in two portfolios appears twice. An empty
// portfolio code lists all portfolios, which lets the query leave the filter out.
Rows portfolioPositionRows(const FundBook& book, const std::string& portfolioCode) {
    Rows out;
    for (const PortfolioHolding& h : book.portfolioHoldings) {
        if (h.shares <= 0 || (!portfolioCode.empty() && h.portfolio != portfolioCode)) continue;
        const Fund* f = book.fund(h.code);
        // A fund missing from the book counts with a net value of 0, so its market value is 0 as
        // well. Otherwise 500.00 shares at 1.0500 give 500000 * 10500 / 10000 = 525000, shown as
        // 525.00.
        const std::int64_t net = f ? f->netValue : 0;
        out.push_back({h.code, portfolioFundName(book, h.code), accountCents(h.shares), accountCents(h.usable),
                       fundNetValue(net), accountCents(h.shares * net / 10000), h.portfolio, h.exKey,
                       f ? f->company : std::string()});
    }
    return out;
}

// Shows the usable shares of the customer's whole holding in each fund, not those of one
// portfolio. Funds that are not held get no row.
std::vector<TradeReply> portfolioShares(const TradeRequest& request, ReplyText& reply, AccountControls& c) {
    const std::optional<std::vector<std::string>> codes = portfolioCodes(request.field("CommBatchEntrustInfo"));
    if (!codes) return portfolioRefusal(reply, kBadItemsError, kBadItemsMessage);
    FundBook& book = c.funds();
    Rows rows = inGbk({{"基金代码", "基金名称", "可用份额", "基金公司代码"}});
    for (const std::string& code : *codes) {
        const FundHolding* held = book.holding(code);
        if (!held) continue;
        rows.push_back({code, portfolioFundName(book, code), accountCents(held->usable), book.fund(code)
                                                                                            ? book.fund(code)->company
                                                                                            : std::string()});
    }
    reply.field("ErrorNo", "0").field("JJDMIndex", "0").field("KYIndex", "2").grid(rows);
    return compressedAnswer(reply);
}

// Redeems shares of several funds out of one portfolio. As with the purchase, a bad mark or batch
// line refuses the request, and after that each item is judged alone and gets its own row.
std::vector<TradeReply> portfolioRedeem(const TradeRequest& request, ReplyText& reply, AccountControls& c) {
    const Portfolio* p = portfolioByMark(request.field("ExKeyID"));
    if (!p) return portfolioRefusal(reply, kBadMarkError, kBadMarkMessage);
    const auto items = portfolioItems(request.field("CommBatchEntrustInfo"));
    if (!items) return portfolioRefusal(reply, kBadItemsError, kBadItemsMessage);

    FundBook& book = c.funds();
    Rows rows = inGbk({{"基金代码", "基金名称", "赎回份额", "合同编号", "处理结果"}});
    for (const auto& [code, shares] : *items) {
        std::vector<std::string> row = {code, portfolioFundName(book, code), accountCents(shares), "", ""};
        // Both pointers lead into vectors of the fund book. They stay valid through the step
        // because this loop adds no entries.
        PortfolioHolding* mine = nullptr;
        for (PortfolioHolding& h : book.portfolioHoldings)
            if (h.portfolio == p->code && h.code == code && h.shares > 0) mine = &h;
        FundHolding* held = book.holding(code);
        // The shares must be usable in the portfolio and in the whole fund holding, so neither
        // figure can go below zero. Repeated codes are covered too: with 500.00 usable, a first
        // item of 300.00 leaves 200.00 and a second one of 300.00 is refused.
        const char* why = nullptr;
        if (!mine || !held)
            why = kNotHeldInPortfolioMessage;
        else if (shares > mine->usable || shares > held->usable)
            why = kSharesTooLowMessage;
        if (why) {
            row[4] = gbk(why);
            rows.push_back(std::move(row));
            continue;
        }
        // Only the usable shares fall. The held shares and the cash stay as they are, so the
        // position keeps its row and its market value after the redemption.
        mine->usable -= shares;
        held->usable -= shares;
        row[3] = std::to_string(book.nextContract++);
        row[4] = gbk(kItemAccepted);
        rows.push_back(std::move(row));
    }
    reply.field("ErrorNo", "0").field("ErrorMessage", gbk(kRedeemDoneMessage)).grid(rows);
    return compressedAnswer(reply);
}

}  // namespace

// Replaces the portfolio holdings in the controls, so installing again on the same controls brings
// back the starting state. controls must not be null, as it is used at once.
void installFundPortfolioScript(TestServer& server, const std::shared_ptr<AccountControls>& controls) {
    controls->funds().portfolioHoldings = startHoldings();
    using PortfolioAnswer = std::function<std::vector<TradeReply>(const TradeRequest&, ReplyText&, AccountControls&)>;
    // Gives the portfolio answers one signature, so that most can be registered by name. This
    // helper borrows server and controls by reference and is used only within this function.
    auto answer = [&server, &controls](int action, PortfolioAnswer a) {
        // The handler holds the controls; the answer borrows them from it.
        AccountControls* c = controls.get();
        server.setTradeHandler(action, accountHandler(controls, [c, a = std::move(a)](const TradeRequest& request,
                                                                                       ReplyText& reply) {
            return a(request, reply, *c);
        }));
    };
    // The list depends only on the fixed table, so the controls argument is dropped here.
    answer(kPortfolioList, [](const TradeRequest& request, ReplyText& reply, AccountControls&) {
        return portfolioList(request, reply);
    });
    answer(kPortfolioComponents, portfolioComponents);
    answer(kPortfolioMissingAccounts, portfolioMissingAccounts);
    answer(kPortfolioOpenAccounts, portfolioOpenAccounts);
    answer(kPortfolioFundInfo, portfolioFundInfo);
    answer(kPortfolioPurchase, portfolioPurchase);
    // "fundpfcode" limits the positions to one portfolio. The rows are built afresh for each
    // request, so they show the purchases and redemptions made so far.
    answer(kPortfolioPositions, [](const TradeRequest& request, ReplyText& reply, AccountControls& c) {
        return accountPageAnswer(request, reply, kPortfolioPositionColumns, portfolioPositionTitles(),
                                 portfolioPositionRows(c.funds(), request.field("fundpfcode")));
    });
    answer(kPortfolioShares, portfolioShares);
    answer(kPortfolioRedeem, portfolioRedeem);
}

}  // namespace testserver
