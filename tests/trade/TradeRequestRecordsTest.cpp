/*
 * Checks how text is written to and read from the fixed-width char fields of the trade request
 * records, and where the fields lie. Field wraps one member as a FieldCase, whose set function
 * writes a long text and then the tested one into a fresh record and hands back copies of its
 * bytes from between and after the two writes. The first test compares those copies for each
 * pairing of field and text. The others read a field that has no terminating zero and compare
 * offsets with fixed numbers.
 */
#include "trade/TradeRequestRecords.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <functional>
#include <string>

namespace {

// Fills the field with the text over earlier content, then checks the text
// read back, the terminating zero and that nothing of the earlier content or
// beyond the field changed.
struct FieldCase {
    const char* name;
    // The width in bytes including the terminating zero, so at most size - 1 bytes of text fit.
    std::size_t size;
    // Sets the field of a fresh record to the text; answers the text read
    // back and the record's bytes before and after the call.
    std::function<std::string(std::string_view, std::string& before, std::string& after, std::size_t& offset)> set;
};

// N is deduced from the member's array type, so the width cannot drift from the record. Wrapping
// the work in a std::function lets fields of different records and widths stand in one array.
template <class Record, std::size_t N>
FieldCase Field(const char* name, char (Record::*member)[N]) {
    return {name, N, [member](std::string_view text, std::string& before, std::string& after, std::size_t& offset) {
                Record record{};
                // 200 characters are more than any tested field holds, so the field is full up to
                // its terminator. A later write that added only its text and one zero would leave
                // some of these letters behind.
                SetRecordField(record.*member, std::string(200, 'o'));  // earlier, longer content
                const char* bytes = reinterpret_cast<const char*>(&record);
                // offsetof needs a member's name and cannot take a pointer to member, so the
                // offset is the distance between two addresses.
                offset = static_cast<std::size_t>(reinterpret_cast<const char*>(&(record.*member)) - bytes);
                before.assign(bytes, sizeof(Record));
                SetRecordField(record.*member, text);
                after.assign(bytes, sizeof(Record));
                // Copied into a string because the record ends with this call.
                return std::string(RecordFieldText(record.*member));
            }};
}

TEST(TradeRequestRecordsTest, FieldsAreCutToTheirWidthAndAlwaysZeroTerminated) {
    const FieldCase fields[] = {
        Field("JYLoginData.m_account", &JYLoginData::m_account),
        Field("JYLoginData.m_strDtPwd", &JYLoginData::m_strDtPwd),
        Field("GetQuestInfo.m_action", &GetQuestInfo::m_action),
        Field("JYBuyData.m_stockCode", &JYBuyData::m_stockCode),
        Field("JYBuyData.m_price", &JYBuyData::m_price),
        Field("JYBuyData.m_oppoSeatNo", &JYBuyData::m_oppoSeatNo),
    };
    for (const FieldCase& field : fields) {
        // The longest text that fits. In a field of 10 bytes it is nine sevens; "one too long"
        // adds a 9, which must be the character that is dropped.
        const std::string fits(field.size - 1, '7');
        struct Case {
            const char* name;
            std::string text;
            std::string expected;
        };
        const Case cases[] = {
            {"short", "600000", "600000"},
            {"empty", "", ""},
            {"exactly fits", fits, fits},
            {"one too long", fits + "9", fits},
            {"far too long", fits + std::string(300, '9'), fits},
            {"cut inside text", std::string(field.size + 5, 'a'), std::string(field.size - 1, 'a')},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(field.name) + ": " + c.name);
            std::string before, after;
            std::size_t offset = 0;
            EXPECT_EQ(field.set(c.text, before, after, offset), c.expected);
            ASSERT_EQ(before.size(), after.size());
            EXPECT_EQ(after[offset + field.size - 1], '\0');
            // The whole rest of the field must be zero, not just the byte after the text: "600000"
            // in the 20 bytes of m_price leaves bytes 6 to 19 to check.
            for (std::size_t i = offset + c.expected.size(); i < offset + field.size; ++i)
                ASSERT_EQ(after[i], '\0') << "byte " << i - offset << " of the field";
            // The bytes on both sides of the field must be untouched, which would reveal a write
            // that ran over its edge.
            EXPECT_EQ(after.substr(0, offset), before.substr(0, offset));
            EXPECT_EQ(after.substr(offset + field.size), before.substr(offset + field.size));
        }
    }
}

TEST(TradeRequestRecordsTest, FieldTextNeverReadsPastAnUnterminatedField) {
    JYBuyData order{};
    std::memset(order.m_priceType, 'P', sizeof order.m_priceType);  // filled by hand, no zero byte
    // m_reserved starts right after the 10 bytes of m_priceType, at 250 after 240. Filled with
    // another letter, it would show up in the text if the read went past the field.
    std::memset(order.m_reserved, 'R', sizeof order.m_reserved);
    EXPECT_EQ(RecordFieldText(order.m_priceType), std::string(10, 'P'));
}

TEST(TradeRequestRecordsTest, FieldsLieInTheOrderOfTheRecords) {
    struct Case {
        const char* name;
        std::size_t offset;
        std::size_t expected;
    };
    // The expected offsets are written out instead of computed, so a changed width, type or order
    // fails here. They add up field by field: m_account starts at 68 and takes 64 bytes, which
    // puts m_cellIndex at 132, and the four 10-byte fields from 240 end at 280, where m_nKind
    // follows without padding.
    const Case cases[] = {
        {"JYLoginData.m_nKey", offsetof(JYLoginData, m_nKey), 0},
        {"JYLoginData.m_accountType", offsetof(JYLoginData, m_accountType), 4},
        {"JYLoginData.m_account", offsetof(JYLoginData, m_account), 68},
        {"JYLoginData.m_cellIndex", offsetof(JYLoginData, m_cellIndex), 132},
        {"JYLoginData.m_strPwd", offsetof(JYLoginData, m_strPwd), 196},
        {"JYLoginData.m_strCommPwd", offsetof(JYLoginData, m_strCommPwd), 260},
        {"JYLoginData.m_strDtPwd", offsetof(JYLoginData, m_strDtPwd), 324},
        {"JYLoginData.m_nDirection", offsetof(JYLoginData, m_nDirection), 388},
        {"JYLoginData.m_nLoginType", offsetof(JYLoginData, m_nLoginType), 392},
        {"JYLoginData.m_nPassType", offsetof(JYLoginData, m_nPassType), 396},
        {"JYLoginData.m_nAccountType", offsetof(JYLoginData, m_nAccountType), 400},
        {"JYLoginData.m_nChange", offsetof(JYLoginData, m_nChange), 404},
        {"GetQuestInfo.m_action", offsetof(GetQuestInfo, m_action), 4},
        {"GetQuestInfo.m_nBegDate", offsetof(GetQuestInfo, m_nBegDate), 36},
        {"GetQuestInfo.m_nKind", offsetof(GetQuestInfo, m_nKind), 56},
        {"JYBuyData.m_stockCode", offsetof(JYBuyData, m_stockCode), 4},
        {"JYBuyData.m_accountType", offsetof(JYBuyData, m_accountType), 68},
        {"JYBuyData.m_account", offsetof(JYBuyData, m_account), 132},
        {"JYBuyData.m_price", offsetof(JYBuyData, m_price), 196},
        {"JYBuyData.m_volume", offsetof(JYBuyData, m_volume), 216},
        {"JYBuyData.m_nNeedCheck", offsetof(JYBuyData, m_nNeedCheck), 236},
        {"JYBuyData.m_priceType", offsetof(JYBuyData, m_priceType), 240},
        {"JYBuyData.m_reserved", offsetof(JYBuyData, m_reserved), 250},
        {"JYBuyData.m_conferNo", offsetof(JYBuyData, m_conferNo), 260},
        {"JYBuyData.m_oppoSeatNo", offsetof(JYBuyData, m_oppoSeatNo), 270},
        {"JYBuyData.m_nKind", offsetof(JYBuyData, m_nKind), 280},
    };
    for (const Case& c : cases) EXPECT_EQ(c.offset, c.expected) << c.name;
}

}  // namespace
