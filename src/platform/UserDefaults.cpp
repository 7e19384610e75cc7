/*
 * Keeps a settings dictionary in memory in front of a plist file. Getters and setters go through
 * values(), which loads the file once; getters then convert the stored kind to the one asked for,
 * while setters change the dictionary and mark it dirty. synchronize() writes only a dirty
 * dictionary, and reload() discards it for what the file holds. A process-wide pointer lets
 * another instance stand in for the standard one.
 */
#include "platform/UserDefaults.h"

#include "platform/Paths.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <limits>
#include <sys/stat.h>

namespace platform {
namespace {

constexpr const char* kStandardFile = "/Preferences/qmbclient.plist";

UserDefaults* g_installedUserDefaults = nullptr;

std::string_view skipSpace(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\n' || s.front() == '\r'))
        s.remove_prefix(1);
    return s;
}

// The leading number of a text ("  42abc" is 42, "3.9" is 3.9); 0 when none.
double leadingReal(std::string_view s) {
    s = skipSpace(s);
    // from_chars accepts a minus sign but no plus sign, so a plus is taken off here.
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    double v = 0;
    auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    if (r.ec == std::errc::result_out_of_range) return 0;
    return r.ec == std::errc() ? v : 0;
}

// Reads the leading digits and stops at the first other character, so "3.9" gives 3. A number too
// large for 64 bits becomes the nearest limit, unlike in leadingReal, where "1e999" gives 0.
std::int64_t leadingInteger(std::string_view s) {
    s = skipSpace(s);
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    std::int64_t v = 0;
    auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    if (r.ec == std::errc::result_out_of_range)
        return !s.empty() && s.front() == '-' ? std::numeric_limits<std::int64_t>::min()
                                              : std::numeric_limits<std::int64_t>::max();
    return r.ec == std::errc() ? v : 0;
}

// Drops the fraction, so -3.9 becomes -3. The bounds are tested first because casting a double
// outside the integer's range is undefined; the upper one is 2^63, one above the largest signed
// value, which a double cannot hold exactly.
std::int64_t realToInteger(double d) {
    if (std::isnan(d)) return 0;
    if (d >= 9.2233720368547758e18) return std::numeric_limits<std::int64_t>::max();
    if (d <= -9.2233720368547758e18) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(d);
}

std::string realText(double d) {
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, d);
    return std::string(buf, r.ptr);
}

}  // namespace

UserDefaults::UserDefaults() = default;

UserDefaults::UserDefaults(std::string path) : m_path(std::move(path)) {}

std::string UserDefaults::path() const {
    return m_path.empty() ? Paths::library() + kStandardFile : m_path;
}

// Loading is put off until the first access, which is why the const getters can change the mutable
// members.
const PlistValue& UserDefaults::values() const {
    if (!m_loaded) load();
    return m_values;
}

std::optional<PlistValue> UserDefaults::objectForKey(std::string_view key) const {
    const PlistValue* v = values().find(key);
    if (!v) return std::nullopt;
    return *v;
}

std::optional<std::string> UserDefaults::stringForKey(std::string_view key) const {
    const PlistValue* v = values().find(key);
    if (!v) return std::nullopt;
    if (auto s = v->asString()) return *s;
    if (auto i = v->asInteger()) return std::to_string(*i);
    if (auto u = v->asUnsigned()) return std::to_string(*u);
    if (auto d = v->asReal()) return realText(*d);
    if (auto b = v->asBool()) return std::string(*b ? "1" : "0");
    return std::nullopt;
}

std::int64_t UserDefaults::integerForKey(std::string_view key) const {
    const PlistValue* v = values().find(key);
    if (!v) return 0;
    if (auto i = v->asInteger()) return *i;
    if (v->asUnsigned()) return std::numeric_limits<std::int64_t>::max();  // above the signed range
    if (auto d = v->asReal()) return realToInteger(*d);
    if (auto b = v->asBool()) return *b ? 1 : 0;
    if (auto s = v->asString()) {
        return leadingInteger(*s);
    }
    return 0;
}

bool UserDefaults::boolForKey(std::string_view key) const {
    const PlistValue* v = values().find(key);
    if (!v) return false;
    if (auto b = v->asBool()) return *b;
    if (auto i = v->asInteger()) return *i != 0;
    if (v->asUnsigned()) return true;
    if (auto d = v->asReal()) return *d != 0;
    if (auto s = v->asString()) {
        // Spaces, one sign and leading zeros are passed over, and the next character decides: "
        // +007" stops at 7 and is true, "000" runs out and is false, "no" is false.
        std::string_view t = skipSpace(*s);
        if (!t.empty() && (t.front() == '+' || t.front() == '-')) t.remove_prefix(1);
        while (!t.empty() && t.front() == '0') t.remove_prefix(1);
        if (t.empty()) return false;
        const char c = t.front();
        return c == 'Y' || c == 'y' || c == 'T' || c == 't' || (c >= '1' && c <= '9');
    }
    return false;
}

double UserDefaults::doubleForKey(std::string_view key) const {
    const PlistValue* v = values().find(key);
    if (!v) return 0;
    if (auto d = v->asReal()) return *d;
    if (auto i = v->asInteger()) return static_cast<double>(*i);
    if (auto u = v->asUnsigned()) return static_cast<double>(*u);
    if (auto b = v->asBool()) return *b ? 1 : 0;
    if (auto s = v->asString()) return leadingReal(*s);
    return 0;
}

// Data, arrays and dictionaries are not converted: a value of another kind gives none, just as a
// missing key does.
std::optional<std::string> UserDefaults::dataForKey(std::string_view key) const {
    const PlistValue* v = values().find(key);
    if (!v || !v->asData()) return std::nullopt;
    return *v->asData();
}

std::optional<PlistValue::Array> UserDefaults::arrayForKey(std::string_view key) const {
    const PlistValue* v = values().find(key);
    if (!v || !v->asArray()) return std::nullopt;
    return *v->asArray();
}

std::optional<PlistValue::Dictionary> UserDefaults::dictionaryForKey(std::string_view key) const {
    const PlistValue* v = values().find(key);
    if (!v || !v->asDictionary()) return std::nullopt;
    return *v->asDictionary();
}

void UserDefaults::setObject(std::string_view key, PlistValue value) {
    if (value.isNull()) {
        removeObjectForKey(key);
        return;
    }
    // The file must be loaded before the change: a later first load would replace the dictionary
    // and clear the dirty mark, losing the new value.
    values();
    m_values.set(std::string(key), std::move(value));
    m_dirty = true;
}

void UserDefaults::setString(std::string_view key, std::string value) { setObject(key, std::move(value)); }
void UserDefaults::setInteger(std::string_view key, std::int64_t value) { setObject(key, value); }
void UserDefaults::setBool(std::string_view key, bool value) { setObject(key, value); }
void UserDefaults::setDouble(std::string_view key, double value) { setObject(key, value); }
void UserDefaults::setData(std::string_view key, std::string bytes) {
    setObject(key, PlistValue::data(std::move(bytes)));
}

void UserDefaults::removeObjectForKey(std::string_view key) {
    values();
    // Removing a key that is not there leaves the dictionary clean, so it causes no write.
    if (m_values.remove(key)) m_dirty = true;
}

bool UserDefaults::synchronize() {
    values();
    // With nothing changed the file is not touched, so a missing file is not created just by
    // calling this.
    if (!m_dirty) return true;
    const std::string file = path();
    std::error_code ec;
    // The error code form does not throw when the directory cannot be made; the outcome is judged
    // by the write that follows.
    std::filesystem::create_directories(std::filesystem::path(file).parent_path(), ec);
    // After a failed write the dirty mark stays, so the next call tries again.
    if (!writePlist(file, m_values)) return false;
    m_dirty = false;
    return true;
}

bool UserDefaults::reload() { return load(); }

bool UserDefaults::load() const {
    // The state is reset before the file is read, so a failed read leaves an empty, clean
    // dictionary and the getters do not retry it on every access; reload() does.
    m_loaded = true;
    m_dirty = false;
    m_values = PlistValue::dictionary();
    const std::string file = path();
    struct stat st {};
    // Only a file that does not exist counts as an empty success. Any other stat failure goes on
    // to readPlist, whose result decides.
    if (::stat(file.c_str(), &st) != 0 && errno == ENOENT) return true;
    auto read = readPlist(file);
    if (!read || !read->asDictionary()) return false;
    m_values = std::move(*read);
    return true;
}

// The standard instance is built on the first call that finds none installed, and it keeps its
// values while another one is in place.
UserDefaults& userDefaults() {
    if (g_installedUserDefaults) return *g_installedUserDefaults;
    static UserDefaults standard;
    return standard;
}

// Only the pointer is kept, so the object must outlive its installation; references handed out
// earlier still point to the previous instance.
void setUserDefaults(UserDefaults* defaults) { g_installedUserDefaults = defaults; }

}  // namespace platform
