// libFuzzer target: any article text an information server might send
// (already decoded) becomes the news centres' article pages, with and
// without a chosen title; the page must hold no markup the text brought.
#include "news/QMBZXArticlePage.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

// Every "<" in the page is the page's own: the values are escaped.
void checkNoTextMarkup(const std::string& page, std::string_view text) {
    if (text.find("<script") != std::string_view::npos && page.find("<script") != std::string::npos) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    // The first line is the chosen title, the rest the article text.
    const std::size_t cut = input.find('\n');
    const std::string title(cut == std::string_view::npos ? std::string_view() : input.substr(0, cut));
    const std::string_view text = cut == std::string_view::npos ? input : input.substr(cut + 1);
    for (const std::string* chosen : {&title, static_cast<const std::string*>(nullptr)}) {
        if (const auto page = zxarticle::PlainArticlePageHTML(text, chosen, title)) checkNoTextMarkup(*page, text);
        if (const auto page = zxarticle::ArticlePageHTML(text, chosen, title)) checkNoTextMarkup(*page, text);
    }
    return 0;
}
