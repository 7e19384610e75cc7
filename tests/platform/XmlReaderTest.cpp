/*
 * Checks an event-driven XML reader by recording its callbacks and comparing them with an expected
 * list. A reader is built on the input text, and parse sends events in document order to a handler
 * and returns whether the document was good; after a failure the last event is the error, and
 * errorString holds its message. Events sent before an error are not taken back, so a handler may
 * hold part of a document when parse returns false. Other tests fix the limits on document types,
 * depth and size, and the letter case helpers.
 */
#include "platform/XmlReader.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Writes every event as one line: "doc", "<name", "text:...", ">name", "end", "error".
struct EventLog : platform::XmlEventHandler {
    std::vector<std::string> events;
    std::string error;
    // Counted so that a test can require exactly one report for a failed parse.
    int errorCount = 0;
    void xmlDocumentStarted() override { events.push_back("doc"); }
    void xmlElementStarted(const std::string& name) override { events.push_back("<" + name); }
    void xmlCharacters(const std::string& text) override {
        // Adjacent pieces of one text are joined, so the log does not depend on chunking.
        if (!events.empty() && events.back().rfind("text:", 0) == 0)
            events.back() += text;
        else
            events.push_back("text:" + text);
    }
    void xmlElementEnded(const std::string& name) override { events.push_back(">" + name); }
    void xmlDocumentEnded() override { events.push_back("end"); }
    // The log gets only the word "error" and the message goes to its own field, so event lists can
    // be compared without fixing its wording.
    void xmlParseError(const std::string& message) override {
        error = message;
        ++errorCount;
        events.push_back("error");
    }
    std::string joined() const {
        std::string all;
        for (const auto& e : events) all += e + "\n";
        return all;
    }
};

// Opens depth elements and then closes them all, so the innermost one sits at exactly that depth.
std::string nested(int depth) {
    std::string xml;
    for (int i = 0; i < depth; ++i) xml += "<a>";
    for (int i = 0; i < depth; ++i) xml += "</a>";
    return xml;
}

using Events = std::vector<std::string>;

TEST(XmlReaderTest, ReportsElementsAndTextInDocumentOrder) {
    // The declaration, the comment and the processing instruction leave no event. Entities and
    // character references arrive decoded, CDATA arrives as plain text, the soap: prefix stays in
    // the name, and the empty element e gives both a start and an end.
    const std::string xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!-- a comment --><soap:Body x=\"1\"><Item> 甲 &amp; &lt;b&gt; &#65;</Item>"
        "<?pi data?><c><![CDATA[<raw>&]]></c><e/></soap:Body>";
    platform::XmlReader reader(xml);
    EventLog log;
    ASSERT_TRUE(reader.parse(log)) << reader.errorString();
    EXPECT_EQ(log.events, (Events{"doc", "<soap:Body", "<Item", "text: 甲 & <b> A", ">Item", "<c", "text:<raw>&",
                                  ">c", "<e", ">e", ">soap:Body", "end"}));
    EXPECT_TRUE(reader.errorString().empty());
}

TEST(XmlReaderTest, MalformedDocumentsFailWithALocatedMessage) {
    struct Case {
        const char* name;
        std::string xml;
        Events eventsBeforeError;
    };
    // What precedes the fault has usually been reported by the time it is found: a second root is
    // refused only after the first has started and ended. Bad bytes differ, being refused before
    // the start of a. The zero byte row states its length, 3 + 1 + 1 + 1 + 4 = 10, since the
    // literal would otherwise end at the zero.
    const Case cases[] = {
        {"empty input", "", {"doc"}},
        {"text only", "hello", {"doc"}},
        {"unclosed element", "<a><b>1</b>", {"doc", "<a", "<b", "text:1", ">b"}},
        {"mismatched end", "<a><b></a>", {"doc", "<a", "<b"}},
        {"two roots", "<a/><b/>", {"doc", "<a", ">a"}},
        {"undeclared entity", "<a>&nope;</a>", {"doc", "<a"}},
        {"zero byte", std::string("<a>x\0y</a>", 10), {"doc", "<a", "text:x"}},
        {"bad bytes", "<a>\xff\xfe</a>", {"doc"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::XmlReader reader(c.xml);
        EventLog log;
        EXPECT_FALSE(reader.parse(log));
        EXPECT_EQ(log.errorCount, 1);
        // Fatal, because back and pop_back on an empty vector are undefined.
        ASSERT_FALSE(log.events.empty());
        EXPECT_EQ(log.events.back(), "error");
        log.events.pop_back();
        EXPECT_EQ(log.events, c.eventsBeforeError);
        EXPECT_EQ(reader.errorString(), log.error);
        EXPECT_EQ(reader.errorString().rfind("line ", 0), 0u) << reader.errorString();
    }
}

TEST(XmlReaderTest, DocumentTypeDeclarationsAreRefusedAndNothingOutsideIsLoaded) {
    testsupport::TempDir dir;
    const std::string secretPath = dir.file("secret.txt");
    testsupport::writeFile(secretPath, "TOP-SECRET-CONTENT");

    struct Case {
        const char* name;
        std::string xml;
    };
    // Even the plain doctype without entities is refused. Expanded, the 16 letters of the entity
    // bomb would grow eightfold three times, to 128, 1024 and 8192, and using w three times would
    // make 24576.
    const Case cases[] = {
        {"external entity to a file",
         "<!DOCTYPE a [<!ENTITY s SYSTEM \"file://" + secretPath + "\">]><a>&s;</a>"},
        {"external DTD", "<!DOCTYPE a SYSTEM \"file://" + secretPath + "\"><a>x</a>"},
        {"parameter entity",
         "<!DOCTYPE a [<!ENTITY % p SYSTEM \"file://" + secretPath + "\"> %p;]><a>x</a>"},
        {"internal entity bomb",
         "<!DOCTYPE a [<!ENTITY x \"xxxxxxxxxxxxxxxx\"><!ENTITY y \"&x;&x;&x;&x;&x;&x;&x;&x;\">"
         "<!ENTITY z \"&y;&y;&y;&y;&y;&y;&y;&y;\"><!ENTITY w \"&z;&z;&z;&z;&z;&z;&z;&z;\">]><a>&w;&w;&w;</a>"},
        {"plain doctype", "<!DOCTYPE a><a>x</a>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::XmlReader reader(c.xml);
        EventLog log;
        EXPECT_FALSE(reader.parse(log));
        EXPECT_EQ(log.errorCount, 1);
        // The joined log holds element names and text but not the error message, so the searches
        // below cover what a handler would have taken as content.
        const std::string all = log.joined();
        EXPECT_EQ(all.find("TOP-SECRET"), std::string::npos) << all;
        EXPECT_EQ(all.find("xxxx"), std::string::npos) << all;
        EXPECT_EQ(all.find("<a"), std::string::npos) << all;  // refused before any element
    }
}

TEST(XmlReaderTest, NestingIsBoundedAtTheMaximumDepth) {
    const int limit = platform::XmlReader::maxDepth();
    {
        // A document exactly at the limit must still pass; the loop below starts one level deeper.
        platform::XmlReader reader(nested(limit));
        EventLog log;
        EXPECT_TRUE(reader.parse(log)) << reader.errorString();
    }
    // One level past the limit pins the boundary; 200000 shows that far deeper input stops at the
    // same point.
    for (int depth : {limit + 1, 200000}) {
        SCOPED_TRACE(depth);
        platform::XmlReader reader(nested(depth));
        EventLog log;
        EXPECT_FALSE(reader.parse(log));
        EXPECT_NE(reader.errorString().find("deeper"), std::string::npos) << reader.errorString();
        // The element past the limit is never reported.
        EXPECT_EQ(std::count(log.events.begin(), log.events.end(), "<a"), limit);
    }
}

TEST(XmlReaderTest, InputLargerThanTheLimitIsRefusedUnread) {
    const std::size_t limit = platform::XmlReader::maxInputBytes();
    // The start and end tags take 3 + 4 = 7 bytes, so the document is exactly limit bytes long.
    std::string xml = "<a>" + std::string(limit - 7, 'x') + "</a>";
    {
        platform::XmlReader reader(xml);
        EventLog log;
        EXPECT_TRUE(reader.parse(log)) << reader.errorString();
    }
    // Position 3 is just after the start tag, so this adds one byte of text and the input is limit
    // + 1 bytes.
    xml.insert(3, "y");
    platform::XmlReader reader(xml);
    EventLog log;
    EXPECT_FALSE(reader.parse(log));
    // Even "doc" is absent, unlike for the empty input above, so the size must be checked before
    // the document is started.
    EXPECT_EQ(log.events, (Events{"error"}));
}

TEST(XmlReaderTest, ReaderCanParseAgainFromTheStart) {
    platform::XmlReader reader("<a>1</a>");
    EventLog first, second;
    ASSERT_TRUE(reader.parse(first));
    // The same reader must begin anew; a position or state left from the first run would change
    // the events.
    ASSERT_TRUE(reader.parse(second));
    EXPECT_EQ(first.events, second.events);
}

TEST(XmlReaderTest, LetterCaseFollowsUnicodeRules) {
    struct Case {
        const char* text;
        const char* lower;
    };
    // Lowering reaches beyond ASCII to umlauts and Greek, while text without letter case and empty
    // text come back as they are.
    const Case cases[] = {{"FUNC_ID", "func_id"}, {"ÄÖÜ-Ω", "äöü-ω"}, {"甲乙", "甲乙"}, {"", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(platform::toLowerText(c.text), c.lower);
        EXPECT_TRUE(platform::equalsIgnoringCase(c.text, c.lower));
    }
    // A common beginning is not enough: the texts must match over their full length.
    EXPECT_FALSE(platform::equalsIgnoringCase("extinfo", "extinfos"));
    EXPECT_FALSE(platform::equalsIgnoringCase("a", "b"));
}

}  // namespace

TEST(XmlReaderTest, AttributesArriveInDocumentOrderDecodedAndUnchanged) {
    // Overrides only the start call that carries attributes; the other events fall to the base
    // class.
    struct AttributeLog : platform::XmlEventHandler {
        std::vector<std::pair<std::string, platform::XmlAttributes>> starts;
        void xmlElementStartedWithAttributes(const std::string& name, const platform::XmlAttributes& attributes) override {
            // Stored as a copy, because the log is read after parse has returned.
            starts.emplace_back(name, attributes);
        }
    };
    AttributeLog log;
    platform::XmlReader reader("<infos><d1 b=\"2\" a='x &amp; &#x4E2D;' empty=\"\"/><d2/></infos>");
    ASSERT_TRUE(reader.parse(log));
    // Fatal, because the lines below index up to starts[2].
    ASSERT_EQ(log.starts.size(), 3u);
    EXPECT_TRUE(log.starts[0].second.empty());
    EXPECT_EQ(log.starts[1].first, "d1");
    // The order is that of the document, b before a, and not sorted. The reference to 4E2D is
    // decoded to 中, and an attribute with an empty value keeps its entry.
    EXPECT_EQ(log.starts[1].second,
              (platform::XmlAttributes{{"b", "2"}, {"a", "x & 中"}, {"empty", ""}}));
    EXPECT_TRUE(log.starts[2].second.empty());
    // A handler without attributes still hears every start.
    EventLog plain;
    platform::XmlReader again("<a x=\"1\"><b/></a>");
    ASSERT_TRUE(again.parse(plain));
    EXPECT_EQ(plain.events, (Events{"doc", "<a", "<b", ">b", ">a", "end"}));
}
