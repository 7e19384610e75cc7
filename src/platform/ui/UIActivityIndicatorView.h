#pragma once
// The spinner: turning spokes while animating; hidden while stopped unless
// told otherwise. It turns on the run loop (a step every 1/12 second).
#include "platform/RunLoop.h"
#include "platform/ui/UIView.h"

#include <optional>

namespace platform {

enum UIActivityIndicatorViewStyle : int {
    UIActivityIndicatorViewStyleWhiteLarge = 0,
    UIActivityIndicatorViewStyleWhite = 1,
    UIActivityIndicatorViewStyleGray = 2,
};

class UIActivityIndicatorView : public UIView {
public:
    explicit UIActivityIndicatorView(UIActivityIndicatorViewStyle style = UIActivityIndicatorViewStyleWhite);
    // A zero frame takes the style's size: 37 points for the large style, else 20.
    void initWithFrame(CGRect frame) override;

    UIActivityIndicatorViewStyle activityIndicatorViewStyle() const { return m_style; }
    void setActivityIndicatorViewStyle(UIActivityIndicatorViewStyle style);
    void startAnimating();
    void stopAnimating();
    bool isAnimating() const { return m_animating; }
    bool hidesWhenStopped() const { return m_hidesWhenStopped; }
    void setHidesWhenStopped(bool hides);
    void setColor(const std::optional<UIColor>& color);
    // The spoke drawn brightest (0 to 11); it moves on each step.
    int phase() const { return m_phase; }
    CGSize sizeThatFits(CGSize size) const override;

protected:
    void paintWidget(QPainter& painter) override;

private:
    UIActivityIndicatorViewStyle m_style;
    std::optional<UIColor> m_color;
    Timer m_timer;
    int m_phase = 0;
    bool m_animating = false;
    bool m_hidesWhenStopped = true;
};

}  // namespace platform
