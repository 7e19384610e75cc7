/*
 * Puts the loading overlay over a host view and takes it down again. StarProcessBar clears an old
 * overlay, then builds one through InitProgressView and QMBShowTimerView; a cancel comes back
 * through OnDealCancel, which by default ends in QMBRemoveTimerView. m_pTimerView holds the
 * current overlay.
 */
#include "shell/QMBBaseTimerView.h"

namespace {

constexpr double kViewTimeOut = 55;
constexpr double kTimerBarHeight = 44;

}  // namespace

std::shared_ptr<CMyTimerView> QMBShowTimerView(platform::UIView* host, CGRect frame, CGRect barRect,
                                               platform::Trackable* target, std::function<void()> cancel) {
    auto overlay = platform::New<CMyTimerView>(frame);
    overlay->setTag(CMyTimerView::kOverlayTag);
    overlay->InitViewPage(barRect);
    overlay->SetTarget(target, std::move(cancel));
    overlay->setAlpha(1);
    overlay->startAnimating();
    host->addSubview(overlay);
    host->bringSubviewToFront(overlay.get());
    return overlay;
}

void QMBRemoveTimerView(std::shared_ptr<CMyTimerView>& pTimerView) {
    if (!pTimerView) return;
    // Moving empties the caller's pointer first, so a nested removal finds nothing, while the
    // local one keeps the overlay alive until it has left its host.
    auto overlay = std::move(pTimerView);
    // Clearing the target comes first, so neither the button nor a timer can reach the host from
    // here on.
    overlay->SetTarget(nullptr, {});
    overlay->stopAnimating();
    overlay->removeFromSuperview();
}

QMBBaseTimerView::~QMBBaseTimerView() {
    m_proTimer.invalidate();
    QMBRemoveTimerView(m_pTimerView);
}

void QMBBaseTimerView::initWithFrame(CGRect frame) {
    VQUIFrameImageView::initWithFrame(frame);
    m_nTimeOut = kViewTimeOut;
    m_curPos = m_maxPos = m_nCurTime = 0;
    InitBarRect(CGRectZero);
}

void QMBBaseTimerView::OnDealCancel() { StopProcessBar(); }

void QMBBaseTimerView::beginLoadingAnimation() {
    if (hiddenTimerView) return;
    endLoadingAnimation();
    InitProgressView(CGRectZero);
}

void QMBBaseTimerView::endLoadingAnimation() {
    // The flag blocks removal as well as showing, so set it while no overlay is up.
    if (hiddenTimerView) return;
    QMBRemoveTimerView(m_pTimerView);
}

CGRect QMBBaseTimerView::GetProgBarFrame() const {
    const CGRect b = bounds();
    return CGRectMake(0, b.size.height - 62, b.size.width, 10);
}

CGRect QMBBaseTimerView::GetTimerViewFrame() const { return bounds(); }

void QMBBaseTimerView::InitProgressView(CGRect rect) {
    // Only a rectangle with both sizes zero means the bounds; a zero width alone is used as given.
    if (rect.size.width == 0 && rect.size.height == 0) rect = bounds();
    QMBRemoveTimerView(m_pTimerView);
    // The bar rectangle's height is the bar's top: a view 480 high gives 436, which puts the
    // 44-point bar at the bottom edge.
    m_pTimerView = QMBShowTimerView(
        this, rect, CGRectMake(rect.origin.x, rect.origin.y, rect.size.width, rect.size.height - kTimerBarHeight), this,
        [this] { OnDealCancel(); });
}

void QMBBaseTimerView::StarProcessBar(int nFlag) {
    StopProcessBar();
    if (hiddenTimerView) return;
    beginLoadingAnimation();
    // nFlag decides only whether the InitBarRect hook runs; the overlay is shown either way.
    if (nFlag) InitBarRect(CGRectZero);
}

void QMBBaseTimerView::StopProcessBar() {
    if (hiddenTimerView) return;
    endLoadingAnimation();
    m_proTimer.invalidate();
}

void QMBBaseTimerView::ShowProcessMessage(const std::string& text) {
    if (m_pTimerView) m_pTimerView->ShowMessage(text);
}

void QMBBaseTimerView::OnSendDataState() { StarProcessBar(1); }

void QMBBaseTimerView::OnRecvDataState() { StopProcessBar(); }

void QMBBaseTimerView::ResetTimerView(CGRect rect) {
    if (m_pTimerView) m_pTimerView->ResetSize(rect);
}
