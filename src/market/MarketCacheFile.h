#pragma once
// The cache files of market blocks ("INITInfo.dat", "MarketInfo.dat"): a
// sequence of entries, each a u32 length L and L bytes, no header. An entry
// holds one market block from byte blockOffset on (0 for the code tables;
// 16, after an answer head, for market descriptions) that fills the rest of
// the entry exactly.
//
// A file is taken whole or not at all: an entry of length 0, a length that
// runs past the end, bytes left over, or an entry that is not exactly one
// block make the whole file corrupt.
#include "core/QMBCHqDataBuffer.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

enum class MarketCacheRead { Ok, OpenFailed, Empty, Corrupt };

// The entries of the file's bytes (appended to entries only when Ok).
MarketCacheRead ParseMarketCache(std::string_view bytes, std::vector<QMBCHqDataBuffer>& entries,
                                 std::size_t blockOffset = 0);
MarketCacheRead ReadMarketCacheFile(const std::string& path, std::vector<QMBCHqDataBuffer>& entries,
                                    std::size_t blockOffset = 0);
// Replaces the file atomically with the entries; false when it could not.
bool WriteMarketCacheFile(const std::string& path, const std::vector<QMBCHqDataBuffer>& entries);
