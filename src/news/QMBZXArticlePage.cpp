/*
 * Builds the HTML of a news article from the text in a reply. The reply's grid section is first
 * converted to UTF-8, since the marks searched for later are UTF-8 literals. Two page functions
 * then choose among three forms by the first closing bracket and what follows it, escape the
 * pieces and lay them into the full or the plain template. The full page names its style sheet and
 * logo without a path, so it relies on the base address returned here, under which both files are
 * registered. A separate helper percent-encodes a file path into an address.
 */
#include "news/QMBZXArticlePage.h"
#include "news/InfoContentPage.h"

#include "comm/QMBCJyDataParse.h"
#include "core/QMBStringFunctions.h"
#include "core/QMBTextConvert.h"
#include "platform/Paths.h"
#include "platform/ui/UIWebView.h"

#include <cstring>

namespace zxarticle {
namespace {

// The built-in article page. The server's text and the titles go into the
// three slots; every other "[-...-]" is part of the page.
constexpr std::string_view kArticleTemplate =
    "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Transitional//EN\" "
    "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-transitional.dtd\">\n"
    "<html xmlns=\"http://www.w3.org/1999/xhtml\">\n"
    "<head>\n"
    "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=gb2312\" />\n"
    "<title>无标题文档</title>\n"
    "<link href=\"[-stypecss-]\" rel=\"stylesheet\" type=\"text/css\" />\n"
    "</head>\n"
    "<body>\n"
    "<div class=\"info_box\">\n"
    "<div class=\"info_ti\">[-headInfo-]</div>\n"
    "<div class=\"info_ti01\"><table width=\"99%\" border=\"0\" cellspacing=\"0\" cellpadding=\"0\">\n"
    "<tr><td width=\"50\"><img src=\"logo.gif\" /></td>"
    "<td class=\"info_time\">发布时间：<span class=\"yellow\">[-timeInfo-]</span></td></tr>\n"
    "</table></div>\n"
    "<div class=\"info_text\">    [-bodyInfo-]</div>\n"
    "<div class=\"info_state\"><span class=\"yellow\"><b>重要声明及风险提示：</b></span><br />\n"
    "&nbsp;&nbsp;&nbsp;&nbsp;本资讯由朔禾证券股份有限公司（以下简称“朔禾证券”）提供，仅供朔禾证券客户参考，"
    "不构成对任何人的投资建议，也不构成买卖任何证券的要约或邀请。<br />\n"
    "&nbsp;&nbsp;&nbsp;&nbsp;本资讯所载信息来源于朔禾证券认为可靠的公开资料，但朔禾证券不保证其准确性、完整性和及时性；"
    "所载观点、意见和推测仅反映发布当日的判断，可能随时更改而不另行通知。<br />\n"
    "&nbsp;&nbsp;&nbsp;&nbsp;证券市场有风险，投资需谨慎。证券价格可升可跌，过往表现不代表未来收益，"
    "投资者可能损失部分或全部本金。<br />\n"
    "&nbsp;&nbsp;&nbsp;&nbsp;投资者应结合自身的财务状况、投资目标和风险承受能力独立作出投资决策，"
    "并自行承担投资风险；据此投资所造成的任何损失，朔禾证券及其员工不承担任何责任。<br />\n"
    "&nbsp;&nbsp;&nbsp;&nbsp;朔禾证券及其关联机构可能持有本资讯所提及公司的证券，或为其提供服务；"
    "投资者应充分考虑可能存在的利益冲突。<br />\n"
    "&nbsp;&nbsp;&nbsp;&nbsp;本资讯的版权归朔禾证券所有。未经朔禾证券书面许可，任何机构和个人不得以任何形式复制、"
    "转载、刊登或修改本资讯的任何部分。<br />\n"
    "&nbsp;&nbsp;&nbsp;&nbsp;如对本资讯有任何疑问，请咨询朔禾证券各营业部或拨打朔禾证券客户服务热线。<br />\n"
    "</div>\n"
    "</div>\n"
    "</body>\n"
    "</html>\n";

// The plain news centre's page: the same three slots, no style sheet.
constexpr std::string_view kPlainArticleTemplate =
    "<html><head><meta name=viewport content=width=320 /></head><body><h2 align=center><font color=#625857 "
    "size=5>[-headInfo-]</font></h2><p><h3 align=center><font color=#159160160>[-timeInfo-]</font></h3><font "
    "color=#898787 size=4>[-bodyInfo-]</font></body></html>";

// Used twice, as the value of the page's style sheet slot and as the name the file is served
// under, so the two cannot drift apart.
constexpr std::string_view kStyleSheetName = "style01.css";
// The full template spells this name out in its img tag, so a change here needs the same change
// there.
constexpr std::string_view kLogoName = "logo.gif";
constexpr std::string_view kTitleMark = "标题:";  // seven bytes
constexpr std::string_view kBracket = "【";
// The count covers the brackets too: "【05-12】" is seven characters.
constexpr std::size_t kDatePrefixChars = 7;
constexpr const char* kBaseHost = "article";

// Lays the values into the page in one pass over the page itself, so that
// a value holding a slot's name is never filled in turn.
std::string fillTemplate(std::string_view page, std::string_view head, std::string_view time, std::string_view body) {
    // The plain template has no style sheet slot, so the first entry matters to the full page
    // alone.
    return infocontent::FillPageSlots(page, {{"[-stypecss-]", kStyleSheetName},
                                             {"[-headInfo-]", head},
                                             {"[-timeInfo-]", time},
                                             {"[-bodyInfo-]", body}});
}

std::string fillArticleTemplate(std::string_view head, std::string_view time, std::string_view body) {
    return fillTemplate(kArticleTemplate, head, time, body);
}

// Escaped, then line ends and spaces kept visible.
std::string convertedBody(std::string_view body) {
    // Spaces are replaced last. Done before escaping, the "&" of each "&nbsp;" would itself be
    // escaped and show as text; the "<BR>" tags hold no space, so this step leaves them whole.
    return QMBReplaceAll(infocontent::EscapedLines(body, "<BR>"), " ", "&nbsp;");
}


}  // namespace

std::string ReplyGridText(const QMBCJyDataParse& reply) {
    const QMBCHqDataBuffer& grid = reply.m_strGridData;
    // Strnlen takes its bound as an unsigned size, so a negative size has to be turned away before
    // the cast.
    if (!grid.data() || grid.size() <= 0) return {};
    // The section's text ends at its first zero byte.
    const int length = static_cast<int>(strnlen(grid.data(), static_cast<std::size_t>(grid.size())));
    if (length <= 0) return {};
    return ChangeGBKToUTF8Lenient(grid.data(), length);
}

// Picks the form by the first ")". Followed by the title mark, it is a titled article, headed by
// the selected list title rather than the one in the text. Any other ")" past the first byte ends
// a leading time, and the page title heads the page. Without one, the whole text is the body.
std::optional<std::string> ArticlePageHTML(std::string_view text, const std::string* selectedTitle,
                                           const std::string& pageTitle) {
    const std::size_t e = text.find(')');
    const std::size_t s = text.find('(');
    const std::size_t c = text.find("\r\n");
    const bool titled = e != std::string_view::npos && text.substr(e + 1, kTitleMark.size()) == kTitleMark;

    if (titled) {
        // Only the titled form needs the selected title. Without it the caller gets no page at
        // all, though the text is there; the other two forms ignore the pointer.
        if (!selectedTitle) return std::nullopt;
        std::string_view head = *selectedTitle;
        if (head.substr(0, kBracket.size()) == kBracket) head = infocontent::WithoutLeadingChars(head, kDatePrefixChars);
        // For "(05-06)标题:X\r\nBody" the ")" is at 6 and the line end at 6 + 1 + 7 + 1 = 15, so the
        // body starts at 17 and the title line is left out. With no line end the whole text,
        // bracket and title included, becomes the body.
        const std::string_view body = c == std::string_view::npos ? text : text.substr(c + 2);
        return fillArticleTemplate(QMBHtmlEscape(head), QMBHtmlEscape(infocontent::TextBetween(text, s, e)), convertedBody(body));
    }
    // A ")" at position 0 has nothing before it to serve as a time, so it is treated like a
    // missing one. Head and time stay empty, the page title is not used, and the text is escaped
    // only, without "<BR>" or "&nbsp;".
    if (e == std::string_view::npos || e == 0) return fillArticleTemplate({}, {}, QMBHtmlEscape(text));
    // In "(09:30)Body" the ")" is at 6, so the body is what starts at 7.
    return fillArticleTemplate(QMBHtmlEscape(pageTitle), QMBHtmlEscape(infocontent::TextBetween(text, s, e)),
                               convertedBody(text.substr(e + 1)));
}

// Chooses among the same three forms as ArticlePageHTML, so a change to the rules there usually
// belongs here too. The bodies differ: spaces are not turned into "&nbsp;", and a titled article
// puts paragraph tags at its line ends where the other page has "<BR>".
std::optional<std::string> PlainArticlePageHTML(std::string_view text, const std::string* selectedTitle,
                                                const std::string& pageTitle) {
    const std::size_t e = text.find(')');
    const std::size_t s = text.find('(');
    const bool titled = e != std::string_view::npos && text.substr(e + 1, kTitleMark.size()) == kTitleMark;
    if (titled) {
        if (!selectedTitle) return std::nullopt;
        std::string_view head = *selectedTitle;
        if (head.substr(0, kBracket.size()) == kBracket) head = infocontent::WithoutLeadingChars(head, kDatePrefixChars);
        // The body starts after the carriage return of the first line end.
        const std::size_t c = text.find("\r\n");
        const std::string_view body = c == std::string_view::npos ? text : text.substr(c + 1);
        return fillTemplate(kPlainArticleTemplate, QMBHtmlEscape(head), QMBHtmlEscape(infocontent::TextBetween(text, s, e)),
                            infocontent::EscapedLines(body, "</p><p>"));
    }
    if (e == std::string_view::npos || e == 0)
        return fillTemplate(kPlainArticleTemplate, {}, {}, QMBHtmlEscape(text));
    return fillTemplate(kPlainArticleTemplate, QMBHtmlEscape(pageTitle), QMBHtmlEscape(infocontent::TextBetween(text, s, e)),
                        infocontent::EscapedLines(text.substr(e + 1), "<BR>"));
}

std::string ArticleBaseURL() {
    // Pages here run without local file access, which also keeps them from
    // a file base; the application's scheme serves these two files alone.
    std::string base = platform::kApplicationURLScheme;
    // The closing slash matters twice: serve appends bare file names to this string, and the
    // page's relative names resolve against it to the same addresses.
    base.append("://").append(kBaseHost).append("/");
    std::string folder = platform::Paths::bundle();
    folder.append("/");
    auto serve = [&](std::string_view name, const char* mime) {
        std::string address = base;
        address.append(name);
        std::string path = folder;
        path.append(name);
        platform::UIWebView::serveApplicationFile(address, path, mime);
    };
    serve(kStyleSheetName, "text/css");
    serve(kLogoName, "image/gif");
    return base;
}

std::string FileURL(const std::string& path) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out = "file://";
    for (const char ch : path) {
        // Char may be signed, and a byte of a multi-byte character would then be negative and
        // index kHex out of range below.
        const auto c = static_cast<unsigned char>(ch);
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                           c == '.' || c == '_' || c == '~' || c == '/';
        if (plain) {
            out += ch;
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
        }
    }
    return out;
}

}  // namespace zxarticle
