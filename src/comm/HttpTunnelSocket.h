#pragma once
// CommSocket through the HTTP tunnel of mobile gateways: each write is the
// body of its own POST to http://host:port, and each 2xx response body comes
// back as one read; a write counts as written when its answer has come, so a
// sender that waits for it has one POST in flight at a time. An exchange that
// fails (a status other than 2xx, a refused or dropped connection, no answer
// within the time-out, an answer larger than the session's largest frame with
// its header) ends the tunnel: it is logged, the other exchanges are
// abandoned, nothing of its body is read, and closed reports it.
#include "comm/CommSocket.h"
#include "platform/HttpClient.h"
#include "platform/Lifetime.h"

#include <memory>
#include <string>
#include <vector>

// How long one POST of the tunnel may take.
inline constexpr double kTunnelTimeoutSeconds = 30.0;

class HttpTunnelSocket : public CommSocket {
public:
    HttpTunnelSocket();
    ~HttpTunnelSocket() override;

    // Sets the target; the tunnel needs no connection, so nothing is
    // connected and no event follows. False for an empty host or port 0.
    bool open(const std::string& host, std::uint16_t port) override;
    // POSTs the bytes to the target with the tag last given to setTag.
    bool write(std::string bytes) override;
    // Abandons the exchanges under way.
    void close() override;
    // Takes bytes of the answer being announced.
    std::size_t read(char* into, std::size_t max) override;

    // 1 for the quote session: its POSTs carry the quote login header.
    void setTag(long tag) { m_tag = tag; }

    // POSTs body to http://host:port; an exchange not answered within
    // timeout seconds (kTunnelTimeoutSeconds when not positive) fails.
    // Nothing for an empty body.
    bool writeDataByHTTP(std::string body, const std::string& host, std::uint16_t port, double timeout,
                         long tag);

private:
    void finished(platform::HttpRequestId id, const std::string& url, const platform::HttpResponse& response);

    std::string m_host;
    std::uint16_t m_port = 0;
    long m_tag = 0;
    std::vector<platform::HttpRequestId> m_inFlight;
    // The answer being announced, and how much of it has been read.
    std::string m_answer;
    std::size_t m_answerTaken = 0;
    platform::Lifetime m_lifetime;
};
