/*
 * Accepts loopback connections, cuts what arrives into frames or HTTP requests, and answers by
 * built-in rules or the test's handlers. onReadyRead settles the kind of a connection from its
 * first byte; a POST body then runs through the same receiveFrames as socket bytes, under a tunnel
 * connection that has no socket. onQuoteFrame and onTradeFrame record a frame before answering it.
 * Answers pass through output, which either writes them or leaves them in pending for a later
 * release or for the POST's answer. Connections keep their map entry after closing, so records
 * stay readable, and work after a handler looks the connection up again by id.
 */
#include "TestServer.h"

#include "TradeCipher.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>
#include <cctype>
#include <charconv>

namespace testserver {
namespace {

constexpr std::size_t kLoginPayloadBytes = 148;
constexpr std::size_t kAnswerHeadBytes = 16;
constexpr std::uint16_t kLoginCodeCount = 16;
constexpr std::uint16_t kLoginOption = 0x8040;
constexpr std::string_view kHeartbeatPayload{"\x05\x09\x00\x00", 4};

// The enum's order, Quote 0, Trade 1, Info 2, is the index into every three-element array of the
// server. A new channel needs those arrays enlarged.
std::size_t slot(Channel channel) {
    return static_cast<std::size_t>(channel);
}

// Empty when the login payload is as the client must send it: zero but for
// the type, the protocol version as key, the code count and the option.
std::string loginFault(std::string_view payload) {
    // The size comes first because the reads below use fixed offsets.
    if (payload.size() != kLoginPayloadBytes)
        return "a login of " + std::to_string(payload.size()) + " bytes";
    if (readI32(payload, 4) != g_nHqReqVer)
        return "a login with version " + std::to_string(readI32(payload, 4));
    if (readU16(payload, 16) != kLoginCodeCount || readU16(payload, 18) != kLoginOption)
        return "a login with a wrong code count or option";
    // Bytes 0 and 1 hold the type the caller has already matched. Bytes 4 to 7 and 16 to 19 were
    // compared above, so all the others must be zero.
    for (std::size_t i = 2; i < payload.size(); ++i) {
        const bool field = (i >= 4 && i < 8) || (i >= 16 && i < 20);
        if (!field && payload[i] != 0)
            return "a login with a non-zero byte at " + std::to_string(i);
    }
    return "";
}

// Only the first field counts, with its key in any letter case and its whole value a number.
// "ACTION=25001" gives 25001; "25001x", an empty value or one too large for an int gives -1.
int actionNumber(const Fields& fields) {
    if (fields.empty()) return -1;
    std::string key = fields.front().first;
    // tolower is undefined for negative values, so each char passes through unsigned char.
    std::transform(key.begin(), key.end(), key.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    const std::string& value = fields.front().second;
    int number = -1;
    auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
    if (key != "action" || error != std::errc() || end != value.data() + value.size()) return -1;
    return number;
}

}  // namespace

const char* channelName(Channel channel) {
    switch (channel) {
        case Channel::Quote: return "quote";
        case Channel::Trade: return "trade";
        case Channel::Info: return "information";
    }
    return "?";
}

// An empty value and an absent key look the same here; hasField tells them apart.
std::string TradeRequest::field(std::string_view key) const {
    for (const auto& [name, value] : fields)
        if (name == key) return value;
    return "";
}

bool TradeRequest::hasField(std::string_view key) const {
    return std::any_of(fields.begin(), fields.end(),
                       [&](const auto& line) { return line.first == key; });
}

std::vector<TradeReply> compressedAnswer(const ReplyText& reply) {
    return {TradeReply{reply.text(), ReplyWrapping::CompressedEnciphered}};
}

// IphoneKey is written even when the request had none, but Reqno only when the request carried
// that line, empty or not.
ReplyText replyTo(const TradeRequest& request) {
    ReplyText reply;
    reply.field("Action", std::to_string(request.action));
    reply.field("IphoneKey", request.field("IphoneKey"));
    if (request.hasField("Reqno")) reply.field("Reqno", request.field("Reqno"));
    return reply;
}

TestServer::TestServer(std::string tradeKey, QObject* parent)
    : QObject(parent), m_tradeKey(std::move(tradeKey)) {}

// The sockets are children of this object and are deleted by the QObject base destructor, after
// the members are gone. Cutting their signals first keeps any slot from running on the destroyed
// map.
TestServer::~TestServer() {
    for (auto& [id, c] : m_connections)
        if (c.socket) QObject::disconnect(c.socket, nullptr, this, nullptr);
}

bool TestServer::listen(Channel channel, std::uint16_t port, std::string* error, const std::string& host) {
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    // Quote frames are not enciphered, so only the other two channels need a key.
    if (channel != Channel::Quote && m_tradeKey.size() != kTradeKeyLength)
        return fail("the trade key must be " + std::to_string(kTradeKeyLength) + " characters");
    if (m_listeners[slot(channel)])
        return fail(std::string(channelName(channel)) + " listens already");

    auto* listener = new QTcpServer(this);
    const QHostAddress address(QString::fromStdString(host));
    if (!address.isLoopback() || !listener->listen(address, port)) {
        // The message is put together before the delete because errorString belongs to the
        // listener.
        std::string why = "cannot listen on " + host + ":" + std::to_string(port) + " (" +
                          channelName(channel) + "): " + listener->errorString().toStdString();
        delete listener;
        return fail(why);
    }
    connect(listener, &QTcpServer::newConnection, this,
            [this, channel] { onNewConnection(channel); });
    m_listeners[slot(channel)] = listener;
    // serverPort gives the port really bound, which matters when the caller asked for port 0.
    log(std::string(channelName(channel)) +
        " listens on " + host + ":" + std::to_string(listener->serverPort()));
    return true;
}

std::uint16_t TestServer::port(Channel channel) const {
    const QTcpServer* listener = m_listeners[slot(channel)];
    return listener ? listener->serverPort() : 0;
}

void TestServer::setQuoteHandler(std::uint16_t type, QuoteHandler handler) {
    m_quoteHandlers[type] = std::move(handler);
}

// Returns a copy, so a caller can fetch the present handler, install its own in its place and
// still call the earlier one.
TestServer::QuoteHandler TestServer::quoteHandler(std::uint16_t type) const {
    const auto it = m_quoteHandlers.find(type);
    return it == m_quoteHandlers.end() ? QuoteHandler() : it->second;
}

void TestServer::queueTradeReply(TradeReply reply) {
    m_cannedReplies.push_back(std::move(reply));
}

void TestServer::setTradeHandler(int action, TradeHandler handler) {
    m_tradeHandlers[action] = std::move(handler);
}

TestServer::TradeHandler TestServer::tradeHandler(int action) const {
    const auto it = m_tradeHandlers.find(action);
    return it == m_tradeHandlers.end() ? TradeHandler() : it->second;
}

// An action holds one fault at a time: setting another replaces the one still waiting, and None
// takes it back.
void TestServer::setTradeFault(int action, AnswerFault fault) {
    if (fault == AnswerFault::None)
        m_tradeFaults.erase(action);
    else
        m_tradeFaults[action] = fault;
}

// HTTP carriers are left out, as their tunnel stands for them. A connection that has sent nothing
// yet is still undecided and does count. The map is ordered by id, so the newest comes last, which
// lastConnection relies on.
std::vector<int> TestServer::openConnections(Channel channel) const {
    std::vector<int> ids;
    for (const auto& [id, c] : m_connections)
        if (c.open && c.channel == channel && c.mode != Mode::Http) ids.push_back(id);
    return ids;
}

int TestServer::lastConnection(Channel channel) const {
    std::vector<int> ids = openConnections(channel);
    return ids.empty() ? 0 : ids.back();
}

int TestServer::connectionCount(Channel channel) const {
    return m_begun[slot(channel)];
}

bool TestServer::isOpen(int connection) const {
    const Connection* c = find(connection);
    return c && c->open;
}

bool TestServer::isTunnel(int connection) const {
    const Connection* c = find(connection);
    return c && c->tunnel;
}

// begin copies the setup into a new connection, so connections already open keep their state.
void TestServer::setConnectionSetup(Channel channel, ConnectionSetup setup) {
    m_setup[slot(channel)] = setup;
}

void TestServer::dropConnection(int connection) {
    Connection* c = find(connection);
    if (!c || !c->open) return;
    log("connection " + std::to_string(connection) + " dropped on request");
    if (c->tunnel) {
        const Channel channel = c->channel;
        // A tunnel has no socket of its own, so the client notices the drop only through its
        // carriers. No link from carrier to tunnel is kept, hence every open HTTP connection of
        // the channel closes. close erases no map entry, so the loop may go on.
        for (auto& [id, carrier] : m_connections)
            if (carrier.open && carrier.mode == Mode::Http && carrier.channel == channel)
                close(carrier, true);
    }
    close(*c, true);
}

void TestServer::setStalled(int connection, bool stalled) {
    if (Connection* c = find(connection)) c->stalled = stalled;
}

void TestServer::holdOutput(int connection, bool hold) {
    Connection* c = find(connection);
    if (!c || c->tunnel) return;
    c->hold = hold;
    if (!hold && c->open && !c->pending.empty()) {
        // The text is moved out and pending cleared before the write, as a moved-from string has
        // no guaranteed content.
        std::string pending = std::move(c->pending);
        c->pending.clear();
        writeNow(*c, pending);
    }
}

void TestServer::holdOutputFor(int connection, int milliseconds) {
    holdOutput(connection, true);
    // A count rather than a flag, since several pauses can run at once. With this object as the
    // timer's context, a pause does not fire after the server is gone.
    ++m_pauses;
    QTimer::singleShot(milliseconds, this, [this, connection] {
        --m_pauses;
        holdOutput(connection, false);
    });
}

// Reports running pauses and listeners or sockets with traffic as busy. GETs parked on purpose go
// into their own count, and closed connections add nothing.
void TestServer::addActivity(platform::IoActivity& now) const {
    now.busy += m_pauses;
    for (const QTcpServer* listener : m_listeners)
        if (listener && platform::listenerBusy(*listener)) ++now.busy;
    for (const auto& [id, c] : m_connections) {
        if (!c.open) continue;
        if (c.socket && platform::socketBusy(*c.socket)) ++now.busy;
        now.httpParked += c.parkedGets;
    }
}

std::size_t TestServer::pendingOutput(int connection) const {
    const Connection* c = find(connection);
    return c ? c->pending.size() : 0;
}

std::size_t TestServer::releaseOutput(int connection, std::size_t count) {
    Connection* c = find(connection);
    if (!c || c->tunnel || !c->open) return 0;
    // With 10 bytes waiting and a count of 4, four go out, 4 is returned and 6 stay. The hold
    // itself is unchanged, so later output queues behind them.
    const std::size_t n = std::min(count, c->pending.size());
    if (n == 0) return 0;
    std::string piece = c->pending.substr(0, n);
    c->pending.erase(0, n);
    writeNow(*c, piece);
    return n;
}

void TestServer::sendRaw(int connection, std::string_view bytes) {
    output(connection, bytes);
}

void TestServer::sendGarbage(int connection, std::size_t count) {
    // 0xFF starts neither kind of frame.
    std::string bytes;
    // The bytes follow a fixed formula, so each run sends the same ones: 0xFF, then 0xCA (37 + 165
    // = 202), then 0xEF (74 + 165 = 239). A count of 0 sends nothing.
    for (std::size_t i = 0; i < count; ++i)
        bytes.push_back(static_cast<char>(i == 0 ? 0xFF : (i * 37 + 0xA5) & 0xFF));
    output(connection, bytes);
}

// Like the other unasked sends, this obeys a hold but not a stall: stalled is tested only where
// received frames are answered.
void TestServer::sendQuoteAnswer(int connection, std::string_view payload) {
    output(connection, quoteFrame(payload));
}

void TestServer::sendTradeReply(int connection, const TradeReply& reply) {
    output(connection, tradeFrame(wrapReply(reply.text, reply.wrapping, m_tradeKey)));
}

std::string TestServer::receivedBytes(int connection) const {
    const Connection* c = find(connection);
    return c ? c->received : std::string();
}

// The pointer stays valid while other connections begin, because map nodes do not move and no
// entry is erased. Still check open, as a closed connection is found too.
TestServer::Connection* TestServer::find(int connection) {
    auto it = m_connections.find(connection);
    return it == m_connections.end() ? nullptr : &it->second;
}

const TestServer::Connection* TestServer::find(int connection) const {
    auto it = m_connections.find(connection);
    return it == m_connections.end() ? nullptr : &it->second;
}

int TestServer::begin(Channel channel, QTcpSocket* socket, bool tunnel) {
    const int id = m_nextId++;
    Connection& c = m_connections[id];
    c.id = id;
    c.channel = channel;
    c.tunnel = tunnel;
    c.socket = socket;
    // The reader's kind depends on the channel, so c.channel must be set before this line.
    c.frames = FrameReader(speaksQuote(c) ? FrameKind::Quote : FrameKind::Trade);
    c.stalled = m_setup[slot(channel)].stalled;
    c.hold = m_setup[slot(channel)].holdOutput;
    ++m_begun[slot(channel)];
    if (tunnel) {
        c.mode = Mode::Frames;
        // Remembered so that later POSTs on this channel continue the same frame stream, whichever
        // HTTP connection brings them.
        m_tunnel[slot(channel)] = id;
        log(std::string(channelName(channel)) + " tunnel connection " + std::to_string(id) +
            " begins");
    }
    return id;
}

void TestServer::onNewConnection(Channel channel) {
    QTcpServer* listener = m_listeners[slot(channel)];
    // One signal may stand for several waiting connections, so the queue is emptied.
    while (QTcpSocket* socket = listener->nextPendingConnection()) {
        // A pending socket starts as the listener's child; from here the server owns it.
        socket->setParent(this);
        // Small pieces must leave as they are written, not gathered.
        socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        const int id = begin(channel, socket, false);
        log(std::string(channelName(channel)) + " connection " + std::to_string(id) +
            " from port " + std::to_string(socket->peerPort()));
        // This comes before the signals are connected, so nothing is ever read from the socket.
        // The connection still counts as begun.
        if (m_setup[slot(channel)].dropOnAccept) {
            log("connection " + std::to_string(id) + " dropped on accept");
            close(m_connections[id], true);
            continue;
        }
        // The slots capture the id, not a pointer, and look the connection up when they run.
        connect(socket, &QTcpSocket::readyRead, this, [this, id] { onReadyRead(id); });
        connect(socket, &QTcpSocket::disconnected, this, [this, id] { onDisconnected(id); });
        // Bytes may have come with the connection.
        onReadyRead(id);
    }
}

void TestServer::onReadyRead(int connection) {
    Connection* c = find(connection);
    if (!c || !c->open || !c->socket) return;
    const QByteArray bytes = c->socket->readAll();
    // The direct call on accept often finds nothing, and the first byte is read below.
    if (bytes.isEmpty()) return;
    if (c->mode == Mode::Undecided) {
        // Frames start with '2' or 0xD3; HTTP with the method's capitals.
        const bool http = std::isupper(static_cast<unsigned char>(bytes[0])) != 0;
        c->mode = http ? Mode::Http : Mode::Frames;
        // begin counted this connection before its kind was known. A carrier is not counted; the
        // tunnel it feeds counts itself when it begins.
        if (http) --m_begun[slot(c->channel)];
    }
    const std::string_view view(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    if (c->mode == Mode::Http)
        receiveHttp(connection, view);
    else
        receiveFrames(connection, view);
}

// Runs only when the other side ends the connection, since close cuts the signals before it shuts
// a socket.
void TestServer::onDisconnected(int connection) {
    Connection* c = find(connection);
    if (!c || !c->open) return;
    log("connection " + std::to_string(connection) + " closed by the client");
    close(*c);
}

void TestServer::receiveFrames(int connection, std::string_view bytes) {
    Connection* c = find(connection);
    if (!c) return;
    c->received.append(bytes);
    c->frames.append(bytes);
    // One read may bring several frames or part of one. The reader keeps an unfinished frame until
    // more bytes are appended.
    for (;;) {
        // Handlers may drop the connection.
        c = find(connection);
        if (!c || !c->open) return;
        std::string payload;
        std::string why;
        FrameReader::Result result = c->frames.next(payload, why);
        if (result == FrameReader::Result::NeedMore) return;
        if (result == FrameReader::Result::Invalid) {
            problem(*c, why);
            // The connection ends at the first invalid frame, with no attempt to find the next
            // one. Without abort, answers already written still go out.
            close(*c);
            return;
        }
        if (speaksQuote(*c))
            onQuoteFrame(connection, payload);
        else
            onTradeFrame(connection, payload);
    }
}

void TestServer::onQuoteFrame(int connection, const std::string& payload) {
    m_quoteFrames.push_back({connection, payload});
    // A copy, because the vector may move its elements if it grows while the handler runs.
    const QuoteFrame frame = m_quoteFrames.back();
    Connection* c = find(connection);
    const std::uint16_t type = frame.type();

    std::vector<std::string> answers;
    if (type == HQ_LOGIN) {
        std::string fault = loginFault(payload);
        if (!fault.empty()) {
            problem(*c, fault);
            close(*c);
            return;
        }
        // The built-in login answer is the first 16 bytes of the request, sent back unchanged.
        answers.push_back(payload.substr(0, kAnswerHeadBytes));
    } else if (type == HQ_HEARTBEAT) {
        if (payload != kHeartbeatPayload)
            problem(*c, "a heartbeat of " + std::to_string(payload.size()) + " bytes");
        else
            answers.emplace_back(kHeartbeatPayload);
    } else if (payload.size() < kAnswerHeadBytes) {
        problem(*c, "a quote request of " + std::to_string(payload.size()) + " bytes");
    }
    // Stalling comes after the checks, so a faulty login closes even a stalled connection and
    // other faults are still recorded.
    if (c->stalled) return;

    auto handler = m_quoteHandlers.find(type);
    // The handler's list replaces the built-in answers, so an empty one silences a login or
    // heartbeat. A login with a fault never gets here. c is not used after this call, as the
    // handler may close the connection.
    if (handler != m_quoteHandlers.end()) answers = handler->second(frame);
    for (const std::string& answer : answers) output(connection, quoteFrame(answer));
}

void TestServer::onTradeFrame(int connection, const std::string& payload) {
    Connection* c = find(connection);
    TradeRequest request;
    request.connection = connection;
    request.channel = c->channel;
    request.payload = payload;
    // The same function serves both ways: here it deciphers the request, in sendTradeReplies it
    // enciphers a reply.
    request.text = tradeCiphered(payload, m_tradeKey);
    RequestText parsed = parseRequestText(request.text);
    request.fields = std::move(parsed.fields);
    request.grid = std::move(parsed.grid);
    request.action = actionNumber(request.fields);
    // Parse faults are only noted; the request is still recorded and answered.
    for (const std::string& fault : parsed.faults) problem(*c, "a request with " + fault);
    log(std::string(channelName(c->channel)) + " request, Action " +
        std::to_string(request.action) + ", on connection " + std::to_string(connection));
    m_tradeRequests.push_back(request);
    // A stalled request is recorded, but it uses up neither a canned reply nor a fault.
    if (c->stalled) return;

    std::vector<TradeReply> replies;
    // A canned reply answers whatever action comes next, and the handler for that action is then
    // not called.
    if (!m_cannedReplies.empty()) {
        replies.push_back(std::move(m_cannedReplies.front()));
        m_cannedReplies.pop_front();
    } else if (auto handler = m_tradeHandlers.find(request.action);
               handler != m_tradeHandlers.end()) {
        replies = handler->second(request);
    }
    AnswerFault fault = AnswerFault::None;
    // Looked up after the handler has run, so a handler can set a fault for the reply it is just
    // giving. The fault is erased at once and so strikes a single request, even one without
    // replies.
    if (auto set = m_tradeFaults.find(request.action); set != m_tradeFaults.end()) {
        fault = set->second;
        m_tradeFaults.erase(set);
        log("the reply to Action " + std::to_string(request.action) + " on connection " +
            std::to_string(connection) + " misbehaves as scripted");
    }
    sendTradeReplies(connection, std::move(replies), fault);
}

void TestServer::sendTradeReplies(int connection, std::vector<TradeReply> replies, AnswerFault fault) {
    switch (fault) {
    case AnswerFault::None:
        break;
    case AnswerFault::Stall:
        return;
    case AnswerFault::Drop:
        if (Connection* c = find(connection)) close(*c, true);
        return;
    case AnswerFault::Garble:
        if (replies.empty()) break;
        {
            // The marker and the stated length stay, so the client takes it
            // for a compressed reply; the stream behind them is damaged.
            const TradeReply& first = replies.front();
            // The reply is compressed here whatever its own wrapping says; only whether it is
            // enciphered is taken over from it.
            std::string payload = wrapReply(first.text, ReplyWrapping::Compressed, m_tradeKey);
            // The first nine bytes are kept. XOR with a non-zero value changes every byte behind
            // them, for example 0x78 to 0x22.
            for (std::size_t i = 9; i < payload.size(); ++i) payload[i] = static_cast<char>(payload[i] ^ 0x5A);
            const bool enciphered = first.wrapping == ReplyWrapping::Enciphered ||
                                    first.wrapping == ReplyWrapping::CompressedEnciphered;
            // Enciphered after the damage, so that the client deciphers properly and meets the
            // fault only when it inflates the stream.
            if (enciphered) payload = tradeCiphered(payload, m_tradeKey);
            output(connection, tradeFrame(payload));
            replies.erase(replies.begin());
        }
        break;
    case AnswerFault::Oversize:
        if (replies.empty()) break;
        {
            // Takes the two opening bytes of a real, empty frame, drops its length and writes the
            // huge one in its place. Further replies sent below fall inside the announced length,
            // so a client that believes the header reads them as more of this frame.
            std::string bytes(tradeFrame(""));
            bytes.resize(2);
            appendI32(bytes, kOversizeLength);
            bytes += wrapReply(replies.front().text, replies.front().wrapping, m_tradeKey);
            output(connection, bytes);
            replies.erase(replies.begin());
        }
        break;
    }
    for (const TradeReply& reply : replies) sendTradeReply(connection, reply);
}

void TestServer::receiveHttp(int carrier, std::string_view bytes) {
    Connection* c = find(carrier);
    c->received.append(bytes);
    c->http.append(bytes);
    for (;;) {
        // Looked up on each pass, because a handler called in the last one may have closed the
        // carrier.
        c = find(carrier);
        if (!c || !c->open) return;
        const Channel channel = c->channel;
        HttpRequest request;
        int status = 0;
        std::string reason;
        HttpRequestReader::Result result = c->http.next(request, status, reason);
        if (result == HttpRequestReader::Result::NeedMore) return;
        if (result == HttpRequestReader::Result::Invalid) {
            problem(*c, "an HTTP request answered " + std::to_string(status));
            answerHttp(carrier, status, reason, "", true);
            return;
        }
        // A GET never touches the tunnel. Without a web handler it falls through to the 405 below.
        if (request.method == "GET" && m_webHandler) {
            // The handler runs before the request is recorded, so webRequests does not yet hold
            // the GET being answered.
            const WebAnswer page = m_webHandler(request);
            m_webRequests.push_back(std::move(request));
            if (page.stall) {
                // The loop goes on, so later requests on the same connection are still read and
                // answered.
                if (Connection* parked = find(carrier)) ++parked->parkedGets;
                log("a GET left unanswered as scripted");
                continue;
            }
            answerHttp(carrier, page.status, page.reason, page.body, false, page.contentType);
            continue;
        }
        if (request.method != "POST") {
            problem(*c, "an HTTP " + request.method);
            // Recorded with connection 0, as no tunnel took this request.
            m_tunnelPosts.push_back({0, channel, std::move(request)});
            answerHttp(carrier, 405, "Method Not Allowed", "", true);
            return;
        }

        // Zero means that no tunnel has begun or that the last one was closed; this POST then
        // starts a new one.
        int tunnel = m_tunnel[slot(channel)];
        if (!tunnel) tunnel = begin(channel, nullptr, true);
        m_tunnelPosts.push_back({tunnel, channel, request});
        // Handlers run inside this call. Their answers collect in the tunnel's pending, since
        // output never writes for a tunnel.
        receiveFrames(tunnel, request.body);

        Connection* t = find(tunnel);
        // A bad frame or a handler may have closed the tunnel during the call. The client learns
        // of it by a 400 and the end of this carrier.
        if (!t || !t->open) {
            answerHttp(carrier, 400, "Bad Request", "", true);
            return;
        }
        // Takes all that waits, including what was sent unasked since the last POST. With nothing
        // waiting, as on a stalled tunnel, the answer is a 200 with an empty body.
        std::string body = std::move(t->pending);
        t->pending.clear();
        answerHttp(carrier, 200, "OK", body, false);
    }
}

void TestServer::answerHttp(int carrier, int status, const std::string& reason,
                            const std::string& body, bool close, const std::string& contentType) {
    Connection* c = find(carrier);
    if (!c || !c->open) return;
    std::string out = "HTTP/1.1 " + std::to_string(status) + " " + reason + "\r\n";
    out += "Content-Type: " + contentType + "\r\n";
    // The length is in bytes and must match the body, as a kept-alive client finds the end of the
    // answer by it.
    out += "Content-Length: " + std::to_string(body.size()) + "\r\n";
    out += close ? "Connection: close\r\n" : "Connection: Keep-Alive\r\n";
    out += "\r\n";
    out += body;
    writeNow(*c, out);
    // The parameter close hides the method, hence this->.
    if (close) this->close(*c);
}

void TestServer::output(int connection, std::string_view bytes) {
    Connection* c = find(connection);
    if (!c || !c->open) return;
    if (c->tunnel || c->hold)
        c->pending.append(bytes);
    else
        writeNow(*c, bytes);
}

void TestServer::writeNow(Connection& c, std::string_view bytes) {
    if (!c.socket || bytes.empty()) return;
    c.socket->write(bytes.data(), static_cast<qint64>(bytes.size()));
    // Each write leaves now, so that pieces reach the client apart.
    c.socket->flush();
}

void TestServer::close(Connection& c, bool abort) {
    if (!c.open) return;
    // Cleared before the socket is touched, so a nested call returns at the top.
    c.open = false;
    c.pending.clear();
    // The next POST begins a new tunnel connection.
    if (c.tunnel && m_tunnel[slot(c.channel)] == c.id) m_tunnel[slot(c.channel)] = 0;
    if (QTcpSocket* socket = c.socket) {
        // The pointer is dropped and the signals cut before the shutdown, so the socket's own
        // disconnected signal does not come back to onDisconnected.
        c.socket = nullptr;
        QObject::disconnect(socket, nullptr, this, nullptr);
        // abort leaves the socket unconnected, so the branch below goes straight to deleteLater. A
        // plain delete would not do, as close can run inside a signal of this very socket.
        if (abort) socket->abort();
        // Whatever was written goes out before the close.
        if (socket->state() == QAbstractSocket::ConnectedState) {
            socket->flush();
            // Connected to the socket itself, because the server's own connections were just cut.
            // It must come before disconnectFromHost, which may finish within the call when
            // nothing is left to send.
            QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            socket->disconnectFromHost();
            if (socket->state() == QAbstractSocket::UnconnectedState) socket->deleteLater();
        } else {
            socket->deleteLater();
        }
    }
}

// Only records and logs; whether the connection then closes is up to the caller.
void TestServer::problem(const Connection& c, const std::string& what) {
    std::string line =
        std::string(channelName(c.channel)) + " connection " + std::to_string(c.id) + ": " + what;
    m_problems.push_back(line);
    log("refused: " + line);
}

void TestServer::log(const std::string& line) const {
    if (m_logger) m_logger(line);
}

}  // namespace testserver
