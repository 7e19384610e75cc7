// The test server's company data, day bars and prices-only time-share:
// answers laid out as the quote protocol lays them out, checked from
// requests written by hand.
#include "HandWire.h"
#include "testserver/QuoteFeed.h"
#include "testserver/QuoteMarket.h"

#include <gtest/gtest.h>

using handwire::le16;
using handwire::le32;
using handwire::readLe32;
using testserver::QuoteFeed;

namespace {

// Hands requests built byte by byte straight to a QuoteFeed and checks its answers at fixed
// offsets, with no socket or frame header in between. code packs a security, oneCode puts it
// behind a request head, answer returns the single reply, and u16 and u32 read little-endian
// fields from it.
std::string code(std::uint16_t type, const std::string& six) {
    std::string c = six;
    c.resize(6, '\0');
    return le16(type) + c;
}

// The private key must be eight bytes: with type, index, operator and key it fills a 16-byte head,
// and the count of 1 is expected right after it.
std::string oneCode(std::uint16_t type, const std::string& privateKey, const std::string& theCode) {
    return le16(type) + std::string(1, '\x07') + std::string(1, '\0') + le32(0x55) + privateKey + le16(1) + le16(0) +
           theCode;
}

std::uint16_t u16(const std::string& b, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1]) << 8);
}

std::uint32_t u32(const std::string& b, std::size_t at) { return static_cast<std::uint32_t>(readLe32(b, at)); }

std::string answer(QuoteFeed& market, const std::string& request) {
    // No answer and several answers both become an empty string, which a size check then refuses.
    const std::vector<std::string> answers = market.answer(1, request);
    return answers.size() == 1 ? answers[0] : std::string();
}

}  // namespace

TEST(QuoteFeedCompanyDataTest, TitlesAndTextsOfAKnownCode) {
    QuoteFeed market;
    const std::string bank = code(0x1101, "600010");
    const std::string list = answer(market, oneCode(0x050A, std::string(8, '\0'), bank));
    // A 28-byte head, then 260 bytes for each title: a four-byte time, then the text. The second
    // title's time is therefore at 288.
    ASSERT_EQ(list.size(), 28u + 4 * 260u);
    EXPECT_EQ(u16(list, 0), 0x050A);
    EXPECT_EQ(u32(list, 4), 0x55u) << "the requester key echoed";
    EXPECT_EQ(u32(list, 16), 4u);
    EXPECT_EQ(u32(list, 28 + 260), 100100u) << "10:01:00";
    EXPECT_EQ(list.substr(28 + 4, 8), testserver::gbk("公司概况"));

    // The titles are numbered from 0, so index 2 brings the third text. Its length is counted in
    // GBK bytes.
    const std::string text = answer(market, oneCode(0x050B, le32(2) + le32(0), bank));
    const std::string expected = testserver::gbk("财务摘要：600010的第3条资料。");
    EXPECT_EQ(u32(text, 16), expected.size()) << "the text length";
    EXPECT_EQ(text.substr(20), expected);

    // With four titles, 4 is the first index past the end and -1 the last before the start; both
    // get the 16-bit type 0x0206, as an unknown code does.
    EXPECT_EQ(u16(answer(market, oneCode(0x050B, le32(4) + le32(0), bank)), 0), 0x0206) << "no fifth title";
    EXPECT_EQ(u16(answer(market, oneCode(0x050B, le32(-1) + le32(0), bank)), 0), 0x0206);
    EXPECT_EQ(u16(answer(market, oneCode(0x050A, std::string(8, '\0'), code(0x1101, "699999"))), 0), 0x0206);
}

TEST(QuoteFeedCompanyDataTest, DayBarsEndOnTheMarketsDayInOrder) {
    QuoteFeed market;
    const std::string bank = code(0x1101, "600010");
    std::string request = le16(0x040A) + std::string(1, '\x03') + std::string(1, '\0') + le32(9) + bank + le16(3) +
                          le16(0) + le16(1) + le16(0) + le32(0) + le16(40) + le16(16) + bank + le32(0);
    const std::string bars = answer(market, request);
    ASSERT_EQ(u32(bars, 16), 40u);
    ASSERT_EQ(bars.size(), 20u + 40 * 32);
    std::uint32_t previous = 0;
    for (int i = 0; i < 40; ++i) {
        const std::size_t at = 20 + 32 * static_cast<std::size_t>(i);
        // Dates are decimal year, month and day, so a larger number is a later day.
        const std::uint32_t date = u32(bars, at);
        EXPECT_GT(date, previous) << "bar " << i;
        previous = date;
        const auto open = static_cast<std::int32_t>(u32(bars, at + 4));
        const auto high = static_cast<std::int32_t>(u32(bars, at + 8));
        const auto low = static_cast<std::int32_t>(u32(bars, at + 12));
        const auto close = static_cast<std::int32_t>(u32(bars, at + 16));
        EXPECT_TRUE(low < open && open < high && low < close && close < high) << "bar " << i;
    }
    EXPECT_EQ(previous, 20261214u);
    // Both ends count: 26 days from 5 to 30 November and 14 in December make 40.
    EXPECT_EQ(u32(bars, 20), 20261105u) << "forty calendar days back";
}

TEST(QuoteFeedCompanyDataTest, PricesOnlyTimeShareSharesTheHeadOfTheFullOne) {
    QuoteFeed market;
    const std::string bank = code(0x1101, "600010");
    const std::string full = answer(market, oneCode(0x0301, bank, bank));
    // The request stays 0x0301 and only the answer's type changes, so the full answer has to be
    // taken before this is set.
    market.trendAnswerType = 0x030B;
    const std::string prices = answer(market, oneCode(0x0301, bank, bank));
    EXPECT_EQ(u16(prices, 0), 0x030B);
    EXPECT_EQ(prices.substr(2, 154), full.substr(2, 154)) << "bytes 2 to 155 as in 0x0301";
    const int minutes = u16(prices, 16);
    // Four bytes a minute from byte 164, where the full answer has eight bytes a minute from byte
    // 156.
    ASSERT_EQ(prices.size(), 164u + 4 * static_cast<std::size_t>(minutes));
    EXPECT_EQ(u32(prices, 164), u32(full, 156)) << "the first minute's price";
}
