#pragma once
// Fonts of the drawing layer and text measurement. Sizes are in points, and
// one point is one pixel. The system font is "WenQuanYi Micro Hei", which
// carries both CJK and Latin glyphs; bold is synthesised where a family has
// no bold face. A font is a cheap value: copies share the loaded face.
#include "platform/CGGeometry.h"

#include <future>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// How drawTextInRect and the constrained measurement break lines.
enum class UILineBreakMode : int {
    WordWrap = 0,       // at word boundaries (between CJK characters too); a word
                        // longer than the width is broken where it must be
    CharacterWrap = 1,  // after any character
    // The rest wrap as WordWrap; labels use them for the text that does not fit.
    Clip = 2,              // cut at the edge
    HeadTruncation = 3,    // "…" replaces the start of the last line
    TailTruncation = 4,    // "…" replaces the end of the last line
    MiddleTruncation = 5,  // "…" replaces the middle of the last line
};

enum class UITextAlignment : int { Left = 0, Center = 1, Right = 2 };

class UIFont {
public:
    static UIFont systemFontOfSize(double size);
    static UIFont boldSystemFontOfSize(double size);
    // name is an installed family ("DejaVu Sans"), optionally followed by
    // "-Bold"; compared without regard to case. None for any other name.
    static std::optional<UIFont> fontWithName(const std::string& name, double size);
    static const char* systemFontFamily();
    // Reads the installed fonts and opens the system font on another thread,
    // for the first text measured on this one to find them read. Needs the
    // application object; the result must go before it (it waits for the
    // thread).
    static std::future<void> preloadSystemFont();

    // The same face at another size.
    UIFont fontWithSize(double size) const;

    // The name fontWithName takes back to give this font again.
    std::string fontName() const;
    std::string familyName() const;
    bool isBold() const;
    double pointSize() const;
    double ascender() const;   // above the baseline
    double descender() const;  // below the baseline, as a positive distance
    // Distance from one line's top to the next line's top.
    double lineHeight() const;

    // Size of the text on one line: its advance and lineHeight(). Text is
    // UTF-8; invalid bytes count as U+FFFD.
    CGSize sizeWithText(std::string_view text) const;
    // Size of the text wrapped within width: the widest line and the lines'
    // total height. A width of 0 or less does not wrap.
    CGSize sizeWithText(std::string_view text, double width, UILineBreakMode mode) const;

    struct Impl;
    const Impl& impl() const { return *m_impl; }

private:
    explicit UIFont(std::shared_ptr<const Impl> impl) : m_impl(std::move(impl)) {}
    static UIFont make(const std::string& family, double size, bool bold);

    std::shared_ptr<const Impl> m_impl;
};

}  // namespace platform
