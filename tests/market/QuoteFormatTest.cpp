// The number rules of the quote screens: units, decimals and lots per
// market family, the text of scaled values with their signs and masks,
// values drawn in the quote colours, and trading minutes as clock times.
#include "MarketTestSupport.h"
#include "MsgWndTestSupport.h"
#include "core/QMBCOrvCDC.h"
#include "market/QMBCMsgWnd.h"
#include "market/QMBStockTypeEx.h"
#include "platform/graphics/CGContext.h"

#include <QImage>
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>

namespace {

using markettest::code;

// Formats one value through LongToString and copies the text into a std::string, because the
// buffer it points into dies with this call. A null answer becomes "(none)", since building a
// string from a null pointer is undefined and would hide the mismatch.
std::string quoteFormatText(std::int32_t value, std::int32_t close, std::int32_t unit, std::int16_t decimals,
                 std::int32_t mask) {
    QMBCHqDataBuffer buffer;
    const char* out = QMBCMsgWnd::LongToString(value, close, unit, decimals, &buffer, mask);
    EXPECT_EQ(out, buffer.data()) << "the text is the buffer's";
    return out ? out : "(none)";
}

// No market table: the rules by market type alone.
class NoMarketTable {
public:
    // Moving the global unique_ptr out leaves it null, so the lookups run without a table while
    // this object lives. A test declares it first, before it formats anything or installs a table
    // of its own.
    NoMarketTable() : m_saved(std::move(g_pStockTypeEx)) {}
    // The move back also destroys a table that the test put into the global meanwhile, so a test
    // need not remove its own.
    ~NoMarketTable() { g_pStockTypeEx = std::move(m_saved); }

private:
    std::unique_ptr<QMBStockTypeEx> m_saved;
};

}  // namespace

// The value is divided by the unit, and at 0 decimals the rest is cut, not rounded: 3125470 / 1000
// gives "3125". The sign comes from comparing the value with close, so 12340 is "+12.34" against
// 12000 and "-12.34" against 13000. Without a sign a blank keeps its place, so texts stay aligned.
TEST(QuoteFormatTest, ValuesAreWrittenWithSignDecimalsAndMasks) {
    struct Case {
        const char* what;
        // In these rows close changes the sign and never the digits, and unit is the divisor. A
        // value of 0 or a unit of 0 or less counts as empty.
        std::int32_t value, close, unit;
        // A negative number asks for no decimals and for at least that many digits, filled with
        // zeros: -500 / 100 with -3 becomes "-005", while the six digits of 123456 stay as they
        // are.
        std::int16_t decimals;
        std::int32_t mask;
        const char* expected;
    };
    // Mask bits 0x1 and 0x2 blank the plus and the minus, and 0x4 appends "%". So 69 = 0x45 still
    // shows the minus of -2.50%, because 0x2 is not set. For an empty value 0x8 gives two blanks
    // and beats the zero bits. Of those, 0x10 asks for 0 decimals, 0x20 for 1, 0x40 for 2 and
    // 0x100 for 4, and the lowest one set decides. With 0x1F0 complete, as also in 497 = 0x1F1,
    // the decimals argument decides instead, and 5 is out of its range.
    const Case cases[] = {
        {"stock price above close, thousandths", 12340, 12000, 1000, 2, 0, "+12.34"},
        {"at close", 12340, 12340, 1000, 2, 0, " 12.34"},
        {"below close", 12340, 13000, 1000, 2, 0, "-12.34"},
        {"no plus", 12340, 12000, 1000, 2, 0x1, " 12.34"},
        {"no minus", 11000, 12000, 1000, 2, 0x2, " 11.00"},
        {"three decimals (funds)", 1234, 1000, 1000, 3, 0, "+1.234"},
        {"forex, ten-thousandths", 68123, 68000, 10000, 4, 0, "+6.8123"},
        {"index in thousandths, no decimals", 3125470, 3100000, 1000, 0, 0, "+3125"},
        {"negative value padded", -500, 0, 100, -3, 0, "-005"},
        {"padding of a longer number is kept", 123456, 0, 1, -3, 0, "+123456"},
        {"per cent", 1234, 0, 100, 2, 0x4, "+12.34%"},
        {"change per cent with mask 69", -250, 0, 100, 2, 69, "-2.50%"},
        {"volume in lots", 123456, 0, 100, 0, 0x1, " 1234"},
        {"amount in units of ten thousand", 987654321, 0, 10000, 2, 0x1, " 98765.43"},
        {"the smallest value", INT_MIN, 0, 1, 0, 0, "-2147483648"},
        {"empty", 0, 0, 1000, 2, 0, " \u2014"},
        {"empty as two blanks", 0, 0, 1000, 2, 0x8, "  "},
        {"blanks win over zero bits", 0, 0, 1000, 2, 0x48, "  "},
        {"empty as zero with 0 decimals", 0, 0, 1000, 2, 0x10, " 0"},
        {"empty as zero with 2 decimals", 0, 0, 1000, 3, 0x40, " 0.00"},
        {"empty as zero with 4 decimals", 0, 0, 1000, 0, 0x100, " 0.0000"},
        {"lowest zero bit chooses", 0, 0, 1000, 0, 0x30, " 0"},
        {"all zero bits: the given decimals", 0, 0, 1000, 3, 0x1F0, " 0.000"},
        {"mask 497: the given decimals", 0, 0, 1000, 2, 497, " 0.00"},
        {"all zero bits, decimals out of range", 0, 0, 1000, 5, 0x1F0, "  "},
        {"no unit is empty", 12340, 0, 0, 2, 0, " \u2014"},
        {"negative unit is empty", 12340, 0, -1, 2, 0x20, " 0.0"},
    };
    // The whole text is compared, so the leading blank that stands for a missing sign is part of
    // the expected value.
    for (const Case& c : cases)
        EXPECT_EQ(quoteFormatText(c.value, c.close, c.unit, c.decimals, c.mask), c.expected) << c.what;
    EXPECT_EQ(QMBCMsgWnd::LongToString(1, 0, 1, 0, nullptr, 0), nullptr) << "no buffer, no text";
}

// Covers the unsigned and the double variant next to the signed one. The rules for sign, padding
// and empty values are shared, but the unsigned call takes no mask, and the two treat a unit of 0
// differently.
TEST(QuoteFormatTest, UnsignedAndFloatingValuesFollowTheSameRules) {
    struct Case {
        const char* what;
        std::uint32_t value, close;
        std::int32_t unit;
        std::int16_t decimals;
        const char* expected;
    };
    // The first row needs the unsigned type: as a signed 32-bit number 3000000000 would be
    // -1294967296, which is below close 0 and would get a minus. With no mask to choose a dash or
    // blanks, an empty value is written as a zero with a blank sign, even where close is 5.
    const Case unsignedCases[] = {
        {"above the signed range", 3000000000u, 0, 1000, 2, "+3000000.00"},
        {"compared unsigned", 3000000000u, 4000000000u, 1000, 0, "-3000000"},
        {"equal", 5000, 5000, 1000, 1, " 5.0"},
        {"zero", 0, 5, 1000, 2, " 0.00"},
        {"no unit", 5, 0, 0, 2, " 0.00"},
    };
    // Both loops reuse this buffer. That works because each text is compared before the next call
    // overwrites it.
    QMBCHqDataBuffer buffer;
    for (const Case& c : unsignedCases)
        EXPECT_STREQ(QMBCMsgWnd::LongToString2(c.value, c.close, c.unit, c.decimals, &buffer), c.expected) << c.what;

    struct FloatCase {
        const char* what;
        double value, close;
        std::int32_t unit;
        std::int16_t decimals;
        std::int32_t mask;
        const char* expected;
    };
    // With decimals the double is rounded: 123456789 / 10000 = 12345.6789 becomes "12345.68". With
    // 0 or negative decimals the fraction is cut, so 1234.9 gives "1234". A unit of 0 counts as 1
    // here, while the integer variants treat it as empty. A unit below 0 and a value that is not a
    // number take the empty path, where mask 0x8 yields two blanks.
    const FloatCase floatCases[] = {
        {"amount in ten thousands", 123456789.0, 0, 10000, 2, 0, "+12345.68"},
        {"unit 0 divides by 1", 1234.5, 0, 0, 1, 0, "+1234.5"},
        {"0 decimals: the whole part", 1234.9, 0, 1, 0, 0x1, " 1234"},
        {"padded whole part", -1234.9, 0, 1, -6, 0, "-001234"},
        {"zero", 0.0, 0, 1, 2, 0x40, " 0.00"},
        {"unit below 0", 5.0, 0, -1, 2, 0, " \u2014"},
        {"not a number", std::nan(""), 0, 1, 2, 0x8, "  "},
    };
    for (const FloatCase& c : floatCases)
        EXPECT_STREQ(QMBCMsgWnd::LongToString3(c.value, c.close, c.unit, c.decimals, &buffer, c.mask), c.expected)
            << c.what;
}

// The top hex digit of the type is the family. In these rows 1, 2, 4 and 5 hold prices in
// thousandths and 0, 3, 6, 8 and F in ten-thousandths, so a price of 12.34 is stored as 12340 or
// as 123400.
TEST(QuoteFormatTest, PriceUnitsFollowTheFamily) {
    const std::pair<std::uint16_t, std::uint16_t> cases[] = {
        {0x1101, 1000}, {0x1100, 1000}, {0x2101, 1000},  {0x4101, 1000},  {0x5402, 1000},
        {0x8100, 10000}, {0x3000, 10000}, {0x0000, 10000}, {0x6101, 10000}, {0xF000, 10000},
    };
    for (const auto& [type, unit] : cases) EXPECT_EQ(QMBCMsgWnd::GetStockPriceUnit(type), unit) << std::hex << type;
}

TEST(QuoteFormatTest, PriceDecimalsPerMarketFamily) {
    // Needed because a table entry for a type wins over the built-in rules, which would make the
    // expected decimals depend on whatever table is loaded.
    NoMarketTable noTable;
    struct Case {
        const char* what;
        std::uint16_t type;
        const char* code;
        // Among these rows it is filled in for forex alone, where the size of the rate decides the
        // decimals.
        std::int32_t prevClose;
        std::int16_t expected;
    };
    // The order of the rules shows in the mixed rows: 0x1213 with an AU code gives 3, so the bond
    // rule runs before the code's own decimals, which would give 2. Forex prices are in
    // ten-thousandths, so 68000 is 6.8 and gets 4 decimals, 150000 is 15 and gets 3, and each
    // further digit before the point takes one away until 100000000, a rate of 10000, has none.
    const Case cases[] = {
        {"Shanghai A share", 0x1101, "600000", 0, 2},
        {"Shanghai fund code 51", 0x1101, "510050", 0, 3},
        {"code 500", 0x1101, "500001", 0, 3},
        {"code 03", 0x1201, "030001", 0, 3},
        {"code 18, 20, 58", 0x1201, "184688", 0, 3},
        {"code AU in Shanghai", 0x1101, "AU9999", 0, 2},
        {"B shares by kind", 0x1102, "900901", 0, 3},
        {"funds by kind", 0x1104, "150001", 0, 3},
        {"kind 8", 0x1208, "100001", 0, 3},
        {"Shenzhen bonds", 0x1203, "100001", 0, 3},
        {"Shenzhen bonds come before the code's own decimals", 0x1213, "AU0001", 0, 3},
        {"Shanghai bonds", 0x1103, "010001", 0, 2},
        {"Shenzhen kind 0xF", 0x120F, "100001", 0, 3},
        {"Shanghai index", 0x1100, "1A0001", 0, 2},
        {"Hong Kong", 0x2101, "01001", 0, 3},
        {"futures exchange 2 kind 1", 0x4201, "CU2612", 0, 2},
        {"futures AU code", 0x4201, "AU2612", 0, 2},
        {"futures 0x4501", 0x4501, "A2612", 0, 1},
        {"futures 0x465x", 0x4652, "T2612", 0, 3},
        {"other futures", 0x4101, "IF2612", 0, 0},
        {"international 0x5402", 0x5402, "X", 0, 4},
        {"international 0x5403", 0x5403, "X", 0, 4},
        {"international 0x5401", 0x5401, "X", 0, 3},
        {"international 0x5902", 0x5902, "X", 0, 3},
        {"other international", 0x5101, "X", 0, 2},
        {"forex 6.8", 0x8100, "USDCNY", 68000, 4},
        {"forex 15", 0x8100, "X", 150000, 3},
        {"forex 100", 0x8100, "X", 1000000, 2},
        {"forex 1500", 0x8100, "X", 15000000, 1},
        {"forex 10000", 0x8100, "X", 100000000, 0},
        {"other family", 0x9000, "X", 0, 2},
    };
    for (const Case& c : cases) {
        const CodeInfo info = code(c.type, c.code);
        EXPECT_EQ(QMBCMsgWnd::GetStockPriceDecimal(&info, c.prevClose), c.expected) << c.what;
    }
    // Without a code the answer is the default of 2 decimals.
    EXPECT_EQ(QMBCMsgWnd::GetStockPriceDecimal(nullptr, 0), 2);
    const CodeInfo au = code(0x1101, "AU9999"), plain = code(0x1101, "600000");
    EXPECT_EQ(QMBCMsgWnd::GetStockDecimal(&au), 2);
    // -1 means that the code sets no decimals of its own. It has to differ from 0, which is a real
    // number of decimals.
    EXPECT_EQ(QMBCMsgWnd::GetStockDecimal(&plain), -1);
    EXPECT_EQ(QMBCMsgWnd::GetStockDecimal(nullptr), -1);
}

// Installs an entry for a type whose built-in answer is 2 decimals, then replaces it with a zero
// entry. The first step shows the table winning, the second shows the fall back to the built-in
// rules.
TEST(QuoteFormatTest, TheMarketTableDecimalsComeFirst) {
    NoMarketTable noTable;
    g_pStockTypeEx = std::make_unique<QMBStockTypeEx>();
    auto type = std::make_unique<StockType>();
    *type = StockType{};
    type->m_nStockType = 0x1101;
    // The decimals are read from this union member, whatever its name says, so 3 here means three
    // decimals.
    type->m_union.m_nPriceDecimal.m_nCloseTime = 3;
    // The table takes ownership of the entry, so the local pointer is empty from here on.
    g_pStockTypeEx->AddAndReplace(std::move(type));
    const CodeInfo share = code(0x1101, "600000"), fund = code(0x1101, "510050");
    EXPECT_EQ(QMBCMsgWnd::GetStockPriceDecimal(&share, 0), 3);
    // This variant gets a bare type and no code, and still finds the same entry.
    EXPECT_EQ(QMBCMsgWnd::GetStockPriceDecimal2(0x1101, 0), 3);

    auto none = std::make_unique<StockType>();
    *none = StockType{};
    // The same type as before, so the new entry takes the place of the one with 3 decimals.
    none->m_nStockType = 0x1101;
    g_pStockTypeEx->AddAndReplace(std::move(none));
    EXPECT_EQ(QMBCMsgWnd::GetStockPriceDecimal(&share, 0), 2) << "a table entry of 0 gives no decimals";
    // The fund gets 3 from its code prefix 51, not from the table. The share above is what proves
    // that the old entry is gone, since for the fund both would answer 3.
    EXPECT_EQ(QMBCMsgWnd::GetStockPriceDecimal(&fund, 0), 3);
}

// A given lot above 0 is returned as it is; 0 or a negative one falls back to the market rule,
// which is why -5 for a share gives 100.
TEST(QuoteFormatTest, LotSizesPerMarketFamily) {
    // The second hex digit counts as well as the last one: 0x1100 is an index with lot 1, but
    // 0x1000 has the lot 100 of a share. Bonds, kind 3, have lot 1 in both cases.
    const std::pair<std::uint16_t, std::int32_t> hand[] = {
        {0x1100, 1},   {0x110E, 1},   {0x1101, 100}, {0x1103, 1},   {0x1203, 1},   {0x1000, 100}, {0x1003, 1},
        {0x2000, 100}, {0x3101, 100}, {0x4101, 1},   {0x5101, 1},   {0x8100, 1},   {0x0000, 100}, {0xF101, 100},
    };
    for (const auto& [type, lot] : hand) EXPECT_EQ(QMBCMsgWnd::GetStockHand(type, 0), lot) << std::hex << type;
    EXPECT_EQ(QMBCMsgWnd::GetStockHand(0x1101, 200), 200) << "a given lot";
    EXPECT_EQ(QMBCMsgWnd::GetStockHand(0x1101, -5), 100);

    // The variant that takes a code differs from the plain one for Hong Kong: type 0x2000 gives 1
    // here and 100 from GetStockHand. A null code gives 1.
    const CodeInfo hk = code(0x2000, "01001"), debt = code(0x110A, "010101"), share = code(0x1101, "600000");
    EXPECT_EQ(QMBCMsgWnd::GetStockHand2(&hk, 0), 1);
    EXPECT_EQ(QMBCMsgWnd::GetStockHand2(&debt, 0), 1);
    EXPECT_EQ(QMBCMsgWnd::GetStockHand2(&share, 0), 100);
    EXPECT_EQ(QMBCMsgWnd::GetStockHand2(nullptr, 0), 1);
}

TEST(QuoteFormatTest, LotSizeFromTheRealTimeRecord) {
    struct Case {
        const char* what;
        std::uint16_t type;
        // Writes the lot through one of the record's layouts. Which layout is read back depends on
        // the type, so a row can also fill a layout that must be ignored.
        std::function<void(ShareRealTimeData&)> fill;
        std::int32_t expected;
    };
    // A lot of 0 means that the record has none, and the market's lot is used. 0x10064 keeps its
    // low 16 bits, 0x0064 = 100. The index row that fills the stock layout expects 1, because an
    // index reads its own layout, and Hong Kong expects 1 although the stock layout holds 500.
    const Case cases[] = {
        {"stock record's lot", 0x1101, [](ShareRealTimeData& r) { r.m_nowData.m_nHand = 500; }, 500},
        {"stock without a lot", 0x1101, [](ShareRealTimeData&) {}, 100},
        {"lot taken as 16 bits", 0x1101, [](ShareRealTimeData& r) { r.m_nowData.m_nHand = 0x10064; }, 100},
        {"index record's lot", 0x1100, [](ShareRealTimeData& r) { r.m_indData.m_nHand = 10; }, 10},
        {"index without a lot", 0x1100, [](ShareRealTimeData& r) { r.m_nowData.m_nHand = 500; }, 1},
        {"0x110A", 0x110A, [](ShareRealTimeData& r) { r.m_nowData.m_nHand = 500; }, 1},
        {"Hong Kong", 0x2101, [](ShareRealTimeData& r) { r.m_nowData.m_nHand = 500; }, 1},
        {"futures record's lot", 0x4101, [](ShareRealTimeData& r) { r.m_qhData.m_nHand = 10; }, 10},
        {"other family", 0x3101, [](ShareRealTimeData&) {}, 100},
    };
    for (const Case& c : cases) {
        // Zeroed anew for each row, so that a lot from an earlier row cannot pass for this one's.
        ShareRealTimeData record{};
        c.fill(record);
        const CodeInfo info = code(c.type, "X");
        EXPECT_EQ(QMBCMsgWnd::GetStockHand3(&info, &record), c.expected) << c.what;
    }
    const CodeInfo hk = code(0x2101, "01001");
    EXPECT_EQ(QMBCMsgWnd::GetStockHand3(&hk, nullptr), 1) << "without a record: by market";

    QMBCMsgWnd window;
    // GetStockHKHand reads the lot from this field, whatever its name says. It does so for Hong
    // Kong codes; the share below gets 1 from the same record.
    window.m_nowData.m_hkData.m_lMatchType = 500;  // byte 104
    const CodeInfo share = code(0x1101, "600000");
    EXPECT_EQ(window.GetStockHKHand(&hk), 500);
    EXPECT_EQ(window.GetStockHKHand(&share), 1);
    // A negative lot is not passed on, as callers get 1 instead.
    window.m_nowData.m_hkData.m_lMatchType = -3;
    EXPECT_EQ(window.GetStockHKHand(&hk), 1);

    EXPECT_EQ(QMBCMsgWnd::GetOutFundData(0x10000005, 0), 0x10000005);
    // With the second argument 1, bit 28 marks a negative number: 0x10000005 without that bit is 5
    // and becomes -5. With 0 the number is returned as it came.
    EXPECT_EQ(QMBCMsgWnd::GetOutFundData(0x10000005, 1), -5);
    EXPECT_EQ(QMBCMsgWnd::GetOutFundData(5, 1), 5);
}

// A position counts trading minutes over the sessions of the day, and the lunch break takes none.
// The sessions are in minutes after midnight: 570 to 690 is 9:30 to 11:30, 780 to 900 is 13:00 to
// 15:00, so 120 + 120 = 240 minutes.
TEST(QuoteFormatTest, TradingMinutesBecomeClockTimesOfTheMarketDay) {
    markettest::MarketHome home;
    testserver::MarketBlockData block;
    block.name = "上海证券";
    block.type = 0x1100;
    block.date = 20261214;
    testserver::MarketKind index{"指数", 0x1100, 1000, 240, {{570, 690}, {780, 900}}, 2};
    testserver::MarketKind shares{"A股", 0x1101, 1000, 240, {{570, 690}, {780, 900}}, 2};
    // The order matters: the last hex digit of a type picks the kind by its place, so the index
    // must be kind 0 and the shares kind 1.
    block.kinds = {index, shares};
    const std::string bytes = block.bytes();
    ASSERT_TRUE(home.loader().AddMarketData(bytes.data(), 0, static_cast<int>(bytes.size())));

    // Builds the expected time on the same day as block.date. With another day the times would not
    // match even where the minute is right.
    auto at = [](int hour, int minute) { return QMBCOrvTime(2026, 12, 14, hour, minute, 0, -1).GetTime(); };
    struct Case {
        std::uint16_t type;
        int position;
        bool clamp;
        std::uint32_t expected;
    };
    // Position 120 is still the morning's end and 121 is already 13:01, so 13:00 itself has no
    // position. Without the flag 235 is 780 + 115 = 895, or 14:55; with it the time snaps to the
    // close, while 230 stays at 14:50. Positions below 0 or past 240 give 0.
    const Case cases[] = {
        {0x1101, 0, false, at(9, 30)},   {0x1101, 120, false, at(11, 30)}, {0x1101, 121, false, at(13, 1)},
        {0x1101, 240, false, at(15, 0)}, {0x1101, 235, true, at(15, 0)},   {0x1101, 230, true, at(14, 50)},
        {0x1101, 235, false, at(14, 55)}, {0x1101, 241, false, 0},         {0x1101, -1, false, 0},
        {0x110F, 60, false, at(10, 30)},  // a kind past the block's kinds reads kind 0
        {0x1201, 0, false, 0},            // no Shenzhen block
    };
    for (const Case& c : cases)
        EXPECT_EQ(QMBCMsgWnd::GetTimer(c.type, c.position, c.clamp), c.expected)
            << std::hex << c.type << std::dec << " minute " << c.position;

    const auto view = home.loader().GetBourseInfo(0x1100);
    ASSERT_TRUE(view);
    int sessions = 0;
    const HSTypeTime* times = QMBCMsgWnd::GetTypeTime(&*view, 0x1101, sessions);
    ASSERT_TRUE(times);
    // The count is that of the slots, not of the sessions in use: the kind above fills two of the
    // eleven.
    EXPECT_EQ(sessions, 11);
    EXPECT_EQ(times[1].m_nOpenTime, 780);
    EXPECT_EQ(QMBCMsgWnd::GetStockType(&*view, 0x1101)->m_nStockType, 0x1101);
    EXPECT_EQ(QMBCMsgWnd::GetStockType(nullptr, 0x1101), nullptr);

    // Comes last, because the checks above need the loaded block.
    g_pDealInitStock.reset();
    EXPECT_EQ(QMBCMsgWnd::GetTimer(0x1101, 0, false), 0u) << "no loader";
}

// Looks up a built-in index by code, whatever the case of its letters, and hands the caller a new
// record with its name and type. Codes outside that set give null.
TEST(QuoteFormatTest, FixedIndexCodesBecomeRecords) {
    const std::unique_ptr<StockUserInfo> shenzhen = QMBCMsgWnd::GetStockUserInfo("2a01");
    ASSERT_TRUE(shenzhen);
    EXPECT_EQ(shenzhen->m_ciStockCode.m_cCodeType, 0x1200);
    // The code field is compared over its full six bytes, so the upper-case letters and the two
    // zero bytes that fill up "2A01" are both checked.
    EXPECT_EQ(std::string(shenzhen->m_ciStockCode.m_cCode, 6), std::string("2A01\0\0", 6));
    EXPECT_EQ(markettest::text(GetStockInfoName(*shenzhen)), "深证成指");
    EXPECT_EQ(shenzhen->m_lPrevClose, 0);

    const std::unique_ptr<StockUserInfo> hs300 = QMBCMsgWnd::GetStockUserInfo("1A0300");
    ASSERT_TRUE(hs300);
    EXPECT_EQ(hs300->m_ciStockCode.m_cCodeType, 0x1100);
    EXPECT_EQ(markettest::text(GetStockInfoName(*hs300)), "沪深300");

    EXPECT_EQ(QMBCMsgWnd::GetStockUserInfo("600000"), nullptr);
    EXPECT_EQ(QMBCMsgWnd::GetStockUserInfo(nullptr), nullptr);
    StockUserInfo untouched = mkttest::stock(0x1101, "600000", 77);
    // "2A0" is the start of a known code, so a partial match must not count. The previous close of
    // 77 shows that a failed lookup leaves the caller's record alone.
    EXPECT_EQ(QMBCMsgWnd::GetIndexStockInfo("2A0", &untouched), 0);
    EXPECT_EQ(untouched.m_lPrevClose, 77);
}

// ---- Drawing ----

namespace {

constexpr QRgb kBlack = 0xFF000000;

// Draws into an image in memory and judges the result by counting pixels of exact colours, so the
// checks hold for small differences in glyph shapes.
class DrawingTest : public ::testing::Test {
protected:
    void SetUp() override {
        image.fill(kBlack);
        dc = QMBCOrvCDC::initWithFontName("Arial", 14);
        dc->InitDC(&ctx);
        // Four pure colours that differ from one another and from the black ground, so a pixel
        // count tells which style colour was used. The style holds 0xRRGGBB, and the image gives
        // the same value with 0xFF in front.
        g_pDefStyle->m_UpColor = 0xFF0000;
        g_pDefStyle->m_DownColor = 0x00FF00;
        g_pDefStyle->m_clWhite = 0xFFFFFF;
        g_pDefStyle->m_nReportRealBack = 0x0000FF;
        window.m_ChartFont.CopyStr("Arial");
    }
    // The area is first clipped to the image, so a rectangle that reaches past an edge is
    // harmless. Alpha is forced to full before comparing, and blended edge pixels do not match,
    // which is why the tests ask for lower bounds and not for exact counts.
    int count(QRect area, QRgb colour) const {
        int n = 0;
        for (int y = std::max(area.top(), 0); y <= std::min(area.bottom(), image.height() - 1); ++y)
            for (int x = std::max(area.left(), 0); x <= std::min(area.right(), image.width() - 1); ++x)
                n += (image.pixel(x, y) | 0xFF000000) == colour;
        return n;
    }
    // The right and bottom of a QMBCOrvRect lie just outside, but a QRect built from two points
    // includes both, hence the - 1: 100 to 110 covers the columns 100 to 109.
    static QRect rect(const QMBCOrvRect& r) { return QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1)); }

    testsupport::ScopedVirtualRunLoop loop;
    mkttest::ScopedStyle style;
    QImage image{300, 60, QImage::Format_ARGB32_Premultiplied};
    // Declared after the image it draws on and before dc, which gets its address. Members are
    // destroyed in reverse, so dc goes before ctx and ctx before the image.
    platform::CGContext ctx{image};
    std::unique_ptr<QMBCOrvCDC> dc;
    QMBCMsgWnd window;
};

}  // namespace

// The colour -1 asks for the colour by direction. The clicked price reports the rectangle of the
// text alone, from x to x plus the returned width, and the marker is drawn outside it, in the 20
// columns to its left.
TEST_F(DrawingTest, ARisingValueIsDrawnInTheUpColourWithAnUpMarker) {
    ClickMaiMaiPrice clicked;
    const int width = window.DrawText(dc.get(), 12340, 12000, 1000, 2, 100, 10, -1, {.bArrow = 1}, 0, &clicked);
    EXPECT_GT(width, 10);
    EXPECT_EQ(clicked.m_rcPrice.left, 100);
    EXPECT_EQ(clicked.m_rcPrice.right, 100 + width);
    EXPECT_DOUBLE_EQ(clicked.m_dPrice, 12.34) << "the number after the sign position";
    EXPECT_GT(count(rect(clicked.m_rcPrice), 0xFFFF0000), 10) << "text in the up colour";
    EXPECT_GT(count(QRect(80, 0, 20, 60), 0xFFFF0000), 5) << "the marker left of the text";
    EXPECT_EQ(count(QRect(0, 0, 300, 60), 0xFF00FF00), 0);
}

TEST_F(DrawingTest, ColourAndMarkerFollowTheSignOrTheMask) {
    struct Case {
        const char* what;
        std::int32_t value, close, colour, mask;
        QRgb expected;
    };
    // With mask 1 or 2 the text carries a blank where the sign was, so the direction has to come
    // from comparing value and close. A given colour replaces the one by direction, for the marker
    // too.
    const Case cases[] = {
        {"falling", 11000, 12000, -1, 0, 0xFF00FF00},
        {"at close", 12000, 12000, -1, 0, 0xFFFFFFFF},
        {"rising under mask 1 (no plus sign to go by)", 12340, 12000, -1, 0x1, 0xFFFF0000},
        {"falling under mask 2", 11000, 12000, -1, 0x2, 0xFF00FF00},
        {"equal under mask 1", 12000, 12000, -1, 0x1, 0xFFFFFFFF},
        {"given colour", 11000, 12000, 0xFFFF00, 0, 0xFFFFFF00},
    };
    for (const Case& c : cases) {
        // Without the fill, pixels of the previous row would be counted again, and rows that share
        // a colour could pass without drawing.
        image.fill(kBlack);
        ClickMaiMaiPrice clicked;
        const int width =
            window.DrawText(dc.get(), c.value, c.close, 1000, 2, 100, 10, c.colour, {.bArrow = 1}, c.mask, &clicked);
        ASSERT_GT(width, 0) << c.what;
        EXPECT_GT(count(rect(clicked.m_rcPrice), c.expected), 5) << c.what;
        EXPECT_GT(count(QRect(80, 0, 20, 60), c.expected), 3) << c.what << ": the marker";
    }
}

TEST_F(DrawingTest, RightAlignedTextEndsLeftOfXOnItsBackground) {
    ClickMaiMaiPrice clicked;
    const int width = window.DrawText(dc.get(), 12340, 12000, 1000, 2, 200, 10, -1, {.bDispAddSub = 1, .bPre = 1, .nFlag = 1}, 0, &clicked);
    EXPECT_EQ(clicked.m_rcPrice.right, 199) << "one point left of x";
    EXPECT_EQ(clicked.m_rcPrice.left, 199 - width);
    // More than width pixels means more than one full line of background, so a thin underline
    // would not be enough.
    EXPECT_GT(count(rect(clicked.m_rcPrice), 0xFF0000FF), width) << "the report background behind the text";
    EXPECT_EQ(count(QRect(201, 0, 99, 60), 0xFFFF0000), 0) << "nothing right of x";

    // The same number without bDispAddSub comes out narrower.
    const int unsignedWidth = window.DrawText(dc.get(), 12340, 12000, 1000, 2, 200, 30, -1, {.bShowText = 0, .bPre = 1});
    EXPECT_LT(unsignedWidth, width) << "the sign is drawn only when asked";
}

TEST_F(DrawingTest, ReadyTextsDrawOrAnswerNothing) {
    EXPECT_EQ(QMBCMsgWnd::DrawText3(dc.get(), "", 100, 10, -1, 1, 1, 1, 0, 0), 0);
    EXPECT_EQ(QMBCMsgWnd::DrawText3(dc.get(), nullptr, 100, 10, -1, 1, 1, 1, 0, 0), 0);
    EXPECT_EQ(window.DrawTextString(dc.get(), "", 100, 10, -1, 1, 1, 1, 0, 0), 0);
    EXPECT_EQ(QMBCMsgWnd::DrawText2(dc.get(), nullptr, 100, 10, -1, 1, 1, 1, 0, 0), 0);
    // Has to run before the first text that does draw, since it expects the whole image, 300 * 60
    // pixels, to be black still.
    EXPECT_EQ(count(QRect(0, 0, 300, 60), kBlack), 300 * 60) << "nothing drawn";

    // The text gives the direction here, as no value or close is passed. The right edge lies at x
    // itself, not one point to its left as in DrawText.
    const int width = QMBCMsgWnd::DrawText3(dc.get(), "-1.25", 150, 10, -1, 0, 1, 1, 1, 0);
    EXPECT_GT(width, 0);
    EXPECT_GT(count(QRect(150 - width, 0, width, 60), 0xFF00FF00), 5) << "falling by its sign, ending at x";
    EXPECT_EQ(count(QRect(151, 0, 149, 60), 0xFF00FF00), 0);

    // Removes the down-coloured text just drawn, which the next check would otherwise find.
    image.fill(kBlack);
    EXPECT_GT(window.DrawTextString(dc.get(), "-1.25", 150, 10, -1, 1, 1, 1, 0, 0), 0);
    EXPECT_EQ(count(QRect(0, 0, 300, 60), 0xFF00FF00), 0) << "a ready string in colour -1 is white";
    EXPECT_GT(count(QRect(130, 0, 20, 60), 0xFFFFFFFF), 3) << "with the square";

    QMBCHqDataBuffer buffer("+2.50");
    image.fill(kBlack);
    // A text in a buffer must come out as wide as the same plain text; the different y keeps the
    // two apart and has no part in the width.
    EXPECT_EQ(QMBCMsgWnd::DrawText2(dc.get(), &buffer, 100, 10, -1, 0, 1, 1, 0, 0),
              QMBCMsgWnd::DrawText3(dc.get(), "+2.50", 100, 30, -1, 0, 1, 1, 0, 0));
}
