/*
 * Ties the shared contact list to a view's life cycle. Groups are made in InitData, the table on
 * the first layout, and the contact data each time the view appears. A login reply that belongs to
 * this list is recognised by its requester key and its contacts are then taken in.
 */
#include "chat/VQUIIMFriendGroupView.h"

#include "chat/VQUIIMFriendTalkingView.h"

using platform::MsgParam;
using platform::UIColor;

void VQUIIMFriendGroupView::InitData() {
    QMBUIBaseTradeView::InitData();
    MakeGroups();
    popContentSize = CGSizeMake(320, 650);
}

void VQUIIMFriendGroupView::setFrame(CGRect frame) {
    QMBUIBaseTradeView::setFrame(frame);
    LayoutSearchView(frame);
}

void VQUIIMFriendGroupView::LayoutSearchView(CGRect frame) {
    setBackgroundColor(UIColor::darkGrayColor());
    if (!friendGroupView) addSubview(MakeTable(CGRectZero));
    friendGroupView->setFrame(CGRectMake(0, 0, frame.size.width, frame.size.height));
}

void VQUIIMFriendGroupView::setPTalkView(VQUIIMFriendTalkingView* pTalkView) { pTalkView_ = pTalkView; }

QMBIMTalkArea* VQUIIMFriendGroupView::talkArea() const { return pTalkView_.get(); }

void VQUIIMFriendGroupView::viewDidAppear(bool animated) {
    QMBUIBaseTradeView::viewDidAppear(animated);
    CreateViewData();
}

void VQUIIMFriendGroupView::viewDidDisappear(bool animated) { QMBUIBaseTradeView::viewDidDisappear(animated); }

// Nothing sets the flag of its own login, so it never asks.
std::uint32_t VQUIIMFriendGroupView::OnRequestData(MsgParam, CommNotifyInfo*) { return 0; }

std::uint32_t VQUIIMFriendGroupView::OnCommNotify(MsgParam wParam, CommNotifyInfo*) {
    // Null means the record is not this list's login reply. The contacts must be taken during this
    // call, because the parsed reply is not valid after it.
    const QMBCJyDataParse* reply = OwnLoginReply(wParam, GetRequesterKey());
    if (!reply) return 1;
    OnRecvDataState();
    TakeContacts(*reply);
    return 1;
}
