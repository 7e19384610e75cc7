#pragma once
// The key of a security in every quote record: market type and six code
// characters (not NUL-terminated when all six are used). Little-endian on the wire.
#include <cstdint>

#pragma pack(push, 1)
struct CodeInfo {
    std::uint16_t m_cCodeType;
    char m_cCode[6];
};
#pragma pack(pop)

static_assert(sizeof(CodeInfo) == 8, "CodeInfo is 8 bytes on the wire");
