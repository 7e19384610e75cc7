// libFuzzer target: any bytes as the deciphered page archive. Unpacking
// either fails and leaves no folder, or writes only inside the folder.
#include "home/VQUIWebHomeView.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 1 << 16) return 0;
    static const fs::path root = [] {
        fs::path p = fs::temp_directory_path() / ("qmbfuzz-archive-" + std::to_string(::getpid()));
        fs::create_directories(p);
        return p;
    }();
    const fs::path zip = root / "in.zip";
    const fs::path pages = root / "pages";
    {
        std::ofstream out(zip, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    const bool ok = VQUIWebHomeView::UnpackArchive(zip.string(), pages.string() + "/");
    if (!ok && fs::exists(pages)) std::abort();
    // Nothing but the archive and the pages beside them.
    for (const auto& entry : fs::directory_iterator(root))
        if (entry.path() != zip && entry.path() != pages) std::abort();
    std::error_code error;
    fs::remove_all(pages, error);
    return 0;
}
