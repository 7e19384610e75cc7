#include "platform/LateLibrary.h"

#include "platform/Paths.h"

#include <filesystem>
#include <system_error>

#include <dlfcn.h>
#include <link.h>

namespace platform {
namespace {

// The folder of the file that holds the layers: the program, which links
// them in, or in a program on the layers' libraries (the tests, the
// benchmarks) the platform's library. Empty when neither can be told.
std::string layersFolder() {
    Dl_info self{};
    link_map* holder = nullptr;
    if (!dladdr1(reinterpret_cast<void*>(&lateLibraryFunction), &self, reinterpret_cast<void**>(&holder),
                 RTLD_DL_LINKMAP) ||
        !holder)
        return Paths::programFolder();
    link_map* program = nullptr;
    if (void* handle = dlopen(nullptr, RTLD_LAZY)) {
        dlinfo(handle, RTLD_DI_LINKMAP, &program);
        dlclose(handle);
    }
    // For the program the loader knows only argv[0] as typed: a link, a
    // path from another folder, a bare name found on PATH.
    if (holder == program || !holder->l_name || !*holder->l_name) return Paths::programFolder();
    std::error_code ec;
    const std::filesystem::path library = std::filesystem::canonical(holder->l_name, ec);
    return (ec ? std::filesystem::path(holder->l_name) : library).parent_path().string();
}

}  // namespace

void* lateLibraryFunction(const std::string& fileName, const char* symbol, std::string* problem) {
    // Beside the layers, wherever the program was installed or copied.
    const std::string folder = layersFolder();
    const std::string path = folder.empty() ? fileName : (std::filesystem::path(folder) / fileName).string();
    void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);  // kept to the end
    void* function = library ? dlsym(library, symbol) : nullptr;
    if (!function && problem) {
        const char* why = dlerror();
        *problem = why ? why : path + ": " + symbol;
    }
    return function;
}

}  // namespace platform
