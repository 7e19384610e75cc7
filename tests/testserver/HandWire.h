/*
 * Builds the bytes a client puts on the wire and takes the answers apart again, without using the
 * client's own code. A trade request is enciphered first and framed second; its reply goes the
 * other way, losing the header, then being deciphered, inflated and split into fields and grid
 * rows. Client carries the bytes over a local socket and gathers the input in one buffer, which
 * the read methods fill and take() empties. Call connected() first, since it runs the event loop
 * that completes the connection, and take() after each reply, because lengths are counted from the
 * buffer's start.
 */
#pragma once
// Bytes built by hand for the server tests, and a plain socket client.
#include "support/TestSupport.h"

#include <QHostAddress>
#include <QTcpSocket>

#include <zlib.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace handwire {

inline constexpr char kKey[] = "20031207";

inline std::string le16(std::uint16_t v) {
    return {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)};
}

inline std::string le32(std::int32_t v) {
    // Shifting an unsigned copy gives well-defined bytes for a negative v too; 774 (0x0306)
    // becomes 06 03 00 00.
    const auto u = static_cast<std::uint32_t>(v);
    return {static_cast<char>(u & 0xFF), static_cast<char>(u >> 8 & 0xFF),
            static_cast<char>(u >> 16 & 0xFF), static_cast<char>(u >> 24 & 0xFF)};
}

inline std::int32_t readLe32(std::string_view b, std::size_t at) {
    std::uint32_t u = 0;
    // Goes from the highest byte down. The cast keeps a byte of 0x80 or more from being
    // sign-extended over the others; b must hold four bytes from at.
    for (int i = 3; i >= 0; --i) u = u << 8 | static_cast<unsigned char>(b[at + i]);
    return static_cast<std::int32_t>(u);
}

inline std::string quoteFrame(std::string_view payload) {
    return "2003" + le32(static_cast<std::int32_t>(payload.size())) + std::string(payload);
}

inline std::string tradeFrame(std::string_view payload) {
    // D3 07 is 2003 (0x07D3) low byte first, where quoteFrame spells 2003 as four digits, so the
    // header is 6 bytes here and 8 there.
    return "\xD3\x07" + le32(static_cast<std::int32_t>(payload.size())) + std::string(payload);
}

// The 148-byte login: zero but for type 0x0122, key 774, count 16, option 0x8040.
inline std::string loginPayload() {
    std::string p(148, '\0');
    // Each piece replaces exactly as many bytes as it brings, so the length stays 148 and the
    // later offsets hold.
    p.replace(0, 2, le16(0x0122));
    p.replace(4, 4, le32(774));
    p.replace(16, 2, le16(16));
    p.replace(18, 2, le16(0x8040));
    return p;
}

// The length is given because of the zero bytes; without it the string would stop after two.
inline const std::string kHeartbeatPayload{"\x05\x09\x00\x00", 4};

// RC4 over a state of 1 to 256, afresh from the key for every call.
inline std::string cipher(std::string_view bytes, std::string_view key) {
    std::array<int, 256> s{};
    for (int i = 0; i < 256; ++i) s[i] = i + 1;
    int j = 0;
    for (int i = 0; i < 256; ++i) {
        // Only the first eight characters of the key count, and it must have that many.
        j = (j + s[i] + static_cast<signed char>(key[i % 8])) % 256;
        std::swap(s[i], s[j]);
    }
    std::string out(bytes);
    int i = 0;
    j = 0;
    for (char& c : out) {
        i = (i + 1) % 256;
        j = (j + s[i]) % 256;
        std::swap(s[i], s[j]);
        // The mask turns a state value of 256 into 0. Being an XOR, the same call both enciphers
        // and deciphers.
        c = static_cast<char>(static_cast<unsigned char>(c) ^ (s[(s[i] + s[j]) % 256] & 0xFF));
    }
    return out;
}

inline std::string tradeRequestFrame(std::string_view text, std::string_view key = kKey) {
    return tradeFrame(cipher(text, key));
}

// The text of a "ZLIB!" payload; "" when it is not one or does not inflate.
inline std::string inflateReply(std::string_view payload) {
    if (payload.substr(0, 5) != "ZLIB!" || payload.size() < 9) return "";
    const std::int32_t size = readLe32(payload, 5);
    std::string out(static_cast<std::size_t>(size), '\0');
    // Goes in as the room available and comes out as the bytes written, so a stream shorter than
    // its declared size is caught below although it inflates with Z_OK.
    uLongf outSize = static_cast<uLongf>(size);
    if (uncompress(reinterpret_cast<Bytef*>(out.data()), &outSize,
                   reinterpret_cast<const Bytef*>(payload.data() + 9),
                   static_cast<uLong>(payload.size() - 9)) != Z_OK ||
        outSize != static_cast<uLongf>(size))
        return "";
    return out;
}

// A client on a plain socket that collects everything it is sent.
class Client {
public:
    explicit Client(std::uint16_t port) { m_socket.connectToHost(QHostAddress::LocalHost, port); }

    bool connected() {
        if (!testsupport::processEventsUntil(
                [&] { return m_socket.state() == QAbstractSocket::ConnectedState; }))
            return false;
        // Pieces written apart must leave apart.
        m_socket.setSocketOption(QAbstractSocket::LowDelayOption, 1);
        return true;
    }
    void write(std::string_view bytes) {
        m_socket.write(bytes.data(), static_cast<qint64>(bytes.size()));
        m_socket.flush();
    }
    // Until at least n bytes have come in all.
    bool readAtLeast(std::size_t n) {
        // The count runs from the last take(), not from this call.
        return testsupport::processEventsUntil([&] {
            collect();
            return m_in.size() >= n;
        });
    }
    bool readUntilEndsWith(std::string_view tail) {
        return testsupport::processEventsUntil([&] {
            collect();
            // The size test comes first, as the subtraction would wrap on a shorter buffer.
            return m_in.size() >= tail.size() &&
                   m_in.compare(m_in.size() - tail.size(), tail.size(), tail) == 0;
        });
    }
    bool readUntilContains(std::string_view part) {
        return testsupport::processEventsUntil([&] {
            collect();
            return m_in.find(part) != std::string::npos;
        });
    }
    bool closedByPeer() {
        return testsupport::processEventsUntil([&] {
            collect();
            // A socket that never connected is in this state too, so the answer means something
            // only after connected().
            return m_socket.state() == QAbstractSocket::UnconnectedState;
        });
    }
    const std::string& received() const { return m_in; }
    // What came so far, forgetting it.
    std::string take() {
        collect();
        return std::exchange(m_in, {});
    }

private:
    void collect() {
        const QByteArray bytes = m_socket.readAll();
        m_in.append(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    }

    QTcpSocket m_socket;
    std::string m_in;
};

using DeskRows = std::vector<std::vector<std::string>>;

// A reply text taken apart: key=value lines and the rows of "<GRID0>".
struct DeskReply {
    std::vector<std::pair<std::string, std::string>> fields;
    DeskRows grid;
    bool answered = false;

    bool has(const std::string& key) const {
        for (const auto& [k, v] : fields)
            if (k == key) return true;
        return false;
    }
    std::string operator[](const std::string& key) const {
        for (const auto& [k, v] : fields)
            if (k == key) return v;
        return {};
    }
    // A missing ErrorNo also gives 0; answered and has() tell the cases apart.
    int errorNo() const { return std::atoi((*this)["ErrorNo"].c_str()); }
};

inline DeskReply deskParse(const std::string& text) {
    DeskReply reply;
    reply.answered = true;
    std::size_t at = 0;
    while (at < text.size()) {
        if (text.compare(at, 7, "<GRID0>") == 0) {
            const std::size_t end = text.find("</GRID0>", at);
            std::string body = text.substr(at + 7, end - at - 7);
            for (std::size_t row = 0; row < body.size();) {
                const std::size_t eol = body.find("\r\n", row);
                const std::string line = body.substr(row, eol - row);
                std::vector<std::string> cells;
                for (std::size_t c = 0; c < line.size();) {
                    const std::size_t bar = line.find('|', c);
                    // Bars end cells rather than separate them: "a||" gives "a" and one empty
                    // cell.
                    cells.push_back(line.substr(c, bar - c));
                    c = bar + 1;
                }
                reply.grid.push_back(std::move(cells));
                row = eol + 2;
            }
            at = text.find("\r\n", end) + 2;
            continue;
        }
        const std::size_t eol = text.find("\r\n", at);
        const std::string line = text.substr(at, eol - at);
        const std::size_t eq = line.find('=');
        // Splits at the first "=", so a value may hold more of them; a line without one becomes a
        // key with an empty value.
        reply.fields.emplace_back(line.substr(0, eq), eq == std::string::npos ? "" : line.substr(eq + 1));
        at = eol == std::string::npos ? text.size() : eol + 2;
    }
    return reply;
}

// Sends a trade request text and takes its whole reply apart; unanswered
// when none came.
inline DeskReply askTrade(Client& client, const std::string& text, std::string_view key = kKey) {
    client.write(tradeRequestFrame(text, key));
    if (!client.readAtLeast(6)) return {};
    // The length follows the two mark bytes and leaves out the header: 100 means waiting for 106
    // bytes in all.
    const auto length = static_cast<std::size_t>(readLe32(client.received(), 2));
    if (!client.readAtLeast(6 + length)) return {};
    const std::string payload = client.take().substr(6);
    // A payload that does not inflate gives an empty text, which still counts as answered but has
    // no fields.
    return deskParse(inflateReply(cipher(payload, key)));
}

}  // namespace handwire
