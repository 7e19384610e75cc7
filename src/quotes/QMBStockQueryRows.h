#pragma once
// The stock a pick on the stock search page hands on. A record's name
// field is fixed-width, so a long name may end in half a character; the
// pick keeps only the whole characters.
#include "core/StockRecords.h"

// The stock a picked record stands for: its code, its 12 name bytes cut at
// the last whole character (the initials never join the name), previous
// close and five-day volume.
StockUserInfo QMBPickedStock(const StockInitInfo& record);
