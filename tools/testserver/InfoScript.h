#pragma once
// The information side of the test server beyond the news list: the file
// download (Action 20106), the extended-XML function the communication
// test page sends by default (Action 25002, func_id 99040201), the article
// click counts and scores (Action 25002, func_id 20001 asks the counts of
// "|"-joined article ids, 20002 counts a click, 20003 keeps a score of 0 to
// 100; an article never seen starts from counts made from its id) and the
// marquee's headlines ("Action=Getspecialinfo" with "HsString=PMD" for news
// or "HsString=ZSPMD" for index comments, answered as action 80, one text a
// row in cell 0 and its time in cell 1). Replies echo
// the request's "Reqno" and its requester key, whether the request spelt
// the key "IphoneKey" or "iphonekey". Test data of the loopback server only.
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace testserver {

class TestServer;

namespace info {

inline constexpr int kDownLoadFile = 20106;
inline constexpr int kExtInfo = 25002;
inline constexpr char kTestFunction[] = "99040201";
inline constexpr char kGetInfomation[] = "20001";
inline constexpr char kSendClicked[] = "20002";
inline constexpr char kSendScore[] = "20003";
inline constexpr int kNoArticleError = -4;
inline constexpr char kNoArticleMessage[] = "缺少文章编号";
// The "massage" of a score report.
inline constexpr char kScoreTaken[] = "评分成功";
inline constexpr char kScoreRefused[] = "评分须为0到100的整数";

// The files the server holds, by name; any other name is an error.
inline constexpr char kReportFile[] = "demo_report.pdf";
inline constexpr char kArticleFile[] = "demo_article.htm";
inline constexpr int kNoFileError = -1;
inline constexpr int kNoFunctionError = -2;
// UTF-8; the replies carry them in GBK.
inline constexpr char kNoFileMessage[] = "文件不存在";
inline constexpr char kNoFunctionMessage[] = "不支持的功能号";
inline constexpr char kArticleTitle[] = "本周市场回顾";

// The marquee.
inline constexpr char kMarqueeAction[] = "Getspecialinfo";
inline constexpr int kMarqueeReply = 80;
inline constexpr char kNewsKind[] = "PMD";
inline constexpr char kIndexKind[] = "ZSPMD";
inline constexpr int kNoKindError = -3;
inline constexpr char kNoKindMessage[] = "不支持的信息类别";

// The content of a file the server holds (GBK where it has text); empty for
// an unknown name.
std::string fileContent(const std::string& name);
// The rows of the test function's reply (GBK), title row first.
std::vector<std::vector<std::string>> testFunctionRows();

// One article's counts as the server keeps them.
struct ArticleCounts {
    int clicks = 0;
    int score = 0;
};
// The counts an article never seen starts from, made from its id.
ArticleCounts firstCounts(const std::string& articleId);

// The texts of a marquee kind (UTF-8; GBK on the wire), in row order;
// empty for another kind.
std::vector<std::string> specialInfoTexts(const std::string& kind);

}  // namespace info

// What a test makes the next marquee answer of a kind be instead.
class InfoControls {
public:
    // The marquee kinds ("PMD" or "ZSPMD") and the click and score
    // functions ("20001", "20002", "20003") take mishaps.
    // The next answer of the kind has no rows.
    void emptyNext(const std::string& kind);
    // The next answer of the kind gets this ErrorNo and "ErrorMessage"
    // (UTF-8 here, GBK on the wire).
    void failNext(const std::string& kind, int errorNo, std::string message);

    struct Mishap {
        bool empty = false;
        bool fail = false;
        int errorNo = 0;
        std::string message;
    };
    // The mishaps waiting for the kind, in order; the first is taken away.
    Mishap take(const std::string& kind);

    // The counts of the article, made on first use.
    info::ArticleCounts& counts(const std::string& articleId);

private:
    std::map<std::string, std::vector<Mishap>> m_next;
    std::map<std::string, info::ArticleCounts> m_articles;
};

// Installs the handlers. The marquee goes to the handler of actions that are
// no number, and passes every other such action to the handler installed
// there before (the account script's cancel): install this one after it.
std::shared_ptr<InfoControls> installInfoScript(TestServer& server);

}  // namespace testserver
