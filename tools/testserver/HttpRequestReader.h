#pragma once
// Takes HTTP/1.1 requests with Content-Length bodies off a byte stream, for
// the tunnel. Chunked bodies are not understood.
#include "Wire.h"

#include <string>
#include <string_view>

namespace testserver {

struct HttpRequest {
    std::string method;
    std::string target;
    std::string version;
    Fields fields;  // in arrival order, names as spelt
    std::string body;

    // The first field of that name (case-insensitive), or "" when absent.
    std::string field(std::string_view name) const;
    bool hasField(std::string_view name) const;
};

class HttpRequestReader {
public:
    enum class Result { NeedMore, Request, Invalid };

    void append(std::string_view bytes) { m_buffer.append(bytes); }
    // Request: request holds the next whole request. Invalid: status and
    // reason say what to answer before closing.
    Result next(HttpRequest& request, int& status, std::string& reason);

private:
    std::string m_buffer;
};

}  // namespace testserver
