#pragma once
// The requester key of a panel's fund look-up (Action 145).
#include "comm/QMBCJyDataParse.h"
#include "comm/QMBExchangeDealRequest.h"
#include "platform/ui/OrvMsgBox.h"
#include "platform/MsgParam.h"
#include "platform/RequesterKeys.h"
#include "shell/QMBUIBaseTradeView.h"

#include <cstdint>
#include <memory>
#include <string>

namespace fundpanel {

// Each look-up goes out under a requester key of its own, taken fresh while
// the previous one is given back: the answer to an earlier look-up still
// carries that earlier key, which is no one's any more, so only the last
// look-up's answer is taken.
class LookupKey {
public:
    // The key of the look-up about to be written.
    std::int32_t Next(const void* owner) {
        auto fresh = std::make_unique<platform::RequesterKey>(owner);
        m_key = std::move(fresh);
        return m_key->value();
    }
    // The reply of wParam when it answers the last look-up and is no error,
    // as the view's AcceptReply does for its own key: the waiting ends, an
    // error shows its message and an ended session logs out.
    const QMBCJyDataParse* Accept(QMBUIBaseTradeView& view, platform::MsgParam wParam) const {
        const QMBCJyDataParse* reply = wParam.as<QMBCJyDataParse>();
        if (!reply || !m_key || !reply->IsIphoneKey(m_key->value())) return nullptr;
        view.OnRecvDataState();
        const std::int32_t error = reply->GetErrorNo();
        if (error >= 0) return reply;
        const std::string message = QMBUIBaseTradeView::ReplyText(*reply, "ErrorMessage");
        if (!message.empty()) OrvMsgBox(message.c_str());
        if (QMBExchangeDealRequest::IsExitError(error)) view.OnNeedLoginout(1);
        return nullptr;
    }

private:
    std::unique_ptr<platform::RequesterKey> m_key;
};

}  // namespace fundpanel
