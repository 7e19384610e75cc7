/*
 * Brings the home page from an enciphered archive in the app bundle to a page folder in Documents,
 * and hands out its scripts deciphered. checkLocalHomePage drives the refresh: it copies the
 * archive, checks and deciphers it, unpacks it into a staging folder and swaps that folder in by
 * renames. Digests from Integrity decide whether the archive goes on and which scripts
 * GetDecryptJSFileDataList returns. The methods that encipher or decipher files in place are for
 * maintenance and log digests of their results. Each path under Documents is built on
 * documentsPath.
 */
#include "home/VQUIWebHomeView.h"

#include "platform/ui/OrvMsgBox.h"
#include "core/QMBCMacFilePath.h"
#include "core/QMBTextConvert.h"
#include "core/VQCalcCommDigestHash.h"
#include "core/VQCommCrypto.h"
#include "core/VQZipArchive.h"
#include "home/LocalHtmlDigests.h"
#include "platform/AtomicFile.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string_view>
#include <system_error>

namespace fs = std::filesystem;

namespace {

constexpr const char* kDataFolder = "QmbData/";
constexpr const char* kPageFolder = "LocalHtml/";
constexpr const char* kArchiveName = "LocalHtml.zip";
constexpr const char* kCryptSuffix = ".vqcrypt";
// It ends in kCryptSuffix, so cutting that off a script's name leaves the plain one:
// "menu.js.vqcrypt" gives "menu.js".
constexpr const char* kScriptSuffix = ".js.vqcrypt";
constexpr const char* kHomePageName = "home.html";
constexpr const char* kScriptFolder = "js/";
// Beside the page folder while an archive is unpacked.
constexpr const char* kStagingFolder = "LocalHtml.unpacking/";
// Holds the replaced pages during the swap, so that they can be renamed back if the new ones do
// not go in.
constexpr const char* kRetiredFolder = "LocalHtml.retired/";
constexpr const char* kWriteFailed = "不能完成本地文件安全认证！请确保文件是否正确！\r\n请退出软件（关闭进程）重新登陆！";
constexpr const char* kCryptDone = "文件加密完成，可以存单啦！！";
constexpr const char* kDecryptDone = "文件解密完成，可以修改了！！";
constexpr int kSHA1 = 1;
// An archive within the unpacked limit, with room for the headers of its entries.
constexpr std::size_t kMaxArchiveBytes = VQUIWebHomeView::kMaxTotalBytes + 16 * 1024 * 1024;

std::optional<VQUIWebHomeView::IntegrityTable>& integrityOverride() {
    // One static shared by the setter and Integrity; while it is empty the built-in table counts.
    static std::optional<VQUIWebHomeView::IntegrityTable> table;
    return table;
}

std::string textOf(const QMBCHqDataBuffer& buffer) { return buffer.data() ? std::string(buffer.data()) : std::string(); }

QMBCHqDataBuffer bufferOf(const std::string& text) {
    QMBCHqDataBuffer buffer;
    buffer.CopyStr(text.c_str());
    return buffer;
}

// Documents, ending in "/".
std::string documentsPath() {
    // The data folder (and so Documents) exists before anything is put beside it.
    QMBCMacFilePath::CreateAllFilePath();
    std::string data = textOf(QMBCMacFilePath::GetFileName(-1, PATH_DATA | PATH_FOLDER_ONLY, 0));
    // The data path ends in "QmbData/", so ".../Documents/QmbData/" becomes ".../Documents/". The
    // search runs from the end, because a folder higher up could hold the same text; a path
    // without it stays as it is.
    const std::size_t at = data.rfind(kDataFolder);
    if (at != std::string::npos) data.erase(at, std::string(kDataFolder).size());
    return data;
}

std::string cryptCopyPath() { return textOf(VQUIWebHomeView::GetLocalHomePageFile()) + kCryptSuffix; }

bool sameDigest(const std::optional<std::string>& digest, const std::string& stored) {
    // A digest that could not be made, or an empty one, matches nothing, not even an empty stored
    // value.
    if (!digest || digest->empty() || digest->size() != stored.size()) return false;
    // Letter case is ignored, so "AB" matches "ab".
    return std::equal(digest->begin(), digest->end(), stored.begin(),
                      [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b)); });
}

std::optional<std::string> sha1Of(const std::string& path) { return VQCalcCommDigestHash::VQCalcFileCommHash(path, kSHA1); }

void removeQuietly(const std::string& path) {
    // The error is dropped on purpose: this is clearing up, and a file that is already gone is no
    // failure.
    std::error_code error;
    fs::remove(path, error);
}

void removeTreeQuietly(const std::string& path) {
    std::error_code error;
    fs::remove_all(path, error);
}

bool endsWith(const std::string& text, const std::string& suffix) {
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

void logDigest(const std::string& path) {
    QMBCMacFilePath::WriteLog("FileSHA::" + path + "====::" + sha1Of(path).value_or(std::string()));
}

// The text of a deciphered script: UTF-8 as it is, else read as GBK.
std::string scriptText(const std::string& bytes) {
    QMBCHqDataBuffer buffer;
    buffer.CopynStr(bytes.data(), static_cast<int>(bytes.size()));
    if (auto text = buffer.GetNsString()) return *text;
    return ChangeGBKToUTF8Ex(bytes.data(), static_cast<int>(bytes.size())).value_or(std::string());
}

}  // namespace

const VQUIWebHomeView::IntegrityTable& VQUIWebHomeView::Integrity() {
    // Asked at every call, so a test can set and lift its table at any time. A reference into the
    // override lasts only until SetIntegrityForTesting changes it.
    if (integrityOverride()) return *integrityOverride();
    static const IntegrityTable builtIn = [] {
        IntegrityTable table;
        table.archiveCrypt = localhtml::kArchiveCryptSHA1;
        table.archive = localhtml::kArchiveSHA1;
        for (const auto& [name, digest] : localhtml::kScriptSHA1) table.scripts[name] = digest;
        return table;
    }();
    return builtIn;
}

void VQUIWebHomeView::SetIntegrityForTesting(std::optional<IntegrityTable> table) { integrityOverride() = std::move(table); }

QMBCHqDataBuffer VQUIWebHomeView::GetBundleHomePageFile() {
    // The bundle path gets its "/" here, while documentsPath already ends in one.
    return bufferOf(std::string(QMBCMacFilePath::GetAppProfilePath()) + "/" + kArchiveName);
}

QMBCHqDataBuffer VQUIWebHomeView::GetLocalHomePageFile() { return bufferOf(documentsPath() + kArchiveName); }

QMBCHqDataBuffer VQUIWebHomeView::GetLocalHomeHtmlPath() { return bufferOf(documentsPath() + kPageFolder); }

QMBCHqDataBuffer VQUIWebHomeView::GetLocalHomeHtmlName() { return bufferOf(documentsPath() + kPageFolder + kHomePageName); }

int VQUIWebHomeView::LoadJSPageInfo(bool bForce) {
    // Without force an existing copy is kept, and 0 then means that nothing was copied, not that
    // something failed.
    if (!bForce && fs::exists(cryptCopyPath())) return 0;
    const std::string bundled = textOf(GetBundleHomePageFile()) + kCryptSuffix;
    std::error_code error;
    if (!fs::is_regular_file(bundled, error)) return 0;
    std::unique_ptr<char[]> data;
    std::int32_t length = 0;
    if (!QMBCMacFilePath::OpenReadFileData(data, length, bundled.c_str())) return 0;
    // An empty archive cannot be the bundled one: it fails its digest.
    WriteData2JSPage(data.get(), length);
    // 1 says that the bundle was read, whatever became of the write. A failed write removes the
    // copy, and the digest check in DecryptZipFile then stops the refresh.
    return 1;
}

int VQUIWebHomeView::WriteData2JSPage(const char* pData, std::int32_t nLength) {
    const std::string copy = cryptCopyPath();
    std::string_view bytes;
    // Null data or a length of 0 or less is written as an empty file; the test also keeps a
    // negative length from turning into a huge size.
    if (pData && nLength > 0) bytes = std::string_view(pData, static_cast<std::size_t>(nLength));
    // The copy is made again from the bundle at every refresh and checked
    // before use, so it is replaced whole without waiting for the disk.
    if (platform::writeFileAtomically(copy, bytes, platform::Durability::ReplaceOnly)) return 1;
    OrvMsgBox(kWriteFailed);
    // An old copy left here would make the unforced LoadJSPageInfo take it as present and skip the
    // copying.
    removeQuietly(copy);
    return 0;
}

int VQUIWebHomeView::DecryptZipFile() {
    const IntegrityTable& table = Integrity();
    const std::string copy = cryptCopyPath();
    const std::string archive = textOf(GetLocalHomePageFile());
    // The enciphered copy is checked first, so nothing is deciphered from a file that does not
    // match; dropping it makes the next LoadJSPageInfo copy the bundle again.
    if (!sameDigest(sha1Of(copy), table.archiveCrypt)) {
        removeQuietly(copy);
        return 0;
    }
    // The deciphered archive lives only until it is unpacked: it is neither
    // read back here nor synced to disk.
    const bool plain = FileCommCryptIntoWorkingFile(copy.c_str(), archive.c_str(), kVQCryptDecrypt, nullptr);
    // The second digest is of the deciphered bytes. On a mismatch both files go; on success both
    // stay, and checkLocalHomePage removes the plain one after unpacking.
    if (!plain || !sameDigest(sha1Of(archive), table.archive)) {
        removeQuietly(archive);
        removeQuietly(copy);
        return 0;
    }
    return 1;
}

int VQUIWebHomeView::SafeRemoveLocalFile() {
    const std::string folder = textOf(GetLocalHomeHtmlPath());
    std::error_code lookup;
    std::error_code error;
    // An absent folder is made empty, while a present one is removed with its contents and not
    // made again.
    if (!fs::exists(fs::symlink_status(folder, lookup))) {
        fs::create_directories(folder, error);
        return error ? 0 : 1;
    }
    fs::remove_all(folder, error);
    if (!error) return 1;
    OrvMsgBox(error.message().c_str());
    return 0;
}

bool VQUIWebHomeView::IsSafeEntryName(const std::string& name) {
    if (name.empty() || name.find('\0') != std::string::npos || name.find('\\') != std::string::npos) return false;
    if (name.front() == '/') return false;
    // Refuses a drive prefix such as "C:".
    if (name.size() >= 2 && name[1] == ':') return false;
    std::size_t from = 0;
    for (;;) {
        const std::size_t slash = name.find('/', from);
        // The name is taken one step at a time. "js/menu.js" gives "js" and "menu.js" and passes,
        // "js/../x" fails at its second step, and "a..b" passes because only a whole step of ".."
        // counts. "js/" ends in an empty step with no slash after it, which is allowed since
        // folder entries end that way.
        const std::string step = name.substr(from, slash == std::string::npos ? std::string::npos : slash - from);
        if (step == "..") return false;
        // "a//b" or "./": nothing a writer of ours makes.
        if ((step.empty() || step == ".") && slash != std::string::npos) return false;
        if (slash == std::string::npos) return true;
        from = slash + 1;
    }
}

bool VQUIWebHomeView::UnpackArchive(const std::string& zipPath, const std::string& folder) {
    // An interrupted run may have left files here, and they would otherwise mix with the new
    // pages.
    removeTreeQuietly(folder);
    VQZipArchive zip;
    // Hundreds of small pages: read from memory, not a seek and a read each.
    if (!zip.UnzipOpenFileInMemory(zipPath, kMaxArchiveBytes)) return false;
    const auto entries = zip.UnzipEntryInfos();
    if (!entries || entries->size() > kMaxEntries) return false;
    unsigned long long total = 0;
    // Every entry is checked before the folder is made, so an archive refused here has put nothing
    // on disk. The limit is tested after each addition, which ends the sum as soon as it is
    // passed.
    for (const VQZipEntryInfo& entry : *entries) {
        if (entry.link || !IsSafeEntryName(entry.name)) return false;
        total += entry.uncompressedSize;
        if (total > kMaxTotalBytes) return false;
    }
    std::error_code error;
    fs::create_directories(folder, error);
    if (error) return false;
    unsigned long long written = 0;
    const bool ok = zip.UnzipReadAll([&](const VQZipEntryInfo& entry, const std::string& content) {
        // The names were checked above; the same archive is read again.
        if (entry.link || !IsSafeEntryName(entry.name)) return false;
        const fs::path target = fs::path(folder) / entry.name;
        std::error_code made;
        if (entry.folder) {
            fs::create_directories(target, made);
            return !made;
        }
        // The directory's sizes are the archive's word; the bytes count.
        written += content.size();
        // Tested before the file is opened, so the content that passes the limit is not written.
        if (written > kMaxTotalBytes) return false;
        // An archive may list a file without an entry for its folder, so the parent is made here
        // as well.
        fs::create_directories(target.parent_path(), made);
        if (made) return false;
        std::ofstream out(target, std::ios::binary | std::ios::trunc);
        out.write(content.data(), static_cast<std::streamsize>(content.size()));
        // Closed before the stream is tested, because a write that fails on the last flush shows
        // only then.
        out.close();
        return static_cast<bool>(out);
    });
    zip.UnzipCloseFile();
    // A partly filled folder must not be left for the swap.
    if (!ok) removeTreeQuietly(folder);
    return ok;
}

int VQUIWebHomeView::checkLocalHomePage() {
    // Forced, so each refresh starts from the bundle and not from an earlier copy. When the bundle
    // cannot be read the pages on disk stay as they are.
    if (!LoadJSPageInfo(true)) return 0;
    if (!DecryptZipFile()) {
        // A failed digest check also drops pages unpacked earlier, whereas a failed unpacking
        // further down leaves them in place.
        SafeRemoveLocalFile();
        return 0;
    }
    const std::string documents = documentsPath();
    const std::string archive = textOf(GetLocalHomePageFile());
    const std::string staging = documents + kStagingFolder;
    const std::string retired = documents + kRetiredFolder;
    const std::string pages = textOf(GetLocalHomeHtmlPath());
    int result = 0;
    if (UnpackArchive(archive, staging)) {
        // The old pages step aside until the new ones are in place.
        removeTreeQuietly(retired);
        std::error_code lookup;
        // On a first run there are no pages to move aside, and none to bring back if the second
        // rename fails.
        const bool hadPages = fs::exists(fs::symlink_status(pages, lookup));
        std::error_code error;
        // The folder names end in "/", and parent_path takes just that off: "Documents/LocalHtml/"
        // gives "Documents/LocalHtml".
        if (hadPages) fs::rename(fs::path(pages).parent_path(), fs::path(retired).parent_path(), error);
        if (!error) {
            // The old folder has to be out of the way first, since a rename onto a folder with
            // files in it fails. All three folders lie side by side in Documents, so whole trees
            // move without copying files.
            fs::rename(fs::path(staging).parent_path(), fs::path(pages).parent_path(), error);
            if (error && hadPages) {
                std::error_code back;
                fs::rename(fs::path(retired).parent_path(), fs::path(pages).parent_path(), back);
            }
        }
        if (error) OrvMsgBox(error.message().c_str());
        result = error ? 0 : 1;
        removeTreeQuietly(retired);
    }
    // Reached on success and on failure alike. After a good swap the staging folder has already
    // been renamed away and this does nothing.
    removeTreeQuietly(staging);
    removeQuietly(archive);
    return result;
}

std::vector<std::string> VQUIWebHomeView::GetDecryptJSFileDataList() {
    const IntegrityTable& table = Integrity();
    const std::string folder = textOf(GetLocalHomeHtmlPath()) + kScriptFolder;
    std::vector<std::string> names;
    std::error_code error;
    // With the error code form a missing script folder gives an empty list instead of an
    // exception.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        // The entry's own kind is asked for, so a link is skipped even when it points to a regular
        // file.
        const fs::file_status status = it->symlink_status(error);
        if (error || !fs::is_regular_file(status)) continue;
        const std::string name = it->path().filename().string();
        if (endsWith(name, kScriptSuffix)) names.push_back(name);
    }
    // Directory order is unspecified; sorting gives the caller the same order of scripts each
    // time.
    std::sort(names.begin(), names.end());
    std::vector<std::string> scripts;
    for (const std::string& name : names) {
        const auto stored = table.scripts.find(name);
        // A script the table does not name, or whose digest differs, is left out and the others
        // still load. The digest is of the enciphered file, so it is compared before deciphering.
        if (stored == table.scripts.end()) continue;
        const std::string path = folder + name;
        if (!sameDigest(sha1Of(path), stored->second)) continue;
        const std::string plainPath = path.substr(0, path.size() - std::string(kCryptSuffix).size());
        const auto plain = VQCommCrypto::FileCommCryptCreateWithPath(path, plainPath, kVQCryptDecrypt, nullptr, true);
        if (!plain) continue;
        // The text comes from the bytes the call returned; plainPath is not read back.
        scripts.push_back(scriptText(*plain));
    }
    return scripts;
}

// ---- Maintenance ----

int VQUIWebHomeView::CryptZipFile() {
    const std::string archive = textOf(GetLocalHomePageFile());
    const std::string crypt = archive + kCryptSuffix;
    const std::string again = documentsPath() + "LocalHtmlNew.zip";
    // The archive is enciphered and the result deciphered again into a third file. In the log,
    // equal digests for the first and the third show that the round trip kept the bytes. The
    // second step is skipped when the first fails.
    const bool ok = VQCommCrypto::FileCommCryptCreateWithPath(archive, crypt, kVQCryptEncrypt, nullptr, false) &&
                    VQCommCrypto::FileCommCryptCreateWithPath(crypt, again, kVQCryptDecrypt, nullptr, false);
    for (const std::string& path : {archive, crypt, again})
        QMBCMacFilePath::WriteLog("FileSHA:" + path + "====::" + sha1Of(path).value_or(std::string()));
    return ok ? 1 : 0;
}

int VQUIWebHomeView::CryptJSFile() {
    const std::string folder = textOf(GetLocalHomeHtmlPath()) + kScriptFolder;
    bool ok = true;
    // A fixed list: a file that fails makes the result 0 but does not stop the others, and the
    // plain files stay beside the enciphered ones.
    for (const char* name : {"jquery.js", "menu.js", "tab.js", "topic.js"}) {
        const std::string plain = folder + name;
        if (!VQCommCrypto::FileCommCryptCreateWithPath(plain, plain + kCryptSuffix, kVQCryptEncrypt, nullptr, false))
            ok = false;
    }
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        logDigest(it->path().string());
    return ok ? 1 : 0;
}

int VQUIWebHomeView::CryptAllFile() {
    const std::string documents = documentsPath();
    const std::string pages = textOf(GetLocalHomeHtmlPath());
    const std::string folder = pages + kScriptFolder;
    bool ok = true;
    std::error_code error;
    // The names are collected first, because the next loop adds and removes files in this same
    // folder.
    std::vector<std::string> plain;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        std::error_code kind;
        if (fs::is_regular_file(it->symlink_status(kind)) && it->path().extension() == ".js")
            plain.push_back(it->path().string());
    }
    for (const std::string& path : plain) {
        // The plain script goes only once its enciphered copy is made; one that failed stays, and
        // so is still there when the folder is zipped.
        if (VQCommCrypto::FileCommCryptCreateWithPath(path, path + kCryptSuffix, kVQCryptEncrypt, nullptr, false))
            removeQuietly(path);
        else
            ok = false;
    }
    const std::string temp = documents + "LocalHtmlTemp.zip";
    VQZipArchive zip;
    // ok stands last so that the archive is made even after a script failed; put first, it would
    // skip the work.
    ok = zip.CreateZipFile(temp) && zip.addFolderToZip(pages, pages) && ok;
    // The archive must be closed before the next step reads it from disk.
    ok = zip.CloseZipFile() && ok;
    const std::string tempCrypt = temp + kCryptSuffix;
    ok = VQCommCrypto::FileCommCryptCreateWithPath(temp, tempCrypt, kVQCryptEncrypt, nullptr, false).has_value() && ok;
    // The digests of the plain and the enciphered archive are the pair Integrity keeps as archive
    // and archiveCrypt.
    logDigest(temp);
    logDigest(tempCrypt);
    const std::string outside = documents + kArchiveName;
    // A refresh that gets as far as unpacking removes this file, so it may well be absent, and
    // that is no failure.
    if (fs::exists(outside, error)) {
        const std::string tpCrypt = documents + "LocalHtmlTp.zip" + kCryptSuffix;
        ok = VQCommCrypto::FileCommCryptCreateWithPath(outside, tpCrypt, kVQCryptEncrypt, nullptr, false).has_value() && ok;
        logDigest(tpCrypt);
    }
    OrvMsgBox(kCryptDone);
    return ok ? 1 : 0;
}

int VQUIWebHomeView::DecryptAllFile() {
    // A refresh that succeeds replaces the whole page folder, so edits made there are lost. Its
    // result is not used: after a failed one the loop works on whatever scripts remain.
    checkLocalHomePage();
    const std::string folder = textOf(GetLocalHomeHtmlPath()) + kScriptFolder;
    // Collected before the loop, which writes and removes files in the same folder.
    std::vector<std::string> crypted;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        std::error_code kind;
        if (fs::is_regular_file(it->symlink_status(kind)) && endsWith(it->path().filename().string(), kScriptSuffix))
            crypted.push_back(it->path().string());
    }
    bool ok = true;
    for (const std::string& path : crypted) {
        const std::string plain = path.substr(0, path.size() - std::string(kCryptSuffix).size());
        if (!VQCommCrypto::FileCommCryptCreateWithPath(path, plain, kVQCryptDecrypt, nullptr, false)) {
            ok = false;
            // The enciphered file is kept when deciphering fails, so the script is not lost.
            continue;
        }
        logDigest(plain);
        removeQuietly(path);
    }
    OrvMsgBox(kDecryptDone);
    return ok ? 1 : 0;
}

int VQUIWebHomeView::WriteXML2File(const QMBCHqDataBuffer& buffer, const std::string& fileName) {
    // A plain name: the file stays in the page folder.
    if (fileName.empty() || fileName.find_first_of("/\\") != std::string::npos || fileName == "." || fileName == "..")
        return 0;
    // The folder part already ends in "/", so the name is simply joined on.
    const std::string path = textOf(GetLocalHomeHtmlPath()) + fileName;
    return QMBCMacFilePath::OpenWriteFileData(buffer.data(), buffer.GetLength(), path.c_str()) ? 1 : 0;
}
