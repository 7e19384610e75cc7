#pragma once
// The company-data object of page type 6. Placeholder: it draws nothing,
// requests nothing and keeps no answer until the company data is built.
#include "market/QMBCBase.h"

class QMBRealInfoF10 : public QMBCBase {
public:
    // QMBRealInfoF10_:pMsgWnd_:
    QMBRealInfoF10(const QMBCOrvRect& rect, QMBCMsgWnd* pMsgWnd) : QMBCBase(rect, pMsgWnd, nullptr) {}

    // Sends the title-list request of the stock at once.
    virtual void RequestRealInfoListData(const StockUserInfo* pStock) { (void)pStock; }
};
