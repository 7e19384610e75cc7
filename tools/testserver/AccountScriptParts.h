#pragma once
// Pieces of the account's answers that the money answers (MoneyScript) use
// too, so that both speak with one voice: the reply's start, a refusal, the
// paged table, the handler that first gives way to a test's mishap.
#include "AccountScript.h"
#include "TestServer.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace testserver {

// The account logged in on each trade connection.
using AccountLogins = std::map<int, std::string>;

// A reply's start: the request's action, its IphoneKey (or the one a test
// asked for) and its Reqno.
ReplyText accountReplyStart(const TradeRequest& request, const AccountControls::Mishap& mishap);
// A refusal: ErrorNo and "ErrorMessage" (UTF-8 here, GBK on the wire).
std::vector<TradeReply> loginError(ReplyText& reply, int error, const char* message);
// A whole number line; 0 when absent or empty.
int accountFieldInt(const TradeRequest& request, const char* key);

// The reply keys that name columns, with their column numbers.
using IndexFields = std::vector<std::pair<const char*, const char*>>;
// A query's page of rows ("StartPos", "MaxCount"), the titles on the first,
// or the mishap a test asked for.
std::vector<TradeReply> accountQueryPage(const TradeRequest& request, AccountControls& controls,
                                         const IndexFields& indexes, const account::Rows& titles,
                                         const account::Rows& records);

// The handler of an action that first gives way to the mishap a test asked for.
using AccountAnswer = std::function<std::vector<TradeReply>(const TradeRequest&, ReplyText&)>;
TestServer::TradeHandler accountHandler(const std::shared_ptr<AccountControls>& controls, AccountAnswer answer);

namespace account {
// Thousandths of the currency unit with two decimals, rounded half up.
std::string accountCents(std::int64_t thousandths);
}  // namespace account

}  // namespace testserver
