#pragma once
// The cache files of market blocks ("INITInfo.dat", "MarketInfo.dat"): a
// sequence of entries, each a u32 length L and L bytes, no header. An entry
// holds one market block from byte blockOffset on (0 for the code tables;
// 16, after an answer head, for market descriptions) that fills the rest of
// the entry exactly.
//
// The entries are read in order up to the end of the file or to an entry of
// length 0, which ends the sequence; the entries before are kept. A damaged
// entry (a length that runs past the end, bytes too few for a length, an
// entry that is not exactly one block) also ends the walk: the whole entries
// before it are kept, and the read reports the cut.
#include "core/QMBCHqDataBuffer.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// Cut: a damaged entry ended the walk; the entries before it were taken.
enum class MarketCacheRead { Ok, OpenFailed, Empty, Cut };

// The entries of the file's bytes, appended to entries (Ok and Cut).
MarketCacheRead ParseMarketCache(std::string_view bytes, std::vector<QMBCHqDataBuffer>& entries,
                                 std::size_t blockOffset = 0);
MarketCacheRead ReadMarketCacheFile(const std::string& path, std::vector<QMBCHqDataBuffer>& entries,
                                    std::size_t blockOffset = 0);
// Replaces the file atomically with the entries; false when it could not.
bool WriteMarketCacheFile(const std::string& path, const std::vector<QMBCHqDataBuffer>& entries);
