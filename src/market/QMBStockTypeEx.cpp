/*
 * Holds one StockType record per market type and turns a minute index of the trading day into
 * clock time. The constructor loads the built-in sessions through Add, which respects what is
 * already found, while AddAndReplace overwrites. Both store under the exact type, and Get widens
 * the search on reading. Records belong to the map, and callers only borrow them.
 */
#include "market/QMBStockTypeEx.h"

std::unique_ptr<QMBStockTypeEx> g_pStockTypeEx;

namespace {

constexpr int kMinutesPerHour = 60;
constexpr int kHoursPerDay = 24;
constexpr std::uint16_t kStockTypeExLowNibble = 0x000F;

// Times are minutes after midnight: 570 is 09:30. The total is the sum of both sessions, as in
// (690 - 570) + (900 - 780) = 240. A session over midnight is split into one ending at 1440 and
// one starting at 0.
struct BuiltIn {
    std::uint16_t type;
    std::int16_t morningOpen, morningClose, afternoonOpen, afternoonClose;
    std::int16_t totalMinutes;
};

// In the order they are added; the repeated 0x5600 is refused.
constexpr BuiltIn kBuiltIn[] = {
    {0x1000, 570, 690, 780, 900, 240},  {0x4500, 555, 690, 780, 915, 270},  {0x4000, 540, 690, 810, 900, 240},
    {0x5110, 930, 1440, 0, 90, 600},    {0x5180, 1290, 1440, 0, 330, 480},  {0x5270, 539, 1440, 0, 539, 1440},
    {0x5600, 480, 1440, 0, 480, 1440},  {0x8000, 480, 1440, 0, 480, 1440},  {0x5600, 480, 1440, 0, 480, 1440},
    {0x5500, 480, 1440, 0, 480, 1440},  {0x5400, 360, 1440, 0, 360, 1440},  {0x5B00, 480, 1440, 0, 480, 1440},
    {0x5700, 420, 1440, 0, 420, 1440},  {0x5300, 360, 1440, 0, 360, 1440},  {0x5800, 420, 1440, 0, 420, 1440},
    {0x5900, 300, 1440, 0, 300, 1440},  {0x5000, 300, 1440, 0, 300, 1440},
};

}  // namespace

QMBStockTypeEx::QMBStockTypeEx() { InitMarketInfo(); }

void QMBStockTypeEx::InitMarketInfo() {
    for (const BuiltIn& b : kBuiltIn) {
        auto record = std::make_unique<StockType>();
        *record = StockType {};
        record->m_nStockType = b.type;
        record->m_nNewTimes[0] = {b.morningOpen, b.morningClose};
        record->m_nNewTimes[1] = {b.afternoonOpen, b.afternoonClose};
        record->m_nTotalTime = b.totalMinutes;
        Add(std::move(record));
    }
}

void QMBStockTypeEx::Add(std::unique_ptr<StockType> pType) {
    // Because Get falls back to the family, a specific type must be added before it: 0x4500 would
    // be refused after 0x4000.
    if (!pType || Get(pType->m_nStockType)) return;
    const std::uint16_t key = pType->m_nStockType;
    m_map[key] = std::move(pType);
}

// Replacing destroys the old record, so pointers that Get returned for this type become invalid.
void QMBStockTypeEx::AddAndReplace(std::unique_ptr<StockType> pType) {
    if (!pType) return;
    const std::uint16_t key = pType->m_nStockType;
    m_map[key] = std::move(pType);
}

const StockType* QMBStockTypeEx::Get(std::uint16_t nMarketType) const {
    // 0x1101 is looked up as 0x1101, 0x1100 and then 0x1000.
    for (std::uint16_t key : {nMarketType, static_cast<std::uint16_t>(nMarketType & ~kStockTypeExLowNibble),
                              static_cast<std::uint16_t>(nMarketType & kMarketFamilyMask)}) {
        auto it = m_map.find(key);
        if (it != m_map.end()) return it->second.get();
    }
    return nullptr;
}

void QMBStockTypeEx::GetTimeMark(const StockType* pType, int nMinute, QMBCHqDataBuffer* strTimeMark) {
    if (!strTimeMark) return;
    strTimeMark->Empty();
    if (!pType || nMinute < 0 || nMinute > pType->m_nTotalTime) return;
    const HSTypeTime morning = pType->m_nNewTimes[0];
    const HSTypeTime afternoon = pType->m_nNewTimes[1];
    const int morningLength = morning.m_nCloseTime - morning.m_nOpenTime;
    // With the 0x1000 sessions, index 120 is still the morning close, 690 or 11:30, and index 121
    // is 780 + 1, or 13:01.
    const int minute = nMinute <= morningLength ? morning.m_nOpenTime + nMinute
                                                : afternoon.m_nOpenTime + (nMinute - morningLength);
    // The remainder turns minute 1440 into 00:00 instead of 24:00.
    strTimeMark->AddLong((minute / kMinutesPerHour) % kHoursPerDay, "%02d:");
    strTimeMark->AddLong(minute % kMinutesPerHour, "%02d");
}

const HSTypeTime* QMBStockTypeEx::GetTypeTime(std::uint16_t, int& nSize) const {
    nSize = 0;
    return nullptr;
}
