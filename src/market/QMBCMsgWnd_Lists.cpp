// The user-stock and recent-browse lists of the quote message window.
#include "market/QMBCMsgWnd.h"

// Not kept yet: the recent-browse list comes with the list operations.
void QMBCMsgWnd::AddRecentBrowse(const StockUserInfo*, int) {}
