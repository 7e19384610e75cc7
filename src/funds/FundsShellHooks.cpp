/*
 * Gathers the registration functions of the separate fund screens behind one call, so that code
 * calling InstallFundsShellHooks needs none of their headers. A new group of fund pages is added
 * here.
 */
#include "funds/FundsShellHooks.h"

#include "funds/FundQueryScreens.h"
#include "funds/QMBUIFundBaseINView.h"
#include "funds/QMBUIFundOpenAccountView.h"
#include "funds/QMBUIFundPHTypeChangeView.h"
#include "funds/VQJJExtendDingTouApplyView.h"
#include "funds/VQJJExtendZuHeApplyView.h"
#include "funds/VQJJExtendZuHeRedeemView.h"

void InstallFundsShellHooks() {
    RegisterFundOrderScreens();
    RegisterFundQueryScreens();
    RegisterFundAccountScreens();
    RegisterFundDividendScreens();
    RegisterFundPlanScreens();
    RegisterFundPortfolioApplyScreens();
    RegisterFundPortfolioRedeemScreens();
}
