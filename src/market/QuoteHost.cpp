#include "market/QuoteHost.h"

QMBShownPage* g_pCurrentShowVC = nullptr;
