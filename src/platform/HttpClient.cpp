#include "platform/HttpClient.h"

#include "platform/QtHttpClient.h"
#include "platform/XmlReader.h"

namespace platform {
namespace {
HttpClient* g_installedHttpClient = nullptr;
}

std::size_t HttpClient::defaultMaxBodyBytes() { return XmlReader::maxInputBytes(); }

HttpClient& httpClient() {
    if (g_installedHttpClient) return *g_installedHttpClient;
    // Kept to the end of the process on purpose: Qt's network stack must not
    // be torn down after the application object has gone.
    static QtHttpClient* fallback = new QtHttpClient();
    return *fallback;
}

void setHttpClient(HttpClient* client) { g_installedHttpClient = client; }

}  // namespace platform
