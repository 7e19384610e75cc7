/*
 * Drives Qt's pull parser over a bounded block of bytes and passes its tokens to a handler as
 * UTF-8 strings. parse() checks the size first, then reads token by token while counting open
 * elements. Its own refusals and Qt's syntax errors leave through the same local helper, which
 * stores the message, tells the handler and returns false.
 */
#include "platform/XmlReader.h"

#include <QByteArray>
#include <QString>
#include <QXmlStreamReader>

namespace platform {
namespace {

constexpr int kXmlReaderMaxDepth = 256;
constexpr std::size_t kMaxInputBytes = 8 * 1024 * 1024;

std::string utf8(QStringView text) {
    const QByteArray bytes = text.toUtf8();
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

// Ill-formed UTF-8 becomes replacement characters instead of failing.
QString qstring(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Gives the reader's current position, just past the offending token; Qt counts lines from 1 and
// columns from 0.
std::string located(const QXmlStreamReader& reader, const std::string& what) {
    return "line " + std::to_string(reader.lineNumber()) + ", column " + std::to_string(reader.columnNumber()) +
           ": " + what;
}

}  // namespace

XmlReader::XmlReader(std::string_view bytes) : m_bytes(bytes) {}

int XmlReader::maxDepth() { return kXmlReaderMaxDepth; }

std::size_t XmlReader::maxInputBytes() { return kMaxInputBytes; }

bool XmlReader::parse(XmlEventHandler& handler) {
    m_error.clear();
    auto fail = [&](std::string message) {
        m_error = std::move(message);
        handler.xmlParseError(m_error);
        return false;
    };
    // Checked before the start event, so an oversized input yields only xmlParseError.
    if (m_bytes.size() > kMaxInputBytes)
        return fail("document of " + std::to_string(m_bytes.size()) + " bytes is larger than " +
                    std::to_string(kMaxInputBytes));

    // Wraps the bytes without copying; m_bytes must stay unchanged while the reader is in use.
    const QByteArray data = QByteArray::fromRawData(m_bytes.data(), static_cast<qsizetype>(m_bytes.size()));
    QXmlStreamReader reader(data);
    reader.setNamespaceProcessing(false);
    // Internal entities are refused with the DTD; keep expansion tiny anyway.
    reader.setEntityExpansionLimit(0);

    handler.xmlDocumentStarted();
    int depth = 0;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::DTD:
            return fail(located(reader, "document type declarations are not accepted"));
        case QXmlStreamReader::EntityReference:
            return fail(located(reader, "unresolved entity reference &" + utf8(reader.name()) + ";"));
        case QXmlStreamReader::StartElement: {
            // Counted before the test, so level 256 is accepted and level 257 fails before the
            // handler hears of it.
            if (++depth > kXmlReaderMaxDepth)
                return fail(located(reader, "elements nested deeper than " + std::to_string(kXmlReaderMaxDepth) + " levels"));
            XmlAttributes attributes;
            for (const QXmlStreamAttribute& attribute : reader.attributes())
                attributes.emplace_back(utf8(attribute.qualifiedName()), utf8(attribute.value()));
            handler.xmlElementStartedWithAttributes(utf8(reader.qualifiedName()), attributes);
            break;
        }
        case QXmlStreamReader::Characters:
            handler.xmlCharacters(utf8(reader.text()));
            break;
        case QXmlStreamReader::EndElement:
            // Cannot drop below zero, since Qt reports an unmatched end tag as an error.
            --depth;
            handler.xmlElementEnded(utf8(reader.qualifiedName()));
            break;
        case QXmlStreamReader::EndDocument:
            handler.xmlDocumentEnded();
            break;
        // An invalid token also lands here; atEnd() is then true, and the check after the loop
        // reports the error.
        default:  // declaration, comments, processing instructions
            break;
        }
    }
    if (reader.hasError()) return fail(located(reader, utf8(reader.errorString())));
    return true;
}

std::string toLowerText(std::string_view text) { return utf8(qstring(text).toLower()); }

// Ignores case without regard to the locale, so the user's language does not change the result.
bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    return QString::compare(qstring(a), qstring(b), Qt::CaseInsensitive) == 0;
}

}  // namespace platform
