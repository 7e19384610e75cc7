#pragma once
// Ten stars showing a value of 0 to max_star: the filled part is the
// share show_star / max_star of the text's width. With isSelect a touch
// sets the value in steps of 10.
#include "platform/graphics/CGColor.h"
#include "platform/ui/UIView.h"

#include <cstdint>
#include <string>

class VQUIDrawStarView : public platform::UIView {
public:
    static constexpr const char* kStars = "★★★★★★★★★★";
    // Touches this far right of the text still count.
    static constexpr double kTouchSlack = 5;

    void initWithFrame(CGRect frame) override;
    void drawRect(CGRect rect) override;
    void touchesBegan(const platform::UITouchSet& touches, platform::UIEvent* event) override;
    void touchesMoved(const platform::UITouchSet& touches, platform::UIEvent* event) override;
    void touchesEnded(const platform::UITouchSet& touches, platform::UIEvent* event) override;

    // The width of the star text in the current font.
    double StarTextWidth() const;

    float font_size() const { return m_fontSize; }
    void setFont_size(float size) { m_fontSize = size; }
    std::int32_t max_star() const { return m_maxStar; }
    void setMax_star(std::int32_t value) { m_maxStar = value; }
    std::int32_t show_star() const { return m_showStar; }
    void setShow_star(std::int32_t value) { m_showStar = value; }
    bool isSelect() const { return m_isSelect; }
    void setIsSelect(bool select) { m_isSelect = select; }
    const platform::UIColor& empty_color() const { return m_emptyColor; }
    void setEmpty_color(const platform::UIColor& color) { m_emptyColor = color; }
    const platform::UIColor& full_color() const { return m_fullColor; }
    void setFull_color(const platform::UIColor& color) { m_fullColor = color; }

private:
    void TouchAt(const platform::UITouchSet& touches);

    float m_fontSize = 13;
    std::int32_t m_maxStar = 100;
    std::int32_t m_showStar = 0;
    bool m_isSelect = false;
    platform::UIColor m_emptyColor = platform::UIColor::colorWithRed(167 / 255.0, 167 / 255.0, 167 / 255.0, 1);
    platform::UIColor m_fullColor = platform::UIColor::colorWithRed(1, 121 / 255.0, 22 / 255.0, 1);
};
