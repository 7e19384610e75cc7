/*
 * Turns the web server's marked text into items, and an item into an HTML page. A list page is cut
 * at its separators, and each piece is unwrapped and split at two inner marks into id, date and
 * title. The content is no part of that text and stays empty here. An item's own text is unwrapped
 * by the same marker check. The page builder escapes each field before it enters the fixed
 * template, and no state is kept between calls.
 */
#include "news/QMBWebInfoData.h"

#include "core/QMBStringFunctions.h"

#include <utility>

namespace {

constexpr std::string_view kWebOpenMark = "{$";
constexpr std::string_view kWebCloseMark = "$}";
constexpr std::string_view kWebDateMark = "^!@";
constexpr std::string_view kWebTitleMark = "&#";
constexpr char kWebItemSeparator = '|';

constexpr std::string_view kWebHeadMark = "[-headInfo-]";
constexpr std::string_view kWebTimeMark = "[-timeInfo-]";
constexpr std::string_view kWebBodyMark = "[-bodyInfo-]";
constexpr std::string_view kWebHTMLTemplate =
    "<html><head><meta name=viewport/></head><body style=\"background-color:#1D1D1D\">"
    "<h1 align=center><font color=#C7C7C7 size=6>[-headInfo-]</font></h1>"
    "<p><h2 align=right><font color=#696969>[-timeInfo-]</font></h2>"
    "<h2><font color=#C7C7C7 size=5>[-bodyInfo-]</font></h2></body></html>";

// What lies between the outer markers, or none.
std::optional<std::string_view> webInnerText(std::string_view text) {
    // Each marker needs its own two bytes. In "{$}" both would match by sharing the "$", and the
    // unsigned length below would wrap around. "{$$}" is the shortest text that passes; it gives
    // an empty view, which is not the same as none.
    if (text.size() < kWebOpenMark.size() + kWebCloseMark.size()) return std::nullopt;
    if (text.substr(0, kWebOpenMark.size()) != kWebOpenMark) return std::nullopt;
    if (text.substr(text.size() - kWebCloseMark.size()) != kWebCloseMark) return std::nullopt;
    return text.substr(kWebOpenMark.size(), text.size() - kWebOpenMark.size() - kWebCloseMark.size());
}

// Server text safe in the page: escaped first, so the line breaks stay the
// only markup it brings.
std::string webPageText(std::string_view text) {
    const std::string escaped = QMBHtmlEscape(text);
    std::string out;
    out.reserve(escaped.size());
    for (std::size_t i = 0; i < escaped.size(); ++i) {
        // Only the pair makes a break and both bytes are consumed, so "a\r\nb" becomes "a<BR>b"; a
        // lone CR or LF is copied as it is.
        if (escaped[i] == '\r' && i + 1 < escaped.size() && escaped[i + 1] == '\n') {
            out += "<BR>";
            ++i;
        } else {
            out += escaped[i];
        }
    }
    return out;
}

// The template with each mark replaced once, in one pass over the template,
// so a mark inside a value is left as text.
std::string fillWebTemplate(std::string_view tpl, const std::vector<std::pair<std::string_view, std::string>>& values) {
    std::string out;
    std::size_t from = 0;
    for (const auto& [mark, value] : values) {
        // The search starts behind the last filled mark, so values must be listed in the order of
        // their marks in the template. One listed too late is not found, and its mark stays in the
        // page as text.
        const std::size_t at = tpl.find(mark, from);
        if (at == std::string_view::npos) continue;
        out.append(tpl.substr(from, at - from));
        out += value;
        from = at + mark.size();
    }
    out.append(tpl.substr(from));
    return out;
}

}  // namespace

void QMBWebInfoData::InitData() {
    infoTitle.clear();
    infoDate.clear();
    infoContent.clear();
    infoItemID.clear();
}

bool QMBIsWebInfoItemID(std::string_view id) {
    if (id.empty()) return false;
    for (const char c : id)
        if (c < '0' || c > '9') return false;
    return true;
}

std::shared_ptr<QMBWebInfoData> QMBParseWebInfoItem(std::string_view piece) {
    const std::optional<std::string_view> inner = webInnerText(piece);
    if (!inner) return nullptr;
    const std::size_t date = inner->find(kWebDateMark);
    if (date == std::string_view::npos) return nullptr;
    const std::size_t title = inner->find(kWebTitleMark, date + kWebDateMark.size());
    if (title == std::string_view::npos) return nullptr;
    const std::string_view id = inner->substr(0, date);
    if (!QMBIsWebInfoItemID(id)) return nullptr;
    auto item = std::make_shared<QMBWebInfoData>();
    item->infoItemID = std::string(id);
    // For "{$12^!@05-06&#Hi$}" the inner text has its date mark at 2 and its title mark at 10, so
    // the date is the 10 - 2 - 3 = 5 characters from position 5. The title runs to the end and may
    // itself hold "&#".
    item->infoDate = std::string(inner->substr(date + kWebDateMark.size(), title - date - kWebDateMark.size()));
    item->infoTitle = std::string(inner->substr(title + kWebTitleMark.size()));
    return item;
}

std::vector<std::shared_ptr<QMBWebInfoData>> QMBParseWebInfoList(std::string_view text) {
    std::vector<std::shared_ptr<QMBWebInfoData>> items;
    if (text.empty()) return items;
    std::size_t from = 0;
    while (true) {
        const std::size_t bar = text.find(kWebItemSeparator, from);
        const std::string_view piece = text.substr(from, bar == std::string_view::npos ? text.npos : bar - from);
        if (auto item = QMBParseWebInfoItem(piece)) items.push_back(std::move(item));
        if (bar == std::string_view::npos) break;
        // After a trailing separator this equals the text's size, which find and substr both
        // accept; the empty last piece is then rejected by the item parser.
        from = bar + 1;
    }
    return items;
}

std::optional<std::string> QMBUnwrapWebInfoText(std::string_view text) {
    const std::optional<std::string_view> inner = webInnerText(text);
    if (!inner) return std::nullopt;
    return std::string(*inner);
}

std::string QMBWebInfoHTML(const QMBWebInfoData* item) {
    if (!item) return {};
    return fillWebTemplate(kWebHTMLTemplate, {{kWebHeadMark, webPageText(item->infoTitle)},
                                        {kWebTimeMark, webPageText(item->infoDate)},
                                        {kWebBodyMark, webPageText(item->infoContent)}});
}
