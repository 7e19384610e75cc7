#pragma once
// The lot split of the one-key buy view: the amount of money entered is
// split over the stocks of a portfolio into whole lots of 100 shares, every
// stock getting about the same money. The one-key buy view (OneKeyZhBuyView)
// takes this as a base and re-lists its rows through ListStockInfo.
#include <cstdint>
#include <string>
#include <vector>

class OneKeyZhBuyLotSplit {
public:
    virtual ~OneKeyZhBuyLotSplit() = default;

    // M the amount in yuan, n the number of stocks, stockPrice the order
    // price text of each stock, stockMoney receives the lots of each stock
    // ("%lld"). On success stockNumber and stockNumberTemp receive the
    // shares and the result is true. A target counts only when its estimated
    // total stays below 99 % of the amount and its real cost (lots times lot
    // price, summed) within the amount; with no such target, or without a
    // positive price for every stock, there is no split (false) and no order
    // can be built. A search that would take more than kMaxSearchSteps is
    // refused.
    bool Opt_buy(double M, std::int32_t n, const std::vector<std::string>* stockPrice,
                 std::vector<std::string>* stockMoney);

    // The rows again with the quantities of the previous split; the buy view's.
    virtual void ListStockInfo() {}

    static constexpr std::int64_t kMaxSearchSteps = 10'000'000;

    std::vector<std::string> stockNumber;
    std::vector<std::string> stockNumberTemp;
};
