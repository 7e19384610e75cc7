/*
 * Cuts HTTP requests off the front of a growing buffer and splits them into method, target,
 * version, header fields and body. Bytes gather through append, and next can be called again after
 * a Request, since one append may carry several of them or only a part. The buffer is shortened
 * only when a request is complete, so an unfinished one is parsed again from its first byte on the
 * next call, and an Invalid one stays in front.
 */
#include "HttpRequestReader.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace testserver {
namespace {

// Bounds the buffer while the blank line that ends the head has not arrived; the length of a body
// is checked in parseLength instead.
constexpr std::size_t kMaxHeadBytes = 64 * 1024;

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // tolower is undefined for negative values other than EOF, so the casts keep bytes
               // above 127 valid.
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

std::string trimmed(std::string_view text) {
    std::size_t begin = text.find_first_not_of(" \t");
    if (begin == std::string_view::npos) return "";
    std::size_t end = text.find_last_not_of(" \t");
    return std::string(text.substr(begin, end - begin + 1));
}

// Takes the head without its closing blank line, so the last line has no CRLF and ends the loop
// through npos. "POST /x HTTP/1.1" has its spaces at 4 and 7, which makes the target the two
// characters from 5. On false, request may be partly filled.
bool parseHead(std::string_view head, HttpRequest& request) {
    std::size_t lineEnd = head.find("\r\n");
    std::string_view requestLine = head.substr(0, lineEnd);
    std::size_t firstSpace = requestLine.find(' ');
    std::size_t secondSpace =
        firstSpace == std::string_view::npos ? firstSpace : requestLine.find(' ', firstSpace + 1);
    if (secondSpace == std::string_view::npos) return false;
    request.method = requestLine.substr(0, firstSpace);
    request.target = requestLine.substr(firstSpace + 1, secondSpace - firstSpace - 1);
    request.version = requestLine.substr(secondSpace + 1);
    if (request.method.empty() || request.target.empty() || request.version.rfind("HTTP/", 0) != 0)
        return false;

    while (lineEnd != std::string_view::npos) {
        std::size_t start = lineEnd + 2;
        lineEnd = head.find("\r\n", start);
        std::string_view line =
            head.substr(start, lineEnd == std::string_view::npos ? lineEnd : lineEnd - start);
        std::size_t colon = line.find(':');
        if (colon == 0 || colon == std::string_view::npos) return false;
        request.fields.emplace_back(std::string(line.substr(0, colon)),
                                    trimmed(line.substr(colon + 1)));
    }
    return true;
}

// A decimal length no greater than a frame may be.
bool parseLength(const std::string& text, std::size_t& length) {
    // For an unsigned type from_chars accepts no sign, and it stops at the first character that is
    // no digit, so "+5", "-1" and "12a" fail, as does a number too large for size_t.
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), length);
    return !text.empty() && error == std::errc() && end == text.data() + text.size() &&
           length <= kMaxFramePayload;
}

}  // namespace

std::string HttpRequest::field(std::string_view name) const {
    for (const auto& [fieldName, value] : fields)
        if (equalsIgnoringCase(fieldName, name)) return value;
    return "";
}

bool HttpRequest::hasField(std::string_view name) const {
    return std::any_of(fields.begin(), fields.end(),
                       [&](const auto& field) { return equalsIgnoringCase(field.first, name); });
}

HttpRequestReader::Result HttpRequestReader::next(HttpRequest& request, int& status,
                                                  std::string& reason) {
    std::size_t headEnd = m_buffer.find("\r\n\r\n");
    if (headEnd == std::string::npos) {
        if (m_buffer.size() <= kMaxHeadBytes) return Result::NeedMore;
        status = 431;
        reason = "Request Header Fields Too Large";
        return Result::Invalid;
    }

    request = HttpRequest{};
    if (!parseHead(std::string_view(m_buffer).substr(0, headEnd), request) ||
        request.hasField("Transfer-Encoding")) {
        status = 400;
        reason = "Bad Request";
        return Result::Invalid;
    }
    // Only a POST must say how long its body is; other requests have none.
    std::size_t length = 0;
    if (!request.hasField("Content-Length")) {
        if (request.method == "POST") {
            status = 411;
            reason = "Length Required";
            return Result::Invalid;
        }
    } else if (!parseLength(request.field("Content-Length"), length)) {
        status = 400;
        reason = "Bad Request";
        return Result::Invalid;
    }

    const std::size_t bodyStart = headEnd + 4;
    // The subtraction cannot wrap, because the four bytes before bodyStart were found in the
    // buffer. On NeedMore the request already holds its head but no body, so it must not be used
    // yet.
    if (m_buffer.size() - bodyStart < length) return Result::NeedMore;
    request.body = m_buffer.substr(bodyStart, length);
    // Removes this request only: with a length of 5 and "helloGET" after the head, "GET" stays for
    // the next call.
    m_buffer.erase(0, bodyStart + length);
    return Result::Request;
}

}  // namespace testserver
