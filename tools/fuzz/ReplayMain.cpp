// Replays fuzz inputs through a target's LLVMFuzzerTestOneInput without
// libFuzzer, so that the normal and sanitizer builds run every corpus and
// reproducer as a test.
//   qmbfuzzreplay <target> <folder or file>...
// Each input is read into a block of its own size (a read past it is what
// AddressSanitizer catches) and handed over once, in name order. A crash,
// an abort of the target's own checks or a sanitizer report ends the run;
// the input's path is printed before it runs, so the last path names it.
// The first folder is the target's corpus and must hold inputs; later
// folders (the reproducers) may be missing or empty.
#include "ReplayTargets.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

const ReplayTarget* findTarget(const char* name) {
    for (std::size_t i = 0; i < kReplayTargetCount; ++i)
        if (std::strcmp(kReplayTargets[i].name, name) == 0) return &kReplayTargets[i];
    return nullptr;
}

std::vector<fs::path> inputsOf(const fs::path& where) {
    std::vector<fs::path> inputs;
    std::error_code error;
    if (fs::is_regular_file(where, error)) {
        inputs.push_back(where);
        return inputs;
    }
    for (fs::directory_iterator it(where, error), end; !error && it != end; it.increment(error))
        if (it->is_regular_file(error)) inputs.push_back(it->path());
    std::sort(inputs.begin(), inputs.end());
    return inputs;
}

// A folder of this run for the data the targets write, never the user's,
// gone when the run ends normally; a target may name one of its own.
bool useFreshDocuments() {
    static std::string folder;
    std::string pattern = (fs::temp_directory_path() / "qmbfuzzreplay-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) return false;
    folder = pattern;
    ::setenv("QMB_DOCUMENTS", (folder + "/Documents").c_str(), 1);
    std::atexit([] {
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    });
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <target> <corpus folder> [more folders or files]\n", argv[0]);
        return 2;
    }
    const ReplayTarget* target = findTarget(argv[1]);
    if (!target) {
        std::fprintf(stderr, "%s: no fuzz target named %s\n", argv[0], argv[1]);
        return 2;
    }
    if (!useFreshDocuments()) {
        std::fprintf(stderr, "%s: cannot make a data folder\n", argv[0]);
        return 1;
    }

    std::size_t replayed = 0;
    for (int a = 2; a < argc; ++a) {
        const std::vector<fs::path> inputs = inputsOf(argv[a]);
        if (a == 2 && inputs.empty()) {
            std::fprintf(stderr, "%s: the corpus %s holds no inputs\n", argv[0], argv[a]);
            return 1;
        }
        for (const fs::path& input : inputs) {
            std::ifstream in(input, std::ios::binary);
            const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            if (!in.good() && !in.eof()) {
                std::fprintf(stderr, "%s: cannot read %s\n", argv[0], input.c_str());
                return 1;
            }
            std::fprintf(stderr, "replaying %s\n", input.c_str());
            // Exactly the input's size, as libFuzzer hands it over.
            const std::unique_ptr<std::uint8_t[]> block(new std::uint8_t[bytes.size()]);
            std::memcpy(block.get(), bytes.data(), bytes.size());
            target->run(block.get(), bytes.size());
            ++replayed;
        }
    }
    std::fprintf(stderr, "%s: %zu inputs replayed\n", target->name, replayed);
    return 0;
}
