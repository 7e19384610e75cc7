/*
 * Builds the contact table when the view loads, refits it whenever the page is laid out or turned,
 * and listens on the trade connection between appearing and disappearing. A notification in which
 * OwnLoginReply finds a reply for this page's requester key goes on to TakeContacts, and others
 * are dropped. The talk controller handed in from outside is lent to the list code through
 * talkArea.
 */
#include "chat/QMBUIIMFriendGroupViewController.h"

#include "chat/QMBUIIMFriendTalkingViewController.h"
#include "comm/QMBCConnectionManager.h"
#include "comm/QMBCExchangeComm.h"
#include "shell/SystemFunctions.h"

using platform::MsgParam;
using platform::UIColor;
using platform::UIInterfaceOrientation;
using platform::UIInterfaceOrientationMaskAll;

QMBUIIMFriendGroupViewController::QMBUIIMFriendGroupViewController() : m_key(this) {}

// The connection was given a bare this pointer, so the page also takes itself off here, in case it
// goes without viewDidDisappear.
QMBUIIMFriendGroupViewController::~QMBUIIMFriendGroupViewController() { Register(false); }

void QMBUIIMFriendGroupViewController::Register(bool bAdd) {
    QMBCExchangeComm* comm = g_pExchangeComm.get();
    // Without a connection object nothing is registered; the next viewDidAppear tries again.
    if (!comm) return;
    if (bAdd)
        comm->Add(this);
    else
        comm->Remove(this);
}

// Null until setPTalkView has handed over a controller.
QMBIMTalkArea* QMBUIIMFriendGroupViewController::talkArea() const { return pTalkView_.get(); }

void QMBUIIMFriendGroupViewController::viewDidLoad() {
    QMBUIBaseIPadViewController::viewDidLoad();
    view()->setBackgroundColor(UIColor::darkGrayColor());
    CGRect frame = view()->frame();
    // Moves the table down without shortening it; the layout call at the end of viewDidLoad sets
    // the fitted height.
    if (IsOSOver7()) frame.origin.y += kBarHeight;
    view()->addSubview(MakeTable(frame));
    setContentSizeForViewInPopover(CGSizeMake(320, 650));
    MakeGroups();
    m_strSending.Empty();
    LoadLayoutMutilViews(0, 0);
}

void QMBUIIMFriendGroupViewController::LoadLayoutMutilViews(int nPageInfo, int nMode) {
    QMBUIBaseIPadViewController::LoadLayoutMutilViews(nPageInfo, nMode);
    if (!friendGroupView) return;
    const CGRect page = view()->frame();
    // The table ends at the view's bottom edge, below the bar as well.
    if (page.size.height == kPopoverViewHeight) {
        // 44 + 655 = 699, so the table ends exactly at the popover view's lower edge.
        friendGroupView->setFrame(CGRectMake(page.origin.x, kBarHeight, page.size.width, 655));
    } else {
        const double top = IsOSOver7() ? kBarHeight : 0;
        // A view 686 high on system version 7 gives top 44 and height 642.
        friendGroupView->setFrame(CGRectMake(0, top, page.size.width, page.size.height - top));
    }
}

void QMBUIIMFriendGroupViewController::willAnimateRotationToInterfaceOrientation(UIInterfaceOrientation orientation,
                                                                                 double duration) {
    // The page keeps the size its split page gives it; only its content turns.
    QMBMyTimerViewController::willAnimateRotationToInterfaceOrientation(orientation, duration);
    LoadLayoutMutilViews(0, 0);
    view()->setNeedsDisplay();
}

bool QMBUIIMFriendGroupViewController::shouldAutorotateToInterfaceOrientation(UIInterfaceOrientation) { return true; }

unsigned QMBUIIMFriendGroupViewController::supportedInterfaceOrientations() { return UIInterfaceOrientationMaskAll; }

void QMBUIIMFriendGroupViewController::viewDidAppear(bool animated) {
    QMBUIBaseIPadViewController::viewDidAppear(animated);
    // Registered before CreateViewData, so a notification that follows from it finds the page
    // already listening.
    Register(true);
    CreateViewData();
}

void QMBUIIMFriendGroupViewController::viewDidDisappear(bool animated) {
    Register(false);
    QMBUIBaseIPadViewController::viewDidDisappear(animated);
}

std::uint32_t QMBUIIMFriendGroupViewController::OnRequestData(MsgParam, CommNotifyInfo*) { return 0; }

std::uint32_t QMBUIIMFriendGroupViewController::OnCommNotify(MsgParam wParam, CommNotifyInfo*) {
    const QMBCJyDataParse* reply = OwnLoginReply(wParam, GetRequesterKey());
    if (!reply) return 1;
    OnRecvDataState();
    TakeContacts(*reply);
    return 1;
}
