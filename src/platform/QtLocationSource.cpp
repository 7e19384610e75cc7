/*
 * Puts off making the real location source until start is first called, then forwards start and
 * stop to it. The maker function is either linked in or looked up by name in a library.
 */
#include "platform/QtLocationSource.h"

#include "platform/ConsoleLog.h"
#include "platform/LateLibrary.h"
#include "platform/RunLoop.h"

#include <utility>

namespace platform {

QtLocationSource::QtLocationSource()
#ifdef QMB_POSITIONING_MODULE
    : QtLocationSource(QMB_POSITIONING_MODULE)
#endif
{
}

QtLocationSource::QtLocationSource(std::string fileName) : m_fileName(std::move(fileName)) {}

QtLocationSource::~QtLocationSource() { m_life.end(); }

void QtLocationSource::start(Listener listener) {
    if (m_source) return;
    PositioningSourceMaker make = nullptr;
#ifndef QMB_POSITIONING_MODULE
    if (m_fileName.empty()) make = &qmbMakePositioningSource;
#endif
    std::string why;
    if (!make)
        make = reinterpret_cast<PositioningSourceMaker>(lateLibraryFunction(m_fileName, "qmbMakePositioningSource", &why));
    // A failed load leaves m_source empty, so the next start tries again.
    if (!make) {
        ConsoleLog("locating cannot load Qt Positioning: " + why);
        // Posted so that the listener hears of the failure after start has returned, and not once
        // this source is destroyed.
        runLoop().post([listener = std::move(listener), watch = m_life.watch()] {
            if (watch.alive() && listener.failure) listener.failure(kCLErrorLocationUnknown);
        });
        return;
    }
    m_source.reset(make());
    m_source->start(std::move(listener));
}

void QtLocationSource::stop() {
    if (m_source) m_source->stop();
}

}  // namespace platform
