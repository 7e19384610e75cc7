#pragma once
// Server lists and the choice of server; the login state, the remembered
// accounts and the system configuration file "Systerm.cfg".
//
// The one instance, g_pServerInfo, holds the current server list in two
// tiers and the record of addresses handed out by the cyclic pick. The class
// operations read and write the keys of section "Systerm" of "Systerm.cfg"
// (in the data folder's "Config/"), each through a fresh reader of the file,
// so every change is on disk when the operation returns; they also keep the
// process-wide login bits and login lists.
//
// No password is ever written to a file: the system-login password, the
// remembered login password and the communication-password list live in the
// platform's credential store only.
#include "core/QMBCHqDataBuffer.h"
#include "core/QMBLoginSession.h"
#include "core/QMBYybInfo.h"
#include "platform/CredentialStore.h"
#include "platform/Plist.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Login-state bits of g_nJYLoginFlag.
inline constexpr std::int32_t JY_LOGIN_STOCK = 1;
inline constexpr std::int32_t JY_LOGIN_FUTURES = 4;
inline constexpr std::int32_t JY_LOGIN_HK = 8;
inline constexpr std::int32_t JY_LOGIN_MARGIN = 16;
// Logged in to the service by system login, phone activation or as a guest.
inline constexpr std::int32_t JY_LOGIN_SYSTEM = 0x10000;
inline constexpr std::int32_t JY_LOGIN_ALL = 0x1001F;

// Connection-mask bit of the information connection; any bit of
// JY_LOGIN_ALL stands for the trade and quote connections.
inline constexpr std::int32_t JY_CONNECT_ZX = 0x1000;

// Posted whenever a login bit is set or cleared (a login made, ended or made
// anew), with the changed bits (std::int32_t) as its object.
inline constexpr char kTradeLoginChangedNotification[] = "QMBTradeLoginChanged";

// The section of "Systerm.cfg" that holds every key.
inline constexpr char szSysSection[] = "Systerm";

class QMBServerListDeal {
public:
    // The fixed-choice file in the Documents folder.
    static constexpr const char* kAddrPortFileName = "ipDkData.plist";
    // Credential store entries.
    static constexpr const char* kSysLoginPasswordEntry = "SysAccountPW";
    static constexpr const char* kLoginPasswordEntry = "LoginPWD";
    static constexpr const char* kComPassWordListEntry = "ComPassWordList";

    // Two empty tiers, nothing handed out, no cached fixed choice, both
    // launch states unread (-1).
    QMBServerListDeal() = default;

    // ---- Server list (instance operations) ----
    // 1 when either tier holds an address.
    int HaveAddress() const;
    // The number of addresses of both tiers.
    int GetListCount() const;
    // Copies a non-empty text.
    void SetDefault(const QMBCHqDataBuffer* strDefault);
    // Empties both tiers and the pick record, then fills the tiers from a
    // server list text: first tier "|" second tier, each an "&" list; pieces
    // after a second "|" are ignored.
    void DealServerList(const QMBCHqDataBuffer* strList);
    // Hands out the next address of the cycle (first tier in order, then the
    // second, then again from the start) into m_strCurrent and strOut; 0
    // when both tiers are empty.
    int GetNextAddress(QMBCHqDataBuffer* strOut);

    // ---- Fixed choice, "ipDkData.plist" (instance operations) ----
    // 1 when the file's content is cached or can be read; a missing or
    // unreadable file is replaced by the default one first. bReload forgets
    // the cached content first.
    int GetAddrPListData(bool bReload);
    // Copies the keys "IPData", "DKData", "IndexSelect" and "OpenSelect"
    // that dict holds into the content and writes the whole file; 0 when the
    // content is not available, dict holds none of them, or the write fails.
    int SetAddrPListData(const platform::PlistValue& dict);
    // SetAddrPListData with the arrays given (none leaves a key as it was).
    int SetAddrPortListByPlist(const std::optional<std::vector<std::string>>& ayAddr,
                               const std::optional<std::vector<std::string>>& ayPort);
    int SetSelectListByPlist(const std::optional<std::vector<std::string>>& aySelect,
                             const std::optional<std::vector<std::string>>& ayOpen);
    // "IPData" merged with the first and then the second tier; none when the
    // file content is not available.
    std::optional<std::vector<std::string>> GetAddrListByPlist();
    // "DKData" merged with the configured trade, quote and (when it differs
    // from the quote port) information ports.
    std::optional<std::vector<std::string>> GetPortListByPlist();
    std::optional<std::vector<std::string>> GetSelectListByPlist();
    std::optional<std::vector<std::string>> GetOpenTyleListByPlist();
    // The merged lists; with bForce, or when the list is missing or empty,
    // the configured addresses (ports) are stored as "IPData" ("DKData")
    // first.
    std::optional<std::vector<std::string>> InitDefaultAddr(bool bForce);
    std::optional<std::vector<std::string>> InitDefaultPort(bool bForce);

    // ---- Launch speed test (instance operations) ----
    // Cached after the first read; 1 when absent or empty.
    std::int32_t GetLaunchTestState();
    std::int32_t GetAutoUsedIPState();
    // Write the value (true once written); a negative value writes the
    // current state instead.
    // The cache follows only m_nLaunchTest / m_nAutoUsedIP.
    bool SetLaunchTestState(std::int32_t nState);
    bool SetAutoUsedIPState(std::int32_t nState);

    // Every operation below that writes "Systerm.cfg", a property list or
    // the credential store answers whether the value was kept: a setter
    // gives false when the write failed (the old value stays).

    // ---- Server list keys (class operations) ----
    // Loads "JYList" into the tiers of g_pServerInfo; the address count (0
    // without g_pServerInfo). The mask is not read.
    static int GetConnectList(std::int32_t nMask);
    // Hands out the next address of g_pServerInfo (loading the tiers first
    // when empty) into strServer, makes it the current host of all three
    // connections and remembers it (SaveDefaultConnect). strServer is left
    // empty, and the hosts unchanged, when there is no address.
    static void GetConnectServer(std::int32_t nMask, QMBCHqDataBuffer* strServer);
    // JY_CONNECT_ZX: "DefaultZX"; any bit of JY_LOGIN_ALL: "DefaultJY".
    static bool SaveDefaultConnect(std::int32_t nMask, const QMBCHqDataBuffer* strServer);
    // Reads the remembered address into strServer and, when not empty, into
    // the current host(s) of the connection(s) of the mask.
    static void GetDefaultConnect(std::int32_t nMask, QMBCHqDataBuffer* strServer);
    // Saves "JYList", rebuilds the tiers of g_pServerInfo and clears
    // "DefaultJY" unless the list contains it.
    static bool SaveConnectList(std::int32_t nType, const QMBCHqDataBuffer* strList);
    // Saves "JYDuanKouList" and clears "DefaultDK" unless the list contains
    // it. No port list is kept in memory.
    static bool SaveDuanKouList(std::int32_t nType, const QMBCHqDataBuffer* strList);
    // The count of the in-memory port list, which the client does not keep: 0.
    static int GetDuanKouList(std::int32_t nMask);
    // "JYList"; none when empty.
    static std::optional<std::string> GetAllIpList();
    // Writes "JYList" without rebuilding the tiers.
    static bool SetAllIpList(const std::optional<std::string>& nsList);
    // Every address of both tiers (loaded when g_pServerInfo has none);
    // none when there is no address.
    static std::optional<std::vector<std::string>> GetAllServerIPList();
    static std::int32_t GetForceServerIp();
    static bool SetForceServerIp(std::int32_t nForce);
    // The forced addresses; by default the first configured address.
    static std::string GetForceJYIp();
    static std::string GetForceHQIp();
    static bool SetForceJYIp(const std::optional<std::string>& nsIp);
    static bool SetForceHQIp(const std::optional<std::string>& nsIp);
    // The list token of the settings file last applied.
    static void GetForceSaveListFlag(QMBCHqDataBuffer* strFlag);
    static bool SetForceSaveListFlag(const QMBCHqDataBuffer* strFlag);

    // Writes the default "ipDkData.plist" (configured addresses and ports,
    // "OpenSelect" "0"), replacing the file.
    static bool initListServerConnect();
    // Loads g_nOpenSelect and the six fixed-choice indexes from the file
    // (writing the default file when it lacks addresses, ports or indexes)
    // and, when "OpenSelect" is "1", sets the three hosts and ports from
    // the chosen entries; an index outside its list counts as 0.
    static void initGlobalVarable();
    // The value under the key in that Documents property-list file; none
    // when missing.
    static std::optional<platform::PlistValue> GetIPArray(const std::string& fileName, const std::string& key);
    static std::optional<platform::PlistValue> GetDKArray(const std::string& fileName, const std::string& key);
    static std::optional<platform::PlistValue> GetIndexArray(const std::string& fileName, const std::string& key);
    static std::optional<platform::PlistValue> GetIndexDict(const std::string& fileName, const std::string& key);
    // The first array followed by the elements of the second that equal
    // none of the first's; a missing or empty array gives the other one.
    static std::optional<std::vector<std::string>> MargenArray(
        const std::optional<std::vector<std::string>>& ayFirst,
        const std::optional<std::vector<std::string>>& aySecond);
    static std::optional<std::vector<std::string>> MargenArray(
        const std::optional<std::vector<std::string>>& ayFirst,
        const std::vector<QMBCHqDataBuffer>* aySecond);
    // Position of the first element equal to the text; -1 when none.
    static int FindStringByArray(const std::optional<std::vector<std::string>>& ayList,
                                 const std::string& nsText);

    // ---- Start-up and shutdown ----
    // Clears the service record and the login bits and creates g_pServerInfo
    // (reading both launch states). The branch and account-kind lists belong
    // to the login screens (login/QMBVQPLManageAccount.h).
    static void InitAllState(std::int32_t nType);
    // Frees g_pServerInfo.
    static void ReleaseAllData();

    // ---- System-login account ----
    // nFlag 1 loads "SysAccount" and the stored password into the service
    // session record (the system account and check key), through the link
    // the connections install; anything else saves the record's two values
    // back. A password left in the file by an earlier version
    // ("SysAccountPW") moves to the credential store on load; the key leaves
    // the file as soon as the store holds a password (it stays while the
    // store refuses it). The credential store answers later, and so does
    // this: done gets 1; 0 without the link, when the stored password could
    // not be read, when a loaded value holds a line break (the record is then
    // left empty), or when saving could not write the file or the store
    // refused the password (a refused password is not kept anywhere).
    static void SaveAndLoadLogin(std::int32_t nFlag, std::int32_t nType, std::function<void(int)> done);

    // ---- Login state ----
    // nFlag 1 sets the bits of the mask, anything else clears them; clearing
    // exactly JY_LOGIN_STOCK also closes the trade connection.
    static void SetTradeLogState(std::int32_t nFlag, std::int32_t lLoginType);
    // The same without closing anything.
    static void SetGGTradeLogState(std::int32_t nFlag, std::int32_t lLoginType);
    // 1 when every bit of the mask is set (a zero mask gives 1).
    static int IsTradeLogin(std::int32_t lLoginType);
    // Moves on each time one of the mask's bits is set or cleared, and when
    // every login is reset: a value taken under one login differs from any
    // taken after that login ended, even when the same kind logged in again.
    static std::uint64_t TradeLoginSerial(std::int32_t lLoginType);
    // 1 when any bit of the mask is set.
    static int IsHaveTradeLogin(std::int32_t lLoginType);

    // ---- Remembered accounts ----
    // nFlag set: writes the non-empty accounts, each followed by "&" (a
    // single blank for none). Otherwise appends the remembered accounts to
    // ayList. The count of ayList afterwards; -1 when it is none or the file
    // could not be written.
    static int SaveAddLoadJYAccountList(std::int32_t nFlag, std::vector<QMBCHqDataBuffer>* ayList);
    static int SaveAddLoadQHAccountList(std::int32_t nFlag, std::vector<QMBCHqDataBuffer>* ayList);
    static int SaveAddLoadRZRQAccountList(std::int32_t nFlag, std::vector<QMBCHqDataBuffer>* ayList);
    static int SaveAddSaveAccountModeList(std::int32_t nFlag, std::vector<QMBCHqDataBuffer>* ayList);
    static int SaveAddUseDtPassWDList(std::int32_t nFlag, std::vector<QMBCHqDataBuffer>* ayList);
    // The same for the communication passwords, kept in the credential
    // store. Passwords may hold "&", so they are kept each followed by a
    // zero byte there. The store answers later: done gets the count and the
    // list (with the loaded passwords appended), or -1 and the list as given
    // when the store could not be read or refused the change.
    using ComPassWDListDone = std::function<void(int nCount, std::vector<QMBCHqDataBuffer> ayList)>;
    static void SaveAddLoadComPassWDList(std::int32_t nFlag, std::vector<QMBCHqDataBuffer> ayList,
                                         ComPassWDListDone done);
    // nFlag 1 reads the remembered account of the login type into
    // strAccount, anything else writes it: "AccountQH" for 4, "AccountRZRQ"
    // for 16, "AccountHK" for every other type. Returns 1; 0 when writing
    // failed.
    static int SaveAndLoadLoginAccount(std::int32_t nFlag, std::int32_t nType,
                                       QMBCHqDataBuffer* strAccount);
    // nFlag set saves a complete record (all five texts) as "a|b|c|d|e|";
    // an incomplete one leaves the stored text. nFlag clear loads it: the
    // non-empty pieces replace their fields. "FuturesYYBInfo" for login type
    // 4, "RZRQYYBInfo" for 16, "YybInfo" otherwise (type 1 without login).
    // Returns 1; 0 when writing failed (saving or removing).
    static int SaveAndLoadYYBInfo(std::int32_t nFlag, QMBYybInfo* strYYBInfo, std::int32_t login);
    static int SaveAndLoadYYBInfo(std::int32_t nFlag, QMBYybInfo* strYYBInfo);
    static int RemoveYYBInfo(std::int32_t nType, std::int32_t login);
    static int RemoveYYBInfo(std::int32_t nType);
    // nFlag set joins the record into tmpStr; clear splits tmpStr into it.
    static int CombinationOrAnalyzeYybInfo(std::int32_t nFlag, QMBCHqDataBuffer* tmpStr,
                                           QMBYybInfo* yybInfo);

    // Account property lists in Documents. The getters give the file's
    // dictionary (none when missing or empty); the setters write the
    // collection and return 1, or 0 for none or an empty one.
    static std::optional<platform::PlistValue> GetRecentAccounts();
    static int SetRecentAccounts(const std::optional<platform::PlistValue>& data);
    static std::optional<platform::PlistValue> GetJYAccounts();
    static int SetJYAccounts(const std::optional<platform::PlistValue>& data);
    static std::optional<platform::PlistValue> GetMoreAccounts();
    static int SetMoreAccounts(const std::optional<platform::PlistValue>& data);
    static std::optional<platform::PlistValue> GetAddressPlace();
    static int SetAddressPlace(const std::optional<platform::PlistValue>& data);
    static std::optional<platform::PlistValue> GetGGAccounts();
    static int SetGGAccounts(const std::optional<platform::PlistValue>& data);
    static std::optional<platform::PlistValue> GetReturnAccounts();
    static int SetReturnAccounts(const std::optional<platform::PlistValue>& data);

    // ---- Other keys of "Systerm.cfg" ----
    static bool SetLoginState(std::int32_t nState);
    static std::int32_t GetLoginState();
    // nFlag set writes nState and returns it; else returns "LoginState".
    static std::int32_t SaveAndLoadLoginState(std::int32_t nFlag, std::int32_t nState);
    static bool SetFirstLogin(std::int32_t nValue);
    static std::int32_t GetFirstLogin();
    static bool SetJYLoginType(std::int32_t nValue);
    static std::int32_t GetJYLoginType();
    static bool SetMainView(std::int32_t nValue);
    static std::int32_t GetMainView();  // 1 by default
    // Text keys: none when empty; setting none does nothing.
    static bool SetMRJYAccount(const std::optional<std::string>& nsAccount);
    static std::optional<std::string> GetMRJYAccount();
    static bool SetChooseJYAccount(const std::optional<std::string>& nsAccount);
    static std::optional<std::string> GetChooseJYAccount();
    static bool SetGGJYAccount(const std::optional<std::string>& nsAccount);
    static std::optional<std::string> GetGGJYAccount();
    static bool SetSaveAccount(std::int32_t nValue);
    static std::int32_t GetSaveAccount();
    static bool SetUseDtPasswd(std::int32_t nValue);
    static std::int32_t GetUseDtPasswd();
    static bool SetSaveSysLoginPW(std::int32_t nValue);
    static std::int32_t GetSaveSysLoginPW();

    // ---- Stored passwords (credential store) ----
    // The store answers on a later turn of the run loop; a failure reaches
    // done (ok false).
    static void GetLoginPWD(std::function<void(platform::CredentialRead)> done);
    // None or an empty text removes the password.
    static void SetLoginPWD(const std::optional<std::string>& nsPassword, std::function<void(bool)> done = {});
    static void RemovePWD(std::function<void(bool)> done = {});

    // ---- Keys of any section of "Systerm.cfg" ----
    // The stored value; none when the key is missing (an empty value is
    // there, and empty).
    static std::optional<QMBCHqDataBuffer> GetSystermValue(const char* szSection, const char* szKey);
    // Writes the value; false when it could not be written or is refused.
    static bool SetSystermValue(const char* szSection, const char* szKey, std::string_view value);

    // ---- Per-day refresh counter ----
    // "RefashDate" when "StoreDate" is today (local "yyyy-MM-dd" on the run
    // loop's wall clock) or missing; else 0.
    static std::int32_t GetCount();
    // Stores today as "StoreDate", then the counter.
    static bool SetCount(std::int32_t nCount);
    static bool SetStoreDate(const std::optional<std::string>& nsDate);
    static std::optional<std::string> GetStoreDate();

    // nCount random decimal digits (4 when nCount <= 0).
    static std::string GetLoginRandData(std::int32_t nCount);

    std::vector<QMBCHqDataBuffer> m_ayFirstServerList;
    std::vector<QMBCHqDataBuffer> m_aySecondServerList;
    // Positions handed out in this cycle (first tier 0..a-1, second tier
    // a..a+b-1), each with "1".
    std::map<std::int32_t, std::string> m_pSelect;
    QMBCHqDataBuffer m_strDefault;  // not read
    QMBCHqDataBuffer m_strCurrent;  // the address handed out last
    // The cached content of "ipDkData.plist" (a dictionary).
    std::optional<platform::PlistValue> m_mdAddrPortList;
    std::int32_t m_nLaunchTest = -1;
    std::int32_t m_nAutoUsedIP = -1;
};

// The server-list object; made by InitAllState.
extern std::unique_ptr<QMBServerListDeal> g_pServerInfo;

// The fixed choice of "ipDkData.plist".
extern std::int32_t g_nOpenSelect;
extern std::int32_t g_nFixJYAddrIndex;
extern std::int32_t g_nFixHQAddrIndex;
extern std::int32_t g_nFixJYPortIndex;
extern std::int32_t g_nFixHQPortIndex;
extern std::int32_t g_nFixZXAddrIndex;
extern std::int32_t g_nFixZXPortIndex;

// Which logins are active (JY_LOGIN_* bits).
extern std::int32_t g_nJYLoginFlag;

// Every value above as a new process has it (the lists and g_pServerInfo
// freed, the indices and flags at their first values).
void ResetServerListGlobals();
// Every login's serial moves on (every login has ended).
void ResetTradeLoginSerials();
