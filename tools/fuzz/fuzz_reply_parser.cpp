// libFuzzer target: any bytes a trade or information server might send as a
// reply payload go through the text reply parser and its readers.
#include "FuzzReplySupport.h"
#include "comm/QMBCJyDataParse.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    QMBCJyDataParse parser;
    if (!fuzzreply::parseAsReply(data, size, parser)) return 0;

    // Every reader a screen uses must stay within what was parsed.
    volatile std::size_t sink = 0;
    sink = sink + static_cast<std::size_t>(parser.GetErrorNo()) + static_cast<std::size_t>(parser.GetReqno());
    if (const char* message = parser.GetErrorMessage()) sink = sink + std::strlen(message);
    sink = sink + parser.IsIphoneKey(1) + parser.IsNewToken() + parser.IsZiXun();
    for (const auto& row : parser.m_ayRetGrid)
        for (const auto& cell : row) sink = sink + static_cast<std::size_t>(cell.GetLength());
    if (auto table = parser.GetGirdDataByName("<GRID1>")) sink = sink + table->size();
    if (auto keys = parser.m_ayMap.GetAllKey()) {
        for (const auto& key : *keys) {
            if (auto value = parser.GetByName(key.Text().c_str())) sink = sink + static_cast<std::size_t>(value->GetLength());
        }
    }
    parser.SetCommToken();
    parser.FreeGrid();
    return 0;
}
