#include "home/QMBHomePageView.h"

#include "comm/QMBCExchangeComm.h"

void QMBHomePageView::InitData() {
    QMBUIBaseTradeView::InitData();
    setRequestZX(1);
    // Choosing the connection registers at once; a panel listens only while shown.
    if (QMBCExchangeComm* comm = ExchangeComm()) comm->Remove(this);
}

void QMBHomePageView::setFrame(CGRect frame) {
    QMBUIBaseTradeView::setFrame(frame);
    isAllViewsinitialized = 1;
}

void QMBHomePageView::setFrame(CGRect frame, std::int32_t orientation) {
    interfaceOrientation = orientation;
    setFrame(frame);
}
