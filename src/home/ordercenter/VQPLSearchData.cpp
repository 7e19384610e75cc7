/*
 * Turns the package search's reply into rows and trims texts for its request. ReadPackageSearchXml
 * lets the handler fill one record with whole lists, and SplitPackageSearchRows then cuts those
 * lists at the bars and pairs the pieces by position. The same record type serves both stages,
 * first holding lists and then single values, and isValid guards both.
 */
#include "home/ordercenter/VQPLSearchData.h"

#include <algorithm>

namespace {

bool filled(const std::optional<std::string>& text) { return text && !text->empty(); }

// Empty pieces are kept, because dropping one would shift the later positions against the other
// lists: "A||C" gives "A", "" and "C". An empty text gives one empty piece.
std::vector<std::string> splitAtBars(const std::string& text) {
    std::vector<std::string> pieces;
    std::size_t from = 0;
    for (;;) {
        const std::size_t bar = text.find('|', from);
        if (bar == std::string::npos) {
            pieces.push_back(text.substr(from));
            return pieces;
        }
        pieces.push_back(text.substr(from, bar - from));
        from = bar + 1;
    }
}

}  // namespace

bool VQPLSearchData::isValid() const {
    return filled(strDZLX) && filled(strPackId) && filled(strPackName) && filled(strPackDesc);
}

// Each start tag clears the buffer but an end tag does not, so for <a>x<b>y</b>z</a> the text
// stored at the end of a would be "yz".
void PackageSearchXmlHandler::xmlElementStarted(const std::string&) { m_strCurResult.clear(); }

void PackageSearchXmlHandler::xmlCharacters(const std::string& text) { m_strCurResult += text; }

void PackageSearchXmlHandler::xmlElementEnded(const std::string& name) {
    if (name == "dzlx") m_data.strDZLX = m_strCurResult;
    else if (name == "pkg_id") m_data.strPackId = m_strCurResult;
    else if (name == "pkg_name") m_data.strPackName = m_strCurResult;
    else if (name == "pkg_desc") m_data.strPackDesc = m_strCurResult;
}

bool ReadPackageSearchXml(std::string_view bytes, VQPLSearchData& data) {
    PackageSearchXmlHandler handler(data);
    platform::XmlReader reader(bytes);
    if (reader.parse(handler)) return true;
    // Lists read before the error are no answer: a broken reply gives no rows.
    data = VQPLSearchData();
    return false;
}

int SplitPackageSearchRows(const VQPLSearchData* data, VQPLSearchDataArray* rows) {
    if (!data || !data->isValid() || !rows) return -1;
    const std::vector<std::string> types = splitAtBars(*data->strDZLX);
    const std::vector<std::string> ids = splitAtBars(*data->strPackId);
    const std::vector<std::string> names = splitAtBars(*data->strPackName);
    const std::vector<std::string> descs = splitAtBars(*data->strPackDesc);
    // Lists of 3, 3, 2 and 3 pieces give two positions; the unmatched third pieces are dropped.
    const std::size_t count = std::min({types.size(), ids.size(), names.size(), descs.size()});
    for (std::size_t i = 0; i < count; ++i) {
        auto row = std::make_shared<VQPLSearchData>();
        row->strDZLX = types[i];
        row->strPackId = ids[i];
        row->strPackName = names[i];
        row->strPackDesc = descs[i];
        // A position with an empty piece is skipped and the loop goes on, so a row's index may
        // differ from its place in the lists.
        if (row->isValid()) rows->push_back(std::move(row));
    }
    return static_cast<int>(rows->size());
}

// Adds up whole characters until the next one would pass the limit. With escaping and a limit of
// 6, "a&b" costs 1, then 5, and "b" would make 7, so "a&" is returned, itself still unescaped.
std::string CutOnCharacter(std::string_view text, std::size_t limit, bool escapedForXml) {
    std::size_t used = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t length = 0;
        // A stray continuation byte, 0xC0, 0xC1 and anything above 0xF4 match no case and leave
        // length at 0, which ends the text.
        if (lead < 0x80) length = 1;
        else if ((lead & 0xE0) == 0xC0 && lead >= 0xC2) length = 2;
        else if ((lead & 0xF0) == 0xE0) length = 3;
        else if ((lead & 0xF8) == 0xF0 && lead <= 0xF4) length = 4;
        if (length == 0 || i + length > text.size()) break;
        bool whole = true;
        for (std::size_t k = 1; k < length; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) whole = false;
        if (!whole) break;
        std::size_t cost = length;
        if (escapedForXml && length == 1) {
            switch (text[i]) {
                case '&': cost = 5; break;
                case '<': case '>': cost = 4; break;
                case '"': case '\'': cost = 6; break;
                default: break;
            }
        }
        if (used + cost > limit) break;
        used += cost;
        i += length;
    }
    return std::string(text.substr(0, i));
}
