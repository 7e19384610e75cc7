#pragma once
// The client of the account-opening back office (KessService), SOAP 1.2 over
// HTTP: one settings record and one request object per call. The request
// object posts the envelope, collects the reply, reads the text of one reply
// element and reports to its delegate; it never retries.
//
// Neither the envelope, the request document nor the reply text is written
// to any log: they carry the operator's password and the customers' data.
#include "comm/VQDealInfoXML.h"
#include "platform/HttpClient.h"
#include "platform/Lifetime.h"
#include "platform/XmlReader.h"
#include "shell/QMBUIBaseObject.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// The settings of one call.
class VQUISOAPRequestData : public QMBUIBaseObject {
public:
    static constexpr const char* kContentType = "application/soap+xml; charset=utf-8";

    // requestDomain starts as the back office's endpoint from the settings.
    VQUISOAPRequestData();

    bool isValid() const { return true; }

    std::string requestDomain;
    std::string requestContentType = kContentType;
    std::string requestSOAPActiont;
    std::optional<std::string> reqOperator;
    std::optional<std::string> reqOperatorURL;
    std::optional<std::string> reqXMLData;
    std::optional<std::string> recvMatchingElement;
};

class VQUISOAPRequest;

// All optional; each is given the request object.
class VQUISOAPRequestDelegate {
public:
    virtual ~VQUISOAPRequestDelegate() = default;
    virtual void willReceiveData(VQUISOAPRequest* request) { (void)request; }
    virtual void didReceiveResponse(VQUISOAPRequest* request) { (void)request; }
    virtual void didReceiveData(VQUISOAPRequest* request) { (void)request; }
    virtual void didDealReceiveData(VQUISOAPRequest* request, const std::string& soapXML) {
        (void)request;
        (void)soapXML;
    }
    virtual void didFinishLoading(VQUISOAPRequest* request) { (void)request; }
    virtual void didFailWithError(VQUISOAPRequest* request) { (void)request; }
};

class VQUISOAPRequest : public QMBUIBaseObject, private platform::XmlEventHandler {
public:
    // connState values.
    static constexpr int kSending = -1;
    static constexpr int kResponseHead = 0;
    static constexpr int kReceiving = 1;
    static constexpr int kParsing = 2;
    static constexpr int kInMatchingElement = 3;
    static constexpr int kMatchingElementDone = 4;
    static constexpr int kParseFailed = 5;
    static constexpr int kConnectionFailed = -2;
    // A call with no whole reply by then fails like a broken connection.
    static constexpr double kTimeoutSeconds = 30.0;
    // What a failed connection says (the transport's own words go to the log).
    static constexpr const char* kTimedOutMessage = "连接服务器超时，请检查网络后重试。";
    static constexpr const char* kUnreachableMessage = "无法连接服务器，请检查网络后重试。";
    static constexpr const char* kBadAddressMessage = "服务器地址有误，请联系客服。";

    VQUISOAPRequest();
    ~VQUISOAPRequest() override;

    // Sends the call described by requestData; nothing without a valid record.
    void OnRequestData();

    // XML escaping of "&", "<", the double quote, ">" and the apostrophe, in
    // that order; a missing or empty text comes back unchanged.
    static std::optional<std::string> convertXML(const std::optional<std::string>& text);
    static std::string convertXML(const std::string& text);
    // Checks an answer document; 1 when its result's flag is 1, else 0.
    // msgTipsFlag: 0 shows nothing, 1 the prompt always, 2 only on failure,
    // 3 only on success (1 to 3 also show why a document is unreadable).
    // dicRecord, when given, receives the answer's "record".
    static int CheckAnsDataAndDealRecord(const std::optional<std::string>& answer, int msgTipsFlag,
                                         VQXmlDictionary* dicRecord);

    // The envelope posted for a record (UTF-8).
    static std::string EnvelopeFor(const VQUISOAPRequestData& data);

    // The reply in webData is complete: it is parsed for the matching
    // element, then didFinishLoading.
    void connectionDidFinishLoading();

    int connState() const { return m_connState.load(); }

    std::shared_ptr<VQUISOAPRequestData> requestData;
    VQUISOAPRequestDelegate* soapDelegate = nullptr;  // not retained
    platform::HttpRequestId conn = 0;                 // 0: no call under way
    std::optional<std::string> webData;
    std::optional<std::string> matchingElement;
    bool elementFound = false;
    std::optional<std::string> soapResults;
    std::optional<std::string> receiveData;

private:
    void setConnState(int state) { m_connState.store(state); }
    void onResponse(const platform::HttpResponse& response);
    void connectionFailed(const std::string& description);

    void xmlElementStarted(const std::string& name) override;
    void xmlCharacters(const std::string& text) override;
    void xmlElementEnded(const std::string& name) override;
    void xmlDocumentEnded() override;
    void xmlParseError(const std::string& message) override;

    std::atomic<int> m_connState{kSending};
    bool m_parseStopped = false;
    platform::Lifetime m_lifetime;
};
