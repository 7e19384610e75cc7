#pragma once
// The stock list object of page type 3. Placeholder: it draws nothing,
// requests nothing and keeps no answer until the stock list engine is built.
#include "market/QMBCBase.h"

class QMBCReportBase : public QMBCBase {
public:
    // CReportBase_:pMsgWnd_:
    QMBCReportBase(const QMBCOrvRect& rect, QMBCMsgWnd* pMsgWnd) : QMBCBase(rect, pMsgWnd, nullptr) {}

    // Neighbours of a stock inside the active page; none while no list is held.
    const StockUserInfo* GetPreviousStock(const StockUserInfo* pStock) const;
    const StockUserInfo* GetNextStock(const StockUserInfo* pStock) const;
    void SetAscending(int bAscending) { m_bAscending = bAscending != 0; }

    bool m_bAscending = false;
};
