#pragma once
// The code-table loader: every market's code table (a market block of
// kinds and codes, InitDataRecords.h), cached in "Setting/INITInfo.dat" and
// refreshed from the quote server with HQ_INIT_DATA; the lookups, the code
// search with its network-search cache "NetINITInfo.dat"; the system block
// file, the server files and current finance; the market menus; and its
// life as a listener of the quote connection (connection events, answer
// routing, the progress box). One instance, g_pDealInitStock.
//
// Every byte from the server or a cache file is checked before it is kept:
// a market block must be exactly as long as its own counts say, and a
// cache file with a wrong size or count is ignored as a whole (and the data
// asked for again), never partly trusted. Every cache file is replaced
// atomically. Names that become file names must be plain file names.
//
// An outstanding initial-data or block-file request is cleared by its
// answer, by a connection failure or close, by a time-out of
// kRequestTimeoutSeconds, or by "取消" on the progress box, so an answer
// that never comes cannot block later refreshes.
#include "comm/QMBCCommMsgBase.h"
#include "core/QMBCHqDataBuffer.h"
#include "core/QMBCMenuData.h"
#include "core/StockRecords.h"
#include "market/CodeSearchIndex.h"
#include "market/CodeTablePages.h"
#include "market/InitDataRecords.h"
#include "market/QMBStockMarketData.h"
#include "market/QuoteRecords.h"
#include "platform/RequesterKeys.h"
#include "platform/RunLoop.h"
#include "platform/ui/UIAlertView.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

// Search results: one [code, name] pair per hit, and the record of each hit
// (inside the code tables or the network-search cache; valid until they change).
using QMBSearchDisplay = std::vector<std::array<std::string, 2>>;
using QMBSearchRecords = std::vector<StockInitInfo*>;

class QMBCDealInitStock : public QMBCCommMsgBase, public platform::UIAlertViewDelegate {
public:
    // Posted (object: the loader) when an initial-data answer has put blocks
    // into the tables: pages that showed nothing, or codes without names,
    // for want of them fill in.
    static constexpr const char* kCodeTablesChangedNotification = "QMBCodeTablesChanged";
    // Seconds after which an unanswered initial-data or block-file request
    // no longer counts as outstanding.
    static constexpr double kRequestTimeoutSeconds = 30.0;

    QMBCDealInitStock();
    ~QMBCDealInitStock() override;

    // ---- Creation and refresh ----
    // Loads INITInfo.dat, then NetINITInfo.dat.
    void LoadInitData();
    // Sends HQ_INIT_DATA with the data version of every configured market,
    // unless one is outstanding, and shows the progress box.
    void ReQuestInitData(std::int32_t nType);
    // The start-up refresh: the initial data, then current finance.
    void doRequestInitData();
    // Saves (bSave) or loads INITInfo.dat; nMode is not read.
    void SaveAndLoadMarketInfo_New(bool bSave, int nMode);
    // Takes an HQ_INIT_DATA (or one-market) answer. handleRecv: the answer
    // was asked for, so it replaces the held set (keeping held blocks of the
    // asked markets that it leaves out); otherwise it is merged. The number
    // of blocks taken; -1 when the answer carried blocks and none was whole.
    int DealAllInitData(char* pData, CommNotifyInfo* pInfo, bool handleRecv);
    // Stores a copy of a block, replacing the held block of the same exact
    // market type or appending; false when the bytes are not one whole block.
    bool AddMarketData(const char* pBlock, int nStockCount, int nLen);
    // Files the block's market menu entry and registers its kinds.
    void InitStockType(const MarketBlockView& block);
    void InitStockTypeMap();
    // Gives every named kind with codes to g_pStockTypeEx (AddAndReplace).
    static void InitStockTypeMapByBourse(const MarketBlockView& block);
    // The HQ_INIT_DATA packet (36 + 8·n bytes for n markets); lRetLen its length.
    std::unique_ptr<char[]> OrvGetInitData(std::int32_t& lRetLen, bool bPrompt, int nSrvType);
    // The configured initial-data markets, else 0x1100 and 0x1200; their count.
    int GetMarketInfo(std::vector<std::uint16_t>& ayMarket) const;
    // Fills one request entry: the type and the data version of its held block.
    void GetDataVer(std::uint16_t nMarketType, ServerCompare* pServer) const;
    // The one-market request (0x070A, 28 bytes).
    void ReQuestOneInitData(std::uint16_t nMarketType);
    static std::unique_ptr<char[]> GetQuestOneInitData(std::uint16_t nMarketType, std::int32_t& lRetLen);
    void DealOneMarketCodeInfo(char* pData, CommNotifyInfo* pInfo);
    void InitMarketInfoList();

    // ---- Market descriptions (HQ_MARKET_INFO) ----
    // Family codes 258, 263, 264, 265, 266 stand for 0x1000, 0x2000, 0x4000,
    // 0x8000, 0x5000; any other value is taken as the family.
    void ReQuestMarketInfo(std::int32_t nFamily);
    void ReQuestAllMarketInfoData();
    // The request for the configured markets of a family (36 + 8·k bytes),
    // or with bAll the 36-byte form without entries.
    std::unique_ptr<char[]> GetQuestMarketInfo(std::uint16_t nFamily, bool bAll, std::int32_t& lRetLen);
    void DealMarketInfo(char* pData, CommNotifyInfo* pInfo);
    // Keeps an answer (its block at offset 16) replacing the entry of the
    // same market type; false when it holds no whole block.
    bool AddMarketInfoData(const char* pData, int nSize, int nMode);
    void SaveAndLoadMarketInfo(bool bSave, int nMode);

    // ---- Lookups ----
    // The position of the first block of exactly this market type, or -1.
    int FindMarketInfo(std::uint16_t nMarketType) const;
    // The first block whose market type with the low nibble cleared equals
    // the argument.
    std::optional<MarketBlockView> GetBourseInfo(std::uint16_t nMarketType) const;
    static std::optional<MarketBlockView> GetOneMarketData(const QMBCHqDataBuffer* pBuffer);
    // The code records of that block and their count; none when no block.
    StockInitInfo* GetStockArray(std::uint16_t nMarketType, int& nSize) const;
    // For every block of the same family: its records and count; the blocks added.
    int GetStockArray(std::uint16_t nMarketType, std::vector<StockInitInfo*>& ayMarket,
                      std::vector<int>& aySize) const;
    // The records of the code's market and the code's position (untouched
    // when absent).
    StockInitInfo* FindStockUserInfo(const CodeInfo* pCode, int& nIndex, int& nSize) const;
    StockInitInfo* GetStockInitInfo(const CodeInfo* pCode) const;
    std::unique_ptr<StockUserInfo> GetStockUserInfo(const CodeInfo* pCode) const;
    // The record before / after the code in its block, wrapping round; none
    // when the code is absent or its block holds fewer than two codes.
    std::unique_ptr<StockUserInfo> GetPrevStock(const CodeInfo* pCode) const;
    std::unique_ptr<StockUserInfo> GetNextStock(const CodeInfo* pCode) const;
    // The price tick of a price: 0.05 for bonds (kind 3), else from the
    // price table; 0.001 above 9995.
    static float GetBSPriceDifference(float fPrice, std::uint16_t nMarket);
    // The same tick in the whole units of a price (`nUnit` per yuan), rounded:
    // the float tick times the unit can land a hair below the whole number.
    static std::int32_t GetBSPriceStep(std::int32_t lPrice, std::int32_t nUnit, std::uint16_t nMarket);

    // ---- Code search ----
    // Local search by code (text starting with a digit) or pinyin initials
    // and code, then the network-search cache; at most 11 hits from the
    // tables. nMask is not read. The number of hits added.
    int Search(QMBSearchDisplay& queriedData, QMBSearchRecords& queriedDataStock, const char* strText, int nMask);
    // One run of records; bMask compares the initials, else the code.
    static int SearchGroup(StockInitInfo* pRecords, int nSize, QMBSearchDisplay& queriedData,
                           QMBSearchRecords& queriedDataStock, const char* strText, bool bMask);
    // 0 when the record's initials (bMask) or code start with the text, else -1.
    static int IsFind(const StockInitInfo* pRecord, const char* strKey, bool bMask);
    int SearchNetStock(QMBSearchDisplay& queriedData, QMBSearchRecords& queriedDataStock, const char* strText,
                       bool bMask);
    // Stock records of the hits of exactly this market type; none when the
    // search found nothing. nCount is the number of records.
    std::optional<std::vector<StockUserInfo>> GetStockUserInfoEx(const char* strText, std::uint16_t nMarket,
                                                                 int& nCount);
    // The same comparing only the family.
    std::optional<std::vector<StockUserInfo>> GetStockUserInfo(const char* strText, std::uint16_t nMarket,
                                                               int& nCount);
    // Every record of the Shanghai/Shenzhen blocks of exactly this type whose
    // name decodes; the number added.
    int SearchStockByMarketType(std::uint16_t nMarketType, std::vector<StockInitInfo*>& ayStockList) const;
    static int SearchGroupByMarketType(StockInitInfo* pRecords, int nSize, std::vector<StockInitInfo*>& ayStockList,
                                       std::uint16_t nMarketType);
    // Sends the network search (HQ_NEXT_STOCK) of the text's first six bytes
    // with the requester key nCmd.
    void NetSearchCode(const char* strText, std::int32_t nCmd);
    void NetSearchCodeEx(const char* strText, std::int32_t nCmd);
    int GetNetSearchMarketInfo(std::vector<std::uint16_t>& ayMarket) const;
    // Offers a network search answer to the search page whose key it carries.
    void NetSearchResult(char* pData, CommNotifyInfo* pInfo);
    // The records of a network search answer that are really there.
    static std::vector<const StockInitInfo*> NetSearchAnswerRecords(const QMBCHqDataBuffer& answer);
    // Stores a record found over the network: into its market block when that
    // holds the code (1), else into the cache (1 when it held the code, else
    // 0, appending it when bWrite).
    int SearchStock(const StockInitInfo* pRecord, bool bWrite);
    void SaveAndLoadStockInfo_NET(bool bSave);

    // ---- System block file, server files and current finance ----
    void RequestSysBlockFile(QMBSysBlockMenuDelegate* pDelegate);
    // The 292-byte block-file request, or none for an empty name or one that
    // does not convert to GBK.
    std::unique_ptr<char[]> OrvDllFile(const char* szName, int nUnused, std::int32_t& lRetLen, std::uint16_t nMode,
                                       std::int32_t nKey) const;
    // The CRC word of the stored block file; 0 when there is no valid copy.
    std::uint32_t GetExternDllCRC(const char* szName) const;
    // Stores a block-file answer under its name in Block/; false when not stored.
    bool WriteExternDllData(const char* pData, std::int32_t nLen);
    // The stored text into the buffer; its length, -1 when there is none. A
    // plain name is looked up in Block/, anything else is a full path.
    int ReadExternDllData(QMBCHqDataBuffer* pBuffer, const char* szNameOrPath) const;
    // The stored block file (default "block.def"), else the bundle copy.
    bool ReadBlockFileData(QMBCHqDataBuffer* pBuffer, const char* szName) const;
    // Builds the system block menu when empty (rebuilt with bFlush); with a
    // name, the menu or the group of that name, else none.
    std::shared_ptr<QMBCMenuData> LaodSysBlockName(const char* szName, bool bFlush);
    // The 436-byte server-file request, or none for an empty name.
    static std::unique_ptr<char[]> OrvRequestFile(const char* szName, std::uint8_t nPacketIndex,
                                                  std::int32_t& lRetLen, bool nForce, std::uint32_t nCRC);
    void RequestFundComClass(bool nForce);
    static std::uint32_t GetServerFileCRC(const char* szName);
    // Stores a 0x0505 or 0x0811 answer in Setting/. True when the stored
    // copy is current: written now, or an answer without data (nothing
    // changed) for a valid stored copy; false for an unsafe name, a short
    // answer or a failed write.
    static bool WriteServerFile(char* pData, std::int32_t nLen);
    // The data part of a stored server file (else the bundle copy); none and
    // length -1 when absent or invalid.
    static std::unique_ptr<char[]> ReadServerFile(std::int32_t& nLen, const char* szName);
    std::unique_ptr<char[]> GetFundComClassData(std::int32_t& nLen) const;
    void setDownfileDelegate(QMBDownFileDelegate* pDelegate, QMBDownFileAction action);
    void RequestCurrentFinance(std::int32_t nArgument);
    void dealCurrentFinanceData();
    bool GetCurrentFinance(const CodeInfo* pCode, std::int32_t nColumnID, float& fValue) const;

    // ---- Market menus ----
    void InitMarketMenu(bool bClear);
    static int GetCommBourseInfoMenu(const MarketBlockView& block, QMBCMenuData* pMenu);
    static int GetUnionMenu(std::uint16_t nMarketType, QMBCMenuData* pMenu);
    void AddMarketMenuData(std::unique_ptr<QMBStockMarketData> pData, int nMode);
    void RemoveAllMarketMenu();
    // A new menu of every valid entry of the family, the family name into
    // the buffer; none for an unknown family or an empty array.
    std::shared_ptr<QMBCMenuData> LoadMenu(std::uint16_t nMarket, int nMode, QMBCHqDataBuffer* nsName) const;
    static std::string GetMainMarketName(std::uint16_t nMarketType);
    bool IsHaveValidMenu(std::uint16_t nMarketType, int nMode) const;
    // Both the Shanghai and the Shenzhen block are held.
    bool IsHaveShSz() const;
    static std::shared_ptr<QMBCMenuData> LoadOutFundMenu();

    // ---- Host data interface (QMBCDealInitStock_Host.cpp) ----
    // Quotes of user stocks, of a block, one stock's detail and K-line bars
    // for the host object g_hostDelegate, each answered as a '#'- and
    // '|'-separated text (to the debug log while no host is set). A list
    // answer counts only with the packet index of its request; a detail or
    // K-line answer only for the stock asked about, which is held as a copy
    // until the answer came.
    //
    // The first nMax user stocks of list 0; false when there are none.
    bool OnReqUserStockListInfo(int nMax);
    // Every code of the text block file of that name; false when it holds none.
    bool OnReqUserDefineBlockInfo(const char* szBlockName);
    // One Shanghai/Shenzhen stock's detail (HQ_TREND); false for none or
    // another market.
    bool OnReqUserStockInfo(const StockUserInfo* pStock);
    // nDayNum day bars of a Shanghai/Shenzhen stock from lBeg.
    bool OnReqStockTech(const StockUserInfo* pStock, int nDayNum, std::int32_t lBeg);
    void DealUserStock(const char* pData, CommNotifyInfo* pInfo);
    void DealStockInformation(const char* pData, CommNotifyInfo* pInfo);
    void DealStockTech(const char* pData, CommNotifyInfo* pInfo);
    // "hh:mm" of a trading minute of the market; empty for a negative
    // position or a minute without a clock time.
    static std::string GetPosTime(int nPos, std::uint16_t nMarket);
    // A bar without a date or with a price of 0 or less.
    static bool OrvIsNotDayData(const StockCompDayDataEx* pDay);

    // ---- Connection events, answer routing, progress box ----
    std::uint32_t OnCommNotify(platform::MsgParam wParam, CommNotifyInfo* lParam) override;
    void ShowProcessBox();
    void dismissAlert();
    // "取消" on the progress box.
    void alertView(platform::UIAlertView* alertView, int clickedButtonIndex) override;

    // The loader's requester key.
    std::int32_t GetRequesterKey() const { return m_key.value(); }

    // Replaces the market blocks. The blocks change only through this and
    // the operations above, which keep what is derived from them in step.
    void setM_pObjList(std::vector<QMBCHqDataBuffer> ayBlocks);

    // ---- Fields ----
    std::vector<QMBCHqDataBuffer> m_pObjList;
    StockInitInfoList m_pNetStockList;
    std::vector<QMBCHqDataBuffer> m_pMarketInfoList;
    platform::Weak<QMBNetSearchPage> m_pUITableView;
    QMBCHqDataBuffer m_pStockBuffer;
    bool m_bRequestInit = false;
    bool m_bRequestUserStock = false;
    bool m_bPreSendData = false;
    std::uint8_t m_bUserStockORdaPan = 0;
    bool m_bRequestBlockInit = false;
    QMBMarketMenuList m_pHQMarketMenu;
    QMBMarketMenuList m_pHKMarketMenu;
    QMBMarketMenuList m_pQHMarketMenu;
    QMBMarketMenuList m_pWPMarketMenu;
    QMBMarketMenuList m_pWHMarketMenu;
    std::array<QMBMarketMenuList*, 5> m_pMarketMenu;
    std::shared_ptr<QMBCMenuData> m_pSysBlockMenu = std::make_shared<QMBCMenuData>();
    platform::Weak<QMBSysBlockMenuDelegate> m_SysBlockDelegate;
    platform::Weak<QMBDownFileDelegate> m_delegate;
    QMBDownFileAction m_action = nullptr;
    // The stock of the outstanding detail or K-line request.
    std::optional<StockUserInfo> NowStockInfo;
    // The stocks of the outstanding list request (names of its answer) and
    // the packet index it went with.
    StockUserInfoList m_ayHostStocks;
    std::uint8_t m_nHostPacketIndex = 0;
    char m_pszCode[6] = {};
    std::int32_t m_nCmd = 0;
    std::vector<FxjCaiWu> m_pFxj;
    std::unordered_map<std::string, int> m_pAyCurrentFinance;

private:
    // Replaces the held block of the same exact market type, or appends.
    void storeBlock(const MarketBlockView& block);
    void storeBlock(QMBCHqDataBuffer block, std::uint16_t nMarketType);
    // Forgets what was derived from the code tables (the search indexes).
    void tablesChanged();
    // Appends the matches of one run in table order until 11 hits are held,
    // leaving out codes among the records from nSince on (this search's).
    void searchRun(StockInitInfo* pRecords, int nSize, QMBSearchDisplay& queriedData, QMBSearchRecords& queriedDataStock,
                   const std::string& text, bool bMask, std::size_t nSince);
    void markInitRequest(bool outstanding);
    void markBlockRequest(bool outstanding);
    // Sets a request flag; an outstanding one clears itself after the time-out
    // (and sets *unanswered, when given).
    void markOutstanding(bool& flag, platform::Timer& timeout, bool outstanding, const char* timedOut,
                         bool* unanswered = nullptr);
    // The stock records of the hits whose market type agrees with nMarket in the bits of nMask.
    std::optional<std::vector<StockUserInfo>> hitsOfMarket(const char* strText, std::uint16_t nMarket,
                                                           std::uint16_t nMask, int& nCount);
    void routeAnswer(CommNotifyInfo* pSent);
    // The routing itself, on a record of the loader's own.
    void routeOwnAnswer(CommNotifyInfo* pInfo);
    // The host answers: 0x0201, 0x040A and 0x030B while a host request waits.
    void routeHostAnswer(std::uint16_t nType, char* pData, CommNotifyInfo* pInfo);
    // Sends a list request of the stocks (kept for the answer's names).
    bool sendHostList(StockUserInfoList ayStocks);
    // A detail or K-line answer can be taken: a stock is pending (logged when not).
    bool hostStockPending(const char* pData, const CommNotifyInfo* pInfo) const;
    // Hands a text to the host, or to the debug log without one.
    void callHost(const char* szHandler, const char* szCode, const std::string& text);
    void onInitDataAnswer(char* pData, CommNotifyInfo* pInfo);
    void onServerFileStored();
    // The market blocks of a family array.
    QMBMarketMenuList* familyMenu(std::uint16_t nMarketType);
    const QMBMarketMenuList* familyMenu(std::uint16_t nMarketType) const;

    platform::RequesterKey m_key {this};
    platform::Timer m_initTimeout;
    platform::Timer m_blockTimeout;
    platform::Timer m_processTimer;
    platform::Timer m_serverFileTimer;
    std::shared_ptr<platform::UIAlertView> m_processBox;
    // The last initial-data request ended without its answer (the connection
    // failed or closed, or the time-out passed): the box says so as it closes.
    bool m_initUnanswered = false;
    bool m_bFinanceRerequested = false;
    // Search indexes of the runs searched so far, built on first use.
    std::vector<std::unique_ptr<CodeSearchIndex>> m_searchIndex;
};

// The loader of the process; made at start-up with the quote connection.
extern std::unique_ptr<QMBCDealInitStock> g_pDealInitStock;
