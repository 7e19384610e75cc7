#pragma once
// A small HTTP/1.1 server on 127.0.0.1 for tests: records every request and
// answers as the test scripts it. Connections stay open between requests
// unless a request or the script says otherwise. Bodies need a Content-Length
// (chunked requests are not understood).
#include "platform/IoActivity.h"

#include <QObject>

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

class QTcpServer;
class QTcpSocket;

namespace testsupport {

class LoopbackHttpServer : public QObject {
public:
    using HeaderFields = std::vector<std::pair<std::string, std::string>>;

    struct Request {
        int connection = 0;  // 1 for the first connection accepted, and so on
        std::string method;
        std::string target;  // path and query as sent
        std::string version;
        HeaderFields fields;  // in arrival order, as spelt on the wire
        std::string body;

        // The first field of that name (case-insensitive), or "" when absent.
        std::string field(const std::string& name) const;
        bool hasField(const std::string& name) const;
    };

    struct Response {
        enum class Action {
            Answer,  // send the response below
            Close,   // close the connection without a word
            Hold,    // answer later through answerHeld()
        };
        Action action = Action::Answer;
        int status = 200;
        std::string reason = "OK";
        HeaderFields fields;  // Content-Length is added
        std::string body;
        bool closeAfter = false;  // close once the answer is out
    };

    using Handler = std::function<Response(const Request&)>;

    explicit LoopbackHttpServer(QObject* parent = nullptr);
    ~LoopbackHttpServer() override;

    // Listens on 127.0.0.1 with a port of the system's choice.
    bool listen();
    std::uint16_t port() const;
    // "http://127.0.0.1:<port>" followed by target.
    std::string url(const std::string& target = "/") const;

    // Decides each answer; until set, every request gets an empty 200.
    void setHandler(Handler handler) { m_handler = std::move(handler); }

    const std::vector<Request>& requests() const { return m_requests; }
    int connectionsAccepted() const { return m_connectionSerial; }
    int openConnections() const { return static_cast<int>(m_connections.size()); }
    bool isOpen(int connection) const { return m_connections.count(connection) != 0; }
    std::size_t heldCount() const { return m_held.size(); }

    // Answers the oldest held request whose connection is still open; false
    // when there is none.
    bool answerHeld(const Response& response);
    // Closes every connection at once.
    void closeConnections();

private:
    struct Connection {
        QTcpSocket* socket;
        std::string buffer;
        bool waiting = false;  // a held request keeps the ones behind it waiting
    };
    struct Held {
        int connection;
        bool closeAfter;  // the request asked for it
    };

    void onNewConnection();
    void onReadyRead(int serial);
    // Takes whole requests off the front of the buffer while the
    // connection is free to answer.
    void processBuffer(int serial);
    void answer(int serial, const Response& response, bool closeAfter);
    void closeGracefully(int serial);
    // Closes at once, dropping what was not yet sent.
    void drop(int serial);

    QTcpServer* m_server;
    Handler m_handler;
    std::vector<Request> m_requests;
    std::map<int, Connection> m_connections;  // by serial
    std::deque<Held> m_held;
    int m_connectionSerial = 0;
    platform::IoActivityProbe m_activity{"loopback HTTP server", [this](platform::IoActivity& now) { addActivity(now); }};
    void addActivity(platform::IoActivity& now) const;
};

}  // namespace testsupport
