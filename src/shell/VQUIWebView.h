#pragma once
// A web view that locks each drag of its content to one axis: the first
// scroll after a drag or deceleration starts decides (sideways when the
// sideways distance is at least the vertical one), and the content then
// moves only along that axis. A sliding panel around it reads or sets the
// decided direction (scrollHor: -1 undecided, 1 horizontal, 2 vertical).
#include "platform/ui/UIScrollView.h"
#include "platform/ui/UIWebView.h"

class VQUIWebView : public platform::UIWebView, public platform::UIScrollViewDelegate {
public:
    static constexpr int kUndecided = -1;
    static constexpr int kHorizontal = 1;
    static constexpr int kVertical = 2;

    void initWithFrame(CGRect frame) override;
    ~VQUIWebView() override;

    void SetMoveStart(CGPoint point, bool bForce);
    void SetMoveBeg(CGPoint point);
    void SetMoveEnd() { scrollHor = kUndecided; }
    // The point moved only along the decided axis.
    CGPoint ChangeNewMovePoint(CGPoint point);
    void SetScrollAndZero(int nState);

    void scrollViewDidScroll(platform::UIScrollView* scrollView) override;
    void scrollViewWillBeginDragging(platform::UIScrollView* scrollView) override;
    void scrollViewWillBeginDecelerating(platform::UIScrollView* scrollView) override;

    int scrollHor = kUndecided;
    CGPoint starPoint{0, 0};

private:
    bool m_adjusting = false;
};
