// libFuzzer target: any waiting system message of the chat engine (the
// server's text and title joined by "|") split the way the chat pop-up
// splits it and built into its page. The page holds no markup the message
// brought: after the body's own slot every "<" is one of the page's, and
// the body never leaves its division.
#include "home/QMBIMPopMsgDialog.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

std::size_t countOf(std::string_view text, std::string_view piece) {
    std::size_t n = 0;
    for (std::size_t at = text.find(piece); at != std::string_view::npos; at = text.find(piece, at + piece.size())) ++n;
    return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 1 << 14) return 0;
    const std::string_view message(reinterpret_cast<const char*>(data), size);
    const auto [body, title] = QMBIMPopMsgDialog::SplitMessage(message);
    // Body and title are pieces of the message, the body its start.
    if (body.size() + title.size() > message.size() || message.substr(0, body.size()) != body) std::abort();
    if (title.find('|') != std::string::npos || body.find('|') != std::string::npos) std::abort();

    const std::string page = QMBIMPopMsgDialog::MessagePageHTML(body, title);
    const std::string empty = QMBIMPopMsgDialog::MessagePageHTML("", "");
    // The texts add no tags: as many "<" as the empty page, plus one per CR LF of the body.
    if (countOf(page, "<") != countOf(empty, "<") + countOf(body, "\r\n")) std::abort();
    if (countOf(page, "</div>") != countOf(empty, "</div>")) std::abort();
    return 0;
}
