#pragma once
// Process-wide values of the three connections.
#include <cstdint>

// The marker that starts every quote frame.
inline constexpr char PACKET_FLAG[] = "2003";
// The first two bytes of every trade and information frame (D3 07).
inline constexpr std::uint16_t g_nJyHeader = 2003;
// The quote protocol version, sent in the login packet and the tunnel's login header.
inline constexpr std::int32_t g_nHqReqVer = 774;

// Every frame goes through the mobile gateway as an HTTP POST; set by the
// network choice of the system login.
extern bool g_bUseCMWap;

// The process-wide state of the connection layer, then that of the core
// runtime, put back as a new process has it: managers and dispatchers,
// hosts and ports, the receiver of their reports, the session record and
// request counter, the last trade login record (loginData), the trade cipher
// key, the shared XML reader.
void ResetCommGlobals();
