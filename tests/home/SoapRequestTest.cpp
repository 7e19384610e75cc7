// The back office's SOAP client: escaping, the request documents and the
// envelope byte for byte, the headers, every way a call ends (the reply
// element found, missing, unreadable, the transport failing) with its
// connState and delegate calls, and the answer check's tips modes.
#include "home/backoffice/KessServiceDocuments.h"
#include "home/backoffice/VQUISOAPRequest.h"
#include "platform/AlertPresenter.h"
#include "support/DebugLogCapture.h"
#include "support/TestSupport.h"
#include "testserver/KessBackOffice.h"

#include <QHostAddress>
#include <QTcpServer>

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <variant>
#include <vector>

using testserver::KessAnswer;
using testserver::KessBackOffice;
using testserver::KessFault;
using testsupport::processEventsUntil;

namespace {

// This declaration opens the inner request document and spells the encoding "UTF-8", while the
// envelope's own declaration below has "utf-8". The tests compare whole strings, so the two
// spellings must stay different.
constexpr const char* kDecl = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
// Written out by hand instead of being taken from the request class, so that any changed byte in
// the envelope, even a space or the order of the namespaces, fails the comparison.
constexpr const char* kEnvelopeHead =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?><soap12:Envelope "
    "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
    "xmlns:soap12=\"http://www.w3.org/2003/05/soap-envelope\"><soap12:Body>";
constexpr const char* kEnvelopeTail = "</soap12:Body></soap12:Envelope>";

// Records what the request tells and the state it is in at each call.
class RecordingSoapDelegate : public VQUISOAPRequestDelegate {
public:
    void willReceiveData(VQUISOAPRequest* r) override { note("will", r); }
    void didReceiveResponse(VQUISOAPRequest* r) override { note("response", r); }
    void didReceiveData(VQUISOAPRequest* r) override { note("data", r); }
    void didDealReceiveData(VQUISOAPRequest* r, const std::string& xml) override {
        note("deal", r);
        answer = xml;
    }
    void didFinishLoading(VQUISOAPRequest* r) override { note("finish", r); }
    void didFailWithError(VQUISOAPRequest* r) override { note("fail", r); }

    // Both lists grow together, so states[i] is the connState read inside the call named by
    // events[i]. The state is taken during the call because the request may move on right after it
    // returns.
    void note(const std::string& what, VQUISOAPRequest* r) {
        events.push_back(what);
        states.push_back(r->connState());
    }
    // True from the first "finish" or "fail". A reply that can't be read gives "fail" and then
    // "finish", so tests that wait on this and then compare the whole event list rely on both
    // arriving in the same turn of the event loop.
    bool ended() const {
        for (const auto& e : events)
            if (e == "finish" || e == "fail") return true;
        return false;
    }
    std::vector<std::string> events;
    std::vector<int> states;
    std::optional<std::string> answer;
};

// Gives an address where nothing listens: port 0 lets the system pick a free port, and closing the
// probe makes a connection to it be refused. The URL is built before close(), because serverPort()
// is 0 once the server has stopped listening.
std::string refusedUrl() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const std::string url = "http://127.0.0.1:" + std::to_string(probe.serverPort()) + testserver::kess::kPath;
    probe.close();
    return url;
}

// Builds the expected request document. It escapes nothing, so a test whose values hold markup
// must pass them already escaped.
std::string doc(const std::string& op, const std::string& data) {
    return std::string(kDecl) + "<request><auth><OPERATOR>" + op + "</OPERATOR></auth><data>" + data +
           "</data></request>";
}

}  // namespace

TEST(SoapEscapeTest, ConvertXMLReplacesTheFiveCharactersAmpersandFirst) {
    struct Case {
        std::optional<std::string> in, out;
    };
    // The ampersand has to be replaced first, otherwise the ampersands brought in by the other
    // replacements would be escaped again: "<" would become "&lt;" and then "&amp;lt;". Text that
    // already looks escaped gets no special treatment, so "&lt;" turns into "&amp;lt;". No value
    // stays no value and does not become an empty string.
    const Case cases[] = {
        {std::nullopt, std::nullopt},
        {"", ""},
        {"plain 文本", "plain 文本"},
        {"a&b", "a&amp;b"},
        {"<&\"", "&lt;&amp;&quot;"},
        {"&lt;", "&amp;lt;"},
        {"x>y'z", "x&gt;y&apos;z"},
        {"'\"<>&", "&apos;&quot;&lt;&gt;&amp;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in.value_or("(none)"));
        EXPECT_EQ(VQUISOAPRequest::convertXML(c.in), c.out);
    }
}

TEST(SoapDocumentTest, EachOperationsDocumentHoldsItsFieldsInOrder) {
    // The initialisers are positional, so reordering the members of OrderQuery would put these
    // values into other elements without a compile error wherever the types agree.
    kess::OrderQuery q{"8001", "20130101", "20131119", "1001", "林晓岚", "4403", "33146", "8001"};
    // Eight of the thirteen elements come from the query. PRJ_VERSION 0, ID_TYPE 00 and
    // ORDER_STATES 1 are fixed by the document builder, and MOBILE_TEL and ACCT_MANAGER are
    // written as empty elements, not left out.
    const std::string order =
        "<PRJ_VERSION>0</PRJ_VERSION><OP_USER>8001</OP_USER><BGN_DATE>20130101</BGN_DATE><END_DATE>20131119</END_DATE>"
        "<INT_ORG>1001</INT_ORG><CUST_NAME>林晓岚</CUST_NAME><ID_TYPE>00</ID_TYPE><ID_CODE>4403</ID_CODE>"
        "<MOBILE_TEL></MOBILE_TEL><ORDER_STATES>1</ORDER_STATES><ACCT_MANAGER></ACCT_MANAGER><OP_CODE>33146</OP_CODE>"
        "<F_USER_CODE>8001</F_USER_CODE>";
    // These twelve values fill twelve of the sixteen elements of the register document. WEB_BIZ,
    // ORDER_STATE, OPERATOR_TYPE and the empty P_REMARK are supplied by the builder.
    kess::RegistSummary s{"1001", "8001", "林", "8001", "林[8001]", "8001", "林", "2012122800000020", "2013010200000002",
                          "20131201", "深圳", "ZHCG"};
    struct Case {
        const char* name;
        std::string actual, expected;
    };
    // The operator code given as first argument goes into the auth part of each document, apart
    // from any user code in the data part. The schedule document is the order document's data
    // followed by the two opening times, so both share the same expected text. Logout has no
    // fields but still carries an empty data element.
    const Case cases[] = {
        {"login", kess::OperatorLoginDocument("8001", "pw", "10.1.2.3"),
         doc("8001", "<USER_CODE>8001</USER_CODE><PASSWORD>pw</PASSWORD><AGENT_IP>10.1.2.3</AGENT_IP>")},
        {"logout", kess::OperatorLogoutDocument("8001"), doc("8001", "")},
        {"menu list", kess::MenuListDocument("8001"), doc("8001", "<PRJ_VERSION>1</PRJ_VERSION><MENU_TYPE></MENU_TYPE>")},
        {"org list", kess::OrgListDocument("8001", "@", "2"),
         doc("8001", "<ORG_TYPE>@</ORG_TYPE><RIGHT_FLAG>2</RIGHT_FLAG>")},
        {"order info", kess::OrderInfoDocument("8001", q), doc("8001", order)},
        {"schedule", kess::ScheduleDocument("8001", q, "1900-01-01 00:00:00", "3000-01-01 23:59:59"),
         doc("8001", order + "<BGN_OPEN_TIME>1900-01-01 00:00:00</BGN_OPEN_TIME>"
                             "<END_OPEN_TIME>3000-01-01 23:59:59</END_OPEN_TIME>")},
        {"register", kess::RegistSummaryDocument("8001", s),
         doc("8001",
             "<WEB_BIZ>2</WEB_BIZ><INT_ORG>1001</INT_ORG><OP_CODE>8001</OP_CODE><OP_NAME>林</OP_NAME>"
             "<P_USER_CODE>8001</P_USER_CODE><P_USER_NAME>林[8001]</P_USER_NAME><F_USER_CODE>8001</F_USER_CODE>"
             "<F_USER_NAME>林</F_USER_NAME><APP_SN>2012122800000020</APP_SN><ORDER_STATE>2</ORDER_STATE>"
             "<SERIAL_NO>2013010200000002</SERIAL_NO><OPERATOR_TYPE>1</OPERATOR_TYPE><CHECK_TIME>20131201</CHECK_TIME>"
             "<CHECK_ADDRESS>深圳</CHECK_ADDRESS><CHECK_BANK>ZHCG</CHECK_BANK><P_REMARK></P_REMARK>")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.actual, c.expected);
    }
}

// The organisation type here tries to close its own element and open another. If the builder did
// not escape it, the document would gain an element X and the reader would see different fields.
TEST(SoapDocumentTest, AValueWithMarkupStaysInsideItsElement) {
    const std::string d = kess::OrgListDocument("a<b>&\"c'", "</ORG_TYPE><X>", "2");
    EXPECT_EQ(d, doc("a&lt;b&gt;&amp;&quot;c&apos;",
                     "<ORG_TYPE>&lt;/ORG_TYPE&gt;&lt;X&gt;</ORG_TYPE><RIGHT_FLAG>2</RIGHT_FLAG>"));
    // The server reads back exactly what was typed.
    testserver::HttpRequest post;
    // The request is put together by hand and given straight to the server's reader, so no socket
    // or event loop is involved. The length is counted from the finished body, after both rounds
    // of escaping.
    post.method = "POST";
    post.target = testserver::kess::kPath;
    auto data = kess::MakeRequestData(kess::kQueryOperatorOrgList, d);
    post.body = VQUISOAPRequest::EnvelopeFor(*data);
    post.fields = {{"Content-Type", VQUISOAPRequestData::kContentType},
                   {"Content-Length", std::to_string(post.body.size())},
                   {"SOAPAction", ""}};
    // The reader has to undo two layers: the envelope's escaping of the whole document, then the
    // document's escaping of each value. The original strings come back only if each layer was
    // applied exactly once.
    const testserver::KessCall call = KessBackOffice::ReadCall(post);
    EXPECT_EQ(call.problem, "");
    EXPECT_EQ(call.fields.at("OPERATOR"), "a<b>&\"c'");
    EXPECT_EQ(call.fields.at("ORG_TYPE"), "</ORG_TYPE><X>");
    // The order list holds just the fields of the data part. OPERATOR, from the auth part, is
    // found in the fields map but not here.
    EXPECT_EQ(call.fieldOrder, (std::vector<std::string>{"ORG_TYPE", "RIGHT_FLAG"}));
}

TEST(SoapEnvelopeTest, EnvelopeBytesPerNamespace) {
    struct Case {
        const char* name;
        std::optional<std::string> ns;
        std::string opTag;
    };
    // An empty namespace and an absent one must give the same bare tag, without an xmlns
    // attribute. The closing tag is the same in all three cases.
    const Case cases[] = {
        {"namespace", "http://kess.example/ns", "<operatorLogout xmlns=\"http://kess.example/ns\">"},
        {"empty namespace", "", "<operatorLogout>"},
        {"no namespace", std::nullopt, "<operatorLogout>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VQUISOAPRequestData data;
        data.reqOperator = "operatorLogout";
        data.reqOperatorURL = c.ns;
        data.reqXMLData = doc("8001", "");
        // The whole request document travels as the text of one string element, so its markup, and
        // even the quotes of its XML declaration, appear escaped inside the envelope.
        const std::string inner = "&lt;?xml version=&quot;1.0&quot; encoding=&quot;UTF-8&quot;?&gt;&lt;request&gt;"
                                  "&lt;auth&gt;&lt;OPERATOR&gt;8001&lt;/OPERATOR&gt;&lt;/auth&gt;&lt;data&gt;&lt;/data&gt;"
                                  "&lt;/request&gt;";
        EXPECT_EQ(VQUISOAPRequest::EnvelopeFor(data), std::string(kEnvelopeHead) + c.opTag +
                                                          "<xml xsi:type=\"xsd:string\">" + inner +
                                                          "</xml></operatorLogout>" + kEnvelopeTail);
    }
}

// Follows one value through both layers: "a&b" becomes "a&amp;b" in the request document, and the
// envelope then escapes that ampersand again, giving "a&amp;amp;b". Dropping either step would
// hand the server a broken document or a changed value.
TEST(SoapEnvelopeTest, EscapedValueIsEscapedAgainForTheEnvelope) {
    VQUISOAPRequestData data;
    data.reqOperator = "op";
    data.reqXMLData = kess::RequestDocument("a&b", {});
    const std::string env = VQUISOAPRequest::EnvelopeFor(data);
    EXPECT_NE(env.find("&lt;OPERATOR&gt;a&amp;amp;b&lt;/OPERATOR&gt;"), std::string::npos);
}

// ---- Over loopback ----

class SoapCallTest : public ::testing::Test {
protected:
    // The presenter is set before any request exists, so that each alert is recorded. Port 0 lets
    // the system choose a free port, which office.url() then reports.
    void SetUp() override {
        platform::setAlertPresenter(&alerts);
        ASSERT_TRUE(office.listen(0));
    }
    // The presenter is registered by address and is a member of this fixture, so it has to be
    // unregistered before the fixture is destroyed.
    void TearDown() override { platform::setAlertPresenter(nullptr); }
    // Sends one request and hands its ownership to the caller, who must keep it until the call has
    // ended, because destroying it cancels the rest of the call. The address and the delegate are
    // set before OnRequestData(), so that the request goes to the test server and the recorder
    // hears every notice from "will" on.
    std::unique_ptr<VQUISOAPRequest> start(const std::string& url, const std::string& op, const std::string& d) {
        auto r = std::make_unique<VQUISOAPRequest>();
        r->requestData = kess::MakeRequestData(op, d);
        r->requestData->requestDomain = url;
        r->soapDelegate = &delegate;
        r->OnRequestData();
        return r;
    }

    // Members are destroyed in reverse order, so the virtual run loop outlives the server and the
    // delegate declared after it. The request is a local of the test body and goes before all of
    // them.
    testsupport::ScopedVirtualRunLoop loop;
    platform::RecordingAlertPresenter alerts;
    testsupport::ScopedDebugLog debugLog;
    KessBackOffice office;
    RecordingSoapDelegate delegate;
};

TEST_F(SoapCallTest, ALoginIsPostedWithItsHeadersAndTheAnswerIsTheReplyElementsText) {
    auto r = start(office.url(), kess::kOperatorLogin,
                   kess::OperatorLoginDocument("8001", "123456", "10.0.0.9"));
    // Checked before the event loop gets a turn, so the reply cannot have been handled yet.
    EXPECT_EQ(r->connState(), VQUISOAPRequest::kSending);
    ASSERT_TRUE(processEventsUntil([&] { return delegate.ended(); }));
    EXPECT_EQ(delegate.events, (std::vector<std::string>{"will", "response", "data", "deal", "finish"}));
    // Read beside the events: -1 at "will", 0 once the response is there, 1 with the data, and 4
    // when the reply element has been found, which still holds at "finish".
    EXPECT_EQ(delegate.states, (std::vector<int>{-1, 0, 1, 4, 4}));
    ASSERT_EQ(office.calls().size(), 1u);
    const auto& call = office.calls()[0];
    EXPECT_EQ(call.problem, "");
    EXPECT_EQ(call.operation, "operatorLogin");
    EXPECT_EQ(call.request.field("Content-Type"), "application/soap+xml; charset=utf-8");
    EXPECT_EQ(call.request.field("SOAPAction"), "");
    EXPECT_EQ(call.fields.at("PASSWORD"), "123456");
    ASSERT_TRUE(delegate.answer);
    EXPECT_EQ(*r->receiveData, *delegate.answer);
    // The answer arrives escaped inside the reply element. Starting with a plain "<?xml" shows
    // that one layer has been removed, which the answer check below needs in order to parse it.
    EXPECT_EQ(delegate.answer->rfind("<?xml", 0), 0u) << "unescaped";
    VQXmlDictionary record;
    // Mode 0 shows no prompt, so the empty alert list further down covers both the call and this
    // check.
    EXPECT_EQ(VQUISOAPRequest::CheckAnsDataAndDealRecord(delegate.answer, 0, &record), 1);
    ASSERT_TRUE(record.count("row"));
    EXPECT_TRUE(alerts.alerts().empty());
    // The password and the documents stay out of the log.
    EXPECT_FALSE(debugLog.mentions("123456"));
}

TEST_F(SoapCallTest, ChineseTextIsAnnouncedWithItsUtf8ByteLength) {
    auto r = start(office.url(), kess::kQueryOperatorOrgList, kess::OrgListDocument("8001", "岚舟", "2"));
    ASSERT_TRUE(processEventsUntil([&] { return delegate.ended(); }));
    ASSERT_EQ(office.calls().size(), 1u);
    const auto& call = office.calls()[0];
    EXPECT_EQ(call.problem, "");
    EXPECT_EQ(call.fields.at("ORG_TYPE"), "岚舟");
    // Building the envelope again from the same request data must give exactly the bytes the
    // server received. The length is that of the UTF-8 bytes; counting characters would announce
    // too little and cut the body short.
    const std::string body = VQUISOAPRequest::EnvelopeFor(*r->requestData);
    EXPECT_EQ(call.request.field("Content-Length"), std::to_string(body.size()));
    EXPECT_EQ(call.request.body, body);
    // Two characters of three bytes each beyond the ASCII text.
    auto ascii = kess::MakeRequestData(kess::kQueryOperatorOrgList, kess::OrgListDocument("8001", "ab", "2"));
    // The two characters take 6 bytes where "ab" takes 2, hence 4 more. Neither text holds a
    // character that needs escaping, so the encoding alone makes the difference.
    EXPECT_EQ(body.size(), VQUISOAPRequest::EnvelopeFor(*ascii).size() + 4);
}

// Failures fall into two groups. When the transport fails, the delegate hears "will" and "fail",
// the state is -2 and the user gets an alert. When a reply arrives but yields no answer, the
// delegate also hears "response" and "data", then "fail" followed by "finish", and no alert is
// shown.
TEST_F(SoapCallTest, EveryFailureReachesTheDelegate) {
    enum class Peer { Refused, NotWeb, Fault };
    struct Case {
        const char* name;
        Peer peer;
        KessFault fault;
        std::vector<std::string> events;
        int finalState;
        const char* said;  // the alert; nullptr: none
        // Seconds of virtual time to let pass after the server has received the request; 0 means
        // that the case ends without moving the clock.
        double advance = 0;
    };
    const char* unreachable = VQUISOAPRequest::kUnreachableMessage;
    // In the second group the state tells the reasons apart: 2 is a well-formed reply without the
    // expected element, as with the SOAP fault, and 5 is a body that cannot be parsed. A 5xx
    // status is not treated as a transport failure: its body is still read, and the case ends with
    // 5 because that body is plain text.
    const Case cases[] = {
        {"refused", Peer::Refused, KessFault::None, {"will", "fail"}, -2, unreachable},
        {"an address the client does not take", Peer::NotWeb, KessFault::None, {"will", "fail"}, -2,
         VQUISOAPRequest::kBadAddressMessage},
        {"dropped", Peer::Fault, KessFault::Drop, {"will", "fail"}, -2, unreachable},
        {"time-out", Peer::Fault, KessFault::Stall, {"will", "fail"}, -2, VQUISOAPRequest::kTimedOutMessage, 30.5},
        {"short body", Peer::Fault, KessFault::ShortBody, {"will", "fail"}, -2, unreachable},
        {"5xx with text", Peer::Fault, KessFault::ServerError, {"will", "response", "data", "fail", "finish"}, 5,
         nullptr},
        {"SOAP fault", Peer::Fault, KessFault::SoapFault, {"will", "response", "data", "fail", "finish"}, 2, nullptr},
        {"garbled body", Peer::Fault, KessFault::GarbledBody, {"will", "response", "data", "fail", "finish"}, 5,
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Assigning a fresh recorder empties it but keeps its address. The request of the previous
        // round was destroyed at the end of that round, so nothing is still reporting to it.
        delegate = RecordingSoapDelegate();
        alerts.clear();
        debugLog.clear();
        office.clearFaults();
        // A drop is queued three times, so that a repeated connection within the same case would
        // be dropped too instead of getting a normal answer. Any left over are removed by
        // clearFaults() in the next round.
        office.queueFault(c.fault, c.fault == KessFault::Drop ? 3 : 1);
        // The server's list of calls keeps growing over the cases, so the arrival of a new one is
        // recognised by comparing with this count.
        const std::size_t before = office.calls().size();
        const std::string url = c.peer == Peer::Refused ? refusedUrl()
                                : c.peer == Peer::NotWeb ? "ftp://127.0.0.1/server/services/KessService"
                                                         : office.url();
        auto r = start(url, kess::kOperatorLogout, kess::OperatorLogoutDocument("8001"));
        // The clock is moved only once the server holds the request, so the wait being timed is
        // the one for the reply. With 30.5 it first moves 29.5 seconds, where the call must still
        // be open, then 1 more, which places the time-out between those two points.
        if (c.advance > 0) {
            ASSERT_TRUE(processEventsUntil([&] { return office.calls().size() > before; }));
            loop->advance(c.advance - 1);
            EXPECT_FALSE(delegate.ended());
            loop->advance(1);
        }
        ASSERT_TRUE(processEventsUntil([&] { return delegate.ended(); }));
        EXPECT_EQ(delegate.events, c.events);
        EXPECT_EQ(r->connState(), c.finalState);
        // Holds for each failure, so a caller can tell from receiveData alone that there is no
        // answer.
        EXPECT_FALSE(r->receiveData);
        std::vector<std::string> said;
        for (const auto& a : alerts.alerts()) said.push_back(a.content.message);
        EXPECT_EQ(said, c.said ? std::vector<std::string>{c.said} : std::vector<std::string>{});
        // After a transport failure the bytes received so far are discarded as well, even for the
        // short body, where part of the reply had arrived. The single log entry can be counted
        // because the log is cleared at the start of each round.
        if (c.said) {
            EXPECT_FALSE(r->webData);
            // The transport's own words go to the debug log.
            EXPECT_EQ(testsupport::ScopedDebugLog::entries("Connection failed! Error - NSURLErrorDomain ").size(), 1u);
        }
    }
}

// Up to the data the states match those of a successful call. The missing element then gives 2,
// already set when "fail" is told and unchanged at "finish", where a found element would give 4.
TEST_F(SoapCallTest, ConnStateAtEachStepOfAReplyWithoutTheElement) {
    office.queueFault(KessFault::SoapFault);
    auto r = start(office.url(), kess::kOperatorLogout, kess::OperatorLogoutDocument("8001"));
    ASSERT_TRUE(processEventsUntil([&] { return delegate.ended(); }));
    EXPECT_EQ(delegate.states, (std::vector<int>{-1, 0, 1, 2, 2}));
    EXPECT_FALSE(r->soapResults);
}

TEST_F(SoapCallTest, ADroppedRequestTellsNothingMore) {
    office.queueFault(KessFault::Stall);
    auto r = start(office.url(), kess::kOperatorLogout, kess::OperatorLogoutDocument("8001"));
    // Waits until the server has the request, so that it is destroyed while a reply is pending and
    // not before it was sent.
    ASSERT_TRUE(processEventsUntil([&] { return !office.calls().empty(); }));
    r.reset();
    // Goes past the time-out, which lies below 30.5 seconds. A timer or network callback that
    // outlived the request would fire here and add an event to the recorder, which still exists.
    loop->advance(31);
    ASSERT_TRUE(testsupport::settle());
    EXPECT_EQ(delegate.events, (std::vector<std::string>{"will"}));
}

// The table fixes the modes: 0 shows nothing, 1 shows the prompt whatever the flag, 2 only on
// failure and 3 only on success. The mode affects just the alerts, never the returned value.
TEST(SoapAnswerCheckTest, TipsModesShowThePromptAsTheyShould) {
    const std::string okPrompt = "<response><result><flag>1</flag><prompt>好</prompt></result></response>";
    const std::string failPrompt = "<response><result><flag>0</flag><prompt>坏</prompt></result></response>";
    const std::string okNoPrompt = "<response><result><flag>1</flag></result></response>";
    const std::string noResult = "<response><record><row><A>1</A></row></record></response>";
    struct Case {
        const char* name;
        std::optional<std::string> answer;
        int mode;
        int ok;
        std::vector<std::string> messages;
    };
    // A result node that is absent or holds only text gets a notice of its own, in mode 3 too,
    // although that mode hides failure prompts. A missing or empty answer returns 0 silently even
    // in mode 1. Only flag 1 counts as success; flag 2 is a failure.
    const Case cases[] = {
        {"ok prompt, mode 0", okPrompt, 0, 1, {}},
        {"ok prompt, mode 1", okPrompt, 1, 1, {"好"}},
        {"ok prompt, mode 2", okPrompt, 2, 1, {}},
        {"ok prompt, mode 3", okPrompt, 3, 1, {"好"}},
        {"fail prompt, mode 0", failPrompt, 0, 0, {}},
        {"fail prompt, mode 1", failPrompt, 1, 0, {"坏"}},
        {"fail prompt, mode 2", failPrompt, 2, 0, {"坏"}},
        {"fail prompt, mode 3", failPrompt, 3, 0, {}},
        {"ok without prompt, mode 1", okNoPrompt, 1, 1, {}},
        {"missing answer", std::nullopt, 1, 0, {}},
        {"empty answer", "", 1, 0, {}},
        {"no result, mode 2", noResult, 2, 0, {"返回数据，无法找到result节点"}},
        {"no result, mode 0", noResult, 0, 0, {}},
        {"flag 2", "<response><result><flag>2</flag></result></response>", 1, 0, {}},
        {"result is a text", "<response><result>1</result></response>", 3, 0, {"返回数据，无法找到result节点"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::RecordingAlertPresenter alerts;
        platform::setAlertPresenter(&alerts);
        // The null record shows that the check can be used for its result and its alerts alone.
        EXPECT_EQ(VQUISOAPRequest::CheckAnsDataAndDealRecord(c.answer, c.mode, nullptr), c.ok);
        std::vector<std::string> shown;
        for (const auto& a : alerts.alerts()) shown.push_back(a.content.message);
        EXPECT_EQ(shown, c.messages);
        platform::setAlertPresenter(nullptr);
    }
}

// The reader's notice of the broken document always, then the request's own.
TEST(SoapAnswerCheckTest, AnUnreadableDocumentSaysSoUnlessModeZero) {
    // Both elements are left open, so parsing fails in each mode and the result is 0. The order of
    // the two alerts counts: the reader's comes first, while parsing, and the request's follows
    // once it learns of the failure.
    for (int mode : {0, 1, 2, 3}) {
        SCOPED_TRACE(mode);
        platform::RecordingAlertPresenter alerts;
        platform::setAlertPresenter(&alerts);
        EXPECT_EQ(VQUISOAPRequest::CheckAnsDataAndDealRecord(std::string("<response><result>"), mode, nullptr), 0);
        std::vector<std::string> shown;
        for (const auto& a : alerts.alerts()) shown.push_back(a.content.message);
        std::vector<std::string> expected{"数据解析异常"};
        if (mode != 0) expected.push_back("解析析数据失败!");
        EXPECT_EQ(shown, expected);
        platform::setAlertPresenter(nullptr);
    }
}

TEST(SoapAnswerCheckTest, RecordWithOneAndWithTwoRows) {
    platform::RecordingAlertPresenter alerts;
    platform::setAlertPresenter(&alerts);
    VQXmlDictionary record;
    // Left in on purpose to show that the check replaces the record's content and does not merge
    // into it.
    record["stale"] = std::string("x");
    ASSERT_EQ(VQUISOAPRequest::CheckAnsDataAndDealRecord(
                  std::string("<response><result><flag>1</flag></result><record><row><A>1</A></row></record>"
                              "</response>"),
                  0, &record),
              1);
    EXPECT_FALSE(record.count("stale"));
    // The type stored under "row" depends on the number of rows: a single one is a dictionary, two
    // are an array of dictionaries. Code that reads records has to handle both.
    ASSERT_TRUE(std::holds_alternative<VQXmlDictionaryPtr>(record.at("row")));
    EXPECT_EQ(std::get<std::string>(std::get<VQXmlDictionaryPtr>(record.at("row"))->at("A")), "1");

    // The flag is 0 here, yet the record is still filled, so a failed check does not mean an empty
    // record. The same variable is used again, and its earlier single row gives way to the array.
    ASSERT_EQ(VQUISOAPRequest::CheckAnsDataAndDealRecord(
                  std::string("<response><result><flag>0</flag></result><record><row><A>1</A></row>"
                              "<row><A>2</A></row></record></response>"),
                  0, &record),
              0);
    ASSERT_TRUE(std::holds_alternative<VQXmlArrayPtr>(record.at("row")));
    const auto& rows = *std::get<VQXmlArrayPtr>(record.at("row"));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(std::get<std::string>(std::get<VQXmlDictionaryPtr>(rows[1])->at("A")), "2");
    platform::setAlertPresenter(nullptr);
}

// The answer documents are made directly by the test server's code, without a call over the
// network. This keeps them in step with what the check accepts.
TEST(SoapAnswerCheckTest, TheServersAnswerDocumentsPassTheCheck) {
    struct Case {
        const char* op;
        KessAnswer kind;
        int ok;
        bool row;
    };
    const std::map<std::string, std::string> fields = {
        {"OPERATOR", "8001"}, {"USER_CODE", "8001"}, {"PASSWORD", "123456"}, {"ORG_TYPE", "@"}};
    // The result and the presence of a row are checked separately because they can differ: a login
    // without a row still returns 1, so a caller that needs the row must look for it itself.
    const Case cases[] = {
        {"operatorLogin", KessAnswer::Normal, 1, true},       {"operatorLogin", KessAnswer::FailPrompt, 0, false},
        {"operatorLogin", KessAnswer::LoginNoRow, 1, false},  {"operatorLogin", KessAnswer::GarbledDocument, 0, false},
        {"queryOperatorOrgList", KessAnswer::Normal, 1, true}, {"querySchedule", KessAnswer::Normal, 1, true},
    };
    platform::RecordingAlertPresenter alerts;
    platform::setAlertPresenter(&alerts);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.op) + " " + std::to_string(static_cast<int>(c.kind)));
        VQXmlDictionary record;
        EXPECT_EQ(VQUISOAPRequest::CheckAnsDataAndDealRecord(KessBackOffice::AnswerDocument(c.op, fields, c.kind), 0,
                                                             &record),
                  c.ok);
        EXPECT_EQ(record.count("row") == 1, c.row);
    }
    platform::setAlertPresenter(nullptr);
}

// The fuzz target's seeds, through the reply parser as the target runs them:
// one answer or one failure, then the end of the parse.
TEST(SoapReplySeedTest, EachSeedEndsInOneAnswerOrOneFailure) {
    // The seeds are read from the source tree, so the test needs this variable and stops at once
    // without it.
    const char* source = std::getenv("QMB_SOURCE_DIR");
    ASSERT_TRUE(source);
    struct Case {
        const char* seed;
        std::vector<std::string> events;
    };
    // The garbled answer still counts as an answer here, because its envelope can be read and the
    // parser passes the element's text on without looking into it. That text is judged later, by
    // the answer check.
    const Case cases[] = {
        {"login_ok", {"deal", "finish"}},       {"two_rows", {"deal", "finish"}}, {"fault", {"fail", "finish"}},
        {"garbled_answer", {"deal", "finish"}}, {"cut", {"fail", "finish"}},      {"dtd", {"fail", "finish"}},
    };
    platform::RecordingAlertPresenter alerts;
    platform::setAlertPresenter(&alerts);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seed);
        VQUISOAPRequest request;
        RecordingSoapDelegate delegate;
        request.soapDelegate = &delegate;
        // No request is sent, so the element to look for and the reply bytes are set by hand and
        // the end of loading is called directly. This is also why the events start at "deal" or
        // "fail", without "will", "response" and "data".
        request.matchingElement = std::string("operatorLoginReturn");
        request.webData = testsupport::readFile(std::string(source) + "/tools/fuzz/corpus/soap_reply/" + c.seed);
        // An empty seed would also end in a failure and could pass for one of the expected ones,
        // so it stops the test here.
        ASSERT_FALSE(request.webData->empty());
        request.connectionDidFinishLoading();
        EXPECT_EQ(delegate.events, c.events);
        // The stored answer and the "deal" notice must agree: receiveData is set exactly when an
        // answer was handed over.
        EXPECT_EQ(request.receiveData.has_value(), c.events.front() == "deal");
    }
    EXPECT_TRUE(alerts.alerts().empty()) << "no alert for a reply";
    platform::setAlertPresenter(nullptr);
}
