/*
 * Turns positions from an interchangeable source into filtered delegate calls and computes
 * distances on a sphere. A manager takes a new source at each start and passes it a listener,
 * whose reports go through fixArrived or failed to the delegate. The sources defined here answer
 * from a posted run-loop task, which first checks that its object still lives and was not stopped.
 * The installed maker and the last fix are shared by the whole process and are not locked.
 */
#include "platform/Location.h"

#include "platform/ConsoleLog.h"
#include "platform/RunLoop.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numbers>
#include <string>
#include <system_error>
#include <utility>

namespace platform {
namespace {

LocationSourceMaker& installedMaker() {
    static LocationSourceMaker maker;
    return maker;
}

std::optional<CLLocationCoordinate2D>& lastFix() {
    static std::optional<CLLocationCoordinate2D> fix;
    return fix;
}

double radians(double degrees) { return degrees * std::numbers::pi / 180.0; }

bool isValidCoordinate(CLLocationCoordinate2D c) {
    return std::isfinite(c.latitude) && std::isfinite(c.longitude) && std::fabs(c.latitude) <= 90.0 &&
           std::fabs(c.longitude) <= 180.0;
}

// What a machine without positioning answers.
class NoLocationSource : public LocationSource {
public:
    void start(Listener listener) override {
        // The watch is tested first because m_stopped is a member: once the source is gone, even
        // reading it would be invalid.
        runLoop().post([listener = std::move(listener), watch = m_life.watch(), this] {
            if (watch.alive() && !m_stopped && listener.failure) listener.failure(kCLErrorLocationUnknown);
        });
    }
    void stop() override { m_stopped = true; }

private:
    Lifetime m_life;
    bool m_stopped = false;
};

// The whole text must be one finite number: " +48.5 " gives 48.5, while "48.5N" leaves a character
// unread and gives none. The plus is removed by hand because from_chars does not accept one.
std::optional<double> degreesIn(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    double value = 0;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || r.ec != std::errc() || r.ptr != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

}  // namespace

double greatCircleDistanceMetres(CLLocationCoordinate2D a, CLLocationCoordinate2D b) {
    const double dLat = radians(b.latitude - a.latitude);
    const double dLon = radians(b.longitude - a.longitude);
    // From (0,0) to (0,90), s is 0.5, the arcsine of its root is a quarter of pi, and the result
    // is about 10,007,557 m. The clamp keeps a rounding error above 1 from turning the arcsine
    // into NaN.
    const double s = std::sin(dLat / 2) * std::sin(dLat / 2) +
                     std::cos(radians(a.latitude)) * std::cos(radians(b.latitude)) * std::sin(dLon / 2) * std::sin(dLon / 2);
    return 2 * kWgs84MeanRadiusMetres * std::asin(std::sqrt(std::clamp(s, 0.0, 1.0)));
}

void setLocationSourceMaker(LocationSourceMaker maker) {
    installedMaker() = std::move(maker);
    lastFix().reset();
}

// Never returns null: a maker that yields nothing falls back to the default as well, and
// startUpdatingLocation relies on that.
std::unique_ptr<LocationSource> makeLocationSource() {
    if (const auto& maker = installedMaker()) {
        if (auto source = maker()) return source;
    }
    return std::make_unique<NoLocationSource>();
}

std::optional<CLLocationCoordinate2D> lastKnownLocation() { return lastFix(); }

void deliverFix(const LocationSource::Listener& listener, CLLocationCoordinate2D coordinate) {
    if (!isValidCoordinate(coordinate)) {
        ConsoleLog("location: a fix outside the globe was dropped");
        return;
    }
    // Recorded before the listener runs and before a manager's distance filter, so a fix the
    // filter drops still becomes the last known one.
    lastFix() = coordinate;
    if (listener.fix) listener.fix(coordinate);
}

void FixedLocationSource::start(Listener listener) {
    if (m_started) return;
    m_started = true;
    runLoop().post([this, listener = std::move(listener), watch = m_life.watch()] {
        if (watch.alive() && m_started) deliverFix(listener, m_position);
    });
}

void FixedLocationSource::stop() { m_started = false; }

std::optional<CLLocationCoordinate2D> FixedLocationSource::parsePosition(std::string_view text) {
    const std::size_t comma = text.find(',');
    if (comma == std::string_view::npos) return std::nullopt;
    const auto latitude = degreesIn(text.substr(0, comma));
    // A second comma stays in the longitude text and fails there: "1,2,3" gives none.
    const auto longitude = degreesIn(text.substr(comma + 1));
    if (!latitude || !longitude) return std::nullopt;
    const CLLocationCoordinate2D c{*latitude, *longitude};
    if (!isValidCoordinate(c)) return std::nullopt;
    return c;
}

CLLocationManager::~CLLocationManager() {
    // Ending the life first keeps reports made while the source is being stopped from reaching a
    // half-destroyed manager.
    m_life.end();
    stopUpdatingLocation();
}

void CLLocationManager::startUpdatingLocation() {
    if (m_source) return;
    m_source = makeLocationSource();
    LocationSource::Listener listener;
    listener.fix = [this, watch = m_life.watch()](CLLocationCoordinate2D c) {
        if (watch.alive()) fixArrived(c);
    };
    listener.failure = [this, watch = m_life.watch()](CLError code) {
        if (watch.alive()) failed(code);
    };
    // This callback holds no watch; it relies on stopUpdatingLocation, which the destructor also
    // calls, to invalidate the timer.
    m_firstAnswer.start(kFirstAnswerSeconds, false, [this] { failed(kCLErrorLocationUnknown); });
    m_source->start(std::move(listener));
}

void CLLocationManager::stopUpdatingLocation() {
    m_firstAnswer.invalidate();
    if (!m_source) return;
    // With m_source already empty, isUpdating() is false during stop() and late reports are
    // ignored. The source dies on return, so it must not touch its members after a listener call
    // in which the delegate stopped the manager.
    auto source = std::move(m_source);
    source->stop();
}

void CLLocationManager::fixArrived(CLLocationCoordinate2D coordinate) {
    if (!m_source || !isValidCoordinate(coordinate)) return;
    m_firstAnswer.invalidate();
    const CLLocation fix(coordinate);
    // The comparison is with the last delivered fix, so small steps add up: with a filter of 100,
    // straight steps of 40 m are dropped at 40 and 80 and delivered at 120. A dropped fix has
    // still ended the wait for a first answer.
    if (m_last && distanceFilter > 0 && m_last->distanceFromLocation(fix) < distanceFilter) return;
    const std::optional<CLLocation> previous = m_last;
    m_last = fix;
    if (delegate) delegate->locationManagerDidUpdateToLocation(this, fix, previous);
}

void CLLocationManager::failed(CLError code) {
    if (!m_source) return;
    m_firstAnswer.invalidate();
    if (delegate) delegate->locationManagerDidFailWithError(this, code);
}

}  // namespace platform
