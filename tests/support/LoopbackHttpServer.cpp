/*
 * Accepts connections on the loopback address, gathers each one's bytes until a whole request is
 * there, records it and answers as the handler decides. Control runs from the socket signals
 * through the connection's buffer to the handler, then to an answer, a close or a hold. A held
 * request stops its connection until answerHeld() answers it and takes up the buffer again. The
 * steps pass a connection's serial, not a pointer, and look it up anew, because a handler or a
 * signal may have removed it in between.
 */
#include "LoopbackHttpServer.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

#include <algorithm>
#include <cctype>
#include <charconv>

namespace testsupport {
namespace {

// Tested only while the blank line that ends the head has not come.
constexpr std::size_t kMaxHeadBytes = 64 * 1024;

bool equalsIgnoringCase(const std::string& a, const std::string& b) {
    // The size test comes first because std::equal reads as many characters of b as a has. The
    // cast is needed since std::tolower is undefined for negative char values.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// Closes after the answer, because past a head that cannot be read there is no telling where the
// next request begins.
LoopbackHttpServer::Response refusal(int status, const std::string& reason) {
    LoopbackHttpServer::Response response;
    response.status = status;
    response.reason = reason;
    response.closeAfter = true;
    return response;
}

std::string trimmed(const std::string& text) {
    std::size_t begin = text.find_first_not_of(" \t");
    if (begin == std::string::npos) return "";
    std::size_t end = text.find_last_not_of(" \t");
    return text.substr(begin, end - begin + 1);
}

// Parses the request line and header fields of head (without the blank
// line); false when they are malformed.
bool parseHead(const std::string& head, LoopbackHttpServer::Request& request) {
    std::size_t lineEnd = head.find("\r\n");
    std::string requestLine = head.substr(0, lineEnd);
    std::size_t firstSpace = requestLine.find(' ');
    // For "GET /a?b=1 HTTP/1.1" the spaces are at 3 and 10, so the target is the 6 characters from
    // 4. With no first space the search start wraps to 0, which does no harm as the next test
    // refuses the line.
    std::size_t secondSpace = requestLine.find(' ', firstSpace + 1);
    if (firstSpace == std::string::npos || secondSpace == std::string::npos) return false;
    request.method = requestLine.substr(0, firstSpace);
    request.target = requestLine.substr(firstSpace + 1, secondSpace - firstSpace - 1);
    request.version = requestLine.substr(secondSpace + 1);
    if (request.method.empty() || request.target.empty() || request.version.rfind("HTTP/", 0) != 0)
        return false;

    // lineEnd stands on the CR LF before the next field. The last field has none after it, so its
    // length is npos and it takes the rest; a head of the request line alone skips the loop and is
    // valid.
    while (lineEnd != std::string::npos) {
        std::size_t start = lineEnd + 2;
        lineEnd = head.find("\r\n", start);
        std::size_t length = lineEnd == std::string::npos ? std::string::npos : lineEnd - start;
        std::string line = head.substr(start, length);
        std::size_t colon = line.find(':');
        if (colon == 0 || colon == std::string::npos) return false;
        request.fields.emplace_back(line.substr(0, colon), trimmed(line.substr(colon + 1)));
    }
    return true;
}

}  // namespace

// An absent field and an empty one both give ""; hasField() tells them apart.
std::string LoopbackHttpServer::Request::field(const std::string& name) const {
    for (const auto& [fieldName, value] : fields)
        if (equalsIgnoringCase(fieldName, name)) return value;
    return "";
}

bool LoopbackHttpServer::Request::hasField(const std::string& name) const {
    return std::any_of(fields.begin(), fields.end(),
                       [&](const auto& field) { return equalsIgnoringCase(field.first, name); });
}

LoopbackHttpServer::LoopbackHttpServer(QObject* parent) : QObject(parent), m_server(new QTcpServer(this)) {
    connect(m_server, &QTcpServer::newConnection, this, &LoopbackHttpServer::onNewConnection);
}

LoopbackHttpServer::~LoopbackHttpServer() { closeConnections(); }

bool LoopbackHttpServer::listen() { return m_server->listen(QHostAddress::LocalHost, 0); }

std::uint16_t LoopbackHttpServer::port() const { return m_server->serverPort(); }

std::string LoopbackHttpServer::url(const std::string& target) const {
    return "http://127.0.0.1:" + std::to_string(port()) + target;
}

bool LoopbackHttpServer::answerHeld(const Response& response) {
    while (!m_held.empty()) {
        Held held = m_held.front();
        m_held.pop_front();
        auto it = m_connections.find(held.connection);
        // Closing a connection leaves its entries in m_held, so those are passed over here.
        if (it == m_connections.end()) continue;
        // Must be cleared before processBuffer(), which returns at once for a waiting connection.
        // That call then serves requests that arrived behind the held one.
        it->second.waiting = false;
        answer(held.connection, response, held.closeAfter);
        processBuffer(held.connection);
        return true;
    }
    return false;
}

void LoopbackHttpServer::addActivity(platform::IoActivity& now) const {
    if (platform::listenerBusy(*m_server)) ++now.busy;
    for (const auto& [serial, connection] : m_connections)
        if (platform::socketBusy(*connection.socket)) ++now.busy;
    for (const Held& held : m_held)
        if (m_connections.count(held.connection)) ++now.httpParked;
}

void LoopbackHttpServer::closeConnections() {
    while (!m_connections.empty()) drop(m_connections.begin()->first);
}

void LoopbackHttpServer::onNewConnection() {
    while (QTcpSocket* socket = m_server->nextPendingConnection()) {
        // Serials are not reused, so one left in m_held or a signal's lambda cannot match a later
        // connection.
        int serial = ++m_connectionSerial;
        m_connections.emplace(serial, Connection{socket, {}, false});
        connect(socket, &QTcpSocket::readyRead, this, [this, serial] { onReadyRead(serial); });
        connect(socket, &QTcpSocket::disconnected, this, [this, serial] { drop(serial); });
        // Bytes may have come with the connection.
        onReadyRead(serial);
    }
}

void LoopbackHttpServer::onReadyRead(int serial) {
    auto it = m_connections.find(serial);
    if (it == m_connections.end()) return;
    it->second.buffer += it->second.socket->readAll().toStdString();
    processBuffer(serial);
}

void LoopbackHttpServer::processBuffer(int serial) {
    for (;;) {
        auto it = m_connections.find(serial);
        if (it == m_connections.end() || it->second.waiting) return;
        std::string& buffer = it->second.buffer;
        std::size_t headEnd = buffer.find("\r\n\r\n");
        if (headEnd == std::string::npos) {
            if (buffer.size() > kMaxHeadBytes)
                answer(serial, refusal(431, "Request Header Fields Too Large"), true);
            return;
        }

        Request request;
        request.connection = serial;
        std::size_t contentLength = 0;
        bool valid = parseHead(buffer.substr(0, headEnd), request);
        if (valid && request.hasField("Content-Length")) {
            const std::string text = request.field("Content-Length");
            // The number must fill the whole value: "12x" stops at the x and is refused, as is an
            // empty value. Without the field the length stays 0.
            auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), contentLength);
            valid = error == std::errc() && end == text.data() + text.size();
        }
        if (!valid || request.hasField("Transfer-Encoding")) {
            answer(serial, refusal(400, "Bad Request"), true);
            return;
        }
        std::size_t bodyStart = headEnd + 4;
        // Bytes after the head are compared with the length, so a huge length cannot overflow a
        // sum. With the body at 44, 50 bytes buffered and a length of 10, 6 < 10 waits for more;
        // the head is parsed again next time.
        if (buffer.size() - bodyStart < contentLength) return;
        request.body = buffer.substr(bodyStart, contentLength);
        // Taken off before the handler runs, since the handler may close the connection and
        // destroy this buffer.
        buffer.erase(0, bodyStart + contentLength);

        const bool closeAfter = equalsIgnoringCase(request.field("Connection"), "close");
        m_requests.push_back(request);
        // The request is already recorded when the handler sees it. The reference points into
        // m_requests, so it holds only until another request is added.
        Response response = m_handler ? m_handler(m_requests.back()) : Response{};
        switch (response.action) {
        case Response::Action::Answer:
            // If this closes the connection, the lookup at the top of the loop ends the work.
            answer(serial, response, closeAfter || response.closeAfter);
            break;
        case Response::Action::Close:
            closeGracefully(serial);
            return;
        case Response::Action::Hold:
            // The handler may have closed everything meanwhile.
            it = m_connections.find(serial);
            if (it == m_connections.end()) return;
            it->second.waiting = true;
            m_held.push_back({serial, closeAfter});
            return;
        }
    }
}

void LoopbackHttpServer::answer(int serial, const Response& response, bool closeAfter) {
    auto it = m_connections.find(serial);
    if (it == m_connections.end()) return;
    std::string out = "HTTP/1.1 " + std::to_string(response.status) + " " + response.reason + "\r\n";
    for (const auto& [name, value] : response.fields) out += name + ": " + value + "\r\n";
    out += "Content-Length: " + std::to_string(response.body.size()) + "\r\n";
    if (closeAfter || response.closeAfter) out += "Connection: close\r\n";
    out += "\r\n";
    out += response.body;
    it->second.socket->write(out.data(), static_cast<qint64>(out.size()));
    if (closeAfter || response.closeAfter) closeGracefully(serial);
}

void LoopbackHttpServer::closeGracefully(int serial) {
    auto it = m_connections.find(serial);
    if (it == m_connections.end()) return;
    QTcpSocket* socket = it->second.socket;
    // Erased at once, so the connection counts as closed while its last bytes are still going out.
    // Cutting the signals to this object keeps drop() from aborting the socket.
    m_connections.erase(it);
    QObject::disconnect(socket, nullptr, this, nullptr);
    // Whatever was written still goes out before the close.
    QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    // Out of our books from here on: the bytes leave now.
    socket->flush();
    socket->disconnectFromHost();
}

void LoopbackHttpServer::drop(int serial) {
    auto it = m_connections.find(serial);
    if (it == m_connections.end()) return;
    QTcpSocket* socket = it->second.socket;
    // Erased and disconnected before abort(), which can emit disconnected at once and would call
    // back into here. deleteLater() is used because this may be running inside the socket's own
    // signal.
    m_connections.erase(it);
    QObject::disconnect(socket, nullptr, this, nullptr);
    socket->abort();
    socket->deleteLater();
}

}  // namespace testsupport
