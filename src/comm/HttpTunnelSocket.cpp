/*
 * Carries a session's bytes over HTTP: every write becomes a POST of its own, and the body of the
 * answer is offered as bytes to read. writeDataByHTTP() notes the request in m_inFlight, and
 * finished() takes it out again, stores the body and emits readable, during which the owner is
 * expected to call read(). The written event follows the answer, not the sending.
 */
#include "comm/HttpTunnelSocket.h"

#include "comm/CommGlobals.h"
#include "comm/FrameScanner.h"
#include "core/QMBCMacFilePath.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr const char* kUserAgent = "Nolia6230i/2.0 (03.25) Profile/MIDP-2.0 Configuration/CLDC-1.1";
constexpr long kQuoteTag = 1;

// An answer brings session frames, not XML: it may be as large as the
// largest frame the session takes, header included.
std::size_t largestTunnelAnswer(long tag) {
    // The limit is 64 MiB plus 8 header bytes for the quote tag, and plus 6 for other tags.
    const FrameFormat format = tag == kQuoteTag ? FrameFormat::Quote : FrameFormat::Trade;
    return static_cast<std::size_t>(kMaxFrameBytes) + FrameHeaderSize(format);
}

}  // namespace

HttpTunnelSocket::HttpTunnelSocket() = default;

HttpTunnelSocket::~HttpTunnelSocket() {
    // Ended before close(), so that a completion arriving during or after the cancelling no longer
    // reaches this object.
    m_lifetime.end();
    close();
}

// Only records the address; nothing is sent until the first write.
bool HttpTunnelSocket::open(const std::string& host, std::uint16_t port) {
    if (host.empty() || port == 0) return false;
    m_host = host;
    m_port = port;
    return true;
}

bool HttpTunnelSocket::write(std::string bytes) {
    if (m_host.empty() || m_port == 0) return false;
    return writeDataByHTTP(std::move(bytes), m_host, m_port, 0, m_tag);
}

void HttpTunnelSocket::close() {
    m_answer.clear();
    m_answerTaken = 0;
    std::vector<platform::HttpRequestId> inFlight;
    // The list is emptied before cancelling, so the loop runs over a copy that no callback can
    // change. Host and port stay set, so a later write() still posts.
    inFlight.swap(m_inFlight);
    for (platform::HttpRequestId id : inFlight) platform::httpClient().cancel(id);
}

std::size_t HttpTunnelSocket::read(char* into, std::size_t max) {
    // m_answerTaken never passes the size of the answer, so the subtraction cannot wrap. A 10-byte
    // answer read 4 bytes at a time gives 4, 4, 2 and then 0.
    const std::size_t n = std::min(max, m_answer.size() - m_answerTaken);
    if (n > 0) std::memcpy(into, m_answer.data() + m_answerTaken, n);
    m_answerTaken += n;
    return n;
}

bool HttpTunnelSocket::writeDataByHTTP(std::string body, const std::string& host, std::uint16_t port,
                                       double timeout, long tag) {
    if (body.empty()) return false;
    const std::string url = "http://" + host + ":" + std::to_string(port);
    QMBCMacFilePath::WriteLog(url);

    // Built before the post, because the body is moved away there and its size would be lost.
    platform::HttpHeaderFields fields = {
        {"Content-Length", std::to_string(body.size())},
        {"Content-Type", "application/octet-stream"},
        {"Accept", "application/octet-stream, */*"},
        {"X-Online-Host", url},
        {"User-Agent", kUserAgent},
        {"Connection", "Keep-Alive"},
        {"Host", url},
    };
    if (tag == kQuoteTag)
        fields.emplace_back("logintype", "type=0x0020,Option=0x8000,ver=" + std::to_string(g_nHqReqVer));

    // The id is known only once post() returns; completions never come from
    // inside it, so the shared slot is filled in time.
    auto id = std::make_shared<platform::HttpRequestId>(0);
    *id = platform::httpClient().post(
        url, fields, std::move(body), timeout > 0 ? timeout : kTunnelTimeoutSeconds,
        [this, watch = m_lifetime.watch(), id, url](const platform::HttpResponse& response) {
            // The watch is asked first, since this may already be destroyed.
            if (watch.alive()) finished(*id, url, response);
        },
        largestTunnelAnswer(tag));
    if (*id == 0) return false;
    m_inFlight.push_back(*id);
    return true;
}

void HttpTunnelSocket::finished(platform::HttpRequestId id, const std::string& url,
                                const platform::HttpResponse& response) {
    // Taken out first, so that the close() below does not cancel a request that has already ended.
    m_inFlight.erase(std::remove(m_inFlight.begin(), m_inFlight.end(), id), m_inFlight.end());
    if (!response.ok) {
        // An error page is no data of the connection, whatever it holds.
        QMBCMacFilePath::WriteLog("tunnel request failed: " + response.error + " " + url);
        // One failed request ends them all: the others in flight are cancelled before closed is
        // emitted.
        close();
        emit(&Events::closed, response.error);
        return;
    }
    const platform::LifetimeWatch watch = m_lifetime.watch();
    // The body is one read: what its reader leaves is dropped.
    m_answer = response.body;
    m_answerTaken = 0;
    emit(&Events::readable);
    // A handler of readable may destroy the socket, and its members must not be touched after
    // that.
    if (!watch.alive()) return;
    m_answer.clear();
    m_answerTaken = 0;
    emit(&Events::written);
}
