/*
 * Turns the raw bytes of a quote answer into plain values or nullopt. Each reader checks the
 * span's size before it reads, so a short answer yields nothing rather than half-filled values.
 * ReadQuoteRecords also checks that count times record size fits before it hands out a run, whose
 * span points into the answer and is valid only as long as that buffer.
 */
#include "market/QuoteAnswers.h"

#include "core/ByteReader.h"
#include "core/QuoteHeader.h"

// The head read here is the DataHead requests are written with.
static_assert(sizeof(DataHead) == kQuoteAnswerHeadBytes);

namespace {

// The last field is a 4-byte float at 24, so it ends at 28.
constexpr std::size_t kQaFinanceBytes = 28;

std::int64_t quoteCountAt(std::span<const char> answer, QuoteCountForm form, std::size_t at) {
    switch (form) {
    case QuoteCountForm::Int16: return ReadAt<std::int16_t>(answer, at);
    case QuoteCountForm::Int32: return ReadAt<std::int32_t>(answer, at);
    case QuoteCountForm::UInt32: return ReadAt<std::uint32_t>(answer, at);
    }
    // Reached only by a value outside the enum; ReadQuoteRecords turns the negative count into
    // none.
    return -1;
}

}  // namespace

std::optional<QuoteAnswerHead> ReadQuoteAnswerHead(std::span<const char> answer) {
    if (answer.size() < kQuoteAnswerHeadBytes) return std::nullopt;
    QuoteAnswerHead head;
    head.type = ReadAt<std::uint16_t>(answer, 0);
    head.packetIndex = ReadAt<std::uint8_t>(answer, 2);
    head.source = ReadAt<std::uint8_t>(answer, 3);
    head.key = ReadAt<std::int32_t>(answer, 4);
    head.code = ReadAt<CodeInfo>(answer, 8);
    return head;
}

std::optional<QuoteFinance> ReadQuoteFinance(std::span<const char> answer) {
    if (answer.size() < kQaFinanceBytes) return std::nullopt;
    QuoteFinance finance;
    finance.field = ReadAt<std::uint32_t>(answer, kQuoteCountAt);
    finance.present = ReadAt<std::int32_t>(answer, 20);
    finance.value = ReadAt<float>(answer, 24);
    return finance;
}

std::optional<QuoteRecordRun> ReadQuoteRecords(std::span<const char> answer, QuoteCountForm form,
                                               std::size_t countAt, std::size_t recordsAt, std::size_t recordSize) {
    if (answer.size() < recordsAt) return std::nullopt;
    const std::int64_t count = quoteCountAt(answer, form, countAt);
    if (count < 0) return std::nullopt;
    // A count below 2^32 times a record size below 2^32 stays inside 64 bits.
    const std::uint64_t bytes = static_cast<std::uint64_t>(count) * recordSize;
    // The subtraction cannot wrap because the size was compared with recordsAt first. With 100
    // bytes and records from 20, 3 records of 24 bytes need 72 of the 80 left and pass; 4 need 96
    // and give none.
    if (bytes > answer.size() - recordsAt) return std::nullopt;
    return QuoteRecordRun{count, answer.subspan(recordsAt, static_cast<std::size_t>(bytes))};
}

std::optional<std::int32_t> ReadQuotePushCount(std::span<const char> answer) {
    if (answer.size() < kQuoteItemsAt) return std::nullopt;
    return ReadAt<std::int32_t>(answer, kQuoteCountAt);
}

std::optional<std::int32_t> ReadQuoteRealTimeCount(std::span<const char> answer) {
    // 18 bytes are enough here, where the push and ranking readers need 20.
    if (answer.size() < kQuoteCountAt + sizeof(std::int16_t)) return std::nullopt;
    return ReadAt<std::int16_t>(answer, kQuoteCountAt);
}

std::optional<QuoteRankingCounts> ReadQuoteRankingCounts(std::span<const char> answer) {
    if (answer.size() < kQuoteItemsAt) return std::nullopt;
    return QuoteRankingCounts{ReadAt<std::int16_t>(answer, kQuoteCountAt),
                              ReadAt<std::uint16_t>(answer, kQuoteCountAt + sizeof(std::int16_t))};
}
