#pragma once
// HTTP requests on the main run loop. Completions come from the event loop,
// never from inside a call to the client, and none comes after cancel().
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
    // A whole response arrived, whatever its status. False when the request
    // failed on the way (refused, dropped, unreadable); error says why.
    bool ok = false;
    int status = 0;  // the HTTP status; 0 unless ok
    std::string body;   // empty unless ok
    std::string error;  // empty when ok
};

class HttpClient {
public:
    using Completion = std::function<void(const HttpResponse&)>;

    virtual ~HttpClient() = default;

    // Sends the header fields in the given order with the given values (the
    // Qt client documents what it must add or move). Returns 0, with no
    // completion, when the url is not an http or https address.
    virtual HttpRequestId post(const std::string& url, const HttpHeaderFields& fields,
                               std::string body, Completion completion) = 0;
    virtual HttpRequestId get(const std::string& url, Completion completion) = 0;
    // Abandons a request; unknown or finished ids are ignored.
    virtual void cancel(HttpRequestId id) = 0;
};

// The client of the process. Until one is installed this is the Qt client.
HttpClient& httpClient();
// Installs a client (not owned); nullptr restores the default.
void setHttpClient(HttpClient* client);

}  // namespace platform
