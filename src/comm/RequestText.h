#pragma once
// One request's own lines, gathered before anything reaches the caller's
// buffer, so that a refused value leaves no trace there and takes no request
// number; and the hand-over of a finished request to its dispatcher.
#include "comm/RequestValueCheck.h"
#include "core/QMBCHqDataBuffer.h"
#include "comm/TradeRequestRecords.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

class QMBCExchangeComm;

class QMBRequestText {
public:
    QMBRequestText() = default;
    // "Action=<nAction>".
    explicit QMBRequestText(std::int32_t nAction) { number("Action=", nAction); }
    // A fixed action line, as it stands; none when empty.
    explicit QMBRequestText(std::string_view actionLine) {
        if (!actionLine.empty()) line(actionLine);
    }

    // A fixed line of the protocol, written as it stands.
    QMBRequestText& line(std::string_view text);
    // key + text + CR LF; a text that could break out of its line, or carries
    // one of szDelimiters, refuses the whole request.
    QMBRequestText& value(std::string_view key, std::string_view text, std::string_view szDelimiters = {});
    template <std::size_t N>
    QMBRequestText& value(std::string_view key, const char (&field)[N]) {
        return value(key, RecordFieldText(field));
    }
    QMBRequestText& number(std::string_view key, long long n) { return value(key, std::to_string(n)); }
    // A value without a line end (the items of a list line).
    QMBRequestText& piece(std::string_view text, std::string_view szDelimiters);
    // Fixed protocol text, line ends included, written as it stands.
    QMBRequestText& raw(std::string_view text);
    QMBRequestText& lineEnd() { return raw("\r\n"); }

    // <tag>text</tag> CR LF, the text escaped for XML.
    template <std::size_t N>
    QMBRequestText& element(std::string_view tag, const char (&field)[N]) {
        return element(tag, RecordFieldText(field));
    }
    QMBRequestText& element(std::string_view tag, std::string_view text);
    // A ready XML fragment, unchanged.
    template <std::size_t N>
    QMBRequestText& fragment(const char (&field)[N]) {
        const std::string_view text = RecordFieldText(field);
        refuseUnsafe(text, {});
        return raw(text);
    }

    bool safe() const { return m_bSafe; }
    const std::string& text() const { return m_text; }

    // Appends the text to retStr; false, with nothing written, when there is
    // no buffer or a value was refused.
    bool AppendTo(QMBCHqDataBuffer* retStr) const;

private:
    void refuseUnsafe(std::string_view text, std::string_view szDelimiters) {
        if (!QMBRequestValueIsSafe(text, szDelimiters)) m_bSafe = false;
    }

    std::string m_text;
    bool m_bSafe = true;
};

// Hands the request text of `buffer` from byte textStart to the end of its
// text (GetLength, not size(), which after GetBuffer may count room
// beyond the text) to the dispatcher, as its writer sends it at once. False
// when there is no such text, no dispatcher, when its session does not send
// now (no manager or session, one without a connection, or one still
// connecting: it would only hold the request), or when the send refuses it
// (a money action, which goes only as a money request) or gives 0.
bool QMBSendRequestText(QMBCExchangeComm* dispatcher, const QMBCHqDataBuffer& buffer, std::int32_t textStart);
