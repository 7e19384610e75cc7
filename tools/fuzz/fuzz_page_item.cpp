// libFuzzer target: any value a tab profile item key may hold goes through
// the page item reader; the page name is the fourth field whatever the rest.
#include "core/QMBStringFunctions.h"
#include "shell/QMBPageInfoItem.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 1 << 12) return 0;
    const std::string text(reinterpret_cast<const char*>(data), size);
    auto item = QMBPageInfoItem::CreateByString(text.c_str());
    const bool empty = text.c_str()[0] == '\0';
    if (empty != !item) std::abort();
    if (!item) return 0;
    // The name never holds a separator, and the reserve texts never exceed the input.
    if (item->m_nsPageName.find('|') != std::string::npos) std::abort();
    if (QMBBufferText(item->m_pRev1).size() + QMBBufferText(item->m_pRev2).size() > size) std::abort();
    return 0;
}
