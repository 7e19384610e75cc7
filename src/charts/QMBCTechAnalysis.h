#pragma once
// The K-line page of page type 2. Placeholder: it draws nothing, requests
// nothing and keeps no answer until the K-line page is built.
#include "core/QMBCOrvTime.h"
#include "market/QMBCBase.h"

#include <cstdint>

class QMBCTechAnalysis : public QMBCBase {
public:
    // CTechAnalysis_:pMsgWnd_:
    QMBCTechAnalysis(const QMBCOrvRect& rect, QMBCMsgWnd* pMsgWnd) : QMBCBase(rect, pMsgWnd, nullptr) {}

    // The time of a bar's date number, taken modulo 100000000: above
    // 19699999 a date yyyymmdd at midnight (from 20380000 on: 2037-01-01 with
    // hour and minute from the month and day digits); otherwise mmddhhmm of
    // the current year. Months and days out of range become 1.
    static QMBCOrvTime LongToDate(std::int32_t lDate);
};
