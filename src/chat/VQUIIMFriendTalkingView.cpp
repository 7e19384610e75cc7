/*
 * Runs the shared talk area inside a view, laying it out again on each frame change and each
 * appearance. Message observation begins in InitData, while the notification centre registration
 * is paired with appearing and disappearing.
 */
#include "chat/VQUIIMFriendTalkingView.h"

#include "platform/ui/UIApplication.h"

using platform::UIApplication;

void VQUIIMFriendTalkingView::InitData() {
    QMBUIBaseTradeView::InitData();
    talkViewList.clear();
    // Cleared together with the list, so the current tab is not one that the list has dropped.
    curTalkView = nullptr;
    ObserveMessages();
}

void VQUIIMFriendTalkingView::setFrame(CGRect frame) {
    QMBUIBaseTradeView::setFrame(frame);
    m_ShowRect = CGRectMake(0, 0, frame.size.width, frame.size.height);
    LoadLayoutMutilViews(0, 0);
}

void VQUIIMFriendTalkingView::viewDidAppear(bool animated) {
    QMBUIBaseTradeView::viewDidAppear(animated);
    m_ShowRect = CGRectMake(0, 0, frame().size.width, frame().size.height);
    LoadLayoutMutilViews(0, 0);
    addNotificationCenter();
}

void VQUIIMFriendTalkingView::viewDidDisappear(bool animated) {
    RemoveNotificationCenter();
    QMBUIBaseTradeView::viewDidDisappear(animated);
}

int VQUIIMFriendTalkingView::keyboardOrientation() const {
    return UIApplication::sharedApplication().statusBarOrientation();
}
