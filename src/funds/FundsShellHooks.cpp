#include "funds/FundsShellHooks.h"

#include "funds/QMBUIFundBaseINView.h"

void InstallFundsShellHooks() { RegisterFundOrderScreens(); }
