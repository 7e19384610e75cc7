/*
 * Implements the text helpers and the content mode geometry. Text goes from UTF-8 to QString and
 * back, because QString counts in UTF-16 units as the ranges do.
 */
#include "platform/ui/UIKitTypes.h"

#include <QString>

#include <algorithm>

namespace platform {

namespace NSString {

// Neither bytes nor characters are counted: "é" as one code point is two bytes but 1 here, and a
// character beyond U+FFFF counts 2.
int length(const std::string& utf8) { return static_cast<int>(QString::fromStdString(utf8).size()); }

std::string stringByReplacingCharactersInRange(const std::string& utf8, NSRange range, const std::string& replacement) {
    QString text = QString::fromStdString(utf8);
    const int location = std::clamp(range.location, 0, static_cast<int>(text.size()));
    // The length is clipped to what follows the clipped location: {3, 10} on "hello" covers 2
    // units. A location past the end gives an empty range there, so the replacement is appended.
    const int count = std::clamp(range.length, 0, static_cast<int>(text.size()) - location);
    text.replace(location, count, QString::fromStdString(replacement));
    return text.toStdString();
}

std::string substringWithRange(const std::string& utf8, NSRange range) {
    const QString text = QString::fromStdString(utf8);
    const int location = std::clamp(range.location, 0, static_cast<int>(text.size()));
    const int count = std::clamp(range.length, 0, static_cast<int>(text.size()) - location);
    return text.mid(location, count).toStdString();
}

}  // namespace NSString

CGRect contentModeRect(UIViewContentMode mode, CGSize content, CGRect bounds) {
    const double bw = bounds.size.width, bh = bounds.size.height;
    const double cw = content.width, ch = content.height;
    const double x0 = bounds.origin.x, y0 = bounds.origin.y;
    switch (mode) {
    case UIViewContentModeScaleAspectFit:
    case UIViewContentModeScaleAspectFill: {
        // Empty content has no aspect ratio, and the division below would be by zero.
        if (cw <= 0 || ch <= 0) return bounds;
        const double sx = bw / cw, sy = bh / ch;
        // Content of 100 x 50 in 200 x 200 has factors 2 and 4. Fit takes 2 and gives 200 x 100 at
        // y 50; fill takes 4 and gives 400 x 200 at x -100, overhanging on both sides.
        const double s = mode == UIViewContentModeScaleAspectFit ? std::min(sx, sy) : std::max(sx, sy);
        const double w = cw * s, h = ch * s;
        return CGRectMake(x0 + (bw - w) / 2, y0 + (bh - h) / 2, w, h);
    }
    case UIViewContentModeCenter: return CGRectMake(x0 + (bw - cw) / 2, y0 + (bh - ch) / 2, cw, ch);
    case UIViewContentModeTop: return CGRectMake(x0 + (bw - cw) / 2, y0, cw, ch);
    case UIViewContentModeBottom: return CGRectMake(x0 + (bw - cw) / 2, y0 + bh - ch, cw, ch);
    case UIViewContentModeLeft: return CGRectMake(x0, y0 + (bh - ch) / 2, cw, ch);
    case UIViewContentModeRight: return CGRectMake(x0 + bw - cw, y0 + (bh - ch) / 2, cw, ch);
    case UIViewContentModeTopLeft: return CGRectMake(x0, y0, cw, ch);
    case UIViewContentModeTopRight: return CGRectMake(x0 + bw - cw, y0, cw, ch);
    case UIViewContentModeBottomLeft: return CGRectMake(x0, y0 + bh - ch, cw, ch);
    case UIViewContentModeBottomRight: return CGRectMake(x0 + bw - cw, y0 + bh - ch, cw, ch);
    // Redraw and unknown values place the content as ScaleToFill does.
    case UIViewContentModeScaleToFill:
    case UIViewContentModeRedraw:
    default: return bounds;
    }
}

}  // namespace platform
