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

struct QtLocationSource::Impl {
    std::unique_ptr<QGeoPositionInfoSource> source;
    std::vector<QMetaObject::Connection> connections;
    Lifetime life;
};

QtLocationSource::QtLocationSource() : m_impl(std::make_unique<Impl>()) {}

QtLocationSource::~QtLocationSource() {
    m_impl->life.end();
    stop();
}

void QtLocationSource::start(Listener listener) {
    if (m_impl->source) return;
    m_impl->source.reset(QGeoPositionInfoSource::createDefaultSource(nullptr));
    QGeoPositionInfoSource* source = m_impl->source.get();
    if (!source) {
        runLoop().post([listener = std::move(listener), watch = m_impl->life.watch()] {
            if (watch.alive() && listener.failure) listener.failure(kCLErrorDenied);
        });
        return;
    }
    source->setPreferredPositioningMethods(QGeoPositionInfoSource::AllPositioningMethods);
    m_impl->connections.push_back(QObject::connect(
        source, &QGeoPositionInfoSource::positionUpdated, [listener](const QGeoPositionInfo& info) {
            const QGeoCoordinate c = info.coordinate();
            if (c.isValid()) deliverFix(listener, CLLocationCoordinate2D{c.latitude(), c.longitude()});
        }));
    m_impl->connections.push_back(QObject::connect(
        source, &QGeoPositionInfoSource::errorOccurred, [listener](QGeoPositionInfoSource::Error error) {
            if (error == QGeoPositionInfoSource::NoError || !listener.failure) return;
            listener.failure(error == QGeoPositionInfoSource::AccessError || error == QGeoPositionInfoSource::ClosedError
                                 ? kCLErrorDenied
                                 : kCLErrorLocationUnknown);
        }));
    source->startUpdates();
}

void QtLocationSource::stop() {
    for (const auto& connection : m_impl->connections) QObject::disconnect(connection);
    m_impl->connections.clear();
    if (m_impl->source) m_impl->source->stopUpdates();
    m_impl->source.reset();
}

}  // namespace platform
