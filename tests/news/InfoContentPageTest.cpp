// The HTML article page of the quote panels' information lists: which
// head, time and body each form of article text gives, everything from the
// server escaped before its line ends become breaks, and the error page.
#include "news/InfoContentPage.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

// A page whose slots are easy to read back.
constexpr std::string_view kProbe = "H[-headInfo-]|T[-timeInfo-]|B[-bodyInfo-][-other-]";

// Builds the page expected from kProbe once its three slots are filled. The trailing "[-other-]"
// is kept because the page code fills just the slots it knows. The literal pieces here must match
// kProbe, or every case fails.
std::string probe(const std::string& head, const std::string& time, const std::string& body) {
    return "H" + head + "|T" + time + "|B" + body + "[-other-]";
}

}  // namespace

TEST(InfoContentPageTest, EachFormOfArticleTextFillsHeadTimeAndBodyEscaped) {
    struct Case {
        const char* name;
        std::string text;
        std::optional<std::string> chosen;  // none: the shown row is outside the list
        std::optional<std::string> page;    // none: nothing shown
    };
    // In the first row the body starts at the "\n" of the line that holds the title, so the "\r"
    // before it is gone and later line ends turn into "</p><p>". The dated form without a title
    // uses "<BR>" instead, and a text without ")" keeps its "\r\n". Chinese characters take three
    // bytes in UTF-8, so seven bytes stop one byte into the third.
    const Case cases[] = {
        {"dated and titled: the head is the chosen entry's, less a bracketed prefix",
         "(2026-12-15 09:15)标题:X\r\n<b>a</b> & b\r\nline2", "【12-15】新闻",
         probe("新闻", "2026-12-15 09:15", "\n&lt;b&gt;a&lt;/b&gt; &amp; b</p><p>line2")},
        {"dated and titled: a hostile entry title is escaped", "(09:15)标题:X\r\nbody", "<img src=x onerror=f()>",
         probe("&lt;img src=x onerror=f()&gt;", "09:15", "\nbody")},
        {"dated and titled, the shown row outside the list", "(09:15)标题:X\r\nbody", std::nullopt, std::nullopt},
        {"no ')': seven ASCII characters head, the whole text the body", "ABCDEFGHIJ<script>\r\nx", "unused",
         probe("ABCDEFG", "", "ABCDEFGHIJ&lt;script&gt;\r\nx")},
        {"')' first: the seven bytes after it", ")abcdefgh&", "unused", probe("abcdefg", "", ")abcdefgh&amp;")},
        {"no ')', seven bytes ending inside a character: no head", "新闻快讯正文", "unused",
         probe("", "", "新闻快讯正文")},
        {"a short text without ')'", "AB", "unused", probe("AB", "", "AB")},
        {"dated: the page title heads, line ends become breaks after escaping",
         "(09:30)<script>alert(1)</script>\r\n第二行 & 'q'", "unused",
         probe("资讯", "09:30", "&lt;script&gt;alert(1)&lt;/script&gt;<BR>第二行 &amp; &#39;q&#39;")},
        {"')' before '(': no time", "abc)def(x", "unused", probe("资讯", "", "def(x")},
        {"slot names in the text stay text", "(t)[-bodyInfo-][-headInfo-]", "unused",
         probe("资讯", "t", "[-bodyInfo-][-headInfo-]")},
        {"an empty text", "", "unused", probe("", "", "")},
    };
    for (const Case& c : cases) {
        // A null pointer stands for a shown row outside the list, which is different from an entry
        // with an empty title.
        const std::string* chosen = c.chosen ? &*c.chosen : nullptr;
        const std::optional<std::string> page = infocontent::ArticlePage(kProbe, c.text, chosen, "资讯");
        EXPECT_EQ(page, c.page) << c.name;
    }
}

TEST(InfoContentPageTest, AnErrorPageHeadsItsEscapedMessage) {
    // The time slot is filled with nothing, yet the "[-timeInfo-]" inside the message survives, so
    // inserted text must not be searched for slots again.
    EXPECT_EQ(infocontent::ErrorPage(kProbe, "<b>失败</b> & [-timeInfo-]"),
              probe("温馨提示", "", "&lt;b&gt;失败&lt;/b&gt; &amp; [-timeInfo-]"));
    // With an empty message, a "[-" left in the real template could come only from a slot that
    // nobody fills.
    const std::string page = infocontent::ErrorPage(infocontent::kArticleTemplate, "");
    EXPECT_EQ(page.find("[-"), std::string::npos) << page;
    EXPECT_NE(page.find(">温馨提示</font>"), std::string::npos) << page;
    EXPECT_EQ(infocontent::FillSlots("", "a", "b", "c"), "") << "a missing page text stays empty";
}
