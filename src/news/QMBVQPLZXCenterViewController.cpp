#include "news/QMBVQPLZXCenterViewController.h"

#include "shell/VantleAppDelegate.h"

void QMBVQPLZXCenterViewController::setDelegate(VantleAppDelegate* pDelegate) {
    m_delegate = pDelegate;
}

VantleAppDelegate* QMBVQPLZXCenterViewController::delegate() const {
    return m_delegate.get();
}

void QMBVQPLZXCenterViewController::SetSearchStock(const StockUserInfo* pStock) {
    if (pStock) m_searchStock = *pStock;
}
