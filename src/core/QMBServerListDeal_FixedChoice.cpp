// QMBServerListDeal: the fixed choice of addresses and ports kept in
// "ipDkData.plist".
#include "core/QMBServerListDeal.h"

#include "core/QMBCMacFilePath.h"
#include "core/QMBCommLink.h"
#include "core/QMBCSystermConfig.h"
#include "core/QMBStringFunctions.h"
#include "core/ServerListFiles.h"

#include <cstdlib>

using serverlist::configuredAddress;

namespace {

constexpr char kIPData[] = "IPData";
constexpr char kDKData[] = "DKData";
constexpr char kIndexSelect[] = "IndexSelect";
constexpr char kOpenSelect[] = "OpenSelect";
// The keys SetAddrPListData copies into the saved dictionary; other keys passed to it are ignored.
constexpr const char* kAddrPortKeys[] = {kIPData, kDKData, kIndexSelect, kOpenSelect};
// The two indexes for the information server, at positions 4 and 5, are not required; when absent
// they are read as 0.
constexpr std::size_t kIndexCountNeeded = 4;

struct ConfiguredPorts {
    std::int32_t trade;
    std::int32_t quote;
    std::int32_t info;
};

// The loaded configuration takes precedence. Before it exists, the ports come from QMBServerPort,
// so callers need no null check of their own.
ConfiguredPorts configuredPorts() {
    if (g_pSystermConfig)
        return {g_pSystermConfig->m_nJYServerPort, g_pSystermConfig->m_nHQServerPort,
                g_pSystermConfig->m_nZXServerPort};
    return {QMBServerPort(QMBServer::Trade), QMBServerPort(QMBServer::Quote), QMBServerPort(QMBServer::Info)};
}

std::string configuredInfoAddress() {
    return g_pSystermConfig ? std::string(QMBBufferText(g_pSystermConfig->m_strDefZXURL)) : std::string();
}

// A missing value or one that is not an array gives nullopt, while an empty array gives an empty
// vector; callers treat these differently. Integers become decimal text, so 80 and "80" read the
// same. Elements of other kinds are skipped, which moves the later ones down by one index.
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

// Everything is stored as text, ports included; decimal turns them back into numbers.
platform::PlistValue plistArray(const std::vector<std::string>& texts) {
    platform::PlistValue::Array array;
    for (const std::string& text : texts) array.emplace_back(text);
    return array;
}

// Text that does not start with a number gives 0, and trailing characters are ignored: "12a" gives
// 12.
std::int32_t decimal(const std::string& text) {
    return static_cast<std::int32_t>(std::strtol(text.c_str(), nullptr, 10));
}

// Gives one or two entries. The information address is added only if it differs from the first
// one, ignoring ASCII case. initListServerConnect relies on a size of 2 meaning that index 1 is
// the information address.
std::vector<std::string> defaultAddresses() {
    std::vector<std::string> addresses{configuredAddress()};
    const std::string info = configuredInfoAddress();
    if (!QMBEqualNoCaseAscii(info, addresses.front())) addresses.push_back(info);
    return addresses;
}

}  // namespace

// ---- Fixed choice ----

int QMBServerListDeal::GetAddrPListData(bool bReload) {
    // The dictionary is cached in m_mdAddrPortList, and the file is read only while that is unset.
    // If the file cannot be read, a default one is written and read once more, so 0 means that
    // this failed as well. The other methods here call this before they dereference the cache.
    if (bReload) m_mdAddrPortList.reset();
    if (m_mdAddrPortList) return 1;
    m_mdAddrPortList = QMBCMacFilePath::readApplicationData(kAddrPortFileName);
    if (m_mdAddrPortList) return 1;
    initListServerConnect();
    // This read has to follow initListServerConnect, which clears the cache of g_pServerInfo; a
    // value loaded earlier could be dropped by that call.
    m_mdAddrPortList = QMBCMacFilePath::readApplicationData(kAddrPortFileName);
    return m_mdAddrPortList ? 1 : 0;
}

int QMBServerListDeal::SetAddrPListData(const platform::PlistValue& dict) {
    // Loading first makes this an update: keys missing from dict keep their saved value, because
    // the whole cached dictionary is written back.
    if (!GetAddrPListData(false)) return 0;
    if (!dict.asDictionary() || dict.asDictionary()->empty()) return 0;
    for (const char* key : kAddrPortKeys)
        if (const platform::PlistValue* value = dict.find(key)) m_mdAddrPortList->set(key, *value);
    return QMBCMacFilePath::writeApplicationData(*m_mdAddrPortList, kAddrPortFileName) ? 1 : 0;
}

int QMBServerListDeal::SetAddrPortListByPlist(const std::optional<std::vector<std::string>>& ayAddr,
                                              const std::optional<std::vector<std::string>>& ayPort) {
    // An argument without a value leaves its key untouched, while an empty vector replaces the
    // saved array with an empty one. If both are absent, the dictionary stays empty and
    // SetAddrPListData returns 0.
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
    // Saved addresses come first and the two server lists follow. The stored indexes count
    // positions in this merged list, so new servers appended at the end do not shift the saved
    // entries.
    return MargenArray(MargenArray(saved, &m_ayFirstServerList), &m_aySecondServerList);
}

std::optional<std::vector<std::string>> QMBServerListDeal::GetPortListByPlist() {
    if (!GetAddrPListData(false)) return std::nullopt;
    const ConfiguredPorts ports = configuredPorts();
    std::vector<std::string> defaults{std::to_string(ports.trade), std::to_string(ports.quote)};
    if (ports.info != ports.quote) defaults.push_back(std::to_string(ports.info));
    // The configured ports are appended only where the saved list lacks them, which keeps the
    // positions of the saved ports.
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
    // Saved addresses are replaced only when forced or when the merged list has nothing to offer.
    // The stored indexes are not reset here.
    if (bForce || !list || list->empty()) {
        SetAddrPortListByPlist(defaultAddresses(), std::nullopt);
        // Read again instead of returning the defaults, since the usable list also contains the
        // server lists merged in behind them.
        list = GetAddrListByPlist();
    }
    return list;
}

std::optional<std::vector<std::string>> QMBServerListDeal::InitDefaultPort(bool bForce) {
    std::optional<std::vector<std::string>> list = GetPortListByPlist();
    // Same rule as InitDefaultAddr, applied to the ports; passing nullopt for the addresses leaves
    // those as saved.
    if (bForce || !list || list->empty()) {
        const ConfiguredPorts ports = configuredPorts();
        std::vector<std::string> defaults{std::to_string(ports.trade), std::to_string(ports.quote)};
        if (ports.info != ports.quote) defaults.push_back(std::to_string(ports.info));
        SetAddrPortListByPlist(std::nullopt, defaults);
        list = GetPortListByPlist();
    }
    return list;
}

// ---- The file's first content and the fixed choice in memory ----

bool QMBServerListDeal::initListServerConnect() {
    const std::vector<std::string> addresses = defaultAddresses();
    const ConfiguredPorts ports = configuredPorts();
    std::vector<std::string> portTexts{std::to_string(ports.trade), std::to_string(ports.quote)};
    // An information port equal to the trade port is not listed twice. With trade 7000, quote 7001
    // and information 7000 the list is "7000", "7001", and the information index 0 below still
    // leads to 7000.
    if (ports.info != ports.trade) portTexts.push_back(std::to_string(ports.info));
    // The order is trade address, quote address, trade port, quote port, information address,
    // information port, as initGlobalVarable reads it. With two addresses and three ports this is
    // 0, 0, 0, 1, 1, 2; with one address the fifth entry is 0.
    const std::vector<std::string> select{"0", "0", "0", "1", addresses.size() == 2 ? "1" : "0",
                                          portTexts.size() == 3 ? "2" : "0"};

    platform::PlistValue dict = platform::PlistValue::dictionary();
    dict.set(kIPData, plistArray(addresses));
    dict.set(kDKData, plistArray(portTexts));
    dict.set(kIndexSelect, plistArray(select));
    // "0" leaves the fixed choice switched off, so initGlobalVarable returns before it passes
    // servers to the link.
    dict.set(kOpenSelect, plistArray({"0"}));
    const bool written = QMBCMacFilePath::writeApplicationData(dict, kAddrPortFileName);
    // The cached content would otherwise still show the replaced file.
    if (g_pServerInfo) g_pServerInfo->m_mdAddrPortList.reset();
    return written;
}

// Loads the saved choice into the global indexes and, if the choice is switched on, hands the
// chosen address and port of each of the three servers to the link.
void QMBServerListDeal::initGlobalVarable() {
    auto select = textArray(GetIndexArray(kAddrPortFileName, kIndexSelect));
    auto addresses = textArray(GetIPArray(kAddrPortFileName, kIPData));
    auto ports = textArray(GetDKArray(kAddrPortFileName, kDKData));
    const auto open = textArray(GetIndexArray(kAddrPortFileName, kOpenSelect));
    // The file is usable only with at least one port, one address and four indexes. Otherwise it
    // is rewritten with defaults and these three arrays are read again.
    if (!ports || ports->empty() || !addresses || addresses->empty() || !select ||
        select->size() < kIndexCountNeeded) {
        initListServerConnect();
        select = textArray(GetIndexArray(kAddrPortFileName, kIndexSelect));
        addresses = textArray(GetIPArray(kAddrPortFileName, kIPData));
        ports = textArray(GetDKArray(kAddrPortFileName, kDKData));
    }

    g_nOpenSelect = open && !open->empty() ? decimal(open->front()) : 0;
    // A position past the end of the stored array gives 0, the first entry. This covers arrays
    // with only four or five indexes.
    auto index = [&](std::size_t i) {
        return select && i < select->size() ? decimal((*select)[i]) : 0;
    };
    g_nFixJYAddrIndex = index(0);
    g_nFixHQAddrIndex = index(1);
    g_nFixJYPortIndex = index(2);
    g_nFixHQPortIndex = index(3);
    g_nFixZXAddrIndex = index(4);
    g_nFixZXPortIndex = index(5);
    // With the switch off, the indexes above are set but have not been checked against any list.
    if (g_nOpenSelect == 0 || !g_pServerInfo) return;

    // These are the merged lists, not just the saved arrays, because the indexes may point at an
    // entry that came from a server list or from the configuration.
    const std::vector<std::string> addressList =
        g_pServerInfo->InitDefaultAddr(false).value_or(std::vector<std::string>());
    const std::vector<std::string> portList =
        g_pServerInfo->InitDefaultPort(false).value_or(std::vector<std::string>());
    // The unsigned cast catches negative values with the same test: -1 becomes 4294967295 and is
    // reset to 0. With an empty list every index ends up as 0, so the lambdas below must still
    // test for empty.
    for (std::int32_t* i : {&g_nFixJYAddrIndex, &g_nFixHQAddrIndex, &g_nFixZXAddrIndex})
        if (static_cast<std::uint32_t>(*i) >= addressList.size()) *i = 0;
    for (std::int32_t* i : {&g_nFixJYPortIndex, &g_nFixHQPortIndex, &g_nFixZXPortIndex})
        if (static_cast<std::uint32_t>(*i) >= portList.size()) *i = 0;

    // The pointer refers to text inside addressList, which lives until the end of this function
    // and so through the ServerFixed calls.
    auto host = [&](std::int32_t i) {
        return addressList.empty() ? nullptr : addressList[std::size_t(i)].c_str();
    };
    // An empty list gives port -1, the counterpart of the null host above.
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

// Despite its name, this performs the same array lookup as GetIndexArray.
std::optional<platform::PlistValue> QMBServerListDeal::GetIndexDict(const std::string& fileName,
                                                                    const std::string& key) {
    return QMBCMacFilePath::GetNSArrayByDict(fileName, key);
}

std::optional<std::vector<std::string>> QMBServerListDeal::MargenArray(
    const std::optional<std::vector<std::string>>& ayFirst,
    const std::optional<std::vector<std::string>>& aySecond) {
    // If one list is absent or empty, the other is returned as it is; nullopt comes back only when
    // there is no list with entries and ayFirst is absent.
    if (!aySecond) return ayFirst;
    if (aySecond->empty() || !ayFirst) return !aySecond->empty() ? aySecond : ayFirst;
    if (ayFirst->empty()) return aySecond;
    std::vector<std::string> merged = *ayFirst;
    // The order of ayFirst is kept and new entries follow: {"a","b"} and {"b","c"} give
    // {"a","b","c"}. Each entry is compared with ayFirst alone, not with what has been appended so
    // far.
    for (const std::string& element : *aySecond)
        if (FindStringByArray(ayFirst, element) < 0) merged.push_back(element);
    return merged;
}

std::optional<std::vector<std::string>> QMBServerListDeal::MargenArray(
    const std::optional<std::vector<std::string>>& ayFirst,
    const std::vector<QMBCHqDataBuffer>* aySecond) {
    if (!aySecond || aySecond->empty()) return ayFirst;
    // An absent first list counts as empty here, so the result is then a text copy of aySecond.
    std::vector<std::string> merged = ayFirst.value_or(std::vector<std::string>());
    for (const QMBCHqDataBuffer& element : *aySecond) {
        const std::string text(QMBBufferText(element));
        if (FindStringByArray(ayFirst, text) < 0) merged.push_back(text);
    }
    return merged;
}

// The comparison is exact, including case. Gives the index of the first match, or -1 if there is
// none or no list.
int QMBServerListDeal::FindStringByArray(const std::optional<std::vector<std::string>>& ayList,
                                         const std::string& nsText) {
    if (!ayList) return -1;
    for (std::size_t i = 0; i < ayList->size(); ++i)
        if ((*ayList)[i] == nsText) return static_cast<int>(i);
    return -1;
}
