#pragma once
// What the views draw as text themselves (charts, quote strips, drawn
// title items, the map), for the checks that look for text cut, covered or
// too small: while a DrawnTextRecording lives, every text run drawn through
// the drawing layer is kept with the rectangle its glyphs cover, the room it
// had and its size, and so is every picture or fill drawn after it, which
// may lie over it. Off (and free) otherwise.
//
// Rectangles are in the coordinates of the widget painted, the view's
// bounds less their origin. A view's entries are those of its last paint:
// a new paint of the view replaces them.
//
// Main thread only.
#include "platform/CGGeometry.h"

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

struct DrawnText {
    enum class Kind { Text, Cover };
    const void* owner = nullptr;  // the view painted (a UIView)
    Kind kind = Kind::Text;
    std::string text;   // the whole text asked for (UTF-8); empty for a cover
    std::string shown;  // what of it was drawn: less when lines fell off or were shortened
    CGRect rect{};      // the glyphs' ink, or the cover's area
    CGRect room{};      // the clip it was drawn under
    bool roomLimited = false;  // false: no clip, only the view's own edges limit it
    double pixelSize = 0;      // of the font
};

class DrawnTextRecording {
public:
    DrawnTextRecording();
    ~DrawnTextRecording();
    DrawnTextRecording(const DrawnTextRecording&) = delete;
    DrawnTextRecording& operator=(const DrawnTextRecording&) = delete;

    // In drawing order.
    const std::vector<DrawnText>& entries() const;
    std::vector<DrawnText> entriesOf(const void* owner) const;
};

namespace drawntext {

bool recording();
// Appended for the view being painted; nothing outside a paint.
void record(DrawnText entry);

// The view whose paint runs in this scope; its entries so far are dropped.
class PaintScope {
public:
    explicit PaintScope(const void* owner);
    ~PaintScope();
    PaintScope(const PaintScope&) = delete;
    PaintScope& operator=(const PaintScope&) = delete;

private:
    bool m_active = false;
};

}  // namespace drawntext
}  // namespace platform
