#pragma once
// A loopback peer for the client: the quote server, the trade and the
// information server on 127.0.0.1, each also reachable through the HTTP
// tunnel on its own port. It answers the quote login and heartbeats by
// itself; everything else is answered as the test scripts it. It records
// what it receives and can be told to misbehave: drop a connection, stall,
// hold its output and let it out in pieces or several frames at once, send
// garbage.
//
// Everything runs on the thread that owns the server, driven by Qt's event
// loop. Connections are numbered from 1 in the order they begin, across all
// channels; the tunnel of a listener counts as one connection of its own
// that lives from its first POST until it is dropped.
#include "HttpRequestReader.h"
#include "Wire.h"

#include "platform/IoActivity.h"

#include <QObject>

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <string_view>
#include <vector>

class QTcpServer;
class QTcpSocket;

namespace testserver {

// Trade and information speak the same protocol; each has its own listener
// unless they share one port, and then Trade serves both.
enum class Channel { Quote, Trade, Info };
const char* channelName(Channel channel);

// One quote frame as received (login and heartbeats included).
struct QuoteFrame {
    int connection = 0;
    std::string payload;
    std::uint16_t type() const { return readU16(payload, 0); }
};

// One trade or information request as received.
struct TradeRequest {
    int connection = 0;
    Channel channel = Channel::Trade;
    std::string payload;  // as on the wire (enciphered)
    std::string text;     // deciphered
    Fields fields;        // its key=value lines in order
    std::string grid;     // its "<GRID0>" block, or ""
    int action = -1;      // the Action number; -1 when there is none

    // The value of the first line with exactly this key, or "".
    std::string field(std::string_view key) const;
    bool hasField(std::string_view key) const;
};

// One POST of the tunnel.
struct TunnelPost {
    int connection = 0;  // the tunnel connection its body went to
    Channel channel = Channel::Quote;
    HttpRequest request;
};

// A web page the server answers a GET with.
struct WebAnswer {
    int status = 200;
    std::string reason = "OK";
    std::string contentType = "text/html; charset=utf-8";
    std::string body;
    // Nothing is answered: the GET is recorded and the connection stays.
    bool stall = false;
};

struct TradeReply {
    std::string text;
    ReplyWrapping wrapping = ReplyWrapping::Plain;
};

// How the answer to a request misbehaves, once set for its kind of request.
enum class AnswerFault {
    None,
    // The reply keeps its compressed form and length, but its stream is
    // damaged (trade and information replies only).
    Garble,
    // A frame header announces kOversizeLength bytes; the answer's own bytes
    // follow as the start of that frame, which never ends.
    Oversize,
    // The connection closes instead of answering.
    Drop,
    // Nothing is answered; the connection stays.
    Stall,
};
// What an oversize frame header announces: about 2 GB.
inline constexpr std::int32_t kOversizeLength = 0x7FFFFFF0;

// A reply text that starts as an answer to request: its Action and
// IphoneKey, and its Reqno when it had one.
ReplyText replyTo(const TradeRequest& request);
// The reply as the servers send it to clients that ask "ZLib=3": compressed.
std::vector<TradeReply> compressedAnswer(const ReplyText& reply);

class TestServer : public QObject {
public:
    // The answer payloads to a quote frame, each sent in its own frame.
    using QuoteHandler = std::function<std::vector<std::string>(const QuoteFrame&)>;
    using TradeHandler = std::function<std::vector<TradeReply>(const TradeRequest&)>;
    using Logger = std::function<void(const std::string&)>;
    // The answer to a GET on any listener (web pages beside the protocols).
    using WebHandler = std::function<WebAnswer(const HttpRequest&)>;

    // What a connection does from its start; see the control operations.
    struct ConnectionSetup {
        bool stalled = false;
        bool holdOutput = false;
        // Closed as soon as it is accepted, before a byte is read: a gateway
        // whose server is down. The client sees it connect, then end.
        bool dropOnAccept = false;
    };

    // tradeKey: the cipher key shared with the client (kTradeKeyLength
    // characters); only the trade and information listeners need it.
    explicit TestServer(std::string tradeKey, QObject* parent = nullptr);
    ~TestServer() override;

    // Listens for a channel on 127.0.0.1 (port 0: one the system picks).
    // False, with a message in error, when the port cannot be had or the
    // channel needs the trade key and has none.
    // host: another loopback address ("127.0.0.2") lets several servers
    // share one port.
    bool listen(Channel channel, std::uint16_t port, std::string* error = nullptr,
                const std::string& host = "127.0.0.1");
    // The port a channel listens on; 0 when it does not.
    std::uint16_t port(Channel channel) const;
    // Log lines (connections, closes, refusals); never a request text.
    void setLogger(Logger logger) { m_logger = std::move(logger); }

    // Scripting the answers.
    // A handler for a quote type replaces the built-in answer to the login
    // (the 16-byte head of the request echoed) or the heartbeat.
    void setQuoteHandler(std::uint16_t type, QuoteHandler handler);
    // The handler of a quote type, or none (so that a new one can pass on
    // what it does not serve).
    QuoteHandler quoteHandler(std::uint16_t type) const;
    // Canned replies answer the next trade and information requests, one
    // each, in order, ahead of the handlers.
    void queueTradeReply(TradeReply reply);
    void setTradeHandler(int action, TradeHandler handler);
    // The handler of an action (-1: every action that is no number), or
    // none, so that a new one can pass on what it does not serve.
    TradeHandler tradeHandler(int action) const;
    // The reply to the next request of the action misbehaves (Garble,
    // Oversize, Drop or Stall); then the action is answered as before.
    void setTradeFault(int action, AnswerFault fault);
    // Without a handler a GET is refused (405) and the connection closed.
    void setWebHandler(WebHandler handler) { m_webHandler = std::move(handler); }
    // The web handler, or none (so that a new one can pass on what it does not serve).
    WebHandler webHandler() const { return m_webHandler; }

    // Connections.
    std::vector<int> openConnections(Channel channel) const;
    // The newest open connection of the channel; 0 when there is none.
    int lastConnection(Channel channel) const;
    // Connections begun on the channel so far, tunnel connections included.
    int connectionCount(Channel channel) const;
    bool isOpen(int connection) const;
    bool isTunnel(int connection) const;
    void setConnectionSetup(Channel channel, ConnectionSetup setup);

    // Control, for any open connection.
    // Closes it at once (a tunnel connection: forgets its state and closes
    // the HTTP connections that carry it).
    void dropConnection(int connection);
    // A stalled connection receives and records but answers nothing.
    void setStalled(int connection, bool stalled);
    // While held, what the server sends waits; releaseOutput lets the first
    // count bytes out in one write and returns how many went. A tunnel
    // connection always holds: each POST's answer takes what waits.
    void holdOutput(int connection, bool hold);
    // Lets held output out after a pause of real time, so that what was
    // released before arrives apart from the rest. Counts as traffic under
    // way meanwhile.
    void holdOutputFor(int connection, int milliseconds);
    std::size_t pendingOutput(int connection) const;
    std::size_t releaseOutput(int connection,
                              std::size_t count = std::numeric_limits<std::size_t>::max());
    // Sends unasked: bytes as they are, count bytes that start no frame,
    // a quote answer payload in its frame, a trade reply in its frame.
    void sendRaw(int connection, std::string_view bytes);
    void sendGarbage(int connection, std::size_t count);
    void sendQuoteAnswer(int connection, std::string_view payload);
    void sendTradeReply(int connection, const TradeReply& reply);

    // Records.
    const std::vector<QuoteFrame>& quoteFrames() const { return m_quoteFrames; }
    const std::vector<TradeRequest>& tradeRequests() const { return m_tradeRequests; }
    const std::vector<TunnelPost>& tunnelPosts() const { return m_tunnelPosts; }
    // The GETs the web handler answered.
    const std::vector<HttpRequest>& webRequests() const { return m_webRequests; }
    // Every byte received on a connection (a tunnel: the POST bodies).
    std::string receivedBytes(int connection) const;
    // Everything the server refused, one line each.
    const std::vector<std::string>& problems() const { return m_problems; }

private:
    enum class Mode { Undecided, Frames, Http };

    struct Connection {
        int id = 0;
        Channel channel = Channel::Quote;
        Mode mode = Mode::Undecided;
        bool tunnel = false;
        bool open = true;
        bool stalled = false;
        bool hold = false;
        QTcpSocket* socket = nullptr;  // none for a tunnel
        FrameReader frames{FrameKind::Quote};
        HttpRequestReader http;
        std::string received;
        std::string pending;
        int parkedGets = 0;  // GETs left unanswered as scripted
    };

    Connection* find(int connection);
    const Connection* find(int connection) const;
    bool speaksQuote(const Connection& c) const { return c.channel == Channel::Quote; }
    int begin(Channel channel, QTcpSocket* socket, bool tunnel);
    void onNewConnection(Channel channel);
    void onReadyRead(int connection);
    void onDisconnected(int connection);
    // Takes received bytes through the frame reader and answers each frame.
    void receiveFrames(int connection, std::string_view bytes);
    void receiveHttp(int connection, std::string_view bytes);
    void onQuoteFrame(int connection, const std::string& payload);
    void onTradeFrame(int connection, const std::string& payload);
    // Sends the replies, the first as the fault has it.
    void sendTradeReplies(int connection, std::vector<TradeReply> replies, AnswerFault fault);
    void answerHttp(int carrier, int status, const std::string& reason, const std::string& body,
                    bool close, const std::string& contentType = "application/octet-stream");
    void output(int connection, std::string_view bytes);
    void writeNow(Connection& c, std::string_view bytes);
    // abort: at once, dropping what was not yet sent.
    void close(Connection& c, bool abort = false);
    void problem(const Connection& c, const std::string& what);
    void log(const std::string& line) const;

    std::string m_tradeKey;
    std::array<QTcpServer*, 3> m_listeners{};
    std::map<int, Connection> m_connections;
    std::array<int, 3> m_tunnel{};  // the tunnel connection of each listener
    std::array<int, 3> m_begun{};
    std::array<ConnectionSetup, 3> m_setup{};
    int m_nextId = 1;

    std::map<std::uint16_t, QuoteHandler> m_quoteHandlers;
    std::map<int, TradeHandler> m_tradeHandlers;
    std::map<int, AnswerFault> m_tradeFaults;
    std::deque<TradeReply> m_cannedReplies;
    WebHandler m_webHandler;

    std::vector<QuoteFrame> m_quoteFrames;
    std::vector<TradeRequest> m_tradeRequests;
    std::vector<TunnelPost> m_tunnelPosts;
    std::vector<HttpRequest> m_webRequests;
    std::vector<std::string> m_problems;
    Logger m_logger;
    int m_pauses = 0;  // holdOutputFor pauses still running
    platform::IoActivityProbe m_activity{"test server", [this](platform::IoActivity& now) { addActivity(now); }};
    void addActivity(platform::IoActivity& now) const;
};

}  // namespace testserver
