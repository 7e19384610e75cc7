/*
 * Declares a view that holds a progress value, a style and optional colours and images for its two
 * layers, and paints itself from them.
 */
#pragma once
// A progress bar from 0 to 1.
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIView.h"

#include <memory>
#include <optional>

namespace platform {

enum UIProgressViewStyle : int { UIProgressViewStyleDefault = 0, UIProgressViewStyleBar = 1 };

class UIProgressView : public UIView {
public:
    explicit UIProgressView(UIProgressViewStyle style = UIProgressViewStyleDefault) : m_style(style) {}
    // A zero height takes the bar's own: 9 points.
    void initWithFrame(CGRect frame) override;
    UIProgressViewStyle progressViewStyle() const { return m_style; }
    void setProgressViewStyle(UIProgressViewStyle style);
    double progress() const { return m_progress; }
    // Values outside 0-1 are held to it.
    void setProgress(double progress, bool animated = false);
    void setProgressTintColor(const std::optional<UIColor>& color);
    void setTrackTintColor(const std::optional<UIColor>& color);
    void setProgressImage(const std::shared_ptr<UIImage>& image);
    void setTrackImage(const std::shared_ptr<UIImage>& image);

protected:
    void paintWidget(QPainter& painter) override;

private:
    UIProgressViewStyle m_style;
    // An empty tint makes paintWidget use its built-in colour for that layer. An image, when set,
    // is drawn instead of the tint.
    std::optional<UIColor> m_progressTint;
    std::optional<UIColor> m_trackTint;
    std::shared_ptr<UIImage> m_progressImage;
    std::shared_ptr<UIImage> m_trackImage;
    // Stays within 0 to 1, since setProgress is the one place that writes it.
    double m_progress = 0;
};

}  // namespace platform
