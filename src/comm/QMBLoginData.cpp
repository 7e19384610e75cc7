#include "comm/QMBLoginData.h"

#include "comm/QMBCJyDataParse.h"
#include "comm/TradeRequestRecords.h"
#include "core/QMBStringFunctions.h"

#include <cstring>
#include <string_view>

QMBLoginDataRecord loginData{};

namespace {

template <std::size_t N>
void copyValue(char (&field)[N], const QMBCJyDataParse* reply, const char* key) {
    const auto value = reply->GetByName(key);
    SetRecordField(field, value && value->IsValid() ? QMBBufferText(*value) : std::string_view());
}

const char* accountKindOf(std::string_view accountType) {
    struct Kind {
        const char* type;
        const char* kind;
    };
    static constexpr Kind kinds[] = {{"ZJACCOUNT", "Z"},  {"SHACCOUNT", "1"},  {"SZACCOUNT", "0"}, {"SHBACCOUNT", "3"},
                                     {"SZBACCOUNT", "2"}, {"SBACCOUNT", "6"}, {"SBBACCOUNT", "7"}};
    for (const Kind& k : kinds)
        if (QMBEqualNoCaseAscii(accountType, k.type)) return k.kind;
    return "";
}

}  // namespace

void parseLoginData(const QMBCJyDataParse* reply, QMBLoginDataRecord* record) {
    if (!record) return;
    if (reply) {
        copyValue(record->token, reply, "Token");
        copyValue(record->errorNo, reply, "ErrorNo");
        copyValue(record->hsString, reply, "HsString");
        copyValue(record->osKey, reply, "oskey");
        copyValue(record->userCode, reply, "UserCode");
        copyValue(record->khBranch, reply, "KHBranch");
        copyValue(record->fundAccount, reply, "FundAccount");
        copyValue(record->userName, reply, "UserName");
        copyValue(record->fxdj, reply, "FXDJ");
        copyValue(record->holdTime, reply, "holdtime");
    }
    SetRecordField(record->accountKind, accountKindOf(RecordFieldText(record->accountType)));
}

void ResetLoginData() { std::memset(&loginData, 0, sizeof(loginData)); }
