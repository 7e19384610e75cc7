#include "market/QMBCReportBase.h"

const StockUserInfo* QMBCReportBase::GetPreviousStock(const StockUserInfo*) const { return nullptr; }

const StockUserInfo* QMBCReportBase::GetNextStock(const StockUserInfo*) const { return nullptr; }
