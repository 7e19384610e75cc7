#pragma once
// The finance values of one code: a HisFinanceData record (date and 39
// floats), addressed by position 0..38 or by report column id (11151-11159
// at positions 2-10, 11172-11199 at positions 11-38). The float 2^31 marks
// "no value".
#include "core/CodeInfo.h"
#include "market/QuoteRecords.h"

#include <cstdint>

class QMBFinanceData {
public:
    static constexpr float kNoValue = 2147483648.0f;

    // The position of a column id, or -1.
    static int GetDataIndex(std::int32_t nColumnID);
    // The column id of a position, or -1 (positions 0 and 1 have none).
    static std::int32_t GetDataID(int nPos);

    float GetDataByID(std::int32_t nColumnID) const;
    // m_fFinanceData[p] for 0 <= p <= 38 (where SetDataByPos stores it);
    // the marker otherwise.
    float GetDataByPos(int p) const;
    // Stores m_fFinanceData[p] for 0 <= p <= 38.
    void SetDataByPos(float fValue, int p);
    // 100 × column 11155 for B shares (kind 2), 100 × column 11157 for other
    // codes that are not indexes, 0 for indexes; the marker for no code.
    float CAPITAL(const CodeInfo* pCode) const;
    void Empty();
    bool IsEmpty() const { return data.m_nDate == 0; }

    HisFinanceData data {};
};

// Index codes: the Shanghai/Shenzhen family with the exchange nibble set and
// kind 0 or 0xE.
bool QMBIsIndexMarket(std::uint16_t nMarketType);
