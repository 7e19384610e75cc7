#pragma once
// The customer record the embedders hand to the ordering centre: seven
// texts, each absent until set. The embedders fill it from the last trade
// login (FromLoginData).
#include <optional>
#include <string>

struct QMBLoginDataRecord;

class VQPLUserInfo {
public:
    std::optional<std::string> strOrgId;       // branch (organisation) code
    std::optional<std::string> strCustId;      // customer code
    std::optional<std::string> strSearchType;  // "1" by product id, "2" by typed text
    std::optional<std::string> strProducts;    // product id or search text
    std::optional<std::string> strToken;       // token of the firm's page addresses
    std::optional<std::string> strOperway;     // operation-way code
    std::optional<std::string> strAcctype;     // one-character account kind, or empty

    // What both embedders put in: branch, customer code, token and account
    // kind of the login record, search type "1", operation way "d", and the
    // product id (empty for a menu row).
    static VQPLUserInfo FromLoginData(const QMBLoginDataRecord& record, const std::string& products);
};
