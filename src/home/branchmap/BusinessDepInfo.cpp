/*
 * Reads the branch list from XML into a table and picks the three branches nearest to a position.
 * ReadBusinessDepInfo joins six attributes of a branch with "|" into a key and stores the address
 * under it. BusinessDepNearestThree takes such keys, splits off the two coordinates and ranks the
 * branches by sorting distance texts that carry the index of their key.
 */
#include "home/branchmap/BusinessDepInfo.h"

#include "platform/XmlReader.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <optional>
#include <system_error>
#include <utility>

namespace {

// The order matters: ReadBusinessDepInfo picks the values by position, with 2 as the address and
// the rest as the key. The spellings must match the attribute names in the XML exactly.
constexpr const char* kDepAttributes[] = {"latitude", "longtitude", "address", "simply",
                                          "telphone", "postcode",   "conperson"};
// Room for "%011.4f*%d" of any distance on the globe and any index.
constexpr std::size_t kDistanceTextRoom = 64;

// The root's direct children: name → attributes of the first of that name.
class DepartmentGatherer : public platform::XmlEventHandler {
public:
    void xmlElementStartedWithAttributes(const std::string& name, const platform::XmlAttributes& attributes) override {
        ++m_depth;
        if (m_depth == 1) root = name;
        // Depth 2 is a direct child of the root; deeper elements are passed over. emplace keeps
        // the first of several children with the same name.
        if (m_depth == 2) children.emplace(name, attributes);
    }
    void xmlElementEnded(const std::string&) override { --m_depth; }

    std::string root;
    std::map<std::string, platform::XmlAttributes> children;

private:
    int m_depth = 0;
};

// No value means the attribute is absent; one that is present but empty comes back as "" and is
// accepted.
std::optional<std::string> attributeOf(const platform::XmlAttributes& attributes, const char* name) {
    for (const auto& [key, value] : attributes)
        if (key == name) return value;
    return std::nullopt;
}

bool distanceTextLess(const std::string& a, const std::string& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        return static_cast<unsigned char>(lower(x)) < static_cast<unsigned char>(lower(y));
    });
}

}  // namespace

// Empty parts are kept, so positions stay fixed: "a||b" gives "a", "" and "b", and an empty text
// gives one empty part.
std::vector<std::string> SplitBusinessDepText(std::string_view text, char separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t at = text.find(separator, start);
        if (at == std::string_view::npos) {
            parts.emplace_back(text.substr(start));
            return parts;
        }
        parts.emplace_back(text.substr(start, at - start));
        start = at + 1;
    }
}

BusinessDepTable ReadBusinessDepInfo(std::string_view bytes) {
    BusinessDepTable table;
    DepartmentGatherer gatherer;
    platform::XmlReader reader(bytes);
    if (!reader.parse(gatherer)) {
        table.problems.push_back("the branch list does not parse: " + reader.errorString());
        return table;
    }
    for (int n = 1; n <= kBusinessDepCount; ++n) {
        const std::string name = "department" + std::to_string(n);
        const auto it = gatherer.children.find(name);
        if (it == gatherer.children.end()) {
            table.problems.push_back(name + " is missing");
            continue;
        }
        std::vector<std::string> values;
        for (const char* attribute : kDepAttributes) {
            auto value = attributeOf(it->second, attribute);
            if (!value) {
                table.problems.push_back(name + " has no " + attribute);
                break;
            }
            values.push_back(std::move(*value));
        }
        // The break above leaves only the attribute loop. This skips the incomplete branch, for
        // which just the first absent attribute was reported.
        if (values.size() != std::size(kDepAttributes)) continue;
        const std::string key =
            values[0] + "|" + values[1] + "|" + values[3] + "|" + values[4] + "|" + values[5] + "|" + values[6];
        // Branches with the same six key values share one entry, and the later address replaces
        // the earlier.
        table.entries[key] = values[2];
    }
    return table;
}

double BusinessDepDegrees(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t' || text.front() == '\n' || text.front() == '\r'))
        text.remove_prefix(1);
    // from_chars accepts neither leading blanks nor a plus sign, so both are removed first. It
    // stops at the first character that doesn't fit: " +31.25x" gives 31.25. Unreadable,
    // out-of-range or non-finite text gives 0.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    double value = 0;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), value);
    if (r.ec != std::errc() || !std::isfinite(value)) return 0;
    return value;
}

std::string BusinessDepDistanceText(double kilometres, int index) {
    char text[kDistanceTextRoom];
    // Zeros pad the number to 11 characters so that text order is number order: 9.5 gives
    // "000009.5000" and 12.3 gives "000012.3000", whereas unpadded "9.5" would sort after "12.3".
    const int n = std::snprintf(text, sizeof text, "%011.4f*%d", kilometres, index);
    if (n < 0) return {};
    // snprintf returns the length the whole text would need, so it is capped at what the buffer
    // holds without its terminator.
    return std::string(text, std::min(static_cast<std::size_t>(n), sizeof text - 1));
}

std::vector<int> BusinessDepNearestThree(const platform::CLLocation& fix, const std::vector<std::string>& xmlKey) {
    if (xmlKey.size() < static_cast<std::size_t>(kBusinessDepCount)) return {};
    std::vector<std::string> texts;
    for (int i = 0; i < kBusinessDepCount; ++i) {
        const auto parts = SplitBusinessDepText(xmlKey[static_cast<std::size_t>(i)], '|');
        // A key without two coordinates is skipped, but the others keep their own index because i
        // is written into the text.
        if (parts.size() < 2) continue;
        const platform::CLLocation branch(BusinessDepDegrees(parts[0]), BusinessDepDegrees(parts[1]));
        texts.push_back(BusinessDepDistanceText(fix.distanceFromLocation(branch) / 1000.0, i));
    }
    std::sort(texts.begin(), texts.end(), distanceTextLess);
    std::vector<int> nearest;
    for (std::size_t i = 0; i < texts.size() && nearest.size() < 3; ++i) {
        const std::string& text = texts[i];
        const std::size_t star = text.find('*');
        int index = -1;
        // Reads the index back from behind the star: "000012.3000*4" gives 4. If that fails, index
        // stays -1 and the text is dropped, so fewer than three may come back.
        if (star != std::string::npos) std::from_chars(text.data() + star + 1, text.data() + text.size(), index);
        if (index >= 0 && index < kBusinessDepCount) nearest.push_back(index);
    }
    return nearest;
}
