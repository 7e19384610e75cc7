#pragma once
// Compares a picture with a committed reference under tests/fixtures.
// QMB_UPDATE_SCREENSHOTS=1 writes the reference afresh instead (look at it
// before committing it).
#include <QImage>

#include <string>

namespace testsupport {

struct ScreenshotResult {
    bool written = false;   // the reference was (re)written; nothing compared
    bool matches = false;
    std::string message;    // why it does not match, and where this run's picture is
};

// A pixel differs when a channel is off by more than channelTolerance; the
// pictures match while at most maxDifferentShare of the pixels differ.
ScreenshotResult compareWithReference(const QImage& actual, const std::string& referenceName,
                                      int channelTolerance = 16, double maxDifferentShare = 0.005);

}  // namespace testsupport
