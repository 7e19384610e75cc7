#pragma once
// An index of one run of code-table records for prefix searches by code or
// by pinyin initials. The fields (up to their first zero byte: six code
// characters, four initials) are sorted as big-endian keys, so the records
// starting with a text form one range; the matches of the range come out in
// table order, smallest position first, through a range-minimum table, so a
// search that wants the first eleven matches looks at about eleven records
// whatever the size of the run or of the range.
//
// The index points into the records; it must be dropped when they change.
#include "core/StockRecords.h"

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

class CodeSearchIndex {
public:
    CodeSearchIndex(const StockInitInfo* pRecords, int nSize);

    // Calls fn with the position of every record whose initials (bPinyin)
    // or code start with the text, in table order, until fn returns false.
    void ForEachMatch(std::string_view text, bool bPinyin, const std::function<bool(int)>& fn) const;

    const StockInitInfo* records() const { return m_records; }
    int size() const { return m_size; }

private:
    struct Keys {
        std::vector<std::uint64_t> keys;            // sorted
        std::vector<std::uint16_t> positions;       // table position of each key
        std::vector<std::vector<std::uint16_t>> minimum;  // level j: index of the smallest position in [i, i + 2^(j+1))
    };
    void build(Keys& keys, bool bPinyin);
    // Index (into the sorted arrays) of the smallest position in [l, r).
    std::size_t smallest(const Keys& keys, std::size_t l, std::size_t r) const;

    const StockInitInfo* m_records;
    int m_size;
    Keys m_code;
    Keys m_pinyin;
};
