#pragma once
// HTTP requests on the main run loop. Completions come from the event loop,
// never from inside a call to the client, and none comes after cancel().
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace platform {

using HttpRequestId = std::uint64_t;  // 0 is never a valid id
// Header fields as name/value pairs, in the order they go out.
using HttpHeaderFields = std::vector<std::pair<std::string, std::string>>;

struct HttpResponse {
    // A whole response with a 2xx status arrived. False for any other
    // status, and when the request failed on the way (refused, dropped,
    // unreadable, too large, timed out); error then says why ("HTTP 502
    // ..." for a status).
    bool ok = false;
    int status = 0;     // the HTTP status of a whole response, else 0
    std::string body;   // the body of a whole response, whatever its status
    std::string error;  // empty when ok
};

class HttpClient {
public:
    using Completion = std::function<void(const HttpResponse&)>;

    virtual ~HttpClient() = default;

    // The answer cap of a request that asks for none: what the XML reader
    // takes, since most answers go to it.
    static std::size_t defaultMaxBodyBytes();

    // Sends the header fields in the given order with the given values (the
    // Qt client documents what it must add or move). Returns 0, with no
    // completion, when the url is not an http or https address. A request
    // with no whole response within timeoutSeconds (on the run loop's clock)
    // is abandoned and completes with the error "timed out". An answer
    // announcing or bringing more body than maxBodyBytes is abandoned as it
    // arrives and completes with the error "answer larger than
    // <maxBodyBytes> bytes".
    HttpRequestId post(const std::string& url, const HttpHeaderFields& fields, std::string body,
                       double timeoutSeconds, Completion completion,
                       std::size_t maxBodyBytes = defaultMaxBodyBytes()) {
        return startPost(url, fields, std::move(body), timeoutSeconds, maxBodyBytes, std::move(completion));
    }
    HttpRequestId get(const std::string& url, double timeoutSeconds, Completion completion,
                      std::size_t maxBodyBytes = defaultMaxBodyBytes()) {
        return startGet(url, timeoutSeconds, maxBodyBytes, std::move(completion));
    }
    // Abandons a request; unknown or finished ids are ignored.
    virtual void cancel(HttpRequestId id) = 0;

protected:
    // What post() and get() promise, with the cap always given.
    virtual HttpRequestId startPost(const std::string& url, const HttpHeaderFields& fields, std::string body,
                                    double timeoutSeconds, std::size_t maxBodyBytes, Completion completion) = 0;
    virtual HttpRequestId startGet(const std::string& url, double timeoutSeconds, std::size_t maxBodyBytes,
                                   Completion completion) = 0;
};

// The client of the process. Until one is installed this is the Qt client.
HttpClient& httpClient();
// Installs a client (not owned); nullptr restores the default.
void setHttpClient(HttpClient* client);

}  // namespace platform
