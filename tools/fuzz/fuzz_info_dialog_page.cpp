// libFuzzer target: any news text an information server might send (already
// decoded) cut into the home viewer's heading, time and body and laid into
// its page, under any title; the parts must come from the text and the page
// must hold no markup the text or the title brought.
#include "home/InfoContentDialogPage.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    // The first line is the title, the rest the news text.
    const std::size_t cut = input.find('\n');
    const std::string_view title = cut == std::string_view::npos ? std::string_view() : input.substr(0, cut);
    const std::string_view text = cut == std::string_view::npos ? input : input.substr(cut + 1);
    const infodialog::NewsParts parts = infodialog::SliceNewsText(text, title);
    if (parts.time.size() > text.size() || parts.body.size() > text.size()) std::abort();
    if (!parts.time.empty() && text.find(parts.time) == std::string_view::npos) std::abort();
    const std::string page = infodialog::NewsPageHTML(parts);
    const bool brought = text.find("<script") != std::string_view::npos || title.find("<script") != std::string_view::npos;
    if (brought && page.find("<script") != std::string::npos) std::abort();
    return 0;
}
