#pragma once
// The live quotes of the test server's market: thirty-four securities across
// Shanghai and Shenzhen A shares and indexes, Hong Kong, futures and the
// pseudo-stocks of the firm's three portfolios (market type 18000), with
// fictitious names (GBK on the wire) and pinyin initials, a trading day of
// 241 minutes with ticks, and push updates. Every price and volume follows
// from the security's index and the minute, so answers are the same on
// every run. One Shenzhen share (000058) is suspended: it has not traded
// today, so its prices, volumes and amount are 0 all day (its minutes come
// as price 0 and volume 0, it has no ticks and no bid or ask) and the
// rankings leave it out.
//
// It answers by request type, echoing the request's 16-byte head (type,
// packet index, operator byte, requester key, private key):
//   HQ_REALTIME 0x0201   i16 count at 16, then one real-time item per known
//                        code asked (code, StockOtherData, the market's record)
//   HQ_AUTO_PUSH 0x0A01  registers the codes of the connection (none: cancel);
//                        pushUpdates() then sends i32 count at 16 and items
//   HQ_NEXT_STOCK 0x0E01 u16 count 1 at 16, the 32-byte code record at 20 of
//                        the next (option 1) or previous (2) code of its market;
//                        only requests whose private key is market type 1: the
//                        script passes the others (network code search) on
//   HQ_FINANCE 0x050C    field key at 16, value count at 20, floats from 24
//   HQ_TREND 0x0301      i16 minutes at 16, StockOtherData at 20, the record at
//                        44 (112 bytes), then price and cumulative volume per minute
//   HQ_TICKS 0x060C      i32 count at 16, 24-byte ticks from 20, oldest first
//                        (answered as ticksAnswerType, 0x060C or 0x0603): the
//                        asked count ending that many ticks (the offset at 30)
//                        before the newest; offset 0xFFFF: the day's first ticks
//   HQ_TREND_EX 0x0303   i16 minutes at 16, buy and sell volume per minute from 20
//   HQ_HIS_TREND 0x0304, HQ_HIS_TREND_INDEX 0x0309  the whole past day of the
//                        date at 28 (yyyymmdd, before the market's day):
//                        that day's previous close at 20, its record at 24
//                        (112 bytes), i16 241 at 136, 20-byte minutes from
//                        140: price, cumulative volume, the average's offset
//                        from the previous close in ten-thousandths (float,
//                        0x0309 only), 8 bytes 0
//   HQ_INDEX_TREND_MAIN 0x0702 to 0x0706  indexes only: the 80-byte index
//                        record at 16, i16 minutes at 96, from 100 price and
//                        cumulative volume, then by type: 0x0702 average
//                        offset, rising and falling trend (i16 each, 2 bytes
//                        0); 0x0704 ADL; 0x0705 2 bytes 0, rising and falling
//                        trend, 2 bytes 0; 0x0706 buy and sell volume
//   HQ_FUTURES_DATA 0x060B  futures: i16 minutes at 16, open interest from 20
//   HQ_DAY_DATA 0x040A   u32 count at 16, 32-byte bars from 20: the asked
//                        base periods / periods per bar, oldest first, ending
//                        the asked number of bars before the newest; minute
//                        (0xC0), five-minute multiples (0x30) or day multiples
//                        (0x10); twenty years of days, then "no data"
//   HQ_REALINFO_LIST 0x050A  i32 count at 16, 8 bytes unread, then per
//                        company-data title i32 hhmmss and 256 bytes of GBK
//   HQ_REALINFO_CONTENT 0x050B  the text of the title whose index is the
//                        request's first 4 private-key bytes: i32 length at
//                        16, GBK from 20
//   trendAnswerType      what answers HQ_TREND: 0x0301 as above; 0x030A the
//                        layout of 0x0301 to 155, base price at 156, from 164
//                        u16 price offset, 2 bytes, volume; 0x030B prices
//                        only from 164; 0x030C u32 news count at 160, the
//                        volumes from 164, then the company-data times
//   HQ_RANKING 0x0203    one page of the securities of the report type (the
//                        Shanghai/Shenzhen shares of the code tables for block
//                        kinds 0x0400 and 0x0800) ordered by the asked column: i16 count at 16,
//                        u16 total at 18, real-time items from 20
//   HQ_COMBINED_RANKING 0x0205  the asked groups (mask at 24 of the request,
//                        entries per group at 22, minutes at 26): i16 mask at 16,
//                        i16 entries per group at 18, i16 minutes at 22, then
//                        16-byte entries (code, price, value) group by group,
//                        ranking only codes the code tables list
//   HQ_COMPOSITE 0x8FFE  each packet answered; the answers in one composite
// A code the market does not hold is answered HQ_NO_DATA (the head alone).
//
// Tests can have the next answer of a type cut, garbled, split in two writes,
// held back until released, sent behind an oversize frame header, or
// replaced by the end of the connection; a cut or garble also hits the answer
// to a packet of that type inside a composite.
#include "QuoteMarket.h"
#include "TestServer.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace testserver {

struct Security {
    std::uint16_t type = 0;
    std::string code;     // up to 6 characters
    std::string gbkName;  // at most 12 bytes
    std::string pinyin;   // initials
    std::int32_t prevClose = 0;  // in the market's price unit
    // False for the feed's own codes beside a market, which the market's
    // code tables do not list: a client cannot name them.
    bool inCodeTables = true;
    // No trade today: every figure of the day is 0.
    bool suspended = false;
};

class QuoteFeed {
public:
    static constexpr int kMinutes = 241;      // 09:30-11:30 and 13:00-15:00
    static constexpr int kStartMinute = 90;   // the day so far when the market starts
    static constexpr int kTicksPerMinute = 3;
    static constexpr int kFinanceFields = 39;
    // The company-data titles every security has, with their times.
    static constexpr int kRealInfoTitles = 4;

    // The thirty-four securities of the feed's own.
    QuoteFeed();
    // Every code of the market's blocks and search list first (with the
    // market's names and previous closes), then the feed's own that the
    // market does not hold.
    explicit QuoteFeed(const QuoteMarket& market);

    const std::vector<Security>& securities() const { return m_securities; }
    const Security* find(std::uint16_t type, const std::string& code) const;
    // The Shanghai or Shenzhen share, fund or bond of a code (an index is
    // not traded), or none.
    const Security* tradable(const std::string& code) const;
    int minute() const { return m_minute; }
    // One minute on (the day stops at its last minute).
    void step();
    // Straight to a minute of the day (clamped to the day): a later one
    // leaves the minutes between unpushed, a gap.
    void setMinute(int minute);
    // The next trading day opens: minute 0, figures of a day of their own.
    void newDay();
    // Trading days opened since the market started (0 on its first day).
    int day() const { return m_day; }

    // The market's figures of a security at a minute of the day.
    std::int32_t priceAt(const Security& s, int minute) const;
    std::uint32_t volumeAt(const Security& s, int minute) const;  // cumulative since the open
    float financeField(const Security& s, int position) const;

    // The wire forms, built from the layouts above.
    std::string realTimeItem(const Security& s) const;
    std::string otherData(const Security& s) const;
    std::string marketRecord(const Security& s) const;
    std::string stockInitRecord(const Security& s) const;

    // Whether an HQ_NEXT_STOCK request asks for a neighbouring stock (its
    // private key names market type 1) rather than searching.
    static bool IsNeighbourRequest(const std::string& request);
    // The answers to one request payload (none for a registration or a type
    // the market does not serve).
    std::vector<std::string> answer(int connection, const std::string& request);
    // The push answer for a list of codes: i32 count, items.
    std::string pushAnswer(const std::vector<const Security*>& codes) const;

    // The codes a connection registered for push, in registration order.
    const std::vector<const Security*>& pushCodes(int connection) const;
    std::vector<int> pushConnections() const;

    // The type of the time-share answers: 0x0301, 0x030A, 0x030B or 0x030C.
    std::uint16_t trendAnswerType = 0x0301;
    // The type of the tick answers: 0x060C or 0x0603.
    std::uint16_t ticksAnswerType = 0x060C;
    // When set, each answer inside a composite passes through it (with the
    // type of the packet it answers) before the composite is put together.
    std::function<void(std::uint16_t, std::string&)> alterInner;
    // The figures of a day (the market's is day(); earlier days below it).
    std::int32_t priceOn(const Security& s, int day, int minute) const;
    // A day's figures from the open up to a minute.
    struct DayFigures {
        std::int32_t open = 0, high = 0, low = 0, last = 0;
        std::uint32_t volume = 0;  // cumulative
        double amount = 0;
    };
    DayFigures figuresOn(const Security& s, int day, int minute) const;
    // The five bids and five asks of a Shanghai or Shenzhen share, fund or
    // bond at a minute, best first (volumes in shares); all 0 when suspended.
    struct Level {
        std::int32_t price = 0;
        std::uint32_t volume = 0;
    };
    struct Levels {
        std::array<Level, 5> bid{};
        std::array<Level, 5> ask{};
    };
    Levels levelsOn(const Security& s, int day, int minute) const;
    std::string marketRecordOn(const Security& s, int day, int minute) const;
    // An index's figures at a minute: the average's offset from the previous
    // close (ten-thousandths), the rising and falling trends, the ADL.
    std::int32_t averageOffset(const Security& s, int day, int minute) const;
    static std::int32_t riseTrend(int minute);
    static std::int32_t fallTrend(int minute);
    static std::int32_t indexAdl(int minute);
    // Buy and sell volume of a cumulative volume.
    static std::uint32_t buyVolume(std::uint32_t total);
    static std::uint32_t sellVolume(std::uint32_t total);
    static std::uint32_t openInterest(int minute);
    // The time (hhmmss) of a company-data title.
    static std::int32_t realInfoTime(int index);
    // A company-data title of a security and its text, UTF-8.
    static std::string realInfoTitle(int index);
    std::string realInfoText(const Security& s, int index) const;
    // The day bar of a security that many days before the market's day.
    std::string dayBar(const Security& s, int daysBack) const;
    // A bar of minutesPerBar minutes (stamp mmddhhmm) that many bars before the market's last.
    std::string minuteBar(const Security& s, int barsBack, int minutesPerBar) const;
    // A bar of daysPerBar days that many bars back.
    std::string periodBar(const Security& s, int barsBack, int daysPerBar) const;

private:
    std::string answerOne(int connection, const std::string& request);
    std::string realTimeAnswer(const std::string& request) const;
    std::string nextStockAnswer(const std::string& request) const;
    std::string financeAnswer(const std::string& request) const;
    std::string trendAnswer(const std::string& request) const;
    std::string ticksAnswer(const std::string& request) const;
    std::string buySellAnswer(const std::string& request) const;
    std::string indexAnswer(const std::string& request) const;
    std::string pastDayAnswer(const std::string& request) const;
    std::string futuresAnswer(const std::string& request) const;
    std::string dayDataAnswer(const std::string& request) const;
    std::string realInfoListAnswer(const std::string& request) const;
    std::string realInfoContentAnswer(const std::string& request) const;
    std::string compositeAnswer(int connection, const std::string& request);
    std::string rankingAnswer(const std::string& request) const;
    std::string combinedAnswer(const std::string& request) const;
    std::vector<const Security*> rankingMembers(std::uint16_t reportType) const;
    // The figure a ranking orders by: change, amplitude (fractions), volume, amount.
    double rankingValue(const Security& s, std::int32_t column) const;
    int indexOf(const Security& s) const;
    // The security of the first code of a one-code request, or none.
    const Security* askedSecurity(const std::string& request) const;

    std::vector<Security> m_securities;
    int m_minute = kStartMinute;
    int m_day = 0;
    std::map<int, std::vector<const Security*>> m_pushCodes;
};

// Serves the market on the server's quote side and keeps its faults.
// pushUpdates steps the market and pushes to every connection with
// registered codes; releaseDelayed sends the answers held back.
class QuoteFeedScript {
public:
    enum class Fault { None, Cut, Garble, Split, Delay, Oversize, Drop };

    // Installs the market's handlers on the server; both must outlive this.
    QuoteFeedScript(TestServer& server, QuoteFeed& market);
    // The next answer of the type misbehaves: Cut keeps only its first
    // `bytes` bytes, Garble writes 0x7FFF over the count at 16, Split sends
    // its frame in two writes, the first `bytes` long, Delay holds it back
    // until releaseDelayed, Oversize sends it behind a frame header that
    // announces kOversizeLength bytes, Drop closes the connection instead.
    void setFault(std::uint16_t type, Fault fault, std::size_t bytes = 0);
    // Steps the market and pushes to every open connection with codes;
    // returns the number of connections pushed to.
    int pushUpdates();
    // Pushes the market as it stands, without stepping (after setMinute or newDay).
    int pushCurrent();
    // Sends the answers held back; returns how many.
    int releaseDelayed();
    // Every answer of the type misbehaves as setFault says, until setFault
    // for the type replaces the fault (Fault::None: answers come whole again).
    void setLastingFault(std::uint16_t type, Fault fault, std::size_t bytes = 0);

private:
    struct PendingFault {
        Fault fault = Fault::None;
        std::size_t bytes = 0;
        bool lasting = false;
    };
    std::vector<std::string> serve(const QuoteFrame& frame);
    // 0x7FFF over the count at 16.
    static void garble(std::string& answer);

    TestServer& m_server;
    QuoteFeed& m_market;
    // The handler of HQ_NEXT_STOCK before the feed's, for network searches.
    TestServer::QuoteHandler m_searchHandler;
    std::map<std::uint16_t, PendingFault> m_faults;
    std::vector<std::pair<int, std::string>> m_delayed;
};

}  // namespace testserver
