#include "core/QMBSort.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>
#include <memory>
#include <new>

namespace {

constexpr int kStackEntries = 1000;
constexpr std::int32_t kShortPart = 10;

template <typename T>
int compareNumbers(const void* key1, const void* key2) {
    T a;
    T b;
    std::memcpy(&a, key1, sizeof a);
    std::memcpy(&b, key2, sizeof b);
    if (a == b) return 0;
    return a > b ? 1 : -1;  // an unordered pair lands here as -1
}

std::size_t textKeyLength(const void* key, std::size_t n) {
    const void* nul = std::memchr(key, 0, n);
    if (!nul) return n;
    const auto pos = static_cast<std::size_t>(static_cast<const unsigned char*>(nul) -
                                              static_cast<const unsigned char*>(key));
    return pos > 0 ? pos : n;
}

std::size_t keyBytes(int kind) {
    switch (kind) {
    case -8: return 8;
    case -7: return 4;
    case -6:
    case -5: return 2;
    case -4:
    case -3:
    case -2:
    case -1: return 4;
    default: return kind > 0 ? static_cast<std::size_t>(kind) : 0;
    }
}

// The records of a descriptor, moved whole through one scratch record. The
// pivot key is held apart so that moving its record cannot change it.
class RecordArray {
public:
    explicit RecordArray(const QuickSortInfo& info)
        : m_base(static_cast<unsigned char*>(info.m_pData)),
          m_size(static_cast<std::size_t>(info.m_nDataLen)),
          m_offsetOk(info.m_nKeyOffset >= 0),
          m_offset(static_cast<std::size_t>(std::max<std::int16_t>(info.m_nKeyOffset, 0))),
          m_kind(info.m_nKeyLen),
          m_keyBytes(keyBytes(info.m_nKeyLen)) {}

    // The key must lie inside the record: anything else would read beyond it.
    bool layoutOk() const {
        return m_base && m_size > 0 && m_offsetOk && m_offset + m_keyBytes <= m_size;
    }
    bool allocate() {
        m_scratch.reset(new (std::nothrow) unsigned char[m_size + m_keyBytes + 1]);
        return m_scratch != nullptr;
    }

    unsigned char* record(std::int32_t i) const {
        return m_base + static_cast<std::ptrdiff_t>(i) * static_cast<std::ptrdiff_t>(m_size);
    }
    const unsigned char* key(std::int32_t i) const { return record(i) + m_offset; }
    const unsigned char* scratchKey() const { return m_scratch.get() + m_offset; }
    const unsigned char* pivot() const { return m_scratch.get() + m_size; }

    int compare(const unsigned char* a, const unsigned char* b) const {
        return QMBsmartcmp(a, b, m_kind);
    }
    void takePivot(std::int32_t i) { std::memcpy(m_scratch.get() + m_size, key(i), m_keyBytes); }
    void swap(std::int32_t i, std::int32_t j) {
        if (i == j) return;
        std::memcpy(m_scratch.get(), record(i), m_size);
        std::memcpy(record(i), record(j), m_size);
        std::memcpy(record(j), m_scratch.get(), m_size);
    }
    void toScratch(std::int32_t i) { std::memcpy(m_scratch.get(), record(i), m_size); }
    void fromScratch(std::int32_t i) { std::memcpy(record(i), m_scratch.get(), m_size); }
    void move(std::int32_t from, std::int32_t to) {
        std::memcpy(record(to), record(from), m_size);
    }

private:
    unsigned char* m_base;
    std::size_t m_size;
    bool m_offsetOk;
    std::size_t m_offset;
    int m_kind;
    std::size_t m_keyBytes;
    std::unique_ptr<unsigned char[]> m_scratch;
};

// An order-preserving 64-bit image of a numeric key: equal keys give equal
// images, NaN gives 0 below every number (QMBsmartcmp puts a NaN below any
// pivot), and -0 equals +0.
std::uint64_t orderedImage(const unsigned char* key, int kind) {
    double v = 0;
    switch (kind) {
    case -8: std::memcpy(&v, key, 8); break;
    case -7: { float f; std::memcpy(&f, key, 4); v = f; break; }
    case -6: { std::uint16_t n; std::memcpy(&n, key, 2); v = n; break; }
    case -5: { std::int16_t n; std::memcpy(&n, key, 2); v = n; break; }
    case -4:
    case -2: { std::uint32_t n; std::memcpy(&n, key, 4); v = n; break; }
    default: { std::int32_t n; std::memcpy(&n, key, 4); v = n; break; }
    }
    if (std::isnan(v)) return 0;
    if (v == 0) v = 0.0;
    constexpr std::uint64_t kSign = std::uint64_t(1) << 63;
    const auto bits = std::bit_cast<std::uint64_t>(v);
    return (bits & kSign) ? ~bits : (bits | kSign);
}

// Minimum and maximum key images over the records of a range, kept up to date
// through swaps. It answers "the next record beyond the pivot" in O(log n), so
// already sorted, reversed or all-equal input no longer costs a full scan per
// record. Only numeric keys order totally; text keys are scanned one by one.
class KeyIndex {
public:
    // image(i) gives the key image of index i in [lo, hi].
    template <class Image>
    bool build(std::int32_t lo, std::int32_t hi, Image image) {
        m_lo = lo;
        const auto count = static_cast<std::size_t>(hi - lo) + 1;
        m_leaves = 1;
        while (m_leaves < count) m_leaves *= 2;
        m_max.reset(new (std::nothrow) std::uint64_t[2 * m_leaves]);
        m_min.reset(new (std::nothrow) std::uint64_t[2 * m_leaves]);
        if (!m_max || !m_min) return false;
        for (std::size_t k = 0; k < m_leaves; ++k) {
            const bool used = k < count;
            const std::uint64_t v = used ? image(lo + static_cast<std::int32_t>(k)) : 0;
            m_max[m_leaves + k] = v;
            m_min[m_leaves + k] = used ? v : ~std::uint64_t(0);
        }
        for (std::size_t node = m_leaves - 1; node >= 1; --node) pull(node);
        return true;
    }

    std::uint64_t at(std::int32_t i) const { return m_max[leaf(i)]; }

    void swap(std::int32_t i, std::int32_t j) {
        const std::size_t a = leaf(i);
        const std::size_t b = leaf(j);
        std::swap(m_max[a], m_max[b]);
        std::swap(m_min[a], m_min[b]);
        for (std::size_t node = a / 2; node >= 1; node /= 2) pull(node);
        for (std::size_t node = b / 2; node >= 1; node /= 2) pull(node);
    }

    // The first index in [a, b] whose image is above p (greater) or below p;
    // b + 1 when there is none. A pivot image of 0 (NaN) is above nothing and
    // every key counts as below it, as in QMBsmartcmp.
    std::int32_t first(std::int32_t a, std::int32_t b, bool greater, std::uint64_t p) const {
        if (a > b) return b + 1;
        if (p == 0) return greater ? b + 1 : a;
        for (int probe = 0; probe < kLinearProbe && a <= b; ++probe, ++a)
            if (hits(at(a), greater, p)) return a;
        if (a > b) return b + 1;
        const long found = descend(1, 0, m_leaves - 1, offset(a), offset(b), greater, p, true);
        return found < 0 ? b + 1 : m_lo + static_cast<std::int32_t>(found);
    }

    // The last index in [a, b] as above; a - 1 when there is none.
    std::int32_t last(std::int32_t a, std::int32_t b, bool greater, std::uint64_t p) const {
        if (a > b) return a - 1;
        if (p == 0) return greater ? a - 1 : b;
        for (int probe = 0; probe < kLinearProbe && a <= b; ++probe, --b)
            if (hits(at(b), greater, p)) return b;
        if (a > b) return a - 1;
        const long found = descend(1, 0, m_leaves - 1, offset(a), offset(b), greater, p, false);
        return found < 0 ? a - 1 : m_lo + static_cast<std::int32_t>(found);
    }

private:
    // Most scans of unsorted data stop within a few records; look there first.
    static constexpr int kLinearProbe = 16;

    static bool hits(std::uint64_t v, bool greater, std::uint64_t p) {
        return greater ? v > p : v < p;
    }
    std::size_t offset(std::int32_t i) const { return static_cast<std::size_t>(i - m_lo); }
    std::size_t leaf(std::int32_t i) const { return m_leaves + offset(i); }
    void pull(std::size_t node) {
        m_max[node] = std::max(m_max[2 * node], m_max[2 * node + 1]);
        m_min[node] = std::min(m_min[2 * node], m_min[2 * node + 1]);
    }
    long descend(std::size_t node, std::size_t nl, std::size_t nr, std::size_t a, std::size_t b,
                 bool greater, std::uint64_t p, bool leftmost) const {
        if (nr < a || nl > b) return -1;
        if (!hits(greater ? m_max[node] : m_min[node], greater, p)) return -1;
        if (nl == nr) return static_cast<long>(nl);
        const std::size_t mid = nl + (nr - nl) / 2;
        if (leftmost) {
            const long found = descend(2 * node, nl, mid, a, b, greater, p, true);
            return found >= 0 ? found : descend(2 * node + 1, mid + 1, nr, a, b, greater, p, true);
        }
        const long found = descend(2 * node + 1, mid + 1, nr, a, b, greater, p, false);
        return found >= 0 ? found : descend(2 * node, nl, mid, a, b, greater, p, false);
    }

    std::int32_t m_lo = 0;
    std::size_t m_leaves = 0;
    std::unique_ptr<std::uint64_t[]> m_max;
    std::unique_ptr<std::uint64_t[]> m_min;
};

bool isNumericKind(int kind) {
    return kind >= -8 && kind <= -1;
}

// Random input costs about 1.4 n log2(n) key comparisons; scanning well past
// that means a bad case for the last-record pivot (sorted, reversed or many
// equal keys), and the KeyIndex takes over the scans from there.
constexpr std::int64_t kScanBudgetFactor = 4;

std::int64_t scanBudget(std::int64_t n) {
    std::int64_t log2n = 1;
    while ((std::int64_t(1) << log2n) < n) ++log2n;
    return kScanBudgetFactor * n * log2n + n;
}

// One partition around the pivot at hi: the scans continue from where they
// stopped after a swap (everything below i is already on the low side and
// everything above j on the high side, so a rescan from the range ends would
// stop at the same records). Returns where the pivot ends.
template <typename Sorter>
std::int32_t partitionAroundLast(Sorter& s, std::int32_t lo, std::int32_t hi, std::uint64_t pivot) {
    std::int32_t i = lo;
    std::int32_t j = hi;
    for (;;) {
        i = s.scanUp(i, hi, pivot);
        if (i >= hi) return i;
        j = s.scanDown(i + 1, j, pivot);
        if (j > i) {
            s.swap(i, j);
            continue;
        }
        s.swap(i, hi);
        return i;
    }
}

class QuickSorter {
public:
    QuickSorter(RecordArray& records, int kind, std::int32_t first, std::int32_t last, int sign)
        : r(records),
          m_kind(kind),
          m_first(first),
          m_last(last),
          m_sign(sign),
          m_canIndex(isNumericKind(kind)),
          m_budget(scanBudget(std::int64_t(last) - first + 1)) {}

    // sign 1 sorts ascending, -1 descending (every comparison reversed).
    void sort(std::int32_t lo, std::int32_t hi) {
        while (lo < hi) {
            if (hi == lo + 1) {
                if (m_sign * r.compare(r.key(lo), r.key(hi)) > 0) swap(lo, hi);
                return;
            }
            if (m_canIndex && !m_index && m_budget < 0) {
                // Built from the records as they stand; the order is unaffected.
                if (m_keyIndex.build(m_first, m_last, [this](std::int32_t i) { return orderedImage(r.key(i), m_kind); }))
                    m_index = &m_keyIndex;
                else
                    m_canIndex = false;
            }
            r.takePivot(hi);
            const std::int32_t i = partitionAroundLast(*this, lo, hi, m_index ? m_index->at(hi) : 0);
            // Recursing only into the shorter side bounds the depth by log2(n).
            if (i - lo < hi - i) {
                sort(lo, i - 1);
                lo = i + 1;
            } else {
                sort(i + 1, hi);
                hi = i - 1;
            }
        }
    }

private:
    template <typename Sorter>
    friend std::int32_t partitionAroundLast(Sorter&, std::int32_t, std::int32_t, std::uint64_t);

    void swap(std::int32_t i, std::int32_t j) {
        if (i == j) return;
        r.swap(i, j);
        if (m_index) m_index->swap(i, j);
    }

    // First index in [from, hi) whose key is beyond the pivot; hi when none.
    std::int32_t scanUp(std::int32_t from, std::int32_t hi, std::uint64_t pivotImage) {
        if (m_index) return std::min(m_index->first(from, hi - 1, m_sign > 0, pivotImage), hi);
        const std::int32_t start = from;
        while (from < hi && m_sign * r.compare(r.key(from), r.pivot()) <= 0) ++from;
        m_budget -= from - start + 1;
        return from;
    }

    // Last index in [low, from] whose key is short of the pivot; low - 1 when none.
    std::int32_t scanDown(std::int32_t low, std::int32_t from, std::uint64_t pivotImage) {
        if (m_index) return m_index->last(low, from, m_sign < 0, pivotImage);
        const std::int32_t start = from;
        while (from >= low && !(m_sign * r.compare(r.key(from), r.pivot()) < 0)) --from;
        m_budget -= start - from + 1;
        return from;
    }

    RecordArray& r;
    int m_kind;
    std::int32_t m_first;
    std::int32_t m_last;
    int m_sign;
    bool m_canIndex;
    std::int64_t m_budget;
    KeyIndex m_keyIndex;
    KeyIndex* m_index = nullptr;
};

// The same steps on a compact copy: each record's key image (complemented
// for descending order, so one ascending walk serves both) beside its
// offset in the range, the records moved once at the end. Without NaN the
// images compare exactly as the keys do, so every swap matches the record
// sort's. Ranges the steps would only creep through are finished in one
// pass each: a range already in order stays as it is, one in reverse order
// has its ends swapped inwards, and one of two distinct keys is settled
// with two cursors (each the outcome of the steps, shown beside it).
class CompactSorter {
public:
    CompactSorter(std::uint64_t* keys, std::int32_t* offsets, std::int32_t count)
        : m_key(keys), m_offset(offsets), m_count(count), m_budget(scanBudget(count)) {}

    void sort(std::int32_t lo, std::int32_t hi) {
        while (lo < hi) {
            if (hi == lo + 1) {
                if (m_key[lo] > m_key[hi]) swap(lo, hi);
                return;
            }
            if (settled(lo, hi)) return;
            if (!m_index && m_budget < 0) {
                if (m_keyIndex.build(0, m_count - 1, [this](std::int32_t i) { return m_key[i]; }))
                    m_index = &m_keyIndex;
                else
                    m_budget = std::numeric_limits<std::int64_t>::max();
            }
            const std::int32_t i = partitionAroundLast(*this, lo, hi, m_key[hi]);
            if (i - lo < hi - i) {
                sort(lo, i - 1);
                lo = i + 1;
            } else {
                sort(i + 1, hi);
                hi = i - 1;
            }
        }
    }

private:
    template <typename Sorter>
    friend std::int32_t partitionAroundLast(Sorter&, std::int32_t, std::int32_t, std::uint64_t);

    void swap(std::int32_t i, std::int32_t j) {
        if (i == j) return;
        std::swap(m_key[i], m_key[j]);
        std::swap(m_offset[i], m_offset[j]);
        if (m_index) m_index->swap(i, j);
    }

    std::int32_t scanUp(std::int32_t from, std::int32_t hi, std::uint64_t pivot) {
        if (m_index) return std::min(m_index->first(from, hi - 1, true, pivot), hi);
        const std::int32_t start = from;
        while (from < hi && m_key[from] <= pivot) ++from;
        m_budget -= from - start + 1;
        return from;
    }

    std::int32_t scanDown(std::int32_t low, std::int32_t from, std::uint64_t pivot) {
        if (m_index) return m_index->last(low, from, false, pivot);
        const std::int32_t start = from;
        while (from >= low && !(m_key[from] < pivot)) --from;
        m_budget -= start - from + 1;
        return from;
    }

    // Finishes [lo, hi] when it is in order, in reverse order or holds two
    // distinct keys; false (after a look at its first few records, for most
    // input) otherwise.
    bool settled(std::int32_t lo, std::int32_t hi) {
        bool rising = true;
        bool falling = true;
        const std::uint64_t first = m_key[lo];
        std::uint64_t second = first;
        int distinct = 1;
        std::int32_t k = lo + 1;
        for (; k <= hi; ++k) {
            const std::uint64_t v = m_key[k];
            rising = rising && m_key[k - 1] <= v;
            falling = falling && m_key[k - 1] >= v;
            if (v != first && v != second) {
                if (distinct == 1) second = v;
                ++distinct;
            }
            if (!rising && !falling && distinct > 2) break;
        }
        m_budget -= k - lo;
        // In order: every pivot is the largest key of its range, so nothing moves.
        if (rising) return true;
        // Reversed: the pivot is the smallest key, the first record the largest;
        // the two swap, the next pivot is the largest, and the rest is reversed again.
        if (falling) {
            for (; lo < hi && m_key[lo] > m_key[hi]; ++lo, --hi) swap(lo, hi);
            return true;
        }
        if (distinct != 2) return false;
        // Two keys: a larger pivot moves nothing and drops off; a smaller one
        // swaps with the first larger key, the smaller keys before it are done.
        const std::uint64_t larger = std::max(first, second);
        while (lo < hi) {
            if (m_key[hi] == larger) {
                --hi;
                continue;
            }
            while (lo < hi && m_key[lo] != larger) ++lo;
            if (lo >= hi) break;
            swap(lo, hi);
            ++lo;
        }
        return true;
    }

    std::uint64_t* m_key;
    std::int32_t* m_offset;
    std::int32_t m_count;
    std::int64_t m_budget;
    KeyIndex m_keyIndex;
    KeyIndex* m_index = nullptr;
};

// Sorts the range through a compact copy; false, with the records untouched,
// when a key is NaN or memory is short.
bool compactSort(RecordArray& r, const QuickSortInfo& info, int sign) {
    const std::int32_t count = info.m_nHigh - info.m_nLow + 1;
    std::unique_ptr<std::uint64_t[]> keys(new (std::nothrow) std::uint64_t[static_cast<std::size_t>(count)]);
    std::unique_ptr<std::int32_t[]> offsets(new (std::nothrow) std::int32_t[static_cast<std::size_t>(count)]);
    if (!keys || !offsets) return false;
    const int kind = info.m_nKeyLen;
    for (std::int32_t k = 0; k < count; ++k) {
        const unsigned char* key = r.key(info.m_nLow + k);
        if (kind == -8 || kind == -7) {
            double v = 0;
            if (kind == -8) std::memcpy(&v, key, 8);
            else {
                float f;
                std::memcpy(&f, key, 4);
                v = f;
            }
            if (std::isnan(v)) return false;
        }
        const std::uint64_t image = orderedImage(key, kind);
        keys[static_cast<std::size_t>(k)] = sign > 0 ? image : ~image;
        offsets[static_cast<std::size_t>(k)] = k;
    }
    CompactSorter(keys.get(), offsets.get(), count).sort(0, count - 1);
    // Each cycle of the arrangement moves through the scratch record once.
    for (std::int32_t t = 0; t < count; ++t) {
        if (offsets[static_cast<std::size_t>(t)] == t) continue;
        r.toScratch(info.m_nLow + t);
        std::int32_t at = t;
        for (;;) {
            const std::int32_t from = offsets[static_cast<std::size_t>(at)];
            offsets[static_cast<std::size_t>(at)] = at;
            if (from == t) {
                r.fromScratch(info.m_nLow + at);
                break;
            }
            r.move(info.m_nLow + from, info.m_nLow + at);
            at = from;
        }
    }
    return true;
}

// Short ranges sort in place; the compact copy pays from here on.
constexpr std::int32_t kCompactFrom = 32;

void quickSort(QuickSortInfo* info, int sign) {
    if (!info || info->m_nLow >= info->m_nHigh || info->m_nDataLen < 1) return;
    if (info->m_nLow < 0) return;  // would reach before record 0
    RecordArray records(*info);
    if (!records.layoutOk() || !records.allocate()) return;
    if (isNumericKind(info->m_nKeyLen) && info->m_nHigh - info->m_nLow + 1 >= kCompactFrom &&
        compactSort(records, *info, sign))
        return;
    QuickSorter(records, info->m_nKeyLen, info->m_nLow, info->m_nHigh, sign)
        .sort(info->m_nLow, info->m_nHigh);
}

}  // namespace

int QMBsmartcmp(const void* key1, const void* key2, int nKind) {
    switch (nKind) {
    case -8: return compareNumbers<double>(key1, key2);
    case -7: return compareNumbers<float>(key1, key2);
    case -6: return compareNumbers<std::uint16_t>(key1, key2);
    case -5: return compareNumbers<std::int16_t>(key1, key2);
    case -4:
    case -2: return compareNumbers<std::uint32_t>(key1, key2);
    case -3:
    case -1: return compareNumbers<std::int32_t>(key1, key2);
    default: break;
    }
    if (nKind <= 0) return 0;
    const auto n = static_cast<std::size_t>(nKind);
    const std::size_t len = std::min(textKeyLength(key1, n), textKeyLength(key2, n));
    const int diff = std::memcmp(key1, key2, len);
    return diff < 0 ? -1 : diff > 0 ? 1 : 0;
}

void QMBQuickSortAscend(QuickSortInfo* info) {
    quickSort(info, 1);
}

void QMBQuickSortDescend(QuickSortInfo* info) {
    quickSort(info, -1);
}

void QMBQuickSortAscend2(QuickSortInfo* info) {
    if (!info || info->m_nDataLen < 1 || info->m_nHigh <= info->m_nLow) return;
    if (info->m_nLow < 0) return;  // would reach before record 0
    RecordArray r(*info);
    if (!r.layoutOk() || !r.allocate()) return;
    const std::int32_t first = info->m_nLow;
    const std::int32_t last = info->m_nHigh;
    if (last == first + 1) {
        if (r.compare(r.key(first), r.key(last)) > 0) r.swap(first, last);
        return;
    }
    std::unique_ptr<std::int32_t[]> stack(new (std::nothrow) std::int32_t[2 * kStackEntries]);
    if (!stack) return;

    int top = 0;
    stack[0] = first;
    stack[1] = last;
    while (top >= 0 && top < kStackEntries) {
        const std::int32_t lo = stack[2 * top];
        const std::int32_t hi = stack[2 * top + 1];
        r.swap(lo + (hi - lo) / 2, hi);
        r.takePivot(hi);
        std::int32_t i = lo - 1;
        std::int32_t j = hi;
        do {
            do ++i;
            while (i < hi && r.compare(r.key(i), r.pivot()) < 0);
            do --j;
            while (j > lo && r.compare(r.key(j), r.pivot()) > 0);
            r.swap(i, j);
        } while (i < j);
        r.swap(i, j);
        r.swap(i, hi);

        if (i - lo >= kShortPart) {
            stack[2 * top + 1] = i - 1;
        } else {
            --top;
        }
        if (hi - i >= kShortPart) {
            if (top > kStackEntries - 2) break;
            ++top;
            stack[2 * top] = i + 1;
            stack[2 * top + 1] = hi;
        }
    }

    // Orders the short parts and finishes whatever partitioning left over.
    for (std::int32_t k = first + 1; k <= last; ++k) {
        r.toScratch(k);
        std::int32_t m = k - 1;
        while (m >= first && r.compare(r.key(m), r.scratchKey()) > 0) {
            r.move(m, m + 1);
            --m;
        }
        if (m + 1 != k) r.fromScratch(m + 1);
    }
}

std::uint64_t QMBCodeInfoKey(const CodeInfo& code) {
    std::uint64_t key = code.m_cCodeType;
    for (int k = 0; k < 6; ++k) {
        const auto c = static_cast<unsigned char>(code.m_cCode[k]);
        if (c == 0) {
            key <<= 8 * (6 - k);
            break;
        }
        key = (key << 8) | c;
    }
    return key;
}

int QMBComCodeInfo(const CodeInfo* code1, const CodeInfo* code2) {
    if (!code1 && !code2) return 0;
    if (!code1 || !code2) return 1;
    if (code1->m_cCodeType != code2->m_cCodeType) return 1;
    for (int k = 0; k < 6; ++k) {
        const auto a = static_cast<signed char>(code1->m_cCode[k]);
        const auto b = static_cast<signed char>(code2->m_cCode[k]);
        if (a == 0 || b == 0 || a != b) return a - b;
    }
    return 0;
}
