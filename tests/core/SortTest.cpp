/*
 * Checks three record sorts driven by a QuickSortInfo descriptor, the key comparison they are
 * described with, and the comparison of stock codes. Tests build byte arrays of fixed-size records
 * with a distinct number in each, describe them, sort in place and read keys and numbers back with
 * memcpy. The two recursive sorts must match ReferenceSort byte for byte, since the placing of
 * equal keys is part of the result. The iterative sort is held only to key order and to keeping
 * its records whole.
 */
#include "core/QMBSort.h"

#include <gtest/gtest.h>

#include <pthread.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

template <typename T>
Bytes keyBytes(T v) {
    Bytes b(sizeof v);
    std::memcpy(b.data(), &v, sizeof v);
    return b;
}

// The key is zero-padded to n bytes and cut there when the text is longer. Text of exactly n bytes
// therefore has no NUL, which the comparison has to cope with.
Bytes textKey(const char* s, std::size_t n) {
    Bytes b(n, 0);
    std::memcpy(b.data(), s, std::min(n, std::strlen(s)));
    return b;
}

int sign(int v) {
    return (v > 0) - (v < 0);
}

// ---- a literal model of the sort, step by step, for comparison ------------

template <typename T>
int refNumbers(const unsigned char* a, const unsigned char* b) {
    T x;
    T y;
    std::memcpy(&x, a, sizeof x);
    std::memcpy(&y, b, sizeof y);
    // Equality is tested first, so +0 and -0 are the same key. With a NaN on either side both
    // tests fail and the answer is -1, whichever way round the keys are passed. NaN therefore has
    // no consistent place in the order, and the result of a sort depends on the exact sequence of
    // comparisons.
    if (x == y) return 0;
    if (x > y) return 1;
    return -1;
}

// A negative kind selects a numeric type and a positive one is the width of a text key in bytes.
// Kind 0 and numbers below -8 compare as equal, so such keys never cause a swap.
int refCompare(const unsigned char* a, const unsigned char* b, int kind) {
    switch (kind) {
    case -8: return refNumbers<double>(a, b);
    case -7: return refNumbers<float>(a, b);
    case -6: return refNumbers<std::uint16_t>(a, b);
    case -5: return refNumbers<std::int16_t>(a, b);
    case -4:
    case -2: return refNumbers<std::uint32_t>(a, b);
    case -3:
    case -1: return refNumbers<std::int32_t>(a, b);
    default: break;
    }
    if (kind <= 0) return 0;
    // A key's length is the distance to its first NUL, but a key that starts with NUL counts as
    // full width. That makes its zero byte take part in the comparison, so empty text sorts before
    // "abc" instead of matching everything over a length of 0.
    const auto length = [kind](const unsigned char* k) {
        for (int p = 0; p < kind; ++p)
            if (k[p] == 0) return p > 0 ? p : kind;
        return kind;
    };
    // Only the shorter length is compared, so a prefix equals the longer text: "600" equals both
    // "6000" and "6001", although these two differ from each other. Equality is not transitive
    // here, which rules out std::sort as a yardstick.
    const int n = std::min(length(a), length(b));
    for (int p = 0; p < n; ++p)
        if (a[p] != b[p]) return a[p] < b[p] ? -1 : 1;
    return 0;
}

// Models an in-place quicksort that takes the last record as pivot. It works directly on the bytes
// at base, which the caller owns, and offset plus the key width must fit within size. Descending
// order is the same algorithm with the sign of each comparison flipped, so a NaN then compares as
// 1 from both sides.
struct ReferenceSort {
    unsigned char* base;
    int size, offset, kind, direction;  // direction 1 ascending, -1 descending

    unsigned char* rec(int i) const { return base + static_cast<std::ptrdiff_t>(i) * size; }
    int cmp(const unsigned char* a, const unsigned char* b) const {
        return direction * refCompare(a, b, kind);
    }
    void swap(int i, int j) const {
        std::vector<unsigned char> t(rec(i), rec(i) + size);
        std::memmove(rec(i), rec(j), static_cast<std::size_t>(size));
        std::memcpy(rec(j), t.data(), t.size());
    }

    // Both bounds are inclusive. An empty range arrives as last = first - 1, which happens when
    // the pivot lands at either end, and the first test ends the recursion there.
    void sort(int first, int last) const {
        if (first >= last) return;
        if (last == first + 1) {
            if (cmp(rec(first) + offset, rec(last) + offset) > 0) swap(first, last);
            return;
        }
        // Copies from the start of the key to the end of the record, so the pivot's key stays
        // readable whatever the swaps do to the array.
        const std::vector<unsigned char> pivot(rec(last) + offset, rec(last) + size);
        int i;
    restart:
        // Skips the records that may stay on the left, equal keys included. The scan goes back to
        // first after each swap, but the record just brought to i compares below the pivot, so i
        // gets further each time and the loop ends.
        i = first;
        while (i < last && cmp(rec(i) + offset, pivot.data()) <= 0) ++i;
        if (i < last) {
            // Looks from the right for a record strictly below the pivot. If there is none,
            // everything from i onward belongs on the right and i is the pivot's final place.
            for (int j = last; j >= i + 1; --j) {
                if (cmp(rec(j) + offset, pivot.data()) < 0) {
                    swap(i, j);
                    goto restart;  // the whole step again from the first index
                }
            }
        }
        // When i reached last this swaps the pivot with itself, which the temporary copy in swap
        // allows.
        swap(i, last);
        // The shorter side goes first. The two ranges do not overlap, so their order has no effect
        // on the final arrangement.
        if (i - first < last - i) {
            sort(first, i - 1);
            sort(i + 1, last);
        } else {
            sort(i + 1, last);
            sort(first, i - 1);
        }
    }
};

// ---- record arrays ---------------------------------------------------------

// 12-byte rows: a distinct payload at 0, the key at 4 (the ranking-row layout).
constexpr int kRow = 12;
constexpr int kKeyAt = 4;

// Turns a small number into key bytes of the given kind. 99 stands for NaN in the two
// floating-point kinds only; the integer kinds store it as a plain number. Negative values wrap in
// the unsigned kinds, so -3 becomes 65533 as a 16-bit key and sorts last instead of first.
void writeKey(unsigned char* key, int kind, long long v) {
    switch (kind) {
    case -8: {
        double d = v == 99 ? std::nan("") : v == 0 ? -0.0 : v * 0.5;
        if (v == 1) d = 0.0;  // +0 beside -0: the two are equal keys
        std::memcpy(key, &d, 8);
        break;
    }
    case -7: {
        float f = v == 99 ? std::nanf("") : static_cast<float>(v) * 0.25f;
        std::memcpy(key, &f, 4);
        break;
    }
    case -6: { auto n = static_cast<std::uint16_t>(v); std::memcpy(key, &n, 2); break; }
    case -5: { auto n = static_cast<std::int16_t>(v); std::memcpy(key, &n, 2); break; }
    case -4:
    case -2: { auto n = static_cast<std::uint32_t>(v); std::memcpy(key, &n, 4); break; }
    case -3:
    case -1: { auto n = static_cast<std::int32_t>(v); std::memcpy(key, &n, 4); break; }
    default: {
        static const char* const texts[] = {"600", "6000", "6001", "", "ab", "abc", "\xB0\xA1", "7"};
        const char* t = texts[static_cast<std::size_t>(v) % 8];
        // Copies no terminator. The rest of the key is NUL only because makeRows zero-fills the
        // rows first.
        std::memcpy(key, t, std::strlen(t));
        break;
    }
    }
}

// Shapes of input for a sort that takes its pivot from the end: sorted input makes each pivot the
// largest key, and SmallestLast makes it the smallest.
enum class Pattern { Random, RandomWithNaN, Sorted, Reversed, AllEqual, OrganPipe, SmallestLast };

const char* patternName(Pattern p) {
    switch (p) {
    case Pattern::Random: return "random";
    case Pattern::RandomWithNaN: return "random with NaN";
    case Pattern::Sorted: return "sorted";
    case Pattern::Reversed: return "reversed";
    case Pattern::AllEqual: return "all equal";
    case Pattern::OrganPipe: return "organ pipe";
    case Pattern::SmallestLast: return "rising, smallest last";
    }
    return "?";
}

// The row number goes in as payload before sorting, so rows with equal keys can still be told
// apart. The divisions create ties: Sorted gives 0 0 0 1 1 1, and OrganPipe with 8 rows gives 0 0
// 1 1 2 1 1 0. Text keys replace the pattern's value with a random pick, so the shapes apply to
// the numeric kinds.
Bytes makeRows(int n, int kind, Pattern pattern, std::mt19937& rng) {
    Bytes rows(static_cast<std::size_t>(n) * kRow, 0);
    for (int k = 0; k < n; ++k) {
        unsigned char* row = rows.data() + static_cast<std::size_t>(k) * kRow;
        std::memcpy(row, &k, 4);
        long long v = 0;
        switch (pattern) {
        // The cast has to come before the subtraction, because the remainder is unsigned and 0 - 3
        // would wrap instead of giving -3.
        case Pattern::Random: v = static_cast<long long>(rng() % 7) - 3; break;
        case Pattern::RandomWithNaN: v = rng() % 5 == 0 ? 99 : static_cast<long long>(rng() % 7) - 3; break;
        case Pattern::Sorted: v = k / 3; break;
        case Pattern::Reversed: v = (n - k) / 3; break;
        case Pattern::AllEqual: v = 2; break;
        case Pattern::OrganPipe: v = std::min(k, n - k) / 2; break;
        case Pattern::SmallestLast: v = k == n - 1 ? 0 : 2 + k / 3; break;
        }
        if (kind > 0) v = rng() % 8;  // text keys: a small set with prefix-equal pairs
        writeKey(row + kKeyAt, kind, v);
    }
    return rows;
}

// The descriptor points into rows, so rows must outlive it and must not be resized in between.
// first and last are inclusive indexes, and m_nKeyLen carries the kind of key, which is negative
// for numbers.
QuickSortInfo describe(Bytes& rows, int kind, int first, int last, int size = kRow) {
    QuickSortInfo info;
    info.m_pData = rows.data();
    info.m_nDataLen = static_cast<std::int16_t>(size);
    info.m_nKeyOffset = kKeyAt;
    info.m_nKeyLen = static_cast<std::int16_t>(kind);
    info.m_nLow = first;
    info.m_nHigh = last;
    return info;
}

// memcpy is needed because the key starts 4 bytes into a 12-byte row and so is not always aligned
// for a double.
double doubleKeyAt(const Bytes& rows, int i) {
    double d;
    std::memcpy(&d, rows.data() + static_cast<std::size_t>(i) * kRow + kKeyAt, 8);
    return d;
}

std::vector<int> payloads(const Bytes& rows) {
    std::vector<int> out(rows.size() / kRow);
    for (std::size_t k = 0; k < out.size(); ++k) std::memcpy(&out[k], rows.data() + k * kRow, 4);
    return out;
}

// Payloads start out as 0 to n - 1, so once sorted each must equal its own index. A lost row
// leaves a gap and a doubled row shifts the rest.
bool isPermutation(const Bytes& rows) {
    std::vector<int> p = payloads(rows);
    std::sort(p.begin(), p.end());
    for (std::size_t k = 0; k < p.size(); ++k)
        if (p[k] != static_cast<int>(k)) return false;
    return true;
}

// Runs fn on a thread with a small stack, so deep recursion would fault.
void runWithSmallStack(const std::function<void()>& fn) {
    constexpr std::size_t kStack = 256 * 1024;
    pthread_attr_t attr;
    ASSERT_EQ(pthread_attr_init(&attr), 0);
    ASSERT_EQ(pthread_attr_setstacksize(&attr, kStack), 0);
    pthread_t thread;
    // A lambda without captures converts to the plain function pointer that pthread_create takes.
    // The callable travels through the void pointer, and the const removed for that is put back
    // here.
    auto call = [](void* arg) -> void* {
        (*static_cast<const std::function<void()>*>(arg))();
        return nullptr;
    };
    ASSERT_EQ(pthread_create(&thread, &attr, call, const_cast<std::function<void()>*>(&fn)), 0);
    // Joining before the return keeps fn, and whatever it refers to by reference, alive for as
    // long as the thread uses it.
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attr);
}

}  // namespace

// ---- key comparison --------------------------------------------------------

TEST(SortTest, SmartCmpComparesEachKeyKindByItsType) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        Bytes a, b;
        int kind;
        int expected;  // sign
    };
    // The same bytes FF FF are 65535 for kind -6 but -1 for kind -5, so against 1 the expected
    // sign flips. The 32-bit pairs do the same. With width 3, "abcdef" and "abcxyz" are equal
    // because the difference lies beyond the key.
    const Case cases[] = {
        {"double below", keyBytes(1.5), keyBytes(2.5), -8, -1},
        {"double equal", keyBytes(2.5), keyBytes(2.5), -8, 0},
        {"double above", keyBytes(3.0), keyBytes(-2.0), -8, 1},
        {"NaN first", keyBytes(nan), keyBytes(1.0), -8, -1},
        {"NaN second", keyBytes(1.0), keyBytes(nan), -8, -1},
        {"float", keyBytes(0.5f), keyBytes(0.25f), -7, 1},
        {"float NaN", keyBytes(std::nanf("")), keyBytes(0.25f), -7, -1},
        {"uint16", keyBytes<std::uint16_t>(0xFFFF), keyBytes<std::uint16_t>(1), -6, 1},
        {"int16", keyBytes<std::uint16_t>(0xFFFF), keyBytes<std::uint16_t>(1), -5, -1},
        {"uint32 -4", keyBytes<std::uint32_t>(0xFFFFFFFF), keyBytes<std::uint32_t>(1), -4, 1},
        {"uint32 -2", keyBytes<std::uint32_t>(0xFFFFFFFF), keyBytes<std::uint32_t>(1), -2, 1},
        {"int32 -3", keyBytes<std::uint32_t>(0xFFFFFFFF), keyBytes<std::uint32_t>(1), -3, -1},
        {"int32 -1", keyBytes<std::uint32_t>(0xFFFFFFFF), keyBytes<std::uint32_t>(1), -1, -1},
        {"int32 equal", keyBytes<std::int32_t>(7), keyBytes<std::int32_t>(7), -3, 0},
        {"kind 0", keyBytes(1.0), keyBytes(2.0), 0, 0},
        {"kind -9", keyBytes(1.0), keyBytes(2.0), -9, 0},
        {"prefix equal", textKey("600", 6), textKey("6000", 6), 6, 0},
        {"empty before abc", textKey("", 6), textKey("abc", 6), 6, -1},
        {"abc before abd", textKey("abc", 6), textKey("abd", 6), 6, -1},
        {"bytes unsigned", textKey("\xB0\xA1", 6), textKey("zz", 6), 6, 1},
        {"only n bytes", textKey("abcdef", 6), textKey("abcxyz", 6), 3, 0},
        {"no NUL within n", textKey("abcd", 4), textKey("abce", 4), 4, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Only the sign is compared, so the size of a nonzero result is left open.
        EXPECT_EQ(sign(QMBsmartcmp(c.a.data(), c.b.data(), c.kind)), c.expected);
    }
}

// ---- recursive sorts -------------------------------------------------------

TEST(SortTest, RecursiveSortsArrangeRecordsExactlyAsTheStepByStepModel) {
    const int kinds[] = {-8, -7, -6, -5, -4, -3, -2, -1, 6};
    const Pattern patterns[] = {Pattern::Random,   Pattern::RandomWithNaN, Pattern::Sorted,      Pattern::Reversed,
                                Pattern::AllEqual, Pattern::OrganPipe,     Pattern::SmallestLast};
    // The fixed seed makes a failure repeatable. The generator runs on through all the loops, so
    // adding or reordering a kind, pattern or size changes the data of the later cases.
    std::mt19937 rng(20240229);
    for (int kind : kinds) {
        for (Pattern pattern : patterns) {
            for (int direction : {1, -1}) {
                // Short arrays of every size, and longer ones on which every
                // pivot the smallest (rising, smallest last) runs past the
                // sort's scan budget.
                std::vector<int> sizes;
                for (int n = 0; n <= 40; ++n) sizes.push_back(n);
                sizes.push_back(300);
                sizes.push_back(1000);
                for (int n : sizes) {
                    SCOPED_TRACE(std::string("kind ") + std::to_string(kind) + ", " +
                                 patternName(pattern) + ", " +
                                 (direction > 0 ? "ascending" : "descending") + ", " +
                                 std::to_string(n) + " records");
                    Bytes rows = makeRows(n, kind, pattern, rng);
                    Bytes expected = rows;
                    ReferenceSort{expected.data(), kRow, kKeyAt, kind, direction}.sort(0, n - 1);
                    // With n = 0 the upper bound is -1, which covers the empty range as well.
                    QuickSortInfo info = describe(rows, kind, 0, n - 1);
                    if (direction > 0)
                        QMBQuickSortAscend(&info);
                    else
                        QMBQuickSortDescend(&info);
                    // Compares whole rows, payloads included. A sort that orders the keys
                    // correctly but places ties or NaN rows differently from the model fails here.
                    ASSERT_EQ(rows, expected);
                }
            }
        }
    }
}

TEST(SortTest, RecursiveSortsOfLongSortedAndReversedInputStayShallow) {
    // With a 256 KiB stack, one recursion level per record would leave less than 3 bytes for each
    // of the 100000 levels. The sort can pass only if its depth stays far below the record count.
    constexpr int kCount = 100000;
    struct Case {
        const char* name;
        bool reversedInput;
        bool descending;
    };
    const Case cases[] = {
        {"sorted, ascending", false, false},
        {"reversed, ascending", true, false},
        {"sorted, descending", false, true},
        {"reversed, descending", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes rows(static_cast<std::size_t>(kCount) * kRow);
        for (int k = 0; k < kCount; ++k) {
            const double key = c.reversedInput ? kCount - k : k;
            std::memcpy(rows.data() + static_cast<std::size_t>(k) * kRow, &k, 4);
            std::memcpy(rows.data() + static_cast<std::size_t>(k) * kRow + kKeyAt, &key, 8);
        }
        QuickSortInfo info = describe(rows, -8, 0, kCount - 1);
        runWithSmallStack([&] {
            if (c.descending)
                QMBQuickSortDescend(&info);
            else
                QMBQuickSortAscend(&info);
        });
        // Order and payloads are checked here instead of the model's layout, because on sorted
        // input the model itself goes one level deeper for each record.
        bool ordered = true;
        for (int k = 1; k < kCount && ordered; ++k) {
            const double a = doubleKeyAt(rows, k - 1);
            const double b = doubleKeyAt(rows, k);
            ordered = c.descending ? a >= b : a <= b;
        }
        EXPECT_TRUE(ordered);
        EXPECT_TRUE(isPermutation(rows));
    }
}

TEST(SortTest, RecursiveSortsTouchOnlyTheDescribedRange) {
    // Keys 9 8 7 6 5 4 3 2 1 0; sorting indexes 2..6 gives 9 8 3 4 5 6 7 2 1 0.
    Bytes rows(10 * kRow, 0);
    for (int k = 0; k < 10; ++k) {
        const double key = 9 - k;
        std::memcpy(rows.data() + k * kRow, &k, 4);
        std::memcpy(rows.data() + k * kRow + kKeyAt, &key, 8);
    }
    QuickSortInfo info = describe(rows, -8, 2, 6);
    QMBQuickSortAscend(&info);
    const double expected[] = {9, 8, 3, 4, 5, 6, 7, 2, 1, 0};
    for (int k = 0; k < 10; ++k) EXPECT_EQ(doubleKeyAt(rows, k), expected[k]) << "index " << k;
}

TEST(SortTest, SortsLeaveTheRecordsAloneForDegenerateDescriptors) {
    std::mt19937 rng(7);
    const Bytes original = makeRows(8, -8, Pattern::Random, rng);
    Bytes sortable = original;
    QuickSortInfo whole = describe(sortable, -8, 0, 7);
    QMBQuickSortAscend(&whole);
    ASSERT_NE(sortable, original);  // so "left alone" below means something
    struct Case {
        const char* name;
        int first, last, size, keyOffset;
    };
    // Each case breaks one condition of the descriptor. In "key beyond the record" the 8-byte key
    // at offset 4 ends at byte 12 of a 6-byte record, so sorting would compare bytes of the
    // neighbouring record.
    const Case cases[] = {
        {"first equals last", 3, 3, kRow, kKeyAt},
        {"first after last", 5, 2, kRow, kKeyAt},
        {"record size 0", 0, 7, 0, kKeyAt},
        {"key beyond the record", 0, 7, 6, kKeyAt},
        {"key before the record", 0, 7, kRow, -4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All three functions share one signature and must treat a bad descriptor alike, by
        // returning without moving a byte.
        for (auto sort : {QMBQuickSortAscend, QMBQuickSortDescend, QMBQuickSortAscend2}) {
            Bytes rows = original;
            QuickSortInfo info = describe(rows, -8, c.first, c.last, c.size);
            info.m_nKeyOffset = static_cast<std::int16_t>(c.keyOffset);
            sort(&info);
            EXPECT_EQ(rows, original);
        }
    }
    Bytes rows = original;
    QuickSortInfo nothing = describe(rows, -8, 0, 7, 0);
    nothing.m_pData = nullptr;  // with record size 0 nothing is read
    QMBQuickSortAscend(&nothing);
    QMBQuickSortDescend(&nothing);
    QMBQuickSortAscend2(&nothing);
    QMBQuickSortAscend(nullptr);
    QMBQuickSortDescend(nullptr);
    QMBQuickSortAscend2(nullptr);
}

// ---- iterative sort --------------------------------------------------------

TEST(SortTest, IterativeSortOrdersDayBarsWhateverTheirStartingOrder) {
    // 32-byte day bars with an unsigned 32-bit date at offset 0.
    constexpr int kBar = 32;
    constexpr int kBars = 5000;
    struct Case {
        const char* name;
        std::uint32_t (*date)(int k, std::mt19937& rng);
    };
    // "above 2^31" alternates small dates with dates that have the top bit set; a signed
    // comparison would put the latter first. The equal, random and sawtooth cases are rich in
    // ties: 5000 bars share 1, at most 300 and 37 dates.
    const Case cases[] = {
        {"sorted", [](int k, std::mt19937&) { return 20000101u + static_cast<std::uint32_t>(k); }},
        {"reversed", [](int k, std::mt19937&) { return 30000000u - static_cast<std::uint32_t>(k); }},
        {"all equal", [](int, std::mt19937&) { return 20240102u; }},
        {"random", [](int, std::mt19937& rng) { return static_cast<std::uint32_t>(rng() % 300); }},
        {"above 2^31", [](int k, std::mt19937&) { return k % 2 ? 0x80000000u + k : 5u + k; }},
        {"sawtooth", [](int k, std::mt19937&) { return static_cast<std::uint32_t>(k % 37); }},
    };
    std::mt19937 rng(11);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes bars(static_cast<std::size_t>(kBars) * kBar, 0);
        for (int k = 0; k < kBars; ++k) {
            const std::uint32_t date = c.date(k, rng);
            std::memcpy(bars.data() + static_cast<std::size_t>(k) * kBar, &date, 4);
            std::memcpy(bars.data() + static_cast<std::size_t>(k) * kBar + 4, &k, 4);
        }
        QuickSortInfo info;
        // The descriptor is filled by hand because describe fixes the key offset at 4, while the
        // date of a bar is at 0.
        info.m_pData = bars.data();
        info.m_nDataLen = kBar;
        info.m_nKeyOffset = 0;
        info.m_nKeyLen = -4;
        info.m_nLow = 0;
        info.m_nHigh = kBars - 1;
        QMBQuickSortAscend2(&info);

        std::vector<int> seen;
        std::uint32_t previous = 0;
        bool ordered = true;
        for (int k = 0; k < kBars; ++k) {
            std::uint32_t date;
            int payload;
            std::memcpy(&date, bars.data() + static_cast<std::size_t>(k) * kBar, 4);
            std::memcpy(&payload, bars.data() + static_cast<std::size_t>(k) * kBar + 4, 4);
            // previous starts at 0, the lowest unsigned date, so the first bar passes whatever its
            // value.
            ordered = ordered && date >= previous;
            previous = date;
            seen.push_back(payload);
        }
        EXPECT_TRUE(ordered);
        std::sort(seen.begin(), seen.end());
        // Each starting position must turn up exactly once. Where equal dates end up is left open.
        for (int k = 0; k < kBars; ++k) ASSERT_EQ(seen[static_cast<std::size_t>(k)], k);
    }
}

TEST(SortTest, IterativeSortSwapsTwoRecordsOnlyWhenOutOfOrder) {
    std::mt19937 rng(3);
    for (bool outOfOrder : {true, false}) {
        SCOPED_TRACE(outOfOrder ? "out of order" : "in order");
        Bytes rows(2 * kRow, 0);
        const double keys[2] = {outOfOrder ? 5.0 : 1.0, outOfOrder ? 1.0 : 5.0};
        for (int k = 0; k < 2; ++k) {
            std::memcpy(rows.data() + k * kRow, &k, 4);
            std::memcpy(rows.data() + k * kRow + kKeyAt, &keys[k], 8);
        }
        QuickSortInfo info = describe(rows, -8, 0, 1);
        QMBQuickSortAscend2(&info);
        EXPECT_EQ(doubleKeyAt(rows, 0), 1.0);
        // The payload tells which record came to the front: 1 after a swap, 0 when both stayed.
        // The key alone could not show that the whole record moved.
        EXPECT_EQ(payloads(rows)[0], outOfOrder ? 1 : 0);
    }
}

TEST(SortTest, IterativeSortOfTextKeysFollowsTheByteOrder) {
    constexpr int kRecord = 8;
    // No code here is a prefix of another, so no two compare as equal and only one result is
    // possible. "1" belongs between "000002" and "300750" because bytes decide, not numeric value.
    const char* const codes[] = {"600036", "000001", "300750", "600000", "000002", "\xB0\xA1", "1"};
    const std::size_t n = std::size(codes);
    Bytes rows(n * kRecord, 0);
    for (std::size_t k = 0; k < n; ++k) std::memcpy(rows.data() + k * kRecord + 2, codes[k], std::strlen(codes[k]));
    QuickSortInfo info;
    info.m_pData = rows.data();
    info.m_nDataLen = kRecord;
    info.m_nKeyOffset = 2;
    info.m_nKeyLen = 6;
    info.m_nLow = 0;
    info.m_nHigh = static_cast<std::int32_t>(n - 1);
    QMBQuickSortAscend2(&info);
    // The 6-byte key fills the 8-byte record to its end, leaving no room for a NUL, so the length
    // search has to be bounded.
    std::vector<std::string> sorted;
    for (std::size_t k = 0; k < n; ++k)
        sorted.emplace_back(reinterpret_cast<const char*>(rows.data() + k * kRecord + 2),
                            ::strnlen(reinterpret_cast<const char*>(rows.data() + k * kRecord + 2), 6));
    EXPECT_EQ(sorted, (std::vector<std::string>{"000001", "000002", "1", "300750", "600000",
                                                "600036", "\xB0\xA1"}));
}

// ---- codes -----------------------------------------------------------------

TEST(SortTest, ComCodeInfoComparesMarketThenCharactersUpToANul) {
    // The value-initialised record leaves NULs behind a code shorter than six characters; one of
    // six characters has none.
    const auto code = [](std::uint16_t type, const char* chars) {
        CodeInfo c{};
        c.m_cCodeType = type;
        std::memcpy(c.m_cCode, chars, std::min<std::size_t>(6, std::strlen(chars)));
        return c;
    };
    // Bytes left in the code after its NUL.
    const auto withTail = [](CodeInfo c, const char* tail) {
        std::memcpy(c.m_cCode + 3, tail, 3);
        return c;
    };
    struct Case {
        const char* name;
        CodeInfo a, b;
        int expected;
    };
    // A differing market gives 1 whichever side is higher, so the result does not order markets.
    // Otherwise it is the difference of the first unequal characters as signed bytes: '3' - '0' is
    // 3, and 0xB0 against 'A' is -80 - 65 = -145. A NUL in both codes ends the comparison, so the
    // bytes behind it do not count.
    const Case cases[] = {
        {"equal", code(0x1101, "600000"), code(0x1101, "600000"), 0},
        {"market differs", code(0x1101, "600000"), code(0x1201, "600000"), 1},
        {"market differs, other code", code(0x1101, "000001"), code(0x1201, "600000"), 1},
        {"character below", code(0x1101, "600000"), code(0x1101, "600001"), '0' - '1'},
        {"character above", code(0x1101, "600036"), code(0x1101, "600000"), '3' - '0'},
        {"common NUL", code(0x1101, "HSI"), code(0x1101, "HSI"), 0},
        {"shorter", code(0x1101, "HS"), code(0x1101, "HSI"), 0 - 'I'},
        {"signed bytes", code(0x1101, "\xB0"), code(0x1101, "A"), -0x50 - 'A'},
        {"bytes after a NUL", withTail(code(0x1101, "HS"), "XYZ"), withTail(code(0x1101, "HS"), "ABC"), 0},
        {"high market bits", code(0x9101, "600000"), code(0x1101, "600000"), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The exact value is expected here, not just its sign.
        EXPECT_EQ(QMBComCodeInfo(&c.a, &c.b), c.expected);
        // The key stands for the comparison's equality.
        EXPECT_EQ(QMBCodeInfoKey(c.a) == QMBCodeInfoKey(c.b), c.expected == 0);
    }
    const CodeInfo one = code(0x1101, "600000");
    EXPECT_EQ(QMBComCodeInfo(nullptr, nullptr), 0);
    // One missing code gives 1 from either side, while two missing codes count as equal.
    EXPECT_EQ(QMBComCodeInfo(&one, nullptr), 1);
    EXPECT_EQ(QMBComCodeInfo(nullptr, &one), 1);
}

TEST(SortTest, CodeInfoReadsTheWireLayout) {
    CodeInfo c{};
    // The type is stored low byte first, so 01 11 reads as 0x1101, and the six characters must
    // follow it without padding.
    const unsigned char wire[8] = {0x01, 0x11, '6', '0', '0', '0', '0', '0'};
    std::memcpy(&c, wire, sizeof wire);
    EXPECT_EQ(c.m_cCodeType, 0x1101);
    EXPECT_EQ(std::string(c.m_cCode, 6), "600000");
}
