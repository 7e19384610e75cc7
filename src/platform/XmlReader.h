#pragma once
// An event-driven XML reader over bytes held in memory (UTF-8 unless the
// document declares otherwise). Events arrive synchronously, in document
// order, while parse() runs; after an error no further event follows, so a
// handler keeps whatever it gathered before it.
//
// The reader never loads anything from outside the bytes: a document with a
// document type declaration (and so any entity declaration) is refused, and
// entity references other than the five predefined ones and character
// references are errors. Nesting depth and input size are bounded.
// Namespaces are not processed: element names arrive as written ("a:b").
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

// An element's attributes as written, in document order (name, value).
using XmlAttributes = std::vector<std::pair<std::string, std::string>>;

class XmlEventHandler {
public:
    virtual ~XmlEventHandler() = default;
    virtual void xmlDocumentStarted() {}
    virtual void xmlElementStarted(const std::string& name) { (void)name; }
    // The reader's call for every start tag; handlers that read attributes
    // take this one, the others keep xmlElementStarted.
    virtual void xmlElementStartedWithAttributes(const std::string& name, const XmlAttributes& attributes) {
        (void)attributes;
        xmlElementStarted(name);
    }
    // Element text, CDATA included, in one or more pieces (whitespace too).
    virtual void xmlCharacters(const std::string& text) { (void)text; }
    virtual void xmlElementEnded(const std::string& name) { (void)name; }
    virtual void xmlDocumentEnded() {}
    // The last event of a failed parse; message says what and where.
    virtual void xmlParseError(const std::string& message) { (void)message; }
};

class XmlReader {
public:
    explicit XmlReader(std::string_view bytes);

    // Runs the whole parse; true when the document was well formed and
    // within the limits.
    bool parse(XmlEventHandler& handler);
    // The error of the last parse, empty after a success.
    const std::string& errorString() const { return m_error; }

    // Deepest element nesting accepted (the outermost element is depth 1).
    static int maxDepth();
    // Largest input accepted, in bytes.
    static std::size_t maxInputBytes();

private:
    std::string m_bytes;
    std::string m_error;
};

// Letter case of UTF-8 text, by Unicode rules.
std::string toLowerText(std::string_view text);
bool equalsIgnoringCase(std::string_view a, std::string_view b);

}  // namespace platform
