#pragma once
// The two process-wide stock lists of the quote screens: the user-stock list
// loaded last and the recently browsed stocks, newest first. The list
// operations of QMBCMsgWnd own their records and keep them in step with
// their block files.
#include "core/StockRecords.h"

extern StockUserInfoList g_ayUserStock;
extern StockUserInfoList g_ayRecentBrowse;
// The number of the user-stock list that g_ayUserStock holds; -1 while it
// holds none that was loaded or saved as a numbered list.
extern int g_nUserStockList;
// Set when the user changed a user-stock list; the quote list pages request
// again and clear it when they reload.
extern int g_bIsUserStockChanged;

// Empties both lists, forgets which user-stock list was held and clears the
// changed flag.
void ResetUserStockLists();
