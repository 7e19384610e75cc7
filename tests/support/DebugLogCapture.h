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

private:
    bool m_ownStyle = false;
};

}  // namespace testsupport
