#include "funds/FundsShellHooks.h"

#include "funds/FundQueryScreens.h"

void InstallFundsShellHooks() { RegisterFundQueryScreens(); }
