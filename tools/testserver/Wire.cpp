/*
 * Builds and takes apart the byte formats of the server's connections. On the receiving side
 * FrameReader::append() collects bytes and next() cuts out one payload at a time, with buffer,
 * offset and invalid flag carried between calls. parseRequestText() splits request text into
 * fields, a grid block and a list of faults, and does not stop at a fault. In the other direction
 * ReplyText builds text, wrapReply() turns text into a payload and tradeFrame() heads a payload
 * with marker and length.
 */
#include "Wire.h"

#include "TradeCipher.h"

#include <zlib.h>

#include <algorithm>
#include <cctype>

namespace testserver {
namespace {

// 2003 is 0x07D3, so the low byte D3 comes first and 07 second.
constexpr char kTradeMarkerBytes[] = {static_cast<char>(g_nJyHeader & 0xFF),
                                      static_cast<char>(g_nJyHeader >> 8)};
constexpr std::string_view kTradeMarker{kTradeMarkerBytes, sizeof kTradeMarkerBytes};
constexpr std::string_view kZlibMarker = "ZLIB!";
constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kPlainLastKey = "iphonekey";
constexpr std::string_view kGridOpen = "<GRID0>";
constexpr std::string_view kGridClose = "</GRID0>";
// Consumed bytes are dropped from the front once there are this many.
constexpr std::size_t kCompactBytes = 64 * 1024;

std::string lowered(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

// The marquee's request ("Action=Getspecialinfo") has one empty line of its
// own, right after its "HsString=" line.
bool marqueeGap(const RequestText& out) {
    // Exactly two fields means the gap is accepted only straight after the second line.
    return out.fields.size() == 2 && lowered(out.fields[0].first) == "action" &&
           out.fields[0].second == "Getspecialinfo" && out.fields[1].first == "HsString";
}

// The stock evaluation's request ("ACTION=25020") ends with its stock code
// and no line end.
bool evaluationCodeLast(const RequestText& out, std::string_view key) {
    // The caller has not yet stored the last line, so its key arrives separately while fields
    // holds the lines before it.
    return !out.fields.empty() && lowered(out.fields[0].first) == "action" && out.fields[0].second == "25020" &&
           lowered(key) == "stockcode";
}

// The chat's send and poll ("Action=21") put one empty line between their
// "Price=" line and their message block.
bool chatBlockGap(const RequestText& out, std::string_view rest, bool beforeGrid) {
    return beforeGrid && rest.empty() && !out.fields.empty() && lowered(out.fields[0].first) == "action" &&
           out.fields[0].second == "21" && lowered(out.fields.back().first) == "price";
}

void parseLines(std::string_view text, RequestText& out, bool beforeGrid = false) {
    bool gapTaken = false;
    while (!text.empty()) {
        std::size_t end = text.find(kLineEnd);
        std::string_view line = text.substr(0, end);
        const bool last = end == std::string_view::npos;
        if (last) {
            text = {};
        } else {
            // Advanced before the checks below, since chatBlockGap() must see what follows the
            // line. Text ending in CR LF leaves nothing here, so no empty last line is reported.
            text.remove_prefix(end + kLineEnd.size());
        }
        // Only the first "=" splits: "a=b=c" gives key "a" and value "b=c", while "=c" has no key
        // and is a fault.
        std::size_t equals = line.find('=');
        const bool keyed = equals != std::string_view::npos && equals != 0;
        // The plain requests (the server list's download and test, the
        // communication test) end with the requester key and no line end.
        if (last && !(keyed && (lowered(line.substr(0, equals)) == kPlainLastKey ||
                                evaluationCodeLast(out, line.substr(0, equals)))))
            out.faults.push_back("the last line has no CR LF");
        if (line.empty()) {
            if (gapTaken || !(marqueeGap(out) || chatBlockGap(out, text, beforeGrid)))
                out.faults.push_back("an empty line");
            // One excused gap per call; a second empty line is a fault even where the first was
            // allowed.
            gapTaken = true;
            continue;
        }
        if (!keyed) {
            out.faults.push_back("a line without a key and \"=\"");
            continue;
        }
        out.fields.emplace_back(std::string(line.substr(0, equals)),
                                std::string(line.substr(equals + 1)));
    }
}

}  // namespace

// The length counts the payload alone: "abc" becomes "2003", 03 00 00 00, "abc", 11 bytes in all.
std::string quoteFrame(std::string_view payload) {
    std::string out(PACKET_FLAG);
    appendI32(out, static_cast<std::int32_t>(payload.size()));
    out.append(payload);
    return out;
}

std::string tradeFrame(std::string_view payload) {
    std::string out(kTradeMarker);
    appendI32(out, static_cast<std::int32_t>(payload.size()));
    out.append(payload);
    return out;
}

void FrameReader::append(std::string_view bytes) {
    if (m_invalid) return;
    // Erasing shifts the remaining bytes, so it waits until 64 KiB are consumed instead of running
    // for every frame.
    if (m_offset >= kCompactBytes) {
        m_buffer.erase(0, m_offset);
        m_offset = 0;
    }
    m_buffer.append(bytes);
}

// Returns at most one frame per call, so a caller repeats it until the result is not Frame.
// payload is written only for Frame and why only for Invalid.
FrameReader::Result FrameReader::next(std::string& payload, std::string& why) {
    if (m_invalid) {
        why = m_why;
        return Result::Invalid;
    }
    const std::string_view marker = m_kind == FrameKind::Quote ? PACKET_FLAG : kTradeMarker;
    const std::size_t headerSize = marker.size() + 4;
    std::string_view rest = std::string_view(m_buffer).substr(m_offset);

    // Compares only as much of the marker as has arrived: for a quote stream "20" waits for more
    // and "21" fails at once.
    const std::size_t seen = std::min(rest.size(), marker.size());
    if (rest.substr(0, seen) != marker.substr(0, seen)) {
        m_invalid = true;
        m_why = "bytes outside a frame";
    } else if (rest.size() >= headerSize) {
        const std::int32_t length = readI32(rest, marker.size());
        if (length < 0 || static_cast<std::size_t>(length) > kMaxFramePayload) {
            m_invalid = true;
            m_why = "a frame announcing " + std::to_string(length) + " bytes";
        } else if (rest.size() - headerSize >= static_cast<std::size_t>(length)) {
            // Copies the payload out before the buffer is cleared, since rest points into it. A
            // length of 0 gives a frame with an empty payload.
            payload.assign(rest.substr(headerSize, static_cast<std::size_t>(length)));
            m_offset += headerSize + static_cast<std::size_t>(length);
            if (m_offset == m_buffer.size()) {
                m_buffer.clear();
                m_offset = 0;
            }
            return Result::Frame;
        }
    }
    if (m_invalid) {
        m_buffer.clear();
        m_offset = 0;
        why = m_why;
        return Result::Invalid;
    }
    return Result::NeedMore;
}

std::uint16_t readU16(std::string_view bytes, std::size_t offset) {
    // The offset is tested before the subtraction, which would otherwise wrap around. Too few
    // bytes read as 0, the same as a real zero.
    if (offset > bytes.size() || bytes.size() - offset < 2) return 0;
    return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[offset]) |
                                      static_cast<unsigned char>(bytes[offset + 1]) << 8);
}

std::int32_t readI32(std::string_view bytes, std::size_t offset) {
    if (offset > bytes.size() || bytes.size() - offset < 4) return 0;
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(bytes[offset + i]);
    return static_cast<std::int32_t>(value);
}

void appendU16(std::string& out, std::uint16_t value) {
    out.push_back(static_cast<char>(value & 0xFF));
    out.push_back(static_cast<char>(value >> 8));
}

void appendI32(std::string& out, std::int32_t value) {
    const auto bits = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>(bits >> (8 * i) & 0xFF));
}

std::string wrapReply(std::string_view text, ReplyWrapping wrapping, std::string_view key) {
    if (wrapping == ReplyWrapping::Plain) return std::string(text);
    if (wrapping == ReplyWrapping::Enciphered) return tradeCiphered(text, key);

    // compressBound() gives the worst case; compress() then overwrites packedSize with the size
    // used, and the buffer is cut to it.
    uLongf packedSize = compressBound(static_cast<uLong>(text.size()));
    std::string packed(packedSize, '\0');
    compress(reinterpret_cast<Bytef*>(packed.data()), &packedSize,
             reinterpret_cast<const Bytef*>(text.data()), static_cast<uLong>(text.size()));
    packed.resize(packedSize);

    std::string out(kZlibMarker);
    appendI32(out, static_cast<std::int32_t>(text.size()));
    out += packed;
    if (wrapping == ReplyWrapping::CompressedEnciphered) return tradeCiphered(out, key);
    return out;
}

RequestText parseRequestText(std::string_view text) {
    RequestText out;
    std::size_t open = text.find(kGridOpen);
    // A block counts only with both tags; without the closing one its lines are parsed as ordinary
    // text.
    std::size_t close = open == std::string_view::npos ? open : text.find(kGridClose, open);
    if (close != std::string_view::npos) {
        const std::size_t after = close + kGridClose.size();
        out.grid = std::string(text.substr(open, after - open));
        parseLines(text.substr(0, open), out, true);
        // The CR LF that ends the block's own line.
        std::string_view rest = text.substr(after);
        // Left in place, this CR LF would be read as an empty line and reported.
        if (rest.substr(0, kLineEnd.size()) == kLineEnd) rest.remove_prefix(kLineEnd.size());
        parseLines(rest, out);
    } else {
        parseLines(text, out);
    }
    // Empty text ends here with no fields and this one fault.
    if (out.fields.empty() || lowered(out.fields.front().first) != "action")
        out.faults.push_back("the first line is not \"Action=\"");
    return out;
}

ReplyText& ReplyText::field(std::string_view key, std::string_view value) {
    m_text.append(key).append("=").append(value).append(kLineEnd);
    return *this;
}

// A row of the cells a and b is written as a|b| and CR LF. grid() and rawGrid() share one counter,
// so the numbers run on from 0 across both kinds of table.
ReplyText& ReplyText::grid(const std::vector<std::vector<std::string>>& rows) {
    const std::string number = std::to_string(m_grids++);
    m_text.append("<GRID").append(number).append(">");
    for (const auto& row : rows) {
        for (const auto& cell : row) m_text.append(cell).append("|");
        m_text.append(kLineEnd);
    }
    m_text.append("</GRID").append(number).append(">").append(kLineEnd);
    return *this;
}

// No line end is added before the closing tag, so the bytes stay exactly as given.
ReplyText& ReplyText::rawGrid(std::string_view bytes) {
    const std::string number = std::to_string(m_grids++);
    m_text.append("<GRID").append(number).append(">").append(bytes);
    m_text.append("</GRID").append(number).append(">").append(kLineEnd);
    return *this;
}

}  // namespace testserver
