#pragma once
// The finance object of page type 7. Placeholder: it draws nothing, requests
// nothing and keeps no answer until the finance data is built.
#include "market/QMBCBase.h"
#include "market/QMBFinanceData.h"

#include <memory>

class QMBFinanceShow : public QMBCBase {
public:
    // QMBFinanceShow_:pMsgWnd_:
    QMBFinanceShow(const QMBCOrvRect& rect, QMBCMsgWnd* pMsgWnd) : QMBCBase(rect, pMsgWnd, nullptr) {}

    // The finance values of the held stock; none until an answer came.
    std::unique_ptr<QMBFinanceData> m_pFinance;
};
