/*
 * Answers the information actions of the test server: file downloads, the menu tree and its
 * articles, news on held stocks, marquee headlines, and the XML functions for clicks, scores,
 * notices and portfolios. installInfoScript registers one handler an action, and these handlers
 * share a single InfoControls object, which the caller gets back. A handler starts its reply with
 * head, takes a pending mishap for its kind from the controls, and then answers with an error, an
 * empty success or the real content. Clicks and scores changed by one request live in the controls
 * and show in later ones.
 */
#include "InfoScript.h"

#include "AccountScript.h"
#include "EvaluationScript.h"
#include "InfoStockScript.h"
#include "PortfolioData.h"
#include "TestServer.h"

#include <optional>
#include <regex>
#include <utility>

namespace testserver {
namespace info {

extern const unsigned char kVideoClipBytes[];
extern const std::size_t kVideoClipSize;

// The size is passed along because the clip is binary: built from the pointer alone, the string
// would end at the first zero byte.
std::string videoClip() { return std::string(reinterpret_cast<const char*>(kVideoClipBytes), kVideoClipSize); }

// Returns the bytes of a named file, or an empty string for an unknown name, which downLoadFile
// turns into its "no file" error. A new file must therefore have content, or it would count as
// missing.
std::string fileContent(const std::string& name) {
    if (name == kVideoFileBare || name == kVideoFile || name == kVideoFileInFolder) return videoClip();
    if (name == kBrokenVideoFile) return kBrokenVideoBytes;
    if (name == kReportFile) return binaryPdf("Annual strategy report 2027");
    if (name == kArticleFile)
        return account::gbk("<html><head><meta charset=\"gb2312\"></head><body><h1>") +
               account::gbk(kArticleTitle) + "</h1><p>" +
               account::gbk("沪深两市本周震荡上行，成交量温和放大。") + "</p></body></html>";
    const std::string prefix = kStockFilePrefix;
    // A stock report is named by the prefix, a code of six characters and ".pdf", hence the 10
    // extra characters. The length is compared first, so name.size() - 4 cannot wrap on a short
    // name. Another shape leaves the code empty.
    const std::string code = name.size() == prefix.size() + 10 && name.compare(0, prefix.size(), prefix) == 0 &&
                                     name.compare(name.size() - 4, 4, ".pdf") == 0
                                 ? name.substr(prefix.size(), 6)
                                 : std::string();
    if (stockCodes(code).size() == 1) return stockReport(code);
    return "";
}

// The first row holds the column titles. Cells are written in UTF-8 here and converted one by one,
// since the grid is sent as GBK.
std::vector<std::vector<std::string>> testFunctionRows() {
    std::vector<std::vector<std::string>> rows;
    for (const auto& row : std::vector<std::vector<const char*>>{{"序号", "功能", "状态"},
                                                                  {"1", "行情服务", "正常"},
                                                                  {"2", "交易服务", "正常"},
                                                                  {"3", "资讯服务", "正常"},
                                                                  {"4", "视频服务", "维护中"}}) {
        std::vector<std::string> cells;
        for (const char* cell : row) cells.push_back(account::gbk(cell));
        rows.push_back(std::move(cells));
    }
    return rows;
}

// Finds the first element of that name by pattern, not by parsing XML: the tag may have no
// attributes and its text no nested element. The name goes into the pattern as it is, so it must
// hold no regex characters. An absent element gives nullopt, an empty one "", and callers can tell
// them apart.
std::optional<std::string> requestElement(const std::string& grid, const std::string& name) {
    std::smatch found;
    if (!std::regex_search(grid, found, std::regex("<" + name + ">([^<]*)</" + name + ">"))) return std::nullopt;
    std::string text = found[1];
    // "&amp;" has to come last. "&amp;lt;" then becomes "&lt;", the text that was meant; replaced
    // first, it would be unescaped a second time to "<".
    for (const auto& [escaped, plain] : std::vector<std::pair<std::string, std::string>>{
             {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&amp;", "&"}}) {
        // The search goes on behind the replacement, so an "&" just written is not read again as
        // the start of another escape: "&amp;amp;" ends as "&amp;".
        for (std::size_t at = text.find(escaped); at != std::string::npos; at = text.find(escaped, at + plain.size()))
            text.replace(at, escaped.size(), plain);
    }
    return text;
}

// An empty list means the kind is unknown; marqueeHeadlines relies on that for its error, so a
// known kind needs at least one text.
std::vector<std::string> specialInfoTexts(const std::string& kind) {
    if (kind == kNewsKind)
        return {"沪深两市早盘震荡走高 创业板指涨逾1%", "证监会：进一步优化再融资审核流程",
                "央行今日开展1200亿元逆回购操作", "北向资金半日净买入23.5亿元"};
    if (kind == kIndexKind)
        return {"上证指数：量能温和放大，短线有望延续反弹", "深证成指：10000点附近支撑较强",
                "创业板指：科技板块领涨，关注持续性"};
    return {};
}

// Derives starting counts from the id alone, so an article shows the same numbers in every run.
// Clicks fall in 12 to 499 and scores in the tens from 10 to 100. For "a" the sum is 97, giving 12
// + 97 = 109 clicks and a score of 10 * (1 + 7) = 80. The sum is unsigned because long ids
// overflow it, and unsigned overflow wraps in a defined way.
ArticleCounts firstCounts(const std::string& articleId) {
    unsigned sum = 0;
    for (unsigned char c : articleId) sum = sum * 31 + c;
    return ArticleCounts{static_cast<int>(12 + sum % 488), static_cast<int>(10 * (1 + sum % 10))};
}

}  // namespace info

// Creates the entry on first use and returns a reference into the map, so a caller's change is
// kept for later requests.
info::ArticleCounts& InfoControls::counts(const std::string& articleId) {
    auto found = m_articles.find(articleId);
    if (found == m_articles.end()) found = m_articles.emplace(articleId, info::firstCounts(articleId)).first;
    return found->second;
}

// Queues an answer without content for the next request of that kind. Mishaps of one kind are used
// up in the order they were queued, together with those of failNext.
void InfoControls::emptyNext(const std::string& kind) {
    Mishap m;
    m.empty = true;
    m_next[kind].push_back(m);
}

// Queues an error answer for one request. The message is given in UTF-8, as error converts it to
// GBK.
void InfoControls::failNext(const std::string& kind, int errorNo, std::string message) {
    Mishap m;
    m.fail = true;
    m.errorNo = errorNo;
    m.message = std::move(message);
    m_next[kind].push_back(std::move(m));
}

// Hands out the oldest mishap of the kind and removes it, so each one affects a single request.
// Without one the default Mishap comes back, which the handlers treat as "answer normally". The
// list may be empty though its key exists, because used entries leave the key behind.
InfoControls::Mishap InfoControls::take(const std::string& kind) {
    auto it = m_next.find(kind);
    if (it == m_next.end() || it->second.empty()) return {};
    Mishap m = std::move(it->second.front());
    it->second.erase(it->second.begin());
    return m;
}

namespace {

using info::ArticleCounts;
using info::TreeRow;
using info::articleText;
using info::fileContent;
using info::heldStockRows;
using info::kDownLoadFile;
using info::kDownLoadKind;
using info::kExtInfo;
using info::kGetInfomation;
using info::kHeldStockKind;
using info::kHeldStockNews;
using info::kInfoList81;
using info::kInfoTree;
using info::kMarqueeAction;
using info::kMarqueeReply;
using info::kNoArticleError;
using info::kNoArticleMessage;
using info::kNoCodesError;
using info::kNoCodesMessage;
using info::kNoColumnError;
using info::kNoColumnMessage;
using info::kNoFileError;
using info::kNoFileMessage;
using info::kNoFunctionError;
using info::kNoFunctionMessage;
using info::kNoKindError;
using info::kNoKindMessage;
using info::kScoreRefused;
using info::kScoreTaken;
using info::kSendClicked;
using info::kSendScore;
using info::kTestFunction;
using info::kUnionHQList;
using info::kWebNotice;
using info::kWebNoticeText;
using info::kWebNoticeTime;
using info::requestElement;
using info::specialInfoTexts;
using info::stockCodes;
using info::testFunctionRows;
using info::treeKind;
using info::treeRows;

// The reply head: action (the request's unless given), the requester key
// however the request spelt it, and the request number when there was one.
ReplyText head(const TradeRequest& request, int action) {
    ReplyText reply;
    reply.field("Action", std::to_string(action));
    for (const auto& [key, value] : request.fields) {
        if (key == "IphoneKey" || key == "iphonekey") {
            reply.field("IphoneKey", value);
            break;
        }
    }
    if (request.hasField("Reqno")) reply.field("Reqno", request.field("Reqno"));
    return reply;
}

ReplyText head(const TradeRequest& request) { return head(request, request.action); }


// Finishes a reply that so far has only its head. Callers get here before they write an ErrorNo of
// their own, and that order must be kept so the reply carries one number.
std::vector<TradeReply> error(ReplyText& reply, int number, const char* message) {
    reply.field("ErrorNo", std::to_string(number)).field("ErrorMessage", account::gbk(message));
    return compressedAnswer(reply);
}

// The mishap is taken before the file name is looked at, so a queued failure is used up even by a
// request for an unknown file.
std::vector<TradeReply> downLoadFile(const TradeRequest& request, InfoControls& controls) {
    ReplyText reply = head(request);
    const InfoControls::Mishap mishap = controls.take(kDownLoadKind);
    if (mishap.fail) return error(reply, mishap.errorNo, mishap.message.c_str());
    if (mishap.empty) {
        reply.field("ErrorNo", "0");
        return compressedAnswer(reply);
    }
    const std::string content = fileContent(request.field("filename"));
    if (content.empty()) return error(reply, kNoFileError, kNoFileMessage);
    reply.field("ErrorNo", "0").rawGrid(content);
    return compressedAnswer(reply);
}

// Escapes what would break element text; quotes matter only inside attributes and stay as they
// are. requestElement does the reverse for incoming text.
std::string xmlEscaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            default: out += c;
        }
    }
    return out;
}

// The answer document of a function: the elements in order, after func_id.
std::string extInfoAnswer(const std::string& function, const std::vector<std::pair<std::string, std::string>>& elements) {
    // Only the values are escaped. The function and element names are written as they are, so they
    // must be valid tag text.
    std::string text = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<extinfo>\r\n<func_id>" + function + "</func_id>";
    for (const auto& [name, value] : elements) text += "<" + name + ">" + xmlEscaped(value) + "</" + name + ">";
    return text + "\r\n</extinfo>";
}

// Keeps empty parts, so the counts stay in step with the ids: "a||b" gives "a", "" and "b", and an
// empty text gives one empty id.
std::vector<std::string> splitIds(const std::string& text) {
    std::vector<std::string> ids;
    std::size_t from = 0;
    for (;;) {
        const std::size_t bar = text.find('|', from);
        ids.push_back(text.substr(from, bar == std::string::npos ? std::string::npos : bar - from));
        if (bar == std::string::npos) return ids;
        from = bar + 1;
    }
}

// Serves three functions that share the article_id element. The function name is also the mishap
// kind, so a failure can be queued for one of them without touching the others.
std::vector<TradeReply> clickScore(const TradeRequest& request, const std::string& function, InfoControls& controls) {
    ReplyText reply = head(request);
    const InfoControls::Mishap mishap = controls.take(function);
    if (mishap.fail) return error(reply, mishap.errorNo, mishap.message.c_str());
    if (mishap.empty) return compressedAnswer(reply.field("ErrorNo", "0"));
    const std::optional<std::string> articleIds = requestElement(request.grid, "article_id");
    if (!articleIds || articleIds->empty()) return error(reply, kNoArticleError, kNoArticleMessage);
    reply.field("ErrorNo", "0");
    std::vector<std::pair<std::string, std::string>> elements;
    // Both lists follow the order of the ids. For "1|a" with untouched counts the clicks are
    // "61|109" and the scores "100|80". One bar serves both lists, as clicks is non-empty after
    // the first id and the two grow together.
    if (function == kGetInfomation) {
        std::string clicks, scores;
        for (const std::string& id : splitIds(*articleIds)) {
            const ArticleCounts& counts = controls.counts(id);
            const char* bar = clicks.empty() ? "" : "|";
            clicks += bar + std::to_string(counts.clicks);
            scores += bar + std::to_string(counts.score);
        }
        elements = {{"article_id", *articleIds}, {"click", clicks}, {"score", scores}};
    } else if (function == kSendClicked) {
        // The element's text is used as one id here and for a score; only the query above splits
        // it at the bars.
        ++controls.counts(*articleIds).clicks;
        elements = {{"article_id", *articleIds}};
    } else {
        const std::string score = requestElement(request.grid, "score").value_or("");
        // The checks run from left to right and protect stoi: digits only and at most three of
        // them, so it can neither throw nor overflow. "100" is taken, "101" and "-5" are refused.
        // A refusal leaves the stored score alone and is still sent with ErrorNo 0, told apart
        // only by its text.
        const bool valid = !score.empty() && score.size() <= 3 &&
                           score.find_first_not_of("0123456789") == std::string::npos && std::stoi(score) <= 100;
        if (valid) controls.counts(*articleIds).score = std::stoi(score);
        elements = {{"article_id", *articleIds}, {"massage", valid ? kScoreTaken : kScoreRefused}};
    }
    reply.rawGrid(extInfoAnswer(function, elements));
    return compressedAnswer(reply);
}

std::vector<TradeReply> infoPortfolioList(const TradeRequest& request, InfoControls& controls) {
    ReplyText reply = head(request);
    const InfoControls::Mishap mishap = controls.take(kUnionHQList);
    if (mishap.fail) return error(reply, mishap.errorNo, mishap.message.c_str());
    // This function reports 1 with its list, and with an empty answer too, where the other
    // handlers here report 0.
    reply.field("ErrorNo", "1");
    if (mishap.empty) return compressedAnswer(reply);
    const std::vector<portfolio::PortfolioEntry> list = portfolio::demoPortfolios();
    std::string document = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<extinfo>\r\n<func_id>" +
                           std::string(kUnionHQList) + "</func_id>" +
                           (controls.portfolioElements ? portfolio::portfolioElements(list)
                                                       : portfolio::base64Elements(list)) +
                           "\r\n</extinfo>";
    // Cuts the document in half for as many answers as the counter says, which loses the closing
    // tag. The counter drops only when a document was built, so failed and empty answers do not
    // use it up.
    if (controls.portfolioBroken > 0) {
        --controls.portfolioBroken;
        document.resize(document.size() / 2);
    }
    reply.rawGrid(document);
    return compressedAnswer(reply);
}

// Chooses by the func_id in the request's grid; a missing one is handled as an empty name. The
// portfolio and click functions build their own reply, so the head made here serves only the
// notice, the test function and the error. The test function takes no mishap.
std::vector<TradeReply> extInfo(const TradeRequest& request, InfoControls& controls) {
    ReplyText reply = head(request);
    const std::string function = requestElement(request.grid, "func_id").value_or("");
    if (function == kUnionHQList) return infoPortfolioList(request, controls);
    if (function == kGetInfomation || function == kSendClicked || function == kSendScore)
        return clickScore(request, function, controls);
    if (function == kWebNotice) {
        const InfoControls::Mishap mishap = controls.take(kWebNotice);
        if (mishap.fail) return error(reply, mishap.errorNo, mishap.message.c_str());
        reply.field("ErrorNo", "0");
        if (!mishap.empty) reply.rawGrid(extInfoAnswer(function, {{"notice", kWebNoticeText}, {"time", kWebNoticeTime}}));
        return compressedAnswer(reply);
    }
    if (function != kTestFunction) return error(reply, kNoFunctionError, kNoFunctionMessage);
    reply.field("ErrorNo", "0").grid(testFunctionRows());
    return compressedAnswer(reply);
}

// The request's action is not a number, so the reply carries kMarqueeReply instead. The kind is
// checked before a mishap is taken, which keeps a queued one waiting when the kind is unknown.
std::vector<TradeReply> marqueeHeadlines(const TradeRequest& request, InfoControls& controls) {
    ReplyText reply = head(request, kMarqueeReply);
    const std::string kind = request.field("HsString");
    const std::vector<std::string> texts = specialInfoTexts(kind);
    if (texts.empty()) return error(reply, kNoKindError, kNoKindMessage);
    const InfoControls::Mishap mishap = controls.take(kind);
    if (mishap.fail) return error(reply, mishap.errorNo, mishap.message.c_str());
    reply.field("ErrorNo", "0");
    if (mishap.empty) return compressedAnswer(reply);
    std::vector<std::vector<std::string>> rows;
    // Headlines are five minutes apart from 09:30, so four of them end at 09:45. The hour is
    // fixed: a seventh text would show 09:60.
    int minute = 30;
    for (const std::string& text : texts) {
        rows.push_back({account::gbk(text.c_str()), "09:" + std::to_string(minute)});
        minute += 5;
    }
    reply.grid(rows);
    return compressedAnswer(reply);
}

// The GBK cells of a tree row.
std::vector<std::string> treeCells(const TreeRow& row) {
    // The fifth cell tells the reader how to go on: a node has six cells and ends with its child
    // count, an article has nine and adds the file type, file name and uid.
    std::vector<std::string> cells = {row.id, account::gbk(row.title.c_str()), row.parentOrDate, row.time,
                                      row.node ? "1" : "0"};
    if (row.node) {
        cells.push_back(row.childCount);
        return cells;
    }
    for (const std::string* cell : {&row.childCount, &row.fileType, &row.fileName, &row.uid})
        cells.push_back(account::gbk(cell->c_str()));
    return cells;
}

// Shared end of the tree, held stock and action 81 answers. The reply must hold its head but no
// ErrorNo yet. MaxCount is the number of rows sent; an empty mishap leaves out both the count and
// the grid.
std::vector<TradeReply> treeList(ReplyText& reply, const std::vector<TreeRow>& rows, const InfoControls::Mishap& mishap) {
    reply.field("ErrorNo", "0");
    if (mishap.empty) return compressedAnswer(reply);
    std::vector<std::vector<std::string>> grid;
    for (const TreeRow& row : rows) grid.push_back(treeCells(row));
    reply.field("MaxCount", std::to_string(rows.size())).grid(grid);
    return compressedAnswer(reply);
}

// Action 80: an article id asks its text, a menu id (or none) the rows below.
std::vector<TradeReply> infoTree(const TradeRequest& request, InfoControls& controls, const std::string& webBase) {
    ReplyText reply = head(request);
    const std::string hsString = request.field("HsString");
    const std::optional<std::string> text = articleText(hsString);
    // Rows are looked up only when the id names no article, so at most one of the two is set, and
    // neither means the id is unknown. That error comes before the mishap is taken and leaves the
    // queue as it was.
    const std::optional<std::vector<TreeRow>> rows = text ? std::nullopt : treeRows(hsString, webBase);
    if (!text && !rows) return error(reply, kNoColumnError, kNoColumnMessage);
    const InfoControls::Mishap mishap = controls.take(treeKind(hsString));
    if (mishap.fail) return error(reply, mishap.errorNo, mishap.message.c_str());
    if (rows) return treeList(reply, *rows, mishap);
    reply.field("ErrorNo", "0");
    if (!mishap.empty) reply.rawGrid(account::gbk(text->c_str()));
    return compressedAnswer(reply);
}

// Action 79: one article a code of the list for the kind.
std::vector<TradeReply> heldStockNews(const TradeRequest& request, InfoControls& controls) {
    ReplyText reply = head(request);
    const std::string kind = request.field("HsString");
    const std::vector<std::string> codes = stockCodes(request.field("StockCode"));
    // Built before the codes are checked, but the order of the checks below decides the error: a
    // request without codes gets the codes error even if its kind is unknown too.
    const std::vector<TreeRow> rows = heldStockRows(kind, codes, request.field("Direction") == "3");
    if (codes.empty()) return error(reply, kNoCodesError, kNoCodesMessage);
    if (rows.empty()) return error(reply, kNoKindError, kNoKindMessage);
    // One queue serves every kind of this action, as it goes by kHeldStockKind and not by the
    // requested kind.
    const InfoControls::Mishap mishap = controls.take(kHeldStockKind);
    if (mishap.fail) return error(reply, mishap.errorNo, mishap.message.c_str());
    return treeList(reply, rows, mishap);
}

}  // namespace

// Registers the handlers and returns the controls they share. Each handler holds its own
// shared_ptr, so the controls stay alive with the server even if the caller drops the result.
std::shared_ptr<InfoControls> installInfoScript(TestServer& server) {
    auto controls = std::make_shared<InfoControls>();
    server.setTradeHandler(kDownLoadFile,
                           [controls](const TradeRequest& request) { return downLoadFile(request, *controls); });
    server.setTradeHandler(kExtInfo, [controls](const TradeRequest& request) { return extInfo(request, *controls); });
    // The "u" items point at the web pages of the listener that was asked;
    // the server owns the handler, so it outlives none of them.
    TestServer* owner = &server;
    // The port is asked for at each request, because it depends on the channel the request came in
    // on.
    server.setTradeHandler(kInfoTree, [controls, owner](const TradeRequest& request) {
        return infoTree(request, *controls, "http://127.0.0.1:" + std::to_string(owner->port(request.channel)));
    });
    // Action 81: the first-level menu as a list; kinds as for a tree request.
    server.setTradeHandler(kInfoList81, [controls, owner](const TradeRequest& request) {
        ReplyText reply = head(request);
        const std::optional<std::vector<TreeRow>> rows =
            treeRows("", "http://127.0.0.1:" + std::to_string(owner->port(request.channel)));
        const InfoControls::Mishap mishap = controls->take("81");
        // A queued failure goes before a missing menu, and its own number and message are used
        // then.
        if (mishap.fail || !rows) return error(reply, mishap.fail ? mishap.errorNo : kNoColumnError,
                                                mishap.fail ? mishap.message.c_str() : kNoColumnMessage);
        return treeList(reply, *rows, mishap);
    });
    server.setTradeHandler(kHeldStockNews,
                           [controls](const TradeRequest& request) { return heldStockNews(request, *controls); });
    // Actions that are not numbers share one handler.
    const TestServer::TradeHandler earlier = server.tradeHandler(-1);
    server.setTradeHandler(-1, [controls, earlier](const TradeRequest& request) -> std::vector<TradeReply> {
        if (request.field("Action") == kMarqueeAction) return marqueeHeadlines(request, *controls);
        return earlier ? earlier(request) : std::vector<TradeReply>();
    });
    // Both scripts receive the same controls object, so the caller steers them through the pointer
    // returned here.
    installInfoStockScript(server, controls);
    installEvaluationScript(server, controls);
    return controls;
}

}  // namespace testserver
