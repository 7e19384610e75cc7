/*
 * Cuts a news text into heading, time and body, fills them into a fixed HTML page and provides the
 * address that page is loaded under. The cutting works on plain text and leaves escaping to the
 * page step, which also uses the layout flag set during the cut. The base address call also
 * registers the style sheet and the logo, so it has to run before the page is loaded for both to
 * be found.
 */
#include "home/InfoContentDialogPage.h"

#include "core/QMBStringFunctions.h"
#include "news/InfoContentPage.h"
#include "platform/Paths.h"
#include "platform/ui/UIWebView.h"

namespace infodialog {
namespace {

// The three bracketed marks are the slots for heading, time and body. The style sheet and logo are
// named relatively, so they resolve against the page's base address.
constexpr std::string_view kDialogPage =
    "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Transitional//EN\" "
    "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-transitional.dtd\">\n"
    "<html xmlns=\"http://www.w3.org/1999/xhtml\">\n"
    "<head>\n"
    "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=gb2312\" />\n"
    "<title>无标题文档</title>\n"
    "<link href=\"style.css\" rel=\"stylesheet\" type=\"text/css\" />\n"
    "</head>\n"
    "<body>\n"
    "<div class=\"info_box\">\n"
    "<div class=\"info_ti\">[-headInfo-]</div>\n"
    "<div class=\"info_ti01\"><table width=\"100%\" border=\"0\" cellspacing=\"0\" cellpadding=\"0\">\n"
    "<tr><td width=\"50\"><img src=\"logo.gif\" /></td>"
    "<td class=\"info_time\">发布时间：<span class=\"yellow\">[-timeInfo-]</span></td></tr>\n"
    "</table></div>\n"
    "<div class=\"info_text\">[-bodyInfo-]</div>\n"
    "<div class=\"info_state\"><span class=\"yellow\"><b>重要声明及风险提示：</b></span><BR>\n"
    "&nbsp;&nbsp;&nbsp;&nbsp;本资讯仅供朔禾证券客户参考，不构成任何投资建议，"
    "也不构成对任何证券买卖的要约或邀请。<BR>\n"
    "&nbsp;&nbsp;&nbsp;&nbsp;资讯内容来源于公开资料，朔禾证券力求准确可靠，但不对其准确性、完整性"
    "和及时性作出保证；文中观点仅代表发布时的判断，如有变化，恕不另行通知。<BR>\n"
    "&nbsp;&nbsp;&nbsp;&nbsp;市场有风险，投资需谨慎。证券价格可能上涨也可能下跌，过往业绩不预示未来表现，"
    "投资者可能损失部分或全部本金。<BR>\n"
    "&nbsp;&nbsp;&nbsp;&nbsp;请结合自身财务状况、投资目标和风险承受能力独立决策，并自行承担投资风险；"
    "因使用本资讯造成的任何损失，朔禾证券不承担责任。<BR>\n"
    "&nbsp;&nbsp;&nbsp;&nbsp;本资讯版权归朔禾证券所有，未经书面许可，不得复制、转载或修改。<BR>\n"
    "</div>\n"
    "</div>\n"
    "</body>\n"
    "</html>\n";

constexpr std::string_view kTitleMark = "标题:";  // seven bytes
constexpr std::string_view kBracket = "【";
constexpr std::size_t kBracketPrefixChars = 7;
constexpr std::string_view kStyleSheet = "style.css";
constexpr std::string_view kLogo = "logo.gif";
constexpr const char* kPageHost = "infodialog";

// The text strictly between "(" and ")" when the "(" comes first.
std::string timeBetween(std::string_view text, std::size_t open, std::size_t close) {
    return std::string(infocontent::TextBetween(text, open, close));
}

}  // namespace

// Offsets are in bytes of the UTF-8 text. For "(10:30)标题:A\r\nB" the ")" is at 6 and the title
// mark follows it, so the time is "10:30", the heading comes from the title argument and the body
// is "\nB".
NewsParts SliceNewsText(std::string_view text, std::string_view title) {
    NewsParts parts;
    const std::size_t close = text.find(')');
    const std::size_t open = text.find('(');
    const std::size_t lineEnd = text.find("\r\n");
    // The npos test must come first, as close + 1 would wrap to 0 and test the start of the text.
    // A ")" at the very end is fine: substr at the text's size gives an empty view, which does not
    // match.
    if (close != std::string_view::npos && text.substr(close + 1, kTitleMark.size()) == kTitleMark) {
        std::string_view heading = title;
        // Only a title opening with the bracket is shortened; another keeps its full length. This
        // happens in the title-mark case alone.
        if (heading.substr(0, kBracket.size()) == kBracket)
            heading = infocontent::WithoutLeadingChars(heading, kBracketPrefixChars);
        parts.heading = std::string(heading);
        parts.time = timeBetween(text, open, close);
        // The body starts after the carriage return; without a line end
        // nothing is cut away.
        parts.body = std::string(lineEnd == std::string_view::npos ? text.substr(close + 1) : text.substr(lineEnd + 1));
        parts.keepLayout = true;
        return parts;
    }
    // keepLayout stays false here, so the page step escapes the text without turning its line ends
    // and spaces into markup.
    if (close == std::string_view::npos || close == 0) {
        parts.body = std::string(text);
        return parts;
    }
    // "(10:30)abc" ends up here, with time "10:30" and body "abc". The title is taken whole, even
    // with a leading bracket.
    parts.heading = std::string(title);
    parts.time = timeBetween(text, open, close);
    parts.body = std::string(text.substr(close + 1));
    parts.keepLayout = true;
    return parts;
}

std::string NewsPageHTML(const NewsParts& parts) {
    // Spaces are replaced last: "<BR>" contains none, so the tags stay intact, and escaping
    // afterwards would turn the "&" of "&nbsp;" into visible text.
    const std::string body = parts.keepLayout
                                 ? QMBReplaceAll(infocontent::EscapedLines(parts.body, "<BR>"), " ", "&nbsp;")
                                 : QMBHtmlEscape(parts.body);
    return infocontent::FillSlots(kDialogPage, QMBHtmlEscape(parts.heading), QMBHtmlEscape(parts.time), body);
}

std::string NewsPageBaseURL() {
    // The page may read no local file: the two files it names are served on
    // the application's scheme, and nothing else is there.
    std::string base = platform::kApplicationURLScheme;
    // The trailing slash matters: without it, relative names would not resolve below the host, and
    // the addresses registered next would not match.
    base.append("://").append(kPageHost).append("/");
    const std::string folder = platform::Paths::bundle() + "/";
    platform::UIWebView::serveApplicationFile(base + std::string(kStyleSheet), folder + std::string(kStyleSheet), "text/css");
    platform::UIWebView::serveApplicationFile(base + std::string(kLogo), folder + std::string(kLogo), "image/gif");
    return base;
}

}  // namespace infodialog
