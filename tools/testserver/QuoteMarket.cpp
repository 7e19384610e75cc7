/*
 * Builds the test market's code tables and files and answers the requests for them. Small fills a
 * QuoteMarket with fixed stocks and Generated makes one of any size from a seed; both leave
 * blocks, server files, block text and finance data as plain members. install copies the market
 * and registers one handler per request type. A handler reads the request at fixed offsets, starts
 * its answer from the request's 16-byte head, appends fixed-width fields with the helpers below,
 * and passes through maybeZipped. The answers only read the copy, so equal requests get equal
 * answers, in whatever order they come.
 */
#include "QuoteMarket.h"

#include "TestServer.h"
#include "Wire.h"

#include "platform/TextCodec.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

namespace testserver {
namespace {

constexpr std::size_t kHeadBytes = 16;
constexpr std::size_t kKindBytes = 80;
constexpr std::size_t kStockBytes = 32;
constexpr std::size_t kMaxSearchHits = 20;

void appendU32(std::string& out, std::uint32_t v) { appendI32(out, static_cast<std::int32_t>(v)); }
// Gives exactly size bytes: longer text is cut, shorter text is padded with NULs. A text that
// fills the field has no terminator, so readers must stop at the field's end. The cut counts
// bytes, so it can split a two-byte GBK character.
void appendField(std::string& out, const std::string& bytes, std::size_t size) {
    std::string field = bytes.substr(0, size);
    field.resize(size, '\0');
    out += field;
}
// Copies the float's bits through memcpy, because reading them through a cast pointer would break
// the aliasing rules.
void appendFloat(std::string& out, float f) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &f, sizeof bits);
    appendU32(out, bits);
}
std::uint32_t readU32(const std::string& bytes, std::size_t offset) {
    return static_cast<std::uint32_t>(readI32(bytes, offset));
}
// A NUL-terminated text inside a fixed field of the request.
std::string cString(const std::string& bytes, std::size_t offset, std::size_t size) {
    // substr throws when the offset is past the end, so a request too short to hold the field
    // gives an empty text here. A request that ends inside the field gives what is there.
    if (offset >= bytes.size()) return {};
    std::string field = bytes.substr(offset, size);
    // Without a NUL, find returns npos and the whole field is the text, which is how a full-width
    // code or name is read.
    return field.substr(0, field.find('\0'));
}
// The result is 16 bytes long even for a shorter request, so the offsets behind the head hold for
// every answer and currentFinanceAnswer can write its first two bytes.
std::string headOf(const std::string& request) {
    std::string head = request.substr(0, kHeadBytes);
    head.resize(kHeadBytes, '\0');
    return head;
}

// The record is 80 bytes: the name (20), six 16-bit values (12), eleven session pairs (44) and two
// more 16-bit values (4). bytes() writes these records back to back, so a change of width here
// moves everything behind them.
std::string kindBytes(const MarketKind& kind, int total) {
    std::string out;
    appendField(out, gbk(kind.name), 20);
    appendU16(out, kind.type);
    appendU16(out, static_cast<std::uint16_t>(total));
    appendU16(out, 0);  // offset
    appendU16(out, static_cast<std::uint16_t>(kind.priceUnit));
    appendU16(out, static_cast<std::uint16_t>(kind.totalMinutes));
    appendU16(out, 0);  // current minute
    std::string times;
    for (std::size_t i = 0; i < 11; ++i) {
        // Unused session slots are written as 0, 0 to keep the width. Sessions past the eleventh
        // are not sent.
        const auto session = i < kind.sessions.size() ? kind.sessions[i] : std::pair<std::int16_t, std::int16_t>{0, 0};
        appendU16(times, static_cast<std::uint16_t>(session.first));
        appendU16(times, static_cast<std::uint16_t>(session.second));
    }
    appendU16(times, 0);
    appendU16(times, static_cast<std::uint16_t>(kind.decimals));
    return out + times;
}

// The record is 32 bytes: name 12, pinyin 4, type 2, code 6, previous close 4, five-day volume 4.
// Block tables and search answers share it. A six-character code such as 600000 fills its field
// without a NUL.
std::string stockBytes(const MarketStock& stock) {
    std::string out;
    appendField(out, stock.gbkName, 12);
    appendField(out, stock.pinyin, 4);
    appendU16(out, stock.type);
    appendField(out, stock.code, 6);
    appendI32(out, stock.prevClose);
    appendI32(out, stock.fiveDayVolume);
    return out;
}

// File answer: head, 400-byte file head (CRC first, name at answer offset
// 224), data length at 416, data from 420.
std::string fileAnswer(std::string head, std::uint32_t crc, const std::string& name, const std::string& data) {
    std::string fileHead;
    appendU32(fileHead, crc);
    // The name must start at 224 of the whole answer and the 16-byte head is put in front later,
    // so the padding here ends at 208. The 192-byte name then brings the file head to 400 bytes.
    fileHead.resize(224 - kHeadBytes, '\0');
    appendField(fileHead, name, 192);
    std::string out = head + fileHead;
    appendU32(out, static_cast<std::uint32_t>(data.size()));
    return out + data;
}

MarketKind kind(const char* name, std::uint16_t type, std::int16_t unit, std::int16_t minutes,
                std::vector<std::pair<std::int16_t, std::int16_t>> sessions, std::int16_t decimals) {
    MarketKind k;
    k.name = name;
    k.type = type;
    k.priceUnit = unit;
    k.totalMinutes = minutes;
    k.sessions = std::move(sessions);
    k.decimals = decimals;
    return k;
}

std::vector<MarketKind> shSzKinds(std::uint16_t market) {
    // Sessions are minutes since midnight: 570 to 690 is 09:30 to 11:30 and 780 to 900 is 13:00 to
    // 15:00, together the 240 minutes given to each kind.
    const std::vector<std::pair<std::int16_t, std::int16_t>> day = {{570, 690}, {780, 900}};
    return {kind("指数", market, 1000, 240, day, 2), kind("A股", market + 1, 1000, 240, day, 2),
            kind("B股", market + 2, 1000, 240, day, 3), kind("债券", market + 3, 1000, 240, day, 3),
            kind("基金", market + 4, 1000, 240, day, 3)};
}

MarketStock stock(std::uint16_t type, const char* code, const char* name, const char* pinyin, std::int32_t prev,
                  std::int32_t fiveDay) {
    return MarketStock {type, code, gbk(name), pinyin, prev, fiveDay};
}

// Current-finance data: an 8-byte header and 166-byte records, the code at
// bytes 4-9 and finance column k as a float at 12 + 4k.
std::string financeData(const std::vector<MarketStock>& stocks) {
    std::string data(8, '\0');
    for (std::size_t i = 0; i < stocks.size(); ++i) {
        std::string record(4, '\0');
        appendField(record, stocks[i].code, 6);
        record.append(2, '\0');
        // The values show where they came from: the whole part is the stock's position from 1 and
        // the fraction is the column. Column 5 of the second stock is 2.05. The 38 floats end at
        // byte 164 of the record, and the resize below adds the last two.
        for (int k = 0; k < 38; ++k) appendFloat(record, static_cast<float>(i + 1) + static_cast<float>(k) / 100.0f);
        record.resize(166, '\0');
        data += record;
    }
    return data;
}

// Generated names: characters with their pinyin initials.
struct NameChar {
    const char* text;
    char initial;
};
constexpr NameChar kNameChars[] = {
    {"华", 'H'}, {"中", 'Z'}, {"国", 'G'}, {"电", 'D'}, {"科", 'K'}, {"技", 'J'}, {"银", 'Y'}, {"行", 'H'},
    {"能", 'N'}, {"源", 'Y'}, {"新", 'X'}, {"材", 'C'}, {"药", 'Y'}, {"业", 'Y'}, {"信", 'X'}, {"通", 'T'},
    {"汽", 'Q'}, {"车", 'C'}, {"航", 'H'}, {"天", 'T'}, {"海", 'H'}, {"港", 'G'}, {"钢", 'G'}, {"铁", 'T'},
    {"化", 'H'}, {"工", 'G'}, {"建", 'J'}, {"设", 'S'}, {"金", 'J'}, {"融", 'R'}, {"地", 'D'}, {"产", 'C'},
    {"食", 'S'}, {"品", 'P'}, {"酒", 'J'}, {"水", 'S'}, {"光", 'G'}, {"伏", 'F'}, {"医", 'Y'}, {"疗", 'L'},
};

// A linear congruential generator that relies on unsigned arithmetic wrapping at 32 bits, so a
// seed gives the same sequence on every platform. Seed 0 is replaced by 1, so both give the same
// market.
class Random {
public:
    explicit Random(std::uint32_t seed) : m_state(seed ? seed : 1) {}
    std::uint32_t next() {
        m_state = m_state * 1664525u + 1013904223u;
        // The low bits of such a generator repeat after short periods. Dropping eight of them
        // matters because below() takes a remainder, which for a small n depends on the lowest
        // bits.
        return m_state >> 8;
    }
    // Gives 0 to n - 1; n must not be 0.
    std::uint32_t below(std::uint32_t n) { return next() % n; }

private:
    std::uint32_t m_state;
};

// Pads with zeros on the left and keeps the last width digits: 7 at width 4 gives 0007, and 12345
// gives 2345. Values that differ only above the width therefore give the same text.
std::string digits(std::uint32_t value, int width) {
    std::string text = std::to_string(value);
    if (static_cast<int>(text.size()) < width) text.insert(0, static_cast<std::size_t>(width) - text.size(), '0');
    return text.substr(text.size() - static_cast<std::size_t>(width));
}

}  // namespace

// A text that cannot be converted becomes empty rather than an error, so in a table it shows up as
// a field of NULs.
std::string gbk(const std::string& utf8) { return platform::utf8ToGb18030(utf8).value_or(std::string()); }

// A 32-byte block head, 80 bytes per kind, the stock count with two bytes of 0, then 32 bytes per
// stock. Small's Hong Kong block, with two kinds and four stocks, takes 32 + 160 + 4 + 128 = 324
// bytes.
std::string MarketBlockData::bytes() const {
    std::string out;
    appendField(out, gbk(name), 20);
    appendU16(out, type);
    appendU16(out, static_cast<std::uint16_t>(kinds.size()));
    appendI32(out, date);
    appendU32(out, version);
    for (const MarketKind& k : kinds) out += kindBytes(k, countOf(k.type));
    appendU16(out, static_cast<std::uint16_t>(stocks.size()));
    appendU16(out, 0);
    for (const MarketStock& s : stocks) out += stockBytes(s);
    return out;
}

// Counts by exact type at each call, so the totals sent with the kinds follow the stock list
// without being stored. A stock whose type is not among the block's kinds is sent but is in no
// total.
int MarketBlockData::countOf(std::uint16_t kindType) const {
    return static_cast<int>(std::count_if(stocks.begin(), stocks.end(), [&](const MarketStock& s) { return s.type == kindType; }));
}

QuoteMarket QuoteMarket::Small() {
    QuoteMarket m;
    MarketBlockData sh;
    sh.name = "上海证券";
    sh.type = 0x1100;
    sh.version = 20240601;
    sh.kinds = shSzKinds(0x1100);
    sh.stocks = {
        stock(0x1100, "1A0001", "上证指数", "SZZS", 3050120, 0),
        stock(0x1101, "600000", "示例银行", "SLYH", 7230, 12000),
        stock(0x1101, "600001", "中华科技", "ZHKJ", 15100, 6000),
        stock(0x1101, "600002", "示例科技股份", "SLKJ", 45120, 8000),  // a full 12-byte name
        // The feed's own shares (QuoteFeed.cpp), with the same names and closes.
        stock(0x1101, "600010", "华信银行", "HXYH", 10250, 9000),
        stock(0x1101, "600021", "东岳钢铁", "DYGT", 4380, 9000),
        stock(0x1101, "600035", "青禾医药", "QHYY", 27910, 9000),
        stock(0x1101, "600048", "远山地产", "YSDC", 8120, 9000),
        stock(0x1101, "600059", "云帆航空", "YFHK", 6650, 9000),
        stock(0x1101, "600066", "北辰电力", "BCDL", 5230, 9000),
        stock(0x1101, "600072", "海阔船舶", "HKCB", 12740, 9000),
        stock(0x1101, "600083", "金穗农业", "JSNY", 15360, 9000),
        stock(0x1101, "601100", "星河科技", "XHKJ", 46800, 9000),
        stock(0x1102, "900901", "中华B股", "ZHBG", 230, 5000),
        stock(0x1104, "510050", "中华基金", "ZHJJ", 2500, 9000),
    };
    MarketBlockData sz;
    sz.name = "深圳证券";
    sz.type = 0x1200;
    sz.version = 20240602;
    sz.kinds = shSzKinds(0x1200);
    sz.stocks = {
        stock(0x1200, "2A01", "深证成指", "SZCZ", 9800000, 0),
        stock(0x1201, "000001", "深圳银行", "SZYH", 10450, 15000),
        stock(0x1201, "000002", "中国地产", "ZGDC", 7800, 11000),
        stock(0x1201, "000012", "南枫电器", "NFDQ", 33470, 9000),
        stock(0x1201, "000025", "明湖食品", "MHSP", 21090, 9000),
        stock(0x1201, "000031", "瑞丰汽车", "RFQC", 17800, 9000),
        stock(0x1201, "000047", "百川化工", "BCHG", 9440, 9000),
        stock(0x1201, "000058", "青松建材", "QSJC", 41200, 9000),
        stock(0x1201, "000088", "长空物流", "CKWL", 7010, 9000),
        stock(0x1201, "002058", "翠峰软件", "CFRJ", 38260, 9000),
        stock(0x1201, "002099", "锦程纺织", "JCFZ", 5590, 9000),
        stock(0x1202, "200002", "中国地B", "ZGDB", 3200, 4000),
        stock(0x1201, "300066", "启明芯片", "QMXP", 88100, 9000),
        stock(0x1201, "300101", "天枢能源", "TSNY", 24620, 9000),
    };
    // Hong Kong and futures on the feed's own trading day: the codes the
    // quote feed serves there (QuoteFeed.cpp), with the same names and closes.
    const std::vector<std::pair<std::int16_t, std::int16_t>> day = {{570, 690}, {780, 900}};
    MarketBlockData hk;
    hk.name = "香港证券";
    hk.type = 0x2100;
    hk.version = 20240603;
    // No stock below has the index type 0x2100, so that kind goes out with a total of 0, while
    // 0x2101 gets 4.
    hk.kinds = {kind("指数", 0x2100, 1000, 240, day, 2), kind("主板", 0x2101, 1000, 240, day, 3)};
    hk.stocks = {
        stock(0x2101, "01001", "港岛电讯", "GDDX", 58350, 1000), stock(0x2101, "01002", "维港地产", "WGDC", 21400, 1100),
        stock(0x2101, "01003", "太平洋航", "TPYH", 9870, 950),   stock(0x2101, "01004", "九龙银行", "JLYH", 66200, 1050),
    };
    MarketBlockData dce;
    dce.name = "大连期货";
    dce.type = 0x4100;
    dce.version = 20240604;
    dce.kinds = {kind("指数", 0x4100, 1000, 240, day, 1), kind("大连合约", 0x4101, 1000, 240, day, 1)};
    dce.stocks = {stock(0x4101, "IF2612", "股指期货", "GZQH", 3865200, 1000000),
                  stock(0x4101, "CU2612", "电解铜", "DJT", 68950000, 900000)};
    MarketBlockData shfe;
    shfe.name = "上海期货";
    shfe.type = 0x4200;
    shfe.version = 20240605;
    shfe.kinds = {kind("指数", 0x4200, 1000, 240, day, 1), kind("上海合约", 0x4201, 1000, 240, day, 1)};
    shfe.stocks = {stock(0x4201, "AL2612", "电解铝", "DJL", 19120000, 1100000),
                   stock(0x4201, "RB2612", "螺纹钢", "LWG", 3611000, 950000)};
    m.blocks = {sh, sz, hk, dce, shfe};
    // This share is in no block, so the table answers do not list it; only nextStockAnswer finds
    // it. That lets a search return a code the client does not hold yet.
    m.searchOnly = {stock(0x1101, "688001", "中华新材", "ZHXC", 33000, 7000)};
    // Fund companies, each with its funds: code=kind|name, kinds 0x4601 (stock)
    // to 0x4604 (money).
    m.serverFiles["Fund_Com_Class.ini"] = gbk(
        "[中华基金]\r\n510050=17921|中华成长股票\r\n510051=17922|中华稳健债券\r\n510052=17923|中华平衡混合\r\n"
        "510053=17924|中华现金货币\r\n\r\n[示例基金]\r\n160001=17921|示例精选股票\r\n160002=17924|示例货币A\r\n"
        ";示例基金的债券基金尚未发行\r\n[远山基金]\r\n270001=17923|远山配置混合\r\n270002=17922|远山纯债\r\n");
    // The client's bundle ships the same list as its "block.def".
    m.blockFileText = gbk(
        "[地区板块]\r\n1=上海板块\r\n2=深圳板块\r\n3=北京板块\r\n;注释\r\n\r\n[概念板块]\r\n1=新能源\r\n芯片\r\n");
    // Picks by position: 600000, 600001, 600010 and 000001. A row inserted further up in either
    // list changes which shares have finance data.
    m.currentFinance = financeData({sh.stocks[1], sh.stocks[2], sh.stocks[4], sz.stocks[1]});
    return m;
}

// All randomness comes from one generator in a fixed order: kind, name length, characters, close,
// volume. The same codes and seed give the same market, but one more draw, or a draw moved,
// changes every stock after it.
QuoteMarket QuoteMarket::Generated(int codes, std::uint32_t seed) {
    Random random(seed);
    struct Family {
        const char* name;
        std::uint16_t type;
        int permille;
        std::vector<MarketKind> kinds;
        std::vector<std::string> prefixes;  // per kind
        int codeWidth;
    };
    // Minutes since midnight cannot run past 1440, so a session across midnight is written as two.
    // These two cover 960 + 480 = 1440 minutes; the 930 to 90 session further down covers 510 + 90
    // = 600.
    const std::vector<std::pair<std::int16_t, std::int16_t>> allDay = {{480, 1440}, {0, 480}};
    std::vector<Family> families = {
        {"上海证券", 0x1100, 400, shSzKinds(0x1100), {"00", "60", "90", "01", "51"}, 6},
        {"深圳证券", 0x1200, 400, shSzKinds(0x1200), {"39", "00", "20", "10", "15"}, 6},
        {"香港证券", 0x2000, 100, {kind("主板", 0x2001, 1000, 330, {{570, 720}, {780, 960}}, 3)}, {"0"}, 5},
        {"期货", 0x4500, 50, {kind("股指期货", 0x4501, 1000, 270, {{555, 690}, {780, 915}}, 1)}, {"IF"}, 6},
        {"国际市场", 0x5100, 25, {kind("国际指数", 0x5110, 1000, 600, {{930, 1440}, {0, 90}}, 2)}, {"IX"}, 6},
        {"外汇", 0x8100, 25, {kind("外汇", 0x8101, 10000, 1440, allDay, 4)}, {"FX"}, 6},
    };
    QuoteMarket m;
    int made = 0;
    for (std::size_t f = 0; f < families.size(); ++f) {
        Family& family = families[f];
        // The shares add up to 1000, but integer division rounds down, so the last family takes
        // what is left and the total is exactly codes. For 1010 codes the first five families get
        // 404, 404, 101, 50 and 25, and the last gets 26.
        const int count = f + 1 == families.size() ? codes - made : codes * family.permille / 1000;
        MarketBlockData block;
        block.name = family.name;
        block.type = family.type;
        // The versions run from 1000 to 1005 by the family's position alone. The seed and the
        // number of codes do not change them, and initAnswer compares nothing else to decide
        // whether to send a block.
        block.version = 1000 + static_cast<std::uint32_t>(f);
        block.kinds = family.kinds;
        for (int i = 0; i < count; ++i) {
            // In a family with several kinds, the first twentieth of the codes are indexes and the
            // rest are spread at random over kinds 1 to 4. Such a family must therefore have five
            // kinds and five prefixes. Of 400 Shanghai codes, the first 20 are indexes.
            const std::size_t k = family.kinds.size() == 1 ? 0 : (i < count / 20 ? 0 : 1 + random.below(4));
            const MarketKind& kindOf = family.kinds[k];
            MarketStock s;
            s.type = kindOf.type;
            const std::string& prefix = family.prefixes[k];
            // The running number fills what the prefix leaves of the code: number 23 under prefix
            // 60 gives 600023. Every prefix here leaves four digits, so numbers 10000 apart look
            // alike and a larger family can repeat a code.
            s.code = prefix + digits(static_cast<std::uint32_t>(i), family.codeWidth - static_cast<int>(prefix.size()));
            const int chars = random.below(8) == 0 ? 6 : 4;  // some names fill all 12 bytes
            std::string name;
            for (int c = 0; c < chars; ++c) {
                const NameChar& ch = kNameChars[random.below(std::size(kNameChars))];
                name += ch.text;
                // The pinyin field holds four bytes, so a six-character name keeps only its first
                // four initials.
                if (c < 4) s.pinyin.push_back(ch.initial);
            }
            s.gbkName = gbk(name);
            s.prevClose = 1000 + static_cast<std::int32_t>(random.below(100000));
            // Half to twice a day of the feed's volume, in the family's lots.
            const auto dayLots = static_cast<std::uint32_t>(1000000 / LotOfMarket(s.type));
            // With a lot of 100, dayLots is 10000 and the volume falls between 5000 and 19999.
            s.fiveDayVolume = static_cast<std::int32_t>(dayLots / 2 + random.below(dayLots * 3 / 2));
            block.stocks.push_back(std::move(s));
        }
        // The tables come in code order within a block, as a server sends them.
        std::sort(block.stocks.begin(), block.stocks.end(),
                  [](const MarketStock& a, const MarketStock& b) { return a.code < b.code; });
        made += count;
        m.blocks.push_back(std::move(block));
    }
    m.serverFiles["Fund_Com_Class.ini"] = gbk("[中华基金]\r\n510050=17921|中华成长股票\r\n510053=17924|中华现金货币\r\n");
    m.blockFileText = gbk("[地区板块]\r\n上海=600000\r\n");
    std::vector<MarketStock> financed;
    // The first block is Shanghai, already sorted, so the finance data covers its first 1000 A
    // shares in code order.
    for (const MarketStock& s : m.blocks[0].stocks)
        if (s.type == 0x1101 && financed.size() < 1000) financed.push_back(s);
    m.currentFinance = financeData(financed);
    return m;
}

// The block's type loses its low four bits but the argument does not, so callers must pass a
// market and not a kind: 0x1100 finds Shanghai, 0x1101 finds nothing. The pointer leads into
// blocks and holds only while that vector is unchanged.
const MarketBlockData* QuoteMarket::blockFor(std::uint16_t market) const {
    for (const MarketBlockData& block : blocks)
        if ((block.type & ~0xF) == market) return &block;
    return nullptr;
}

// The request carries a count at 20 and 8-byte entries from 24, each with the market in its first
// two bytes and the client's version in its last four. The blocks are collected apart from the
// head because the number sent in front of them is known only after the loop.
std::string QuoteMarket::initAnswer(const std::string& request) const {
    std::string body;
    int count = 0;
    const int asked = static_cast<std::int16_t>(readU16(request, 20));
    // An entry must lie wholly inside the request, so a count larger than the data ends the loop
    // early and a negative one gives no blocks.
    for (int i = 0; i < asked && 24 + 8 * static_cast<std::size_t>(i) + 8 <= request.size(); ++i) {
        const std::size_t at = 24 + 8 * static_cast<std::size_t>(i);
        const MarketBlockData* block = blockFor(readU16(request, at));
        // Unknown markets and blocks the client already holds are neither sent nor counted. When
        // every version matches, the answer is 20 bytes with a count of 0.
        if (!block || block->version == readU32(request, at + 4)) continue;
        body += block->bytes();
        ++count;
    }
    std::string out = headOf(request);
    appendU16(out, static_cast<std::uint16_t>(count));
    appendU16(out, 0);
    return maybeZipped(out + body);
}

// Unlike initAnswer, this looks at no version: the one market at 20 is sent whole whenever it is
// known. An unknown market or a request under 22 bytes gets a count of 0.
std::string QuoteMarket::oneMarketAnswer(const std::string& request) const {
    const MarketBlockData* block = request.size() >= 22 ? blockFor(readU16(request, 20)) : nullptr;
    std::string out = headOf(request);
    appendU16(out, block ? 1 : 0);
    appendU16(out, 0);
    return maybeZipped(block ? out + block->bytes() : out);
}

std::string QuoteMarket::serverFileAnswer(const std::string& request) const {
    const std::string name = cString(request, 228, 192);
    const auto file = serverFiles.find(name);
    // An unknown file is answered with CRC 0 and length 0, its name echoed, and not as an error.
    if (file == serverFiles.end()) return fileAnswer(headOf(request), 0, name, "");
    const std::uint32_t crc = crcOf(file->second);
    const bool notForced = request.size() >= 36 && readU32(request, 32) == 1;
    // The data is left out only if the value at 32 is 1 and the CRC at 20 matches. The answer
    // still carries the real CRC, which tells a current file from an unknown one, as both have
    // length 0.
    const bool current = notForced && request.size() >= 24 && readU32(request, 20) == crc;
    return maybeZipped(fileAnswer(headOf(request), crc, name, current ? "" : file->second));
}

// There is one block file, so the name at 36 is echoed but chooses nothing. The answer holds the
// CRC at 20, the name at 24, the length at 280 and the text from 284; a matching CRC at 24 of the
// request makes the length 0 and drops the text.
std::string QuoteMarket::blockFileAnswer(const std::string& request) const {
    const std::uint32_t crc = crcOf(blockFileText);
    const bool current = request.size() >= 28 && readU32(request, 24) == crc;
    std::string out = headOf(request);
    appendU32(out, 0);
    appendU32(out, crc);
    appendField(out, cString(request, 36, 256), 256);
    appendU32(out, current ? 0 : static_cast<std::uint32_t>(blockFileText.size()));
    return maybeZipped(current ? out : out + blockFileText);
}

std::string QuoteMarket::currentFinanceAnswer(const std::string& request) const {
    std::string head = headOf(request);
    // The answer has a type of its own, so the echoed request type is overwritten, low byte first.
    // The rest of the head stays, including the keys.
    head[0] = static_cast<char>(HQ_CURRENT_FINANCE & 0xFF);
    head[1] = static_cast<char>(HQ_CURRENT_FINANCE >> 8);
    return maybeZipped(fileAnswer(head, crcOf(currentFinance), "curfinance.ini", currentFinance));
}

// Each 8-byte entry from 20 holds a market and up to six characters, matched against the start of
// codes and pinyin. In Small, "zh" for market 0x1100 finds 600001, 900901 and 510050 in the block,
// then 688001 from searchOnly.
std::string QuoteMarket::nextStockAnswer(const std::string& request) const {
    std::string records;
    std::size_t found = 0;
    const int asked = request.size() >= 18 ? static_cast<std::int16_t>(readU16(request, 16)) : 0;
    for (int i = 0; i < asked && 20 + 8 * static_cast<std::size_t>(i) + 8 <= request.size(); ++i) {
        const std::size_t at = 20 + 8 * static_cast<std::size_t>(i);
        const std::uint16_t market = readU16(request, at);
        std::string text = cString(request, at + 2, 6);
        // The tables hold capitals, so lower-case input is raised first. The cast to unsigned char
        // is needed because toupper is undefined for negative values, which GBK bytes can be.
        std::transform(text.begin(), text.end(), text.begin(), [](char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); });
        // An empty text is a prefix of everything and would fill the answer with the market's
        // first codes.
        if (text.empty()) continue;
        auto consider = [&](const MarketStock& s) {
            // The limit of 20 hits is shared by all entries of the request, so an early broad
            // entry can leave none for later ones. Nothing removes duplicates: a stock matched by
            // two entries is sent twice.
            if ((s.type & ~0xF) != market || found >= kMaxSearchHits) return;
            if (s.code.rfind(text, 0) == 0 || s.pinyin.rfind(text, 0) == 0) {
                records += stockBytes(s);
                ++found;
            }
        };
        if (const MarketBlockData* block = blockFor(market))
            for (const MarketStock& s : block->stocks) consider(s);
        for (const MarketStock& s : searchOnly) consider(s);
    }
    std::string out = headOf(request);
    appendU16(out, static_cast<std::uint16_t>(found));
    appendU16(out, 0);
    return maybeZipped(out + records);
}

// The handlers share one copy of the market, which lives as long as any of them. The original may
// be a temporary, and changes made to it after this call do not reach the server.
void QuoteMarket::install(TestServer& server) const {
    auto market = std::make_shared<QuoteMarket>(*this);
    auto answer = [market](std::string (QuoteMarket::*fn)(const std::string&) const) {
        return [market, fn](const QuoteFrame& frame) { return std::vector<std::string>{((*market).*fn)(frame.payload)}; };
    };
    server.setQuoteHandler(HQ_INIT_DATA, answer(&QuoteMarket::initAnswer));
    server.setQuoteHandler(HQ_ONE_MARKET_DATA, answer(&QuoteMarket::oneMarketAnswer));
    server.setQuoteHandler(HQ_SERVER_FILE, answer(&QuoteMarket::serverFileAnswer));
    server.setQuoteHandler(HQ_BLOCK_FILE, answer(&QuoteMarket::blockFileAnswer));
    server.setQuoteHandler(HQ_CURRENT_FINANCE_REQUEST, answer(&QuoteMarket::currentFinanceAnswer));
    // QuoteFeedScript passes network searches on to the HQ_NEXT_STOCK handler that was there
    // before its own, so this must be installed before the script is constructed.
    server.setQuoteHandler(HQ_NEXT_STOCK, answer(&QuoteMarket::nextStockAnswer));
}

std::uint32_t QuoteMarket::crcOf(const std::string& bytes) {
    return static_cast<std::uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
}

std::string QuoteMarket::zipped(const std::string& payload) {
    // compress takes the room available in size and leaves the length used there, so the buffer
    // starts at the worst case and is cut afterwards.
    uLongf size = compressBound(static_cast<uLong>(payload.size()));
    std::string stream(size, '\0');
    compress(reinterpret_cast<Bytef*>(stream.data()), &size, reinterpret_cast<const Bytef*>(payload.data()),
             static_cast<uLong>(payload.size()));
    stream.resize(size);
    std::string out;
    // The whole answer, its own head included, is inside the stream. In front stand only 12 bytes:
    // the zip type, two bytes of 0, the compressed length and the original length.
    appendU16(out, HQ_ZIP_DATA);
    appendU16(out, 0);
    appendU32(out, static_cast<std::uint32_t>(stream.size()));
    appendU32(out, static_cast<std::uint32_t>(payload.size()));
    return out + stream;
}

// A threshold of 0 turns compression off. Otherwise the payload must be longer than the threshold,
// head included; one of exactly that size goes out plain.
std::string QuoteMarket::maybeZipped(std::string payload) const {
    return compressAbove > 0 && payload.size() > compressAbove ? zipped(payload) : payload;
}

}  // namespace testserver
