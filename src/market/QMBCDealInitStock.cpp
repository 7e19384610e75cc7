// The code tables: creation and refresh, the INITInfo.dat cache, market
// descriptions, lookups and the price tick.
#include "market/QMBCDealInitStock.h"

#include "core/ByteReader.h"
#include "core/ByteWriter.h"
#include "core/QMBCMacFilePath.h"
#include "core/QMBCOrvFile.h"
#include "core/QMBCSystermConfig.h"
#include "core/QMBServerListDeal.h"
#include "core/QMBStringFunctions.h"
#include "core/QMBTextValue.h"
#include "market/CodeTableFormats.h"
#include "market/MarketCacheFile.h"
#include "market/QMBStockTypeEx.h"
#include "market/QuoteAnswers.h"
#include "market/QuoteRecords.h"
#include "platform/NotificationCenter.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

std::unique_ptr<QMBCDealInitStock> g_pDealInitStock;

namespace {

constexpr std::uint16_t kLowNibble = 0x000F;
constexpr std::uint16_t kOneMarketInitData = 0x070A;
constexpr std::size_t kInitAnswerBlocksOffset = 20;  // head, block count, a zero word
constexpr std::size_t kRequestHeadBytes = 20;  // AskData without its codes
constexpr int kExtraCodeCount = 2;  // the list head and the spare entry count as codes

// Clears the lowest four bits, so that types compare by market alone: 0x1101 and 0x1102 both give
// 0x1100.
std::uint16_t withoutKind(std::uint16_t type) { return static_cast<std::uint16_t>(type & ~kLowNibble); }

// The empty parentheses zero the bytes, so the parts of a request that nobody writes go out as
// zeros. When memory runs out the result is null instead of an exception, and the builders then
// return no packet.
std::unique_ptr<char[]> zeroBlock(std::size_t size) { return std::unique_ptr<char[]>(new (std::nothrow) char[size]()); }

void writeHead(ByteWriter& writer, std::uint16_t type, std::uint8_t index, std::int32_t key, std::int16_t count) {
    writer.writeU16(type);
    writer.writeU8(index);
    writer.writeU8(0);
    writer.writeI32(key);
    writer.writeZeros(sizeof(HSPrivateKey));
    writer.writeI16(count);
    writer.writeU16(0);
}

// The market types of a configured list (decimal texts); the default pair
// when the list is missing or empty.
std::vector<std::uint16_t> marketList(const std::vector<std::string>* configured) {
    std::vector<std::uint16_t> markets;
    if (configured)
        for (const std::string& text : *configured)
            markets.push_back(static_cast<std::uint16_t>(QMBTextIntValue(text)));
    if (markets.empty()) markets = {kMarketShanghai, kMarketShenzhen};
    return markets;
}

std::string initInfoPath() { return std::string(QMBBufferText(QMBCMacFilePath::GetFileName(FILE_INITINFO, PATH_DATA, 0))); }
std::string marketInfoPath() {
    return std::string(QMBBufferText(QMBCMacFilePath::GetFileName(FILE_MARKETINFO, PATH_DATA, 0)));
}

// The block of a market description entry (after its 16-byte answer head).
std::optional<MarketBlockView> marketInfoBlock(const QMBCHqDataBuffer& entry) {
    // An entry that is no longer than the head holds no block, and the subtraction below would
    // wrap around for a shorter one.
    if (!entry.data() || entry.size() <= static_cast<std::int32_t>(kQuoteAnswerHeadBytes)) return std::nullopt;
    return MarketBlockView::ParseExact(const_cast<char*>(entry.data()) + kQuoteAnswerHeadBytes,
                                       static_cast<std::size_t>(entry.size()) - kQuoteAnswerHeadBytes);
}

std::unique_ptr<StockUserInfo> userInfoOf(const StockInitInfo& record) {
    return std::make_unique<StockUserInfo>(StockUserInfoFromInit(record));
}

}  // namespace

// The table holds addresses of this object's own menu members, so it is right only while the
// object stays where it was built.
QMBCDealInitStock::QMBCDealInitStock()
    : m_pMarketMenu{&m_pHQMarketMenu, &m_pHKMarketMenu, &m_pQHMarketMenu, &m_pWPMarketMenu, &m_pWHMarketMenu} {}

QMBCDealInitStock::~QMBCDealInitStock() {
    if (m_processBox) m_processBox->dismissWithClickedButtonIndex(0, false);
    RemoveCommDataManager();
}

// ---- Creation and refresh ----

void QMBCDealInitStock::LoadInitData() {
    SaveAndLoadMarketInfo_New(false, 0);
    SaveAndLoadStockInfo_NET(false);
}

void QMBCDealInitStock::ReQuestInitData(std::int32_t) {
    // While a request is marked as running, another call does nothing. The mark goes up before the
    // load and is taken back here only when no packet could be built.
    if (m_bRequestInit) return;
    markInitRequest(true);
    // The load has to come before the packet is built: OrvGetInitData puts the version of each
    // held block into the request, and markets that are not held yet would go out with version 0.
    LoadInitData();
    std::int32_t length = 0;
    std::unique_ptr<char[]> packet = OrvGetInitData(length, false, 0);
    if (!packet) {
        markInitRequest(false);
        return;
    }
    SendToManager(packet.get(), length);
    ShowProcessBox();
}

void QMBCDealInitStock::doRequestInitData() {
    // The number has no effect, since ReQuestInitData ignores its argument.
    ReQuestInitData(258);
    RequestCurrentFinance(0);
}

void QMBCDealInitStock::SaveAndLoadMarketInfo_New(bool bSave, int) {
    if (bSave) {
        // An empty set is not written, so a save before anything was loaded leaves the existing
        // cache file as it is.
        if (m_pObjList.empty()) return;
        if (!WriteMarketCacheFile(initInfoPath(), m_pObjList))
            QMBCMacFilePath::WriteLog("INITInfo.dat could not be written");
        return;
    }
    // Two or more held blocks count as loaded. With one block the file is still read, and a file
    // block of the same market type then replaces the held one.
    if (m_pObjList.size() > 1) return;
    std::string path = initInfoPath();
    if (!QMBCOrvFileBase::FileExist(path.c_str())) {
        QMBCMacFilePath::WriteLog(std::string("Documents INITInfo.dat not Exist"));
        path = std::string(QMBCMacFilePath::GetAppProfilePath()) + "INITInfo.dat";
        QMBCMacFilePath::WriteLog(path);
    }
    std::vector<QMBCHqDataBuffer> entries;
    switch (ReadMarketCacheFile(path, entries)) {
    case MarketCacheRead::OpenFailed:
        QMBCMacFilePath::WriteLog(std::string("Open InitFile Error"));
        return;
    case MarketCacheRead::Empty:
        QMBCMacFilePath::WriteLog(std::string("Open InitFile FileSize <= 0"));
        return;
    case MarketCacheRead::Cut:
        // The whole blocks before the damage serve; today's refresh brings the rest.
        QMBCMacFilePath::WriteLog("INITInfo.dat cut short at a damaged entry: the " + std::to_string(entries.size()) +
                                  " blocks before it are kept");
        QMBServerListDeal::SetCount(0);
        [[fallthrough]];
    case MarketCacheRead::Ok:
        for (QMBCHqDataBuffer& entry : entries) {
            // The view can be dereferenced unchecked, because ReadMarketCacheFile returns only
            // entries that passed the same ParseExact test at offset 0. The type is read out
            // first, as the buffer is moved away below.
            const std::uint16_t type = GetOneMarketData(&entry)->marketType;
            QMBCMacFilePath::WriteLog("Open InitFile FindMarketInfo" + std::to_string(type));
            storeBlock(std::move(entry), type);
        }
        break;
    }
    InitMarketMenu(true);
    InitStockTypeMap();
}

// Returns the number of blocks stored, 0 when there is nothing to handle (no data, nothing beyond
// the leading 20 bytes, a block count of 0 or less), and -1 when blocks are announced but none
// could be taken. With handleRecv the answer replaces the held set; without it the blocks are
// merged into the set by market type.
int QMBCDealInitStock::DealAllInitData(char* pData, CommNotifyInfo* pInfo, bool handleRecv) {
    if (!pData || !pInfo || pInfo->m_nTotal <= static_cast<std::int32_t>(kInitAnswerBlocksOffset) ||
        pInfo->m_nSoFar == 0)
        return 0;
    // Listeners served after this one must not take the answer as data.
    pInfo->m_nStage = -2;
    const InitAnswerScan scan = ScanInitAnswer(pData, static_cast<std::size_t>(pInfo->m_nTotal));
    if (scan.count <= 0) return 0;
    if (scan.cut)
        QMBCMacFilePath::WriteLog("initial data answer: block " + std::to_string(scan.blocks.size()) + " of " +
                                  std::to_string(scan.count) + " does not fit, the rest is dropped");
    const std::vector<MarketBlockView>& blocks = scan.blocks;
    if (blocks.empty()) return -1;
    if (handleRecv) {
        // The answer replaces the held set, except that a market asked for
        // and left out (its data version is current) keeps its block.
        std::vector<std::uint16_t> asked;
        GetMarketInfo(asked);
        std::erase_if(m_pObjList, [&](const QMBCHqDataBuffer& held) {
            const std::optional<MarketBlockView> view = GetOneMarketData(&held);
            if (!view) return true;
            const bool answered = std::any_of(blocks.begin(), blocks.end(),
                                              [&](const MarketBlockView& b) { return b.marketType == view->marketType; });
            const bool wasAsked = std::find(asked.begin(), asked.end(), withoutKind(view->marketType)) != asked.end();
            // An answered market also stays at this point, and storeBlock overwrites it in its
            // place below. With 0x1100 and 0x1200 asked for and only 0x1200 answered, both held
            // blocks stay, while a held 0x2100 that was neither asked for nor answered goes.
            return !answered && !wasAsked;
        });
        // With this list empty, the next SaveAndLoadMarketInfo load reads MarketInfo.dat again
        // instead of returning at once.
        m_pMarketInfoList.clear();
        tablesChanged();
    }
    for (const MarketBlockView& block : blocks) {
        // The views point into pData. storeBlock copies the bytes, so the held blocks do not
        // depend on the answer's buffer.
        storeBlock(block);
        InitStockType(block);
    }
    SaveAndLoadMarketInfo_New(true, 0);
    // Only a handled answer gets its stage back to 0; the returns after the mark was set leave it
    // at -2.
    pInfo->m_nStage = 0;
    InitMarketMenu(true);
    // Posted last, so that observers find the blocks stored and the menus rebuilt when they look.
    platform::notificationCenter().post(kCodeTablesChangedNotification, std::any(this));
    return static_cast<int>(blocks.size());
}

// The caller's code count is a cross-check: a block that is whole but holds another number of
// codes is refused.
bool QMBCDealInitStock::AddMarketData(const char* pBlock, int nStockCount, int nLen) {
    if (!pBlock || nLen <= 0) return false;
    std::optional<MarketBlockView> block =
        MarketBlockView::ParseExact(const_cast<char*>(pBlock), static_cast<std::size_t>(nLen));
    if (!block || block->stockCount != nStockCount) return false;
    storeBlock(*block);
    return true;
}

void QMBCDealInitStock::storeBlock(const MarketBlockView& block) {
    QMBCHqDataBuffer copy;
    copy.CopyData(block.data, static_cast<std::int32_t>(block.length));
    storeBlock(std::move(copy), block.marketType);
}

// Keeps one block per full market type, lowest four bits included. A known type is replaced in its
// place, so the list order that GetBourseInfo searches in does not change; a new type goes to the
// end. Record pointers handed out earlier from a replaced block must not be used afterwards.
void QMBCDealInitStock::storeBlock(QMBCHqDataBuffer block, std::uint16_t nMarketType) {
    const int held = FindMarketInfo(nMarketType);
    if (held >= 0) {
        m_pObjList[static_cast<std::size_t>(held)] = std::move(block);
    } else {
        m_pObjList.push_back(std::move(block));
    }
    tablesChanged();
}

void QMBCDealInitStock::InitStockType(const MarketBlockView& block) {
    auto entry = std::make_unique<QMBStockMarketData>();
    entry->m_nMarket = block.marketType;
    GetCommBourseInfoMenu(block, entry->m_pMenu.get());
    AddMarketMenuData(std::move(entry), 0);
    InitStockTypeMapByBourse(block);
}

void QMBCDealInitStock::InitStockTypeMap() {
    for (const QMBCHqDataBuffer& held : m_pObjList)
        if (std::optional<MarketBlockView> block = GetOneMarketData(&held)) InitStockTypeMapByBourse(*block);
}

void QMBCDealInitStock::InitStockTypeMapByBourse(const MarketBlockView& block) {
    if (!g_pStockTypeEx) return;
    for (int i = 0; i < block.typeCount; ++i) {
        const StockType& type = block.types[i];
        // Kinds without a name or without codes are not registered. The others are copied, so the
        // registered kind does not point into the block.
        if (type.m_stTypeName.m_szName[0] == '\0' || type.m_nTotal <= 0) continue;
        g_pStockTypeEx->AddAndReplace(std::make_unique<StockType>(type));
    }
}

std::unique_ptr<char[]> QMBCDealInitStock::OrvGetInitData(std::int32_t& lRetLen, bool, int) {
    lRetLen = 0;
    std::vector<std::uint16_t> markets;
    const int n = GetMarketInfo(markets);
    // For 2 markets the packet takes 20 + 8·4 = 52 bytes. The head announces 4 codes while the
    // list's own count is 2, and the bytes behind the second entry stay zero.
    const std::size_t size = kRequestHeadBytes + sizeof(ServerCompare) * static_cast<std::size_t>(n + kExtraCodeCount);
    std::unique_ptr<char[]> packet = zeroBlock(size);
    if (!packet) return nullptr;
    ByteWriter writer(packet.get(), size);
    writeHead(writer, HQ_INIT_DATA, 0, 0, static_cast<std::int16_t>(n + kExtraCodeCount));
    writer.writeI16(static_cast<std::int16_t>(n));
    writer.writeU16(0);
    for (std::uint16_t market : markets) {
        ServerCompare entry {};
        GetDataVer(market, &entry);
        writer.writeRecord(entry);
    }
    lRetLen = static_cast<std::int32_t>(size);
    return packet;
}

int QMBCDealInitStock::GetMarketInfo(std::vector<std::uint16_t>& ayMarket) const {
    ayMarket = marketList(g_pSystermConfig ? &g_pSystermConfig->m_ayInitMarket : nullptr);
    return static_cast<int>(ayMarket.size());
}

// A market without a held block gets version 0, because the entry is reset before the lookup.
void QMBCDealInitStock::GetDataVer(std::uint16_t nMarketType, ServerCompare* pServer) const {
    if (!pServer) return;
    *pServer = ServerCompare {};
    pServer->m_cBourse = nMarketType;
    if (std::optional<MarketBlockView> block = GetBourseInfo(nMarketType)) pServer->m_dwCRC = block->version;
}

void QMBCDealInitStock::ReQuestOneInitData(std::uint16_t nMarketType) {
    std::int32_t length = 0;
    std::unique_ptr<char[]> packet = GetQuestOneInitData(nMarketType, length);
    if (packet) SendToManager(packet.get(), length);
}

std::unique_ptr<char[]> QMBCDealInitStock::GetQuestOneInitData(std::uint16_t nMarketType, std::int32_t& lRetLen) {
    lRetLen = 0;
    std::unique_ptr<char[]> packet = zeroBlock(sizeof(AskData));
    if (!packet) return nullptr;
    ByteWriter writer(packet.get(), sizeof(AskData));
    writeHead(writer, kOneMarketInitData, 0, 0, 0);
    // The market type directly follows the head, where the codes of other requests begin, although
    // the head counts 0 codes.
    writer.writeU16(nMarketType);
    lRetLen = static_cast<std::int32_t>(sizeof(AskData));
    return packet;
}

void QMBCDealInitStock::DealOneMarketCodeInfo(char*, CommNotifyInfo*) {}

void QMBCDealInitStock::InitMarketInfoList() {}

// ---- Market descriptions ----

void QMBCDealInitStock::ReQuestMarketInfo(std::int32_t nFamily) {
    // Five numbers are translated to a market family; any other value is taken as a market type,
    // cut to 16 bits. So 263 asks for 0x2000, while 0x4100 passes unchanged and is reduced to its
    // family in GetQuestMarketInfo.
    std::uint16_t family = static_cast<std::uint16_t>(nFamily);
    switch (nFamily) {
    case 258: family = 0x1000; break;
    case 263: family = 0x2000; break;
    case 264: family = 0x4000; break;
    case 265: family = 0x8000; break;
    case 266: family = 0x5000; break;
    default: break;
    }
    std::int32_t length = 0;
    std::unique_ptr<char[]> packet = GetQuestMarketInfo(family, false, length);
    if (packet) SendToManager(packet.get(), length);
}

void QMBCDealInitStock::ReQuestAllMarketInfoData() {
    std::int32_t length = 0;
    std::unique_ptr<char[]> packet = GetQuestMarketInfo(0, true, length);
    if (packet) SendToManager(packet.get(), length);
}

std::unique_ptr<char[]> QMBCDealInitStock::GetQuestMarketInfo(std::uint16_t nFamily, bool bAll, std::int32_t& lRetLen) {
    lRetLen = 0;
    // Brings in the cached descriptions first, so that their versions can go into the request. It
    // does nothing when descriptions are already held.
    SaveAndLoadMarketInfo(false, 0);
    std::vector<std::uint16_t> markets;
    // A request for all markets names none: the list count is 0 and the packet is 20 + 8·2 = 36
    // bytes long.
    if (!bAll) GetMarketInfo(markets);
    const std::size_t k = markets.size();
    // The size and the head's count follow the whole market list, before the family filter. With 5
    // markets of which 2 match, the packet has 76 bytes, the head says 7, the list count says 2
    // and the unused entries stay zero.
    const std::size_t size = kRequestHeadBytes + sizeof(ServerCompare) * (k + kExtraCodeCount);
    std::unique_ptr<char[]> packet = zeroBlock(size);
    if (!packet) return nullptr;
    ByteWriter writer(packet.get(), size);
    writeHead(writer, HQ_MARKET_INFO, 0, 0, static_cast<std::int16_t>(k + kExtraCodeCount));
    // Collected before anything is written, because the count that precedes the entries is known
    // only after the filter.
    std::vector<ServerCompare> entries;
    for (std::uint16_t market : markets) {
        if ((market & kMarketFamilyMask) != (nFamily & kMarketFamilyMask)) continue;
        ServerCompare entry {};
        entry.m_cBourse = market;
        // The search does not stop at a match: of several held descriptions that differ only in
        // the lowest four bits, the last one gives the version.
        for (const QMBCHqDataBuffer& held : m_pMarketInfoList) {
            const std::optional<MarketBlockView> block = marketInfoBlock(held);
            if (block && withoutKind(block->marketType) == market) entry.m_dwCRC = block->version;
        }
        entries.push_back(entry);
    }
    writer.writeI16(static_cast<std::int16_t>(entries.size()));
    writer.writeU16(0);
    for (const ServerCompare& entry : entries) writer.writeRecord(entry);
    lRetLen = static_cast<std::int32_t>(size);
    return packet;
}

void QMBCDealInitStock::DealMarketInfo(char* pData, CommNotifyInfo* pInfo) {
    if (!pData || !pInfo || pInfo->m_nTotal <= 0) return;
    if (AddMarketInfoData(pData, pInfo->m_nTotal, 0)) SaveAndLoadMarketInfo(true, 0);
}

// Takes over a whole description answer, its 16-byte head included, since the cache file stores
// entries in that form. False means that nothing was kept. DealMarketInfo uses it for fresh
// answers and SaveAndLoadMarketInfo for cached ones.
bool QMBCDealInitStock::AddMarketInfoData(const char* pData, int nSize, int) {
    if (!pData || nSize <= static_cast<int>(kQuoteAnswerHeadBytes)) return false;
    QMBCHqDataBuffer entry;
    entry.CopyData(pData, nSize);
    const std::optional<MarketBlockView> block = marketInfoBlock(entry);
    if (!block) {
        QMBCMacFilePath::WriteLog("market description of " + std::to_string(nSize) + " bytes dropped: no whole block");
        return false;
    }
    // Puts the entry's size into bytes 4 to 7 of the copied head. The block begins at byte 16, so
    // the view parsed above stays right.
    ByteWriter lengthWord(entry.data() + 4, 4);
    lengthWord.writeI32(nSize);
    const std::uint16_t type = block->marketType;
    // Compares the full market type, so descriptions that differ only in the lowest four bits are
    // held side by side.
    auto same = std::find_if(m_pMarketInfoList.begin(), m_pMarketInfoList.end(), [&](const QMBCHqDataBuffer& held) {
        const std::optional<MarketBlockView> heldBlock = marketInfoBlock(held);
        return heldBlock && heldBlock->marketType == type;
    });
    // The buffer's bytes stay where they are when it moves into the list.
    const MarketBlockView kept = *block;
    if (same != m_pMarketInfoList.end()) {
        *same = std::move(entry);
    } else {
        m_pMarketInfoList.push_back(std::move(entry));
    }
    InitStockType(kept);
    return true;
}

void QMBCDealInitStock::SaveAndLoadMarketInfo(bool bSave, int) {
    if (bSave) {
        if (!m_pMarketInfoList.empty() && !WriteMarketCacheFile(marketInfoPath(), m_pMarketInfoList))
            QMBCMacFilePath::WriteLog("MarketInfo.dat could not be written");
        return;
    }
    if (!m_pMarketInfoList.empty()) return;
    std::vector<QMBCHqDataBuffer> entries;
    const MarketCacheRead read = ReadMarketCacheFile(marketInfoPath(), entries, kQuoteAnswerHeadBytes);
    if (read == MarketCacheRead::Cut)
        QMBCMacFilePath::WriteLog("MarketInfo.dat cut short at a damaged entry: the " + std::to_string(entries.size()) +
                                  " descriptions before it are kept");
    if (read != MarketCacheRead::Ok && read != MarketCacheRead::Cut) return;
    // Going through AddMarketInfoData instead of filling the list directly also registers menus
    // and kinds, and of two entries with the same market type only the later one remains.
    for (QMBCHqDataBuffer& entry : entries) AddMarketInfoData(entry.data(), entry.size(), 0);
    InitMarketMenu(true);
    // Registers the kinds of the held code tables again, after those of the descriptions.
    InitStockTypeMap();
}

// ---- Lookups ----

int QMBCDealInitStock::FindMarketInfo(std::uint16_t nMarketType) const {
    // Compares the full type, unlike GetBourseInfo, because storeBlock must not replace a block
    // that differs in the lowest four bits.
    for (std::size_t i = 0; i < m_pObjList.size(); ++i) {
        const std::optional<MarketBlockView> block = GetOneMarketData(&m_pObjList[i]);
        if (block && block->marketType == nMarketType) return static_cast<int>(i);
    }
    return -1;
}

// The argument must have its lowest four bits clear, as only the held type is stripped here: a
// held 0x1101 is found by 0x1100 but not by 0x1101. The first match in list order wins.
std::optional<MarketBlockView> QMBCDealInitStock::GetBourseInfo(std::uint16_t nMarketType) const {
    for (const QMBCHqDataBuffer& held : m_pObjList) {
        std::optional<MarketBlockView> block = GetOneMarketData(&held);
        if (block && withoutKind(block->marketType) == nMarketType) return block;
    }
    return std::nullopt;
}

// Parses the block anew at each call. That reads only the counts and a few head fields, not the
// records, so the cost does not grow with the number of codes.
std::optional<MarketBlockView> QMBCDealInitStock::GetOneMarketData(const QMBCHqDataBuffer* pBuffer) {
    if (!pBuffer || !pBuffer->data() || pBuffer->size() <= 0) return std::nullopt;
    // The loader's own entries: a view may edit them in place.
    return MarketBlockView::ParseExact(const_cast<char*>(pBuffer->data()), static_cast<std::size_t>(pBuffer->size()));
}

// When the market is not held, nSize keeps its old value and the result is null. The records lie
// inside the held block, so the pointer ends with it when a refresh replaces or drops that block.
StockInitInfo* QMBCDealInitStock::GetStockArray(std::uint16_t nMarketType, int& nSize) const {
    const std::optional<MarketBlockView> block = GetBourseInfo(nMarketType);
    if (!block) return nullptr;
    nSize = block->stockCount;
    return block->stocks;
}

int QMBCDealInitStock::GetStockArray(std::uint16_t nMarketType, std::vector<StockInitInfo*>& ayMarket,
                                     std::vector<int>& aySize) const {
    int added = 0;
    for (const QMBCHqDataBuffer& held : m_pObjList) {
        const std::optional<MarketBlockView> block = GetOneMarketData(&held);
        // Matches the family and not the single market, so several blocks may be added. Both lists
        // grow in step, ayMarket[i] having aySize[i] records; a block without codes is added too,
        // with size 0.
        if (!block || (block->marketType & kMarketFamilyMask) != (nMarketType & kMarketFamilyMask)) continue;
        ayMarket.push_back(block->stocks);
        aySize.push_back(block->stockCount);
        ++added;
    }
    return added;
}

// A non-null result says that the market is held, not that the code was found. nIndex is written
// only on a match, so callers set it to -1 beforehand and test it afterwards.
StockInitInfo* QMBCDealInitStock::FindStockUserInfo(const CodeInfo* pCode, int& nIndex, int& nSize) const {
    if (!pCode) return nullptr;
    int size = 0;
    StockInitInfo* records = GetStockArray(withoutKind(pCode->m_cCodeType), size);
    if (!records) return nullptr;
    nSize = size;
    for (int i = 0; i < size; ++i) {
        if (QMBSameCodeInfo(records[i].m_ciStockCode, *pCode)) {
            nIndex = i;
            break;
        }
    }
    return records;
}

StockInitInfo* QMBCDealInitStock::GetStockInitInfo(const CodeInfo* pCode) const {
    int index = -1;
    int size = 0;
    StockInitInfo* records = FindStockUserInfo(pCode, index, size);
    return records && index >= 0 ? &records[index] : nullptr;
}

std::unique_ptr<StockUserInfo> QMBCDealInitStock::GetStockUserInfo(const CodeInfo* pCode) const {
    const StockInitInfo* record = GetStockInitInfo(pCode);
    // The caller owns this result, whereas GetStockInitInfo returns a pointer into the held block.
    return record ? userInfoOf(*record) : nullptr;
}

std::unique_ptr<StockUserInfo> QMBCDealInitStock::GetPrevStock(const CodeInfo* pCode) const {
    int index = -1;
    int size = 0;
    StockInitInfo* records = FindStockUserInfo(pCode, index, size);
    // With a single code the wrap-around would lead back to the code itself, so there is no
    // neighbour to return.
    if (!records || index < 0 || size < 2) return nullptr;
    // Wraps at the start: of 5 codes, index 0 is preceded by index 4, and index 3 by index 2.
    return userInfoOf(records[index == 0 ? size - 1 : index - 1]);
}

std::unique_ptr<StockUserInfo> QMBCDealInitStock::GetNextStock(const CodeInfo* pCode) const {
    int index = -1;
    int size = 0;
    StockInitInfo* records = FindStockUserInfo(pCode, index, size);
    if (!records || index < 0 || size < 2) return nullptr;
    // Wraps at the end: of 5 codes, index 4 is followed by index 0.
    return userInfoOf(records[index == size - 1 ? 0 : index + 1]);
}

float QMBCDealInitStock::GetBSPriceDifference(float fPrice, std::uint16_t nMarket) {
    constexpr float kBondTick = 0.05f;
    constexpr float kPriceTable[] = {0.25f, 0.5f, 2, 5, 30, 50, 100, 200, 1000, 9995};
    constexpr float kTicks[] = {0.001f, 0.005f, 0.01f, 0.025f, 0.05f, 0.1f, 0.25f, 0.5f, 1, 2.5f};
    constexpr float kAboveTable = 0.001f;
    // Types whose lowest four bits are 3 use one fixed tick, whatever the price.
    if ((nMarket & kLowNibble) == 3) return kBondTick;
    for (std::size_t i = 0; i < std::size(kPriceTable); ++i)
        if (fPrice <= kPriceTable[i]) return kTicks[i];
    return kAboveTable;
}

// Works on prices stored as integers, scaled by nUnit: 1500 at unit 1000 is 1.5, its tick is 0.01,
// and the step is 10. A unit of 0 or less gives 0, which also keeps the division below from a zero
// divisor.
std::int32_t QMBCDealInitStock::GetBSPriceStep(std::int32_t lPrice, std::int32_t nUnit, std::uint16_t nMarket) {
    if (nUnit <= 0) return 0;
    const float tick = GetBSPriceDifference(static_cast<float>(static_cast<double>(lPrice) / nUnit), nMarket);
    // Rounding is needed because 0.01f lies slightly below 0.01: 1000 times it is just under 10,
    // and truncation would give 9. A tick finer than half a unit rounds to 0, as with unit 100 and
    // tick 0.001.
    return static_cast<std::int32_t>(std::lround(static_cast<double>(nUnit) * tick));
}
