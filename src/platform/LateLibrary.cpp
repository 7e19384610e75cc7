#include "platform/LateLibrary.h"

#include <filesystem>

#include <dlfcn.h>

namespace platform {

void* lateLibraryFunction(const std::string& fileName, const char* symbol, std::string* problem) {
    // Beside this layer, wherever the program was installed or copied.
    Dl_info self{};
    std::string path = fileName;
    if (dladdr(reinterpret_cast<void*>(&lateLibraryFunction), &self) && self.dli_fname)
        path = (std::filesystem::path(self.dli_fname).parent_path() / fileName).string();
    void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);  // kept to the end
    void* function = library ? dlsym(library, symbol) : nullptr;
    if (!function && problem) {
        const char* why = dlerror();
        *problem = why ? why : path + ": " + symbol;
    }
    return function;
}

}  // namespace platform
