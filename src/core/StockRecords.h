#pragma once
// The two stock records every list, file and table of the client holds, and
// the free functions that read and write their names and codes.
//
// StockUserInfo (48 bytes) is the record of stock lists, user-stock files and
// chart hosts. StockInitInfo (32 bytes) is the record of the code tables, the
// network search answer and its cache: its 16-byte name area holds the GBK
// name in bytes 0-11 and the pinyin initials in bytes 12-15, so a full
// 12-byte name runs straight into the initials; read the name through
// StockInitName, never as a 16-byte text.
#include "core/CodeInfo.h"
#include "core/QMBCHqDataBuffer.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#pragma pack(push, 1)
struct StockUserInfo {
    CodeInfo m_ciStockCode;
    char m_cStockName[16];  // GBK, zero-padded
    char m_cStockPYJC[16];  // pinyin initials, ASCII, zero-padded
    std::int32_t m_lPrevClose;
    std::uint32_t m_l5DayVol;
};

struct StockInitInfo {
    char m_cStockName[16];  // bytes 0-11 GBK name, 12-15 pinyin initials
    CodeInfo m_ciStockCode;
    std::int32_t m_lPrevClose;
    std::int32_t m_l5DayVol;
};
#pragma pack(pop)

static_assert(sizeof(StockUserInfo) == 48);
static_assert(offsetof(StockUserInfo, m_cStockName) == 8 && offsetof(StockUserInfo, m_lPrevClose) == 40);
static_assert(sizeof(StockInitInfo) == 32);
static_assert(offsetof(StockInitInfo, m_ciStockCode) == 16 && offsetof(StockInitInfo, m_lPrevClose) == 24);

// The name and initials parts of a code-table record's name area.
inline constexpr std::size_t kStockInitNameBytes = 12;
inline constexpr std::size_t kStockInitPinyinBytes = 4;

// Lists that own their records; pointers into them stay valid while the
// record is in the list.
using StockUserInfoList = std::vector<std::unique_ptr<StockUserInfo>>;
using StockInitInfoList = std::vector<std::unique_ptr<StockInitInfo>>;

// Market types every layer names: the Shanghai and Shenzhen stock markets,
// and the family bits.
inline constexpr std::uint16_t kMarketShanghai = 0x1100;
inline constexpr std::uint16_t kMarketShenzhen = 0x1200;
inline constexpr std::uint16_t kMarketFamilyMask = 0xF000;

// The market family (stocks, Hong Kong, futures, …) of a market type.
inline constexpr int MarketFamily(std::uint16_t market) { return market & 0xF000; }
// A Shanghai or Shenzhen index: a stock-family market with an exchange and kind 0 or 0xE.
inline constexpr bool IsShSzIndexMarket(std::uint16_t market) {
    const int kind = market & 0x000F;
    return MarketFamily(market) == 0x1000 && (market & 0x0F00) != 0 && (kind == 0 || kind == 0xE);
}

// Type and all six code characters equal.

bool QMBSameCodeInfo(const CodeInfo& a, const CodeInfo& b);
// The code characters up to the first zero byte, at most six.
std::string_view QMBCodeText(const CodeInfo& code);
// The GBK name bytes of a code-table record (up to the first zero byte, at
// most 12) and its initials (up to the first zero byte, at most 4).
std::string_view StockInitName(const StockInitInfo& record);
std::string_view StockInitPinyin(const StockInitInfo& record);
// A stock-list record of a code-table record: its code, its 12 name bytes
// (the initials stay out of the name), empty initials, previous close and
// five-day volume.
StockUserInfo StockUserInfoFromInit(const StockInitInfo& record);

// A name field's text and the bytes it was decoded from.
struct QMBStockNameText {
    std::size_t nBytes = 0;
    std::string text;  // UTF-8
};
// The name held in the first nMax bytes (up to the first zero byte): GBK,
// else UTF-8; when neither decodes whole, the longest prefix that ends on a
// whole character, GBK before UTF-8 (a fixed-width field may cut its last
// character). An empty field gives an empty text; none when no prefix of at
// most three bytes less decodes.
std::optional<QMBStockNameText> QMBDecodeStockName(const char* pBytes, std::size_t nMax);

// The name as UTF-8: the name bytes up to the first zero byte (at most 16)
// decoded from GBK; when that fails, the same bytes less the last one (a
// double-byte character cut by the field's end).
QMBCHqDataBuffer GetStockInfoName(StockUserInfo stock);
// The 6 code characters, up to the first zero byte.
QMBCHqDataBuffer GetCodeInfoCode(CodeInfo code);
// Stores UTF-8 text as the GBK name (16 bytes, zero-filled). 0, record
// untouched, when the text does not convert; 0 with the name cleared when the
// converted text is empty; 1 when stored.
int SetStockInfoNameEx(const char* text, int nLen, StockUserInfo* pStock);
// 0 when the text or the record is absent (or the text is empty); else
// SetStockInfoNameEx.
int SetStockInfoName(const std::optional<std::string>& text, StockUserInfo* pStock);
// The same for the 16-byte name area of a code-table record.
int SetStockInitNameEx(const char* text, int nLen, StockInitInfo* pStock);
int SetStockInitName(const std::optional<std::string>& text, StockInitInfo* pStock);
