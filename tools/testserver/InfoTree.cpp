// The news centre's information tree of the test server: menus, article
// lists, article texts, the held-/own-stock lists and the per-stock reports,
// and the video page's categories and videos under the menu "视频".
#include "InfoScript.h"
#include "InfoStockScript.h"

#include <zlib.h>

#include <cstdio>
#include <map>
#include <utility>

namespace testserver {
namespace info {

namespace {

// The pointers refer to string literals, so rows can be copied freely. The id is the key under
// which the next table holds the children.
struct TreeMenu {
    const char* id;
    const char* title;
};

struct TreeArticle {
    const char* id;
    const char* title;  // "MMDD)(title)(HH:MM", or a plain title
    const char* fileType;
    const char* fileName;  // a web page path for "u"
};

// The first level in the order sent: "5" is outside the demo account's
// rights, "0" shows whatever the rights.
const std::vector<TreeMenu>& firstLevel() {
    // Built on the first call and shared by reference afterwards. Each id here needs an entry in
    // secondLevel(), because treeRows takes the child count with at(), which throws for a missing
    // key.
    static const std::vector<TreeMenu> menus = {
        {"1", "实时资讯"}, {"8", "朔禾视点"}, {"3", "高层内参"}, {"5", "港澳资讯"}, {"0", "投资学堂"},
        {"9", "视频"},
    };
    return menus;
}

// Second-level menus by parent; of these the rights read 10, 12, 31, 80
// and 82.
const std::map<std::string, std::vector<TreeMenu>>& secondLevel() {
    // Each second-level id needs its own list in articleLists() for the same reason: treeRows
    // counts the articles with at(). First-level ids have one character and these have two, so one
    // lookup by id can't mix up the levels.
    static const std::map<std::string, std::vector<TreeMenu>> menus = {
        {"1", {{"10", "财讯精选"}, {"11", "热点聚焦"}, {"12", "金融谍报在线"}}},
        {"8", {{"80", "投资晨报"}, {"81", "收盘综述"}, {"82", "策略周报"}}},
        {"3", {{"30", "高层决策参考"}, {"31", "首席证券内参"}}},
        {"5", {{"50", "港股要闻"}}},
        {"0", {{"00", "新手入门"}, {"01", "证券特情"}}},
        {"9", {{"90", "财经讲堂"}, {"91", "市场解读"}}},
    };
    return menus;
}

const std::map<std::string, std::vector<TreeArticle>>& articleLists() {
    // Keyed by second-level menu id; an article's id is that menu id plus a three-digit serial, as
    // in "10" and "10001". A title without the date marks, such as that of 10007, gives a row with
    // neither date nor time.
    static const std::map<std::string, std::vector<TreeArticle>> lists = {
        {"10",
         {{"10001", "1215)(沪指震荡收涨 成交温和放大)(15:05", "", ""},
          {"10002", "1215)(央行开展逆回购操作)(10:00", "", ""},
          {"10003", "1214)(本周市场回顾)(16:00", "h", kArticleFile},
          {"10004", "1214)(年度投资策略报告)(17:30", "p", kReportFile},
          {"10005", "1213)(市场快讯)(11:20", "u", "/webinfo/market.html"},
          {"10006", "1215)(个股研报)(08:00", "t", kStockFilePrefix},
          {"10007", "个股透视", "", ""}}},
        {"11",
         {{"11001", "1215)(新能源板块午后走强)(13:45", "", ""},
          {"11002", "1215)(券商公告速览)(08:30", "", ""},
          {"11003", "1215)(标记<b>测试</b> & \"引号\")(09:15", "", ""}}},
        {"12",
         {{"12001", "1215)(金融谍报)(09:00", "u", "/webinfo/company.html"},
          {"12002", "1215)(早盘资金流向)(09:40", "", ""}}},
        {"30", {{"30001", "1215)(高层会议要点)(08:00", "", ""}}},
        {"31",
         {{"31001", "1215)(首席观点：关注结构性机会)(07:50", "", ""},
          {"31002", "1214)(宏观数据点评)(18:00", "p", kReportFile}}},
        {"50", {{"50001", "1215)(恒指收涨)(16:10", "", ""}}},
        {"80",
         {{"80001", "1215)(晨会纪要)(08:10", "", ""},
          {"80002", "1215)(今日关注)(08:20", "", ""},
          {"80003", "1215)(晨报全文)(08:00", "p", kReportFile}}},
        {"81", {{"81001", "1215)(两市收盘综述)(15:10", "", ""}}},
        {"82",
         {{"82001", "1213)(下周策略展望)(20:00", "h", kArticleFile},
          {"82002", "1213)(策略周报)(19:30", "", ""}}},
        {"00",
         {{"00001", "1210)(开户须知)(09:00", "", ""},
          {"00002", "1210)(认识K线)(10:00", "u", "/webinfo/school.html"}}},
        {"01", {{"01001", "1215)(证券特情快报)(10:05", "", ""}}},
        // The videos: a name without extension, one with it, a report that
        // is no video, bytes that are no film, a file the server lacks.
        {"90",
         {{"90001", "开盘前瞻", "v", kVideoFileBare},
          {"90002", "测试图卡", "v", kVideoFile},
          {"90003", "年度策略报告", "p", kReportFile},
          {"90004", "损坏的视频", "v", kBrokenVideoFile},
          {"90005", "已下线的视频", "v", kMissingVideoFile}}},
        {"91", {{"91001", "收盘点评", "v", kVideoFileInFolder}}},
    };
    return lists;
}

// The texts of the text articles: with "标题:" after the time, with the time
// and lines, one without any ")", and one full of markup.
const std::map<std::string, std::string>& articleTexts() {
    // Each key is the id of an article above whose file type is empty; articles with a file type
    // are described by their file name instead.
    static const std::map<std::string, std::string> texts = {
        {"10001",
         "(2026-12-15 15:05)标题:沪指震荡收涨 成交温和放大\r\n上证指数收涨0.42%，深证成指涨0.67%。\r\n"
         "两市成交额较上一交易日温和放大。"},
        {"10002", "(2026-12-15 10:00)央行今日开展1200亿元逆回购操作，\r\n期限7天，中标利率持平。"},
        {"11001", "(2026-12-15 13:45)标题:新能源板块午后走强\r\n光伏、储能概念股午后集体拉升。"},
        {"11002", "券商公告速览：多家券商发布月度经营数据。\r\n详情请见各公司公告。"},
        {"11003",
         "(2026-12-15 09:15)<script>alert(1)</script></p><p>\"双引号\" '单引号' & 符号 <b>粗体</b>\r\n"
         "<img src=x onerror=alert(2)>第二行"},
        {"12002", "(2026-12-15 09:40)北向资金早盘净流入15.3亿元。\r\n银行、券商板块获加仓。"},
        {"30001", "(2026-12-15 08:00)标题:高层会议要点\r\n会议强调稳增长、稳就业。"},
        {"31001", "(2026-12-15 07:50)标题:首席观点：关注结构性机会\r\n市场仍处震荡格局，建议均衡配置。"},
        {"50001", "(2026-12-15 16:10)恒生指数收涨1.1%，科技股领涨。"},
        {"80001", "(2026-12-15 08:10)标题:晨会纪要\r\n隔夜美股三大指数小幅收涨。\r\n今日关注通胀数据。"},
        {"80002", "(2026-12-15 08:20)今日关注：\r\n1. 通胀数据公布\r\n2. 新股申购"},
        {"81001", "(2026-12-15 15:10)两市今日震荡整理，\r\n沪指收于3050点。"},
        {"82002", "(2026-12-13 19:30)标题:策略周报\r\n下周市场有望延续反弹。"},
        {"00001", "(2026-12-10 09:00)开户须知：\r\n请携带本人有效身份证件办理。"},
        {"01001", "证券特情快报：今日无重大特情。"},
    };
    return texts;
}

// For a menu, parentOrDate carries the parent's id, empty on the first level. The count appears
// twice: menu "1" with three children gets the childCount "(3)" and the title "实时资讯(3)".
TreeRow menuRow(const TreeMenu& menu, const std::string& parent, std::size_t children) {
    TreeRow row;
    row.id = menu.id;
    row.childCount = "(" + std::to_string(children) + ")";
    row.title = std::string(menu.title) + row.childCount;
    row.parentOrDate = parent;
    row.node = true;
    return row;
}

// "1215)(...)(15:05" → date "2026-12-15", time "15:05".
TreeRow treeArticleRow(const std::string& id, const std::string& title) {
    TreeRow row;
    row.id = id;
    row.title = title;
    // The size test comes first because compare throws when its start lies beyond the end of the
    // string. A title without ")(" right after four characters counts as plain.
    if (title.size() > 4 && title.compare(4, 2, ")(") == 0) {
        row.parentOrDate = "2026-" + title.substr(0, 2) + "-" + title.substr(2, 2);
        // The search runs from the end, so a ")(" inside the title itself doesn't cut the time
        // short. If the last mark is the one at 4, the title has a date but no time, and time
        // stays empty.
        const std::size_t last = title.rfind(")(");
        if (last != 4) row.time = title.substr(last + 2);
    }
    row.uid = "ZX2026" + id;
    return row;
}

// Checks the form only: "000001" passes whether or not the market knows it, while "60000" and
// "60000a" fail.
bool isStockCode(const std::string& code) {
    return code.size() == 6 && code.find_first_not_of("0123456789") == std::string::npos;
}

// Null marks an unknown kind, and both articleText and heldStockRows use that as their validity
// test, so a new kind needs a phrase here before it gets rows or texts.
const char* heldStockPhrase(const std::string& kind) {
    if (kind == kAnnouncements) return "董事会决议公告";
    if (kind == kCompanyNews) return "经营动态";
    if (kind == kCompanyResearch) return "公司研究报告";
    if (kind == kIndustryResearch) return "行业研究报告";
    return nullptr;
}

}  // namespace

std::string treeKind(const std::string& hsString) { return "80:" + hsString; }

// Tries the levels from the top: an empty id gives the first level, a first-level id its menus, a
// second-level id its articles. No value means the id is unknown, which callers can tell apart
// from an empty list.
std::optional<std::vector<TreeRow>> treeRows(const std::string& menuId, const std::string& webBase) {
    std::vector<TreeRow> rows;
    if (menuId.empty()) {
        for (const TreeMenu& menu : firstLevel()) rows.push_back(menuRow(menu, "", secondLevel().at(menu.id).size()));
        return rows;
    }
    if (const auto menus = secondLevel().find(menuId); menus != secondLevel().end()) {
        for (const TreeMenu& menu : menus->second)
            rows.push_back(menuRow(menu, menuId, articleLists().at(menu.id).size()));
        return rows;
    }
    const auto list = articleLists().find(menuId);
    if (list == articleLists().end()) return std::nullopt;
    for (const TreeArticle& article : list->second) {
        TreeRow row = treeArticleRow(article.id, article.title);
        row.fileType = article.fileType;
        // Only web pages get the base address in front: "/webinfo/market.html" becomes webBase
        // plus that path. The other file names go out as the table has them.
        row.fileName = row.fileType == "u" ? webBase + article.fileName : article.fileName;
        rows.push_back(std::move(row));
    }
    return rows;
}

std::optional<std::string> articleText(const std::string& articleId) {
    // The fixed texts are tried first; only then is the id read as a composed one. Such an id has
    // 11 characters, five of kind and six of code, and the length is tested before the substr
    // calls that split it.
    if (const auto found = articleTexts().find(articleId); found != articleTexts().end()) return found->second;
    // The held-/own-stock articles: kind and code.
    if (articleId.size() == 11 && heldStockPhrase(articleId.substr(0, 5)) && isStockCode(articleId.substr(5))) {
        const std::string code = articleId.substr(5);
        return "(2026-12-15 09:00)标题:" + code + " " + marketName(code) + " " + heldStockPhrase(articleId.substr(0, 5)) +
               "\r\n" + "本文为" + code + "的示例资讯正文。";
    }
    return std::nullopt;
}

// Splits at commas and silently drops each piece that isn't six digits, keeping order and
// duplicates: "600000,abc,000001," gives 600000 and 000001. The loop also runs with from equal to
// the size, so a trailing comma yields an empty piece, which is dropped, and then ends.
std::vector<std::string> stockCodes(const std::string& list) {
    std::vector<std::string> codes;
    std::size_t from = 0;
    while (from <= list.size()) {
        const std::size_t comma = list.find(',', from);
        const std::string code = list.substr(from, comma == std::string::npos ? std::string::npos : comma - from);
        if (isStockCode(code)) codes.push_back(code);
        if (comma == std::string::npos) break;
        from = comma + 1;
    }
    return codes;
}

// An unknown kind gives an empty list rather than a failure. The row id is kind plus code, the
// form articleText takes apart again, so a code listed twice gives two rows with the same id.
std::vector<TreeRow> heldStockRows(const std::string& kind, const std::vector<std::string>& codes, bool industry) {
    std::vector<TreeRow> rows;
    const char* phrase = heldStockPhrase(kind);
    if (!phrase) return rows;
    int minute = 0;
    for (const std::string& code : codes) {
        const std::string name = marketName(code);
        char time[6];
        // Rows are five minutes apart: the first code gets 09:00, the second 09:05, and the
        // thirteenth wraps to 09:00. The remainder keeps the minutes to two digits, so the five
        // characters and the terminator fit into time[6].
        std::snprintf(time, sizeof time, "09:%02d", minute % 60);
        minute += 5;
        const std::string title = code + (name.empty() ? "" : " " + name) + " " +
                                  (industry ? std::string("所属行业研究") : std::string(phrase));
        // Puts the title into the table's marked form so that treeArticleRow can read the date and
        // time back out of it.
        rows.push_back(treeArticleRow(kind + code, "1215)(" + title + ")(" + time));
    }
    return rows;
}

std::string stockReport(const std::string& code) { return onePagePdf("Stock report " + code); }

// The line goes into a PDF string in parentheses as it stands, so it must hold no backslash and no
// unbalanced parenthesis. The objects refer to each other by position: the first is object 1, the
// fifth is the content that "5 0 R" names.
std::string onePagePdf(const std::string& line) {
    const std::string stream = "BT /F1 18 Tf 24 72 Td (" + line + ") Tj ET\n";
    // Wide enough for a statement's line (a month and an account) whole.
    return pdfDocument({
        "<</Type/Catalog/Pages 2 0 R>>",
        "<</Type/Pages/Kids[3 0 R]/Count 1>>",
        "<</Type/Page/Parent 2 0 R/MediaBox[0 0 420 144]/Resources<</Font<</F1 4 0 R>>>>/Contents 5 0 R>>",
        "<</Type/Font/Subtype/Type1/BaseFont/Helvetica>>",
        "<</Length " + std::to_string(stream.size()) + ">>\nstream\n" + stream + "endstream",
    });
}

std::string binaryPdf(const std::string& line) {
    // The image operator paints a unit square, so the matrix stretches it to 96 by 8 points at
    // (24, 24). The q and Q around it restore the state, or the text after it would be scaled too.
    const std::string drawing = "q 96 0 0 8 24 24 cm /Im1 Do Q\nBT /F1 18 Tf 24 72 Td (" + line + ") Tj ET\n";
    // compressBound gives the worst-case size for the buffer; compress2 then writes the real size
    // into packedSize, and the resize below cuts the unused tail, which would otherwise be counted
    // in /Length.
    uLongf packedSize = compressBound(static_cast<uLong>(drawing.size()));
    std::string packed(packedSize, '\0');
    compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize, reinterpret_cast<const Bytef*>(drawing.data()),
              static_cast<uLong>(drawing.size()), Z_BEST_COMPRESSION);
    packed.resize(packedSize);
    // A strip of grey steps from black: its samples hold zero bytes.
    const std::string strip("\x00\x00\x40\x80\xc0\xff\x00\x00", 8);
    // The image is object 6 and its /Length 8 is eight samples of one byte each. The last argument
    // is a comment line with bytes above 127, the customary sign that a PDF is binary.
    return pdfDocument(
        {
            "<</Type/Catalog/Pages 2 0 R>>",
            "<</Type/Pages/Kids[3 0 R]/Count 1>>",
            "<</Type/Page/Parent 2 0 R/MediaBox[0 0 320 144]/Resources<</Font<</F1 4 0 R>>/XObject<</Im1 6 0 R>>>>"
            "/Contents 5 0 R>>",
            "<</Type/Font/Subtype/Type1/BaseFont/Helvetica>>",
            "<</Length " + std::to_string(packed.size()) + "/Filter/FlateDecode>>\nstream\n" + packed +
                "\nendstream",
            "<</Type/XObject/Subtype/Image/Width 8/Height 1/ColorSpace/DeviceGray/BitsPerComponent 8/Length 8>>"
            "\nstream\n" +
                strip + "\nendstream",
        },
        "%\xe2\xe3\xcf\xd3\n");
}

// Objects are numbered from 1 in the order given, and the trailer names object 1 as the root, so
// the catalog must come first. The marker must be empty or whole comment lines, as it sits between
// the header and the first object.
std::string pdfDocument(const std::vector<std::string>& objects, const std::string& marker) {
    std::string pdf = "%PDF-1.4\n" + marker;
    std::vector<std::size_t> offsets;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        // Offsets count bytes from the start of the file, marker included, so each is taken before
        // its object is added. After the 9-byte header and a 6-byte marker the first object starts
        // at 15.
        offsets.push_back(pdf.size());
        pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const std::size_t xref = pdf.size();
    // The table has one entry more than there are objects, for the free entry 0: six objects give
    // "0 7".
    pdf += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (std::size_t offset : offsets) {
        // A cross-reference entry must be exactly 20 bytes, line end included, because readers
        // find entries by multiplication. The space before the newline makes up that length, and
        // the 21st byte is the terminator.
        char entry[21];
        std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", offset);
        pdf += entry;
    }
    pdf += "trailer\n<</Size " + std::to_string(objects.size() + 1) + "/Root 1 0 R>>\nstartxref\n" +
           std::to_string(xref) + "\n%%EOF\n";
    return pdf;
}

}  // namespace info
}  // namespace testserver
