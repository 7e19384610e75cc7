#pragma once
// The rows of the stock lists: QMBUserNewReportData for the stock list
// engine, QMBUserReportData for the scrolling report.
#include "core/QMBCHqDataBuffer.h"
#include "core/StockRecords.h"
#include "market/QuoteRecords.h"

#include <cstdint>
#include <memory>

class QMBUserNewReportData {
public:
    QMBUserNewReportData() = default;  // init and initAndEmpty: all zero, no real-time block
    QMBUserNewReportData(const QMBUserNewReportData&) = delete;
    QMBUserNewReportData& operator=(const QMBUserNewReportData&) = delete;

    // Clears the stock, the other data and the sort value; frees the block.
    void UserNewReportData_();
    // Frees the real-time block and makes a new zeroed one.
    void Data(std::int32_t nCount);
    QMBCHqDataBuffer GetStockName() const;
    QMBCHqDataBuffer GetStockCode() const;
    // Code, the 12 name bytes (the rest of the name field cleared), previous
    // close and five-day volume; the pinyin initials stay.
    void SetStockInitInfo(StockInitInfo info);
    void SetStockInfo(StockUserInfo info) { Stock = info; }
    void SetPreClose(std::int32_t lPrevClose) { Stock.m_lPrevClose = lPrevClose; }
    // Another code clears the whole stock first; the same code changes nothing.
    void SetStockCode(CodeInfo code);
    void SetStockOtherData(StockOtherData other) { m_othData = other; }
    // With a real-time block: clears it and copies in the record of the row's
    // market (nLen must cover it; a shorter record leaves the block cleared).
    void SetShareRealTimeData(const char* pRecord, std::int32_t nLen);
    bool IsStock() const { return Stock.m_lPrevClose != 0; }
    void SetSortValue(double value) { m_SortData = value; }
    double GetSortValue() const { return m_SortData; }
    void Delete() { pShare.reset(); }
    void Empty();

    StockUserInfo Stock{};
    StockOtherData m_othData{};
    std::unique_ptr<ShareRealTimeData> pShare;
    double m_SortData = 0;
};

class QMBUserReportData {
public:
    QMBUserReportData() = default;  // all zero, no values
    QMBUserReportData(const QMBUserReportData&) = delete;
    QMBUserReportData& operator=(const QMBUserReportData&) = delete;

    // Clears the stock; frees the values.
    void UserReportData_();
    // Frees the values and makes nCount zeroed ones (none for 0 or fewer).
    void Data(std::int32_t nCount);
    QMBCHqDataBuffer GetStockName() const;
    QMBCHqDataBuffer GetStockCode() const;
    void SetStockInitInfo(StockInitInfo info);
    void SetStockInfo(StockUserInfo info) { Stock = info; }
    void SetPreClose(std::int32_t lPrevClose) { Stock.m_lPrevClose = lPrevClose; }
    void SetStockCode(CodeInfo code);
    bool IsStock() const { return Stock.m_lPrevClose != 0; }
    void Delete();
    void Empty();

    StockUserInfo Stock{};
    std::unique_ptr<std::int32_t[]> pValue;
    std::int32_t m_nValueCount = 0;
};
