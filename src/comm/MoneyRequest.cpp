/*
 * Builds the text of a money request from a writer's buffer and holds it until it is cleared or
 * moved on. Write accepts the buffer only if two line scans pass, one for the matching key and one
 * for the absence of an action line, then puts its own action line in front.
 */
#include "comm/MoneyRequest.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstring>
#include <string_view>
#include <utility>

namespace {

constexpr std::string_view kKeyLine = "IphoneKey=";
constexpr std::string_view kActionLine = "Action=";

bool startsWithLetters(std::string_view line, std::string_view key) {
    return line.size() >= key.size() && std::equal(key.begin(), key.end(), line.begin(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
           });
}

// The number of the text's "IphoneKey=" line, at a line start; none without
// one or with one that is no number.
std::optional<std::int32_t> keyOf(std::string_view text) {
    // Only CR LF ends a line here, and the first key line decides. The whole rest of that line
    // must be digits that fit: "IphoneKey=42" gives 42, "IphoneKey=42 " gives none.
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = std::min(text.find("\r\n", at), text.size());
        const std::string_view line = text.substr(at, end - at);
        if (line.substr(0, kKeyLine.size()) == kKeyLine) {
            std::int32_t key = 0;
            const std::string_view digits = line.substr(kKeyLine.size());
            const auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), key);
            if (ec == std::errc() && ptr == digits.data() + digits.size()) return key;
            return std::nullopt;
        }
        at = end + 2;
    }
    return std::nullopt;
}

// Some line of the text is an action line of its own.
bool namesAnAction(std::string_view text) {
    // Looser than keyOf on purpose of refusal: a lone CR or LF also ends a line, and leading
    // blanks and letter case are ignored, so "\n action=" counts.
    for (std::size_t at = 0; at <= text.size();) {
        const std::size_t end = std::min(text.find_first_of("\r\n", at), text.size());
        std::string_view line = text.substr(at, end - at);
        line.remove_prefix(std::min(line.find_first_not_of(" \t"), line.size()));
        if (startsWithLetters(line, kActionLine)) return true;
        at = end + 1;
    }
    return false;
}

void wipe(std::string& text) {
    // Overwriting comes first, as clear drops the length that fill needs.
    std::fill(text.begin(), text.end(), '\0');
    text.clear();
}

}  // namespace

QMBMoneyRequest::QMBMoneyRequest(QMBMoneyRequest&& other) noexcept
    : m_text(std::move(other.m_text)), m_action(other.m_action), m_key(other.m_key) {
    // Copying the optional leaves it set in other, so Clear must reset it there.
    other.Clear();
}

QMBMoneyRequest& QMBMoneyRequest::operator=(QMBMoneyRequest&& other) noexcept {
    // Without this test, self-assignment would wipe the text it should keep.
    if (this != &other) {
        Clear();
        m_text = std::move(other.m_text);
        m_action = other.m_action;
        m_key = other.m_key;
        other.Clear();
    }
    return *this;
}

bool QMBMoneyRequest::Write(QMBMoneyKind kind, QMBCHqDataBuffer& body, std::int32_t bodyStart) {
    Clear();
    const std::int32_t end = body.IsValid() ? body.GetLength() : 0;
    if (bodyStart >= 0 && bodyStart < end && m_key > 0) {
        const std::string_view text(body.data() + bodyStart, static_cast<std::size_t>(end - bodyStart));
        if (keyOf(text) == m_key && !namesAnAction(text)) {
            const QMBMoneyAction& action = QMBMoneyActionOf(kind);
            const std::string_view key = action.ActionKey();
            // Reserving the full length, 2 being the CR LF, keeps the appends from reallocating
            // and leaving an unwiped partial copy behind.
            m_text.reserve(key.size() + action.action.size() + 2 + text.size());
            m_text.append(key).append(action.action).append("\r\n").append(text);
            m_action = action;
        }
    }
    // The text view points into body, so this must follow the appends; it also covers the bytes
    // before bodyStart.
    if (end > 0) std::memset(body.data(), 0, static_cast<std::size_t>(end));
    body.Empty();
    return !m_text.empty();
}

std::string QMBMoneyRequest::Name() const { return m_text.empty() ? std::string() : QMBMoneyRequestName(m_text); }

void QMBMoneyRequest::Clear() {
    wipe(m_text);
    m_action.reset();
}
