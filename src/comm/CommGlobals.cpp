/*
 * Returns the connection layer's process-wide state to its starting values, then the core
 * runtime's.
 */
#include "comm/CommGlobals.h"

#include "comm/ConnectionReports.h"
#include "comm/QMBCCommDataManager.h"
#include "comm/QMBExchangeDealRequest.h"
#include "comm/QMBLoginData.h"
#include "comm/TradeCipher.h"
#include "comm/VQDealInfoXML.h"
#include "core/CoreGlobals.h"

bool g_bUseCMWap = false;

void ResetCommGlobals() {
    ResetConnectionGlobals();
    // From here reports go to the receiver that ignores them.
    setConnectionReports(nullptr);
    g_bUseCMWap = false;
    ResetRequestGlobals();
    ResetLoginData();
    SetTradeCipherKey("");
    VQDealInfoXML::ResetXMLInstance();
    ResetCoreGlobals();
}
