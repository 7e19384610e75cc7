/*
 * Converts between plist bytes and PlistValue trees by way of libplist nodes. Reading parses the
 * bytes into a node tree that fromNode copies out recursively; writing builds nodes with toNode,
 * turns them into XML and hands the text to an atomic file write. Both directions are all or
 * nothing: one value that cannot be carried over, at whatever depth, fails the whole conversion.
 * Dictionaries are ordered lists of pairs, which find, set and remove search from the front.
 */
#include "platform/Plist.h"

#include "platform/AtomicFile.h"

#include <plist/plist.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>

namespace platform {
namespace {

// Settings and profile plists are small; anything this large is not ours.
constexpr std::size_t kMaxPlistBytes = 64u << 20;
// Deeper nesting than this is a hostile file, not a setting.
constexpr int kMaxDepth = 512;
// 2001-01-01 00:00 UTC, the epoch of plist dates.
constexpr double kPlistEpochSince1970 = 978307200.0;

// plist_free takes the whole tree below a node, so a PlistPtr may hold only a node that has no
// parent.
struct PlistFree {
    void operator()(void* p) const { plist_free(p); }
};
using PlistPtr = std::unique_ptr<void, PlistFree>;

// The library takes strings and keys as C strings, so text after a zero byte would be lost
// silently; toNode refuses such text instead.
bool hasZeroByte(std::string_view s) { return s.find('\0') != std::string_view::npos; }

// The library keeps an integer as 64 bits plus whether it was written
// unsigned above INT64_MAX, but hands out only the bits: -1 and 2^64 - 1 read
// the same. Its XML text still tells them apart.
bool integerNodeIsNegative(plist_t node) {
    plist_t holder = plist_new_array();
    // The array takes ownership of what is appended, so it gets a copy and the caller's tree keeps
    // its node. As that copy is the only integer in the text, a plain search is enough.
    plist_array_append_item(holder, plist_copy(node));
    char* xml = nullptr;
    uint32_t length = 0;
    plist_to_xml(holder, &xml, &length);
    const bool negative = xml && std::string_view(xml, length).find("<integer>-") != std::string_view::npos;
    std::free(xml);
    plist_free(holder);
    return negative;
}

PlistValue integerOf(plist_t node, uint64_t bits) {
    // The cheap test comes first, so XML is produced only for bits above INT64_MAX. With all 64
    // bits set, a node written as -1 gives -1 and any other gives 18446744073709551615.
    if (bits <= static_cast<uint64_t>(std::numeric_limits<std::int64_t>::max()) || integerNodeIsNegative(node))
        return PlistValue(static_cast<std::int64_t>(bits));
    return PlistValue(bits);
}

// An integer node the library writes as the unsigned value: it marks as
// unsigned only what it parses, so the node is parsed from its own text.
plist_t newBigUnsignedNode(std::uint64_t value) {
    const std::string xml = "<plist version=\"1.0\"><integer>" + std::to_string(value) + "</integer></plist>";
    // Stays null if the parse fails, which toNode's callers treat as a value that cannot be
    // written.
    plist_t node = nullptr;
    plist_from_xml(xml.data(), static_cast<uint32_t>(xml.size()), &node);
    return node;
}

std::optional<PlistValue> fromNode(plist_t node, int depth) {
    // The root has depth 0, so 512 levels below it are accepted and the next one fails the whole
    // read. A null node is also how bytes that did not parse arrive here from parsePlist.
    if (!node || depth > kMaxDepth) return std::nullopt;
    switch (plist_get_node_type(node)) {
    case PLIST_BOOLEAN: {
        uint8_t v = 0;
        plist_get_bool_val(node, &v);
        return PlistValue(v != 0);
    }
    case PLIST_UINT: {
        uint64_t v = 0;
        plist_get_uint_val(node, &v);
        return integerOf(node, v);
    }
    case PLIST_UID: {
        uint64_t v = 0;
        plist_get_uid_val(node, &v);
        // A UID becomes a plain number, and toNode has no case that makes a UID again, so reading
        // and writing back changes its type.
        return PlistValue(v);
    }
    case PLIST_REAL: {
        double v = 0;
        plist_get_real_val(node, &v);
        return PlistValue(v);
    }
    case PLIST_STRING:
    case PLIST_KEY: {
        // The getters allocate a copy that must be freed here, after the text has been taken from
        // it.
        char* s = nullptr;
        if (plist_get_node_type(node) == PLIST_STRING)
            plist_get_string_val(node, &s);
        else
            plist_get_key_val(node, &s);
        std::string text = s ? s : "";
        std::free(s);
        return PlistValue(std::move(text));
    }
    case PLIST_DATA: {
        uint64_t len = 0;
        // Unlike the string getters, this points into the node itself: it must not be freed, and
        // the bytes are copied while the tree still exists. The length is needed because data may
        // contain zero bytes.
        const char* p = plist_get_data_ptr(node, &len);
        return PlistValue::data(p ? std::string(p, len) : std::string());
    }
    case PLIST_DATE: {
        int32_t sec = 0;
        int32_t usec = 0;
        plist_get_date_val(node, &sec, &usec);
        return PlistValue::date(kPlistEpochSince1970 + sec + usec / 1e6);
    }
    case PLIST_ARRAY: {
        PlistValue::Array out;
        const uint32_t n = plist_array_get_size(node);
        out.reserve(n);
        for (uint32_t i = 0; i < n; ++i) {
            auto item = fromNode(plist_array_get_item(node, i), depth + 1);
            if (!item) return std::nullopt;
            out.push_back(std::move(*item));
        }
        return PlistValue(std::move(out));
    }
    case PLIST_DICT: {
        PlistValue::Dictionary out;
        // The iterator is allocated by the library and must be freed on both ways out of the loop,
        // the failing entry and the normal end.
        plist_dict_iter it = nullptr;
        plist_dict_new_iter(node, &it);
        if (!it) return std::nullopt;
        for (;;) {
            char* key = nullptr;
            plist_t item = nullptr;
            plist_dict_next_item(node, it, &key, &item);
            // A null item marks the end of the dictionary.
            if (!item) {
                std::free(key);
                break;
            }
            std::string k = key ? key : "";
            std::free(key);
            auto v = fromNode(item, depth + 1);
            if (!v) {
                std::free(it);
                return std::nullopt;
            }
            out.emplace_back(std::move(k), std::move(*v));
        }
        std::free(it);
        return PlistValue(std::move(out));
    }
    default:
        return std::nullopt;
    }
}

// Returns a tree the caller owns, or null when the value cannot be written. The depth limit is the
// same as in fromNode, so nothing is written that is nested too deeply to be read back.
PlistPtr toNode(const PlistValue& value, PlistKeyOrder order, int depth) {
    if (depth > kMaxDepth) return nullptr;
    switch (value.type()) {
    case PlistValue::Type::Null:
        return nullptr;  // a plist has no null
    case PlistValue::Type::Bool:
        return PlistPtr(plist_new_bool(*value.asBool() ? 1 : 0));
    case PlistValue::Type::Integer:
        if (const std::int64_t* i = value.asInteger()) return PlistPtr(plist_new_uint(static_cast<uint64_t>(*i)));
        return PlistPtr(newBigUnsignedNode(*value.asUnsigned()));
    case PlistValue::Type::Real:
        if (!std::isfinite(*value.asReal())) return nullptr;
        return PlistPtr(plist_new_real(*value.asReal()));
    case PlistValue::Type::String:
        if (hasZeroByte(*value.asString())) return nullptr;
        return PlistPtr(plist_new_string(value.asString()->c_str()));
    case PlistValue::Type::Data:
        return PlistPtr(plist_new_data(value.asData()->data(), value.asData()->size()));
    case PlistValue::Type::Date: {
        // Rounding down, not towards zero, keeps the fraction non-negative before the epoch: half
        // a second before it gives -1 seconds and 500000 microseconds, which fromNode adds up to
        // -0.5 again.
        const double rel = std::floor(value.asDate()->secondsSince1970 - kPlistEpochSince1970);
        // Seconds must fit 32 bits, about 68 years either side of the epoch. The negated form also
        // catches NaN, which fails both comparisons, before the cast below.
        if (!(rel >= std::numeric_limits<int32_t>::min() && rel <= std::numeric_limits<int32_t>::max()))
            return nullptr;
        const double frac = value.asDate()->secondsSince1970 - kPlistEpochSince1970 - rel;
        // The cap keeps the microseconds short of a full second however the product rounds.
        const auto usec = std::min<int32_t>(999999, static_cast<int32_t>(frac * 1e6));
        return PlistPtr(plist_new_date(static_cast<int32_t>(rel), usec));
    }
    case PlistValue::Type::Array: {
        PlistPtr arr(plist_new_array());
        for (const PlistValue& item : *value.asArray()) {
            PlistPtr child = toNode(item, order, depth + 1);
            if (!child) return nullptr;
            // release() hands the child to the array; if a later item fails, freeing the array
            // frees the children added so far.
            plist_array_append_item(arr.get(), child.release());
        }
        return arr;
    }
    case PlistValue::Type::Dictionary: {
        // Sorting pointers leaves the caller's value in its own order. Keys compare by byte, so
        // "Z" comes before "a".
        std::vector<const std::pair<std::string, PlistValue>*> entries;
        for (const auto& e : *value.asDictionary()) entries.push_back(&e);
        if (order == PlistKeyOrder::Sorted)
            std::stable_sort(entries.begin(), entries.end(),
                             [](auto* a, auto* b) { return a->first < b->first; });
        PlistPtr dict(plist_new_dict());
        for (const auto* e : entries) {
            if (hasZeroByte(e->first)) return nullptr;
            PlistPtr child = toNode(e->second, order, depth + 1);
            if (!child) return nullptr;
            plist_dict_set_item(dict.get(), e->first.c_str(), child.release());
        }
        return dict;
    }
    }
    return nullptr;
}

}  // namespace

// Null means either no such key or not a dictionary. The pointer leads into the dictionary itself,
// so do not keep it across a set or remove.
const PlistValue* PlistValue::find(std::string_view key) const {
    const Dictionary* d = asDictionary();
    if (!d) return nullptr;
    for (const auto& [k, v] : *d)
        if (k == key) return &v;
    return nullptr;
}

PlistValue* PlistValue::find(std::string_view key) {
    return const_cast<PlistValue*>(std::as_const(*this).find(key));
}

void PlistValue::set(std::string key, PlistValue value) {
    // A null value becomes a dictionary on its first set; on any other non-dictionary the call
    // does nothing. An existing key keeps its place and a new one goes to the end, which decides
    // the written order unless sorting is asked for.
    if (isNull()) m_value = Dictionary{};
    Dictionary* d = asDictionary();
    if (!d) return;
    for (auto& [k, v] : *d) {
        if (k == key) {
            v = std::move(value);
            return;
        }
    }
    d->emplace_back(std::move(key), std::move(value));
}

bool PlistValue::remove(std::string_view key) {
    Dictionary* d = asDictionary();
    if (!d) return false;
    auto it = std::find_if(d->begin(), d->end(), [&](const auto& e) { return e.first == key; });
    if (it == d->end()) return false;
    d->erase(it);
    return true;
}

std::optional<PlistValue> parsePlist(std::string_view bytes) {
    // The size limit also makes the narrowing to 32 bits below lossless, 64 MiB being 67108864.
    if (bytes.empty() || bytes.size() > kMaxPlistBytes) return std::nullopt;
    plist_t root = nullptr;
    plist_from_memory(bytes.data(), static_cast<uint32_t>(bytes.size()), &root);
    // Owns the node tree until fromNode has copied everything out; the returned value keeps no
    // pointer into it.
    PlistPtr owner(root);
    return fromNode(root, 0);
}

// A file that could not be read and one that could not be parsed give the same empty result, so
// callers cannot tell them apart.
std::optional<PlistValue> readPlist(const std::string& path) {
    auto bytes = readWholeFile(path, kMaxPlistBytes);
    if (!bytes) return std::nullopt;
    return parsePlist(*bytes);
}

std::optional<std::string> toXmlPlist(const PlistValue& value, PlistKeyOrder order) {
    PlistPtr root = toNode(value, order, 0);
    if (!root) return std::nullopt;
    char* xml = nullptr;
    uint32_t len = 0;
    plist_to_xml(root.get(), &xml, &len);
    if (!xml) return std::nullopt;
    std::string out(xml, len);
    plist_to_xml_free(xml);
    return out;
}

bool writePlist(const std::string& path, const PlistValue& value, PlistKeyOrder order) {
    // The conversion finishes before the file is touched, so a value that cannot be written
    // returns false and leaves an existing file as it was.
    auto xml = toXmlPlist(value, order);
    return xml && writeFileAtomically(path, *xml);
}

}  // namespace platform
