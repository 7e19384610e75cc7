#pragma once
// What the trade screens' tests share: a reply handed to the trade
// dispatcher as if it had come in, and the text of a written request.
#include "comm/CCommMsg.h"
#include "comm/ManagerTestSupport.h"
#include "comm/QMBCExchangeComm.h"
#include "core/QMBCHqDataBuffer.h"
#include "platform/MsgParam.h"
#include "trade/QMBUIBaseSearchComm.h"

#include <optional>
#include <string>

namespace tradetest {

// The reply offered to every listener of the trade dispatcher.
inline void offerTradeReply(const std::string& text) {
    std::string payload = text;
    CommNotifyInfo record = mgrtest::completeRecord(payload);
    g_pExchangeComm->OnCommNotify(platform::MsgParam(0), &record);
}

// The written request, empty for none.
inline std::string requestText(const QMBCHqDataBuffer& b) {
    return b.IsValid() ? std::string(b.data(), static_cast<std::size_t>(b.GetLength())) : std::string();
}

// The text a paged query has written and not yet sent.
inline std::string requestText(const QMBUIBaseSearchComm& query) { return requestText(query.m_strSending()); }

// The value of a line of a request text, none when absent.
inline std::optional<std::string> requestField(const std::string& text, const std::string& key) {
    const std::string start = key + "=";
    std::size_t at = 0;
    if (text.compare(0, start.size(), start) != 0) {
        at = text.find("\r\n" + start);
        if (at == std::string::npos) return std::nullopt;
        at += 2;
    }
    const std::size_t end = text.find("\r\n", at);
    return text.substr(at + start.size(), end - at - start.size());
}

}  // namespace tradetest
