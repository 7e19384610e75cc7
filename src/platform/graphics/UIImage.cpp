/*
 * Loads, caches, alters and draws bitmaps held as QImage. imageNamed looks through the fakes, its
 * cache, the pending preloads and then the bundle file, and fromQImage brings decoded pictures to
 * premultiplied ARGB. Preload threads only decode and check opacity; the shared maps are touched
 * by the calling thread, which collects the results through futures.
 */
#include "platform/graphics/UIImage.h"

#include "platform/Paths.h"
#include "platform/graphics/QtGraphics.h"

#include <QTransform>
#include <algorithm>
#include <filesystem>
#include <future>
#include <map>
#include <optional>
#include <vector>

namespace platform {

namespace graphics {

std::shared_ptr<UIImage> makeImage(const QImage& image) {
    auto impl = std::make_unique<UIImage::Impl>();
    // QImage copies share pixels; copy() gives this image a buffer of its own, so later changes to
    // the caller's pixels do not reach it.
    impl->image = image.copy();
    return std::make_shared<UIImage>(std::move(impl));
}

}  // namespace graphics

UIImage::UIImage(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {}
// Defined here because unique_ptr can destroy Impl only where its full definition is known.
UIImage::~UIImage() = default;

namespace {

std::map<std::string, std::shared_ptr<UIImage>>& fakes() {
    static std::map<std::string, std::shared_ptr<UIImage>> images;
    return images;
}

std::shared_ptr<UIImage> fromQImage(QImage image, std::optional<bool> opaque = std::nullopt) {
    // This is where a failed decoding becomes nullptr for the callers.
    if (image.isNull()) return nullptr;
    auto impl = std::make_unique<UIImage::Impl>();
    impl->opaque = opaque;
    // In place: a decoded picture is not copied once more.
    image.convertTo(QImage::Format_ARGB32_Premultiplied);
    impl->image = std::move(image);
    return std::make_shared<UIImage>(std::move(impl));
}

bool everyPixelOpaque(const QImage& image) {
    if (!image.hasAlphaChannel()) return true;
    // Other formats with an alpha channel are not examined and count as not opaque.
    if (image.format() != QImage::Format_ARGB32_Premultiplied && image.format() != QImage::Format_ARGB32) return false;
    // A row at a time, without a branch per pixel: a launch picture is 3 MB.
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        // ANDing a row keeps alpha at 255 only if every pixel has 255; a single 0x80 leaves at
        // most 0x80.
        QRgb all = 0xffffffffu;
        for (int x = 0; x < image.width(); ++x) all &= row[x];
        if (qAlpha(all) != 255) return false;
    }
    return true;
}

bool hasExtension(const std::string& name) {
    const auto slash = name.find_last_of('/');
    const auto dot = name.find_last_of('.');
    // A dot in a directory name does not count: "icons.v2/star" has no extension, "icons/star.png"
    // has one.
    return dot != std::string::npos && (slash == std::string::npos || dot > slash);
}

// The bundle files a name stands for, in the order they are tried.
std::vector<std::string> bundlePaths(const std::string& name) {
    std::vector<std::string> paths{Paths::bundle() + "/" + name};
    // "star" is tried as "star" and then "star.png"; "star.jpg" only as it stands.
    if (!hasExtension(name)) paths.push_back(paths.front() + ".png");
    return paths;
}

// Only the file of that very name: Qt would also try other extensions.
QImage decodeFile(const std::string& path) {
    std::error_code ec;
    QImage image;
    // With the error code, a path that cannot be examined reads as no file instead of throwing.
    if (path.empty() || !std::filesystem::is_regular_file(path, ec)) return image;
    // Converting here lets a preload do this work on its own thread; the conversion in fromQImage
    // then finds nothing left to change.
    if (image.load(QString::fromStdString(path))) image.convertTo(QImage::Format_ARGB32_Premultiplied);
    return image;
}

// A preloaded picture, with its opacity found on the same core: a launch
// picture's 3 MB are not read once more on the first page's way.
struct Preloaded {
    QImage image;
    bool opaque = false;
};

Preloaded preloadFile(const std::string& path) {
    Preloaded preloaded{decodeFile(path)};
    // A picture that failed to decode has no pixels and comes out as opaque, but fromQImage
    // returns nullptr for it before the flag is used.
    preloaded.opaque = everyPixelOpaque(preloaded.image);
    return preloaded;
}

// Decodings started by preloadNamed, by path, until imageNamed takes them.
std::map<std::string, std::future<Preloaded>>& preloads() {
    // A future from std::async waits for its thread when destroyed, so a preload nobody collected
    // is still waited for at exit.
    static std::map<std::string, std::future<Preloaded>> pending;
    return pending;
}

}  // namespace

std::shared_ptr<UIImage> UIImage::imageNamed(const std::string& name) {
    // Keyed by the whole path, so a bundle moved by a test is read afresh.
    static std::map<std::string, std::shared_ptr<UIImage>> cache;
    if (name.empty()) return nullptr;
    // An entry holding nullptr, from setMissingImage, is an answer too and stops the search before
    // the bundle.
    if (auto fake = fakes().find(name); fake != fakes().end()) return fake->second;
    for (const std::string& path : bundlePaths(name)) {
        if (auto found = cache.find(path); found != cache.end()) return found->second;
        std::shared_ptr<UIImage> loaded;
        if (auto preload = preloads().find(path); preload != preloads().end()) {
            // Waits if the decoding is still running. A future gives its result only once, so the
            // entry is erased afterwards.
            Preloaded preloaded = preload->second.get();
            loaded = fromQImage(std::move(preloaded.image), preloaded.opaque);
            preloads().erase(preload);
        } else {
            loaded = imageWithContentsOfFile(path);
        }
        // Failures are not cached: the next path is tried now, and a later call looks at the files
        // again.
        if (loaded) {
            cache.emplace(path, loaded);
            return loaded;
        }
    }
    return nullptr;
}

std::shared_ptr<UIImage> UIImage::imageWithContentsOfFile(const std::string& path) {
    return fromQImage(decodeFile(path));
}

void UIImage::preloadNamed(const std::vector<std::string>& names) {
    for (const std::string& name : names) {
        if (name.empty() || fakes().count(name)) continue;
        for (const std::string& path : bundlePaths(name)) {
            // The name's decoding is already under way; going on would start its ".png" as well.
            if (preloads().count(path)) break;
            std::error_code ec;
            if (!std::filesystem::is_regular_file(path, ec)) continue;
            // The task gets its own copy of the path, as the loop's string may be gone before the
            // thread reads it.
            preloads().emplace(path, std::async(std::launch::async, preloadFile, path));
            break;
        }
    }
}

std::shared_ptr<UIImage> UIImage::imageWithData(const std::string& bytes) {
    QImage image;
    if (bytes.empty() || !image.loadFromData(reinterpret_cast<const uchar*>(bytes.data()), static_cast<int>(bytes.size())))
        return nullptr;
    return fromQImage(std::move(image));
}

void UIImage::setFakeImage(const std::string& name, CGSize size) {
    // At least 1 by 1, because an empty QImage is null and would make the fake answer like a
    // missing picture. Fractions are cut: 20.7 becomes 20.
    QImage image(std::max(1, static_cast<int>(size.width)), std::max(1, static_cast<int>(size.height)),
                 QImage::Format_ARGB32_Premultiplied);
    // A grey plate with a darker rim: visible in screenshots, and clearly no real picture.
    image.fill(QColor(0x9a, 0x9a, 0x9a));
    for (int x = 0; x < image.width(); ++x) {
        image.setPixel(x, 0, 0xff505050);
        image.setPixel(x, image.height() - 1, 0xff505050);
    }
    for (int y = 0; y < image.height(); ++y) {
        image.setPixel(0, y, 0xff505050);
        image.setPixel(image.width() - 1, y, 0xff505050);
    }
    fakes()[name] = fromQImage(image);
}

void UIImage::setMissingImage(const std::string& name) { fakes()[name] = nullptr; }

void UIImage::clearFakeImages() { fakes().clear(); }

std::shared_ptr<UIImage> UIImage::stretchableImageWithLeftCapWidth(int leftCapWidth, int topCapHeight) const {
    auto impl = std::make_unique<Impl>();
    impl->image = m_impl->image;  // shares the pixels
    auto copy = std::make_shared<UIImage>(std::move(impl));
    const CGSize natural = size();
    // Leaves at least one point to stretch: at a width of 30, a cap of 15 leaves 14 on the right,
    // and 40 is cut to 29, leaving 0.
    copy->m_leftCap = std::clamp(leftCapWidth, 0, std::max(0, static_cast<int>(natural.width) - 1));
    copy->m_topCap = std::clamp(topCapHeight, 0, std::max(0, static_cast<int>(natural.height) - 1));
    return copy;
}

std::shared_ptr<UIImage> UIImage::imageWithBitmapOf(const UIImage& image) {
    return graphics::makeImage(image.m_impl->image);
}

std::shared_ptr<UIImage> UIImage::imageRotatedByQuarterTurns(int turns) const {
    QTransform turn;
    // Brings any count into 0 to 3, as % keeps the sign in C++: -1 becomes 3, a clockwise turn of
    // 270 degrees.
    turn.rotate(90.0 * (((turns % 4) + 4) % 4));
    // The result is a plain image with both caps at 0, and an odd number of turns swaps width and
    // height.
    return graphics::makeImage(m_impl->image.transformed(turn));
}

CGSize UIImage::size() const {
    const QSizeF size = m_impl->image.deviceIndependentSize();
    return CGSizeMake(size.width(), size.height());
}

bool UIImage::isOpaque() const {
    // The answer can be kept because the pixels do not change once the image is built; a preloaded
    // picture arrives with it filled in.
    if (!m_impl->opaque) m_impl->opaque = everyPixelOpaque(m_impl->image);
    return *m_impl->opaque;
}

void UIImage::drawInRect(CGRect rect) const {
    drawInRect(rect, CGBlendMode::Normal, 1.0);
}

void UIImage::drawInRect(CGRect rect, CGBlendMode blendMode, double alpha) const {
    // The other draw functions all end up here.
    if (CGContext* context = UIGraphicsGetCurrentContext()) context->drawImage(rect, *this, blendMode, alpha);
}

void UIImage::drawAtPoint(CGPoint point) const {
    drawAtPoint(point, CGBlendMode::Normal, 1.0);
}

void UIImage::drawAtPoint(CGPoint point, CGBlendMode blendMode, double alpha) const {
    const CGSize natural = size();
    drawInRect(CGRectMake(point.x, point.y, natural.width, natural.height), blendMode, alpha);
}

}  // namespace platform
