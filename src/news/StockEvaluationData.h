#pragma once
// The pure parts of a stock evaluation reply (Action 25020): the rating
// history read from the raw text of the reply's last table, the numbers its
// texts hold and the value range of the rating chart.
#include <string>
#include <string_view>
#include <vector>

// The rating history in display order (the last pair of the reply first).
struct EvaluationHistory {
    std::vector<std::string> labels;  // UTF-8
    std::vector<std::string> values;
};

// The raw table text is "\r\nlabel|value|" rows. It is split at "|" (empty
// pieces in the middle stay, an empty last piece is dropped); an odd last
// piece is ignored; each label loses the two characters that open its row.
EvaluationHistory SplitEvaluationHistory(std::string_view gridText);

// The number a text starts with (after blanks): a decimal with an optional
// sign, fraction and exponent; 0 when it starts with none or the number is
// not finite.
double EvaluationNumber(std::string_view text);

// The y range of the rating chart. Equal minimum and maximum become 0 and
// twice the value; when every value is 0 (or the spread is not finite) the
// range is 0 to 1, so the chart keeps a scale.
struct EvaluationRange {
    double minimum = 0;
    double maximum = 1;
};
EvaluationRange EvaluationChartRange(const std::vector<double>& values);

// A reply value as UTF-8, for the user to read: the information server sends
// GBK; what does not decode shows as U+FFFD and the rest is kept.
std::string EvaluationText(std::string_view bytes);
