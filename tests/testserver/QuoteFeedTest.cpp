// The test server's small market: answers laid out as the quote protocol
// lays them out, checked byte by byte from requests written by hand.
#include "HandWire.h"
#include "testserver/QuoteFeed.h"
#include "testserver/TestServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <set>

using handwire::Client;
using handwire::le16;
using handwire::le32;
using handwire::readLe32;
using testserver::QuoteFeed;
using testserver::QuoteFeedScript;
using testserver::Security;

namespace {

// Tests QuoteFeed on two levels: answer is called directly with request bytes, and a
// QuoteFeedScript serves the feed through a TestServer socket, where it can also spoil, hold back
// or push answers. The helpers build a 16-byte request head, add a list of codes and read fields
// from the reply. Offsets in direct answers start at the type, while over the socket eight header
// bytes come before each answer and the client's received bytes pile up. Expected prices and
// minutes are mostly taken from the feed itself, whose clock the tests move forward.
std::string feedCode(std::uint16_t type, const std::string& six) {
    std::string c = six;
    c.resize(6, '\0');
    return le16(type) + c;
}

// A request head: type, packet index, operator 0, key, private key.
std::string head(std::uint16_t type, std::uint8_t index, std::int32_t key, const std::string& privateKey = std::string(8, '\0')) {
    return le16(type) + std::string(1, static_cast<char>(index)) + std::string(1, '\0') + le32(key) + privateKey;
}

// After the 16-byte head come the count, a zero word, eight bytes for each code and eight zero
// bytes, so a request for one code has 36 bytes.
std::string codesRequest(std::uint16_t type, std::uint8_t index, std::int32_t key, const std::vector<std::string>& codes) {
    std::string r = head(type, index, key) + le16(static_cast<std::uint16_t>(codes.size())) + le16(0);
    for (const std::string& c : codes) r += c;
    return r + std::string(8, '\0');
}

std::uint16_t feedU16(const std::string& b, std::size_t at) {
    // A plain char may be signed, and a byte such as FE would then fill the upper bits; through
    // unsigned char the bytes FE 8F give 0x8FFE.
    return static_cast<std::uint16_t>(static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1]) << 8);
}

// The four bytes are taken as the bits of a float, not converted from an integer value.
float f32(const std::string& b, std::size_t at) { return std::bit_cast<float>(readLe32(b, at)); }

}  // namespace

TEST(QuoteFeedTest, HoldsThirtyFourSecuritiesAcrossTheFamiliesWithTheirNames) {
    QuoteFeed market;
    ASSERT_EQ(market.securities().size(), 34u);
    std::set<int> families;
    std::set<std::string> keys;
    for (const Security& s : market.securities()) {
        // The top four bits of the type are the family: 0x1201 & 0xF000 is 0x1000.
        families.insert(s.type & 0xF000);
        // A code identifies a security only together with its type, so both go into the key.
        keys.insert(std::to_string(s.type) + s.code);
        EXPECT_FALSE(s.gbkName.empty());
        EXPECT_GE(s.pinyin.size(), 3u);
    }
    EXPECT_EQ(families, (std::set<int>{0x1000, 0x2000, 0x4000}));
    EXPECT_EQ(keys.size(), 34u) << "codes are unique";
}

// A suspended share: every answer about it says it has not traded today,
// and the rankings leave it out.
TEST(QuoteFeedTest, TheSuspendedShareHasNoTradeTodayAndNoRank) {
    QuoteFeed market;
    const Security* s = market.find(0x1201, "000058");
    ASSERT_TRUE(s && s->suspended);
    EXPECT_EQ(s->prevClose, 41200);
    // The other tests pick their codes freely because no second share is suspended.
    EXPECT_EQ(std::count_if(market.securities().begin(), market.securities().end(),
                            [](const Security& other) { return other.suspended; }),
              1);

    const std::string item = market.answer(1, codesRequest(0x0201, 1, 5, {feedCode(0x1201, "000058")})).at(0);
    // A 20-byte head, the 8-byte code, 24 bytes of other data and the 112-byte record: 164 bytes
    // for a share.
    ASSERT_EQ(item.size(), 20u + 8u + 24u + 112u);
    EXPECT_EQ(readLe32(item, 20 + 8 + 16), 41200) << "the previous close stands";
    const std::size_t record = 20 + 8 + 24;
    // Walks the 26 words before byte 104; the lot stands there and stays 100 even without a trade.
    for (std::size_t at = record; at < record + 104; at += 4)
        EXPECT_EQ(readLe32(item, at), 0) << "record word at " << at - record << ": prices, volume, amount, bids, asks";
    EXPECT_EQ(readLe32(item, record + 104), 100) << "the lot";

    const std::string trend = market.answer(1, codesRequest(0x0301, 5, 1, {feedCode(0x1201, "000058")})).at(0);
    // Minutes count from 0, so the current one has to be included: at minute m the answer holds m
    // + 1 entries.
    const int n = market.minute() + 1;
    ASSERT_EQ(feedU16(trend, 16), n) << "the minutes of the day so far";
    // The per-minute part starts at byte 156 with eight bytes for each minute, the price and then
    // the volume.
    ASSERT_EQ(trend.size(), 156u + 8u * static_cast<std::size_t>(n));
    for (int m = 0; m < n; ++m) {
        EXPECT_EQ(readLe32(trend, 156 + 8 * static_cast<std::size_t>(m)), 0) << "price of minute " << m;
        EXPECT_EQ(readLe32(trend, 156 + 8 * static_cast<std::size_t>(m) + 4), 0) << "volume of minute " << m;
    }

    const std::string ticks = market.answer(
        1, head(0x060C, 6, 1, feedCode(0x1201, "000058")) + le16(2) + le16(0) + feedCode(0x1201, "000058") + le16(15) + le16(0) +
               std::string(4, '\0')).at(0);
    EXPECT_EQ(readLe32(ticks, 16), 0) << "no ticks";

    // Shenzhen A shares by change, and the block ranking of all shares.
    for (std::uint16_t reportType : {std::uint16_t{0x1201}, std::uint16_t{0x0400}}) {
        std::string r = head(0x0203, 1, 3) + le16(3) + le16(0) + le16(reportType) + le16(0) + le16(40) +
                        std::string(1, '\1') + std::string(1, '\0') + le32(10057) + std::string(12, '\0');
        const std::string page = market.answer(1, r).at(0);
        // The count is read as signed, so a negative one fails the next check instead of passing
        // as a large number.
        const int count = static_cast<std::int16_t>(feedU16(page, 16));
        // With no rows the loop below would check nothing and the share would seem to be left out.
        ASSERT_GT(count, 0) << reportType;
        // Rows are 144 bytes long from byte 20 and each begins with its eight-byte code, so the
        // second row's code is at 164.
        for (int k = 0; k < count; ++k)
            EXPECT_NE(page.substr(20 + 144 * static_cast<std::size_t>(k), 8), feedCode(0x1201, "000058")) << reportType;
    }
}

// A ranking lists only codes its code tables hold, a block only their
// shares: the client names every row from them (688001 is served by search
// alone).
TEST(QuoteFeedTest, RankingsListOnlyTheCodeTablesCodes) {
    // The feed is built from this same market, so its tables can serve as the expected list.
    const testserver::QuoteMarket small = testserver::QuoteMarket::Small();
    QuoteFeed market(small);
    struct Case {
        const char* what;
        std::uint16_t reportType;
        bool (*member)(std::uint16_t type);
    };
    // The block takes the 0x1000 family except types whose low digit is 0: 0x1101 counts, the
    // index type 0x1100 does not.
    const Case cases[] = {
        {"block", 0x0400, [](std::uint16_t t) { return (t & 0xF000) == 0x1000 && (t & 0x0F) != 0; }},
        {"Shanghai A", 0x1101, [](std::uint16_t t) { return t == 0x1101; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::set<std::string> tables;
        int listed = 0;
        for (const testserver::MarketBlockData& block : small.blocks)
            for (const testserver::MarketStock& stock : block.stocks) {
                tables.insert(feedCode(stock.type, stock.code.c_str()));
                // The suspended share stays in the tables but is not counted, because the ranking
                // leaves it out.
                if (c.member(stock.type) && !market.find(stock.type, stock.code)->suspended) ++listed;
            }
        ASSERT_GT(listed, 8);
        // The feed must know this code, or its absence from the ranking would prove nothing.
        ASSERT_TRUE(market.find(0x1101, "688001"));
        const std::string r = head(0x0203, 1, 3) + le16(3) + le16(0) + le16(c.reportType) + le16(0) + le16(40) +
                              std::string(1, '\1') + std::string(1, '\0') + le32(10057) + std::string(12, '\0');
        const std::string page = market.answer(1, r).at(0);
        const int count = static_cast<std::int16_t>(feedU16(page, 16));
        // Together with the membership check below, the equal count rules out both a code from
        // outside the tables and a missing one.
        EXPECT_EQ(count, listed);
        for (int k = 0; k < count; ++k) {
            const std::string code = page.substr(20 + 144 * static_cast<std::size_t>(k), 8);
            EXPECT_TRUE(tables.count(code)) << k;
        }
    }
}

TEST(QuoteFeedTest, RealTimeItemsHaveTheRecordSizeOfTheirMarket) {
    struct Case {
        std::uint16_t type;
        const char* code;
        std::size_t record;
    };
    // The low digit 0 marks the indices, whose record is 80 bytes against a share's 112; the
    // 0x2000 and 0x4000 families have sizes of their own. Codes shorter than six characters are
    // padded with zero bytes by feedCode.
    const Case cases[] = {{0x1101, "600010", 112}, {0x1201, "000012", 112}, {0x1100, "1A0001", 80},
                          {0x1200, "2A01", 80},    {0x2101, "01001", 108},  {0x4101, "IF2612", 96}};
    QuoteFeed market;
    for (const Case& c : cases) {
        const std::string request = codesRequest(0x0201, 7, 4242, {feedCode(c.type, c.code)});
        const std::vector<std::string> answers = market.answer(1, request);
        ASSERT_EQ(answers.size(), 1u) << c.code;
        const std::string& a = answers[0];
        // The client's key and private key lie in these 16 bytes, so a reply can be matched to its
        // request.
        EXPECT_EQ(a.substr(0, 16), request.substr(0, 16)) << c.code << ": the head is echoed";
        EXPECT_EQ(feedU16(a, 16), 1) << c.code;
        ASSERT_EQ(a.size(), 20 + 8 + 24 + c.record) << c.code;
        EXPECT_EQ(a.substr(20, 8), feedCode(c.type, c.code)) << c.code;
        const Security* s = market.find(c.type, c.code);
        EXPECT_EQ(readLe32(a, 20 + 8 + 16), s->prevClose) << c.code << ": previous close in the other data";
        // The record starts after 20 + 32 bytes, the 32 being the code and the other data; the
        // last price is at its byte 12, so at 64.
        EXPECT_EQ(readLe32(a, 20 + 32 + 12), market.priceAt(*s, market.minute())) << c.code << ": last price";
    }
}

TEST(QuoteFeedTest, UnknownCodesAreLeftOutAndNoDataAnswersTheOneCodeRequests) {
    QuoteFeed market;
    // An unknown number, a known one, and the known number under a type it does not have: only the
    // middle one is answered, and the request as a whole does not fail.
    const std::string request =
        codesRequest(0x0201, 1, 9, {feedCode(0x1101, "999999"), feedCode(0x1101, "600021"), feedCode(0x3000, "600021")});
    const std::string a = market.answer(1, request).at(0);
    EXPECT_EQ(feedU16(a, 16), 1);
    EXPECT_EQ(a.size(), 20u + 144u);

    const std::string trend = codesRequest(0x0301, 1, 9, {feedCode(0x1101, "999999")});
    // A request about a single code cannot leave it out, so the reply is the bare 16-byte head
    // with the type 0x0206 and the remaining 14 bytes echoed.
    const std::string noData = market.answer(1, trend).at(0);
    EXPECT_EQ(noData.size(), 16u);
    EXPECT_EQ(feedU16(noData, 0), 0x0206);
    EXPECT_EQ(noData.substr(2, 14), trend.substr(2, 14));
}

TEST(QuoteFeedTest, NextAndPreviousStockWrapInsideTheMarket) {
    QuoteFeed market;
    // The private key holds market type 1, which makes this a request for a neighbour and not a
    // text search; direction 1 is the next stock, 2 the previous.
    auto ask = [&](const char* six, std::uint16_t direction) {
        std::string r = head(0x0E01, 3, 77, feedCode(1, "")) + le16(1) + le16(direction) + feedCode(0x1101, six);
        return market.answer(1, r).at(0);
    };
    const std::string next = ask("600010", 1);
    EXPECT_EQ(feedU16(next, 16), 1);
    ASSERT_EQ(next.size(), 20u + 32u);
    // The 32-byte record has the name at 0, the initials at 12, the code at 16 and the five-day
    // volume at 28, so the code is at 36 of the answer.
    EXPECT_EQ(next.substr(36, 8), feedCode(0x1101, "600021"));
    EXPECT_EQ(next.substr(12 + 20, 4), "DYGT") << "initials at byte 12 of the record";
    EXPECT_EQ(next.substr(20, 8), "\xB6\xAB\xD4\xC0\xB8\xD6\xCC\xFA") << "东岳钢铁 in GBK";
    const Security* second = market.find(0x1101, "600021");
    ASSERT_TRUE(second);
    // volumeAt adds up over the day, so the last minute, kMinutes - 1, gives the whole day;
    // dividing by 100 turns shares into lots.
    EXPECT_EQ(readLe32(next, 20 + 28), market.volumeAt(*second, QuoteFeed::kMinutes - 1) / 100)
        << "the five-day volume: a day's volume in lots";
    EXPECT_EQ(ask("600010", 2).substr(36, 8), feedCode(0x1101, "601100")) << "previous of the first is the last";
    EXPECT_EQ(ask("601100", 1).substr(36, 8), feedCode(0x1101, "600010"));
}

TEST(QuoteFeedTest, FinanceAnswersCarryTheFieldKeyCountAndValues) {
    QuoteFeed market;
    const Security& s = *market.find(0x1101, "600035");
    // Option 0 gets field 8 under the key 0x80000000. The complement of a number gets that field:
    // ~34 is 0xFFDD in 16 bits and comes back as 34. Size and option 9999 get all 39 fields.
    auto ask = [&](std::int16_t size, std::uint16_t option) {
        std::string r = head(0x050C, 4, 55, feedCode(0x1101, "600035")) + le16(static_cast<std::uint16_t>(size)) +
                        le16(option) + feedCode(0x1101, "600035");
        return market.answer(1, r).at(0);
    };
    const std::string shares = ask(1, 0);
    EXPECT_EQ(static_cast<std::uint32_t>(readLe32(shares, 16)), 0x80000000u);
    EXPECT_EQ(readLe32(shares, 20), 1);
    // The values start at byte 24, after the field key at 16 and the count at 20.
    EXPECT_EQ(f32(shares, 24), market.financeField(s, 8));

    const std::string earnings = ask(1, static_cast<std::uint16_t>(~34));
    EXPECT_EQ(readLe32(earnings, 16), 34);
    EXPECT_EQ(f32(earnings, 24), market.financeField(s, 34));

    const std::string all = ask(9999, 9999);
    EXPECT_EQ(readLe32(all, 20), 39);
    ASSERT_EQ(all.size(), 24u + 39u * 4u);
    // In the full answer a field's number is its place: field 8 is at 24 + 32 = 56.
    EXPECT_EQ(f32(all, 24 + 4 * 8), market.financeField(s, 8));
}

TEST(QuoteFeedTest, TrendAnswerHoldsEveryMinuteOfTheDaySoFar) {
    QuoteFeed market;
    const Security& s = *market.find(0x1201, "000031");
    const std::string a = market.answer(1, codesRequest(0x0301, 5, 1, {feedCode(0x1201, "000031")})).at(0);
    const int n = market.minute() + 1;
    EXPECT_EQ(feedU16(a, 16), n);
    ASSERT_EQ(a.size(), 156u + 8u * static_cast<std::size_t>(n));
    EXPECT_EQ(readLe32(a, 36), s.prevClose) << "previous close at 36";
    EXPECT_EQ(readLe32(a, 44), market.priceAt(s, 0)) << "open at 44";
    // Minute 10 is at 156 + 80 = 236 for the price and 240 for the volume.
    EXPECT_EQ(readLe32(a, 156 + 8 * 10), market.priceAt(s, 10));
    EXPECT_EQ(static_cast<std::uint32_t>(readLe32(a, 156 + 8 * 10 + 4)), market.volumeAt(s, 10));
    // One step moves the market on by one minute, so the same request now brings one entry more.
    market.step();
    EXPECT_EQ(feedU16(market.answer(1, codesRequest(0x0301, 5, 1, {feedCode(0x1201, "000031")})).at(0), 16), n + 1);
}

TEST(QuoteFeedTest, TickPagesCountBackFromTheNewest) {
    QuoteFeed market;
    // The offset counts ticks back from the newest, and a page itself runs from older to newer.
    auto ask = [&](std::int16_t count, std::uint16_t offset) {
        std::string r = head(0x060C, 6, 1, feedCode(0x1101, "600010")) + le16(2) + le16(0) + feedCode(0x1101, "600010") +
                        le16(static_cast<std::uint16_t>(count)) + le16(offset) + std::string(4, '\0');
        return market.answer(1, r).at(0);
    };
    const std::string newest = ask(15, 0);
    EXPECT_EQ(readLe32(newest, 16), 15);
    ASSERT_EQ(newest.size(), 20u + 15u * 24u);
    // Ticks are 24 bytes long and begin with their minute; the fifteenth starts at 20 + 336 = 356.
    EXPECT_EQ(feedU16(newest, 20 + 14 * 24), market.minute()) << "the last tick is of the current minute";
    const std::string before = ask(15, 15);
    ASSERT_EQ(readLe32(before, 16), 15);
    // Each minute has three ticks, so skipping 15 of them goes back five minutes.
    EXPECT_EQ(feedU16(before, 20 + 14 * 24), market.minute() - 5) << "the page before: five minutes of three ticks";
    // 0xFFFF is not taken as an offset of 65535 but brings the first ticks of the day, while
    // 0xFFFE below is counted as an offset and runs past them.
    const std::string first = ask(4, 0xFFFF);
    EXPECT_EQ(readLe32(first, 16), 4);
    EXPECT_EQ(feedU16(first, 20), 0);
    const std::string past = ask(15, 0xFFFE);
    EXPECT_EQ(readLe32(past, 16), 0) << "beyond the day's first tick";
}

TEST(QuoteFeedTest, CompositeRequestIsAnsweredWithOneCompositeAnswer) {
    QuoteFeed market;
    const std::string one = codesRequest(0x0201, 1, 5, {feedCode(0x1101, "600010")});
    const std::string two = codesRequest(0x0301, 1, 6, {feedCode(0x1100, "1A0001")});
    const std::string push = codesRequest(0x0A01, 1, 0, {feedCode(0x1101, "600010")});
    // A 16-byte head, the number of requests, the size of each one, then the requests themselves
    // in the same order. The sizes are what lets the parts be told apart.
    const std::string request = le16(0x8FFE) + std::string(14, '\0') + le16(3) +
                                le16(static_cast<std::uint16_t>(one.size())) +
                                le16(static_cast<std::uint16_t>(two.size())) +
                                le16(static_cast<std::uint16_t>(push.size())) + one + two + push;
    const std::string a = market.answer(9, request).at(0);
    EXPECT_EQ(feedU16(a, 0), 0x8FFE);
    ASSERT_EQ(feedU16(a, 16), 2) << "the registration has no answer";
    const std::size_t first = feedU16(a, 18), second = feedU16(a, 20);
    // With two parts the answer's head takes 22 bytes: 16, the count and two sizes. The second
    // part therefore begins at 22 + first.
    EXPECT_EQ(a.size(), 22 + first + second);
    EXPECT_EQ(feedU16(a, 22), 0x0201);
    EXPECT_EQ(feedU16(a, 22 + first), 0x0301);
    // The registration inside the composite still took effect, for the connection number given to
    // answer.
    ASSERT_EQ(market.pushCodes(9).size(), 1u);
    EXPECT_EQ(market.pushCodes(9)[0]->code, "600010");
}

TEST(QuoteFeedTest, PushRegistrationIsKeptPerConnectionAndCancelledByAnEmptyOne) {
    QuoteFeed market;
    // A registration gets no answer; its effect shows only in the codes kept for connection 3.
    EXPECT_TRUE(market.answer(3, codesRequest(0x0A01, 1, 0, {feedCode(0x1101, "600010"), feedCode(0x2101, "01002")})).empty());
    ASSERT_EQ(market.pushCodes(3).size(), 2u);
    const std::string pushed = market.pushAnswer(market.pushCodes(3));
    EXPECT_EQ(feedU16(pushed, 0), 0x0A01);
    EXPECT_EQ(readLe32(pushed, 4), 0) << "pushes carry key 0";
    EXPECT_EQ(readLe32(pushed, 16), 2) << "a 32-bit count";
    // A share takes 144 bytes and the 0x2101 code 140, as its record has 108 bytes instead of 112.
    EXPECT_EQ(pushed.size(), 20u + 144u + 140u);
    // The new list replaces the old one, so an empty list ends the pushes.
    market.answer(3, codesRequest(0x0A01, 2, 0, {}));
    EXPECT_TRUE(market.pushCodes(3).empty());
}

TEST(QuoteFeedTest, ScriptCutsGarblesDelaysAndPushesOverTheSocket) {
    testserver::TestServer server{handwire::kKey};
    ASSERT_TRUE(server.listen(testserver::Channel::Quote, 0));
    QuoteFeed market;
    // The script works on both the server and the market, so they are declared first and outlive
    // it.
    QuoteFeedScript script(server, market);
    Client client(server.port(testserver::Channel::Quote));
    ASSERT_TRUE(client.connected());
    const std::string request = codesRequest(0x0201, 1, 5, {feedCode(0x1101, "600010")});
    // The frame header of 8, the answer's head of 20 and one share of 144 make 172 bytes.
    const std::size_t whole = 8 + 20 + 144;

    script.setFault(0x0201, QuoteFeedScript::Fault::Cut, 30);
    client.write(handwire::quoteFrame(request));
    // Nothing is taken out of the client's buffer, so the later offsets build on these 38 bytes.
    ASSERT_TRUE(client.readAtLeast(8 + 30));
    EXPECT_EQ(readLe32(client.received(), 4), 30) << "a cut answer is framed as it is";

    script.setFault(0x0201, QuoteFeedScript::Fault::Garble);
    client.write(handwire::quoteFrame(request));
    ASSERT_TRUE(client.readAtLeast(38 + whole));
    // The garbled answer keeps its length; its count at byte 16 is what becomes 0x7FFF.
    EXPECT_EQ(feedU16(client.received(), 38 + 8 + 16), 0x7FFF);

    script.setFault(0x0201, QuoteFeedScript::Fault::Delay);
    // Two requests go out but only one answer is held back, so the total grows by one whole answer
    // here and by the other after releaseDelayed.
    client.write(handwire::quoteFrame(request));
    client.write(handwire::quoteFrame(request));
    ASSERT_TRUE(client.readAtLeast(38 + 2 * whole));
    EXPECT_EQ(script.releaseDelayed(), 1);
    ASSERT_TRUE(client.readAtLeast(38 + 3 * whole));

    client.write(handwire::quoteFrame(codesRequest(0x0A01, 2, 0, {feedCode(0x1100, "1A0001")})));
    // The registration brings no bytes to wait for, so the test watches the feed until the server
    // has handled it. Pushing earlier would find no registered code.
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return !market.pushCodes(server.lastConnection(testserver::Channel::Quote)).empty(); }));
    const int minute = market.minute();
    EXPECT_EQ(script.pushUpdates(), 1);
    // A push first moves the market on by one minute, so the minute is noted before it.
    EXPECT_EQ(market.minute(), minute + 1);
    // The pushed index has 8 + 24 + 80 = 112 bytes behind the two heads.
    ASSERT_TRUE(client.readAtLeast(38 + 3 * whole + 8 + 20 + 112));
    EXPECT_EQ(feedU16(client.received(), 38 + 3 * whole + 8), 0x0A01);
}

TEST(QuoteFeedTest, ScriptSendsAnOversizeHeaderOrDropsTheConnectionInsteadOfTheAnswer) {
    testserver::TestServer server{handwire::kKey};
    ASSERT_TRUE(server.listen(testserver::Channel::Quote, 0));
    QuoteFeed market;
    QuoteFeedScript script(server, market);
    const std::string request = codesRequest(0x0201, 1, 5, {feedCode(0x1101, "600010")});

    // Each fault gets a connection of its own: after an oversize header the stated length no
    // longer fits the bytes that follow, so a later frame could not be found in the same stream.
    Client oversize(server.port(testserver::Channel::Quote));
    ASSERT_TRUE(oversize.connected());
    script.setFault(0x0201, QuoteFeedScript::Fault::Oversize);
    oversize.write(handwire::quoteFrame(request));
    // Waiting for the stated length would never end, so only the header and the first 16 bytes are
    // awaited.
    ASSERT_TRUE(oversize.readAtLeast(8 + 16));
    EXPECT_EQ(oversize.received().substr(0, 4), "2003");
    EXPECT_EQ(readLe32(oversize.received(), 4), testserver::kOversizeLength);
    EXPECT_EQ(feedU16(oversize.received(), 8), 0x0201) << "the answer's own bytes follow the header";

    Client dropped(server.port(testserver::Channel::Quote));
    ASSERT_TRUE(dropped.connected());
    script.setFault(0x0201, QuoteFeedScript::Fault::Drop);
    dropped.write(handwire::quoteFrame(request));
    // The close has to be seen first; only then does an empty buffer prove that no part of the
    // answer was sent.
    EXPECT_TRUE(dropped.closedByPeer());
    EXPECT_EQ(dropped.received(), "");

    // Each fault spoils one answer: the next is whole.
    Client whole(server.port(testserver::Channel::Quote));
    ASSERT_TRUE(whole.connected());
    whole.write(handwire::quoteFrame(request));
    ASSERT_TRUE(whole.readAtLeast(8 + 20 + 144));
    // The length in the header counts the 164 bytes after it, not the header's own eight.
    EXPECT_EQ(readLe32(whole.received(), 4), 20 + 144);
}

// A lasting fault spoils every answer of its type until another fault
// (None) replaces it.
TEST(QuoteFeedTest, ALastingGarbleHitsEveryAnswerUntilReplaced) {
    testserver::TestServer server{handwire::kKey};
    ASSERT_TRUE(server.listen(testserver::Channel::Quote, 0));
    QuoteFeed market;
    QuoteFeedScript script(server, market);
    Client client(server.port(testserver::Channel::Quote));
    ASSERT_TRUE(client.connected());
    const std::string request = codesRequest(0x0201, 1, 5, {feedCode(0x1101, "600010")});
    const std::size_t whole = 8 + 20 + 144;

    // Unlike setFault, this is not used up by the first answer, so the first two of the three
    // below are both garbled.
    script.setLastingFault(0x0201, QuoteFeedScript::Fault::Garble);
    const struct {
        bool garbled;
    } answers[] = {{true}, {true}, {false}};
    for (std::size_t i = 0; i < std::size(answers); ++i) {
        SCOPED_TRACE(i);
        // The None must be set before the third request is written, because the fault is applied
        // when the answer is made.
        if (i == 2) script.setFault(0x0201, QuoteFeedScript::Fault::None);
        client.write(handwire::quoteFrame(request));
        // A garbled answer is as long as a whole one, so answer i starts at i × 172 in the
        // collected bytes.
        ASSERT_TRUE(client.readAtLeast((i + 1) * whole));
        EXPECT_EQ(feedU16(client.received(), i * whole + 8 + 16) == 0x7FFF, answers[i].garbled);
    }
}

TEST(QuoteFeedTest, FeedOfTheMarketServesTheMarketsCodesAndLeavesSearchesToIt) {
    const testserver::QuoteMarket market = testserver::QuoteMarket::Small();
    QuoteFeed feed(market);
    // 600000 is the second entry of the first block, after the index 1A0001, which is why its
    // values are compared with stocks[1].
    const Security* bank = feed.find(0x1101, "600000");
    ASSERT_TRUE(bank) << "a code of the market's tables";
    EXPECT_EQ(bank->gbkName, market.blocks[0].stocks[1].gbkName);
    EXPECT_EQ(bank->prevClose, market.blocks[0].stocks[1].prevClose);
    EXPECT_TRUE(feed.find(0x1101, "688001")) << "a code only the search knows";
    EXPECT_TRUE(feed.find(0x2101, "01001")) << "the feed's own codes of other families";
    EXPECT_EQ(feed.find(0x1100, "1A0001")->prevClose, market.blocks[0].stocks[0].prevClose)
        << "a code both hold comes from the market";

    testserver::TestServer server{handwire::kKey};
    ASSERT_TRUE(server.listen(testserver::Channel::Quote, 0));
    // The server needs both: the market answers the text searches, and the script answers the
    // other requests from the feed.
    market.install(server);
    QuoteFeedScript script(server, feed);
    Client client(server.port(testserver::Channel::Quote));
    ASSERT_TRUE(client.connected());
    // A network search: private key and entry name a market and a text.
    const std::string search = head(0x0E01, 0, 99, feedCode(0x1100, "SLY")) + le16(1) + le16(0) + feedCode(0x1100, "SLY");
    client.write(handwire::quoteFrame(search));
    ASSERT_TRUE(client.readAtLeast(8 + 20 + 32));
    EXPECT_EQ(feedU16(client.received(), 8 + 16), 1);
    // The code field is at byte 16 of the record and starts with its two type bytes, so the six
    // digits are at 18.
    EXPECT_EQ(client.received().substr(8 + 20 + 18, 6), "600000") << "found by its initials";
    // The first answer stays in the buffer, so its size is where the second frame begins.
    const std::size_t first = client.received().size();
    // The window's next stock: private key market type 1.
    const std::string next = head(0x0E01, 1, 77, feedCode(1, "")) + le16(1) + le16(1) + feedCode(0x1101, "600000");
    client.write(handwire::quoteFrame(next));
    ASSERT_TRUE(client.readAtLeast(first + 8 + 20 + 32));
    EXPECT_EQ(client.received().substr(first + 8 + 20 + 18, 6), "600001");
}

// The client takes the code tables' five-day volume as a day's volume in
// lots: the volume ratio of a stock trading its usual day comes out near 1
// in the quote panel (volume × 240 ÷ (five-day volume × lot × minutes)) and
// near 100 hundredths in the time-share chart (volume × 240 ÷ (minutes ×
// five-day volume), the volume in shares).
TEST(QuoteFeedTest, CodeTablesGiveVolumeRatiosNearOneForTheFeedsDay) {
    const struct {
        const char* name;
        testserver::QuoteMarket market;
    } markets[] = {{"small", testserver::QuoteMarket::Small()}, {"generated", testserver::QuoteMarket::Generated(2000)}};
    for (const auto& m : markets) {
        const QuoteFeed feed(m.market);
        int checked = 0;
        for (const testserver::MarketBlockData& block : m.market.blocks)
            for (const testserver::MarketStock& stock : block.stocks) {
                const std::uint16_t family = stock.type & 0xF000;
                const bool index = (stock.type & 0x0F) == 0 && family == 0x1000;
                // An index has no lot-based volume ratio to check here, and the 0x4000 family is
                // outside this test, so both are passed over.
                if (index || (family != 0x1000 && family != 0x2000)) continue;
                const Security* s = feed.find(stock.type, stock.code);
                ASSERT_TRUE(s) << stock.code;
                if (s->suspended) continue;  // no trade today
                // The value is a divisor below, so zero has to stop the test here.
                ASSERT_GT(stock.fiveDayVolume, 0) << m.name << " " << stock.code;
                const double minutes = QuoteFeed::kMinutes;
                const double volume = feed.volumeAt(*s, QuoteFeed::kMinutes - 1);
                // The feed counts shares while the tables count lots, so the lot brings the two to
                // the same unit.
                const double lot = testserver::LotOfMarket(stock.type);
                // The minutes are a double, so the products are worked out in floating point. When
                // the day's volume equals the five-day volume times the lot, the ratio is 240 ÷
                // minutes.
                const double panel = volume * 240 / (stock.fiveDayVolume * lot * minutes);
                EXPECT_GT(panel, 0.3) << m.name << " " << stock.code;
                EXPECT_LT(panel, 3.0) << m.name << " " << stock.code;
                if (family == 0x1000) {
                    // The lot is left out here, so with lots of 100 the result is a hundred times
                    // the panel's ratio; the limits of 30 and 300 match 0.3 and 3.0 above.
                    const auto chart = static_cast<int>(volume * 240 / (minutes * stock.fiveDayVolume));
                    EXPECT_GE(chart, 30) << m.name << " " << stock.code;
                    EXPECT_LE(chart, 300) << m.name << " " << stock.code;
                }
                ++checked;
            }
        // So many securities are skipped above that a market could pass without one ratio checked;
        // at least eight must have been.
        EXPECT_GE(checked, 8) << m.name;
    }
}
