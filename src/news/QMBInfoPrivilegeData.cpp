/*
 * Builds rights records from four texts stored exactly as given, and picks one of two button
 * titles for a level text.
 */
#include "news/QMBInfoPrivilegeData.h"

#include "core/QMBTextValue.h"

std::shared_ptr<QMBInfoPrivilegeData> QMBInfoPrivilegeData::GetPrivilegeData(const std::string& site,
                                                                           const std::string& name,
                                                                           const std::string& level,
                                                                           const std::string& vqid) {
    auto record = std::make_shared<QMBInfoPrivilegeData>();
    record->menuSite = site;
    record->menuName = name;
    record->menuLevel = level;
    record->menuVQID = vqid;
    return record;
}

std::string QMBInfoPrivilegeData::GetLevelTitle(const std::string& level) {
    // Goes by the integer value, while IsValid compares the text itself; a readable column of
    // level "2" would also get the order-centre title.
    const std::int32_t value = QMBTextIntValue(level);
    return value == 3 || value == 4 ? kEnableTitle : kOrderCentreTitle;
}
