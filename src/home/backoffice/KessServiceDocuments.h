#pragma once
// The request documents of the back office's seven operations and the
// settings record of each call. Every field value is XML-escaped inside its
// element, so a value holding markup stays a value.
#include "home/backoffice/VQUISOAPRequest.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace kess {

inline constexpr const char* kOperatorLogin = "operatorLogin";
inline constexpr const char* kOperatorLogout = "operatorLogout";
inline constexpr const char* kQueryOperatorMenuList = "queryOperatorMenuList";
inline constexpr const char* kQueryOperatorOrgList = "queryOperatorOrgList";
inline constexpr const char* kQueryOrderInfo = "queryOrderInfo";
inline constexpr const char* kQuerySchedule = "querySchedule";
inline constexpr const char* kRegistSummaryInfo = "registSummaryInfo";
// Keys of the firm's settings ("SystemSetting") beside BackOfficeHost.
inline constexpr const char* kNamespaceKey = "BackOfficeNamespace";
inline constexpr const char* kAgentAddressKey = "BackOfficeAgentAddress";
inline constexpr const char* kCheckAddressKey = "BackOfficeCheckAddress";
// The service endpoint from the firm's settings: plain HTTP to the
// back-office host on port 4080; "" without a host.
std::string ServiceEndpoint();
// From the firm's settings, "" when not set: the namespace of every
// operation element (none when empty), the agent address sent with a
// login, the place name sent as CHECK_ADDRESS.
std::string ServiceNamespace();
std::string AgentAddress();
std::string CheckAddress();

using Fields = std::vector<std::pair<std::string, std::string>>;

// The document: declaration, request/auth/OPERATOR, then data with the
// fields in order; an empty value gives an empty element.
std::string RequestDocument(const std::string& operatorCode, const Fields& data);

// The values the pages fill in.
struct OrderQuery {
    std::string opUser, bgnDate, endDate, intOrg, custName, idCode, opCode, fUserCode;
};
struct RegistSummary {
    std::string intOrg, opCode, opName, pUserCode, pUserName, fUserCode, fUserName, appSn, serialNo, checkTime,
        checkAddress, checkBank;
};

std::string OperatorLoginDocument(const std::string& userCode, const std::string& password,
                                  const std::string& agentIp);
std::string OperatorLogoutDocument(const std::string& operatorCode);
std::string MenuListDocument(const std::string& operatorCode);
std::string OrgListDocument(const std::string& operatorCode, const std::string& orgType, const std::string& rightFlag);
std::string OrderInfoDocument(const std::string& operatorCode, const OrderQuery& query);
std::string ScheduleDocument(const std::string& operatorCode, const OrderQuery& query, const std::string& bgnOpenTime,
                             const std::string& endOpenTime);
std::string RegistSummaryDocument(const std::string& operatorCode, const RegistSummary& summary);

// A call's settings: the operation, the service namespace, the document and
// the operation's reply element ("<operation>Return").
std::shared_ptr<VQUISOAPRequestData> MakeRequestData(const std::string& operation, const std::string& document);

}  // namespace kess
