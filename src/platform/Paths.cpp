#include "platform/Paths.h"

#include <cstdlib>
#include <filesystem>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::Paths {
namespace {

constexpr mode_t kPrivateFolder = 0700;

std::string env(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

std::string withoutTrailingSlash(std::string p) {
    while (p.size() > 1 && p.back() == '/') p.pop_back();
    return p;
}

std::string userHome() {
    std::string h = env("HOME");
    if (!h.empty()) return withoutTrailingSlash(h);
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) return pw->pw_dir;
    return "/tmp";
}

// Creates the folder (and its parents) when missing; a folder we create
// ourselves gets `mode` regardless of the umask. Existing folders keep theirs.
void ensureFolder(const std::string& path, mode_t mode) {
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) return;
    std::filesystem::path p(path);
    if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path(), ec);
    if (::mkdir(path.c_str(), mode) == 0) ::chmod(path.c_str(), mode);
}

std::string parentOf(const std::string& path) {
    auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

}  // namespace

std::string documents() {
    std::string d = withoutTrailingSlash(env("QMB_DOCUMENTS"));
    if (d.empty()) {
        std::string data = withoutTrailingSlash(env("XDG_DATA_HOME"));
        if (data.empty()) data = userHome() + "/.local/share";
        d = data + "/qmbclient/Documents";
    }
    ensureFolder(d, kPrivateFolder);
    return d;
}

std::string home() { return parentOf(documents()); }

std::string library() {
    std::string h = home();
    std::string l = (h == "/" ? "" : h) + "/Library";
    ensureFolder(l, kPrivateFolder);
    return l;
}

std::string temporary() {
    std::string t = withoutTrailingSlash(env("QMB_TMP"));
    if (t.empty()) {
        std::string h = home();
        t = (h == "/" ? "" : h) + "/tmp";
    }
    ensureFolder(t, kPrivateFolder);
    return t;
}

std::string bundle() {
    std::string b = withoutTrailingSlash(env("QMB_BUNDLE"));
    if (!b.empty()) return b;
    // Pictures are found through here on every paint.
    static const std::string besideProgram = [] {
        const std::string folder = programFolder();
        return folder.empty() ? std::string("bundle") : folder + "/bundle";
    }();
    return besideProgram;
}

std::string programFolder() {
    // The program does not move while it runs: its folder is looked up once.
    // The kernel's link names the file itself, where argv[0] is as typed.
    static const std::string folder = [] {
        std::error_code ec;
        auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
        if (ec) return std::string();
        return exe.parent_path().string();
    }();
    return folder;
}

}  // namespace platform::Paths
