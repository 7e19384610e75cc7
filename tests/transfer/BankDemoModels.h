#pragma once
// The bank-transfer models as the demo account's logins leave them: the
// stock model from the further-accounts reply (340), the margin one from the
// margin login's bank table; parsed as the dispatcher parses the replies.
#include "comm/CommNotifyInfo.h"
#include "comm/QMBCJyDataParse.h"
#include "shell/TradeLoginHooks.h"
#include "testserver/AccountScript.h"
#include "testserver/Wire.h"
#include "transfer/QMBCardBankTransform.h"

#include <cstdint>
#include <string>
#include <utility>

namespace banktest {

// A reply text of the demo server's, parsed as the dispatcher parses it.
class ParsedServerReply {
public:
    explicit ParsedServerReply(std::string text) : m_text(std::move(text)) {
        CommNotifyInfo info = CommReceivedRecord(m_text.data(), static_cast<std::int32_t>(m_text.size()));
        parse.NewExecute(&info);
    }
    QMBCJyDataParse parse;

private:
    std::string m_text;
};

// Both models filled (made when absent); false when either holds no bank.
inline bool fillModelsFromTheDemoTables() {
    namespace demo = testserver::account;
    testserver::ReplyText more;
    more.field("Action", "340").field("ErrorNo", "0").field("fundaccountIndex", "0").field("CurrencyCodeIndex", "2");
    more.field("CurrencyIndex", "3").field("bankIndex", "6").field("banknameIndex", "7");
    more.field("passwordidentifyindex", "8").grid(demo::moreAccountRows());
    ParsedServerReply stock(more.text());
    QMBBankHandOver dict{&stock.parse, demo::kAccount, demo::kPassword, "", "Stock"};
    QMBCardBankTransform::SaveMoreBankToDealerInfo(&dict);

    testserver::ReplyText login;
    login.field("Action", "104").field("ErrorNo", "0").field("FundAccount", demo::kFundAccount);
    login.grid(demo::marginBankRows());
    ParsedServerReply margin(login.text());
    QMBBankHandOver marginDict{&margin.parse, demo::kAccount, demo::kPassword, "", "RZRQ"};
    QMBCardBankTransform::SaveBankToDealerInfo(&marginDict);
    return g_pBDTranseInfo && g_pBDTranseInfo->HaveBankInfo() && g_pRZRQBDTranseInfo &&
           g_pRZRQBDTranseInfo->HaveBankInfo();
}

}  // namespace banktest
