#include "shell/GlobalObjects.h"

#include "market/QuoteRecords.h"

void ResetGlobalObjects() {
    // The shell keeps no globals of its own yet; the layers below reset theirs.
    ResetMarketGlobals();
}
