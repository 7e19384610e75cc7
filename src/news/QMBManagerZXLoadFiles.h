#pragma once
// The news file cache: downloaded information files (reports as PDF,
// articles as HTML, videos) kept in the data folder's "Log/" folder so that
// opening an item again shows the stored copy. It names the copies, finds
// them again, removes those older than a week once a day, and reads and
// writes small text files of that folder (the chat keeps its cursor file
// "IMSystemMsgID.ini" there). The debug log "QMBlog.dat" shares the folder
// and is never touched.
//
// Cache files are "[InfoTmp]" + the item's file name with "\" and "/" made
// "-", plus an extension when the name has none of its own; an item titled
// "个股透视" is stored under its title. Storing and looking up use the same
// name, so a copy is found again whatever its server name. Days are those of
// the exchange (Asia/Shanghai) and "today" is the run loop's wall clock.
#include "core/QMBCHqDataBuffer.h"
#include "news/QMBImforItem.h"
#include "platform/ui/UIAlertView.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The file-system operations of the cache, on real files.
class QMBZXFileManager {
public:
    bool fileExistsAtPath(const std::string& path) const;
    // The names directly in the folder; none when it cannot be listed.
    std::optional<std::vector<std::string>> contentsOfDirectoryAtPath(const std::string& folder) const;
    // When the file's content was last written (seconds since 1970); none
    // when its attributes cannot be read.
    std::optional<double> fileDateOfItemAtPath(const std::string& path) const;
    // Removes a file or an empty folder; a missing one counts as removed.
    bool removeItemAtPath(const std::string& path) const;
};

class QMBManagerZXLoadFiles : public platform::UIAlertViewDelegate {
public:
    static constexpr const char* kCachePrefix = "[InfoTmp]";
    static constexpr const char* kDateFileName = "[InfoTmp]DelDete.dat";
    static constexpr const char* kOldDateFileName = "DeleteInfoDate.txt";
    static constexpr const char* kStockReportTitle = "个股透视";
    static constexpr int kKeepDays = 7;

    QMBManagerZXLoadFiles();
    ~QMBManagerZXLoadFiles() override;

    // The cache folder, ending in "/"; a new buffer on every call.
    static QMBCHqDataBuffer GetTemporaryDirectory();

    // ---- Naming: items[index] of a list; none for a missing array or item,
    // an index outside it, or an item without a title.

    // The cache name without extension: the title for "个股透视", else
    // "[InfoTmp]" + the file name with "\" and "/" made "-"; none without a
    // file name.
    std::optional<std::string> getTitleName(const QMBImforItemArray* items, int index) const;
    // The extension to append: szFormat, unless it is none or empty or the
    // item's file name brings its own (a "." after its first character).
    std::optional<std::string> getFilenameFormat(const QMBImforItemArray* items, int index,
                                                 const char* szFormat) const;
    // The bytes of a downloaded file to store, every one of them: reports
    // and films hold zero bytes. Empty without a buffer.
    static std::string_view ReceivedBytes(const QMBCHqDataBuffer* content);
    // The extension a downloaded file of the item is stored with, by its
    // file type: ".pdf" for "p", ".mp4" for "v", ".html" for any other.
    static const char* FileFormatOfItem(const QMBImforItem& item);
    // The full path to store the item's file at (folder, name, extension),
    // kept in tmpFileName with its extension in tmpFileForamt. The caller
    // writes the downloaded bytes there. Without szFormat the item's own
    // (FileFormatOfItem).
    std::optional<std::string> getLocalFileName(const QMBImforItemArray* items, int index, const char* szFormat);
    std::optional<std::string> getLocalFileName(const QMBImforItemArray* items, int index);
    // Whether the copy getLocalFileName names is stored: then isExist is
    // set and tmpFileName and tmpFileForamt describe it; otherwise isExist
    // is cleared.
    bool isExistLocalFile(const QMBImforItemArray* items, int index, const char* szFormat);
    bool isExistLocalFile(const QMBImforItemArray* items, int index);
    // Whether the file named or found last is a PDF file.
    bool isPDFOrHTML() const;

    // ---- Clean-up

    // Once a day, before a lookup: on the first run (no date file) every
    // cache file goes; on a later day those of 7 days and older. The date
    // file is then written with today.
    void removeFilesWhenOverTime();
    // Writes the day of the time (seconds since 1970) as "yyyy-mm-dd" to the
    // date file; false when it cannot be written.
    bool saveTimeFile(double date);
    // Whether the two day texts differ.
    static bool isOverTime(const std::string& strToday, const std::string& strOldTime);
    // Removes the cache files (nDays 0: all; below 0: those of 7 days or
    // older; else those of nDays or older); those that cannot be removed are
    // named in one alert.
    void deleteFiles(int nDays);
    // The names of the cache files that could not be removed; none without
    // a manager or cache folder. A file whose date cannot be read goes
    // whatever its age.
    static std::optional<std::vector<std::string>> deleteFilesByDays(int nDays, const QMBZXFileManager* manager);
    // An alert titled "提示" with the text and the button "好".
    void warningMessage(const std::string& strText);

    // ---- Text files directly in the cache folder (plain names only)

    bool isExistLocalFile(const char* szName) const;
    // The whole file as UTF-8 text; none (with a console line) when it
    // cannot be read, is empty or is not UTF-8.
    std::optional<std::string> getFileContents(const char* szName) const;
    // Replaces the file with the text when both are non-empty; a failure
    // writes a console line. True once written.
    bool saveFile(const char* szName, const std::string& strContent) const;

    // ---- The exchange's calendar

    // Today's day as "yyyy-mm-dd".
    static std::string TodayText();
    // Whole days from the day of `date` to the day of `today` (seconds since 1970).
    static std::int64_t DaysBetween(double date, double today);

    std::uint8_t isExist = 0;                     // result of the last item lookup
    std::unique_ptr<QMBZXFileManager> fileManager;
    std::string tmpFileName;                      // full path named or found last
    std::string tmpFileForamt;                    // its extension (".pdf"), or ""

private:
    // Folder + name + extension of the item, and that extension.
    struct CachePath {
        std::string path;
        std::string name;
    };
    std::optional<CachePath> cachePathOf(const QMBImforItemArray* items, int index, const char* szFormat) const;
    void keepFound(const CachePath& found);
};
