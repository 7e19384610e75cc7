/*
 * Checks how stock records store and return names and codes. Names sit in fixed 16-byte fields as
 * GBK without a guaranteed NUL, while callers pass and receive UTF-8, so the tests write raw GBK
 * bytes and expect UTF-8 text, or the reverse. Most cases sit at the edge of the field, where a
 * name fills it exactly or would be cut inside a two-byte character.
 */
#include "core/StockRecords.h"

#include "core/QMBStringFunctions.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// "上证指数" and "示例科技股份" in GBK, written out byte by byte.
const std::string kGbkShangZheng = "\xC9\xCF\xD6\xA4\xD6\xB8\xCA\xFD";
const std::string kGbkSixChars = "\xCA\xBE\xC0\xFD\xBF\xC6\xBC\xBC\xB9\xC9\xB7\xDD";

// Copies the text out, so the result does not depend on the lifetime of the buffer, which may be a
// temporary.
std::string recordText(const QMBCHqDataBuffer& b) { return std::string(QMBBufferText(b)); }

}  // namespace

TEST(StockRecordsTest, NameOfSixteenNonZeroBytesConvertsAllSixteen) {
    StockUserInfo stock {};
    // Leaves no NUL in the field, so the reader has to stop at 16 bytes by itself.
    const std::string gbk = kGbkShangZheng + kGbkShangZheng;  // 8 characters, 16 bytes
    std::memcpy(stock.m_cStockName, gbk.data(), 16);
    EXPECT_EQ(recordText(GetStockInfoName(stock)), "上证指数上证指数");
}

TEST(StockRecordsTest, NameCutInsideADoubleByteCharacterLosesOnlyThatHalf) {
    StockUserInfo stock {};
    // "A" then seven characters and the lead byte of an eighth.
    const std::string gbk = "A" + kGbkShangZheng + kGbkShangZheng.substr(0, 7);
    ASSERT_EQ(gbk.size(), 16u);
    std::memcpy(stock.m_cStockName, gbk.data(), 16);
    EXPECT_EQ(recordText(GetStockInfoName(stock)), "A上证指数上证指");
}

TEST(StockRecordsTest, SetStockInfoNameStoresGbkAndRefusesEmptyOrUnconvertibleText) {
    StockUserInfo stock {};
    ASSERT_EQ(SetStockInfoName(std::string("上证指数"), &stock), 1);
    EXPECT_EQ(std::string(stock.m_cStockName, 8), kGbkShangZheng);
    EXPECT_EQ(stock.m_cStockName[8], '\0');

    struct Case {
        const char* what;
        std::optional<std::string> text;
    };
    const Case cases[] = {
        {"empty text", std::string()},
        {"absent text", std::nullopt},
        {"bytes that are not UTF-8", std::string("\xFF\xFE")},
    };
    // All cases share the record filled above, so each refusal must also leave the stored name
    // untouched.
    for (const Case& c : cases) {
        EXPECT_EQ(SetStockInfoName(c.text, &stock), 0) << c.what;
        EXPECT_EQ(std::string(stock.m_cStockName, 8), kGbkShangZheng) << c.what << ": old name kept";
    }
    EXPECT_EQ(SetStockInfoName(std::string("x"), nullptr), 0);
}

TEST(StockRecordsTest, LongNameIsCutToSixteenBytes) {
    StockInitInfo record {};
    ASSERT_EQ(SetStockInitName(std::string("上证指数上证指数上证"), &record), 1);
    // Ten characters need 20 bytes in GBK; the first eight fill the 16 exactly.
    EXPECT_EQ(std::string(record.m_cStockName, 16), kGbkShangZheng + kGbkShangZheng);
    EXPECT_EQ(record.m_ciStockCode.m_cCodeType, 0) << "nothing beyond the name area is written";
}

TEST(StockRecordsTest, ANameIsCutBetweenCharactersNotInsideOne) {
    StockInitInfo record {};
    // "A" and eight characters: the eighth would end one byte past the field.
    ASSERT_EQ(SetStockInitName(std::string("A上证指数上证指数"), &record), 1);
    // 1 + 14 = 15 bytes are kept and the last one is NUL, since half a character must not be
    // stored.
    EXPECT_EQ(std::string(record.m_cStockName, 16), "A" + kGbkShangZheng + kGbkShangZheng.substr(0, 6) + '\0');
}

TEST(StockRecordsTest, CodeTableRecordGivesItsNameWithoutThePinyinInitials) {
    StockInitInfo record {};
    std::memcpy(record.m_cStockName, kGbkSixChars.data(), 12);  // a full 12-byte name
    // The initials share the name field, directly behind the 12 name bytes with no separator, so
    // the split depends on position alone.
    std::memcpy(record.m_cStockName + 12, "SLKJ", 4);
    record.m_ciStockCode.m_cCodeType = 0x1101;
    std::memcpy(record.m_ciStockCode.m_cCode, "600999", 6);
    record.m_lPrevClose = 45120;
    record.m_l5DayVol = 7;

    EXPECT_EQ(StockInitName(record), kGbkSixChars);
    EXPECT_EQ(StockInitPinyin(record), "SLKJ");
    const StockUserInfo stock = StockUserInfoFromInit(record);
    EXPECT_EQ(recordText(GetStockInfoName(stock)), "示例科技股份");
    // The initials are not carried over to the new record; its own field for them stays zero.
    EXPECT_EQ(std::string(stock.m_cStockPYJC, 16), std::string(16, '\0'));
    EXPECT_TRUE(QMBSameCodeInfo(stock.m_ciStockCode, record.m_ciStockCode));
    EXPECT_EQ(stock.m_lPrevClose, 45120);
    EXPECT_EQ(stock.m_l5DayVol, 7u);
}

TEST(StockRecordsTest, CodesCompareByTypeAndAllSixCharacters) {
    CodeInfo a {0x1101, {'6', '0', '0', '0', '0', '0'}};
    CodeInfo b = a;
    EXPECT_TRUE(QMBSameCodeInfo(a, b));
    b.m_cCodeType = 0x1102;
    EXPECT_FALSE(QMBSameCodeInfo(a, b));
    CodeInfo c {0x1101, {'6', '0', '0', '0', '0', '1'}};
    EXPECT_FALSE(QMBSameCodeInfo(a, c));
    // A code shorter than six characters ends at its first NUL, a full one at the sixth character.
    CodeInfo shortCode {0x1200, {'2', 'A', '0', '1', 0, 0}};
    EXPECT_EQ(QMBCodeText(shortCode), "2A01");
    EXPECT_EQ(recordText(GetCodeInfoCode(shortCode)), "2A01");
    EXPECT_EQ(QMBCodeText(a), "600000");
}
