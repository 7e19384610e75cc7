/*
 * Answers SOAP 1.2 calls over HTTP on the loopback address with fixed data, and misbehaves on
 * request. Bytes from each connection go through that peer's request reader; each complete request
 * is parsed by ReadCall, recorded, and then answered with a queued fault or with a result document
 * that AnswerDocument builds and KessReplyEnvelope wraps. Faults are used up by every request,
 * queued answers only by those that get as far as a document. Peers are looked up by a running
 * number, since any answer may have removed its peer. No login state is kept: each request is
 * judged by its own fields.
 */
#include "KessBackOffice.h"

#include "core/QMBStringFunctions.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QXmlStreamReader>

#include <algorithm>

namespace testserver {
namespace {

constexpr char kSoap12Namespace[] = "http://www.w3.org/2003/05/soap-envelope";
// ReadCall rejects any name outside this list, so a new operation needs an entry here as well as a
// branch in AnswerDocument.
const char* const kOperations[] = {"operatorLogin",  "operatorLogout", "queryOperatorMenuList", "queryOperatorOrgList",
                                   "queryOrderInfo", "querySchedule",  "registSummaryInfo"};

// Only the value is escaped; the name must already be a valid element name. The finished document
// is escaped a second time when KessReplyEnvelope embeds it as text.
std::string el(const std::string& name, const std::string& value) {
    return "<" + name + ">" + QMBHtmlEscape(value) + "</" + name + ">";
}

std::string row(const std::vector<std::pair<std::string, std::string>>& cells) {
    std::string out = "<row>";
    for (const auto& [name, value] : cells) out += el(name, value);
    return out + "</row>";
}

// The rows are inserted as markup, so they must come from row(). Empty rows still leave an empty
// record element, while withRecord = false leaves the element out altogether.
std::string document(bool ok, const std::string& prompt, const std::string& rows, bool withRecord = true) {
    std::string doc = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><response><result>" + el("flag", ok ? "1" : "0") +
                      el("prompt", prompt) + "</result>";
    if (withRecord) doc += "<record>" + rows + "</record>";
    return doc + "</response>";
}

// A missing field reads as an empty one, so callers can't tell the two apart.
std::string field(const std::map<std::string, std::string>& fields, const std::string& name) {
    const auto it = fields.find(name);
    return it == fields.end() ? std::string() : it->second;
}

std::string operatorRow() {
    return row({{"USER_CODE", kess::kOperatorCode},
                {"USER_NAME", kess::kOperatorName},
                {"INT_ORG", kess::kOperatorOrg},
                {"ID_CODE", kess::kOperatorIdCode},
                {"USER_ROLE", "2"}});
}

// Both queries return the same two orders; only the name of the time column differs, OPEN_TIME for
// the schedule and ORDER_TIME otherwise.
std::string orderRows(bool schedule) {
    std::string rows = row({{"ORDER_ID", "20131105000012"},
                            {"CUST_NAME", "周立新"},
                            {"ID_CODE", "440301197912120035"},
                            {"ORDER_STATE", "1"},
                            {schedule ? "OPEN_TIME" : "ORDER_TIME", "2013-11-05 09:40:12"}});
    rows += row({{"ORDER_ID", "20131112000031"},
                 {"CUST_NAME", "陈雅"},
                 {"ID_CODE", "440301198506070048"},
                 {"ORDER_STATE", "1"},
                 {schedule ? "OPEN_TIME" : "ORDER_TIME", "2013-11-12 14:02:55"}});
    return rows;
}

// "@" and an empty type both select all five rows, "0" selects the first two. An unknown type
// gives no rows, and the caller still reports success.
std::string orgRows(const std::string& type) {
    struct Org {
        const char* code;
        const char* name;
        const char* type;
    };
    static const Org orgs[] = {{"1001", "深圳福田营业部", "0"}, {"1002", "上海浦东营业部", "0"},
                               {"2001", "岚舟银行", "1"},       {"3001", "中证登记公司", "2"},
                               {"4001", "朔禾基金", "3"}};
    std::string rows;
    for (const Org& o : orgs)
        if (type == "@" || type.empty() || type == o.type)
            rows += row({{"ORG_CODE", o.code}, {"ORG_NAME", o.name}, {"ORG_TYPE", o.type}});
    return rows;
}

}  // namespace

// The document travels as escaped text inside the Return element, so a client has to read the
// envelope first and then parse that text as XML of its own. The operation is inserted unescaped;
// answer() passes only names from kOperations.
std::string KessReplyEnvelope(const std::string& operation, const std::string& doc) {
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?><soapenv:Envelope xmlns:soapenv=\"" + std::string(kSoap12Namespace) +
           "\"><soapenv:Body><ns1:" + operation + "Response xmlns:ns1=\"http://kess.server.services\"><" + operation +
           "Return>" + QMBHtmlEscape(doc) + "</" + operation + "Return></ns1:" + operation +
           "Response></soapenv:Body></soapenv:Envelope>";
}

std::string KessBackOffice::AnswerDocument(const std::string& op, const std::map<std::string, std::string>& fields,
                                           KessAnswer kind) {
    // The special kinds come before any look at the operation or its fields, so they apply to
    // whichever call takes them from the queue. Here the document breaks off inside a tag while
    // the envelope around it stays well formed.
    if (kind == KessAnswer::GarbledDocument) return "<response><result><flag>1</fla";
    if (kind == KessAnswer::FailPrompt) return document(false, "后台处理失败，请稍后再试", "");
    if (kind == KessAnswer::LoginNoRow) return document(true, "登录成功", "", false);
    const std::string op_ = field(fields, "OPERATOR");
    if (op == "operatorLogin") {
        if (field(fields, "USER_CODE") != kess::kOperatorCode || field(fields, "PASSWORD") != kess::kOperatorPassword)
            return document(false, "操作员代码或密码错误", "");
        return document(true, "登录成功", operatorRow());
    }
    if (op == "operatorLogout") return document(true, "操作员已登出", "");
    // Login and logout are answered above this check, so they don't depend on OPERATOR. The
    // operations below need the known operator code, but no earlier login.
    if (op_ != kess::kOperatorCode) return document(false, "操作员不存在", "");
    if (op == "queryOperatorMenuList")
        return document(true, "查询成功",
                        row({{"MENU_ID", "1003"}, {"MENU_NAME", "预约查询"}}) +
                            row({{"MENU_ID", "1006"}, {"MENU_NAME", "见证排期"}}));
    if (op == "queryOperatorOrgList") return document(true, "查询成功", orgRows(field(fields, "ORG_TYPE")));
    if (op == "queryOrderInfo") return document(true, "查询成功", orderRows(false));
    if (op == "querySchedule") return document(true, "查询成功", orderRows(true));
    if (op == "registSummaryInfo")
        return document(true, "登记成功", row({{"SERIAL_NO", field(fields, "SERIAL_NO")}, {"STATE", "2"}}));
    return document(false, "未知操作", "");
}

// An empty problem means the call is good; otherwise it names the check that failed. The request
// is stored first, so even a rejected call can be inspected, with whatever was read up to that
// point.
KessCall KessBackOffice::ReadCall(const HttpRequest& request) {
    KessCall call;
    call.request = request;
    const std::string target = request.target.substr(0, request.target.find('?'));
    if (request.method != "POST" || target != kess::kPath) {
        call.problem = "not a POST to the service";
        return call;
    }
    // The first mismatch wins, and the values must match exactly. SOAPAction has to be present and
    // empty, which is why hasField is asked besides field: a missing header is a problem, an empty
    // one is right.
    if (request.field("Content-Type") != kess::kContentType) call.problem = "Content-Type";
    else if (request.field("Content-Length") != std::to_string(request.body.size())) call.problem = "Content-Length";
    else if (!request.hasField("SOAPAction") || !request.field("SOAPAction").empty()) call.problem = "SOAPAction";
    if (!call.problem.empty()) return call;

    QXmlStreamReader xml(QByteArray::fromStdString(request.body));
    // Counts start tags only and never goes back, so the wanted elements must be the first four in
    // the envelope: Envelope, Body, the operation, xml. A header element before the Body would be
    // number 2 and end the loop.
    int depth = 0;
    bool inXml = false;
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::DTD) {
            call.problem = "a DTD";
            return call;
        }
        if (token != QXmlStreamReader::StartElement) continue;
        ++depth;
        const std::string name = xml.qualifiedName().toString().toStdString();
        // Both the literal prefix and the namespace must match. Each break in this loop leaves
        // inXml false, which the check after it turns into the problem "the envelope".
        if (depth == 1 && (name != "soap12:Envelope" || xml.namespaceUri() != QLatin1String(kSoap12Namespace))) break;
        if (depth == 2 && name != "soap12:Body") break;
        if (depth == 3) call.operation = xml.name().toString().toStdString();
        if (depth == 4 && name == "xml" &&
            xml.attributes().value("http://www.w3.org/2001/XMLSchema-instance", "type") == QLatin1String("xsd:string")) {
            // Reading the text undoes the escaping, so call.document is the inner request as plain
            // XML. Child elements inside it would raise a reader error, caught by hasError below.
            call.document = xml.readElementText().toStdString();
            inXml = true;
            break;
        }
    }
    if (!inXml || xml.hasError()) {
        call.problem = "the envelope";
        return call;
    }
    if (std::find(std::begin(kOperations), std::end(kOperations), call.operation) == std::end(kOperations)) {
        call.problem = "the operation";
        return call;
    }
    QXmlStreamReader doc(QByteArray::fromStdString(call.document));
    std::string section;
    // Unlike depth above, this level follows the real nesting: request is 1, its sections auth and
    // data are 2, their fields 3.
    int level = 0;
    while (!doc.atEnd()) {
        const auto token = doc.readNext();
        if (token == QXmlStreamReader::DTD) break;
        if (token == QXmlStreamReader::EndElement) {
            --level;
            continue;
        }
        if (token != QXmlStreamReader::StartElement) continue;
        ++level;
        const std::string name = doc.name().toString().toStdString();
        if (level == 1 && name != "request") break;
        if (level == 2) section = name;
        if (level == 3) {
            const std::string value = doc.readElementText().toStdString();
            // readElementText has already consumed the field's end tag, so the level is taken back
            // by hand. Without this the next field of the section would count as level 4 and be
            // skipped.
            --level;
            if (section == "auth" && name == "OPERATOR") call.fields["OPERATOR"] = value;
            // Data fields are kept under their names, and fieldOrder records the order sent. For a
            // repeated name the map holds the last value while fieldOrder lists it each time.
            if (section == "data") {
                call.fields[name] = value;
                call.fieldOrder.push_back(name);
            }
        }
    }
    // The breaks for a DTD or a wrong root leave the reader short of its end, so atEnd catches
    // them, and hasError catches malformed XML. OPERATOR must be present but may be empty here;
    // its value is judged in AnswerDocument.
    if (doc.hasError() || !doc.atEnd() || !call.fields.count("OPERATOR")) call.problem = "the request document";
    return call;
}

KessBackOffice::KessBackOffice(QObject* parent) : QObject(parent), m_server(new QTcpServer(this)) {
    connect(m_server, &QTcpServer::newConnection, this, [this] { onNewConnection(); });
}

// The sockets belong to the server object and outlive this body. Cutting their signals now keeps a
// late one from reaching handlers that use m_peers.
KessBackOffice::~KessBackOffice() {
    for (auto& [id, peer] : m_peers)
        if (peer.socket) QObject::disconnect(peer.socket, nullptr, this, nullptr);
}

// Port 0 lets the system choose a free port, which port() and url() then report. The error text is
// written only on failure and only if the caller passed a string.
bool KessBackOffice::listen(std::uint16_t port, std::string* error) {
    if (m_server->listen(QHostAddress::LocalHost, port)) return true;
    if (error) *error = "cannot listen on 127.0.0.1:" + std::to_string(port) + " (back office)";
    return false;
}

std::uint16_t KessBackOffice::port() const { return m_server->serverPort(); }

std::string KessBackOffice::url() const {
    return "http://127.0.0.1:" + std::to_string(port()) + kess::kPath;
}

void KessBackOffice::onNewConnection() {
    // One signal can stand for several waiting connections, so the queue is emptied. The handlers
    // capture the number and not the socket; after a drop the lookup simply finds nothing.
    while (QTcpSocket* socket = m_server->nextPendingConnection()) {
        const int id = m_nextId++;
        m_peers[id].socket = socket;
        connect(socket, &QTcpSocket::readyRead, this, [this, id] { onReadyRead(id); });
        connect(socket, &QTcpSocket::disconnected, this, [this, id] { drop(id); });
    }
}

void KessBackOffice::onReadyRead(int id) {
    auto it = m_peers.find(id);
    if (it == m_peers.end()) return;
    const QByteArray bytes = it->second.socket->readAll();
    it->second.reader.append(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    // One read may bring several requests or just part of one; the reader keeps the rest for the
    // next signal. The peer is looked up anew each round because answer() may have dropped it,
    // which would leave the iterator dangling.
    for (;;) {
        it = m_peers.find(id);
        if (it == m_peers.end()) return;
        HttpRequest request;
        int status = 0;
        std::string reason;
        const auto result = it->second.reader.next(request, status, reason);
        if (result == HttpRequestReader::Result::NeedMore) return;
        if (result == HttpRequestReader::Result::Invalid) {
            send(id, status, reason, "text/plain", "", 0);
            drop(id);
            return;
        }
        answer(id, request);
    }
}

void KessBackOffice::addActivity(platform::IoActivity& now) const {
    if (platform::listenerBusy(*m_server)) ++now.busy;
    for (const auto& [id, peer] : m_peers) {
        if (peer.socket && platform::socketBusy(*peer.socket)) ++now.busy;
        // A peer is marked stalled when a Stall fault leaves its request without a reply. It is
        // counted as parked in addition to any busy count of its socket.
        if (peer.stalled) ++now.httpParked;
    }
}

void KessBackOffice::answer(int id, const HttpRequest& request) {
    KessCall call = ReadCall(request);
    // Recorded before any fault is applied, so calls that get no reply are listed too.
    m_calls.push_back(call);
    // Each request takes one fault, even a malformed one, and a queued None lets a request through
    // untouched. With faults ServerError, None and the answer LoginNoRow, the first request gets
    // 503 and leaves the answer queued; the second, if well formed, gets it.
    const KessFault fault = m_faults.empty() ? KessFault::None : m_faults.front();
    if (!m_faults.empty()) m_faults.pop_front();
    switch (fault) {
        case KessFault::Drop: drop(id); return;
        case KessFault::Stall:
            if (auto it = m_peers.find(id); it != m_peers.end()) it->second.stalled = true;
            return;
        case KessFault::ServerError: send(id, 503, "Service Unavailable", "text/plain", "busy", 0); return;
        case KessFault::GarbledBody: send(id, 200, "OK", kess::kContentType, "\x01\x02garbled<<", 0); return;
        default: break;
    }
    // A requested fault and a bad request share one reply form, status 500 with a SOAP fault. If
    // both apply, the text names the problem of the request.
    if (fault == KessFault::SoapFault || !call.problem.empty()) {
        const std::string reasonText = call.problem.empty() ? "Server busy" : "Bad request: " + call.problem;
        const std::string body =
            "<?xml version=\"1.0\" encoding=\"utf-8\"?><soapenv:Envelope xmlns:soapenv=\"" +
            std::string(kSoap12Namespace) +
            "\"><soapenv:Body><soapenv:Fault><soapenv:Code><soapenv:Value>soapenv:Receiver</soapenv:Value>"
            "</soapenv:Code><soapenv:Reason><soapenv:Text xml:lang=\"en\">" +
            QMBHtmlEscape(reasonText) + "</soapenv:Text></soapenv:Reason></soapenv:Fault></soapenv:Body></soapenv:Envelope>";
        send(id, 500, "Internal Server Error", kess::kContentType, body, 0);
        return;
    }
    const KessAnswer kind = m_answers.empty() ? KessAnswer::Normal : m_answers.front();
    if (!m_answers.empty()) m_answers.pop_front();
    const std::string reply = KessReplyEnvelope(call.operation, AnswerDocument(call.operation, call.fields, kind));
    // Announces the full length but sends only half: for a reply of 900 bytes the header says 900,
    // 450 follow, and the connection closes.
    if (fault == KessFault::ShortBody) {
        send(id, 200, "OK", kess::kContentType, reply.substr(0, reply.size() / 2), reply.size());
        drop(id);
        return;
    }
    send(id, 200, "OK", kess::kContentType, reply, 0);
}

// An announced length of 0 means the true size of the body; any other value is sent as given. A
// peer that is already gone is ignored.
void KessBackOffice::send(int id, int status, const std::string& reason, const std::string& contentType,
                          const std::string& body, std::size_t announced) {
    const auto it = m_peers.find(id);
    if (it == m_peers.end() || !it->second.socket) return;
    std::string out = "HTTP/1.1 " + std::to_string(status) + " " + reason + "\r\n";
    out += "Content-Type: " + contentType + "\r\n";
    out += "Content-Length: " + std::to_string(announced ? announced : body.size()) + "\r\n\r\n";
    out += body;
    it->second.socket->write(out.data(), static_cast<qint64>(out.size()));
    it->second.socket->flush();
}

void KessBackOffice::drop(int id) {
    const auto it = m_peers.find(id);
    if (it == m_peers.end()) return;
    QTcpSocket* socket = it->second.socket;
    // The entry goes first and the signals are cut before disconnectFromHost, which can emit
    // disconnected at once and would otherwise call drop again. This often runs inside a handler
    // of the same socket, so deletion is left to deleteLater.
    m_peers.erase(it);
    if (!socket) return;
    QObject::disconnect(socket, nullptr, this, nullptr);
    socket->disconnectFromHost();
    socket->deleteLater();
}

}  // namespace testserver
