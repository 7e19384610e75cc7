#pragma once
// The trading-time table: for a 16-bit market type, the kind's StockType
// record with its trading sessions, total trading minutes and price
// decimals. Built-in sessions for 16 market families at creation; the
// code-table loader replaces entries with the records the quote server
// sends.
//
// Lookups that miss the exact type fall back to the type with its low nibble
// cleared, then to the family (top nibble). Add refuses a record whose type
// already resolves through that fallback, so the family record 0x5000 is
// added after the specific 0x5xxx records.
#include "core/QMBCHqDataBuffer.h"
#include "market/InitDataRecords.h"

#include <cstdint>
#include <map>
#include <memory>

class QMBStockTypeEx {
public:
    // An empty table, then InitMarketInfo.
    QMBStockTypeEx();

    // Adds the built-in records; a second run changes nothing.
    void InitMarketInfo();
    // Stores the record under its exact type unless Get already finds one.
    void Add(std::unique_ptr<StockType> pType);
    // Stores the record under its exact type, replacing what was there.
    void AddAndReplace(std::unique_ptr<StockType> pType);
    // The record of the type: exact, low nibble cleared, family; or none.
    // The table keeps it.
    const StockType* Get(std::uint16_t nMarketType) const;
    // The clock time ("hh:mm") of a minute index of a two-session market;
    // the buffer is left empty without a record or for an index outside
    // 0..m_nTotalTime.
    static void GetTimeMark(const StockType* pType, int nMinute, QMBCHqDataBuffer* strTimeMark);
    // No sessions are served this way: none, count 0.
    const HSTypeTime* GetTypeTime(std::uint16_t nMarketType, int& nSize) const;

    std::size_t size() const { return m_map.size(); }

    std::int32_t m_lDate = 0;
    std::map<std::uint16_t, std::unique_ptr<StockType>> m_map;
};

// The table of the process; made at start-up before the code-table loader.
extern std::unique_ptr<QMBStockTypeEx> g_pStockTypeEx;
