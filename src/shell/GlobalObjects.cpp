#include "shell/GlobalObjects.h"

#include "market/QuoteRecords.h"
#include "shell/DeviceIdentifier.h"

void ResetGlobalObjects() {
    SetSysUDID("");
    ResetMarketGlobals();
}
