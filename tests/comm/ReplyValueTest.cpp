// The readers of a reply's values: whole UTF-8 or nothing for values that go
// on into requests and columns, U+FFFD for what a user only reads.
#include "comm/CommNotifyInfo.h"
#include "comm/ReplyCells.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

// Feeds one complete reply to the parser. The string is taken by value for a writable data() and
// is gone when this returns, while the tests read the reply afterwards, so the parser may not
// depend on m_pData beyond NewExecute. A failed ASSERT leaves only this helper, not the calling
// test.
void replyOf(QMBCJyDataParse& reply, std::string bytes) {
    CommNotifyInfo info;
    info.m_nMsgType = COMM_MSG_DATA;
    info.m_nEvent = COMM_EVENT_RECEIVE;
    info.m_nStage = COMM_STAGE_COMPLETE;
    info.m_nTotal = static_cast<std::int32_t>(bytes.size());
    info.m_nSoFar = info.m_nTotal;
    info.m_pData = bytes.data();
    ASSERT_EQ(reply.NewExecute(&info), 0);
}

TEST(ReplyValueTest, WholeTextOrNothingAndShownTextKeepsWhatDecodes) {
    struct Case {
        const char* name;
        std::string reply;
        const char* text;
        const char* shown;
    };
    // An empty result stands for a missing key, an empty value and an undecodable one alike. In
    // the last case 0x81 opens a two-byte character but CR follows: text drops even the good "ab",
    // while shownText keeps it and puts EF BF BD, the UTF-8 form of U+FFFD, for the one byte.
    const Case cases[] = {
        {"ASCII", "Title=abc\r\n", "abc", "abc"},
        {"GBK", "Title=\xD6\xD0\xBB\xAA\r\n", "中华", "中华"},
        {"key in other letter case", "TITLE=abc\r\n", "abc", "abc"},
        {"missing", "Other=abc\r\n", "", ""},
        {"empty", "Title=\r\n", "", ""},
        {"a blank stays", "Title= \r\n", " ", " "},
        {"a lead byte without its trail", "Title=ab\x81\r\n", "", "ab\xEF\xBF\xBD"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QMBCJyDataParse reply;
        replyOf(reply, c.reply);
        EXPECT_EQ(replycells::text(reply, "Title"), c.text);
        EXPECT_EQ(replycells::shownText(reply, "Title"), c.shown);
    }
}

// column reads the leading digits of the raw value; textColumn only of a
// value that decodes whole.
TEST(ReplyValueTest, ColumnNumbers) {
    struct Case {
        const char* name;
        std::string reply;
        std::int32_t column;
        std::int32_t textColumn;
    };
    // -1 means no column, since 0 is the first one. 99999999999 exceeds 2147483647 and is held at
    // that limit instead of wrapping.
    const Case cases[] = {
        {"a number", "Index=12\r\n", 12, 12},
        {"missing", "Other=3\r\n", -1, -1},
        {"empty", "Index=\r\n", -1, -1},
        {"no digits: no column, not the first", "Index=x\r\n", -1, -1},
        {"blanks before the digits", "Index= 7\r\n", 7, 7},
        {"past the 32-bit range", "Index=99999999999\r\n", INT32_MAX, INT32_MAX},
        {"digits then a byte that does not decode", "Index=3\x81\r\n", 3, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QMBCJyDataParse reply;
        replyOf(reply, c.reply);
        EXPECT_EQ(replycells::column(reply, "Index"), c.column);
        EXPECT_EQ(replycells::textColumn(reply, "Index"), c.textColumn);
    }
    // The cast gives the null a type, which selects the pointer form of column.
    EXPECT_EQ(replycells::column(static_cast<const QMBCJyDataParse*>(nullptr), "Index"), -1);
}

}  // namespace
