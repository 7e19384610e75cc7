/*
 * Compares stock codes and converts the names held in fixed-width record fields. Reading goes
 * through boundedText, which stops at a zero byte or at the field's end, because a full field has
 * no terminator. Decoding starts from GBK, and QMBDecodeStockName also tries UTF-8. The name
 * setters end in storeGbkName, which converts the other way.
 */
#include "core/StockRecords.h"

#include "core/QMBStringFunctions.h"
#include "core/QMBTextConvert.h"
#include "platform/TextCodec.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr std::size_t kStockNameBytes = 16;
// A cut can leave at most three bytes of a four-byte GB 18030 or UTF-8 character.
constexpr std::size_t kMaxCutBytes = 3;

std::optional<std::string> asGbk(std::string_view bytes) { return platform::gb18030ToUtf8(bytes); }

std::optional<std::string> asUtf8(std::string_view bytes) {
    if (!platform::isValidUtf8(bytes)) return std::nullopt;
    return std::string(bytes);
}

std::string_view boundedText(const char* bytes, std::size_t max) { return {bytes, strnlen(bytes, max)}; }

// The name in GBK filling the 16-byte field, whole characters only; an
// empty or unconvertible name leaves the field as it was.
int storeGbkName(const char* text, int nLen, char* field) {
    // nLen only has to be positive; the length used comes from strlen, so the text must end in a
    // zero byte.
    if (!text || nLen < 1 || text[0] == '\0') return 0;
    return platform::writeGb18030Field(field, kStockNameBytes, kStockNameBytes, std::string_view(text, std::strlen(text)))
               ? 1
               : 0;
}

}  // namespace

bool QMBSameCodeInfo(const CodeInfo& a, const CodeInfo& b) {
    // Bytes behind a zero byte count too, so two codes that read the same but are padded
    // differently are not equal.
    return a.m_cCodeType == b.m_cCodeType && std::memcmp(a.m_cCode, b.m_cCode, sizeof a.m_cCode) == 0;
}

std::optional<QMBStockNameText> QMBDecodeStockName(const char* pBytes, std::size_t nMax) {
    if (!pBytes) return std::nullopt;
    const std::string_view field = boundedText(pBytes, nMax);
    if (field.empty()) return QMBStockNameText {};
    // GBK comes first, so bytes that are valid in both encodings are read as GBK.
    for (auto decode : {asGbk, asUtf8})
        if (std::optional<std::string> text = decode(field)) return QMBStockNameText {field.size(), std::move(*text)};
    // A 12-byte field that ends in half a character is retried with 11, 10 and 9 bytes, and nBytes
    // then reports the shorter length. A one-byte field has no shorter prefix to try.
    for (auto decode : {asGbk, asUtf8}) {
        for (std::size_t cut = 1; cut <= kMaxCutBytes && cut < field.size(); ++cut) {
            const std::string_view prefix = field.substr(0, field.size() - cut);
            if (std::optional<std::string> text = decode(prefix)) return QMBStockNameText {prefix.size(), std::move(*text)};
        }
    }
    return std::nullopt;
}

std::string_view QMBCodeText(const CodeInfo& code) { return boundedText(code.m_cCode, sizeof code.m_cCode); }

std::string_view StockInitName(const StockInitInfo& record) {
    return boundedText(record.m_cStockName, kStockInitNameBytes);
}

std::string_view StockInitPinyin(const StockInitInfo& record) {
    return boundedText(record.m_cStockName + kStockInitNameBytes, kStockInitPinyinBytes);
}

StockUserInfo StockUserInfoFromInit(const StockInitInfo& record) {
    StockUserInfo stock {};
    stock.m_ciStockCode = record.m_ciStockCode;
    // The record starts zeroed and 12 of its 16 name bytes are filled, so bytes 12-15 stay zero
    // and end even a full name.
    std::memcpy(stock.m_cStockName, record.m_cStockName, kStockInitNameBytes);
    stock.m_lPrevClose = record.m_lPrevClose;
    stock.m_l5DayVol = static_cast<std::uint32_t>(record.m_l5DayVol);
    return stock;
}

QMBCHqDataBuffer GetStockInfoName(StockUserInfo stock) {
    QMBCHqDataBuffer name;
    const std::string_view bytes = boundedText(stock.m_cStockName, kStockNameBytes);
    if (bytes.empty()) return name;
    // One letter and eight double-byte characters need 17 bytes, so a 16-byte field ends in half a
    // character and the second try decodes 15.
    if (!ChangeGBKToUTF8(bytes.data(), static_cast<int>(bytes.size()), &name) && bytes.size() > 1)
        ChangeGBKToUTF8(bytes.data(), static_cast<int>(bytes.size() - 1), &name);
    return name;
}

QMBCHqDataBuffer GetCodeInfoCode(CodeInfo code) {
    QMBCHqDataBuffer text;
    text.CopynStr(code.m_cCode, static_cast<std::int32_t>(sizeof code.m_cCode));
    return text;
}

int SetStockInfoNameEx(const char* text, int nLen, StockUserInfo* pStock) {
    if (!pStock) return 0;
    return storeGbkName(text, nLen, pStock->m_cStockName);
}

int SetStockInfoName(const std::optional<std::string>& text, StockUserInfo* pStock) {
    if (!text || text->empty() || !pStock) return 0;
    return SetStockInfoNameEx(text->c_str(), static_cast<int>(text->size()), pStock);
}

int SetStockInitNameEx(const char* text, int nLen, StockInitInfo* pStock) {
    if (!pStock) return 0;
    return storeGbkName(text, nLen, pStock->m_cStockName);
}

int SetStockInitName(const std::optional<std::string>& text, StockInitInfo* pStock) {
    if (!text || text->empty() || !pStock) return 0;
    return SetStockInitNameEx(text->c_str(), static_cast<int>(text->size()), pStock);
}
