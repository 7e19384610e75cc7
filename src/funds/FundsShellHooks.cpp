#include "funds/FundsShellHooks.h"

#include "funds/FundQueryScreens.h"
#include "funds/QMBUIFundBaseINView.h"

void InstallFundsShellHooks() {
    RegisterFundOrderScreens();
    RegisterFundQueryScreens();
}
