/*
 * Checks a reader that turns an XML reply into a tree of texts, dictionaries and arrays, together
 * with the lookups and reply tests that work on that tree. A test usually parses a short literal
 * and then queries dicMapeData through GetValueByName, GetObjectByName or one of the function-id
 * tests. A reader keeps one result, which the next parse empties, so results are checked before
 * the reader is used again. A recording alert presenter is installed throughout, because the
 * reader is expected to hand errors to its caller and show nothing itself. The later tests cover
 * malformed and hostile input, sharing a result between readers, file lookup and the debug log.
 */
#include "comm/VQDealInfoXML.h"
#include "core/FreshDocuments.h"
#include "platform/AlertPresenter.h"
#include "platform/ui/UIAlertView.h"
#include "CommTestSupport.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace {

class VQDealInfoXMLTest : public ::testing::Test {
protected:
    void SetUp() override { platform::setAlertPresenter(&presenter); }
    // Alerts are dismissed while the presenter is still installed, and only then is it detached.
    // It is a member that dies with the fixture, so leaving it installed would leave the platform
    // with a dangling pointer.
    void TearDown() override {
        for (auto& alert : platform::UIAlertView::visibleAlerts()) alert->dismissWithClickedButtonIndex(0, false);
        platform::setAlertPresenter(nullptr);
    }
    std::vector<std::string> alertMessages() const {
        std::vector<std::string> out;
        for (const auto& shown : presenter.alerts()) out.push_back(shown.content.message);
        return out;
    }

    testsupport::ScopedVirtualRunLoop loop;
    platform::RecordingAlertPresenter presenter;
    VQDealInfoXML reader;
};

// A value of another kind yields a marker text instead of an exception, so a wrong kind shows up
// as an ordinary failed comparison.
std::string Text(const VQXmlValue& value) {
    const auto* text = std::get_if<std::string>(&value);
    return text ? *text : "<not a text>";
}

// Null stands for a value of another kind, so callers assert that the result is not null before
// they look inside.
VQXmlDictionaryPtr Dict(const VQXmlValue& value) {
    const auto* dict = std::get_if<VQXmlDictionaryPtr>(&value);
    return dict ? *dict : nullptr;
}

VQXmlArrayPtr Array(const VQXmlValue& value) {
    const auto* array = std::get_if<VQXmlArrayPtr>(&value);
    return array ? *array : nullptr;
}

TEST_F(VQDealInfoXMLTest, RepeatedItemsBecomeAnArrayOfDictionaries) {
    const std::string xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<extinfo>\n"
        "  <func_id>30001</func_id>\n"
        "  <item><code>600000</code><name>示例银行</name></item>\n"
        "  <item><code>000001</code><name>深圳银行</name></item>\n"
        "</extinfo>\n";
    ASSERT_TRUE(reader.DealParserXMLData(xml));
    EXPECT_EQ(reader.GetValueByName("func_id"), "30001");
    EXPECT_TRUE(reader.IsVQUnionHQ());

    auto items = reader.GetObjectByName("item");
    ASSERT_TRUE(items.has_value());
    VQXmlArrayPtr array = Array(*items);
    ASSERT_NE(array, nullptr);
    ASSERT_EQ(array->size(), 2u);
    const std::pair<const char*, const char*> expected[] = {{"600000", "示例银行"}, {"000001", "深圳银行"}};
    for (std::size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        VQXmlDictionaryPtr item = Dict((*array)[i]);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->size(), 2u);
        EXPECT_EQ(Text(item->at("code")), expected[i].first);
        EXPECT_EQ(Text(item->at("name")), expected[i].second);
    }
    // The two item elements share one key, and the line breaks and indents between elements add
    // nothing, which leaves func_id and item.
    EXPECT_EQ(reader.dicMapeData->size(), 2u);
    EXPECT_EQ(reader.currentLevels, -1);  // the matching element's end counts, its start does not
    EXPECT_TRUE(presenter.alerts().empty());
}

// What an element becomes depends on its content: with child elements it is a dictionary, without
// them a text. A name repeated under the same parent turns that entry into an array, whose members
// may be of different kinds.
TEST_F(VQDealInfoXMLTest, NestedContainersKeepTheirLevelsAndDropTextBetweenChildren) {
    const std::string xml =
        "<EXTINFO><a>lead<b><c> 1 </c><c>2</c><d><e>deep</e></d></b>between<f>3</f>tail</a>"
        "<g></g><h/><a>second</a></EXTINFO>";
    ASSERT_TRUE(reader.DealParserXMLData(xml));

    VQXmlArrayPtr as = Array(*reader.GetObjectByName("a"));
    ASSERT_NE(as, nullptr);
    ASSERT_EQ(as->size(), 2u);
    VQXmlDictionaryPtr a = Dict((*as)[0]);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->size(), 2u);  // b and f; "lead", "between" and "tail" are dropped
    EXPECT_EQ(Text(a->at("f")), "3");
    VQXmlDictionaryPtr b = Dict(a->at("b"));
    ASSERT_NE(b, nullptr);
    VQXmlArrayPtr cs = Array(b->at("c"));
    ASSERT_NE(cs, nullptr);
    ASSERT_EQ(cs->size(), 2u);
    EXPECT_EQ(Text((*cs)[0]), " 1 ");  // a leaf keeps its whitespace
    EXPECT_EQ(Text((*cs)[1]), "2");
    VQXmlDictionaryPtr d = Dict(b->at("d"));
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(Text(d->at("e")), "deep");
    EXPECT_EQ(Text((*as)[1]), "second");  // a text joins the array of dictionaries

    // GetValueByName gives "" for an empty element, for a value that is not a text and for a name
    // that is absent. GetObjectByName tells them apart, as it has a value for h and none for zz.
    EXPECT_EQ(reader.GetValueByName("g"), "");
    EXPECT_EQ(reader.GetValueByName("h"), "");
    ASSERT_TRUE(reader.GetObjectByName("h").has_value());
    EXPECT_EQ(reader.GetValueByName("a"), "");  // not a text
    EXPECT_FALSE(reader.GetObjectByName("zz").has_value());
    EXPECT_FALSE(reader.GetObjectByName("").has_value());
    // Each open container adds a level to this stack. One entry at the end means that every nested
    // level was taken off again and the result's own level remains.
    EXPECT_EQ(reader.currentMapArray.size(), 1u);
}

TEST_F(VQDealInfoXMLTest, ContentOutsideAnOutermostMatchingElementNeverReachesTheResult) {
    struct Case {
        const char* name;
        const char* matching;
        const char* xml;
        std::vector<std::pair<const char*, const char*>> values;  // expected texts; empty result when none
    };
    // Leaving content out is not an error, so the parse succeeds in every case. The third case
    // also shows that the matching name is compared without case, and that its key is lower-cased
    // by default.
    const Case cases[] = {
        {"outer element before extinfo", "extinfo", "<r><extinfo><a>1</a></extinfo></r>", {}},
        {"no matching element", "extinfo", "<r><a>1</a></r>", {}},
        {"other matching element", "soap:Body", "<soap:BODY><Res>ok</Res></soap:BODY>", {{"res", "ok"}}},
        // The first end of a matching name closes the reading.
        {"extinfo inside extinfo", "extinfo", "<extinfo><a>1</a><extinfo>x</extinfo><k>v</k></extinfo>",
         {{"a", "1"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case uses its own reader because it changes matchingElement; the fixture's reader
        // keeps the default name.
        VQDealInfoXML r;
        r.matchingElement = c.matching;
        ASSERT_TRUE(r.DealParserXMLData(c.xml));
        // The size check catches stray entries, such as k in the last case, which a look at the
        // expected names alone would miss.
        EXPECT_EQ(r.dicMapeData->size(), c.values.size());
        for (const auto& [key, value] : c.values) EXPECT_EQ(r.GetValueByName(key), value) << key;
    }
}

// Mode 0, also the default, lower-cases names beyond ASCII too, so Ärger is found as ärger. Mode 1
// keeps them as written. The outer ExtInfo is matched without case in both modes.
TEST_F(VQDealInfoXMLTest, KeyModeDecidesWhetherNamesAreLowerCased) {
    const std::string xml = "<ExtInfo><FUNC_ID>20002</FUNC_ID><Ärger>ja</Ärger></ExtInfo>";
    ASSERT_TRUE(reader.DealParserXMLData(xml, 0));
    EXPECT_EQ(reader.GetValueByName("func_id"), "20002");
    EXPECT_EQ(reader.GetValueByName("ärger"), "ja");
    EXPECT_EQ(reader.dicMapeData->count("func_id"), 1u);
    EXPECT_TRUE(reader.IsFuncSendClicked());

    ASSERT_TRUE(reader.DealParserXMLData(xml, 1));
    EXPECT_EQ(reader.dicKeyState, 1);
    EXPECT_EQ(reader.GetValueByName("FUNC_ID"), "20002");
    EXPECT_EQ(reader.GetValueByName("func_id"), "");
    // The function tests look for the lower-case key func_id. In mode 1 the entry is stored as
    // FUNC_ID, so they answer false although the id itself would fit.
    EXPECT_FALSE(reader.IsFuncSendClicked());
}

TEST_F(VQDealInfoXMLTest, FunctionTestsCompareFuncIdWithoutCase) {
    struct Case {
        const char* id;
        std::function<bool(const VQDealInfoXML&)> test;
    };
    const Case cases[] = {
        {"20001", &VQDealInfoXML::IsFuncGetInfomation}, {"20002", &VQDealInfoXML::IsFuncSendClicked},
        {"20003", &VQDealInfoXML::IsFuncSendScore},     {"30001", &VQDealInfoXML::IsVQUnionHQ},
        {"30012", &VQDealInfoXML::IsLoginOA},           {"30013", &VQDealInfoXML::IsReportRights},
        {"30015", &VQDealInfoXML::IsQueryCondition},    {"30016", &VQDealInfoXML::IsQueryReportData},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        ASSERT_TRUE(reader.DealParserXMLData(std::string("<extinfo><func_id>") + c.id + "</func_id></extinfo>"));
        // Comparing addresses marks the one entry that belongs to the id just parsed. Eight ids
        // against eight tests give 64 checks, so a test that accepted another function's id would
        // be caught.
        for (const Case& other : cases) EXPECT_EQ(other.test(reader), &other == &c) << other.id;
        EXPECT_TRUE(reader.IsFuncID(c.id));
    }

    ASSERT_TRUE(reader.DealParserXMLData("<extinfo><func_id>Ab1</func_id></extinfo>"));
    EXPECT_TRUE(reader.IsFuncID("aB1"));
    // The whole id has to match, since a leading part is not enough. An empty id never matches,
    // even when the reply's own func_id is empty, as the checks below show.
    EXPECT_FALSE(reader.IsFuncID("ab"));
    EXPECT_FALSE(reader.IsFuncID(""));

    ASSERT_TRUE(reader.DealParserXMLData("<extinfo><func_id></func_id></extinfo>"));
    EXPECT_FALSE(reader.IsFuncID(""));
    ASSERT_TRUE(reader.DealParserXMLData("<extinfo><other>1</other></extinfo>"));
    EXPECT_FALSE(reader.IsFuncID("1"));
}

// The message comes back to the caller, which shows it; the reader shows
// nothing itself.
TEST_F(VQDealInfoXMLTest, ErrorTestTriesEachCodePairInTurn) {
    struct Case {
        const char* name;
        const char* body;
        bool show;
        bool right;
        // No value means that the caller's string must come back empty, which also applies when an
        // error code arrives without a message text.
        std::optional<std::string> message;
    };
    const Case cases[] = {
        {"no error keys", "<func_id>1</func_id>", true, true, std::nullopt},
        {"err_code 0 without message", "<err_code>0</err_code>", true, false, std::nullopt},
        {"err_code with message", "<err_code>E01</err_code><err_msg>密码错误</err_msg>", true, false,
         "错误号：E01\r\n错误信息：密码错误"},
        {"err_code not shown", "<err_code>E01</err_code><err_msg>x</err_msg>", false, false, std::nullopt},
        {"errcode 00 passes to later rules", "<errcode>00</errcode><errmsg>x</errmsg>", true, true, std::nullopt},
        {"errcode 00 then errorno", "<errcode>00</errcode><errmsg>x</errmsg><errorno>-3</errorno><errormsg>y</errormsg>",
         true, false, "错误号：-3\r\n错误信息：y"},
        {"errcode with leading number", "<errcode> 12ab</errcode><errmsg>m</errmsg>", true, false,
         "错误号： 12ab\r\n错误信息：m"},
        {"errcode letters read as 0", "<errcode>ab</errcode><errmsg>m</errmsg>", true, true, std::nullopt},
        {"errorno without message", "<errorno>7</errorno>", true, false, std::nullopt},
        {"messagetype 0 with info", "<messagetype>0</messagetype><messageinfo>已受理</messageinfo>", true, true,
         "已受理"},
        {"messagetype 0 info not shown", "<messagetype>0</messagetype><messageinfo>i</messageinfo>", false, true,
         std::nullopt},
        {"empty messagetype", "<messagetype></messagetype><messageinfo>i</messageinfo>", true, true, "i"},
        {"messagetype other", "<messagetype>W</messagetype><messageinfo>warn</messageinfo>", true, false,
         "错误号：W\r\n错误信息：warn"},
        {"err_code wins over messagetype", "<messagetype>0</messagetype><err_code>9</err_code><err_msg>e</err_msg>",
         true, false, "错误号：9\r\n错误信息：e"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        presenter.clear();
        ASSERT_TRUE(reader.DealParserXMLData(std::string("<extinfo>") + c.body + "</extinfo>"));
        // Starting from a non-empty string shows that IsAnsRight clears it when there is nothing
        // to tell, so a caller never shows an old message.
        std::string message = "left over";
        // A null message pointer asks for the verdict alone. The verdict does not depend on it:
        // the err_code case is false with or without a string to fill.
        EXPECT_EQ(reader.IsAnsRight(nullptr, c.show ? &message : nullptr), c.right);
        if (c.show) {
            EXPECT_EQ(message, c.message.value_or(""));
        }
        // Lets queued work run first, so that an alert raised later than the call would be
        // recorded too. The text streamed below is evaluated only on failure, when there is an
        // alert for last() to return.
        testsupport::settle();
        EXPECT_TRUE(presenter.alerts().empty()) << presenter.last()->content.message;
    }
}

// The caller shows kParseErrorAlert ("数据解析异常"); the reader only says so.
TEST_F(VQDealInfoXMLTest, MalformedReplyFailsWithoutAnAlertAndKeepsWhatWasRead) {
    struct Case {
        const char* name;
        std::string xml;
        // Elements that were closed before the error stay readable. In the cut-off case func_id
        // and a are complete and kept, while b was still open and leaves no entry.
        std::vector<std::pair<const char*, const char*>> kept;
    };
    const Case cases[] = {
        {"cut off", "<extinfo><func_id>30013</func_id><a>1</a><b>", {{"func_id", "30013"}, {"a", "1"}}},
        {"mismatched end", "<extinfo><func_id>2</func_id><a></b></extinfo>", {{"func_id", "2"}}},
        {"empty", "", {}},
        {"not xml", "Action=25002\r\nErrorNo=0\r\n", {}},
        {"gbk bytes", "<extinfo><a>\xC4\xE3</a></extinfo>", {}},
        {"attribute without quotes", "<extinfo><a x=1>1</a></extinfo>", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        presenter.clear();
        // A good parse comes first so that the flag starts out false and an old entry a exists.
        // The failing parse must set the flag and drop that entry, even when its input is empty,
        // so a stale reply cannot pass for the new one.
        ASSERT_TRUE(reader.DealParserXMLData("<extinfo><a>1</a></extinfo>"));
        EXPECT_FALSE(reader.parseErrorSeen);
        EXPECT_FALSE(reader.DealParserXMLData(c.xml));
        EXPECT_TRUE(reader.parseErrorSeen);
        testsupport::settle();
        EXPECT_TRUE(alertMessages().empty());
        EXPECT_EQ(reader.dicMapeData->size(), c.kept.size());
        for (const auto& [key, value] : c.kept) EXPECT_EQ(reader.GetValueByName(key), value) << key;
        EXPECT_FALSE(reader.parserXML->errorString().empty());
    }
}

TEST_F(VQDealInfoXMLTest, EntitiesAndDocumentTypesNeverLoadAnything) {
    testsupport::TempDir dir;
    const std::string secretPath = dir.file("passwd");
    // The file really exists, so the entity could be resolved if the parser followed it. With a
    // missing file the test would pass for the wrong reason.
    testsupport::writeFile(secretPath, "root-secret-line");
    struct Case {
        const char* name;
        std::string xml;
    };
    // In the second case each entity repeats the one before it ten times: a is 10 characters, b
    // 100, c 1,000 and d 10,000, so the ten references in v would expand to 100,000.
    const Case cases[] = {
        {"external entity to a file",
         "<?xml version=\"1.0\"?><!DOCTYPE extinfo [<!ENTITY s SYSTEM \"file://" + secretPath +
             "\">]><extinfo><func_id>1</func_id><v>&s;</v></extinfo>"},
        {"entity bomb",
         "<!DOCTYPE extinfo [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
         "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\"><!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\">]>"
         "<extinfo><v>&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;</v></extinfo>"},
        {"undeclared entity", "<extinfo><v>&s;</v></extinfo>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        presenter.clear();
        EXPECT_FALSE(reader.DealParserXMLData(c.xml));
        EXPECT_TRUE(reader.parseErrorSeen);
        EXPECT_TRUE(alertMessages().empty());
        EXPECT_EQ(reader.GetValueByName("v"), "");
        // In the first case func_id stands before the entity reference, yet it is absent. A
        // document type therefore ends the reading before any element is stored, unlike other
        // errors, which keep what was complete.
        EXPECT_FALSE(reader.GetObjectByName("func_id").has_value());
    }
}

TEST_F(VQDealInfoXMLTest, DeepNestingBombFailsCleanly) {
    std::string xml = "<extinfo><func_id>1</func_id>";
    // None of these elements is closed, so every one would add a level if nothing limited the
    // depth.
    for (int i = 0; i < 100000; ++i) xml += "<n>";
    EXPECT_FALSE(reader.DealParserXMLData(xml));
    EXPECT_TRUE(reader.parseErrorSeen);
    EXPECT_TRUE(alertMessages().empty());
    EXPECT_EQ(reader.GetValueByName("func_id"), "1");
    // The stack of open containers must stay within the parser's depth limit, so its growth is
    // bounded by that limit and not by the length of the input.
    EXPECT_LE(reader.currentMapArray.size(), static_cast<std::size_t>(platform::XmlReader::maxDepth()));
}

TEST_F(VQDealInfoXMLTest, EachParseStartsFromAnEmptyResult) {
    ASSERT_TRUE(reader.DealParserXMLData("<extinfo><a>1</a><a>2</a></extinfo>"));
    VQXmlDictionaryPtr first = reader.dicMapeData;
    ASSERT_TRUE(reader.DealParserXMLData("<extinfo><b>3</b></extinfo>"));
    EXPECT_EQ(reader.dicMapeData->size(), 1u);
    EXPECT_EQ(reader.GetValueByName("a"), "");
    EXPECT_EQ(reader.GetValueByName("b"), "3");
    // A pointer taken from dicMapeData is not a snapshot: the next parse empties and refills the
    // same object. Code that needs an older result has to copy its contents first.
    EXPECT_EQ(reader.dicMapeData, first);  // the same dictionary, emptied
}

TEST_F(VQDealInfoXMLTest, RetainCopyTakesOverTheOtherReadersResult) {
    ASSERT_TRUE(reader.DealParserXMLData("<extinfo><func_id>30016</func_id><row><c>1</c></row></extinfo>"));
    VQDealInfoXML copy;
    // A value other than 0 makes the reset done by RetainCopy visible.
    copy.currentLevels = 5;
    copy.RetainCopy(&reader);
    EXPECT_EQ(copy.currentLevels, 0);
    // Both readers now point to the same dictionary and parser, so nothing is duplicated. As a
    // parse reuses its dictionary, parsing again with one reader would change what the other one
    // sees.
    EXPECT_EQ(copy.dicMapeData, reader.dicMapeData);
    EXPECT_EQ(copy.parserXML, reader.parserXML);
    EXPECT_TRUE(copy.IsQueryReportData());
    ASSERT_TRUE(copy.GetObjectByName("row").has_value());

    // Null lets go of the shared result. The lookups then behave as for an empty reply, and
    // IsAnsRight answers true with no message because it finds no error key.
    copy.RetainCopy(nullptr);
    EXPECT_FALSE(copy.IsQueryReportData());
    EXPECT_EQ(copy.GetValueByName("func_id"), "");
    std::string message;
    EXPECT_TRUE(copy.IsAnsRight(nullptr, &message));
    EXPECT_EQ(message, "");
}

// The instance is shared by the whole process, and the default name and key mode are expected
// here. A test that changed them on it without restoring them would make this one fail.
TEST_F(VQDealInfoXMLTest, SharedInstanceIsMadeOnce) {
    VQDealInfoXML* shared = VQDealInfoXML::GetXMLInstance();
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(VQDealInfoXML::GetXMLInstance(), shared);
    EXPECT_EQ(shared->matchingElement, "extinfo");
    EXPECT_EQ(shared->dicKeyState, 0);
}

TEST_F(VQDealInfoXMLTest, FileIsReadFromTheDataFolderElseFromTheBundle) {
    FreshDocuments home;
    std::filesystem::create_directories(home.data() + "Setting");
    // The same name is given a different id in each place, 30012 in the data folder and 30013 in
    // the bundle, so the id that is read tells which copy was chosen.
    testsupport::writeFile(home.data() + "Setting/reply.xml", "<extinfo><func_id>30012</func_id></extinfo>");
    testsupport::writeFile(home.bundle() + "reply.xml", "<extinfo><func_id>30013</func_id></extinfo>");
    testsupport::writeFile(home.bundle() + "only.xml", "<extinfo><Func_Id>30015</Func_Id></extinfo>");
    testsupport::writeFile(home.bundle() + "empty.xml", "");
    testsupport::writeFile(home.bundle() + "gbk.xml", "<extinfo><a>\xC4\xE3</a></extinfo>");
    // This file is well formed and would parse, so when it is refused below the cause is the path
    // in the name and not its content.
    testsupport::writeFile(home.root() + "/outside.xml", "<extinfo><func_id>99</func_id></extinfo>");

    EXPECT_TRUE(reader.DealParserXMLFile("reply.xml"));
    EXPECT_TRUE(reader.IsLoginOA());
    // This name exists in the bundle alone. The key mode also applies to files, so Func_Id keeps
    // its capitals.
    EXPECT_TRUE(reader.DealParserXMLFile("only.xml", 1));
    EXPECT_EQ(reader.GetValueByName("Func_Id"), "30015");

    struct Case {
        const char* name;
        std::string file;
    };
    const Case refused[] = {
        {"empty name", ""},         {"missing file", "none.xml"}, {"empty file", "empty.xml"},
        {"not utf-8", "gbk.xml"},   {"folder parts", "../../outside.xml"},
        {"absolute path", home.root() + "/outside.xml"}, {"dot dot", ".."},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(reader.DealParserXMLFile(c.file));
    }
    EXPECT_TRUE(presenter.alerts().empty());
}

TEST_F(VQDealInfoXMLTest, OutcomeOfEachParseGoesToTheDebugLog) {
    // Must be in place before the first parse, as the lines searched for below are written while
    // the parses run.
    commtest::DebugLogOn debug;
    EXPECT_TRUE(reader.DealParserXMLData("<extinfo><a>1</a></extinfo>"));
    EXPECT_FALSE(reader.DealParserXMLData("<extinfo><a>"));
    // Taken once after one good and one failed parse, so it has to hold the lines of both
    // outcomes. The search does not check their order.
    const std::string log = debug.log();
    for (const char* line : {"开始解析", "完成解析", "读取xml成功", "parseError=", "读取xml失败"})
        EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
}

}  // namespace
