#include "market/QuoteRecords.h"

std::uint8_t yyyPacketIndex = 0;

std::uint8_t QMBPacketIndex(int nAdd) {
    if (nAdd == 1) ++yyyPacketIndex;
    return yyyPacketIndex;
}
