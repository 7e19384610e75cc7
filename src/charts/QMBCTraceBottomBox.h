#pragma once
// The bottom quote strip of the time-share page. Placeholder: it draws
// nothing and takes no tap until the bottom quote strip is built.
#include "market/QMBCBase.h"

class QMBCTraceBottomBox : public QMBCBase {
public:
    // CTraceBottomBox_:pMsgWnd_:
    QMBCTraceBottomBox(const QMBCOrvRect& rect, QMBCMsgWnd* pMsgWnd) : QMBCBase(rect, pMsgWnd, nullptr) {}
};
