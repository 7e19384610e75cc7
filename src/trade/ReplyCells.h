#pragma once
// How the trade, fund and transfer screens read the cells of a query's rows
// (UTF-8 as the search grid keeps them).
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace replycells {

inline bool inside(const std::vector<std::string>& row, std::int32_t index) {
    return index >= 0 && static_cast<std::size_t>(index) < row.size();
}

// A cell the server left empty comes as one blank; it reads as empty, and so
// does a cell the row does not have.
inline std::string cell(const std::vector<std::string>& row, std::int32_t index) {
    if (!inside(row, index)) return {};
    const std::string& text = row[static_cast<std::size_t>(index)];
    return text == " " ? std::string() : text;
}

}  // namespace replycells
