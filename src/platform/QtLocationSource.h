#pragma once
// Fixes from Qt Positioning's default source (GeoClue on a desktop). A
// machine with no source reports kCLErrorLocationUnknown, as does a source
// that cannot tell where it is (which goes on trying); a source that is
// refused access reports kCLErrorDenied. Qt Positioning's part
// (libqmb_positioning) loads when the first source starts; when it cannot
// be loaded, the source reports kCLErrorLocationUnknown too.
#include "platform/Location.h"

#include <memory>
#include <string>

namespace platform {

class QtLocationSource : public LocationSource {
public:
    QtLocationSource();
    // The part in the library fileName beside the layers.
    explicit QtLocationSource(std::string fileName);
    ~QtLocationSource() override;
    void start(Listener listener) override;
    void stop() override;

private:
    std::string m_fileName;
    std::unique_ptr<LocationSource> m_source;
    Lifetime m_life;
};

// The Qt Positioning library's maker of its source.
using PositioningSourceMaker = LocationSource* (*)();

}  // namespace platform

extern "C" platform::LocationSource* qmbMakePositioningSource();
