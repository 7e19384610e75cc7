#pragma once
// The HTTP client on QNetworkAccessManager, speaking HTTP/1.1 only so that
// header fields keep their spelling.
//
// What goes out besides the caller's header fields, in the caller's order:
// - "Content-Length" always carries the body length: a caller's field keeps
//   its place and spelling but not a wrong value; without one it comes after
//   the caller's fields.
// - "Host", "Connection", "User-Agent", "Accept-Encoding" and
//   "Accept-Language" keep the caller's values and places. Only when missing
//   does Qt add them: "Host: <host>:<port>" first, then after the caller's
//   fields "Connection: Keep-Alive", "Accept-Encoding" (and then it
//   decompresses the body), "Accept-Language" and "User-Agent: Mozilla/5.0".
// - A POST without "Content-Type" gets "application/octet-stream".
// - A repeated name keeps only its last value.
//
// The answer cap is checked when the head comes and each time more of the
// body does, so an answer past it is given up while it arrives, never taken
// in whole first.
#include "platform/HttpClient.h"
#include "platform/IoActivity.h"
#include "platform/RunLoop.h"

#include <QObject>
#include <optional>
#include <unordered_map>

class QNetworkAccessManager;
class QNetworkReply;

namespace platform {

class QtHttpClient : public HttpClient {
public:
    QtHttpClient();
    ~QtHttpClient() override;

    void cancel(HttpRequestId id) override;

    std::size_t pendingCount() const { return m_requests.size(); }

protected:
    HttpRequestId startPost(const std::string& url, const HttpHeaderFields& fields, std::string body,
                            double timeoutSeconds, std::size_t maxBodyBytes, Completion completion) override;
    HttpRequestId startGet(const std::string& url, double timeoutSeconds, std::size_t maxBodyBytes,
                           Completion completion) override;

private:
    struct Pending {
        QNetworkReply* reply;
        Completion completion;
        Timer timeout;
        std::size_t maxBodyBytes;
    };

    HttpRequestId track(QNetworkReply* reply, double timeoutSeconds, std::size_t maxBodyBytes,
                        Completion completion);
    // Takes a request off the books; none when it is not there.
    std::optional<Pending> take(HttpRequestId id);
    void finish(HttpRequestId id);
    // Abandons an answer past its cap, completing it with an error.
    void checkSize(HttpRequestId id);
    void timedOut(HttpRequestId id);
    // Stops listening to a reply and aborts it; no completion follows.
    void abandon(QNetworkReply* reply);

    QObject m_receiver;  // context of the reply connections
    QNetworkAccessManager* m_manager;
    std::unordered_map<HttpRequestId, Pending> m_requests;
    HttpRequestId m_nextId = 1;
    IoActivityProbe m_activity{"HTTP client", [this](IoActivity& now) { now.httpRequests += static_cast<int>(m_requests.size()); }};
};

}  // namespace platform
