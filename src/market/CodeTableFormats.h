#pragma once
// Pure readers of what the code-table loader receives and stores, apart
// from the files and the connection so that each can be tested and fuzzed
// alone. Every one reads only the bytes it is given and refuses what does
// not add up.
#include "core/QMBCHqDataBuffer.h"
#include "market/InitDataRecords.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// The blocks of an HQ_INIT_DATA answer: the 16-byte head, a signed 16-bit
// block count at 16, blocks from 20. The walk ends at the first block that
// does not fit; cut says so.
struct InitAnswerScan {
    int count = 0;
    std::vector<MarketBlockView> blocks;
    bool cut = false;
};
InitAnswerScan ScanInitAnswer(char* pData, std::size_t nSize);

// The records of a network search answer (count at 16, 32-byte records from
// 20) that are really there; none for a count of 0 or less.
std::vector<const StockInitInfo*> ScanNetSearchAnswer(const char* pData, std::size_t nSize);

// A stored block file: u32 L > 0, L text bytes and, for a copy the client
// stored, exactly the 288-byte trailer (a bundle copy needs no trailer).
struct StoredBlockFile {
    std::string text;
    std::string trailer;
};
std::optional<StoredBlockFile> ParseStoredBlockFile(std::string_view bytes, bool needTrailer);

// A stored server file: a 400-byte head whose word 4 is 0 and word 8 is the
// data length L > 0, then exactly L data bytes.
struct StoredServerFile {
    std::uint32_t crc = 0;
    std::string data;
};
std::optional<StoredServerFile> ParseStoredServerFile(std::string_view bytes);

// The groups of a block.def text (UTF-8): "[name]" lines open a group, the
// lines up to the next group are its items (the text after the first "=",
// else the trimmed line); ";" lines are comments, blank lines are skipped.
// Lines end with CR LF, else LF, else CR.
struct BlockDefGroup {
    std::string name;
    std::vector<std::string> items;
};
std::vector<BlockDefGroup> ParseBlockDef(std::string_view text);

// Current-finance data: an 8-byte header and 166-byte records, each kept at
// the start of a zeroed 172-byte slot; codes (bytes 4-9) map to their slot,
// a later record winning. None unless the length is 8 + 166·n with n >= 1.
struct CurrentFinanceTable {
    std::vector<FxjCaiWu> slots;
    std::unordered_map<std::string, int> byCode;
};
std::optional<CurrentFinanceTable> ParseCurrentFinance(std::string_view data);
