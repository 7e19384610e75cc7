#include "core/StockRecords.h"

#include "core/QMBStringFunctions.h"
#include "core/QMBTextConvert.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr std::size_t kNameBytes = 16;

std::string_view boundedText(const char* bytes, std::size_t max) { return {bytes, strnlen(bytes, max)}; }

// Converts to GBK and writes at most 16 bytes into a 16-byte name field.
int storeGbkName(const char* text, int nLen, char* field) {
    QMBCHqDataBuffer gbk;
    if (!ChangeUTF8ToGBK(text, nLen, &gbk)) return 0;
    std::memset(field, 0, kNameBytes);
    const std::string_view bytes = QMBBufferText(gbk);
    if (bytes.empty()) return 0;
    std::memcpy(field, bytes.data(), std::min(bytes.size(), kNameBytes));
    return 1;
}

}  // namespace

bool QMBSameCodeInfo(const CodeInfo& a, const CodeInfo& b) {
    return a.m_cCodeType == b.m_cCodeType && std::memcmp(a.m_cCode, b.m_cCode, sizeof a.m_cCode) == 0;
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
    std::memcpy(stock.m_cStockName, record.m_cStockName, kStockInitNameBytes);
    stock.m_lPrevClose = record.m_lPrevClose;
    stock.m_l5DayVol = static_cast<std::uint32_t>(record.m_l5DayVol);
    return stock;
}

QMBCHqDataBuffer GetStockInfoName(StockUserInfo stock) {
    QMBCHqDataBuffer name;
    const std::string_view bytes = boundedText(stock.m_cStockName, kNameBytes);
    if (bytes.empty()) return name;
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
