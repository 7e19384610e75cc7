#pragma once
// The fund portfolios of the test server. The list (Action 25024) comes on
// the information connection: "p_type=" 1, 2 or 3 asks for one type, none
// for all, another value is refused. Each row names its product id, name,
// code, type, risk level ("组合风险级别", 1 high to 3 low), update
// frequency ("组合更新频率", 1 weekly to 5 irregular), least amount,
// creation and update dates, risk warning, overview and components
// ("market&code&weight" items joined by ","), each column by its key
// ("productIndex" and the like); "DrawFirstCol" names the name column.
//
// The open-fund portfolios (type 2):
//   ZH0001 one fund, 510051 (中华基金);
//   ZH0002 510051 40 % and 160001 60 %, 示例基金's, with which the demo
//          account has no fund account until one is opened (621 or 153);
//   ZH0003 510051, 510052 and 510053 at 33.33/33.33/33.34 %, held with
//          fractional shares from the start (1200.50 and 0.50), of which
//          only 510051 is open for purchases.
// ZH0101 (type 1) and ZH0301 (type 3) show the type filter.
//
// On the trade connection:
//   612 "PortfolioCode=", "EX_TYPE=": the components with their weights
//       and the portfolio's mark ("JJDMIndex", "QZIndex", "ExKeyIndex");
//   620 "CommBatchEntrustInfo=" codes each ended by ";": the companies of
//       those funds without a fund account ("JJGSDM", "JJGSMC");
//   621 "title=" "company,name;" items: opens those accounts (as 153 does);
//       the rows are the companies that could not be opened;
//   624 the same codes: name, state, net value and company of each known
//       fund ("JJDMIndex", "JJMCIndex", "JJSTATEINDEX", "PriceIndex",
//       "JJGSDM"); an unknown code has no row;
//   622 "CommBatchEntrustInfo=" "code,amount;" items and "ExKeyID=" the
//       mark: the whole batch is refused for an unknown mark, a malformed
//       item or more than the available money; otherwise each item is
//       bought or refused on its own (not a component, no fund account,
//       not open for purchases, below the least purchase), one result row
//       each. A bought item takes its money from the account book at once
//       and adds its shares (amount over the net value, in whole cents of a
//       share) to the fund holding and to the portfolio's;
//   611 a positions page ("StartPos", "MaxCount"; "fundpfcode=" one
//       portfolio, none for all): fund, name, shares, available shares,
//       net value, value, portfolio code, mark and company ("JJDMIndex",
//       "KYIndex", "PfCodeIndex", "ExKeyIndex", "JJGSDM");
//   625 "CommBatchEntrustInfo=" codes: the available shares of each fund
//       held ("JJDMIndex", "KYIndex"), the fund side's own figure;
//   623 "CommBatchEntrustInfo=" "code,shares;" items and "ExKeyID=": the
//       batch is refused for an unknown mark or a malformed item; each item
//       is redeemed (its available shares lowered in the portfolio and in
//       the fund holding, as 140 does) or refused (not held in the
//       portfolio, more than available there or on the fund side).
// Every action can be made to fail by AccountControls::failNext. Test data
// of the loopback server only.
#include "FundScript.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace testserver {

class AccountControls;
class TestServer;

namespace portfolio {

inline constexpr int kPortfolioList = 25024;
inline constexpr int kPortfolioPositions = 611;
inline constexpr int kPortfolioComponents = 612;
inline constexpr int kPortfolioMissingAccounts = 620;
inline constexpr int kPortfolioOpenAccounts = 621;
inline constexpr int kPortfolioPurchase = 622;
inline constexpr int kPortfolioRedeem = 623;
inline constexpr int kPortfolioFundInfo = 624;
inline constexpr int kPortfolioShares = 625;

inline constexpr char kSingleFund[] = "ZH0001";
inline constexpr char kNoAccountCompany[] = "ZH0002";
inline constexpr char kFractional[] = "ZH0003";
inline constexpr char kStockType[] = "ZH0101";
inline constexpr char kPlanType[] = "ZH0301";

inline constexpr int kUnknownPortfolioError = -180;
inline constexpr int kPortfolioTypeError = -181;
inline constexpr int kBadMarkError = -182;
inline constexpr int kBadItemsError = -183;
inline constexpr int kBadListTypeError = -184;

inline constexpr char kUnknownPortfolioMessage[] = "基金组合不存在";
inline constexpr char kPortfolioTypeMessage[] = "基金组合类型不符";
inline constexpr char kBadMarkMessage[] = "基金组合标记错误";
inline constexpr char kBadItemsMessage[] = "批量委托信息格式错误";
inline constexpr char kBadListTypeMessage[] = "组合类型错误";
inline constexpr char kPurchaseDoneMessage[] = "组合申购已提交";
inline constexpr char kRedeemDoneMessage[] = "组合赎回已提交";
inline constexpr char kOpenDoneMessage[] = "自动开户已处理";
// Item results.
inline constexpr char kItemAccepted[] = "委托成功";
inline constexpr char kNotComponentMessage[] = "非该组合成分基金";
inline constexpr char kNotHeldInPortfolioMessage[] = "该组合未持有该基金";

struct Component {
    std::string market;  // "0", "1" or "3"
    std::string code;
    std::string weight;  // percent, as text
};

struct Portfolio {
    std::string id;
    std::string name;  // UTF-8
    std::string code;
    int type = 2;
    std::string risk;       // "1" to "3"
    std::string frequency;  // "1" to "5"
    std::string leastAmount;
    int created = 0;  // yyyymmdd
    int updated = 0;
    std::string riskWarning;  // UTF-8
    std::string overview;     // UTF-8
    std::string exKey;        // the mark 612 gives and 622/623 carry
    std::vector<Component> components;

    // "market&code&weight" items joined by ",".
    std::string componentText() const;
};

const std::vector<Portfolio>& portfolios();
const Portfolio* portfolioByCode(const std::string& code);
const Portfolio* portfolioByMark(const std::string& exKey);
// The holdings the demo account starts with.
std::vector<account::PortfolioHolding> startHoldings();

}  // namespace portfolio

// Answers the portfolio actions on server from controls' books (and sets
// the book's portfolio holdings to their start).
void installFundPortfolioScript(TestServer& server, const std::shared_ptr<AccountControls>& controls);

}  // namespace testserver
