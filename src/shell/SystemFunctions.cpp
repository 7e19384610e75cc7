/*
 * Turns the launch's version text into a major number and two threshold flags, and maps the
 * keyboard setting to a type. All of it is kept in plain globals without locking, and the IsOSOver
 * tests stay false until RecordSystemVersion has stored a major version.
 */
#include "shell/SystemFunctions.h"

#include "core/QMBTextValue.h"

#include <algorithm>
#include <charconv>
#include <limits>

std::int8_t g_IPhoneOSVer = 0;
bool g_bIsIPhone4OS = false;
bool g_bIsIPhone6OS = false;
int g_keyType = 0;

namespace {

// The leading decimal number of the text after white space ("6.9.9" reads
// 6.9); 0 when it starts with none. Independent of the locale.
double leadingNumber(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t' || text.front() == '\n')) text.remove_prefix(1);
    // std::from_chars accepts no leading plus sign, so one is dropped first.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    double value = 0;
    auto r = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
    return r.ec == std::errc() ? value : 0.0;
}

}  // namespace

void RecordSystemVersion(std::optional<std::string_view> versionText) {
    if (!versionText) return;
    // The small margin lifts a value just under a threshold: "5.995" counts as 6.0, while "5.99"
    // gives 5.995 and does not.
    const double v = leadingNumber(*versionText) + 0.005;
    g_bIsIPhone4OS = v >= 4.0;
    g_bIsIPhone6OS = v >= 6.0;
    const std::int32_t major = QMBTextIntValue(*versionText);
    // Clamped before narrowing, so a major of 300 is stored as 127 instead of wrapping to 44.
    g_IPhoneOSVer = static_cast<std::int8_t>(std::clamp<std::int32_t>(
        major, std::numeric_limits<std::int8_t>::min(), std::numeric_limits<std::int8_t>::max()));
}

bool IsOSOver5() { return g_IPhoneOSVer > 4; }
bool IsOSOver7() { return g_IPhoneOSVer > 6; }
bool IsOSOver8() { return g_IPhoneOSVer > 7; }

void SetKeyboardType(int nKeyboard) {
    if (nKeyboard == 1)
        g_keyType = 2;
    else if (nKeyboard == 0)
        g_keyType = 1;
}

void ResetSystemFunctions() {
    g_IPhoneOSVer = 0;
    g_bIsIPhone4OS = false;
    g_bIsIPhone6OS = false;
    g_keyType = 0;
}
