/*
 * Translates between report column ids and slots of a 39-float array, and bounds-checks the reads
 * and writes made through its methods. The two id ranges are shifted by different constants so
 * that they land next to each other, and GetDataIndex and GetDataID undo one another inside those
 * ranges. An id or slot out of range gives -1, a read there gives kNoValue, and a write there is
 * dropped.
 */
#include "market/QMBFinanceData.h"

namespace {

constexpr std::int32_t kFirstColumns = 11151;
constexpr std::int32_t kFirstColumnsEnd = 11159;
constexpr std::int32_t kFirstColumnsOffset = 11149;
constexpr std::int32_t kSecondColumns = 11172;
constexpr std::int32_t kSecondColumnsEnd = 11199;
constexpr std::int32_t kSecondColumnsOffset = 11161;
constexpr int kValueCount = 39;
constexpr std::int32_t kShareCapitalB = 11155;
constexpr std::int32_t kShareCapital = 11157;
constexpr float kCapitalScale = 100.0f;

}  // namespace

bool QMBIsIndexMarket(std::uint16_t nMarketType) {
    // Type 0x1100 passes, 0x1000 fails because its exchange nibble is zero, and 0x1101 fails
    // because its kind is 1.
    const unsigned kind = nMarketType & 0x000Fu;
    return (nMarketType & 0xF000u) == 0x1000u && (nMarketType & 0x0F00u) != 0 && (kind == 0 || kind == 0xE);
}

// Column 11157 gives 11157 - 11149 = 8 and column 11172 gives 11172 - 11161 = 11; 11165 lies in
// the gap between the ranges and gives -1.
int QMBFinanceData::GetDataIndex(std::int32_t nColumnID) {
    if (nColumnID >= kFirstColumns && nColumnID <= kFirstColumnsEnd) return nColumnID - kFirstColumnsOffset;
    if (nColumnID >= kSecondColumns && nColumnID <= kSecondColumnsEnd) return nColumnID - kSecondColumnsOffset;
    return -1;
}

std::int32_t QMBFinanceData::GetDataID(int nPos) {
    if (nPos >= kFirstColumns - kFirstColumnsOffset && nPos <= kFirstColumnsEnd - kFirstColumnsOffset)
        return nPos + kFirstColumnsOffset;
    if (nPos >= kSecondColumns - kSecondColumnsOffset && nPos <= kSecondColumnsEnd - kSecondColumnsOffset)
        return nPos + kSecondColumnsOffset;
    return -1;
}

float QMBFinanceData::GetDataByID(std::int32_t nColumnID) const {
    const int pos = GetDataIndex(nColumnID);
    return pos < 0 ? kNoValue : data.m_fFinanceData[pos];
}

float QMBFinanceData::GetDataByPos(int p) const {
    if (p < 0 || p >= kValueCount) return kNoValue;
    return data.m_fFinanceData[p];
}

void QMBFinanceData::SetDataByPos(float fValue, int p) {
    if (p >= 0 && p < kValueCount) data.m_fFinanceData[p] = fValue;
}

float QMBFinanceData::CAPITAL(const CodeInfo* pCode) const {
    if (!pCode) return kNoValue;
    // Tested before the lookup, so an index reports 0 whatever its capital columns hold.
    if (QMBIsIndexMarket(pCode->m_cCodeType)) return 0;
    const bool bShare = (pCode->m_cCodeType & 0x000F) == 2;
    return kCapitalScale * GetDataByID(bShare ? kShareCapitalB : kShareCapital);
}

void QMBFinanceData::Empty() { data = HisFinanceData {}; }
