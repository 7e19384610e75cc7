#pragma once
// The scrolling report of page type 8. Placeholder: it draws nothing,
// requests nothing and keeps no answer until the index strip is built.
#include "market/QMBCBase.h"

class QMBScrolReport : public QMBCBase {
public:
    // QMBScrolReport_:pMsgWnd_:
    QMBScrolReport(const QMBCOrvRect& rect, QMBCMsgWnd* pMsgWnd) : QMBCBase(rect, pMsgWnd, nullptr) {}
};
