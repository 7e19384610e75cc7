#pragma once
// The account-opening back office on loopback: SOAP 1.2 over plain HTTP at
// "/server/services/KessService". It checks each POST (Content-Type,
// Content-Length, an empty SOAPAction, the envelope and the request
// document inside it) and answers the seven operations for one operator
// (kOperatorCode / kOperatorPassword). A test or the program can make the
// next answers misbehave: a transport fault, or a document of a kind.
// Test data of the loopback server only.
#include "HttpRequestReader.h"
#include "platform/IoActivity.h"

#include <QObject>

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

class QTcpServer;
class QTcpSocket;

namespace testserver {

namespace kess {
inline constexpr char kPath[] = "/server/services/KessService";
inline constexpr char kContentType[] = "application/soap+xml; charset=utf-8";
inline constexpr char kOperatorCode[] = "8001";
inline constexpr char kOperatorPassword[] = "123456";
inline constexpr char kOperatorName[] = "林晓岚";
inline constexpr char kOperatorOrg[] = "1001";
inline constexpr char kOperatorIdCode[] = "440301198203150021";
}  // namespace kess

// How the next answer goes wrong on the way.
enum class KessFault {
    None,
    Drop,         // the connection closes without a word
    ServerError,  // 503 with a plain text body
    SoapFault,    // 500 with a SOAP fault, no reply element
    Stall,        // nothing is answered; the connection stays
    ShortBody,    // the head announces more than comes, then the close
    GarbledBody,  // 200 with bytes that are not XML
};

// What the next answer document says.
enum class KessAnswer {
    Normal,          // as the request deserves
    FailPrompt,      // flag 0 with a prompt
    LoginNoRow,      // flag 1 with a prompt, no record
    GarbledDocument, // the reply element holds text that is not XML
};

// One POST as checked.
struct KessCall {
    HttpRequest request;
    std::string operation;             // the body's operation element, "" when unreadable
    std::string document;              // the request document (unescaped)
    std::map<std::string, std::string> fields;  // OPERATOR and the fields of data
    std::vector<std::string> fieldOrder;        // names of data's fields in order
    std::string problem;               // why it was refused, "" when good
};

class KessBackOffice : public QObject {
public:
    explicit KessBackOffice(QObject* parent = nullptr);
    ~KessBackOffice() override;

    bool listen(std::uint16_t port, std::string* error = nullptr);
    std::uint16_t port() const;
    std::string url() const;

    // HTTP clients send a request again, once or twice, over a connection
    // that closed without an answer: a test queues a drop for each.
    void queueFault(KessFault fault, int times = 1) {
        for (int i = 0; i < times; ++i) m_faults.push_back(fault);
    }
    void clearFaults() { m_faults.clear(); }
    void queueAnswer(KessAnswer answer) { m_answers.push_back(answer); }

    const std::vector<KessCall>& calls() const { return m_calls; }

    // The answer document of an operation for the request's fields
    // (without the transport): what the reply element carries.
    static std::string AnswerDocument(const std::string& operation, const std::map<std::string, std::string>& fields,
                                      KessAnswer kind);
    // Reads a posted body; problem says what is wrong with it.
    static KessCall ReadCall(const HttpRequest& request);

private:
    struct Peer {
        QTcpSocket* socket = nullptr;
        HttpRequestReader reader;
        bool stalled = false;  // a request left unanswered as scripted
    };
    void onNewConnection();
    void onReadyRead(int id);
    void answer(int id, const HttpRequest& request);
    void send(int id, int status, const std::string& reason, const std::string& contentType,
              const std::string& body, std::size_t announced);
    void drop(int id);

    QTcpServer* m_server;
    std::map<int, Peer> m_peers;
    int m_nextId = 1;
    std::deque<KessFault> m_faults;
    std::deque<KessAnswer> m_answers;
    std::vector<KessCall> m_calls;
    platform::IoActivityProbe m_activity{"back office", [this](platform::IoActivity& now) { addActivity(now); }};
    void addActivity(platform::IoActivity& now) const;
};

// The body of a SOAP 1.2 reply whose reply element carries the document.
std::string KessReplyEnvelope(const std::string& operation, const std::string& document);

}  // namespace testserver
