// QMBServerListDeal: which trade logins are active.
#include "core/QMBServerListDeal.h"

#include "core/QMBCommLink.h"

// ---- Login state ----

void QMBServerListDeal::SetTradeLogState(std::int32_t nFlag, std::int32_t lLoginType) {
    if (nFlag == 1) {
        g_nJYLoginFlag |= lLoginType;
        return;
    }
    g_nJYLoginFlag &= ~lLoginType;
    if (lLoginType & JY_LOGIN_STOCK) g_LoginSession.Reset(QMBLoginSession::ResetScope::StockLoginEnded);
    if (lLoginType != JY_LOGIN_STOCK) return;
    if (QMBCommLink* link = GetCommLink()) link->StockTradeLoginEnded();
}

void QMBServerListDeal::SetGGTradeLogState(std::int32_t nFlag, std::int32_t lLoginType) {
    if (nFlag == 1) {
        g_nJYLoginFlag |= lLoginType;
    } else {
        g_nJYLoginFlag &= ~lLoginType;
    }
}

int QMBServerListDeal::IsTradeLogin(std::int32_t lLoginType) {
    return (g_nJYLoginFlag & lLoginType) == lLoginType ? 1 : 0;
}

int QMBServerListDeal::IsHaveTradeLogin(std::int32_t lLoginType) {
    return (g_nJYLoginFlag & lLoginType) != 0 ? 1 : 0;
}
