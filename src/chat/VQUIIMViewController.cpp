/*
 * Places the contact list and the talk area side by side and forwards appearance events to both.
 * The list is given the talk area when the views are made. While the page shows, a static callback
 * lets the chat engine refill the list.
 */
#include "chat/VQUIIMViewController.h"

#include "chat/QMBIMLoginAndUserInfoData.h"
#include "shell/SystemFunctions.h"

using platform::New;
using platform::UIColor;
using platform::UIView;
using platform::Weak;

VQUIIMViewController::~VQUIIMViewController() {
    // A page whose views were never loaded has set no callback, so it leaves the static one alone.
    if (m_groupView) QMBIMLoginAndUserInfoData::s_refreshContactList = nullptr;
}

void VQUIIMViewController::viewDidLoad() {
    QMBUIBaseIPadViewController::viewDidLoad();
    m_groupView = New<VQUIIMFriendGroupView>(CGRectMake(0, 0, 320, 400));
    m_talkView = New<VQUIIMFriendTalkingView>(CGRectMake(0, 0, 320, 400));
    m_groupView->setPTalkView(m_talkView.get());
    m_talkView->setBackgroundColor(UIColor::grayColor());
    view()->addSubview(m_groupView);
    view()->addSubview(m_talkView);
    LoadLayoutMutilViews(0, 0);
}

void VQUIIMViewController::LoadLayoutMutilViews(int nPageInfo, int nMode) {
    QMBUIBaseIPadViewController::LoadLayoutMutilViews(nPageInfo, nMode);
    UIView* centre = m_pCenterView();
    // Layout may be asked for before viewDidLoad has made both views.
    if (!centre || !m_groupView || !m_talkView) return;
    const double W = centre->frame().size.width;
    const double H = centre->frame().size.height;
    const double y = IsOSOver7() ? kOver7Top : 0;
    m_groupView->setFrame(CGRectMake(0, y, kListWidth, H));
    // The talk area takes what the list and the one-point gap leave: a centre 1024 wide gives x =
    // 321 and width 703.
    m_talkView->setFrame(CGRectMake(kListWidth + 1, y, W - (kListWidth + 1), H));
}

void VQUIIMViewController::viewDidAppear(bool animated) {
    QMBUIBaseIPadViewController::viewDidAppear(animated);
    if (m_groupView) {
        // The engine's refresh after a chat login reaches the list on screen.
        QMBIMLoginAndUserInfoData::s_refreshContactList = [list = Weak<VQUIIMFriendGroupView>(m_groupView.get())] {
            if (VQUIIMFriendGroupView* shown = list.get()) shown->CreateViewData();
        };
        m_groupView->viewDidAppear(animated);
    }
    if (m_talkView) m_talkView->viewDidAppear(animated);
    // A trade login made elsewhere than on the home pages leaves no engine:
    // without one the list would stay empty.
    QMBIMLoginAndUserInfoData* engine = QMBIMLoginAndUserInfoData::CreateCommHandle();
    // An engine already logged in is left as it is, so returning to the page starts no second
    // login.
    if (!engine->m_bLogin) engine->BeginTimer(1, 0);
}

void VQUIIMViewController::viewDidDisappear(bool animated) {
    if (m_groupView) m_groupView->viewDidDisappear(animated);
    if (m_talkView) m_talkView->viewDidDisappear(animated);
    QMBIMLoginAndUserInfoData::s_refreshContactList = nullptr;
    QMBUIBaseIPadViewController::viewDidDisappear(animated);
}
