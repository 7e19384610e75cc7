/*
 * Builds the record a pick passes on, zeroing the name from the last whole character onward; an
 * undecodable name is blanked entirely.
 */
#include "quotes/QMBStockQueryRows.h"

#include <cstring>
#include <optional>

StockUserInfo QMBPickedStock(const StockInitInfo& record) {
    StockUserInfo stock = StockUserInfoFromInit(record);
    const std::optional<QMBStockNameText> name = QMBDecodeStockName(record.m_cStockName, kStockInitNameBytes);
    const std::size_t keep = name ? name->nBytes : 0;
    std::memset(stock.m_cStockName + keep, 0, sizeof stock.m_cStockName - keep);
    return stock;
}
