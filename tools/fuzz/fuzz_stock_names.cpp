// The names the stock search takes from server records under arbitrary
// bytes. Input: a network search answer. Every record's name, read from 12
// or 16 bytes, must come from a prefix of its field and be valid UTF-8, and
// a picked stock must keep only the bytes its name was read from.
#include "market/CodeTableFormats.h"
#include "platform/TextCodec.h"
#include "quotes/QMBStockQueryRows.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

void check(bool condition) {
    if (!condition) std::abort();
}

void checkName(const char* field, std::size_t max) {
    const std::optional<QMBStockNameText> name = QMBDecodeStockName(field, max);
    if (!name) return;
    check(name->nBytes <= strnlen(field, max));
    check(platform::isValidUtf8(name->text));
    check(name->nBytes > 0 || name->text.empty());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    for (const StockInitInfo* record : ScanNetSearchAnswer(bytes.data(), bytes.size())) {
        checkName(record->m_cStockName, kStockInitNameBytes);
        checkName(record->m_cStockName, sizeof record->m_cStockName);
        const StockUserInfo stock = QMBPickedStock(*record);
        const std::optional<QMBStockNameText> name = QMBDecodeStockName(record->m_cStockName, kStockInitNameBytes);
        const std::size_t kept = name ? name->nBytes : 0;
        check(std::memcmp(stock.m_cStockName, record->m_cStockName, kept) == 0);
        for (std::size_t i = kept; i < sizeof stock.m_cStockName; ++i) check(stock.m_cStockName[i] == 0);
        check(std::memcmp(&stock.m_ciStockCode, &record->m_ciStockCode, sizeof stock.m_ciStockCode) == 0);
    }
    // The whole input as one name field.
    checkName(bytes.data(), bytes.size());
    return 0;
}
