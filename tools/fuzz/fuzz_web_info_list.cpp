// libFuzzer target: any bytes as the web information list page and as an
// item's text. Every item has a digit id that, appended to the text address,
// keeps it one address; no item's page holds markup from the server's text.
#include "news/QMBWebInfoData.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {
constexpr std::size_t kTemplateTags = 20;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (const auto& item : QMBParseWebInfoList(text)) {
        if (!item || !QMBIsWebInfoItemID(item->infoItemID)) std::abort();
        if (item->infoItemID.find_first_not_of("0123456789") != std::string::npos) std::abort();
        item->infoContent = QMBUnwrapWebInfoText(text).value_or(std::string());
        const std::string html = QMBWebInfoHTML(item.get());
        // The template's own tags and one "<BR>" per line break are the only ones.
        std::size_t tags = 0;
        for (const char c : html) tags += c == '<' ? 1 : 0;
        std::size_t breaks = 0;
        for (const std::string* s : {&item->infoTitle, &item->infoDate, &item->infoContent})
            for (std::size_t at = s->find("\r\n"); at != std::string::npos; at = s->find("\r\n", at + 2)) ++breaks;
        if (tags != kTemplateTags + breaks) std::abort();
    }
    if (const auto inner = QMBUnwrapWebInfoText(text)) {
        if (inner->size() + 4 != size) std::abort();
    }
    return 0;
}
