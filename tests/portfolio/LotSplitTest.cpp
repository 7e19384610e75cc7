// The one-key buy lot split: the worked cases, the even lot price of the
// cheapest stock, a stock without a price, no valid target, and a target
// whose estimates pass while the lots it buys cost more than the amount.
#include "portfolio/OneKeyZhBuyLotSplit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Overrides ListStockInfo with a counter that never calls the base, so a test can tell a refusal
// that asks for a relisting from one that simply returns false.
class RecordingSplit : public OneKeyZhBuyLotSplit {
public:
    void ListStockInfo() override { ++relisted; }
    int relisted = 0;
};

using Texts = std::vector<std::string>;

}  // namespace

TEST(LotSplitTest, SplitsTheAmountIntoWholeLotsAsTheTableSays) {
    struct Case {
        const char* name;
        double amount;
        Texts prices;
        bool result;
        Texts lots;
        Texts shares;
        int relisted;
    };
    // A lot is 100 shares, so 49 lots become 4900 shares. In the first case 49 lots at 1000 and 20
    // at 2500 cost 99000 of the 100000.
    const Case cases[] = {
        {"two stocks at 10 and 25", 100000, {"10.00", "25.00"}, true, {"49", "20"}, {"4900", "2000"}, 0},
        {"equal deviations: the later target", 40000, {"10.00", "100.00"}, true, {"18", "2"}, {"1800", "200"}, 0},
        {"even lot price: k + 1 lots", 10000, {"10.00"}, true, {"10"}, {"1000"}, 0},
        {"a stock without a price", 100000, {"0", "10.00"}, false, {}, {}, 1},
        {"a price that is no number", 100000, {"abc", "10.00"}, false, {}, {}, 1},
        {"no target below 99 %", 40000, {"300.00", "10.00"}, false, {}, {}, 0},
        // The estimates pass at 7 and 4 lots, which cost 7020.
        {"real cost above the amount", 7000, {"5.00", "8.80"}, true, {"6", "3"}, {"600", "300"}, 0},
        {"only targets whose lots cost too much", 5000, {"5.00", "8.80"}, false, {}, {}, 0},
        {"fewer prices than stocks", 100000, {"10.00"}, false, {}, {}, 1},
    };
    for (const Case& c : cases) {
        RecordingSplit split;
        Texts lots;
        // One price normally means one stock. The last case claims two stocks with a single price
        // and is picked out by its name, so renaming it in the table alone would turn it into an
        // ordinary one-stock case.
        const auto n = static_cast<std::int32_t>(c.name == std::string("fewer prices than stocks") ? 2 : c.prices.size());
        EXPECT_EQ(split.Opt_buy(c.amount, n, &c.prices, &lots), c.result) << c.name;
        EXPECT_EQ(lots, c.lots) << c.name;
        EXPECT_EQ(split.stockNumber, c.shares) << c.name;
        EXPECT_EQ(split.stockNumberTemp, c.shares) << c.name;
        EXPECT_EQ(split.relisted, c.relisted) << c.name;
    }
}

TEST(LotSplitTest, RefusedInputsChangeNothing) {
    const Texts prices = {"10.00", "25.00"};
    const Texts none;
    struct Case {
        const char* name;
        double amount;
        std::int32_t n;
        const Texts* prices;
        bool withLots;
    };
    const Case cases[] = {
        {"no amount", 0, 2, &prices, true},  {"negative amount", -5, 2, &prices, true},
        {"no stocks", 100000, 0, &prices, true}, {"no price list", 100000, 2, nullptr, true},
        {"empty price list", 100000, 2, &none, true}, {"no lot list", 100000, 2, &prices, false},
    };
    for (const Case& c : cases) {
        RecordingSplit split;
        // The preset makes a refusal visible: had Opt_buy cleared or refilled the list before
        // checking its arguments, "300" would be gone.
        split.stockNumberTemp = {"300"};
        Texts lots;
        EXPECT_FALSE(split.Opt_buy(c.amount, c.n, c.prices, c.withLots ? &lots : nullptr)) << c.name;
        EXPECT_TRUE(lots.empty()) << c.name;
        EXPECT_EQ(split.stockNumberTemp, Texts{"300"}) << c.name;
        EXPECT_EQ(split.relisted, 0) << c.name;
    }
}

TEST(LotSplitTest, AnAbsurdSearchRangeIsRefusedRatherThanRun) {
    RecordingSplit split;
    const Texts prices = {"0.01"};
    Texts lots;
    // At 0.01 a lot costs 1, so this amount would cover 10^12 lots, more than a 32-bit count can
    // hold.
    EXPECT_FALSE(split.Opt_buy(1e12, 1, &prices, &lots));
    EXPECT_TRUE(split.stockNumber.empty());
}
