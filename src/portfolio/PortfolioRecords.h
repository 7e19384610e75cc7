#pragma once
// The stored portfolio record, the stored and in-memory component, the
// pseudo-stock market type and the component-list key. The key suffix is
// shared with whoever writes the portfolio data (the build's generator and
// the test server use this header).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#pragma pack(push, 1)
// 686 bytes, integers little-endian; texts GBK, zero-padded, not always
// terminated.
struct Vq_Portfolios {
    std::int16_t zh_id;
    char zh_name[32];
    char zh_code[12];
    std::int16_t zh_type;
    char zh_firstLevel[32];
    char zh_secondaryLevel[32];
    std::int16_t zh_period;
    std::int16_t zh_level;
    char zh_initdate[10];
    std::uint32_t posRisk;
    std::uint32_t lenRisk;
    std::uint32_t posPloy;
    std::uint32_t lenPloy;
    char zh_updatedate[10];
    char zh_notify[256];
    char zh_remind[256];
    std::int16_t zh_init;
    std::uint32_t zh_amount;
    std::uint32_t pos;
    std::uint32_t len;
    std::uint32_t posLatest;
    std::uint32_t lenLatest;
};
#pragma pack(pop)

static_assert(sizeof(Vq_Portfolios) == 686);
static_assert(offsetof(Vq_Portfolios, zh_code) == 34 && offsetof(Vq_Portfolios, zh_type) == 46);
static_assert(offsetof(Vq_Portfolios, zh_period) == 112 && offsetof(Vq_Portfolios, zh_initdate) == 116);
static_assert(offsetof(Vq_Portfolios, posRisk) == 126 && offsetof(Vq_Portfolios, zh_updatedate) == 142);
static_assert(offsetof(Vq_Portfolios, zh_notify) == 152 && offsetof(Vq_Portfolios, zh_remind) == 408);
static_assert(offsetof(Vq_Portfolios, zh_init) == 664 && offsetof(Vq_Portfolios, zh_amount) == 666);
static_assert(offsetof(Vq_Portfolios, pos) == 670 && offsetof(Vq_Portfolios, lenLatest) == 682);

// A stored component: market '1' Shanghai or '0' Shenzhen, six code
// characters, the weight as a little-endian float (unaligned).
inline constexpr std::size_t kVQStoredStockBytes = 11;

// A component in memory, filled from the 11 stored bytes unchanged.
struct VQStock {
    char market;
    char code[6];
    float weight;
};
static_assert(sizeof(VQStock) == 12);

// The quote server's market type of portfolio pseudo-stocks.
inline constexpr std::uint16_t MARKET_TYPE_PORTFOLIO = 18000;
static_assert(MARKET_TYPE_PORTFOLIO == 0x4650);

// The fixed tail of every component-list key: an underscore and five
// lower-case letters.
inline constexpr char kVQPortfolioKeySuffix[] = "_qmbzh";
static_assert(sizeof(kVQPortfolioKeySuffix) == 7);

// The key of a portfolio's component list: the id's signed decimal digits
// and the suffix, without the terminating zero (7 to 11 bytes for positive ids).
inline std::string VQPortfolioKey(std::int16_t zh_id) {
    char key[20] = {};
    const int n = std::snprintf(key, sizeof key, "%d%s", static_cast<int>(zh_id), kVQPortfolioKeySuffix);
    return std::string(key, n > 0 ? static_cast<std::size_t>(n) : 0);
}
