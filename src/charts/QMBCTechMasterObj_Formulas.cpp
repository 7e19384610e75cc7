// The indicator formulas. Sums and products run in 64 bits (or wider, or in
// double precision where the formula says so); every value goes into its
// curve saturated below the no-value mark.
#include "charts/QMBCTechMasterObj.h"

#include "charts/ChartValues.h"
#include "charts/QMBCDrawBase.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <type_traits>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

using Bar = StockCompDayDataEx;
constexpr std::int32_t NV = kNoValue;


// Two values computed side by side: each lane's arithmetic is the scalar
// arithmetic to the last bit, so a formula may pair two of its divisions
// (the divider takes two lanes in the time of one).
struct Pair {
    double lo, hi;
};
#if defined(__SSE2__)
inline __m128d lanes(Pair v) { return _mm_set_pd(v.hi, v.lo); }
inline Pair pairOf(__m128d v) {
    Pair out;
    _mm_storel_pd(&out.lo, v);
    _mm_storeh_pd(&out.hi, v);
    return out;
}
inline Pair operator+(Pair a, Pair b) { return pairOf(_mm_add_pd(lanes(a), lanes(b))); }
inline Pair operator*(Pair a, Pair b) { return pairOf(_mm_mul_pd(lanes(a), lanes(b))); }
inline Pair operator/(Pair a, Pair b) { return pairOf(_mm_div_pd(lanes(a), lanes(b))); }
#else
inline Pair operator+(Pair a, Pair b) { return {a.lo + b.lo, a.hi + b.hi}; }
inline Pair operator*(Pair a, Pair b) { return {a.lo * b.lo, a.hi * b.hi}; }
inline Pair operator/(Pair a, Pair b) { return {a.lo / b.lo, a.hi / b.hi}; }
#endif
inline Pair both(double v) { return {v, v}; }
inline Pair sqrtOf(Pair v) {
#if defined(__SSE2__)
    return pairOf(_mm_sqrt_pd(lanes(v)));
#else
    return {std::sqrt(v.lo), std::sqrt(v.hi)};
#endif
}
std::int64_t absv(std::int64_t v) { return v < 0 ? -v : v; }
// x ÷ d toward zero (d >= 1) through the floating unit, which divides
// faster: below 2^53 the rounded quotient never reaches the next whole number.
std::int64_t quotient(std::int64_t x, std::int64_t d) {
    constexpr std::int64_t kExact = std::int64_t{1} << 53;
    if (x >= kExact || x <= -kExact || d >= kExact) return x / d;
    return static_cast<std::int64_t>(static_cast<double>(x) / static_cast<double>(d));
}

// x ÷ d toward zero for one divisor d >= 1 along a running average's chain
// (where it beats the divider's latency), without a division: with l = ⌈log2 d⌉ and m = ⌊2^(63+l) / d⌋ + 1,
// ⌊|x| / d⌋ = ⌊|x| · m / 2^(63+l)⌋ for every |x| < 2^63 (Granlund and
// Montgomery's rounded-up reciprocal), a multiplication and a shift.
class ChainDivisor {
public:
    explicit ChainDivisor(std::int64_t d) : m_d(d) {
        int l = 0;
        while ((std::uint64_t{1} << l) < static_cast<std::uint64_t>(d)) ++l;
        m_shift = 63 + l;
        m_magic = static_cast<std::uint64_t>((static_cast<unsigned __int128>(1) << m_shift) / static_cast<std::uint64_t>(d)) + 1;
    }
    std::int64_t operator()(std::int64_t x) const {
        if (x == std::numeric_limits<std::int64_t>::min()) return x / m_d;
        const std::uint64_t magnitude = x < 0 ? 0 - static_cast<std::uint64_t>(x) : static_cast<std::uint64_t>(x);
        const auto q = static_cast<std::int64_t>((static_cast<unsigned __int128>(magnitude) * m_magic) >> m_shift);
        return x < 0 ? -q : q;
    }

private:
    std::int64_t m_d;
    std::uint64_t m_magic = 0;
    int m_shift = 0;
};

std::int64_t H(const Bar* p, int t) { return p[t].m_lMaxPrice; }
std::int64_t L(const Bar* p, int t) { return p[t].m_lMinPrice; }
std::int64_t C(const Bar* p, int t) { return p[t].m_lClosePrice; }
std::int64_t O(const Bar* p, int t) { return p[t].m_lOpenPrice; }

// Sums of a per-bar integer over windows: sum(a, b) of bars a..b-1.
class PrefixSum {
public:
    template <class F>
    PrefixSum(int n, F value) : m_sum(static_cast<std::size_t>(n) + 1, 0) {
        for (int t = 0; t < n; ++t) m_sum[static_cast<std::size_t>(t) + 1] = m_sum[static_cast<std::size_t>(t)] + value(t);
    }
    std::int64_t sum(int a, int b) const { return m_sum[static_cast<std::size_t>(b)] - m_sum[static_cast<std::size_t>(a)]; }

private:
    std::vector<std::int64_t> m_sum;
};

void highLow(const Bar* p, int from, int to, std::int64_t& hh, std::int64_t& ll) {
    hh = H(p, from);
    ll = L(p, from);
    for (int t = from + 1; t <= to; ++t) {
        hh = std::max(hh, H(p, t));
        ll = std::min(ll, L(p, t));
    }
}

// The whole averages (sum ÷ n, saturated) of a per-bar value over the n
// bars ending at each bar from..to-1, NV before bar n-1. The window's sum
// slides in 64 bits.
template <class F>
void slidingAverages(F value, int n, int from, int to, std::int32_t* out) {
    const int first = std::max(from, n - 1);
    std::fill(out + from, out + std::max(from, std::min(first, to)), NV);
    std::int64_t sum = 0;
    for (int t = first - n + 1; t < first && t < to; ++t) sum += value(t);
    int j = first;
    // Two bars' divisions together, as quotient() divides: each sum is below
    // n · 2^32, a whole number the double unit holds while n < 2^21.
    for (; j + 1 < to && n < (1 << 21); j += 2) {
        sum += value(j);
        const std::int64_t ending = sum;
        sum -= value(j - n + 1);
        sum += value(j + 1);
        const Pair averages = Pair{static_cast<double>(ending), static_cast<double>(sum)} / both(n);
        out[j] = clampValue(static_cast<std::int64_t>(averages.lo));
        out[j + 1] = clampValue(static_cast<std::int64_t>(averages.hi));
        sum -= value(j - n + 2);
    }
    for (; j < to; ++j) {
        sum += value(j);
        out[j] = clampValue(quotient(sum, n));
        sum -= value(j - n + 1);
    }
}

// Truncated averages of the n values ending at each bar from..to-1 (from >=
// n-1), over values as stored. The window's sum slides in 64 bits: exact, so
// it equals the sum added up in double precision (whole numbers below 2^53;
// the windows are far shorter than 2^22 values).
void windowAverages(const std::int32_t* values, int n, int from, int to, std::int32_t* out) {
    if (from >= to) return;
    std::int64_t sum = 0;
    for (int t = from - n + 1; t < from; ++t) sum += values[t];
    int a = from;
    // Two bars' divisions together.
    for (; a + 1 < to; a += 2) {
        sum += values[a];
        const std::int64_t ending = sum;
        sum -= values[a - n + 1];
        sum += values[a + 1];
        const Pair averages = Pair{static_cast<double>(ending), static_cast<double>(sum)} / both(n);
        out[a] = truncValue(averages.lo);
        out[a + 1] = truncValue(averages.hi);
        sum -= values[a - n + 2];
    }
    for (; a < to; ++a) {
        sum += values[a];
        out[a] = truncValue(static_cast<double>(sum) / n);
        sum -= values[a - n + 1];
    }
}

// The sums of the n values ending at each bar from..to-1 (from >= n-1), each
// added first to last from 0 as a plain loop would (so each is that loop's
// double, bit for bit), eight windows side by side.
void orderedWindowSums(const double* v, int n, int from, int to, double* out) {
    constexpr int kLanes = 8;
    int a = from;
    for (; a + kLanes <= to; a += kLanes) {
        double s[kLanes] = {};
        const double* w = v + a - n + 1;
        for (int i = 0; i < n; ++i)
            for (int k = 0; k < kLanes; ++k) s[k] += w[i + k];
        for (int k = 0; k < kLanes; ++k) out[a + k] = s[k];
    }
    for (; a < to; ++a) {
        double s = 0;
        for (int t = a - n + 1; t <= a; ++t) s += v[t];
        out[a] = s;
    }
}

// Σ |trunc(v[i] − mean)| over n values. The truncated deviations are whole
// numbers, so their sum is exact in any order: two at a time through 32-bit
// truncation while every deviation fits it, else one at a time in 64 bits.
// withinReach: the caller knows every deviation is below 2^31 in size.
std::int64_t truncatedDeviation(const double* v, int n, double mean, bool withinReach) {
#if defined(__SSE2__)
    if (withinReach && n < (1 << 20)) {
        const __m128d m = _mm_set1_pd(mean), sign = _mm_set1_pd(-0.0);
        __m128d sum = _mm_setzero_pd();
        int i = 0;
        for (; i + 2 <= n; i += 2)
            sum = _mm_add_pd(sum, _mm_andnot_pd(sign, _mm_cvtepi32_pd(_mm_cvttpd_epi32(_mm_sub_pd(_mm_loadu_pd(v + i), m)))));
        double parts[2];
        _mm_storeu_pd(parts, sum);
        auto total = static_cast<std::int64_t>(parts[0]) + static_cast<std::int64_t>(parts[1]);
        for (; i < n; ++i) total += absv(static_cast<std::int64_t>(v[i] - mean));
        return total;
    }
    const __m128d m = _mm_set1_pd(mean);
    const __m128i outside = _mm_set1_epi32(std::numeric_limits<std::int32_t>::min());
    const __m128d sign = _mm_set1_pd(-0.0);
    __m128d sum = _mm_setzero_pd();
    __m128i beyond = _mm_setzero_si128();
    int i = 0;
    // Past 2^20 values the lanes' sums could pass 2^53.
    for (; i + 2 <= n && n < (1 << 20); i += 2) {
        const __m128i whole = _mm_cvttpd_epi32(_mm_sub_pd(_mm_loadu_pd(v + i), m));
        beyond = _mm_or_si128(beyond, _mm_cmpeq_epi32(whole, outside));
        sum = _mm_add_pd(sum, _mm_andnot_pd(sign, _mm_cvtepi32_pd(whole)));
    }
    if (_mm_movemask_epi8(beyond) == 0 && n < (1 << 20)) {
        double lanes[2];
        _mm_storeu_pd(lanes, sum);
        auto total = static_cast<std::int64_t>(lanes[0]) + static_cast<std::int64_t>(lanes[1]);
        for (; i < n; ++i) total += absv(static_cast<std::int64_t>(v[i] - mean));
        return total;
    }
#endif
    std::int64_t total = 0;
    for (int j = 0; j < n; ++j) total += absv(static_cast<std::int64_t>(v[j] - mean));
    return total;
}

// The highest high and lowest low of the n bars ending at each bar (over
// the bars so far before bar n-1). Blocks of n bars keep their running
// extremes from both ends; a window is the tail of one block and the head
// of the next, so each bar costs three comparisons a side whatever n is.
struct WindowHighLow {
    WindowHighLow(const Bar* p, int count, int n)
        : hh(static_cast<std::size_t>(std::max(count, 0))), ll(static_cast<std::size_t>(std::max(count, 0))) {
        if (n < 1 || count < 1) return;
        std::vector<std::int32_t> tailH(static_cast<std::size_t>(count)), tailL(static_cast<std::size_t>(count));
        std::int32_t *headH = hh.data(), *headL = ll.data(), *tH = tailH.data(), *tL = tailL.data();
        for (int b = 0; b < count; b += n) {
            const int e = std::min(count - b, n) + b;
            headH[b] = p[b].m_lMaxPrice;
            headL[b] = p[b].m_lMinPrice;
            for (int t = b + 1; t < e; ++t) {
                headH[t] = std::max(headH[t - 1], p[t].m_lMaxPrice);
                headL[t] = std::min(headL[t - 1], p[t].m_lMinPrice);
            }
            tH[e - 1] = p[e - 1].m_lMaxPrice;
            tL[e - 1] = p[e - 1].m_lMinPrice;
            for (int t = e - 2; t >= b; --t) {
                tH[t] = std::max(tH[t + 1], p[t].m_lMaxPrice);
                tL[t] = std::min(tL[t + 1], p[t].m_lMinPrice);
            }
        }
        for (int t = n; t < count; ++t) {
            headH[t] = std::max(headH[t], tH[t - n + 1]);
            headL[t] = std::min(headL[t], tL[t - n + 1]);
        }
    }
    std::vector<std::int32_t> hh, ll;
};

}  // namespace

// ---- Moving averages, fund copies ----

void QMBCTechMasterObj::CalculateValuePKLine(const Bar* p, int nStart, int nEnd) {
    if (!InValues(nStart, nEnd)) return;
    for (int i = 0; i < m_nCurves && i < m_nParams; ++i) {
        const int n = m_pParamValue[static_cast<std::size_t>(i)];
        std::int32_t* out = CurveValues(i);
        if (n < 1) std::fill(out + nStart, out + nEnd, NV);
        else slidingAverages([p](int t) { return C(p, t); }, n, nStart, nEnd, out);
    }
}

void QMBCTechMasterObj::CalculateValueVolume(const Bar* p, int nStart, int nEnd) {
    if (!InValues(nStart, nEnd)) return;
    const std::uint32_t div = VolumeDivisor();
    auto volume = [p, div](int t) { return static_cast<std::int64_t>(div == 1 ? p[t].m_lTotal : p[t].m_lTotal / div); };
    for (int i = 0; i < m_nCurves && i < m_nParams; ++i) {
        const int n = m_pParamValue[static_cast<std::size_t>(i)];
        if (n >= 1) slidingAverages(volume, n, nStart, nEnd, CurveValues(i));
    }
}

void QMBCTechMasterObj::CalculateValueVolume_OutFund(const Bar* p, int nStart, int nEnd) {
    if (!InValues(nStart, nEnd) || m_nCurves < 1) return;
    for (int k = 0; k < nEnd - nStart; ++k) CurveValues(0)[nStart + k] = p[k].m_lClosePrice;
}

void QMBCTechMasterObj::CalculateValueVolume_OutFund_HB(const Bar* p, int nStart, int nEnd) {
    if (!InValues(nStart, nEnd) || m_nCurves < 2) return;
    auto decode = [](std::uint32_t word) {
        const auto magnitude = static_cast<std::int32_t>(word & 0x0FFFFFFF);
        return word > 0x0FFFFFFF ? -magnitude : magnitude;
    };
    for (int k = 0; k < nEnd - nStart; ++k) {
        CurveValues(0)[nStart + k] = decode(static_cast<std::uint32_t>(p[k].m_lClosePrice));
        CurveValues(1)[nStart + k] = decode(p[k].m_lTotal);
    }
}

// ---- Trend and price-band formulas ----

void QMBCTechMasterObj::CalculateValueMACD(const Bar* p, int nStart, int nEnd) {
    if (!InValues(nStart, nEnd) || !ParamsValid() || m_nCurves < 3) return;
    const int S = m_pParamValue[0], Lp = m_pParamValue[1], M = m_pParamValue[2];
    const int U = Lp + M - 2;
    std::int32_t *dif = CurveValues(0), *dea = CurveValues(1), *bar = CurveValues(2);
    double sumS = 0, sumL = 0, eS = 0, eL = 0, difV = 0, acc = 0, deaV = 0;
    for (int t = 0; t < nEnd; ++t) {
        const double P = (static_cast<double>(H(p, t)) + static_cast<double>(L(p, t)) + 2.0 * static_cast<double>(C(p, t))) * 0.25;
        if (t < S - 1) sumS += P;
        else if (t == S - 1) eS = (sumS + P) / S;
        else eS = eS + (P - eS) * 0.1538;
        if (t < Lp - 1) {
            sumL += P;
            dif[t] = dea[t] = bar[t] = NV;
            continue;
        }
        if (t == Lp - 1) {
            eL = (sumL + P) / Lp;
            difV = eS - eL;
            dif[t] = roundValue(difV);
            dea[t] = bar[t] = NV;
            acc = difV;
            continue;
        }
        eL = eL + (P - eL) * 0.0741;
        difV = eS - eL;
        dif[t] = roundValue(difV);
        if (t < U) {
            acc += difV;
            dea[t] = bar[t] = NV;
            continue;
        }
        if (t == U) deaV = (acc + difV) / M;
        else deaV = deaV + (difV - deaV) * 0.2;
        dea[t] = roundValue(deaV);
        bar[t] = roundValue(2 * (difV - deaV));
    }
}

void QMBCTechMasterObj::CalculateValueDMA(const Bar* p, int nStart, int nEnd) {
    if (!InValues(nStart, nEnd) || !ParamsValid() || m_nCurves < 2) return;
    if (m_pParamValue[1] < m_pParamValue[0]) std::swap(m_pParamValue[0], m_pParamValue[1]);
    const int S = m_pParamValue[0], Lp = m_pParamValue[1];
    std::int32_t *dma = CurveValues(0), *ama = CurveValues(1);
    // The short and the long window's sums slide; their averages' divisions pair.
    const int first = std::max(nStart, Lp - 1);
    for (int a = nStart; a < std::min(first, nEnd); ++a) dma[a] = ama[a] = NV;
    std::int64_t shortSum = 0, longSum = 0;
    for (int t = first - Lp + 1; t < first && t < nEnd; ++t) {
        longSum += C(p, t);
        if (t > first - S) shortSum += C(p, t);
    }
    for (int a = first; a < nEnd; ++a) {
        shortSum += C(p, a);
        longSum += C(p, a);
        const Pair averages = Pair{static_cast<double>(shortSum), static_cast<double>(longSum)} / Pair{double(S), double(Lp)};
        dma[a] = truncValue(averages.lo - averages.hi);
        if (a < S + Lp - 2) ama[a] = NV;
        shortSum -= C(p, a - S + 1);
        longSum -= C(p, a - Lp + 1);
    }
    windowAverages(dma, S, std::max(nStart, S + Lp - 2), nEnd, ama);
}

void QMBCTechMasterObj::CalculateValueTRIX(const Bar* p, int nStart, int nEnd) {
    if (!InValues(nStart, nEnd) || !ParamsValid() || m_nCurves < 2) return;
    if (m_pParamValue[0] < m_pParamValue[1]) std::swap(m_pParamValue[0], m_pParamValue[1]);
    const int N = m_pParamValue[0], M = m_pParamValue[1];
    // (d · 2) / k is d / (k / 2) to the last bit: doubling and halving are
    // exact and both divisions round the same quotient. One step less on
    // each running average's chain.
    const float halfK = static_cast<float>(N + 1) / 2;
    std::int32_t *trix = CurveValues(0), *tma = CurveValues(1);
    float e1 = static_cast<float>(C(p, 0)), e2 = e1;
    std::int32_t triple = static_cast<std::int32_t>(C(p, 0));  // the stored triple average of the bar before
    trix[0] = NV;
    for (int t = 1; t < nEnd; ++t) {
        const auto c = static_cast<float>(C(p, t));
        e1 = e1 + (c - e1) / halfK;
        e2 = e2 + (e1 - e2) / halfK;
        const auto prev = static_cast<float>(triple);
        const std::int32_t next = truncValue(prev + (e2 - prev) / halfK);
        // A triple average of 0 has no rate.
        trix[t] = (t < N - 1 || triple == 0) ? NV : truncValue((static_cast<float>(next) - prev) / prev * 100000.0f);
        triple = next;
    }
    // The window's sum and its count of bars without TRIX slide along.
    std::int64_t sum = 0;
    int missing = 0;
    for (int t = 0; t < nEnd; ++t) {
        if (trix[t] == NV) ++missing;
        else sum += trix[t];
        if (t >= M) {
            if (trix[t - M] == NV) --missing;
            else sum -= trix[t - M];
        }
        if (t >= nStart) tma[t] = (t < N + M - 2 || missing > 0) ? NV : truncValue(static_cast<double>(sum) / M);
    }
}

void QMBCTechMasterObj::CalculateValueBOLL(const Bar* p, int nStart, int nEnd) {
    if (!InValues(nStart, nEnd) || !ParamsValid() || m_nCurves < 3) return;
    const int N = m_pParamValue[0], k = m_pParamValue[1];
    std::int32_t *mid = CurveValues(0), *up = CurveValues(1), *down = CurveValues(2);
    // Sums of squares kept exactly, so each window's deviation costs the same whatever N is:
    // sum (c - mb)^2 = sum c^2 - 2 mb sum c + N mb^2. MB lies between the
    // window's lowest and highest close, so the sum stays below N times the
    // squared range of the closes; while that is below 2^63, 64-bit sums
    // taken modulo 2^64 give it exactly, else 128-bit ones do. Both sums slide.
    const int first = std::max(nStart, N - 1);
    for (int a = nStart; a < std::min(first, nEnd); ++a) mid[a] = up[a] = down[a] = NV;
    auto bands = [&](auto zero) {
        using Sum = decltype(zero);
        std::int64_t sum = 0;
        Sum squares = 0;
        for (int t = first - N + 1; t < first && t < nEnd; ++t) {
            sum += C(p, t);
            squares += static_cast<Sum>(C(p, t)) * static_cast<Sum>(C(p, t));
        }
        // The window ending at a: its sums, then the bar leaving them.
        auto take = [&](int a, std::int64_t& windowSum, Sum& windowSquares) {
            const auto c = static_cast<Sum>(C(p, a));
            sum += C(p, a);
            squares += c * c;
            windowSum = sum;
            windowSquares = squares;
            const auto out = static_cast<Sum>(C(p, a - N + 1));
            sum -= C(p, a - N + 1);
            squares -= out * out;
        };
        auto deviationOf = [&](std::int64_t windowSum, Sum windowSquares, std::int32_t mb) {
            const Sum exact = windowSquares - 2 * static_cast<Sum>(mb) * static_cast<Sum>(windowSum) +
                              static_cast<Sum>(N) * static_cast<Sum>(mb) * static_cast<Sum>(mb);
            if constexpr (std::is_same_v<Sum, std::uint64_t>) return static_cast<double>(static_cast<std::int64_t>(exact));
            else return static_cast<double>(exact);
        };
        auto store = [&](int a, std::int32_t mb, std::int64_t band) {
            mid[a] = mb;
            up[a] = clampValue(mb + band);
            down[a] = clampValue(mb - band);
        };
        int a = first;
        // Two bars' divisions and roots together.
        for (; a + 1 < nEnd; a += 2) {
            std::int64_t sumA = 0, sumB = 0;
            Sum squaresA = 0, squaresB = 0;
            take(a, sumA, squaresA);
            take(a + 1, sumB, squaresB);
            const Pair means = Pair{static_cast<double>(sumA), static_cast<double>(sumB)} / both(N);
            const std::int32_t mbA = truncValue(means.lo), mbB = truncValue(means.hi);
            const Pair widths =
                sqrtOf(Pair{deviationOf(sumA, squaresA, mbA), deviationOf(sumB, squaresB, mbB)} / both(N)) * both(k);
            store(a, mbA, truncValue(widths.lo));
            store(a + 1, mbB, truncValue(widths.hi));
        }
        for (; a < nEnd; ++a) {
            std::int64_t windowSum = 0;
            Sum windowSquares = 0;
            take(a, windowSum, windowSquares);
            const std::int32_t mb = truncValue(static_cast<double>(windowSum) / N);
            store(a, mb, truncValue(std::sqrt(deviationOf(windowSum, windowSquares, mb) / N) * k));
        }
    };
    std::int64_t lowest = C(p, 0), highest = lowest;
    for (int t = 1; t < nEnd; ++t) {
        lowest = std::min(lowest, C(p, t));
        highest = std::max(highest, C(p, t));
    }
    const auto range = static_cast<double>(highest - lowest);
    if (range * range * N < 0x1p62) bands(std::uint64_t{0});
    else bands(__int128{0});
}

void QMBCTechMasterObj::CalculateValueMIKE(const Bar* p, int nStart, int nEnd) {
    if (!InValues(nStart, nEnd) || !ParamsValid() || m_nCurves < 7) return;
    const std::int64_t N = m_pParamValue[0];
    const WindowHighLow window(p, nEnd, static_cast<int>(N));
    auto typical = [p](int t) { return (H(p, t) + L(p, t) + C(p, t)) / 3; };
    std::int32_t* out[7];
    for (int i = 0; i < 7; ++i) out[i] = CurveValues(i);
    // (X + k·N) ÷ N from X = q·N + r (toward zero, r of X's sign): q + k,
    // moved one toward zero where the sum's sign differs from r's.
    // Without branches: the remainders' signs follow the prices.
    auto shifted = [](std::int64_t q, std::int64_t r, std::int64_t k) {
        const std::int64_t v = q + k;
        return v + static_cast<std::int64_t>((r > 0) & (v < 0)) - static_cast<std::int64_t>((r < 0) & (v > 0));
    };
    const int first = static_cast<int>(std::max<std::int64_t>(nStart, N));
    for (auto* curve : out) std::fill(curve + nStart, curve + std::max(nStart, std::min(first, nEnd)), 0);
    // The sum of the N bars before a, sliding.
    std::int64_t s = 0;
    for (int t = first - static_cast<int>(N); t < first - 1 && t < nEnd; ++t) s += typical(t);
    int a = first;
#if defined(__SSE2__)
    // Two bars at a time in double lanes. Every value here is a whole number
    // below 2^53 (S below N · 2^31, the levels below 2^34), so the lanes
    // compute each exactly; S ÷ N, an average price, truncates through 32 bits.
    if (N < (std::int64_t{1} << 21)) {
        const __m128d n = _mm_set1_pd(static_cast<double>(N)), minusN = _mm_set1_pd(-static_cast<double>(N));
        const __m128d one = _mm_set1_pd(1.0), zero = _mm_setzero_pd();
        const __m128d low = _mm_set1_pd(-2147483648.0), high = _mm_set1_pd(static_cast<double>(NV - 1));
        auto shiftedPair = [&](__m128d q, __m128d r, __m128d k) {
            const __m128d v = _mm_add_pd(q, k);
            const __m128d up = _mm_and_pd(_mm_and_pd(_mm_cmpgt_pd(r, zero), _mm_cmplt_pd(v, zero)), one);
            const __m128d down = _mm_and_pd(_mm_and_pd(_mm_cmplt_pd(r, zero), _mm_cmpgt_pd(v, zero)), one);
            return _mm_sub_pd(_mm_add_pd(v, up), down);
        };
        auto store = [&](std::int32_t* curve, int at, __m128d v) {
            const __m128i whole = _mm_cvttpd_epi32(_mm_min_pd(_mm_max_pd(v, low), high));
            _mm_storel_epi64(reinterpret_cast<__m128i*>(curve + at), whole);
        };
        for (; a + 1 < nEnd; a += 2) {
            s += typical(a - 1);
            const std::int64_t ending = s;
            s -= typical(a - static_cast<int>(N));
            s += typical(a);
            const __m128d S = _mm_set_pd(static_cast<double>(s), static_cast<double>(ending));
            s -= typical(a + 1 - static_cast<int>(N));
            const __m128d hh = _mm_cvtepi32_pd(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(&window.hh[static_cast<std::size_t>(a) - 1])));
            const __m128d ll = _mm_cvtepi32_pd(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(&window.ll[static_cast<std::size_t>(a) - 1])));
            const __m128d q = _mm_cvtepi32_pd(_mm_cvttpd_epi32(_mm_div_pd(S, n)));
            const __m128d r = _mm_sub_pd(S, _mm_mul_pd(q, n));
            const __m128d twice = _mm_add_pd(r, r);
            const __m128d carry = _mm_sub_pd(_mm_and_pd(_mm_cmpge_pd(twice, n), one), _mm_and_pd(_mm_cmple_pd(twice, minusN), one));
            const __m128d q2 = _mm_add_pd(_mm_add_pd(q, q), carry), r2 = _mm_sub_pd(twice, _mm_mul_pd(carry, n));
            const __m128d range = _mm_sub_pd(hh, ll);
            store(out[0], a, shiftedPair(q2, r2, _mm_sub_pd(zero, ll)));
            store(out[1], a, shiftedPair(q, r, range));
            store(out[2], a, _mm_sub_pd(_mm_add_pd(hh, hh), ll));
            store(out[3], a, shiftedPair(q2, r2, _mm_sub_pd(zero, hh)));
            store(out[4], a, shiftedPair(q, r, _mm_sub_pd(zero, range)));
            store(out[5], a, _mm_sub_pd(_mm_add_pd(ll, ll), hh));
            out[6][a] = static_cast<std::int32_t>(C(p, a));
            out[6][a + 1] = static_cast<std::int32_t>(C(p, a + 1));
        }
    }
#endif
    for (; a < nEnd; ++a) {
        s += typical(a - 1);
        const std::int64_t hh = window.hh[static_cast<std::size_t>(a) - 1], ll = window.ll[static_cast<std::size_t>(a) - 1];
        // One division for S ÷ N; 2S ÷ N follows from its remainder.
        const std::int64_t q = quotient(s, N), r = s - q * N;
        const std::int64_t carry = static_cast<std::int64_t>(2 * r >= N) - static_cast<std::int64_t>(2 * r <= -N);
        const std::int64_t q2 = 2 * q + carry, r2 = 2 * r - carry * N;
        out[0][a] = clampValue(shifted(q2, r2, -ll));
        out[1][a] = clampValue(shifted(q, r, hh - ll));
        out[2][a] = clampValue(2 * hh - ll);
        out[3][a] = clampValue(shifted(q2, r2, -hh));
        out[4][a] = clampValue(shifted(q, r, ll - hh));
        out[5][a] = clampValue(2 * ll - hh);
        out[6][a] = static_cast<std::int32_t>(C(p, a));
        s -= typical(a - static_cast<int>(N));
    }
}

void QMBCTechMasterObj::CalculateValueSAR(const Bar* p, int nStart, int nEnd) {
    if (!InValues(nStart, nEnd) || !ParamsValid() || m_nCurves < 4) return;
    const int N = m_pParamValue[0];
    std::int32_t *sar = CurveValues(0), *dirs = CurveValues(1), *up = CurveValues(2), *down = CurveValues(3);
    double af = -1;
    std::int32_t lastSar = NV;  // the value of the bar before
    int dir = 1;
    std::int64_t ep = 0;
    for (int t = 0; t < nEnd; ++t) {
        if (t < N) {
            sar[t] = dirs[t] = NV;
            continue;
        }
        if (af < 0) {
            std::int64_t hh = 0, ll = 0;
            highLow(p, t - N, t - 1, hh, ll);
            dirs[t] = dir;
            sar[t] = clampValue(dir == 1 ? ll : hh);
            lastSar = sar[t];
            ep = hh;
            af = 0;
            continue;
        }
        std::int64_t h = 0;
        for (int i = t - N - 1; i <= t - 2; ++i) h = std::max(h, H(p, i));
        if (h != ep) {
            af += 0.02;
            ep = h;
        }
        if (dir == 1 && af < 0.02) af = 0.02;
        if (!(af < 0.2)) af = 0.2;
        const double prev = lastSar;
        sar[t] = truncValue(prev + af * (static_cast<double>(h) - prev));
        lastSar = sar[t];
        const int next = sar[t] <= C(p, t - 1) ? 1 : 0;
        dirs[t] = next;
        if (next != dir) af = -1;
        dir = next;
    }
    for (int t = 0; t < nEnd; ++t) {
        up[t] = down[t] = sar[t];
        if (sar[t] == NV || dirs[t] == NV || sar[t] < 1) up[t] = down[t] = NV;
        else if (dirs[t] == 1) down[t] = NV;
        else up[t] = NV;
    }
}

void QMBCTechMasterObj::CalculateValueCR(const Bar* p, int nStart, int nEnd) {
    if (!InValues(nStart, nEnd) || !ParamsValid() || m_nCurves < 5) return;
    const int N = m_pParamValue[0];
    auto mid = [p](int t) { return (H(p, t) + L(p, t) + C(p, t)) / 3; };
    // Each bar's rise above and fall below the mid price before it once; the window sums slide.
    std::vector<std::int64_t> rise(static_cast<std::size_t>(nEnd), 0), fall(rise);
    std::int64_t lastMid = mid(0);
    for (int t = 1; t < nEnd; ++t) {
        rise[static_cast<std::size_t>(t)] = std::max<std::int64_t>(0, H(p, t) - lastMid);
        fall[static_cast<std::size_t>(t)] = std::max<std::int64_t>(0, lastMid - L(p, t));
        lastMid = mid(t);
    }
    std::int32_t* cr = CurveValues(0);
    std::int64_t ups = 0, downs = 0;
    for (int i = 0; i < nEnd; ++i) {
        ups += rise[static_cast<std::size_t>(i)];
        downs += fall[static_cast<std::size_t>(i)];
        if (i < N) {
            cr[i] = NV;
            continue;
        }
        ups -= rise[static_cast<std::size_t>(i - N)];
        downs -= fall[static_cast<std::size_t>(i - N)];
        const auto u = static_cast<double>(ups), d = static_cast<double>(downs);
        cr[i] = d == 0 ? 0 : truncValue(u / d * 10000);
    }
    // CR has values from bar N on: a window of n bars ending at j holds only values from j = N + n - 1.
    for (int line = 1; line <= 4; ++line) {
        const int n = m_pParamValue[static_cast<std::size_t>(line)];
        const int shift = static_cast<int>(n / 2.5 + 1);
        const int first = N + n - 1;  // the first bar with an average
        std::int32_t* out = CurveValues(line);
        const int from = std::max(nStart, first + shift);
        std::fill(out + nStart, out + std::max(nStart, std::min(from, nEnd)), NV);
        std::int64_t sum = 0;
        for (int j = from - shift - n + 1; j < from - shift && from < nEnd; ++j) sum += cr[j];
        for (int k = from; k < nEnd; ++k) {
            const int j = k - shift;
            sum += cr[j];
            out[k] = truncValue(static_cast<float>(sum) / static_cast<float>(n));
            sum -= cr[j - n + 1];
        }
    }
}

void QMBCTechMasterObj::CalculateValueEXPMA(const Bar* p, int nStart, int nEnd) {
    if (!InValues(nStart, nEnd) || !ParamsValid()) return;
    // The curves step side by side, two at a time: their divisions overlap.
    const int curves = std::min(m_nCurves, m_nParams);
    for (int j = 0; j < curves; j += 2) {
        const bool pair = j + 1 < curves;
        const ChainDivisor k0(std::int64_t{m_pParamValue[static_cast<std::size_t>(j)]} + 1);
        const ChainDivisor k1(std::int64_t{m_pParamValue[static_cast<std::size_t>(pair ? j + 1 : j)]} + 1);
        std::int32_t* out0 = CurveValues(j);
        std::int32_t* out1 = pair ? CurveValues(j + 1) : nullptr;
        std::int64_t e0 = C(p, 0), e1 = e0;
        out0[0] = clampValue(e0);
        if (out1) out1[0] = clampValue(e1);
        for (int t = 1; t < nEnd; ++t) {
            e0 = e0 + k0((C(p, t) - e0) * 2);
            e1 = e1 + k1((C(p, t) - e1) * 2);
            out0[t] = clampValue(e0);
            if (out1) out1[t] = clampValue(e1);
        }
    }
}

// ---- Oscillators ----

void QMBCTechMasterObj::CalculateValueDMI(const Bar* p, int nStart, int nEnd) {
    if (!InValues(nStart, nEnd) || !ParamsValid() || m_nCurves < 4) return;
    const int N = m_pParamValue[0];
    // Each bar's true range and directional moves once; the window sums slide.
    std::vector<std::int64_t> trueRange(static_cast<std::size_t>(nEnd), 0), plus(trueRange), minus(trueRange);
    for (int t = 1; t < nEnd; ++t) {
        const std::int64_t pc = C(p, t - 1);
        trueRange[static_cast<std::size_t>(t)] = std::max({absv(H(p, t) - L(p, t)), absv(H(p, t) - pc), absv(L(p, t) - pc)});
        const std::int64_t up = std::max<std::int64_t>(0, H(p, t) - H(p, t - 1));
        const std::int64_t down = std::max<std::int64_t>(0, L(p, t - 1) - L(p, t));
        plus[static_cast<std::size_t>(t)] = up > down ? up : 0;
        minus[static_cast<std::size_t>(t)] = down > up ? down : 0;
    }
    std::int32_t *pdi = CurveValues(0), *mdi = CurveValues(1), *adx = CurveValues(2), *adxr = CurveValues(3);
    // |+DI - -DI| · 10000 stays below 2^46: the quotient is exact in double precision.
    auto dx = [&](int t) -> std::int64_t {
        const std::int64_t sum = absv(static_cast<std::int64_t>(pdi[t]) + mdi[t]);
        return sum == 0 ? 0 : quotient(absv(static_cast<std::int64_t>(pdi[t]) - mdi[t]) * 10000, sum);
    };
    std::int64_t sumTR = 0, sumPlus = 0, sumMinus = 0, lastAdx = 0;
    // The ADX runs on from bar 2N, so the lines are computed from bar 0.
    for (int a = 0; a < nEnd; ++a) {
        const auto in = static_cast<std::size_t>(a);
        sumTR += trueRange[in];
        sumPlus += plus[in];
        sumMinus += minus[in];
        if (a < N) {
            pdi[a] = mdi[a] = NV;
        } else {
            const auto out = static_cast<std::size_t>(a - N);
            sumTR -= trueRange[out];
            sumPlus -= plus[out];
            sumMinus -= minus[out];
            if (sumTR == 0) {
                pdi[a] = mdi[a] = 0;
            } else {
                pdi[a] = truncValue(static_cast<double>(sumPlus) * 10000 / static_cast<double>(sumTR));
                mdi[a] = truncValue(static_cast<double>(sumMinus) * 10000 / static_cast<double>(sumTR));
            }
        }
        if (a < 2 * N) {
            adx[a] = NV;
        } else if (a == 2 * N) {
            std::int64_t s = 0;
            for (int t = a - N + 1; t <= a; ++t)
                if (static_cast<std::int64_t>(pdi[t]) + mdi[t] != 0) s += dx(t);
            adx[a] = truncValue(static_cast<double>(s) / N);
            lastAdx = adx[a];
        } else {
            // The smoothing's numerator is a whole number below 2^53, so its
            // double quotient truncates to the integer quotient.
            adx[a] = clampValue((dx(a) + lastAdx * (N - 1)) / N);
            lastAdx = adx[a];
        }
        adxr[a] = a < 3 * N ? NV : truncValue((static_cast<double>(adx[a]) + adx[a - N]) * 0.5);
    }
}

void QMBCTechMasterObj::CalculateValueBRAR(const Bar* p, int nStart, int nEnd) {
    if (!InValues(nStart, nEnd) || !ParamsValid() || m_nCurves < 2) return;
    const int N = m_pParamValue[0];
    // Each bar's four moves, positive parts only; the window sums slide.
    struct Moves {
        std::int64_t brU, brD, arU, arD;
    };
    auto moves = [p](int t) {
        auto positive = [](std::int64_t v) { return std::max<std::int64_t>(0, v); };
        const std::int64_t pc = t == 0 ? 0 : C(p, t - 1);
        return Moves{t == 0 ? 0 : positive(H(p, t) - pc), t == 0 ? 0 : positive(pc - L(p, t)),
                     positive(H(p, t) - O(p, t)), positive(O(p, t) - L(p, t))};
    };
    auto ratio = [](std::int64_t u, std::int64_t d) {
        return (u == 0 || d == 0) ? 0 : truncValue(static_cast<double>(u) * 20000 / static_cast<double>(d));
    };
    std::int32_t *br = CurveValues(0), *ar = CurveValues(1);
    const int first = std::max(nStart, N);
    std::fill(br + nStart, br + std::max(nStart, std::min(first, nEnd)), NV);
    std::fill(ar + nStart, ar + std::max(nStart, std::min(first, nEnd)), NV);
    Moves sum{0, 0, 0, 0};
    for (int t = first - N + 1; t < first && t < nEnd; ++t) {
        const Moves m = moves(t);
        sum = {sum.brU + m.brU, sum.brD + m.brD, sum.arU + m.arU, sum.arD + m.arD};
    }
    for (int a = first; a < nEnd; ++a) {
        const Moves in = moves(a);
        sum = {sum.brU + in.brU, sum.brD + in.brD, sum.arU + in.arU, sum.arD + in.arD};
        br[a] = ratio(sum.brU, sum.brD);
        ar[a] = ratio(sum.arU, sum.arD);
        const Moves out = moves(a - N + 1);
        sum = {sum.brU - out.brU, sum.brD - out.brD, sum.arU - out.arU, sum.arD - out.arD};
    }
}

void QMBCTechMasterObj::CalculateValueVR(const Bar* p, int nStart, int nEnd) {
    if (!InValues(nStart, nEnd) || !ParamsValid() || m_nCurves < 1) return;
    const int N = m_pParamValue[0];
    const std::uint32_t div = VolumeDivisor();
    // Each bar's volume goes to the rising, falling or even sum; the sums slide.
    struct Parts {
        std::int64_t up, down, even;
    };
    auto parts = [p, div](int t) {
        if (t == 0) return Parts{0, 0, 0};
        const std::int64_t move = C(p, t) - C(p, t - 1);
        const auto v = static_cast<std::int64_t>(p[t].m_lTotal / div);
        return Parts{move > 0 ? v : 0, move < 0 ? v : 0, move == 0 ? v : 0};
    };
    std::int32_t* vr = CurveValues(0);
    const int first = std::max(nStart, N);
    std::fill(vr + nStart, vr + std::max(nStart, std::min(first, nEnd)), NV);
    Parts sum{0, 0, 0};
    for (int t = first - N + 1; t < first && t < nEnd; ++t) {
        const Parts in = parts(t);
        sum = {sum.up + in.up, sum.down + in.down, sum.even + in.even};
    }
    for (int a = first; a < nEnd; ++a) {
        const Parts in = parts(a);
        sum = {sum.up + in.up, sum.down + in.down, sum.even + in.even};
        const double u = static_cast<double>(sum.up), d = static_cast<double>(sum.down), e = static_cast<double>(sum.even);
        vr[a] = d + e * 0.5 == 0 ? 0 : truncValue((u + e * 0.5) * 10000 / (d + e * 0.5));
        const Parts out = parts(a - N + 1);
        sum = {sum.up - out.up, sum.down - out.down, sum.even - out.even};
    }
}

// One scale for the whole series: millions of volume × price, or hundreds of
// millions when any bar's product would not fit the smaller scale.
void QMBCTechMasterObj::CalculateValueOBV(const Bar* p, int nStart, int nEnd) {
    if (!InValues(nStart, nEnd) || m_nCurves < 1) return;
    double scale = 1000000;
    for (int a = 1; a < nEnd; ++a)
        if (static_cast<double>(p[a].m_lTotal) * static_cast<double>(C(p, a)) > 2147483647.0) scale = 100000000;
    std::int32_t* out = CurveValues(0);
    std::int64_t obv = 0;
    out[0] = 0;
    for (int a = 1; a < nEnd; ++a) {
        // A bar's share is a 32-bit whole number, saturated; only the running sum is wider.
        const double share = static_cast<double>(p[a].m_lTotal) * static_cast<double>(C(p, a)) / scale;
        const std::int64_t q = share >= 2147483647.0    ? 2147483647
                               : share <= -2147483648.0 ? -2147483648LL
                                                        : static_cast<std::int64_t>(share);
        if (C(p, a) > C(p, a - 1)) obv += q;
        else if (C(p, a) < C(p, a - 1)) obv -= q;
        out[a] = clampValue(obv);
    }
}

void QMBCTechMasterObj::CalculateValueASI(const Bar* p, int nStart, int nEnd) {
    if (!InValues(nStart, nEnd) || m_nCurves < 1) return;
    std::int32_t* out = CurveValues(0);
    out[0] = NV;
    __int128 asi = 0;
    for (int a = 1; a < nEnd; ++a) {
        const std::int64_t pc = C(p, a - 1), po = O(p, a - 1), pl = L(p, a - 1);
        const std::int64_t A = absv(H(p, a) - pc), B = absv(L(p, a) - pc), Cd = absv(H(p, a) - pl),
                           D = absv(pc - po), K = std::max(A, B);
        const std::int64_t X = (C(p, a) - pc) + (pc - po) + (C(p, a) - O(p, a)) / 2;
        std::int64_t R = 0;
        if (A >= B && A >= Cd) R = A + B / 2 + D / 4;
        else if (B >= Cd) R = B + A / 2 + D / 4;
        else R = Cd + D / 4;
        if (R != 0) {
            const __int128 num = static_cast<__int128>(K) * X * 50, den = static_cast<__int128>(R) * 38;
            constexpr __int128 kWide = std::numeric_limits<std::int64_t>::max();
            // Mostly both fit 64 bits, where dividing is far cheaper.
            if (num <= kWide && num >= -kWide && den <= kWide)
                asi += quotient(static_cast<std::int64_t>(num), static_cast<std::int64_t>(den));
            else
                asi += num / den;
        }
        out[a] = clampValue(asi);
    }
}

void QMBCTechMasterObj::CalculateValueEMV(const Bar* p, int nStart, int nEnd) {
    if (!InValues(nStart, nEnd) || !ParamsValid() || m_nCurves < 2) return;
    const int N = m_pParamValue[0], M = m_pParamValue[1];
    std::int32_t *emv = CurveValues(0), *emva = CurveValues(1);
    // Each bar's move over its volume box once; a skipped bar adds 0.
    std::vector<double> move(static_cast<std::size_t>(nEnd), 0.0);
    for (int t = 1; t < nEnd; ++t) {
        if (H(p, t) == L(p, t) || static_cast<std::int32_t>(p[t].m_lTotal) <= 0) continue;
        const double f = static_cast<double>(p[t].m_lTotal) * static_cast<double>((H(p, t) + L(p, t) + 2 * C(p, t)) / 4) /
                         static_cast<double>(H(p, t) - L(p, t));
        if (f == 0) continue;
        move[static_cast<std::size_t>(t)] =
            static_cast<double>((H(p, t) + L(p, t)) / 2 - (H(p, t - 1) + L(p, t - 1)) / 2) * 1000000000.0 / f;
    }
    std::vector<double> sums(static_cast<std::size_t>(nEnd));
    orderedWindowSums(move.data(), N, std::min(N, nEnd), nEnd, sums.data());
    for (int a = 0; a < nEnd; ++a) {
        if (a < N + M - 1) emva[a] = NV;
        if (a < N) {
            emv[a] = NV;
        } else if (a + 1 < nEnd) {
            // Two bars' divisions together.
            const Pair values = Pair{sums[static_cast<std::size_t>(a)], sums[static_cast<std::size_t>(a) + 1]} / both(N);
            emv[a] = truncValue(values.lo);
            emv[a + 1] = truncValue(values.hi);
            if (++a < N + M - 1) emva[a] = NV;
        } else {
            emv[a] = truncValue(sums[static_cast<std::size_t>(a)] / N);
        }
    }
    windowAverages(emv, M, N + M - 1, nEnd, emva);
}

void QMBCTechMasterObj::CalculateValueWVAD(const Bar* p, int nStart, int nEnd) {
    if (!InValues(nStart, nEnd) || !ParamsValid() || m_nCurves < 1) return;
    const int N = m_pParamValue[0];
    const std::uint32_t div = VolumeDivisor();
    // Each bar's share once; a skipped bar adds 0, which leaves every sum as it was.
    const int first = std::max(0, nStart - N + 1);
    std::vector<double> share(static_cast<std::size_t>(nEnd), 0.0);
    for (int t = first; t < nEnd; ++t) {
        const std::uint32_t v = p[t].m_lTotal / div;
        if (H(p, t) != L(p, t) && v != 0)
            share[static_cast<std::size_t>(t)] =
                static_cast<double>(v) * static_cast<double>(C(p, t) - O(p, t)) / static_cast<double>(H(p, t) - L(p, t));
    }
    std::vector<double> sums(static_cast<std::size_t>(nEnd));
    const int from = std::max(nStart, N - 1);
    orderedWindowSums(share.data(), N, std::min(from, nEnd), nEnd, sums.data());
    std::int32_t* wvad = CurveValues(0);
    for (int a = nStart; a < nEnd; ++a) wvad[a] = a < N - 1 ? NV : truncValue(sums[static_cast<std::size_t>(a)] * 100 / N);
}

void QMBCTechMasterObj::CalculateValueRSI(const Bar* p, int nStart, int nEnd) {
    if (!InValues(nStart, nEnd) || !ParamsValid() || m_nCurves < 2) return;
    // Both lines step through one loop: their averages' divisions overlap,
    // each line's two averages side by side, then the two lines' values.
    struct Line {
        int N;
        bool wholeSeed;  // the second line seeds with whole averages
        std::int32_t* out;
        double U = 0, D = 0;
        Pair A{0, 0};  // AU, AD
        void step(int t, double delta) {
            if (t <= N) {
                if (delta > 0) U += delta;
                if (delta < 0) D -= delta;
                if (t < N) {
                    out[t] = NV;
                    return;
                }
                A = {U * 10 / N, D * 10 / N};
                if (wholeSeed) A = {std::trunc(A.lo), std::trunc(A.hi)};
                out[t] = A.lo + A.hi == 0 ? 0 : truncValue((U * 100000 / (U + D) + 5) / 10);
                return;
            }
            average(delta);
            out[t] = A.lo + A.hi == 0 ? 0 : truncValue((A.lo * 100000 / (A.lo + A.hi) + 5) / 10);
        }
        void average(double delta) {
            const Pair moved{delta > 0 ? 10 * delta : 0, delta < 0 ? -10 * delta : 0};
            A = (A * both(N - 1) + moved) / both(N);
        }
    };
    Line lines[2] = {{m_pParamValue[0], false, CurveValues(0)}, {m_pParamValue[1], true, CurveValues(1)}};
    lines[0].out[0] = lines[1].out[0] = NV;
    const int seeded = std::max(lines[0].N, lines[1].N);
    int t = 1;
    for (; t < nEnd && t <= seeded; ++t) {
        const double delta = static_cast<double>(C(p, t) - C(p, t - 1));
        lines[0].step(t, delta);
        lines[1].step(t, delta);
    }
    for (; t < nEnd; ++t) {
        const double delta = static_cast<double>(C(p, t) - C(p, t - 1));
        lines[0].average(delta);
        lines[1].average(delta);
        const Pair sums{lines[0].A.lo + lines[0].A.hi, lines[1].A.lo + lines[1].A.hi};
        const Pair values = (Pair{lines[0].A.lo * 100000, lines[1].A.lo * 100000} / sums + both(5)) / both(10);
        lines[0].out[t] = sums.lo == 0 ? 0 : truncValue(values.lo);
        lines[1].out[t] = sums.hi == 0 ? 0 : truncValue(values.hi);
    }
}

void QMBCTechMasterObj::CalculateValueWR(const Bar* p, int nStart, int nEnd) {
    if (!InValues(nStart, nEnd)) return;
    for (int i = 0; i < m_nCurves && i < m_nParams; ++i) {
        const int N = m_pParamValue[static_cast<std::size_t>(i)];
        std::int32_t* out = CurveValues(i);
        if (N < 1) {
            std::fill(out + nStart, out + nEnd, NV);
            continue;
        }
        const WindowHighLow window(p, nEnd, N);
        for (int j = nStart; j < nEnd; ++j) {
            if (j < N - 1) {
                out[j] = NV;
                continue;
            }
            const std::int64_t hh = window.hh[static_cast<std::size_t>(j)], ll = window.ll[static_cast<std::size_t>(j)];
            out[j] = hh == ll ? 0 : truncValue(static_cast<double>(hh - C(p, j)) * 10000 / static_cast<double>(hh - ll));
        }
    }
}

void QMBCTechMasterObj::CalculateValueKDJ(const Bar* p, int nStart, int nEnd) {
    if (!InValues(nStart, nEnd) || !ParamsValid() || m_nCurves < 3) return;
    const int N = m_pParamValue[0];
    std::int32_t *K = CurveValues(0), *D = CurveValues(1), *J = CurveValues(2);
    std::int64_t k = 5000, d = 5000;
    const WindowHighLow window(p, nEnd, N);
    for (int a = 0; a < nEnd; ++a) {
        if (a < N - 1) {
            K[a] = D[a] = J[a] = NV;
            continue;
        }
        if (a > N - 1) {
            const std::int64_t hh = window.hh[static_cast<std::size_t>(a)], ll = window.ll[static_cast<std::size_t>(a)];
            const std::int64_t rsv =
                hh == ll ? 0 : truncValue(static_cast<double>(C(p, a) - ll) * 10000 / static_cast<double>(hh - ll));
            k = (rsv + 2 * k) / 3;
            d = (k + 2 * d) / 3;
        }
        K[a] = clampValue(k);
        D[a] = clampValue(d);
        J[a] = clampValue(3 * k - 2 * d);
    }
}

void QMBCTechMasterObj::CalculateValueCCI(const Bar* p, int nStart, int nEnd) {
    if (!InValues(nStart, nEnd) || !ParamsValid() || m_nCurves < 1) return;
    const int N = m_pParamValue[0];
    auto four = [p](int t) { return O(p, t) + H(p, t) + L(p, t) + C(p, t); };
    // The deviation walks every window again: the typical prices once.
    const int from = std::max(0, nStart - N + 1);
    std::vector<double> typical(static_cast<std::size_t>(nEnd - from));
    for (int t = from; t < nEnd; ++t) typical[static_cast<std::size_t>(t - from)] = static_cast<double>(four(t)) * 0.25;
    const double* tp = typical.data() - from;
    // A mean (of whole quarters) lies less than one from its window's typical
    // prices, so while they span less than 2^31 - 2 every deviation fits 32 bits.
    const auto [lowest, highest] = std::minmax_element(typical.begin(), typical.end());
    const bool withinReach = typical.empty() || *highest - *lowest < 2147483646.0;
    std::int32_t* cci = CurveValues(0);
    const int first = std::max(nStart, N - 1);
    std::fill(cci + nStart, cci + std::max(nStart, std::min(first, nEnd)), NV);
    std::int64_t quarters = 0;  // the window's sum of whole quarters, sliding
    for (int t = first - N + 1; t < first && t < nEnd; ++t) quarters += four(t) / 4;
    for (int a = first; a < nEnd; ++a) {
        quarters += four(a) / 4;
        const double ma = static_cast<double>(quarters) / N;
        const double md = static_cast<double>(truncatedDeviation(tp + a - N + 1, N, ma, withinReach)) / N;
        cci[a] = md <= 0 ? 0 : truncValue((tp[a] - ma) * 100000 / (md * 15));
        quarters -= four(a - N + 1) / 4;
    }
}

void QMBCTechMasterObj::CalculateValueROC(const Bar* p, int nStart, int nEnd) {
    if (!InValues(nStart, nEnd) || !ParamsValid() || m_nCurves < 1) return;
    const int N = m_pParamValue[0];
    std::int32_t* roc = CurveValues(0);
    for (int a = nStart; a < nEnd; ++a)
        roc[a] = a < N || C(p, a - N) == 0 ? NV : clampValue(((C(p, a) - C(p, a - N)) * 10000) / C(p, a - N));
}
