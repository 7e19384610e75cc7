#pragma once
// The stock page's web lists on the web-page server: "/titles.php?catid=14"
// lists the items as "{$" id "^!@" date "&#" title "$}" joined by "|"
// (UTF-8), "/infos.php?itemid=" and the digits of an id answers the item's
// text as "{$" text "$}". The list holds, besides the good items, one with
// an empty title, one whose id is not digits and one piece without "&#";
// one item's text is full of markup. Another catid, an unknown item or a
// path of its own: 404; an itemid that is not digits, or none: 400. A test
// can make the next answer of a page fail with a status or never come.
// Test data of the loopback server only.
#include "TestServer.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace testserver {

namespace web {

inline constexpr char kTitlesPath[] = "/titles.php";
inline constexpr char kInfosPath[] = "/infos.php";
inline constexpr char kCatId[] = "14";
// The kinds of WebControls.
inline constexpr char kTitlesKind[] = "titles";
inline constexpr char kInfosKind[] = "infos";

struct StockWebItem {
    std::string id;
    std::string date;
    std::string title;
    std::string text;  // lines ended by CR LF
};
// The good items in list order.
const std::vector<StockWebItem>& stockWebItems();
// The list page's body.
std::string titlesBody();
// An item's body; none for an unknown id.
std::optional<std::string> infosBody(const std::string& id);

}  // namespace web

// What a test makes the next answer of a page kind be instead.
class WebControls {
public:
    // The next answer of the kind has this status and an empty body.
    void failNext(const std::string& kind, int status);
    // The next GET of the kind is recorded and never answered.
    void stallNext(const std::string& kind);

    struct Mishap {
        int status = 0;  // 0: none
        bool stall = false;
    };
    // The first mishap waiting for the kind, taken away.
    Mishap take(const std::string& kind);

private:
    std::map<std::string, std::vector<Mishap>> m_next;
};

namespace web {
// The answer to a GET of the stock pages' target (path and query); none
// for a path that is not theirs.
std::optional<WebAnswer> stockWebAnswer(const std::string& target, WebControls* controls);
}  // namespace web

}  // namespace testserver
