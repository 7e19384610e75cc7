#pragma once
// The margin pages: the range of the margin menu. Here rather than among the
// trade pages because the request-view base reads it for a page's login.
#include <cstdint>

namespace tradepage {

constexpr bool IsMarginPage(std::int64_t nPageID) { return nPageID >= 4601 && nPageID <= 4699; }

}  // namespace tradepage
