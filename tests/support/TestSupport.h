#pragma once
// Helpers shared by the test binaries.
#include "platform/CGGeometry.h"
#include "platform/VirtualRunLoop.h"

#include <QColor>
#include <QImage>

#include <functional>
#include <string>
#include <vector>

namespace testsupport {

// Installs a virtual run loop for the scope of a test.
class ScopedVirtualRunLoop {
public:
    explicit ScopedVirtualRunLoop(double wallStart = 1'700'000'000.0);
    ~ScopedVirtualRunLoop();
    platform::VirtualRunLoop& loop() { return m_loop; }
    platform::VirtualRunLoop* operator->() { return &m_loop; }

private:
    platform::VirtualRunLoop m_loop;
};

// The virtual run loop installed now (by a ScopedVirtualRunLoop of this test
// or of a fixture it uses), to move its clock. Fails the test when the
// installed loop is not a virtual one.
platform::VirtualRunLoop& virtualClock();

// Processes Qt events (socket I/O, web engine signals) until cond holds,
// then settles (below), so that what the awaited event set off on the
// loopback connections has happened too; false when the real-time guard
// runs out first. The guard only ends a hung run: set it far beyond what the
// slowest loaded machine needs. Timers of a virtual loop do not move
// meanwhile.
inline constexpr double kGuardSeconds = 60.0;
bool processEventsUntil(const std::function<bool()>& cond, double guardSeconds = kGuardSeconds);

// Processes Qt events until the loopback traffic has come to rest: no
// connect, no byte and no HTTP answer under way between the client and the
// local peers (the test server answers at once, so its answers have arrived
// and been handled). After it, what a request would have caused has happened,
// so its absence proves something. False, with a test failure naming what
// is still under way, when the guard runs out.
bool settle(double guardSeconds = kGuardSeconds);

// Settles, then moves the virtual clock on by stepSeconds, until cond holds
// after a settle (at most steps steps): for an answer that a timer of the
// program sends on, such as a request queued on an open connection. The
// clock never moves while traffic is under way.
bool processEventsAndClockUntil(const std::function<bool()>& cond, double stepSeconds = 0.1, int steps = 50);

// A fresh folder that is removed with the object. With setAsHome it also
// becomes the application's home: QMB_DOCUMENTS=<dir>/Documents, QMB_TMP=<dir>/tmp.
class TempDir {
public:
    explicit TempDir(bool setAsHome = false);
    ~TempDir();
    const std::string& path() const { return m_path; }
    std::string file(const std::string& name) const { return m_path + "/" + name; }

private:
    std::string m_path;
    bool m_home;
};

// A fingerprint of a folder tree: every entry's relative path, kind, size
// and modification time; empty when the folder does not exist. Two equal
// fingerprints mean nothing in the tree was added, removed or written.
std::string folderFingerprint(const std::string& path);

// The user's own folders of this program as the process found them, before
// the test main moved HOME and the XDG folders aside: the program's folder
// under the real data home, and QMB_DOCUMENTS when it was set.
std::vector<std::string> realUserFolders();
// Records them from the environment; the test main calls it first.
void captureRealUserFolders();

// Whole-file helpers for fixtures.
std::string readFile(const std::string& path);
void writeFile(const std::string& path, const std::string& bytes);
// Path of a committed fixture under tests/fixtures.
std::string fixturePath(const std::string& name);
// The debug log ("QMBlog.dat") somewhere under the folder; "" when none.
std::string debugLogUnder(const std::string& folder);

// Compares a picture with the committed reference picture of that name: a
// pixel differs when a channel is off by more than 16, the pictures when
// more than 0.5% of the pixels do. Returns what failed (the picture of this
// run then saved to the temporary folder), or "" when they match. With
// QMB_UPDATE_SCREENSHOTS=1 the reference is written instead and *written set.
std::string compareWithReference(const QImage& actual, const std::string& name, bool* written);

// Saves the picture under the name in the folder QMB_SCREENSHOT_DIR names, to
// be looked at by eye; without that variable it does nothing.
void saveScreenshot(const QImage& picture, const std::string& name);

// A picture read at named places, for what a user sees there without
// depending on how a machine's fonts fall: areas and points are in points of
// the grabbed view (a picture grabbed at a pixel ratio other than 1 is read
// at the matching pixels), parts outside the picture count for nothing.
// Two colours are alike when no channel is off by more than the tolerance.
bool coloursAlike(QColor a, QColor b, int tolerance = 16);
// The colour of the pixel at a point; invalid outside the picture.
QColor colourAt(const QImage& picture, CGPoint p);
// How many pixels of the area are like the colour, and unlike it.
int pixelsLike(const QImage& picture, CGRect area, QColor colour, int tolerance = 16);
int pixelsUnlike(const QImage& picture, CGRect area, QColor colour, int tolerance = 16);
// The smallest rectangle, in points, around the pixels of the area like the
// colour, or unlike it (what is drawn on that background); empty when none.
CGRect boundsLike(const QImage& picture, CGRect area, QColor colour, int tolerance = 16);
CGRect boundsUnlike(const QImage& picture, CGRect area, QColor colour, int tolerance = 16);
// The colour as "#rrggbb", for readable failures.
std::string colourText(QColor colour);

// A rectangle as "x,y wxh" in whole points, for readable failures.
inline std::string rectText(CGRect r) {
    return std::to_string(static_cast<int>(r.origin.x)) + "," + std::to_string(static_cast<int>(r.origin.y)) + " " +
           std::to_string(static_cast<int>(r.size.width)) + "x" + std::to_string(static_cast<int>(r.size.height));
}

}  // namespace testsupport
