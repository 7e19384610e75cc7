#pragma once
// The real-time quote panel. Placeholder: it draws nothing and takes no tap
// until the quote panel is built.
#include "market/QMBCBase.h"

#include <cstdint>

class QMBCNowAndTrace : public QMBCBase {
public:
    // CNowAndTrace_:pMsgWnd_:
    QMBCNowAndTrace(const QMBCOrvRect& rect, QMBCMsgWnd* pMsgWnd) : QMBCBase(rect, pMsgWnd, nullptr) {}

    // Draw the report variant of the panel.
    void setM_bDrawNewReport(std::uint8_t bFlag) override { m_bDrawNewReport = bFlag; }

    std::uint8_t m_bDrawNewReport = 0;
};
