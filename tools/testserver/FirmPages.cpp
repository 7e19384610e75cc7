/*
 * Serves the web pages of a few known folders from the request target alone, with no state between
 * requests. firmPage checks the folder, splits and decodes the query, then picks the product
 * description, the enabling page or a page that lists what it received. Text from the query is
 * HTML-escaped where it is put into a page.
 */
#include "FirmPages.h"

#include "core/QMBStringFunctions.h"

#include <string_view>
#include <utility>
#include <vector>

namespace testserver::web {

namespace {

// Matched as prefixes of the path; the closing slash keeps a longer folder name such as
// "/customize2/" from matching.
constexpr std::string_view kFirmFolders[] = {"/do/main/", "/StockInfo/", "/customize/", "/vqzqs/"};

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Decodes in one pass without looking at its output again, so "%2B" gives a plus sign while a bare
// "+" gives a space. A percent sign without two hex digits after it stays as it is, as in "100%".
// The result is raw bytes, with no check that they form valid UTF-8.
std::string percentDecoded(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 && hexValue(text[i + 2]) >= 0) {
            out += static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
            i += 2;
        } else {
            out += text[i] == '+' ? ' ' : text[i];
        }
    }
    return out;
}

using QueryPairs = std::vector<std::pair<std::string, std::string>>;

// Splits before decoding, so an encoded "%26" or "%3D" stays inside its value. Empty pieces are
// skipped and a key without "=" gets an empty value: "a=1&&b" gives ("a", "1") and ("b", "").
// Order and duplicates are kept.
QueryPairs queryPairs(std::string_view query) {
    QueryPairs out;
    while (!query.empty()) {
        const std::size_t amp = query.find('&');
        const std::string_view pair = query.substr(0, amp);
        query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
        if (pair.empty()) continue;
        const std::size_t eq = pair.find('=');
        out.emplace_back(percentDecoded(pair.substr(0, eq)),
                         eq == std::string_view::npos ? "" : percentDecoded(pair.substr(eq + 1)));
    }
    return out;
}

// The first of several equal keys wins. An absent key gives none, which differs from a key with an
// empty value.
std::optional<std::string> queryValue(const QueryPairs& pairs, const std::string& key) {
    for (const auto& [k, v] : pairs)
        if (k == key) return v;
    return std::nullopt;
}

// The products the description and enabling pages know, by rights id.
struct ProductEntry {
    const char* id;
    const char* name;
    const char* text;
};
constexpr ProductEntry kProducts[] = {
    {"3122", "汀盈1号", "精选成长股的组合资讯，每日盘前推送操作提示。"},
    {"3123", "汀盈2号", "稳健配置的组合资讯，每周调仓提示。"},
    {"1006", "收盘综述", "每个交易日收盘后的市场回顾与次日展望。"},
    {"1028", "热点聚焦", "当日市场热点题材的梳理与解读。"},
    {"1003", "公司公告", "自选股的上市公司公告摘要。"},
    {"3002", "电子账单", "按月提供的账户电子对账单。"},
};

const ProductEntry* productOf(const std::optional<std::string>& id) {
    if (!id) return nullptr;
    for (const ProductEntry& p : kProducts)
        if (*id == p.id) return &p;
    return nullptr;
}

// Escapes the heading but inserts the body as markup, so callers must escape any text they put
// into it.
std::string firmPageHtml(const std::string& heading, const std::string& body) {
    return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>" + QMBHtmlEscape(heading) +
           "</title></head><body style=\"font-size:20px;background:#fff;color:#222\"><h1>" + QMBHtmlEscape(heading) +
           "</h1>" + body + "</body></html>";
}

// The description of a product the server knows, else a page saying so.
std::string productDescriptionPage(const QueryPairs& query) {
    const ProductEntry* product = productOf(queryValue(query, "id"));
    if (!product) return firmPageHtml("产品介绍", "<p id=\"result\">未找到该产品</p>");
    return firmPageHtml(product->name, "<p id=\"result\">" + QMBHtmlEscape(product->text) +
                                           "</p><p>产品编号：" + QMBHtmlEscape(product->id) + "</p>");
}

// Enabling succeeds for a known product with its flag, the customer and a token.
std::string enablePage(const QueryPairs& query) {
    const std::optional<std::string> id = queryValue(query, "productid");
    const ProductEntry* product = productOf(id);
    // The flag is a parameter named after the product's own id, as in
    // "productid=3122&handle=ok&3122=1" with custid and token not empty. The product test must
    // come first: a found product proves that id holds a value, which *id relies on.
    const bool complete = product && queryValue(query, "handle") == "ok" && queryValue(query, *id) == "1" &&
                          !queryValue(query, "custid").value_or("").empty() &&
                          !queryValue(query, "token").value_or("").empty();
    if (!complete) return firmPageHtml("定制中心", "<p id=\"result\">启用失败：参数不完整或产品不存在</p>");
    return firmPageHtml("定制中心", "<p id=\"result\">“" + QMBHtmlEscape(product->name) +
                                      "”已启用，第二天起即可使用。</p>");
}

}  // namespace

std::optional<std::string> firmPage(const std::string& target) {
    // Without a question mark the position is npos, and substr then takes the whole target as the
    // path.
    const std::size_t mark = target.find('?');
    const std::string path = target.substr(0, mark);
    bool firm = false;
    for (std::string_view folder : kFirmFolders) firm = firm || path.rfind(folder, 0) == 0;
    // None tells the caller that the target lies outside these folders, unlike an unknown page
    // inside them, which still gets the listing below.
    if (!firm) return std::nullopt;
    const QueryPairs query =
        mark == std::string::npos ? QueryPairs() : queryPairs(std::string_view(target).substr(mark + 1));
    if (path == kProductDescriptionPath) return productDescriptionPage(query);
    if (path == kEnablePath) return enablePage(query);
    std::string rows;
    for (const auto& [key, raw] : query) {
        std::string value = raw;
        // The page shows whether a token came, not its value.
        if (key == "token") value = value.empty() ? "(空)" : "(已收到)";
        rows += "<tr><td class=\"key\">" + QMBHtmlEscape(key) + "</td><td class=\"value\">" + QMBHtmlEscape(value) +
                "</td></tr>";
    }
    return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>岚舟网站</title></head>"
           "<body style=\"font-size:20px\"><h1>岚舟网站</h1><p id=\"path\">" +
           QMBHtmlEscape(path) + "</p><table id=\"query\" border=\"1\">" + rows + "</table></body></html>";
}

}  // namespace testserver::web
