#pragma once
// Property lists: a value type and reading and writing of plist files.
// Files are written as XML plists, the way the platform writes them; reading
// takes XML and binary plists.
#include <concepts>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace platform {

// A point in time, seconds since 1970-01-01 00:00 UTC. XML plists keep whole
// seconds only.
struct PlistDate {
    double secondsSince1970 = 0;
    bool operator==(const PlistDate&) const = default;
};

// Bytes, as opposed to text.
struct PlistData {
    std::string bytes;
    bool operator==(const PlistData&) const = default;
};

class PlistValue {
public:
    enum class Type { Null, Bool, Integer, Real, String, Data, Date, Array, Dictionary };
    using Array = std::vector<PlistValue>;
    // Keys keep the order of insertion (or of the file they were read from).
    using Dictionary = std::vector<std::pair<std::string, PlistValue>>;

    PlistValue() = default;  // null
    PlistValue(bool v) : m_value(v) {}
    // Integers keep their value exactly, unsigned ones above INT64_MAX too.
    template <std::integral T>
        requires(!std::same_as<T, bool>)
    PlistValue(T v) {
        if constexpr (std::is_unsigned_v<T>) {
            if (static_cast<std::uint64_t>(v) > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
                m_value = static_cast<std::uint64_t>(v);
                return;
            }
        }
        m_value = static_cast<std::int64_t>(v);
    }
    PlistValue(double v) : m_value(v) {}
    PlistValue(std::string v) : m_value(std::move(v)) {}  // UTF-8 text
    PlistValue(const char* v) : m_value(std::string(v ? v : "")) {}
    PlistValue(PlistData v) : m_value(std::move(v)) {}
    PlistValue(PlistDate v) : m_value(v) {}
    PlistValue(Array v) : m_value(std::move(v)) {}
    PlistValue(Dictionary v) : m_value(std::move(v)) {}

    static PlistValue data(std::string bytes) { return PlistData{std::move(bytes)}; }
    static PlistValue date(double secondsSince1970) { return PlistDate{secondsSince1970}; }
    static PlistValue array() { return Array{}; }
    static PlistValue dictionary() { return Dictionary{}; }

    Type type() const {
        return std::holds_alternative<std::uint64_t>(m_value) ? Type::Integer : static_cast<Type>(m_value.index());
    }
    bool isNull() const { return type() == Type::Null; }

    // The value when it has that type, else nullptr.
    const bool* asBool() const { return std::get_if<bool>(&m_value); }
    // An integer that fits a signed 64-bit value; nullptr for one above
    // INT64_MAX (see asUnsigned).
    const std::int64_t* asInteger() const { return std::get_if<std::int64_t>(&m_value); }
    // Any integer from 0 up, INT64_MAX to UINT64_MAX included; none for a
    // negative integer or another type.
    std::optional<std::uint64_t> asUnsigned() const {
        if (const auto* big = std::get_if<std::uint64_t>(&m_value)) return *big;
        if (const auto* i = std::get_if<std::int64_t>(&m_value); i && *i >= 0) return static_cast<std::uint64_t>(*i);
        return std::nullopt;
    }
    const double* asReal() const { return std::get_if<double>(&m_value); }
    const std::string* asString() const { return std::get_if<std::string>(&m_value); }
    const std::string* asData() const {
        const PlistData* d = std::get_if<PlistData>(&m_value);
        return d ? &d->bytes : nullptr;
    }
    const PlistDate* asDate() const { return std::get_if<PlistDate>(&m_value); }
    const Array* asArray() const { return std::get_if<Array>(&m_value); }
    Array* asArray() { return std::get_if<Array>(&m_value); }
    const Dictionary* asDictionary() const { return std::get_if<Dictionary>(&m_value); }
    Dictionary* asDictionary() { return std::get_if<Dictionary>(&m_value); }

    // Dictionary access. find() answers nullptr for a missing key or a value
    // that is not a dictionary. set() replaces a key where it stands or
    // appends it, and turns a null value into a dictionary first; it does
    // nothing to other types. remove() answers whether the key was there.
    const PlistValue* find(std::string_view key) const;
    PlistValue* find(std::string_view key);
    void set(std::string key, PlistValue value);
    bool remove(std::string_view key);

    // Equal type and value; dictionaries compare in key order as stored.
    bool operator==(const PlistValue& other) const = default;

private:
    // Integers above INT64_MAX are the uint64_t at the end; every other
    // integer is the int64_t.
    std::variant<std::monostate, bool, std::int64_t, double, std::string, PlistData, PlistDate,
                 Array, Dictionary, std::uint64_t>
        m_value;
};

enum class PlistKeyOrder {
    Sorted,      // as the platform writes dictionaries
    AsInserted,  // the dictionary's own order
};

// Parses an XML or binary plist; none when the bytes are not one.
std::optional<PlistValue> parsePlist(std::string_view bytes);
// Reads a plist file; none when the file is missing, unreadable or malformed.
std::optional<PlistValue> readPlist(const std::string& path);

// XML text of the value; none when the value cannot be a plist: it holds a
// null, a text or key with a zero byte, or a date out of the format's range.
std::optional<std::string> toXmlPlist(const PlistValue& value,
                                      PlistKeyOrder order = PlistKeyOrder::Sorted);
// Writes the value as an XML plist through a temporary file in the same
// folder renamed over the target (owner-only). False, with any old file left
// as it was, when the value cannot be a plist or the write fails.
bool writePlist(const std::string& path, const PlistValue& value,
                PlistKeyOrder order = PlistKeyOrder::Sorted);

}  // namespace platform
