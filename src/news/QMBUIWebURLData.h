#pragma once
// One web page of the information tab: its name in the left menu and its
// address.
#include <memory>
#include <optional>
#include <string>

class QMBUIWebURLData {
public:
    // initWithName:URL: — an absent argument keeps the empty text.
    static std::shared_ptr<QMBUIWebURLData> initWithName(const std::optional<std::string>& nsName,
                                                         const std::optional<std::string>& nsURL);

    std::string name;
    std::string URL;
};
