#pragma once
// The reading right of one information column (or product): its site, the
// name the server gives it, the rights level and the rights id. A column may
// be read exactly when its level is the text "2"; "02" or " 2" is not "2".
#include <memory>
#include <string>

class QMBInfoPrivilegeData {
public:
    // Level text → the button title of the home page's no-rights dialog:
    // "启用" for the integer values 3 and 4, "定制中心" for any other and for
    // no level.
    static constexpr const char* kEnableTitle = "启用";
    static constexpr const char* kOrderCentreTitle = "定制中心";

    // The level equals "2".
    bool IsValid() const { return menuLevel == "2"; }

    // A new record of the four texts.
    static std::shared_ptr<QMBInfoPrivilegeData> GetPrivilegeData(const std::string& site, const std::string& name,
                                                                   const std::string& level, const std::string& vqid);
    static std::string GetLevelTitle(const std::string& level);

    std::string menuSite;
    std::string menuName;
    std::string menuLevel;
    std::string menuVQID;
};
