/*
 * Calls each module's own reset in turn, then clears the saved identifier and the keyboard list;
 * the console sink goes last, so lines logged by the earlier resets still reach it.
 */
#include "core/CoreGlobals.h"

#include "core/DeviceIdentifier.h"
#include "core/QMBCDisStyleObj.h"
#include "core/QMBCMacFilePath.h"
#include "core/QMBCSystermConfig.h"
#include "core/QMBLoginSession.h"
#include "core/QMBServerListDeal.h"
#include "core/QMBUserDefineBlock.h"
#include "platform/ConsoleLog.h"

void ResetCoreGlobals() {
    ResetSystermConfigGlobals();
    ResetServerListGlobals();
    g_LoginSession.Reset(QMBLoginSession::ResetScope::All);
    ResetDisStyleGlobals();
    QMBCMacFilePath::ResetPathCache();
    SetSysUDID("");
    g_ayKeyboard.clear();
    platform::SetConsoleSink({});
}
