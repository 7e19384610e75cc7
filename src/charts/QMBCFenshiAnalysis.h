#pragma once
// The time-share chart of page type 1. Placeholder: it draws nothing,
// requests nothing and keeps no answer until the time-share chart is built.
#include "market/QMBCBase.h"

#include <cstdint>

class QMBCFenshiAnalysis : public QMBCBase {
public:
    // CFenshiAnalysis_:pMsgWnd_:
    QMBCFenshiAnalysis(const QMBCOrvRect& rect, QMBCMsgWnd* pMsgWnd) : QMBCBase(rect, pMsgWnd, nullptr) {}

    // Copies the market-specific real-time record of the market type (112
    // bytes for Shanghai/Shenzhen stocks, 80 for their indexes, 108 Hong
    // Kong, 96 futures and international markets, 24 foreign exchange) and
    // returns its size; -1, nothing copied, without either pointer or for
    // another family.
    static int MemcpyNowData(void* pDest, const void* pSrc, std::uint16_t nMarket);
};
