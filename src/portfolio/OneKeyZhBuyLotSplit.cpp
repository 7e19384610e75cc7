/*
 * Looks for the money per stock that comes closest to an equal share of the amount. The candidates
 * are multiples of the price of one lot of the cheapest stock; each is turned into lots for every
 * stock, and the passing one with the smallest total deviation wins. On success the shares are
 * appended to stockNumber, which the caller must have cleared.
 */
#include "portfolio/OneKeyZhBuyLotSplit.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

namespace {

// Just under 2^63, about 9.22e18, so a positive double below it converts to long long with a
// defined result.
constexpr double kLotSplitLimit = 9.0e18;

// The leading decimal number of a text; 0 when there is none.
double lotSplitPrice(const std::string& text) {
    // from_chars does not skip leading blanks itself.
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return 0;
    double value = 0;
    const auto result = std::from_chars(text.data() + first, text.data() + text.size(), value);
    return result.ec == std::errc() && std::isfinite(value) ? value : 0;
}

std::string lotSplitText(long long value) {
    char text[32];
    std::snprintf(text, sizeof text, "%lld", value);
    return text;
}

bool lotSplitFitsInt32(double value) {
    return std::isfinite(value) && value >= std::numeric_limits<std::int32_t>::min() &&
           value <= std::numeric_limits<std::int32_t>::max();
}

// A 32-bit reading of a lot text (the lots were written by this split).
std::int32_t lotSplitInt(const std::string& text) {
    std::int32_t value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

}  // namespace

// With M 100000 and prices 10 and 20, B is 1000 and k runs from 40 to 53. At k 48 the estimates
// are 48500 and 49000, the lots 49 and 25 and the cost 99000, so it passes; at 49 the estimates
// add up to 99500, over the limit of 99000. The deviation falls all the way up to 48, so the
// shares are 4900 and 2500.
bool OneKeyZhBuyLotSplit::Opt_buy(double M, std::int32_t n, const std::vector<std::string>* stockPrice,
                                  std::vector<std::string>* stockMoney) {
    if (!(M > 0) || n < 1 || !stockPrice || !stockMoney || stockPrice->empty()) return false;
    const auto count = static_cast<std::size_t>(n);
    // One price per stock; a stock without one has no quote.
    std::vector<double> prices(count, 0.0);
    for (std::size_t i = 0; i < count && i < stockPrice->size(); ++i) prices[i] = lotSplitPrice((*stockPrice)[i]);
    double b = prices[0];
    for (double p : prices) b = std::min(b, p);
    // One missing price makes the minimum 0. ListStockInfo shows the quantities in
    // stockNumberTemp, so that list may be cleared only after this.
    if (!(b > 0)) {
        ListStockInfo();
        return false;
    }
    stockNumberTemp.clear();

    const double B = b * 100;
    const double lo = std::floor(((M * 0.8) / n) / B);
    const double hi = std::round(((M * 1.05) / n) / B + 0.5);
    if (!lotSplitFitsInt32(lo) || !lotSplitFitsInt32(hi)) return false;
    const auto kLo = static_cast<std::int32_t>(lo), kHi = static_cast<std::int32_t>(hi);
    const std::int64_t targets = static_cast<std::int64_t>(kHi) - kLo + 1;
    if (targets < 1) return false;
    // Dividing avoids an overflow of targets times n.
    if (targets > kMaxSearchSteps / n) return false;

    bool found = false;
    double best = 0;
    std::vector<std::string> lots(count);
    for (std::int64_t k = kLo; k <= kHi; ++k) {
        const double X = B * static_cast<double>(k);
        double sum = 0, dev = 0, cost = 0;
        for (std::size_t i = 0; i < count; ++i) {
            const double l = prices[i] * 100;
            const double raw = std::trunc(l * (X / l + 0.5));
            // Beyond 64 bits there is no whole number of lots to buy.
            if (!(raw < kLotSplitLimit)) return false;
            const double m = static_cast<double>(static_cast<long long>(raw));
            const auto lot = static_cast<long long>(std::trunc(m / l + 0.5));
            lots[i] = lotSplitText(lot);
            sum = sum + m;
            dev = dev + std::fabs(m - M / n);
            cost = cost + static_cast<double>(lot) * l;
        }
        // The estimates may pass while the lots bought cost more than the amount.
        if (!(sum < M * 0.99) || cost > M) continue;
        if (!found) {
            found = true;
            best = dev;
        }
        // On a tie the later, larger target wins.
        if (dev <= best) {
            *stockMoney = lots;
            best = dev;
        }
    }
    if (!found) return false;
    for (std::size_t i = 0; i < count; ++i) {
        const std::string shares = lotSplitText(static_cast<long long>(lotSplitInt((*stockMoney)[i])) * 100);
        stockNumber.push_back(shares);
        stockNumberTemp.push_back(shares);
    }
    return true;
}
