/*
 * Fills the rows of the stock lists: a stock's identity plus either one real-time record or an
 * array of sort values. Both row types share the helpers that replace the identity, and allocate
 * their block in Data without throwing, so the block can be absent afterwards.
 */
#include "market/ReportRows.h"

#include "core/QMBCMacFilePath.h"
#include "market/QMBCCommRealUnPack.h"

#include <cstring>
#include <new>
#include <string>

namespace {

// The row keeps its own initials; the record's stay out of the name.
void copyInitInfo(StockUserInfo& stock, const StockInitInfo& info) {
    // The whole record is replaced, so the initials are copied into the new one before the
    // assignment would overwrite them.
    StockUserInfo fromTable = StockUserInfoFromInit(info);
    std::memcpy(fromTable.m_cStockPYJC, stock.m_cStockPYJC, sizeof stock.m_cStockPYJC);
    stock = fromTable;
}

// The same code leaves the name and other details alone; a different one clears them all, so they
// cannot stay attached to the wrong stock.
void setCode(StockUserInfo& stock, const CodeInfo& code) {
    if (QMBSameCodeInfo(stock.m_ciStockCode, code)) return;
    stock = StockUserInfo{};
    stock.m_ciStockCode = code;
}

}  // namespace

void QMBUserNewReportData::UserNewReportData_() {
    Stock = StockUserInfo{};
    m_othData = StockOtherData{};
    m_SortData = 0;
    pShare.reset();
}

// The count is ignored, as this row holds a single zeroed record.
void QMBUserNewReportData::Data(std::int32_t) {
    Delete();
    pShare.reset(new (std::nothrow) ShareRealTimeData{});
}

QMBCHqDataBuffer QMBUserNewReportData::GetStockName() const { return GetStockInfoName(Stock); }

QMBCHqDataBuffer QMBUserNewReportData::GetStockCode() const { return GetCodeInfoCode(Stock.m_ciStockCode); }

void QMBUserNewReportData::SetStockInitInfo(StockInitInfo info) { copyInitInfo(Stock, info); }

void QMBUserNewReportData::SetStockCode(CodeInfo code) { setCode(Stock, code); }

// Needs Data to have made the block and the stock code to be set, since the code decides the
// record size. The block is zeroed before the checks, so a missing or short record leaves zeros,
// not the previous values.
void QMBUserNewReportData::SetShareRealTimeData(const char* pRecord, std::int32_t nLen) {
    if (!pShare) return;
    *pShare = ShareRealTimeData{};
    const CodeInfo code = Stock.m_ciStockCode;
    const int size = QMBCCommRealUnPack::GetStructSize(&code, 0);
    if (!pRecord || size <= 0) return;
    if (nLen < size) {
        QMBCMacFilePath::WriteLog("real-time record of " + std::to_string(nLen) + " bytes dropped: its market needs " +
                                  std::to_string(size));
        return;
    }
    std::memcpy(pShare.get(), pRecord, static_cast<std::size_t>(size));
}

void QMBUserNewReportData::Empty() {
    Delete();
    UserNewReportData_();
}

void QMBUserReportData::UserReportData_() {
    Stock = StockUserInfo{};
    Delete();
}

void QMBUserReportData::Data(std::int32_t nCount) {
    Delete();
    if (nCount <= 0) return;
    pValue.reset(new (std::nothrow) std::int32_t[static_cast<std::size_t>(nCount)]());
    // The count stays 0 when the allocation fails, so it never exceeds what pValue holds.
    if (pValue) m_nValueCount = nCount;
}

QMBCHqDataBuffer QMBUserReportData::GetStockName() const { return GetStockInfoName(Stock); }

QMBCHqDataBuffer QMBUserReportData::GetStockCode() const { return GetCodeInfoCode(Stock.m_ciStockCode); }

void QMBUserReportData::SetStockInitInfo(StockInitInfo info) { copyInitInfo(Stock, info); }

void QMBUserReportData::SetStockCode(CodeInfo code) { setCode(Stock, code); }

void QMBUserReportData::Delete() {
    pValue.reset();
    m_nValueCount = 0;
}

void QMBUserReportData::Empty() {
    Delete();
    UserReportData_();
}
