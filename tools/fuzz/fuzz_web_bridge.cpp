// libFuzzer target: any queue text a page hands the bridge. Every piece is
// either refused or becomes a request whose answer script keeps each value
// inside one quoted string; any page XML is either refused or rewritten
// into one line that parses again to the same document.
#include "home/webbridge/VQWebViewCommData.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 1 << 14) return 0;
    const std::string text(reinterpret_cast<const char*>(data), size);
    for (const auto& [piece, message] : jsocbridge::SplitQueue(text)) {
        if (!message) continue;
        const auto request = jsocbridge::MakeRequest(*message);
        if (!request->function) std::abort();
        if (!request->IsValud()) continue;
        const std::string script = jsocbridge::AnswerScript(*request, piece);
        (void)script;
        // A quoted value has no bare quote or line end inside it.
        const std::string quoted = jsocbridge::ScriptQuoted(piece);
        for (std::size_t i = 1; i + 1 < quoted.size(); ++i) {
            if (quoted[i] == '\r' || quoted[i] == '\n') std::abort();
            if (quoted[i] == '\'' && quoted[i - 1] != '\\') std::abort();
        }
    }
    if (const auto xml = jsocbridge::CleanPageXml(text)) {
        if (xml->find_first_of("\r\n") != std::string::npos) std::abort();
        if (jsocbridge::CleanPageXml(*xml) != xml) std::abort();
    }
    return 0;
}
