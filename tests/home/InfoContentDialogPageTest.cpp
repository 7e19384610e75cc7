// The viewer dialog's article page: a news text cut into heading, time and
// body (the title mark, "【" titles, texts without ")" or with ")" first, a
// "(" missing or after ")", a titled text without a line end, markup in the
// text), and every value escaped before line ends and spaces become markup.
#include "home/InfoContentDialogPage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The text and the title are what goes in; heading, time, body and keepLayout are what must come
// out.
struct SliceCase {
    const char* name;
    std::string text;
    std::string title;
    std::string heading;
    std::string time;
    std::string body;
    bool keepLayout;
};

}  // namespace

TEST(InfoContentDialogPageTest, NewsTextsAreCutIntoHeadingTimeAndBody) {
    // Seven characters are counted, not bytes: "【12-01】" is two brackets and five ASCII
    // characters, which leaves "早盘综述". With the title mark the body is cut at the line end's "\r",
    // so it begins with the "\n" that is left.
    const SliceCase cases[] = {
        {"the title mark: the title heads, the body starts on the next line", "(2026-12-15 08:10)标题:晨会纪要\r\n隔夜美股收涨。\r\n今日关注通胀。",
         "晨会纪要", "晨会纪要", "2026-12-15 08:10", "\n隔夜美股收涨。\r\n今日关注通胀。", true},
        {"a 【 title loses its first seven characters under the mark", "(2026-12-01 09:30)标题:早盘综述\r\n开盘平稳",
         "【12-01】早盘综述", "早盘综述", "2026-12-01 09:30", "\n开盘平稳", true},
        {"a 【 title stays whole without the mark", "(2026-12-01 09:30)开盘平稳", "【12-01】早盘综述",
         "【12-01】早盘综述", "2026-12-01 09:30", "开盘平稳", true},
        {"time in brackets, then the body", "(2026-12-15 10:00)央行开展逆回购，\r\n期限7天。", "央行", "央行",
         "2026-12-15 10:00", "央行开展逆回购，\r\n期限7天。", true},
        {"no closing bracket: the text whole and as it stands", "券商公告速览：多家券商发布数据。\r\n详情 见公告。", "速览",
         "", "", "券商公告速览：多家券商发布数据。\r\n详情 见公告。", false},
        {"a closing bracket first: the text whole", ")后面的正文\r\n第二行", "标题", "", "", ")后面的正文\r\n第二行", false},
        {"no opening bracket: no time, the body after it", "收盘)两市震荡\r\n沪指收涨", "收盘", "收盘", "",
         "两市震荡\r\n沪指收涨", true},
        {"the opening bracket after the closing one: no time", "早盘)资金流入(北向", "资金", "资金", "", "资金流入(北向",
         true},
        {"the title mark without a line end keeps what follows the bracket", "(09:15)标题:只有标题", "只有标题",
         "只有标题", "09:15", "标题:只有标题", true},
        {"the title mark with the opening bracket after it", "标题)标题:正文(附注\r\n第二行", "题", "题", "",
         "\n第二行", true},
        {"an empty text", "", "空", "", "", "", false},
    };
    for (const SliceCase& c : cases) {
        SCOPED_TRACE(c.name);
        const infodialog::NewsParts parts = infodialog::SliceNewsText(c.text, c.title);
        EXPECT_EQ(parts.heading, c.heading);
        // The time is what stands between "(" and ")", and is empty when no "(" comes before the
        // ")".
        EXPECT_EQ(parts.time, c.time);
        EXPECT_EQ(parts.body, c.body);
        // True where a closing bracket stands after the first character. In the other cases the
        // text passes whole, and the page leaves its line ends and spaces alone.
        EXPECT_EQ(parts.keepLayout, c.keepLayout);
    }
}

// The values are escaped first, then real spaces become "&nbsp;" and real line ends "<BR>". In the
// other order the page's own markup would be escaped along with the text. So "&lt;BR&gt; <BR>"
// with a line end becomes "&amp;lt;BR&amp;gt;&nbsp;&lt;BR&gt;<BR>", of which only the last is a
// break.
TEST(InfoContentDialogPageTest, ThePageEscapesEveryValueBeforeItsOwnMarkup) {
    struct Case {
        const char* name;
        // Filled in the order heading, time, body, keepLayout.
        infodialog::NewsParts parts;
        std::vector<std::string> present;
        std::vector<std::string> absent;
    };
    // The slot case guards the filling itself: a heading that reads "[-bodyInfo-]" must stay as
    // that text and not receive the body. The last case has empty values, so what it finds belongs
    // to the page itself, which has no script of its own.
    const Case cases[] = {
        {"line ends and spaces of a laid-out body",
         {"标题", "09:30", "第一段 正文\r\n第二段", true},
         {"<div class=\"info_ti\">标题</div>", "<span class=\"yellow\">09:30</span>",
          "<div class=\"info_text\">第一段&nbsp;正文<BR>第二段</div>"},
         {"第一段 正文"}},
        {"a body as it stands keeps its line ends and spaces",
         {"", "", "一行 文字\r\n第二行", false},
         {"<div class=\"info_text\">一行 文字\r\n第二行</div>"},
         {"一行&nbsp;文字"}},
        {"markup in every value is text",
         {"<b>头</b>&", "<i>时</i>", "<script>alert('x')</script> & <img src=x onerror=alert(1)>", true},
         {"&lt;b&gt;头&lt;/b&gt;&amp;", "&lt;i&gt;时&lt;/i&gt;", "&lt;script&gt;alert(&#39;x&#39;)&lt;/script&gt;&nbsp;&amp;&nbsp;"},
         {"<script>", "<b>头", "<i>时", "<img src=x"}},
        {"escaped breaks stay text, only real line ends break",
         {"", "", "&lt;BR&gt; <BR>\r\n", true},
         {"&amp;lt;BR&amp;gt;&nbsp;&lt;BR&gt;<BR>"},
         {}},
        {"a value naming a slot is not filled again",
         {"[-bodyInfo-]", "", "正文", true},
         {"<div class=\"info_ti\">[-bodyInfo-]</div>"},
         {}},
        {"the page's own parts",
         {"", "", "", true},
         {"<link href=\"style.css\"", "<img src=\"logo.gif\" />", "重要声明及风险提示：", "&nbsp;&nbsp;&nbsp;&nbsp;",
          "<title>无标题文档</title>", "charset=gb2312"},
         {"<script"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string page = infodialog::NewsPageHTML(c.parts);
        for (const std::string& piece : c.present) EXPECT_NE(page.find(piece), std::string::npos) << piece;
        // Searched in the whole page, so a piece that turned up raw in another place than its own
        // slot would fail too.
        for (const std::string& piece : c.absent) EXPECT_EQ(page.find(piece), std::string::npos) << piece;
    }
}
