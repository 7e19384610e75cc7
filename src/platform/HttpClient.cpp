#include "platform/HttpClient.h"

#include "platform/QtHttpClient.h"

namespace platform {
namespace {
HttpClient* g_installed = nullptr;
}

HttpClient& httpClient() {
    if (g_installed) return *g_installed;
    // Kept to the end of the process on purpose: Qt's network stack must not
    // be torn down after the application object has gone.
    static QtHttpClient* fallback = new QtHttpClient();
    return *fallback;
}

void setHttpClient(HttpClient* client) { g_installed = client; }

}  // namespace platform
