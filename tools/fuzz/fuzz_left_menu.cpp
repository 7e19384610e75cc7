// libFuzzer target: any text as the bundled left menu profile. Every section
// is built into a menu (sub-menus, cycles and deep nesting included) and
// every line is read as one entry.
#include "core/QMBCMenuData.h"
#include "platform/UserDefaults.h"
#include "shell/VQRmnLeftMenuProfile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// A bundle folder of its own, and user defaults that hold no profile.
const std::string& bundleFolder() {
    static const std::string folder = [] {
        const auto dir = std::filesystem::temp_directory_path() / ("qmb-fuzz-left-menu-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        ::setenv("QMB_BUNDLE", dir.c_str(), 1);
        static platform::UserDefaults defaults((dir / "defaults.plist").string());
        platform::setUserDefaults(&defaults);
        return dir.string();
    }();
    return folder;
}

int depth(const QMBCMenuData& menu, int level) {
    if (level > VQRmnLeftMenuProfile::kMaxMenuDepth) std::abort();
    int deepest = level;
    for (const auto& item : menu.m_ayMenuInfo)
        if (item && item->IsPopMenu() && item->GetPopMenu())
            deepest = std::max(deepest, depth(*item->GetPopMenu(), level + 1));
    return deepest;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 1 << 16) return 0;
    const std::string text(reinterpret_cast<const char*>(data), size);
    {
        std::ofstream out(bundleFolder() + "/VQLeftMenuProfile.ini", std::ios::binary | std::ios::trunc);
        out << text;
    }
    VQRmnLeftMenuProfile* profile = GetLeftMenuProfile(true);
    for (const auto& name : profile->menuSectionArray()) {
        const std::string* section = name.asString();
        if (!section) continue;
        QMBCMenuData menu;
        const int count = profile->GetLeftMenuBySection(*section, &menu);
        if (count != menu.GetCount()) std::abort();
        depth(menu, 0);
        std::vector<std::shared_ptr<VQRmnLeftMenuData>> entries;
        profile->GetLeftMenuSPBySection(*section, &entries);
    }
    VQRmnLeftMenuData entry;
    if (entry.SetValueByString(&text) && entry.IsValud()) {
        entry.GetMenuID();
        entry.GetStockMarket();
    }
    return 0;
}
