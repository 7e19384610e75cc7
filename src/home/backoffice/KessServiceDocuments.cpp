/*
 * Turns plain field values into the XML request documents of the back office and wraps a finished
 * document in the settings record of a call. The document builders differ in their field lists and
 * share RequestDocument, which writes the frame and escapes values through element.
 * MakeRequestData then adds the namespace and the name of the reply element that the SOAP request
 * looks for.
 */
#include "home/backoffice/KessServiceDocuments.h"

#include "core/FirmSites.h"
#include "core/QMBCSystermConfig.h"
#include "core/QMBStringFunctions.h"

namespace {

// A value of the firm's settings; "" when it or the settings are missing.
std::string firmSetting(const char* key) {
    if (!g_pSystermConfig) return {};
    // The buffer is a local, so its text is copied into the returned string before the buffer goes
    // away.
    const QMBCHqDataBuffer value = g_pSystermConfig->GetSysCFGInfo(FirmSites::kSection, key, "");
    return std::string(QMBBufferText(value));
}

// The name goes in unescaped and so must already be a valid element name; the value may hold
// anything textual: CUST_NAME with "A&B" gives <CUST_NAME>A&amp;B</CUST_NAME>.
std::string element(const std::string& name, const std::string& value) {
    return "<" + name + ">" + VQUISOAPRequest::convertXML(value) + "</" + name + ">";
}

// Shared by the order query and the schedule query, so a change here alters both documents. Fields
// without a member in OrderQuery are sent with fixed or empty values.
kess::Fields orderFields(const kess::OrderQuery& q) {
    return {{"PRJ_VERSION", "0"}, {"OP_USER", q.opUser},    {"BGN_DATE", q.bgnDate},  {"END_DATE", q.endDate},
            {"INT_ORG", q.intOrg}, {"CUST_NAME", q.custName}, {"ID_TYPE", "00"},       {"ID_CODE", q.idCode},
            {"MOBILE_TEL", ""},    {"ORDER_STATES", "1"},     {"ACCT_MANAGER", ""},    {"OP_CODE", q.opCode},
            {"F_USER_CODE", q.fUserCode}};
}

}  // namespace

namespace kess {

std::string ServiceEndpoint() { return FirmSites::Current().BackOfficeEndpoint(); }
std::string ServiceNamespace() { return firmSetting(kNamespaceKey); }
std::string AgentAddress() { return firmSetting(kAgentAddressKey); }
std::string CheckAddress() { return firmSetting(kCheckAddressKey); }

std::string RequestDocument(const std::string& operatorCode, const Fields& data) {
    std::string doc = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><request><auth>" + element("OPERATOR", operatorCode) +
                      "</auth><data>";
    for (const auto& [name, value] : data) doc += element(name, value);
    return doc + "</data></request>";
}

std::string OperatorLoginDocument(const std::string& userCode, const std::string& password,
                                  const std::string& agentIp) {
    return RequestDocument(userCode, {{"USER_CODE", userCode}, {"PASSWORD", password}, {"AGENT_IP", agentIp}});
}

// No fields still leaves an empty data element, and the operator code stands in the auth part.
std::string OperatorLogoutDocument(const std::string& operatorCode) { return RequestDocument(operatorCode, {}); }

std::string MenuListDocument(const std::string& operatorCode) {
    return RequestDocument(operatorCode, {{"PRJ_VERSION", "1"}, {"MENU_TYPE", ""}});
}

std::string OrgListDocument(const std::string& operatorCode, const std::string& orgType,
                            const std::string& rightFlag) {
    return RequestDocument(operatorCode, {{"ORG_TYPE", orgType}, {"RIGHT_FLAG", rightFlag}});
}

std::string OrderInfoDocument(const std::string& operatorCode, const OrderQuery& query) {
    return RequestDocument(operatorCode, orderFields(query));
}

std::string ScheduleDocument(const std::string& operatorCode, const OrderQuery& query, const std::string& bgnOpenTime,
                             const std::string& endOpenTime) {
    // Works on a copy of the 13 shared fields, so the two opening times follow as the 14th and
    // 15th elements.
    Fields fields = orderFields(query);
    fields.emplace_back("BGN_OPEN_TIME", bgnOpenTime);
    fields.emplace_back("END_OPEN_TIME", endOpenTime);
    return RequestDocument(operatorCode, fields);
}

std::string RegistSummaryDocument(const std::string& operatorCode, const RegistSummary& s) {
    return RequestDocument(operatorCode,
                           {{"WEB_BIZ", "2"},
                            {"INT_ORG", s.intOrg},
                            {"OP_CODE", s.opCode},
                            {"OP_NAME", s.opName},
                            {"P_USER_CODE", s.pUserCode},
                            {"P_USER_NAME", s.pUserName},
                            {"F_USER_CODE", s.fUserCode},
                            {"F_USER_NAME", s.fUserName},
                            {"APP_SN", s.appSn},
                            {"ORDER_STATE", "2"},
                            {"SERIAL_NO", s.serialNo},
                            {"OPERATOR_TYPE", "1"},
                            {"CHECK_TIME", s.checkTime},
                            {"CHECK_ADDRESS", s.checkAddress},
                            {"CHECK_BANK", s.checkBank},
                            {"P_REMARK", ""}});
}

// The document is stored unescaped, since EnvelopeFor escapes it as a whole. The endpoint is not
// set here because the record's constructor fills it. For "operatorLogin" the reply element is
// "operatorLoginReturn".
std::shared_ptr<VQUISOAPRequestData> MakeRequestData(const std::string& operation, const std::string& document) {
    auto data = std::make_shared<VQUISOAPRequestData>();
    data->reqOperator = operation;
    data->reqOperatorURL = ServiceNamespace();
    data->reqXMLData = document;
    data->recvMatchingElement = operation + "Return";
    return data;
}

}  // namespace kess
