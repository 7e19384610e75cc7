#pragma once
// The web home view's local pages: the bundle carries them as one
// enciphered zip archive ("LocalHtml.zip.vqcrypt") whose scripts are
// enciphered once more. Each refresh copies the archive into Documents,
// checks it and its deciphered form against stored SHA-1 digests and
// unpacks it into the page folder "LocalHtml/" beside "QmbData/". The
// scripts stay enciphered on disk; GetDecryptJSFileDataList checks and
// deciphers them into memory when a page needs them.
//
// Unpacking is careful with what the archive names: an entry with an
// absolute name, a ".." step, a drive letter, a backslash or a link, or an
// archive past the size or count limits, fails the unpack. Entries go into
// a new folder that replaces the page folder only once whole; a failed
// unpack keeps the earlier pages and the refresh answers 0. Only the four
// known scripts run, each only with its stored digest.
//
// The digests are those of the archive the build made from the project's
// own pages (tools/localhtml).
#include "core/QMBCHqDataBuffer.h"
#include "home/VQUIWebInnerView.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

class VQUIWebHomeView : public VQUIWebInnerView {
public:
    // The stored digests (lower-case or upper-case hexadecimal).
    struct IntegrityTable {
        std::string archiveCrypt;  // the enciphered archive
        std::string archive;       // the deciphered archive
        std::map<std::string, std::string> scripts;  // enciphered script name -> digest
    };
    static const IntegrityTable& Integrity();
    // Tests stand in other digests; none returns to the built-in ones.
    static void SetIntegrityForTesting(std::optional<IntegrityTable> table);

    // Limits of an archive's content.
    static constexpr std::size_t kMaxEntries = 4096;
    static constexpr unsigned long long kMaxTotalBytes = 64ull * 1024 * 1024;

    static QMBCHqDataBuffer GetBundleHomePageFile();
    static QMBCHqDataBuffer GetLocalHomePageFile();
    static QMBCHqDataBuffer GetLocalHomeHtmlPath();
    static QMBCHqDataBuffer GetLocalHomeHtmlName();
    static int LoadJSPageInfo(bool bForce);
    static int WriteData2JSPage(const char* pData, std::int32_t nLength);
    static int DecryptZipFile();
    static int SafeRemoveLocalFile();
    static int checkLocalHomePage();
    static std::vector<std::string> GetDecryptJSFileDataList();

    // Maintenance: they make what the operations above read.
    static int CryptZipFile();
    static int CryptJSFile();
    static int CryptAllFile();
    static int DecryptAllFile();
    static int WriteXML2File(const QMBCHqDataBuffer& buffer, const std::string& fileName);

    // Unpacks the archive into the folder (made anew); false, leaving no
    // folder, when the archive cannot be read or names an entry it may not.
    static bool UnpackArchive(const std::string& zipPath, const std::string& folder);
    // Whether an entry name stays inside the folder it is unpacked into.
    static bool IsSafeEntryName(const std::string& name);
};
