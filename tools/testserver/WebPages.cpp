/*
 * Answers web requests with fixed test pages held in memory. installWebPages() registers a handler
 * that passes each request's target to answer(), which asks the stock pages first, then the firm
 * pages, then compares the path with the fund page and the table here, and falls back to a 404.
 * The handler and the caller share one WebControls object, so the caller can reach the controls
 * that the handler passes on.
 */
#include "WebPages.h"

#include "FirmPages.h"

#include <optional>

namespace testserver {

namespace web {

namespace {

// The body of each page after its heading; links are relative.
struct PageBody {
    const char* path;
    const char* title;
    // Inserted without escaping, so it must already be valid HTML.
    const char* body;
};

// Both pages() and answer() read this table, so a page added here is listed and served.
const PageBody kPageBodies[] = {
    {"/webinfo/company.html", "公司新闻",
     "<p>本公司网上营业厅升级完成，交易时段内服务不中断。</p>"
     "<ul><li><a id=\"next\" href=\"company-2.html\">公司新闻（二）</a></li>"
     "<li><a id=\"market\" href=\"market.html\">市场快讯</a></li>"
     "<li><a id=\"window\" href=\"school.html\" target=\"_blank\">投资者教育（新窗口）</a></li>"
     "<li><a id=\"phone\" href=\"tel:4000000000\">客服电话</a></li></ul>"},
    {"/webinfo/company-2.html", "公司新闻（二）",
     "<p>营业部周六照常提供开户咨询。</p><p><a id=\"back\" href=\"company.html\">返回公司新闻</a></p>"},
    {"/webinfo/market.html", "市场快讯",
     "<p>沪深两市今日小幅高开，成交量较上一交易日略有放大。</p>"
     "<p><a id=\"company\" href=\"company.html\">公司新闻</a></p>"},
    {"/webinfo/school.html", "投资者教育",
     "<p>分散投资，理性看待市场波动。</p><p><a id=\"company\" href=\"company.html\">公司新闻</a></p>"},
    {kAdPage, "广告",
     "<div style=\"background:#b22222;color:#fff;padding:24px;font-size:32px\">"
     "QMB证券 · 新客户开户享优惠佣金 <a id=\"open\" style=\"color:#fff\" href=\"company.html\">详情</a></div>"},
    {kSitePage, "朔禾网站",
     "<p>欢迎访问朔禾网站：开户指南、营业网点与客户服务。</p>"
     "<ul><li><a id=\"branches\" href=\"branches.html\">营业网点</a></li>"
     "<li><a id=\"phone\" href=\"tel:4000000000\">客服电话</a></li></ul>"},
    {"/site/branches.html", "营业网点",
     "<p>上海、深圳、北京营业部周一至周五 9:00–17:00 办理业务。</p>"
     "<p><a id=\"home\" href=\"index.html\">返回首页</a></p>"},
};

// The advertisement is a banner without a heading.
std::string pageHtml(const PageBody& page) {
    // The std::string makes this a comparison of characters, not of pointers.
    const bool banner = std::string(page.path) == kAdPage;
    return std::string("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>") + page.title +
           "</title></head><body style=\"font-size:24px" + (banner ? ";margin:0" : "") + "\">" +
           (banner ? "" : std::string("<h1>") + page.title + "</h1>") + page.body + "</body></html>";
}

}  // namespace

const std::vector<PageEntry>& pages() {
    // Built on the first call and kept for the program's life, so the returned reference stays
    // valid.
    static const std::vector<PageEntry> all = [] {
        std::vector<PageEntry> out;
        for (const PageBody& page : kPageBodies) out.push_back({page.path, page.title});
        return out;
    }();
    return all;
}

std::string fundPageHtml() {
    return std::string("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>") + kFundPageTitle +
           "</title></head><body style=\"background:#fff8ec;font-family:sans-serif\"><h2>" + kFundPageTitle +
           "</h2><table border=1 cellpadding=4><tr><th>基金代码</th><th>基金名称</th><th>净值</th></tr>"
           "<tr><td>510050</td><td>岚舟稳健增长</td><td>1.2345</td></tr>"
           "<tr><td>161005</td><td>朔禾价值精选</td><td>2.0871</td></tr></table></body></html>";
}

WebAnswer answer(const std::string& target, WebControls* controls) {
    // Gets the whole target with its query, which is cut off only further down.
    if (std::optional<WebAnswer> stock = stockWebAnswer(target, controls)) return *stock;
    if (std::optional<std::string> firm = firmPage(target)) {
        WebAnswer found;
        found.body = *firm;
        return found;
    }
    // A target such as /webinfo/market.html?a=1#top becomes /webinfo/market.html; without either
    // mark find_first_of() gives npos and the whole target stays.
    const std::string path = target.substr(0, target.find_first_of("?#"));
    if (path == kFundPage) {
        WebAnswer fund;
        fund.body = fundPageHtml();
        return fund;
    }
    for (const PageBody& page : kPageBodies) {
        if (path != page.path) continue;
        // Status and reason keep WebAnswer's defaults; in this function only the 404 below sets
        // them.
        WebAnswer found;
        found.body = pageHtml(page);
        return found;
    }
    WebAnswer missing;
    missing.status = 404;
    missing.reason = "Not Found";
    missing.body = "<!DOCTYPE html><html><head><title>404</title></head><body>404</body></html>";
    return missing;
}

}  // namespace web

std::shared_ptr<WebControls> installWebPages(TestServer& server) {
    auto controls = std::make_shared<WebControls>();
    // Capturing the shared pointer by value keeps the controls alive as long as the handler, even
    // when the caller drops its copy.
    server.setWebHandler([controls](const HttpRequest& request) { return web::answer(request.target, controls.get()); });
    return controls;
}

}  // namespace testserver
