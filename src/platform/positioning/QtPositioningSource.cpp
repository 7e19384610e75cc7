// Fixes from Qt Positioning, in a library of its own (libqmb_positioning)
// that the first Qt location source loads when it starts: no page before
// the branch map asks where the device is. The static builds link it in.
#include "platform/QtLocationSource.h"

#include "platform/RunLoop.h"

#include <QGeoCoordinate>
#include <QGeoPositionInfo>
#include <QGeoPositionInfoSource>
#include <QMetaObject>
#include <QObject>

#include <utility>
#include <vector>

namespace platform {
namespace {

class QtPositioningSource : public LocationSource {
public:
    // Ending m_life comes first: a failure that start() posted and that has not run yet then finds
    // its watch dead and leaves the listener alone.
    ~QtPositioningSource() override {
        m_life.end();
        stop();
    }
    void start(Listener listener) override;
    void stop() override;

private:
    std::unique_ptr<QGeoPositionInfoSource> m_source;
    std::vector<QMetaObject::Connection> m_connections;
    Lifetime m_life;
};

void QtPositioningSource::start(Listener listener) {
    // A second start without a stop() between keeps the running source and its first listener; the
    // new listener is dropped.
    if (m_source) return;
    m_source.reset(QGeoPositionInfoSource::createDefaultSource(nullptr));
    QGeoPositionInfoSource* source = m_source.get();
    if (!source) {
        // With no source on this device the failure goes through the run loop, so the caller is
        // out of start() before it hears. m_source stays null, which lets a later start() try
        // again.
        runLoop().post([listener = std::move(listener), watch = m_life.watch()] {
            if (watch.alive() && listener.failure) listener.failure(kCLErrorLocationUnknown);
        });
        return;
    }
    source->setPreferredPositioningMethods(QGeoPositionInfoSource::AllPositioningMethods);
    // These connections name no receiver object, so stop() can cut them only through the handles
    // kept here. Each lambda holds its own copy of the listener.
    m_connections.push_back(QObject::connect(
        source, &QGeoPositionInfoSource::positionUpdated, [listener](const QGeoPositionInfo& info) {
            const QGeoCoordinate c = info.coordinate();
            if (c.isValid()) deliverFix(listener, CLLocationCoordinate2D{c.latitude(), c.longitude()});
        }));
    m_connections.push_back(QObject::connect(
        source, &QGeoPositionInfoSource::errorOccurred, [listener](QGeoPositionInfoSource::Error error) {
            if (error == QGeoPositionInfoSource::NoError || !listener.failure) return;
            listener.failure(error == QGeoPositionInfoSource::AccessError || error == QGeoPositionInfoSource::ClosedError
                                 ? kCLErrorDenied
                                 : kCLErrorLocationUnknown);
        }));
    source->startUpdates();
}

void QtPositioningSource::stop() {
    // Disconnecting before stopUpdates() keeps whatever the source emits while it winds down from
    // reaching the listener.
    for (const auto& connection : m_connections) QObject::disconnect(connection);
    m_connections.clear();
    if (m_source) m_source->stopUpdates();
    m_source.reset();
}

}  // namespace
}  // namespace platform

// The unmangled name lets the entry be looked up in the loaded library; the caller owns the object
// returned.
extern "C" platform::LocationSource* qmbMakePositioningSource() { return new platform::QtPositioningSource(); }
