// The rights map: building it from the rights text and the questions asked
// of it.
#include "core/QMBTextValue.h"
#include "news/QMBInfoPrivilegeData.h"
#include "news/QMBJumpToZXMenuSite.h"
#include "news/QMBJumpToZXZhongXin.h"

std::unique_ptr<QMBZXMap> g_dicZXMap;

namespace {

constexpr char kRecordSeparator = '/';
constexpr char kFieldSeparator = '&';
// Site, name, rights id and level; further fields of a record are ignored.
constexpr std::size_t kRightsFields = 4;

// Built on first use, so a rebuild can be installed during static initialisation, whatever the
// order of the source files.
QMBJumpToZXZhongXin::FixedZXMapRebuild& fixedZXMapRebuild() {
    static QMBJumpToZXZhongXin::FixedZXMapRebuild rebuild;
    return rebuild;
}

// The pieces between the separators, empty ones included.
std::vector<std::string_view> rightsPieces(std::string_view text, char separator) {
    std::vector<std::string_view> pieces;
    for (;;) {
        const std::size_t at = text.find(separator);
        // With no separator left, the position is npos and substr takes the whole rest, so the
        // last piece is stored before returning. "a//b" gives "a", "" and "b"; an empty text gives
        // one empty piece.
        pieces.push_back(text.substr(0, at));
        if (at == std::string_view::npos) return pieces;
        text.remove_prefix(at + 1);
    }
}

bool hasRecords() { return g_dicZXMap && !g_dicZXMap->empty(); }

bool isChildSite(const std::string& key, const std::string& site) {
    // One character stands for one level: for site "12", "123" is a child, but "12" and "1234" are
    // not.
    return key.size() == site.size() + 1 && key.compare(0, site.size(), site) == 0;
}

// The first fixed-table row whose child site is the site, with its title.
const std::pair<std::string, std::shared_ptr<QMBJumpToZXMenuSite>>* fixedRowOfChild(const std::string& site) {
    if (site.empty() || !fixedZXMapRebuild()) return nullptr;
    // The table is rebuilt for each lookup and the result points into its rows, so callers copy
    // what they need before the next lookup.
    const QMBFixedZXMap* table = fixedZXMapRebuild()();
    if (!table) return nullptr;
    for (const auto& row : table->Rows())
        if (row.second && row.second->childSite == site) return &row;
    return nullptr;
}

}  // namespace

void ResetZXMapGlobals() { g_dicZXMap.reset(); }

void QMBJumpToZXZhongXin::SetFixedZXMapRebuild(FixedZXMapRebuild rebuild) { fixedZXMapRebuild() = std::move(rebuild); }

bool QMBJumpToZXZhongXin::ResetZXMap(std::string_view text) {
    // The customer's rights: never written to a log.
    if (text.empty()) return false;
    if (!g_dicZXMap) g_dicZXMap = std::make_unique<QMBZXMap>();
    // The text is a full image of the rights, not a list of changes, so old records go first. A
    // text with only short records leaves an empty map and returns false.
    g_dicZXMap->clear();
    for (const std::string_view record : rightsPieces(text, kRecordSeparator)) {
        if (record.empty()) continue;
        const std::vector<std::string_view> fields = rightsPieces(record, kFieldSeparator);
        if (fields.size() < kRightsFields) continue;
        // The text has the rights id before the level, the record takes them the other way round:
        // "12&News&77&2" gives level "2" and id "77".
        const std::string site(fields[0]);
        (*g_dicZXMap)[site] = QMBInfoPrivilegeData::GetPrivilegeData(site, std::string(fields[1]),
                                                                     std::string(fields[3]), std::string(fields[2]));
    }
    return !g_dicZXMap->empty();
}

bool QMBJumpToZXZhongXin::IsCanReadZXBySite(const std::string& site) {
    if (!hasRecords() || site.empty()) return false;
    const auto it = g_dicZXMap->find(site);
    return it != g_dicZXMap->end() && it->second && it->second->IsValid();
}

bool QMBJumpToZXZhongXin::IsCanReadZXByID(std::int32_t nID) {
    // Refusing 0 first means that a record whose id text reads as 0 can never match.
    if (!hasRecords() || nID <= 0) return false;
    for (const auto& [site, record] : *g_dicZXMap)
        if (record && record->IsValid() && QMBTextIntValue(record->menuVQID) == nID) return true;
    return false;
}

std::shared_ptr<QMBInfoPrivilegeData> QMBJumpToZXZhongXin::GetPrivilegeBySite(const std::string& site) {
    if (site.empty()) return nullptr;
    if (g_dicZXMap) {
        const auto it = g_dicZXMap->find(site);
        // Returned whatever its level, so the caller must still ask IsValid; only a site without a
        // record goes on to the fixed table.
        if (it != g_dicZXMap->end() && it->second) return it->second;
    }
    const auto* row = fixedRowOfChild(site);
    if (!row) return nullptr;
    return QMBInfoPrivilegeData::GetPrivilegeData(row->second->childSite, row->first, std::string(), row->second->vqID);
}

std::optional<std::string> QMBJumpToZXZhongXin::GetFatherPrivilegeDataByChildSite(const std::string& site) {
    const auto* row = fixedRowOfChild(site);
    if (!row) return std::nullopt;
    return row->second->parentSite;
}

std::optional<std::vector<std::string>> QMBJumpToZXZhongXin::GetZXSubSiteArrayBySite(const std::string& site) {
    if (!hasRecords() || site.empty()) return std::nullopt;
    std::vector<std::string> sites;
    // The map is sorted by key, so the children come out in site order. An empty list means that
    // the site has no children.
    for (const auto& [key, record] : *g_dicZXMap)
        if (isChildSite(key, site)) sites.push_back(key);
    return sites;
}

std::optional<std::vector<std::string>> QMBJumpToZXZhongXin::GetZXSubArrayBySite(const std::string& site) {
    if (!hasRecords() || site.empty()) return std::nullopt;
    std::vector<std::string> names;
    // Same walk as in GetZXSubSiteArrayBySite, so equal positions in the two lists mean the same
    // column while the map is unchanged; a null record gives an empty name to keep the places
    // aligned.
    for (const auto& [key, record] : *g_dicZXMap)
        if (isChildSite(key, site)) names.push_back(record ? record->menuName : std::string());
    return names;
}
