#pragma once
// The settings the firm ships in the bundle's "QMBSystermSetting.ini": server
// addresses and ports, about and registration texts, branch-office codes,
// fund-code prefixes, behaviour switches and the market lists of the code
// tables. Read once per process at start-up; nothing writes the file. Loading
// also decides which server list the client starts with (the file's or the
// one saved on the device) and sets the ports and current hosts of the
// connection managers.
#include "core/QMBCHqDataBuffer.h"
#include "core/QMBCProfileManager.h"
#include "core/QMBTMenuViewData.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QMBCSystermConfig {
public:
    // Empty texts, zero ports, counts and switches, and a profile manager
    // of its own.
    QMBCSystermConfig();
    ~QMBCSystermConfig();
    QMBCSystermConfig(const QMBCSystermConfig&) = delete;
    QMBCSystermConfig& operator=(const QMBCSystermConfig&) = delete;

    // Loads the settings file at strPath, once per process: a missing or
    // empty path, or a second call, does nothing. A missing file leaves
    // every setting at its default. Also sets the ports and current hosts of
    // the connection managers, the request header's OpenAutoRegist mode and
    // the trade cipher key ("TradeCipherKey").
    void InitPath(const QMBCHqDataBuffer* strPath);
    // Nothing further to load.
    void LoadOtherInfo();

    // Any key of the settings file: the value, the default when the key is
    // missing (an empty value gives an empty text).
    QMBCHqDataBuffer GetSysCFGInfo(const char* szSection, const char* szItem,
                                   const char* szValue);
    // The value as an integer into refValue: "0x"/"0X" starts a hexadecimal
    // value, anything else is decimal; a missing or empty value leaves
    // refValue unchanged.
    void GetSysCFGInfo(const char* szSection, const char* szItem, const char* szValue,
                       std::int32_t& refValue);
    // The same, refValue first set to defValue.
    void GetSysCFGInfo(const char* szSection, const char* szItem, const char* szValue,
                       std::int32_t& refValue, std::int32_t defValue);

    // 1 when the code begins with one of the "&"-separated prefixes of
    // m_strFundJJDM (m_strFundGSDM for the company forms). An empty or
    // missing code gives 0; an empty prefix list, or a first prefix that is
    // empty or 64 characters or longer, accepts every code; a code shorter
    // than the first prefix gives 0.
    int IsFundCode(const char* szCode) const;
    int IsFundCodeEx(const std::optional<std::string>& nsCode) const;
    int IsFundCompany(const char* szCode) const;
    int IsFundCompanyEx(const std::optional<std::string>& nsCode) const;

    // Test support: forgets that the settings were loaded in this process.
    static void ResetLoadedFlag();

    QMBCHqDataBuffer m_strMainTitle;
    QMBCHqDataBuffer m_strCompanyName;
    QMBCHqDataBuffer m_strSystemVer;
    std::uint32_t m_clNineCellBG = 0;  // 0x00RRGGBB
    std::int8_t m_bEncryptAccount = 0;
    std::int8_t m_bUserEncryptLogin = 0;
    std::int8_t m_bAddJYAccount = 0;
    std::int8_t m_bShowDuty = 0;
    std::int8_t m_bJYLoadMaskCode = 0;
    std::int8_t m_bJYHandleInput = 0;
    std::int8_t m_bJYNeedCountType = 0;
    std::int8_t m_bAddLoginJY = 0;
    std::int8_t m_bNoCommPass = 0;
    std::int8_t m_bNewJYLogin = 0;
    std::int8_t m_cLimitPasswordMax = 0;
    std::int8_t m_cLimitPasswordMin = 0;
    std::int8_t m_nDownLoadUserStock = 0;
    std::int8_t m_nMuliUserStock = 0;
    std::int32_t m_nApplyCode = 0;
    std::int32_t m_nFreeHQ = 0;
    std::int8_t m_cJiZhongJY = 0;
    QMBCHqDataBuffer m_sYYBCode;
    QMBCHqDataBuffer m_strGGYYBCode;
    std::int8_t m_nInquireBeg = 0;
    std::int8_t m_nInquireEnd = 0;
    std::int8_t m_cStockPHDays = 0;
    std::int8_t m_nWTPWModifyList = 0;
    // The first trade and quote address after loading; m_strDefZXURL the
    // information address.
    QMBCHqDataBuffer m_strDefURLSTR;
    QMBCHqDataBuffer m_strDefZXURL;
    std::int32_t m_nJYServerPort = 0;
    std::int32_t m_nHQServerPort = 0;
    std::int32_t m_nZXServerPort = 0;
    std::vector<QMBCHqDataBuffer> m_pPhoneArray;  // service telephone numbers
    QMBCHqDataBuffer m_strMobileWebSite;           // the firm's mobile web site
    QMBCHqDataBuffer m_strAboutSoftName;
    QMBCHqDataBuffer m_strAboutCopyright;
    std::int8_t m_nFundGetAccountInfo = 0;
    std::int8_t m_nShowHZS = 0;
    QMBCHqDataBuffer m_sHZSList;
    QMBCHqDataBuffer m_sFrom;
    std::int32_t m_nDefHZS = 0;
    std::int8_t m_bOpenAutoRegist = 0;  // 0, 1 or 2
    QMBCHqDataBuffer m_strRegistTips;
    QMBCHqDataBuffer m_strRegistHelp;
    QMBCHqDataBuffer m_strFundGSDM;
    std::int32_t m_nFundGSDMCount = 0;  // length of the first prefix
    std::int32_t m_nOpenReportSplit = 0;
    QMBCHqDataBuffer m_strFundJJDM;
    std::int32_t m_nFundJJDMCount = 0;
    QMBCHqDataBuffer m_strQHYYBCode;
    QMBCHqDataBuffer m_strRZRQYYBCode;
    std::int8_t m_bReportShowBG = 0;
    std::int8_t m_bReturnQueryStock = 0;  // 0, 1 or 2
    std::int8_t m_bDonotNeedRegist = 0;
    std::int8_t m_bSearchToTrade = 0;  // 0, 1 or 2
    std::int8_t m_bOpenChangeServerAdd = 0;
    std::int8_t m_bLockScreenTradeOut = 0;
    // The service centre lists the communication test page (a diagnostic
    // page that sends raw requests): key "OpenCommTest", off by default.
    std::int8_t m_bOpenCommTest = 0;
    std::vector<std::string> m_ayInitMarket;  // market types as decimal texts
    std::int8_t m_bOpenNetSearch = 0;
    std::vector<std::string> m_ayNetSearchMarket;
    std::vector<std::string> m_ayLocalSearchMarket;
    std::vector<std::shared_ptr<QMBTMenuViewData>> m_ayUnionMarket;
    std::unique_ptr<QMBCProfileManager> m_pProfile;  // over the settings file
    std::int8_t m_cBandCardType = 0;
    QMBCHqDataBuffer m_strHiddenMarket;

private:
    // A text key: the default only when the key is missing.
    QMBCHqDataBuffer ReadText(const char* szSection, const char* szItem, const char* szDefault);
    // An integer key: the default when the key is missing or empty.
    std::int32_t ReadInt(const char* szSection, const char* szItem, std::int32_t nDefault);
    // The decimal market types of a "|" list of hexadecimal values.
    std::vector<std::string> ReadMarketList(const char* szItem, const char* szDefault);
    void ReadUnionMarket();
    // The trade cipher key shared with the servers ("TradeCipherKey" of
    // "SystemSetting"), installed for the trade and information sessions.
    void InstallTradeCipherKey();
    // Chooses between the settings file's and the saved server list and
    // sets m_strDefURLSTR to the chosen list; true when the file's list is
    // the one to save.
    bool ChooseServerList();
};

// The configuration of the process; made and loaded first at start-up.
extern std::unique_ptr<QMBCSystermConfig> g_pSystermConfig;

// No configuration, and the settings not yet loaded, as in a new process.
void ResetSystermConfigGlobals();
