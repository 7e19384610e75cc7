#pragma once
// One row of the home page's fixed menu table: what a menu title opens (its
// kind), the parent and child site (for some kinds an address or a path),
// and the rights id of the product behind it. QMBFixedZXMap is the table
// itself, menu title → row; the home page builds it (g_dicFixedZXMap).
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class QMBInfoPrivilegeData;

class QMBJumpToZXMenuSite {
public:
    static std::shared_ptr<QMBJumpToZXMenuSite> GetJumpMenuSite(std::int32_t type, const std::string& parent,
                                                                const std::string& child);
    static std::shared_ptr<QMBJumpToZXMenuSite> GetJumpMenuSite(std::int32_t type, const std::string& parent,
                                                                const std::string& child, const std::string& vqid);
    // A rights record of the row: site = child site, empty name and level,
    // the row's rights id (so never valid); none for no row.
    static std::shared_ptr<QMBInfoPrivilegeData> GetPrivilegeData(const QMBJumpToZXMenuSite* pSite);

    std::int32_t menuType = 0;
    std::string parentSite;
    std::string childSite;
    std::string vqID;
};

// Menu title → row, kept in the order the rows were added (the order in
// which the rights map's fallback searches it). Titles compare exactly.
class QMBFixedZXMap {
public:
    using Row = std::pair<std::string, std::shared_ptr<QMBJumpToZXMenuSite>>;

    // Replaces the row of the title, or adds it at the end.
    void Set(const std::string& title, std::shared_ptr<QMBJumpToZXMenuSite> row);
    // The row of the title; none when missing.
    std::shared_ptr<QMBJumpToZXMenuSite> Get(const std::string& title) const;
    const std::vector<Row>& Rows() const { return m_rows; }
    std::size_t Count() const { return m_rows.size(); }
    void RemoveAll() { m_rows.clear(); }

private:
    std::vector<Row> m_rows;
};
