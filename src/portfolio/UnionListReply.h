#pragma once
// The portfolio list reply both portfolio quote pages ask for: its message
// shown, and its list read into a fresh reader, so a reply that holds no
// list or one that does not parse leaves the page with its last good list.
#include "comm/VQDealInfoXML.h"

#include <memory>

class QMBCJyDataParse;

namespace unionlist {

inline constexpr const char* kListAction = "25002";
inline constexpr const char* kNoListText = "获取组合行情数据失败!";
inline constexpr const char* kBadListText = "解析组合行情数据失败!";

// Shows the reply's "ErrorMessage" when it has one; true when the reply is a
// list to read (an "ErrorNo" of 1 or more under the list's action).
bool ShowMessageAndIsList(const QMBCJyDataParse& reply);
// The reader of the reply's list; null after the alert when the reply holds
// no list or one that does not parse.
std::shared_ptr<VQDealInfoXML> ReadList(const QMBCJyDataParse& reply);

}  // namespace unionlist
