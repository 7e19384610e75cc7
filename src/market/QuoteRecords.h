#pragma once
// Binary records of the quote protocol: real-time items with their
// per-market records and the other records the quote session keeps (the
// request header, answer head and type codes are in core/QuoteHeader.h).
// Little-endian, packed with one-byte alignment; GBK text fields are fixed
// width and not NUL-terminated when full. Read them with ByteReader, write them with ByteWriter.
#include "core/CodeInfo.h"
#include "core/QuoteHeader.h"

#include <cstddef>
#include <cstdint>
#include <memory>

#pragma pack(push, 1)

struct StockOtherDataDetailTime {
    std::uint16_t m_nTime;
    std::uint16_t m_nSecond;
};

struct StockOtherData {
    union {
        std::uint32_t m_nTimeOld;
        std::uint16_t m_nTime;
        StockOtherDataDetailTime m_sDetailTime;
    };
    std::uint32_t m_lCurrent;
    std::uint32_t m_lOutside;
    std::uint32_t m_lInside;
    union {
        std::uint32_t m_lKaiCang;
        std::uint32_t m_lPreClose;
    };
    union {
        std::uint32_t m_rate_status;
        std::uint32_t m_lPingCang;
        std::int32_t m_lSortValue;
    };
};

struct HSStockRealTime {
    std::int32_t m_lOpen;
    std::int32_t m_lMaxPrice;
    std::int32_t m_lMinPrice;
    std::int32_t m_lNewPrice;
    std::uint32_t m_lTotal;
    float m_fAvgPrice;
    std::int32_t m_lBuyPrice1;
    std::uint32_t m_lBuyCount1;
    std::int32_t m_lBuyPrice2;
    std::uint32_t m_lBuyCount2;
    std::int32_t m_lBuyPrice3;
    std::uint32_t m_lBuyCount3;
    std::int32_t m_lBuyPrice4;
    std::uint32_t m_lBuyCount4;
    std::int32_t m_lBuyPrice5;
    std::uint32_t m_lBuyCount5;
    std::int32_t m_lSellPrice1;
    std::uint32_t m_lSellCount1;
    std::int32_t m_lSellPrice2;
    std::uint32_t m_lSellCount2;
    std::int32_t m_lSellPrice3;
    std::uint32_t m_lSellCount3;
    std::int32_t m_lSellPrice4;
    std::uint32_t m_lSellCount4;
    std::int32_t m_lSellPrice5;
    std::uint32_t m_lSellCount5;
    std::int32_t m_nHand;
    std::int32_t m_lNationalDebtRatio;
};

struct HSIndexRealTime {
    std::int32_t m_lOpen;
    std::int32_t m_lMaxPrice;
    std::int32_t m_lMinPrice;
    std::int32_t m_lNewPrice;
    std::uint32_t m_lTotal;
    float m_fAvgPrice;
    std::int16_t m_nRiseCount;
    std::int16_t m_nFallCount;
    std::int32_t m_nTotalStock1;
    std::uint32_t m_lBuyCount;
    std::uint32_t m_lSellCount;
    std::int16_t m_nType;
    std::int16_t m_nLead;
    std::int16_t m_nRiseTrend;
    std::int16_t m_nFallTrend;
    union {
        std::int16_t m_nNo2[5];
        std::uint32_t m_lPreClose;
    };
    std::int16_t m_nTotalStock2;
    std::int32_t m_lADL;
    std::int32_t m_lNo3[3];
    std::int32_t m_nHand;
};

struct HSHKStockRealTime {
    std::int32_t m_lOpen;
    std::int32_t m_lMaxPrice;
    std::int32_t m_lMinPrice;
    std::int32_t m_lNewPrice;
    std::uint32_t m_lTotal;
    float m_fAvgPrice;
    std::int32_t m_lBuyPrice;
    std::int32_t m_lSellPrice;
    union {
        std::int32_t m_lYield;
        std::int32_t m_lOverFlowPrice;
    };
    std::int32_t m_lBuyCount1;
    std::int32_t m_lBuyCount2;
    std::int32_t m_lBuyCount3;
    std::int32_t m_lBuyCount4;
    std::int32_t m_lBuyCount5;
    std::int32_t m_lSellCount1;
    std::int32_t m_lSellCount2;
    std::int32_t m_lSellCount3;
    std::int32_t m_lSellCount4;
    std::int32_t m_lSellCount5;
    std::uint16_t m_lSellOrder1;
    std::uint16_t m_lSellOrder2;
    std::uint16_t m_lSellOrder3;
    std::uint16_t m_lSellOrder4;
    std::uint16_t m_lSellOrder5;
    std::uint16_t m_lBuyOrder1;
    std::uint16_t m_lBuyOrder2;
    std::uint16_t m_lBuyOrder3;
    std::uint16_t m_lBuyOrder4;
    std::uint16_t m_lBuyOrder5;
    std::int32_t m_lIEP;
    std::int32_t m_lIEV;
    std::int32_t m_lMatchType;
};

// One level (1 to 5) of a side of the Hong Kong book: the count at the level
// and the number of orders behind it; a level outside 1..5 is empty.
struct HongKongBookLevel {
    std::int32_t count;
    std::uint16_t orders;
};
inline HongKongBookLevel HongKongLevelOf(const HSHKStockRealTime& hk, bool buy, int level) {
    switch (level) {
    case 1: return buy ? HongKongBookLevel{hk.m_lBuyCount1, hk.m_lBuyOrder1} : HongKongBookLevel{hk.m_lSellCount1, hk.m_lSellOrder1};
    case 2: return buy ? HongKongBookLevel{hk.m_lBuyCount2, hk.m_lBuyOrder2} : HongKongBookLevel{hk.m_lSellCount2, hk.m_lSellOrder2};
    case 3: return buy ? HongKongBookLevel{hk.m_lBuyCount3, hk.m_lBuyOrder3} : HongKongBookLevel{hk.m_lSellCount3, hk.m_lSellOrder3};
    case 4: return buy ? HongKongBookLevel{hk.m_lBuyCount4, hk.m_lBuyOrder4} : HongKongBookLevel{hk.m_lSellCount4, hk.m_lSellOrder4};
    case 5: return buy ? HongKongBookLevel{hk.m_lBuyCount5, hk.m_lBuyOrder5} : HongKongBookLevel{hk.m_lSellCount5, hk.m_lSellOrder5};
    default: return {0, 0};
    }
}

struct HSQHRealTime {
    std::int32_t m_lOpen;
    std::int32_t m_lMaxPrice;
    std::int32_t m_lMinPrice;
    std::int32_t m_lNewPrice;
    std::uint32_t m_lTotal;
    std::int32_t m_lChiCangLiang;
    std::int32_t m_lBuyPrice1;
    std::int32_t m_lBuyCount1;
    std::int32_t m_lSellPrice1;
    std::int32_t m_lSellCount1;
    std::int32_t m_lPreJieSuanPrice;
    std::int32_t m_lJieSuanPrice;
    std::int32_t m_lCurrentCLOSE;
    std::int32_t m_lHIS_HIGH;
    std::int32_t m_lHIS_LOW;
    std::int32_t m_lUPPER_LIM;
    std::int32_t m_lLOWER_LIM;
    std::int32_t m_nHand;
    std::int32_t m_lPreCloseChiCang;
    std::int32_t m_lLongPositionOpen;
    std::int32_t m_lLongPositionFlat;
    std::int32_t m_lNominalOpen;
    std::int32_t m_lNominalFlat;
    std::int32_t m_lPreClose;
};

struct HSWHRealTime {
    std::int32_t m_lOpen;
    std::int32_t m_lMaxPrice;
    std::int32_t m_lMinPrice;
    std::int32_t m_lNewPrice;
    std::int32_t m_lBuyPrice;
    std::int32_t m_lSellPrice;
};

struct HSQHRealTime_Min {
    std::int32_t m_lOpen;
    std::int32_t m_lMaxPrice;
    std::int32_t m_lMinPrice;
    std::int32_t m_lNewPrice;
    std::uint32_t m_lTotal;
    std::int32_t m_lChiCangLiang;
    std::int32_t m_lBuyPrice1;
    std::int32_t m_lBuyCount1;
    std::int32_t m_lSellPrice1;
    std::int32_t m_lSellCount1;
    std::int32_t m_lPreJieSuanPrice;
};

union ShareRealTimeData {
    HSStockRealTime m_nowData;
    HSStockRealTime m_stStockData;
    HSIndexRealTime m_indData;
    HSHKStockRealTime m_hkData;
    HSQHRealTime m_qhData;
    HSWHRealTime m_whData;
    HSQHRealTime_Min m_qhMin;
};

// One real-time item at its largest; on the wire the market-specific part is
// only as long as QMBCCommRealUnPack::GetStructSize says.
struct CommRealTimeData {
    CodeInfo m_ciStockCode;
    StockOtherData m_othData;
    ShareRealTimeData m_cNowData;
};

struct StockTickDetailTime {
    std::int8_t m_nBuyOrSell;
    std::int8_t m_nSecond;
};

struct StockTick {
    std::int16_t m_nTime;
    union {
        std::int16_t m_nBuyOrSellOld;
        std::int8_t m_nBuyOrSell;
        StockTickDetailTime m_sDetailTime;
    };
    std::int32_t m_lNewPrice;
    std::uint32_t m_lCurrent;
    std::int32_t m_lBuyPrice;
    std::int32_t m_lSellPrice;
    std::uint32_t m_nChiCangLiang;
};

struct IndexNowData_Disp {
    std::int32_t m_lANewPrice;
    std::int32_t m_lBNewPrice;
    HSIndexRealTime m_indData;
};

struct HisFinanceData {
    std::int32_t m_nDate;
    float m_fFinanceData[39];
};

struct ReqDayData {
    std::int16_t m_nPeriodNum;
    std::uint16_t m_nSize;
    std::int32_t m_lBeginPosition;
    std::uint16_t m_nDay;
    std::int16_t m_cPeriod;
    CodeInfo m_ciCode;
};

// One K-line bar: date (yyyymmdd for day bars), prices in the market's
// unit, amount, volume and a flag word.
struct StockCompDayDataEx {
    std::uint32_t m_lDate;
    std::int32_t m_lOpenPrice;
    std::int32_t m_lMaxPrice;
    std::int32_t m_lMinPrice;
    std::int32_t m_lClosePrice;
    std::int32_t m_lMoney;
    std::uint32_t m_lTotal;
    std::int32_t m_lNationalDebtRatio;
};

#pragma pack(pop)

static_assert(offsetof(AskData, m_lKey) == 4 && offsetof(AskData, m_nPrivateKey) == 8);
static_assert(offsetof(AskData, m_nSize) == 16 && offsetof(AskData, m_nOption) == 18);
static_assert(offsetof(AskData, m_pCode) == 20);
static_assert(sizeof(StockOtherData) == 24);
static_assert(sizeof(HSStockRealTime) == 112);
static_assert(offsetof(HSStockRealTime, m_lSellPrice1) == 64 && offsetof(HSStockRealTime, m_nHand) == 104);
static_assert(sizeof(HSIndexRealTime) == 80);
static_assert(offsetof(HSIndexRealTime, m_nNo2) == 48 && offsetof(HSIndexRealTime, m_nTotalStock2) == 58);
static_assert(offsetof(HSIndexRealTime, m_lADL) == 60 && offsetof(HSIndexRealTime, m_nHand) == 76);
static_assert(sizeof(HSHKStockRealTime) == 108);
static_assert(offsetof(HSHKStockRealTime, m_lSellOrder1) == 76 && offsetof(HSHKStockRealTime, m_lIEP) == 96);
static_assert(sizeof(HSQHRealTime) == 96);
static_assert(offsetof(HSQHRealTime, m_nHand) == 68);
static_assert(sizeof(HSWHRealTime) == 24);
static_assert(sizeof(HSQHRealTime_Min) == 44);
static_assert(sizeof(ShareRealTimeData) == 112);
static_assert(sizeof(CommRealTimeData) == 144);
static_assert(offsetof(CommRealTimeData, m_cNowData) == 32);
static_assert(sizeof(StockTick) == 24);
static_assert(sizeof(IndexNowData_Disp) == 88);
static_assert(sizeof(HisFinanceData) == 160);
static_assert(sizeof(ReqDayData) == 20);
static_assert(sizeof(StockCompDayDataEx) == 32);

// The packet index of quote requests: a process-wide 8-bit counter, 0 at start.
extern std::uint8_t yyyPacketIndex;
// With 1: steps the counter (255 wraps to 0) and returns the new value; with
// anything else: the current value.
std::uint8_t QMBPacketIndex(int nAdd);

// A one-code request of the declared 28 bytes: the head (operator byte 0)
// and the code at 20. None and length -1 when no memory is left.
std::unique_ptr<char[]> QMBOneCodeRequest(std::uint16_t nType, std::uint8_t nIndex, std::int32_t lKey,
                                          const CodeInfo& privateKey, std::int16_t nSize, std::uint16_t nOption,
                                          const CodeInfo& code, std::int32_t& lRetLen);

// The market layer's globals as a new process has them (the code-table
// loader, the market tables, the push owner, the shown page, the host
// object, the user-stock and recent lists, the chart object makers, the
// object counter, the packet index), then the layers below.
void ResetMarketGlobals();
