#include "core/QMBCSystermConfig.h"

#include "core/QMBCMacFilePath.h"
#include "core/QMBCommLink.h"
#include "core/QMBServerListDeal.h"
#include "core/QMBStringFunctions.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>

std::unique_ptr<QMBCSystermConfig> g_pSystermConfig;

namespace {

constexpr char kSystemSection[] = "SystemSetting";
constexpr char kMarketSection[] = "MarketInfo";

constexpr char kFirmName[] = "QMB证券";
constexpr char kDefaultSystemVer[] = "V1.6.3";
constexpr char kDefaultYYBCode[] = "16384";
constexpr char kDefaultForceSave[] = "ForceSave-20130608";
constexpr char kDefaultPhoneList[] = "400-000-0000&";
// The doubled backslashes leave the four visible characters of an escaped break in the text, so
// this default goes through the same replacement as a text from the file.
constexpr char kDefaultAboutCopyright[] =
    "QMB证券移动证券平台\\r\\n软件版本[-systermver-]。\\r\\n版本号[-server-]。"
    "\\r\\n内部版本[-innerver-]。";
constexpr char kDefaultRegistTips[] = "你正在激活中！";
constexpr char kDefaultRegistHelp[] = "激活页面";
constexpr char kDefaultFundGSDM[] = "94&99&";
constexpr char kDefaultFundJJDM[] = "94&";
// Hexadecimal pieces; ReadMarketList turns this default into "4352" and "4608".
constexpr char kDefaultInitMarket[] = "0x1100|0x1200";
constexpr char kDefaultNetSearchMarket[] = "0x1000";
constexpr char kDefaultLocalSearchMarket[] = "0x1100|0x1200";

constexpr std::int32_t kBuiltInTradePort = 7778;
constexpr std::int32_t kBuiltInQuotePort = 8001;
constexpr std::int8_t kDefaultStockPHDays = 5;
constexpr std::uint32_t kNineCellBackground = 0x091023;
constexpr std::int8_t kPasswordLength = 6;
constexpr char kClientTag[] = "qmb.vqpl.ipad";

constexpr char kSystemVerMark[] = "[-systermver-]";
constexpr char kServerMark[] = "[-server-]";
constexpr char kServerVersion[] = "1.02.038";
constexpr char kInnerVerMark[] = "[-innerver-]";
constexpr char kInnerVersion[] = "[20141016]001";
// A line break as the settings file writes it: backslash, r, backslash, n.
constexpr char kEscapedLineBreak[] = "\\r\\n";

constexpr std::int32_t kMaxPrefixLength = 64;

// Set by InitPath before it reads anything; it outlives any configuration object.
bool g_bConfigLoaded = false;

// Keeps the low 8 bits, so settings outside -128..127 wrap: 300 becomes 44 and 200 becomes -56.
std::int8_t toByte(std::int32_t value) { return static_cast<std::int8_t>(value); }

// The first address of a server list text: the first "&" piece of its first tier.
QMBCHqDataBuffer firstAddress(const std::vector<QMBCHqDataBuffer>& pieces) {
    // The list must hold at least one piece, which InitPath checks first. "hostA|hostB&hostC"
    // arrives as two pieces and gives "hostA"; without a "|" the whole piece is taken.
    std::string_view first = QMBBufferText(pieces.front());
    first = first.substr(0, first.find('|'));
    QMBCHqDataBuffer address;
    address.CopyData(first.data(), static_cast<std::int32_t>(first.size()));
    return address;
}

void replaceEscapedLineBreaks(QMBCHqDataBuffer& text) { text.Replace(kEscapedLineBreak, "\r\n"); }

// "94&99&" and "94" both give 2; "&94" gives 0, which matchesPrefixList takes as accepting every
// non-empty code.
std::int32_t firstPrefixLength(const QMBCHqDataBuffer& list) {
    const std::int32_t at = list.Find("&");
    return at >= 0 ? at : list.GetLength();
}

// Whether the code begins with one of the list's "&" pieces (nCount being
// the length of the first piece).
int matchesPrefixList(std::string_view code, const QMBCHqDataBuffer& list, std::int32_t nCount) {
    // Tested before the empty list, so an empty code is refused even where the list accepts
    // everything else.
    if (code.empty()) return 0;
    const std::string_view prefixes = QMBBufferText(list);
    if (prefixes.empty()) return 1;
    if (nCount <= 0 || nCount >= kMaxPrefixLength) return 1;
    // The first piece sets the minimum length for all: against "600&51" the code "51" is refused
    // here, before the second piece is compared.
    if (code.size() < static_cast<std::size_t>(nCount)) return 0;
    std::size_t start = 0;
    // With "94&99&" and code "990001", "94" fails, start moves to 3 and "99" matches. The last
    // round sees the empty text after the final "&", which must be skipped because an empty prefix
    // would match any code. When no "&" is left, end becomes the list size and the next start ends
    // the loop.
    while (start <= prefixes.size()) {
        const std::size_t end = std::min(prefixes.find('&', start), prefixes.size());
        const std::string_view prefix = prefixes.substr(start, end - start);
        if (!prefix.empty() && code.substr(0, prefix.size()) == prefix) return 1;
        start = end + 1;
    }
    return 0;
}

}  // namespace

// The manager is made at once because the lookups dereference m_pProfile unchecked and can be
// called before InitPath.
QMBCSystermConfig::QMBCSystermConfig() : m_pProfile(std::make_unique<QMBCProfileManager>()) {}

QMBCSystermConfig::~QMBCSystermConfig() = default;

// The members keep their values; the next InitPath overwrites them.
void QMBCSystermConfig::ResetLoadedFlag() { g_bConfigLoaded = false; }

// Object and flag go together: with the flag still set, a new object's InitPath would return
// without loading.
void ResetSystermConfigGlobals() {
    g_pSystermConfig.reset();
    g_bConfigLoaded = false;
}

QMBCHqDataBuffer QMBCSystermConfig::GetSysCFGInfo(const char* szSection, const char* szItem,
                                                  const char* szValue) {
    // The cast selects the text overload, since a bare nullptr fits both pointer types. With no
    // default, an empty result means either a missing key or an empty value, which the entry map
    // below tells apart.
    QMBCHqDataBuffer value =
        m_pProfile->GetFileString(szSection, szItem, static_cast<const char*>(nullptr));
    if (!value.IsEmpty() || !szItem) return value;
    // The reader gives empty values as missing; an empty value still counts.
    QMBCOrvMapPtrToPtr<QMBCHqDataBuffer> entries;
    m_pProfile->ReadEntryArray(szSection, nullptr, &entries);
    // The map's keys are upper-cased, so the item must be too. "HiddenMarket=" in the file gives
    // an empty text here, while an absent key falls through to szValue.
    if (entries.Lookup(QMBUpperAscii(szItem).c_str())) return QMBCHqDataBuffer();
    return QMBCHqDataBuffer(szValue);
}

void QMBCSystermConfig::GetSysCFGInfo(const char* szSection, const char* szItem,
                                      const char* szValue, std::int32_t& refValue) {
    const QMBCHqDataBuffer value = GetSysCFGInfo(szSection, szItem, szValue);
    if (value.IsEmpty()) return;
    const char* text = value.data();
    // Only a leading "0x" selects hexadecimal: "010" is decimal 10, and "0xFFFFFFFF" becomes -1 in
    // the signed result. A text without digits stores 0 instead of keeping the old value.
    if (text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        refValue = static_cast<std::int32_t>(std::strtoul(text + 2, nullptr, 16));
    } else {
        refValue = static_cast<std::int32_t>(std::strtol(text, nullptr, 10));
    }
}

void QMBCSystermConfig::GetSysCFGInfo(const char* szSection, const char* szItem,
                                      const char* szValue, std::int32_t& refValue,
                                      std::int32_t defValue) {
    // Must come first, because the call below leaves refValue alone when it finds nothing. For a
    // missing key a non-empty szValue is still parsed and wins over defValue.
    refValue = defValue;
    GetSysCFGInfo(szSection, szItem, szValue, refValue);
}

QMBCHqDataBuffer QMBCSystermConfig::ReadText(const char* szSection, const char* szItem,
                                             const char* szDefault) {
    return GetSysCFGInfo(szSection, szItem, szDefault);
}

// Reads decimal only, so "0x10" gives 0; hexadecimal values need the GetSysCFGInfo overloads.
std::int32_t QMBCSystermConfig::ReadInt(const char* szSection, const char* szItem,
                                        std::int32_t nDefault) {
    return m_pProfile->GetInt(szSection, szItem, nDefault);
}

void QMBCSystermConfig::LoadOtherInfo() {}

void QMBCSystermConfig::InitPath(const QMBCHqDataBuffer* strPath) {
    // An empty path returns before the flag is set and so does not use up the single load.
    if (!strPath || strPath->IsEmpty() || g_bConfigLoaded) return;
    g_bConfigLoaded = true;
    // A manager keeps the lines it has read, so a new one is needed to be sure that the lines come
    // from this path.
    m_pProfile = std::make_unique<QMBCProfileManager>();
    m_pProfile->SetFileName(strPath->data());
    m_pProfile->ReadIniFile();

    m_strMainTitle = ReadText(kSystemSection, "MainTitle", kFirmName);
    m_strCompanyName = ReadText(kSystemSection, "CompanyName", kFirmName);
    m_strSystemVer = ReadText(kSystemSection, "SystemVer", kDefaultSystemVer);
    if (m_strSystemVer.IsEmpty()) m_strSystemVer.CopyStr(kDefaultSystemVer);

    // From here to the HZS list the values are fixed, not read from the file; setting them again
    // gives a reload the same start.
    m_clNineCellBG = kNineCellBackground;
    m_cLimitPasswordMax = kPasswordLength;
    m_cLimitPasswordMin = kPasswordLength;
    m_nDownLoadUserStock = 1;
    m_nFundGetAccountInfo = 1;
    m_sFrom.CopyStr(kClientTag);
    m_bJYLoadMaskCode = 0;
    m_bEncryptAccount = m_bUserEncryptLogin = m_bAddJYAccount = m_bShowDuty = 0;
    m_bJYNeedCountType = m_bAddLoginJY = m_bNoCommPass = m_bNewJYLogin = 0;
    m_nMuliUserStock = 0;
    m_nFreeHQ = 0;
    m_cBandCardType = 0;
    m_nShowHZS = 0;
    m_nDefHZS = 0;
    m_strAboutSoftName.Free();
    m_sHZSList.Free();

    m_bJYHandleInput = toByte(ReadInt(kSystemSection, "JYHandleInput", 0));
    m_nApplyCode = ReadInt(kSystemSection, "ApplyCode", 0);
    m_cJiZhongJY = toByte(ReadInt(kSystemSection, "JiZhongJY", 0));
    m_sYYBCode = ReadText(kSystemSection, "YYBCode", kDefaultYYBCode);
    m_nInquireBeg = toByte(ReadInt(kSystemSection, "InquireBeg", 1));
    m_nInquireEnd = toByte(ReadInt(kSystemSection, "InquireEnd", 1));
    // Begin is never left below end: 1 and 3 become 3 and 3.
    if (m_nInquireBeg < m_nInquireEnd) m_nInquireBeg = m_nInquireEnd;
    m_cStockPHDays = toByte(ReadInt(kSystemSection, "StockPHDays", kDefaultStockPHDays));
    // Zero is kept. A setting of 200 has already wrapped to -56 and so also ends up as 5.
    if (m_cStockPHDays < 0) m_cStockPHDays = kDefaultStockPHDays;
    m_nWTPWModifyList = toByte(ReadInt(kSystemSection, "WTPWModifyList", 1));

    const bool saveFileList = ChooseServerList();

    m_strDefZXURL = ReadText(kSystemSection, "DefZXURL", "");
    m_nJYServerPort = ReadInt(kSystemSection, "JYServerPort", kBuiltInTradePort);
    m_nHQServerPort = ReadInt(kSystemSection, "HQServerPort", kBuiltInQuotePort);
    m_nZXServerPort = ReadInt(kSystemSection, "ZXServerPort", kBuiltInTradePort);

    std::vector<QMBCHqDataBuffer> addresses;
    if (QMBAnalyzeStr2(&m_strDefURLSTR, "&", addresses, true) > 0) {
        // The full list has to be saved before the next statement replaces it with its first
        // address.
        if (saveFileList) QMBServerListDeal::SaveConnectList(0, &m_strDefURLSTR);
        m_strDefURLSTR = firstAddress(addresses);
    }
    // Placed after the cut, so the information server inherits a single host and not the whole
    // list.
    if (m_strDefZXURL.IsEmpty()) m_strDefZXURL = m_strDefURLSTR;
    // Covers a port given as 0 or less; a missing key already has the built-in port.
    // "ZXServerPort=0" with "JYServerPort=9000" gives 9000.
    if (m_nZXServerPort < 1) m_nZXServerPort = m_nJYServerPort;

    if (QMBCommLink* link = GetCommLink()) {
        link->ServerFromSettings(QMBServer::Quote, m_strDefURLSTR, m_nHQServerPort);
        link->ServerFromSettings(QMBServer::Trade, m_strDefURLSTR, m_nJYServerPort);
        link->ServerFromSettings(QMBServer::Info, m_strDefZXURL, m_nZXServerPort);
    }
    InstallTradeCipherKey();

    const QMBCHqDataBuffer phones = ReadText(kSystemSection, "PhoneList", kDefaultPhoneList);
    m_pPhoneArray.clear();
    QMBAnalyzeStr2(&phones, "&", m_pPhoneArray, true);
    m_strMobileWebSite = ReadText(kSystemSection, "MobileWebSite", "");

    m_strAboutCopyright = ReadText(kSystemSection, "AboutCopyright", kDefaultAboutCopyright);
    // Marks are replaced before the line breaks, so escaped breaks inside a version text from the
    // file are converted as well.
    m_strAboutCopyright.Replace(kSystemVerMark, m_strSystemVer.data());
    m_strAboutCopyright.Replace(kServerMark, kServerVersion);
    m_strAboutCopyright.Replace(kInnerVerMark, kInnerVersion);
    replaceEscapedLineBreaks(m_strAboutCopyright);
    m_bOpenAutoRegist = toByte(ReadInt(kSystemSection, "OpenAutoRegist", 0));
    if (QMBCommLink* link = GetCommLink()) link->OpenAutoRegistRead(m_bOpenAutoRegist);
    m_sFrom.CopyStr(kClientTag);
    m_strRegistTips = ReadText(kSystemSection, "RegistTips", kDefaultRegistTips);
    replaceEscapedLineBreaks(m_strRegistTips);
    m_strRegistHelp = ReadText(kSystemSection, "RegistHelp", kDefaultRegistHelp);
    m_strRegistHelp.Replace(kInnerVerMark, kInnerVersion);
    replaceEscapedLineBreaks(m_strRegistHelp);

    m_strFundGSDM = ReadText(kSystemSection, "FundGSDM", kDefaultFundGSDM);
    m_nOpenReportSplit = ReadInt(kSystemSection, "ReportSplit", 1);
    m_strFundJJDM = ReadText(kSystemSection, "FundJJDM", kDefaultFundJJDM);
    // These lengths belong to the lists above; whoever changes a list must recompute its length,
    // or the prefix checks use the wrong minimum.
    m_nFundGSDMCount = firstPrefixLength(m_strFundGSDM);
    m_nFundJJDMCount = firstPrefixLength(m_strFundJJDM);
    m_strQHYYBCode = ReadText(kSystemSection, "QHYYBCode", "0");
    m_strGGYYBCode = ReadText(kSystemSection, "GGYYBCode", "0");
    m_strRZRQYYBCode = ReadText(kSystemSection, "RZRQYYBCode", "0");
    m_bReportShowBG = toByte(ReadInt(kSystemSection, "ReportShowBG", 0));
    m_bReturnQueryStock = toByte(ReadInt(kSystemSection, "ReturnQueryStock", 0));
    m_bDonotNeedRegist = toByte(ReadInt(kSystemSection, "DonotNeedRegist", 0));
    m_bSearchToTrade = toByte(ReadInt(kSystemSection, "SearchToTrade", 1));
    m_bOpenChangeServerAdd = toByte(ReadInt(kSystemSection, "OpenChangeServerAdd", 0));
    m_bLockScreenTradeOut = toByte(ReadInt(kSystemSection, "LockScreenTradeOut", 0));
    m_bOpenCommTest = toByte(ReadInt(kSystemSection, "OpenCommTest", 0));

    m_ayInitMarket = ReadMarketList("InitMarket", kDefaultInitMarket);
    m_bOpenNetSearch = toByte(ReadInt(kMarketSection, "OpenNetSearch", 0));
    m_ayNetSearchMarket = ReadMarketList("NetSearchMarket", kDefaultNetSearchMarket);
    m_ayLocalSearchMarket = ReadMarketList("LocalSearchMarket", kDefaultLocalSearchMarket);
    m_strHiddenMarket = ReadText(kMarketSection, "HiddenMarket", "");
    ReadUnionMarket();
}

// An empty key or an absent link changes nothing. A refused key is only logged, without its text,
// and loading goes on.
void QMBCSystermConfig::InstallTradeCipherKey() {
    const QMBCHqDataBuffer key = ReadText(kSystemSection, "TradeCipherKey", "");
    QMBCommLink* link = GetCommLink();
    if (key.IsEmpty() || !link) return;
    if (!link->TradeCipherKeyRead(QMBBufferText(key)))
        QMBCMacFilePath::WriteLog("TradeCipherKey is not eight characters: not installed");
}

// A stored flag that is empty or differs from the file's ForceSave text, ignoring case, makes the
// file's list replace the saved one. Changing that text in a shipped file therefore overrides
// lists saved on devices.
bool QMBCSystermConfig::ChooseServerList() {
    const QMBCHqDataBuffer forceSave = ReadText(kSystemSection, "ForceSave", kDefaultForceSave);
    QMBCHqDataBuffer storedFlag;
    QMBServerListDeal::GetForceSaveListFlag(&storedFlag);
    bool forced = false;
    if (storedFlag.IsEmpty() || !QMBEqualNoCaseAscii(QMBBufferText(storedFlag), QMBBufferText(forceSave))) {
        // Recorded now so that the next start finds equal flags and can use the saved list again.
        QMBServerListDeal::SetForceSaveListFlag(&forceSave);
        forced = true;
    }
    const std::optional<std::string> saved = QMBServerListDeal::GetAllIpList();
    if (saved && !forced) {
        m_strDefURLSTR.CopyStr(saved->c_str());
    } else {
        m_strDefURLSTR = ReadText(kSystemSection, "DefURLSTR", "");
    }
    return !saved || forced;
}

std::vector<std::string> QMBCSystermConfig::ReadMarketList(const char* szItem,
                                                           const char* szDefault) {
    std::vector<std::string> markets;
    const QMBCHqDataBuffer value = ReadText(kMarketSection, szItem, szDefault);
    // A key present but empty means no markets; the default applies only when the key is missing.
    if (value.IsEmpty()) return markets;
    std::vector<QMBCHqDataBuffer> pieces;
    QMBAnalyzeStr2(&value, "|", pieces, true);
    for (const QMBCHqDataBuffer& piece : pieces) {
        if (piece.IsEmpty()) continue;
        // Base 16 takes "0x1100" and "1100" alike, both giving "4352"; the cast keeps the low 16
        // bits.
        const auto type = static_cast<std::uint16_t>(std::strtoul(piece.data(), nullptr, 16));
        markets.push_back(std::to_string(type));
    }
    return markets;
}

void QMBCSystermConfig::ReadUnionMarket() {
    // Entries are appended below, so a reload would otherwise double them.
    m_ayUnionMarket.clear();
    const QMBCHqDataBuffer value = ReadText(kMarketSection, "UnionMarket", "");
    std::vector<QMBCHqDataBuffer> entries;
    QMBAnalyzeStr2(&value, "|", entries, true);
    for (const QMBCHqDataBuffer& entry : entries) {
        if (entry.IsEmpty()) continue;
        std::vector<QMBCHqDataBuffer> parts;
        // An entry is a hexadecimal type, "&" and a caption. Entries with fewer than two parts are
        // dropped, further parts are ignored, and an empty type counts as 0.
        if (QMBAnalyzeStr2(&entry, "&", parts, true) < 2) continue;
        const std::uint32_t type =
            parts[0].IsEmpty() ? 0 : static_cast<std::uint32_t>(std::strtoul(parts[0].data(), nullptr, 16));
        const std::string caption = parts[1].GetNsString().value_or(std::string());
        m_ayUnionMarket.push_back(std::make_shared<QMBTMenuViewData>(0, type, caption));
    }
}

int QMBCSystermConfig::IsFundCode(const char* szCode) const {
    // The null test is required because a string_view cannot be built from a null pointer.
    return szCode ? matchesPrefixList(szCode, m_strFundJJDM, m_nFundJJDMCount) : 0;
}

int QMBCSystermConfig::IsFundCodeEx(const std::optional<std::string>& nsCode) const {
    return nsCode ? IsFundCode(nsCode->c_str()) : 0;
}

int QMBCSystermConfig::IsFundCompany(const char* szCode) const {
    // With the default lists "990001" gives 1 here but 0 from IsFundCode, whose list has only
    // "94".
    return szCode ? matchesPrefixList(szCode, m_strFundGSDM, m_nFundGSDMCount) : 0;
}

int QMBCSystermConfig::IsFundCompanyEx(const std::optional<std::string>& nsCode) const {
    return nsCode ? IsFundCompany(nsCode->c_str()) : 0;
}
