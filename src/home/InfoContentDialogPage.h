#pragma once
// The article page of the home page's information dialog: a news text of
// the information server (decoded to UTF-8) cut into heading, time and body
// and laid into the dialog's own page, and the address the page is loaded
// from, under which only its style sheet and logo are served.
//
// Cutting: with "标题:" right after the first ")" the heading is the
// dialog's title (a title opening with "【" loses its first seven
// characters), the time lies between "(" and ")", and the body starts on the
// second line; with no ")", or ")" first, the whole text is the body, as it
// stands; otherwise the heading is the title, the time lies between "(" and
// ")", and the body is what follows ")". The time is taken only when a "("
// comes before the ")"; a titled text without a line end keeps all that
// follows ")" as its body. Everything from the server and the title enters
// the page HTML-escaped; line ends and spaces become markup only after that.
#include <string>
#include <string_view>

namespace infodialog {

struct NewsParts {
    std::string heading;  // plain text
    std::string time;     // plain text
    std::string body;     // plain text
    // The body's line ends become "<BR>" and its spaces "&nbsp;".
    bool keepLayout = false;
};

NewsParts SliceNewsText(std::string_view text, std::string_view title);

// The dialog's page for the parts, every value escaped.
std::string NewsPageHTML(const NewsParts& parts);

// The base address of the page, ending in "/": the application's own scheme
// serves the bundle's "style.css" and "logo.gif" under it, nothing else.
std::string NewsPageBaseURL();

}  // namespace infodialog
