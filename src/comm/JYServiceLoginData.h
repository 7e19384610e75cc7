#pragma once
// The service session record: who the client is to the firm's service and
// which trade tokens it holds. Every request header reads it; the logins, the
// order screens and the reply parser's token refresh write it.
#include <cstdint>
#include <cstring>
#include <string_view>

struct JYServiceLoginData {
    static constexpr std::size_t kFieldSize = 64;  // 63 characters and a zero byte
    static constexpr int kSlotCount = 10;

    char m_version[kFieldSize];      // client version, sent by the service logins
    char m_mobilecode[kFieldSize];   // the service account (phone number or system account)
    char m_checkKey[kFieldSize];     // the service check key
    char m_activeCode[kFieldSize];   // activation code of the phone registration
    char m_token[kFieldSize];        // trade token of the current stock account
    char m_xyToken[kFieldSize];      // token of the margin account
    std::int32_t m_nMobileType;      // device type, 3 from start-up
    char m_slotTokens[kSlotCount][kFieldSize];  // last trade token per account slot digit
    std::int32_t m_nSlot;            // current account slot digit, the base of request numbers

    // Stores text into a field, cut to 63 characters, the rest zeroed. Every
    // request header writes these fields as values of their own lines, so a
    // text holding CR, LF or NUL (which could add lines such as "Action=")
    // is refused whole: false, the field unchanged.
    static bool CopyField(char (&field)[kFieldSize], std::string_view text) {
        if (text.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos) return false;
        const std::size_t n = text.size() < kFieldSize - 1 ? text.size() : kFieldSize - 1;
        std::memset(field, 0, kFieldSize);
        if (n > 0) std::memcpy(field, text.data(), n);
        return true;
    }
    // The text of a field, up to its first zero byte (never past the field).
    static std::string_view FieldText(const char (&field)[kFieldSize]) {
        return std::string_view(field, ::strnlen(field, kFieldSize));
    }
};

// The one record of the process; zero at load. Never null.
extern JYServiceLoginData* const g_pJYLoginData;
