#include "platform/TextCodec.h"

#include <gtest/gtest.h>

TEST(TextCodecTest, Gb18030RoundTripsChineseText) {
    const std::string gbk = "\xD6\xD0\xB9\xFA";  // 中国
    auto utf8 = platform::gb18030ToUtf8(gbk);
    ASSERT_TRUE(utf8);
    EXPECT_EQ(*utf8, "中国");
    EXPECT_EQ(platform::utf8ToGb18030("中国"), gbk);
}

TEST(TextCodecTest, RejectsBytesThatDoNotDecode) {
    EXPECT_FALSE(platform::gb18030ToUtf8("\x81"));           // a lead byte cut off
    EXPECT_FALSE(platform::utf8ToGb18030("\xC3"));           // cut UTF-8
    EXPECT_EQ(platform::gb18030ToUtf8(""), std::string());
}

TEST(TextCodecTest, Utf8ValidationCatchesMalformedSequences) {
    struct Case {
        const char* bytes;
        bool valid;
    };
    const Case cases[] = {
        {"plain", true},       {"中国", true},          {"\xF0\x9F\x98\x80", true},
        {"\xC0\xAF", false},   {"\xE0\x80\xAF", false}, {"\xED\xA0\x80", false},
        {"\xF4\x90\x80\x80", false}, {"\x80", false},  {"\xE4\xB8", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(platform::isValidUtf8(c.bytes), c.valid);
    }
}

TEST(TextCodecTest, Latin1FallbackNeverFails) {
    EXPECT_EQ(platform::latin1ToUtf8("a\xE9"), "a\xC3\xA9");
}

TEST(TextCodecTest, CharactersAndUtf16UnitsOfUtf8Text) {
    using Chars = std::vector<std::string>;
    EXPECT_EQ(platform::utf8Characters("a中\xF0\x9F\x98\x80"), (Chars{"a", "中", "\xF0\x9F\x98\x80"}));
    EXPECT_EQ(platform::utf8Characters(""), Chars{});
    EXPECT_EQ(platform::utf8Characters("\x80x"), (Chars{"\x80", "x"})) << "a stray continuation byte stands alone first";
    EXPECT_EQ(platform::utf8ToUtf16("a中\xF0\x9F\x98\x80").size(), 4u) << "a character beyond 16 bits is two units";
    EXPECT_EQ(platform::utf16ToUtf8(platform::utf8ToUtf16("岚舟 12.5")), "岚舟 12.5");
    EXPECT_EQ(platform::utf8ToUtf16("\xFF"), std::u16string(1, u'\xFFFD'));
}
