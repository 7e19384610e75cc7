// The pure parts of the evaluation reply: the rating history text split into
// chart pairs (last pair first), the numbers its texts start with, and the
// chart's value range, including a history whose values are all 0.
#include "news/StockEvaluationData.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace {

// Checks the free functions that turn the evaluation reply into something to draw, with no view or
// connection involved. A history text is split into labels and values, texts are decoded for
// showing, numbers are read from the start of a text, and a value range is worked out for the
// chart. Each test walks a table of inputs and exact results, and much of it covers empty, broken
// or overflowing input, for which the functions give a usable value instead of failing.
TEST(StockEvaluationDataTest, HistoryRowsBecomePairsShownLastFirst) {
    struct Case {
        const char* what;
        std::string text;
        std::vector<std::string> labels;
        std::vector<std::string> values;
    };
    // The text is cut at the bars and the pieces are taken in pairs; the first two characters of a
    // label, its line end, are dropped. The first case gives two pairs, A with 1 and B with 2, and
    // a last line end without a partner; the pairs are then turned round.
    const Case cases[] = {
        {"two rows ending in CR LF: the fifth piece is ignored", "\r\nA|1|\r\nB|2|\r\n", {"B", "A"}, {"2", "1"}},
        {"no final line end", "\r\n2024-01|3.5|\r\n2024-02|4|", {"2024-02", "2024-01"}, {"4", "3.5"}},
        {"an empty value in the middle stays", "\r\nA||\r\nB|2|", {"B", "A"}, {"2", ""}},
        {"a label shorter than its line end becomes empty", "A|1|", {""}, {"1"}},
        {"an odd last piece alone", "\r\nA", {}, {}},
        {"nothing", "", {}, {}},
        {"only delimiters: one empty pair", "|||", {""}, {""}},
        {"a GBK label is read as text", "\r\n\xC2\xF2\xC8\xEB|5|", {"买入"}, {"5"}},
    };
    for (const Case& c : cases) {
        const EvaluationHistory history = SplitEvaluationHistory(c.text);
        EXPECT_EQ(history.labels, c.labels) << c.what;
        EXPECT_EQ(history.values, c.values) << c.what;
    }
}

// The reply's texts are GBK: shown as UTF-8, what does not decode as
// U+FFFD with the rest kept; never the GBK bytes themselves.
TEST(StockEvaluationDataTest, TextsAreDecodedForShowing) {
    const std::string fffd = "\xEF\xBF\xBD";
    struct Case {
        const char* what;
        std::string bytes;
        std::string shown;
    };
    const Case cases[] = {
        {"GBK", "\xC2\xF2\xC8\xEB", "买入"},
        {"ASCII", "600000", "600000"},
        {"a lone FF", "\xC2\xF2\xFF\xC8\xEB", "买" + fffd + "入"},
        {"a lead byte before a blank", "\xC2\xF2\x81\x20\xC8\xEB", "买" + fffd + " 入"},
        {"a lead byte at the end", "\xC2\xF2\xC8", "买" + fffd},
        {"nothing", "", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(EvaluationText(c.bytes), c.shown) << c.what;
}

TEST(StockEvaluationDataTest, NumbersAreReadFromTheStartOfTheText) {
    struct Case {
        const char* text;
        double value;
    };
    // Reading stops at the first character that does not fit, so an exponent without digits leaves
    // the 1 in front of it; a value too large for a double gives 0, not infinity.
    const Case cases[] = {
        {"12.5", 12.5}, {"  3", 3},     {"-0.25x", -0.25}, {"0.00", 0},     {"1e2", 100},  {"1e", 1},
        {".5", 0.5},    {"abc", 0},     {"", 0},           {"--", 0},       {"+7", 7},     {"1e999", 0},
        {"nan", 0},     {"inf", 0},     {"0x10", 0},       {"4.", 4},       {"-", 0},      {"12.5%", 12.5},
    };
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(EvaluationNumber(c.text), c.value) << '"' << c.text << '"';
}

TEST(StockEvaluationDataTest, TheChartRangeNeverCollapses) {
    struct Case {
        const char* what;
        std::vector<double> values;
        double minimum;
        double maximum;
    };
    const double big = std::numeric_limits<double>::max();
    // Equal values v give 0 to 2v, which for -3 puts the maximum, -6, under the minimum. From -big
    // to big the width overflows, so 0 to 1 is used instead.
    const Case cases[] = {
        {"spread values", {2, 1, 4}, 1, 4},
        {"equal values: 0 to twice the value", {3, 3}, 0, 6},
        {"one value", {2.5}, 0, 5},
        {"every value 0: 0 to 1", {0, 0, 0}, 0, 1},
        {"a single 0", {0}, 0, 1},
        {"negative equal values", {-3, -3}, 0, -6},
        {"a spread beyond doubles", {-big, big}, 0, 1},
        {"no values", {}, 0, 1},
    };
    for (const Case& c : cases) {
        const EvaluationRange range = EvaluationChartRange(c.values);
        EXPECT_EQ(range.minimum, c.minimum) << c.what;
        EXPECT_EQ(range.maximum, c.maximum) << c.what;
    }
}

}  // namespace
