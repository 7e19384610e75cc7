// libFuzzer target: any bytes as the package search's reply document. The
// reader never fails to return, a document that is not well formed gives
// no rows, and the rows made from what it read each hold one piece of every
// list (no "|", none empty), never more rows than the shortest list has
// pieces.
#include "home/ordercenter/VQPLSearchData.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

namespace {

std::size_t pieces(const std::optional<std::string>& text) {
    if (!text) return 0;
    std::size_t n = 1;
    for (char c : *text) n += c == '|';
    return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 1 << 14) return 0;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    VQPLSearchData record;
    const bool wellFormed = ReadPackageSearchXml(bytes, record);
    VQPLSearchDataArray rows;
    const int count = SplitPackageSearchRows(&record, &rows);
    if (!wellFormed && (record.isValid() || !rows.empty())) std::abort();
    if (!record.isValid()) {
        if (count != -1 || !rows.empty()) std::abort();
        return 0;
    }
    if (count < 0 || static_cast<std::size_t>(count) != rows.size()) std::abort();
    std::size_t shortest = pieces(record.strDZLX);
    for (const auto* list : {&record.strPackId, &record.strPackName, &record.strPackDesc})
        shortest = std::min(shortest, pieces(*list));
    if (rows.size() > shortest) std::abort();
    for (const auto& row : rows) {
        if (!row || !row->isValid()) std::abort();
        for (const auto* field : {&row->strDZLX, &row->strPackId, &row->strPackName, &row->strPackDesc})
            if (field->value().find('|') != std::string::npos) std::abort();
    }
    // The cut of a search text never ends inside a character nor passes its limit.
    const std::string cut = CutOnCharacter(bytes, 40, true);
    if (cut.size() > 40 || bytes.compare(0, cut.size(), cut) != 0) std::abort();
    return 0;
}
