#pragma once
// The column sets of the stock list grids, read from the bundle's
// "QmbSysColParam.ini": one section per market type or market family (in
// decimal) plus "default"; each entry is a column, the key its code.
#include "core/QMBColumnConfig.h"
#include "core/QMBCProfileManager.h"
#include "platform/Plist.h"

#include <memory>
#include <string>
#include <vector>

class QMBSysColumn {
public:
    // Takes the sets cached in the user defaults ("qmbcolumn") when there are
    // any, else reads the column file.
    QMBSysColumn();

    // With bFlag set does nothing. Otherwise takes the cached sets when the
    // "qmbcolumn" entry is an array of a section-name array and a map of sets.
    // Always 1.
    int LoadAndSaveSysColumn(int bFlag);
    // 1 when a set of that name with its three parts is held.
    int isHaveKey(const std::string& nsKey) const;
    // Appends the shown columns of the set (the "default" set when that one
    // is missing) in file order; the array's count afterwards, 0 when no
    // sets are held or no array is given.
    int GetColAy(const std::string& nsKey, std::vector<QMBColumnConfig>* ay) const;

    // Set name → [name, [upper-cased keys in file order], {key: value}].
    platform::PlistValue::Dictionary m_nsSysCol;
    platform::PlistValue::Array m_aySection;  // section names in file order
    std::unique_ptr<QMBCProfileManager> m_pProfile;  // only when the file was read

private:
    const platform::PlistValue::Array* FindSet(const std::string& nsKey) const;
};
