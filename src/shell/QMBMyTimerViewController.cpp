/*
 * Puts a page into its waiting state and takes it out again. OnSendDataState, StarProcessBar and
 * beginLoadingAnimation all meet in InitProgressView, which drops the old overlay before it shows
 * a new one, so the page has one at most. A reply, a cancel and going out of sight all pass
 * through StopProcessBar; the first two also unlock the inputs.
 */
#include "shell/QMBMyTimerViewController.h"

#include "comm/QMBCConnectionManager.h"
#include "platform/ui/UIView.h"
#include "shell/QMBBaseTimerView.h"
#include "shell/QMBUIBaseMessage.h"

namespace {

constexpr double kPageTimeOut = 55;
constexpr double kMyTimerBarHeight = 44;

}  // namespace

QMBMyTimerViewController::QMBMyTimerViewController() = default;

QMBMyTimerViewController::~QMBMyTimerViewController() {
    m_proTimer.invalidate();
    // The overlay's cancel callback captures a bare this, so the overlay has to go before the page
    // does.
    QMBRemoveTimerView(m_pTimerView);
}

void QMBMyTimerViewController::viewDidLoad() {
    QMBUIBaseViewController::viewDidLoad();
    m_cBeSending = 0;
    m_nTimeOut = kPageTimeOut;
    m_curPos = m_maxPos = m_nCurTime = 0;
}

void QMBMyTimerViewController::OnReturnBack() { QMBUIBaseMessage::OnMsg(MSG_RETURN_BACK, 0, 0); }

void QMBMyTimerViewController::OnRootViewEX() { QMBUIBaseMessage::OnMsg(MSG_ROOT_VIEW, 0, 0); }

void QMBMyTimerViewController::viewDidDisappear(bool animated) {
    StopProcessBar();
    QMBUIBaseViewController::viewDidDisappear(animated);
}

void QMBMyTimerViewController::OnDealCancel() {
    LockInterface(true);
    StopProcessBar();
}

void QMBMyTimerViewController::beginLoadingAnimation() {
    endLoadingAnimation();
    InitProgressView(CGSizeMake(0, 0));
}

void QMBMyTimerViewController::endLoadingAnimation() { QMBRemoveTimerView(m_pTimerView); }

bool QMBMyTimerViewController::shouldAutorotateToInterfaceOrientation(platform::UIInterfaceOrientation) {
    return true;
}

CGRect QMBMyTimerViewController::GetProgBarFrame() {
    const CGRect f = view()->frame();
    // On a view 480 points high the frame starts at 436.
    return CGRectMake(0, f.size.height - kMyTimerBarHeight, f.size.width, 10);
}

CGRect QMBMyTimerViewController::GetTimerViewFrame() { return view()->frame(); }

void QMBMyTimerViewController::InitProgressView(CGSize size) {
    double w = size.width, h = size.height;
    // Only a size that is zero both ways asks for the default: a 320 by 480 view then gives 320 by
    // 436.
    if (w == 0 && h == 0) {
        w = view()->frame().size.width;
        h = view()->frame().size.height - kMyTimerBarHeight;
    }
    const CGRect f = GetTimerViewFrame();
    QMBRemoveTimerView(m_pTimerView);
    m_pTimerView =
        QMBShowTimerView(view(), f, CGRectMake(f.origin.x, f.origin.y, w, h), this, [this] { OnDealCancel(); });
}

void QMBMyTimerViewController::StarProcessBar(int nFlag) {
    (void)nFlag;
    StopProcessBar();
    beginLoadingAnimation();
}

void QMBMyTimerViewController::StopProcessBar() {
    endLoadingAnimation();
    m_proTimer.invalidate();
}

void QMBMyTimerViewController::OnSendDataState() {
    StarProcessBar(1);
    LockInterface(false);
    // Raised before the connection is opened, so a dispatcher that asks for data during that call
    // already finds the request waiting.
    m_cBeSending = 1;
    if (m_bIsInfoComm)
        QMBCConnectionManager::InitExchangeCommZX(nullptr, 0, false);
    else
        QMBCConnectionManager::InitExchangeComm(nullptr, 0, false);
}

void QMBMyTimerViewController::OnRecvDataState() {
    StopProcessBar();
    LockInterface(true);
}
