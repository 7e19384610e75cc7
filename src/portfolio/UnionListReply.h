#pragma once
// The portfolio list both portfolio quote pages ask for: its request, and
// its reply with the message shown and the list read into a fresh reader, so
// a reply that holds no list or one that does not parse leaves the page with
// its last good list.
#include "comm/QMBCJyDataParse.h"
#include "comm/VQDealInfoXML.h"
#include "platform/MsgParam.h"

#include <cstdint>
#include <memory>

namespace unionlist {

inline constexpr const char* kListFunction = "30001";
inline constexpr const char* kListAction = "25002";
inline constexpr const char* kNoListText = "获取组合行情数据失败!";
inline constexpr const char* kBadListText = "解析组合行情数据失败!";

// Shows the reply's "ErrorMessage" when it has one; true when the reply is a
// list to read (an "ErrorNo" of 1 or more under the list's action).
bool ShowMessageAndIsList(const QMBCJyDataParse& reply);
// The reader of the reply's list; null after the alert when the reply holds
// no list or one that does not parse.
std::shared_ptr<VQDealInfoXML> ReadList(const QMBCJyDataParse& reply);

// Sends the list request (function kListFunction) under key over the
// information connection; true when it went.
bool SendListRequest(std::int32_t key);

// A reply to page's list request: the message shown, the list dealt with,
// the quotes loaded again. 1 when the reply was the page's but no list; 0
// for a list and for another requester's reply.
template <class Page>
std::uint32_t TakeListReply(Page& page, platform::MsgParam wParam) {
    const auto* reply = wParam.as<QMBCJyDataParse>();
    if (!reply || !reply->IsIphoneKey(page.GetRequesterKey())) return 0;
    page.OnRecvDataState();
    const bool list = ShowMessageAndIsList(*reply);
    if (list) page.OnDealCommNotify(reply);
    page.LoadUnionHQData();
    return list ? 0 : 1;
}

}  // namespace unionlist
