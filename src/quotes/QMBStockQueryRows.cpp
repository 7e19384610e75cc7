#include "quotes/QMBStockQueryRows.h"

#include "platform/TextCodec.h"

#include <cstring>
#include <string_view>

namespace {

// A cut can leave at most three bytes of a four-byte GB 18030 or UTF-8 character.
constexpr std::size_t kMaxCutBytes = 3;

std::optional<std::string> asGbk(std::string_view bytes) { return platform::gb18030ToUtf8(bytes); }

std::optional<std::string> asUtf8(std::string_view bytes) {
    if (!platform::isValidUtf8(bytes)) return std::nullopt;
    return std::string(bytes);
}

}  // namespace

std::optional<QMBStockNameText> QMBDecodeStockName(const char* pBytes, std::size_t nMax) {
    if (!pBytes) return std::nullopt;
    const std::string_view field(pBytes, strnlen(pBytes, nMax));
    if (field.empty()) return QMBStockNameText {};
    for (auto decode : {asGbk, asUtf8})
        if (std::optional<std::string> text = decode(field)) return QMBStockNameText {field.size(), std::move(*text)};
    for (auto decode : {asGbk, asUtf8}) {
        for (std::size_t cut = 1; cut <= kMaxCutBytes && cut < field.size(); ++cut) {
            const std::string_view prefix = field.substr(0, field.size() - cut);
            if (std::optional<std::string> text = decode(prefix)) return QMBStockNameText {prefix.size(), std::move(*text)};
        }
    }
    return std::nullopt;
}

StockUserInfo QMBPickedStock(const StockInitInfo& record) {
    StockUserInfo stock = StockUserInfoFromInit(record);
    const std::optional<QMBStockNameText> name = QMBDecodeStockName(record.m_cStockName, kStockInitNameBytes);
    const std::size_t keep = name ? name->nBytes : 0;
    std::memset(stock.m_cStockName + keep, 0, sizeof stock.m_cStockName - keep);
    return stock;
}
