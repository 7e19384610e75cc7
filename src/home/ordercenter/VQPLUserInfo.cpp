/*
 * Makes the ordering centre's customer record from a login record. All seven texts are set, so a
 * blank login field gives an empty text and not an absent one.
 */
#include "home/ordercenter/VQPLUserInfo.h"

#include "comm/QMBLoginData.h"
#include "comm/TradeRequestRecords.h"

VQPLUserInfo VQPLUserInfo::FromLoginData(const QMBLoginDataRecord& record, const std::string& products) {
    VQPLUserInfo info;
    info.strOrgId = std::string(RecordFieldText(record.khBranch));
    info.strCustId = std::string(RecordFieldText(record.userCode));
    info.strSearchType = "1";
    info.strProducts = products;
    info.strToken = std::string(RecordFieldText(record.osKey));
    info.strOperway = "d";
    info.strAcctype = std::string(RecordFieldText(record.accountKind));
    return info;
}
