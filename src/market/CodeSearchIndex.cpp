/*
 * Finds the records whose code or initials start with a text and reports them in table order.
 * ForEachMatch fetches the sorted keys for the first byte, cuts out the matching range by binary
 * search, then draws positions from a heap of intervals whose minima come from smallest().
 * Searches fill the cached key lists, so even a lookup changes the object. Positions are held in
 * 16 bits, which limits a run to 65536 records.
 */
#include "market/CodeSearchIndex.h"

#include <algorithm>
#include <bit>
#include <numeric>
#include <queue>

namespace {

constexpr std::size_t kKeyBytes = 8;

// The bytes of a field as a big-endian number, zero-padded: comparing keys
// compares the fields byte by byte.
std::uint64_t keyOf(std::string_view field) {
    // "60" becomes 0x3630000000000000. The unsigned cast keeps bytes from 0x80 up from
    // sign-extending over the earlier ones.
    std::uint64_t key = 0;
    for (std::size_t i = 0; i < kKeyBytes; ++i)
        key = (key << 8) | (i < field.size() ? static_cast<unsigned char>(field[i]) : 0u);
    return key;
}

std::string_view fieldOf(const StockInitInfo& record, bool bPinyin) {
    return bPinyin ? StockInitPinyin(record) : QMBCodeText(record.m_ciStockCode);
}

}  // namespace

// A null pointer or a size below 1 gives an empty index that matches nothing.
CodeSearchIndex::CodeSearchIndex(const StockInitInfo* pRecords, int nSize)
    : m_records(pRecords), m_size(pRecords && nSize > 0 ? nSize : 0) {}

const CodeSearchIndex::Keys& CodeSearchIndex::keysStartingWith(unsigned char first, bool bPinyin) {
    Keys& keys = (bPinyin ? m_pinyin : m_code)[first];
    if (keys.built) return keys;
    // Set before the scan, so a byte that no record starts with is not scanned for again.
    keys.built = true;
    std::vector<std::pair<std::uint64_t, std::uint16_t>> sorted;
    for (int i = 0; i < m_size; ++i) {
        const std::string_view field = fieldOf(m_records[i], bPinyin);
        if (!field.empty() && static_cast<unsigned char>(field[0]) == first)
            sorted.emplace_back(keyOf(field), static_cast<std::uint16_t>(i));
    }
    // Codes mostly come in code order already.
    if (!std::is_sorted(sorted.begin(), sorted.end())) std::sort(sorted.begin(), sorted.end());
    const std::size_t n = sorted.size();
    m_indexedKeys += n;
    keys.keys.resize(n);
    keys.positions.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        keys.keys[i] = sorted[i].first;
        keys.positions[i] = sorted[i].second;
    }
    // Range-minimum table over the positions, level j covering 2^(j+1) entries.
    std::vector<std::uint16_t> previous(n);
    std::iota(previous.begin(), previous.end(), std::uint16_t {0});
    // With 5 keys, width 2 gives 4 windows, width 4 gives 2, and width 8 ends the loop. Each
    // window compares the winners of its two halves, taken from the level before.
    for (std::size_t width = 2; width <= n; width *= 2) {
        std::vector<std::uint16_t> level(n - width + 1);
        for (std::size_t i = 0; i + width <= n; ++i) {
            const std::uint16_t a = previous[i];
            const std::uint16_t b = previous[i + width / 2];
            level[i] = keys.positions[a] < keys.positions[b] ? a : b;
        }
        keys.minimum.push_back(level);
        previous = std::move(level);
    }
    return keys;
}

std::size_t CodeSearchIndex::smallest(const Keys& keys, std::size_t l, std::size_t r) {
    const std::size_t length = r - l;
    // A single entry has no level in the table, so it is answered first; l must be below r.
    if (length == 1) return l;
    // Length 6 has bit width 3, so level 1 and width 4: the windows [l, l+4) and [r-4, r) cover
    // the range. Their overlap does not affect a minimum.
    const int level = std::bit_width(length) - 2;  // 2^(level+1) <= length
    const std::size_t width = std::size_t {1} << (level + 1);
    const std::uint16_t a = keys.minimum[static_cast<std::size_t>(level)][l];
    const std::uint16_t b = keys.minimum[static_cast<std::size_t>(level)][r - width];
    return keys.positions[a] < keys.positions[b] ? a : b;
}

void CodeSearchIndex::ForEachMatch(std::string_view text, bool bPinyin, const std::function<bool(int)>& fn) {
    const std::size_t maxField = bPinyin ? kStockInitPinyinBytes : sizeof(CodeInfo::m_cCode);
    // The length limit also keeps the shift below under 64 bits, and the empty test protects
    // text[0].
    if (text.empty() || text.size() > maxField || m_size == 0) return;
    const Keys& keys = keysStartingWith(static_cast<unsigned char>(text[0]), bPinyin);
    const std::uint64_t low = keyOf(text);
    // Fills the bytes after the text with ones: "60" searches from 0x3630000000000000 to
    // 0x3630FFFFFFFFFFFF.
    const std::uint64_t high = low | (~std::uint64_t {0} >> (8 * text.size()));
    const auto begin = std::lower_bound(keys.keys.begin(), keys.keys.end(), low);
    const auto end = std::upper_bound(begin, keys.keys.end(), high);
    if (begin == end) return;

    // Intervals of the range by their smallest position: taking one splits
    // it around that position.
    struct Interval {
        std::uint16_t position;
        std::size_t at, l, r;
        bool operator>(const Interval& other) const { return position > other.position; }
    };
    // std::greater turns the queue into a min-heap, with the smallest table position on top.
    std::priority_queue<Interval, std::vector<Interval>, std::greater<>> queue;
    auto push = [&](std::size_t l, std::size_t r) {
        if (l >= r) return;
        const std::size_t at = smallest(keys, l, r);
        queue.push({keys.positions[at], at, l, r});
    };
    push(static_cast<std::size_t>(begin - keys.keys.begin()), static_cast<std::size_t>(end - keys.keys.begin()));
    while (!queue.empty()) {
        const Interval next = queue.top();
        queue.pop();
        if (!fn(next.position)) return;
        // For positions 7, 2, 5 in key order, 2 comes out first and leaves one interval on each
        // side; then 5 and 7 follow. Empty sides are dropped by push.
        push(next.l, next.at);
        push(next.at + 1, next.r);
    }
}
