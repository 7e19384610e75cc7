#pragma once
// A navigation message kept while a login page is shown and replayed after
// the login succeeds.
#include "platform/MsgParam.h"

#include <cstdint>

class QMBUIMessage {
public:
    std::uint32_t m_nMsgType = 0;
    platform::MsgParam m_wParam;
    platform::MsgParam m_lParam;
};
