/*
 * Runs the in-place case and trim helpers and the splitters that cut a text at a delimiter. The
 * case and trim tests pass writable arrays and check both the returned pointer and the bytes left
 * in storage. The splitter tests compare whole lists, with textsOf turning buffers into values
 * that can be compared. Several of them reuse one list across calls, so the order of those calls
 * is part of what is tested.
 */
#include "core/QMBStringFunctions.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace {

// A buffer without a block becomes nullopt, not "", so an empty piece stays distinct from a piece
// that holds an empty text.
std::vector<std::optional<std::string>> textsOf(const std::vector<QMBCHqDataBuffer>& list) {
    std::vector<std::optional<std::string>> out;
    for (const QMBCHqDataBuffer& b : list)
        out.push_back(b.IsValid() ? std::optional<std::string>(b.data()) : std::nullopt);
    return out;
}

using Pieces = std::vector<std::optional<std::string>>;
constexpr std::nullopt_t kEmpty = std::nullopt;  // a piece with no block

}  // namespace

TEST(StringFunctionsTest, CaseChangesTouchOnlyAsciiLetters) {
    // \xC6 and \xD6 are letters in Latin-1, so a conversion that went beyond ASCII could change
    // them.
    char text[] = "aBz09\xC6\xD6xY";
    EXPECT_EQ(QMBOrvMakeUpper(text), text);
    EXPECT_STREQ(text, "ABZ09\xC6\xD6XY");
    EXPECT_EQ(QMBOrvMakeLower2(text), text);
    EXPECT_STREQ(text, "abz09\xC6\xD6xy");
    EXPECT_EQ(QMBOrvMakeUpper(nullptr), nullptr);
}

TEST(StringFunctionsTest, TrimsRemoveTheirByteAtTheirEnds) {
    struct Case {
        const char* name;
        std::string text;
        // A captureless lambda converts to this pointer only if its return type is exactly const
        // char*, which is why some entries spell it out.
        const char* (*apply)(char*);
        std::string result;
    };
    // The 0x180 case expects 0x80 to be trimmed, so only the low eight bits of the trim character
    // count.
    const Case cases[] = {
        {"RTrim", "  a b  ", [](char* s) -> const char* { return QMBOrvRTrim(s); }, "  a b"},
        {"LTrim", "  a b  ", [](char* s) -> const char* { return QMBOrvLTrim(s); }, "a b  "},
        {"AllTrim", "  a b  ", [](char* s) { return QMBOrvAllTrim(s); }, "a b"},
        {"AllTrim blanks", "   ", [](char* s) { return QMBOrvAllTrim(s); }, ""},
        {"AllTrim keeps tabs", "\ta\t", [](char* s) { return QMBOrvAllTrim(s); }, "\ta\t"},
        {"LTrim empty", "", [](char* s) -> const char* { return QMBOrvLTrim(s); }, ""},
        {"RTrimEx", "--a--", [](char* s) -> const char* { return QMBOrvRTrimEx(s, '-'); }, "--a"},
        {"LTrimEx", "--a--", [](char* s) -> const char* { return QMBOrvLTrimEx(s, '-'); }, "a--"},
        {"AllTrimEx low byte", "\x80" "a\x80",
         [](char* s) { return QMBOrvAllTrimEx(s, 0x180); }, "a"},
        {"AllTrimEx keeps blanks", " -a- ", [](char* s) { return QMBOrvAllTrimEx(s, '-'); },
         " -a- "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The helpers write into their argument, so each case gets its own copy. The iterators
        // leave out the closing NUL, so it is added by hand.
        std::vector<char> storage(c.text.begin(), c.text.end());
        storage.push_back('\0');
        const char* r = c.apply(storage.data());
        // Even a left trim returns the start of the storage: the remaining text is moved to the
        // front, the pointer is not moved forward.
        EXPECT_EQ(r, storage.data());
        EXPECT_EQ(std::string(storage.data()), c.result);
    }
}

TEST(StringFunctionsTest, RTrimOfBlanksOnlyStopsAtTheStartOfTheString) {
    char storage[] = "x    ";  // the string proper is the last three blanks
    // Index 1 is a blank just before the string. A trim that walked back past its start would
    // remove it too and leave "x".
    char* text = storage + 2;
    QMBOrvRTrim(text);
    EXPECT_STREQ(text, "");
    EXPECT_EQ(std::string(storage, 2), "x ");
    char blanks[] = "  \0 ";
    QMBOrvRTrimEx(blanks + 2, ' ');  // an empty string right after blanks
    EXPECT_EQ(std::string(blanks, 4), std::string("  \0 ", 4));
}

TEST(StringFunctionsTest, AllTrimOfNoStringIsTheEmptyString) {
    // The two-sided trims turn null into an empty string, while the one-sided ones below hand null
    // back, so their callers have to check.
    EXPECT_STREQ(QMBOrvAllTrim(nullptr), "");
    EXPECT_STREQ(QMBOrvAllTrimEx(nullptr, '-'), "");
    EXPECT_EQ(QMBOrvRTrim(nullptr), nullptr);
    EXPECT_EQ(QMBOrvLTrim(nullptr), nullptr);
}

TEST(StringFunctionsTest, AnalyzeStrSplitsAtEveryDelimiter) {
    struct Case {
        const char* text;
        const char* delimiter;
        Pieces pieces;
    };
    // A delimiter closes a piece, and the rest after the last one is added only if it has text:
    // "," gives one empty piece and "" gives none. An empty or null delimiter leaves the text
    // whole.
    const Case cases[] = {
        {"a,,b,", ",", {"a", kEmpty, "b"}},  // empty inner piece kept, trailing one not
        {"a,,b", ",", {"a", kEmpty, "b"}},
        {",a", ",", {kEmpty, "a"}},
        {"abc", ",", {"abc"}},
        {"", ",", {}},
        {",", ",", {kEmpty}},
        {"k1=v1&&k2=v2", "&&", {"k1=v1", "k2=v2"}},
        {"line1\nline2\n", "\n", {"line1", "line2"}},
        {"a|b", "", {"a|b"}},
        {"a|b", nullptr, {"a|b"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " at " + (c.delimiter ? c.delimiter : "(none)"));
        std::vector<QMBCHqDataBuffer> list;
        EXPECT_EQ(QMBAnalyzeStr(c.text, c.delimiter, list, true),
                  static_cast<int>(c.pieces.size()));
        EXPECT_EQ(textsOf(list), c.pieces);
    }
}

TEST(StringFunctionsTest, AnalyzeStrAddsAfterEarlierPiecesUnlessToldToClear) {
    std::vector<QMBCHqDataBuffer> list;
    list.emplace_back("old");
    // The result is the size of the whole list, one old piece plus two new ones, not the number of
    // pieces added.
    EXPECT_EQ(QMBAnalyzeStr("a,b", ",", list, false), 3);
    EXPECT_EQ(textsOf(list), (Pieces{"old", "a", "b"}));
    EXPECT_EQ(QMBAnalyzeStr("c", ",", list, true), 1);
    EXPECT_EQ(textsOf(list), (Pieces{"c"}));
    // Null returns before the list is cleared, so "c" survives. An empty text does obey the flag,
    // as the calls below show.
    EXPECT_EQ(QMBAnalyzeStr(nullptr, ",", list, true), 0);
    EXPECT_EQ(textsOf(list), (Pieces{"c"}));
    EXPECT_EQ(QMBAnalyzeStr("", ",", list, false), 1);
    EXPECT_EQ(QMBAnalyzeStr("", ",", list, true), 0);
    EXPECT_TRUE(list.empty());
}

TEST(StringFunctionsTest, AnalyzeStr2SplitsTheTextOfABuffer) {
    QMBCHqDataBuffer source("600000|示例银行|");
    ASSERT_NE(source.GetBuffer(64), nullptr);  // the text is shorter than the block
    std::vector<QMBCHqDataBuffer> list;
    list.emplace_back("old");
    EXPECT_EQ(QMBAnalyzeStr2(&source, "|", list, true), 2);
    EXPECT_EQ(textsOf(list), (Pieces{"600000", "示例银行"}));

    QMBCHqDataBuffer empty;
    ASSERT_EQ(empty.Alloc(4), 1);
    // Here an empty text leaves the list alone although clearing was asked for, unlike
    // QMBAnalyzeStr with "".
    EXPECT_EQ(QMBAnalyzeStr2(&empty, "|", list, true), 0);
    EXPECT_EQ(QMBAnalyzeStr2(nullptr, "|", list, true), 0);
    EXPECT_EQ(list.size(), 2u);  // left alone
}

TEST(StringFunctionsTest, AnalyzeStrNSGivesUtf8TextsAndEmptyTextsForTheRest) {
    std::vector<std::string> list{"old"};
    // The third piece is GBK, not UTF-8.
    EXPECT_EQ(QMBAnalyzeStrNS("a,,\xD6\xD0\xBB\xAA,中华", ",", list, false), 5);
    // An empty piece and one that does not decode both become "", so later pieces keep their
    // positions: one old entry plus four new ones.
    EXPECT_EQ(list, (std::vector<std::string>{"old", "a", "", "", "中华"}));
    EXPECT_EQ(QMBAnalyzeStrNS("", ",", list, true), 0);
    EXPECT_EQ(QMBAnalyzeStrNS(nullptr, ",", list, true), 0);
    EXPECT_EQ(list.size(), 5u);
    EXPECT_EQ(QMBAnalyzeStrNS("x", ",", list, true), 1);
    EXPECT_EQ(list, (std::vector<std::string>{"x"}));
}
