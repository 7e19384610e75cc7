// The indicators' fast forms (sliding sums, block-wise window extremes,
// divisions through the floating unit, 64-bit sums taken modulo 2^64)
// against plain transcriptions of the formulas, which walk every window
// again: every curve of every bar must agree exactly. The series carry the
// edges the fast forms have to survive: windows at the start of the series,
// series shorter than a window, flat prices, zero and huge volumes, closes
// near the top of the price range with a small spread, prices over the
// whole range, one-bar windows.
#include "charts/QMBCTechMasterObj.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

// The no-value mark is the largest 32-bit number. Computed values are capped one below it by sat
// and tr, so a real result cannot be mistaken for a missing one.
constexpr std::int32_t NV = 0x7FFFFFFF;
using Bars = std::vector<StockCompDayDataEx>;
using Curves = std::vector<std::vector<std::int32_t>>;
using Params = std::vector<std::int32_t>;

// ---- Arithmetic of the formulas ----

std::int32_t sat(__int128 v) {
    // The cap is NV - 1 and not NV: a sum of 3,000,000,000 is stored as 2147483646, which still
    // reads as a value. The 128-bit argument lets callers pass sums that have outgrown 64 bits.
    if (v > NV - 1) return NV - 1;
    if (v < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(v);
}
// Cuts toward zero, 2.9 to 2 and -2.9 to -2. The limits are tested before the cast because
// converting a double outside the target range is undefined behaviour.
std::int32_t tr(double x) {
    // NaN compares false with both limits and would reach the cast, so it is caught first.
    if (std::isnan(x)) return 0;
    if (x >= NV - 1) return NV - 1;
    if (x <= -2147483648.0) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(x);
}
// Toward zero, to the nearer 32-bit limit beyond the range (a value that is
// not stored, so the no-value mark is a number like any other).
std::int64_t trunc32(double x) {
    if (x >= 2147483647.0) return 2147483647;
    if (x <= -2147483648.0) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int64_t>(x);
}
// The price readers widen to 64 bits, so that sums and differences of prices in the formulas do
// not overflow 32-bit arithmetic.
std::int64_t O(const Bars& b, int t) { return b[static_cast<std::size_t>(t)].m_lOpenPrice; }
std::int64_t H(const Bars& b, int t) { return b[static_cast<std::size_t>(t)].m_lMaxPrice; }
std::int64_t L(const Bars& b, int t) { return b[static_cast<std::size_t>(t)].m_lMinPrice; }
std::int64_t C(const Bars& b, int t) { return b[static_cast<std::size_t>(t)].m_lClosePrice; }
// Stays unsigned, so volumes above 2^31 keep their size. Formulas that want them signed have to
// cast, as emv does.
std::uint32_t V(const Bars& b, int t) { return b[static_cast<std::size_t>(t)].m_lTotal; }
// Both ends are included, and from must be a valid bar no later than to. Starting from the first
// bar's own high instead of 0 keeps the result right for negative prices.
std::int64_t highest(const Bars& b, int from, int to) {
    std::int64_t h = H(b, from);
    for (int t = from + 1; t <= to; ++t) h = std::max(h, H(b, t));
    return h;
}
std::int64_t lowest(const Bars& b, int from, int to) {
    std::int64_t l = L(b, from);
    for (int t = from + 1; t <= to; ++t) l = std::min(l, L(b, t));
    return l;
}
std::int64_t sumClose(const Bars& b, int from, int to) {
    std::int64_t s = 0;
    for (int t = from; t <= to; ++t) s += C(b, t);
    return s;
}

int count(const Bars& b) { return static_cast<int>(b.size()); }
// Curves start at 0, not at NV. Bars a formula leaves unwritten therefore read 0: a switched-off
// volume line, the first bars of mike, bar 0 of obv.
Curves blank(int curves, const Bars& b) {
    return Curves(static_cast<std::size_t>(curves), std::vector<std::int32_t>(b.size(), 0));
}

// ---- The formulas, window by window ----

Curves kline(const Bars& b, const Params& p, int) {
    // The mean of the last p[i] closes, with the integer quotient cut toward zero: closes 10, 11
    // and 13 with period 3 give 34 / 3 = 11. Bars before a full window get NV, and a period below
    // 1 gives NV on the whole line.
    Curves out = blank(3, b);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < count(b); ++j)
            out[i][j] = (p[i] < 1 || j < p[i] - 1) ? NV : sat(sumClose(b, j - p[i] + 1, j) / p[i]);
    return out;
}

// Each volume is divided by the unit before it is added, which loses the remainders bar by bar:
// two bars of 150 with a unit of 100 sum to 2, not 3. Dividing the finished sum would give other
// values.
Curves volume(const Bars& b, const Params& p, int div) {
    Curves out = blank(3, b);
    // A unit of 0 or less counts as 1, which also rules out a division by zero.
    const std::uint32_t d = div > 0 ? static_cast<std::uint32_t>(div) : 1;
    for (int i = 0; i < 3; ++i) {
        // A switched-off volume line keeps the zeros of blank, whereas kline marks such a line NV.
        if (p[i] < 1) continue;
        for (int j = 0; j < count(b); ++j) {
            std::int64_t s = 0;
            // When the window begins before the series, t >= 0 fails at once and the sum stays 0;
            // the next line then stores NV in its place.
            for (int t = j - p[i] + 1; t <= j && t >= 0; ++t) s += V(b, t) / d;
            out[i][j] = j < p[i] - 1 ? NV : sat(s / p[i]);
        }
    }
    return out;
}

// Half away from zero, then toward zero and saturated as tr.
std::int32_t rounded(double x) { return tr(x > 0 ? x + 0.5 : x - 0.5); }

// U is the first bar with a DEA. With parameters 2, 3, 2 the first difference stands at bar 2 and
// U = 3 + 2 - 2 = 3, so the DEA starts as the mean of the differences at bars 2 and 3. The
// smoothing factors further down are constants and do not follow the parameters.
Curves macd(const Bars& b, const Params& p, int) {
    const int S = p[0], Lp = p[1], M = p[2], U = Lp + M - 2;
    Curves out = blank(3, b);
    // eS is 0 until bar S - 1. If S is larger than Lp, as in the set 5, 3, 4, the first
    // differences (bars 2 and 3 there) are taken against that 0.
    double sumS = 0, sumL = 0, eS = 0, eL = 0, dif = 0, acc = 0, dea = 0;
    for (int t = 0; t < count(b); ++t) {
        const double P = (static_cast<double>(H(b, t)) + static_cast<double>(L(b, t)) + 2.0 * static_cast<double>(C(b, t))) * 0.25;
        // The average is seeded with the plain mean of the first S prices and from then on moves
        // by a fixed part of its distance to the new price. The long average below works the same
        // way.
        if (t < S - 1) sumS += P;
        else if (t == S - 1) eS = (sumS + P) / S;
        else eS = eS + (P - eS) * 0.1538;
        out[0][t] = out[1][t] = out[2][t] = NV;
        if (t < Lp - 1) {
            sumL += P;
            continue;
        }
        if (t == Lp - 1) {
            eL = (sumL + P) / Lp;
            dif = eS - eL;
            out[0][t] = rounded(dif);
            acc = dif;
            continue;
        }
        eL = eL + (P - eL) * 0.0741;
        dif = eS - eL;
        out[0][t] = rounded(dif);
        if (t < U) {
            acc = acc + dif;
            continue;
        }
        // With M = 1, U equals Lp - 1, a bar the branch above has already finished. This seed is
        // then not taken and the DEA climbs from 0 by the recursion.
        if (t == U) dea = (acc + dif) / M;
        else dea = dea + (dif - dea) * 0.2;
        out[1][t] = rounded(dea);
        // Taken from the unrounded difference and DEA; doubling the two stored curves instead
        // could differ by a few units.
        out[2][t] = rounded(2 * (dif - dea));
    }
    return out;
}

// The parameters may come in either order; the smaller is the short window. With 3 and 2 the first
// difference stands at bar 2, and its mean over S = 2 bars at bar S + Lp - 2 = 3.
Curves dma(const Bars& b, const Params& p, int) {
    const int S = std::min(p[0], p[1]), Lp = std::max(p[0], p[1]);
    Curves out = blank(2, b);
    for (int a = 0; a < count(b); ++a) {
        // Both means stay in floating point and the cut toward zero falls on their difference, so
        // no fraction is lost before the subtraction.
        out[0][a] = a < Lp - 1 ? NV
                               : tr(static_cast<double>(sumClose(b, a - S + 1, a)) / S -
                                    static_cast<double>(sumClose(b, a - Lp + 1, a)) / Lp);
        if (a < S + Lp - 2) {
            out[1][a] = NV;
            continue;
        }
        double s = 0;
        // Adds the stored, already cut values, so the second curve depends on the rounding of the
        // first.
        for (int t = a - S + 1; t <= a; ++t) s += out[0][t];
        out[1][a] = tr(s / S);
    }
    return out;
}

// Three smoothings in a row, each moving by 2 / (N + 1) of the distance, then the relative change
// of the third. Floats are part of the formula: the curves are compared for equality, and double
// arithmetic would round differently. The series needs at least one bar, since the first close
// seeds all three.
Curves trix(const Bars& b, const Params& p, int) {
    const int N = std::max(p[0], p[1]), M = std::min(p[0], p[1]);
    const float k = static_cast<float>(N + 1);
    Curves out = blank(2, b);
    std::vector<std::int32_t> T(b.size());
    float e1 = static_cast<float>(C(b, 0)), e2 = e1;
    T[0] = static_cast<std::int32_t>(C(b, 0));
    out[0][0] = NV;
    for (int t = 1; t < count(b); ++t) {
        e1 = e1 + ((static_cast<float>(C(b, t)) - e1) * 2) / k;
        e2 = e2 + ((e1 - e2) * 2) / k;
        const auto prev = static_cast<float>(T[t - 1]);
        // The third smoothing goes through an integer at each bar, so its fraction is dropped
        // before the next step. The first two keep theirs.
        T[t] = tr(prev + ((e2 - prev) * 2) / k);
        // The change is scaled by 100000: from 1000 to 1001 gives 100. A previous value of 0 has
        // no relative change and gives NV, which also avoids the division.
        out[0][t] = (t < N - 1 || T[t - 1] == 0) ? NV : tr((static_cast<float>(T[t]) - prev) / prev * 100000.0f);
    }
    for (int t = 0; t < count(b); ++t) {
        // One NV in the window makes the mean NV, and the loop stops there. This matters beyond
        // the start of the series too, as a zero in T leaves a gap in the middle. With both
        // parameters 1, bar 0 passes this test but is still NV through the loop.
        bool whole = t >= N + M - 2;
        double s = 0;
        for (int i = t - M + 1; whole && i <= t; ++i) {
            whole = out[0][i] != NV;
            s += out[0][i];
        }
        out[1][t] = whole ? tr(s / M) : NV;
    }
    return out;
}

// The middle line is cut to an integer first and the deviation is measured from that cut value.
// Closes 10 and 13 with N = 2 and k = 3 give a middle of 11, squares 1 + 4 = 5, and a band of
// sqrt(2.5) * 3 = 4.74, cut to 4, so the lines are 11, 15 and 7.
Curves boll(const Bars& b, const Params& p, int) {
    const int N = p[0], k = p[1];
    Curves out = blank(3, b);
    for (int a = 0; a < count(b); ++a) {
        if (a < N - 1) {
            out[0][a] = out[1][a] = out[2][a] = NV;
            continue;
        }
        const std::int32_t mb = tr(static_cast<double>(sumClose(b, a - N + 1, a)) / N);
        // Two prices of opposite sign can lie almost 2^32 apart, and the square of that alone
        // exceeds a signed 64-bit number.
        __int128 squares = 0;
        for (int t = a - N + 1; t <= a; ++t) squares += static_cast<__int128>(C(b, t) - mb) * (C(b, t) - mb);
        const std::int64_t band = tr(std::sqrt(static_cast<double>(squares) / N) * k);
        out[0][a] = mb;
        out[1][a] = sat(mb + band);
        out[2][a] = sat(mb - band);
    }
    return out;
}

// The window is the N bars before bar a, without a itself, so today's prices move the last curve
// but not the six levels. The first N bars keep 0 and are not marked NV.
Curves mike(const Bars& b, const Params& p, int) {
    const std::int64_t N = p[0];
    Curves out = blank(7, b);
    for (int a = static_cast<int>(N); a < count(b); ++a) {
        const int from = a - static_cast<int>(N);
        const std::int64_t hh = highest(b, from, a - 1), ll = lowest(b, from, a - 1);
        std::int64_t s = 0;
        for (int t = from; t < a; ++t) s += (H(b, t) + L(b, t) + C(b, t)) / 3;
        // s / N is the mean price, but each level is brought over N and divided once, so it is cut
        // once. With N = 2, s = 21, hh = 12 and ll = 9 the levels are 12, 13, 15 and 9, 7, 6.
        const std::int64_t values[] = {(2 * s - N * ll) / N,       (s + (hh - ll) * N) / N, ((2 * hh - ll) * N) / N,
                                       (2 * s - hh * N) / N,       (s - (hh - ll) * N) / N, ((2 * ll - hh) * N) / N};
        for (int i = 0; i < 6; ++i) out[i][a] = sat(values[i]);
        out[6][a] = static_cast<std::int32_t>(C(b, a));
    }
    return out;
}

// The first curve compares how far the highs rose above the mean price of the bar before with how
// far the lows fell below it. It needs that earlier bar, so its first value is at bar N; without
// any fall it is 0.
Curves cr(const Bars& b, const Params& p, int) {
    const int N = p[0];
    Curves out = blank(5, b);
    auto mid = [&](int t) { return (H(b, t) + L(b, t) + C(b, t)) / 3; };
    for (int i = 0; i < count(b); ++i) {
        if (i < N) {
            out[0][i] = NV;
            continue;
        }
        double u = 0, d = 0;
        for (int t = i - N + 1; t <= i; ++t) {
            u += static_cast<double>(std::max<std::int64_t>(0, H(b, t) - mid(t - 1)));
            d += static_cast<double>(std::max<std::int64_t>(0, mid(t - 1) - L(b, t)));
        }
        out[0][i] = d == 0 ? 0 : tr(u / d * 10000);
    }
    for (int line = 1; line <= 4; ++line) {
        // The mean over n values is drawn shift bars later than the bar it ends on. For n = 5 the
        // shift is 5 / 2.5 + 1 = 3, for n = 2 it is 1.8 cut to 1.
        const int n = p[static_cast<std::size_t>(line)], shift = static_cast<int>(n / 2.5 + 1);
        for (int k = 0; k < count(b); ++k) {
            const int j = k - shift;
            // A mean ending at j reaches back to j - n + 1, which must be at least N, the first
            // bar with a value. With N = 3, n = 2 and shift 1, the line starts at bar 5.
            if (j < N + n - 1) {
                out[line][k] = NV;
                continue;
            }
            std::int64_t s = 0;
            for (int t = j - n + 1; t <= j; ++t) s += out[0][t];
            out[line][k] = tr(static_cast<float>(s) / static_cast<float>(n));
        }
    }
    return out;
}

Curves expma(const Bars& b, const Params& p, int) {
    Curves out = blank(2, b);
    for (int j = 0; j < 2; ++j) {
        std::int64_t e = C(b, 0);
        out[j][0] = sat(e);
        for (int t = 1; t < count(b); ++t) {
            // The step is integer division, so small distances do not move the average: with a
            // period of 7 and a close 3 above it, 6 / 8 is 0 and it stays put.
            e = e + ((C(b, t) - e) * 2) / (p[j] + 1);
            out[j][t] = sat(e);
        }
    }
    return out;
}

// Curves 0 and 1 are the shares of upward and downward movement in the true range, curve 2 smooths
// their relative difference, and curve 3 averages curve 2 with itself N bars back. The first
// values therefore come at bars N, N, 2N and 3N.
Curves dmi(const Bars& b, const Params& p, int) {
    const int N = p[0];
    Curves out = blank(4, b);
    auto& pdi = out[0];
    auto& mdi = out[1];
    // Reads the two stored curves, so it may be called for bars up to the current one, after their
    // values are written. Two zero shares give 0 instead of a division by zero.
    auto dx = [&](int t) -> std::int64_t {
        const std::int64_t sum = std::llabs(std::int64_t{pdi[t]} + mdi[t]);
        return sum == 0 ? 0 : std::llabs(std::int64_t{pdi[t]} - mdi[t]) * 10000 / sum;
    };
    for (int a = 0; a < count(b); ++a) {
        if (a < N) {
            pdi[a] = mdi[a] = NV;
        } else {
            double sTR = 0, sPlus = 0, sMinus = 0;
            for (int t = a - N + 1; t <= a; ++t) {
                const std::int64_t pc = C(b, t - 1);
                sTR += static_cast<double>(
                    std::max({std::llabs(H(b, t) - L(b, t)), std::llabs(H(b, t) - pc), std::llabs(L(b, t) - pc)}));
                // A bar counts for one direction at most, the one with the larger move; equal
                // moves up and down count for neither.
                const std::int64_t up = std::max<std::int64_t>(0, H(b, t) - H(b, t - 1));
                const std::int64_t down = std::max<std::int64_t>(0, L(b, t - 1) - L(b, t));
                sPlus += static_cast<double>(up > down ? up : 0);
                sMinus += static_cast<double>(down > up ? down : 0);
            }
            pdi[a] = sTR == 0 ? 0 : tr(sPlus * 10000 / sTR);
            mdi[a] = sTR == 0 ? 0 : tr(sMinus * 10000 / sTR);
        }
        if (a < 2 * N) {
            out[2][a] = NV;
        } else if (a == 2 * N) {
            // The seed is the mean over bars N + 1 to 2N, which leaves out bar N although it
            // already has both shares.
            std::int64_t s = 0;
            for (int t = a - N + 1; t <= a; ++t) s += dx(t);
            out[2][a] = tr(static_cast<double>(s) / N);
        } else {
            // Continues from the stored, cut value of the bar before, so rounding carries forward:
            // with N = 2, a new 3000 and a previous 2000 give 2500.
            out[2][a] = tr((static_cast<double>(dx(a)) + static_cast<double>(out[2][a - 1]) * (N - 1)) / N);
        }
        out[3][a] = a < 3 * N ? NV : tr((static_cast<double>(out[2][a]) + out[2][a - N]) * 0.5);
    }
    return out;
}

Curves brar(const Bars& b, const Params& p, int) {
    const int N = p[0];
    Curves out = blank(2, b);
    // Equal sums give 20000, and rises of 30 against falls of 20 give 30000. If either sum is 0
    // the result is 0, also where there were rises and no falls.
    auto ratio = [](double u, double d) { return u == 0 || d == 0 ? 0 : tr(u * 20000 / d); };
    for (int a = 0; a < count(b); ++a) {
        if (a < N) {
            out[0][a] = out[1][a] = NV;
            continue;
        }
        double brU = 0, brD = 0, arU = 0, arD = 0;
        // The first curve measures from the previous close, the second from the bar's own open.
        // Negative distances are left out, not subtracted.
        for (int t = a - N + 1; t <= a; ++t) {
            if (H(b, t) - C(b, t - 1) > 0) brU += static_cast<double>(H(b, t) - C(b, t - 1));
            if (C(b, t - 1) - L(b, t) > 0) brD += static_cast<double>(C(b, t - 1) - L(b, t));
            if (H(b, t) - O(b, t) > 0) arU += static_cast<double>(H(b, t) - O(b, t));
            if (O(b, t) - L(b, t) > 0) arD += static_cast<double>(O(b, t) - L(b, t));
        }
        out[0][a] = ratio(brU, brD);
        out[1][a] = ratio(arU, arD);
    }
    return out;
}

// Volume of rising bars against volume of falling bars, with unchanged bars split evenly between
// the two. With 300 up, 100 down and 200 even the result is (300 + 100) * 10000 / (100 + 100) =
// 20000.
Curves vr(const Bars& b, const Params& p, int div) {
    const int N = p[0];
    const std::uint32_t d = div > 0 ? static_cast<std::uint32_t>(div) : 1;
    Curves out = blank(1, b);
    for (int a = 0; a < count(b); ++a) {
        if (a < N) {
            out[0][a] = NV;
            continue;
        }
        double up = 0, down = 0, even = 0;
        for (int t = a - N + 1; t <= a; ++t) {
            const double v = V(b, t) / d;
            if (C(b, t) > C(b, t - 1)) up += v;
            else if (C(b, t) < C(b, t - 1)) down += v;
            else even += v;
        }
        out[0][a] = down + even * 0.5 == 0 ? 0 : tr((up + even * 0.5) * 10000 / (down + even * 0.5));
    }
    return out;
}

// One scale for the whole running sum: hundreds of millions as soon as any
// bar's volume × close passes the signed 32-bit range, else millions (a
// scale per bar would add differently scaled terms).
Curves obv(const Bars& b, const Params&, int) {
    Curves out = blank(1, b);
    bool large = false;
    // Settled over the whole series before anything is added, so a single large bar late in the
    // series changes the values of the early bars too.
    for (int a = 1; a < count(b); ++a) large = large || static_cast<double>(V(b, a)) * static_cast<double>(C(b, a)) > 2147483647.0;
    __int128 sum = 0;
    for (int a = 1; a < count(b); ++a) {
        const double x = static_cast<double>(V(b, a)) * static_cast<double>(C(b, a));
        // Cut per bar before it is added. On the small scale, a volume of 100000 at a close of
        // 1000 counts 100; an unchanged close adds nothing and the sum carries on.
        const std::int64_t q = trunc32(large ? x / 100000000 : x / 1000000);
        if (C(b, a) > C(b, a - 1)) sum += q;
        if (C(b, a) < C(b, a - 1)) sum -= q;
        out[0][a] = sat(sum);
    }
    return out;
}

// The change against the close N bars back, in hundredths of a percent: 1000 to 1050 gives 500. A
// close of 0 back then gives NV, since it cannot be a divisor.
Curves roc(const Bars& b, const Params& p, int) {
    const int N = p[0];
    Curves out = blank(1, b);
    for (int a = 0; a < count(b); ++a)
        out[0][a] = a < N || C(b, a - N) == 0 ? NV : sat((C(b, a) - C(b, a - N)) * 10000 / C(b, a - N));
    return out;
}

// A running sum, so a bar's value depends on all bars before it. With a previous open 98, low 97
// and close 100, and a bar of open 101, high 106, low 99 and close 104, K is 6, X is 4 + 2 + 1 =
// 7, R is 9, and the bar adds 6 * 7 * 50 / (9 * 38) = 6.
Curves asi(const Bars& b, const Params&, int) {
    Curves out = blank(1, b);
    out[0][0] = NV;
    __int128 sum = 0;
    for (int a = 1; a < count(b); ++a) {
        const std::int64_t pc = C(b, a - 1), po = O(b, a - 1), pl = L(b, a - 1);
        const std::int64_t A = std::llabs(H(b, a) - pc), B = std::llabs(L(b, a) - pc), Cd = std::llabs(H(b, a) - pl),
                           D = std::llabs(pc - po), K = std::max(A, B);
        const std::int64_t X = (C(b, a) - pc) + (pc - po) + (C(b, a) - O(b, a)) / 2;
        // The largest of the three distances picks the form of R, with ties going to the earlier
        // one. Halves and quarters are cut separately, so regrouping the terms would change
        // results.
        const std::int64_t R = (A >= B && A >= Cd) ? A + B / 2 + D / 4 : B >= Cd ? B + A / 2 + D / 4 : Cd + D / 4;
        // A bar with R = 0 adds nothing and repeats the sum. The product is taken in 128 bits
        // because K and X can both pass 32 bits, and it is divided once so that the cut falls at
        // the end.
        if (R != 0) sum += static_cast<__int128>(K) * X * 50 / (static_cast<__int128>(R) * 38);
        out[0][a] = sat(sum);
    }
    return out;
}

Curves emv(const Bars& b, const Params& p, int) {
    const int N = p[0], M = p[1];
    Curves out = blank(2, b);
    for (int a = 0; a < count(b); ++a) {
        if (a < N) {
            out[0][a] = out[1][a] = NV;
            continue;
        }
        double s = 0;
        for (int t = a - N + 1; t <= a; ++t) {
            // A bar without range cannot be divided by, and the cast makes volumes of 2^31 and
            // more negative, so they are left out as well. Left-out bars still count in the
            // divisor N.
            if (H(b, t) == L(b, t) || static_cast<std::int32_t>(V(b, t)) <= 0) continue;
            const double f = static_cast<double>(V(b, t)) * static_cast<double>((H(b, t) + L(b, t) + 2 * C(b, t)) / 4) /
                             static_cast<double>(H(b, t) - L(b, t));
            // The volume is not 0 here, but the quartered price can be, and f is the divisor of
            // the next line.
            if (f == 0) continue;
            // The midpoints of the two bars are cut to integers before they are subtracted.
            s += static_cast<double>((H(b, t) + L(b, t)) / 2 - (H(b, t - 1) + L(b, t - 1)) / 2) * 1000000000.0 / f;
        }
        out[0][a] = tr(s / N);
        // With N = 2 and M = 5 the first curve starts at bar 2 and its mean at bar 6, when five
        // values exist.
        if (a < N + M - 1) {
            out[1][a] = NV;
            continue;
        }
        double e = 0;
        for (int t = a - M + 1; t <= a; ++t) e += out[0][t];
        out[1][a] = tr(e / M);
    }
    return out;
}

// Volume weighted by how much of the bar's range lies between open and close: 200 with a body of 5
// in a range of 10 counts 100, and a falling bar counts negative. No earlier bar is needed, so the
// first value is at bar N - 1.
Curves wvad(const Bars& b, const Params& p, int div) {
    const int N = p[0];
    const std::uint32_t d = div > 0 ? static_cast<std::uint32_t>(div) : 1;
    Curves out = blank(1, b);
    for (int a = 0; a < count(b); ++a) {
        if (a < N - 1) {
            out[0][a] = NV;
            continue;
        }
        double s = 0;
        for (int t = a - N + 1; t <= a; ++t) {
            // A volume below the unit becomes 0 here and the bar adds nothing, though N still
            // divides the sum.
            const std::uint32_t v = V(b, t) / d;
            if (H(b, t) != L(b, t) && v != 0)
                s += static_cast<double>(v) * static_cast<double>(C(b, t) - O(b, t)) / static_cast<double>(H(b, t) - L(b, t));
        }
        out[0][a] = tr(s * 100 / N);
    }
    return out;
}

// The first N changes are summed up and seed the average rise and fall; afterwards each new change
// enters with weight 1 / N. The averages are kept at ten times the price scale.
Curves rsi(const Bars& b, const Params& p, int) {
    Curves out = blank(2, b);
    for (int line = 0; line < 2; ++line) {
        const int N = p[static_cast<std::size_t>(line)];
        double U = 0, D = 0, AU = 0, AD = 0;
        out[line][0] = NV;
        for (int t = 1; t < count(b); ++t) {
            const double delta = static_cast<double>(C(b, t) - C(b, t - 1));
            if (t <= N) {
                if (delta > 0) U += delta;
                if (delta < 0) D -= delta;
                if (t < N) {
                    out[line][t] = NV;
                    continue;
                }
                AU = U * 10 / N;
                AD = D * 10 / N;
                // The second line cuts its seeds to integers: rises of 10 over N = 3 start at 33
                // instead of 33.33. Two lines with the same period can therefore drift apart.
                if (line == 1) {
                    AU = std::trunc(AU);
                    AD = std::trunc(AD);
                }
                // The first value comes from the raw sums, not the averages. Rises of 30 and falls
                // of 10 give (75000 + 5) / 10, cut to 7500. No movement at all gives 0.
                out[line][t] = AU + AD == 0 ? 0 : tr((U * 100000 / (U + D) + 5) / 10);
                continue;
            }
            AU = (AU * (N - 1) + (delta > 0 ? 10 * delta : 0)) / N;
            AD = (AD * (N - 1) + (delta < 0 ? -10 * delta : 0)) / N;
            out[line][t] = AU + AD == 0 ? 0 : tr((AU * 100000 / (AU + AD) + 5) / 10);
        }
    }
    return out;
}

// How far the close lies below the highest high, as a part of the window's range: a high of 120, a
// low of 100 and a close of 115 give 5 / 20, stored as 2500. A window without range gives 0.
Curves williams(const Bars& b, const Params& p, int) {
    Curves out = blank(3, b);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < count(b); ++j) {
            if (p[i] < 1 || j < p[i] - 1) {
                out[i][j] = NV;
                continue;
            }
            const std::int64_t hh = highest(b, j - p[i] + 1, j), ll = lowest(b, j - p[i] + 1, j);
            out[i][j] = hh == ll ? 0 : tr(static_cast<double>(hh - C(b, j)) * 10000 / static_cast<double>(hh - ll));
        }
    return out;
}

// Bar N - 1 shows the starting value 5000 on all three lines although its window is already full;
// the window is first read one bar later.
Curves kdj(const Bars& b, const Params& p, int) {
    const int N = p[0];
    Curves out = blank(3, b);
    std::int64_t k = 5000, d = 5000;
    for (int a = 0; a < count(b); ++a) {
        if (a < N - 1) {
            out[0][a] = out[1][a] = out[2][a] = NV;
            continue;
        }
        if (a > N - 1) {
            const std::int64_t hh = highest(b, a - N + 1, a), ll = lowest(b, a - N + 1, a);
            const std::int64_t rsv =
                hh == ll ? 0 : tr(static_cast<double>(C(b, a) - ll) * 10000 / static_cast<double>(hh - ll));
            // d takes the k just computed, so the order of these two lines matters. From 5000 and
            // 5000, an rsv of 8000 gives k = 6000, d = 16000 / 3 = 5333 and a third line of 18000
            // - 10666 = 7334, which can leave the range 0 to 10000.
            k = (rsv + 2 * k) / 3;
            d = (k + 2 * d) / 3;
        }
        out[0][a] = sat(k);
        out[1][a] = sat(d);
        out[2][a] = sat(3 * k - 2 * d);
    }
    return out;
}

Curves cci(const Bars& b, const Params& p, int) {
    const int N = p[0];
    Curves out = blank(1, b);
    auto four = [&](int t) { return O(b, t) + H(b, t) + L(b, t) + C(b, t); };
    for (int a = 0; a < count(b); ++a) {
        if (a < N - 1) {
            out[0][a] = NV;
            continue;
        }
        std::int64_t quarters = 0;
        // The mean is built from quarters cut to integers, while the deviations below use the
        // exact quarter and cut the difference. Using one form for both would change the curve.
        for (int t = a - N + 1; t <= a; ++t) quarters += four(t) / 4;
        const double ma = static_cast<double>(quarters) / N;
        double md = 0;
        for (int t = a - N + 1; t <= a; ++t) md += std::fabs(std::trunc(static_cast<double>(four(t)) * 0.25 - ma));
        md /= N;
        // With N = 2 and bars averaging 100 and 110 the mean is 105 and the mean deviation 5, so
        // the last bar gets 5 * 100000 / 75, cut to 6666. Without deviation the result is 0.
        out[0][a] = md <= 0 ? 0 : tr((static_cast<double>(four(a)) * 0.25 - ma) * 100000 / (md * 15));
    }
    return out;
}

Curves sar(const Bars& b, const Params& p, int) {
    const int N = p[0];
    Curves out = blank(4, b);
    // A negative step marks a start: the next bar takes its value from the window instead of from
    // the bar before. It is set here and again at each turn of direction.
    double af = -1;
    int dir = 1;
    std::int64_t ep = 0;
    for (int t = 0; t < count(b); ++t) {
        if (t < N) {
            out[0][t] = out[1][t] = NV;
            continue;
        }
        if (af < 0) {
            // An upward run starts at the lowest low of the N bars before, a downward run at the
            // highest high. ep takes the highest high in both cases.
            const std::int64_t hh = highest(b, t - N, t - 1), ll = lowest(b, t - N, t - 1);
            out[1][t] = dir;
            out[0][t] = sat(dir == 1 ? ll : hh);
            ep = hh;
            af = 0;
            continue;
        }
        // The window ends two bars back, at t - 2. Its first index is not negative, since bar N is
        // always a start and this branch is reached from N + 1 on. The search begins at 0, so
        // negative highs do not count.
        std::int64_t h = 0;
        for (int i = t - N - 1; i <= t - 2; ++i) h = std::max(h, H(b, i));
        // A change of the high in either direction raises the step by 0.02, a fall included.
        if (h != ep) {
            af += 0.02;
            ep = h;
        }
        // The lower limit holds for upward runs; a downward run can keep a step of 0 and stay
        // level. The upper limit of 0.2 holds for both.
        if (dir == 1 && af < 0.02) af = 0.02;
        if (!(af < 0.2)) af = 0.2;
        const double prev = out[0][t - 1];
        out[0][t] = tr(prev + af * (static_cast<double>(h) - prev));
        const int next = out[0][t] <= C(b, t - 1) ? 1 : 0;
        out[1][t] = next;
        // The turn shows in the direction curve at this bar, while the value itself jumps at the
        // next one, when the start branch runs.
        if (next != dir) af = -1;
        dir = next;
    }
    // Splits the line into an upward and a downward curve for the same bars, with NV in the one
    // that does not apply. Values below 1 are dropped from both, though curve 0 keeps them.
    for (int t = 0; t < count(b); ++t) {
        const bool none = out[0][t] == NV || out[1][t] == NV || out[0][t] < 1;
        out[2][t] = none || out[1][t] != 1 ? NV : out[0][t];
        out[3][t] = none || out[1][t] == 1 ? NV : out[0][t];
    }
    return out;
}

// ---- Series ----

StockCompDayDataEx makeBar(std::int64_t o, std::int64_t h, std::int64_t l, std::int64_t c, std::uint32_t v) {
    StockCompDayDataEx b{};
    b.m_lDate = 20260101;
    b.m_lOpenPrice = static_cast<std::int32_t>(o);
    b.m_lMaxPrice = static_cast<std::int32_t>(h);
    b.m_lMinPrice = static_cast<std::int32_t>(l);
    b.m_lClosePrice = static_cast<std::int32_t>(c);
    b.m_lTotal = v;
    return b;
}

// Limits of a random walk. Together they decide which edge of the arithmetic a series reaches.
struct Shape {
    std::int64_t start;  // the first open
    std::int64_t step;   // the largest move of a close
    std::int64_t spread; // the largest reach of high and low beyond open and close
    // Closes, highs and lows are held between these two; a floor of 1 keeps all prices positive.
    std::int64_t floor, ceiling;
    int flatPercent;        // bars with all four prices equal
    int zeroVolumePercent;  // bars without volume
    std::uint32_t maxVolume;
};

// The same seed gives the same bars on every standard library: the generator's output is fixed by
// the standard, and the plain remainder replaces the library's distributions, whose output is not.
Bars series(int n, unsigned seed, const Shape& s) {
    std::mt19937 random(seed);
    auto below = [&](std::int64_t limit) {
        return static_cast<std::int64_t>(random() % static_cast<std::uint64_t>(std::max<std::int64_t>(limit, 1)));
    };
    Bars out;
    std::int64_t close = s.start;
    for (int t = 0; t < n; ++t) {
        const std::int64_t open = close;
        // The draw covers 0 to 2 * step, so the move lies between -step and +step before the walk
        // is held at floor and ceiling.
        close = std::clamp(close + below(2 * s.step + 1) - s.step, s.floor, s.ceiling);
        const std::uint32_t v = below(100) < s.zeroVolumePercent
                                    ? 0u
                                    : static_cast<std::uint32_t>(below(static_cast<std::int64_t>(s.maxVolume)) + 1);
        // A flat bar takes its close for all four prices, so its open may differ from the close
        // before it.
        if (below(100) < s.flatPercent) {
            out.push_back(makeBar(close, close, close, close, v));
            continue;
        }
        const std::int64_t high = std::min(std::max(open, close) + below(s.spread + 1), s.ceiling);
        const std::int64_t low = std::max(std::min(open, close) - below(s.spread + 1), s.floor);
        out.push_back(makeBar(open, high, low, close, v));
    }
    return out;
}

struct Series {
    std::string name;
    Bars bars;
};

std::vector<Series> allSeries() {
    const Shape walk{1000, 30, 15, 1, 1000000, 0, 10, 100000};
    const Shape flatRuns{1000, 5, 3, 1, 1000000, 40, 30, 5000};
    const Shape nearTop{2'147'000'000, 40, 20, 2'146'000'000, 2'147'483'647, 10, 5, 100000};
    // Steps larger than half the range throw the closes against floor and ceiling again and again.
    const Shape wholeRange{1'000'000'000, 1'200'000'000, 300'000'000, 1, 2'147'483'647, 5, 5, 100000};
    // Volumes up to 4,200,000,000 fit unsigned 32 bits but read as negative when signed, the case
    // the cast in emv reacts to.
    const Shape hugeVolume{5000, 50, 20, 1, 1000000, 5, 5, 4'200'000'000u};
    const Shape bothSigns{0, 1'500'000'000, 200'000'000, -2'147'483'647, 2'147'483'647, 5, 5, 100000};
    const Shape hugeEverything{1'000'000'000, 1'200'000'000, 300'000'000, 1, 2'147'483'647, 5, 5, 4'200'000'000u};
    std::vector<Series> out = {
        {"walk", series(400, 1, walk)},
        {"flat runs and zero volume", series(400, 2, flatRuns)},
        {"closes near the top of the range", series(400, 3, nearTop)},
        {"prices over the whole range", series(400, 4, wholeRange)},
        {"volumes above the signed range", series(200, 5, hugeVolume)},
        {"huge volumes at prices over the whole range", series(200, 6, hugeEverything)},
        {"prices of both signs", series(200, 7, bothSigns)},
        {"all flat", Bars(80, makeBar(500, 500, 500, 500, 0))},
    };
    // Series as long as a window, one bar either side, and shorter.
    for (int n : {1, 2, 5, 6, 7, 9, 10, 13, 14, 15, 20, 21, 25, 26, 27})
        out.push_back({"walk of " + std::to_string(n), series(n, 100 + static_cast<unsigned>(n), walk)});
    return out;
}

// Ties a type number of the tested object to its plain formula. The last argument of the formula
// is the volume unit.
struct Formula {
    int type;
    std::function<Curves(const Bars&, const Params&, int)> reference;
    std::vector<Params> params;  // besides the catalogue's own
};

// A 0 among the periods switches that line off, and two parameters in falling order check the
// formulas that sort them. The empty sets belong to formulas that ignore their parameters.
const std::vector<Formula>& formulas() {
    static const std::vector<Formula> list = {
        {21, kline, {{1, 2, 3}, {4, 0, 7}}},
        {22, volume, {{1, 2, 3}, {3, 0, 9}}},
        {1679, dma, {{1, 1}, {3, 2}}},
        {1680, trix, {{1, 1}, {2, 5}}},
        {1692, boll, {{1, 1}, {2, 3}}},
        {1693, mike, {{1}, {2}, {7}}},
        {1695, cr, {{1, 1, 1, 1, 1}, {3, 2, 5, 7, 11}}},
        {1696, expma, {{1, 1}, {3, 7}}},
        {1678, dmi, {{1}, {2}}},
        {1684, asi, {}},
        {1685, emv, {{1, 1}, {2, 5}}},
        {1686, wvad, {{1}, {2}}},
        {1687, rsi, {{1, 1}, {2, 3}}},
        {1688, williams, {{1, 0, 0}, {3, 1, 5}}},
        {1689, kdj, {{1}, {2}}},
        {1690, cci, {{1}, {2}, {5}}},
        {1694, sar, {{1}, {2}}},
        {1677, macd, {{1, 1, 1}, {2, 3, 2}, {5, 3, 4}}},
        {1681, brar, {{1}, {2}}},
        {1682, vr, {{1}, {3}}},
        {1683, obv, {}},
        {1691, roc, {{1}, {3}}},
    };
    return list;
}

// A null params keeps the values the object already holds for its type. Parameters, unit and bar
// count are all in place before the caller computes.
std::unique_ptr<QMBCTechMasterObj> make(int type, const Params* params, int div, int n) {
    auto tech = std::make_unique<QMBCTechMasterObj>(nullptr, type);
    if (params) tech->m_pParamValue = *params;
    tech->m_iDiv = div;
    tech->SetValueNumber(n);
    return tech;
}

}  // namespace

// Runs each formula with its own parameters and the extra sets, two volume units and all series,
// and stops at the first value that differs.
TEST(TechReferenceTest, EveryCurveEqualsThePlainFormula) {
    const auto all = allSeries();
    for (const Formula& f : formulas()) {
        std::vector<const Params*> sets = {nullptr};
        for (const Params& p : f.params) sets.push_back(&p);
        for (const Params* params : sets)
            for (int div : {1, 100})
                for (const Series& s : all) {
                    const int n = count(s.bars);
                    auto tech = make(f.type, params, div, n);
                    // Taken from the object, so both sides run on the same numbers even when the
                    // catalogue supplies them.
                    const Params used = tech->m_pParamValue;
                    tech->CalculateValue(s.bars.data(), 0, n);
                    const Curves expected = f.reference(s.bars, used, div);
                    // The object may hold more curves than the formula produces; fewer would make
                    // the loop below read past them.
                    ASSERT_LE(static_cast<int>(expected.size()), tech->m_nCurves);
                    for (int c = 0; c < static_cast<int>(expected.size()); ++c)
                        for (int t = 0; t < n; ++t)
                            ASSERT_EQ(tech->CurveValues(c)[t], expected[c][t])
                                << "type " << f.type << " params " << ::testing::PrintToString(used) << " div " << div
                                << " series \"" << s.name << "\" curve " << c << " bar " << t;
                }
    }
}

// The comparison above means something only where the curves move: on the
// walk, MACD's DEA and histogram, BR and AR (rises and falls both in every
// window), VR, OBV and ROC take values other than 0 and the no-value mark,
// of both signs where the curve has a sign.
TEST(TechReferenceTest, TheWalkMovesEveryCurveOfTheOscillatorsCompared) {
    const struct {
        int type;
        int curve;
        bool bothSigns;
    } cases[] = {{1677, 0, true}, {1677, 1, true}, {1677, 2, true}, {1681, 0, false}, {1681, 1, false},
                 {1682, 0, false}, {1683, 0, true}, {1691, 0, true}};
    // Relies on the walk being the first entry of allSeries.
    const Bars walk = allSeries().front().bars;
    const int n = count(walk);
    for (const auto& c : cases) {
        auto tech = make(c.type, nullptr, 1, n);
        tech->CalculateValue(walk.data(), 0, n);
        int positive = 0, negative = 0;
        for (int t = 0; t < n; ++t) {
            const std::int32_t v = tech->CurveValues(c.curve)[t];
            // NV is itself a positive number and has to be excluded here; it cannot be counted as
            // negative.
            if (v != NV && v > 0) ++positive;
            if (v < 0) ++negative;
        }
        EXPECT_GT(positive, n / 10) << "type " << c.type << " curve " << c.curve;
        // Curves without a sign put n in place of their count and so pass. For the 400 bars of the
        // walk the limit is 40.
        EXPECT_GT(c.bothSigns ? negative : n, n / 10) << "type " << c.type << " curve " << c.curve << ", below 0";
    }
}

// Computing again from a later first bar keeps every value: the sliding
// sums start their windows before the first bar.
TEST(TechReferenceTest, ComputingTheTailAgainChangesNothing) {
    const auto all = allSeries();
    for (const Formula& f : formulas())
        for (const Series& s : all) {
            const int n = count(s.bars);
            auto tech = make(f.type, nullptr, 100, n);
            tech->CalculateValue(s.bars.data(), 0, n);
            const auto whole = tech->m_ppCurveValue;
            // The second run starts from what the first one left, on the same object. For a series
            // of one bar both starts are 0 and everything is computed again.
            for (int first : {n / 2, n - 1}) {
                tech->CalculateValue(s.bars.data(), first, n);
                ASSERT_EQ(tech->m_ppCurveValue, whole) << "type " << f.type << " series \"" << s.name << "\" from " << first;
            }
        }
}

// Closes near 2^31 with a small spread wrap 64-bit sums of squares many
// times over, yet the deviation fits 64 bits; closes alternating between the
// ends of the range have a deviation beyond 64 bits. Both bands come out of
// the exact deviation.
TEST(TechReferenceTest, BollOverClosesNearTheTopAndAcrossTheRange) {
    const struct {
        const char* name;
        std::function<std::int64_t(int)> close;
        std::int64_t minWidth;  // of the upper band at the last bar
    } cases[] = {
        {"near the top", [](int t) { return 2'147'000'000 + (t * 37) % 101; }, 30},
        {"across the range", [](int t) { return t % 2 ? 2'147'483'646 : 1 + t; }, 1'000'000'000},
    };
    for (const auto& c : cases) {
        Bars bars;
        // All four prices are the close, since the bands use nothing else.
        for (int t = 0; t < 200; ++t) bars.push_back(makeBar(c.close(t), c.close(t), c.close(t), c.close(t), 100));
        auto tech = make(1692, nullptr, 1, 200);
        tech->CalculateValue(bars.data(), 0, 200);
        const Curves expected = boll(bars, tech->m_pParamValue, 1);
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(tech->m_ppCurveValue[static_cast<std::size_t>(k)], expected[static_cast<std::size_t>(k)]) << c.name << " curve " << k;
        // Equality with the formula is checked above; this makes sure the band has real width and
        // is not two collapsed lines that agree. The 64-bit operand keeps the difference from
        // overflowing.
        EXPECT_GT(std::int64_t{tech->CurveValues(1)[199]} - tech->CurveValues(0)[199], c.minWidth) << c.name;
    }
}
