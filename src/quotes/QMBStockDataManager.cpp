/*
 * Searches the Shenzhen code table by code prefix and keeps the hits as small text maps.
 * setSearchString gets both tables from g_pDealInitStock, checks that they are loaded, then
 * refills m_searchArray, which StockInfoFromIndexPath reads by row. The bundle list read by
 * initFromDisk goes into m_storeInfo and takes no part in the search.
 */
#include "quotes/QMBStockDataManager.h"

#include "core/QMBCMacFilePath.h"
#include "core/StockRecords.h"
#include "market/QMBCDealInitStock.h"
#include "platform/Paths.h"

namespace {

constexpr std::uint16_t kShanghai = 0x1100;
constexpr std::uint16_t kShenzhen = 0x1200;
constexpr std::size_t kResultCapacity = 20;
constexpr const char* kSearchListFile = "socketData.plist";

bool firstCodeIs(const StockInitInfo* pRecords, int nSize, std::string_view code) {
    return pRecords && nSize > 0 && QMBCodeText(pRecords[0].m_ciStockCode).starts_with(code);
}

}  // namespace

QMBStockDataContain QMBStockDataContain::initFromFile(const std::string&) { return {}; }

// A missing key gives nullopt, which differs from a key that is present with an empty text.
std::optional<std::string> QMBStockDataContain::entry(const char* key) const {
    const auto found = m_StockInfo.find(key);
    if (found == m_StockInfo.end()) return std::nullopt;
    return found->second;
}

QMBStockDataManager::QMBStockDataManager() { m_searchArray.reserve(kResultCapacity); }

std::optional<std::string> QMBStockDataManager::dataCachePath() { return std::nullopt; }

void QMBStockDataManager::initFromDisk() {
    // Reset first, so a failed read leaves no list from an earlier call.
    m_storeInfo.reset();
    if (std::optional<platform::PlistValue> list = platform::readPlist(platform::Paths::bundle() + "/" + kSearchListFile)) {
        if (const platform::PlistValue::Array* array = list->asArray()) m_storeInfo = *array;
    }
    if (!m_storeInfo) QMBCMacFilePath::WriteLog(std::string(kSearchListFile) + " is missing or not a list");
    isDataAvailable = true;
}

void QMBStockDataManager::GetAllSocketInfo() {
    if (!g_pDealInitStock) return;
    int size = 0;
    (void)g_pDealInitStock->GetStockArray(kShenzhen, size);
    (void)g_pDealInitStock->GetStockArray(kShanghai, size);
}

void QMBStockDataManager::setSearchString(const std::string& strText) {
    int shenzhenSize = 0, shanghaiSize = 0;
    const StockInitInfo* shenzhen = g_pDealInitStock ? g_pDealInitStock->GetStockArray(kShenzhen, shenzhenSize) : nullptr;
    const StockInitInfo* shanghai = g_pDealInitStock ? g_pDealInitStock->GetStockArray(kShanghai, shanghaiSize) : nullptr;
    // Cleared before the early returns below, so an empty text or unloaded tables leave no old
    // hits.
    m_searchArray.clear();
    m_currentSearchString.reset();
    if (strText.empty()) return;
    m_currentSearchString = strText;
    // Either table starting with its index code counts as loaded, but only Shenzhen records are
    // searched.
    const bool loaded = firstCodeIs(shenzhen, shenzhenSize, "2A01") || firstCodeIs(shanghai, shanghaiSize, "1A0001");
    if (!loaded || !shenzhen || shenzhenSize <= 0) return;
    for (int i = 0; i < shenzhenSize && m_searchArray.size() < kMaxResults; ++i) {
        const StockInitInfo& record = shenzhen[i];
        const std::string code(QMBCodeText(record.m_ciStockCode));
        if (!code.starts_with(strText)) continue;
        const std::optional<QMBStockNameText> name = QMBDecodeStockName(record.m_cStockName, kNameBytes);
        const std::string text = name ? name->text : std::string();
        // A name that can't be decoded becomes an empty text and the row stays. The market type is
        // written in decimal, so 0x1200 reads "4608".
        m_searchArray.emplace_back(QMBStockDataContain::Info {{kStockPY, text},
                                                              {kStockCode, code},
                                                              {kStockPlace, std::to_string(record.m_ciStockCode.m_cCodeType)},
                                                              {kStockName, text}});
    }
}

const QMBStockDataContain* QMBStockDataManager::StockInfoFromIndexPath(int nRow) const {
    if (nRow < 0 || nRow >= static_cast<int>(m_searchArray.size())) return nullptr;
    // Points into m_searchArray, so it is valid only until the next setSearchString.
    return &m_searchArray[static_cast<std::size_t>(nRow)];
}
