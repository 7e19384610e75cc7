/*
 * Keeps one process-wide string, replaced whole and handed out as a copy.
 */
#include "core/DeviceIdentifier.h"


#include <utility>

namespace {

std::string g_nsSysUDID;

}  // namespace

std::string GetSysUDID() {
    return g_nsSysUDID;
}

void SetSysUDID(std::string strUDID) {
    g_nsSysUDID = std::move(strUDID);
}
