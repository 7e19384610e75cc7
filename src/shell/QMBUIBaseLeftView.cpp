/*
 * Lays out a side panel with a content view, an optional web view, a splitter and a toggle button,
 * and turns touches into move flags for a delegate. Setting the frame or a margin, or giving it a
 * view, ends in OnSizeChange, which recomputes the content frames. CreateSplitterView places the
 * splitter and records its x in m_splitterX, which the touch handlers later use on the trading
 * workspace. The panel does not collapse itself: HiddenSelf only reports to the delegate.
 */
#include "shell/QMBUIBaseLeftView.h"

#include "market/QuoteHost.h"
#include "shell/ShellPages.h"

#include <cmath>
#include <cstdlib>

using platform::New;
using platform::UIButton;
using platform::UIButtonTypeCustom;
using platform::UIControlEventTouchUpInside;
using platform::UIControlStateHighlighted;
using platform::UIControlStateNormal;
using platform::UIEvent;
using platform::UIImage;
using platform::UIImageView;
using platform::UITouch;
using platform::UITouchSet;

namespace {

constexpr const char* kSplitterImage = "QMBMenuSplitter.png";
constexpr const char* kButtonImage = "QMBMenuSplitterBtn.png";
constexpr const char* kSplitterHighlight = "QMBMenuSplitterHight.png";
constexpr double kButtonAlpha = 0.6;
// Where the trading workspace's splitter is taken to be: open, or pushed out.
constexpr double kWorkspaceSplitterOpen = 215;
constexpr double kWorkspaceSplitterClosed = 0;

bool workspaceShown() { return dynamic_cast<QMBTradeWorkspacePage*>(g_pCurrentShowVC.get()) != nullptr; }

}  // namespace

// Both pictures are needed for the splitter and button; if either is missing, m_bHaveHidden stays
// false and the panel gets no extra width.
void QMBUIBaseLeftView::InitData() {
    QMBUIBaseView::InitData();
    m_delegateRef.reset();
    m_topLeft = CGSizeZero;
    m_bottomRight = CGSizeZero;
    m_splitterImage = UIImage::imageNamed(kSplitterImage);
    m_buttonImage = UIImage::imageNamed(kButtonImage);
    m_bHaveHidden = m_splitterImage && m_buttonImage;
    m_nHiddenWidth = 30;
    if (m_buttonImage) m_nHiddenWidth = static_cast<int>(m_buttonImage->size().width);
    m_iMouseMove = 0;
    m_showWebViewLaidOut = false;
    m_buttonInner = false;
}

// An unchanged size returns early and saves a layout. OnSizeChange uses only the size of the frame
// it is given, not its origin.
void QMBUIBaseLeftView::setTopLeft(CGSize size) {
    if (size == m_topLeft) return;
    m_topLeft = size;
    OnSizeChange(frame());
}

void QMBUIBaseLeftView::setBottomRight(CGSize size) {
    if (size == m_bottomRight) return;
    m_bottomRight = size;
    OnSizeChange(frame());
}

// A different earlier view is taken off the panel first; null just removes it. Index 0 keeps the
// content beneath the splitter and the button, which must stay visible and touchable.
void QMBUIBaseLeftView::setShowInView(const std::shared_ptr<UIView>& view) {
    if (m_showInView && m_showInView.get() != view.get()) m_showInView->removeFromSuperview();
    m_showInView = view;
    if (!view) return;
    insertSubview(view.get(), 0);
    OnSizeChange(frame());
}

// The web view gets a frame only while m_showWebViewLaidOut is set. setM_bShowWebView does not lay
// anything out, so set it before this call or before the next size change.
void QMBUIBaseLeftView::setShowWebView(const std::shared_ptr<UIView>& view) {
    if (m_showWebView && m_showWebView.get() != view.get()) m_showWebView->removeFromSuperview();
    m_showWebView = view;
    if (!view) return;
    insertSubview(view.get(), 0);
    OnSizeChange(frame());
}

// The rectangle carries the asked width, without the button's band. Do not pass frame() back in,
// as each call adds the band again: with a 30-point button, 220 becomes 250, and 250 would become
// 280.
void QMBUIBaseLeftView::setFrame(CGRect rect) {
    if (m_bHaveHidden) rect.size.width += m_nHiddenWidth;
    QMBUIBaseView::setFrame(rect);
    CreateSplitterView(frame());
}

// The width on the right that the content leaves free: nothing without a splitter, else 5 points
// plus the button's band when the button stands outside.
double QMBUIBaseLeftView::AdjustWidth() const {
    if (!m_bHaveHidden) return 0;
    return m_buttonInner ? kSplitterWidth : m_nHiddenWidth + kSplitterWidth;
}

// A panel 250 x 700 with a 30-point button outside and no margins gives a 215 x 700 content frame.
// With m_showWebViewLaidOut set the height drops by 210 to 490, whether or not a web view has been
// given.
CGRect QMBUIBaseLeftView::GetShowViewFrame(CGRect rect) const {
    if (CGRectEqualToRect(rect, CGRectZero)) rect = frame();
    double height = rect.size.height - m_topLeft.height - m_bottomRight.height;
    if (m_showWebViewLaidOut) height -= kWebViewHeight;
    return CGRectMake(m_topLeft.width, m_topLeft.height,
                      rect.size.width - m_topLeft.width - m_bottomRight.width - AdjustWidth(), height);
}

CGRect QMBUIBaseLeftView::GetShowWebViewFrame(CGRect rect) const {
    if (CGRectEqualToRect(rect, CGRectZero)) rect = frame();
    const CGRect content = GetShowViewFrame(rect);
    return CGRectMake(m_topLeft.width, m_showInView ? content.size.height : 0, content.size.width,
                      rect.size.height - m_topLeft.height - m_bottomRight.height);
}

void QMBUIBaseLeftView::layoutContent(UIView* view, CGRect frame) {
    if (view) view->setFrame(frame);
}

void QMBUIBaseLeftView::OnSizeChange(CGRect rect) {
    layoutContent(m_showInView.get(), GetShowViewFrame(rect));
    if (m_showWebView && m_showWebViewLaidOut) layoutContent(m_showWebView.get(), GetShowWebViewFrame(rect));
}

// Splitter and button are made once, found again by tag, and hidden instead of removed when
// m_bHaveHidden is false. The closing OnSizeChange fits the content to the same size.
void QMBUIBaseLeftView::CreateSplitterView(CGRect rect) {
    const double width = rect.size.width;
    const double height = rect.size.height;
    auto* splitter = dynamic_cast<UIImageView*>(viewWithTag(kSplitterTag));
    auto* button = dynamic_cast<UIButton*>(viewWithTag(kButtonTag));
    if (m_bHaveHidden) {
        if (!splitter) {
            auto made = New<UIImageView>();
            made->setImage(m_splitterImage);
            made->setTag(kSplitterTag);
            addSubview(made);
            splitter = made.get();
        }
        // The width already includes the button's band, so it is taken off again: 250 - 30 - 5
        // puts the splitter at 215.
        m_splitterX = width - m_nHiddenWidth - kSplitterWidth;
        splitter->setFrame(CGRectMake(m_splitterX, 0, kSplitterWidth, height));
        splitter->setHidden(false);
        if (!button) {
            auto made = UIButton::buttonWithType(UIButtonTypeCustom);
            made->setImage(m_buttonImage, UIControlStateNormal);
            made->setImage(m_buttonImage, UIControlStateHighlighted);
            made->addTarget(this, &QMBUIBaseLeftView::OnHiddenSelf, UIControlEventTouchUpInside);
            made->setTag(kButtonTag);
            made->setAlpha(kButtonAlpha);
            made->setFrame(CGRectMake(0, 0, m_buttonImage->size().width, m_buttonImage->size().height));
            addSubview(made);
            button = made.get();
        }
        bringSubviewToFront(button);
        // The size was fixed from the picture when the button was made; from here on only its
        // position changes.
        const CGSize size = button->frame().size;
        // With the splitter at 215 and a 30-point button, the button stands at 185 inside or at
        // 220 outside.
        const double x = m_buttonInner ? m_splitterX - size.width : m_splitterX + kSplitterWidth;
        button->setFrame(CGRectMake(x, (height - size.height) / 2, size.width, size.height));
        button->setHidden(false);
    } else {
        // -1 matches neither splitter position that CountsOnWorkspace knows.
        m_splitterX = -1;
        if (splitter) splitter->setHidden(true);
        if (button) button->setHidden(true);
    }
    OnSizeChange(CGRectMake(0, 0, width, height));
}

// The reference may hold any Trackable; one that is not a QMBLeftViewDelegate, or is already gone,
// gets no call.
void QMBUIBaseLeftView::HiddenSelf(int nMoveFlag) {
    if (auto* target = dynamic_cast<QMBLeftViewDelegate*>(m_delegateRef.get()))
        target->OnMenu(this, m_showInView.get(), nMoveFlag);
}

// The longer axis decides and a tie counts as vertical: a move of (12, 4) gives 39, (-12, 12)
// gives 38. Distances are cut to whole points, so 10.9 is still no swipe.
int QMBUIBaseLeftView::GetMouseMoveType(CGPoint point) const {
    const int dx = static_cast<int>(point.x - m_starPoint.x);
    const int dy = static_cast<int>(point.y - m_starPoint.y);
    if (std::abs(dy) < std::abs(dx)) {
        if (std::abs(dx) > kSwipeThreshold) return dx > 0 ? 39 : 37;
        return 0;
    }
    if (std::abs(dy) > kSwipeThreshold) return dy > 0 ? 38 : 40;
    return 0;
}

// The splitter must stand exactly at 215 or 0, and the point must lie in its 5 points with both
// edges included, such as 215 to 220.
bool QMBUIBaseLeftView::CountsOnWorkspace(CGPoint point) const {
    double left;
    if (m_splitterX == kWorkspaceSplitterOpen)
        left = kWorkspaceSplitterOpen;
    else if (m_splitterX == kWorkspaceSplitterClosed)
        left = kWorkspaceSplitterClosed;
    else
        return false;
    return point.x >= left && point.x <= left + kSplitterWidth;
}

void QMBUIBaseLeftView::touchesBegan(const UITouchSet& touches, UIEvent* event) {
    (void)event;
    UITouch* touch = touches.anyObject();
    if (!touch) return;
    // Start point and move flag are set before the early returns, because touchesEnded measures
    // from them even when no highlight is shown.
    m_starPoint = touch->locationInView(this);
    m_iMouseMove = 0;
    auto* splitter = dynamic_cast<UIImageView*>(viewWithTag(kSplitterTag));
    if (!splitter || !m_bHaveHidden) return;
    if (workspaceShown() && !CountsOnWorkspace(m_starPoint)) return;
    if (auto highlight = UIImage::imageNamed(kSplitterHighlight)) splitter->setImage(highlight);
}

void QMBUIBaseLeftView::touchesMoved(const UITouchSet& touches, UIEvent* event) {
    (void)touches;
    (void)event;
    // Only tested for being non-zero.
    m_iMouseMove = 4096;
}

// The normal picture is restored before any decision, so the highlight goes even if the touch does
// not count. A swipe is reported before the workspace test and so works anywhere on the panel; a
// tap or a move too short for a swipe must end on the splitter there.
void QMBUIBaseLeftView::touchesEnded(const UITouchSet& touches, UIEvent* event) {
    (void)event;
    auto* splitter = dynamic_cast<UIImageView*>(viewWithTag(kSplitterTag));
    UITouch* touch = touches.anyObject();
    if (!splitter || !m_bHaveHidden || !touch) return;
    splitter->setImage(m_splitterImage);
    const CGPoint end = touch->locationInView(this);
    const int direction = GetMouseMoveType(end);
    if (m_iMouseMove && direction) {
        HiddenSelf(direction);
        return;
    }
    if (workspaceShown() && !CountsOnWorkspace(end)) return;
    HiddenSelf(0);
}
