/*
 * Builds two text pages, a title list and single items, from one fixed table, and lets a test
 * spoil their next answers. stockWebAnswer splits the target into path and query, takes any
 * waiting mishap, and only then checks the query and builds the page. Mishaps wait in one queue
 * per page kind, so spoiling the list leaves the item page alone.
 */
#include "StockWebPages.h"

#include <algorithm>
#include <utility>

namespace testserver {

void WebControls::failNext(const std::string& kind, int status) {
    Mishap m;
    m.status = status;
    m_next[kind].push_back(m);
}

void WebControls::stallNext(const std::string& kind) {
    Mishap m;
    m.stall = true;
    m_next[kind].push_back(m);
}

// Mishaps of a kind leave in the order they were added. With none waiting the result is a default
// Mishap, status 0 and no stall, which the caller reads as "answer normally".
WebControls::Mishap WebControls::take(const std::string& kind) {
    auto it = m_next.find(kind);
    if (it == m_next.end() || it->second.empty()) return {};
    Mishap m = it->second.front();
    it->second.erase(it->second.begin());
    return m;
}

namespace web {

namespace {

std::string webPiece(const std::string& id, const std::string& date, const std::string& title) {
    return "{$" + id + "^!@" + date + "&#" + title + "$}";
}

// The value of a query key; none when the query does not hold it.
std::optional<std::string> queryStringValue(const std::string& query, const std::string& key) {
    // In "a=1&catid=14" the first pass compares "a" and moves from to 4; the second finds "catid"
    // and returns "14". The first matching key wins, and values are not percent-decoded.
    std::size_t from = 0;
    while (from <= query.size()) {
        const std::size_t amp = query.find('&', from);
        const std::string pair = query.substr(from, amp == std::string::npos ? std::string::npos : amp - from);
        const std::size_t equals = pair.find('=');
        // A key without "=" gives an empty string, which callers can tell from an absent key.
        if (pair.substr(0, equals) == key) return equals == std::string::npos ? std::string() : pair.substr(equals + 1);
        if (amp == std::string::npos) break;
        from = amp + 1;
    }
    return std::nullopt;
}

WebAnswer statusPage(int status, const char* reason) {
    WebAnswer page;
    page.status = status;
    page.reason = reason;
    page.body = "<!DOCTYPE html><html><head><title>" + std::to_string(status) + "</title></head><body>" +
                std::to_string(status) + "</body></html>";
    return page;
}

WebAnswer textPage(std::string body) {
    WebAnswer page;
    page.contentType = "text/plain; charset=utf-8";
    page.body = std::move(body);
    return page;
}

}  // namespace

const std::vector<StockWebItem>& stockWebItems() {
    static const std::vector<StockWebItem> items = {
        {"2051", "2026-12-15", "朔禾早报：市场震荡上行",
         "朔禾早报\r\n一、隔夜外盘小幅收涨。\r\n二、今日关注通胀数据公布。\r\n三、两只新股可申购。"},
        {"2050", "2026-12-14", "周末要闻汇总", "周末要闻\r\n监管层发布多项新规。\r\n多家公司披露回购计划。"},
        {"2049", "2026-12-13", "<b>标记</b> & 符号测试",
         "<script>alert('x')</script> & <b>粗体</b> &amp; \"引号\"\r\n<img src=x onerror=alert(2)>第二行"},
        {"2048", "2026-12-12", "行业轮动观察", "行业轮动观察\r\n本周资金流向科技与消费板块。"},
        {"2047", "2026-12-11", "", "这条资讯没有标题。"},
    };
    return items;
}

std::string titlesBody() {
    std::string body;
    for (const StockWebItem& item : stockWebItems()) {
        if (item.id == "2048") {
            // Two pieces the client must leave out: an id that is not digits
            // and a piece without the title mark.
            body += webPiece("../2048?x=1", "2026-12-12", "编号异常的资讯") + "|";
            body += "{$2046^!@2026-12-10 缺少标题标记$}|";
        }
        body += webPiece(item.id, item.date, item.title) + "|";
    }
    // Every piece ends with "|", so the last one goes. The table must not be empty, as pop_back
    // needs a character.
    body.pop_back();
    return body;
}

std::optional<std::string> infosBody(const std::string& id) {
    for (const StockWebItem& item : stockWebItems())
        if (item.id == id) return "{$" + item.text + "$}";
    return std::nullopt;
}

std::optional<WebAnswer> stockWebAnswer(const std::string& target, WebControls* controls) {
    const std::size_t mark = target.find('?');
    // npos is the largest size_t, so min picks whichever mark comes first, or the whole target
    // without either. "/infos.php?itemid=2051" is cut at 10.
    const std::string path = target.substr(0, std::min(mark, target.find('#')));
    const std::string query = mark == std::string::npos ? std::string() : target.substr(mark + 1);
    const bool titles = path == kTitlesPath;
    if (!titles && path != kInfosPath) return std::nullopt;
    if (controls) {
        // Taken before the query is checked, so a request that would get 400 or 404 uses up the
        // mishap too.
        const WebControls::Mishap mishap = controls->take(titles ? kTitlesKind : kInfosKind);
        if (mishap.stall) {
            WebAnswer never;
            never.stall = true;
            return never;
        }
        if (mishap.status) {
            WebAnswer failed = statusPage(mishap.status, "Scripted");
            failed.body.clear();
            return failed;
        }
    }
    if (titles) {
        // An absent catid compares unequal as well and gets 404.
        if (queryStringValue(query, "catid") != std::optional<std::string>(kCatId)) return statusPage(404, "Not Found");
        return textPage(titlesBody());
    }
    const std::optional<std::string> id = queryStringValue(query, "itemid");
    // The digits are checked before the lookup: "../2048" gets 400, "9999" gets 404.
    if (!id || id->empty() || id->find_first_not_of("0123456789") != std::string::npos)
        return statusPage(400, "Bad Request");
    const std::optional<std::string> body = infosBody(*id);
    if (!body) return statusPage(404, "Not Found");
    return textPage(*body);
}

}  // namespace web

}  // namespace testserver
