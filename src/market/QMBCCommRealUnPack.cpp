/*
 * Sizes, steps over and copies real-time records of mixed markets. One switch on the market type
 * gives the record size, which drives both the walk from item to item and the copy of a single
 * record.
 */
#include "market/QMBCCommRealUnPack.h"

#include "market/QuoteRecords.h"

#include <cstring>

namespace {

constexpr int kItemHeadBytes = sizeof(CodeInfo) + sizeof(StockOtherData);

int recordSize(std::uint16_t marketType) {
    switch (marketType & 0xF000) {
    case 0x1000: {
        if ((marketType & 0x0F00) == 0) return sizeof(HSStockRealTime);
        // The lowest four bits decide here: 0x1100 and 0x110E carry the index record, 0x1101 the
        // stock record.
        const int kind = marketType & 0x000F;
        return (kind == 0 || kind == 0xE) ? int(sizeof(HSIndexRealTime)) : int(sizeof(HSStockRealTime));
    }
    case 0x2000:
        return sizeof(HSHKStockRealTime);
    case 0x4000:
    case 0x5000:
        return sizeof(HSQHRealTime);
    case 0x8000:
        return sizeof(HSWHRealTime);
    default:
        return 0;
    }
}

}  // namespace

int QMBCCommRealUnPack::GetStructSize(const CodeInfo* pCode, int nAdd) {
    if (!pCode) return 0;
    const int size = recordSize(pCode->m_cCodeType);
    return size == 0 ? 0 : size + nAdd;
}

int QMBCCommRealUnPack::GetAddSize() { return kItemHeadBytes; }

const char* QMBCCommRealUnPack::GetShareData(const char* pItem) { return pItem + kItemHeadBytes; }

const char* QMBCCommRealUnPack::GetNext(const char* pItem, const CodeInfo* pCode, int& nNowSize, int* pTotal,
                                        int nFixSize) {
    // An unchanged pointer means that no step was possible, and a loop has to stop on it. Without
    // a code nNowSize keeps its old value, so only comparing the pointers covers both cases.
    if (!pCode) return pItem;
    nNowSize = nFixSize != 0 ? nFixSize : GetStructSize(pCode, 0);
    if (nNowSize == 0) return pItem;
    const int itemSize = nNowSize + kItemHeadBytes;
    if (pTotal) *pTotal += itemSize;
    return pItem + itemSize;
}

int QMBCopyNowData(void* pDest, const void* pSrc, std::uint16_t nMarket) {
    if (!pDest || !pSrc) return -1;
    const int size = recordSize(nMarket);
    if (size == 0) return -1;
    std::memcpy(pDest, pSrc, static_cast<std::size_t>(size));
    return size;
}
