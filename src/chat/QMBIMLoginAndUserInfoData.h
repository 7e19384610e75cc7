#pragma once
// The chat engine: logs in to the chat service with the fund account of the
// last trade login and polls for messages. One instance, g_pIMCommHandle,
// made by the home pages; none until then.
//
// So far its login state and timers as the trade-login change stops them;
// the requests, replies and polling come with the chat.
#include "platform/RunLoop.h"

#include <memory>

class QMBIMLoginAndUserInfoData {
public:
    QMBIMLoginAndUserInfoData() = default;

    // Stops the poll and wakeup timers (the argument is not read).
    void EndTimer(int nMode);
    // EndTimer, then logged out (the argument is not read).
    void OnTradeLoginOut(int nFlag);

    bool m_bLogin = false;
    platform::Timer m_nLoginTimer;
    platform::Timer m_nQuestionTimer;
    platform::Timer m_nWakeupTimer;
};

extern std::unique_ptr<QMBIMLoginAndUserInfoData> g_pIMCommHandle;
