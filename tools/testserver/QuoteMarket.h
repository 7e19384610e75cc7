#pragma once
// The test server's market: market blocks with their kinds and codes, the
// server files, the system block file and current finance, and the answers
// to the requests that fetch them (initial data, one market, server file,
// block file, current finance, network code search).
//
// Two markets: Small(), a handful of Shanghai and Shenzhen codes with fixed
// names, prices and versions beside the quote feed's own shares, and the Hong
// Kong (0x2100) and futures (0x4100, 0x4200) codes of the quote feed, and Generated(n), n codes across the six
// market families with generated GBK names and pinyin initials, for the
// large-table tests and benchmarks. Both are deterministic.
//
// Byte layouts are written here by hand, independently of the client, so a
// test that fetches them through the client checks the client's reading.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace testserver {

class TestServer;

inline constexpr std::uint16_t HQ_INIT_DATA = 0x0101;
inline constexpr std::uint16_t HQ_ONE_MARKET_DATA = 0x070A;
inline constexpr std::uint16_t HQ_SERVER_FILE = 0x0505;
inline constexpr std::uint16_t HQ_BLOCK_FILE = 0x0708;
inline constexpr std::uint16_t HQ_CURRENT_FINANCE_REQUEST = 0x0801;
inline constexpr std::uint16_t HQ_CURRENT_FINANCE = 0x0811;
inline constexpr std::uint16_t HQ_NEXT_STOCK = 0x0E01;
inline constexpr std::uint16_t HQ_ZIP_DATA = 0x8001;

struct MarketKind {
    std::string name;  // UTF-8; sent in GBK
    std::uint16_t type = 0;
    std::int16_t priceUnit = 1000;
    std::int16_t totalMinutes = 240;
    std::vector<std::pair<std::int16_t, std::int16_t>> sessions;  // open, close in minutes
    std::int16_t decimals = 2;
};

// Shares in a lot of a market type: 100 in Shanghai and Shenzhen, 1000 in
// Hong Kong, 1 (contracts, units) elsewhere.
inline constexpr std::uint32_t LotOfMarket(std::uint16_t type) {
    return (type & 0xF000) == 0x1000 ? 100 : (type & 0xF000) == 0x2000 ? 1000 : 1;
}

struct MarketStock {
    std::uint16_t type = 0;
    std::string code;    // at most 6 characters
    std::string gbkName;  // at most 12 bytes
    std::string pinyin;  // at most 4 characters
    std::int32_t prevClose = 0;
    // The average day's volume over the last five days, in lots: the base
    // of the volume ratios (a day of the feed trades about a million shares).
    std::int32_t fiveDayVolume = 0;
};

struct MarketBlockData {
    std::string name;  // UTF-8; sent in GBK
    std::uint16_t type = 0;
    std::uint32_t version = 1;
    std::int32_t date = 0;  // yyyymmdd of the trading day; 0 for none
    std::vector<MarketKind> kinds;
    std::vector<MarketStock> stocks;

    // The block as the code tables hold it: 36 + 80·kinds + 32·codes bytes.
    std::string bytes() const;
    // Codes of a kind.
    int countOf(std::uint16_t kindType) const;
};

class QuoteMarket {
public:
    static QuoteMarket Small();
    // n codes (at most 80000, so that every block's count fits its 16
    // bits): about 40 % Shanghai, 40 % Shenzhen, 10 % Hong Kong, 5 %
    // futures, 2.5 % international, 2.5 % forex.
    static QuoteMarket Generated(int codes, std::uint32_t seed = 1);

    // Answers (payloads). Each takes the request payload as received.
    // HQ_INIT_DATA: the blocks of the asked markets whose data version
    // differs from the one asked with.
    std::string initAnswer(const std::string& request) const;
    // 0x070A: the one block asked for, whatever its version.
    std::string oneMarketAnswer(const std::string& request) const;
    // A known server file: its data unless the request's CRC is current and
    // the request is not forced (then no data); an unknown one: no data.
    std::string serverFileAnswer(const std::string& request) const;
    std::string blockFileAnswer(const std::string& request) const;
    std::string currentFinanceAnswer(const std::string& request) const;
    // Codes of the asked markets whose code or initials start with the
    // asked text (at most 20), also those only the search knows.
    std::string nextStockAnswer(const std::string& request) const;

    // Answers the six request types on the server (with a copy of this market).
    void install(TestServer& server) const;

    static std::uint32_t crcOf(const std::string& bytes);
    // A compressed quote answer carrying the payload.
    static std::string zipped(const std::string& payload);

    std::vector<MarketBlockData> blocks;
    // Codes the network search finds that are in no block.
    std::vector<MarketStock> searchOnly;
    std::map<std::string, std::string> serverFiles;  // name → data
    std::string blockFileName = "block.def";
    std::string blockFileText;   // GBK
    std::string currentFinance;  // the data part of curfinance.ini
    // Answers longer than this go out compressed; 0 sends all plain.
    std::size_t compressAbove = 0;

private:
    const MarketBlockData* blockFor(std::uint16_t market) const;
    std::string maybeZipped(std::string payload) const;
};

// UTF-8 text in GBK (GB 18030).
std::string gbk(const std::string& utf8);

}  // namespace testserver
