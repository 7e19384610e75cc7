// libFuzzer target: any bytes an information server might send as an
// article reply become the HTML article page of the quote panels' lists,
// for a shown row inside and outside the list, and as an error page.
#include "FuzzReplySupport.h"
#include "comm/QMBCJyDataParse.h"
#include "news/InfoContentPage.h"
#include "news/QMBZXArticlePage.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    QMBCJyDataParse parser;
    if (!fuzzreply::parseAsReply(data, size, parser)) return 0;

    const std::string text = zxarticle::ReplyGridText(parser);
    const std::string title = text.substr(0, text.size() / 2);
    volatile std::size_t sink = 0;
    for (const std::string* chosen : {&title, static_cast<const std::string*>(nullptr)}) {
        if (const auto page = infocontent::ArticlePage(infocontent::kArticleTemplate, text, chosen, title))
            sink = sink + page->size();
    }
    sink = sink + infocontent::ErrorPage(infocontent::kArticleTemplate, infocontent::ReplyErrorMessage(parser)).size();
    return 0;
}
