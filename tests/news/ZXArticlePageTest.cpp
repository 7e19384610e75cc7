// The article text page of the news centre: where the server's text, the
// time and the head land in the built-in page, and that nothing taken from
// the server or the lists can add markup to it.
#include "comm/CommNotifyInfo.h"
#include "comm/QMBCJyDataParse.h"
#include "news/QMBZXArticlePage.h"
#include "platform/TextCodec.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

// What the page shows in its three places, cut out of the page by the
// markup around them (a value that could close that markup would cut short).
struct ArticleSlots {
    // Each field holds the escaped markup exactly as it stands in the page, so expected values are
    // written with "&lt;" and "&nbsp;", not with the characters a reader would see.
    std::string head;
    std::string time;
    std::string body;
};

// Takes the first open markup and the nearest close after it. When either is absent the result is
// a "<missing ...>" or "<unclosed ...>" text instead of an exception, so the comparison that fails
// prints which markup was lost. An empty place gives an empty string.
std::string slotText(const std::string& page, const std::string& open, const std::string& close) {
    const std::size_t from = page.find(open);
    if (from == std::string::npos) return "<missing " + open + ">";
    const std::size_t start = from + open.size();
    const std::size_t to = page.find(close, start);
    if (to == std::string::npos) return "<unclosed " + open + ">";
    return page.substr(start, to - start);
}

// The openings must match the page to the byte. The time's one begins with its label because the
// disclaimer's heading sits in a "yellow" span too, and the body's one swallows the four spaces
// the page puts before the text, so they never show up in the expected bodies.
ArticleSlots slotsOf(const std::string& page) {
    return {slotText(page, "<div class=\"info_ti\">", "</div>"),
            slotText(page, "发布时间：<span class=\"yellow\">", "</span>"),
            slotText(page, "<div class=\"info_text\">    ", "</div>")};
}

// Counts without overlap: the search resumes after the whole piece, so eight "&nbsp;" in a row
// hold a group of four twice. The piece must not be empty, since an empty one is found again at
// the same position and the loop would not end.
std::size_t piecesIn(const std::string& text, const std::string& piece) {
    std::size_t n = 0;
    for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + piece.size())) ++n;
    return n;
}

// The page with nothing in its places: every "<" of a filled page beyond
// these and the line breaks of the body would be markup the text brought.
std::string emptyPage() { return zxarticle::ArticlePageHTML("", nullptr, "").value(); }

// The bytes come in by value because the record is built from a writable pointer into them; this
// copy lives until NewExecute has returned. The length is passed separately.
void parseArticleReplyBytes(QMBCJyDataParse& parser, std::string bytes) {
    CommNotifyInfo info = CommReceivedRecord(bytes.data(), static_cast<std::int32_t>(bytes.size()));
    parser.NewExecute(&info);
}

const std::string kPageTitle = "资讯中心--实时资讯";

}  // namespace

TEST(ZXArticlePage, TextsLandInTheirPlacesByTheirForm) {
    struct Row {
        const char* name;
        std::string text;
        std::optional<std::string> selectedTitle;
        std::string head, time, body;
    };
    // The bracket with its date is exactly seven characters (eleven bytes in UTF-8), so cutting
    // seven characters leaves "行情点评" as the head.
    const std::string seven = "【05-06】行情点评";
    // Three forms are told apart. "标题:" right after the first ")" makes a text titled: its head
    // comes from the selected title and its body starts after the first CRLF. Any other text with
    // a ")" beyond the first byte is plain: page title as head, body after that ")". With no ")",
    // or a plain text starting with it, the whole text becomes the body with head and time empty;
    // it is still escaped, but spaces and line ends stay as they are.
    const Row rows[] = {
        {"titled: head from the list, body after the first line",
         "(2026-05-06 10:30)标题:行情点评\r\n第一段 内容\r\n第二段", seven, "行情点评", "2026-05-06 10:30",
         "第一段&nbsp;内容<BR>第二段"},
        {"titled: a title without the bracket stays whole", "(10:30)标题:x\r\n正文", std::string("行情点评"),
         "行情点评", "10:30", "正文"},
        {"titled: a six-character bracket loses the title's first character too", "(10:30)标题:x\r\n正文",
         std::string("【0506】行情点评"), "情点评", "10:30", "正文"},
        {"titled: seven characters, not seven bytes", "(10:30)标题:x\r\n正文", std::string("【2026年5月】研究"),
         "月】研究", "10:30", "正文"},
        {"titled: a bracketed title shorter than seven characters leaves no head", "(10:30)标题:x\r\n正文",
         std::string("【短讯】"), "", "10:30", "正文"},
        {"titled without a line end: the whole text is the body", "(10:30)标题:无换行 文本", seven, "行情点评",
         "10:30", "(10:30)标题:无换行&nbsp;文本"},
        {"titled right at the start", ")标题:x\r\n正文", seven, "行情点评", "", "正文"},
        {"plain: page title, time, body after the first )", "(2026-05-06)正文 一\r\n正文二", std::nullopt, kPageTitle,
         "2026-05-06", "正文&nbsp;一<BR>正文二"},
        {"plain without a line end", "(09:00)一行  两个空格", std::nullopt, kPageTitle, "09:00",
         "一行&nbsp;&nbsp;两个空格"},
        {"plain: lone CR or LF is no line end", "(t)a\nb\rc", std::nullopt, kPageTitle, "t", "a\nb\rc"},
        {"no ) at all: whole text, unconverted", "无括号 文本\r\n第二行(注", std::nullopt, "", "",
         "无括号 文本\r\n第二行(注"},
        {") first: whole text, unconverted", ")开头 文本\r\n", std::nullopt, "", "", ")开头 文本\r\n"},
        {") before (: no time", "abc)正文(注)", std::nullopt, kPageTitle, "", "正文(注)"},
        {"the mark needs all seven bytes", "(时)标题", std::nullopt, kPageTitle, "时", "标题"},
        {"a full-width colon is not the mark", "(时)标题：全角", std::nullopt, kPageTitle, "时", "标题：全角"},
        {"hostile body", "(t)<script>alert(1)</script></p>&\"'", std::nullopt, kPageTitle, "t",
         "&lt;script&gt;alert(1)&lt;/script&gt;&lt;/p&gt;&amp;&quot;&#39;"},
        {"hostile time", "(</span><b onclick=\"x\">)正文", std::nullopt, kPageTitle,
         "&lt;/span&gt;&lt;b onclick=&quot;x&quot;&gt;", "正文"},
        {"hostile title", "(t)标题:x\r\n</div>正文", std::string("<i>'a'</i>&[-bodyInfo-]"),
         "&lt;i&gt;&#39;a&#39;&lt;/i&gt;&amp;[-bodyInfo-]", "t", "&lt;/div&gt;正文"},
        {"hostile text without )", "<script>x</script>&</div>", std::nullopt, "", "",
         "&lt;script&gt;x&lt;/script&gt;&amp;&lt;/div&gt;"},
        {"slot names in the text stay text", "([-bodyInfo-])[-headInfo-] [-stypecss-]", std::nullopt, kPageTitle,
         "[-bodyInfo-]", "[-headInfo-]&nbsp;[-stypecss-]"},
    };
    // Stays the same for all rows, as it counts only the page's own tags. The first row's body has
    // one "<BR>", so that page must hold exactly one "<" more than this.
    const std::size_t emptyMarkup = piecesIn(emptyPage(), "<");
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // An absent title becomes a null pointer, the form in which the page builder is told that
        // no article is selected. The pointer refers into the row, which outlives the call.
        const std::string* title = row.selectedTitle ? &*row.selectedTitle : nullptr;
        const std::optional<std::string> page = zxarticle::ArticlePageHTML(row.text, title, kPageTitle);
        // Fatal on purpose: the page is dereferenced next, which an empty optional does not allow.
        ASSERT_TRUE(page.has_value());
        const ArticleSlots got = slotsOf(*page);
        EXPECT_EQ(got.head, row.head);
        EXPECT_EQ(got.time, row.time);
        EXPECT_EQ(got.body, row.body);
        // Only the line breaks made of the text's line ends are new markup.
        EXPECT_EQ(piecesIn(*page, "<"), emptyMarkup + piecesIn(row.body, "<BR>"));
        // In the row with slot names as text, the time brings one "[-" and the body two, so the
        // page must hold three. A place left unfilled, or a name inside a value filled in by a
        // later replacement, would change that count.
        EXPECT_EQ(piecesIn(*page, "[-"), piecesIn(got.head + got.time + got.body, "[-")) << "every slot filled, once";
    }
}

// A titled text has no head of its own to fall back on, so a null title yields an empty optional.
// The other forms never look at the title and still give a page.
TEST(ZXArticlePage, ATitledTextWithoutASelectedArticleGivesNoPage) {
    struct Row {
        const char* text;
        bool page;
    };
    // The second row has neither a time nor a line end and is refused all the same: the mark after
    // the ")" decides, not how the rest of the text splits.
    const Row rows[] = {
        {"(10:30)标题:行情\r\n正文", false},
        {")标题:行情", false},
        {"(10:30)正文", true},
        {"无括号", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(zxarticle::ArticlePageHTML(row.text, nullptr, kPageTitle).has_value(), row.page);
    }
}

TEST(ZXArticlePage, ThePageIsTheBuiltInDocument) {
    // The plain form is used because it needs no selected title; its time "t" turns up again in
    // one of the pieces below.
    const std::string page = zxarticle::ArticlePageHTML("(t)正文", nullptr, kPageTitle).value();
    const char* const pieces[] = {
        "<html xmlns=\"http://www.w3.org/1999/xhtml\">",
        "content=\"text/html; charset=gb2312\"",
        "<title>无标题文档</title>",
        "<link href=\"style01.css\" rel=\"stylesheet\" type=\"text/css\" />",
        "<div class=\"info_box\">",
        "<table width=\"99%\" border=\"0\" cellspacing=\"0\" cellpadding=\"0\">",
        "<td width=\"50\"><img src=\"logo.gif\" /></td><td class=\"info_time\">发布时间：<span class=\"yellow\">t</span>",
        "<div class=\"info_state\"><span class=\"yellow\"><b>重要声明及风险提示：</b></span><br />",
    };
    for (const char* piece : pieces) EXPECT_NE(page.find(piece), std::string::npos) << piece;
    // If the heading or the closing tag were gone, this would hold slotText's marker text and the
    // counts below would fail with 0 instead of 7.
    const std::string disclaimer = slotText(page, "重要声明及风险提示：</b></span><br />", "</div>");
    EXPECT_EQ(piecesIn(disclaimer, "&nbsp;&nbsp;&nbsp;&nbsp;"), 7u);
    EXPECT_EQ(piecesIn(disclaimer, "<br />"), 7u);
    EXPECT_NE(disclaimer.find("朔禾证券"), std::string::npos);
    EXPECT_EQ(page.find("[-stypecss-]"), std::string::npos);
    EXPECT_EQ(piecesIn(page, "<script"), 0u);
}

TEST(ZXArticlePage, TheReplysGridSectionIsReadAsGbk) {
    struct Row {
        const char* name;
        std::string reply;
        std::string text;
    };
    // The literals here are UTF-8 while the reply carries GBK, so the text is converted first;
    // GB18030 contains GBK. The closing CRLF belongs to the section and has to come back too.
    const std::string gbkText = platform::utf8ToGb18030("(2026-05-06 10:30)标题:早评\r\n第一段 正文|有竖线\r\n").value();
    // A missing and an empty section both read as an empty string. In the last row 0x81 opens a
    // two-byte character but 0x20 cannot complete it, so just the first byte is replaced and the
    // space survives. That literal is split before "cd" because a hex escape would otherwise take
    // in the c and d as further digits.
    const Row rows[] = {
        {"the whole section, line ends and bars included",
         "Action=80\r\nIphoneKey=7\r\nErrorNo=0\r\n<GRID0>" + gbkText + "</GRID0>\r\n",
         "(2026-05-06 10:30)标题:早评\r\n第一段 正文|有竖线\r\n"},
        {"no section", "Action=80\r\nIphoneKey=7\r\nErrorNo=0\r\n", ""},
        {"an empty section", "Action=80\r\nIphoneKey=7\r\n<GRID0></GRID0>\r\n", ""},
        {"a byte that is not GBK shows as a replacement, the rest kept",
         "Action=80\r\nIphoneKey=7\r\n<GRID0>ab\x81\x20" "cd</GRID0>\r\n", "ab\uFFFD cd"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A new parser for each row, so a row without a section cannot pass or fail on what an
        // earlier reply left behind.
        QMBCJyDataParse parser;
        parseArticleReplyBytes(parser, row.reply);
        EXPECT_EQ(zxarticle::ReplyGridText(parser), row.text);
    }
}
