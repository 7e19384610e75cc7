// Libraries loaded when first needed: a function found in a library, and
// the reason given when the library or the function is not there.
#include "platform/LateLibrary.h"

#include <gtest/gtest.h>

#include <string>

#include <dlfcn.h>
#include <unistd.h>

namespace {

// The C library's own file, wherever this machine keeps it.
std::string cLibraryPath() {
    Dl_info info{};
    if (!dladdr(reinterpret_cast<void*>(&::getpid), &info) || !info.dli_fname) return {};
    return info.dli_fname;
}

TEST(LateLibraryTest, AFunctionIsFoundOrTheReasonNamesWhatIsMissing) {
    const std::string libc = cLibraryPath();
    ASSERT_FALSE(libc.empty());
    struct Case {
        const char* name;
        std::string file;
        const char* symbol;
        bool found;
        const char* reasonNames;  // a part of the reason when not found
    };
    const Case cases[] = {
        {"a library and its function", libc, "getpid", true, ""},
        {"no such library beside the layers", "libqmb_nosuch.so", "qmbMakeNothing", false, "libqmb_nosuch.so"},
        {"a library without the function", libc, "qmbMakeNothing", false, "qmbMakeNothing"},
    };
    for (const Case& c : cases) {
        std::string problem;
        void* function = platform::lateLibraryFunction(c.file, c.symbol, &problem);
        EXPECT_EQ(function != nullptr, c.found) << c.name;
        if (c.found) {
            EXPECT_EQ(function, dlsym(RTLD_DEFAULT, c.symbol)) << c.name;
            EXPECT_EQ(problem, "") << c.name;
        } else {
            EXPECT_NE(problem.find(c.reasonNames), std::string::npos) << c.name << ": " << problem;
        }
    }
}

}  // namespace
