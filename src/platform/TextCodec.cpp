#include "platform/TextCodec.h"

#include <QString>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iconv.h>

namespace platform {
namespace {

// A converter for one text, closed after it: one kept open to the process's
// end leaves iconv's module loaded, which the leak checker's thread walk at
// exit trips over.
class Converter {
public:
    Converter(const char* to, const char* from) : m_cd(iconv_open(to, from)) {}
    ~Converter() {
        if (valid()) iconv_close(m_cd);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;
    bool valid() const { return m_cd != reinterpret_cast<iconv_t>(-1); }
    // In the initial state, whatever an earlier text left.
    iconv_t fresh() {
        iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        return m_cd;
    }

private:
    iconv_t m_cd;
};

// UTF-8 to GB 18030 through iconv; none for what it refuses.
std::optional<std::string> encodeRun(std::string_view in) {
    if (in.empty()) return std::string();
    Converter converter("GB18030", "UTF-8");
    if (!converter.valid()) return std::nullopt;
    iconv_t cd = converter.fresh();
    std::string out;
    out.resize(in.size() * 4 + 16);
    char* inPtr = const_cast<char*>(in.data());
    size_t inLeft = in.size();
    char* outPtr = out.data();
    size_t outLeft = out.size();
    bool ok = true;
    while (inLeft > 0) {
        size_t r = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
        if (r != static_cast<size_t>(-1)) continue;
        if (errno == E2BIG) {
            size_t used = out.size() - outLeft;
            out.resize(out.size() * 2);
            outPtr = out.data() + used;
            outLeft = out.size() - used;
            continue;
        }
        ok = false;  // EILSEQ or EINVAL: a character GB 18030 lacks
        break;
    }
    if (ok) {
        // Flush any shift state.
        if (iconv(cd, nullptr, nullptr, &outPtr, &outLeft) == static_cast<size_t>(-1)) ok = false;
    }
    if (!ok) return std::nullopt;
    out.resize(out.size() - outLeft);
    return out;
}

// The bytes of the character at bytes[at], by its lead and second byte.
std::size_t gb18030Width(std::string_view bytes, std::size_t at) {
    const auto lead = static_cast<unsigned char>(bytes[at]);
    if (lead < 0x81 || lead > 0xFE || at + 1 >= bytes.size()) return 1;
    const auto second = static_cast<unsigned char>(bytes[at + 1]);
    return second >= 0x30 && second <= 0x39 ? 4 : 2;
}

bool isGbLead(unsigned char c) { return c >= 0x81 && c <= 0xFE; }
bool isGbDigit(unsigned char c) { return c >= 0x30 && c <= 0x39; }
bool isGbTrail(unsigned char c) { return (c >= 0x40 && c <= 0x7E) || (c >= 0x80 && c <= 0xFE); }

// One step of the decoder: the bytes it takes, and whether they have the
// shape of a code (which may still have no character).
struct Sequence {
    std::size_t length;
    bool wellFormed;
};

Sequence sequenceAt(std::string_view bytes, std::size_t at) {
    const auto byteAt = [bytes](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    const unsigned char lead = byteAt(at);
    if (lead < 0x80) return {1, true};
    if (!isGbLead(lead) || at + 1 >= bytes.size()) return {1, false};
    const unsigned char second = byteAt(at + 1);
    if (isGbTrail(second)) return {2, true};
    if (isGbDigit(second) && at + 3 < bytes.size() && isGbLead(byteAt(at + 2)) && isGbDigit(byteAt(at + 3)))
        return {4, true};
    return {1, false};
}

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD
constexpr std::size_t kDecodeChunkBytes = 4096;

// The four-byte codes whose characters the 2022 edition moved to two-byte
// codes (A6D9..., FE59...), giving them the private-use points those had.
// iconv knows the move but refuses the old codes both ways.
struct SwappedCode {
    const char* bytes;
    const char* utf8;
};
constexpr SwappedCode kSwappedCodes[] = {
    {"\x82\x35\x90\x37", "\uE81E"}, {"\x82\x35\x90\x38", "\uE826"}, {"\x82\x35\x90\x39", "\uE82B"},
    {"\x82\x35\x91\x30", "\uE82C"}, {"\x82\x35\x91\x31", "\uE832"}, {"\x82\x35\x91\x32", "\uE843"},
    {"\x82\x35\x91\x33", "\uE854"}, {"\x82\x35\x91\x34", "\uE864"}, {"\x84\x31\x82\x36", "\uE78D"},
    {"\x84\x31\x82\x37", "\uE78F"}, {"\x84\x31\x82\x38", "\uE78E"}, {"\x84\x31\x82\x39", "\uE790"},
    {"\x84\x31\x83\x30", "\uE791"}, {"\x84\x31\x83\x31", "\uE792"}, {"\x84\x31\x83\x32", "\uE793"},
    {"\x84\x31\x83\x33", "\uE794"}, {"\x84\x31\x83\x34", "\uE795"}, {"\x84\x31\x83\x35", "\uE796"},
};

const char* swappedCharacter(std::string_view code) {
    for (const SwappedCode& swapped : kSwappedCodes)
        if (code == swapped.bytes) return swapped.utf8;
    return nullptr;
}

const char* swappedCodeOf(std::string_view character) {
    for (const SwappedCode& swapped : kSwappedCodes)
        if (character == swapped.utf8) return swapped.bytes;
    return nullptr;
}

// Appends the UTF-8 of a run of well-formed sequences. A code without a
// character fails the run, or, when lenient, becomes U+FFFD.
bool appendRun(Converter& converter, std::string_view run, bool lenient, std::string& out) {
    std::size_t done = 0;  // always between two sequences
    while (done < run.size()) {
        std::size_t stop = done;
        if (converter.valid()) {
            // A chunk at a time: a text of many refused codes costs no more
            // than one without.
            char chunk[kDecodeChunkBytes];
            iconv_t cd = converter.fresh();
            char* inPtr = const_cast<char*>(run.data() + done);
            size_t inLeft = run.size() - done;
            char* outPtr = chunk;
            size_t outLeft = sizeof chunk;
            const size_t r = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
            const int error = errno;
            out.append(chunk, static_cast<std::size_t>(outPtr - chunk));
            stop = static_cast<std::size_t>(inPtr - run.data());
            if (r != static_cast<size_t>(-1) || error == E2BIG) {
                done = stop;
                continue;
            }
        } else if (static_cast<unsigned char>(run[done]) < 0x80) {
            out += run[done++];
            continue;
        }
        if (!lenient) return false;
        // The code iconv stopped at: the sequence holding that byte.
        std::size_t at = done;
        while (at + sequenceAt(run, at).length <= stop) at += sequenceAt(run, at).length;
        out += kReplacement;
        done = at + sequenceAt(run, at).length;
    }
    return true;
}

std::optional<std::string> decodeGb18030(std::string_view bytes, bool lenient) {
    // Both encodings write ASCII as it is.
    if (isAscii(bytes)) return std::string(bytes);
    Converter converter("UTF-8", "GB18030");
    std::string out;
    out.reserve(bytes.size() * 2);
    std::size_t runFrom = 0;  // the start of what has not gone to iconv yet
    for (std::size_t at = 0; at < bytes.size();) {
        const Sequence sequence = sequenceAt(bytes, at);
        const char* swapped = sequence.length == 4 ? swappedCharacter(bytes.substr(at, 4)) : nullptr;
        if (sequence.wellFormed && !swapped) {
            at += sequence.length;
            continue;
        }
        if (!appendRun(converter, bytes.substr(runFrom, at - runFrom), lenient, out)) return std::nullopt;
        if (swapped)
            out += swapped;
        else if (lenient)
            out += kReplacement;
        else
            return std::nullopt;
        at += sequence.length;
        runFrom = at;
    }
    if (!appendRun(converter, bytes.substr(runFrom), lenient, out)) return std::nullopt;
    return out;
}

std::size_t utf8Width(unsigned char lead) {
    if (lead < 0xC0) return 1;
    if (lead < 0xE0) return 2;
    return lead < 0xF0 ? 3 : 4;
}

}  // namespace

std::optional<std::string> gb18030ToUtf8(std::string_view bytes) { return decodeGb18030(bytes, false); }

std::string gb18030ToUtf8Lenient(std::string_view bytes) { return *decodeGb18030(bytes, true); }

std::optional<std::string> utf8ToGb18030(std::string_view text) {
    if (!isValidUtf8(text)) return std::nullopt;
    if (isAscii(text)) return std::string(text);
    std::string out;
    std::size_t from = 0;  // the start of what iconv has not had yet
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t width = std::min(utf8Width(static_cast<unsigned char>(text[at])), text.size() - at);
        if (const char* code = width == 3 ? swappedCodeOf(text.substr(at, 3)) : nullptr) {
            const std::optional<std::string> before = encodeRun(text.substr(from, at - from));
            if (!before) return std::nullopt;
            out += *before;
            out += code;
            from = at + width;
        }
        at += width;
    }
    const std::optional<std::string> rest = encodeRun(text.substr(from));
    if (!rest) return std::nullopt;
    return out + *rest;
}

std::size_t gb18030Boundary(std::string_view bytes, std::size_t max) {
    std::size_t at = 0;
    while (at < bytes.size()) {
        const std::size_t width = gb18030Width(bytes, at);
        if (at + width > max || at + width > bytes.size()) break;
        at += width;
    }
    return at;
}

std::optional<std::size_t> writeGb18030Field(char* field, std::size_t size, std::size_t room, std::string_view utf8) {
    if (!field) return std::nullopt;
    const std::optional<std::string> gbk = utf8ToGb18030(utf8);
    if (!gbk) return std::nullopt;
    const std::size_t kept = gb18030Boundary(*gbk, std::min(room, size));
    std::memset(field, 0, size);
    if (kept > 0) std::memcpy(field, gbk->data(), kept);
    return gbk->size();
}

bool isAscii(std::string_view bytes) {
    for (unsigned char c : bytes)
        if (c >= 0x80) return false;
    return true;
}

bool isValidUtf8(std::string_view s) {
    size_t i = 0;
    const size_t n = s.size();
    while (i < n) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) {
            ++i;
            continue;
        }
        int len;
        unsigned int cp;
        if (c >= 0xC2 && c <= 0xDF) { len = 2; cp = c & 0x1F; }
        else if (c >= 0xE0 && c <= 0xEF) { len = 3; cp = c & 0x0F; }
        else if (c >= 0xF0 && c <= 0xF4) { len = 4; cp = c & 0x07; }
        else return false;
        if (i + len > n) return false;
        for (int k = 1; k < len; ++k) {
            unsigned char cc = static_cast<unsigned char>(s[i + k]);
            if ((cc & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        if ((len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF))) return false;
        if (cp >= 0xD800 && cp <= 0xDFFF) return false;
        i += len;
    }
    return true;
}

std::string latin1ToUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() * 2);
    for (unsigned char c : bytes) {
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}


std::vector<std::string> utf8Characters(std::string_view text) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < text.size();) {
        std::size_t n = 1;
        while (i + n < text.size() && (static_cast<unsigned char>(text[i + n]) & 0xC0) == 0x80) ++n;
        out.emplace_back(text.substr(i, n));
        i += n;
    }
    return out;
}

std::u16string utf8ToUtf16(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).toStdU16String();
}

std::string utf16ToUtf8(std::u16string_view units) {
    return QString::fromUtf16(units.data(), static_cast<qsizetype>(units.size())).toStdString();
}

}  // namespace platform
