/*
 * Holds scrolling to one axis by acting as delegate of the web view's inner scroll view. The start
 * of a drag or deceleration stores the offset in starPoint and clears the direction; scroll steps
 * then decide it and put the other coordinate back to its start.
 */
#include "shell/VQUIWebView.h"

#include <cstdlib>

void VQUIWebView::initWithFrame(CGRect frame) {
    platform::UIWebView::initWithFrame(frame);
    if (platform::UIScrollView* content = scrollView()) content->setDelegate(this);
}

VQUIWebView::~VQUIWebView() {
    // The base class is destroyed after this, so the scroll view must not keep a pointer to this
    // object.
    if (platform::UIScrollView* content = scrollView()) content->setDelegate(nullptr);
}

void VQUIWebView::SetMoveBeg(CGPoint point) {
    scrollHor = kUndecided;
    starPoint = point;
}

void VQUIWebView::SetMoveStart(CGPoint point, bool bForce) {
    if (bForce) scrollHor = kUndecided;
    if (scrollHor > 0) return;
    // Distances are cut to whole points: 3.9 across and -4.2 down become 3 and 4, so vertical
    // wins, while 0.2 and 0.6 tie at 0 and give horizontal.
    const int dx = static_cast<int>(point.x - starPoint.x);
    const int dy = static_cast<int>(point.y - starPoint.y);
    scrollHor = std::abs(dx) < std::abs(dy) ? kVertical : kHorizontal;
}

CGPoint VQUIWebView::ChangeNewMovePoint(CGPoint point) {
    if (scrollHor == kUndecided) SetMoveStart(point, true);
    if (scrollHor == kVertical) return CGPointMake(starPoint.x, point.y);
    if (scrollHor == kHorizontal) return CGPointMake(point.x, starPoint.y);
    return point;
}

void VQUIWebView::SetScrollAndZero(int nState) {
    if (scrollHor != nState) scrollHor = nState;
}

void VQUIWebView::scrollViewWillBeginDragging(platform::UIScrollView* content) { SetMoveBeg(content->contentOffset()); }

void VQUIWebView::scrollViewWillBeginDecelerating(platform::UIScrollView* content) {
    SetMoveBeg(content->contentOffset());
}

void VQUIWebView::scrollViewDidScroll(platform::UIScrollView* content) {
    // Setting the locked offset scrolls again; that step is ours.
    if (m_adjusting) return;
    const CGPoint offset = content->contentOffset();
    SetMoveStart(offset, false);
    const CGPoint locked = ChangeNewMovePoint(offset);
    if (locked.x == offset.x && locked.y == offset.y) return;
    m_adjusting = true;
    content->setContentOffset(locked);
    m_adjusting = false;
}
