/*
 * Answers the test server's stock information requests with made-up rows and texts, working in
 * UTF-8 and converting to GBK as a reply is filled. Small tables and title generators feed the row
 * and text functions in namespace info; the handlers below check the request, choose a list or an
 * article, and let stockAnswer apply a waiting mishap, cut the page and build the reply. Article
 * ids carry their column and serial, so a text is found by taking the id apart again, with no
 * record of lists sent. Installation wraps the handlers already present for two of the four
 * actions, so those must be installed first.
 */
#include "InfoStockScript.h"

#include "AccountScript.h"
#include "InfoScript.h"
#include "QuoteMarket.h"
#include "TestServer.h"

#include "platform/TextCodec.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <utility>

namespace testserver {
namespace info {

namespace {

// The length test also turns away an empty code. Ids are built and cut at fixed widths, so a code
// of another length would shift the parts that parseIntradayId reads.
bool sixDigits(const std::string& code) {
    return code.size() == 6 && code.find_first_not_of("0123456789") == std::string::npos;
}

// The remainder keeps the text within the buffer, but it also wraps: 100 comes out as "00".
// Serials put into ids therefore have to stay below 100 to be found again.
std::string twoDigits(int n) {
    char text[4];
    std::snprintf(text, sizeof text, "%02d", n % 100);
    return text;
}

// "15:05" for row 0, earlier by 25 minutes a row.
std::string rowTime(int row) {
    // Counted in minutes of the day: row 0 is 905, "15:05", and row 1 is 880, "14:40". Row 36 is
    // the last that stays at or above zero (5, "00:05"), so callers with longer lists must wrap
    // the row number.
    const int minutes = 15 * 60 + 5 - 25 * row;
    char text[8];
    std::snprintf(text, sizeof text, "%02d:%02d", minutes / 60 % 24, minutes % 60);
    return text;
}

// An empty market name covers both an unlisted code and a name that could not be converted; either
// way titles and texts still name the stock by its code.
std::string nameOrCode(const std::string& code) {
    const std::string name = marketName(code);
    return name.empty() ? code : name;
}

// The long column leaves its article list empty; articleCount and companyArticleTitle supply its
// number and titles instead, so read a column through those two and not through the vector.
struct CompanyColumn {
    const char* id;
    const char* title;
    std::vector<const char*> articles;  // titles; ids are the column id and a serial
};

// The company columns of every stock, top level first. The long column's
// titles are made.
const std::vector<CompanyColumn>& companyTree() {
    // Built once and never changed, which lets findCompanyColumn hand out pointers into it. An
    // entry that companyColumns does not list can still be asked for directly by its id.
    static const std::vector<CompanyColumn> tree = {
        {"1101", "公司概况", {"基本资料", "发行上市", "经营范围"}},
        {"1102", "财务分析", {"主要财务指标", "利润表"}},
        {"1106", "历年财务数据", {"2025年年度报告摘要", "2024年年度报告摘要"}},
        {"1105", "公司公告", {}},
    };
    return tree;
}

// Null for an unknown id. Callers that pass an id from a request must test the result; those that
// pass a fixed id rely on it being in the table.
const CompanyColumn* findCompanyColumn(const std::string& id) {
    for (const CompanyColumn& column : companyTree())
        if (id == column.id) return &column;
    return nullptr;
}

std::size_t articleCount(const CompanyColumn& column) {
    // The conversion to std::string makes this compare characters; comparing the two character
    // pointers directly would compare addresses.
    return column.id == std::string(kLongColumn) ? static_cast<std::size_t>(kLongColumnRows) : column.articles.size();
}

// The serial counts from 1. Zero would wrap round in the subtraction and make at() throw, so
// callers check an incoming serial against articleCount first.
std::string companyArticleTitle(const CompanyColumn& column, std::size_t serial, const std::string& name) {
    if (column.id == std::string(kLongColumn)) return name + "：第" + std::to_string(serial) + "号临时公告";
    return column.articles.at(serial - 1);
}

// The child count goes out twice, appended to the title and alone in the last cell: three children
// give a title ending in "(3)" and a sixth cell "(3)".
InfoRow nodeRow(const std::string& id, const std::string& title, std::size_t children) {
    const std::string count = "(" + std::to_string(children) + ")";
    return {id, title + count, "", "", "1", count};
}

// Five cells against a node's six. The row number only sets the time; the date is fixed so that a
// test sees the same reply on each run.
InfoRow articleRow(const std::string& id, const std::string& title, int row) {
    return {id, title, "2026-12-15", rowTime(row), "0"};
}

// The top-level articles, straight under the stock.
const std::vector<std::pair<const char*, const char*>>& topArticles() {
    // These ids have the shape of a column article's, but their first four digits, 1103 and 1104,
    // are no column in companyTree. companyArticle has to match them whole before it splits an id.
    static const std::vector<std::pair<const char*, const char*>> articles = {
        {"110301", "股东研究"},
        {"110401", "分红融资"},
    };
    return articles;
}

struct LatestItem {
    const char* id;
    const char* title;
    const char* text;
};

// With "标题:" after the time (one title led by a seven-character mark), a
// time without "标题:", a text without ")" that starts with seven ASCII
// characters, and one full of markup.
const std::vector<LatestItem>& latestItems() {
    // The five-digit ids cannot be taken for intraday ids, which have 12 or 13 digits. A list
    // row's time comes from its position and not from the text: 40002 is listed at 14:40 while its
    // text says 15:00.
    static const std::vector<LatestItem> items = {
        {"40001", "【沪深港快讯】两市午后震荡走高",
         "(2026-12-15 15:05)标题:两市午后震荡走高\r\n沪指收涨0.56%，深成指涨0.81%。\r\n两市成交额放大至9800亿元。"},
        {"40002", "北向资金全天净买入逾40亿元",
         "(2026-12-15 15:00)北向资金全天净买入41.2亿元，\r\n其中沪股通净买入25.6亿元。"},
        {"40003", "Market close summary",
         "Market close: the Shanghai index rose 0.56%.\r\nTurnover grew on the day."},
        {"40004", "<b>标记</b> & \"引号\" 测试",
         "(2026-12-15 14:20)标题:标记测试\r\n<script>alert('x')</script> & <b>粗体</b> &amp; \"引号\"\r\n"
         "<img src=x onerror=alert(2)>第三行"},
        {"40005", "央行开展逆回购操作", "(2026-12-15 10:00)标题:央行开展逆回购操作\r\n期限7天，中标利率持平。"},
        {"40006", "券商板块集体拉升", "(2026-12-15 10:40)券商板块早盘集体拉升，\r\n多只个股涨超5%。"},
        {"40007", "新股申购提示", "(2026-12-15 08:30)标题:新股申购提示\r\n今日有两只新股可申购。"},
        {"40008", "晨会纪要", "(2026-12-15 08:00)标题:晨会纪要\r\n隔夜外盘小幅收涨。\r\n今日关注通胀数据。"},
    };
    return items;
}

struct Institution {
    const char* name;
    const char* rating;
    const char* price;  // target price
};

// Indexed by the row number of an intraday list, so it needs an entry for each title a column
// makes. Raising kIntradayRows without adding entries would leave null pointers, from which no
// string may be made.
const Institution kInstitutions[kIntradayRows] = {
    {"朔禾证券", "买入", "12.50"}, {"华东证券", "增持", "11.80"}, {"中信研究", "买入", "13.20"},
    {"南方证券", "中性", "10.60"}, {"北方证券", "增持", "12.00"}, {"东海证券", "买入", "12.90"},
    {"西部研究", "中性", "10.20"}, {"长江证券", "增持", "11.50"},
};

// A code not in the map, the empty one included, gets the general industry, so the result is never
// null.
const char* industryOf(const std::string& code) {
    static const std::map<std::string, const char*> industries = {
        {"600000", "银行"}, {"000001", "银行"}, {"600001", "电子"}, {"600002", "计算机"}, {"000002", "房地产"},
    };
    const auto found = industries.find(code);
    return found == industries.end() ? "综合" : found->second;
}

// The titles of a column for the stock's name; row 1 of the news column
// carries markup that a list must show as text.
std::optional<std::vector<std::string>> intradayTitles(const std::string& column, const std::string& code) {
    // Decides which columns exist: no value means the column is not served for this kind of code.
    // intradayRows and parseIntradayId both rely on this answer, so a column added here gets its
    // list and its article texts together.
    const std::string name = nameOrCode(code);
    const std::string industry = industryOf(code);
    std::vector<std::string> titles;
    // Appends one title per tail with the lead in front; an empty lead leaves the tails as they
    // are.
    auto make = [&](const std::vector<std::string>& tails, const std::string& lead) {
        for (const std::string& tail : tails) titles.push_back(lead + tail);
    };
    // A stock and an index have different columns. kCompanyResearch is served in both forms, with
    // the stock's own titles here and titles naming several stocks below.
    if (!code.empty()) {
        if (column == kAnnouncements)
            make({"关于召开2026年第三次临时股东大会的通知", "董事会决议公告", "关于回购股份进展的公告",
                  "独立董事意见", "关于获得政府补助的公告", "2026年第三季度报告", "关于股东减持计划的预披露公告",
                  "监事会决议公告"},
                 name + "：");
        else if (column == kCompanyNews)
            make({name + "盘中快速拉升", "<b>" + name + "</b> & 机构调研纪要", name + "获北向资金增持",
                  name + "发布新产品", name + "回应投资者关切", name + "大宗交易成交1200万元",
                  name + "融资余额增加", name + "入选指数成分股"},
                 "");
        else if (column == kCompanyResearch)
            make({"业绩稳健增长", "息差企稳回升", "资产质量持续改善", "估值处于低位", "分红率有望提升", "零售转型见效",
                  "三季报点评", "年度策略"},
                 name + "：");
        else if (column == kIndustryResearch)
            make({"景气度改善", "政策利好持续", "估值修复可期", "龙头优势明显", "周报：板块跑赢大盘", "月报：资金流入",
                  "深度：竞争格局", "年度展望"},
                 industry + "行业：");
        else
            return std::nullopt;
        return titles;
    }
    if (column == kIndexNews)
        make({"沪指窄幅震荡 成交小幅萎缩", "创业板指午后翻红", "两市逾三千只个股上涨", "北向资金尾盘加速流入",
              "银行板块护盘", "科技股分化", "量能温和放大", "指数站上半年线"},
             "");
    else if (column == kIndexResearch) {
        // Even rows get the weekly strategy title and odd rows the year-end outlook, each led by
        // the institution that intradayRows puts in the same row. The replacement of titles[3]
        // needs at least four rows.
        for (int row = 0; row < kIntradayRows; ++row)
            titles.push_back(std::string(kInstitutions[row].name) + "：" +
                             (row % 2 ? "年末行情展望" : "市场周度策略"));
        // One title without an institution.
        titles[3] = "市场情绪指标跟踪";
    } else if (column == kCompanyResearch) {
        // Stocks repeat every four rows and the ending changes after the first four, so no two of
        // the eight titles are alike: row 1 is "中华科技:维持评级", row 5 "中华科技:上调目标价".
        const char* const stocks[] = {"示例银行", "中华科技", "深圳银行", "中国地产"};
        for (int row = 0; row < kIntradayRows; ++row)
            titles.push_back(std::string(stocks[row % 4]) + ":" + (row < 4 ? "维持评级" : "上调目标价"));
    } else {
        return std::nullopt;
    }
    return titles;
}

// Intraday ids: column, code (000000 for an index), serial from 01.
std::string intradayId(const std::string& column, const std::string& code, int row) {
    // Column "10001", code "600000" and row 0 give "1000160000001". parseIntradayId undoes this,
    // so the two must change together.
    return column + (code.empty() ? std::string("000000") : code) + twoDigits(row + 1);
}

struct IntradayId {
    std::string column;
    std::string code;  // empty for an index
    int row = 0;
};

// Cuts from the end, because the last eight digits have a fixed width while the column may have
// four or five. "1000160000001" gives column "10001", code "600000" and row 0. The held-stock ids
// such as "10001600000" have only 11 digits and are refused here, which leaves them to the earlier
// tree handler.
std::optional<IntradayId> parseIntradayId(const std::string& id) {
    if (id.size() != 12 && id.size() != 13) return std::nullopt;
    // Checked before std::stoi, which would throw on text that is not a number.
    if (id.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
    IntradayId parsed;
    parsed.column = id.substr(0, id.size() - 8);
    parsed.code = id.substr(id.size() - 8, 6);
    // Turns the index placeholder back into the empty code, which is what makes intradayTitles
    // choose the index columns.
    if (parsed.code == "000000") parsed.code.clear();
    parsed.row = std::stoi(id.substr(id.size() - 2)) - 1;
    // Only ids that a list could have sent pass: serial "00" becomes row -1 and, with eight
    // titles, "09" becomes row 8, and both are refused. Callers can then index the titles by row
    // without checking again.
    const auto titles = intradayTitles(parsed.column, parsed.code);
    if (!titles || parsed.row < 0 || parsed.row >= static_cast<int>(titles->size())) return std::nullopt;
    return parsed;
}

}  // namespace

// The key under which a test leaves a mishap for this request. The part after the colon may be a
// menu id or an article id, as stockColumn answers both.
std::string stockColumnKind(const std::string& hsString) { return "82:" + hsString; }
std::string intradayKind(const std::string& column) { return "79:" + column; }

std::string marketName(const std::string& code) {
    // Filled on the first call and kept. Of several stocks with the same code the first one's name
    // stays, since emplace does not overwrite; a name that fails to convert is stored empty.
    static const std::map<std::string, std::string> names = [] {
        std::map<std::string, std::string> out;
        const QuoteMarket market = QuoteMarket::Small();
        for (const MarketBlockData& block : market.blocks)
            for (const MarketStock& stock : block.stocks)
                out.emplace(stock.code, platform::gb18030ToUtf8(stock.gbkName).value_or(""));
        return out;
    }();
    const auto found = names.find(code);
    return found == names.end() ? std::string() : found->second;
}

// Checks only the form of the code: any six digits get the same columns, whether or not the market
// lists the stock.
std::optional<std::vector<InfoRow>> companyColumns(const std::string& code) {
    if (!sixDigits(code)) return std::nullopt;
    std::vector<InfoRow> rows;
    // Counts articles only, so the two top articles are timed 15:05 and 14:40 whatever nodes stand
    // before them.
    int row = 0;
    for (const char* id : {"1101", "1102"}) {
        const CompanyColumn& column = *findCompanyColumn(id);
        // The nesting column counts its column among its children.
        const std::size_t children = articleCount(column) + (id == std::string(kNestingColumn) ? 1 : 0);
        rows.push_back(nodeRow(column.id, column.title, children));
    }
    for (const auto& [id, title] : topArticles()) rows.push_back(articleRow(id, title, row++));
    const CompanyColumn& notices = *findCompanyColumn(kLongColumn);
    rows.push_back(nodeRow(notices.id, notices.title, articleCount(notices)));
    return rows;
}

std::optional<std::vector<InfoRow>> companyColumn(const std::string& code, const std::string& menuId) {
    if (!sixDigits(code)) return std::nullopt;
    // This menu is no entry of companyTree. Its rows carry intraday ids, so their texts come from
    // intradayText and not from companyArticle.
    if (menuId == kStockLatestNews) {
        std::vector<InfoRow> rows;
        // The value is there without a test: the code is not empty after the check above, and this
        // column is served for every stock.
        const std::vector<std::string> titles = *intradayTitles(kIndustryResearch, code);
        for (int row = 0; row < static_cast<int>(titles.size()); ++row)
            rows.push_back(articleRow(intradayId(kIndustryResearch, code, row), titles[row], row));
        return rows;
    }
    const CompanyColumn* column = findCompanyColumn(menuId);
    if (!column) return std::nullopt;
    const std::string name = nameOrCode(code);
    std::vector<InfoRow> rows;
    const std::size_t count = articleCount(*column);
    // The id is the column and a two-digit serial, "110102" for the second article of 1101. The
    // row number wraps every 20, so serial 21 is timed 15:05 again and rowTime never goes below
    // midnight.
    for (std::size_t serial = 1; serial <= count; ++serial)
        rows.push_back(articleRow(column->id + twoDigits(static_cast<int>(serial)),
                                  companyArticleTitle(*column, serial, name), static_cast<int>(serial - 1) % 20));
    // The nested column follows the articles as one more row, the one that companyColumns adds to
    // this column's child count.
    if (menuId == kNestingColumn) {
        const CompanyColumn& nested = *findCompanyColumn(kNestedColumn);
        rows.push_back(nodeRow(nested.id, nested.title, articleCount(nested)));
    }
    return rows;
}

std::vector<InfoRow> latestNews() {
    std::vector<InfoRow> rows;
    int row = 0;
    for (const LatestItem& item : latestItems()) rows.push_back(articleRow(item.id, item.title, row++));
    return rows;
}

// Each row has seven cells: id, title, time, rating or industry, institution, target price and
// date. Cells a column does not use are sent empty so that the later ones keep their places.
std::optional<std::vector<InfoRow>> intradayRows(const std::string& column, const std::string& code) {
    const std::optional<std::vector<std::string>> titles = intradayTitles(column, code);
    if (!titles) return std::nullopt;
    const bool research = column == kCompanyResearch;
    const bool industry = column == kIndustryResearch;
    const bool institutions = research || industry || column == kIndexResearch;
    std::vector<InfoRow> rows;
    for (int row = 0; row < static_cast<int>(titles->size()); ++row) {
        const Institution& by = kInstitutions[row];
        rows.push_back({intradayId(column, code, row), (*titles)[row], rowTime(row),
                        research ? by.rating : industry ? industryOf(code) : "", institutions ? by.name : "",
                        research ? by.price : "", "2026-12-15"});
    }
    return rows;
}

std::optional<std::string> companyArticle(const std::string& code, const std::string& articleId) {
    if (!sixDigits(code)) return std::nullopt;
    const std::string name = nameOrCode(code);
    for (const auto& [id, title] : topArticles())
        if (articleId == id)
            return "(2026-12-15 09:00)" + name + "（" + code + "）" + title + "\r\n" + "本节为" + code +
                   "的示例资料。\r\n数据截至2026年9月30日。";
    // Must come before the split: it guarantees four characters for the column and two digits for
    // std::stoi.
    if (articleId.size() != 6 || articleId.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
    const CompanyColumn* column = findCompanyColumn(articleId.substr(0, 4));
    const int serial = std::stoi(articleId.substr(4));
    // The serial is checked against the same count the list was made from, so "110103" has a text
    // and "110104" has none.
    if (!column || serial < 1 || static_cast<std::size_t>(serial) > articleCount(*column)) return std::nullopt;
    const std::string title = companyArticleTitle(*column, static_cast<std::size_t>(serial), name);
    return name + "（" + code + "）" + title + "\r\n" + "一、" + title + "的示例内容。\r\n二、" + code +
           "的数据仅供测试。\r\n三、本页由测试服务器生成。";
}

std::optional<std::string> latestNewsText(const std::string& articleId) {
    for (const LatestItem& item : latestItems())
        if (articleId == item.id) return std::string(item.text);
    return std::nullopt;
}

std::optional<std::string> intradayText(const std::string& articleId) {
    const std::optional<IntradayId> id = parseIntradayId(articleId);
    if (!id) return std::nullopt;
    // Copies the title, because the vector it is taken from is gone at the end of the statement.
    const std::string title = (*intradayTitles(id->column, id->code))[static_cast<std::size_t>(id->row)];
    std::string text = "(2026-12-15 " + rowTime(id->row) + ")标题:" + title + "\r\n";
    // The article whose title carries markup gets a body with markup too, so a reader's handling
    // of both can be tested with one row.
    if (id->column == kCompanyNews && id->row == 1)
        return text + "<script>alert('x')</script> & <b>粗体</b> &amp;\r\n调研纪要第二行。";
    const std::string subject = id->code.empty() ? std::string("大盘") : nameOrCode(id->code) + "（" + id->code + "）";
    return text + "本文为" + subject + "的示例资讯正文。\r\n" + "第二段：以上内容仅供测试。";
}

// A start past the end or a count of zero gives no rows, and the last page may be short: 25 rows
// from 19 with a count of 19 give 6. The sum is made in std::size_t so that it cannot overflow
// int.
std::vector<InfoRow> page(const std::vector<InfoRow>& rows, int start, int count) {
    if (start < 0 || count <= 0 || static_cast<std::size_t>(start) >= rows.size()) return {};
    const std::size_t end = std::min(rows.size(), static_cast<std::size_t>(start) + static_cast<std::size_t>(count));
    return std::vector<InfoRow>(rows.begin() + start, rows.begin() + static_cast<std::ptrdiff_t>(end));
}

}  // namespace info

namespace {

using info::InfoRow;
using info::companyArticle;
using info::companyColumn;
using info::companyColumns;
using info::intradayKind;
using info::intradayRows;
using info::intradayText;
using info::kAnnouncements;
using info::kCompanyNews;
using info::kHeldStockNews;
using info::kIndustryResearch;
using info::kInfoTree;
using info::kLatestNews;
using info::kNoColumnError;
using info::kNoColumnMessage;
using info::kNoKindError;
using info::kNoKindMessage;
using info::kNoStockError;
using info::kNoStockMessage;
using info::kStockColumn;
using info::kStockColumns;
using info::kStockColumnsKind;
using info::latestNews;
using info::latestNewsText;
using info::page;
using info::sixDigits;
using info::stockColumnKind;
using info::treeKind;

// The reply head: the request's Action, its requester key however spelt,
// its request number.
ReplyText stockReplyHead(const TradeRequest& request) {
    ReplyText reply;
    reply.field("Action", std::to_string(request.action));
    // Takes the first of the two spellings and stops, so the reply holds one key, written
    // "IphoneKey" either way.
    for (const auto& [key, value] : request.fields) {
        if (key == "IphoneKey" || key == "iphonekey") {
            reply.field("IphoneKey", value);
            break;
        }
    }
    if (request.hasField("Reqno")) reply.field("Reqno", request.field("Reqno"));
    return reply;
}

// Expects a reply without an "ErrorNo" yet, since it adds its own; call it before the success
// number is written.
std::vector<TradeReply> stockError(ReplyText& reply, int number, const std::string& message) {
    reply.field("ErrorNo", std::to_string(number)).field("ErrorMessage", account::gbk(message.c_str()));
    return compressedAnswer(reply);
}

// Text that is empty, signed or longer than six characters gives the fallback, so the result is
// never negative and std::stoi stays in range. "-1" as a start position therefore reads as 0.
int numberField(const TradeRequest& request, const char* key, int fallback) {
    const std::string text = request.field(key);
    if (text.empty() || text.size() > 6 || text.find_first_not_of("0123456789") != std::string::npos) return fallback;
    return std::stoi(text);
}

// A list's page as the request asks it, or an article's text; the mishap
// waiting for the kind first.
std::vector<TradeReply> stockAnswer(const TradeRequest& request, InfoControls& controls, const std::string& kind,
                                    const std::optional<std::vector<InfoRow>>& rows,
                                    const std::optional<std::string>& text) {
    // Needs either rows or a text; a text wins if both are given. Taking the mishap uses it up,
    // and since callers refuse bad requests before coming here, such a request leaves it waiting
    // for the next good one.
    ReplyText reply = stockReplyHead(request);
    const InfoControls::Mishap mishap = controls.take(kind);
    if (mishap.fail) return stockError(reply, mishap.errorNo, mishap.message);
    reply.field("ErrorNo", "0");
    if (text) {
        if (!mishap.empty) reply.rawGrid(account::gbk(text->c_str()));
        return compressedAnswer(reply);
    }
    // The size of the whole list and not of the page, so a client can tell how many rows remain to
    // be asked for.
    reply.field("MaxCount", std::to_string(mishap.empty ? 0 : rows->size()));
    if (mishap.empty) return compressedAnswer(reply);
    std::vector<std::vector<std::string>> grid;
    // Without usable "StartPos" and "Volume" fields the first 19 rows are sent. Cells are
    // converted to GBK only here, after paging.
    for (const InfoRow& row :
         page(*rows, numberField(request, "StartPos", 0), numberField(request, "Volume", 19))) {
        std::vector<std::string> cells;
        for (const std::string& cell : row) cells.push_back(account::gbk(cell.c_str()));
        grid.push_back(std::move(cells));
    }
    reply.grid(grid);
    return compressedAnswer(reply);
}

std::vector<TradeReply> stockColumns(const TradeRequest& request, InfoControls& controls) {
    const auto rows = companyColumns(request.field("StockCode"));
    if (!rows) {
        ReplyText reply = stockReplyHead(request);
        return stockError(reply, kNoStockError, kNoStockMessage);
    }
    return stockAnswer(request, controls, kStockColumnsKind, rows, std::nullopt);
}

std::vector<TradeReply> stockColumn(const TradeRequest& request, InfoControls& controls) {
    const std::string code = request.field("StockCode");
    const std::string menu = request.field("HsString");
    ReplyText reply = stockReplyHead(request);
    if (!sixDigits(code)) return stockError(reply, kNoStockError, kNoStockMessage);
    // Articles are tried before columns, as both come in the same field. The id lengths keep the
    // two article lookups apart: six digits for a company article, 12 or 13 for an intraday one.
    std::optional<std::string> text = companyArticle(code, menu);
    if (!text) text = intradayText(menu);
    const auto rows = text ? std::nullopt : companyColumn(code, menu);
    if (!text && !rows) return stockError(reply, kNoColumnError, kNoColumnMessage);
    return stockAnswer(request, controls, stockColumnKind(menu), rows, text);
}

// The held-stock lists send a code list and "Direction=0" (or "3" with a
// list); the intraday lists a single code or none.
bool isIntraday(const TradeRequest& request) {
    // One code with no direction or with "3" is intraday. "600000,000001", any request with "0",
    // and "3" without codes go to the held-stock handler.
    const std::string codes = request.field("StockCode");
    if (codes.find(',') != std::string::npos || request.field("Direction") == "0") return false;
    return !(request.field("Direction") == "3" && codes.empty());
}

std::vector<TradeReply> intraday(const TradeRequest& request, InfoControls& controls) {
    const std::string code = request.field("StockCode");
    const std::string column = request.field("HsString");
    ReplyText reply = stockReplyHead(request);
    // An empty code is let through, as it asks for the index lists.
    if (!code.empty() && !sixDigits(code)) return stockError(reply, kNoStockError, kNoStockMessage);
    const auto rows = intradayRows(column, code);
    if (!rows) {
        // Tells a known column that lacks its stock from an unknown column. kCompanyResearch is
        // not named because it has rows without a code as well.
        if (code.empty() && (column == kAnnouncements || column == kCompanyNews || column == kIndustryResearch))
            return stockError(reply, kNoStockError, kNoStockMessage);
        return stockError(reply, kNoKindError, kNoKindMessage);
    }
    return stockAnswer(request, controls, intradayKind(column), rows, std::nullopt);
}

}  // namespace

// The handlers capture the shared pointer by value, so the controls live as long as the handlers
// do and a mishap set later by a test is seen.
void installInfoStockScript(TestServer& server, const std::shared_ptr<InfoControls>& controls) {
    server.setTradeHandler(kStockColumns,
                           [controls](const TradeRequest& request) { return stockColumns(request, *controls); });
    server.setTradeHandler(kStockColumn,
                           [controls](const TradeRequest& request) { return stockColumn(request, *controls); });
    // Fetched before being replaced, since the new handler passes the held-stock lists on to it.
    // If none was installed, all requests of this action are answered as intraday.
    const TestServer::TradeHandler heldStock = server.tradeHandler(kHeldStockNews);
    server.setTradeHandler(kHeldStockNews, [controls, heldStock](const TradeRequest& request) {
        if (isIntraday(request) || !heldStock) return intraday(request, *controls);
        return heldStock(request);
    });
    const TestServer::TradeHandler tree = server.tradeHandler(kInfoTree);
    // The ids known here are tried first and anything else goes to the earlier tree handler
    // unchanged. Without an earlier handler the answer is an empty list of replies.
    server.setTradeHandler(kInfoTree, [controls, tree](const TradeRequest& request) -> std::vector<TradeReply> {
        const std::string hsString = request.field("HsString");
        std::optional<std::string> text = latestNewsText(hsString);
        if (!text) text = intradayText(hsString);
        if (text) return stockAnswer(request, *controls, treeKind(hsString), std::nullopt, text);
        if (hsString == kLatestNews) return stockAnswer(request, *controls, treeKind(hsString), latestNews(), std::nullopt);
        return tree ? tree(request) : std::vector<TradeReply>();
    });
}

}  // namespace testserver
