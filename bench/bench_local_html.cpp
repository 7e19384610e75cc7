// The refresh of the web home page's local pages, which runs at every load
// of the web home page: a 2 MB enciphered archive of 300 entries copied
// from the bundle, digested, deciphered, digested again and unpacked.
// Target: 50 ms or less on one core.
#include "core/QMBCOrvFile.h"
#include "core/VQCalcCommDigestHash.h"
#include "core/VQCommCrypto.h"
#include "core/VQZipArchive.h"
#include "home/VQUIWebHomeView.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace fs = std::filesystem;

namespace {

constexpr int kEntries = 300;
constexpr std::size_t kEntryBytes = 7 * 1024;

void writeBytes(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

void BM_LocalPagesRefresh(benchmark::State& state) {
    const fs::path root = fs::temp_directory_path() / "qmbbench-localhtml";
    fs::remove_all(root);
    const fs::path bundle = root / "bundle";
    fs::create_directories(bundle);
    fs::copy_file(fs::path(QMB_BENCH_BUNDLE_DIR) / "QMBSystermSetting.ini", bundle / "QMBSystermSetting.ini");
    ::setenv("QMB_BUNDLE", bundle.c_str(), 1);
    ::setenv("QMB_DOCUMENTS", (root / "Documents").c_str(), 1);
    QMBCOrvFileBase::ResetDirectoryCache();
    // The run may come more than once; the data folder is made once per process.
    fs::create_directories(root / "Documents" / "QmbData");

    // Pages that hardly compress, so that the archive is about 2 MB.
    std::mt19937 random(7);
    const fs::path pages = root / "pages";
    for (int i = 0; i < kEntries; ++i) {
        std::string bytes(kEntryBytes, '\0');
        for (char& c : bytes) c = static_cast<char>('!' + random() % 90);
        writeBytes(pages / ("p" + std::to_string(i / 50)) / ("page" + std::to_string(i) + ".html"), bytes);
    }
    const std::string zip = (root / "LocalHtml.zip").string();
    VQZipArchive writer;
    writer.CreateZipFile(zip);
    writer.addFolderToZip(pages.string(), pages.string());
    writer.CloseZipFile();
    const std::string crypt = (bundle / "LocalHtml.zip.vqcrypt").string();
    VQCommCrypto::FileCommCryptCreateWithPath(zip, crypt, kVQCryptEncrypt, nullptr, false);
    VQUIWebHomeView::IntegrityTable table = VQUIWebHomeView::Integrity();
    table.archiveCrypt = VQCalcCommDigestHash::VQCalcFileCommHash(crypt, 1).value_or("");
    table.archive = VQCalcCommDigestHash::VQCalcFileCommHash(zip, 1).value_or("");
    VQUIWebHomeView::SetIntegrityForTesting(table);
    state.counters["archive_bytes"] = static_cast<double>(fs::file_size(crypt));

    if (VQUIWebHomeView::LoadJSPageInfo(true) != 1 || VQUIWebHomeView::DecryptZipFile() != 1) {
        state.SkipWithError("the archive does not check");
        return;
    }
    const int step = static_cast<int>(state.range(0));
    const std::string documents = (root / "Documents").string() + "/";
    for (auto _ : state) {
        bool ok = true;
        switch (step) {
        case 0: ok = VQUIWebHomeView::checkLocalHomePage() == 1; break;
        case 1: ok = VQUIWebHomeView::LoadJSPageInfo(true) == 1; break;
        case 2: ok = VQUIWebHomeView::DecryptZipFile() == 1; break;
        default: ok = VQUIWebHomeView::UnpackArchive(documents + "LocalHtml.zip", documents + "bench/"); break;
        }
        if (!ok) {
            state.SkipWithError("the refresh failed");
            break;
        }
    }
    VQUIWebHomeView::SetIntegrityForTesting(std::nullopt);
    fs::remove_all(root);
}
// 0 the whole refresh; its steps: 1 the copy, 2 the checks and decipher, 3 the unpack.
BENCHMARK(BM_LocalPagesRefresh)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);

}  // namespace
