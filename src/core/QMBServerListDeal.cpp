#include "core/QMBServerListDeal.h"

#include "core/QMBCMacFilePath.h"
#include "core/QMBCommLink.h"
#include "core/QMBCProfileManager.h"
#include "core/QMBCSystermConfig.h"
#include "core/QMBStringFunctions.h"
#include "platform/CredentialStore.h"
#include "platform/Crypto.h"
#include "platform/RunLoop.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <random>
#include <string_view>

std::unique_ptr<QMBServerListDeal> g_pServerInfo;

std::int32_t g_nOpenSelect = 0;
std::int32_t g_nFixJYAddrIndex = 0;
std::int32_t g_nFixHQAddrIndex = 0;
std::int32_t g_nFixJYPortIndex = 0;
std::int32_t g_nFixHQPortIndex = 0;
std::int32_t g_nFixZXAddrIndex = 0;
std::int32_t g_nFixZXPortIndex = 0;

std::int32_t g_nJYLoginFlag = 0;

std::unique_ptr<QMBLoginRecordList> g_ZQGSListArray;
std::unique_ptr<QMBLoginRecordList> g_YYBListArray;
std::unique_ptr<QMBLoginRecordList> g_AccountTypeArray;
std::unique_ptr<QMBLoginRecordList> g_ZJAccountArray;
std::unique_ptr<QMBLoginRecordList> g_LoginAccountArray;
std::unique_ptr<QMBLoginRecordList> g_QHZjAccountArray;
std::unique_ptr<QMBLoginRecordList> g_RZRQZjAccountArray;
std::unique_ptr<std::vector<std::string>> g_ComPassWordArray;
std::int32_t g_ZjAccountArrayNum = 0;
std::int32_t g_nQHZjAccountArrayNum = 0;
std::int32_t g_nRZRQZjAccountArrayNum = 0;
std::int32_t g_AccountIndex = -1;
std::int32_t g_nQHAccountIndex = -1;
std::int32_t g_nRZRQAccountIndex = -1;
std::string g_nsQHAccount;
std::string g_nsCurLoginAccount;
std::string g_nsJyCurAccount;
std::string g_nsCurLoginRZRQAccount;
std::string g_nsRZRQAccount;
std::string g_nsLastNetAddr;
std::string g_nsLastLoginTime;
std::string g_nsReserveMsg;
bool g_bIsLoginNotTrade = false;

void ResetServerListGlobals() {
    g_pServerInfo.reset();
    g_nOpenSelect = g_nFixJYAddrIndex = g_nFixHQAddrIndex = g_nFixJYPortIndex = 0;
    g_nFixHQPortIndex = g_nFixZXAddrIndex = g_nFixZXPortIndex = 0;
    g_nJYLoginFlag = 0;
    for (auto* list : {&g_ZQGSListArray, &g_YYBListArray, &g_AccountTypeArray, &g_ZJAccountArray,
                       &g_LoginAccountArray, &g_QHZjAccountArray, &g_RZRQZjAccountArray})
        list->reset();
    g_ComPassWordArray.reset();
    g_ZjAccountArrayNum = g_nQHZjAccountArrayNum = g_nRZRQZjAccountArrayNum = 0;
    g_AccountIndex = g_nQHAccountIndex = g_nRZRQAccountIndex = -1;
    g_nsQHAccount.clear();
    for (std::string* text : {&g_nsCurLoginAccount, &g_nsJyCurAccount, &g_nsCurLoginRZRQAccount, &g_nsRZRQAccount,
                              &g_nsLastNetAddr, &g_nsLastLoginTime, &g_nsReserveMsg})
        text->clear();
    g_bIsLoginNotTrade = false;
}

namespace {

constexpr char kIPData[] = "IPData";
constexpr char kDKData[] = "DKData";
constexpr char kIndexSelect[] = "IndexSelect";
constexpr char kOpenSelect[] = "OpenSelect";
constexpr const char* kAddrPortKeys[] = {kIPData, kDKData, kIndexSelect, kOpenSelect};
constexpr std::size_t kIndexCountNeeded = 4;

constexpr char kClientVersion[] = "1.02.038";
constexpr std::int32_t kMobileType = 3;
constexpr std::int32_t kLoginFutures = 4;
constexpr std::int32_t kLoginMargin = 16;
constexpr std::int32_t kDefaultRandDigits = 4;
constexpr char kAccountSeparator[] = "&";
constexpr char kYybSeparator[] = "|";
constexpr int kYybFieldCount = 5;

constexpr char kYybIncompleteLog[] = "保存的营业部信息为空，不能保存！";
constexpr char kYybMissingLog[] = "文件中无营业部信息，不能分解！";

QMBCHqDataBuffer bufferOf(std::string_view text) {
    QMBCHqDataBuffer buffer;
    buffer.CopyData(text.data(), static_cast<std::int32_t>(text.size()));
    return buffer;
}

// ---- "Systerm.cfg": every access reads the file afresh ----

void openConfig(QMBCProfileManager& profile) {
    const QMBCHqDataBuffer path = QMBCMacFilePath::GetFileName(FILE_SYSTERM_CFG, PATH_DATA, 0);
    profile.SetFileName(path.m_lpszBuffer);
    profile.ReadIniFile();
}

QMBCHqDataBuffer readKey(const char* key, const char* def = nullptr) {
    QMBCProfileManager profile;
    openConfig(profile);
    return profile.GetFileString(szSysSection, key, def);
}

std::int32_t readInt(const char* key, std::int32_t def) {
    QMBCProfileManager profile;
    openConfig(profile);
    return profile.GetInt(szSysSection, key, def);
}

// True once the file holds the value.
bool writeKey(const char* key, std::string_view value) {
    QMBCProfileManager profile;
    openConfig(profile);
    return profile.SetString(szSysSection, key, std::string(value).c_str());
}

bool writeInt(const char* key, std::int32_t value) {
    QMBCProfileManager profile;
    openConfig(profile);
    return profile.SetInt(szSysSection, key, value);
}

std::optional<std::string> readTextObject(const char* key) {
    const QMBCHqDataBuffer value = readKey(key);
    if (value.IsEmpty()) return std::nullopt;
    return value.GetNsString();
}

std::string_view trimBlanks(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return text;
}

// Removes every entry of the key from every section of that name, in the
// lines held; true when one was there.
bool removeEntry(QMBCProfileManager& profile, const char* section, const char* key) {
    bool inSection = false;
    bool removed = false;
    auto& lines = profile.m_ayFileContent;
    for (auto it = lines.begin(); it != lines.end();) {
        const std::string_view line = trimBlanks(QMBBufferText(*it));
        if (!line.empty() && line.front() == '[') {
            const std::size_t close = line.find(']');
            const std::string_view name =
                close == std::string_view::npos ? line.substr(1) : line.substr(1, close - 1);
            inSection = QMBEqualNoCaseAscii(trimBlanks(name), section);
        } else if (inSection && !line.empty() && line.front() != ';') {
            const std::size_t equals = line.find('=');
            if (equals != std::string_view::npos && QMBEqualNoCaseAscii(trimBlanks(line.substr(0, equals)), key)) {
                it = lines.erase(it);
                removed = true;
                continue;
            }
        }
        ++it;
    }
    return removed;
}

bool hasEntry(const QMBCProfileManager& profile, const char* section, const char* key) {
    QMBCProfileManager copy;
    copy.m_ayFileContent = profile.m_ayFileContent;
    return removeEntry(copy, section, key);
}

// ---- Connections ----

void announceChosen(QMBServer server, const QMBCHqDataBuffer& address) {
    if (QMBCommLink* link = GetCommLink()) link->ServerChosen(server, address);
}

struct ConfiguredPorts {
    std::int32_t trade;
    std::int32_t quote;
    std::int32_t info;
};

ConfiguredPorts configuredPorts() {
    if (g_pSystermConfig)
        return {g_pSystermConfig->m_nJYServerPort, g_pSystermConfig->m_nHQServerPort,
                g_pSystermConfig->m_nZXServerPort};
    return {QMBServerPort(QMBServer::Trade), QMBServerPort(QMBServer::Quote), QMBServerPort(QMBServer::Info)};
}

std::string configuredAddress() {
    return g_pSystermConfig ? std::string(QMBBufferText(g_pSystermConfig->m_strDefURLSTR)) : std::string();
}

std::string configuredInfoAddress() {
    return g_pSystermConfig ? std::string(QMBBufferText(g_pSystermConfig->m_strDefZXURL)) : std::string();
}

// ---- Property lists ----

std::optional<std::vector<std::string>> textArray(const platform::PlistValue* value) {
    if (!value || !value->asArray()) return std::nullopt;
    std::vector<std::string> texts;
    for (const platform::PlistValue& element : *value->asArray()) {
        if (const std::string* text = element.asString()) {
            texts.push_back(*text);
        } else if (const std::int64_t* number = element.asInteger()) {
            texts.push_back(std::to_string(*number));
        } else if (const auto big = element.asUnsigned()) {
            texts.push_back(std::to_string(*big));
        }
    }
    return texts;
}

std::optional<std::vector<std::string>> textArray(const std::optional<platform::PlistValue>& value) {
    return value ? textArray(&*value) : std::nullopt;
}

platform::PlistValue plistArray(const std::vector<std::string>& texts) {
    platform::PlistValue::Array array;
    for (const std::string& text : texts) array.emplace_back(text);
    return array;
}

std::int32_t decimal(const std::string& text) {
    return static_cast<std::int32_t>(std::strtol(text.c_str(), nullptr, 10));
}

std::vector<std::string> defaultAddresses() {
    std::vector<std::string> addresses{configuredAddress()};
    const std::string info = configuredInfoAddress();
    if (!QMBEqualNoCaseAscii(info, addresses.front())) addresses.push_back(info);
    return addresses;
}

std::optional<platform::PlistValue> readAccountFile(const char* fileName) {
    std::optional<platform::PlistValue> dict = QMBCMacFilePath::readApplicationData(fileName);
    if (!dict || dict->asDictionary()->empty()) return std::nullopt;
    return dict;
}

int writeAccountFile(const char* fileName, const std::optional<platform::PlistValue>& data) {
    if (!data) return 0;
    const bool empty = data->asDictionary()   ? data->asDictionary()->empty()
                       : data->asArray()      ? data->asArray()->empty()
                                              : true;
    if (empty) return 0;
    return QMBCMacFilePath::writeApplicationData(*data, fileName) ? 1 : 0;
}

// ---- Accounts ----

int saveAddLoadList(const char* key, std::int32_t nFlag, std::vector<QMBCHqDataBuffer>* ayList) {
    if (nFlag) {
        std::string joined;
        if (ayList)
            for (const QMBCHqDataBuffer& account : *ayList)
                if (!account.IsEmpty()) (joined += QMBBufferText(account)) += kAccountSeparator;
        if (!writeKey(key, joined.empty() ? " " : joined)) return -1;
        return ayList ? static_cast<int>(ayList->size()) : -1;
    }
    if (!ayList) return -1;
    QMBCHqDataBuffer stored = readKey(key);
    stored.Trim();
    std::vector<QMBCHqDataBuffer> accounts;
    QMBAnalyzeStr2(&stored, kAccountSeparator, accounts, true);
    for (QMBCHqDataBuffer& account : accounts)
        if (!account.IsEmpty()) ayList->push_back(std::move(account));
    return static_cast<int>(ayList->size());
}

const char* accountKey(std::int32_t nType) {
    if (nType == kLoginFutures) return "AccountQH";
    if (nType == kLoginMargin) return "AccountRZRQ";
    return "AccountHK";
}

const char* yybKey(std::int32_t login) {
    if (login == kLoginFutures) return "FuturesYYBInfo";
    if (login == kLoginMargin) return "RZRQYYBInfo";
    return "YybInfo";
}

std::string today() {
    const std::time_t now = static_cast<std::time_t>(std::floor(platform::runLoop().wallClockSeconds()));
    std::tm local{};
    localtime_r(&now, &local);
    char text[16] = {};
    std::strftime(text, sizeof text, "%Y-%m-%d", &local);
    return text;
}

}  // namespace

// ---- Server list ----

int QMBServerListDeal::HaveAddress() const {
    return !m_ayFirstServerList.empty() || !m_aySecondServerList.empty() ? 1 : 0;
}

int QMBServerListDeal::GetListCount() const {
    return static_cast<int>(m_ayFirstServerList.size() + m_aySecondServerList.size());
}

void QMBServerListDeal::SetDefault(const QMBCHqDataBuffer* strDefault) {
    if (strDefault && !strDefault->IsEmpty()) m_strDefault = *strDefault;
}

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

int QMBServerListDeal::GetNextAddress(QMBCHqDataBuffer* strOut) {
    m_strCurrent.Empty();
    const auto first = static_cast<std::int32_t>(m_ayFirstServerList.size());
    const auto second = static_cast<std::int32_t>(m_aySecondServerList.size());
    if (first + second == 0) return 0;
    if (static_cast<std::int32_t>(m_pSelect.size()) >= first + second) m_pSelect.clear();

    std::int32_t position = -1;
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
    m_strCurrent = position < first ? m_ayFirstServerList[std::size_t(position)]
                                    : m_aySecondServerList[std::size_t(position - first)];
    if (strOut) *strOut = m_strCurrent;
    m_pSelect.insert_or_assign(position, std::string("1"));
    return 1;
}

// ---- Fixed choice ----

int QMBServerListDeal::GetAddrPListData(bool bReload) {
    if (bReload) m_mdAddrPortList.reset();
    if (m_mdAddrPortList) return 1;
    m_mdAddrPortList = QMBCMacFilePath::readApplicationData(kAddrPortFileName);
    if (m_mdAddrPortList) return 1;
    initListServerConnect();
    m_mdAddrPortList = QMBCMacFilePath::readApplicationData(kAddrPortFileName);
    return m_mdAddrPortList ? 1 : 0;
}

int QMBServerListDeal::SetAddrPListData(const platform::PlistValue& dict) {
    if (!GetAddrPListData(false)) return 0;
    if (!dict.asDictionary() || dict.asDictionary()->empty()) return 0;
    for (const char* key : kAddrPortKeys)
        if (const platform::PlistValue* value = dict.find(key)) m_mdAddrPortList->set(key, *value);
    return QMBCMacFilePath::writeApplicationData(*m_mdAddrPortList, kAddrPortFileName) ? 1 : 0;
}

int QMBServerListDeal::SetAddrPortListByPlist(const std::optional<std::vector<std::string>>& ayAddr,
                                              const std::optional<std::vector<std::string>>& ayPort) {
    platform::PlistValue dict = platform::PlistValue::dictionary();
    if (ayAddr) dict.set(kIPData, plistArray(*ayAddr));
    if (ayPort) dict.set(kDKData, plistArray(*ayPort));
    return SetAddrPListData(dict);
}

int QMBServerListDeal::SetSelectListByPlist(const std::optional<std::vector<std::string>>& aySelect,
                                            const std::optional<std::vector<std::string>>& ayOpen) {
    platform::PlistValue dict = platform::PlistValue::dictionary();
    if (aySelect) dict.set(kIndexSelect, plistArray(*aySelect));
    if (ayOpen) dict.set(kOpenSelect, plistArray(*ayOpen));
    return SetAddrPListData(dict);
}

std::optional<std::vector<std::string>> QMBServerListDeal::GetAddrListByPlist() {
    if (!GetAddrPListData(false)) return std::nullopt;
    const auto saved = textArray(m_mdAddrPortList->find(kIPData));
    return MargenArray(MargenArray(saved, &m_ayFirstServerList), &m_aySecondServerList);
}

std::optional<std::vector<std::string>> QMBServerListDeal::GetPortListByPlist() {
    if (!GetAddrPListData(false)) return std::nullopt;
    const ConfiguredPorts ports = configuredPorts();
    std::vector<std::string> defaults{std::to_string(ports.trade), std::to_string(ports.quote)};
    if (ports.info != ports.quote) defaults.push_back(std::to_string(ports.info));
    return MargenArray(textArray(m_mdAddrPortList->find(kDKData)), defaults);
}

std::optional<std::vector<std::string>> QMBServerListDeal::GetSelectListByPlist() {
    if (!GetAddrPListData(false)) return std::nullopt;
    return textArray(m_mdAddrPortList->find(kIndexSelect));
}

std::optional<std::vector<std::string>> QMBServerListDeal::GetOpenTyleListByPlist() {
    if (!GetAddrPListData(false)) return std::nullopt;
    return textArray(m_mdAddrPortList->find(kOpenSelect));
}

std::optional<std::vector<std::string>> QMBServerListDeal::InitDefaultAddr(bool bForce) {
    std::optional<std::vector<std::string>> list = GetAddrListByPlist();
    if (bForce || !list || list->empty()) {
        SetAddrPortListByPlist(defaultAddresses(), std::nullopt);
        list = GetAddrListByPlist();
    }
    return list;
}

std::optional<std::vector<std::string>> QMBServerListDeal::InitDefaultPort(bool bForce) {
    std::optional<std::vector<std::string>> list = GetPortListByPlist();
    if (bForce || !list || list->empty()) {
        const ConfiguredPorts ports = configuredPorts();
        std::vector<std::string> defaults{std::to_string(ports.trade), std::to_string(ports.quote)};
        if (ports.info != ports.quote) defaults.push_back(std::to_string(ports.info));
        SetAddrPortListByPlist(std::nullopt, defaults);
        list = GetPortListByPlist();
    }
    return list;
}

// ---- Launch speed test ----

std::int32_t QMBServerListDeal::GetLaunchTestState() {
    if (m_nLaunchTest == -1) m_nLaunchTest = readInt("LaunchTestState", 1);
    return m_nLaunchTest;
}

std::int32_t QMBServerListDeal::GetAutoUsedIPState() {
    if (m_nAutoUsedIP == -1) m_nAutoUsedIP = readInt("AutoUsedIPState", 1);
    return m_nAutoUsedIP;
}

bool QMBServerListDeal::SetLaunchTestState(std::int32_t nState) {
    return writeInt("LaunchTestState", nState < 0 ? GetLaunchTestState() : nState);
}

bool QMBServerListDeal::SetAutoUsedIPState(std::int32_t nState) {
    return writeInt("AutoUsedIPState", nState < 0 ? GetAutoUsedIPState() : nState);
}

// ---- Server list keys ----

int QMBServerListDeal::GetConnectList(std::int32_t /*nMask*/) {
    if (!g_pServerInfo) return 0;
    const QMBCHqDataBuffer list = readKey("JYList");
    g_pServerInfo->DealServerList(&list);
    return g_pServerInfo->GetListCount();
}

void QMBServerListDeal::GetConnectServer(std::int32_t nMask, QMBCHqDataBuffer* strServer) {
    if (!g_pServerInfo || !strServer) return;
    if (!g_pServerInfo->HaveAddress()) GetConnectList(nMask);
    strServer->Empty();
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
    if (nMask & JY_CONNECT_ZX) written = writeKey("DefaultZX", QMBBufferText(*strServer)) && written;
    if (nMask & JY_LOGIN_ALL) written = writeKey("DefaultJY", QMBBufferText(*strServer)) && written;
    return written;
}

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

bool QMBServerListDeal::SaveConnectList(std::int32_t /*nType*/, const QMBCHqDataBuffer* strList) {
    const std::string_view list = strList ? QMBBufferText(*strList) : std::string_view();
    bool written = writeKey("JYList", list);
    if (g_pServerInfo) g_pServerInfo->DealServerList(strList);
    const QMBCHqDataBuffer remembered = readKey("DefaultJY");
    if (!remembered.IsEmpty() && list.find(QMBBufferText(remembered)) == std::string_view::npos)
        written = writeKey("DefaultJY", "") && written;
    return written;
}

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

bool QMBServerListDeal::SetAllIpList(const std::optional<std::string>& nsList) {
    return writeKey("JYList", nsList.value_or(std::string()));
}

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

bool QMBServerListDeal::SetForceSaveListFlag(const QMBCHqDataBuffer* strFlag) {
    return writeKey("ForceSaveListFlag", strFlag ? QMBBufferText(*strFlag) : std::string_view());
}

bool QMBServerListDeal::initListServerConnect() {
    const std::vector<std::string> addresses = defaultAddresses();
    const ConfiguredPorts ports = configuredPorts();
    std::vector<std::string> portTexts{std::to_string(ports.trade), std::to_string(ports.quote)};
    if (ports.info != ports.trade) portTexts.push_back(std::to_string(ports.info));
    const std::vector<std::string> select{"0", "0", "0", "1", addresses.size() == 2 ? "1" : "0",
                                          portTexts.size() == 3 ? "2" : "0"};

    platform::PlistValue dict = platform::PlistValue::dictionary();
    dict.set(kIPData, plistArray(addresses));
    dict.set(kDKData, plistArray(portTexts));
    dict.set(kIndexSelect, plistArray(select));
    dict.set(kOpenSelect, plistArray({"0"}));
    const bool written = QMBCMacFilePath::writeApplicationData(dict, kAddrPortFileName);
    // The cached content would otherwise still show the replaced file.
    if (g_pServerInfo) g_pServerInfo->m_mdAddrPortList.reset();
    return written;
}

void QMBServerListDeal::initGlobalVarable() {
    auto select = textArray(GetIndexArray(kAddrPortFileName, kIndexSelect));
    auto addresses = textArray(GetIPArray(kAddrPortFileName, kIPData));
    auto ports = textArray(GetDKArray(kAddrPortFileName, kDKData));
    const auto open = textArray(GetIndexArray(kAddrPortFileName, kOpenSelect));
    if (!ports || ports->empty() || !addresses || addresses->empty() || !select ||
        select->size() < kIndexCountNeeded) {
        initListServerConnect();
        select = textArray(GetIndexArray(kAddrPortFileName, kIndexSelect));
        addresses = textArray(GetIPArray(kAddrPortFileName, kIPData));
        ports = textArray(GetDKArray(kAddrPortFileName, kDKData));
    }

    g_nOpenSelect = open && !open->empty() ? decimal(open->front()) : 0;
    auto index = [&](std::size_t i) {
        return select && i < select->size() ? decimal((*select)[i]) : 0;
    };
    g_nFixJYAddrIndex = index(0);
    g_nFixHQAddrIndex = index(1);
    g_nFixJYPortIndex = index(2);
    g_nFixHQPortIndex = index(3);
    g_nFixZXAddrIndex = index(4);
    g_nFixZXPortIndex = index(5);
    if (g_nOpenSelect == 0 || !g_pServerInfo) return;

    const std::vector<std::string> addressList =
        g_pServerInfo->InitDefaultAddr(false).value_or(std::vector<std::string>());
    const std::vector<std::string> portList =
        g_pServerInfo->InitDefaultPort(false).value_or(std::vector<std::string>());
    for (std::int32_t* i : {&g_nFixJYAddrIndex, &g_nFixHQAddrIndex, &g_nFixZXAddrIndex})
        if (static_cast<std::uint32_t>(*i) >= addressList.size()) *i = 0;
    for (std::int32_t* i : {&g_nFixJYPortIndex, &g_nFixHQPortIndex, &g_nFixZXPortIndex})
        if (static_cast<std::uint32_t>(*i) >= portList.size()) *i = 0;

    auto host = [&](std::int32_t i) {
        return addressList.empty() ? nullptr : addressList[std::size_t(i)].c_str();
    };
    auto port = [&](std::int32_t i) { return portList.empty() ? -1 : decimal(portList[std::size_t(i)]); };
    if (QMBCommLink* link = GetCommLink()) {
        link->ServerFixed(QMBServer::Trade, host(g_nFixJYAddrIndex), port(g_nFixJYPortIndex), true);
        link->ServerFixed(QMBServer::Quote, host(g_nFixHQAddrIndex), port(g_nFixHQPortIndex), true);
        link->ServerFixed(QMBServer::Info, host(g_nFixZXAddrIndex), port(g_nFixZXPortIndex), true);
    }
}

std::optional<platform::PlistValue> QMBServerListDeal::GetIPArray(const std::string& fileName,
                                                                  const std::string& key) {
    return QMBCMacFilePath::GetNSArrayByDict(fileName, key);
}

std::optional<platform::PlistValue> QMBServerListDeal::GetDKArray(const std::string& fileName,
                                                                  const std::string& key) {
    return QMBCMacFilePath::GetNSArrayByDict(fileName, key);
}

std::optional<platform::PlistValue> QMBServerListDeal::GetIndexArray(const std::string& fileName,
                                                                     const std::string& key) {
    return QMBCMacFilePath::GetNSArrayByDict(fileName, key);
}

std::optional<platform::PlistValue> QMBServerListDeal::GetIndexDict(const std::string& fileName,
                                                                    const std::string& key) {
    return QMBCMacFilePath::GetNSArrayByDict(fileName, key);
}

std::optional<std::vector<std::string>> QMBServerListDeal::MargenArray(
    const std::optional<std::vector<std::string>>& ayFirst,
    const std::optional<std::vector<std::string>>& aySecond) {
    if (!aySecond) return ayFirst;
    if (aySecond->empty() || !ayFirst) return !aySecond->empty() ? aySecond : ayFirst;
    if (ayFirst->empty()) return aySecond;
    std::vector<std::string> merged = *ayFirst;
    for (const std::string& element : *aySecond)
        if (FindStringByArray(ayFirst, element) < 0) merged.push_back(element);
    return merged;
}

std::optional<std::vector<std::string>> QMBServerListDeal::MargenArray(
    const std::optional<std::vector<std::string>>& ayFirst,
    const std::vector<QMBCHqDataBuffer>* aySecond) {
    if (!aySecond || aySecond->empty()) return ayFirst;
    std::vector<std::string> merged = ayFirst.value_or(std::vector<std::string>());
    for (const QMBCHqDataBuffer& element : *aySecond) {
        const std::string text(QMBBufferText(element));
        if (FindStringByArray(ayFirst, text) < 0) merged.push_back(text);
    }
    return merged;
}

int QMBServerListDeal::FindStringByArray(const std::optional<std::vector<std::string>>& ayList,
                                         const std::string& nsText) {
    if (!ayList) return -1;
    for (std::size_t i = 0; i < ayList->size(); ++i)
        if ((*ayList)[i] == nsText) return static_cast<int>(i);
    return -1;
}

// ---- Start-up and shutdown ----

void QMBServerListDeal::InitAllState(std::int32_t /*nType*/) {
    if (QMBCommLink* link = GetCommLink()) link->SessionRecordCleared(kClientVersion, kMobileType);

    g_nJYLoginFlag = 0;

    g_ZQGSListArray = std::make_unique<QMBLoginRecordList>();
    g_YYBListArray = std::make_unique<QMBLoginRecordList>();
    g_AccountTypeArray = std::make_unique<QMBLoginRecordList>();

    g_pServerInfo = std::make_unique<QMBServerListDeal>();
    g_pServerInfo->GetLaunchTestState();
    g_pServerInfo->GetAutoUsedIPState();

    g_AccountIndex = -1;
    g_ZjAccountArrayNum = 0;
    g_ZJAccountArray = std::make_unique<QMBLoginRecordList>();
    g_LoginAccountArray = std::make_unique<QMBLoginRecordList>();
    g_ComPassWordArray = std::make_unique<std::vector<std::string>>();
    g_nQHZjAccountArrayNum = 0;
    g_QHZjAccountArray = std::make_unique<QMBLoginRecordList>();
    g_nQHAccountIndex = -1;
    g_nsQHAccount.clear();
    g_nRZRQZjAccountArrayNum = 0;
    g_RZRQZjAccountArray = std::make_unique<QMBLoginRecordList>();
    g_nRZRQAccountIndex = -1;
}

void QMBServerListDeal::ReleaseAllData() {
    for (auto* list : {&g_ZJAccountArray, &g_ZQGSListArray, &g_YYBListArray, &g_AccountTypeArray,
                       &g_QHZjAccountArray, &g_LoginAccountArray})
        list->reset();
    if (g_ComPassWordArray) {
        while (!g_ComPassWordArray->empty()) g_ComPassWordArray->pop_back();
        g_ComPassWordArray.reset();
    }
    g_pServerInfo.reset();
}

// ---- System-login account ----

namespace {

// The remembered system account and its password into the session record; 0
// when there are no connections to hold it or a value would add lines to
// every request (the record is then left empty).
int putSystemAccount(std::string_view account, std::string_view password) {
    QMBCommLink* link = GetCommLink();
    if (!link) return 0;
    if (link->SetSystemAccount(account, password)) return 1;
    link->SetSystemAccount({}, {});
    QMBCMacFilePath::WriteLog("SysAccount or its password holds a line break: not loaded");
    return 0;
}

void forgetOldSysPassword() {
    QMBCProfileManager profile;
    openConfig(profile);
    if (removeEntry(profile, szSysSection, "SysAccountPW")) profile.WriteIniFile();
}

}  // namespace

void QMBServerListDeal::SaveAndLoadLogin(std::int32_t nFlag, std::int32_t /*nType*/, std::function<void(int)> done) {
    auto finish = [done = std::move(done)](int result) {
        if (done) done(result);
    };
    // The session record belongs to the connections; without them there is
    // nothing to load into or save from.
    QMBCommLink* link = GetCommLink();
    if (!link) {
        platform::runLoop().post([finish] { finish(0); });
        return;
    }
    platform::CredentialStore& store = platform::credentialStore();
    QMBCProfileManager profile;
    openConfig(profile);

    if (nFlag == 1) {
        const std::string account(QMBBufferText(
            profile.GetFileString(szSysSection, "SysAccount", static_cast<const char*>(nullptr))));
        store.read(kSysLoginPasswordEntry, [finish, account](platform::CredentialRead stored) {
            if (!stored.ok) {
                QMBCMacFilePath::WriteLog("the stored system-login password could not be read");
                putSystemAccount(account, {});
                finish(0);
                return;
            }
            // Read afresh: the file may have changed while the store answered.
            QMBCProfileManager file;
            openConfig(file);
            const bool hasOld = hasEntry(file, szSysSection, "SysAccountPW");
            const std::string old = hasOld ? std::string(QMBBufferText(file.GetFileString(
                                                 szSysSection, "SysAccountPW", static_cast<const char*>(nullptr))))
                                           : std::string();
            if (stored.secret || old.empty()) {
                if (hasOld) forgetOldSysPassword();
                finish(putSystemAccount(account, stored.secret.value_or(std::string())));
                return;
            }
            // A file of an earlier version: the password moves to the store,
            // and leaves the file only once the store holds it.
            const int loaded = putSystemAccount(account, old);
            platform::credentialStore().store(kSysLoginPasswordEntry, old, [finish, loaded](bool kept) {
                if (kept) forgetOldSysPassword();
                finish(loaded);
            });
        });
        return;
    }

    const auto [account, password] = link->SystemAccount();
    bool saved = profile.WriteFileString(szSysSection, "SysAccount", account.c_str());
    removeEntry(profile, szSysSection, "SysAccountPW");
    saved = profile.WriteIniFile() && saved;
    // A password the store refused is not saved, whatever the file says.
    auto kept = [finish, saved](bool ok) { finish(saved && ok ? 1 : 0); };
    if (password.empty()) {
        store.remove(kSysLoginPasswordEntry, kept);
    } else {
        store.store(kSysLoginPasswordEntry, password, kept);
    }
}

// ---- Login state ----

void QMBServerListDeal::SetTradeLogState(std::int32_t nFlag, std::int32_t lLoginType) {
    if (nFlag == 1) {
        g_nJYLoginFlag |= lLoginType;
        return;
    }
    g_nJYLoginFlag &= ~lLoginType;
    if (lLoginType != JY_LOGIN_STOCK) return;
    if (QMBCommLink* link = GetCommLink()) link->StockTradeLoginEnded();
}

void QMBServerListDeal::SetGGTradeLogState(std::int32_t nFlag, std::int32_t lLoginType) {
    if (nFlag == 1) {
        g_nJYLoginFlag |= lLoginType;
    } else {
        g_nJYLoginFlag &= ~lLoginType;
    }
}

int QMBServerListDeal::IsTradeLogin(std::int32_t lLoginType) {
    return (g_nJYLoginFlag & lLoginType) == lLoginType ? 1 : 0;
}

int QMBServerListDeal::IsHaveTradeLogin(std::int32_t lLoginType) {
    return (g_nJYLoginFlag & lLoginType) != 0 ? 1 : 0;
}

// ---- Remembered accounts ----

int QMBServerListDeal::SaveAddLoadJYAccountList(std::int32_t nFlag, std::vector<QMBCHqDataBuffer>* ayList) {
    return saveAddLoadList("JYAccountList", nFlag, ayList);
}

int QMBServerListDeal::SaveAddLoadQHAccountList(std::int32_t nFlag, std::vector<QMBCHqDataBuffer>* ayList) {
    return saveAddLoadList("QHAccountList", nFlag, ayList);
}

int QMBServerListDeal::SaveAddLoadRZRQAccountList(std::int32_t nFlag,
                                                  std::vector<QMBCHqDataBuffer>* ayList) {
    return saveAddLoadList("RZRQAccountList", nFlag, ayList);
}

int QMBServerListDeal::SaveAddSaveAccountModeList(std::int32_t nFlag,
                                                  std::vector<QMBCHqDataBuffer>* ayList) {
    return saveAddLoadList("SaveAccountModeList", nFlag, ayList);
}

int QMBServerListDeal::SaveAddUseDtPassWDList(std::int32_t nFlag, std::vector<QMBCHqDataBuffer>* ayList) {
    return saveAddLoadList("UseDtPasswdOrNotList", nFlag, ayList);
}

void QMBServerListDeal::SaveAddLoadComPassWDList(std::int32_t nFlag, std::vector<QMBCHqDataBuffer> ayList,
                                                 ComPassWDListDone done) {
    platform::CredentialStore& store = platform::credentialStore();
    if (nFlag) {
        std::string joined;
        for (const QMBCHqDataBuffer& password : ayList)
            if (!password.IsEmpty()) (joined += QMBBufferText(password)) += '\0';
        auto kept = [list = std::move(ayList), done = std::move(done)](bool ok) mutable {
            const int count = ok ? static_cast<int>(list.size()) : -1;
            if (done) done(count, std::move(list));
        };
        if (joined.empty()) {
            store.remove(kComPassWordListEntry, std::move(kept));
        } else {
            store.store(kComPassWordListEntry, joined, std::move(kept));
        }
        return;
    }
    store.read(kComPassWordListEntry,
               [list = std::move(ayList), done = std::move(done)](platform::CredentialRead stored) mutable {
                   if (!stored.ok) {
                       if (done) done(-1, std::move(list));
                       return;
                   }
                   const std::string joined = stored.secret.value_or(std::string());
                   std::size_t start = 0;
                   while (start < joined.size()) {
                       const std::size_t end = std::min(joined.find('\0', start), joined.size());
                       if (end > start)
                           list.push_back(bufferOf(std::string_view(joined).substr(start, end - start)));
                       start = end + 1;
                   }
                   const int count = static_cast<int>(list.size());
                   if (done) done(count, std::move(list));
               });
}

int QMBServerListDeal::SaveAndLoadLoginAccount(std::int32_t nFlag, std::int32_t nType,
                                               QMBCHqDataBuffer* strAccount) {
    if (!strAccount) return 1;
    if (nFlag == 1) {
        *strAccount = readKey(accountKey(nType));
        return 1;
    }
    return writeKey(accountKey(nType), QMBBufferText(*strAccount)) ? 1 : 0;
}

int QMBServerListDeal::SaveAndLoadYYBInfo(std::int32_t nFlag, QMBYybInfo* strYYBInfo, std::int32_t login) {
    if (!strYYBInfo) return 1;
    const char* key = yybKey(login);
    QMBCHqDataBuffer text = readKey(key);
    if (nFlag) {
        if (strYYBInfo->IsEmpty() == 1) {
            CombinationOrAnalyzeYybInfo(1, &text, strYYBInfo);
        } else {
            QMBCMacFilePath::WriteLog(kYybIncompleteLog);
        }
        if (!writeKey(key, QMBBufferText(text))) return 0;
    } else if (text.IsEmpty()) {
        QMBCMacFilePath::WriteLog(kYybMissingLog);
    } else {
        CombinationOrAnalyzeYybInfo(0, &text, strYYBInfo);
    }
    return 1;
}

int QMBServerListDeal::SaveAndLoadYYBInfo(std::int32_t nFlag, QMBYybInfo* strYYBInfo) {
    return SaveAndLoadYYBInfo(nFlag, strYYBInfo, JY_LOGIN_STOCK);
}

int QMBServerListDeal::RemoveYYBInfo(std::int32_t /*nType*/, std::int32_t login) {
    return writeKey(yybKey(login), "") ? 1 : 0;
}

int QMBServerListDeal::RemoveYYBInfo(std::int32_t nType) { return RemoveYYBInfo(nType, JY_LOGIN_STOCK); }

int QMBServerListDeal::CombinationOrAnalyzeYybInfo(std::int32_t nFlag, QMBCHqDataBuffer* tmpStr,
                                                   QMBYybInfo* yybInfo) {
    if (!tmpStr || !yybInfo) return 0;
    if (nFlag) {
        std::string joined;
        for (const char* field : {yybInfo->m_nsAccountName(), yybInfo->m_nsYybName(), yybInfo->m_AccountIndex(),
                                  yybInfo->m_YybIndex(), yybInfo->m_YybCode()})
            (joined += field) += kYybSeparator;
        *tmpStr = bufferOf(joined);
        return 1;
    }
    std::vector<QMBCHqDataBuffer> pieces;
    QMBAnalyzeStr2(tmpStr, kYybSeparator, pieces, true);
    for (std::size_t i = 0; i < pieces.size() && i < std::size_t(kYybFieldCount); ++i) {
        if (pieces[i].IsEmpty()) continue;
        const std::string_view piece = QMBBufferText(pieces[i]);
        switch (i) {
        case 0: yybInfo->setM_nsAccountName(piece); break;
        case 1: yybInfo->setM_nsYybName(piece); break;
        case 2: yybInfo->setM_AccountIndex(piece); break;
        case 3: yybInfo->setM_YybIndex(piece); break;
        default: yybInfo->setM_YybCode(piece); break;
        }
    }
    return 1;
}

// ---- Account property lists ----

std::optional<platform::PlistValue> QMBServerListDeal::GetRecentAccounts() {
    return readAccountFile("RecentAccount.plist");
}
int QMBServerListDeal::SetRecentAccounts(const std::optional<platform::PlistValue>& data) {
    return writeAccountFile("RecentAccount.plist", data);
}
std::optional<platform::PlistValue> QMBServerListDeal::GetJYAccounts() {
    return readAccountFile("JYAccounts.plist");
}
int QMBServerListDeal::SetJYAccounts(const std::optional<platform::PlistValue>& data) {
    return writeAccountFile("JYAccounts.plist", data);
}
std::optional<platform::PlistValue> QMBServerListDeal::GetMoreAccounts() {
    return readAccountFile("moreAccountt.plist");
}
int QMBServerListDeal::SetMoreAccounts(const std::optional<platform::PlistValue>& data) {
    return writeAccountFile("moreAccountt.plist", data);
}
std::optional<platform::PlistValue> QMBServerListDeal::GetAddressPlace() {
    return readAccountFile("PalcePoint.plist");
}
int QMBServerListDeal::SetAddressPlace(const std::optional<platform::PlistValue>& data) {
    return writeAccountFile("PalcePoint.plist", data);
}
std::optional<platform::PlistValue> QMBServerListDeal::GetGGAccounts() {
    return readAccountFile("GGAccountt.plist");
}
int QMBServerListDeal::SetGGAccounts(const std::optional<platform::PlistValue>& data) {
    return writeAccountFile("GGAccountt.plist", data);
}
std::optional<platform::PlistValue> QMBServerListDeal::GetReturnAccounts() {
    return readAccountFile("GetReturnAccounts.plist");
}
int QMBServerListDeal::SetReturnAccounts(const std::optional<platform::PlistValue>& data) {
    return writeAccountFile("GetReturnAccounts.plist", data);
}

// ---- Other keys ----

bool QMBServerListDeal::SetLoginState(std::int32_t nState) { return writeInt("LoginState", nState); }
std::int32_t QMBServerListDeal::GetLoginState() { return readInt("LoginState", 0); }

std::int32_t QMBServerListDeal::SaveAndLoadLoginState(std::int32_t nFlag, std::int32_t nState) {
    if (!nFlag) return GetLoginState();
    SetLoginState(nState);
    return nState;
}

bool QMBServerListDeal::SetFirstLogin(std::int32_t nValue) { return writeInt("FirstLogin", nValue); }
std::int32_t QMBServerListDeal::GetFirstLogin() { return readInt("FirstLogin", 0); }
bool QMBServerListDeal::SetJYLoginType(std::int32_t nValue) { return writeInt("JYLoginType", nValue); }
std::int32_t QMBServerListDeal::GetJYLoginType() { return readInt("JYLoginType", 0); }
bool QMBServerListDeal::SetMainView(std::int32_t nValue) { return writeInt("viewState", nValue); }
std::int32_t QMBServerListDeal::GetMainView() { return readInt("viewState", 1); }

bool QMBServerListDeal::SetMRJYAccount(const std::optional<std::string>& nsAccount) {
    return !nsAccount || writeKey("MRJYAccount", *nsAccount);
}
std::optional<std::string> QMBServerListDeal::GetMRJYAccount() { return readTextObject("MRJYAccount"); }
bool QMBServerListDeal::SetChooseJYAccount(const std::optional<std::string>& nsAccount) {
    return !nsAccount || writeKey("ChooseJYAccount", *nsAccount);
}
std::optional<std::string> QMBServerListDeal::GetChooseJYAccount() { return readTextObject("ChooseJYAccount"); }
bool QMBServerListDeal::SetGGJYAccount(const std::optional<std::string>& nsAccount) {
    return !nsAccount || writeKey("GGJYAccount", *nsAccount);
}
std::optional<std::string> QMBServerListDeal::GetGGJYAccount() { return readTextObject("GGJYAccount"); }

bool QMBServerListDeal::SetSaveAccount(std::int32_t nValue) { return writeInt("SaveAccountOrNot", nValue); }
std::int32_t QMBServerListDeal::GetSaveAccount() { return readInt("SaveAccountOrNot", 0); }
bool QMBServerListDeal::SetUseDtPasswd(std::int32_t nValue) { return writeInt("UseDtPasswdOrNot", nValue); }
std::int32_t QMBServerListDeal::GetUseDtPasswd() { return readInt("UseDtPasswdOrNot", 0); }
bool QMBServerListDeal::SetSaveSysLoginPW(std::int32_t nValue) { return writeInt("SaveSysLoginPW", nValue); }
std::int32_t QMBServerListDeal::GetSaveSysLoginPW() { return readInt("SaveSysLoginPW", 0); }

// ---- Stored passwords ----

void QMBServerListDeal::GetLoginPWD(std::function<void(platform::CredentialRead)> done) {
    platform::credentialStore().read(kLoginPasswordEntry, std::move(done));
}

void QMBServerListDeal::SetLoginPWD(const std::optional<std::string>& nsPassword, std::function<void(bool)> done) {
    if (!nsPassword || nsPassword->empty()) {
        RemovePWD(std::move(done));
        return;
    }
    platform::credentialStore().store(kLoginPasswordEntry, *nsPassword, std::move(done));
}

void QMBServerListDeal::RemovePWD(std::function<void(bool)> done) {
    platform::credentialStore().remove(kLoginPasswordEntry, std::move(done));
}

// ---- Keys of any section ----

std::optional<QMBCHqDataBuffer> QMBServerListDeal::GetSystermValue(const char* szSection, const char* szKey) {
    QMBCProfileManager profile;
    openConfig(profile);
    std::vector<QMBCHqDataBuffer> values;
    QMBCOrvMapPtrToPtr<QMBCHqDataBuffer> byKey;
    profile.ReadEntryArray(szSection, &values, &byKey);
    const auto value = byKey.GetAt(QMBMapKey(QMBUpperAscii(szKey ? szKey : "")));
    if (!value) return std::nullopt;
    return *value;
}

bool QMBServerListDeal::SetSystermValue(const char* szSection, const char* szKey, std::string_view value) {
    QMBCProfileManager profile;
    openConfig(profile);
    return profile.SetString(szSection, szKey, std::string(value).c_str());
}

// ---- Per-day refresh counter ----

std::int32_t QMBServerListDeal::GetCount() {
    QMBCProfileManager profile;
    openConfig(profile);
    const QMBCHqDataBuffer date =
        profile.GetFileString(szSysSection, "StoreDate", static_cast<const char*>(nullptr));
    if (!date.IsEmpty() && QMBBufferText(date) != today()) return 0;
    return profile.GetInt(szSysSection, "RefashDate", 0);
}

bool QMBServerListDeal::SetCount(std::int32_t nCount) {
    return writeKey("StoreDate", today()) && writeInt("RefashDate", nCount);
}

bool QMBServerListDeal::SetStoreDate(const std::optional<std::string>& nsDate) {
    return writeKey("StoreDate", nsDate.value_or(std::string()));
}

std::optional<std::string> QMBServerListDeal::GetStoreDate() { return readTextObject("StoreDate"); }

std::string QMBServerListDeal::GetLoginRandData(std::int32_t nCount) {
    const std::size_t digits = static_cast<std::size_t>(nCount <= 0 ? kDefaultRandDigits : nCount);
    std::optional<std::string> bytes = platform::crypto::randomBytes(digits * sizeof(std::uint32_t));
    std::random_device fallback;
    std::string code;
    code.reserve(digits);
    for (std::size_t i = 0; i < digits; ++i) {
        std::uint32_t value = 0;
        if (bytes) {
            std::memcpy(&value, bytes->data() + i * sizeof value, sizeof value);
        } else {
            value = fallback();
        }
        code.push_back(static_cast<char>('0' + value % 10));
    }
    return code;
}
