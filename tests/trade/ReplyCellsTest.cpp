// The shared cell reader and request-field writer of the trade, fund and
// transfer screens: blank and missing cells, GBK cells, cuts on a whole GBK
// character and the texts a request line cannot carry.
#include "comm/ReplyCells.h"
#include "trade/RequestField.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace {

TEST(ReplyCellsTest, BlankAndMissingCellsReadEmpty) {
    const std::vector<std::string> row{"600000", " ", "", "  "};
    struct Case {
        std::int32_t index;
        const char* expected;
    };
    const Case cases[] = {{0, "600000"}, {1, ""}, {2, ""}, {3, "  "}, {4, ""}, {-1, ""}};
    for (const Case& c : cases) EXPECT_EQ(replycells::cell(row, c.index), c.expected) << "cell " << c.index;
}

TEST(ReplyCellsTest, ReplyCellsReadAsUtf8) {
    QMBJyGridRow row(3);
    row[0].CopyStr("\xD6\xD0\xBB\xAA");  // 中华 in GBK
    row[1].CopyStr("510050");
    struct Case {
        std::int32_t index;
        const char* expected;
    };
    const Case cases[] = {{0, "中华"}, {1, "510050"}, {2, ""}, {3, ""}, {-1, ""}};
    for (const Case& c : cases) EXPECT_EQ(replycells::text(row, c.index), c.expected) << "cell " << c.index;
}

// A field of 8 bytes holds 7 and its closing zero.
TEST(RequestFieldTest, WritesWholeCharactersOrRefuses) {
    const std::string four = "\xF0\xA0\x80\x80";     // U+20000
    const std::string fourGbk = "\x95\x32\x82\x36";  // its four GB 18030 bytes
    struct Case {
        const char* name;
        std::string text;
        std::optional<std::size_t> length;  // none: refused
        std::string written;                // the field's text when not refused
    };
    const Case cases[] = {
        {"short ASCII", "abc", 3, "abc"},
        {"a two-byte character that fits", "abcde中", 7, "abcde\xD6\xD0"},
        {"a two-byte character across the end", "abcdef中", 8, "abcdef"},
        {"a four-byte character that fits", "abc" + four, 7, "abc" + fourGbk},
        {"a four-byte character across the end", "abcd" + four, 8, "abcd"},
        {"a four-byte character two bytes past the end", "abcdef" + four, 10, "abcdef"},
        {"a line break", "ab\r\ncd", std::nullopt, ""},
        {"a lone line feed", "ab\ncd", std::nullopt, ""},
        {"a zero", std::string("ab\0cd", 5), std::nullopt, ""},
        {"not UTF-8", "ab\xFF", std::nullopt, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        char field[8];
        std::fill(std::begin(field), std::end(field), 'x');
        EXPECT_EQ(requestfield::write(field, c.text), c.length);
        if (!c.length) {
            EXPECT_EQ(std::string(field, sizeof field), std::string(8, 'x')) << "a refused text leaves the field";
            continue;
        }
        EXPECT_EQ(std::string(field), c.written);
        EXPECT_EQ(std::string(field + c.written.size(), sizeof field - c.written.size()),
                  std::string(sizeof field - c.written.size(), '\0'))
            << "the rest zeroed";
    }
}

}  // namespace
