#pragma once
// A label: one text in one font and colour, aligned in its bounds and
// centred vertically (or, ours, kept to their top or foot). Several lines
// wrap by word or character; text that does not fit is cut or truncated
// with "…" as the line break mode says, and a one-line label may shrink its
// font down to a minimum size first.
#include "platform/graphics/UIFont.h"
#include "platform/ui/UIControl.h"
#include "platform/ui/UIView.h"

#include <optional>
#include <string>
#include <vector>

namespace platform {

// Lays out and draws text as labels do; also used by buttons, cells and bars.
struct TextStyle {
    UIFont font = UIFont::systemFontOfSize(17);
    UIColor color = UIColor::blackColor();
    UITextAlignment alignment = UITextAlignment::Left;
    UILineBreakMode lineBreak = UILineBreakMode::TailTruncation;
    int lines = 1;
    double minimumFontSize = 0;  // > 0: one line shrinks down to it
    std::optional<UIColor> shadowColor;
    CGSize shadowOffset{0, -1};
};
// The size the text needs within the width (0: unbounded) under the style.
CGSize measureText(const std::string& text, const TextStyle& style, double width);
// Draws the text into the rectangle, vertically centred.
void drawText(QPainter& painter, const std::string& text, const TextStyle& style, CGRect rect);
// The lines drawText draws for the text in the rectangle.
std::vector<std::string> textLines(const std::string& text, const TextStyle& style, CGRect rect);

class UILabel : public UIView {
public:
    UILabel();

    const std::string& text() const { return m_text; }
    void setText(const std::string& text);
    const UIFont& font() const { return m_font; }
    void setFont(const UIFont& font);
    const UIColor& textColor() const { return m_textColor; }
    void setTextColor(const UIColor& color);
    const std::optional<UIColor>& highlightedTextColor() const { return m_highlightedTextColor; }
    void setHighlightedTextColor(const std::optional<UIColor>& color);
    bool isHighlighted() const { return m_highlighted; }
    void setHighlighted(bool highlighted);
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    UITextAlignment textAlignment() const { return m_alignment; }
    void setTextAlignment(UITextAlignment alignment);
    // 0 allows any number of lines.
    int numberOfLines() const { return m_lines; }
    void setNumberOfLines(int lines);
    UILineBreakMode lineBreakMode() const { return m_lineBreak; }
    void setLineBreakMode(UILineBreakMode mode);
    bool adjustsFontSizeToFitWidth() const { return m_adjusts; }
    void setAdjustsFontSizeToFitWidth(bool adjusts);
    double minimumFontSize() const { return m_minimumFontSize; }
    void setMinimumFontSize(double size);
    // Ours, not the platform's: where the text lies in a label taller than
    // it; centred (and Fill) by default, as the platform draws every label.
    UIControlContentVerticalAlignment contentVerticalAlignment() const { return m_vAlign; }
    void setContentVerticalAlignment(UIControlContentVerticalAlignment alignment);
    const std::optional<UIColor>& shadowColor() const { return m_shadowColor; }
    void setShadowColor(const std::optional<UIColor>& color);
    CGSize shadowOffset() const { return m_shadowOffset; }
    void setShadowOffset(CGSize offset);

    // The rectangle the text takes within the bounds for so many lines (0: any).
    virtual CGRect textRectForBounds(CGRect bounds, int numberOfLines) const;
    CGSize sizeThatFits(CGSize size) const override;
    // The font size the text is drawn with after shrinking to fit.
    double fittedFontSize() const;
    // The lines as drawn in the bounds: wrapped, cut to the lines that fit,
    // the last one truncated as the line break mode says.
    std::vector<std::string> displayedLines() const;

protected:
    void paintWidget(QPainter& painter) override;

private:
    TextStyle currentStyle() const;
    // Where the text is drawn: the bounds, or the text's own height of them
    // at their top or foot.
    CGRect drawingRect() const;

    std::string m_text;
    UIFont m_font = UIFont::systemFontOfSize(17);
    UIColor m_textColor = UIColor::blackColor();
    std::optional<UIColor> m_highlightedTextColor;
    std::optional<UIColor> m_shadowColor;
    CGSize m_shadowOffset{0, -1};
    UITextAlignment m_alignment = UITextAlignment::Left;
    UIControlContentVerticalAlignment m_vAlign = UIControlContentVerticalAlignmentCenter;
    UILineBreakMode m_lineBreak = UILineBreakMode::TailTruncation;
    double m_minimumFontSize = 0;
    int m_lines = 1;
    bool m_highlighted = false;
    bool m_enabled = true;
    bool m_adjusts = false;
};

}  // namespace platform
