#include "InfoScript.h"

#include "AccountScript.h"
#include "TestServer.h"

#include <regex>

namespace testserver {
namespace info {

std::string fileContent(const std::string& name) {
    if (name == kReportFile)
        return "%PDF-1.4\n1 0 obj <</Type/Catalog/Pages 2 0 R>> endobj\n"
               "2 0 obj <</Type/Pages/Kids[]/Count 0>> endobj\ntrailer <</Root 1 0 R>>\n%%EOF\n";
    if (name == kArticleFile)
        return account::gbk("<html><head><meta charset=\"gb2312\"></head><body><h1>") +
               account::gbk(kArticleTitle) + "</h1><p>" +
               account::gbk("沪深两市本周震荡上行，成交量温和放大。") + "</p></body></html>";
    return "";
}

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

std::vector<std::string> specialInfoTexts(const std::string& kind) {
    if (kind == kNewsKind)
        return {"沪深两市早盘震荡走高 创业板指涨逾1%", "证监会：进一步优化再融资审核流程",
                "央行今日开展1200亿元逆回购操作", "北向资金半日净买入23.5亿元"};
    if (kind == kIndexKind)
        return {"上证指数：量能温和放大，短线有望延续反弹", "深证成指：10000点附近支撑较强",
                "创业板指：科技板块领涨，关注持续性"};
    return {};
}

}  // namespace info

void InfoControls::emptyNext(const std::string& kind) {
    Mishap m;
    m.empty = true;
    m_next[kind].push_back(m);
}

void InfoControls::failNext(const std::string& kind, int errorNo, std::string message) {
    Mishap m;
    m.fail = true;
    m.errorNo = errorNo;
    m.message = std::move(message);
    m_next[kind].push_back(std::move(m));
}

InfoControls::Mishap InfoControls::take(const std::string& kind) {
    auto it = m_next.find(kind);
    if (it == m_next.end() || it->second.empty()) return {};
    Mishap m = std::move(it->second.front());
    it->second.erase(it->second.begin());
    return m;
}

namespace {

using namespace info;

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


std::vector<TradeReply> error(ReplyText& reply, int number, const char* message) {
    reply.field("ErrorNo", std::to_string(number)).field("ErrorMessage", account::gbk(message));
    return compressedAnswer(reply);
}

std::vector<TradeReply> downLoadFile(const TradeRequest& request) {
    ReplyText reply = head(request);
    const std::string content = fileContent(request.field("filename"));
    if (content.empty()) return error(reply, kNoFileError, kNoFileMessage);
    reply.field("ErrorNo", "0").rawGrid(content);
    return compressedAnswer(reply);
}

std::vector<TradeReply> extInfo(const TradeRequest& request) {
    ReplyText reply = head(request);
    std::smatch function;
    const std::regex funcId("<func_id>([^<]*)</func_id>");
    if (!std::regex_search(request.grid, function, funcId) || function[1] != kTestFunction)
        return error(reply, kNoFunctionError, kNoFunctionMessage);
    reply.field("ErrorNo", "0").grid(testFunctionRows());
    return compressedAnswer(reply);
}

std::vector<TradeReply> specialInfo(const TradeRequest& request, InfoControls& controls) {
    ReplyText reply = head(request, kSpecialInfoReply);
    const std::string kind = request.field("HsString");
    const std::vector<std::string> texts = specialInfoTexts(kind);
    if (texts.empty()) return error(reply, kNoKindError, kNoKindMessage);
    const InfoControls::Mishap mishap = controls.take(kind);
    if (mishap.fail) return error(reply, mishap.errorNo, mishap.message.c_str());
    reply.field("ErrorNo", "0");
    if (mishap.empty) return compressedAnswer(reply);
    std::vector<std::vector<std::string>> rows;
    int minute = 30;
    for (const std::string& text : texts) {
        rows.push_back({account::gbk(text.c_str()), "09:" + std::to_string(minute)});
        minute += 5;
    }
    reply.grid(rows);
    return compressedAnswer(reply);
}

}  // namespace

std::shared_ptr<InfoControls> installInfoScript(TestServer& server) {
    server.setTradeHandler(kDownLoadFile, downLoadFile);
    server.setTradeHandler(kExtInfo, extInfo);
    auto controls = std::make_shared<InfoControls>();
    // Actions that are not numbers share one handler.
    const TestServer::TradeHandler earlier = server.tradeHandler(-1);
    server.setTradeHandler(-1, [controls, earlier](const TradeRequest& request) -> std::vector<TradeReply> {
        if (request.field("Action") == kSpecialInfo) return specialInfo(request, *controls);
        return earlier ? earlier(request) : std::vector<TradeReply>();
    });
    return controls;
}

}  // namespace testserver
