#pragma once
// Locating the device: coordinates and the distance between them, one small
// interface for where fixes come from, and the location manager the screens
// use on top of it.
//
// Sources: Qt Positioning (QtLocationSource.h), a fixed position from a
// setting for machines without positioning, and the scripted one of the
// tests (ScriptedLocation.h). The program installs one maker; every manager
// that starts takes a new source from it. Fixes and failures always arrive
// on a later turn of the run loop, never inside startUpdatingLocation.
// Positions stay on the device: nothing here sends them anywhere.
#include "platform/Lifetime.h"
#include "platform/RunLoop.h"

#include <functional>
#include <memory>
#include <optional>
#include <string_view>

namespace platform {

struct CLLocationCoordinate2D {
    double latitude = 0;
    double longitude = 0;
    friend bool operator==(const CLLocationCoordinate2D&, const CLLocationCoordinate2D&) = default;
};

inline CLLocationCoordinate2D CLLocationCoordinate2DMake(double latitude, double longitude) {
    return CLLocationCoordinate2D{latitude, longitude};
}

// Mean radius of the WGS-84 ellipsoid, (2a + b) / 3, in metres.
inline constexpr double kWgs84MeanRadiusMetres = 6371008.8;

// Great-circle distance in metres on a sphere of the WGS-84 mean radius
// (haversine form, sound for near and antipodal points alike).
double greatCircleDistanceMetres(CLLocationCoordinate2D a, CLLocationCoordinate2D b);

class CLLocation {
public:
    CLLocation() = default;
    CLLocation(double latitude, double longitude) : m_coordinate{latitude, longitude} {}
    explicit CLLocation(CLLocationCoordinate2D coordinate) : m_coordinate(coordinate) {}
    CLLocationCoordinate2D coordinate() const { return m_coordinate; }
    // distanceFromLocation:, in metres.
    double distanceFromLocation(const CLLocation& other) const {
        return greatCircleDistanceMetres(m_coordinate, other.m_coordinate);
    }

private:
    CLLocationCoordinate2D m_coordinate;
};

// Error codes of a failed location request.
enum CLError : int {
    kCLErrorLocationUnknown = 0,  // no position could be determined (yet), or no positioning at all
    kCLErrorDenied = 1,           // access refused
};

// Where a manager's fixes come from. start() may be called once; the source
// reports through the listener until stop() or its destruction.
class LocationSource {
public:
    struct Listener {
        std::function<void(CLLocationCoordinate2D)> fix;
        std::function<void(CLError)> failure;
    };
    virtual ~LocationSource() = default;
    virtual void start(Listener listener) = 0;
    virtual void stop() = 0;
};

using LocationSourceMaker = std::function<std::unique_ptr<LocationSource>()>;

// The maker every manager takes its source from; an empty one restores the
// default, a source that reports kCLErrorLocationUnknown (a machine without
// positioning).
void setLocationSourceMaker(LocationSourceMaker maker);
std::unique_ptr<LocationSource> makeLocationSource();

// The last fix any source delivered in this process, as the platform keeps
// one for every program; none before the first. Reset with the maker.
std::optional<CLLocationCoordinate2D> lastKnownLocation();

// A position that never changes: one fix shortly after start.
class FixedLocationSource : public LocationSource {
public:
    explicit FixedLocationSource(CLLocationCoordinate2D position) : m_position(position) {}
    void start(Listener listener) override;
    void stop() override;

    // "latitude,longitude" in decimal degrees (within ±90 and ±180); none
    // for anything else.
    static std::optional<CLLocationCoordinate2D> parsePosition(std::string_view text);

private:
    CLLocationCoordinate2D m_position;
    Lifetime m_life;
    bool m_started = false;
};

// Hands a source's report on, keeping the process's last known fix; sources
// call it for every fix they deliver.
void deliverFix(const LocationSource::Listener& listener, CLLocationCoordinate2D coordinate);

enum CLLocationAccuracy : int {
    kCLLocationAccuracyBest = -1,
};

class CLLocationManager;

class CLLocationManagerDelegate {
public:
    virtual ~CLLocationManagerDelegate() = default;
    // locationManager:didUpdateToLocation:fromLocation:; oldLocation is the
    // previous fix delivered to this manager, none for its first.
    virtual void locationManagerDidUpdateToLocation(CLLocationManager* manager, const CLLocation& newLocation,
                                                    const std::optional<CLLocation>& oldLocation) {
        (void)manager;
        (void)newLocation;
        (void)oldLocation;
    }
    // locationManager:didFailWithError:, with the error's code.
    virtual void locationManagerDidFailWithError(CLLocationManager* manager, CLError code) {
        (void)manager;
        (void)code;
    }
};

// Fixes closer than distanceFilter metres to the last one delivered are
// dropped here, for every source alike. A source that has neither a fix nor
// a failure to tell within kFirstAnswerSeconds of the start is reported as
// kCLErrorLocationUnknown, once; it goes on, and a later fix still comes
// through. The delegate is not owned; its owner keeps the manager and so
// outlives it.
class CLLocationManager {
public:
    // How long a started source may stay silent, on the run loop's clock.
    static constexpr double kFirstAnswerSeconds = 15;

    CLLocationManager() = default;
    ~CLLocationManager();
    CLLocationManager(const CLLocationManager&) = delete;
    CLLocationManager& operator=(const CLLocationManager&) = delete;

    CLLocationManagerDelegate* delegate = nullptr;
    // Metres; 0 or less delivers every fix.
    double distanceFilter = 0;
    int desiredAccuracy = kCLLocationAccuracyBest;

    void startUpdatingLocation();
    void stopUpdatingLocation();
    bool isUpdating() const { return m_source != nullptr; }
    // The last fix delivered to the delegate.
    const std::optional<CLLocation>& location() const { return m_last; }

private:
    void fixArrived(CLLocationCoordinate2D coordinate);
    void failed(CLError code);

    std::unique_ptr<LocationSource> m_source;
    Timer m_firstAnswer;
    std::optional<CLLocation> m_last;
    Lifetime m_life;
};

}  // namespace platform
