#pragma once
// How the screens read a reply: its values and cells as the server sent them
// (GBK), or as the search grid keeps them (UTF-8, an empty cell as one blank).
#include "comm/QMBCJyDataParse.h"
#include "core/QMBStringFunctions.h"
#include "core/QMBTextConvert.h"

#include <cstddef>
#include <cstdlib>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace replycells {

// Whether the row (of a reply or of the grid) has the cell.
template <class Row>
bool inside(const Row& row, std::int32_t index) {
    return index >= 0 && static_cast<std::size_t>(index) < row.size();
}

// A cell the server left empty comes as one blank; it reads as empty, and so
// does a cell the row does not have.
inline std::string cell(const std::vector<std::string>& row, std::int32_t index) {
    if (!inside(row, index)) return {};
    const std::string& text = row[static_cast<std::size_t>(index)];
    return text == " " ? std::string() : text;
}

// A reply cell as UTF-8; empty for an empty cell or one that does not decode.
inline std::string text(const QMBCHqDataBuffer& cell) {
    const std::string_view raw = QMBBufferText(cell);
    if (raw.empty()) return {};
    return ChangeGBKToUTF8Ex(raw.data(), static_cast<int>(raw.size())).value_or(std::string());
}

// The cell of a reply row as UTF-8; empty also for a cell the row does not have.
inline std::string text(const QMBJyGridRow& row, std::int32_t index) {
    if (!inside(row, index)) return {};
    return text(row[static_cast<std::size_t>(index)]);
}

// A reply value as UTF-8; empty when the key is missing or the value is empty
// or does not decode: a value is read whole or not at all.
inline std::string text(const QMBCJyDataParse& reply, const char* key) {
    const auto value = reply.GetByName(key);
    return value ? text(*value) : std::string();
}

// A reply cell the user reads: what does not decode shows as U+FFFD and the
// rest is kept; empty for an empty cell.
inline std::string shownText(const QMBCHqDataBuffer& cell) {
    const std::string_view raw = QMBBufferText(cell);
    if (raw.empty()) return {};
    return ChangeGBKToUTF8Lenient(raw.data(), static_cast<int>(raw.size()));
}

// A reply value the user reads ("ErrorMessage", a title), read as above;
// empty when missing or empty.
inline std::string shownText(const QMBCJyDataParse& reply, const char* key) {
    const auto value = reply.GetByName(key);
    return value ? shownText(*value) : std::string();
}

// The number a column key starts with (blanks and a sign allowed before its
// digits); -1 when it starts with no number, which would otherwise read as
// the first cell.
inline std::int32_t leadingColumn(const std::string& value) {
    char* end = nullptr;
    const long long n = std::strtoll(value.c_str(), &end, 10);
    if (end == value.c_str()) return -1;
    if (n > INT32_MAX) return INT32_MAX;
    if (n < INT32_MIN) return INT32_MIN;
    return static_cast<std::int32_t>(n);
}

// The column number a reply key carries: its leading digits; -1 when the key
// is missing or empty or starts with no number.
inline std::int32_t column(const QMBCJyDataParse& reply, const char* key) {
    const auto value = reply.GetByName(key);
    if (!value || !value->IsValid() || value->IsEmpty()) return -1;
    return leadingColumn(std::string(QMBBufferText(*value)));
}

inline std::int32_t column(const QMBCJyDataParse* reply, const char* key) { return reply ? column(*reply, key) : -1; }

// The same read as text: -1 also for a value that does not decode whole (the
// fund account and dividend panels take no column from such a value).
inline std::int32_t textColumn(const QMBCJyDataParse& reply, const char* key) {
    const std::string value = text(reply, key);
    return value.empty() ? -1 : leadingColumn(value);
}

// Whether the reply carries the key at all.
inline bool hasKey(const QMBCJyDataParse& reply, const char* key) {
    const auto value = reply.GetByName(key);
    return value && value->IsValid();
}

}  // namespace replycells
