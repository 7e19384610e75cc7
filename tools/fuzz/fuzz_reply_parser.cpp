// libFuzzer target: any bytes a trade or information server might send as a
// reply payload go through the text reply parser and its readers.
#include "comm/CommNotifyInfo.h"
#include "comm/QMBCJyDataParse.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) return 0;
    // The record's data is the sender's own copy.
    std::vector<char> payload(data, data + size);
    CommNotifyInfo info;
    info.m_nMsgType = COMM_MSG_DATA;
    info.m_nEvent = COMM_EVENT_RECEIVE;
    info.m_nStage = COMM_STAGE_COMPLETE;
    info.m_nTotal = static_cast<std::int32_t>(size);
    info.m_nSoFar = info.m_nTotal;
    info.m_pData = payload.empty() ? nullptr : payload.data();

    QMBCJyDataParse parser;
    parser.Execute(&info);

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
