#pragma once
// The branch a card shows, and the map location and annotation made of it.
#include "home/branchmap/DisLocation.h"
#include "platform/Location.h"

#include <memory>
#include <optional>
#include <string>

class ZJYYBSubDetailViewData {
public:
    // Ranks 1 to 3 name the nearest, nearer and farther branch; any other
    // rank is the device's position.
    static std::string TitleForRank(int rank);

    // None when either text is missing; else a new location of the texts'
    // values (a text that is not a number counts as 0), kept as targetLocation.
    std::shared_ptr<platform::CLLocation> setLocation(const std::optional<std::string>& latitude,
                                                      const std::optional<std::string>& longitude);
    // None when either text is missing; else a new annotation at
    // targetLocation (0, 0 without one), kept as tarLocation.
    std::shared_ptr<DisLocation> setDisLocation(const std::optional<std::string>& telephone,
                                                const std::optional<std::string>& address, int rank);
    // The whole text is one decimal number (spaces before it allowed).
    static bool isPureFloat(const std::string& text);

    std::string Latitude;
    std::string Longitude;
    std::string SimpleName;
    std::string Telphone;
    std::string Postcode;
    std::string Conperson;
    std::string Address;
    std::shared_ptr<platform::CLLocation> targetLocation;
    std::shared_ptr<DisLocation> tarLocation;
};
