#pragma once
// The fuzz input handed to the text reply parser as one complete received
// record, the way the connection manager hands a reply to its listeners.
#include "comm/CommNotifyInfo.h"
#include "comm/QMBCJyDataParse.h"

#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

namespace fuzzreply {

// False for an input longer than a record can state; parser untouched then.
inline bool parseAsReply(const std::uint8_t* data, std::size_t size, QMBCJyDataParse& parser) {
    if (size > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) return false;
    // The record's data is the sender's own copy.
    std::vector<char> payload(data, data + size);
    CommNotifyInfo info;
    info.m_nMsgType = COMM_MSG_DATA;
    info.m_nEvent = COMM_EVENT_RECEIVE;
    info.m_nStage = COMM_STAGE_COMPLETE;
    info.m_nTotal = static_cast<std::int32_t>(size);
    info.m_nSoFar = info.m_nTotal;
    info.m_pData = payload.empty() ? nullptr : payload.data();
    parser.Execute(&info);
    return true;
}

}  // namespace fuzzreply
