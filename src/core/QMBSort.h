#pragma once
// In-place sorts of fixed-size records by a typed key at any offset, and the
// comparison of two security codes.
#include "core/CodeInfo.h"

#include <cstdint>

// Filled by the caller before every sort.
struct QuickSortInfo {
    void* m_pData = nullptr;         // record 0 of the array
    std::int16_t m_nDataLen = 0;     // bytes per record
    std::int16_t m_nKeyOffset = 0;   // offset of the key inside a record
    std::int16_t m_nKeyLen = 0;      // key kind, see QMBsmartcmp
    std::int32_t m_nLow = 0;         // first index of the range
    std::int32_t m_nHigh = 0;        // last index of the range (inclusive)
};

// Key kinds: -8 double, -7 float, -6 uint16, -5 int16, -4/-2 uint32,
// -3/-1 int32, n > 0 a byte text of at most n bytes ended early by a NUL
// (a text that is a prefix of the other compares equal); 0 and below -8
// compare equal always. Numbers give -1, 0 or 1; an unordered pair (NaN) -1.
int QMBsmartcmp(const void* key1, const void* key2, int nKind);

// Quicksort with the last record as pivot; equal keys do not keep their order.
// Stack depth stays logarithmic whatever the input. Numeric keys without NaN
// go through a compact copy of the keys (12 bytes a record), where ranges
// already in order, in reverse order or of two distinct keys take one pass:
// every input costs about what random input does, with the same result.
void QMBQuickSortAscend(QuickSortInfo* info);
void QMBQuickSortDescend(QuickSortInfo* info);
// Middle-record pivot with a fixed 1000-entry range stack; short parts are
// left to a final insertion pass over the whole range.
void QMBQuickSortAscend2(QuickSortInfo* info);

// 0 when equal; 1 when one is absent or the market types differ; else the
// difference of the first differing code characters (signed), stopping at a NUL.
int QMBComCodeInfo(const CodeInfo* code1, const CodeInfo* code2);
// The code as one number: two codes have the same key exactly when
// QMBComCodeInfo finds them equal (the characters after a NUL do not count).
std::uint64_t QMBCodeInfoKey(const CodeInfo& code);
