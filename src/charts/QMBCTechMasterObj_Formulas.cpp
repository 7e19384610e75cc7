// The indicator formulas. Sums and products run in 64 bits (or wider, or in
// double precision where the formula says so); every value goes into its
// curve saturated below the no-value mark.
#include "charts/QMBCTechMasterObj.h"

#include "charts/QMBCDrawBase.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <vector>

namespace {

using Bar = StockCompDayDataEx;
constexpr std::int32_t NV = kNoValue;

std::int32_t clampValue(std::int64_t v) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, std::numeric_limits<std::int32_t>::min(), NV - 1));
}
std::int32_t clampValue(__int128 v) {
    if (v > static_cast<__int128>(NV - 1)) return NV - 1;
    if (v < static_cast<__int128>(std::numeric_limits<std::int32_t>::min())) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(v);
}
// Toward zero, saturated; not a number gives 0.
std::int32_t truncValue(double x) {
    if (std::isnan(x)) return 0;
    if (x >= static_cast<double>(NV - 1)) return NV - 1;
    if (x <= -2147483648.0) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(x);
}
std::int32_t roundValue(double x) { return truncValue(x > 0 ? x + 0.5 : x - 0.5); }
std::int64_t absv(std::int64_t v) { return v < 0 ? -v : v; }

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

// The double-precision average of the n values ending at a, truncated.
std::int32_t windowAverage(const std::int32_t* values, int a, int n) {
    double sum = 0;
    for (int t = a - n + 1; t <= a; ++t) sum += values[t];
    return truncValue(sum / n);
}

// The highest high and lowest low of the n bars ending at each bar (from
// bar n-1 on), in one pass each.
struct WindowHighLow {
    WindowHighLow(const Bar* p, int count, int n)
        : hh(static_cast<std::size_t>(std::max(count, 0))), ll(static_cast<std::size_t>(std::max(count, 0))) {
        if (n < 1) return;
        std::vector<int> highs, lows;  // monotonic queues of bar indexes
        highs.reserve(static_cast<std::size_t>(count));
        lows.reserve(static_cast<std::size_t>(count));
        std::size_t hFront = 0, lFront = 0;
        for (int t = 0; t < count; ++t) {
            while (highs.size() > hFront && H(p, highs.back()) <= H(p, t)) highs.pop_back();
            while (lows.size() > lFront && L(p, lows.back()) >= L(p, t)) lows.pop_back();
            highs.push_back(t);
            lows.push_back(t);
            if (highs[hFront] <= t - n) ++hFront;
            if (lows[lFront] <= t - n) ++lFront;
            hFront = std::min(hFront, highs.size() - 1);
            lFront = std::min(lFront, lows.size() - 1);
            hh[static_cast<std::size_t>(t)] = H(p, highs[hFront]);
            ll[static_cast<std::size_t>(t)] = L(p, lows[lFront]);
        }
    }
    std::vector<std::int64_t> hh, ll;
};

}  // namespace

// ---- Moving averages, fund copies ----

void QMBCTechMasterObj::CalculateValuePKLine(const Bar* p, int nStart, int nEnd) {
    if (!InValues(nStart, nEnd)) return;
    const PrefixSum close(nEnd, [p](int t) { return C(p, t); });
    for (int i = 0; i < m_nCurves && i < m_nParams; ++i) {
        const int n = m_pParamValue[static_cast<std::size_t>(i)];
        std::int32_t* out = CurveValues(i);
        for (int j = nStart; j < nEnd; ++j)
            out[j] = (n < 1 || j < n - 1) ? NV : clampValue(close.sum(j - n + 1, j + 1) / n);
    }
}

void QMBCTechMasterObj::CalculateValueVolume(const Bar* p, int nStart, int nEnd) {
    if (!InValues(nStart, nEnd)) return;
    const std::uint32_t div = VolumeDivisor();
    const PrefixSum volume(nEnd, [p, div](int t) { return static_cast<std::int64_t>(p[t].m_lTotal / div); });
    for (int i = 0; i < m_nCurves && i < m_nParams; ++i) {
        const int n = m_pParamValue[static_cast<std::size_t>(i)];
        if (n < 1) continue;
        std::int32_t* out = CurveValues(i);
        for (int j = nStart; j < nEnd; ++j) out[j] = j < n - 1 ? NV : clampValue(volume.sum(j - n + 1, j + 1) / n);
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
    const PrefixSum close(nEnd, [p](int t) { return C(p, t); });
    std::int32_t *dma = CurveValues(0), *ama = CurveValues(1);
    for (int a = nStart; a < nEnd; ++a) {
        if (a < Lp - 1) {
            dma[a] = ama[a] = NV;
            continue;
        }
        dma[a] = truncValue(static_cast<double>(close.sum(a - S + 1, a + 1)) / S -
                            static_cast<double>(close.sum(a - Lp + 1, a + 1)) / Lp);
        if (a < S + Lp - 2) {
            ama[a] = NV;
            continue;
        }
        ama[a] = windowAverage(dma, a, S);
    }
}

void QMBCTechMasterObj::CalculateValueTRIX(const Bar* p, int nStart, int nEnd) {
    if (!InValues(nStart, nEnd) || !ParamsValid() || m_nCurves < 2) return;
    if (m_pParamValue[0] < m_pParamValue[1]) std::swap(m_pParamValue[0], m_pParamValue[1]);
    const int N = m_pParamValue[0], M = m_pParamValue[1];
    const float k = static_cast<float>(N + 1);
    std::vector<std::int32_t> triple(static_cast<std::size_t>(nEnd));
    std::int32_t *trix = CurveValues(0), *tma = CurveValues(1);
    float e1 = 0, e2 = 0;
    for (int t = 0; t < nEnd; ++t) {
        const auto c = static_cast<float>(C(p, t));
        if (t == 0) {
            e1 = e2 = c;
            triple[0] = static_cast<std::int32_t>(C(p, 0));
            trix[0] = NV;
            continue;
        }
        e1 = e1 + ((c - e1) * 2) / k;
        e2 = e2 + ((e1 - e2) * 2) / k;
        const auto prev = static_cast<float>(triple[static_cast<std::size_t>(t) - 1]);
        triple[static_cast<std::size_t>(t)] = truncValue(prev + ((e2 - prev) * 2) / k);
        // A triple average of 0 has no rate.
        if (t < N - 1 || triple[static_cast<std::size_t>(t) - 1] == 0) {
            trix[t] = NV;
            continue;
        }
        trix[t] = truncValue(static_cast<float>(triple[static_cast<std::size_t>(t)] - prev) / prev * 100000.0f);
    }
    for (int t = nStart; t < nEnd; ++t) {
        if (t < N + M - 2) {
            tma[t] = NV;
            continue;
        }
        double sum = 0;
        bool whole = true;
        for (int i = t - M + 1; i <= t; ++i) {
            if (trix[i] == NV) whole = false;
            sum += trix[i];
        }
        tma[t] = whole ? truncValue(sum / M) : NV;
    }
}

void QMBCTechMasterObj::CalculateValueBOLL(const Bar* p, int nStart, int nEnd) {
    if (!InValues(nStart, nEnd) || !ParamsValid() || m_nCurves < 3) return;
    const int N = m_pParamValue[0], k = m_pParamValue[1];
    const PrefixSum close(nEnd, [p](int t) { return C(p, t); });
    // Sums of squares kept exactly, so each window's deviation costs the same whatever N is:
    // sum (c - mb)^2 = sum c^2 - 2 mb sum c + N mb^2.
    std::vector<__int128> squaresTo(static_cast<std::size_t>(nEnd) + 1, 0);
    for (int t = 0; t < nEnd; ++t) {
        const __int128 c = C(p, t);
        squaresTo[static_cast<std::size_t>(t) + 1] = squaresTo[static_cast<std::size_t>(t)] + c * c;
    }
    for (int a = nStart; a < nEnd; ++a) {
        if (a < N - 1) {
            CurveValues(0)[a] = CurveValues(1)[a] = CurveValues(2)[a] = NV;
            continue;
        }
        const std::int64_t sum = close.sum(a - N + 1, a + 1);
        const std::int32_t mb = truncValue(static_cast<double>(sum) / N);
        const __int128 exact = (squaresTo[static_cast<std::size_t>(a) + 1] - squaresTo[static_cast<std::size_t>(a - N + 1)]) -
                               2 * static_cast<__int128>(mb) * sum + static_cast<__int128>(N) * mb * mb;
        const double squares = static_cast<double>(exact);
        const std::int64_t band = truncValue(std::sqrt(squares / N) * k);
        CurveValues(0)[a] = mb;
        CurveValues(1)[a] = clampValue(mb + band);
        CurveValues(2)[a] = clampValue(mb - band);
    }
}

void QMBCTechMasterObj::CalculateValueMIKE(const Bar* p, int nStart, int nEnd) {
    if (!InValues(nStart, nEnd) || !ParamsValid() || m_nCurves < 7) return;
    const std::int64_t N = m_pParamValue[0];
    const WindowHighLow window(p, nEnd, static_cast<int>(N));
    const PrefixSum typical(nEnd, [p](int t) { return (H(p, t) + L(p, t) + C(p, t)) / 3; });
    for (int a = nStart; a < nEnd; ++a) {
        if (a < N) {
            for (int i = 0; i < 7; ++i) CurveValues(i)[a] = 0;
            continue;
        }
        const std::int64_t hh = window.hh[static_cast<std::size_t>(a) - 1], ll = window.ll[static_cast<std::size_t>(a) - 1];
        const std::int64_t s = typical.sum(a - static_cast<int>(N), a);
        CurveValues(0)[a] = clampValue((2 * s - N * ll) / N);
        CurveValues(1)[a] = clampValue((s + (hh - ll) * N) / N);
        CurveValues(2)[a] = clampValue(((2 * hh - ll) * N) / N);
        CurveValues(3)[a] = clampValue((2 * s - hh * N) / N);
        CurveValues(4)[a] = clampValue((s - (hh - ll) * N) / N);
        CurveValues(5)[a] = clampValue(((2 * ll - hh) * N) / N);
        CurveValues(6)[a] = static_cast<std::int32_t>(C(p, a));
    }
}

void QMBCTechMasterObj::CalculateValueSAR(const Bar* p, int nStart, int nEnd) {
    if (!InValues(nStart, nEnd) || !ParamsValid() || m_nCurves < 4) return;
    const int N = m_pParamValue[0];
    std::int32_t *sar = CurveValues(0), *dirs = CurveValues(1), *up = CurveValues(2), *down = CurveValues(3);
    double af = -1;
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
        const double prev = sar[t - 1];
        sar[t] = truncValue(prev + af * (static_cast<double>(h) - prev));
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
    const PrefixSum ups(nEnd, [&](int t) { return t == 0 ? 0 : std::max<std::int64_t>(0, H(p, t) - mid(t - 1)); });
    const PrefixSum downs(nEnd, [&](int t) { return t == 0 ? 0 : std::max<std::int64_t>(0, mid(t - 1) - L(p, t)); });
    std::int32_t* cr = CurveValues(0);
    for (int i = 0; i < nEnd; ++i) {
        if (i < N) {
            cr[i] = NV;
            continue;
        }
        const double u = static_cast<double>(ups.sum(i - N + 1, i + 1));
        const double d = static_cast<double>(downs.sum(i - N + 1, i + 1));
        cr[i] = d == 0 ? 0 : truncValue(u / d * 10000);
    }
    // CR has values from bar N on: a window of n bars ending at k holds only values from k = N + n - 1.
    const PrefixSum crSum(nEnd, [cr, N](int t) { return t < N ? std::int64_t{0} : std::int64_t{cr[t]}; });
    for (int line = 1; line <= 4; ++line) {
        const int n = m_pParamValue[static_cast<std::size_t>(line)];
        const int shift = static_cast<int>(n / 2.5 + 1);
        std::vector<std::int32_t> average(static_cast<std::size_t>(nEnd), NV);
        for (int k = std::max(n - 1, N + n - 1); k < nEnd; ++k)
            average[static_cast<std::size_t>(k)] =
                truncValue(static_cast<float>(crSum.sum(k - n + 1, k + 1)) / static_cast<float>(n));
        std::int32_t* out = CurveValues(line);
        for (int k = nStart; k < nEnd; ++k) out[k] = k - shift >= 0 ? average[static_cast<std::size_t>(k - shift)] : NV;
    }
}

void QMBCTechMasterObj::CalculateValueEXPMA(const Bar* p, int nStart, int nEnd) {
    if (!InValues(nStart, nEnd) || !ParamsValid()) return;
    for (int j = 0; j < m_nCurves && j < m_nParams; ++j) {
        const std::int64_t k = m_pParamValue[static_cast<std::size_t>(j)] + 1;
        std::int32_t* out = CurveValues(j);
        std::int64_t e = C(p, 0);
        out[0] = clampValue(e);
        for (int t = 1; t < nEnd; ++t) {
            e = e + ((C(p, t) - e) * 2) / k;
            out[t] = clampValue(e);
        }
    }
}

// ---- Oscillators ----

void QMBCTechMasterObj::CalculateValueDMI(const Bar* p, int nStart, int nEnd) {
    if (!InValues(nStart, nEnd) || !ParamsValid() || m_nCurves < 4) return;
    const int N = m_pParamValue[0];
    const PrefixSum tr(nEnd, [p](int t) {
        if (t == 0) return std::int64_t{0};
        const std::int64_t pc = C(p, t - 1);
        return std::max({absv(H(p, t) - L(p, t)), absv(H(p, t) - pc), absv(L(p, t) - pc)});
    });
    auto moves = [p](int t, std::int64_t& up, std::int64_t& down) {
        up = std::max<std::int64_t>(0, H(p, t) - H(p, t - 1));
        down = std::max<std::int64_t>(0, L(p, t - 1) - L(p, t));
    };
    const PrefixSum plus(nEnd, [&](int t) {
        std::int64_t up = 0, down = 0;
        if (t > 0) moves(t, up, down);
        return up > down ? up : std::int64_t{0};
    });
    const PrefixSum minus(nEnd, [&](int t) {
        std::int64_t up = 0, down = 0;
        if (t > 0) moves(t, up, down);
        return down > up ? down : std::int64_t{0};
    });
    std::int32_t *pdi = CurveValues(0), *mdi = CurveValues(1), *adx = CurveValues(2), *adxr = CurveValues(3);
    // The ADX runs on from bar 2N, so the lines are computed from bar 0.
    auto dx = [&](int t) -> std::int64_t {
        const std::int64_t sum = absv(static_cast<std::int64_t>(pdi[t]) + mdi[t]);
        return sum == 0 ? 0 : (absv(static_cast<std::int64_t>(pdi[t]) - mdi[t]) * 10000) / sum;
    };
    for (int a = 0; a < nEnd; ++a) {
        if (a < N) {
            pdi[a] = mdi[a] = NV;
        } else {
            const double sumTR = static_cast<double>(tr.sum(a - N + 1, a + 1));
            if (sumTR == 0) {
                pdi[a] = mdi[a] = 0;
            } else {
                pdi[a] = truncValue(static_cast<double>(plus.sum(a - N + 1, a + 1)) * 10000 / sumTR);
                mdi[a] = truncValue(static_cast<double>(minus.sum(a - N + 1, a + 1)) * 10000 / sumTR);
            }
        }
        if (a < 2 * N) {
            adx[a] = NV;
        } else if (a == 2 * N) {
            std::int64_t s = 0;
            for (int t = a - N + 1; t <= a; ++t)
                if (static_cast<std::int64_t>(pdi[t]) + mdi[t] != 0) s += dx(t);
            adx[a] = truncValue(static_cast<double>(s) / N);
        } else {
            adx[a] = truncValue((static_cast<double>(dx(a)) + static_cast<double>(adx[a - 1]) * (N - 1)) / N);
        }
        adxr[a] = a < 3 * N ? NV : truncValue((static_cast<double>(adx[a]) + adx[a - N]) * 0.5);
    }
}

void QMBCTechMasterObj::CalculateValueBRAR(const Bar* p, int nStart, int nEnd) {
    if (!InValues(nStart, nEnd) || !ParamsValid() || m_nCurves < 2) return;
    const int N = m_pParamValue[0];
    auto positive = [](std::int64_t v) { return std::max<std::int64_t>(0, v); };
    const PrefixSum brU(nEnd, [&](int t) { return t == 0 ? 0 : positive(H(p, t) - C(p, t - 1)); });
    const PrefixSum brD(nEnd, [&](int t) { return t == 0 ? 0 : positive(C(p, t - 1) - L(p, t)); });
    const PrefixSum arU(nEnd, [&](int t) { return positive(H(p, t) - O(p, t)); });
    const PrefixSum arD(nEnd, [&](int t) { return positive(O(p, t) - L(p, t)); });
    auto ratio = [](std::int64_t u, std::int64_t d) {
        return (u == 0 || d == 0) ? 0 : truncValue(static_cast<double>(u) * 20000 / static_cast<double>(d));
    };
    for (int a = nStart; a < nEnd; ++a) {
        if (a < N) {
            CurveValues(0)[a] = CurveValues(1)[a] = NV;
            continue;
        }
        CurveValues(0)[a] = ratio(brU.sum(a - N + 1, a + 1), brD.sum(a - N + 1, a + 1));
        CurveValues(1)[a] = ratio(arU.sum(a - N + 1, a + 1), arD.sum(a - N + 1, a + 1));
    }
}

void QMBCTechMasterObj::CalculateValueVR(const Bar* p, int nStart, int nEnd) {
    if (!InValues(nStart, nEnd) || !ParamsValid() || m_nCurves < 1) return;
    const int N = m_pParamValue[0];
    const std::uint32_t div = VolumeDivisor();
    auto part = [&](int t, int sign) -> std::int64_t {
        if (t == 0) return 0;
        const std::int64_t move = C(p, t) - C(p, t - 1);
        const bool take = sign > 0 ? move > 0 : sign < 0 ? move < 0 : move == 0;
        return take ? static_cast<std::int64_t>(p[t].m_lTotal / div) : 0;
    };
    const PrefixSum ups(nEnd, [&](int t) { return part(t, 1); });
    const PrefixSum downs(nEnd, [&](int t) { return part(t, -1); });
    const PrefixSum evens(nEnd, [&](int t) { return part(t, 0); });
    for (int a = nStart; a < nEnd; ++a) {
        if (a < N) {
            CurveValues(0)[a] = NV;
            continue;
        }
        const double u = static_cast<double>(ups.sum(a - N + 1, a + 1));
        const double d = static_cast<double>(downs.sum(a - N + 1, a + 1));
        const double e = static_cast<double>(evens.sum(a - N + 1, a + 1));
        CurveValues(0)[a] = d + e * 0.5 == 0 ? 0 : truncValue((u + e * 0.5) * 10000 / (d + e * 0.5));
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
        const auto q = static_cast<std::int64_t>(static_cast<double>(p[a].m_lTotal) * static_cast<double>(C(p, a)) / scale);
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
        if (R != 0) asi += (static_cast<__int128>(K) * X * 50) / (static_cast<__int128>(R) * 38);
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
    for (int a = 0; a < nEnd; ++a) {
        if (a < N) {
            emv[a] = emva[a] = NV;
            continue;
        }
        double s = 0;
        for (int t = a - N + 1; t <= a; ++t) s += move[static_cast<std::size_t>(t)];
        emv[a] = truncValue(s / N);
        if (a < N + M - 1) {
            emva[a] = NV;
            continue;
        }
        emva[a] = windowAverage(emv, a, M);
    }
}

void QMBCTechMasterObj::CalculateValueWVAD(const Bar* p, int nStart, int nEnd) {
    if (!InValues(nStart, nEnd) || !ParamsValid() || m_nCurves < 1) return;
    const int N = m_pParamValue[0];
    const std::uint32_t div = VolumeDivisor();
    for (int a = nStart; a < nEnd; ++a) {
        if (a < N - 1) {
            CurveValues(0)[a] = NV;
            continue;
        }
        double s = 0;
        for (int t = a - N + 1; t <= a; ++t) {
            const std::uint32_t v = p[t].m_lTotal / div;
            if (H(p, t) != L(p, t) && v != 0)
                s += static_cast<double>(v) * static_cast<double>(C(p, t) - O(p, t)) / static_cast<double>(H(p, t) - L(p, t));
        }
        CurveValues(0)[a] = truncValue(s * 100 / N);
    }
}

void QMBCTechMasterObj::CalculateValueRSI(const Bar* p, int nStart, int nEnd) {
    if (!InValues(nStart, nEnd) || !ParamsValid() || m_nCurves < 2) return;
    for (int line = 0; line < 2; ++line) {
        const int N = m_pParamValue[static_cast<std::size_t>(line)];
        std::int32_t* out = CurveValues(line);
        double U = 0, D = 0, AU = 0, AD = 0;
        out[0] = NV;
        for (int t = 1; t < nEnd; ++t) {
            const double delta = static_cast<double>(C(p, t) - C(p, t - 1));
            if (t <= N) {
                if (delta > 0) U += delta;
                if (delta < 0) D -= delta;
                if (t < N) {
                    out[t] = NV;
                    continue;
                }
                AU = U * 10 / N;
                AD = D * 10 / N;
                if (line == 1) {
                    AU = std::trunc(AU);
                    AD = std::trunc(AD);
                }
                out[t] = AU + AD == 0 ? 0 : truncValue((U * 100000 / (U + D) + 5) / 10);
                continue;
            }
            const double u = delta > 0 ? 10 * delta : 0;
            const double d = delta < 0 ? -10 * delta : 0;
            AU = (AU * (N - 1) + u) / N;
            AD = (AD * (N - 1) + d) / N;
            out[t] = AU + AD == 0 ? 0 : truncValue((AU * 100000 / (AU + AD) + 5) / 10);
        }
    }
}

void QMBCTechMasterObj::CalculateValueWR(const Bar* p, int nStart, int nEnd) {
    if (!InValues(nStart, nEnd)) return;
    for (int i = 0; i < m_nCurves && i < m_nParams; ++i) {
        const int N = m_pParamValue[static_cast<std::size_t>(i)];
        std::int32_t* out = CurveValues(i);
        const WindowHighLow window(p, nEnd, N);
        for (int j = nStart; j < nEnd; ++j) {
            if (N < 1 || j < N - 1) {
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
    const PrefixSum quarters(nEnd, [&four](int t) { return four(t) / 4; });
    // The deviation walks every window again: the typical prices once, side by side.
    std::vector<double> typical(static_cast<std::size_t>(nEnd));
    for (int t = 0; t < nEnd; ++t) typical[static_cast<std::size_t>(t)] = static_cast<double>(four(t)) * 0.25;
    for (int a = nStart; a < nEnd; ++a) {
        if (a < N - 1) {
            CurveValues(0)[a] = NV;
            continue;
        }
        const double ma = static_cast<double>(quarters.sum(a - N + 1, a + 1)) / N;
        double md = 0;
        for (int t = a - N + 1; t <= a; ++t) md += std::fabs(std::trunc(typical[static_cast<std::size_t>(t)] - ma));
        md /= N;
        CurveValues(0)[a] = md <= 0 ? 0 : truncValue((typical[static_cast<std::size_t>(a)] - ma) * 100000 / (md * 15));
    }
}

void QMBCTechMasterObj::CalculateValueROC(const Bar* p, int nStart, int nEnd) {
    if (!InValues(nStart, nEnd) || !ParamsValid() || m_nCurves < 1) return;
    const int N = m_pParamValue[0];
    for (int a = nStart; a < nEnd; ++a) {
        if (a < N || C(p, a - N) == 0) {
            CurveValues(0)[a] = NV;
            continue;
        }
        CurveValues(0)[a] = clampValue(((C(p, a) - C(p, a - N)) * 10000) / C(p, a - N));
    }
}
