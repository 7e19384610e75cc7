#pragma once
// The HTML article page of the quote panels' information lists: the page
// text with its three slots, and the page made from an article reply's
// text. Everything taken from the server (texts, titles, messages) enters
// the page HTML-escaped; line ends become breaks only after that.
#include <cstddef>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

class QMBCJyDataParse;

namespace infocontent {

inline constexpr std::string_view kArticleTemplate =
    "<html><head><meta name=viewport content=width=320 /></head><body><h2 align=center><font color=#C7C7C7 "
    "size=5>[-headInfo-]</font></h2><p><h3 align=right><font color=#696969>[-timeInfo-]</font></h3><font "
    "color=#C7C7C7 size=4>[-bodyInfo-]</font></body></html>";
// The head of an error page.
inline constexpr std::string_view kErrorHead = "温馨提示";

// One place of a page ("[-name-]") and what goes there.
struct PageSlot {
    std::string_view name;
    std::string_view value;
};

// The page with the named slots filled in one pass over the page itself,
// so a value that holds a slot's name is never filled in turn. The values
// go in as given; an unknown "[-" stays.
std::string FillPageSlots(std::string_view page, std::initializer_list<PageSlot> slots);

// The page with its three slots filled (FillPageSlots).
std::string FillSlots(std::string_view page, std::string_view head, std::string_view time, std::string_view body);

// The text HTML-escaped, then each "\r\n" made lineBreak: only the breaks
// made here are markup.
std::string EscapedLines(std::string_view text, std::string_view lineBreak);
// The text without its first n UTF-8 characters.
std::string_view WithoutLeadingChars(std::string_view text, std::size_t n);
// The text strictly between the positions open and close (a "(" and a
// ")"); empty when either is missing or the "(" does not come first.
std::string_view TextBetween(std::string_view text, std::size_t open, std::size_t close);

// The page of an error reply's message (UTF-8).
std::string ErrorPage(std::string_view page, std::string_view message);

// The page of an article text T (UTF-8). chosenTitle: the title of the
// list entry being shown, or nullptr when the shown row lies outside the
// list (a text in the "(date)标题:" form then gives no page). pageTitle: the
// page's own title, the head of a text "(date)body". std::nullopt: nothing
// to show.
std::optional<std::string> ArticlePage(std::string_view page, std::string_view text, const std::string* chosenTitle,
                                       std::string_view pageTitle);

// The reply's "ErrorMessage" decoded from GBK; "" when missing; what does
// not decode shows as U+FFFD.
std::string ReplyErrorMessage(const QMBCJyDataParse& reply);

}  // namespace infocontent
