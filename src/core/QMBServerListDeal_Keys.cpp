// QMBServerListDeal: the plain configuration keys of "Systerm.cfg" (launch
// states, login options, keys of any section, the per-day refresh counter).
#include "core/QMBServerListDeal.h"

#include "core/QMBCProfileManager.h"
#include "core/QMBStringFunctions.h"
#include "core/ServerListFiles.h"
#include "platform/Crypto.h"
#include "platform/RunLoop.h"

#include <cmath>
#include <cstring>
#include <ctime>
#include <random>

using serverlist::openConfig;
using serverlist::readInt;
using serverlist::readTextObject;
using serverlist::writeInt;
using serverlist::writeKey;

namespace {

// Used by GetLoginRandData when the requested count is 0 or negative.
constexpr std::int32_t kDefaultRandDigits = 4;

// The day follows the device's local time zone, so the counter below starts over at local
// midnight. The text needs 10 characters plus the terminator, which fits the buffer of 16.
std::string today() {
    const std::time_t now = static_cast<std::time_t>(std::floor(platform::runLoop().wallClockSeconds()));
    std::tm local{};
    localtime_r(&now, &local);
    char text[16] = {};
    std::strftime(text, sizeof text, "%Y-%m-%d", &local);
    return text;
}


}  // namespace

// ---- Launch speed test ----

std::int32_t QMBServerListDeal::GetLaunchTestState() {
    // -1 marks a state that has not been read yet. After the first read the member answers, and a
    // key that is not stored counts as 1.
    if (m_nLaunchTest == -1) m_nLaunchTest = readInt("LaunchTestState", 1);
    return m_nLaunchTest;
}

std::int32_t QMBServerListDeal::GetAutoUsedIPState() {
    if (m_nAutoUsedIP == -1) m_nAutoUsedIP = readInt("AutoUsedIPState", 1);
    return m_nAutoUsedIP;
}

// A negative nState writes back the state GetLaunchTestState returns, which also puts the default
// 1 into the file if nothing was stored.
bool QMBServerListDeal::SetLaunchTestState(std::int32_t nState) {
    return writeInt("LaunchTestState", nState < 0 ? GetLaunchTestState() : nState);
}

bool QMBServerListDeal::SetAutoUsedIPState(std::int32_t nState) {
    return writeInt("AutoUsedIPState", nState < 0 ? GetAutoUsedIPState() : nState);
}

// ---- Other keys ----

bool QMBServerListDeal::SetLoginState(std::int32_t nState) { return writeInt("LoginState", nState); }
std::int32_t QMBServerListDeal::GetLoginState() { return readInt("LoginState", 0); }

// With nFlag 0 the second argument is ignored and the stored state is returned. Otherwise the
// result is nState itself, whether or not the write succeeded.
std::int32_t QMBServerListDeal::SaveAndLoadLoginState(std::int32_t nFlag, std::int32_t nState) {
    if (!nFlag) return GetLoginState();
    SetLoginState(nState);
    return nState;
}

bool QMBServerListDeal::SetFirstLogin(std::int32_t nValue) { return writeInt("FirstLogin", nValue); }
std::int32_t QMBServerListDeal::GetFirstLogin() { return readInt("FirstLogin", 0); }
bool QMBServerListDeal::SetJYLoginType(std::int32_t nValue) { return writeInt("JYLoginType", nValue); }
std::int32_t QMBServerListDeal::GetJYLoginType() { return readInt("JYLoginType", 0); }
bool QMBServerListDeal::SetMainView(std::int32_t nValue) { return writeInt("viewState", nValue); }
// The default is 1 here, unlike the neighbouring options, which start at 0.
std::int32_t QMBServerListDeal::GetMainView() { return readInt("viewState", 1); }

// Without a value nothing is written and the result is true, so the stored account stays.
// SetChooseJYAccount and SetGGJYAccount follow the same rule.
bool QMBServerListDeal::SetMRJYAccount(const std::optional<std::string>& nsAccount) {
    return !nsAccount || writeKey("MRJYAccount", *nsAccount);
}
std::optional<std::string> QMBServerListDeal::GetMRJYAccount() { return readTextObject("MRJYAccount"); }
bool QMBServerListDeal::SetChooseJYAccount(const std::optional<std::string>& nsAccount) {
    return !nsAccount || writeKey("ChooseJYAccount", *nsAccount);
}
std::optional<std::string> QMBServerListDeal::GetChooseJYAccount() { return readTextObject("ChooseJYAccount"); }
bool QMBServerListDeal::SetGGJYAccount(const std::optional<std::string>& nsAccount) {
    return !nsAccount || writeKey("GGJYAccount", *nsAccount);
}
std::optional<std::string> QMBServerListDeal::GetGGJYAccount() { return readTextObject("GGJYAccount"); }

bool QMBServerListDeal::SetSaveAccount(std::int32_t nValue) { return writeInt("SaveAccountOrNot", nValue); }
std::int32_t QMBServerListDeal::GetSaveAccount() { return readInt("SaveAccountOrNot", 0); }
bool QMBServerListDeal::SetUseDtPasswd(std::int32_t nValue) { return writeInt("UseDtPasswdOrNot", nValue); }
std::int32_t QMBServerListDeal::GetUseDtPasswd() { return readInt("UseDtPasswdOrNot", 0); }
bool QMBServerListDeal::SetSaveSysLoginPW(std::int32_t nValue) { return writeInt("SaveSysLoginPW", nValue); }
std::int32_t QMBServerListDeal::GetSaveSysLoginPW() { return readInt("SaveSysLoginPW", 0); }

// ---- Keys of any section ----

std::optional<QMBCHqDataBuffer> QMBServerListDeal::GetSystermValue(const char* szSection, const char* szKey) {
    QMBCProfileManager profile;
    openConfig(profile);
    std::vector<QMBCHqDataBuffer> values;
    QMBCOrvMapPtrToPtr<QMBCHqDataBuffer> byKey;
    profile.ReadEntryArray(szSection, &values, &byKey);
    // The key is converted to upper case for the lookup, so "viewState" is searched as "VIEWSTATE"
    // and the caller's spelling does not matter. A null key is looked up as empty text.
    const auto value = byKey.GetAt(QMBMapKey(QMBUpperAscii(szKey ? szKey : "")));
    // Lets callers tell a key that is absent from one whose value is empty.
    if (!value) return std::nullopt;
    return *value;
}

bool QMBServerListDeal::SetSystermValue(const char* szSection, const char* szKey, std::string_view value) {
    QMBCProfileManager profile;
    openConfig(profile);
    // A string_view need not end with a null character, so it is copied first; the temporary lives
    // until SetString returns.
    return profile.SetString(szSection, szKey, std::string(value).c_str());
}

// ---- Per-day refresh counter ----

std::int32_t QMBServerListDeal::GetCount() {
    QMBCProfileManager profile;
    openConfig(profile);
    const QMBCHqDataBuffer date =
        profile.GetFileString(szSysSection, "StoreDate", static_cast<const char*>(nullptr));
    // The count belongs to the stored day. A count of 3 saved yesterday reads as 0 today, although
    // the file still holds 3 until SetCount runs. Without a stored date the number is returned as
    // it stands.
    if (!date.IsEmpty() && QMBBufferText(date) != today()) return 0;
    return profile.GetInt(szSysSection, "RefashDate", 0);
}

bool QMBServerListDeal::SetCount(std::int32_t nCount) {
    // The date goes first, so a failed date write leaves the old count in place and returns false.
    return writeKey("StoreDate", today()) && writeInt("RefashDate", nCount);
}

bool QMBServerListDeal::SetStoreDate(const std::optional<std::string>& nsDate) {
    // Storing nullopt empties the date, after which GetCount no longer compares days.
    return writeKey("StoreDate", nsDate.value_or(std::string()));
}

std::optional<std::string> QMBServerListDeal::GetStoreDate() { return readTextObject("StoreDate"); }

std::string QMBServerListDeal::GetLoginRandData(std::int32_t nCount) {
    const std::size_t digits = static_cast<std::size_t>(nCount <= 0 ? kDefaultRandDigits : nCount);
    // Each digit gets four random bytes of its own, so 4 digits take 16 bytes.
    std::optional<std::string> bytes = platform::crypto::randomBytes(digits * sizeof(std::uint32_t));
    std::random_device fallback;
    std::string code;
    code.reserve(digits);
    for (std::size_t i = 0; i < digits; ++i) {
        std::uint32_t value = 0;
        // The random device is used only when the crypto source returned nothing, and then for all
        // digits.
        if (bytes) {
            std::memcpy(&value, bytes->data() + i * sizeof value, sizeof value);
        } else {
            value = fallback();
        }
        // The last decimal digit of the value is taken: 4294967295 gives '5'. The code is text, so
        // leading zeros are kept and its length is always the requested number of digits.
        code.push_back(static_cast<char>('0' + value % 10));
    }
    return code;
}
