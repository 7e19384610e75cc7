#pragma once
// Where the text of a form's dialog rows lies in the box each row draws for
// its field, read in a grabbed picture of the window: the room between the
// text (typed, picked, a value or a placeholder) and the box's top and foot.
// A dialog row puts the field's background 12 points left of the field and
// 4 above it, 20 points wider, 30 high (the row's own geometry).
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UITextField.h"
#include "support/TestSupport.h"

#include <QImage>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace testsupport {

struct BoxedText {
    std::string name;  // the text, or "placeholder at" the field's rectangle
    CGRect ink;        // in window points
    CGRect inner;      // the box between its borders
    double above = 0, below = 0;
};

namespace boxedtext {

inline constexpr double kBoxLeft = 12, kBoxAbove = 4, kBoxWider = 20, kBoxHeight = 30;
// Left of where a field's clear button shows, and clear of the rounded ends.
inline constexpr double kClearButtonRoom = 24, kEndRoom = 4;
// Text on the box's dark ground differs from it by more than this.
inline constexpr int kInkTolerance = 24;

inline void collect(const platform::UIView* view, std::vector<const platform::UIView*>& fields,
                    std::vector<CGRect>& boxes) {
    if (view->isHidden()) return;
    if (dynamic_cast<const platform::UITextField*>(view) || dynamic_cast<const platform::UILabel*>(view))
        fields.push_back(view);
    if (dynamic_cast<const platform::UIImageView*>(view)) boxes.push_back(view->convertRectToView(view->bounds(), nullptr));
    for (const auto& sub : view->subviews()) collect(sub.get(), fields, boxes);
}

inline bool sameRect(CGRect a, CGRect b) {
    return std::abs(a.origin.x - b.origin.x) < 0.5 && std::abs(a.origin.y - b.origin.y) < 0.5 &&
           std::abs(a.size.width - b.size.width) < 0.5 && std::abs(a.size.height - b.size.height) < 0.5;
}

}  // namespace boxedtext

// Every field or value label under the root that lies in its dialog row's
// box and shows something there, with the room around what it shows.
inline std::vector<BoxedText> boxedTexts(const QImage& window, const platform::UIView* root) {
    using namespace boxedtext;
    std::vector<const platform::UIView*> fields;
    std::vector<CGRect> boxes;
    collect(root, fields, boxes);
    std::vector<BoxedText> out;
    for (const platform::UIView* field : fields) {
        const CGRect f = field->convertRectToView(field->bounds(), nullptr);
        const CGRect box = CGRectMake(f.origin.x - kBoxLeft, f.origin.y - kBoxAbove, f.size.width + kBoxWider, kBoxHeight);
        if (std::none_of(boxes.begin(), boxes.end(), [&](CGRect b) { return sameRect(b, box); })) continue;
        // Between the borders, the box's first and last rows.
        const CGRect inner = CGRectMake(box.origin.x + kEndRoom, box.origin.y + 1,
                                        box.size.width - 2 * kEndRoom - kClearButtonRoom, kBoxHeight - 2);
        const QColor ground = colourAt(window, CGPointMake(inner.origin.x, CGRectGetMidY(inner)));
        const CGRect ink = boundsUnlike(window, inner, ground, kInkTolerance);
        if (CGRectIsEmpty(ink)) continue;
        BoxedText text;
        if (const auto* label = dynamic_cast<const platform::UILabel*>(field)) text.name = label->text();
        if (const auto* edit = dynamic_cast<const platform::UITextField*>(field)) text.name = edit->text();
        if (text.name.empty()) text.name = "placeholder at " + rectText(f);
        text.ink = ink;
        text.inner = inner;
        text.above = CGRectGetMinY(ink) - CGRectGetMinY(inner);
        text.below = CGRectGetMaxY(inner) - CGRectGetMaxY(ink);
        out.push_back(text);
    }
    return out;
}

}  // namespace testsupport
