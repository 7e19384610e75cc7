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

}  // namespace info

namespace {

using namespace info;

// The reply head: action, the requester key however the request spelt it,
// and the request number when there was one.
ReplyText head(const TradeRequest& request) {
    ReplyText reply;
    reply.field("Action", std::to_string(request.action));
    for (const auto& [key, value] : request.fields) {
        if (key == "IphoneKey" || key == "iphonekey") {
            reply.field("IphoneKey", value);
            break;
        }
    }
    if (request.hasField("Reqno")) reply.field("Reqno", request.field("Reqno"));
    return reply;
}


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

}  // namespace

void installInfoScript(TestServer& server) {
    server.setTradeHandler(kDownLoadFile, downLoadFile);
    server.setTradeHandler(kExtInfo, extInfo);
}

}  // namespace testserver
