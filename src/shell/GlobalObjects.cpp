/*
 * Resets the shell's globals, then those of the market layer.
 */
#include "shell/GlobalObjects.h"

#include "market/QuoteRecords.h"
#include "shell/ShellGlobals.h"

void ResetGlobalObjects() {
    ResetShellGlobals();
    ResetMarketGlobals();
}
