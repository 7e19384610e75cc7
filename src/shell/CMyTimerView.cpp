/*
 * Builds the waiting bar and runs its timers. InitViewPage nests the views and ResetSize moves
 * them later. startAnimating arms m_pOutTime, whose end calls AutoStop; that arms m_cancelTimer,
 * which reaches the same fireCancel as the button. stopAnimating and ShowMessage break this chain,
 * and fireCancel acts only while the target and action from SetTarget are both there.
 */
#include "shell/CMyTimerView.h"

#include "platform/graphics/UIFont.h"

namespace {

constexpr double kCTimerBarHeight = 44;
// Overlays at most this wide whose bar is at most this high get the short text.
constexpr double kShortTextMaxWidth = 384;
constexpr double kShortTextMaxBarY = 231;

}  // namespace

CMyTimerView::~CMyTimerView() = default;

const char* CMyTimerView::WaitingText(double W, double Hb) {
    // Both limits are inclusive and both must hold: width 320 with the bar at 231 gets the short
    // text, the same width at 232 the long one.
    return (W <= kShortTextMaxWidth && Hb <= kShortTextMaxBarY) ? "正在加载...." : "正在加载中,请稍等....";
}

// Call once per overlay, since each call adds a new bar. The rectangle's height is the bar's top
// edge, not a size, and its origin is not read.
void CMyTimerView::InitViewPage(CGRect rect) {
    using namespace platform;
    const double W = rect.size.width, Hb = rect.size.height;
    m_pSubView = New<UIView>(CGRectMake(0, Hb, W, kCTimerBarHeight));
    addSubview(m_pSubView);

    m_toolbar = New<UIToolbar>(CGRectMake(0, 0, W, kCTimerBarHeight));
    m_toolbar->setBarStyle(UIBarStyleBlack);
    m_toolbar->setTintColor(UIColor::blackColor());
    m_pSubView->addSubview(m_toolbar);

    m_pActivityV = New<UIActivityIndicatorView>(CGRectMake(10, 4, 36, 36));
    m_toolbar->addSubview(m_pActivityV);
    m_pActivityV->startAnimating();

    // For W = 320 the label spans 70 to 240, between the spinner, which ends at 46, and the
    // button, which starts at 250.
    m_pLabel = New<UILabel>(CGRectMake(70, 4, W - 150, 40));
    m_pLabel->setTextAlignment(UITextAlignment::Center);
    m_pLabel->setFont(UIFont::systemFontOfSize(18));
    m_pLabel->setTextColor(UIColor::whiteColor());
    m_pLabel->setBackgroundColor(UIColor::clearColor());
    m_pLabel->setText(WaitingText(W, Hb));
    m_toolbar->addSubview(m_pLabel);

    m_pBotton = UIButton::buttonWithType(UIButtonTypeCustom);
    m_pBotton->titleLabel()->setFont(UIFont::boldSystemFontOfSize(20));
    m_pBotton->setTitle("取消", UIControlStateNormal);
    m_pBotton->setTitle("取消", UIControlStateHighlighted);
    m_pBotton->setTitleColor(UIColor::whiteColor(), UIControlStateNormal);
    m_pBotton->setTitleColor(UIColor::lightGrayColor(), UIControlStateHighlighted);
    m_pBotton->setFrame(CGRectMake(W - 70, 4, 60, 36));
    m_pBotton->setTag(kCancelButtonTag);
    m_toolbar->addSubview(m_pBotton);
    // Makes the connection when SetTarget ran before there was a button; otherwise SetTarget makes
    // it.
    if (hasTarget()) m_pBotton->addTarget(this, &CMyTimerView::fireCancel, UIControlEventTouchUpInside);
}

void CMyTimerView::ResetSize(CGRect rect) {
    setFrame(rect);
    const double W = rect.size.width;
    if (m_pSubView) {
        CGRect f = m_pSubView->frame();
        // Here the height is that of the whole overlay, unlike in InitViewPage: 480 puts the bar
        // at 436.
        m_pSubView->setFrame(CGRectMake(f.origin.x, rect.size.height - kCTimerBarHeight, W, f.size.height));
    }
    if (m_toolbar) {
        CGRect f = m_toolbar->frame();
        m_toolbar->setFrame(CGRectMake(f.origin.x, f.origin.y, W, f.size.height));
    }
    if (m_pLabel) {
        CGRect f = m_pLabel->frame();
        m_pLabel->setFrame(CGRectMake(f.origin.x, f.origin.y, W - 150, f.size.height));
    }
    if (m_pBotton) {
        CGRect f = m_pBotton->frame();
        m_pBotton->setFrame(CGRectMake(W - 70, f.origin.y, f.size.width, f.size.height));
    }
}

void CMyTimerView::SetTarget(platform::Trackable* target, std::function<void()> action) {
    m_delegate = target;
    m_Sel = std::move(action);
    if (!m_pBotton) return;
    // Removing first keeps a repeated SetTarget from registering fireCancel twice, and leaves the
    // button unconnected when the target is null.
    m_pBotton->removeTarget(this);
    if (hasTarget()) m_pBotton->addTarget(this, &CMyTimerView::fireCancel, platform::UIControlEventTouchUpInside);
}

void CMyTimerView::fireCancel() {
    // Tested again at this moment because the weakly held target may have gone since the button or
    // timer was set up.
    if (!hasTarget()) return;
    // The action may remove and release this overlay: run a copy.
    auto action = m_Sel;
    action();
}

void CMyTimerView::startAnimating() {
    if (m_pActivityV) m_pActivityV->startAnimating();
    // A delayed stop still pending from stopAnimating would otherwise halt the spinner just
    // started.
    m_spinnerTimer.invalidate();
    m_pOutTime.start(kOutTimeSeconds, false, [this] { AutoStop(); });
}

void CMyTimerView::AutoStop() {
    m_pOutTime.invalidate();
    if (!hasTarget()) return;
    m_cancelTimer.start(kCancelDelaySeconds, false, [this] { fireCancel(); });
}

void CMyTimerView::stopAnimating() {
    m_pOutTime.invalidate();
    m_cancelTimer.invalidate();
    m_spinnerTimer.start(kSpinnerStopSeconds, false, [this] {
        if (m_pActivityV) m_pActivityV->stopAnimating();
    });
}

void CMyTimerView::ShowMessage(const std::string& text) {
    m_pOutTime.invalidate();
    // The timeout may already have passed and armed this timer; left running, it would cancel
    // under the message.
    m_cancelTimer.invalidate();
    m_spinnerTimer.invalidate();
    if (m_pActivityV) m_pActivityV->stopAnimating();
    if (m_pLabel) m_pLabel->setText(text);
}

void CMyTimerView::touchesBegan(const platform::UITouchSet&, platform::UIEvent*) {}
void CMyTimerView::touchesEnded(const platform::UITouchSet&, platform::UIEvent*) {}
void CMyTimerView::touchesMoved(const platform::UITouchSet&, platform::UIEvent*) {}
