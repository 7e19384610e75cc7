#pragma once
// The warnings Qt and the web engine write to the terminal (qWarning, the
// pages' console through the "js" category) for the scope of a test, kept
// instead of printed. Debug and info lines are left out: they are not shown
// in a normal run.
#include <QString>
#include <QtGlobal>

#include <string>
#include <vector>

namespace testsupport {

class ScopedQtMessages {
public:
    ScopedQtMessages() {
        current() = this;
        m_previous = qInstallMessageHandler(&ScopedQtMessages::record);
    }
    ~ScopedQtMessages() {
        qInstallMessageHandler(m_previous);
        current() = nullptr;
    }
    ScopedQtMessages(const ScopedQtMessages&) = delete;
    ScopedQtMessages& operator=(const ScopedQtMessages&) = delete;

    // Each as "category: message".
    const std::vector<std::string>& lines() const { return m_lines; }
    void clear() { m_lines.clear(); }
    // The lines that hold the text, one per line.
    std::string mentioning(const std::string& part) const {
        std::string found;
        for (const std::string& line : m_lines)
            if (line.find(part) != std::string::npos) found += line + "\n";
        return found;
    }

private:
    static ScopedQtMessages*& current() {
        static ScopedQtMessages* capture = nullptr;
        return capture;
    }
    static void record(QtMsgType type, const QMessageLogContext& context, const QString& message) {
        ScopedQtMessages* capture = current();
        if (!capture || type == QtDebugMsg || type == QtInfoMsg) return;
        const std::string category = context.category ? context.category : "default";
        capture->m_lines.push_back(category + ": " + message.toStdString());
    }

    QtMessageHandler m_previous = nullptr;
    std::vector<std::string> m_lines;
};

}  // namespace testsupport
