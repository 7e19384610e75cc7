#include "comm/MoneyRequest.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <string_view>
#include <utility>

namespace {

constexpr std::string_view kKeyLine = "IphoneKey=";

// The number of the request's "IphoneKey=" line, at a line start; 0 without one.
std::int32_t keyOf(std::string_view text) {
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = std::min(text.find("\r\n", at), text.size());
        const std::string_view line = text.substr(at, end - at);
        if (line.substr(0, kKeyLine.size()) == kKeyLine) {
            std::int32_t key = 0;
            const std::string_view digits = line.substr(kKeyLine.size());
            const auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), key);
            return ec == std::errc() && ptr == digits.data() + digits.size() ? key : 0;
        }
        at = end + 2;
    }
    return 0;
}

void wipe(std::string& text) {
    std::fill(text.begin(), text.end(), '\0');
    text.clear();
}

}  // namespace

QMBMoneyRequest::QMBMoneyRequest(QMBMoneyRequest&& other) noexcept
    : m_text(std::move(other.m_text)), m_action(other.m_action), m_key(other.m_key) {
    other.Clear();
}

QMBMoneyRequest& QMBMoneyRequest::operator=(QMBMoneyRequest&& other) noexcept {
    if (this != &other) {
        Clear();
        m_text = std::move(other.m_text);
        m_action = other.m_action;
        m_key = other.m_key;
        other.Clear();
    }
    return *this;
}

bool QMBMoneyRequest::Take(QMBCHqDataBuffer& text, std::int32_t textStart) {
    Clear();
    const std::int32_t end = text.IsValid() ? text.GetLength() : 0;
    if (textStart >= 0 && textStart < end) {
        const std::string_view request(text.data() + textStart, static_cast<std::size_t>(end - textStart));
        if (const std::optional<QMBMoneyAction> action = QMBMoneyActionOf(request)) {
            m_text.assign(request);
            m_action = action;
            m_key = keyOf(request);
        }
    }
    if (end > 0) std::memset(text.data(), 0, static_cast<std::size_t>(end));
    text.Empty();
    return !m_text.empty();
}

void QMBMoneyRequest::Clear() {
    wipe(m_text);
    m_action.reset();
    m_key = 0;
}
