#pragma once
// The reply pieces the account's answers and the fund book's share: mishaps,
// refusals, paged tables and the money and date texts.
#include "AccountScript.h"
#include "TestServer.h"
#include "Wire.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace testserver::account {

// Reply keys naming columns, as in "UsableIndex=2".
using IndexFields = std::vector<std::pair<const char*, const char*>>;

// Rows of UTF-8 texts, in GBK.
Rows inGbk(std::initializer_list<std::initializer_list<const char*>> rows);
// Thousandths of the currency unit with two decimals, rounded half up.
std::string accountCents(std::int64_t thousandths);
// A decimal text in thousandths; -1 when it is none.
std::int64_t accountThousandths(const std::string& text);
// The records of one page: from startPos (0 or 1: the first), at most
// maxCount, the titles first when startPos is 0.
Rows accountPageOf(const Rows& titles, const Rows& records, int startPos, int maxCount);
// The rows whose date (the first cell, yyyymmdd) lies in begDate to endDate
// (0: no bound).
Rows accountBetween(const Rows& rows, int begDate, int endDate);
int accountFieldInt(const TradeRequest& request, const char* key);
// A reply's start: the request's Action, its IphoneKey (or the one a test
// asked for) and its Reqno.
ReplyText accountReplyStart(const TradeRequest& request, const AccountControls::Mishap& mishap);
// ErrorNo and the UTF-8 message in GBK.
std::vector<TradeReply> loginError(ReplyText& reply, int error, const char* message);
// A paged query's reply, or the mishap a test asked for.
std::vector<TradeReply> accountPagedTable(const TradeRequest& request, AccountControls& controls,
                                          const IndexFields& indexes, int total, const Rows& rows);
// The page the request asks for ("StartPos", "MaxCount"), the titles on the first.
std::vector<TradeReply> accountQueryPage(const TradeRequest& request, AccountControls& controls,
                                         const IndexFields& indexes, const Rows& titles, const Rows& records);

}  // namespace testserver::account
