/*
 * Names, finds and clears the cached files of information items in one folder. An item's file name
 * and format are joined in cachePathOf, which serves both getLocalFileName and isExistLocalFile,
 * so the two agree on where a file lies. The path last kept stays in tmpFileName and
 * tmpFileForamt, and isPDFOrHTML answers from the latter. The clean-up compares a stored date with
 * today's and deletes cached files by age, telling the user which ones would not go. Days are
 * those of the Shanghai calendar, whatever the device's time zone.
 */
#include "news/QMBManagerZXLoadFiles.h"

#include "core/QMBCMacFilePath.h"
#include "core/QMBStringFunctions.h"
#include "platform/ui/QMBUIAlertView.h"
#include "platform/AtomicFile.h"
#include "platform/Calendar.h"
#include "platform/ConsoleLog.h"
#include "platform/RunLoop.h"
#include "platform/TextCodec.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

constexpr const char* kExchangeZone = "Asia/Shanghai";
constexpr const char* kAlertTitle = "提示";
constexpr const char* kAlertButton = "好";
constexpr const char* kFailedHead = "文件名:\n";
constexpr const char* kFailedTail = "以上文件系统删除失败,可能需要你手动删除!";
constexpr std::size_t kDayTextLength = 10;
// Text files of the folder are small (a cursor, a date): a larger one is not ours.
constexpr std::size_t kMaxTextFileBytes = 4 * 1024 * 1024;

// Reduces a moment to its calendar day, so that differences count the midnights passed in Shanghai
// and not spans of 24 hours.
std::chrono::sys_days exchangeDay(double secondsSince1970) {
    const platform::CivilTime t = platform::civilTimeIn(secondsSince1970, kExchangeZone);
    return std::chrono::sys_days{std::chrono::year{t.year} / std::chrono::month{static_cast<unsigned>(t.month)} /
                                 std::chrono::day{static_cast<unsigned>(t.day)}};
}

std::string exchangeDayText(double secondsSince1970) {
    const platform::CivilTime t = platform::civilTimeIn(secondsSince1970, kExchangeZone);
    char text[40];
    // The remainder holds the year to four digits, so the text has 10 characters, as many as
    // kDayTextLength.
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", t.year % 10000, t.month, t.day);
    return text;
}

std::string cacheFolder() { return std::string(QMBBufferText(QMBManagerZXLoadFiles::GetTemporaryDirectory())); }

double nowSeconds() { return platform::runLoop().wallClockSeconds(); }

// "." and what follows the last "." of a file name; "" without one.
std::string extensionOfName(const std::string& name) {
    const std::size_t dot = name.rfind('.');
    // The dot is part of the result: "a.b.pdf" gives ".pdf".
    return dot == std::string::npos ? std::string() : name.substr(dot);
}

}  // namespace

// ---- The file manager ---------------------------------------------------------

bool QMBZXFileManager::fileExistsAtPath(const std::string& path) const {
    std::error_code ec;
    // The form with an error code does not throw; a path that cannot be queried counts as missing.
    return !path.empty() && fs::exists(path, ec);
}

std::optional<std::vector<std::string>> QMBZXFileManager::contentsOfDirectoryAtPath(const std::string& folder) const {
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    if (ec) return std::nullopt;
    std::vector<std::string> names;
    for (const fs::directory_iterator end; it != end; it.increment(ec)) {
        if (ec) return std::nullopt;
        names.push_back(it->path().filename().string());
    }
    // A failed increment turns the iterator into the end iterator, so the loop stops and the
    // failure is seen here. A partly read list is not handed out.
    if (ec) return std::nullopt;
    return names;
}

std::optional<double> QMBZXFileManager::fileDateOfItemAtPath(const std::string& path) const {
    std::error_code ec;
    const fs::file_time_type written = fs::last_write_time(path, ec);
    if (ec) return std::nullopt;
    // The epoch of the file clock is left open by the standard, so the time is converted to the
    // system clock, which counts from 1970 like the other times used here.
    const auto system = std::chrono::file_clock::to_sys(written);
    return std::chrono::duration<double>(system.time_since_epoch()).count();
}

bool QMBZXFileManager::removeItemAtPath(const std::string& path) const {
    std::error_code ec;
    fs::remove(path, ec);
    // A file that is already gone sets no error, so it counts as removed.
    return !ec;
}

// ---- The cache ----------------------------------------------------------------

QMBManagerZXLoadFiles::QMBManagerZXLoadFiles() : fileManager(std::make_unique<QMBZXFileManager>()) {}

QMBManagerZXLoadFiles::~QMBManagerZXLoadFiles() = default;

QMBCHqDataBuffer QMBManagerZXLoadFiles::GetTemporaryDirectory() {
    return QMBCMacFilePath::GetFileName(DIR_LOG, PATH_DATA | PATH_FOLDER_ONLY, 0);
}

std::optional<std::string> QMBManagerZXLoadFiles::getTitleName(const QMBImforItemArray* items, int index) const {
    const QMBImforItem* item = QMBImforItemAt(items, index);
    if (!item || item->m_newscontent.empty()) return std::nullopt;
    // The stock report is named by its title alone and needs no file name.
    if (item->m_newscontent == kStockReportTitle) return item->m_newscontent;
    std::string name(QMBBufferText(item->m_nsFileName));
    if (name.empty()) return std::nullopt;
    // Slashes of both kinds would lead into another folder, so "a/b.pdf" becomes "a-b.pdf".
    for (char& c : name)
        if (c == '\\' || c == '/') c = '-';
    // deleteFilesByDays recognises cached files by this prefix; a name without it would not be
    // cleared.
    return kCachePrefix + name;
}

std::optional<std::string> QMBManagerZXLoadFiles::getFilenameFormat(const QMBImforItemArray* items, int index,
                                                                    const char* szFormat) const {
    if (!szFormat || !*szFormat) return std::nullopt;
    if (const QMBImforItem* item = QMBImforItemAt(items, index); item && item->m_newscontent != kStockReportTitle) {
        const std::string_view name = QMBBufferText(item->m_nsFileName);
        // A dot after the first character counts as an extension, and nothing is added: "a.pdf"
        // stays as it is, while "report" and ".x" take the format.
        if (name.size() > 1 && name.find('.', 1) != std::string_view::npos) return std::nullopt;
    }
    return std::string(szFormat);
}

std::string_view QMBManagerZXLoadFiles::ReceivedBytes(const QMBCHqDataBuffer* content) {
    // A missing, invalid or empty buffer gives an empty view. Any other result points into the
    // buffer, so it holds only while the buffer lives unchanged.
    if (!content || !content->IsValid() || content->GetLengthMem() <= 0) return {};
    return std::string_view(content->data(), static_cast<std::size_t>(content->GetLengthMem()));
}

const char* QMBManagerZXLoadFiles::FileFormatOfItem(const QMBImforItem& item) {
    const std::string_view type = QMBBufferText(item.m_nsFileType);
    if (QMBEqualNoCaseAscii(type, "p")) return ".pdf";
    if (QMBEqualNoCaseAscii(type, "v")) return ".mp4";
    // An empty or unknown type ends here too, so the result is never null.
    return ".html";
}

std::optional<QMBManagerZXLoadFiles::CachePath> QMBManagerZXLoadFiles::cachePathOf(const QMBImforItemArray* items,
                                                                                   int index,
                                                                                   const char* szFormat) const {
    std::optional<std::string> name = getTitleName(items, index);
    if (!name) return std::nullopt;
    // For type "p", a file name "x/y" ends as the prefix, "x-y" and ".pdf"; "y.pdf" gets nothing
    // more.
    if (const std::optional<std::string> format = getFilenameFormat(items, index, szFormat)) *name += *format;
    const std::string folder = cacheFolder();
    if (folder.empty()) return std::nullopt;
    // The name is joined straight on, so the folder text must end with its separator.
    return CachePath{folder + *name, *name};
}

void QMBManagerZXLoadFiles::keepFound(const CachePath& found) {
    tmpFileName = found.path;
    tmpFileForamt = extensionOfName(found.name);
}

std::optional<std::string> QMBManagerZXLoadFiles::getLocalFileName(const QMBImforItemArray* items, int index,
                                                                   const char* szFormat) {
    const std::optional<CachePath> path = cachePathOf(items, index, szFormat);
    if (!path) return std::nullopt;
    // Kept whether or not a file lies there, unlike in isExistLocalFile, which keeps only a path
    // it found.
    keepFound(*path);
    return path->path;
}

std::optional<std::string> QMBManagerZXLoadFiles::getLocalFileName(const QMBImforItemArray* items, int index) {
    const QMBImforItem* item = QMBImforItemAt(items, index);
    return item ? getLocalFileName(items, index, FileFormatOfItem(*item)) : std::nullopt;
}

bool QMBManagerZXLoadFiles::isExistLocalFile(const QMBImforItemArray* items, int index, const char* szFormat) {
    const std::optional<CachePath> path = cachePathOf(items, index, szFormat);
    isExist = path && fileManager && fileManager->fileExistsAtPath(path->path);
    // After a miss the two members still describe an earlier file, so isExist must be tested
    // before they are used.
    if (isExist) keepFound(*path);
    return isExist;
}

bool QMBManagerZXLoadFiles::isExistLocalFile(const QMBImforItemArray* items, int index) {
    const QMBImforItem* item = QMBImforItemAt(items, index);
    if (!item) {
        // FileFormatOfItem needs a real item, so a missing one is answered here, with the flag
        // reset as for any other miss.
        isExist = 0;
        return false;
    }
    return isExistLocalFile(items, index, FileFormatOfItem(*item));
}

// Compares exactly, so false covers ".html", ".mp4" and no extension alike.
bool QMBManagerZXLoadFiles::isPDFOrHTML() const { return tmpFileForamt == ".pdf"; }

// ---- Clean-up -----------------------------------------------------------------

void QMBManagerZXLoadFiles::removeFilesWhenOverTime() {
    const std::string folder = cacheFolder();
    if (folder.empty()) return;
    if (fileManager && fileManager->fileExistsAtPath(folder + kDateFileName)) {
        // A date file that cannot be read gives "", which differs from today's text and so leads
        // to a clean-up and a new stamp.
        const std::string stored = getFileContents(kDateFileName).value_or(std::string());
        if (!isOverTime(TodayText(), stored)) return;
        deleteFiles(-1);
    } else {
        // Without a date file the age of the cached files does not matter: the old date file is
        // removed, and 0 days clears everything with the prefix.
        if (fileManager) fileManager->removeItemAtPath(folder + kOldDateFileName);
        deleteFiles(0);
    }
    // Stamped last, so a clean-up cut short is taken up again on the next call. Later calls on the
    // same day then return early.
    saveTimeFile(nowSeconds());
}

bool QMBManagerZXLoadFiles::saveTimeFile(double date) {
    const std::string folder = cacheFolder();
    if (folder.empty()) return false;
    const std::string text = exchangeDayText(date).substr(0, kDayTextLength);
    const std::string path = folder + kDateFileName;
    return QMBCMacFilePath::OpenWriteFileData(text.data(), static_cast<std::int32_t>(text.size()), path.c_str());
}

bool QMBManagerZXLoadFiles::isOverTime(const std::string& strToday, const std::string& strOldTime) {
    // Any difference counts, a stored date later than today included, so a clock set back also
    // starts a clean-up.
    return strToday != strOldTime;
}

void QMBManagerZXLoadFiles::deleteFiles(int nDays) {
    if (!fileManager) return;
    const std::optional<std::vector<std::string>> failed = deleteFilesByDays(nDays, fileManager.get());
    // No list, as without a folder, and an empty list both end silently; the alert is only for
    // files that stayed.
    if (!failed || failed->empty()) return;
    std::string message = kFailedHead;
    for (const std::string& name : *failed) message += name + "\n";
    message += kFailedTail;
    warningMessage(message);
}

std::optional<std::vector<std::string>> QMBManagerZXLoadFiles::deleteFilesByDays(int nDays,
                                                                                const QMBZXFileManager* manager) {
    if (!manager) return std::nullopt;
    const std::string folder = cacheFolder();
    if (folder.empty()) return std::nullopt;
    // Read once, so every file is measured against the same day even if midnight passes during the
    // loop.
    const double today = nowSeconds();
    // Below 0 means kKeepDays, 0 means any age, and a positive number is the limit itself: with 3,
    // a file written on the 10th stays on the 12th and goes on the 13th.
    const int limit = nDays < 0 ? kKeepDays : nDays;
    std::vector<std::string> failed;
    const std::vector<std::string> names = manager->contentsOfDirectoryAtPath(folder).value_or(std::vector<std::string>());
    for (const std::string& name : names) {
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test; other files in the folder stay.
        if (name.rfind(kCachePrefix, 0) != 0) continue;
        const std::string path = folder + name;
        if (nDays != 0) {
            const std::optional<double> written = manager->fileDateOfItemAtPath(path);
            // Without a date the age is unknown, so the file is removed at once. It may have
            // vanished since the listing, so a failure here is not reported.
            if (!written) {
                manager->removeItemAtPath(path);
                continue;
            }
            if (DaysBetween(*written, today) < limit) continue;
        }
        if (!manager->removeItemAtPath(path)) failed.push_back(name);
    }
    return failed;
}

void QMBManagerZXLoadFiles::warningMessage(const std::string& strText) {
    QMBUIAlertView::create(kAlertTitle, strText, this, std::string(kAlertButton))->show();
}

// ---- Text files ---------------------------------------------------------------

bool QMBManagerZXLoadFiles::isExistLocalFile(const char* szName) const {
    // Takes a bare name and, unlike the overloads for items, leaves isExist and the kept path
    // alone.
    if (!szName || !QMBIsPlainFileName(szName) || !fileManager) return false;
    const std::string folder = cacheFolder();
    return !folder.empty() && fileManager->fileExistsAtPath(folder + szName);
}

std::optional<std::string> QMBManagerZXLoadFiles::getFileContents(const char* szName) const {
    if (!szName || !QMBIsPlainFileName(szName)) {
        platform::ConsoleLog("news cache: no file name to read");
        return std::nullopt;
    }
    const std::string path = cacheFolder() + szName;
    std::optional<std::string> text = platform::readWholeFile(path, kMaxTextFileBytes);
    // An empty file counts as unreadable, so a caller gets either non-empty UTF-8 text or nothing.
    if (!text || text->empty() || !platform::isValidUtf8(*text)) {
        platform::ConsoleLog(std::string("news cache: cannot read ") + szName);
        return std::nullopt;
    }
    return text;
}

bool QMBManagerZXLoadFiles::saveFile(const char* szName, const std::string& strContent) const {
    // Empty content is refused, which matches getFileContents: it would not hand back an empty
    // file.
    if (!szName || !QMBIsPlainFileName(szName) || strContent.empty()) {
        platform::ConsoleLog("news cache: nothing to save");
        return false;
    }
    const std::string path = cacheFolder() + szName;
    if (!QMBCMacFilePath::OpenWriteFileData(strContent.data(), static_cast<std::int32_t>(strContent.size()),
                                            path.c_str())) {
        platform::ConsoleLog(std::string("news cache: cannot write ") + szName);
        return false;
    }
    return true;
}

// ---- The exchange's calendar --------------------------------------------------

std::string QMBManagerZXLoadFiles::TodayText() { return exchangeDayText(nowSeconds()); }

std::int64_t QMBManagerZXLoadFiles::DaysBetween(double date, double today) {
    // From 23:50 to 00:10 the next day is 1, though only 20 minutes have passed. A date after
    // today gives a negative number, which is below any positive limit, so such a file is kept.
    return (exchangeDay(today) - exchangeDay(date)).count();
}
