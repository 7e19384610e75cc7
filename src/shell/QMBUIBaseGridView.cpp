/*
 * Lays out four panes and keeps the two frozen ones in step with the centre, the one pane whose
 * scroll events are handled. A new frame, or a new hide flag for the top row or left column, goes
 * through setFrame into InitFrame, which builds the panes on the first pass and moves them later.
 * Scroll callbacks pass the centre's offset to the frozen panes, refresh the page labels and start
 * the timer for a page hook. InitSizeAndStyle has to run before the first layout. The flags read
 * inverted: bShowTop, bShowLeft and bShowFlush are true when the part is hidden.
 */
#include "shell/QMBUIBaseGridView.h"

#include "platform/graphics/UIFont.h"

#include <algorithm>
#include <cstdio>

using platform::New;
using platform::UIActivityIndicatorView;
using platform::UIActivityIndicatorViewStyleWhite;
using platform::UIColor;
using platform::UILabel;
using platform::UIScrollView;
using platform::UIScrollViewIndicatorStyleWhite;
using platform::UITextAlignment;

// Just x is clamped. A negative y has to pass, because a pull down is recognised by the centre's y
// falling below 0.
void QMBUIScrollView::setContentOffset(CGPoint offset) {
    if (offset.x < 0) offset.x = 0;
    UIScrollView::setContentOffset(offset);
}

// The timer's callback holds a bare this, so it is cancelled first. The centre is shared with the
// view tree and could outlive the grid, so its pointer back to the grid is cleared too.
QMBUIBaseGridView::~QMBUIBaseGridView() {
    m_pageTimer.invalidate();
    if (m_center) m_center->setDelegate(nullptr);
}

// InitSizeAndStyle comes first because it drops the panes and resets the sizes: run after the base
// initialiser, it would throw away any layout made by a setFrame from there.
void QMBUIBaseGridView::initWithFrame(CGRect frame) {
    InitSizeAndStyle();
    VQUIFrameImageView::initWithFrame(frame);
    m_bTopDraging = m_bLeftDraging = m_bCenterpDraging = false;
    nCurPage = 1;
    nPageCount = 1;
}

void QMBUIBaseGridView::InitSizeAndStyle() {
    m_topLeft.reset();
    m_top.reset();
    m_left.reset();
    m_center.reset();
    m_nScrollStyle = 0;
    m_nTopViewHeight = 36;
    m_nLeftViewWidth = 100;
    m_nDefaultCellHeight = 36;
    m_nDefaultCellWidth = 80;
    m_szCenterViewSize = CGSizeMake(480, 0);
    bShowTop = bShowLeft = bShowFlush = false;
}

void QMBUIBaseGridView::setFrame(CGRect frame) {
    VQUIFrameImageView::setFrame(frame);
    InitFrame(frame);
}

// A hidden row counts as height 0, so InitFrame gives its space to the left column and the centre.
int QMBUIBaseGridView::GetTopHeight() const { return bShowTop ? 0 : m_nTopViewHeight; }

// InitFrame calls this on each layout, and that is how the corner comes back after SetShowTop has
// hidden it.
int QMBUIBaseGridView::GetLeftWidth() {
    if (bShowLeft) return 0;
    if (m_left) m_left->setHidden(false);
    if (m_topLeft && !bShowTop) m_topLeft->setHidden(false);
    return m_nLeftViewWidth;
}

std::shared_ptr<UILabel> QMBUIBaseGridView::makeIndicator(UIView* pane, CGRect frame, UITextAlignment alignment,
                                                          const std::string& text) {
    auto label = New<UILabel>(frame);
    label->setTextColor(UIColor::whiteColor());
    label->setBackgroundColor(UIColor::clearColor());
    label->setTextAlignment(alignment);
    label->setText(text);
    // SetShowFlush returns early for an unchanged flag, so a label made while the flag is set must
    // start hidden.
    label->setHidden(bShowFlush);
    pane->addSubview(label);
    return label;
}

// In a 100 by 40 label the spinner gets the frame (50, 10, 20, 20): centred vertically, with its
// left edge on the label's middle. Without a label it is created but put in no view.
std::shared_ptr<UIActivityIndicatorView> QMBUIBaseGridView::makeSpinner(UILabel* label) {
    const double y = label ? (label->frame().size.height - kSpinnerSize) / 2 : -kSpinnerSize / 2;
    const double x = label ? label->frame().size.width / 2 : 0;
    auto spinner = New<UIActivityIndicatorView>(CGRectMake(x, y, kSpinnerSize, kSpinnerSize), UIActivityIndicatorViewStyleWhite);
    spinner->setHidesWhenStopped(true);
    spinner->setHidden(true);
    if (label) {
        label->addSubview(spinner);
        label->bringSubviewToFront(spinner.get());
    }
    return spinner;
}

// For an unframed 480 by 320 view with the default sizes, the corner is (0, 0, 100, 36), the top
// row (100, 0, 380, 36), the left column (0, 36, 100, 284) and the centre (100, 36, 380, 284). A
// framed view also loses the border widths on each side.
void QMBUIBaseGridView::InitFrame(CGRect frame) {
    const double W = frame.size.width, H = frame.size.height;
    const bool framed = userImgFrame != 0;
    const double fw = framed ? frameSize.width : 0, fh = framed ? frameSize.height : 0;
    const double fx = framed ? frameSizeEx.width : 0, fy = framed ? frameSizeEx.height : 0;
    const double T = GetTopHeight();
    const double L = GetLeftWidth();
    const double rowY = topMargin != 0 ? 0 : fh;

    const CGRect corner = CGRectMake(fw, rowY, L, T);
    if (!m_topLeft) {
        m_topLeft = New<UIView>(corner);
        m_topLeft->setBackgroundColor(UIColor::clearColor());
        addSubview(m_topLeft);
    } else {
        m_topLeft->setFrame(corner);
    }
    const double cw = corner.size.width, ch = corner.size.height;
    // Clamped at 0 so that a frame smaller than the corner and borders gives empty panes instead
    // of negative sizes.
    const double paneWidth = std::max(0.0, W - cw - fw - fx);
    const double paneHeight = std::max(0.0, H - ch - fh - fy);

    // An existing pane only gets its new frame; content and scrolls count at creation. Later
    // content sizes come through SetCenterViewSize.
    const auto pane = [this](std::shared_ptr<QMBUIScrollView>& view, CGRect r, CGSize content, bool scrolls) {
        if (view) {
            view->setFrame(r);
            return;
        }
        view = New<QMBUIScrollView>(r);
        view->setContentSize(content);
        view->setScrollEnabled(scrolls);
        view->setBackgroundColor(UIColor::clearColor());
        addSubview(view);
    };
    // The top row and left column cannot be dragged by the user; followCentre sets their offsets.
    pane(m_top, CGRectMake(cw + fw, rowY, paneWidth, ch), CGSizeMake(m_szCenterViewSize.width, ch), false);
    pane(m_left, CGRectMake(fw, ch + fh, cw, paneHeight), CGSizeMake(cw, m_szCenterViewSize.height), false);
    const bool newCentre = !m_center;
    pane(m_center, CGRectMake(cw + fw, ch + fh, paneWidth, paneHeight), m_szCenterViewSize, true);
    if (newCentre) {
        m_center->setDelegate(this);
        m_center->setDelaysContentTouches(false);
        m_center->setDirectionalLockEnabled(true);
        m_center->setIndicatorStyle(UIScrollViewIndicatorStyleWhite);
    }

    // Made once, after the panes, since the labels are subviews of the left column and the centre.
    // The back labels lie at y = -40, above the content, and the next labels start where the
    // content ends. Later layouts do not resize them.
    if (!m_backPage) {
        const double leftWidth = m_left->frame().size.width;
        const double contentHeight = m_center->contentSize().height;
        m_backPage = makeIndicator(m_left.get(), CGRectMake(0, -kIndicatorHeight, leftWidth, kIndicatorHeight),
                                   UITextAlignment::Center, "");
        m_backPage2 = makeIndicator(m_center.get(), CGRectMake(0, -kIndicatorHeight, W - leftWidth, kIndicatorHeight),
                                    UITextAlignment::Left, "下拉向前翻页");
        m_nextPage = makeIndicator(m_left.get(), CGRectMake(0, contentHeight, leftWidth, kIndicatorHeight),
                                   UITextAlignment::Center, "");
        m_nextPage2 = makeIndicator(m_center.get(), CGRectMake(0, contentHeight, W - leftWidth, kIndicatorHeight),
                                    UITextAlignment::Left, "上拉向后翻页");
        m_activity = makeSpinner(m_backPage.get());
        m_activity2 = makeSpinner(m_nextPage.get());
    }
}

// Also works before the panes exist: the size is then just stored, and InitFrame uses it as the
// content size when it creates them.
bool QMBUIBaseGridView::SetCenterViewSize(CGSize size) {
    if (size.width == m_szCenterViewSize.width && size.height == m_szCenterViewSize.height) return false;
    m_szCenterViewSize = size;
    if (m_center) m_center->setContentSize(size);
    if (m_top) m_top->setContentSize(CGSizeMake(size.width, m_top->contentSize().height));
    if (m_left) m_left->setContentSize(CGSizeMake(m_left->contentSize().width, size.height));
    // The pull-up labels stay just below the content, not where it ended before.
    for (UILabel* label : {m_nextPage.get(), m_nextPage2.get()}) {
        if (!label) continue;
        CGRect r = label->frame();
        r.origin.y = size.height;
        label->setFrame(r);
    }
    return true;
}

void QMBUIBaseGridView::SetShowTop(bool bHide) {
    if (bHide == bShowTop) return;
    bShowTop = bHide;
    if (m_top) m_top->setHidden(bHide);
    // The corner belongs to both the row and the column, so it is hidden as soon as either is.
    // Showing it again is left to GetLeftWidth, reached through setFrame.
    if (m_topLeft && (bShowTop || bShowLeft)) m_topLeft->setHidden(true);
    setFrame(this->frame());
}

void QMBUIBaseGridView::SetShowLeft(bool bHide) {
    if (bHide == bShowLeft) return;
    bShowLeft = bHide;
    // The column is not hidden as a view: GetLeftWidth now answers 0, so it and the corner shrink
    // to no width. In an unframed 480 wide view the centre grows from 380 to 480.
    setFrame(this->frame());
}

void QMBUIBaseGridView::SetShowFlush(bool bHide) {
    if (bHide == bShowFlush) return;
    // This flag also switches paging off: while it is set, scrolling leaves the labels alone and
    // no page turn is scheduled.
    bShowFlush = bHide;
    for (UIView* v : {static_cast<UIView*>(m_backPage.get()), static_cast<UIView*>(m_backPage2.get()),
                      static_cast<UIView*>(m_nextPage.get()), static_cast<UIView*>(m_nextPage2.get()),
                      static_cast<UIView*>(m_activity.get()), static_cast<UIView*>(m_activity2.get())}) {
        if (v) v->setHidden(bHide);
    }
}

// ---- Following the centre ----

void QMBUIBaseGridView::SetScrollViewContent(UIScrollView* pane, CGRect rect, bool flag) {
    // Accepts the two frozen panes alone; the centre is the source of the offset and must not be
    // driven by itself.
    if (!pane || (pane != m_top.get() && pane != m_left.get())) return;
    const CGPoint own = pane->contentOffset();
    CGPoint offset = own;
    if (pane == m_top.get()) {
        // A centre without width gives no proportion to follow.
        if (rect.size.width <= 0) return;
        // InitFrame gives the top row and the centre the same width, so the factor is normally 1:
        // at x = 120, 120 * 380 / 380 = 120.
        offset.x = rect.origin.x * pane->frame().size.width / rect.size.width;
    } else {
        if (rect.size.height <= 0) return;
        // A negative y is carried over, so a pull down moves the left column too and brings its
        // back label into view.
        offset.y = rect.origin.y * pane->frame().size.height / rect.size.height;
    }
    pane->setContentOffset(offset);
    if (flag) pane->flashScrollIndicators();
}

// The callers pass true when a drag or a glide ends, so the indicators do not flash on each scroll
// step.
void QMBUIBaseGridView::followCentre(bool flag) {
    if (!m_center) return;
    const CGRect rect{m_center->contentOffset(), m_center->frame().size};
    SetScrollViewContent(m_top.get(), rect, flag);
    SetScrollViewContent(m_left.get(), rect, flag);
}

std::string QMBUIBaseGridView::BackPageText(bool bRelease, int nCur, int nCount) {
    // Wraps at the first page: page 1 of 5 announces 5/5, page 3 announces 2/5.
    const int prev = nCur == 1 ? nCount : nCur - 1;
    char text[64];
    std::snprintf(text, sizeof text, bRelease ? "释放立即翻页 %d/%d" : "下拉向前翻页 %d/%d", prev, nCount);
    return text;
}

std::string QMBUIBaseGridView::NextPageText(bool bRelease, int nCur, int nCount) {
    // Wraps at the last page: page 5 of 5 announces 1/5.
    const int next = nCur == nCount ? 1 : nCur + 1;
    char text[64];
    std::snprintf(text, sizeof text, bRelease ? "释放立即翻页 %d/%d" : "上拉向后翻页 %d/%d", next, nCount);
    return text;
}

void QMBUIBaseGridView::scrollViewDidScroll(UIScrollView* scrollView) {
    if (scrollView != m_center.get()) return;
    followCentre(false);
    // The centre gets its delegate before the labels are made, so a scroll event in between has to
    // stop here.
    if (bShowFlush || !m_backPage2) return;
    const CGPoint o = m_center->contentOffset();
    const double contentHeight = m_center->contentSize().height;
    // With content taller than the pane, d is the offset at which the content's bottom edge is
    // reached: 720 high content in a 284 high pane gives 436, so the release text appears from y =
    // 491.
    const int d = static_cast<int>(contentHeight - m_center->frame().size.height);
    // A spinner starts with the first move off y = 0, and both stop when y is exactly 0 again.
    if (o.y < 0) m_activity->startAnimating();
    if (o.y > 0) m_activity2->startAnimating();
    if (o.y == 0) {
        m_activity->stopAnimating();
        m_activity2->stopAnimating();
    }
    // The labels are part of the scrolled content, so their x follows the offset to keep them in
    // place on the screen.
    CGRect back = m_backPage2->frame();
    back.origin.x = o.x;
    m_backPage2->setFrame(back);
    CGRect next = m_nextPage2->frame();
    next.origin = CGPointMake(o.x, contentHeight);
    m_nextPage2->setFrame(next);
    if (o.y < 0)
        m_backPage2->setText(BackPageText(o.y <= -kPullDistance, nCurPage, nPageCount));
    else
        m_nextPage2->setText(NextPageText(o.y - d >= kPullDistance, nCurPage, nPageCount));
}

void QMBUIBaseGridView::scrollViewWillBeginDragging(UIScrollView* scrollView) {
    if (scrollView != m_center.get()) return;
    m_bCenterpDraging = true;
    followCentre(false);
}

void QMBUIBaseGridView::scrollViewDidEndDragging(UIScrollView* scrollView, bool willDecelerate) {
    (void)willDecelerate;
    if (scrollView != m_center.get()) return;
    m_bCenterpDraging = false;
    followCentre(true);
}

// The hook runs from the timer, outside the scroll callback. One timer serves both directions, and
// the destructor cancels it.
void QMBUIBaseGridView::schedulePageTurn(bool back) {
    m_pageTimer.start(kPageTurnDelay, false, [this, back] {
        if (back)
            OnPageBack();
        else
            OnPageNext();
    });
}

void QMBUIBaseGridView::scrollViewWillBeginDecelerating(UIScrollView* scrollView) {
    if (scrollView != m_center.get()) return;
    followCentre(false);
    if (bShowFlush) return;
    // The finger has just lifted, so the offset still shows how far the pull went. With d = 436, y
    // = -60 turns back, y = 500 turns forward (64 beyond), and y = 470 does nothing.
    const double oy = m_center->contentOffset().y;
    const int d = static_cast<int>(m_center->contentSize().height - m_center->frame().size.height);
    if (oy <= -kPullDistance)
        schedulePageTurn(true);
    else if (oy - d >= kPullDistance)
        schedulePageTurn(false);
}

void QMBUIBaseGridView::scrollViewDidEndDecelerating(UIScrollView* scrollView) {
    if (scrollView != m_center.get()) return;
    followCentre(true);
}
