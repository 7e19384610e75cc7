/*
 * Gives tests control over time, Qt events, files, environment variables and pictures. Waiting is
 * layered: a pump drains the Qt queue with short bounded waits, settle repeats it until the
 * platform layer reports no traffic, and the clock-driven wait advances virtual time only between
 * two settles. The picture readers share one conversion from view points to image pixels and one
 * tolerance test. The installed run loop, the environment variables and the recorded folders are
 * process-wide, so objects that set them must not overlap, and the real folders have to be
 * recorded before a test home replaces them.
 */
#include "TestSupport.h"

#include "platform/IoActivity.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTimer>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace testsupport {

// The platform layer keeps a pointer to the member, so this object has to stay where it is for as
// long as the loop is installed.
ScopedVirtualRunLoop::ScopedVirtualRunLoop(double wallStart) : m_loop(wallStart) {
    platform::setRunLoop(&m_loop);
}

// The body runs before m_loop is destroyed, so the pointer is cleared while the loop still exists.
// It installs null, not the loop that was there before: scopes do not nest.
ScopedVirtualRunLoop::~ScopedVirtualRunLoop() { platform::setRunLoop(nullptr); }

platform::VirtualRunLoop& virtualClock() {
    // The pointer form of the cast gives null for another kind of loop, where the reference form
    // would throw.
    auto* loop = dynamic_cast<platform::VirtualRunLoop*>(&platform::runLoop());
    if (!loop) {
        ADD_FAILURE() << "no virtual run loop is installed";
        // ADD_FAILURE only records and carries on, and a reference must refer to something, so the
        // process ends here.
        std::abort();
    }
    return *loop;
}

namespace {

// Processes what is pending, then waits up to maxWaitMs for more to come, so
// that a wait does not spin while a peer in another thread works.
void pumpEvents(int maxWaitMs) {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    // WaitForMoreEvents blocks until an event comes. The timer's own timeout is such an event, so
    // the call returns after about maxWaitMs even when nothing else happens.
    QTimer wake;
    wake.setSingleShot(true);
    wake.start(maxWaitMs);
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

// Rounds of event processing with nothing under way before traffic counts as
// at rest: a queued call of one round may write in the next.
constexpr int kQuietRounds = 3;
constexpr int kPumpWaitMs = 5;

}  // namespace

// The condition is tested before the guard, so one that already holds never times out. The settle
// at the end starts a clock of its own: the whole call may take up to about twice guardSeconds.
// Running out in the loop returns false without recording a failure, which is left to the caller.
bool processEventsUntil(const std::function<bool()>& cond, double guardSeconds) {
    QElapsedTimer clock;
    clock.start();
    while (!cond()) {
        if (clock.elapsed() > guardSeconds * 1000) return false;
        pumpEvents(kPumpWaitMs);
    }
    // What the awaited event set off on the loopback connections (the answer
    // to a request the server just took) has happened too.
    return settle(guardSeconds);
}

bool settle(double guardSeconds) {
    QElapsedTimer clock;
    clock.start();
    int quiet = 0;
    for (;;) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        if (platform::ioAtRest()) {
            // The quiet rounds must follow one another: two at rest, then one busy, and the count
            // starts again from 0. A quiet round skips the guard and the wait, since the next pass
            // processes events anyway.
            if (++quiet >= kQuietRounds) return true;
            continue;
        }
        quiet = 0;
        if (clock.elapsed() > guardSeconds * 1000) {
            const platform::IoActivity now = platform::ioActivity();
            ADD_FAILURE() << "the loopback traffic did not come to rest: " << now.busy << " connections busy, "
                          << now.httpRequests << " HTTP requests out of which " << now.httpParked
                          << " held by a peer\n"
                          << platform::ioActivityReport();
            return false;
        }
        pumpEvents(kPumpWaitMs);
    }
}

// With the defaults the clock moves at most 50 times 0.1, so 5 virtual seconds. The test of cond
// comes before each step, so time stands still once it holds, and the settle after the loop covers
// the last step.
bool processEventsAndClockUntil(const std::function<bool()>& cond, double stepSeconds, int steps) {
    for (int i = 0; i < steps; ++i) {
        // A settle that failed has already recorded its failure. Stopping here keeps the clock
        // from moving under live traffic.
        if (!settle()) return cond();
        if (cond()) return true;
        virtualClock().advance(stepSeconds);
    }
    settle();
    return cond();
}

TempDir::TempDir(bool setAsHome) : m_home(setAsHome) {
    // mkdtemp replaces the six X characters in place, so it needs this writable string. The path
    // is taken over only after it succeeded.
    std::string templ = (std::filesystem::temp_directory_path() / "qmbtest-XXXXXX").string();
    if (!mkdtemp(templ.data())) throw std::runtime_error("mkdtemp failed");
    m_path = templ;
    if (m_home) {
        // These lines only name the two folders; neither is created here.
        setenv("QMB_DOCUMENTS", (m_path + "/Documents").c_str(), 1);
        setenv("QMB_TMP", (m_path + "/tmp").c_str(), 1);
    }
}

TempDir::~TempDir() {
    if (m_home) {
        // The variables are removed, not put back to an earlier value.
        unsetenv("QMB_DOCUMENTS");
        unsetenv("QMB_TMP");
    }
    // With an error code the removal reports a file system error here and not by an exception,
    // which would end the process if it left a destructor.
    std::error_code ec;
    std::filesystem::remove_all(m_path, ec);
}

std::string folderFingerprint(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // symlink_status looks at the entry itself, so a link whose target is gone still counts as
    // existing.
    if (!fs::exists(fs::symlink_status(path, ec))) return {};
    auto describe = [](const fs::path& p, const std::string& name) {
        std::error_code e;
        const fs::file_status status = fs::symlink_status(p, e);
        std::ostringstream line;
        line << name << '|' << static_cast<int>(status.type());
        // Only regular files have a size part: a file gives name|kind|size|time, a folder
        // name|kind|time.
        if (fs::is_regular_file(status)) line << '|' << fs::file_size(p, e);
        line << '|' << fs::last_write_time(p, e).time_since_epoch().count() << '\n';
        return line.str();
    };
    // The root goes in as ".", so an empty folder still gives text and differs from a missing one.
    std::string out = describe(path, ".");
    // increment(ec) ends the walk on an error, where the ++ of a range-for would throw.
    for (fs::recursive_directory_iterator it(path, fs::directory_options::skip_permission_denied, ec), end;
         !ec && it != end; it.increment(ec))
        out += describe(it->path(), fs::relative(it->path(), path, ec).string());
    return out;
}

namespace {
std::vector<std::string>& capturedFolders() {
    // Built on the first call, so it does not depend on the order in which static objects are set
    // up.
    static std::vector<std::string> folders;
    return folders;
}
}  // namespace

void captureRealUserFolders() {
    std::vector<std::string>& folders = capturedFolders();
    folders.clear();
    std::string dataHome;
    // An empty variable counts as unset. With only HOME=/home/u the folder becomes
    // /home/u/.local/share/qmbclient; with neither variable none is recorded.
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data) {
        dataHome = data;
    } else if (const char* home = std::getenv("HOME"); home && *home) {
        dataHome = std::string(home) + "/.local/share";
    }
    if (!dataHome.empty()) folders.push_back(dataHome + "/qmbclient");
    if (const char* documents = std::getenv("QMB_DOCUMENTS"); documents && *documents) folders.push_back(documents);
}

std::vector<std::string> realUserFolders() { return capturedFolders(); }

std::string readFile(const std::string& path) {
    // A file that cannot be opened gives "", the same as an empty one.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void writeFile(const std::string& path, const std::string& bytes) {
    // The stream creates no folders, so the parent must exist already.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

std::string fixturePath(const std::string& name) {
    const char* src = std::getenv("QMB_SOURCE_DIR");
    std::string root = src ? src : QMB_DEFAULT_SOURCE_DIR;
    return root + "/tests/fixtures/" + name;
}

std::string debugLogUnder(const std::string& folder) {
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(folder, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
        if (it->path().filename() == "QMBlog.dat") return readFile(it->path().string());
    return {};
}

std::string compareWithReference(const QImage& picture, const std::string& name, bool* written) {
    constexpr int kChannelTolerance = 16;
    // Both limits are inclusive: a channel off by 16 passes and 17 counts; of 10000 pixels 50 may
    // differ, and 51 fail.
    constexpr double kMaxDifferentShare = 0.005;
    if (written) *written = false;
    const QImage actual = picture.convertToFormat(QImage::Format_RGB32);
    const std::string reference = fixturePath(name);
    const char* update = std::getenv("QMB_UPDATE_SCREENSHOTS");
    if (update && std::string(update) == "1") {
        if (!actual.save(QString::fromStdString(reference), "PNG")) return "cannot write " + reference;
        if (written) *written = true;
        return {};
    }
    QImage expected(QString::fromStdString(reference));
    if (expected.isNull()) return "no reference picture at " + reference + "; run with QMB_UPDATE_SCREENSHOTS=1";
    expected = expected.convertToFormat(QImage::Format_RGB32);
    // The loop reads both pictures at the same coordinates, so the sizes must agree first. As the
    // reference is not null, this also keeps the divisor below above zero.
    if (expected.size() != actual.size()) return "the reference picture " + reference + " has another size";
    long different = 0;
    for (int y = 0; y < actual.height(); ++y) {
        for (int x = 0; x < actual.width(); ++x) {
            const QRgb a = actual.pixel(x, y), e = expected.pixel(x, y);
            if (std::abs(qRed(a) - qRed(e)) > kChannelTolerance || std::abs(qGreen(a) - qGreen(e)) > kChannelTolerance ||
                std::abs(qBlue(a) - qBlue(e)) > kChannelTolerance)
                ++different;
        }
    }
    const double share = static_cast<double>(different) / (actual.width() * actual.height());
    if (share <= kMaxDifferentShare) return {};
    const QString saved = QDir::temp().filePath(QString::fromStdString(name).replace(".png", "_actual.png"));
    actual.save(saved, "PNG");
    return std::to_string(different) + " pixels differ (" + std::to_string(share * 100) +
           "%); this run's picture is at " + saved.toStdString();
}

void saveScreenshot(const QImage& picture, const std::string& name) {
    // No format is passed, so Qt chooses it from the suffix of the name.
    if (const char* dir = std::getenv("QMB_SCREENSHOT_DIR"))
        picture.save(QString(dir) + "/" + QString::fromStdString(name));
}

namespace {

// The picture's pixels that an area of points covers, clipped to the picture.
QRect pixelsOf(const QImage& picture, CGRect area) {
    const double ratio = picture.devicePixelRatio() > 0 ? picture.devicePixelRatio() : 1.0;
    // Rounding outwards takes in pixels the area covers only partly, and the -1 is there because
    // QRect's corner points are inclusive. At ratio 2, x from 10.25 to 20.25 gives 20.5 to 40.5,
    // so columns 20 to 40.
    const QRect wanted(QPoint(static_cast<int>(std::floor(CGRectGetMinX(area) * ratio)),
                              static_cast<int>(std::floor(CGRectGetMinY(area) * ratio))),
                       QPoint(static_cast<int>(std::ceil(CGRectGetMaxX(area) * ratio)) - 1,
                              static_cast<int>(std::ceil(CGRectGetMaxY(area) * ratio)) - 1));
    // An area wholly outside gives an empty rectangle, over which the callers' loops do not run.
    return wanted.intersected(picture.rect());
}

int countPixels(const QImage& picture, CGRect area, QColor colour, int tolerance, bool like) {
    const QRect pixels = pixelsOf(picture, area);
    int n = 0;
    for (int y = pixels.top(); y <= pixels.bottom(); ++y)
        for (int x = pixels.left(); x <= pixels.right(); ++x)
            n += coloursAlike(picture.pixelColor(x, y), colour, tolerance) == like;
    return n;
}

CGRect boundsOf(const QImage& picture, CGRect area, QColor colour, int tolerance, bool like) {
    const QRect pixels = pixelsOf(picture, area);
    QRect found;
    for (int y = pixels.top(); y <= pixels.bottom(); ++y)
        for (int x = pixels.left(); x <= pixels.right(); ++x)
            if (coloursAlike(picture.pixelColor(x, y), colour, tolerance) == like) found |= QRect(x, y, 1, 1);
    if (found.isEmpty()) return CGRectZero;
    const double ratio = picture.devicePixelRatio() > 0 ? picture.devicePixelRatio() : 1.0;
    // Back from pixels to points: at ratio 2, columns 20 to 40 are 21 wide and give x 10 and width
    // 10.5.
    return CGRectMake(found.x() / ratio, found.y() / ratio, found.width() / ratio, found.height() / ratio);
}

}  // namespace

// Alpha is not compared. An invalid colour reads as 0,0,0 and so is like black: test isValid first
// where a point may lie outside.
bool coloursAlike(QColor a, QColor b, int tolerance) {
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

QColor colourAt(const QImage& picture, CGPoint p) {
    const double ratio = picture.devicePixelRatio() > 0 ? picture.devicePixelRatio() : 1.0;
    // floor, unlike a plain cast, sends -0.5 to pixel -1, which is outside, and not to 0.
    const QPoint at(static_cast<int>(std::floor(p.x * ratio)), static_cast<int>(std::floor(p.y * ratio)));
    return picture.valid(at) ? picture.pixelColor(at) : QColor();
}

int pixelsLike(const QImage& picture, CGRect area, QColor colour, int tolerance) {
    return countPixels(picture, area, colour, tolerance, true);
}

int pixelsUnlike(const QImage& picture, CGRect area, QColor colour, int tolerance) {
    return countPixels(picture, area, colour, tolerance, false);
}

CGRect boundsLike(const QImage& picture, CGRect area, QColor colour, int tolerance) {
    return boundsOf(picture, area, colour, tolerance, true);
}

CGRect boundsUnlike(const QImage& picture, CGRect area, QColor colour, int tolerance) {
    return boundsOf(picture, area, colour, tolerance, false);
}

std::string colourText(QColor colour) {
    // An invalid colour would otherwise print as "#000000" and pass for black.
    return colour.isValid() ? colour.name(QColor::HexRgb).toStdString() : "(outside the picture)";
}

}  // namespace testsupport
