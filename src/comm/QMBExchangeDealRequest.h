#pragma once
// The writer of the text requests of the trade and information servers. Each
// request is "Action=<n>" CR LF, its own key=value lines, then one common
// header; every line ends in CR LF and values are copied byte for byte. The
// spelling of every key is the servers' protocol and must not change.
//
// Builders append to the caller's buffer and return its length. No request
// text is ever written to a log.
#include "comm/JYServiceLoginData.h"
#include "core/QMBCHqDataBuffer.h"

#include <cstdint>
#include <string>

class QMBCJyDataParse;

// Mode bits of the common header.
constexpr std::int32_t HEADER_NO_MOBILECODE = 0x01;  // no "mobilecode=" line
constexpr std::int32_t HEADER_NO_CHECKKEY = 0x02;    // no "CheckKEY=" line
constexpr std::int32_t HEADER_NO_TOKEN = 0x04;       // no "Token=" line
constexpr std::int32_t HEADER_NO_REQNO = 0x08;       // no "Reqno=" line; the counter stays
constexpr std::int32_t HEADER_NO_ACTIVECODE = 0x10;  // no "ActiveCode=" and no "op_type=1"
constexpr std::int32_t HEADER_MARGIN = 0x20;  // margin token and numbers; no device and mac lines

class QMBExchangeDealRequest {
public:
    QMBExchangeDealRequest() = delete;

    // The common header by mode bits; the buffer's length afterwards (0 and
    // nothing written without a buffer).
    static std::int32_t AddHeaderEx(std::int32_t nKey, std::int32_t nMode, QMBCHqDataBuffer* retStr);
    static std::int32_t AddHeader(std::int32_t nKey, QMBCHqDataBuffer* retStr);         // mode 16
    static std::int32_t AddHeaderNOToken(std::int32_t nKey, QMBCHqDataBuffer* retStr);  // mode 20
    static std::int32_t AddRZRQHeader(std::int32_t nKey, QMBCHqDataBuffer* retStr);     // mode 48
    // The Hong Kong trade header.
    static std::int32_t GGAddHeaderEx(std::int32_t nKey, std::int32_t nMode, QMBCHqDataBuffer* retStr);
    // The information header: no token, request number, device or mac lines.
    static std::int32_t AddHeaderInfo(std::int32_t nKey, QMBCHqDataBuffer* retStr);

    // Advances the request counter n and returns "Reqno=<base + 10 n>" CR LF.
    // The text stays valid until the next call.
    static const char* GetReno(std::int32_t nBase);
    static const char* GetReno();  // base: the current account slot digit
    // "IphoneKey=<key>" CR LF "ZLib=3" CR LF.
    static std::string GetIphoneKey(std::int32_t nKey);
    // "from=qmb.vqpl.ipad" CR LF.
    static std::string GetIphoneFrom();
    // The "IMEI=", "phonekind=", "phonever=" and "mobilekind=ipad" lines,
    // built at the first call and kept.
    static const std::string& GetDeviceIdentifier();
    // The "mac=" line, empty without an address; built at the first call and kept.
    static const std::string& GetDeviceMAC();

    // Token setters of the session record: bZero empties the token first; a
    // text, when given, is stored (cut to 63 characters).
    static void SetCommToken(const char* szToken, bool bZero);
    static void SetCommXYToken(const char* szToken, bool bZero);
    // Stores the reply's token as the trade token when it has one.
    static void SetCommToken(const QMBCJyDataParse* pParse);

    // The errors that mean the trade session has ended.
    static bool IsExitError(std::int32_t nError);
    // More than 10 characters.
    static bool IsRightMobileCode(const char* szText);
    // Not empty, only "0" to "9".
    static bool IsDigtal(const char* szText);
    // Not empty, only ASCII digits and letters.
    static bool IsDigtalChar(const char* szText);

    // The system configuration's OpenAutoRegist mode as the header reads it:
    // 2 puts "op_type=1" before "ActiveCode=". The configuration copies its
    // value here when it is read.
    static inline std::int32_t m_nOpenAutoRegist = 0;

    // Test support: sets the request counter and forgets the device and mac
    // lines, as a new process would have them.
    static void ResetWriterState(std::int32_t nCounter = 0);
};
