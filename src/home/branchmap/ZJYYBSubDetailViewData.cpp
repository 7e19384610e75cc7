/*
 * Turns the texts of one branch into what the map needs: a location, and an annotation with a rank
 * title and a line of address and telephone. setLocation has to run before setDisLocation, because
 * the annotation takes its coordinate from the targetLocation the former leaves behind.
 */
#include "home/branchmap/ZJYYBSubDetailViewData.h"

#include "home/branchmap/BusinessDepInfo.h"

#include <cctype>
#include <charconv>
#include <string_view>
#include <system_error>

std::string ZJYYBSubDetailViewData::TitleForRank(int rank) {
    switch (rank) {
    case 1: return "最近营业部";
    case 2: return "较近营业部";
    case 3: return "较远营业部";
    default: return "当前位置";
    }
}

std::shared_ptr<platform::CLLocation> ZJYYBSubDetailViewData::setLocation(const std::optional<std::string>& latitude,
                                                                          const std::optional<std::string>& longitude) {
    // A missing text leaves the earlier targetLocation as it was.
    if (!latitude || !longitude) return nullptr;
    targetLocation =
        std::make_shared<platform::CLLocation>(BusinessDepDegrees(*latitude), BusinessDepDegrees(*longitude));
    return targetLocation;
}

std::shared_ptr<DisLocation> ZJYYBSubDetailViewData::setDisLocation(const std::optional<std::string>& telephone,
                                                                    const std::optional<std::string>& address, int rank) {
    if (!telephone || !address) return nullptr;
    const platform::CLLocationCoordinate2D where =
        targetLocation ? targetLocation->coordinate() : platform::CLLocationCoordinate2D{};
    tarLocation = std::make_shared<DisLocation>(where, TitleForRank(rank), *address + "    电话:" + *telephone);
    return tarLocation;
}

bool ZJYYBSubDetailViewData::isPureFloat(const std::string& text) {
    std::string_view rest(text);
    while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t' || rest.front() == '\n')) rest.remove_prefix(1);
    // std::from_chars accepts no leading plus, so one is dropped first; the check that follows
    // turns away "+" alone and an empty text.
    if (!rest.empty() && rest.front() == '+') rest.remove_prefix(1);
    if (rest.empty() || !(std::isdigit(static_cast<unsigned char>(rest.front())) || rest.front() == '-' || rest.front() == '.'))
        return false;
    float value = 0;
    // The scan has to reach the end of the text: "12.5" passes, while "12.5 " fails because the
    // space stays unread.
    const auto r = std::from_chars(rest.data(), rest.data() + rest.size(), value);
    // A value too large for a float still scans as a number.
    return (r.ec == std::errc() || r.ec == std::errc::result_out_of_range) && r.ptr == rest.data() + rest.size();
}
