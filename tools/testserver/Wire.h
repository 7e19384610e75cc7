#pragma once
// Byte formats the server speaks: quote frames ("2003" and a 32-bit length),
// trade and information frames (the 16-bit value 2003 and a 32-bit length),
// trade replies in their wrappings, and the key=value text of trade requests
// and replies. All integers are little-endian.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace testserver {

// Longest payload a frame may announce; longer ones are refused.
inline constexpr std::size_t kMaxFramePayload = 64u * 1024 * 1024;

inline constexpr std::string_view PACKET_FLAG = "2003";
inline constexpr std::uint16_t g_nJyHeader = 2003;
inline constexpr std::int32_t g_nHqReqVer = 774;
inline constexpr std::uint16_t HQ_LOGIN = 0x0122;
inline constexpr std::uint16_t HQ_HEARTBEAT = 0x0905;

enum class FrameKind { Quote, Trade };

// "2003", length, payload.
std::string quoteFrame(std::string_view payload);
// D3 07, length, payload.
std::string tradeFrame(std::string_view payload);

// Cuts a received byte stream into frame payloads. Bytes may come in any
// pieces; a header cut by the end of a piece waits for the rest. The stream
// must consist of frames only: anything else makes it invalid for good.
class FrameReader {
public:
    enum class Result { NeedMore, Frame, Invalid };

    explicit FrameReader(FrameKind kind) : m_kind(kind) {}

    void append(std::string_view bytes);
    // Frame: payload holds the next frame's payload. Invalid: why says what
    // was wrong.
    Result next(std::string& payload, std::string& why);

private:
    FrameKind m_kind;
    std::string m_buffer;
    std::size_t m_offset = 0;
    bool m_invalid = false;
    std::string m_why;
};

std::uint16_t readU16(std::string_view bytes, std::size_t offset);
std::int32_t readI32(std::string_view bytes, std::size_t offset);
void appendU16(std::string& out, std::uint16_t value);
void appendI32(std::string& out, std::int32_t value);

// How a trade or information reply payload is wrapped.
enum class ReplyWrapping {
    Plain,                 // the text as it is
    Enciphered,            // the text enciphered
    Compressed,            // "ZLIB!", the text's length, the zlib stream
    CompressedEnciphered,  // the compressed form enciphered as a whole
};

// The reply payload of text in that wrapping (key for the enciphered ones).
std::string wrapReply(std::string_view text, ReplyWrapping wrapping, std::string_view key);

using Fields = std::vector<std::pair<std::string, std::string>>;

// A trade or information request text taken apart.
struct RequestText {
    Fields fields;                    // key=value lines in order, keys as spelt
    std::string grid;                 // the "<GRID0>" … "</GRID0>" block, tags included, or ""
    std::vector<std::string> faults;  // what does not follow the line grammar
};

// Lines end with CR LF; the first is "Action=" (any case); an extended-XML
// request carries its "<GRID0>" block after the action line. A last line
// "iphonekey=<key>" (any case) may go without its CR LF: the plain requests
// (Action 25026, the server list; 213, a server's speed test; the
// communication test page's text) end so, and so may the last line
// "StockCode=" of the stock evaluation ("Action=25020").
RequestText parseRequestText(std::string_view text);

// Writes reply texts: key=value lines ended by CR LF and "<GRIDn>" tables
// numbered in order, rows ended by CR LF and each cell followed by "|".
class ReplyText {
public:
    ReplyText& field(std::string_view key, std::string_view value);
    ReplyText& grid(const std::vector<std::vector<std::string>>& rows);
    // A table whose text is the bytes as they are (a file's content).
    ReplyText& rawGrid(std::string_view bytes);
    const std::string& text() const { return m_text; }

private:
    std::string m_text;
    int m_grids = 0;
};

}  // namespace testserver
