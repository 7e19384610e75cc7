#pragma once
// One column of a stock list grid, read from an entry of the column file
// "QmbSysColParam.ini": "display name;name;width;r,g,b;font size;shown;sortable".
#include <cstdint>
#include <optional>
#include <string>

class QMBColumnConfig {
public:
    // Fills the column from an entry value split at ";" (fields after the
    // seventh ignored). 0, changing nothing, with fewer than seven fields.
    // The code is not part of the value.
    int SetNsValue(const std::string& nsValue);

    std::int16_t m_nColCode = 0;
    std::optional<std::string> m_nsName;
    std::optional<std::string> m_nsDisName;
    std::uint32_t m_ulColor = 0xFFFFFF;  // 0x00RRGGBB
    std::int32_t m_nFontSize = 18;
    std::int32_t m_nWidth = 80;
    bool m_bCanSort = true;
    bool m_cShow = true;
};
