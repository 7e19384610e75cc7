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

void QMBVQPLZXCenterViewController::getShouYeSelectedSite(const std::string& site1, const std::string& site2,
                                                          const std::string& site3) {
    m_site1 = site1;
    m_site2 = site2;
    m_site3 = site3;
}
