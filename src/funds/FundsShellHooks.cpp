#include "funds/FundsShellHooks.h"

void InstallFundsShellHooks() {}
