// The plain news centre's article page: the three kinds of article text in
// the page, with server texts that try to bring markup, line ends or the
// page's own slot names.
#include "news/QMBZXArticlePage.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

// The page with the three values written in by hand.
std::string plainPage(const std::string& head, const std::string& time, const std::string& body) {
    // The markup is written out again here, so a changed tag, colour or slot order in the page
    // fails the comparison. The three values go in as they are: each case must pass them already
    // escaped and with its line ends already turned into markup.
    return "<html><head><meta name=viewport content=width=320 /></head><body><h2 align=center><font color=#625857 "
           "size=5>" +
           head + "</font></h2><p><h3 align=center><font color=#159160160>" + time +
           "</font></h3><font color=#898787 size=4>" + body + "</font></body></html>";
}

struct PlainPageCase {
    const char* name;
    std::string text;
    std::optional<std::string> selectedTitle;  // none: the row lies beyond the list
    std::optional<std::string> expected;       // none: no page
};

}  // namespace

// In the first case the time is what stands between the brackets, and "【1215】 新能源<i>" loses its
// bracket and the space to give the head. The first line end leaves its "\n" at the start of the
// body, and the later "\r\n" becomes "</p><p>". Escaping after that step would turn these marks
// into visible text.
TEST(ZXPlainArticlePageTest, EachKindOfTextFillsThePageEscapedBeforeItsLineEndsBecomeMarkup) {
    // Holds a tag so that the timed cases, which take their head from it, show that it is escaped
    // too.
    const std::string pageTitle = "资讯中心<b>";
    const PlainPageCase cases[] = {
        {"titled: head from the chosen title less its bracketed date, body from the second line",
         "(2026-12-15 13:45)标题:新能源\r\n第一行<b>粗</b>\r\n第二行 & x", std::string("【1215】 新能源<i>"),
         plainPage("新能源&lt;i&gt;", "2026-12-15 13:45", "\n第一行&lt;b&gt;粗&lt;/b&gt;</p><p>第二行 &amp; x")},
        {"titled: a title without the bracket stays whole", "(09:00)标题:x\r\nbody",
         std::string("盘前<script>提示"), plainPage("盘前&lt;script&gt;提示", "09:00", "\nbody")},
        {"titled: the text's own paragraph marks are text", "(t)标题:x\r\n</p><p>\r\n[-headInfo-]",
         std::string("a"), plainPage("a", "t", "\n&lt;/p&gt;&lt;p&gt;</p><p>[-headInfo-]")},
        {"titled beyond the list: no page", "(t)标题:x\r\nbody", std::nullopt, std::nullopt},
        {"timed: the page title, the time, lines joined by <BR>",
         "(2026-12-15 10:00)央行操作，\r\n<img src=x onerror=alert(1)>\r\n期限7天", std::string("ignored"),
         plainPage("资讯中心&lt;b&gt;", "2026-12-15 10:00",
                   "央行操作，<BR>&lt;img src=x onerror=alert(1)&gt;<BR>期限7天")},
        {"timed: a \"(\" after the \")\" gives no time", "上午)行情(快讯\r\n正文", std::string("t"),
         plainPage("资讯中心&lt;b&gt;", "", "行情(快讯<BR>正文")},
        {"no \")\": the whole text, line ends as they are", "券商公告速览 <a href='x'>\r\n详情", std::string("t"),
         plainPage("", "", "券商公告速览 &lt;a href=&#39;x&#39;&gt;\r\n详情")},
        {"\")\" first: the whole text", ")标题在前\r\n[-bodyInfo-]", std::string("t"),
         plainPage("", "", ")标题在前\r\n[-bodyInfo-]")},
        {"empty text", "", std::string("t"), plainPage("", "", "")},
    };
    for (const PlainPageCase& c : cases) {
        // A null title stands for a row beyond the list; the pointer otherwise refers into the
        // case itself, which outlives the call.
        const std::string* title = c.selectedTitle ? &*c.selectedTitle : nullptr;
        // An empty optional equals no string, so a blank page would not pass for "no page".
        EXPECT_EQ(zxarticle::PlainArticlePageHTML(c.text, title, pageTitle), c.expected) << c.name;
    }
}
