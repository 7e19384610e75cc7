#pragma once
// The information side of the test server: the news centre's information
// tree (Action 80 by "HsString=": empty asks the first-level menu, a menu id
// its children (second-level menus, or a second-level menu's article list),
// an article id the article's text as the raw table), the news of held and
// own stocks (Action 79: "StockCode=" a comma list of six-digit codes,
// "HsString=" 10001, 10002, 10004 or 10005, "Direction=3" for industry
// research; a single code or none is an intraday list, InfoStockScript.h),
// the file download (Action 20106; besides the named files,
// kStockFilePrefix + six digits + ".pdf" is a one-page report naming the
// code), the extended-XML function the communication test page sends by
// default (Action 25002, func_id 99040201), the article click counts and
// scores (Action 25002, func_id 20001 asks the counts of "|"-joined article
// ids, 20002 counts a click, 20003 keeps a score of 0 to 100; an article
// never seen starts from counts made from its id) and the marquee's
// headlines ("Action=Getspecialinfo" with "HsString=PMD" for news or
// "HsString=ZSPMD" for index comments, answered as action 80, one text a
// row in cell 0 and its time in cell 1). Replies echo the request's "Reqno"
// and its requester key, whether the request spelt the key "IphoneKey" or
// "iphonekey". Test data of the loopback server only.
//
// Tree rows: menu nodes have six cells (id, title with the child count,
// parent id, "", "1", the child count as "(n)"), articles nine (id, title
// written "MMDD)(title)(HH:MM", date, time, "0", "", file type, file name,
// uid). The first level holds menus whose sites the demo account's rights
// text reads, one it does not ("5") and "0", which shows whatever the
// rights. A "u" item's address is the web page on the listener that was
// asked ("http://127.0.0.1:<port>/webinfo/..."). Action 79's articles are
// kind + code ("10001600000"), and Action 80 answers their texts too. An
// unknown id gets kNoColumnError, an empty or invalid code list
// kNoCodesError, another Action 79 kind kNoKindError.
#include <map>
#include <memory>
#include <optional>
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
// The web home page's notice (Action 25002): "notice" and "time" elements.
inline constexpr char kWebNotice[] = "80001";
inline constexpr char kWebNoticeText[] = "本周六系统升级，网上营业厅暂停服务两小时。";
inline constexpr char kWebNoticeTime[] = "2026-12-16 09:30";
// The information list of Action 81: the first-level menu rows of Action 80.
inline constexpr int kInfoList81 = 81;
// The firm's portfolio list (PortfolioData.h): success is "ErrorNo" 1, as the
// list's readers expect; the grid is the XML document, its portfolios as
// "idx" and "data" in Base64 unless the controls ask for "portfolio" elements.
inline constexpr char kUnionHQList[] = "30001";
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

// The videos (menu "9" "视频", categories "90" and "91"): the clip under
// three names (without extension, with it, in a folder), bytes that are no
// film, and a name the server lacks. The download's mishap kind is
// kDownLoadKind.
inline constexpr char kVideoMenu[] = "9";
inline constexpr char kVideoFileBare[] = "sp_opening";
inline constexpr char kVideoFile[] = "sp_testpattern.mp4";
inline constexpr char kVideoFileInFolder[] = "videos/sp_close.mp4";
inline constexpr char kBrokenVideoFile[] = "sp_broken.mp4";
inline constexpr char kMissingVideoFile[] = "sp_missing.mp4";
inline constexpr char kBrokenVideoBytes[] = "this is no film";
inline constexpr char kDownLoadKind[] = "20106";
// The project's test clip: two seconds of a moving test pattern, MPEG-4 in MP4.
std::string videoClip();

// The marquee.
inline constexpr char kMarqueeAction[] = "Getspecialinfo";
inline constexpr int kMarqueeReply = 80;
inline constexpr char kNewsKind[] = "PMD";
inline constexpr char kIndexKind[] = "ZSPMD";
inline constexpr int kNoKindError = -3;
inline constexpr char kNoKindMessage[] = "不支持的信息类别";

// The information tree.
inline constexpr int kInfoTree = 80;
inline constexpr int kHeldStockNews = 79;
inline constexpr int kNoColumnError = -5;
inline constexpr char kNoColumnMessage[] = "栏目不存在";
inline constexpr int kNoCodesError = -6;
inline constexpr char kNoCodesMessage[] = "无持仓股资讯";
// Action 79's "HsString=" values; another gets kNoKindError.
inline constexpr char kAnnouncements[] = "10001";
inline constexpr char kCompanyNews[] = "10002";
inline constexpr char kCompanyResearch[] = "10004";
inline constexpr char kIndustryResearch[] = "10005";
// The per-stock file item's file name.
inline constexpr char kStockFilePrefix[] = "gstj_";
// Action 79's mishap kind; Action 80's is treeKind of its "HsString=".
inline constexpr char kHeldStockKind[] = "79";
// "80:" the first level, "80:1" menu 1's children, "80:10001" article
// 10001's text.
std::string treeKind(const std::string& hsString);

// One row of the tree (UTF-8; GBK on the wire).
struct TreeRow {
    std::string id;
    std::string title;       // as sent: a menu's with its child count, an article's "MMDD)(title)(HH:MM"
    std::string parentOrDate;  // cell 2
    std::string time;          // cell 3
    bool node = false;
    std::string childCount;  // "(n)" for menus
    std::string fileType;
    std::string fileName;
    std::string uid;
};
// The rows under a menu id ("" the first level); webBase is
// "http://127.0.0.1:<port>" for the "u" items. None for an unknown id.
std::optional<std::vector<TreeRow>> treeRows(const std::string& menuId, const std::string& webBase);
// An article's text (UTF-8, lines ended by CR LF); none for an unknown id.
std::optional<std::string> articleText(const std::string& articleId);
// The held-/own-stock list of a kind for the codes, one article a code.
std::vector<TreeRow> heldStockRows(const std::string& kind, const std::vector<std::string>& codes, bool industry);
// The six-digit codes of a "StockCode=" list, in order; others dropped.
std::vector<std::string> stockCodes(const std::string& list);
// The per-stock report of a code: a one-page PDF naming it.
std::string stockReport(const std::string& code);
// A one-page PDF showing the line (ASCII letters, digits and spaces).
std::string onePagePdf(const std::string& line);
// A one-page PDF as report writers make them: the binary marker line after
// the header, the page drawn by a Flate-compressed stream and a grey strip
// whose samples hold zero bytes. kReportFile is one.
std::string binaryPdf(const std::string& line);
// A PDF of the objects (object 1 the catalog) with its cross-reference
// table; marker is a comment line put right after the header.
std::string pdfDocument(const std::vector<std::string>& objects, const std::string& marker = "");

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

// The text of a request grid's element, its escapes undone; none when absent.
std::optional<std::string> requestElement(const std::string& grid, const std::string& name);

// The texts of a marquee kind (UTF-8; GBK on the wire), in row order;
// empty for another kind.
std::vector<std::string> specialInfoTexts(const std::string& kind);

}  // namespace info

// What a test makes the next answer of a kind be instead.
class InfoControls {
public:
    // The marquee kinds ("PMD" or "ZSPMD"), the click and score functions
    // ("20001", "20002", "20003"), the portfolio list ("30001"), the file download ("20106"), the tree (info::treeKind: "80:" the first
    // level, "80:" + a menu id its children, "80:" + an article id its
    // text) and Action 79 ("79") take mishaps.
    // The next answer of the kind has no rows (a download: no bytes).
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

    // The form of the portfolio list: "portfolio" elements instead of Base64.
    bool portfolioElements = false;
    // The next portfolio lists (this many) are documents that do not parse.
    int portfolioBroken = 0;

    // The counts of the article, made on first use.
    info::ArticleCounts& counts(const std::string& articleId);

private:
    std::map<std::string, std::vector<Mishap>> m_next;
    std::map<std::string, info::ArticleCounts> m_articles;
};

// Installs the handlers. The marquee goes to the handler of actions that are
// no number, and passes every other such action to the handler installed
// there before (the account script's cancel): install this one after it.
// The stock information (InfoStockScript.h) and the stock evaluation
// (EvaluationScript.h) come with it and share its controls.
std::shared_ptr<InfoControls> installInfoScript(TestServer& server);

}  // namespace testserver
