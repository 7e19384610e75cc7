/*
 * Holds the packet counter, returns the market layer's globals to their starting state and builds
 * the one-code request. The reset runs from the loader down to the communication globals, so what
 * works on other state goes before it.
 */
#include "market/QuoteRecords.h"

#include "comm/CommGlobals.h"
#include "core/ByteWriter.h"
#include "market/ChartObjectMakers.h"
#include "market/QMBCBase.h"
#include "market/QMBCDealInitStock.h"
#include "market/QMBCMsgWnd.h"
#include "market/QMBHostDelegate.h"
#include "market/QMBStockTypeEx.h"
#include "market/QMBUserStockLists.h"
#include "market/QuoteHost.h"

#include <new>

std::uint8_t yyyPacketIndex = 0;

void ResetMarketGlobals() {
    // The loader first: it works on the market tables.
    g_pDealInitStock.reset();
    g_pStockTypeEx.reset();
    g_pPushOwner = nullptr;
    g_pCurrentShowVC = nullptr;
    g_hostDelegate = nullptr;
    ResetUserStockLists();
    ResetChartObjectMakers();
    atlObjectID = 0;
    yyyPacketIndex = 0;
    ResetCommGlobals();
}

std::uint8_t QMBPacketIndex(int nAdd) {
    if (nAdd == 1) ++yyyPacketIndex;
    return yyyPacketIndex;
}

std::unique_ptr<char[]> QMBOneCodeRequest(std::uint16_t nType, std::uint8_t nIndex, std::int32_t lKey,
                                          const CodeInfo& privateKey, std::int16_t nSize, std::uint16_t nOption,
                                          const CodeInfo& code, std::int32_t& lRetLen) {
    std::unique_ptr<char[]> packet(new (std::nothrow) char[sizeof(AskData)]());
    // Set before the early return, so the caller gets -1 along with the null packet.
    lRetLen = packet ? static_cast<std::int32_t>(sizeof(AskData)) : -1;
    if (!packet) return nullptr;
    ByteWriter writer(packet.get(), sizeof(AskData));
    // The writes follow the packed AskData layout in order: 2 + 1 + 1 + 4 bytes, the 8-byte
    // private key to 16, 2 + 2 to 20, then the code to 28.
    writer.writeU16(nType);
    writer.writeU8(nIndex);
    writer.writeU8(0);
    writer.writeI32(lKey);
    writer.writeRecord(privateKey);
    writer.writeI16(nSize);
    writer.writeU16(nOption);
    writer.writeRecord(code);
    return packet;
}
