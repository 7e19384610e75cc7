#pragma once
// The record a connection hands to its listeners for each event. It and the
// bytes it points to belong to the sender and are valid only during the call;
// listeners act on data only at COMM_STAGE_COMPLETE and copy what they keep.
//
// The record is packed: read and assign its fields by value (a reference to a
// packed field does not bind).
#include <cstdint>

class QMBCDataSocket;

// Kinds.
inline constexpr std::int32_t COMM_MSG_CONNECTING = 16;
inline constexpr std::int32_t COMM_MSG_CLOSED = 20;
inline constexpr std::int32_t COMM_MSG_CONNECT_FAILED = 21;
inline constexpr std::int32_t COMM_MSG_CONNECTED = 24;
inline constexpr std::int32_t COMM_MSG_DATA = 33;

// Events.
inline constexpr std::int32_t COMM_EVENT_CONNECTING = 1;
inline constexpr std::int32_t COMM_EVENT_CONNECT_FAILED = 2;
inline constexpr std::int32_t COMM_EVENT_CONNECTED = 4;
inline constexpr std::int32_t COMM_EVENT_CLOSED = 8;
inline constexpr std::int32_t COMM_EVENT_RECEIVE = 32;
inline constexpr std::int32_t COMM_EVENT_SEND = 64;

// Stages of data records. A closed or connect-failed record's stage instead
// tells why: 1 the other side or the network ended it (or the connect failed
// or timed out), 0 it was closed on request, 2 a frame was handed to a
// session that is not connected, COMM_STAGE_REPLACED a new connection was
// forced in its place (the manager reports it; nothing else of it comes).
inline constexpr std::int32_t COMM_STAGE_BEGIN = 1;
inline constexpr std::int32_t COMM_STAGE_PROGRESS = 2;
inline constexpr std::int32_t COMM_STAGE_COMPLETE = 4;
inline constexpr std::int32_t COMM_STAGE_FAILED = 8;    // sending only
inline constexpr std::int32_t COMM_STAGE_ABORTED = 16;  // sending only
inline constexpr std::int32_t COMM_STAGE_REPLACED = 3;  // closed or connect-failed only

#pragma pack(push, 1)
struct CommNotifyInfo {
    std::int32_t m_nMsgType = 0;          // kind: COMM_MSG_*
    QMBCDataSocket* m_pSocket = nullptr;  // only identifies the connection
    std::int32_t m_nEvent = 0;            // COMM_EVENT_*
    std::int32_t m_nLoginType = 0;
    std::int32_t m_nStage = 0;
    std::uint8_t m_cFlag = 0;
    std::int32_t m_nTotal = 0;  // payload length of the frame concerned
    std::int32_t m_nSoFar = 0;  // bytes of it received or written so far
    char* m_pData = nullptr;
    // The connection attempt the record comes from (QMBCSession::Serial), 0
    // from none: what waits on one attempt is not ended by another's report.
    std::uint64_t m_nAttempt = 0;
};
#pragma pack(pop)

static_assert(sizeof(CommNotifyInfo) == 6 * 4 + 1 + 2 * sizeof(void*) + 8, "no gaps between the fields");

// The record of a frame received whole: nLen bytes of data at pData.
inline CommNotifyInfo CommReceivedRecord(char* pData, std::int32_t nLen) {
    CommNotifyInfo info;
    info.m_nMsgType = COMM_MSG_DATA;
    info.m_nEvent = COMM_EVENT_RECEIVE;
    info.m_nStage = COMM_STAGE_COMPLETE;
    info.m_nTotal = nLen;
    info.m_nSoFar = nLen;
    info.m_pData = pData;
    return info;
}
