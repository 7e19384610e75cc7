/*
 * Gathers a request's lines in m_text, then hands the finished bytes to the dispatcher. A value
 * that fails the check clears m_bSafe while appending goes on, and nothing sets the flag again, so
 * one bad value makes AppendTo refuse the whole request. That is why calls can be chained without
 * testing each one. QMBSendRequestText comes last and works on the caller's buffer, from the
 * offset where the request text begins.
 */
#include "comm/RequestText.h"

#include "comm/QMBCExchangeComm.h"
#include "core/QMBCMacFilePath.h"

namespace {

constexpr std::string_view kTextLineEnd = "\r\n";

}  // namespace

QMBRequestText& QMBRequestText::line(std::string_view text) {
    m_text.append(text).append(kTextLineEnd);
    return *this;
}

QMBRequestText& QMBRequestText::value(std::string_view key, std::string_view text, std::string_view szDelimiters) {
    refuseUnsafe(text, szDelimiters);
    m_text.append(key).append(text).append(kTextLineEnd);
    return *this;
}

QMBRequestText& QMBRequestText::piece(std::string_view text, std::string_view szDelimiters) {
    refuseUnsafe(text, szDelimiters);
    m_text.append(text);
    return *this;
}

QMBRequestText& QMBRequestText::raw(std::string_view text) {
    m_text.append(text);
    return *this;
}

QMBRequestText& QMBRequestText::element(std::string_view tag, std::string_view text) {
    // No delimiters are passed, because the XML marks are escaped below; only CR, LF or NUL
    // refuses the request. A text of a<b goes out as a&lt;b.
    refuseUnsafe(text, {});
    m_text.append("<").append(tag).append(">");
    for (const char c : text) {
        switch (c) {
            case '&': m_text += "&amp;"; break;
            case '<': m_text += "&lt;"; break;
            case '>': m_text += "&gt;"; break;
            case '"': m_text += "&quot;"; break;
            case '\'': m_text += "&apos;"; break;
            default: m_text += c;
        }
    }
    m_text.append("</").append(tag).append(">").append(kTextLineEnd);
    return *this;
}

bool QMBRequestText::AppendTo(QMBCHqDataBuffer* retStr) const {
    if (!retStr || !m_bSafe) return false;
    // An empty but unrefused request adds nothing and still returns true.
    if (!m_text.empty()) retStr->AddStr(m_text.data(), static_cast<std::int32_t>(m_text.size()));
    return true;
}

bool QMBSendRequestText(QMBCExchangeComm* dispatcher, const QMBCHqDataBuffer& buffer, std::int32_t textStart) {
    const std::int32_t textEnd = buffer.IsValid() ? buffer.GetLength() : 0;
    // An offset equal to the end means no text was written. With textStart 20 and a length of 50,
    // the 30 bytes from offset 20 are sent.
    if (textStart < 0 || textStart >= textEnd) {
        QMBCMacFilePath::WriteLog("request not sent: no request text");
        return false;
    }
    if (!dispatcher) {
        QMBCMacFilePath::WriteLog("request not sent: no connection");
        return false;
    }
    // A session still connecting would only hold it, and let it go
    // unsaid should the connect fail: the sender is told now instead.
    if (dispatcher->Readiness() != QMBCCommMsgBase::SendReadiness::Now) {
        QMBCMacFilePath::WriteLog("request not sent: the connection does not send now");
        return false;
    }
    if (dispatcher->SendData(buffer.data() + textStart, textEnd - textStart) <= 0) {
        QMBCMacFilePath::WriteLog("request not sent: the session refused it");
        return false;
    }
    return true;
}
