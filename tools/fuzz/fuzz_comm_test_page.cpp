// libFuzzer target: any reply shown by the communication test page: its
// fields, its table text and its rows, each made the page's HTML. What the
// server sent is escaped: the only markup left is the page's own "<pre>",
// "</pre>" and "<BR>", and the page is UTF-8.
#include "FuzzReplySupport.h"
#include "platform/TextCodec.h"
#include "settings/QMBUITestMobileStockCommViewController.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

void checkPage(const std::string& html) {
    if (!platform::isValidUtf8(html)) std::abort();
    std::string rest = html;
    for (const std::string_view tag : {"<pre>", "</pre>", "<BR>"})
        for (std::size_t at = rest.find(tag); at != std::string::npos; at = rest.find(tag, at)) rest.erase(at, tag.size());
    if (rest.find_first_of("<>") != std::string::npos) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 1 << 16) return 0;
    QMBCJyDataParse reply;
    if (!fuzzreply::parseAsReply(data, size, reply)) return 0;
    using Page = QMBUITestMobileStockCommViewController;
    checkPage(Page::FieldsHtml(reply));
    checkPage(Page::GridTextHtml(reply.m_strGridData));
    checkPage(Page::GridRowsHtml(reply.m_ayRetGrid));
    return 0;
}
