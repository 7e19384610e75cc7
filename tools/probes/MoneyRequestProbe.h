#pragma once
// What a money request holds, for the tests, fuzz targets and benchmarks
// that check a writer's text: the program itself has no way to read it.
#include "comm/MoneyRequest.h"

#include <charconv>
#include <string>
#include <string_view>

struct QMBMoneyRequestProbe {
    static std::string Text(const QMBMoneyRequest& request) { return request.m_text; }
    static std::string Text(const QMBMoneyRequest* request) { return request ? request->m_text : std::string(); }
    // The money request of a whole text, as it stands (empty when the text
    // names no money action on its first line); its key is its "IphoneKey="
    // line's.
    static QMBMoneyRequest Make(const std::string& text) {
        QMBMoneyRequest request(KeyOf(text));
        if (const std::optional<QMBMoneyAction> action = QMBMoneyActionOf(text)) {
            request.m_text = text;
            request.m_action = action;
        }
        return request;
    }
    // Writes out as a writer of a whole text would: the kind its first line
    // names, the rest of it, then out's key line. False, nothing held, for
    // a text that names no money action.
    static bool Fill(QMBMoneyRequest& out, const std::string& text) {
        const std::optional<QMBMoneyAction> action = QMBMoneyActionOf(text);
        if (!action) return false;
        const std::size_t end = text.find("\r\n");
        return Write(out, action->kind, end == std::string::npos ? std::string() : text.substr(end + 2));
    }
    // Writes out of kind: lines (each ended by CR LF), then its key line.
    static bool Write(QMBMoneyRequest& out, QMBMoneyKind kind, const std::string& lines) {
        QMBCHqDataBuffer body((lines + "IphoneKey=" + std::to_string(out.Key()) + "\r\n").c_str());
        return out.Write(kind, body);
    }
    // The pass of the money road, for a test of the session's own check.
    static const QMBMoneyPass& Pass() {
        static const QMBMoneyPass pass;
        return pass;
    }
    static std::int32_t KeyOf(std::string_view text) {
        constexpr std::string_view kKey = "IphoneKey=";
        const std::size_t at = text.find(kKey);
        if (at == std::string_view::npos) return 0;
        const std::string_view digits = text.substr(at + kKey.size());
        std::int32_t key = 0;
        std::from_chars(digits.data(), digits.data() + digits.size(), key);
        return key;
    }
};
