#pragma once
// The debug log for the scope of a test: switched on (a display style is
// made when none exists) and empty at its start; entries are looked up by
// their text.
#include "core/QMBCDisStyleObj.h"
#include "core/QMBCMacFilePath.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace testsupport {

class ScopedDebugLog {
public:
    ScopedDebugLog() {
        if (!g_pDefStyle) {
            g_pDefStyle = std::make_unique<QMBCDisStyleObj>();
            m_ownStyle = true;
        }
        g_pDefStyle->m_nDebugInfo = 1;
        clear();
    }
    ~ScopedDebugLog() {
        if (m_ownStyle) g_pDefStyle.reset();
    }
    ScopedDebugLog(const ScopedDebugLog&) = delete;
    ScopedDebugLog& operator=(const ScopedDebugLog&) = delete;
    void clear() { QMBCMacFilePath::ClearLog(); }
    // The whole log as text ("" when empty), read with the switch on.
    static std::string text() {
        const std::int32_t saved = g_pDefStyle->m_nDebugInfo;
        g_pDefStyle->m_nDebugInfo = 1;
        const std::optional<QMBCHqDataBuffer> log = QMBCMacFilePath::ShowLog();
        g_pDefStyle->m_nDebugInfo = saved;
        return log ? std::string(log->data(), static_cast<std::size_t>(log->GetLengthMem())) : std::string();
    }
    // An entry of exactly this text (after its date) is in the log.
    bool has(const std::string& line) const { return text().find(":" + line + "\r\n") != std::string::npos; }
    // An entry holds the text.
    bool mentions(const std::string& part) const { return text().find(part) != std::string::npos; }
    // The entries' texts in order, each without its date; only those that
    // begin with the prefix when one is given.
    static std::vector<std::string> entries(const std::string& prefix = "") {
        // "<br>", the date of kDateLength characters, ":", the text, CR LF.
        constexpr std::size_t kDateLength = 25;
        std::vector<std::string> out;
        const std::string log = text();
        for (std::size_t at = log.find("<br>"); at != std::string::npos;) {
            const std::size_t next = log.find("<br>", at + 4);
            std::string entry = log.substr(at + 4, next == std::string::npos ? std::string::npos : next - at - 4);
            entry = entry.size() > kDateLength ? entry.substr(kDateLength + 1) : std::string();
            if (entry.size() >= 2 && entry.compare(entry.size() - 2, 2, "\r\n") == 0) entry.resize(entry.size() - 2);
            if (entry.rfind(prefix, 0) == 0) out.push_back(entry);
            at = next;
        }
        return out;
    }

private:
    bool m_ownStyle = false;
};

}  // namespace testsupport
