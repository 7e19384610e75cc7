// QMBServerListDeal: the rotation through the downloaded server list and the
// keys of "Systerm.cfg" that hold the list and the forced addresses.
#include "core/QMBServerListDeal.h"

#include "core/QMBCommLink.h"
#include "core/ServerListFiles.h"
#include "core/QMBStringFunctions.h"

#include <string_view>

using serverlist::configuredAddress;
using serverlist::readInt;
using serverlist::readKey;
using serverlist::readTextObject;
using serverlist::writeInt;
using serverlist::writeKey;

namespace {

// Without a link nothing is announced, yet the callers still return the address and may save it.
void announceChosen(QMBServer server, const QMBCHqDataBuffer& address) {
    if (QMBCommLink* link = GetCommLink()) link->ServerChosen(server, address);
}

}  // namespace

// ---- Server list ----

int QMBServerListDeal::HaveAddress() const {
    return !m_ayFirstServerList.empty() || !m_aySecondServerList.empty() ? 1 : 0;
}

int QMBServerListDeal::GetListCount() const {
    return static_cast<int>(m_ayFirstServerList.size() + m_aySecondServerList.size());
}

// A null or empty argument keeps the default set earlier, so a call cannot clear it.
void QMBServerListDeal::SetDefault(const QMBCHqDataBuffer* strDefault) {
    if (strDefault && !strDefault->IsEmpty()) m_strDefault = *strDefault;
}

// "|" separates the tiers and "&" the addresses within one: "a&b|c" gives a first tier of a and b
// and a second of c. A third tier or later is ignored. The record of used positions is cleared
// too, because its numbers refer to places in the old tiers. Null or empty input leaves both tiers
// empty.
void QMBServerListDeal::DealServerList(const QMBCHqDataBuffer* strList) {
    m_ayFirstServerList.clear();
    m_aySecondServerList.clear();
    m_pSelect.clear();
    if (!strList || strList->IsEmpty()) return;
    std::vector<QMBCHqDataBuffer> tiers;
    QMBAnalyzeStr2(strList, "|", tiers, true);
    if (!tiers.empty()) QMBAnalyzeStr2(&tiers[0], "&", m_ayFirstServerList, true);
    if (tiers.size() > 1) QMBAnalyzeStr2(&tiers[1], "&", m_aySecondServerList, true);
}

// Both tiers share one run of positions, the second starting at the size of the first. With tiers
// of 2 and 1, successive calls take positions 0, 1 and 2, and the fourth call clears the record
// and takes 0 again. When there are no addresses it returns 0, with the current address emptied
// and strOut untouched.
int QMBServerListDeal::GetNextAddress(QMBCHqDataBuffer* strOut) {
    m_strCurrent.Empty();
    const auto first = static_cast<std::int32_t>(m_ayFirstServerList.size());
    const auto second = static_cast<std::int32_t>(m_aySecondServerList.size());
    if (first + second == 0) return 0;
    if (static_cast<std::int32_t>(m_pSelect.size()) >= first + second) m_pSelect.clear();

    std::int32_t position = -1;
    // Once as many positions are used as the first tier holds, the search goes straight to the
    // second tier.
    if (static_cast<std::int32_t>(m_pSelect.size()) < first) {
        for (std::int32_t c = 0; c < first && position < 0; ++c)
            if (!m_pSelect.count(c)) position = c;
    }
    for (std::int32_t f = 0; f < second && position < 0; ++f)
        if (!m_pSelect.count(first + f)) position = first + f;
    if (position < 0) {  // the record no longer fits the tiers: start a new cycle
        m_pSelect.clear();
        position = 0;
    }
    // Position 0 is valid even with an empty first tier: it then reads entry 0 of the second,
    // which exists because the total is not zero.
    m_strCurrent = position < first ? m_ayFirstServerList[std::size_t(position)]
                                    : m_aySecondServerList[std::size_t(position - first)];
    if (strOut) *strOut = m_strCurrent;
    // The search looks only at the position, so an address listed twice gets two turns in a cycle.
    m_pSelect.insert_or_assign(position, std::string("1"));
    return 1;
}

// ---- Server list keys ----

int QMBServerListDeal::GetConnectList(std::int32_t /*nMask*/) {
    // Loading the list also restarts the rotation, since DealServerList clears the used positions.
    if (!g_pServerInfo) return 0;
    const QMBCHqDataBuffer list = readKey("JYList");
    g_pServerInfo->DealServerList(&list);
    return g_pServerInfo->GetListCount();
}

void QMBServerListDeal::GetConnectServer(std::int32_t nMask, QMBCHqDataBuffer* strServer) {
    if (!g_pServerInfo || !strServer) return;
    // The stored list is loaded only when both tiers are empty. Loading it on every call would
    // restart the rotation and return the first address each time.
    if (!g_pServerInfo->HaveAddress()) GetConnectList(nMask);
    strServer->Empty();
    // An empty address is neither announced nor saved, though its turn in the rotation is used up.
    if (!g_pServerInfo->HaveAddress() || !g_pServerInfo->GetNextAddress(strServer) ||
        strServer->IsEmpty())
        return;
    announceChosen(QMBServer::Trade, *strServer);
    announceChosen(QMBServer::Quote, *strServer);
    announceChosen(QMBServer::Info, *strServer);
    SaveDefaultConnect(nMask, strServer);
}

bool QMBServerListDeal::SaveDefaultConnect(std::int32_t nMask, const QMBCHqDataBuffer* strServer) {
    if (!strServer) return true;
    bool written = true;
    // writeKey stands before && so that it runs even after an earlier failure; the other way
    // round, a failed first write would skip the second.
    if (nMask & JY_CONNECT_ZX) written = writeKey("DefaultZX", QMBBufferText(*strServer)) && written;
    if (nMask & JY_LOGIN_ALL) written = writeKey("DefaultJY", QMBBufferText(*strServer)) && written;
    return written;
}

// Reading a default also announces it when it is not empty. If the mask selects both keys,
// strServer ends up with DefaultJY, even an empty one.
void QMBServerListDeal::GetDefaultConnect(std::int32_t nMask, QMBCHqDataBuffer* strServer) {
    if (nMask & JY_CONNECT_ZX) {
        const QMBCHqDataBuffer address = readKey("DefaultZX");
        if (strServer) *strServer = address;
        if (!address.IsEmpty()) announceChosen(QMBServer::Info, address);
    }
    if (nMask & JY_LOGIN_ALL) {
        const QMBCHqDataBuffer address = readKey("DefaultJY");
        if (strServer) *strServer = address;
        if (!address.IsEmpty()) {
            announceChosen(QMBServer::Trade, address);
            announceChosen(QMBServer::Quote, address);
        }
    }
}

// The remembered trade address is cleared when its text occurs nowhere in the new list, so an
// empty list clears it as well.
bool QMBServerListDeal::SaveConnectList(std::int32_t /*nType*/, const QMBCHqDataBuffer* strList) {
    const std::string_view list = strList ? QMBBufferText(*strList) : std::string_view();
    bool written = writeKey("JYList", list);
    if (g_pServerInfo) g_pServerInfo->DealServerList(strList);
    const QMBCHqDataBuffer remembered = readKey("DefaultJY");
    if (!remembered.IsEmpty() && list.find(QMBBufferText(remembered)) == std::string_view::npos)
        written = writeKey("DefaultJY", "") && written;
    return written;
}

// Works like SaveConnectList on its own pair of keys, but leaves the tiers and the rotation alone.
bool QMBServerListDeal::SaveDuanKouList(std::int32_t /*nType*/, const QMBCHqDataBuffer* strList) {
    const std::string_view list = strList ? QMBBufferText(*strList) : std::string_view();
    bool written = writeKey("JYDuanKouList", list);
    const QMBCHqDataBuffer remembered = readKey("DefaultDK");
    if (!remembered.IsEmpty() && list.find(QMBBufferText(remembered)) == std::string_view::npos)
        written = writeKey("DefaultDK", "") && written;
    return written;
}

int QMBServerListDeal::GetDuanKouList(std::int32_t /*nMask*/) { return 0; }

std::optional<std::string> QMBServerListDeal::GetAllIpList() { return readTextObject("JYList"); }

// Only the key changes here: tiers already loaded stay in use until DealServerList runs again.
bool QMBServerListDeal::SetAllIpList(const std::optional<std::string>& nsList) {
    return writeKey("JYList", nsList.value_or(std::string()));
}

// Lists the addresses in rotation order without using up a turn. The result is nullopt, not an
// empty vector, when no address is available.
std::optional<std::vector<std::string>> QMBServerListDeal::GetAllServerIPList() {
    if (!g_pServerInfo) return std::nullopt;
    if (!g_pServerInfo->HaveAddress()) GetConnectList(0);
    if (!g_pServerInfo->HaveAddress()) return std::nullopt;
    std::vector<std::string> addresses;
    for (const auto* tier : {&g_pServerInfo->m_ayFirstServerList, &g_pServerInfo->m_aySecondServerList})
        for (const QMBCHqDataBuffer& address : *tier) addresses.emplace_back(QMBBufferText(address));
    return addresses;
}

std::int32_t QMBServerListDeal::GetForceServerIp() { return readInt("ForceIp", 0); }

bool QMBServerListDeal::SetForceServerIp(std::int32_t nForce) { return writeInt("ForceIp", nForce); }

// The copy into std::string is made within this one expression, while the temporary buffer and the
// configured address are still alive.
std::string QMBServerListDeal::GetForceJYIp() {
    return std::string(QMBBufferText(readKey("ForceJYIp", configuredAddress().c_str())));
}

std::string QMBServerListDeal::GetForceHQIp() {
    return std::string(QMBBufferText(readKey("ForceHQIp", configuredAddress().c_str())));
}

bool QMBServerListDeal::SetForceJYIp(const std::optional<std::string>& nsIp) {
    return writeKey("ForceJYIp", nsIp.value_or(std::string()));
}

bool QMBServerListDeal::SetForceHQIp(const std::optional<std::string>& nsIp) {
    return writeKey("ForceHQIp", nsIp.value_or(std::string()));
}

void QMBServerListDeal::GetForceSaveListFlag(QMBCHqDataBuffer* strFlag) {
    if (strFlag) *strFlag = readKey("ForceSaveListFlag");
}

// A null flag is stored as empty text.
bool QMBServerListDeal::SetForceSaveListFlag(const QMBCHqDataBuffer* strFlag) {
    return writeKey("ForceSaveListFlag", strFlag ? QMBBufferText(*strFlag) : std::string_view());
}
