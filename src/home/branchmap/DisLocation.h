#pragma once
// A place on the nearest-branch map: a branch or the device's position,
// with the title and subtitle its callout shows.
#include "platform/ui/MKMapView.h"

#include <string>

class DisLocation : public platform::MKAnnotation {
public:
    DisLocation() = default;
    DisLocation(platform::CLLocationCoordinate2D where, std::string titleText, std::string subtitleText)
        : coordinateValue(where), titleValue(std::move(titleText)), subtitleValue(std::move(subtitleText)) {}

    platform::CLLocationCoordinate2D coordinate() const override { return coordinateValue; }
    std::string title() const override { return titleValue; }
    std::string subtitle() const override { return subtitleValue; }

    platform::CLLocationCoordinate2D coordinateValue;
    std::string titleValue;
    std::string subtitleValue;
};
