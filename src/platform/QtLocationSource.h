#pragma once
// Fixes from Qt Positioning's default source (GeoClue on a desktop). A
// machine with no source reports kCLErrorDenied; a source that cannot tell
// where it is reports kCLErrorLocationUnknown and goes on trying.
#include "platform/Location.h"

#include <memory>

namespace platform {

class QtLocationSource : public LocationSource {
public:
    QtLocationSource();
    ~QtLocationSource() override;
    void start(Listener listener) override;
    void stop() override;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace platform
