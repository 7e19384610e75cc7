#include "charts/QMBCTechAnalysis.h"

namespace {
constexpr std::int32_t kDateModulus = 100000000;
constexpr std::int32_t kLastMinuteForm = 19699999;  // mmddhhmm at most
constexpr std::int32_t kFirstUnrepresentable = 20380000;
constexpr int kLastRepresentableYear = 2037;
}  // namespace

QMBCOrvTime QMBCTechAnalysis::LongToDate(std::int32_t lDate) {
    const std::int32_t v = lDate % kDateModulus;
    int year, month, day, hour = 0, minute = 0;
    if (v > kLastMinuteForm) {
        if (v < kFirstUnrepresentable) {
            year = v / 10000;
            month = (v % 10000) / 100;
            day = v % 100;
        } else {
            year = kLastRepresentableYear;
            month = 1;
            day = 1;
            hour = (v % 10000) / 100;
            minute = v % 100;
        }
    } else {
        year = QMBCOrvTime::GetCurrentTime().GetYear();
        month = v / 1000000;
        day = (v / 10000) % 100;
        hour = (v % 10000) / 100;
        minute = v % 100;
    }
    if (month < 1 || month > 12) month = 1;
    if (day < 1 || day > 31) day = 1;
    return QMBCOrvTime(year, month, day, hour, minute, 0, 0);
}
