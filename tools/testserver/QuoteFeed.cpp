/*
 * Simulates a stock quote server for tests: prices, volumes and history come from formulas over a
 * security's place in the list, the day and the minute, so the same question at the same moment
 * gets the same figures. Requests enter through answer, which unpacks composites and hands single
 * packets to a builder chosen by the type word at their start. The builders share the clock
 * (m_day, m_minute), the security list and small byte writers, which keeps different answers
 * consistent with each other. QuoteFeedScript connects the feed to the TestServer, damages or
 * delays chosen answers on demand, and sends pushes to connections that subscribed earlier.
 */
#include "QuoteFeed.h"

#include "AccountScript.h"
#include "Wire.h"
#include "portfolio/PortfolioRecords.h"

#include <QDate>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

namespace testserver {
namespace {

constexpr std::uint16_t HQ_REALTIME = 0x0201;
constexpr std::uint16_t HQ_NO_DATA = 0x0206;
constexpr std::uint16_t HQ_TREND = 0x0301;
constexpr std::uint16_t HQ_FINANCE = 0x050C;
constexpr std::uint16_t HQ_TICKS = 0x060C;
constexpr std::uint16_t HQ_DAY_DATA = 0x040A;
constexpr std::uint16_t HQ_REALINFO_LIST = 0x050A;
constexpr std::uint16_t HQ_REALINFO_CONTENT = 0x050B;
constexpr std::uint16_t HQ_TREND_OFFSETS = 0x030A;
constexpr std::uint16_t HQ_TREND_PRICES = 0x030B;
constexpr std::uint16_t HQ_TREND_VOLUMES = 0x030C;
constexpr std::uint16_t HQ_TREND_EX = 0x0303;
constexpr std::uint16_t HQ_HIS_TREND = 0x0304;
constexpr std::uint16_t HQ_HIS_TREND_INDEX = 0x0309;
constexpr std::uint16_t HQ_INDEX_TREND_MAIN = 0x0702;
constexpr std::uint16_t HQ_INDEX_TREND = 0x0703;
constexpr std::uint16_t HQ_INDEX_TREND_ADL = 0x0704;
constexpr std::uint16_t HQ_INDEX_TREND_LONG_SHORT = 0x0705;
constexpr std::uint16_t HQ_INDEX_TREND_BUY_SELL = 0x0706;
constexpr std::uint16_t HQ_FUTURES_DATA = 0x060B;
constexpr std::uint16_t HQ_AUTO_PUSH = 0x0A01;
constexpr std::uint16_t HQ_RANKING = 0x0203;
constexpr std::uint16_t HQ_COMBINED_RANKING = 0x0205;
constexpr std::uint16_t kBlockRanking = 0x0400, kBlockRanking20 = 0x0800;
// Combined-ranking groups in answer order.
constexpr std::uint16_t kGroupOrder[9] = {1, 4, 16, 2, 8, 32, 64, 128, 256};
constexpr std::uint16_t HQ_COMPOSITE = 0x8FFE;

constexpr std::size_t kHead = 16;
// The 16-byte head is followed by two 16-bit words, so the first security entry starts at 16 + 4 =
// 20. An entry is a 2-byte type and a 6-byte code, 8 bytes in all; entry k starts at 20 + 8k.
constexpr std::size_t kCodesAt = 20;
constexpr std::size_t kCodeBytes = 8;
// A share's record is the longest that marketRecordOn builds: 16 bytes of prices, 8 of volume and
// amount, 80 of ten price levels and 8 at the end make 112. Shorter records are padded to this
// size so that the rows after them start at a fixed offset. A longer record would be cut by the
// same resize.
constexpr std::size_t kRecordRoom = 112;  // a trend answer's record slot
constexpr std::int16_t kAllFinanceFields = 9999;
constexpr std::uint32_t kCirculatingSharesKey = 0x80000000u;
constexpr int kCirculatingPosition = 8;     // column 11157
constexpr int kEarningsPosition = 34;       // column 11195
constexpr std::uint16_t kFirstTicks = 0xFFFF;  // the day's first page
constexpr int kPriceStep = 10;              // 0.01 in thousandths
constexpr int kSplitPauseMs = 20;
constexpr std::size_t kTitleBytes = 256;
constexpr std::size_t kDayRequestDays = 28;  // ReqDayData's day count
constexpr std::size_t kDayRequestPerBar = 20;  // ReqDayData's base periods per bar
constexpr std::size_t kDayRequestBegin = 24;   // bars already received
constexpr std::size_t kDayRequestPeriod = 30;  // 0xC0 minute, 0x30 five-minute, 0x10 day
// Limits two things: how many bars one day-data answer carries, and how many days back
// pastDayAnswer accepts a date.
constexpr int kMaxDays = 400;
constexpr int kHistoryDays = 20 * 365;         // how far back the market's days go
// The market's calendar is pinned to this date rather than the machine's clock, so bars and
// past-day answers carry the same dates on any run. Past days are counted backwards from it.
constexpr int kMarketYear = 2026, kMarketMonth = 12, kMarketDayOfMonth = 14;

// Families and kinds of the market types.
int family(std::uint16_t type) { return type & 0xF000; }
// An index needs a non-zero exchange digit and a last digit of 0 or E: 0x1100 and 0x1200 pass,
// 0x1101 is a share, and 0x1000 fails because its exchange digit is 0. Many layouts branch on
// this, so a wrong answer here changes record sizes, not just values.
bool isIndex(std::uint16_t type) {
    const int kind = type & 0x000F;
    return family(type) == 0x1000 && (type & 0x0F00) != 0 && (kind == 0 || kind == 0xE);
}

void put8(std::string& out, std::uint8_t v) { out.push_back(static_cast<char>(v)); }
void put16(std::string& out, std::uint16_t v) { appendU16(out, v); }
void put32(std::string& out, std::uint32_t v) { appendI32(out, static_cast<std::int32_t>(v)); }
// Sends the float's bit pattern through the integer writer; a plain cast would send the rounded
// number instead.
void putF(std::string& out, float v) { put32(out, std::bit_cast<std::uint32_t>(v)); }
// Writes exactly 8 bytes whatever the code's length: longer codes are cut at six characters,
// shorter ones are filled with zeros. \"2A01\" goes out as four characters and two zero bytes,
// which codeAt strips again.
void putCode(std::string& out, const Security& s) {
    put16(out, s.type);
    std::string six = s.code.substr(0, 6);
    six.resize(6, '\0');
    out += six;
}

// Reading beyond the end gives 0 instead of failing, so a short request looks like one with a zero
// type, count or length, and the callers' ordinary checks deal with it.
std::uint16_t u16At(const std::string& bytes, std::size_t at) {
    return at + 2 <= bytes.size() ? readU16(bytes, at) : 0;
}

// The caller must have checked that the entry lies inside the request, because substr throws when
// at + 2 is past the end. Cutting at the first zero byte lets a padded code compare equal to the
// stored one.
std::string codeAt(const std::string& request, std::size_t at, std::uint16_t& type) {
    type = u16At(request, at);
    std::string code = request.substr(at + 2, 6);
    code.resize(strnlen(code.data(), code.size()));
    return code;
}

// Answers with the request's own head, changed only in its type word, low byte first: 0x0206
// becomes the bytes 06 02. It needs a non-empty request, which answerOne ensures by refusing
// anything shorter than 20 bytes.
std::string noData(const std::string& request) {
    std::string out = request.substr(0, kHead);
    out[0] = static_cast<char>(HQ_NO_DATA & 0xFF);
    out[1] = static_cast<char>(HQ_NO_DATA >> 8);
    return out;
}

}  // namespace

QuoteFeed::QuoteFeed() {
    struct Named {
        std::uint16_t type;
        const char* code;
        const char* name;  // UTF-8
        const char* pinyin;
        std::int32_t prevClose;
        bool suspended = false;
    };
    // Fictitious names; prices in thousandths of the currency unit.
    const Named own[] = {
        {0x1101, "600010", "华信银行", "HXYH", 10250},  {0x1101, "600021", "东岳钢铁", "DYGT", 4380},
        {0x1101, "600035", "青禾医药", "QHYY", 27910},  {0x1101, "600048", "远山地产", "YSDC", 8120},
        {0x1101, "600059", "云帆航空", "YFHK", 6650},   {0x1101, "600066", "北辰电力", "BCDL", 5230},
        {0x1101, "600072", "海阔船舶", "HKCB", 12740},  {0x1101, "600083", "金穗农业", "JSNY", 15360},
        {0x1101, "601100", "星河科技", "XHKJ", 46800},  {0x1201, "000012", "南枫电器", "NFDQ", 33470},
        {0x1201, "000025", "明湖食品", "MHSP", 21090},  {0x1201, "000031", "瑞丰汽车", "RFQC", 17800},
        {0x1201, "000047", "百川化工", "BCHG", 9440},   {0x1201, "000088", "长空物流", "CKWL", 7010},
        {0x1201, "002058", "翠峰软件", "CFRJ", 38260},  {0x1201, "002099", "锦程纺织", "JCFZ", 5590},
        {0x1201, "300066", "启明芯片", "QMXP", 88100},  {0x1201, "300101", "天枢能源", "TSNY", 24620},
        {0x1100, "1A0001", "沪市综合", "HSZH", 3125470}, {0x1100, "1A0002", "沪市A股", "HSAG", 3276810},
        {0x1200, "2A01", "深市成指", "SSCZ", 10432150},  {0x1200, "2A02", "深市综指", "SSZZ", 1987330},
        {0x2101, "01001", "港岛电讯", "GDDX", 58350},   {0x2101, "01002", "维港地产", "WGDC", 21400},
        {0x2101, "01003", "太平洋航", "TPYH", 9870},    {0x2101, "01004", "九龙银行", "JLYH", 66200},
        {0x4101, "IF2612", "股指期货", "GZQH", 3865200}, {0x4101, "CU2612", "电解铜", "DJT", 68950000},
        {0x4201, "AL2612", "电解铝", "DJL", 19120000},   {0x4201, "RB2612", "螺纹钢", "LWG", 3611000},
        // Last, so that the figures of the others stay as they were.
        {0x1201, "000058", "青松建材", "QSJC", 41200, true},
        // The portfolios' pseudo-stocks (PortfolioData.h): net values in thousandths.
        {MARKET_TYPE_PORTFOLIO, "ZH0012", "稳健蓝筹组合", "WJLC", 1052},
        {MARKET_TYPE_PORTFOLIO, "ZH0013", "科技成长组合", "KJCZ", 1215},
        {MARKET_TYPE_PORTFOLIO, "ZH0014", "均衡配置组合", "JHPZ", 987},
    };
    // A row's position in the table becomes the index that indexOf returns, and prices, volumes
    // and finance figures are computed from it. Inserting a row in the middle would therefore
    // shift the figures of the rows after it; new rows belong at the end.
    for (const Named& n : own)
        m_securities.push_back({n.type, n.code, account::gbk(n.name), n.pinyin, n.prevClose, true, n.suspended});
}

// Builds the list from the given market first and then fills it up with the feed's own securities.
// When type and code occur twice, the first entry wins, so a market stock with a different name or
// close replaces the feed's own one.
QuoteFeed::QuoteFeed(const QuoteMarket& market) {
    const QuoteFeed own;
    // A code the tables only repeat from the feed's own list keeps its own
    // place there: a security's price path follows its place.
    auto repeated = [&own](const MarketStock& stock) {
        const Security* s = own.find(stock.type, stock.code);
        return s && s->gbkName == stock.gbkName && s->prevClose == stock.prevClose;
    };
    auto add = [this](const MarketStock& stock, bool inCodeTables) {
        if (!find(stock.type, stock.code))
            m_securities.push_back({stock.type, stock.code, stock.gbkName, stock.pinyin, stock.prevClose, inCodeTables});
    };
    for (const MarketBlockData& block : market.blocks)
        for (const MarketStock& stock : block.stocks)
            if (!repeated(stock)) add(stock, true);
    // Stocks that can be found by search but are not in a block are added with inCodeTables false.
    // They can be quoted by code, while rankingMembers leaves them out.
    for (const MarketStock& stock : market.searchOnly) add(stock, false);
    // The copy taken here may be changed freely before it is moved into the list. Its flag is
    // recomputed because the default constructor marked it as listed, which holds in this market
    // only if one of the blocks contains the same type and code.
    for (Security s : own.securities())
        if (!find(s.type, s.code)) {
            s.inCodeTables = std::any_of(market.blocks.begin(), market.blocks.end(), [&](const MarketBlockData& block) {
                return std::any_of(block.stocks.begin(), block.stocks.end(), [&](const MarketStock& stock) {
                    return stock.type == s.type && stock.code == s.code;
                });
            });
            m_securities.push_back(std::move(s));
        }
}

// Search requests and neighbour requests share one type number; the word at offset 8 tells them
// apart. QuoteFeedScript uses this to decide whether the feed or the previously installed handler
// answers.
bool QuoteFeed::IsNeighbourRequest(const std::string& request) {
    return u16At(request, 0) == HQ_NEXT_STOCK && u16At(request, 8) == 1;
}

// The pointer returned refers to an element of m_securities and stays valid as long as that vector
// does not grow; here it is filled only in the constructors. Subscriptions keep such pointers
// between calls.
const Security* QuoteFeed::find(std::uint16_t type, const std::string& code) const {
    for (const Security& s : m_securities)
        if (s.type == type && s.code == code) return &s;
    return nullptr;
}

// Looks a share up by code alone, so the first match in list order wins when both exchanges use
// the code. Indices are excluded; suspended shares are still returned, and the caller has to look
// at that flag itself.
const Security* QuoteFeed::tradable(const std::string& code) const {
    for (const Security& s : m_securities)
        if (s.code == code && family(s.type) == 0x1000 && !isIndex(s.type)) return &s;
    return nullptr;
}

// Returns null both for a request under 28 bytes and for an unknown security; the builders turn
// either case into a no-data answer.
const Security* QuoteFeed::askedSecurity(const std::string& request) const {
    if (request.size() < kCodesAt + kCodeBytes) return nullptr;
    std::uint16_t type = 0;
    const std::string code = codeAt(request, kCodesAt, type);
    return find(type, code);
}

// The index is the distance from the start of the vector, so the argument must be an element of
// m_securities itself. A copy of a Security would give a meaningless number and with it wrong
// prices.
int QuoteFeed::indexOf(const Security& s) const { return static_cast<int>(&s - m_securities.data()); }

// The clock stops at the last trading minute and does not roll over; only newDay starts the next
// day.
void QuoteFeed::step() {
    if (m_minute < kMinutes - 1) ++m_minute;
}

void QuoteFeed::setMinute(int minute) { m_minute = std::clamp(minute, 0, kMinutes - 1); }

// Subscriptions and previous closes stay as they are. The new day changes prices through the day
// term in priceOn, while volumes repeat because volumeAt does not take a day.
void QuoteFeed::newDay() {
    m_minute = 0;
    ++m_day;
}

std::int32_t QuoteFeed::priceAt(const Security& s, int minute) const { return priceOn(s, m_day, minute); }

std::int32_t QuoteFeed::priceOn(const Security& s, int day, int minute) const {
    if (s.suspended) return 0;
    const int i = indexOf(s);
    const double wave = 0.03 * std::sin((minute + 7.0 * i + 31.0 * day) / 23.0) + 0.006 * std::sin((minute + i) / 5.0) +
                        0.0001 * ((i % 5) - 2) * minute;
    const double price = s.prevClose * (1.0 + wave);
    // Indices keep single thousandths. Other prices are rounded to the 0.01 step: 4383 / 10 =
    // 438.3 rounds to 438 and gives 4380, so neighbouring bid and ask levels also land on valid
    // steps.
    if (isIndex(s.type)) return static_cast<std::int32_t>(std::lround(price));
    return static_cast<std::int32_t>(std::lround(price / kPriceStep)) * kPriceStep;
}

// The result is cumulative from the open, not one minute's trade. For index 0 the minutes trade
// 2000, 2700 and 3400, so minutes 0 to 2 return 2000, 4700 and 8100. A single minute's volume is
// the difference of two calls, and minute 0 needs its own case in callers that call back for
// minute - 1.
std::uint32_t QuoteFeed::volumeAt(const Security& s, int minute) const {
    if (s.suspended) return 0;
    const int i = indexOf(s);
    std::uint32_t total = 0;
    for (int m = 0; m <= minute; ++m) total += 100u * static_cast<std::uint32_t>(20 + (m * 7 + i * 13) % 50);
    return total;
}

// Two positions get figures of a plausible size; the others are half of index times position, so a
// test can tell which field it received. Index 3 at position 10 gives 15, and index 0 gives 0 in
// those fields.
float QuoteFeed::financeField(const Security& s, int position) const {
    const int i = indexOf(s);
    if (position == kCirculatingPosition) return 100000.0f + 5000.0f * static_cast<float>(i);
    if (position == kEarningsPosition) return 0.1f + 0.03f * static_cast<float>(i);
    return 0.5f * static_cast<float>(i * position);
}

// Produces 24 bytes that stand before the market record in real-time and trend answers. At minute
// 0 there is no earlier total to subtract, so the last minute's volume is the whole total.
std::string QuoteFeed::otherData(const Security& s) const {
    const std::uint32_t total = volumeAt(s, m_minute);
    const std::uint32_t last = m_minute > 0 ? total - volumeAt(s, m_minute - 1) : total;
    // Dividing before multiplying keeps the product small, and loses nothing because volumes are
    // multiples of 100: 8100 gives 81 * 55 = 4455. The other side is written as the remainder, so
    // the two always add up to the total.
    const std::uint32_t outside = total / 100 * 55;
    std::string out;
    put16(out, static_cast<std::uint16_t>(m_minute));
    put16(out, 0);
    put32(out, last);
    put32(out, outside);
    put32(out, total - outside);
    put32(out, static_cast<std::uint32_t>(s.prevClose));
    put32(out, 0);
    return out;
}

std::string QuoteFeed::marketRecord(const Security& s) const { return marketRecordOn(s, m_day, m_minute); }

// Walks the day up to the given minute, so high and low include only what has traded by then.
// Amount is in whole currency units: index 0 opening at 10250 with 2000 shares adds 10.25 * 2000 =
// 20500. A suspended security yields zeros because its prices and volumes are 0.
QuoteFeed::DayFigures QuoteFeed::figuresOn(const Security& s, int day, int minute) const {
    DayFigures f;
    f.open = priceOn(s, day, 0);
    f.high = f.open;
    f.low = f.open;
    std::uint32_t before = 0;
    for (int m = 0; m <= minute; ++m) {
        const std::int32_t p = priceOn(s, day, m);
        f.high = std::max(f.high, p);
        f.low = std::min(f.low, p);
        const std::uint32_t v = volumeAt(s, m);
        f.amount += p / 1000.0 * (v - before);
        before = v;
    }
    f.last = priceOn(s, day, minute);
    f.volume = volumeAt(s, minute);
    return f;
}

// Places five bids below and five asks above the last price, one 0.01 step apart. For index 0 at
// 10250 the first bid is 10240 with 400 shares and the first ask 10260 with 300.
QuoteFeed::Levels QuoteFeed::levelsOn(const Security& s, int day, int minute) const {
    Levels levels;
    if (s.suspended) return levels;
    const std::int32_t last = priceOn(s, day, minute);
    const int i = indexOf(s);
    for (int k = 1; k <= 5; ++k) {
        levels.bid[k - 1] = {last - k * kPriceStep, static_cast<std::uint32_t>(100 * (3 * k + i % 7 + 1))};
        levels.ask[k - 1] = {last + k * kPriceStep, static_cast<std::uint32_t>(100 * (2 * k + i % 5 + 1))};
    }
    return levels;
}

// Writes open, high, low and last for any security, then a tail whose layout depends on the market
// family. A family without a case ends after those 16 bytes. The order and width of the writes are
// the wire format, so inserting or resizing one moves what follows.
std::string QuoteFeed::marketRecordOn(const Security& s, int day, int minute) const {
    const DayFigures f = figuresOn(s, day, minute);
    const std::int32_t last = f.last, high = f.high, low = f.low;
    const std::uint32_t total = f.volume;
    const double amount = f.amount;
    const int i = indexOf(s);
    std::string out;
    for (std::int32_t v : {f.open, high, low, last}) put32(out, static_cast<std::uint32_t>(v));
    switch (family(s.type)) {
    case 0x1000:
        put32(out, total);
        putF(out, static_cast<float>(amount));
        if (isIndex(s.type)) {
            put16(out, static_cast<std::uint16_t>(400 + i));  // rising
            put16(out, static_cast<std::uint16_t>(300 + i));  // falling
            put32(out, 1000);                                 // stocks
            put32(out, buyVolume(total));                     // buy volume
            put32(out, sellVolume(total));                    // sell volume
            put16(out, 0);                                    // type
            // The offset may be negative; the cast keeps its two's-complement bits, so -25 is sent
            // as 0xFFE7 and reads back as -25 in a signed 16-bit field.
            put16(out, static_cast<std::uint16_t>(averageOffset(s, day, minute)));  // lead
            put16(out, static_cast<std::uint16_t>(riseTrend(minute)));
            put16(out, static_cast<std::uint16_t>(fallTrend(minute)));
            put32(out, static_cast<std::uint32_t>(s.prevClose));
            out.append(6, '\0');                              // rest of the 10-byte union
            put16(out, 0);                                    // stocks, second word
            put32(out, static_cast<std::uint32_t>(indexAdl(minute)));
            out.append(12, '\0');
            put32(out, 100);                                  // lot
        } else {
            // A suspended share has no bid and no ask: all 0.
            const Levels levels = levelsOn(s, day, minute);
            for (const auto* side : {&levels.bid, &levels.ask})
                for (const Level& level : *side) {
                    put32(out, static_cast<std::uint32_t>(level.price));
                    put32(out, level.volume);
                }
            put32(out, 100);  // shares per lot
            put32(out, 0);
        }
        break;
    case 0x2000:
        put32(out, total);
        putF(out, static_cast<float>(amount));
        put32(out, static_cast<std::uint32_t>(last - kPriceStep));
        put32(out, static_cast<std::uint32_t>(last + kPriceStep));
        put32(out, 0);  // yield
        for (int k = 1; k <= 10; ++k) put32(out, static_cast<std::uint32_t>(1000 * k + i));
        for (int k = 1; k <= 10; ++k) put16(out, static_cast<std::uint16_t>(k));
        put32(out, 0);  // IEP
        put32(out, 0);  // IEV
        put32(out, 1000);  // lot size in the word after the IEV
        break;
    case 0x4000:
    case 0x5000: {
        const std::uint32_t interest = openInterest(minute);
        // The array order is the order on the wire: twenty 32-bit values after the four prices.
        // Two of them lie a twentieth of the previous close above and below it; for 3865200 that
        // is 193260 each way, giving 4058460 and 3671940.
        const std::int32_t fields[] = {
            static_cast<std::int32_t>(total), static_cast<std::int32_t>(interest), last - kPriceStep, 5,
            last + kPriceStep, 7, s.prevClose, 0, last, high, low, s.prevClose + s.prevClose / 20,
            s.prevClose - s.prevClose / 20, 1, 50000, 0, 0, 0, 0, s.prevClose};
        for (std::int32_t v : fields) put32(out, static_cast<std::uint32_t>(v));
        break;
    }
    default:
        break;
    }
    return out;
}

// Items are not of equal size: a share takes 8 + 24 + 112 = 144 bytes and an index 8 + 24 + 80 =
// 112. A reader has to use the type at the start of an item to find the next one.
std::string QuoteFeed::realTimeItem(const Security& s) const {
    std::string out;
    putCode(out, s);
    return out + otherData(s) + marketRecord(s);
}

// Name and pinyin are cut or zero-filled to fixed widths, so the record is 12 + 4 + 8 + 4 + 4 = 32
// bytes. Twelve bytes hold six Chinese characters in GBK.
std::string QuoteFeed::stockInitRecord(const Security& s) const {
    std::string name = s.gbkName;
    name.resize(12, '\0');
    std::string pinyin = s.pinyin;
    pinyin.resize(4, '\0');
    std::string out = name + pinyin;
    putCode(out, s);
    put32(out, static_cast<std::uint32_t>(s.prevClose));
    // Every day of the feed trades the same volume: its five-day average in lots.
    put32(out, volumeAt(s, kMinutes - 1) / LotOfMarket(s.type));
    return out;
}

// An empty result means that nothing is sent back, as for subscriptions, unknown types and
// malformed packets. Unpacking happens only at this level: a composite inside a composite reaches
// answerOne, which has no case for it, and gets no answer.
std::vector<std::string> QuoteFeed::answer(int connection, const std::string& request) {
    std::string one = u16At(request, 0) == HQ_COMPOSITE ? compositeAnswer(connection, request)
                                                        : answerOne(connection, request);
    if (one.empty()) return {};
    return {one};
}

std::string QuoteFeed::answerOne(int connection, const std::string& request) {
    // The builders below depend on this check: it guarantees the 16-byte head they copy and the
    // two words after it.
    if (request.size() < kCodesAt) return {};
    switch (u16At(request, 0)) {
    case HQ_REALTIME:
        return realTimeAnswer(request);
    // A subscription replaces the connection's previous one instead of adding to it. Unknown codes
    // are skipped, and when none remain the connection is unsubscribed. No reply goes out here;
    // the figures follow when QuoteFeedScript pushes.
    case HQ_AUTO_PUSH: {
        std::vector<const Security*> codes;
        // The count is read as signed, so a negative one runs no loop. The length test inside the
        // loop also stops at the last complete entry when the count promises more than the request
        // holds.
        const int n = static_cast<std::int16_t>(u16At(request, 16));
        for (int k = 0; k < n && kCodesAt + (k + 1) * kCodeBytes <= request.size(); ++k) {
            std::uint16_t type = 0;
            const std::string code = codeAt(request, kCodesAt + k * kCodeBytes, type);
            if (const Security* s = find(type, code)) codes.push_back(s);
        }
        if (codes.empty())
            m_pushCodes.erase(connection);
        else
            m_pushCodes[connection] = codes;
        return {};
    }
    case HQ_NEXT_STOCK:
        return nextStockAnswer(request);
    case HQ_FINANCE:
        return financeAnswer(request);
    case HQ_TREND:
        return trendAnswer(request);
    case HQ_TICKS:
        return ticksAnswer(request);
    case HQ_TREND_EX:
        return buySellAnswer(request);
    case HQ_HIS_TREND:
    case HQ_HIS_TREND_INDEX:
        return pastDayAnswer(request);
    case HQ_INDEX_TREND_MAIN:
    case HQ_INDEX_TREND:
    case HQ_INDEX_TREND_ADL:
    case HQ_INDEX_TREND_LONG_SHORT:
    case HQ_INDEX_TREND_BUY_SELL:
        return indexAnswer(request);
    case HQ_FUTURES_DATA:
        return futuresAnswer(request);
    case HQ_DAY_DATA:
        return dayDataAnswer(request);
    case HQ_REALINFO_LIST:
        return realInfoListAnswer(request);
    case HQ_REALINFO_CONTENT:
        return realInfoContentAnswer(request);
    case HQ_RANKING:
        return rankingAnswer(request);
    case HQ_COMBINED_RANKING:
        return combinedAnswer(request);
    default:
        return {};
    }
}

// The items are collected before the head is written because the count must cover only the codes
// that were found; unknown ones leave no gap or placeholder. The found items keep the order of the
// request.
std::string QuoteFeed::realTimeAnswer(const std::string& request) const {
    std::string items;
    std::int16_t found = 0;
    const int n = static_cast<std::int16_t>(u16At(request, 16));
    for (int k = 0; k < n && kCodesAt + (k + 1) * kCodeBytes <= request.size(); ++k) {
        std::uint16_t type = 0;
        const std::string code = codeAt(request, kCodesAt + k * kCodeBytes, type);
        if (const Security* s = find(type, code)) {
            items += realTimeItem(*s);
            ++found;
        }
    }
    std::string out = request.substr(0, kHead);
    put16(out, static_cast<std::uint16_t>(found));
    put16(out, 0);
    return out + items;
}

// Chooses who takes part in a ranking. The two block report types take shares of both exchanges,
// 0x1301 takes types 0x1101 and 0x1201, and other values must equal the security's type. An
// unknown type gives an empty list, hence a ranking with no rows.
std::vector<const Security*> QuoteFeed::rankingMembers(std::uint16_t reportType) const {
    std::vector<const Security*> members;
    const bool block = reportType == kBlockRanking || reportType == kBlockRanking20;
    // A union market (0x13kk, "沪深A股" …) holds that kind of both exchanges.
    const bool both = (reportType & 0xFF00) == 0x1300;
    const std::uint16_t kind = reportType & 0x00FF;
    for (const Security& s : m_securities) {
        if (s.suspended) continue;  // nothing to rank it by today
        // As a real server, it ranks only what its code tables gave the
        // client, which name them.
        if (!s.inCodeTables) continue;
        const bool member = block ? (family(s.type) == 0x1000 && !isIndex(s.type))
                            : both ? s.type == (0x1100 | kind) || s.type == (0x1200 | kind)
                                   : s.type == reportType;
        if (member) members.push_back(&s);
    }
    return members;
}

// Gives the sort key for a column, computed from the current minute. An unlisted column, including
// the 10057 that combinedAnswer asks for, falls to the default: the change as a fraction, so 10250
// against a close of 10000 is 0.025. A missing close counts as 1 to avoid dividing by zero.
double QuoteFeed::rankingValue(const Security& s, std::int32_t column) const {
    const double price = priceAt(s, m_minute);
    const double close = s.prevClose > 0 ? s.prevClose : 1;
    switch (column) {
    case 10051:
    case 10171:
        return volumeAt(s, m_minute);
    case 10067:
        return price * volumeAt(s, m_minute);
    case 10070: {
        std::int32_t high = priceAt(s, 0), low = high;
        for (int m = 1; m <= m_minute; ++m) {
            high = std::max(high, priceAt(s, m));
            low = std::min(low, priceAt(s, m));
        }
        return (high - low) / close;
    }
    case 10058:
        return -static_cast<double>(indexOf(s));
    default:
        return (price - close) / close;
    }
}

std::string QuoteFeed::rankingAnswer(const std::string& request) const {
    // The sort column is a 32-bit value at offset 28, so 32 bytes are needed before readI32 may
    // touch it.
    if (request.size() < 32) return noData(request);
    const std::uint16_t reportType = u16At(request, 20);
    const int first = static_cast<std::int16_t>(u16At(request, 22));
    const int rows = static_cast<std::int16_t>(u16At(request, 24));
    const bool descending = request[26] != 0;
    const std::int32_t column = readI32(request, 28);
    std::vector<const Security*> members = rankingMembers(reportType);
    std::vector<std::pair<double, const Security*>> keyed;
    keyed.reserve(members.size());
    for (const Security* s : members) keyed.emplace_back(rankingValue(*s, column), s);
    // Equal keys keep their list order, so successive pages of the same ranking at the same minute
    // neither repeat nor skip a security.
    std::stable_sort(keyed.begin(), keyed.end(), [descending](const auto& a, const auto& b) {
        return descending ? a.first > b.first : a.first < b.first;
    });
    std::string items;
    std::int16_t count = 0;
    // A negative start is raised to 0 but the end stays first + rows: a start of -2 with 5 rows
    // yields rows 0 to 2. The reply carries both the rows sent and the size of the full ranking,
    // so the client can page through it.
    for (int k = std::max(first, 0); k < static_cast<int>(keyed.size()) && k < first + rows; ++k, ++count)
        items += realTimeItem(*keyed[static_cast<std::size_t>(k)].second);
    std::string out = request.substr(0, kHead);
    put16(out, static_cast<std::uint16_t>(count));
    put16(out, static_cast<std::uint16_t>(std::min<std::size_t>(keyed.size(), 0xFFFF)));
    return out + items;
}

// Answers several small rankings in one packet. After 24 bytes of head and parameters come the
// requested groups, each with perGroup rows of 16 bytes: mask 5 with 6 rows gives 24 + 2 * 6 * 16
// = 216 bytes.
std::string QuoteFeed::combinedAnswer(const std::string& request) const {
    if (request.size() < 28) return noData(request);
    const std::uint16_t reportType = u16At(request, 20);
    const int perGroup = std::max<int>(static_cast<std::int16_t>(u16At(request, 22)), 0);
    const std::uint16_t mask = u16At(request, 24) & 0x01FF;
    const std::int16_t minutes = static_cast<std::int16_t>(u16At(request, 26));
    std::vector<const Security*> members = rankingMembers(reportType);
    std::string out = request.substr(0, kHead);
    put16(out, mask);
    put16(out, static_cast<std::uint16_t>(perGroup));
    put16(out, 0);
    put16(out, static_cast<std::uint16_t>(minutes));
    for (std::uint16_t group : kGroupOrder) {
        if (!(mask & group)) continue;
        // Each group ranks by its own figure, in the units the windows show.
        std::vector<std::pair<std::int32_t, const Security*>> keyed;
        for (const Security* s : members) {
            const double change = rankingValue(*s, 10057);
            std::int32_t value = 0;
            // The sort key is also the number sent, so each case scales to an integer. A change of
            // 0.025 becomes 2500 in groups 1 and 2, and a third of 250, rounded to 83, in groups 4
            // and 8. Groups 16, 32 and 128 use made-up figures that depend on the index alone and
            // do not move during the day.
            switch (group) {
            case 1: case 2: value = static_cast<std::int32_t>(std::lround(change * 100000)); break;
            case 4: case 8: value = static_cast<std::int32_t>(std::lround(change * 10000 / 3)); break;
            case 16: case 32: value = static_cast<std::int32_t>((indexOf(*s) * 737) % 20000 - 10000); break;
            case 64: value = static_cast<std::int32_t>(std::lround(rankingValue(*s, 10070) * 10000)); break;
            case 128: value = 50 + (indexOf(*s) * 53) % 300; break;
            // Thousandths of a yuan times shares, sent in hundreds of yuan.
            default: value = static_cast<std::int32_t>(rankingValue(*s, 10067) / 100000); break;
            }
            keyed.emplace_back(value, s);
        }
        // Groups 2, 8 and 32 hold the same figures as 1, 4 and 16 but list the smallest first.
        const bool ascending = group == 2 || group == 8 || group == 32;
        std::stable_sort(keyed.begin(), keyed.end(),
                         [ascending](const auto& a, const auto& b) { return ascending ? a.first < b.first : a.first > b.first; });
        for (int k = 0; k < perGroup; ++k) {
            if (k < static_cast<int>(keyed.size())) {
                putCode(out, *keyed[static_cast<std::size_t>(k)].second);
                put32(out, static_cast<std::uint32_t>(priceAt(*keyed[static_cast<std::size_t>(k)].second, m_minute)));
                put32(out, static_cast<std::uint32_t>(keyed[static_cast<std::size_t>(k)].first));
            } else {
                // Missing rows are sent as zeros. The groups carry no row count of their own, so a
                // shorter group would shift the ones behind it.
                out.append(16, '\0');
            }
        }
    }
    return out;
}

// Treats the securities of one type as a ring in list order, suspended ones included. With three
// members, the one before position 0 is (0 + 2) % 3 = 2, and a type with a single member returns
// that member itself. A word of 2 at offset 18 asks for the previous one, other values for the
// next.
std::string QuoteFeed::nextStockAnswer(const std::string& request) const {
    const Security* s = askedSecurity(request);
    if (!s) return noData(request);
    std::vector<const Security*> same;
    for (const Security& other : m_securities)
        if (other.type == s->type) same.push_back(&other);
    const auto at = std::find(same.begin(), same.end(), s) - same.begin();
    const auto count = static_cast<std::ptrdiff_t>(same.size());
    const bool previous = u16At(request, 18) == 2;
    const Security* next = same[static_cast<std::size_t>((at + (previous ? count - 1 : 1)) % count)];
    std::string out = request.substr(0, kHead);
    put16(out, 1);
    put16(out, 0);
    return out + stockInitRecord(*next);
}

// Sends either the full set of fields, when the size word is 9999, or a single field with its key.
// Both forms have a key, a number of values and then the floats.
std::string QuoteFeed::financeAnswer(const std::string& request) const {
    const Security* s = askedSecurity(request);
    if (!s) return noData(request);
    std::string out = request.substr(0, kHead);
    const auto size = static_cast<std::int16_t>(u16At(request, 16));
    const std::uint16_t option = u16At(request, 18);
    if (size == kAllFinanceFields) {
        put32(out, 0);
        put32(out, kFinanceFields);
        for (int p = 0; p < kFinanceFields; ++p) putF(out, financeField(*s, p));
        return out;
    }
    // A non-zero option is the bitwise complement of the field position: 0xFFDD stands for 34. The
    // cast back to 16 bits is needed because ~ works on int and would otherwise give a negative
    // number that passes the range check below.
    const int position = option == 0 ? kCirculatingPosition : static_cast<std::uint16_t>(~option);
    if (position >= kFinanceFields) return noData(request);
    put32(out, option == 0 ? kCirculatingSharesKey : static_cast<std::uint32_t>(position));
    put32(out, 1);
    putF(out, financeField(*s, position));
    return out;
}

// Builds the minute curve up to now in one of four layouts chosen by trendAnswerType, which also
// replaces the type in the copied head. The layouts share the first 16 + 4 + 24 + 112 = 156 bytes
// and differ in what follows.
std::string QuoteFeed::trendAnswer(const std::string& request) const {
    const Security* s = askedSecurity(request);
    if (!s) return noData(request);
    std::string out = request.substr(0, kHead);
    put16(out, static_cast<std::uint16_t>(m_minute + 1));
    put16(out, 0);
    out += otherData(*s);
    std::string record = marketRecord(*s);
    record.resize(kRecordRoom, '\0');
    out += record;
    out[0] = static_cast<char>(trendAnswerType & 0xFF);
    out[1] = static_cast<char>(trendAnswerType >> 8);
    // Family 0x2000 gets each minute's own volume, the others the running total. For the same
    // trades that means 2000, 2700, 3400 against 2000, 4700, 8100.
    const bool ownVolumes = family(s->type) == 0x2000;
    const auto minuteVolume = [&](int m) {
        const std::uint32_t v = volumeAt(*s, m);
        return ownVolumes && m > 0 ? v - volumeAt(*s, m - 1) : v;
    };
    if (trendAnswerType == HQ_TREND_PRICES) {
        out.append(8, '\0');
        for (int m = 0; m <= m_minute; ++m) put32(out, static_cast<std::uint32_t>(priceAt(*s, m)));
        return out;
    }
    if (trendAnswerType == HQ_TREND_OFFSETS) {
        // Taking the lowest price so far as the base keeps the offsets from going negative in
        // their unsigned 16-bit field. A distance above 65535 is sent as 65535 instead of wrapping
        // round to a small one.
        std::int32_t base = priceAt(*s, 0);
        for (int m = 1; m <= m_minute; ++m) base = std::min(base, priceAt(*s, m));
        put32(out, static_cast<std::uint32_t>(base));
        put32(out, 0);
        for (int m = 0; m <= m_minute; ++m) {
            put16(out, static_cast<std::uint16_t>(std::min(priceAt(*s, m) - base, 0xFFFF)));
            put16(out, 0);
            put32(out, minuteVolume(m));
        }
        return out;
    }
    // This layout has volumes but no per-minute prices. The word before the volumes announces how
    // many times stand behind them; they are the ones realInfoListAnswer sends with its titles.
    if (trendAnswerType == HQ_TREND_VOLUMES) {
        put32(out, 0);
        put32(out, kRealInfoTitles);
        for (int m = 0; m <= m_minute; ++m) put32(out, minuteVolume(m));
        for (int i = 0; i < kRealInfoTitles; ++i) put32(out, static_cast<std::uint32_t>(realInfoTime(i)));
        return out;
    }
    for (int m = 0; m <= m_minute; ++m) {
        put32(out, static_cast<std::uint32_t>(priceAt(*s, m)));
        put32(out, minuteVolume(m));
    }
    return out;
}

// Both columns are running totals since the open, derived from volumeAt, not the trades of single
// minutes.
std::string QuoteFeed::buySellAnswer(const std::string& request) const {
    const Security* s = askedSecurity(request);
    if (!s) return noData(request);
    std::string out = request.substr(0, kHead);
    put16(out, static_cast<std::uint16_t>(m_minute + 1));
    put16(out, 0);
    for (int m = 0; m <= m_minute; ++m) {
        put32(out, buyVolume(volumeAt(*s, m)));
        put32(out, sellVolume(volumeAt(*s, m)));
    }
    return out;
}

// Measures how far the volume-weighted average price lies from the previous close, in
// ten-thousandths: an average of 10352.5 against 10250 gives 100. Without volume, as for a
// suspended share, the average is taken to be the close and the result is 0.
std::int32_t QuoteFeed::averageOffset(const Security& s, int day, int minute) const {
    double amount = 0;
    std::uint32_t before = 0;
    for (int m = 0; m <= minute; ++m) {
        const std::uint32_t v = volumeAt(s, m);
        amount += static_cast<double>(priceOn(s, day, m)) * (v - before);
        before = v;
    }
    const double average = before ? amount / before : s.prevClose;
    return static_cast<std::int32_t>(std::lround((average / s.prevClose - 1.0) * 10000.0));
}

// These helpers depend on the minute alone, so the market record and the row for the same minute
// in an index curve agree, and indices share one curve.
std::int32_t QuoteFeed::riseTrend(int minute) { return 400 + (minute * 3) % 50; }
std::int32_t QuoteFeed::fallTrend(int minute) { return 380 + (minute * 7) % 40; }
std::int32_t QuoteFeed::indexAdl(int minute) { return static_cast<std::int32_t>(std::lround(120 * std::sin(minute / 31.0))); }
// The result is in hundreds of shares and rounded down: 8100 gives 81 * 55 / 100 = 44, while
// sellVolume gives 36. The two need not add up to the total's 81.
std::uint32_t QuoteFeed::buyVolume(std::uint32_t total) { return total / 100 * 55 / 100; }
std::uint32_t QuoteFeed::sellVolume(std::uint32_t total) { return total / 100 * 45 / 100; }
std::int32_t QuoteFeed::realInfoTime(int index) { return 90000 + 10100 * index; }

// Five request types share one shape: the index record, unpadded, then a row per minute starting
// with price and volume. The type decides the row's tail and so its length: 16 bytes for the main,
// long-short and buy-sell curves, 12 for the ADL one and 8 for the plain one.
std::string QuoteFeed::indexAnswer(const std::string& request) const {
    const Security* s = askedSecurity(request);
    if (!s || !isIndex(s->type)) return noData(request);
    const std::uint16_t type = u16At(request, 0);
    std::string out = request.substr(0, kHead);
    out += marketRecord(*s);
    put16(out, static_cast<std::uint16_t>(m_minute + 1));
    put16(out, 0);
    for (int m = 0; m <= m_minute; ++m) {
        const std::uint32_t total = volumeAt(*s, m);
        put32(out, static_cast<std::uint32_t>(priceAt(*s, m)));
        put32(out, total);
        switch (type) {
        case HQ_INDEX_TREND_MAIN:
            put16(out, static_cast<std::uint16_t>(averageOffset(*s, m_day, m)));
            put16(out, static_cast<std::uint16_t>(riseTrend(m)));
            put16(out, static_cast<std::uint16_t>(fallTrend(m)));
            put16(out, 0);
            break;
        case HQ_INDEX_TREND_ADL:
            put32(out, static_cast<std::uint32_t>(indexAdl(m)));
            break;
        case HQ_INDEX_TREND_LONG_SHORT:
            put16(out, 0);
            put16(out, static_cast<std::uint16_t>(riseTrend(m)));
            put16(out, static_cast<std::uint16_t>(fallTrend(m)));
            put16(out, 0);
            break;
        case HQ_INDEX_TREND_BUY_SELL:
            put32(out, buyVolume(total));
            put32(out, sellVolume(total));
            break;
        default:
            break;
        }
    }
    return out;
}

std::string QuoteFeed::pastDayAnswer(const std::string& request) const {
    const Security* s = askedSecurity(request);
    if (!s || request.size() < 32) return noData(request);
    // The date arrives as two 16-bit halves, low half first, and reads as year, month and day in
    // decimal: 20261210 splits into 2026, 12 and 10. The length was checked before, because
    // readU16 is called here without the bounds test of u16At.
    const auto date = static_cast<std::int32_t>(readU16(request, 28) | static_cast<std::uint32_t>(readU16(request, 30)) << 16);
    const QDate asked(date / 10000, date / 100 % 100, date % 100);
    const qint64 back = asked.isValid() ? asked.daysTo(QDate(kMarketYear, kMarketMonth, kMarketDayOfMonth)) : 0;
    // The market's current date, later dates, invalid dates (which leave 0) and days too far back
    // get no data. Any other calendar day is accepted, weekends too.
    if (back < 1 || back > kMaxDays) return noData(request);
    // The distance is taken from the running day, so with m_day at 0 the date 20261210, four days
    // back, is computed as day -4. The answer covers the whole trading day regardless of the
    // current minute.
    const int day = m_day - static_cast<int>(back);
    const bool index = u16At(request, 0) == HQ_HIS_TREND_INDEX;
    std::string out = request.substr(0, kHead);
    put32(out, 0);
    put32(out, static_cast<std::uint32_t>(s->prevClose));
    std::string record = marketRecordOn(*s, day, kMinutes - 1);
    record.resize(kRecordRoom, '\0');
    out += record;
    put16(out, static_cast<std::uint16_t>(kMinutes));
    put16(out, 0);
    for (int m = 0; m < kMinutes; ++m) {
        put32(out, static_cast<std::uint32_t>(priceOn(*s, day, m)));
        put32(out, volumeAt(*s, m));
        putF(out, index ? static_cast<float>(averageOffset(*s, day, m)) : 0.0f);
        put32(out, 0);
        put32(out, 0);
    }
    return out;
}

std::string QuoteFeed::futuresAnswer(const std::string& request) const {
    const Security* s = askedSecurity(request);
    if (!s || (family(s->type) != 0x4000 && family(s->type) != 0x5000)) return noData(request);
    std::string out = request.substr(0, kHead);
    put16(out, static_cast<std::uint16_t>(m_minute + 1));
    put16(out, 0);
    for (int m = 0; m <= m_minute; ++m) put32(out, openInterest(m));
    return out;
}

// Grows by 10 a minute from 50000, so the futures record and the futures curve show the same
// figure for the same minute.
std::uint32_t QuoteFeed::openInterest(int minute) { return 50000u + 10u * static_cast<std::uint32_t>(minute); }

std::string QuoteFeed::ticksAnswer(const std::string& request) const {
    const Security* s = askedSecurity(request);
    if (!s) return noData(request);
    const int total = s->suspended ? 0 : (m_minute + 1) * kTicksPerMinute;
    // The wanted number of ticks is limited to what has happened so far, so a negative count gives
    // an empty page and a suspended share has no ticks.
    const int count = std::clamp<int>(static_cast<std::int16_t>(u16At(request, 28)), 0, total);
    const std::uint16_t offset = u16At(request, 30);
    // The offset counts back from the newest tick: 0 is the newest page.
    const int last = offset == kFirstTicks ? count : std::max(0, total - offset);
    const int first = std::max(0, last - count);
    std::string out = request.substr(0, kHead);
    out[0] = static_cast<char>(ticksAnswerType & 0xFF);
    out[1] = static_cast<char>(ticksAnswerType >> 8);
    put32(out, static_cast<std::uint32_t>(last - first));
    for (int t = first; t < last; ++t) {
        const int minute = t / kTicksPerMinute;
        const int part = t % kTicksPerMinute;
        const std::int32_t price = priceAt(*s, minute) + (part - 1) * kPriceStep;
        const std::uint32_t before = minute > 0 ? volumeAt(*s, minute - 1) : 0;
        // Spreads the minute's volume over its ticks. The last tick reaches exactly volumeAt for
        // that minute, so the tick list and the trend curve end on the same total; multiplying
        // before dividing is what makes that exact.
        const std::uint32_t cumulative = before + (volumeAt(*s, minute) - before) * (part + 1) / kTicksPerMinute;
        put16(out, static_cast<std::uint16_t>(minute));
        put8(out, part == 2 ? 1 : 0);  // bought at the ask
        put8(out, static_cast<std::uint8_t>(part * 20));  // second
        put32(out, static_cast<std::uint32_t>(price));
        put32(out, cumulative);
        put32(out, static_cast<std::uint32_t>(price - kPriceStep));
        put32(out, static_cast<std::uint32_t>(price + kPriceStep));
        put32(out, 0);
    }
    return out;
}

std::string QuoteFeed::realInfoTitle(int index) {
    static const char* const titles[kRealInfoTitles] = {"公司概况", "股本结构", "财务摘要", "分红配股"};
    return index >= 0 && index < kRealInfoTitles ? titles[index] : std::string();
}

// The item number in the text counts from one, so index 0 names the first. The text is UTF-8 here
// and is converted only when a packet is built.
std::string QuoteFeed::realInfoText(const Security& s, int index) const {
    return realInfoTitle(index) + "：" + s.code + "的第" + std::to_string(index + 1) + "条资料。";
}

// Titles sit in fixed 256-byte slots, each after its 4-byte time, so entry i starts at 28 + 260i.
// The list is the same for any known security.
std::string QuoteFeed::realInfoListAnswer(const std::string& request) const {
    if (!askedSecurity(request)) return noData(request);
    std::string out = request.substr(0, kHead);
    put32(out, kRealInfoTitles);
    out.append(8, '\0');
    for (int i = 0; i < kRealInfoTitles; ++i) {
        put32(out, static_cast<std::uint32_t>(realInfoTime(i)));
        std::string title = gbk(realInfoTitle(i));
        title.resize(kTitleBytes, '\0');
        out += title;
    }
    return out;
}

std::string QuoteFeed::realInfoContentAnswer(const std::string& request) const {
    const Security* s = askedSecurity(request);
    // The item's index lies inside the 16-byte head, as two halves. Copying the head into the
    // reply sends it back, so the client can match the text to the title it asked for.
    const auto index = static_cast<std::int32_t>(static_cast<std::uint32_t>(u16At(request, 8)) |
                                                 static_cast<std::uint32_t>(u16At(request, 10)) << 16);
    if (!s || index < 0 || index >= kRealInfoTitles) return noData(request);
    // The conversion comes before measuring because the length field counts GBK bytes; a Chinese
    // character takes two there but three in UTF-8.
    const std::string text = gbk(realInfoText(*s, index));
    std::string out = request.substr(0, kHead);
    put32(out, static_cast<std::uint32_t>(text.size()));
    return out + text;
}

// Makes one 32-byte daily bar from the previous close, independent of the feed's clock. Index 0 at
// 0 days back closes at 10250, opens at 10260, and has a high of 10270 and a low of 10240. Because
// it does not use priceOn, a suspended share has history as well. minuteBar and periodBar read
// fields back by offset, so the layout must change in all three together.
std::string QuoteFeed::dayBar(const Security& s, int daysBack) const {
    const int i = indexOf(s);
    const double wave = 0.05 * std::sin((daysBack + 3.0 * i) / 9.0);
    const auto close = static_cast<std::int32_t>(std::lround(s.prevClose * (1.0 + wave) / kPriceStep)) * kPriceStep;
    const std::int32_t open = close - kPriceStep * ((daysBack + i) % 3 - 1);
    const QDate date = QDate(kMarketYear, kMarketMonth, kMarketDayOfMonth).addDays(-daysBack);
    std::string out;
    put32(out, static_cast<std::uint32_t>(date.year() * 10000 + date.month() * 100 + date.day()));
    for (std::int32_t v : {open, std::max(open, close) + kPriceStep, std::min(open, close) - kPriceStep, close})
        put32(out, static_cast<std::uint32_t>(v));
    put32(out, static_cast<std::uint32_t>(close / 10 * 30));  // amount
    put32(out, static_cast<std::uint32_t>(10000 * (20 + (daysBack * 7 + i) % 30)));
    put32(out, 0);
    return out;
}

std::string QuoteFeed::minuteBar(const Security& s, int barsBack, int minutesPerBar) const {
    // Bars of the trading day, newest last; earlier days repeat the pattern
    // around that day's close.
    const int perDay = (kMinutes - 1) / minutesPerBar;
    const int daysBack = barsBack / perDay;
    // Counting goes backwards from the day's last bar. With 48 bars a day, 0 back is slot 47 of
    // the current day and 50 back is slot 45 of the day before.
    const int slot = perDay - 1 - barsBack % perDay;
    const int minute = (slot + 1) * minutesPerBar;  // minutes since the open at the bar's end
    // Skips the midday break: minute 120 is 11:30, and minute 125 is 13:05 rather than 11:35.
    const int clock = minute <= 120 ? 9 * 60 + 30 + minute : 13 * 60 + (minute - 120);
    const QDate date = QDate(kMarketYear, kMarketMonth, kMarketDayOfMonth).addDays(-daysBack);
    const std::string day = dayBar(s, daysBack);
    std::int32_t dayClose = 0;
    // Offset 16 of a daily bar is its close, after the date, open, high and low. Basing the minute
    // prices on it keeps them near that day's daily bar.
    std::memcpy(&dayClose, day.data() + 16, 4);
    const double wave = 0.004 * std::sin((minute + 7.0 * indexOf(s)) / 11.0);
    const auto close = static_cast<std::int32_t>(std::lround(dayClose * (1.0 + wave) / kPriceStep)) * kPriceStep;
    const std::int32_t open = close - kPriceStep * ((minute + indexOf(s)) % 3 - 1);
    std::string out;
    // The stamp packs month, day, hour and minute into decimal digits without a year: 14 December
    // at 9:35 becomes 12140935.
    put32(out, static_cast<std::uint32_t>(date.month() * 1000000 + date.day() * 10000 + clock / 60 * 100 + clock % 60));
    for (std::int32_t v : {open, std::max(open, close) + kPriceStep, std::min(open, close) - kPriceStep, close})
        put32(out, static_cast<std::uint32_t>(v));
    put32(out, static_cast<std::uint32_t>(close / 10 * 3));
    put32(out, static_cast<std::uint32_t>(100 * minutesPerBar * (20 + (barsBack * 7 + indexOf(s)) % 30)));
    put32(out, 0);
    return out;
}

std::string QuoteFeed::periodBar(const Security& s, int barsBack, int daysPerBar) const {
    // A bar of several days: the days' first open, extremes, last close and sums.
    std::int32_t open = 0, high = 0, low = 0, close = 0, amount = 0;
    std::uint32_t volume = 0, date = 0;
    // Runs from the oldest day of the bar to the newest, so close and date end up as the newest
    // day's, while open is taken in the first round. With 5 days per bar, the bar one back covers
    // days 9 to 5 back. Bars are counted from the market date, not aligned to calendar weeks or
    // months.
    for (int d = daysPerBar - 1; d >= 0; --d) {
        const std::string day = dayBar(s, barsBack * daysPerBar + d);
        // Seven values from offset 4 reach exactly to the end of the 32-byte bar: open, high, low,
        // close, amount, volume and a final zero.
        std::int32_t v[7];
        std::memcpy(v, day.data() + 4, sizeof v);
        if (d == daysPerBar - 1) open = v[0], high = v[1], low = v[2];
        high = std::max(high, v[1]);
        low = std::min(low, v[2]);
        close = v[3];
        amount += v[4];
        volume += static_cast<std::uint32_t>(v[5]);
        std::memcpy(&date, day.data(), 4);
    }
    std::string out;
    put32(out, date);
    for (std::int32_t v : {open, high, low, close, amount}) put32(out, static_cast<std::uint32_t>(v));
    put32(out, volume);
    put32(out, 0);
    return out;
}

std::string QuoteFeed::dayDataAnswer(const std::string& request) const {
    const Security* s = nullptr;
    // The code sits at offset 32 in this request, so 40 bytes are needed. That length also covers
    // the other fields, among them begin, which is copied without a bounds test.
    if (request.size() >= kCodesAt + 20) {
        std::uint16_t type = 0;
        const std::string code = codeAt(request, kCodesAt + 12, type);  // ReqDayData's code
        s = find(type, code);
    }
    if (!s) return noData(request);
    const int perBar = std::max<int>(static_cast<std::int16_t>(u16At(request, kDayRequestPerBar)), 1);
    const int period = static_cast<std::int16_t>(u16At(request, kDayRequestPeriod));
    std::int32_t begin = 0;
    std::memcpy(&begin, request.data() + kDayRequestBegin, 4);
    begin = std::max(begin, 0);
    // Period 0xC0 gives one-minute bars and 0x30 gives multiples of five minutes, so 3 base
    // periods per bar make 15 minutes. Anything else is treated as days, and exactly one of the
    // two lengths is non-zero.
    const int minutesPerBar = period == 0xC0 ? 1 : period == 0x30 ? 5 * perBar : 0;
    const int daysPerBar = minutesPerBar ? 0 : perBar;
    // How many bars the market's history holds in that period.
    const int history = minutesPerBar ? kHistoryDays / 10 * ((kMinutes - 1) / minutesPerBar) : kHistoryDays / daysPerBar;
    const int asked = u16At(request, kDayRequestDays) / perBar;
    const int bars = std::min({asked, kMaxDays, history - begin});
    if (bars <= 0) return noData(request);
    std::string out = request.substr(0, kHead);
    put32(out, static_cast<std::uint32_t>(bars));
    // Bars go out oldest first. begin is the number of newer bars the client already holds: with
    // begin 100 and 50 bars, those from 149 down to 100 back are sent.
    for (int back = begin + bars - 1; back >= begin; --back)
        out += minutesPerBar ? minuteBar(*s, back, minutesPerBar) : daysPerBar == 1 ? dayBar(*s, back) : periodBar(*s, back, daysPerBar);
    return out;
}

// Unpacks a packet holding several requests and packs their answers the same way. The length words
// start at offset 18 and the packets follow them, so with two requests the first starts at 22. One
// impossible length discards the whole composite, although inner requests before it have already
// run, subscriptions included.
std::string QuoteFeed::compositeAnswer(int connection, const std::string& request) {
    const int n = static_cast<std::int16_t>(u16At(request, 16));
    std::size_t at = 18 + 2 * static_cast<std::size_t>(std::max(n, 0));
    std::vector<std::string> answers;
    for (int k = 0; k < n; ++k) {
        const int length = static_cast<std::int16_t>(u16At(request, 18 + 2 * k));
        if (length < 0 || at + static_cast<std::size_t>(length) > request.size()) return {};
        const std::string inner = request.substr(at, static_cast<std::size_t>(length));
        std::string one = answerOne(connection, inner);
        // The hook runs before the lengths are written, so a shortened inner answer still matches
        // its length word. An answer cut to nothing is left out, as is a request without one, so
        // there can be fewer answers than requests.
        if (!one.empty() && alterInner) alterInner(u16At(inner, 0), one);
        if (!one.empty()) answers.push_back(std::move(one));
        at += static_cast<std::size_t>(length);
    }
    if (answers.empty()) return {};
    std::string out;
    put16(out, HQ_COMPOSITE);
    out.append(14, '\0');
    put16(out, static_cast<std::uint16_t>(answers.size()));
    for (const std::string& a : answers) put16(out, static_cast<std::uint16_t>(a.size()));
    for (const std::string& a : answers) out += a;
    return out;
}

// No request stands behind a push, so the head is built here: the type and 14 zero bytes. The
// count takes a full 32-bit word, and the items have the real-time format at the current minute.
std::string QuoteFeed::pushAnswer(const std::vector<const Security*>& codes) const {
    std::string out;
    put16(out, HQ_AUTO_PUSH);
    out.append(14, '\0');
    put32(out, static_cast<std::uint32_t>(codes.size()));
    for (const Security* s : codes) out += realTimeItem(*s);
    return out;
}

// An unknown connection gets a shared empty list, so a reference can be returned in either case.
// For a known one it points into the subscription map and lasts until that subscription is
// removed.
const std::vector<const Security*>& QuoteFeed::pushCodes(int connection) const {
    static const std::vector<const Security*> none;
    const auto it = m_pushCodes.find(connection);
    return it == m_pushCodes.end() ? none : it->second;
}

std::vector<int> QuoteFeed::pushConnections() const {
    std::vector<int> out;
    for (const auto& [connection, codes] : m_pushCodes) out.push_back(connection);
    return out;
}

// The handler already installed for the shared search type is fetched in the initialiser, before
// the body replaces it. The handlers registered here capture this, so the script must live as long
// as the server may call them.
QuoteFeedScript::QuoteFeedScript(TestServer& server, QuoteFeed& market)
    : m_server(server), m_market(market), m_searchHandler(server.quoteHandler(HQ_NEXT_STOCK)) {
    for (std::uint16_t type : {HQ_REALTIME, HQ_RANKING, HQ_COMBINED_RANKING, HQ_AUTO_PUSH, HQ_FINANCE, HQ_TREND, HQ_TICKS, HQ_DAY_DATA,
                               HQ_REALINFO_LIST, HQ_REALINFO_CONTENT, HQ_COMPOSITE, HQ_TREND_EX, HQ_HIS_TREND,
                               HQ_HIS_TREND_INDEX, HQ_INDEX_TREND_MAIN, HQ_INDEX_TREND, HQ_INDEX_TREND_ADL,
                               HQ_INDEX_TREND_LONG_SHORT, HQ_INDEX_TREND_BUY_SELL, HQ_FUTURES_DATA})
        m_server.setQuoteHandler(type, [this](const QuoteFrame& frame) { return serve(frame); });
    m_server.setQuoteHandler(HQ_NEXT_STOCK, [this](const QuoteFrame& frame) {
        if (QuoteFeed::IsNeighbourRequest(frame.payload)) return serve(frame);
        return m_searchHandler ? m_searchHandler(frame) : std::vector<std::string>{};
    });
}

// One fault is kept per packet type, and a new one replaces the old. It is used up by the first
// answer it changes; bytes matters only for Cut and Split.
void QuoteFeedScript::setFault(std::uint16_t type, Fault fault, std::size_t bytes) {
    m_faults[type] = PendingFault{fault, bytes};
}

void QuoteFeedScript::setLastingFault(std::uint16_t type, Fault fault, std::size_t bytes) {
    m_faults[type] = PendingFault{fault, bytes, true};
}

// Lets the market compute the answer and then applies the fault waiting for that packet type.
// Faults that act on the connection send the packet themselves and take it out of the result, so
// that the server does not send it a second time.
std::vector<std::string> QuoteFeedScript::serve(const QuoteFrame& frame) {
    if (frame.type() == HQ_COMPOSITE) {
        // Cuts and garbles aimed at a packet inside the composite hit its own answer.
        m_market.alterInner = [this](std::uint16_t type, std::string& answer) {
            const auto inner = m_faults.find(type);
            if (inner == m_faults.end()) return;
            if (inner->second.fault == Fault::Cut) answer.resize(std::min(inner->second.bytes, answer.size()));
            if (inner->second.fault == Fault::Garble) garble(answer);
            // Other faults set for an inner type stay pending, because they act on a whole packet
            // and cannot be applied inside a composite. The erase comes last since it invalidates
            // inner.
            if ((inner->second.fault == Fault::Cut || inner->second.fault == Fault::Garble) && !inner->second.lasting)
                m_faults.erase(inner);
        };
    }
    std::vector<std::string> answers = m_market.answer(frame.connection, frame.payload);
    // The hook is removed at once so that it applies only to this composite and its captured
    // pointer is not kept in the market.
    m_market.alterInner = nullptr;
    const auto fault = m_faults.find(frame.type());
    // A request without an answer does not use up its fault; it waits for the next answer of that
    // type.
    if (answers.empty() || fault == m_faults.end()) return answers;
    // Copied because erasing the map entry would leave a reference to it dangling.
    const PendingFault pending = fault->second;
    if (!pending.lasting) m_faults.erase(fault);
    std::string& first = answers.front();
    switch (pending.fault) {
    case Fault::Cut:
        first.resize(std::min(pending.bytes, first.size()));
        break;
    case Fault::Garble:
        garble(first);
        break;
    case Fault::Delay:
        m_delayed.emplace_back(frame.connection, first);
        answers.erase(answers.begin());
        break;
    case Fault::Split: {
        const int connection = frame.connection;
        // The hold must come before sendQuoteAnswer, otherwise the packet could leave in one
        // piece. The given number of bytes is then released, and the timed hold of 20 ms separates
        // them from the rest.
        m_server.holdOutput(connection, true);
        m_server.sendQuoteAnswer(connection, first);
        m_server.releaseOutput(connection, pending.bytes);
        m_server.holdOutputFor(connection, kSplitPauseMs);
        answers.erase(answers.begin());
        break;
    }
    case Fault::Oversize: {
        // The frame is put together by hand, with kOversizeLength in the length field and the real
        // answer behind it. It goes through sendRaw because sendQuoteAnswer takes only the payload
        // and leaves no say over the length.
        std::string bytes(PACKET_FLAG);
        appendI32(bytes, kOversizeLength);
        m_server.sendRaw(frame.connection, bytes + first);
        answers.erase(answers.begin());
        break;
    }
    case Fault::Drop:
        m_server.dropConnection(frame.connection);
        return {};
    case Fault::None:
        break;
    }
    return answers;
}

// Overwrites the word after the head with 0x7FFF, low byte first, so a 16-bit count there claims
// 32767 entries while the size stays as it was. Answers shorter than 18 bytes have no such word
// and are left alone.
void QuoteFeedScript::garble(std::string& answer) {
    if (answer.size() < 18) return;
    answer[16] = '\xFF';
    answer[17] = '\x7F';
}

// Moves the clock one minute and then pushes. At the last minute the clock stands still, so the
// same figures are pushed again.
int QuoteFeedScript::pushUpdates() {
    m_market.step();
    return pushCurrent();
}

// Sends current figures without moving the clock and returns how many connections got them. Closed
// connections are skipped, though their subscriptions remain. Pushes do not pass through serve, so
// pending faults leave them untouched.
int QuoteFeedScript::pushCurrent() {
    int pushed = 0;
    for (int connection : m_market.pushConnections()) {
        if (!m_server.isOpen(connection)) continue;
        m_server.sendQuoteAnswer(connection, m_market.pushAnswer(m_market.pushCodes(connection)));
        ++pushed;
    }
    return pushed;
}

int QuoteFeedScript::releaseDelayed() {
    // The list is taken over before sending, so an answer delayed in the meantime waits for the
    // next release. Answers go out in the order they were held back.
    std::vector<std::pair<int, std::string>> delayed = std::move(m_delayed);
    m_delayed.clear();
    for (const auto& [connection, payload] : delayed) m_server.sendQuoteAnswer(connection, payload);
    return static_cast<int>(delayed.size());
}

}  // namespace testserver
