#include "funds/FundsShellHooks.h"

#include "funds/QMBUIFundOpenAccountView.h"
#include "funds/QMBUIFundPHTypeChangeView.h"

void InstallFundsShellHooks() {
    RegisterFundAccountScreens();
    RegisterFundDividendScreens();
}
