#pragma once
// The data of the compact search-bar stock search: a result record of four
// texts, and the search, which lists up to four Shenzhen codes that begin
// with the typed text, in table order, once the code tables are loaded.
#include "platform/Plist.h"

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <vector>

inline constexpr const char* kStockCode = "kStockCode";
inline constexpr const char* kStockName = "kStockName";
inline constexpr const char* kStockPY = "kStockPY";
inline constexpr const char* kStockPlace = "kStockPlace";

// One result: code, name, pinyin field (the search stores the name there
// too) and market type as decimal text.
class QMBStockDataContain {
public:
    using Info = std::map<std::string, std::string>;

    QMBStockDataContain() = default;
    explicit QMBStockDataContain(Info info) : m_StockInfo(std::move(info)) {}
    // A plain result; the file is not read.
    static QMBStockDataContain initFromFile(const std::string& path);

    std::optional<std::string> StockCode() const { return entry(kStockCode); }
    std::optional<std::string> StockName() const { return entry(kStockName); }
    std::optional<std::string> StockPY() const { return entry(kStockPY); }
    std::optional<std::string> StockPlace() const { return entry(kStockPlace); }
    void SetStockInfo(Info info) { m_StockInfo = std::move(info); }

    Info m_StockInfo;

private:
    std::optional<std::string> entry(const char* key) const;
};

class QMBStockDataManager {
public:
    static constexpr std::size_t kMaxResults = 4;
    // Bytes of a record's name field the search shows.
    static constexpr std::size_t kNameBytes = 8;

    QMBStockDataManager();

    // None: the search keeps no cache file.
    static std::optional<std::string> dataCachePath();
    // Reads "socketData.plist" of the bundle (an array; kept, not searched).
    void initFromDisk();
    // Fetches both code tables and uses neither.
    void GetAllSocketInfo();
    // Replaces the results with the Shenzhen stocks whose codes begin with
    // the text; an empty text leaves none.
    void setSearchString(const std::string& strText);
    const std::vector<QMBStockDataContain>& searchResultsArray() const { return m_searchArray; }
    // The result of a row; none outside the results.
    const QMBStockDataContain* StockInfoFromIndexPath(int nRow) const;

    std::string m_searchString;
    std::optional<std::string> m_currentSearchString;
    std::vector<QMBStockDataContain> m_searchArray;
    std::optional<platform::PlistValue::Array> m_storeInfo;
    bool isDataAvailable = false;
    QMBStockDataContain::Info m_currentdata;
    QMBStockDataContain currentStockContain;
    const void* m_datacommittees = nullptr;
};
