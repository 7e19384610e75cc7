// The package search's reply: the reader of the reply document, the split
// of its four lists into rows, and the cut of the search text to the bytes
// the request may carry.
#include "home/ordercenter/MyXMLParser.h"
#include "home/ordercenter/VQPLOrderCenterViewController.h"
#include "home/ordercenter/VQPLSearchData.h"
#include "platform/ui/UIAlertView.h"
#include "platform/AlertPresenter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace packagereplytest {

// The root element is closed here, so markup that a caller adds after the result falls outside the
// root and breaks the document. The cases that fail after whole lists are made that way.
std::string document(const std::string& elements) {
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<extinfo>\r\n<func_id>10001</func_id>" + elements +
           "\r\n</extinfo>";
}

// The values go in unescaped: a case that wants & or < in a value passes the entity itself. Within
// one list the pieces are parted by |, and pieces at the same position make up a row.
std::string lists(const std::string& types, const std::string& ids, const std::string& names,
                  const std::string& descs) {
    return "<dzlx>" + types + "</dzlx><pkg_id>" + ids + "</pkg_id><pkg_name>" + names + "</pkg_name><pkg_desc>" +
           descs + "</pkg_desc>";
}

// "type/id/name/desc" of each row.
std::vector<std::string> rowTexts(const VQPLSearchDataArray& rows) {
    // An unset field shows as "-", which keeps it apart from a field that is set but empty.
    std::vector<std::string> out;
    for (const auto& row : rows)
        out.push_back(row->strDZLX.value_or("-") + "/" + row->strPackId.value_or("-") + "/" +
                      row->strPackName.value_or("-") + "/" + row->strPackDesc.value_or("-"));
    return out;
}

}  // namespace packagereplytest

using packagereplytest::document;
using packagereplytest::lists;
using packagereplytest::rowTexts;

// Each case goes through the reader and then the split, whose result here is the row count, or -1
// with no rows.
TEST(PackageSearchReplyTest, ReplyDocumentsGiveTheirRows) {
    struct Case {
        const char* name;
        std::string bytes;
        bool wellFormed;
        int result;  // of the split
        std::vector<std::string> rows;
    };
    // An empty piece drops its whole row without shifting the others: with types "1||2", C2
    // disappears and C3 still pairs with 2. With three types but two ids, the third type, name and
    // description are dropped. The documents that are not well formed expect -1 even where whole
    // lists came before the error.
    const Case cases[] = {
        {"two rows in order", document(lists("1|3", "A|B", "甲套餐|乙套餐", "一|二")), true, 2,
         {"1/A/甲套餐/一", "3/B/乙套餐/二"}},
        {"an empty middle piece skips its row", document(lists("1||2", "C1|C2|C3", "x|y|z", "p|q|r")), true, 2,
         {"1/C1/x/p", "2/C3/z/r"}},
        {"all four empty", document(lists("", "", "", "")), true, -1, {}},
        {"one list missing", document("<dzlx>1</dzlx><pkg_id>A</pkg_id><pkg_name>n</pkg_name>"), true, -1, {}},
        {"unequal lengths give rows up to the shortest", document(lists("1|2|3", "L1|L2", "a|b|c", "d|e|f")), true,
         2, {"1/L1/a/d", "2/L2/b/e"}},
        {"a later element of the same name wins",
         document(lists("1", "OLD", "n", "d") + "<x><pkg_id>NEW</pkg_id></x>"), true, 1, {"1/NEW/n/d"}},
        {"element names are case-sensitive", document(lists("1", "A", "n", "d") + "<PKG_ID>Z</PKG_ID>"), true, 1,
         {"1/A/n/d"}},
        {"escaped text comes back plain", document(lists("1", "A&amp;B", "&lt;名&gt;", "d")), true, 1,
         {"1/A&B/<名>/d"}},
        {"not well formed", "<extinfo><dzlx>1</dzlx><pkg_id>A", false, -1, {}},
        {"broken after the four lists gives no rows", document(lists("1|3", "A|B", "x|y", "p|q")) + "<pkg_desc>",
         false, -1, {}},
        {"an unclosed root after the four lists gives no rows",
         "<extinfo>" + lists("1", "A", "n", "d"), false, -1, {}},
        {"a document type is refused",
         "<?xml version=\"1.0\"?><!DOCTYPE x [<!ENTITY e SYSTEM \"file:///etc/passwd\">]><x><dzlx>&e;</dzlx></x>",
         false, -1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VQPLSearchData data;
        EXPECT_EQ(ReadPackageSearchXml(c.bytes, data), c.wellFormed);
        VQPLSearchDataArray rows;
        // The split runs after a failed read too, which shows that the record holds no usable
        // lists then.
        EXPECT_EQ(VQPLOrderCenterViewController::ParseSearchData(&data, &rows), c.result);
        EXPECT_EQ(rowTexts(rows), c.rows);
    }
}

TEST(PackageSearchReplyTest, SplitRefusesAbsentInput) {
    VQPLSearchData valid;
    // A text without | is a list of one piece, so this record splits into one row.
    valid.strDZLX = valid.strPackId = valid.strPackName = valid.strPackDesc = "x";
    VQPLSearchDataArray rows;
    EXPECT_EQ(SplitPackageSearchRows(nullptr, &rows), -1);
    EXPECT_EQ(SplitPackageSearchRows(&valid, nullptr), -1);
    // Rows are appended to what the array holds.
    rows.push_back(std::make_shared<VQPLSearchData>(valid));
    // One row was there and one is added, so the result is the array's size, not the number of
    // rows added.
    EXPECT_EQ(SplitPackageSearchRows(&valid, &rows), 2);
}

TEST(PackageSearchReplyTest, ParseErrorsAlertAndTwoParsesKeepTheirOwnRecords) {
    platform::RecordingAlertPresenter alerts;
    // The presenter is a local object installed by address, so it is unset again before the test
    // ends.
    platform::setAlertPresenter(&alerts);
    MyXMLParser& parser = MyXMLParser::GetInstance();
    EXPECT_EQ(&parser, &MyXMLParser::GetInstance());
    // Both calls go to the one shared parser, yet each gets a record of its own: the first still
    // holds "A" after the second parse, while m_searchData follows the latest.
    const auto first = parser.GetDataByParserXML(document(lists("1", "A", "n", "d")));
    const auto second = parser.GetDataByParserXML(document(lists("2", "B", "m", "e")));
    EXPECT_EQ(first->strPackId.value_or(""), "A");
    EXPECT_EQ(second->strPackId.value_or(""), "B");
    EXPECT_EQ(parser.m_searchData, second);
    EXPECT_TRUE(alerts.alerts().empty());

    // The four lists are whole before the document breaks.
    const auto broken = parser.GetDataByParserXML(document(lists("1", "A", "n", "d")) + "<x>");
    // Stops here on another count, since the next lines index the first alert.
    ASSERT_EQ(alerts.alerts().size(), 1u);
    EXPECT_EQ(alerts.alerts()[0].content.title, "提示");
    EXPECT_EQ(alerts.alerts()[0].content.message, "数据解析异常");
    EXPECT_EQ(alerts.alerts()[0].content.buttons, std::vector<std::string>{"确认"});
    // Nothing read before the error is answered: the page's rows are emptied.
    EXPECT_EQ(parser.m_searchData, broken);
    EXPECT_FALSE(broken->strDZLX || broken->strPackId || broken->strPackName || broken->strPackDesc);
    VQPLSearchDataArray rows;
    EXPECT_EQ(VQPLOrderCenterViewController::ParseSearchData(broken.get(), &rows), -1);
    EXPECT_TRUE(rows.empty());
    // Closes the alert the broken document raised, so that it does not stay visible after this
    // test.
    for (auto& alert : platform::UIAlertView::visibleAlerts()) alert->dismissWithClickedButtonIndex(0, false);
    platform::setAlertPresenter(nullptr);
}

// With escaping on, the limit counts bytes after escaping: & costs five as &amp; and < costs four
// as &lt;. Eight ampersands make exactly 40, and 38 letters plus < would make 42, so the < goes.
TEST(PackageSearchReplyTest, SearchTextIsCutOnACharacterToFitItsEscapedBytes) {
    struct Case {
        const char* name;
        std::string text;
        std::size_t limit;
        bool escaped;
        std::string expected;
    };
    // These take 39 of the 40 bytes; a fourteenth character needs three more and is dropped whole.
    const std::string thirteen = "服务套餐搜索服务套餐搜索服";  // 13 characters of 3 bytes
    // The literal with \xff is split in two because c and d are hexadecimal digits and would
    // otherwise be read as part of the escape. The bytes e6 9c are the start of a three-byte
    // character whose last byte is absent.
    const Case cases[] = {
        {"short text stays", "汀舸", 40, true, "汀舸"},
        {"exactly forty bytes stay", std::string(40, 'a'), 40, true, std::string(40, 'a')},
        {"longer ASCII is cut at forty", std::string(45, 'a'), 40, true, std::string(40, 'a')},
        {"a cut inside a Chinese character drops it", thirteen + "务", 40, true, thirteen},
        {"escapes count: eight ampersands fill forty", std::string(9, '&'), 40, true, std::string(8, '&')},
        {"an escape that would cross the end is left out", std::string(38, 'a') + "<", 40, true,
         std::string(38, 'a')},
        {"unescaped fields count bytes", "ab&cd", 3, false, "ab&"},
        {"bytes that are no UTF-8 end the text", std::string("ab\xff" "cd"), 40, true, "ab"},
        {"a character cut off at the end of the input is dropped", std::string("ab\xe6\x9c"), 40, true, "ab"},
        {"empty stays empty", "", 40, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CutOnCharacter(c.text, c.limit, c.escaped), c.expected);
    }
}
