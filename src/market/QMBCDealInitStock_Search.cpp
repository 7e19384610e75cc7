// Code search on the code tables and the network-search cache, the network
// search and NetINITInfo.dat.
#include "market/QMBCDealInitStock.h"

#include "core/ByteWriter.h"
#include "core/QMBCMacFilePath.h"
#include "core/QMBCSystermConfig.h"
#include "core/QMBStringFunctions.h"
#include "core/QMBTextValue.h"
#include "market/CodeTableFormats.h"
#include "market/QuoteAnswers.h"
#include "market/QuoteRecords.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

// The limit applies to the size of the display list, including rows the caller passed in: with 4
// rows present, a search can add at most 7.
constexpr std::size_t kMaxLocalHits = 11;
constexpr std::uint16_t kDealInitStockSearchLowNibble = 0x000F;
constexpr std::uint16_t kShSzFamily = 0x1000;
constexpr std::size_t kCodeChars = 6;
constexpr std::size_t kDealInitStockSearchRequestHeadBytes = 20;

bool full(const QMBSearchDisplay& display) { return display.size() >= kMaxLocalHits; }

// The field a search compares: the initials or the code characters.
std::string_view searchField(const StockInitInfo& record, bool bMask) {
    return bMask ? StockInitPinyin(record) : QMBCodeText(record.m_ciStockCode);
}

// The name as UTF-8: GBK, else UTF-8, cut back to a whole character when
// the field's end cut one; none when it decodes neither way.
std::optional<std::string> decodedName(const StockInitInfo& record) {
    std::optional<QMBStockNameText> name = QMBDecodeStockName(record.m_cStockName, kStockInitNameBytes);
    if (!name) return std::nullopt;
    return std::move(name->text);
}

// Appends the hit unless its name does not decode.
bool appendHit(StockInitInfo& record, QMBSearchDisplay& display, QMBSearchRecords& records) {
    // The name is decoded before either list grows, so a failure leaves both unchanged and row i
    // of the display keeps matching record i.
    std::optional<std::string> name = decodedName(record);
    if (!name) return false;
    display.push_back({std::string(QMBCodeText(record.m_ciStockCode)), std::move(*name)});
    // The list holds the address of the record in the code table or cache, not a copy, so a hit is
    // valid only as long as that storage.
    records.push_back(&record);
    return true;
}

struct Run {
    StockInitInfo* records;
    int size;
    bool operator==(const Run&) const = default;
};

// A run is searched once; one already listed that must go first (Shenzhen
// for a text starting with '0' or '2') moves to the front.
void addRun(std::vector<Run>& runs, StockInitInfo* records, int size, bool front) {
    if (!records) return;
    const Run run {records, size};
    const auto listed = std::find(runs.begin(), runs.end(), run);
    if (listed != runs.end()) {
        // Moves the listed run to the front and keeps the order of the others: A, B, C with C
        // wanted first becomes C, A, B.
        if (front) std::rotate(runs.begin(), listed, listed + 1);
        return;
    }
    runs.insert(front ? runs.begin() : runs.end(), run);
}

std::string netInitInfoPath() {
    return std::string(QMBBufferText(QMBCMacFilePath::GetFileName(FILE_NETINITINFO, PATH_DATA, 0)));
}

}  // namespace

// Collects the runs to search, searches them in order, then adds matches from the network-search
// cache. The order matters because the row limit can be reached in an early run, leaving later
// runs and the cache without a place. Returns only the rows added by this call.
int QMBCDealInitStock::Search(QMBSearchDisplay& queriedData, QMBSearchRecords& queriedDataStock, const char* strText,
                              int) {
    if (!strText || !*strText) return 0;
    const std::string text = QMBUpperAscii(strText);
    // The first character alone decides: a text starting with a digit is compared with codes only,
    // any other with the initials first and then with the codes.
    const bool letters = !(text[0] >= '0' && text[0] <= '9');
    const bool shenzhenFirst = text[0] == '0' || text[0] == '2';

    const std::size_t before = queriedData.size();
    // Marks where this search's hits begin, so that searchRun does not treat the caller's earlier
    // hits as duplicates.
    const std::size_t hitsBefore = queriedDataStock.size();
    std::vector<Run> runs;
    const std::vector<std::string>* local = g_pSystermConfig ? &g_pSystermConfig->m_ayLocalSearchMarket : nullptr;
    if (local && !local->empty()) {
        for (const std::string& value : *local) {
            const auto market = static_cast<std::uint16_t>(QMBTextIntValue(value));
            // A value with only the top nibble set, such as 0x1000, names a whole family, so its
            // runs are added one by one. The lookup below still follows; addRun drops a null
            // result or a run already listed.
            if ((market & 0x0FFF) == 0) {
                std::vector<StockInitInfo*> records;
                std::vector<int> sizes;
                GetStockArray(market, records, sizes);
                for (std::size_t i = 0; i < records.size(); ++i) addRun(runs, records[i], sizes[i], false);
            }
            int size = 0;
            // Clearing the low nibble turns 0x1101 into 0x1100, so configured kinds of one market
            // lead to the same run, which addRun lists once.
            StockInitInfo* records = GetStockArray(static_cast<std::uint16_t>(market & ~kDealInitStockSearchLowNibble), size);
            addRun(runs, records, size, market == kMarketShenzhen && shenzhenFirst);
        }
    } else {
        // Without configured markets, Shanghai comes before Shenzhen, except that addRun puts
        // Shenzhen first for a text starting with 0 or 2.
        for (std::uint16_t market : {kMarketShanghai, kMarketShenzhen}) {
            int size = 0;
            StockInitInfo* records = GetStockArray(market, size);
            addRun(runs, records, size, market == kMarketShenzhen && shenzhenFirst);
        }
    }

    for (const Run& run : runs) {
        if (letters) searchRun(run.records, run.size, queriedData, queriedDataStock, text, true, hitsBefore);
        searchRun(run.records, run.size, queriedData, queriedDataStock, text, false, hitsBefore);
    }
    // The cache comes last, so a code already found in the tables is shown from its table record,
    // not from the cached one.
    if (letters) SearchNetStock(queriedData, queriedDataStock, text.c_str(), true);
    SearchNetStock(queriedData, queriedDataStock, text.c_str(), false);
    return static_cast<int>(queriedData.size() - before);
}

// SearchGroup's result through the run's index instead of a walk.
void QMBCDealInitStock::searchRun(StockInitInfo* pRecords, int nSize, QMBSearchDisplay& queriedData,
                                  QMBSearchRecords& queriedDataStock, const std::string& text, bool bMask,
                                  std::size_t nSince) {
    if (full(queriedData) || !pRecords || nSize <= 0) return;
    // An index is recognised by the address and size of its run alone. Changed contents at the
    // same address would not be noticed, which is why changes to the tables must go through
    // tablesChanged.
    auto held = std::find_if(m_searchIndex.begin(), m_searchIndex.end(), [&](const auto& index) {
        return index->records() == pRecords && index->size() == nSize;
    });
    // The index is built at the first search of a run and kept for later ones.
    if (held == m_searchIndex.end()) held = m_searchIndex.insert(held, std::make_unique<CodeSearchIndex>(pRecords, nSize));
    (*held)->ForEachMatch(text, bMask, [&](int position) {
        // A code with letters (a futures contract) matches by its initials
        // and again by its code: one row of this search for it.
        StockInitInfo& record = pRecords[position];
        // The minimum keeps the start inside the list even when nSince is larger than the number
        // of hits.
        const bool listed = std::any_of(queriedDataStock.begin() + static_cast<std::ptrdiff_t>(std::min(nSince, queriedDataStock.size())),
                                        queriedDataStock.end(), [&](const StockInitInfo* hit) {
                                            return hit && QMBSameCodeInfo(hit->m_ciStockCode, record.m_ciStockCode);
                                        });
        if (!listed) appendHit(record, queriedData, queriedDataStock);
        return !full(queriedData);
    });
}

// Walks the run record by record and stops at the row limit. Unlike searchRun it does not look for
// duplicates, so searching by initials and then by code can list a record twice.
int QMBCDealInitStock::SearchGroup(StockInitInfo* pRecords, int nSize, QMBSearchDisplay& queriedData,
                                   QMBSearchRecords& queriedDataStock, const char* strText, bool bMask) {
    if (full(queriedData) || !pRecords || nSize <= 0) return 0;
    int added = 0;
    for (int i = 0; i < nSize && !full(queriedData); ++i) {
        if (IsFind(&pRecords[i], strText, bMask) == 0 && appendHit(pRecords[i], queriedData, queriedDataStock))
            ++added;
    }
    return added;
}

// Follows the strcmp convention: 0 is a match and -1 is none, so the result must not be used as a
// truth value.
int QMBCDealInitStock::IsFind(const StockInitInfo* pRecord, const char* strKey, bool bMask) {
    if (!pRecord || !strKey) return -1;
    const std::string_view field = searchField(*pRecord, bMask);
    // This is a prefix test that respects case, so the key must already be in the case of the
    // field; Search converts its text to upper case. An empty field matches nothing, not even an
    // empty key.
    return !field.empty() && field.starts_with(strKey) ? 0 : -1;
}

int QMBCDealInitStock::SearchNetStock(QMBSearchDisplay& queriedData, QMBSearchRecords& queriedDataStock,
                                      const char* strText, bool bMask) {
    if (full(queriedData) || m_pNetStockList.empty()) return 0;
    int added = 0;
    for (const std::unique_ptr<StockInitInfo>& record : m_pNetStockList) {
        if (IsFind(record.get(), strText, bMask) != 0) continue;
        // The comparison covers the whole hit list, including the caller's earlier hits, whereas
        // searchRun looks only at those of the current search.
        const bool listed = std::any_of(queriedDataStock.begin(), queriedDataStock.end(), [&](const StockInitInfo* hit) {
            return hit && QMBSameCodeInfo(hit->m_ciStockCode, record->m_ciStockCode);
        });
        if (!listed && appendHit(*record, queriedData, queriedDataStock)) ++added;
    }
    return added;
}

std::optional<std::vector<StockUserInfo>> QMBCDealInitStock::GetStockUserInfoEx(const char* strText,
                                                                                std::uint16_t nMarket, int& nCount) {
    // The full mask asks for the exact type: a request for 0x1101 does not return a stock of type
    // 0x1102.
    return hitsOfMarket(strText, nMarket, 0xFFFF, nCount);
}

std::optional<std::vector<StockUserInfo>> QMBCDealInitStock::GetStockUserInfo(const char* strText,
                                                                              std::uint16_t nMarket, int& nCount) {
    // Only the family bits are compared, so stocks from different markets of one family are
    // returned together.
    return hitsOfMarket(strText, nMarket, kMarketFamilyMask, nCount);
}

std::optional<std::vector<StockUserInfo>> QMBCDealInitStock::hitsOfMarket(const char* strText, std::uint16_t nMarket,
                                                                          std::uint16_t nMask, int& nCount) {
    nCount = 0;
    QMBSearchDisplay display;
    QMBSearchRecords records;
    // No result at all gives nullopt, while hits that all belong to other markets give an empty
    // vector and a count of 0. The market filter runs on the hits Search returned, so its row
    // limit applies before the filter.
    if (Search(display, records, strText, 0) <= 0) return std::nullopt;
    std::vector<StockUserInfo> stocks;
    for (const StockInitInfo* record : records)
        if ((record->m_ciStockCode.m_cCodeType & nMask) == (nMarket & nMask)) stocks.push_back(StockUserInfoFromInit(*record));
    nCount = static_cast<int>(stocks.size());
    return stocks;
}

int QMBCDealInitStock::SearchStockByMarketType(std::uint16_t nMarketType, std::vector<StockInitInfo*>& ayStockList) const {
    std::vector<StockInitInfo*> records;
    std::vector<int> sizes;
    // Only runs of the 0x1000 family are walked, whatever type is asked for.
    GetStockArray(kShSzFamily, records, sizes);
    int added = 0;
    for (std::size_t i = 0; i < records.size(); ++i)
        added += SearchGroupByMarketType(records[i], sizes[i], ayStockList, nMarketType);
    return added;
}

int QMBCDealInitStock::SearchGroupByMarketType(StockInitInfo* pRecords, int nSize, std::vector<StockInitInfo*>& ayStockList,
                                               std::uint16_t nMarketType) {
    if (!pRecords) return 0;
    int added = 0;
    for (int i = 0; i < nSize; ++i) {
        // The type must match in full, including the low nibble, and a record whose name does not
        // decode is skipped. The cheap comparison stands first, so names are decoded only for
        // matching types.
        if (pRecords[i].m_ciStockCode.m_cCodeType != nMarketType || !decodedName(pRecords[i])) continue;
        ayStockList.push_back(&pRecords[i]);
        ++added;
    }
    return added;
}

// Sends one request that asks for the same code text in each search market. The text and command
// are stored in members before the packet is allocated, so they change even if that allocation
// fails and nothing is sent.
void QMBCDealInitStock::NetSearchCode(const char* strText, std::int32_t nCmd) {
    if (!strText) return;
    std::vector<std::uint16_t> markets;
    const int n = GetNetSearchMarketInfo(markets);
    // Clearing first pads a short text with zeros, which matters because the packet takes a fixed
    // six characters. A text that fills the buffer is stored without a terminator.
    std::memset(m_pszCode, 0, sizeof m_pszCode);
    std::memcpy(m_pszCode, strText, strnlen(strText, sizeof m_pszCode));
    m_nCmd = nCmd;

    // The head takes 8 bytes up to the command, then the first code record, then 4 more. Each
    // market adds 2 bytes of type and 6 code characters, so two markets add 16 bytes. A change to
    // the written fields must be matched here.
    const std::size_t size = kDealInitStockSearchRequestHeadBytes + sizeof(CodeInfo) * static_cast<std::size_t>(n);
    std::unique_ptr<char[]> packet(new (std::nothrow) char[size]());
    if (!packet) return;
    CodeInfo first {};
    // Taking the front is valid because GetNetSearchMarketInfo never leaves the list empty.
    first.m_cCodeType = markets.front();
    std::memcpy(first.m_cCode, m_pszCode, kCodeChars);
    ByteWriter writer(packet.get(), size);
    writer.writeU16(HQ_NEXT_STOCK);
    writer.writeU8(0);
    writer.writeU8(0);
    writer.writeI32(nCmd);
    writer.writeRecord(first);
    writer.writeI16(static_cast<std::int16_t>(n));
    writer.writeU16(0);
    for (std::uint16_t market : markets) {
        writer.writeU16(market);
        writer.writeBytes(m_pszCode, kCodeChars);
    }
    SendToManager(packet.get(), static_cast<std::int32_t>(size));
}

void QMBCDealInitStock::NetSearchCodeEx(const char*, std::int32_t) {}

int QMBCDealInitStock::GetNetSearchMarketInfo(std::vector<std::uint16_t>& ayMarket) const {
    ayMarket.clear();
    if (g_pSystermConfig)
        for (const std::string& value : g_pSystermConfig->m_ayNetSearchMarket)
            ayMarket.push_back(static_cast<std::uint16_t>(QMBTextIntValue(value)));
    // Covers both a missing configuration and an empty setting, and gives NetSearchCode the entry
    // it needs for the packet's first record.
    if (ayMarket.empty()) ayMarket = {kMarketShanghai, kMarketShenzhen};
    return static_cast<int>(ayMarket.size());
}

void QMBCDealInitStock::NetSearchResult(char* pData, CommNotifyInfo* pInfo) {
    if (!m_pUITableView || !pData || !pInfo || pInfo->m_nTotal <= 0) return;
    const std::optional<QuoteAnswerHead> head = ReadQuoteAnswerHead(QuoteAnswerBytes(pData, pInfo->m_nTotal));
    // The key ties an answer to the search the view is waiting for; an answer with another key is
    // dropped and does not change the view's rows.
    if (!head || head->key != m_pUITableView->NetSearchKey()) return;
    // A buffer of its own: m_pStockBuffer keeps a host request for resending.
    QMBCHqDataBuffer answer;
    answer.CopyData(pData, pInfo->m_nTotal);
    m_pUITableView->NetSearchResult(&answer);
}

std::vector<const StockInitInfo*> QMBCDealInitStock::NetSearchAnswerRecords(const QMBCHqDataBuffer& answer) {
    if (!answer.data() || answer.size() <= 0) return {};
    return ScanNetSearchAnswer(answer.data(), static_cast<std::size_t>(answer.size()));
}

// Stores a received record over the one with the same code: first in the code tables, then in the
// network-search cache. If neither holds it, bWrite decides whether it is added to the cache.
// Returns 1 only when an existing record was replaced, so an added one also gives 0.
int QMBCDealInitStock::SearchStock(const StockInitInfo* pRecord, bool bWrite) {
    if (!pRecord) return 0;
    const CodeInfo& code = pRecord->m_ciStockCode;
    for (QMBCHqDataBuffer& held : m_pObjList) {
        const std::optional<MarketBlockView> block = GetOneMarketData(&held);
        // The low nibble is ignored when choosing the block, so a record of type 0x1101 is looked
        // for in a block of type 0x1100. The stock itself is then compared by its full code.
        if (!block || (block->marketType & ~kDealInitStockSearchLowNibble) != (code.m_cCodeType & ~kDealInitStockSearchLowNibble)) continue;
        for (int i = 0; i < block->stockCount; ++i) {
            if (!QMBSameCodeInfo(block->stocks[i].m_ciStockCode, code)) continue;
            block->stocks[i] = *pRecord;
            // The record was overwritten in place, so address and size are unchanged and searchRun
            // would go on using an index built from the old initials or code.
            tablesChanged();
            SaveAndLoadMarketInfo_New(true, 0);
            return 1;
        }
    }
    for (std::unique_ptr<StockInitInfo>& cached : m_pNetStockList) {
        // The cached object is kept and only its contents are replaced, so hits pointing to it
        // stay valid and show the new data.
        if (!QMBSameCodeInfo(cached->m_ciStockCode, code)) continue;
        *cached = *pRecord;
        SaveAndLoadStockInfo_NET(true);
        return 1;
    }
    if (bWrite) {
        // Each record has its own allocation, so growth of the list moves only the owning pointers
        // and earlier hits keep their addresses.
        m_pNetStockList.push_back(std::make_unique<StockInitInfo>(*pRecord));
        SaveAndLoadStockInfo_NET(true);
    }
    return 0;
}

// The file is the plain memory image of the records, one after another, without a header. A change
// to the layout of StockInitInfo therefore makes files written earlier unusable.
void QMBCDealInitStock::SaveAndLoadStockInfo_NET(bool bSave) {
    const std::string path = netInitInfoPath();
    if (bSave) {
        std::string bytes;
        bytes.reserve(m_pNetStockList.size() * sizeof(StockInitInfo));
        for (const std::unique_ptr<StockInitInfo>& record : m_pNetStockList)
            bytes.append(reinterpret_cast<const char*>(record.get()), sizeof(StockInitInfo));
        if (!QMBCMacFilePath::OpenWriteFileData(bytes.data(), static_cast<std::int32_t>(bytes.size()), path.c_str()))
            QMBCMacFilePath::WriteLog("NetINITInfo.dat could not be written");
        return;
    }
    // Loading only fills an empty cache; otherwise it would add the stored records a second time
    // beside those already held.
    if (!m_pNetStockList.empty()) return;
    std::unique_ptr<char[]> data;
    std::int32_t length = 0;
    if (!QMBCMacFilePath::OpenReadFileData(data, length, path.c_str()) || !data || length <= 0) return;
    // A remainder means the file was cut short or has another record size. The whole file is
    // ignored, since record boundaries could not be relied on.
    if (length % static_cast<std::int32_t>(sizeof(StockInitInfo)) != 0) {
        QMBCMacFilePath::WriteLog("NetINITInfo.dat ignored: " + std::to_string(length) +
                                  " bytes are not whole code records");
        return;
    }
    for (std::int32_t at = 0; at < length; at += static_cast<std::int32_t>(sizeof(StockInitInfo))) {
        auto record = std::make_unique<StockInitInfo>();
        // Copying into a real record avoids reading the structure directly from a character buffer
        // and lets the buffer be released on return.
        std::memcpy(record.get(), data.get() + at, sizeof(StockInitInfo));
        m_pNetStockList.push_back(std::move(record));
    }
}

// Has to run after every change to the code tables, whether of contents or of address. The indexes
// are built again at the next search, so clearing costs only time.
void QMBCDealInitStock::tablesChanged() { m_searchIndex.clear(); }

// Takes over the new blocks and drops the old ones. Record pointers obtained from the old blocks,
// such as search hits, must not be used afterwards.
void QMBCDealInitStock::setM_pObjList(std::vector<QMBCHqDataBuffer> ayBlocks) {
    m_pObjList = std::move(ayBlocks);
    tablesChanged();
}
