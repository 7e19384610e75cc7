#pragma once
// An index of one run of code-table records for prefix searches by code or
// by pinyin initials. The fields (up to their first zero byte: six code
// characters, four initials) are sorted as big-endian keys, so the records
// starting with a text form one range; the matches of the range come out in
// table order, smallest position first, through a range-minimum table, so a
// search that wants the first eleven matches looks at about eleven records
// whatever the size of the run or of the range.
//
// The index of the records whose field starts with a given byte is built by
// the first search starting with that byte, so the first search after the
// tables arrive sorts only the records it can find, not the whole run twice.
//
// The index points into the records; it must be dropped when they change.
#include "core/StockRecords.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

class CodeSearchIndex {
public:
    CodeSearchIndex(const StockInitInfo* pRecords, int nSize);

    // Calls fn with the position of every record whose initials (bPinyin)
    // or code start with the text, in table order, until fn returns false.
    void ForEachMatch(std::string_view text, bool bPinyin, const std::function<bool(int)>& fn);

    const StockInitInfo* records() const { return m_records; }
    int size() const { return m_size; }
    // Keys sorted so far, over both fields.
    std::size_t indexedKeys() const { return m_indexedKeys; }

private:
    struct Keys {
        bool built = false;
        std::vector<std::uint64_t> keys;            // sorted
        std::vector<std::uint16_t> positions;       // table position of each key
        std::vector<std::vector<std::uint16_t>> minimum;  // level j: index of the smallest position in [i, i + 2^(j+1))
    };
    // The keys of the records whose field starts with `first`.
    const Keys& keysStartingWith(unsigned char first, bool bPinyin);
    // Index (into the sorted arrays) of the smallest position in [l, r).
    static std::size_t smallest(const Keys& keys, std::size_t l, std::size_t r);

    const StockInitInfo* m_records;
    int m_size;
    std::size_t m_indexedKeys = 0;
    std::array<Keys, 256> m_code;
    std::array<Keys, 256> m_pinyin;
};
