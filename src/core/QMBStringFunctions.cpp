/*
 * Trims, re-cases, splits, escapes and formats byte text, partly in place and partly as new
 * strings. The public trims are thin wrappers over two byte helpers, and the three splitters share
 * one template that passes out views into the source text, which each splitter turns into its own
 * element type. No state is kept between calls, so everything travels through arguments and
 * results.
 */
#include "core/QMBStringFunctions.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string_view>

namespace {

constexpr char kBlank = ' ';

// Shortens the string by writing NULs from the end backwards, so the length is measured once. A
// byte of 0 trims nothing, since no character before the terminator can match it.
char* rtrimByte(char* psz, char byte) {
    if (!psz) return psz;
    std::size_t end = std::strlen(psz);
    while (end > 0 && psz[end - 1] == byte) psz[--end] = '\0';
    return psz;
}

char* ltrimByte(char* psz, char byte) {
    if (!psz || !*psz) return psz;
    // The test for NUL in the loop matters when the byte to trim is itself 0: without it the scan
    // would run past the terminator.
    std::size_t begin = 0;
    while (psz[begin] == byte && psz[begin] != '\0') ++begin;
    // Source and target overlap, hence memmove. The extra 1 carries the terminator along: for two
    // blanks and "ab", three bytes move to the start.
    if (begin > 0) std::memmove(psz, psz + begin, std::strlen(psz + begin) + 1);
    return psz;
}

// Calls add(piece) for each piece of the text, in order.
template <typename Add>
void splitText(std::string_view text, const char* szDelimiter, Add add) {
    // A string_view must not be built from a null pointer, so an absent delimiter becomes an empty
    // one.
    const std::string_view delimiter = szDelimiter ? szDelimiter : "";
    std::size_t from = 0;
    // An empty delimiter is found at every position without moving forward, so the loop would
    // never end.
    if (!delimiter.empty()) {
        for (auto pos = text.find(delimiter); pos != std::string_view::npos;
             pos = text.find(delimiter, from)) {
            add(text.substr(from, pos - from));
            from = pos + delimiter.size();
        }
    }
    // Adds what follows the last delimiter. "a,,b," gives "a", "" and "b"; from is then 5, the
    // text's size, so no fourth piece is added.
    if (from < text.size()) add(text.substr(from));
}

void addBuffer(std::vector<QMBCHqDataBuffer>& ayRet, std::string_view piece) {
    QMBCHqDataBuffer buffer;
    buffer.CopynStr(piece.data(), static_cast<std::int32_t>(piece.size()));
    ayRet.push_back(std::move(buffer));
}

}  // namespace

char* QMBOrvMakeLower2(char* psz) {
    if (!psz) return psz;
    for (char* p = psz; *p; ++p)
        if (*p >= 'A' && *p <= 'Z') *p = static_cast<char>(*p - 'A' + 'a');
    return psz;
}

char* QMBOrvMakeUpper(char* psz) {
    if (!psz) return psz;
    for (char* p = psz; *p; ++p)
        if (*p >= 'a' && *p <= 'z') *p = static_cast<char>(*p - 'a' + 'A');
    return psz;
}

char* QMBOrvRTrim(char* psz) {
    return rtrimByte(psz, kBlank);
}

char* QMBOrvLTrim(char* psz) {
    return ltrimByte(psz, kBlank);
}

const char* QMBOrvAllTrim(char* psz) {
    if (!psz) return "";
    // Both trims return the pointer they were given, so the result is still the start of the
    // caller's buffer.
    return QMBOrvRTrim(QMBOrvLTrim(psz));
}

char* QMBOrvRTrimEx(char* psz, int ch) {
    // Only the low byte counts: 0x120 trims the same byte as 0x20.
    return rtrimByte(psz, static_cast<char>(ch & 0xFF));
}

char* QMBOrvLTrimEx(char* psz, int ch) {
    return ltrimByte(psz, static_cast<char>(ch & 0xFF));
}

const char* QMBOrvAllTrimEx(char* psz, int ch) {
    if (!psz) return "";
    return QMBOrvRTrimEx(QMBOrvLTrimEx(psz, ch), ch);
}

int QMBAnalyzeStr(const char* szText, const char* szDelimiter,
                  std::vector<QMBCHqDataBuffer>& ayRet, bool bClear) {
    // An absent text leaves the array alone even with bClear set. An empty text does not stop
    // here: the array is cleared if asked and its count returned.
    if (!szText) return 0;
    if (bClear) ayRet.clear();
    splitText(szText, szDelimiter, [&](std::string_view piece) { addBuffer(ayRet, piece); });
    return static_cast<int>(ayRet.size());
}

int QMBAnalyzeStr2(const QMBCHqDataBuffer* pText, const char* szDelimiter,
                   std::vector<QMBCHqDataBuffer>& ayRet, bool bClear) {
    // This 0 does not describe the array, which may still hold earlier pieces.
    if (!pText || pText->IsEmpty()) return 0;
    if (bClear) ayRet.clear();
    const std::string_view text(pText->data(), static_cast<std::size_t>(pText->GetLength()));
    splitText(text, szDelimiter, [&](std::string_view piece) { addBuffer(ayRet, piece); });
    return static_cast<int>(ayRet.size());
}

int QMBAnalyzeStrNS(const char* szText, const char* szDelimiter,
                    std::vector<std::string>& ayRet, bool bClear) {
    if (!szText || !*szText) return 0;
    if (bClear) ayRet.clear();
    splitText(szText, szDelimiter, [&](std::string_view piece) {
        QMBCHqDataBuffer buffer;
        buffer.CopynStr(piece.data(), static_cast<std::int32_t>(piece.size()));
        // A piece that gives no string is stored as "" rather than dropped, so the pieces after it
        // keep their positions.
        ayRet.push_back(buffer.GetNsString().value_or(std::string()));
    });
    return static_cast<int>(ayRet.size());
}

std::string QMBUpperAscii(std::string_view text) {
    std::string upper(text);
    for (char& c : upper)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return upper;
}

bool QMBEqualNoCaseAscii(std::string_view a, std::string_view b) { return QMBUpperAscii(a) == QMBUpperAscii(b); }

// The result points into the buffer and is usable only while the buffer lives and its text is
// unchanged.
std::string_view QMBBufferText(const QMBCHqDataBuffer& buffer) {
    if (!buffer.IsValid()) return {};
    return std::string_view(buffer.data(), static_cast<std::size_t>(buffer.GetLength()));
}

bool QMBIsPlainFileName(std::string_view name) {
    // The length of 3 is given because a view made from the literal alone would stop at the zero
    // byte and leave it out of the set.
    constexpr std::string_view kSeparators("/\\\0", 3);
    return !name.empty() && name != "." && name != ".." && name.find_first_of(kSeparators) == std::string_view::npos;
}

std::string QMBFormatText(const char* szFormat, ...) {
    va_list args;
    va_start(args, szFormat);
    // The measuring pass uses up its argument list, so it works on a copy and leaves args fresh
    // for the second pass.
    va_list measure;
    va_copy(measure, args);
    const int n = std::vsnprintf(nullptr, 0, szFormat, measure);
    va_end(measure);
    // A negative n reports a formatting error and gives an empty string.
    std::string out(static_cast<std::size_t>(std::max(n, 0)), '\0');
    // n does not count the terminator. For a text of 3 characters the call is allowed 4 bytes, the
    // last being the NUL that the string already keeps after its end.
    if (n > 0) std::vsnprintf(out.data(), out.size() + 1, szFormat, args);
    va_end(args);
    return out;
}

// Each input character is looked at once, so the ampersands of added references are not escaped
// again.
std::string QMBHtmlEscape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&#39;"; break;
            default: out += c;
        }
    }
    return out;
}

std::string QMBReplaceAll(std::string_view text, std::string_view from, std::string_view to) {
    // An empty search text would match at pos forever without advancing.
    if (from.empty()) return std::string(text);
    std::string out;
    out.reserve(text.size());
    std::size_t pos = 0;
    // The search resumes behind the match in the source text, so matches do not overlap: "aaa"
    // with "aa" replaced by "b" gives "ba".
    for (std::size_t hit; (hit = text.find(from, pos)) != std::string_view::npos; pos = hit + from.size()) {
        out.append(text.substr(pos, hit - pos));
        out.append(to);
    }
    // After a match at the very end pos equals the size, which substr accepts and answers with an
    // empty view.
    out.append(text.substr(pos));
    return out;
}

bool QMBOnlyDigits(std::string_view text) {
    // Signs, blanks and decimal points fail too, so "-5" is refused.
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}
