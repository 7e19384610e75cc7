/*
 * Posts an XML document inside a SOAP 1.2 envelope and takes the text of one named element out of
 * the reply. OnRequestData sends; the HTTP callback enters onResponse, which stores the body and
 * starts the XML reader, whose events come back to the xml methods here. matchingElement,
 * soapResults, elementFound and m_parseStopped carry the state between those events, and the
 * delegate is told along the way. CheckAnsDataAndDealRecord is a separate pass that reads an
 * answer text as a document of its own.
 */
#include "home/backoffice/VQUISOAPRequest.h"

#include "core/QMBCMacFilePath.h"
#include "platform/ui/OrvMsgBox.h"
#include "home/backoffice/KessServiceDocuments.h"

#include <variant>

namespace {

constexpr const char* kSoapParseFailed = "解析析数据失败!";
constexpr const char* kSoapNoResult = "返回数据，无法找到result节点";
constexpr const char* kSoapErrorDomain = "NSURLErrorDomain";
// The transport's words for an address it does not take and for a call
// abandoned without a whole reply.
constexpr const char* kUnsupportedAddress = "unsupported URL";
// Compared with the description in connectionFailed to choose the message, so it must equal the
// transport's wording exactly.
constexpr const char* kTimedOut = "timed out";
// AfxOrvMsgBoxEx: centred, no automatic dismissal.
constexpr int kSoapPromptAlignment = 1;

void replaceAllIn(std::string& text, const std::string& from, const std::string& to) {
    std::size_t at = 0;
    while ((at = text.find(from, at)) != std::string::npos) {
        text.replace(at, from.size(), to);
        // Steps over the inserted text. Without this, replacing "&" by "&amp;" would find its own
        // ampersand again and never end.
        at += to.size();
    }
}

// A key that holds a nested dictionary gives nullopt, just like a missing key.
std::optional<std::string> soapText(const VQXmlDictionary& dic, const std::string& key) {
    const auto it = dic.find(key);
    if (it == dic.end()) return std::nullopt;
    if (const auto* text = std::get_if<std::string>(&it->second)) return *text;
    return std::nullopt;
}

// The integer at the start of a text, as a reader of numbers takes it: 0
// when it starts with none.
long leadingInteger(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\r' || text[i] == '\n')) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    long value = 0;
    // Stops at the first character that is no digit, so "1 ok" gives 1 and "ok" gives 0. The bound
    // on value ends the loop for overlong digit runs.
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9' && value < 1'000'000'000; ++i)
        value = value * 10 + (text[i] - '0');
    return negative ? -value : value;
}

}  // namespace

// The endpoint is read once, when the record is made; a later change of the settings does not
// reach an existing record.
VQUISOAPRequestData::VQUISOAPRequestData() : requestDomain(kess::ServiceEndpoint()) {}

VQUISOAPRequest::VQUISOAPRequest() = default;

VQUISOAPRequest::~VQUISOAPRequest() {
    // Ended before the cancel, so a callback that still arrives finds its watch dead and does not
    // touch this object.
    m_lifetime.end();
    if (conn) platform::httpClient().cancel(conn);
}

std::string VQUISOAPRequest::convertXML(const std::string& text) {
    if (text.empty()) return text;
    std::string out = text;
    // The ampersand must go first. For "a<b" the result is "a&lt;b"; with "<" replaced earlier,
    // this step would turn it into "a&amp;lt;b".
    replaceAllIn(out, "&", "&amp;");
    replaceAllIn(out, "<", "&lt;");
    replaceAllIn(out, "\"", "&quot;");
    replaceAllIn(out, ">", "&gt;");
    replaceAllIn(out, "'", "&apos;");
    return out;
}

std::optional<std::string> VQUISOAPRequest::convertXML(const std::optional<std::string>& text) {
    if (!text) return text;
    return convertXML(*text);
}

std::string VQUISOAPRequest::EnvelopeFor(const VQUISOAPRequestData& data) {
    const std::string op = data.reqOperator.value_or("");
    std::string body = "<" + op;
    if (data.reqOperatorURL && !data.reqOperatorURL->empty()) body += " xmlns=\"" + *data.reqOperatorURL + "\"";
    // The document travels as the text of the xml element, so its markup is escaped here a second
    // time: a value "A&B" is "A&amp;B" in the document and "A&amp;amp;B" in the envelope. Undoing
    // one level gives the document back.
    body += "><xml xsi:type=\"xsd:string\">" + convertXML(data.reqXMLData.value_or("")) + "</xml></" + op + ">";
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
           "<soap12:Envelope xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
           "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
           "xmlns:soap12=\"http://www.w3.org/2003/05/soap-envelope\">"
           "<soap12:Body>" +
           body + "</soap12:Body></soap12:Envelope>";
}

void VQUISOAPRequest::OnRequestData() {
    if (!requestData || !requestData->isValid()) return;
    setConnState(kSending);
    matchingElement = requestData->recvMatchingElement;
    // An earlier call is dropped before its buffers are cleared, so one object has at most one
    // call under way and old results do not mix with the new ones.
    if (conn) platform::httpClient().cancel(conn);
    conn = 0;
    webData.reset();
    receiveData.reset();
    soapResults.reset();
    elementFound = false;

    std::string envelope = EnvelopeFor(*requestData);
    // Built before the envelope is moved into post, as the length is taken from it. size() counts
    // bytes, which is what Content-Length needs for UTF-8 text.
    const platform::HttpHeaderFields fields = {
        {"Content-Type", requestData->requestContentType},
        {"Content-Length", std::to_string(envelope.size())},
        {"SOAPAction", requestData->requestSOAPActiont},
    };
    conn = platform::httpClient().post(requestData->requestDomain, fields, std::move(envelope), kTimeoutSeconds,
                                       [this, watch = m_lifetime.watch()](const platform::HttpResponse& response) {
                                           if (watch.alive()) onResponse(response);
                                       });
    if (conn) webData = std::string();

    // The delegate may destroy this object inside its callback; the guard shows whether members
    // may still be used afterwards. onResponse and connectionDidFinishLoading do the same.
    const platform::Lifetime::Guard guard(m_lifetime);
    if (soapDelegate) soapDelegate->willReceiveData(this);
    if (!guard.alive()) return;
    // An address the client does not take never gets an answer.
    if (!conn) connectionFailed(kUnsupportedAddress);
}

void VQUISOAPRequest::onResponse(const platform::HttpResponse& response) {
    // The call is over, so neither the destructor nor a new request has anything left to cancel.
    conn = 0;
    // Only a whole response carries a status; the status itself is not
    // examined: a fault reply is read like any other.
    if (response.status == 0) {
        connectionFailed(response.error.empty() ? "the connection failed" : response.error);
        return;
    }
    const platform::Lifetime::Guard guard(m_lifetime);
    setConnState(kResponseHead);
    webData = std::string();
    if (soapDelegate) soapDelegate->didReceiveResponse(this);
    if (!guard.alive()) return;
    if (!response.body.empty()) {
        setConnState(kReceiving);
        webData->append(response.body);
        if (soapDelegate) soapDelegate->didReceiveData(this);
        if (!guard.alive()) return;
    }
    connectionDidFinishLoading();
}

void VQUISOAPRequest::connectionFailed(const std::string& description) {
    setConnState(kConnectionFailed);
    QMBCMacFilePath::WriteLog(std::string("Connection failed! Error - ") + kSoapErrorDomain + " " + description);
    OrvMsgBox(description == kTimedOut            ? kTimedOutMessage
              : description == kUnsupportedAddress ? kBadAddressMessage
                                                   : kUnreachableMessage);
    // State is cleared before the delegate is told, and that call comes last, so nothing here is
    // used after it.
    conn = 0;
    webData.reset();
    if (soapDelegate) soapDelegate->didFailWithError(this);
}

void VQUISOAPRequest::connectionDidFinishLoading() {
    setConnState(kParsing);
    m_parseStopped = false;
    const platform::Lifetime::Guard guard(m_lifetime);
    // A local copy keeps the bytes in place while the reader runs, even if a delegate callback
    // resets webData.
    const std::string bytes = webData.value_or("");
    platform::XmlReader reader(bytes);
    reader.parse(*this);
    if (!guard.alive()) return;
    // Follows the parse whatever its outcome, so a delegate can get didFailWithError from an xml
    // method and then didFinishLoading.
    if (soapDelegate) soapDelegate->didFinishLoading(this);
}

void VQUISOAPRequest::xmlElementStarted(const std::string& name) {
    if (m_parseStopped || !matchingElement || name != *matchingElement) return;
    setConnState(kInMatchingElement);
    if (!soapResults) soapResults = std::string();
    elementFound = true;
}

void VQUISOAPRequest::xmlCharacters(const std::string& text) {
    if (m_parseStopped || !elementFound || !soapResults) return;
    // Text may come in several pieces, hence the append. Text of elements nested in the matching
    // one is collected too.
    soapResults->append(text);
}

void VQUISOAPRequest::xmlElementEnded(const std::string& name) {
    if (m_parseStopped || !matchingElement || name != *matchingElement) return;
    setConnState(kMatchingElementDone);
    // An empty matching element counts as a result: receiveData becomes "" and the delegate is
    // still called.
    receiveData = soapResults.value_or("");
    soapResults.reset();
    elementFound = false;
    // The rest of the reply is not read.
    m_parseStopped = true;
    if (soapDelegate) soapDelegate->didDealReceiveData(this, *receiveData);
}

void VQUISOAPRequest::xmlDocumentEnded() {
    if (m_parseStopped) return;
    // Reached with m_parseStopped unset when the matching element never closed, which is reported
    // as a failure even though the transfer worked.
    soapResults.reset();
    if (soapDelegate) soapDelegate->didFailWithError(this);
}

void VQUISOAPRequest::xmlParseError(const std::string& message) {
    (void)message;  // it may quote the reply
    if (m_parseStopped) return;
    setConnState(kParseFailed);
    soapResults.reset();
    elementFound = false;
    if (soapDelegate) soapDelegate->didFailWithError(this);
}

// Returns 1 when the flag in the result node starts with the number 1, else 0. msgTipsFlag chooses
// the prompts: 0 none, 1 on either outcome, 2 on failure, 3 on success. An empty answer returns 0
// without a message.
int VQUISOAPRequest::CheckAnsDataAndDealRecord(const std::optional<std::string>& answer, int msgTipsFlag,
                                               VQXmlDictionary* dicRecord) {
    if (!answer || answer->empty()) return 0;
    VQDealInfoXML reader;
    reader.matchingElement = "response";
    const bool parsed = reader.DealParserXMLData(*answer, 1);
    // Shown whatever msgTipsFlag is, even 0.
    if (reader.parseErrorSeen) OrvMsgBox(VQDealInfoXML::kParseErrorAlert);
    VQXmlDictionaryPtr result;
    if (parsed && reader.dicMapeData) {
        const auto it = reader.dicMapeData->find("result");
        if (it != reader.dicMapeData->end())
            if (const auto* dic = std::get_if<VQXmlDictionaryPtr>(&it->second)) result = *dic;
    }
    if (!parsed || !result) {
        if (msgTipsFlag != 0) OrvMsgBox(parsed ? kSoapNoResult : kSoapParseFailed);
        return 0;
    }
    // "1" gives 1; "0", "12" or a missing flag gives 0.
    const int ok = leadingInteger(soapText(*result, "flag").value_or("")) == 1 ? 1 : 0;
    if (result->count("prompt")) {
        const bool show = msgTipsFlag == 1 || (msgTipsFlag == 3 && ok == 1) || (msgTipsFlag == 2 && ok == 0);
        // A prompt that is not a text shows as an empty one.
        if (show) AfxOrvMsgBoxEx(soapText(*result, "prompt").value_or(""), kSoapPromptAlignment, 0);
    }
    if (dicRecord) {
        // dicMapeData is not null here, since result was found in it. The record is handed over
        // even when ok is 0; without a record node the caller's dictionary keeps its old entries.
        const auto it = reader.dicMapeData->find("record");
        if (it != reader.dicMapeData->end()) {
            if (const auto* record = std::get_if<VQXmlDictionaryPtr>(&it->second); record && *record) {
                dicRecord->clear();
                for (const auto& entry : **record) dicRecord->insert(entry);
            }
        }
    }
    return ok;
}
