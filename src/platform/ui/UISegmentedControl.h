/*
 * Holds the segments in one vector, with the selected and touched segments kept as indices into
 * it. Rectangles are computed on demand and not stored, so a change of bounds, width or count
 * needs no layout step. The tracking overrides move the indices, and painting reads them to decide
 * which segment is lit.
 */
#pragma once
// A row of segments, one of them selected; touching a segment selects it
// and sends the value change (a momentary control lights the segment only
// while touched).
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIControl.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// Painting singles out the Bar style, which fills the body with a lightened tint; the others get a
// white body.
enum UISegmentedControlStyle : int {
    UISegmentedControlStylePlain = 0,
    UISegmentedControlStyleBordered = 1,
    UISegmentedControlStyleBar = 2,
    UISegmentedControlStyleBezeled = 3,
};

// Negative, so it can never equal a real index, and the loops and comparisons over segments need
// no extra test for it.
inline constexpr int UISegmentedControlNoSegment = -1;

class UISegmentedControl : public UIControl {
public:
    explicit UISegmentedControl(std::vector<std::string> titles = {});

    int numberOfSegments() const { return static_cast<int>(m_segments.size()); }
    void insertSegmentWithTitle(const std::string& title, int index, bool animated = false);
    void removeSegmentAtIndex(int index, bool animated = false);
    void removeAllSegments();
    void setTitle(const std::string& title, int segment);
    std::string titleForSegmentAtIndex(int segment) const;
    void setImage(const std::shared_ptr<UIImage>& image, int segment);
    using UIControl::setEnabled;
    // Affects one segment: a disabled one is greyed and refuses touches. This overload would hide
    // the base class's setEnabled without the using line above.
    void setEnabled(bool enabled, int segment);
    bool isEnabledForSegmentAtIndex(int segment) const;
    void setWidth(double width, int segment);
    int selectedSegmentIndex() const { return m_selected; }
    void setSelectedSegmentIndex(int index);
    bool isMomentary() const { return m_momentary; }
    void setMomentary(bool momentary) { m_momentary = momentary; }
    UISegmentedControlStyle segmentedControlStyle() const { return m_style; }
    void setSegmentedControlStyle(UISegmentedControlStyle style);
    void setTintColor(const std::optional<UIColor>& tint);
    // The titles' font (none: the kit's bold 13 points) and one segment's
    // title colour (none: white when lit, else the tint).
    void setTitleFont(const std::optional<UIFont>& font);
    void setTitleColor(const std::optional<UIColor>& color, int segment);
    std::optional<UIColor> titleColorForSegmentAtIndex(int segment) const;

    // In the control's own coordinates and as tall as its bounds; an index outside the row gives
    // CGRectZero.
    CGRect rectForSegmentAtIndex(int segment) const;
    bool beginTrackingWithTouch(UITouch* touch, UIEvent* event) override;
    void endTrackingWithTouch(UITouch* touch, UIEvent* event) override;
    void cancelTrackingWithEvent(UIEvent* event) override;

protected:
    void paintWidget(QPainter& painter) override;

private:
    // Built by position in the constructor and in insertSegmentWithTitle, so a change in the order
    // of these fields has to be made there too.
    struct Segment {
        std::string title;
        // When set, it is drawn instead of the title, which is kept and shows again once the image
        // is removed.
        std::shared_ptr<UIImage> image;
        double width = 0;  // 0: share the rest
        bool enabled = true;
        std::optional<UIColor> titleColor;
    };
    std::vector<Segment> m_segments;
    std::optional<UIColor> m_tint;
    std::optional<UIFont> m_titleFont;
    UISegmentedControlStyle m_style = UISegmentedControlStylePlain;
    // Either a valid index or UISegmentedControlNoSegment; inserting and removing segments adjust
    // it to keep that true.
    int m_selected = UISegmentedControlNoSegment;
    // The segment under the current touch, or -1 when no touch is being tracked.
    int m_touched = -1;
    bool m_momentary = false;
};

}  // namespace platform
