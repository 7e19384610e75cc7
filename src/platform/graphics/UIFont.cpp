/*
 * Makes fonts over QFont and measures, breaks and shapes text. One-line sizes come from advanceOf
 * and wrapped sizes from layoutText, while shapedText prepares single lines for painting. The
 * results sit in per-thread caches keyed by text, font, width and break mode, and a full cache is
 * emptied whole. References from layoutText and shapedText point into those caches, so they must
 * be used before the next call.
 */
#include "platform/graphics/UIFont.h"

#include "platform/graphics/QtGraphics.h"

#include <QCoreApplication>
#include <QFontDatabase>
#include <QStaticText>
#include <QTextLayout>
#include <QTextOption>

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace platform {
namespace {

constexpr const char* kSystemFontFamily = "WenQuanYi Micro Hei";
constexpr const char* kBoldSuffix = "-Bold";
// Stands in for "no limit" when a line must not wrap.
constexpr double kUnboundedWidth = 1.0e7;

bool endsWithNoCase(const std::string& text, const std::string& suffix) {
    // Without this check the subtraction below would wrap around for a short text and substr would
    // throw.
    if (text.size() < suffix.size()) return false;
    return QString::fromStdString(text.substr(text.size() - suffix.size()))
               .compare(QString::fromStdString(suffix), Qt::CaseInsensitive) == 0;
}

}  // namespace

namespace graphics {

QString toQString(std::string_view utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

QColor toQColor(const CGColor& color) {
    // QColor::fromRgbF takes an alpha only between 0 and 1, so the components are clamped first:
    // 1.2 becomes 1.0 and -0.1 becomes 0.0.
    auto clamp = [](float v) { return std::clamp(static_cast<double>(v), 0.0, 1.0); };
    return QColor::fromRgbF(static_cast<float>(clamp(color.red)), static_cast<float>(clamp(color.green)),
                            static_cast<float>(clamp(color.blue)), static_cast<float>(clamp(color.alpha)));
}

namespace {

// Lists and grids redraw the same short texts many times a second; their
// line breaks are kept rather than shaped again on every paint.
struct LayoutKey {
    // Two requests share a cache entry only when all of these match. A field added here joins the
    // comparison by itself; forgetting it in LayoutKeyHash costs collisions, not wrong results.
    QString text, family;
    int pixelSize, weight;
    bool italic;
    double width;
    UILineBreakMode mode;
    bool operator==(const LayoutKey&) const = default;
};

struct LayoutKeyHash {
    std::size_t operator()(const LayoutKey& k) const {
        std::size_t h = qHash(k.text);
        // Each part is mixed with the shifted hash so far, so the order of the fields counts and
        // equal numbers in different fields do not simply cancel out.
        for (std::size_t part : {std::size_t(qHash(k.family)), std::size_t(k.pixelSize), std::size_t(k.weight),
                                 std::size_t(k.italic), std::hash<double>()(k.width), std::size_t(k.mode)})
            h ^= part + 0x9E3779B97F4A7C15ULL + (h << 6) + (h >> 2);
        return h;
    }
};

// The limit holds for each cache on each thread separately.
constexpr std::size_t kLayoutCacheSize = 4096;

std::vector<TextLine> layoutTextUncached(const QString& text, const QFont& font, double width, UILineBreakMode mode);

// The same texts are measured on every paint too (a grid places each cell by
// its text's width): one line's advance is kept like the line breaks.
double advanceOf(const QString& text, const QFont& font, const QFontMetricsF& metrics) {
    thread_local std::unordered_map<LayoutKey, double, LayoutKeyHash> cache;
    // Width and mode are fixed fillers, as one line's advance depends on neither. This cache is
    // separate from the layouts, so such a key cannot meet a layout of width 0.
    LayoutKey key{text, font.family(), font.pixelSize(), font.weight(), font.italic(), 0, UILineBreakMode::WordWrap};
    if (const auto found = cache.find(key); found != cache.end()) return found->second;
    const double advance = metrics.horizontalAdvance(text);
    if (cache.size() >= kLayoutCacheSize) cache.clear();
    cache.emplace(std::move(key), advance);
    return advance;
}

using ShapedTexts = std::unordered_map<LayoutKey, QStaticText, LayoutKeyHash>;
using LaidTexts = std::unordered_map<LayoutKey, std::vector<TextLine>, LayoutKeyHash>;

ShapedTexts& shapedTexts() {
    // One cache per thread needs no lock, and another thread's clearing cannot end a reference
    // handed out on this one.
    thread_local ShapedTexts cache;
    return cache;
}

LaidTexts& laidTexts() {
    thread_local LaidTexts cache;
    return cache;
}

// Shaped text holds on to its font's engine: it goes while the application
// still has its fonts, as the application object is taken down.
void dropShapedTexts() {
    shapedTexts().clear();
    laidTexts().clear();
}

void dropShapedTextsWithTheApplication() {
    // The static's initialiser runs once, so the routine is registered on the first call only;
    // calling qAddPostRoutine each time would add it again and again.
    static const bool registered = (qAddPostRoutine(dropShapedTexts), true);
    (void)registered;
}

}  // namespace

const QStaticText& shapedText(const QString& text, const QFont& font) {
    ShapedTexts& cache = shapedTexts();
    LayoutKey key{text, font.family(), font.pixelSize(), font.weight(), font.italic(), 0, UILineBreakMode::WordWrap};
    // A hit can return before the registration below, since the entry could only get in after an
    // earlier call had passed it.
    if (const auto found = cache.find(key); found != cache.end()) return found->second;
    dropShapedTextsWithTheApplication();
    // Emptying the cache is what ends earlier references; an insertion alone leaves references
    // into an unordered_map valid.
    if (cache.size() >= kLayoutCacheSize) cache.clear();
    QStaticText shaped(text);
    shaped.setTextFormat(Qt::PlainText);
    // Shapes the text now, for a painter without scaling or rotation, so that the first paint in
    // this font does not have to.
    shaped.prepare(QTransform(), font);
    return cache.emplace(std::move(key), std::move(shaped)).first->second;
}

const std::vector<TextLine>& layoutText(const QString& text, const QFont& font, double width, UILineBreakMode mode) {
    LaidTexts& cache = laidTexts();
    dropShapedTextsWithTheApplication();
    LayoutKey key{text, font.family(), font.pixelSize(), font.weight(), font.italic(), width, mode};
    if (const auto found = cache.find(key); found != cache.end()) return found->second;
    std::vector<TextLine> lines = layoutTextUncached(text, font, width, mode);
    // A full cache starts afresh: the texts on screen come back at once.
    if (cache.size() >= kLayoutCacheSize) cache.clear();
    return cache.emplace(std::move(key), std::move(lines)).first->second;
}

namespace {

std::vector<TextLine> layoutTextUncached(const QString& text, const QFont& font, double width, UILineBreakMode mode) {
    QString laid = text;
    // QTextLayout breaks at the line separator character, not at "\n". The swap is one character
    // for one, so line positions in the laid text also fit the original.
    laid.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(laid, font);
    QTextOption option;
    // A width of 0 or less turns wrapping off, whatever the mode; line separators still end lines.
    option.setWrapMode(width <= 0                                ? QTextOption::NoWrap
                       : mode == UILineBreakMode::CharacterWrap ? QTextOption::WrapAnywhere
                                                                : QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.setCacheEnabled(true);
    std::vector<TextLine> lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width > 0 ? width : kUnboundedWidth);
        // The natural width is what the text takes up, not the width offered: a line of 40 within
        // 100 is kept as 40.
        lines.push_back(TextLine{line.textStart(), line.textLength(), line.naturalTextWidth()});
    }
    layout.endLayout();
    for (TextLine& line : lines) {
        // A line's range can take in its line end, which must not be shaped as a glyph. Only the
        // shaped run is trimmed; start and length stay as laid out.
        QString run = text.mid(line.start, line.length);
        while (!run.isEmpty() && (run.back() == QLatin1Char('\n') || run.back() == QChar::LineSeparator)) run.chop(1);
        line.shaped = QStaticText(run);
        line.shaped.setTextFormat(Qt::PlainText);
        line.shaped.prepare(QTransform(), font);
    }
    return lines;
}

}  // namespace

}  // namespace graphics

UIFont UIFont::make(const std::string& family, double size, bool bold) {
    auto impl = std::make_shared<Impl>();
    impl->family = family;
    impl->size = size;
    impl->bold = bold;
    QFont font(QString::fromStdString(family));
    // QFont takes whole pixel sizes above 0. A size of 12.5 is drawn at 13 and 0.3 at 1, while
    // pointSize() still answers the size asked for.
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(size))));
    font.setBold(bold);
    // Unhinted advances keep measured widths the same on every paint device.
    font.setHintingPreference(QFont::PreferVerticalHinting);
    font.setStyleStrategy(QFont::PreferAntialias);
    impl->font = font;
    impl->metrics = QFontMetricsF(font);
    return UIFont(std::move(impl));
}

const char* UIFont::systemFontFamily() {
    return kSystemFontFamily;
}

std::future<void> UIFont::preloadSystemFont() {
    return std::async(std::launch::async, [] {
        // The width itself is thrown away; asking for it makes Qt load the font.
        QFontMetricsF(QFont(QString::fromUtf8(kSystemFontFamily))).horizontalAdvance(QStringLiteral("行情"));
    });
}

UIFont UIFont::systemFontOfSize(double size) {
    return make(kSystemFontFamily, size, false);
}

UIFont UIFont::boldSystemFontOfSize(double size) {
    return make(kSystemFontFamily, size, true);
}

std::optional<UIFont> UIFont::fontWithName(const std::string& name, double size) {
    std::string family = name;
    bool bold = false;
    if (endsWithNoCase(name, kBoldSuffix)) {
        // Cuts off the suffix by its length, 5: "DejaVu Sans-bold" leaves "DejaVu Sans".
        family = name.substr(0, name.size() - std::char_traits<char>::length(kBoldSuffix));
        bold = true;
    }
    // The name was empty or nothing but the suffix.
    if (family.empty()) return std::nullopt;
    const QString wanted = QString::fromStdString(family);
    for (const QString& installed : QFontDatabase::families()) {
        // The installed spelling is passed on, so asking for "dejavu sans" gives a font whose
        // familyName() is "DejaVu Sans".
        if (installed.compare(wanted, Qt::CaseInsensitive) == 0) return make(installed.toStdString(), size, bold);
    }
    return std::nullopt;
}

UIFont UIFont::fontWithSize(double size) const {
    // Starts from the kept family and weight, so the rounding of the old pixel size does not carry
    // over.
    return make(m_impl->family, size, m_impl->bold);
}

std::string UIFont::fontName() const {
    return m_impl->bold ? m_impl->family + kBoldSuffix : m_impl->family;
}

std::string UIFont::familyName() const {
    return m_impl->family;
}

bool UIFont::isBold() const {
    return m_impl->bold;
}

double UIFont::pointSize() const {
    return m_impl->size;
}

double UIFont::ascender() const {
    return m_impl->metrics.ascent();
}

double UIFont::descender() const {
    return m_impl->metrics.descent();
}

double UIFont::lineHeight() const {
    return m_impl->metrics.lineSpacing();
}

CGSize UIFont::sizeWithText(std::string_view text) const {
    return CGSizeMake(graphics::advanceOf(graphics::toQString(text), m_impl->font, m_impl->metrics), lineHeight());
}

CGSize UIFont::sizeWithText(std::string_view text, double width, UILineBreakMode mode) const {
    const auto lines = graphics::layoutText(graphics::toQString(text), m_impl->font, width, mode);
    double widest = 0;
    for (const auto& line : lines) widest = std::max(widest, line.width);
    return CGSizeMake(widest, lineHeight() * static_cast<double>(lines.size()));
}

}  // namespace platform
