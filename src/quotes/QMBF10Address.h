#pragma once
// The address rules of the outside company-data ("F10") web pages: the page
// of a stock under a configured base address, and which addresses such a
// page may go on to. Pure text work, with nothing of the screens.
#include "core/StockRecords.h"

#include <cstdint>
#include <string>

// 1 when a market type has no bid and ask panel: every family but 0x1, and
// Shanghai/Shenzhen indexes (exchange nibble set, kind 0 or 0xE).
std::uint8_t QMBIsIndexLikeMarket(std::uint16_t nMarketType);

// The base address, then "/home/stock/html/" + code + ".SH.shtml" (exchange
// nibble 0x1) or ".SZ.shtml". Empty for no record, an index-like stock, a
// base that is not http(s) with a host (credentials, a query or a fragment
// in it also refuse), or a code that is not six ASCII letters and digits.
std::string QMBF10Address(const std::string& base, const StockUserInfo* pStock);

// Whether a company-data page may navigate to the address: http or https on
// the base address's host and port only.
bool QMBF10NavigationAllowed(const std::string& base, const std::string& url);
