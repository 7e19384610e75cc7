// Information list items and the conversion of an information reply (Actions
// 79 to 82, rows of "|" cells in GBK) into them.
#include "comm/CommNotifyInfo.h"
#include "comm/QMBCInfoBase.h"
#include "comm/QMBCJyDataParse.h"
#include "news/QMBImforItem.h"
#include "platform/TextCodec.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

// The text in the servers' encoding.
std::string gbk(const std::string& utf8) { return platform::utf8ToGb18030(utf8).value(); }

// An information reply as the server sends it: fields, then the table.
std::string infoReply(const std::string& fields, const std::vector<std::string>& gbkRows) {
    // The caller's fields must each end in CRLF, because the table starts right after the last
    // one. Rows are appended as raw bytes, so a test can put bytes into them that are not valid
    // GBK.
    std::string text = "Action=80\r\nIphoneKey=7\r\n" + fields + "<GRID0>";
    for (const std::string& row : gbkRows) text += row + "\r\n";
    return text + "</GRID0>\r\n";
}

// The text is taken by value because CommReceivedRecord gets a pointer to its writable bytes. Both
// the bytes and the record end with this function while the callers go on reading the parser, so
// the parser must not depend on them after NewExecute returns.
void parseInfoReply(QMBCJyDataParse& parser, std::string bytes) {
    CommNotifyInfo info = CommReceivedRecord(bytes.data(), static_cast<std::int32_t>(bytes.size()));
    parser.NewExecute(&info);
}

// A buffer that was never set and one that is set but empty both come out as an empty string, so
// the expected texts below cannot tell them apart.
std::string bufferText(const QMBCHqDataBuffer& b) {
    return b.IsValid() ? std::string(b.data(), static_cast<std::size_t>(b.GetLength())) : std::string();
}

// One item as "id|title|child count|node flag|type|file|uid".
std::string describe(const QMBImforItem& item) {
    return bufferText(item.m_nIndex) + "|" + item.m_newscontent + "|" + item.m_newsSubCount + "|" +
           std::to_string(item.m_nIsIndex) + "|" + bufferText(item.m_nsFileType) + "|" +
           bufferText(item.m_nsFileName) + "|" + bufferText(item.m_nsInfoUID);
}

// Each call parses the reply afresh into a new list, so converting one reply under two variants
// gives independent results. Only the builder outlives the call, and it may be null.
std::vector<std::string> convert(const std::string& reply, const QMBImforListVariant& variant,
                                 QMBCInfoBase* builder = nullptr) {
    QMBCJyDataParse parser;
    parseInfoReply(parser, reply);
    QMBImforItemArray items;
    QMBImforItem::GetDataArray(items, parser, builder, variant);
    std::vector<std::string> described;
    for (const auto& item : items) described.push_back(describe(*item));
    return described;
}

}  // namespace

// The node flag starts at 1 and the other cells start empty, so an item that no row has filled
// counts as a node, not as a leaf.
TEST(ImforItemTest, ANewItemIsAMenuNodeWithNothingElse) {
    const QMBImforItem item;
    EXPECT_EQ(describe(item), "|||1|||");
    EXPECT_FALSE(item.IsOpenURL());
    EXPECT_FALSE(item.IsShowStock());
    EXPECT_FALSE(item.NeedDownloadFile());
    EXPECT_EQ(item.GetInfoUID(), "");
}

TEST(ImforItemTest, FileTypeAndUidTests) {
    struct Row {
        const char* type;
        const char* file;
        bool openURL, showStock, download;
    };
    // The type is compared as a whole and without regard to case: "U" is a link, "uu" is not. The
    // download test follows the file name and not the type, so "U" without a file needs no
    // download while the unknown type "v" with one does.
    const Row rows[] = {
        {"u", "http://h/a", true, false, true},  {"U", "", true, false, false},
        {"t", "rpt/gg", false, true, true},      {"T", "x", false, true, true},
        {"p", "a.pdf", false, false, true},      {"", "", false, false, false},
        {"uu", "x", false, false, true},          {"v", "clip", false, false, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string("type ") + r.type);
        QMBImforItem item;
        item.m_nsFileType.CopyStr(r.type);
        item.m_nsFileName.CopyStr(r.file);
        EXPECT_EQ(item.IsOpenURL(), r.openURL);
        EXPECT_EQ(item.IsShowStock(), r.showStock);
        EXPECT_EQ(item.NeedDownloadFile(), r.download);
    }

    struct Uid {
        const char* uid;
        const char* asked;
        bool matches;
    };
    // The item's uid has to be the start of the uid asked for, not the other way round: "ABC"
    // accepts "ABC123" but not "AB". Case counts here. An empty uid on either side, or a null one
    // asked for, gives no match, although an empty text is formally the start of any other.
    const Uid uids[] = {
        {"ABC", "ABC", true}, {"ABC", "ABC123", true}, {"ABC", "AB", false}, {"ABC", "abc", false},
        {"ABC", "", false},   {"ABC", nullptr, false}, {"", "ABC", false},
    };
    for (const Uid& u : uids) {
        // A null uid needs its own word in the trace, because appending a null pointer to a
        // std::string is undefined.
        SCOPED_TRACE(std::string(u.uid) + " asked " + (u.asked ? u.asked : "none"));
        QMBImforItem item;
        item.m_nsInfoUID.CopyStr(u.uid);
        EXPECT_EQ(item.GetInfoUID(), u.uid);
        EXPECT_EQ(item.IsInfoUID(u.asked), u.matches);
    }
}

TEST(ImforItemTest, RowsBecomeItemsByTheirCells) {
    const QMBImforListVariant plain;
    const QMBImforListVariant edition = QMBImforListVariant::EditionNewsCentre();
    // The row goes in as GBK while the expected items are UTF-8 texts from describe. An empty
    // expected list means that the row is skipped under that variant.
    struct Case {
        const char* name;
        std::string row;  // GBK
        std::vector<std::string> plain, edition;
    };
    // Cells count from 0: id, title, two that are not shown, node flag, child count, type, file,
    // uid. For types u and t the title is what lies between the first and the last ")(", so
    // "a)(b)(c)(d" gives "b)(c"; with one separator, or nothing between two, it stays whole. Type
    // and file are taken together, so a row that ends at cell 6 loses its type too. A row of two
    // to four cells is dropped by the plain variant, while the edition's makes it a node whose uid
    // is its id.
    const Case cases[] = {
        {"a node: its child count is cut out of the title", gbk("12|要闻(3)|x|y|1|(3)||"),
         {"12|要闻|(3)|1|||"}, {"12|要闻|(3)|1|||"}},
        {"every occurrence of the child count goes", gbk("13|(3)要闻(3)|||2|(3)"), {"13|要闻|(3)|2|||"},
         {"13|要闻|(3)|2|||"}},
        {"a leaf's cell 5 is not read", gbk("14|研报(3)|||0|(3)"), {"14|研报(3)||0|||"}, {"14|研报(3)||0|||"}},
        {"a node of 5 cells has no child count", gbk("15|栏目|||1"), {"15|栏目||1|||"}, {"15|栏目||1|||"}},
        {"a link keeps the middle of its title", gbk("20|0506)(行情点评)(10:30|||0||u|http://h/a.html"),
         {"20|行情点评||0|u|http://h/a.html|"}, {"20|行情点评||0|u|http://h/a.html|"}},
        {"a per-stock file in upper case too", gbk("21|0506)(个股)(10:30|||0||T|rpt/"), {"21|个股||0|T|rpt/|"},
         {"21|个股||0|T|rpt/|"}},
        {"one separator leaves the title whole", gbk("22|0506)(行情点评|||0||u|http://x"),
         {"22|0506)(行情点评||0|u|http://x|"}, {"22|0506)(行情点评||0|u|http://x|"}},
        {"adjacent separators leave it whole", gbk("23|a)()(b|||0||u|x"), {"23|a)()(b||0|u|x|"},
         {"23|a)()(b||0|u|x|"}},
        {"three separators: first to last", gbk("24|a)(b)(c)(d|||0||t|f"), {"24|b)(c||0|t|f|"},
         {"24|b)(c||0|t|f|"}},
        {"a PDF keeps its whole title", gbk("25|a)(b)(c|||0||p|f.pdf"), {"25|a)(b)(c||0|p|f.pdf|"},
         {"25|a)(b)(c||0|p|f.pdf|"}},
        {"any other type keeps it too", gbk("26|a)(b)(c|||0||x|f"), {"26|a)(b)(c||0|x|f|"},
         {"26|a)(b)(c||0|x|f|"}},
        {"7 cells carry no file", gbk("27|文|||0||p"), {"27|文||0|||"}, {"27|文||0|||"}},
        {"cell 8 is the uid in the edition's centre", gbk("28|文|||0||p|f.pdf|UID9"), {"28|文||0|p|f.pdf|"},
         {"28|文||0|p|f.pdf|UID9"}},
        {"empty id skipped", gbk("|标题|||1"), {}, {}},
        {"empty title skipped", gbk("29||||1"), {}, {}},
        {"empty node flag skipped", gbk("30|标题|x|y||z|"), {}, {}},
        {"a title with a bad byte shows the rest", "31|" + gbk("要闻") + "\x80" + gbk("快讯") + "|||0",
         {"31|要闻\uFFFD快讯||0|||"}, {"31|要闻\uFFFD快讯||0|||"}},
        {"a title of bad bytes only still shows", "31|\xff\xfe|||0", {"31|\uFFFD\uFFFD||0|||"},
         {"31|\uFFFD\uFFFD||0|||"}},
        {"a bad child count is cut out as shown", "36|" + gbk("栏目") + "\x80|||1|\x80", {"36|栏目|\uFFFD|1|||"},
         {"36|栏目|\uFFFD|1|||"}},
        {"an id that is not GBK is skipped: it goes back to the server", "3\x80|" + gbk("标题") + "|||0", {}, {}},
        {"a file name and uid that are not GBK stay empty", "37|" + gbk("文") + "|||0||p|f\x80.pdf|U\x80",
         {"37|文||0|p||"}, {"37|文||0|p||"}},
        {"two cells: a node in the edition's centre", gbk("32|短栏目"), {}, {"32|短栏目||1|||32"}},
        {"four cells too", gbk("33|四格|a|b"), {}, {"33|四格||1|||33"}},
        {"a short row without title", gbk("34||a"), {}, {}},
        {"one cell never", gbk("35"), {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string reply = infoReply("ErrorNo=0\r\n", {c.row});
        EXPECT_EQ(convert(reply, plain), c.plain);
        EXPECT_EQ(convert(reply, edition), c.edition);
    }
}

TEST(ImforItemTest, RowsKeepTheirOrderAndReplaceTheList) {
    QMBCJyDataParse parser;
    parseInfoReply(parser, infoReply("ErrorNo=0\r\n", {gbk("1|一|||1|(2)"), gbk("x"), gbk("2|二|||0||p|b.pdf")}));
    // The list starts with a stale item, so the size of 2 below shows both that the old content is
    // dropped and that the one-cell row "x" leaves no gap between its neighbours.
    QMBImforItemArray items = {std::make_shared<QMBImforItem>()};
    QMBImforItem::GetDataArray(items, parser, nullptr);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(describe(*items[0]), "1|一|(2)|1|||");
    EXPECT_EQ(describe(*items[1]), "2|二||0|p|b.pdf|");

    // A successful reply without rows has to empty the list, not leave the two items of the
    // earlier reply in it.
    QMBCJyDataParse empty;
    parseInfoReply(empty, infoReply("ErrorNo=0\r\n", {}));
    QMBImforItem::GetDataArray(items, empty, nullptr);
    EXPECT_TRUE(items.empty());
}

// An error reply ignores its rows and its MaxCount: the row "1|一|||1" and the total 40 are both
// present and neither is used. The one item has no id, carries the message as its title and has
// the node flag -1.
TEST(ImforItemTest, AnErrorReplyIsOneItemWithItsMessage) {
    QMBCInfoBase builder;
    builder.m_nHaveMax = 9;
    const std::string reply =
        infoReply(gbk("ErrorNo=-1\r\nErrorMessage=无数据\r\nMaxCount=40\r\n"), {gbk("1|一|||1")});
    for (const QMBImforListVariant& variant : {QMBImforListVariant{}, QMBImforListVariant::EditionNewsCentre()}) {
        EXPECT_EQ(convert(reply, variant, &builder), std::vector<std::string>{"|无数据||-1|||"});
        EXPECT_EQ(builder.m_nHaveMax, 9) << "the total of a failed reply is not taken";
    }
    // The flag is a fixed mark and not the error number: ErrorNo=-3 gives -1 as well. Without an
    // ErrorMessage the title stays empty, but the item is still made.
    EXPECT_EQ(convert(infoReply("ErrorNo=-3\r\n", {}), {}), std::vector<std::string>{"|||-1|||"});
    const std::string badMessage = "ErrorNo=-1\r\nErrorMessage=" + gbk("无") + "\xFF" + gbk("数据") + "\r\n";
    EXPECT_EQ(convert(infoReply(badMessage, {}), {}), std::vector<std::string>{"|无\uFFFD数据||-1|||"})
        << "a message with a bad byte shows the rest";
}

TEST(ImforItemTest, MaxCountBecomesTheBuildersTotal) {
    struct Case {
        const char* name;
        const char* fields;
        int plain, edition;  // the total afterwards, from 9
    };
    // The variants differ only for a MaxCount that is present but empty: the plain one stores 0,
    // the edition's keeps the old 9. Digits are read up to the first other character, so "12abc"
    // gives 12, and 99999999999 stops at the largest 32-bit value.
    const Case cases[] = {
        {"a total", "MaxCount=35\r\n", 35, 35},
        {"an empty total", "MaxCount=\r\n", 0, 9},
        {"no total", "", 9, 9},
        {"a total with a tail", "MaxCount=12abc\r\n", 12, 12},
        {"a total beyond 32 bits is clamped", "MaxCount=99999999999\r\n", 2147483647, 2147483647},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string reply = infoReply(std::string("ErrorNo=0\r\n") + c.fields, {gbk("1|一|||1")});
        // Both builders start from 9, a value that no row sends, so an untouched total can be told
        // from one that was set to 0.
        QMBCInfoBase plain, edition;
        plain.m_nHaveMax = edition.m_nHaveMax = 9;
        EXPECT_EQ(convert(reply, {}, &plain).size(), 1u);
        EXPECT_EQ(convert(reply, QMBImforListVariant::EditionNewsCentre(), &edition).size(), 1u);
        EXPECT_EQ(plain.m_nHaveMax, c.plain);
        EXPECT_EQ(edition.m_nHaveMax, c.edition);
    }
    // This reply has a total but no ErrorNo. A missing error number counts as success, and the
    // total is simply dropped when there is no builder to take it.
    EXPECT_EQ(convert(infoReply("MaxCount=5\r\n", {gbk("1|一|||1")}), {}, nullptr).size(), 1u)
        << "a list without a request builder";
}
