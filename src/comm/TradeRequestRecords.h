#pragma once
// The input records of the trade login, paged query and order requests. The
// trade screens fill them and hand them to the request writer, which reads
// their fields as written here. Text fields are fixed-size, NUL-padded byte
// arrays; fill them only through SetRecordField, which always leaves a
// terminating zero byte.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <type_traits>

// Stores text into a fixed field: cut to N - 1 bytes, the rest zeroed.
template <std::size_t N>
void SetRecordField(char (&field)[N], std::string_view text) {
    static_assert(N > 0);
    const std::size_t n = text.size() < N - 1 ? text.size() : N - 1;
    std::memset(field, 0, N);
    if (n > 0) std::memcpy(field, text.data(), n);
}

// The text of a field up to its first zero byte, never past the field.
template <std::size_t N>
std::string_view RecordFieldText(const char (&field)[N]) {
    return std::string_view(field, ::strnlen(field, N));
}

// The trade login record.
struct JYLoginData {
    static constexpr std::size_t kTextSize = 64;

    std::int32_t m_nKey;             // requester key of the sender (platform::RequesterKeys)
    char m_accountType[kTextSize];   // "accounttype="
    char m_account[kTextSize];       // "account="
    char m_cellIndex[kTextSize];     // branch code, "YybCode="
    char m_strPwd[kTextSize];        // "password="
    char m_strCommPwd[kTextSize];    // "ComPassword="
    char m_strDtPwd[kTextSize];      // "DtPassword="
    std::int32_t m_nDirection;       // not read by the request writer
    std::int32_t m_nLoginType;       // 4 futures (Action 101), 16 margin (104), else stock (100)
    std::int32_t m_nPassType;        // 1 adds "Direction=1", 16 "Direction=0", else nothing
    std::int32_t m_nAccountType;     // not read by the request writer
    std::int32_t m_nChange;          // not read by the request writer
};

// The paged-query record.
struct GetQuestInfo {
    static constexpr std::size_t kActionSize = 32;

    std::int32_t m_nKey;             // requester key of the query (platform::RequesterKeys)
    char m_action[kActionSize];      // the action number as text
    std::int32_t m_nBegDate;         // yyyymmdd, dated queries only
    std::int32_t m_nEndDate;         // yyyymmdd, dated queries only
    std::int32_t m_nStartPos;
    std::int32_t m_nMaxCount;
    std::int32_t m_nVolume;
    std::int32_t m_nKind;            // 2 selects the margin header
};

// The order record.
struct JYBuyData {
    static constexpr std::size_t kTextSize = 64;
    static constexpr std::size_t kNumberSize = 20;
    static constexpr std::size_t kShortSize = 10;

    std::int32_t m_nKey;                 // requester key of the order panel (platform::RequesterKeys)
    char m_stockCode[kTextSize];         // "StockCode="
    char m_accountType[kTextSize];       // "WTAccountType="
    char m_account[kTextSize];           // "WTAccount=", also "STOCKACCOUNT="
    char m_price[kNumberSize];           // "Price="
    char m_volume[kNumberSize];          // "Volume="
    std::int32_t m_nNeedCheck;           // "NeedCheck="
    char m_priceType[kShortSize];        // "PRICETYPE=" or "CREDITTYPE="
    char m_reserved[kShortSize];         // not read by the request writer
    char m_conferNo[kShortSize];         // "CONFERNO="
    char m_oppoSeatNo[kShortSize];       // "OPPOSEATNO="
    std::int32_t m_nKind;                // 2 to 8 special orders, else the ordinary order
};

// Plain records: `JYLoginData data{};` starts one with every byte zero, as
// the screens fill them.
static_assert(std::is_trivially_copyable_v<JYLoginData> && std::is_standard_layout_v<JYLoginData>);
static_assert(std::is_trivially_copyable_v<GetQuestInfo> && std::is_standard_layout_v<GetQuestInfo>);
static_assert(std::is_trivially_copyable_v<JYBuyData> && std::is_standard_layout_v<JYBuyData>);
static_assert(sizeof(JYLoginData) == 408);
static_assert(sizeof(GetQuestInfo) == 60);
static_assert(sizeof(JYBuyData) == 284);
