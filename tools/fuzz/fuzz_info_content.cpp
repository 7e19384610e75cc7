// libFuzzer target: any bytes an information server might send as an
// article reply become the HTML article page of the quote panels' lists,
// for a shown row inside and outside the list, and as an error page.
#include "comm/CommNotifyInfo.h"
#include "comm/QMBCJyDataParse.h"
#include "news/InfoContentPage.h"
#include "news/QMBZXArticlePage.h"

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) return 0;
    std::vector<char> payload(data, data + size);
    CommNotifyInfo info;
    info.m_nMsgType = COMM_MSG_DATA;
    info.m_nEvent = COMM_EVENT_RECEIVE;
    info.m_nStage = COMM_STAGE_COMPLETE;
    info.m_nTotal = static_cast<std::int32_t>(size);
    info.m_nSoFar = info.m_nTotal;
    info.m_pData = payload.empty() ? nullptr : payload.data();
    QMBCJyDataParse parser;
    parser.Execute(&info);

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
