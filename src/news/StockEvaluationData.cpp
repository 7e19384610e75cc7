/*
 * Turns the texts of an evaluation reply into labels, values and a scale for a rating chart. The
 * raw history is cut into label and value pairs, which are then read from the back. Numbers are
 * scanned first to find where they end, and only that part is converted. The functions share no
 * state and can be called in any order.
 */
#include "news/StockEvaluationData.h"

#include "platform/TextCodec.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

constexpr std::string_view kHistoryDelimiter = "|";
constexpr std::size_t kRowOpening = 2;  // the CR LF before each row

bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

EvaluationHistory SplitEvaluationHistory(std::string_view gridText) {
    std::vector<std::string_view> pieces;
    std::size_t pos = 0;
    // "\r\nA|5|\r\nB|3|" gives four pieces, and the loop below then yields B with 3 before A with
    // 5.
    while (pos < gridText.size()) {
        std::size_t end = gridText.find(kHistoryDelimiter, pos);
        if (end == std::string_view::npos) end = gridText.size();
        pieces.push_back(gridText.substr(pos, end - pos));
        pos = end + kHistoryDelimiter.size();
    }
    if (pieces.size() % 2 == 1) pieces.pop_back();

    EvaluationHistory history;
    for (std::size_t i = pieces.size(); i >= 2; i -= 2) {
        std::string_view label = pieces[i - 2];
        // remove_prefix must not get more than the size, so a label shorter than two characters
        // becomes empty.
        label.remove_prefix(std::min(label.size(), kRowOpening));
        history.labels.push_back(EvaluationText(label));
        history.values.emplace_back(pieces[i - 1]);
    }
    return history;
}

double EvaluationNumber(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\r' || text[i] == '\n')) ++i;
    // The scan admits plain decimals only; strtod by itself would also take "inf", "nan" and
    // hexadecimal.
    const std::size_t start = i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    std::size_t digits = 0;
    while (i < text.size() && isDigit(text[i])) ++i, ++digits;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && isDigit(text[i])) ++i, ++digits;
    }
    if (digits == 0) return 0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
        // An exponent counts only when a digit follows: "3e" reads as 3, "2e1x" as 20.
        if (j < text.size() && isDigit(text[j])) {
            while (j < text.size() && isDigit(text[j])) ++j;
            i = j;
        }
    }
    const std::string number(text.substr(start, i - start));
    const double value = std::strtod(number.c_str(), nullptr);
    // A text such as "1e999" overflows to infinity and so becomes 0.
    return std::isfinite(value) ? value : 0;
}

EvaluationRange EvaluationChartRange(const std::vector<double>& values) {
    if (values.empty()) return {};
    const auto [low, high] = std::minmax_element(values.begin(), values.end());
    EvaluationRange range{*low, *high};
    if (range.minimum == range.maximum) {
        // When every value is 4, the range becomes 0 to 8.
        range.maximum = 2 * range.minimum;
        range.minimum = 0;
    }
    // No spread (every value 0) or one beyond doubles: a plain 0 to 1.
    if (range.minimum == range.maximum || !std::isfinite(range.maximum - range.minimum)) range = EvaluationRange{};
    return range;
}

std::string EvaluationText(std::string_view bytes) { return platform::gb18030ToUtf8Lenient(bytes); }
