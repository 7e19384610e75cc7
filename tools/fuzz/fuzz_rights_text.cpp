// libFuzzer target: any rights text of a customer-information reply goes
// into the information rights map; the map then holds only records of
// four-field pieces, each under its own site, and every question about it
// agrees with the records.
#include "news/QMBInfoPrivilegeData.h"
#include "news/QMBJumpToZXZhongXin.h"
#include "platform/ConsoleLog.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 1 << 12) return 0;
    static const bool quiet = [] {
        platform::SetConsoleSink([](std::string_view) {});
        return true;
    }();
    (void)quiet;
    const std::string text(reinterpret_cast<const char*>(data), size);
    // An earlier map that only a non-empty text may replace.
    ResetZXMapGlobals();
    QMBJumpToZXZhongXin::ResetZXMap("80&a&1005&2");
    const bool result = QMBJumpToZXZhongXin::ResetZXMap(text);
    if (text.empty()) {
        if (result || !QMBJumpToZXZhongXin::IsCanReadZXBySite("80")) std::abort();
        return 0;
    }
    if (!g_dicZXMap || result != !g_dicZXMap->empty()) std::abort();
    for (const auto& [site, record] : *g_dicZXMap) {
        if (!record || record->menuSite != site) std::abort();
        // Every record comes from a piece of the text.
        if (text.find(site + "&" + record->menuName + "&" + record->menuVQID + "&" + record->menuLevel) ==
            std::string::npos)
            std::abort();
        if (QMBJumpToZXZhongXin::IsCanReadZXBySite(site) != (!site.empty() && record->IsValid())) std::abort();
        if (const auto children = QMBJumpToZXZhongXin::GetZXSubSiteArrayBySite(site)) {
            for (const std::string& child : *children)
                if (child.size() != site.size() + 1 || child.compare(0, site.size(), site) != 0) std::abort();
        }
    }
    return 0;
}
