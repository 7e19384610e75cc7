#pragma once
// The information side of the test server beyond the news list: the file
// download (Action 20106) and the extended-XML function the communication
// test page sends by default (Action 25002, func_id 99040201). Replies echo
// the request's "Reqno" and its requester key, whether the request spelt
// the key "IphoneKey" or "iphonekey". Test data of the loopback server only.
#include <string>
#include <vector>

namespace testserver {

class TestServer;

namespace info {

inline constexpr int kDownLoadFile = 20106;
inline constexpr int kExtInfo = 25002;
inline constexpr char kTestFunction[] = "99040201";

// The files the server holds, by name; any other name is an error.
inline constexpr char kReportFile[] = "demo_report.pdf";
inline constexpr char kArticleFile[] = "demo_article.htm";
inline constexpr int kNoFileError = -1;
inline constexpr int kNoFunctionError = -2;
// UTF-8; the replies carry them in GBK.
inline constexpr char kNoFileMessage[] = "文件不存在";
inline constexpr char kNoFunctionMessage[] = "不支持的功能号";
inline constexpr char kArticleTitle[] = "本周市场回顾";

// The content of a file the server holds (GBK where it has text); empty for
// an unknown name.
std::string fileContent(const std::string& name);
// The rows of the test function's reply (GBK), title row first.
std::vector<std::vector<std::string>> testFunctionRows();

}  // namespace info

void installInfoScript(TestServer& server);

}  // namespace testserver
