#pragma once
// Steps through a list of real-time items: a CodeInfo, 24 bytes of
// StockOtherData, then a market-specific record whose size depends on the
// market type of the item's code. The walker reads no bytes itself: callers
// read each item's code through a ByteReader and check that the item fits.
#include "core/CodeInfo.h"

#include <cstdint>

class QMBCCommRealUnPack {
public:
    // The market-specific record size plus nAdd; 0 (nothing added) for no
    // code or a market without a record.
    static int GetStructSize(const CodeInfo* pCode, int nAdd);
    // The size of the item head: code and StockOtherData.
    static int GetAddSize();
    // The market-specific record of an item.
    static const char* GetShareData(const char* pItem);
    // The item after pItem. nNowSize gets the record size (nFixSize when not
    // 0); pTotal, when given, grows by the whole item. Without a code, or for
    // a record size of 0, pItem itself comes back.
    static const char* GetNext(const char* pItem, const CodeInfo* pCode, int& nNowSize, int* pTotal,
                               int nFixSize);
};

// Copies the market-specific real-time record of the market type (its size
// as GetStructSize gives it) from pSrc to pDest and returns the bytes
// copied; -1, nothing copied, without either pointer or for a market
// without a record. pSrc must hold that many bytes.
int QMBCopyNowData(void* pDest, const void* pSrc, std::uint16_t nMarket);
