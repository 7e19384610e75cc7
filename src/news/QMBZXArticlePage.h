#pragma once
// The article text pages of the news centres: the text of an article
// reply laid into the built-in page, and the folder the page is loaded from.
#include <optional>
#include <string>
#include <string_view>

class QMBCJyDataParse;

namespace zxarticle {

// The raw text of the reply's grid section, decoded from GBK to UTF-8 ("" when none; what does not
// decode shows as U+FFFD).
std::string ReplyGridText(const QMBCJyDataParse& reply);

// The article page for the text T (UTF-8). selectedTitle: the selected article's title, or nullptr when the
// selected row is outside the list (then the "标题:" case gives no page: std::nullopt). pageTitle: the page
// name + "--" + the first-level title.
// Everything taken from T and the titles enters the page HTML-escaped.
std::optional<std::string> ArticlePageHTML(std::string_view text, const std::string* selectedTitle,
                                           const std::string& pageTitle);

// The plain news centre's article page for the text T, the same three cases
// in a page of its own: the "标题:" body has its lines joined by "</p><p>",
// the timed body by "<BR>", the untimed body stays as it is. Everything
// taken from T and the titles enters the page HTML-escaped, before the line
// ends become markup.
std::optional<std::string> PlainArticlePageHTML(std::string_view text, const std::string* selectedTitle,
                                                const std::string& pageTitle);

// The base address the page is loaded with, ending in "/": under it the application's own URL scheme
// serves the bundle's "style01.css" and "logo.gif" and nothing else (the content pane's pages may not
// read local files, a file base included).
std::string ArticleBaseURL();

// The file URL of a local path: letters, digits, "-._~" and "/" stay, every
// other byte is written %XX, so that "#", "?" and "%" in a file name stay part of it.
std::string FileURL(const std::string& path);

}  // namespace zxarticle
