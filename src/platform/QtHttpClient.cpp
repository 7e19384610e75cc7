/*
 * Runs POST and GET requests on a QNetworkAccessManager and reports each outcome as an
 * HttpResponse. Both start calls build a request and hand its reply to track, which files it in
 * m_requests under a new id and connects the timer and the reply's signals. From then on finish,
 * checkSize, timedOut and cancel compete for that entry: whichever removes it first settles the
 * request, and a later one finds nothing and returns. A completion is called last, after its entry
 * is gone, because it may destroy the client.
 */
#include "platform/QtHttpClient.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

#include <optional>

namespace platform {
namespace {

constexpr char kDefaultContentType[] = "application/octet-stream";
constexpr int kFirstSuccess = 200;
constexpr int kLastSuccess = 299;

// The request, or an invalid one when url is not an http(s) address.
QNetworkRequest makeRequest(const std::string& url) {
    // StrictMode rejects a malformed address, where Qt's tolerant mode would try to repair it.
    QUrl address(QString::fromStdString(url), QUrl::StrictMode);
    const QString scheme = address.scheme().toLower();
    if (!address.isValid() || address.host().isEmpty() || (scheme != "http" && scheme != "https"))
        return QNetworkRequest();
    QNetworkRequest request(address);
    // HTTP/2 would send every name in lower case.
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    return request;
}

// Failures on the way, as opposed to a response whose status Qt calls an error.
bool isTransportError(QNetworkReply::NetworkError error) {
    // Relies on the order of Qt's enum, where 1 to 99 are network errors. A 404 is
    // ContentNotFoundError (203), falls outside and counts as a response.
    return (error >= QNetworkReply::ConnectionRefusedError && error <= QNetworkReply::UnknownNetworkError) ||
           error == QNetworkReply::ProtocolFailure;
}

}  // namespace

QtHttpClient::QtHttpClient() : m_manager(new QNetworkAccessManager()) {}

QtHttpClient::~QtHttpClient() {
    // Pending completions are dropped uncalled. Since abandon disconnects each reply before
    // aborting it, no finish can erase from the map during this loop.
    for (auto& [id, pending] : m_requests) abandon(pending.reply);
    m_requests.clear();
    // A completion may destroy this client from inside a reply's signal, and
    // the manager owns that reply.
    m_manager->deleteLater();
}

// Returns 0, without calling the completion, when the address is refused; ids of started requests
// count up from 1.
HttpRequestId QtHttpClient::startPost(const std::string& url, const HttpHeaderFields& fields, std::string body,
                                      double timeoutSeconds, std::size_t maxBodyBytes, Completion completion) {
    QNetworkRequest request = makeRequest(url);
    if (request.url().isEmpty()) return 0;
    bool hasContentType = false;
    for (const auto& [name, value] : fields) {
        const QByteArray fieldName = QByteArray::fromStdString(name);
        if (fieldName.compare("Content-Length", Qt::CaseInsensitive) == 0) {
            // Qt sends min(value, body length) bytes and moves a larger value
            // to the end; the true length keeps the field in its place.
            request.setRawHeader(fieldName, QByteArray::number(static_cast<qulonglong>(body.size())));
            continue;
        }
        if (fieldName.compare("Content-Type", Qt::CaseInsensitive) == 0) hasContentType = true;
        request.setRawHeader(fieldName, QByteArray::fromStdString(value));
    }
    if (!hasContentType) request.setRawHeader("Content-Type", kDefaultContentType);
    return track(m_manager->post(request, QByteArray::fromStdString(body)), timeoutSeconds, maxBodyBytes,
                 std::move(completion));
}

HttpRequestId QtHttpClient::startGet(const std::string& url, double timeoutSeconds, std::size_t maxBodyBytes,
                                     Completion completion) {
    QNetworkRequest request = makeRequest(url);
    if (request.url().isEmpty()) return 0;
    return track(m_manager->get(request), timeoutSeconds, maxBodyBytes, std::move(completion));
}

// The completion of a cancelled request never runs, and an id already settled is ignored.
void QtHttpClient::cancel(HttpRequestId id) {
    auto it = m_requests.find(id);
    if (it == m_requests.end()) return;
    QNetworkReply* reply = it->second.reply;
    m_requests.erase(it);
    abandon(reply);
}

HttpRequestId QtHttpClient::track(QNetworkReply* reply, double timeoutSeconds, std::size_t maxBodyBytes,
                                  Completion completion) {
    HttpRequestId id = m_nextId++;
    // The reference stays valid because unordered_map does not move its elements when it grows.
    Pending& pending =
        m_requests.emplace(id, Pending{reply, std::move(completion), Timer(), maxBodyBytes}).first->second;
    // A timeout of zero or less means no time limit. The callbacks capture the id, not the entry,
    // so a late one looks it up and finds it gone.
    if (timeoutSeconds > 0) pending.timeout.start(timeoutSeconds, false, [this, id] { timedOut(id); });
    QObject::connect(reply, &QNetworkReply::metaDataChanged, &m_receiver, [this, id] { checkSize(id); });
    QObject::connect(reply, &QNetworkReply::readyRead, &m_receiver, [this, id] { checkSize(id); });
    QObject::connect(reply, &QNetworkReply::finished, &m_receiver, [this, id] { finish(id); });
    return id;
}

std::optional<QtHttpClient::Pending> QtHttpClient::take(HttpRequestId id) {
    auto it = m_requests.find(id);
    if (it == m_requests.end()) return std::nullopt;
    Pending pending = std::move(it->second);
    m_requests.erase(it);
    return pending;
}

// A 404 keeps its body and gets an error such as "HTTP 404 Not Found". A connection that breaks
// halfway through a 200 is a transport error: status 0, no body, Qt's error text.
void QtHttpClient::finish(HttpRequestId id) {
    std::optional<Pending> pending = take(id);
    if (!pending) return;
    QNetworkReply* reply = pending->reply;
    Completion completion = std::move(pending->completion);

    HttpResponse response;
    QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    response.status = status.isValid() ? status.toInt() : 0;
    if (response.status > 0 && !isTransportError(reply->error())) {
        response.body = reply->readAll().toStdString();
        response.ok = response.status >= kFirstSuccess && response.status <= kLastSuccess;
        if (!response.ok) {
            const QByteArray reason = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toByteArray();
            response.error = "HTTP " + std::to_string(response.status) + " " + reason.toStdString();
        }
    } else {
        response.status = 0;
        response.error = reply->errorString().toStdString();
    }
    // Deletion is deferred because this runs inside the reply's own finished signal.
    reply->deleteLater();
    if (completion) completion(response);
}

void QtHttpClient::checkSize(HttpRequestId id) {
    auto it = m_requests.find(id);
    if (it == m_requests.end()) return;
    QNetworkReply* reply = it->second.reply;
    const std::size_t cap = it->second.maxBodyBytes;
    // The sign is tested first, as a negative count would turn into a huge unsigned one. With a
    // cap of 100, 100 bytes pass and 101 do not.
    const auto beyond = [cap](qint64 bytes) { return bytes > 0 && static_cast<std::uint64_t>(bytes) > cap; };
    const QVariant announced = reply->header(QNetworkRequest::ContentLengthHeader);
    // Nothing reads the reply before finish, so bytesAvailable counts the whole body so far. An
    // announced length can refuse the answer before its body comes; without one, only the count
    // decides.
    const bool tooLarge = beyond(reply->bytesAvailable()) || (announced.isValid() && beyond(announced.toLongLong()));
    if (!tooLarge) return;
    std::optional<Pending> pending = take(id);
    abandon(reply);
    HttpResponse response;
    response.error = "answer larger than " + std::to_string(cap) + " bytes";
    if (pending->completion) pending->completion(response);
}

void QtHttpClient::timedOut(HttpRequestId id) {
    std::optional<Pending> pending = take(id);
    if (!pending) return;
    abandon(pending->reply);
    HttpResponse response;
    response.error = "timed out";
    if (pending->completion) pending->completion(response);
}

// Disconnecting must come first: abort emits finished, which would otherwise lead back into
// finish.
void QtHttpClient::abandon(QNetworkReply* reply) {
    QObject::disconnect(reply, nullptr, &m_receiver, nullptr);
    reply->abort();
    reply->deleteLater();
}

}  // namespace platform
