/*
 * Answers the package search and the ordering centre's pages by placing its own handlers in front
 * of those already set on the server. A search request passes through the planned failures first,
 * then the check of its type, then the canned lists, which become one XML text in the reply's
 * grid. A page request is matched by its path alone, and its query values are only echoed. The
 * controls returned by the installer are shared with the search handler, so a failure planned
 * later by the test reaches the next search.
 */
#include "PackageSearchScript.h"

#include "AccountScript.h"
#include "InfoScript.h"
#include "core/QMBStringFunctions.h"

#include <optional>
#include <regex>
#include <utility>

namespace testserver {

namespace ordercenter {

// Each path starts with "/" because packagePage compares it with what follows the base, and drops
// that first character to make the page's title.
const std::vector<std::string>& pagePaths() {
    static const std::vector<std::string> paths = {
        "/tingyingproductpkg", "/tinggeproductpkg", "/tingluoproductpkg", "/tingmengproductpkg",
        "/tingceproductpkg",   "/vqclubproductpkg", "/composeproductpkg", "/otherproduct",
        "/myproduct",          "/mypreproduct",
    };
    return paths;
}

// The order counts: an empty text search lists the packages in this order, and searchLists takes
// index 1, the package of type 2, for product id "1005".
const std::vector<CataloguePackage>& catalogue() {
    static const std::vector<CataloguePackage> packages = {
        {"1", "PKG1001", "汀舸通道基础包", "快速交易通道与基础行情资讯。"},
        {"2", "PKG2001", "汀罗研究精选", "每日晨报、行业研究与个股点评。"},
        {"5", "PKG5001", "岚舟俱乐部尊享", "专属顾问与线下交流活动。"},
        {"6", "PKG6001", "服务组合优选", "交易、资讯与培训的组合服务。"},
    };
    return packages;
}

}  // namespace ordercenter

namespace {

constexpr int kUnknownSearchTypeError = -2;
constexpr char kUnknownSearchTypeMessage[] = "未知的搜索类型";

// Four parallel lists, each joined with "|": piece n of every list describes package n. Nothing
// here forces equal lengths, which lets searchLists hand out uneven lists on purpose.
struct FourLists {
    std::string types, ids, names, descriptions;
};

FourLists listsOf(const std::vector<ordercenter::CataloguePackage>& packages) {
    FourLists lists;
    for (std::size_t i = 0; i < packages.size(); ++i) {
        // The first piece gets no bar, so four packages give three bars, as in the types
        // "1|2|5|6".
        const char* bar = i == 0 ? "" : "|";
        lists.types += bar + packages[i].type;
        lists.ids += bar + packages[i].id;
        lists.names += bar + packages[i].name;
        lists.descriptions += bar + packages[i].description;
    }
    return lists;
}

// The lists a search answers; none for a search without elements.
std::optional<FourLists> searchLists(const std::string& type, const std::string& products) {
    // The type is "1" or "2" here, since packageSearch refuses others beforehand; whatever is not
    // "1" is therefore a text search.
    if (type == "1") {
        if (products == "1005") return listsOf({ordercenter::catalogue()[1]});
        return FourLists{};
    }
    if (products.empty()) return listsOf(ordercenter::catalogue());
    if (products == "汀")
        return FourLists{"1|3", "A|B", "汀舸入门套餐|汀萌成长套餐", "交易通道与基础资讯。|投资培训课程与讲座。"};
    if (products == "空") return FourLists{"1||2", "C1|C2|C3", "第一|第二|第三", "一|二|三"};
    if (products == "长短") return FourLists{"1|2|3", "L1|L2", "长一|长二|长三", "说明一|说明二|说明三"};
    if (products == "无") return FourLists{};
    return std::nullopt;
}

// An absent value and empty lists differ in the answer: the first leaves only func_id in the
// document, the second adds the four elements with nothing in them. Values are escaped here, so
// the lists hold plain text.
std::string searchAnswer(const std::optional<FourLists>& lists) {
    std::string text = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<extinfo>\r\n<func_id>10001</func_id>";
    if (lists) {
        text += "<dzlx>" + QMBHtmlEscape(lists->types) + "</dzlx>";
        text += "<pkg_id>" + QMBHtmlEscape(lists->ids) + "</pkg_id>";
        text += "<pkg_name>" + QMBHtmlEscape(lists->names) + "</pkg_name>";
        text += "<pkg_desc>" + QMBHtmlEscape(lists->descriptions) + "</pkg_desc>";
    }
    return text + "\r\n</extinfo>";
}

std::vector<TradeReply> searchError(ReplyText& reply, int errorNo, const std::string& message) {
    reply.field("ErrorNo", std::to_string(errorNo)).field("ErrorMessage", account::gbk(message.c_str()));
    return compressedAnswer(reply);
}

std::vector<TradeReply> packageSearch(const TradeRequest& request, PackageSearchControls& controls) {
    ReplyText reply = replyTo(request);
    // The planned failure is taken before the request is looked at, so even a search of an unknown
    // type uses one up. An entry with error number 0 is used up too, but the search is then
    // answered normally.
    const PackageSearchControls::Failure failure = controls.take();
    if (failure.errorNo != 0) return searchError(reply, failure.errorNo, failure.message);
    const std::string type = info::requestElement(request.grid, "search_type").value_or("");
    if (type != "1" && type != "2") return searchError(reply, kUnknownSearchTypeError, kUnknownSearchTypeMessage);
    const std::string products = info::requestElement(request.grid, "products").value_or("");
    reply.field("ErrorNo", "0").rawGrid(searchAnswer(searchLists(type, products)));
    return compressedAnswer(reply);
}

// The value of a query key; none when absent.
std::optional<std::string> pageQueryValue(const std::string& query, const std::string& key) {
    // Looks at one "&" piece per turn, and the first match wins. The value runs from the first
    // "=", so "token=a=b" gives "a=b"; a key without "=" counts as present and empty. Nothing is
    // percent-decoded.
    std::size_t from = 0;
    while (from <= query.size()) {
        const std::size_t amp = query.find('&', from);
        const std::string pair = query.substr(from, amp == std::string::npos ? std::string::npos : amp - from);
        const std::size_t equals = pair.find('=');
        if (pair.substr(0, equals) == key) return equals == std::string::npos ? std::string() : pair.substr(equals + 1);
        if (amp == std::string::npos) break;
        from = amp + 1;
    }
    return std::nullopt;
}

std::optional<WebAnswer> packagePage(const std::string& target) {
    const std::string base = ordercenter::kBasePath;
    // No value means the target lies outside the base, and the caller goes on to the earlier web
    // handler. Under the base there is always an answer, if only the 404.
    if (target.compare(0, base.size(), base) != 0) return std::nullopt;
    const std::size_t mark = target.find('?');
    // "/do/main/pad/myproduct?custid=7" gives the path "/myproduct" and the query "custid=7". The
    // base holds no "?", so the mark cannot lie inside it and the subtraction cannot wrap.
    const std::string path = target.substr(base.size(), mark == std::string::npos ? std::string::npos : mark - base.size());
    const std::string query = mark == std::string::npos ? std::string() : target.substr(mark + 1);
    WebAnswer page;
    bool known = false;
    for (const std::string& p : ordercenter::pagePaths()) known = known || p == path;
    if (!known) {
        page.status = 404;
        page.reason = "Not Found";
        page.body = "<!DOCTYPE html><html><head><title>404</title></head><body>404</body></html>";
        return page;
    }
    std::string rows;
    // Rows follow this order, not the query's. An absent key has no row, while a key with an empty
    // value has a row with an empty cell, so the two can be told apart on the page.
    for (const char* key : {"productid", "class", "custid", "orgid", "token", "operway", "acctype", "callid"}) {
        const std::optional<std::string> value = pageQueryValue(query, key);
        if (!value) continue;
        rows += "<tr><th>" + std::string(key) + "</th><td>" + QMBHtmlEscape(*value) + "</td></tr>";
    }
    page.body = "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>" + QMBHtmlEscape(path.substr(1)) +
                "</title><style>body{font-family:sans-serif;background:#fbf6ec;color:#5f3b23}"
                "th{text-align:left;padding-right:12px}</style></head><body><h2>定制服务页面 " +
                QMBHtmlEscape(path.substr(1)) + "</h2><table>" + rows +
                "</table><p><a href=\"" + base + "/myproduct?" + QMBHtmlEscape(query) +
                "\">我定制的服务</a></p></body></html>";
    return page;
}

}  // namespace

void PackageSearchControls::failNext(int errorNo, const std::string& message) { m_next.push_back({errorNo, message}); }

PackageSearchControls::Failure PackageSearchControls::take() {
    // Failures leave in the order they were planned, one per search; with none left, the default
    // errorNo of 0 lets the search go through.
    if (m_next.empty()) return {};
    Failure f = m_next.front();
    m_next.erase(m_next.begin());
    return f;
}

std::shared_ptr<PackageSearchControls> installPackageSearchScript(TestServer& server) {
    auto controls = std::make_shared<PackageSearchControls>();
    // The earlier handler must be fetched before the new one is set: fetched afterwards, it would
    // be the new one and would call itself for every other function. The lambda's copy of the
    // shared pointer keeps the controls alive even when the caller drops its own.
    const TestServer::TradeHandler earlier = server.tradeHandler(info::kExtInfo);
    server.setTradeHandler(info::kExtInfo, [controls, earlier](const TradeRequest& request) -> std::vector<TradeReply> {
        if (info::requestElement(request.grid, "func_id").value_or("") == std::to_string(ordercenter::kPackageSearchFunction))
            return packageSearch(request, *controls);
        if (earlier) return earlier(request);
        return {};
    });
    // The same order applies to the web handler. With no earlier one, a target outside the base
    // gets a 404 without a body.
    const TestServer::WebHandler earlierWeb = server.webHandler();
    server.setWebHandler([earlierWeb](const HttpRequest& request) -> WebAnswer {
        if (std::optional<WebAnswer> page = packagePage(request.target)) return *page;
        if (earlierWeb) return earlierWeb(request);
        WebAnswer missing;
        missing.status = 404;
        missing.reason = "Not Found";
        return missing;
    });
    return controls;
}

}  // namespace testserver
