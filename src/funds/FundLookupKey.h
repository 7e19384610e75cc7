#pragma once
// The requester key of a panel's fund look-up (Action 145, or 150 and 151
// on the exchange-listed panels).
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
// look-up's answer is taken. The key answers once: a second answer under
// it (a stale repeat) is dropped like an earlier look-up's.
class LookupKey {
public:
    // The key of the look-up about to be written.
    std::int32_t Next(const void* owner) {
        auto fresh = std::make_unique<platform::RequesterKey>(owner);
        m_key = std::move(fresh);
        return m_key->value();
    }
    // The reply of wParam when it is the answer (Action action) to the last
    // look-up and no error, as the view's AcceptReply does for its own key:
    // the waiting ends, an error shows its message and an ended session logs
    // out. Either spends the key; a reply of another action under it is no
    // answer and leaves everything as it was.
    const QMBCJyDataParse* Accept(QMBUIBaseTradeView& view, platform::MsgParam wParam, const char* action) {
        const QMBCJyDataParse* reply = wParam.as<QMBCJyDataParse>();
        if (!reply || !m_key || !reply->IsIphoneKey(m_key->value())) return nullptr;
        const std::int32_t error = reply->GetErrorNo();
        if (error >= 0 && !reply->IsAction(action)) return nullptr;
        m_key.reset();
        view.OnRecvDataState();
        if (error >= 0) return reply;
        const std::string message = QMBUIBaseTradeView::ReplyShownText(*reply, "ErrorMessage");
        if (!message.empty()) OrvMsgBox(message.c_str());
        if (QMBExchangeDealRequest::IsExitError(error)) view.OnNeedLoginout(1);
        return nullptr;
    }

private:
    std::unique_ptr<platform::RequesterKey> m_key;
};

}  // namespace fundpanel
