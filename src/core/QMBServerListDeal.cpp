// QMBServerListDeal's process-wide values, their reset, and start-up and
// shutdown. Its other duties are in the QMBServerListDeal_*.cpp files.
#include "core/QMBServerListDeal.h"

#include "core/QMBCommLink.h"

std::unique_ptr<QMBServerListDeal> g_pServerInfo;

std::int32_t g_nOpenSelect = 0;
std::int32_t g_nFixJYAddrIndex = 0;
std::int32_t g_nFixHQAddrIndex = 0;
std::int32_t g_nFixJYPortIndex = 0;
std::int32_t g_nFixHQPortIndex = 0;
std::int32_t g_nFixZXAddrIndex = 0;
std::int32_t g_nFixZXPortIndex = 0;

std::int32_t g_nJYLoginFlag = 0;

void ResetServerListGlobals() {
    g_pServerInfo.reset();
    g_nOpenSelect = g_nFixJYAddrIndex = g_nFixHQAddrIndex = g_nFixJYPortIndex = 0;
    g_nFixHQPortIndex = g_nFixZXAddrIndex = g_nFixZXPortIndex = 0;
    g_nJYLoginFlag = 0;
    // The serials move on instead of returning to a start value, so one taken before the reset
    // cannot match a later login.
    ResetTradeLoginSerials();
}

namespace {

constexpr char kClientVersion[] = "1.02.038";
constexpr std::int32_t kMobileType = 3;

}  // namespace

// ---- Start-up and shutdown ----

void QMBServerListDeal::InitAllState(std::int32_t /*nType*/) {
    if (QMBCommLink* link = GetCommLink()) link->SessionRecordCleared(kClientVersion, kMobileType);

    g_nJYLoginFlag = 0;
    // The flag was zeroed directly above, so the serials have to be advanced separately.
    ResetTradeLoginSerials();

    // Replaces and frees any earlier instance, so pointers into the old one must not be kept.
    g_pServerInfo = std::make_unique<QMBServerListDeal>();
    // Both reads fill the new object's cached launch states, which start at -1 for unread.
    g_pServerInfo->GetLaunchTestState();
    g_pServerInfo->GetAutoUsedIPState();
}

void QMBServerListDeal::ReleaseAllData() {
    g_pServerInfo.reset();
}
