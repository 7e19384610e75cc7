#pragma once
// Pieces of the account's answers that the money answers (MoneyScript), the
// margin account's and the fund book's (FundScript) use too, so that all
// speak with one voice: the reply's start, a refusal, the paged table, the
// handler that first gives way to a test's mishap.
#include "AccountScript.h"
#include "TestServer.h"

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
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

// A query's page of rows into a reply already started.
std::vector<TradeReply> accountPageAnswer(const TradeRequest& request, ReplyText& reply, const IndexFields& indexes,
                                          const account::Rows& titles, const account::Rows& records);
// Account and contract of each ",account,contract;" record of a cancel's
// "CommBatchEntrustInfo=", or its "CONTACTID=" alone.
std::vector<std::pair<std::string, std::string>> accountCancelItems(const TradeRequest& request);
// An amount text in thousandths: digits with at most one point, more than
// zero, nothing below the cent; none otherwise.
std::optional<std::int64_t> moneyAmount(const std::string& text);

struct Security;
class QuoteFeed;
bool onShanghai(const Security& s);
// 2 for A shares, else 3.
int accountDecimals(const Security& s);
std::string accountPrice(std::int64_t thousandths, int decimals);
// The day's price limits in thousandths.
std::pair<std::int64_t, std::int64_t> accountLimits(const Security& s);
// A decimal text in thousandths; -1 when it is none.
std::int64_t accountThousandths(const std::string& text);
// A whole positive number; 0 when the text is none.
int accountQuantity(const std::string& text);
// An inquiry's quote lines ("StockCode", "Title", "Price", "Volume",
// "BuySell") and ErrorNo 0; returns the price a quantity is reckoned at:
// the asked one, else ask 1, else the latest.
std::int64_t accountInquiryQuote(ReplyText& reply, const QuoteFeed& feed, const Security& s, const std::string& asked);

// The handler of an action that first gives way to the mishap a test asked for.
using AccountAnswer = std::function<std::vector<TradeReply>(const TradeRequest&, ReplyText&)>;
TestServer::TradeHandler accountHandler(const std::shared_ptr<AccountControls>& controls, AccountAnswer answer);

namespace account {
// Thousandths of the currency unit with two decimals, rounded half up.
std::string accountCents(std::int64_t thousandths);
// UTF-8 rows in GBK.
Rows inGbk(std::initializer_list<std::initializer_list<const char*>> rows);
// Records [startPos - 1, startPos - 1 + maxCount) (startPos 0 as 1), the
// title row first on the first page.
Rows accountPageOf(const Rows& titles, const Rows& records, int startPos, int maxCount);
// The rows whose first cell (yyyymmdd) lies in begDate to endDate (0: no bound).
Rows accountBetween(const Rows& rows, int begDate, int endDate);
// The quote side's name of a code (GBK), the default market's when it lacks it.
std::string accountSecurityName(const std::string& code, const QuoteFeed& quotes);
bool onShanghaiCode(const std::string& code);
std::string accountFixed(double value, int places);
}  // namespace account

}  // namespace testserver
