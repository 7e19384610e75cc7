/*
 * Builds the closing header lines of text requests in three variants: common, Hong Kong and
 * information. Each variant first has CanWriteHeader test the session-record values it will write,
 * then appends key=value lines to the caller's buffer, so a refusal leaves that buffer untouched.
 * Account, keys and tokens come from one process-wide record that the token setters here update
 * from server replies. Request numbers come from a shared counter that moves on with each number
 * handed out, while the device and mac lines are built once and reused. The remaining functions
 * are small text and error-code tests and the reset of this shared state.
 */
#include "comm/QMBExchangeDealRequest.h"

#include "comm/QMBCJyDataParse.h"
#include "comm/RequestValueCheck.h"
#include "core/QMBCMacFilePath.h"
#include "core/QMBUIDeviceIPAddress.h"
#include "platform/DeviceInfo.h"
#include "core/DeviceIdentifier.h"

#include <cstdio>
#include <cstring>
#include <optional>
#include <string_view>

namespace {

// Margin request numbers start here. With the counter limit of 2000000 below, the highest ordinary
// number is 9 + 10 * 1999999 = 19999999, one short of this base, so the two ranges cannot overlap.
constexpr std::int32_t kExchangeDealRequestMarginReqnoBase = 20000000;
// Ordinary request numbers are slot digit (at most 9) + 10 n; the counter
// restarts before such a number could reach the margin range.
constexpr std::int32_t kCounterLimit = kExchangeDealRequestMarginReqnoBase / 10;
constexpr std::int32_t kOpenAutoRegistWithOpType = 2;
constexpr std::string_view kClientTag = "qmb.vqpl.ipad";
constexpr std::string_view kLineEnd = "\r\n";

JYServiceLoginData s_loginData{};

std::int32_t s_nReqCounter = 0;
std::int32_t s_nLastReqno = -1;
char s_szReno[64];
// No value means not built yet. An empty string is a finished result, which matters for the mac
// line: a device without an address is not asked again at every request.
std::optional<std::string> s_deviceLines;
std::optional<std::string> s_macLine;

void append(QMBCHqDataBuffer* buffer, std::string_view text) {
    if (!text.empty()) buffer->AddStr(text.data(), static_cast<std::int32_t>(text.size()));
}

// The value is written unchecked, so callers must have ruled out line breaks beforehand. An empty
// value still gives a line, the key followed directly by CR LF.
void appendBufferLine(QMBCHqDataBuffer* buffer, std::string_view key, std::string_view value) {
    append(buffer, key);
    append(buffer, value);
    append(buffer, kLineEnd);
}

void appendNumberLine(QMBCHqDataBuffer* buffer, std::string_view key, std::int32_t value) {
    appendBufferLine(buffer, key, std::to_string(value));
}

std::string_view field(const char (&f)[JYServiceLoginData::kFieldSize]) {
    return JYServiceLoginData::FieldText(f);
}

bool opensAutoRegistWithOpType() {
    return QMBExchangeDealRequest::m_nOpenAutoRegist == kOpenAutoRegistWithOpType;
}

}  // namespace

// The pointer is const and its target is reset in place, so a copy of it held elsewhere stays
// valid across ResetRequestGlobals.
JYServiceLoginData* const g_pJYLoginData = &s_loginData;

bool QMBExchangeDealRequest::CanWriteHeader(HeaderKind kind, std::int32_t nMode) {
    const JYServiceLoginData& record = *g_pJYLoginData;
    struct Written {
        const char* name;
        std::string_view text;
        bool written;
    };
    const bool info = kind == HeaderKind::Info;
    const bool margin = kind == HeaderKind::Common && (nMode & HEADER_MARGIN);
    // The conditions must mirror what the header writers append: a line added there without a row
    // here would go out untested. Information headers ignore the mode bits and carry neither
    // activation code nor token. The Hong Kong header writes its token even under HEADER_NO_TOKEN,
    // so that token is tested regardless of the mode.
    const Written fields[] = {
        {"service account", field(record.m_mobilecode), info || !(nMode & HEADER_NO_MOBILECODE)},
        {"check key", field(record.m_checkKey), info || !(nMode & HEADER_NO_CHECKKEY)},
        {"activation code", field(record.m_activeCode), !info && !(nMode & HEADER_NO_ACTIVECODE)},
        {"token", margin ? field(record.m_xyToken) : field(record.m_token),
         !info && (kind == HeaderKind::HongKong || !(nMode & HEADER_NO_TOKEN))},
    };
    for (const Written& f : fields) {
        if (!f.written || QMBRequestValueIsSafe(f.text)) continue;
        QMBCMacFilePath::WriteLog(std::string("request refused: the session's ") + f.name +
                                  " holds a line break or zero byte");
        return false;
    }
    return true;
}

std::int32_t QMBExchangeDealRequest::AddHeaderEx(std::int32_t nKey, std::int32_t nMode,
                                                 QMBCHqDataBuffer* retStr) {
    if (!retStr || !CanWriteHeader(HeaderKind::Common, nMode)) return 0;
    const JYServiceLoginData& record = *g_pJYLoginData;
    const bool margin = (nMode & HEADER_MARGIN) != 0;
    if (!(nMode & HEADER_NO_MOBILECODE)) {
        const std::string_view mobilecode = field(record.m_mobilecode);
        // Before a service account is known, the device id stands in for it. The Hong Kong and
        // information headers have no such fallback and write the key with an empty value.
        if (mobilecode.empty())
            appendBufferLine(retStr, "mobilecode=", GetSysUDID());
        else
            appendBufferLine(retStr, "mobilecode=", mobilecode);
    }
    if (!(nMode & HEADER_NO_CHECKKEY)) appendBufferLine(retStr, "CheckKEY=", field(record.m_checkKey));
    if (!(nMode & HEADER_NO_ACTIVECODE)) {
        // Sits inside the activation-code branch, so AddHeader, AddHeaderNOToken and
        // AddRZRQHeader, which all set HEADER_NO_ACTIVECODE, leave it out whatever the
        // OpenAutoRegist mode is.
        if (opensAutoRegistWithOpType()) append(retStr, "op_type=1\r\n");
        appendBufferLine(retStr, "ActiveCode=", field(record.m_activeCode));
    }
    appendNumberLine(retStr, "MobileType=", record.m_nMobileType);
    if (!(nMode & HEADER_NO_TOKEN))
        appendBufferLine(retStr, "Token=", margin ? field(record.m_xyToken) : field(record.m_token));
    append(retStr, GetIphoneKey(nKey));
    // GetReno advances the counter as it is called, so it must run once per header and not at all
    // when the line is left out. Margin numbers use the fixed base and therefore carry no slot
    // digit.
    if (!(nMode & HEADER_NO_REQNO)) append(retStr, margin ? GetReno(kExchangeDealRequestMarginReqnoBase) : GetReno());
    append(retStr, GetIphoneFrom());
    if (!margin) {
        append(retStr, GetDeviceIdentifier());
        append(retStr, GetDeviceMAC());
    }
    return retStr->size();
}

std::int32_t QMBExchangeDealRequest::AddHeader(std::int32_t nKey, QMBCHqDataBuffer* retStr) {
    return AddHeaderEx(nKey, HEADER_NO_ACTIVECODE, retStr);
}

std::int32_t QMBExchangeDealRequest::AddHeaderNOToken(std::int32_t nKey, QMBCHqDataBuffer* retStr) {
    return AddHeaderEx(nKey, HEADER_NO_ACTIVECODE | HEADER_NO_TOKEN, retStr);
}

std::int32_t QMBExchangeDealRequest::AddRZRQHeader(std::int32_t nKey, QMBCHqDataBuffer* retStr) {
    return AddHeaderEx(nKey, HEADER_NO_ACTIVECODE | HEADER_MARGIN, retStr);
}

std::int32_t QMBExchangeDealRequest::GGAddHeaderEx(std::int32_t nKey, std::int32_t nMode,
                                                   QMBCHqDataBuffer* retStr) {
    if (!retStr || !CanWriteHeader(HeaderKind::HongKong, nMode)) return 0;
    const JYServiceLoginData& record = *g_pJYLoginData;
    if (!(nMode & HEADER_NO_MOBILECODE)) appendBufferLine(retStr, "mobilecode=", field(record.m_mobilecode));
    if (!(nMode & HEADER_NO_CHECKKEY)) appendBufferLine(retStr, "CheckKEY=", field(record.m_checkKey));
    if (!(nMode & HEADER_NO_ACTIVECODE)) appendBufferLine(retStr, "ActiveCode=", field(record.m_activeCode));
    appendNumberLine(retStr, "MobileType=", record.m_nMobileType);
    appendBufferLine(retStr, "Token=", field(record.m_token));
    append(retStr, GetIphoneKey(nKey));
    if (!(nMode & HEADER_NO_REQNO)) append(retStr, GetReno());
    append(retStr, "PasswordVerificationFlag=1\r\n");
    append(retStr, "LanguageSign=0\r\n");
    append(retStr, GetIphoneFrom());
    // Here the margin bit drops the device and mac lines and nothing else: unlike in AddHeaderEx,
    // the token and the request number stay the ordinary ones.
    if (!(nMode & HEADER_MARGIN)) {
        append(retStr, GetDeviceIdentifier());
        append(retStr, GetDeviceMAC());
    }
    return retStr->size();
}

std::int32_t QMBExchangeDealRequest::AddHeaderInfo(std::int32_t nKey, QMBCHqDataBuffer* retStr) {
    if (!retStr || !CanWriteHeader(HeaderKind::Info, 0)) return 0;
    const JYServiceLoginData& record = *g_pJYLoginData;
    append(retStr, "DeviceType=0\r\n");
    appendBufferLine(retStr, "mobilecode=", field(record.m_mobilecode));
    appendBufferLine(retStr, "CheckKEY=", field(record.m_checkKey));
    appendNumberLine(retStr, "MobileType=", record.m_nMobileType);
    append(retStr, GetIphoneFrom());
    append(retStr, GetIphoneKey(nKey));
    return retStr->size();
}

// The counter moves before it is used. With base 3 and the counter at 0 the line is "Reqno=13";
// with the counter at 1999999 it wraps to 0 and the line is "Reqno=3". Steps of ten keep the last
// digit of the base, so a number still shows its slot. Numbers repeat after a wrap.
const char* QMBExchangeDealRequest::GetReno(std::int32_t nBase) {
    ++s_nReqCounter;
    if (s_nReqCounter >= kCounterLimit) s_nReqCounter = 0;
    const long long number = static_cast<long long>(nBase) + 10LL * s_nReqCounter;
    s_nLastReqno = static_cast<std::int32_t>(number);
    std::snprintf(s_szReno, sizeof s_szReno, "Reqno=%lld\r\n", number);
    return s_szReno;
}

std::int32_t QMBExchangeDealRequest::LastReqno() { return s_nLastReqno; }

const char* QMBExchangeDealRequest::GetReno() {
    return GetReno(g_pJYLoginData->m_nSlot);
}

std::string QMBExchangeDealRequest::GetIphoneKey(std::int32_t nKey) {
    char line[64];
    std::snprintf(line, sizeof line, "%s=%i\r\nZLib=3\r\n", "IphoneKey", nKey);
    return line;
}

std::string QMBExchangeDealRequest::GetIphoneFrom() {
    std::string line = "from=";
    line += kClientTag;
    line += kLineEnd;
    return line;
}

const std::string& QMBExchangeDealRequest::GetDeviceIdentifier() {
    if (!s_deviceLines) {
        std::string lines;
        lines += "IMEI=" + GetSysUDID() + "\r\n";
        lines += "phonekind=" + platform::DeviceInfo::model() + "\r\n";
        lines += "phonever=" + platform::DeviceInfo::systemVersion() + "\r\n";
        lines += "mobilekind=ipad\r\n";
        s_deviceLines = std::move(lines);
    }
    return *s_deviceLines;
}

const std::string& QMBExchangeDealRequest::GetDeviceMAC() {
    if (!s_macLine) {
        const std::optional<std::string> mac = QMBUIDeviceIPAddress::GetDeviceMACInfoEx();
        s_macLine = mac && !mac->empty() ? "mac=" + *mac + "\r\n" : std::string();
    }
    return *s_macLine;
}

// Emptying comes before storing, so with bZero a refused text cannot leave the previous token in
// use. A null text with bZero simply clears the token and counts as success.
bool QMBExchangeDealRequest::SetCommToken(const char* szToken, bool bZero) {
    if (bZero) JYServiceLoginData::CopyField(g_pJYLoginData->m_token, {});
    return !szToken || JYServiceLoginData::CopyField(g_pJYLoginData->m_token, szToken);
}

bool QMBExchangeDealRequest::SetCommXYToken(const char* szToken, bool bZero) {
    if (bZero) JYServiceLoginData::CopyField(g_pJYLoginData->m_xyToken, {});
    return !szToken || JYServiceLoginData::CopyField(g_pJYLoginData->m_xyToken, szToken);
}

void QMBExchangeDealRequest::SetCommToken(const QMBCJyDataParse* pParse) {
    if (!pParse) return;
    // A reply without a token, or with one that is refused, leaves the current trade token in
    // place.
    if (const char* token = pParse->GetToken()) SetCommToken(token, false);
}

bool QMBExchangeDealRequest::IsExitError(std::int32_t nError) {
    return nError == -207001 || nError == -204009 || nError == -204007;
}

bool QMBExchangeDealRequest::IsRightMobileCode(const char* szText) {
    if (!szText) return false;
    std::size_t characters = 0;  // UTF-8 continuation bytes start no character
    for (const char* p = szText; *p; ++p) {
        // The mask keeps the top two bits, which are 10 in a continuation byte. Eleven three-byte
        // characters are 33 bytes but count as 11 and pass; ten count as 10 and fail.
        if ((static_cast<unsigned char>(*p) & 0xC0) != 0x80) ++characters;
    }
    return characters > 10;
}

bool QMBExchangeDealRequest::IsDigtal(const char* szText) {
    if (!szText || !*szText) return false;
    for (const char* p = szText; *p; ++p) {
        if (*p < '0' || *p > '9') return false;
    }
    return true;
}

bool QMBExchangeDealRequest::IsDigtalChar(const char* szText) {
    if (!szText || !*szText) return false;
    for (const char* p = szText; *p; ++p) {
        const char c = *p;
        const bool ok = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (!ok) return false;
    }
    return true;
}

// The next request number uses nCounter + 1, because GetReno increments first: passing 1999999
// makes the next one wrap to 0.
void QMBExchangeDealRequest::ResetWriterState(std::int32_t nCounter) {
    s_nReqCounter = nCounter;
    s_deviceLines.reset();
    s_macLine.reset();
}

void ResetRequestGlobals() {
    s_loginData = JYServiceLoginData{};
    QMBExchangeDealRequest::m_nOpenAutoRegist = 0;
    QMBExchangeDealRequest::ResetWriterState(0);
}
