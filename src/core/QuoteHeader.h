#pragma once
// The quote protocol's request header, answer head and type codes: shared by
// the connections (login, heartbeat, composite and compressed answers,
// automatic push) and the quote session above them. Little-endian, packed
// with one-byte alignment.
#include "core/CodeInfo.h"

#include <cstdint>

// Quote type codes (AskData::m_nType, DataHead::m_nType).
inline constexpr std::uint16_t HQ_INIT_DATA = 0x0101;
inline constexpr std::uint16_t HQ_LOGIN = 0x0122;
inline constexpr std::uint16_t HQ_REALTIME = 0x0201;
inline constexpr std::uint16_t HQ_RANKING = 0x0203;
inline constexpr std::uint16_t HQ_COMBINED_RANKING = 0x0205;
inline constexpr std::uint16_t HQ_NO_DATA = 0x0206;
inline constexpr std::uint16_t HQ_TREND = 0x0301;
inline constexpr std::uint16_t HQ_TREND_EX = 0x0303;
inline constexpr std::uint16_t HQ_HIS_TREND = 0x0304;
inline constexpr std::uint16_t HQ_HIS_TREND_INDEX = 0x0309;
inline constexpr std::uint16_t HQ_DAY_DATA = 0x040A;
inline constexpr std::uint16_t HQ_SERVER_FILE = 0x0505;
inline constexpr std::uint16_t HQ_REALINFO_LIST = 0x050A;
inline constexpr std::uint16_t HQ_REALINFO_CONTENT = 0x050B;
inline constexpr std::uint16_t HQ_FINANCE = 0x050C;
inline constexpr std::uint16_t HQ_FUTURES_DATA = 0x060B;
inline constexpr std::uint16_t HQ_TICKS = 0x060C;
inline constexpr std::uint16_t HQ_INDEX_TREND_MAIN = 0x0702;
inline constexpr std::uint16_t HQ_INDEX_TREND = 0x0703;
inline constexpr std::uint16_t HQ_INDEX_TREND_V3 = 0x0704;
inline constexpr std::uint16_t HQ_INDEX_TREND_V4 = 0x0705;
inline constexpr std::uint16_t HQ_INDEX_TREND_V5 = 0x0706;
inline constexpr std::uint16_t HQ_BLOCK_FILE = 0x0708;
inline constexpr std::uint16_t HQ_MARKET_INFO = 0x0709;
inline constexpr std::uint16_t HQ_CURRENT_FINANCE = 0x0811;
inline constexpr std::uint16_t HQ_HEARTBEAT = 0x0905;
inline constexpr std::uint16_t HQ_AUTO_PUSH = 0x0A01;
inline constexpr std::uint16_t HQ_FIND_CODE = 0x0D02;
inline constexpr std::uint16_t HQ_NEXT_STOCK = 0x0E01;
inline constexpr std::uint16_t HQ_ZIP_DATA = 0x8001;
inline constexpr std::uint16_t HQ_COMPOSITE = 0x8FFE;

#pragma pack(push, 1)

struct HSPrivateKey {
    CodeInfo m_pCode;
};

// The request header; declared with room for one code.
struct AskData {
    std::uint16_t m_nType;
    std::uint8_t m_nIndex;
    union {
        struct {
            std::uint8_t m_cNotEmptyPacket : 2;
            std::uint8_t m_cOperator : 6;
        };
        std::uint8_t m_cSrv;
    };
    std::int32_t m_lKey;
    HSPrivateKey m_nPrivateKey;
    std::int16_t m_nSize;
    std::uint16_t m_nOption;
    CodeInfo m_pCode[1];
};

// The answer head: the first 16 bytes of the request as the server echoes them.
struct DataHead {
    std::uint16_t m_nType;
    std::uint8_t m_nIndex;
    union {
        struct {
            std::uint8_t m_cNotEmptyPacket : 2;
            std::uint8_t m_cOperator : 6;
        };
        std::uint8_t m_cSrv;
    };
    std::int32_t m_lKey;
    HSPrivateKey m_nPrivateKey;
};

#pragma pack(pop)

static_assert(sizeof(HSPrivateKey) == 8);
static_assert(sizeof(AskData) == 28, "20 header bytes and room for one code");
static_assert(sizeof(DataHead) == 16);
