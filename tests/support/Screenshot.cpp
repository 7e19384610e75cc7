/*
 * Checks a rendered picture against a stored one, pixel by pixel, unless the environment asks for
 * the stored one to be written instead. A missing reference, a different size or too many
 * differing pixels end in a message and no match; the last two also leave this run's picture in
 * the temporary folder.
 */
#include "Screenshot.h"

#include "TestSupport.h"

#include <QDir>
#include <QFileInfo>

#include <cstdlib>
#include <sstream>

namespace testsupport {

ScreenshotResult compareWithReference(const QImage& actualImage, const std::string& referenceName, int channelTolerance,
                                      double maxDifferentShare) {
    ScreenshotResult result;
    // Both sides are brought to one format without alpha, so transparency plays no part in the
    // comparison.
    const QImage actual = actualImage.convertToFormat(QImage::Format_RGB32);
    const std::string reference = fixturePath(referenceName);
    const char* update = std::getenv("QMB_UPDATE_SCREENSHOTS");
    if (update && std::string(update) == "1") {
        result.written = actual.save(QString::fromStdString(reference), "PNG");
        result.message = "reference written to " + reference;
        return result;
    }
    QImage expected(QString::fromStdString(reference));
    if (expected.isNull()) {
        result.message = "no reference picture at " + reference + "; run with QMB_UPDATE_SCREENSHOTS=1 to write it";
        return result;
    }
    expected = expected.convertToFormat(QImage::Format_RGB32);
    // The folder part is dropped: "login/page.png" gives "page_actual.png", and a later mismatch
    // under the same base name overwrites it.
    const QString saved = QDir::temp().filePath(QFileInfo(QString::fromStdString(referenceName)).baseName() + "_actual.png");
    if (expected.size() != actual.size()) {
        actual.save(saved, "PNG");
        std::ostringstream out;
        out << "size " << actual.width() << "x" << actual.height() << " instead of " << expected.width() << "x"
            << expected.height() << "; this run's picture is at " << saved.toStdString();
        result.message = out.str();
        return result;
    }
    long different = 0;
    for (int y = 0; y < actual.height(); ++y) {
        for (int x = 0; x < actual.width(); ++x) {
            const QRgb a = actual.pixel(x, y), e = expected.pixel(x, y);
            if (std::abs(qRed(a) - qRed(e)) > channelTolerance || std::abs(qGreen(a) - qGreen(e)) > channelTolerance ||
                std::abs(qBlue(a) - qBlue(e)) > channelTolerance)
                ++different;
        }
    }
    // At a limit of 0.005, a 200 by 100 picture still matches with 100 differing pixels and fails
    // with 101. The reference is not null and the sizes agree here, so the divisor is not zero.
    const double share = static_cast<double>(different) / (static_cast<double>(actual.width()) * actual.height());
    result.matches = share <= maxDifferentShare;
    if (!result.matches) {
        actual.save(saved, "PNG");
        std::ostringstream out;
        out << different << " pixels differ (" << share * 100 << "%); this run's picture is at " << saved.toStdString();
        result.message = out.str();
    }
    return result;
}

}  // namespace testsupport
