/*
 * Runs the life of a page that asks for information over a shared connection. Appearing registers
 * the page with the dispatcher and starts a refresh; OnRequestData then has the builder send the
 * request under the page's key, and OwnReply lets through only replies with that same key.
 * Disappearing and destruction both unregister the page.
 */
#include "news/QMBInfoRequestPage.h"

#include "comm/ConnectionReports.h"
#include "comm/QMBCConnectionManager.h"
#include "comm/QMBCExchangeComm.h"
#include "comm/QMBCJyDataParse.h"
#include "shell/QMBUIBaseMessage.h"
#include "shell/QMBUIBaseNavController.h"

QMBInfoRequestPage::QMBInfoRequestPage() = default;

QMBInfoRequestPage::~QMBInfoRequestPage() {
    // Also covers a page destroyed while still on screen, since the dispatcher was handed a bare
    // pointer to it.
    if (QMBCExchangeComm* comm = g_pExchangeCommZX.get()) comm->Remove(this);
}

void QMBInfoRequestPage::viewDidLoad() {
    QMBUIBaseInformationViewController::viewDidLoad();
    if (!m_bFullScreen) view()->setFrame(m_rcFixedBox);
    m_bIsInfoComm = 1;
}

void QMBInfoRequestPage::viewDidAppear(bool animated) {
    // An embedded page leaves out the base's part here and in viewDidDisappear alike, so the two
    // calls stay paired.
    if (m_bFullScreen) QMBUIBaseInformationViewController::viewDidAppear(animated);
    if (QMBCExchangeComm* comm = g_pExchangeCommZX.get()) comm->Add(this);
    OnReflush();
}

void QMBInfoRequestPage::viewDidDisappear(bool animated) {
    if (QMBCExchangeComm* comm = g_pExchangeCommZX.get()) comm->Remove(this);
    // A reply can no longer reach the page, so nothing would end the overlay.
    StopProcessBar();
    if (m_bFullScreen) QMBUIBaseInformationViewController::viewDidDisappear(animated);
}

void QMBInfoRequestPage::OnReflush() { OnSendDataState(); }

std::uint32_t QMBInfoRequestPage::OnRequestData(platform::MsgParam, CommNotifyInfo*) {
    if (!m_builder || !m_cBeSending) return 0;
    // Cleared before sending, so a further call returns at once until the flag is set again.
    m_cBeSending = 0;
    QMBCHqDataBuffer text;
    // A result above 0 counts as taken and the overlay stays up for the reply; 0 or less goes on
    // to the failure steps.
    if (m_builder->GetMenu(nullptr, &text, GetRequesterKey(), true) > 0) return 0;
    // Not taken: the page waits no more, and the trader is told.
    StopProcessBar();
    connectionReports().RequestsNotSent(true);
    return 0;
}

void QMBInfoRequestPage::OnReturnBack() {
    if (m_bShowInViewNoNav) {
        // The page under it appears again, and so asks again.
        PopAndPushViewController(nullptr, 1);
        return;
    }
    QMBUIBaseMessage::IPadPopViewController(nullptr, 0);
}

bool QMBInfoRequestPage::TitleBarOverlays() const {
    const QMBUIBaseNavController* nav = GetNavController();
    // Content that starts below y 0 already leaves room for the bar, so only content at the top
    // edge is overlaid.
    return m_bShowInViewNoNav && !m_bFullScreen && nav && !nav->isNavigationBarHidden() &&
           nav->contentFrame().origin.y <= 0;
}

void QMBInfoRequestPage::ResetViewBox(CGRect rect) {
    QMBUIBaseInformationViewController::ResetViewBox(rect);
    if (!TitleBarOverlays()) return;
    view()->setFrame(rect);
    view()->setBounds(CGRectMake(0, 0, rect.size.width, rect.size.height));
}

CGRect QMBInfoRequestPage::ContentFrame(CGRect rect) const {
    if (!m_bShowInViewNoNav) return rect;
    // A box at y 0 with height 700 becomes height 656, and moves to y 44 only if the bar overlays
    // it.
    rect.size.height -= kTitleBarHeight;
    if (TitleBarOverlays()) rect.origin.y += kTitleBarHeight;
    return rect;
}

const QMBCJyDataParse* QMBInfoRequestPage::OwnReply(platform::MsgParam wParam) const {
    const QMBCJyDataParse* reply = wParam.as<QMBCJyDataParse>();
    return reply && reply->IsIphoneKey(GetRequesterKey()) ? reply : nullptr;
}
