#include "funds/FundsShellHooks.h"

#include "funds/FundQueryScreens.h"
#include "funds/QMBUIFundOpenAccountView.h"
#include "funds/QMBUIFundPHTypeChangeView.h"

void InstallFundsShellHooks() {
    RegisterFundQueryScreens();
    RegisterFundAccountScreens();
    RegisterFundDividendScreens();
}
