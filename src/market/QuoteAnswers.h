#pragma once
// What every quote answer shares, read into plain values: the 16-byte head,
// the finance field answer, a count followed by its records, the item count
// of a real-time or pushed answer. Each reader checks the count against the
// bytes received and gives nothing when they do not hold; the screens' own
// readers build on them.
#include "core/CodeInfo.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

// An answer as a screen is handed it; no bytes without data or for a
// length below 1.
inline std::span<const char> QuoteAnswerBytes(const char* pData, std::int32_t nLen) {
    if (!pData || nLen <= 0) return {};
    return {pData, static_cast<std::size_t>(nLen)};
}

// The 16-byte head every answer starts with.
struct QuoteAnswerHead {
    std::uint16_t type = 0;
    std::uint8_t packetIndex = 0;  // the request's own, given back
    std::uint8_t source = 0;       // 5: from the server's disk cache
    std::int32_t key = 0;
    CodeInfo code{};
};
inline constexpr std::size_t kQuoteAnswerHeadBytes = 16;
// Where most answers put their count (right after the head) and their first
// item.
inline constexpr std::size_t kQuoteCountAt = kQuoteAnswerHeadBytes;
inline constexpr std::size_t kQuoteItemsAt = 20;
// None for fewer than 16 bytes.
std::optional<QuoteAnswerHead> ReadQuoteAnswerHead(std::span<const char> answer);

// One finance field (HQ_FINANCE): its field word, whether a value is there,
// and the value. None for fewer than 28 bytes.
struct QuoteFinance {
    std::uint32_t field = 0;
    std::int32_t present = 0;
    float value = 0;
};
std::optional<QuoteFinance> ReadQuoteFinance(std::span<const char> answer);

// How a count is written.
enum class QuoteCountForm { Int16, Int32, UInt32 };

// count records of recordSize bytes each, in place inside the answer.
struct QuoteRecordRun {
    std::int64_t count = 0;
    std::span<const char> records;
};
// The count at countAt and the records from recordsAt. None when the answer
// is shorter than recordsAt, the count is negative, or the records reach past
// the bytes received; a count of 0 is a run of none.
std::optional<QuoteRecordRun> ReadQuoteRecords(std::span<const char> answer, QuoteCountForm form,
                                               std::size_t countAt, std::size_t recordsAt, std::size_t recordSize);

// The item count of a pushed answer (HQ_AUTO_PUSH): signed 32-bit at 16, the
// items from 20. None when the answer ends before the first item's place.
std::optional<std::int32_t> ReadQuotePushCount(std::span<const char> answer);

// The item count of a real-time or ranking answer (HQ_REALTIME, HQ_RANKING):
// signed 16-bit at 16, the items from 20. None when the answer ends inside
// the count; an answer that ends before the items has a count all the same,
// and its walk finds no item.
std::optional<std::int32_t> ReadQuoteRealTimeCount(std::span<const char> answer);

// A ranking page (HQ_RANKING): the items on it (signed 16-bit at 16) and the
// rows of the whole ranking (16-bit at 18). None when the answer ends before
// the first item's place.
struct QuoteRankingCounts {
    std::int32_t count = 0;
    std::uint16_t total = 0;
};
std::optional<QuoteRankingCounts> ReadQuoteRankingCounts(std::span<const char> answer);
