#pragma once
// The cursor data box. Placeholder: it draws nothing until the cursor data
// box is built.
#include "market/QMBCBase.h"

class QMBCTraceBox : public QMBCBase {
public:
    // CTraceBox_:pMsgWnd_:
    QMBCTraceBox(const QMBCOrvRect& rect, QMBCMsgWnd* pMsgWnd) : QMBCBase(rect, pMsgWnd, nullptr) {}
};
