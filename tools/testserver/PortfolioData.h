#pragma once
// The firm's model portfolios as the test server and the build's generator
// write them: the index records (686 bytes each), the data blob with the
// texts (GBK) and the enciphered component lists, both in Base64 for the
// list reply of information function 30001, or one "portfolio" element per
// portfolio. Written by hand from the record layout, with the client's key
// suffix and cipher (both checked against their own fixtures).
//
// The short description the generator reads: one portfolio a block,
// "key=value" lines (id, name, code, type, first, second, period, level,
// initdate, updatedate, notify, remind, risk, ploy, latest, init, amount,
// p_type) and "stock=<market>,<code>,<weight>" lines; a blank line ends a
// block; "#" starts a comment line.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace testserver::portfolio {

struct StockEntry {
    char market = '1';  // '1' Shanghai, '0' Shenzhen
    std::string code;   // six characters
    float weight = 0;
};

struct PortfolioEntry {
    std::int16_t id = 0;
    std::string name, code;  // UTF-8; ASCII code
    std::int16_t type = 1;
    std::string firstLevel, secondLevel;
    std::int16_t period = 0, level = 0;
    std::string initDate, updateDate, notify, remind, risk, ploy, latest;
    std::int16_t init = 1;
    std::uint32_t amount = 0;
    std::string pType = "1";
    std::vector<StockEntry> stocks;
};

// Three portfolios of the small market's shares (codes "ZH0012" to
// "ZH0014", rights ids 12 to 14).
std::vector<PortfolioEntry> demoPortfolios();

struct PortfolioFiles {
    std::string idx;  // the records
    std::string dat;  // the blob they point into
};
PortfolioFiles writeFiles(const std::vector<PortfolioEntry>& portfolios);

// The reply document's elements after func_id: "idx" and "data" in Base64,
// or one "portfolio" element per portfolio.
std::string base64Elements(const std::vector<PortfolioEntry>& portfolios);
std::string portfolioElements(const std::vector<PortfolioEntry>& portfolios);

// The portfolios of a description; none, with a message, for a bad line.
std::optional<std::vector<PortfolioEntry>> parseDescription(const std::string& text, std::string* error);

}  // namespace testserver::portfolio
