/*
 * Reads, writes and searches lists of securities held as binary records or comma-separated text. A
 * list name passes checkedName before it becomes a path; the readers then load the whole file into
 * memory and build records owned by the caller's list, while the writers build the full content
 * first and hand it over in one call. Text lists fall back to the bundle's file, record files do
 * not. The searches return indexes or bare pointers into a list, so they hold only while that list
 * keeps its records.
 */
#include "core/QMBUserDefineBlock.h"

#include "core/QMBCMacFilePath.h"
#include "core/QMBStringFunctions.h"
#include "core/QMBTextValue.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

StockInitInfoList g_ayKeyboard;

namespace {

// Applied only when record files are read; the text readers keep lower market types.
constexpr std::uint16_t kLowestMarketType = 0x1000;
constexpr std::size_t kCodeChars = 6;
constexpr std::size_t kBlockStockNameBytes = 16;
constexpr int kMinTextFields = 4;
constexpr const char* kBlockExtension = ".blk";

struct Shortcut {
    const char* code;
    std::uint16_t market;
    const char* caption;
};

// The table's order is the order of the shortcuts in the list. The codes are shorter than six
// characters, so the rest of the code field stays zero.
constexpr Shortcut kShortcuts[] = {
    {"80", 0x1301, "沪深A股综合排名"}, {"81", 0x1101, "上证A股综合排名"}, {"82", 0x1102, "上证B股综合排名"},
    {"83", 0x1201, "深证A股综合排名"}, {"84", 0x1202, "深证B股综合排名"}, {"85", 0x1111, "上海债券综合排名"},
    {"86", 0x1211, "深圳债券综合排名"}, {"87", 0x1104, "上证基金综和排名"}, {"88", 0x1204, "深证基金综和排名"},
    {"89", 0x1206, "中小板综合排名"},  {"90", 0x120B, "创业板综合排名"},
};

struct DefaultStock {
    std::uint16_t market;
    const char* code;
    const char* name;
    const char* pinyin;
};

constexpr DefaultStock kDefaultStocks[] = {
    {0x1100, "1A0001", "上证指数", "SZZS"},
    {0x1200, "2A01", "深证成指", "SZCZ"},
};
// The edition's extra default of mode 1; no part of the client uses mode 1.
constexpr DefaultStock kExtraDefaultStock = {0x1101, "600000", "A股样本", "AGYB"};

// The name when it may become a file name; logs and gives none otherwise.
const char* checkedName(const char* szName) {
    // A null or empty name is turned away without a log line; only a name that fails the
    // plain-name test is logged.
    if (!szName || !*szName) return nullptr;
    if (!QMBIsPlainFileName(szName)) {
        QMBCMacFilePath::WriteLog("block file name refused: not a plain file name");
        return nullptr;
    }
    return szName;
}

// Joins the name as it is, so callers must have passed it through checkedName first.
std::string dataPath(const char* szName) {
    const QMBCHqDataBuffer folder = QMBCMacFilePath::GetFileName(FILE_USERSTOCK, PATH_DATA | PATH_FOLDER_ONLY, 0);
    return std::string(QMBBufferText(folder)) + szName + kBlockExtension;
}

// Gives a bare list name, not a path: it goes back in through the functions that take szName,
// which check it and add folder and extension.
std::string keyboardName() { return std::string(QMBBufferText(QMBCMacFilePath::GetFileName(FILE_KEYBOARD, 0, 0))); }

std::string bundlePath(const char* szName) {
    return std::string(QMBCMacFilePath::GetAppProfilePath()) + szName + kBlockExtension;
}

// The whole file; false when it cannot be read.
bool readFile(const std::string& path, std::string& bytes) {
    std::unique_ptr<char[]> data;
    std::int32_t length = 0;
    if (!QMBCMacFilePath::OpenReadFileData(data, length, path.c_str())) return false;
    // A successful read may leave no data pointer; that counts as an empty file, not as a failure.
    bytes.assign(data ? data.get() : "", data ? static_cast<std::size_t>(length) : 0);
    return true;
}

bool writeFile(const std::string& path, const std::string& bytes) {
    return QMBCMacFilePath::OpenWriteFileData(bytes.data(), static_cast<std::int32_t>(bytes.size()), path.c_str());
}

// The lines of a text list: the data folder's file, else the bundle's.
std::vector<QMBCHqDataBuffer> readTextLines(const char* szName) {
    std::vector<QMBCHqDataBuffer> lines;
    std::string bytes;
    // The bundle is tried only when the data folder's file cannot be read. A readable but empty
    // file there gives no lines, so an emptied block does not bring the bundle's content back.
    if (!readFile(dataPath(szName), bytes) && !readFile(bundlePath(szName), bytes)) return lines;
    const std::string text(bytes.c_str());  // the text ends at its first zero byte
    if (!text.empty()) QMBAnalyzeStr(text.c_str(), "\n", lines, true);
    return lines;
}

std::vector<QMBCHqDataBuffer> fieldsOf(const QMBCHqDataBuffer& line) {
    std::vector<QMBCHqDataBuffer> fields;
    QMBAnalyzeStr2(&line, ",", fields, true);
    return fields;
}

// Cuts the text to the field and writes neither a terminator nor padding. Callers zero the record
// first, so a short text ends in zeros, while one that fills the field has no NUL after it.
void copyBounded(char* field, std::size_t size, std::string_view text) {
    if (!text.empty()) std::memcpy(field, text.data(), std::min(size, text.size()));
}

bool codeBeginsWith(const CodeInfo& code, std::string_view text) {
    // The length test comes first and keeps memcmp within the six code characters. "600" matches
    // "600000"; a text of seven characters matches nothing.
    return text.size() <= kCodeChars && (text.empty() || std::memcmp(code.m_cCode, text.data(), text.size()) == 0);
}

std::string simpleLine(const CodeInfo& code, const char* nameBytes, std::int32_t value) {
    QMBCHqDataBuffer name;
    // A name may fill all 16 bytes without a NUL, so strnlen bounds it and the std::string
    // supplies the terminator for c_str().
    name.Copy2UTF8(std::string(nameBytes, strnlen(nameBytes, kBlockStockNameBytes)).c_str());
    std::string line(QMBCodeText(code));
    // The market type is written in decimal because QMBTextIntValue reads it back that way: 0x1101
    // becomes 4353, whereas the text "0x1101" would read as 0.
    line += ',' + std::to_string(code.m_cCodeType) + ',';
    line += QMBBufferText(name);
    // The comma after the value keeps the carriage return of a saved line out of the fourth field
    // when the line is split again.
    line += ',' + std::to_string(value) + ',';
    return line;
}

// The simple lines of the records whose value is not 0.
template <class List>
std::string simpleLines(const List* list) {
    std::string text;
    if (!list) return text;
    for (const auto& record : *list) {
        if (record->m_lPrevClose == 0) continue;
        // The line end is added here, not in simpleLine, because StockInfoSimpleToString uses the
        // same line without one.
        text += simpleLine(record->m_ciStockCode, record->m_cStockName, record->m_lPrevClose) + "\r\n";
    }
    return text;
}

// Appends the records whose code begins with the text; the number found.
template <class List, class Record>
int searchCodes(const char* szText, const List* list, std::vector<Record*>* found) {
    // An empty text has to be stopped here, since codeBeginsWith would accept it for every record.
    if (!szText || !*szText || !list || list->empty()) return 0;
    int count = 0;
    for (const auto& record : *list) {
        if (!codeBeginsWith(record->m_ciStockCode, szText)) continue;
        ++count;
        // Stores a bare pointer; the list still owns the record.
        if (found) found->push_back(record.get());
    }
    return count;
}

// Writes the lines as the whole file; the bytes written.
int writeLines(const char* szName, const std::string& text) {
    const char* name = checkedName(szName);
    if (!name) return 0;
    // 0 stands for a refused name, a failed write and an empty text alike, so the caller cannot
    // tell them apart.
    return writeFile(dataPath(name), text) ? static_cast<int>(text.size()) : 0;
}

}  // namespace

// ---- Record files ----

int QMBUserDefineBlock::GetStockUserCount(const char* szName) {
    const char* name = checkedName(szName);
    std::string bytes;
    if (!name || !readFile(dataPath(name), bytes)) return 0;
    // Counts by file size alone, so it includes records that GetStockUserInfo drops for a low
    // market type. With 48-byte records, 96 bytes give 2 and 100 bytes give 0.
    return bytes.size() % sizeof(StockUserInfo) == 0 ? static_cast<int>(bytes.size() / sizeof(StockUserInfo)) : 0;
}

int QMBUserDefineBlock::GetStockUserInfo(const char* szName, StockUserInfoList* ayStockList) {
    StockUserInfoList temporary;
    StockUserInfoList& list = ayStockList ? *ayStockList : temporary;
    // Emptied before the name and the file are checked, so a failure leaves no old records behind.
    list.clear();
    const char* name = checkedName(szName);
    std::string bytes;
    if (!name || !readFile(dataPath(name), bytes)) return 0;
    // One incomplete record rejects the whole file; the complete records before it are not used.
    if (bytes.empty() || bytes.size() % sizeof(StockUserInfo) != 0) return 0;
    for (std::size_t at = 0; at < bytes.size(); at += sizeof(StockUserInfo)) {
        auto record = std::make_unique<StockUserInfo>();
        // A raw byte copy, which ties the file to the memory layout of StockUserInfo. A change to
        // its size or field order makes existing files unreadable or misread.
        std::memcpy(record.get(), bytes.data() + at, sizeof(StockUserInfo));
        if (record->m_ciStockCode.m_cCodeType >= kLowestMarketType) list.push_back(std::move(record));
    }
    return static_cast<int>(list.size());
}

int QMBUserDefineBlock::SaveStockUserInfo(const char* szName, const StockUserInfoList* ayStockList, bool* pSaved) {
    // Set before the first return, so a refused name also reports false.
    if (pSaved) *pSaved = false;
    const char* name = checkedName(szName);
    if (!name) return 0;
    std::string bytes;
    if (ayStockList) {
        bytes.reserve(ayStockList->size() * sizeof(StockUserInfo));
        for (const auto& record : *ayStockList)
            bytes.append(reinterpret_cast<const char*>(record.get()), sizeof(StockUserInfo));
    }
    // Also runs with no bytes, which is how an empty or absent list clears the file.
    const bool saved = writeFile(dataPath(name), bytes);
    if (pSaved) *pSaved = saved;
    return saved ? static_cast<int>(bytes.size()) : 0;
}

int QMBUserDefineBlock::FindCodeInfoInFile(const CodeInfo* pCode, const char* szName) {
    StockUserInfoList list;
    if (GetStockUserInfo(szName, &list) <= 0) return -1;
    // The index counts the records kept on reading, not positions in the file: if the file's first
    // record was dropped, its second has index 0.
    return FindCodeInfoInStock(pCode, &list);
}

// ---- Text lists ----

int QMBUserDefineBlock::GetBlockStockCount(const char* szName) {
    const char* name = checkedName(szName);
    return name ? static_cast<int>(readTextLines(name).size()) : 0;
}

int QMBUserDefineBlock::GetBlockStockInfoString(const char* szName, std::vector<QMBCHqDataBuffer>* ayStockList) {
    if (!ayStockList) return 0;
    ayStockList->clear();
    const char* name = checkedName(szName);
    if (!name) return 0;
    *ayStockList = readTextLines(name);
    return static_cast<int>(ayStockList->size());
}

int QMBUserDefineBlock::GetBlockStockUserInfo(const char* szName, StockUserInfoList* ayStockList) {
    if (!ayStockList) return 0;
    ayStockList->clear();
    const char* name = checkedName(szName);
    if (!name) return 0;
    const std::vector<QMBCHqDataBuffer> lines = readTextLines(name);
    for (const QMBCHqDataBuffer& line : lines) {
        const std::vector<QMBCHqDataBuffer> fields = fieldsOf(line);
        // Short lines are skipped, so the result can be smaller than GetBlockStockCount for the
        // same file.
        if (fields.size() < kMinTextFields) continue;
        auto record = std::make_unique<StockUserInfo>();
        *record = StockUserInfo {};
        // This form puts the market type before the code, the reverse of GetBlockStockInfoSimple.
        // A field without leading digits gives 0, and the record is still kept.
        record->m_ciStockCode.m_cCodeType = static_cast<std::uint16_t>(QMBTextIntValue(QMBBufferText(fields[0])));
        copyBounded(record->m_ciStockCode.m_cCode, kCodeChars, QMBBufferText(fields[1]));
        copyBounded(record->m_cStockName, kBlockStockNameBytes, QMBBufferText(fields[2]));
        record->m_lPrevClose = QMBTextIntValue(QMBBufferText(fields[3]));
        ayStockList->push_back(std::move(record));
    }
    return static_cast<int>(ayStockList->size());
}

int QMBUserDefineBlock::GetBlockStockInfoSimple(const char* szName, StockInitInfoList* ayStockList) {
    if (!ayStockList) return 0;
    ayStockList->clear();
    const char* name = checkedName(szName);
    if (!name) return 0;
    for (const QMBCHqDataBuffer& line : readTextLines(name)) {
        const std::vector<QMBCHqDataBuffer> fields = fieldsOf(line);
        if (fields.size() < kMinTextFields) continue;
        auto record = std::make_unique<StockInitInfo>();
        *record = StockInitInfo {};
        // Here the code comes first and the market type second, matching what simpleLine writes.
        // Reading such a file with GetBlockStockUserInfo would swap the two.
        copyBounded(record->m_ciStockCode.m_cCode, kCodeChars, QMBBufferText(fields[0]));
        record->m_ciStockCode.m_cCodeType = static_cast<std::uint16_t>(QMBTextIntValue(QMBBufferText(fields[1])));
        copyBounded(record->m_cStockName, kBlockStockNameBytes, QMBBufferText(fields[2]));
        record->m_lPrevClose = QMBTextIntValue(QMBBufferText(fields[3]));
        ayStockList->push_back(std::move(record));
    }
    return static_cast<int>(ayStockList->size());
}

int QMBUserDefineBlock::SaveBlockStockInfoSimple(const char* szName, const StockInitInfoList* ayStockList) {
    return writeLines(szName, simpleLines(ayStockList));
}

int QMBUserDefineBlock::SaveBlockStockInfo(const char* szName, const StockUserInfoList* ayStockList) {
    return writeLines(szName, simpleLines(ayStockList));
}

void StockInfoSimpleToString(const StockInitInfo* pRecord, QMBCHqDataBuffer* pBuffer) {
    if (!pBuffer) return;
    // Emptied before the record is checked, so an absent record leaves an empty buffer.
    pBuffer->Empty();
    if (!pRecord) return;
    const std::string line = simpleLine(pRecord->m_ciStockCode, pRecord->m_cStockName, pRecord->m_lPrevClose);
    pBuffer->CopyData(line.data(), static_cast<std::int32_t>(line.size()));
}

// ---- Lists in memory ----

int QMBUserDefineBlock::FreeStockUserInfo(StockUserInfoList* ayStockList) {
    // Destroys the records, so pointers obtained earlier from SearchStock or GetCodeInfoInStock
    // must not be used afterwards.
    if (ayStockList) ayStockList->clear();
    return 1;
}

int QMBUserDefineBlock::FreeStockUserInfo(StockInitInfoList* ayStockList) {
    if (ayStockList) ayStockList->clear();
    return 1;
}

int QMBUserDefineBlock::FindCodeInfoInStock(const CodeInfo* pCode, const StockUserInfoList* ayStockList) {
    if (!pCode || !ayStockList) return -1;
    // The loop runs to the end without a break, so a later duplicate wins: matches at 1 and 4 give
    // 4.
    int found = -1;
    for (std::size_t i = 0; i < ayStockList->size(); ++i)
        if (QMBSameCodeInfo((*ayStockList)[i]->m_ciStockCode, *pCode)) found = static_cast<int>(i);
    return found;
}

StockUserInfo* QMBUserDefineBlock::GetCodeInfoInStock(const CodeInfo* pCode, const StockUserInfoList* ayStockList) {
    const int index = FindCodeInfoInStock(pCode, ayStockList);
    // A negative index also covers an absent code or list, so the list is dereferenced only when
    // it exists.
    return index < 0 ? nullptr : (*ayStockList)[static_cast<std::size_t>(index)].get();
}

int QMBUserDefineBlock::SearchStock(const char* szText, const StockUserInfoList* ayStockList,
                                    std::vector<StockUserInfo*>* ayReturn) {
    if (ayReturn) ayReturn->clear();
    return searchCodes(szText, ayStockList, ayReturn);
}

int QMBUserDefineBlock::SearchInitStock(const char* szText, const StockInitInfoList* ayStockList,
                                        std::vector<StockInitInfo*>* ayReturn) {
    // The count covers this call alone; a result vector that already held pointers ends up longer
    // than that.
    return searchCodes(szText, ayStockList, ayReturn);
}

// ---- Defaults and shortcuts ----

int QMBUserDefineBlock::GetDefaultUserStock(StockUserInfoList* ayStockList, int nMode) {
    if (!ayStockList) return 0;
    ayStockList->clear();
    auto append = [&](const DefaultStock& stock) {
        auto record = std::make_unique<StockUserInfo>();
        *record = StockUserInfo {};
        record->m_ciStockCode.m_cCodeType = stock.market;
        copyBounded(record->m_ciStockCode.m_cCode, kCodeChars, stock.code);
        SetStockInfoName(std::string(stock.name), record.get());
        copyBounded(record->m_cStockPYJC, sizeof record->m_cStockPYJC, stock.pinyin);
        // Any value but 0 keeps the record in a list saved with SaveBlockStockInfo; simpleLines
        // leaves out records with 0.
        record->m_lPrevClose = 1;
        ayStockList->push_back(std::move(record));
    };
    for (const DefaultStock& stock : kDefaultStocks) append(stock);
    if (nMode == 1) append(kExtraDefaultStock);
    return static_cast<int>(ayStockList->size());
}

int QMBUserDefineBlock::GetDefaultUserStock(StockUserInfoList* ayStockList) {
    return GetDefaultUserStock(ayStockList, 0);
}

int QMBUserDefineBlock::WriteDefaultKeyboard(StockInitInfoList* ayStockList, int /*nMode*/) {
    if (!ayStockList) return -1;
    ayStockList->clear();
    for (const Shortcut& shortcut : kShortcuts) {
        auto record = std::make_unique<StockInitInfo>();
        *record = StockInitInfo {};
        SetStockInitName(std::string(shortcut.caption), record.get());
        record->m_ciStockCode.m_cCodeType = shortcut.market;
        copyBounded(record->m_ciStockCode.m_cCode, kCodeChars, shortcut.code);
        ayStockList->push_back(std::move(record));
    }
    // The outcome of the save is not looked at: the list in memory holds the shortcuts and their
    // count is returned even when the write fails.
    SaveBlockStockInfoSimple(keyboardName().c_str(), ayStockList);
    return static_cast<int>(ayStockList->size());
}

int QMBUserDefineBlock::GetKeyboardCount(int bReload, StockInitInfoList* ayStockList) {
    if (!ayStockList) return -1;
    // An empty list is read from the file even when no reload is asked for. A reload replaces the
    // list's records with what the file holds, so pointers to the old ones end there.
    if (bReload == 0 && !ayStockList->empty()) return static_cast<int>(ayStockList->size());
    return GetBlockStockInfoSimple(keyboardName().c_str(), ayStockList);
}
