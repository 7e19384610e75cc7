#pragma once
// Records of the code tables: the kind of a security with its trading
// sessions (StockType), the head of a market block (CommBourseInfo), the
// market entry of the initial-data request (ServerCompare) and the slot of a
// current-finance record (FxjCaiWu). They are file and wire formats:
// little-endian, packed with one-byte alignment.
//
// A market block is a CommBourseInfo head, n StockType records, a 4-byte
// code count (signed 16-bit m, 2 reserved bytes) and m 32-byte StockInitInfo
// records: 36 + 80·n + 32·m bytes. MarketBlockView checks one before anyone
// reads it.
#include "core/CodeInfo.h"
#include "core/StockRecords.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#pragma pack(push, 1)

struct StockTypeName {
    char m_szName[20];  // GBK, NUL-padded
};

struct HSTypeTime {
    std::int16_t m_nOpenTime;   // minutes from midnight
    std::int16_t m_nCloseTime;
};

struct HSTypeTime_Unoin {
    std::int16_t m_nAheadOpenTime;
    std::int16_t m_nAheadCloseTime;
    std::int16_t m_nAfterOpenTime;
    std::int16_t m_nAfterCloseTime;
    HSTypeTime m_nTimes[9];
    HSTypeTime m_nPriceDecimal;  // m_nCloseTime: price decimals of the kind (0 or less: not given)
};

struct StockType {
    StockTypeName m_stTypeName;
    std::uint16_t m_nStockType;  // the market type
    std::int16_t m_nTotal;       // codes of this kind in the block
    std::int16_t m_nOffset;
    std::int16_t m_nPriceUnit;
    std::int16_t m_nTotalTime;  // trading minutes of a day
    std::int16_t m_nCurTime;
    union {
        HSTypeTime m_nNewTimes[11];
        HSTypeTime_Unoin m_union;
    };
};

struct CommBourseInfo {
    StockTypeName m_stGroupName;  // the market's name
    std::uint16_t m_nMarketType;
    std::int16_t m_cCount;        // StockType records that follow
    std::int32_t m_lDate;
    std::uint32_t m_dwCRC;        // data version of the block
};

struct ServerCompare {
    std::uint16_t m_cBourse;  // market type
    std::uint16_t m_nAlignment;
    std::uint32_t m_dwCRC;  // data version of the held block
};

// One current-finance record (166 bytes) at the start of a zeroed slot.
struct FxjCaiWu {
    char m_cData[172];
};

#pragma pack(pop)

static_assert(sizeof(HSTypeTime) == 4);
static_assert(sizeof(HSTypeTime_Unoin) == 48);
static_assert(sizeof(StockType) == 80);
static_assert(offsetof(StockType, m_nStockType) == 20 && offsetof(StockType, m_nTotalTime) == 28);
static_assert(offsetof(StockType, m_nNewTimes) == 32 && offsetof(StockType, m_union) == 32);
static_assert(offsetof(StockType, m_union.m_nPriceDecimal) == 76);
static_assert(sizeof(CommBourseInfo) == 32);
static_assert(offsetof(CommBourseInfo, m_dwCRC) == 28);
static_assert(sizeof(ServerCompare) == 8);
static_assert(sizeof(FxjCaiWu) == 172);

inline constexpr std::size_t kMarketBlockHeadBytes = sizeof(CommBourseInfo);
// Head, the code-count word and its reserved word: a block without kinds or codes.
inline constexpr std::size_t kMarketBlockMinBytes = kMarketBlockHeadBytes + 4;

// A market block checked against the bytes that hold it. Pointers point into
// those bytes (the records are packed, so any address will do) and are valid
// while they are.
struct MarketBlockView {
    const char* data = nullptr;
    std::size_t length = 0;  // 36 + 80·n + 32·m
    std::uint16_t marketType = 0;
    std::uint32_t version = 0;
    int typeCount = 0;
    const StockType* types = nullptr;
    int stockCount = 0;
    StockInitInfo* stocks = nullptr;

    const CommBourseInfo* head() const { return reinterpret_cast<const CommBourseInfo*>(data); }

    // The block at the start of bytes when its counts are not negative and
    // its whole length is there; none otherwise. Bytes beyond the block are
    // allowed and not part of it.
    static std::optional<MarketBlockView> Parse(char* bytes, std::size_t available);
    // The same, but the block must fill the bytes exactly.
    static std::optional<MarketBlockView> ParseExact(char* bytes, std::size_t size);
};
