/*
 * Answers the customer-information action with one fixed customer's data. The handler starts the
 * reply from the request's own fields, lets a mishap planned in the shared controls come first,
 * then checks the account, and only then adds the rows.
 */
#include "CustomerInfoScript.h"

#include "AccountScript.h"
#include "TestServer.h"

#include <string>

namespace testserver {
namespace customer {

std::vector<std::vector<std::string>> customerInfoRows() {
    using account::gbk;
    // Both rows must keep the same 13 cells in the same order, since a value is tied to its title
    // by position only. The two empty strings hold the places of the unused columns.
    return {
        {gbk("资金账号"), gbk("客户账号"), gbk("服务账号"), gbk("客户级别"), gbk("积分"), gbk("备用1"), gbk("备用2"),
         gbk("客户经理"), gbk("资讯权限"), gbk("联系电话"), gbk("投资期限"), gbk("风险等级"), gbk("服务")},
        {account::kFundAccount, account::kAccount, kServiceAccount, gbk(kCustomerLevel), kPoints, "", "",
         gbk(kManager), gbk(kRightsText), kManagerPhone, kHorizonCode, gbk(kRiskCode), gbk(kServices)},
    };
}

}  // namespace customer

namespace {

std::vector<TradeReply> customerError(ReplyText& reply, int number, const std::string& message) {
    reply.field("ErrorNo", std::to_string(number)).field("ErrorMessage", account::gbk(message.c_str()));
    return compressedAnswer(reply);
}

}  // namespace

void installCustomerInfoScript(TestServer& server, const std::shared_ptr<AccountControls>& controls) {
    server.setTradeHandler(customer::kCustomerInfo, [controls](const TradeRequest& request) {
        // Taken before the account is checked, so a refused account uses up a planned mishap too.
        const AccountControls::Mishap mishap = controls->take(request.action);
        ReplyText reply;
        // A mishap can replace the key without failing, in which case the normal rows go out under
        // the other key.
        reply.field("Action", request.field("Action"))
            .field("IphoneKey", mishap.otherKey ? std::to_string(mishap.key) : request.field("IphoneKey"));
        if (request.hasField("Reqno")) reply.field("Reqno", request.field("Reqno"));
        if (mishap.fail) return customerError(reply, mishap.errorNo, mishap.message);
        // The web home page names the login account as typed: any form the
        // login takes, the fund-account form a chosen branch gives included.
        if (account::accountOwner(request.field("Account")) != account::kAccount)
            return customerError(reply, customer::kUnknownCustomerError, customer::kUnknownCustomerMessage);
        reply.field("ErrorNo", "0").grid(customer::customerInfoRows());
        return compressedAnswer(reply);
    });
}

}  // namespace testserver
